/*
 * Gives the tree-and-list pages their shared plumbing: finding the record behind a tree row or
 * list row, tracking which control is active, adding rows and placeholders, and freeing
 * everything. Each record pointer is stored as the item data of its tree row, and list rows keep
 * the same pointer, so both views resolve to one record. SetListActive is the single point where
 * the active control changes, and it refreshes the toolbar each time.
 */
#include "actualcost/gui/DeFactoTreeGridPage.h"

#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QEvent>
#include <QTimer>

CTreeListItemsCtrl *CDeFactoTreeGridPage::GetTree() const
{
    return m_treeList->GetTree();
}

QAction *CDeFactoTreeGridPage::GetAction(int command) const
{
    // Actions are found by object name, so each must be named "command" followed by its command
    // number.
    return findChild<QAction *>(QStringLiteral("command%1").arg(command));
}

int CDeFactoTreeGridPage::GetChosenObject() const
{
    return ComboChosenData(m_objectCombo);
}

CDeFactoTreeItem *CDeFactoTreeGridPage::GetRecord(const QTreeWidgetItem *item) const
{
    // The item data is the record pointer that AddRow stored; a null row gives null.
    return item ? reinterpret_cast<CDeFactoTreeItem *>(quintptr(GetTree()->GetItemData(item))) : nullptr;
}

CDeFactoTreeItem *CDeFactoTreeGridPage::GetListRecord(int row) const
{
    // Out-of-range rows give null instead of reading past the list.
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    return reinterpret_cast<CDeFactoTreeItem *>(quintptr(m_list->GetItemData(row)));
}

int CDeFactoTreeGridPage::ListRowOf(const CDeFactoTreeItem *record) const
{
    // A linear scan, so the cost grows with the number of list rows.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (GetListRecord(row) == record)
            return row;
    return -1;
}

int CDeFactoTreeGridPage::GetCurrentColumn() const
{
    return m_list->GetEditCursor();
}

void CDeFactoTreeGridPage::SetCurrentColumn(int column)
{
    m_list->SetEditColumn(column);
    SetListActive(true);
}

void CDeFactoTreeGridPage::SetListActive(bool active)
{
    m_bListActive = active;
    UpdateToolbar();
}

bool CDeFactoTreeGridPage::eventFilter(QObject *watched, QEvent *event)
{
    // A focus or click on the list is applied on a zero-delay timer, after the event is handled;
    // the tree takes effect at once, and the event still reaches the base class.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == m_list || watched == m_list->viewport())
            QTimer::singleShot(0, this, [this] { SetListActive(true); });
        else if (watched == GetTree())
            SetListActive(false);
    }
    return CPropertyPageVelm::eventFilter(watched, event);
}

void CDeFactoTreeGridPage::FreeRecords()
{
    // Ends the editor before the rows it edits are deleted.
    EndInPlaceEdit(m_editor);
    if (m_list)
        m_list->DeleteAllItems();
    // The cached row is cleared because the rows are about to be destroyed.
    m_pFirstVisible = nullptr;
    CTreeListItemsCtrl *tree = GetTree();
    // The records are freed before clear() drops the rows whose item data points at them.
    FreeTreeItemData(tree, nullptr);
    tree->clear();
}

QTreeWidgetItem *CDeFactoTreeGridPage::FirstVisibleRow() const
{
    CTreeListItemsCtrl *tree = GetTree();
    // The row under the viewport's top-left corner; otherwise the first top-level row, or null for
    // an empty tree.
    if (QTreeWidgetItem *item = tree->itemAt(QPoint(1, 1)))
        return item;
    return tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *CDeFactoTreeGridPage::SelectedRow() const
{
    CTreeListItemsCtrl *tree = GetTree();
    if (tree->GetSelectedCount() != 1)
        return nullptr;
    return tree->GetFirstSelectedItem();
}

QTreeWidgetItem *CDeFactoTreeGridPage::AddRow(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent,
                                              QTreeWidgetItem *after)
{
    CTreeListItemsCtrl *tree = GetTree();
    // The grid draws the record's caption after the row's own text.
    QTreeWidgetItem *item = tree->InsertItem(QString(), image, image, parent, after ? after : TVI_LAST);
    tree->SetItemData(item, qint64(quintptr(record)));
    // The record keeps a back-pointer to its row.
    record->m_hItem = item;
    return item;
}

void CDeFactoTreeGridPage::AddPlaceholder(QTreeWidgetItem *parent)
{
    // The placeholder is appended last under parent with image 0.
    auto *record = new CDeFactoTreeItem;
    record->m_nKind = kPlaceholderKind;
    record->m_strCaption = QStringLiteral("...");
    AddRow(record, 0, parent);
}
