/*
 * Fills the list with three naming orders, and passes the chosen entry's index to SetNameFormat on
 * the target tree when that tree is an IFavoritesTree.
 */
#include "shell/controls/ComboBoxFilter.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/FavoritesTree.h"

CComboBoxFilter::CComboBoxFilter(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &CComboBoxFilter::OnActivated);
}

void CComboBoxFilter::Fill(bool add)
{
    if (add) {
        const unsigned ids[] = {kIdsOrderByNumber, kIdsOrderByDate, kIdsOrderByClient};
        for (unsigned id : ids)
            addItem(LoadString(id), count());
    }
    setCurrentIndex(0);
}

void CComboBoxFilter::OnActivated(int index)
{
    if (index < 0)
        return;
    // The guarded pointer reads null once the tree is destroyed, so the cast then fails and
    // nothing is sent.
    if (auto *tree = dynamic_cast<IFavoritesTree *>(m_targetTree.data()))
        tree->SetNameFormat(index);
}
