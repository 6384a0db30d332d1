#pragma once

class CVelmDoc;
class QWidget;

// Installs the requisites and processing dialogs behind the estimate
// view's commands and the properties dialog for the panes.
void RegisterDocDialogsLibrary();

void RunDocRequisites(QWidget *parent, CVelmDoc &doc);
void RunDocProcessing(QWidget *parent, CVelmDoc &doc);
void RunFinancialDocuments(QWidget *parent, CVelmDoc &doc);
