#pragma once

#include "shell/common/FrameServices.h"

class CCommandRegistry;
class CVelmDoc;
class QWidget;

// Registers the requisites, processing, financial documents, change acts and
// offers comparison commands of the estimate view, the records editors and
// reports of the main frame, and installs the properties dialog for the
// panes.
void RegisterDocDialogsLibrary(CCommandRegistry &commands);

void RunDocRequisites(QWidget *parent, CVelmDoc &doc);
void RunDocProcessing(QWidget *parent, CVelmDoc &doc);
void RunFinancialDocuments(QWidget *parent, CVelmDoc &doc);
// The offers comparison over the view (the parent) and what it asks for.
CFrameServices::Requests RunPriceOffers(QWidget *parent, CVelmDoc &doc);
