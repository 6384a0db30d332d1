#pragma once

class CCommandRegistry;
class CVelmDoc;
class QWidget;
struct CCommandResult;

// Registers the acceptance acts dialog as the estimate view's command.
void RegisterActsDialog(CCommandRegistry &commands);

// Runs the acts dialog on the document: 1 with what it asked for, and sum
// mode as the alternative printout. Work performance asked for goes to the
// main window as its command once the dialog is gone.
CCommandResult RunActsDialog(QWidget *parent, CVelmDoc &doc);
// The grand total the remainders start from: the view's calculator when
// the parent is an estimate view, else a calculator over the document.
double ActsGrandTotal(QWidget *parent, CVelmDoc &doc);
