#pragma once

#include "shell/common/FrameServices.h"

class CVelmDoc;
class QWidget;

// Installs the requisites and processing dialogs behind the estimate
// view's commands, the offers comparison, and the properties dialog for
// the panes.
void RegisterDocDialogsLibrary();

void RunDocRequisites(QWidget *parent, CVelmDoc &doc);
void RunDocProcessing(QWidget *parent, CVelmDoc &doc);
void RunFinancialDocuments(QWidget *parent, CVelmDoc &doc);
// The offers comparison over the view (the parent) and what it asks for.
CFrameServices::Requests RunPriceOffers(QWidget *parent, CVelmDoc &doc);
