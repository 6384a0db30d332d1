/*
 * Stores the grouping and grid-line flags, passes colours and grid lines to the tree and repaints
 * it, then refreshes the info list, cost summary and record totals.
 */
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

void CVelmView::SetDisplayOptions(bool itemColours, bool currencyGrouping, bool gridLines)
{
    m_bCurrencyGrouping = currencyGrouping;
    m_bGridLines = gridLines;
    if (CTreeListItemsCtrl *tree = GetTree()) {
        tree->SetUseItemColors(itemColours);
        tree->SetGridLines(gridLines);
        tree->viewport()->repaint();
    }
    UpdateInfoList(4);
    UpdateCostSummary();
    UpdateCostRecordTotals();
}
