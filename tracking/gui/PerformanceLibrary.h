#pragma once

class CCommandRegistry;
class CVelmDoc;
class QWidget;
struct CCommandResult;

// Registers the work performance grid as the estimate view's command.
void RegisterPerformanceDialog(CCommandRegistry &commands);

// Runs the grid on the document over the view's tree (over a tree of the
// document when the parent is no estimate view): 1 with what it asked for.
// The acts asked for go to the view as its command once the grid is gone.
CCommandResult RunPerformanceDialog(QWidget *parent, CVelmDoc &doc);
