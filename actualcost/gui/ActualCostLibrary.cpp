/*
 * Registers the "save in the database" command and the actual-cost sheet pages. When run, the
 * command needs a view, a document and a calculation with a tree, plus a connection to the
 * module's database. It sets up an estimate writer that takes row numbers from the grid and the
 * view's currency-decimals mode, and runs it under a modal progress popup. Then it repaints the
 * tree.
 */
#include "actualcost/gui/ActualCostLibrary.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/EstimateWriter.h"
#include "actualcost/gui/DeFactoSheet.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ProgressPopup.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

namespace {

// Writes the estimate of the view into the module's database, with the
// numbers its grid shows; 1 when it was written.
CCommandResult SaveEstimateToDatabase(const CCommandContext &context)
{
    auto *view = qobject_cast<CVelmView *>(context.view);
    // If any of these is missing, the command returns an empty result and touches no database.
    if (!view || !context.document || !context.calc || !context.calc->GetTree())
        return {};
    CADODatabase *db = DeFactoConnection();
    // With no connection the user sees the connect failure, and the result is empty.
    if (!db) {
        DfShowFailure(DfFailure::Connect);
        return {};
    }
    CEstimateWriter writer(db, *context.document, *context.calc->GetTree(), *context.calc);
    // The number the grid shows for the row.
    writer.SetItemNumbers([](TreeItem item) {
        const QTreeWidgetItem *row = CTreeListItemsCtrl::FromTreeItem(item);
        return row ? row->text(0) : QString();
    });
    writer.SetCurrencyDecimalsMode(view->GetCurrencyDecimals());
    std::unique_ptr<CProgressPopup> popup = CreateProgressPopup(LoadString(kIdsProgramTitle), view);
    // The popup may be absent, in which case the writer is given a null progress.
    if (popup)
        popup->GoModal();
    writer.SetProgress(popup.get());
    writer.Save();
    // The popup closes before the tree is repainted.
    popup.reset();
    if (view->GetTree())
        view->GetTree()->viewport()->update();
    return CCommandResult(1);
}

} // namespace

void RegisterActualCostLibrary(CCommandRegistry &commands)
{
    commands.Register(kCmdSaveToDatabase, &SaveEstimateToDatabase);
    RegisterDeFactoSheet();
}
