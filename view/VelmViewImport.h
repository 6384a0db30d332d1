#pragma once

#include "shell/controls/ResourceIds.h"

class CVelmView;

// The spreadsheet import into the estimate (command 32909). Its wizard is
// the command that the data exchange registers under the id: it answers 1
// when it finished, with the rows in the estimate's item format
// (`import_data`, their prices already corrected) as its data, the target
// category's element id (0: the document's root) and, when the import
// failed, the reason; 0 when it was cancelled or had no import component.
inline constexpr int kCmdImport = kCmdFileImport;

// Whether start-up could make the import component; the command is offered
// only then.
void SetImportComponentAvailable(bool available);
bool IsImportComponentAvailable();
// For tests: the insertion fails after that many items (-1: never).
void SetImportFaultAfter(int items);

// Runs the wizard and inserts its rows as one undo step; a failure is
// reported and leaves the estimate as it was. True when items went in.
bool RunViewImport(CVelmView &view);
bool CanRunViewImport(const CVelmView &view);
