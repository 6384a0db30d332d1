#pragma once

#include <pugixml.hpp>

class CPrintJob;
class QWidget;

// What the print, preview and export runs share.

// Sends the owner its command once the running call has returned, through
// the shell's command routing (a view's or the main frame's handlers, or an
// owner's OnCommand(int) slot). Nothing without an owner or a command.
void PostOwnerCommand(QWidget *owner, int command);

// Builds the job's report for the print kind g_nPrintKind: the active
// document's DOM for the kinds that print a document, else none. On a
// report error the user sees its text and chooses whether to go on with
// what was built; false when the run should end.
bool BuildReport(CPrintJob &job);
// The DOM the kinds that print a document build from; null for others.
pugi::xml_node ReportDocument(int printKind);
