#pragma once

class CVelmDoc;
class QWidget;
struct CTrackingDialogResult;

// Installs the acceptance acts dialog behind the estimate view's command.
void RegisterActsDialog();

// Runs the acts dialog on the document: what it asked for, and sum mode as
// the alternative printout. Work performance asked for goes to the main
// window as its command once the dialog is gone.
CTrackingDialogResult RunActsDialog(QWidget *parent, CVelmDoc &doc);
// The grand total the remainders start from: the view's calculator when
// the parent is an estimate view, else a calculator over the document.
double ActsGrandTotal(QWidget *parent, CVelmDoc &doc);
