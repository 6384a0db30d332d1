#pragma once

class CPrintJob;
class QWidget;
struct CPrintRequest;

// What the print, preview and export runs share.

// Sends the owner its command once the running call has returned, through
// the shell's command routing (a view's or the main frame's handlers, or an
// owner's OnCommand(int) slot). Nothing without an owner or a command.
void PostOwnerCommand(QWidget *owner, int command);

// Builds the job's report of the request. On a report error the user sees
// its text and chooses whether to go on with what was built; false when the
// run should end.
bool BuildReport(CPrintJob &job, CPrintRequest &request);
