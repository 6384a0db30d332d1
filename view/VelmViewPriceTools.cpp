// The price tools that the view opens from the catalogue: the estimate by
// cost and the price-group change.

#include "core/FeatureCounters.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "view/VelmView.h"

namespace {

constexpr int kFeatureViewByCosts = 1040;

ByCostsRunner &CostsRunner()
{
    static ByCostsRunner runner;
    return runner;
}

PriceGroupsRunner &GroupsRunner()
{
    static PriceGroupsRunner runner;
    return runner;
}

} // namespace

void SetByCostsRunner(ByCostsRunner runner)
{
    CostsRunner() = std::move(runner);
}

void SetPriceGroupsRunner(PriceGroupsRunner runner)
{
    GroupsRunner() = std::move(runner);
}

void CVelmView::OnByCosts()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc || !CostsRunner())
        return;
    CountFeatureUse(kFeatureViewByCosts);
    if (CostsRunner()(this, *doc)) {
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
    if (!UpdateData(true) || !doc || !GroupsRunner())
        return;
    const pugi::xml_node scope = currentItem ? m_pCurrentNode : pugi::xml_node();
    if (currentItem && !scope)
        return;
    if (!GroupsRunner()(this, *doc, scope, CurrentId()))
        return;
    // Prices changed under the cached totals, of an item's ancestors too.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    FillCostRecordList();
    UpdateCostSummary();
    UpdateInfoList(4);
}
