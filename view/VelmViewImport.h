#pragma once

#include "platform/XmlDom.h"
#include "shell/controls/ResourceIds.h"

#include <QString>
#include <functional>

class CVelmView;
class QWidget;

// The spreadsheet import into the estimate (command 32909).
inline constexpr int kCmdImport = kCmdFileImport;

// What the import wizard hands the view: the rows in the estimate's item
// format (`import_data`), their prices already corrected, and the target
// category's element id (0: the document's root). A failed import leaves
// the reason in the error text.
struct CImportWizardResult
{
    XmlDocPtr data;
    int targetId = 0;
    QString error;
};
// The wizard, installed by the data exchange: false when it was cancelled
// or had no import component.
using ImportWizardRunner = std::function<bool(QWidget *parent, CVelmView &view, CImportWizardResult &result)>;
void SetImportWizardRunner(ImportWizardRunner runner);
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
