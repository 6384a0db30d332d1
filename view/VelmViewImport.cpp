// The spreadsheet import into the estimate: the wizard's rows, corrected,
// go under the chosen category as one undo step.
#include "view/VelmViewImport.h"

#include "view/VelmView.h"

#include "core/FeatureCounters.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "exchange/ExchangeStringIds.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QScopeGuard>
#include <string_view>

namespace {

constexpr int kFeatureImport = 1120;

bool &ComponentAvailable()
{
    static bool available = false;
    return available;
}

int &FaultAfter()
{
    static int items = -1;
    return items;
}

} // namespace

void SetImportComponentAvailable(bool available)
{
    ComponentAvailable() = available;
}

bool IsImportComponentAvailable()
{
    return ComponentAvailable();
}

void SetImportFaultAfter(int items)
{
    FaultAfter() = items;
}

namespace {

bool InsertImportedItems(CVelmView &view, const CCommandResult &result)
{
    CVelmDoc *doc = view.GetDocument();
    CTreeListItemsCtrl *tree = view.GetTree();
    const pugi::xml_node data = result.data->child("import_data");
    if (!doc || !tree || !data)
        return false;
    QTreeWidgetItem *target = result.targetId ? tree->FindItem(result.targetId) : nullptr;
    const pugi::xml_node parent = target ? doc->GetItemById(result.targetId) : doc->GetDom()->document_element();
    if (!parent || (result.targetId && !target))
        return false;

    // The rows come without ids: the copy gives their works and cost
    // records ids. The ids and rows to come reserve their tables.
    size_t ids = 0;
    qsizetype rows = 0;
    XmlForEachElement(data, false, [&](pugi::xml_node element) {
        const std::string_view name = element.name();
        const bool item = name == "item";
        rows += item;
        ids += item || name == "subitem" || element.attribute("id");
    });
    const CVelmDoc::CIdDrawAhead drawAhead(*doc, ids);
    tree->ReserveRows(rows);

    const QTreeWidgetItem *holder = target ? target : tree->invisibleRootItem();
    CEstimateCalc &calc = view.GetCalc();
    int inserted = 0;
    std::vector<TreeItem> unsettled;
    {
        // Each copy goes last with its order written before it is
        // announced: its row follows the notice to the end of its
        // siblings, and they are numbered once, when the batch closes.
        tree->BeginBatch();
        const auto endBatch = qScopeGuard([tree] { tree->EndBatch(); });
        // Tens of thousands of cache records: from shared blocks.
        const CNodeArenaScope arena;
        for (pugi::xml_node item : data.children("item")) {
            if (FaultAfter() >= 0 && inserted == FaultAfter())
                return false;
            const int order = holder->childCount();
            const pugi::xml_node node = doc->InsertNodeCopy(item, parent, true, order, true);
            // Its row is the last of its siblings, not looked up by its id.
            QTreeWidgetItem *row = node && holder->childCount() == order + 1 ? holder->child(order) : nullptr;
            if (!row || row->parent() != target || tree->GetItemData(row) != NoticeId(node))
                return false;
            ++inserted;
            // A row's subcontractor key is settled while its record is at
            // hand; one with rows below waits for the tree's links, laid
            // once after the batch.
            if (row->childCount() == 0)
                calc.UpdateSubcontractors(CTreeListItemsCtrl::ToTreeItem(row));
            else
                unsettled.push_back(CTreeListItemsCtrl::ToTreeItem(row));
        }
    }
    if (target) {
        tree->SelectItem(target);
        target->setExpanded(true);
    } else if (QTreeWidgetItem *first = tree->topLevelItem(0)) {
        tree->SelectItem(first);
    }
    tree->setFocus();
    tree->viewport()->update();
    // The totals go only where the new rows count, unless reloading the
    // income block changed what every total was made with.
    if (calc.ReloadKeepsTotals(static_cast<CalcMode>(view.GetProfitType()), view.GetNoAmount())) {
        calc.TakeAddedRows(target ? CTreeListItemsCtrl::ToTreeItem(target) : TVI_ROOT, unsettled);
    } else {
        calc.InvalidateAll(CEstimateCalc::kPlainMode);
        calc.InvalidateAll(CEstimateCalc::kBudgetMode);
        calc.UpdateAllSubcontractors();
    }
    // The totals line calculates.
    view.UpdateInfoList(4);
    view.UpdateCostSummary();
    return true;
}

} // namespace

bool CanRunViewImport(const CVelmView &view)
{
    return IsImportComponentAvailable() && view.GetDocument() != nullptr;
}

bool RunViewImport(CVelmView &view)
{
    view.EndInPlaceEdits();
    CVelmDoc *doc = view.GetDocument();
    const CommandHandler wizard = Commands().Find(kCmdImport);
    if (!view.UpdateData(true) || !doc || !doc->GetDom() || !wizard)
        return false;
    CCommandResult result = wizard(view.CommandContext());
    if (result.code != 1)
        return false;
    bool ok = result.error.isEmpty() && result.data;
    if (ok) {
        // Nothing stays of a failed import: the whole command is one scope.
        CEditScope scope(*doc, uaImportExcel, 0);
        ok = InsertImportedItems(view, result) && scope.Commit();
        if (!ok)
            result.error = LoadString(kIdsImportNotInserted);
    }
    if (!ok) {
        QString text = LoadString(kIdsImportFailed);
        text.replace(QStringLiteral("%s"), result.error);
        VelmMessageBox(text, MB_OK | MB_ICONWARNING);
        return false;
    }
    CountFeatureUse(kFeatureImport);
    doc->SetModifiedFlag(true);
    return true;
}
