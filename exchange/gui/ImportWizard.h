#pragma once

#include "view/VelmViewImport.h"

class CCommandRegistry;
class CVelmDoc;
class CVelmView;
class QWidget;
struct CCommandResult;

// The import wizards: the estimate import (file, parameters, correction,
// target; scenario type 0) answers the view's import command with its rows
// (see kCmdImport); the price offers' import runs the file and parameters
// pages with type 300 and takes nothing afterwards.
CCommandResult RunEstimateImportWizard(QWidget *parent, CVelmView &view);
void RunPriceOffersImportWizard(QWidget *parent, CVelmDoc &doc);

// Registers the import wizards as the commands of the view and of the
// offers comparison and the price synchronisation, and installs the
// start-up probe of the import component and the export wizard.
void RegisterExchangeLibrary(CCommandRegistry &commands);
