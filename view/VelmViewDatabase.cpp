// Saving the estimate into the actual-cost database.
#include "view/VelmView.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/EstimateWriter.h"
#include "core/GlobalSettings.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ProgressPopup.h"
#include "view/treelist/TreeListItemsCtrl.h"

bool CVelmView::OnUpdateSaveToDatabase() const
{
    // Enabled only when there is a document and the user right for saving to the database reads 0.
    return GetDocument() && g_Settings.GetUserRight(UR_SAVE_DB) == 0;
}

// Writes the whole estimate over the actual-cost connection through CEstimateWriter, with a
// progress popup when one can be created. A failed connection is reported, and nothing is written.
void CVelmView::OnSaveToDatabase()
{
    if (!UpdateData(true) || !OnUpdateSaveToDatabase() || !m_calc.GetTree())
        return;
    CADODatabase *db = DeFactoConnection();
    if (!db) {
        DfShowFailure(DfFailure::Connect);
        return;
    }
    CEstimateWriter writer(db, *GetDocument(), *m_calc.GetTree(), m_calc);
    // The number the grid shows for the row.
    writer.SetItemNumbers([](TreeItem item) {
        const QTreeWidgetItem *row = CTreeListItemsCtrl::FromTreeItem(item);
        return row ? row->text(0) : QString();
    });
    writer.SetCurrencyDecimalsMode(m_nCurrencyDecPlaces);
    std::unique_ptr<CProgressPopup> popup = CreateProgressPopup(LoadString(kIdsProgramTitle), this);
    if (popup)
        popup->GoModal();
    // The writer gets a null pointer when no popup could be created.
    writer.SetProgress(popup.get());
    writer.Save();
    // The popup is destroyed as soon as Save returns, before the grid repaints.
    popup.reset();
    if (GetTree())
        GetTree()->viewport()->update();
}
