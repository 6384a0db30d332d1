// The price tools that the view opens from the catalogue: the estimate by
// cost and the price-group change.

#include "core/FeatureCounters.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

namespace {

constexpr int kFeatureViewByCosts = 1040;

} // namespace

void CVelmView::OnByCosts()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    const CommandHandler byCosts = Commands().Find(kCmdViewByCosts);
    if (!UpdateData(true) || !doc || !byCosts)
        return;
    CountFeatureUse(kFeatureViewByCosts);
    // 1 when the tool changed the estimate.
    if (byCosts(CommandContext()).code == 1) {
        // The tool edits records of many items: one step for all of it.
        doc->RecordUndo(uaByCostsTool, CurrentId());
        m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
        m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
        FillCostRecordList();
        UpdateCostSummary();
        UpdateInfoList(4);
    }
}

void CVelmView::OnPriceGroups(bool currentItem)
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    const CommandHandler priceGroups = Commands().Find(currentItem ? kCmdItemPriceGroups : kCmdDocPriceGroups);
    if (!UpdateData(true) || !doc || !priceGroups)
        return;
    // The current item, or none for the whole document.
    CCommandContext context = CommandContext();
    context.item = currentItem ? m_pCurrentNode : pugi::xml_node();
    if (currentItem && !context.item)
        return;
    // 1 when the dialog wrote and recorded the undo step with the data given.
    if (priceGroups(context).code != 1)
        return;
    // Prices changed under the cached totals, of an item's ancestors too.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    FillCostRecordList();
    UpdateCostSummary();
    UpdateInfoList(4);
}
