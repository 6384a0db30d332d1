#pragma once

class CVelmDoc;
class QWidget;
struct CTrackingDialogResult;

// Installs the work performance grid behind the estimate view's command.
void RegisterPerformanceDialog();

// Runs the grid on the document over the view's tree (over a tree of the
// document when the parent is no estimate view). The acts asked for go to
// the view as its command once the grid is gone.
CTrackingDialogResult RunPerformanceDialog(QWidget *parent, CVelmDoc &doc);
