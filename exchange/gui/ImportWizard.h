#pragma once

#include "view/VelmViewImport.h"

class CVelmDoc;
class CVelmView;
class QWidget;

// The import wizards: the estimate import (file, parameters, correction,
// target; scenario type 0) fills the view's import result; the price
// offers' import runs the file and parameters pages with type 300 and
// takes nothing afterwards.
bool RunEstimateImportWizard(QWidget *parent, CVelmView &view, CImportWizardResult &result);
void RunPriceOffersImportWizard(QWidget *parent, CVelmDoc &doc);

// Installs the import wizards into the view and the document dialogs, the
// start-up probe of the import component and the export wizard.
void RegisterExchangeLibrary();
