// The estimate view: undo and redo.

#include "view/VelmView.h"

#include "core/LangModules.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "records/PrintSettings.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

bool CVelmView::UndoRedo(bool undo, int steps)
{
    CVelmDoc *doc = GetDocument();
    CTreeListItemsCtrl *tree = GetTree();
    if (!doc || !doc->GetDom() || !tree || steps <= 0)
        return false;
    EndInPlaceEdits();
    if (!UpdateData(true))
        return false;
    const CUndoHistory &history = doc->GetUndoHistory();
    const int target = undo ? history.GetCurrent() - steps : history.GetCurrent() + steps;
    if (target < 0 || target > history.GetTop())
        return false;

    CWaitCursor wait(m_nBusy);
    // The grid follows the changes the document announces as it replays
    // them, and puts in order and numbers the rows they touched once; the
    // selection that goes with the rows of before must not store fields.
    m_bLockSelection = true;
    m_hCurrentItem = nullptr;
    m_pCurrentNode = pugi::xml_node();
    tree->BeginBatch();
    const std::optional<int> selectId = doc->UndoRedo(undo, steps);
    tree->EndBatch();
    m_bLockSelection = false;
    if (!selectId) {
        OnItemSelChanged(tree->GetCaretItem(), nullptr);
        return false;
    }
    m_nCurrentType = -1;
    m_bFieldsDirty = false;

    CPrintSettings print;
    print.Load(*doc->GetDom());
    // A change of the decimals drops every cached total: only when they
    // changed.
    if (print.currency_dec_places != GetCurrencyDecimals())
        SetCurrencyDecimals(print.currency_dec_places);
    SetAmountDecimals(print.entries_dec_places);
    SetProfitType(print.profit_type);
    SetNoAmount(print.no_amount);
    // Totals go for the items the steps changed and those above them;
    // a change beyond the items (settings, overheads) reaches them all.
    if (doc->ReplayReachedBeyondItems()) {
        m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
        m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
        m_calc.UpdateAllSubcontractors();
    } else {
        for (int id : doc->GetReplayedItems()) {
            QTreeWidgetItem *changed = tree->FindItem(id);
            if (!changed)
                continue;
            const TreeItem t = CTreeListItemsCtrl::ToTreeItem(changed);
            m_calc.InvalidateItem(t, true, false, CEstimateCalc::kPlainMode);
            m_calc.InvalidateItem(t, true, false, CEstimateCalc::kBudgetMode);
            m_calc.UpdateSubcontractors(t);
        }
    }
    m_grid->RecalcLayout();

    if (HasLanguageModules())
        ShowInLanguageBar(pugi::xml_node(), 2);
    QTreeWidgetItem *row = *selectId != 0 ? tree->FindItem(*selectId) : nullptr;
    if (row) {
        tree->SelectItem(row);
        if (m_hCurrentItem != row)
            OnItemSelChanged(row, nullptr);
    } else {
        ClearFields();
        DoDataExchange(false);
        FillCostRecordList();
    }
    EnableItemFields();
    UpdateInfoList(1 | 4);
    UpdateCostSummary();
    tree->viewport()->update();
    return true;
}
