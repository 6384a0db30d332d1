/*
 * Builds tree-list rows from resource data read for one estimate section or one account. Each row
 * gets a heap-allocated CDeFactoTreeItem record, and the record's address is stored as the item's
 * data. Fill reads every account in one call and adds an account node with its rows beneath it.
 * FillAccount and AddCostKindNode add rows under a node that already exists. The records stay
 * attached until DeleteItemData hands them to FreeTreeItemData, which frees them but keeps the
 * items. Every method returns at once when the control pointer is null.
 */
#include "actualcost/gui/DeFactoResourceTree.h"

#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ResourceTreeModel.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QTreeWidgetItem>
#include <vector>

namespace {

constexpr int kAccountImage = 0;
constexpr int kTargetImage = 1;

// The caption fills both the caption and the name. When values is given, exactly six doubles are
// read from it; a null pointer leaves the record's own defaults.
QTreeWidgetItem *AddNode(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent, int kind, int id, const QString &caption,
                         const double *values)
{
    auto *record = new CDeFactoTreeItem;
    record->m_nKind = kind;
    record->m_nId = id;
    record->m_strCaption = caption;
    record->m_strName = caption;
    if (values)
        for (int i = 0; i < 6; ++i)
            record->m_dValue[i] = values[i];
    // Account nodes get image 0, and rows of any other kind get image 1.
    const int image = kind == kDfAccountNode ? kAccountImage : kTargetImage;
    // The item's text stays empty; what the grid shows comes from the record attached below.
    QTreeWidgetItem *item = tree->InsertItem(QString(), image, image, parent);
    record->m_hItem = item;
    // The pointer is stored as an integer so that FreeTreeItemRecord can cast it back and delete
    // it.
    tree->SetItemData(item, qint64(quintptr(record)));
    return item;
}

void AddRows(CTreeListItemsCtrl *tree, QTreeWidgetItem *node, const std::vector<DfResourceTreeRow> &rows)
{
    for (const DfResourceTreeRow &row : rows)
        AddNode(tree, node, row.kind, row.id, row.caption, row.value);
}

} // namespace

CDeFactoResourceTree::CDeFactoResourceTree(CTreeListCtrl *control, CDocPropertiesCache *cache, CADODatabase *db)
    : m_pControl(control), m_pCache(cache), m_pDb(db)
{
    // The row layout is installed once, at construction, so that every later fill uses it.
    if (m_pControl)
        m_pControl->GetTree()->SetRows(&DeFactoTreeRows());
}

void CDeFactoResourceTree::Fill(QTreeWidgetItem *parent, int docId, int sectionId)
{
    if (!m_pControl)
        return;
    CTreeListItemsCtrl *tree = m_pControl->GetTree();
    // One read for the whole section, not one per account.
    std::vector<DfResourceTreeAccount> accounts;
    ReadResourceTree(m_pDb, docId, sectionId, m_pCache, accounts);
    for (const DfResourceTreeAccount &account : accounts) {
        QTreeWidgetItem *node = AddNode(tree, parent, kDfAccountNode, account.id, account.caption, nullptr);
        AddRows(tree, node, account.rows);
    }
    // This expands only on a top-level fill. It counts every top-level item, not only the ones
    // just added, so an earlier fill that left one item also counts.
    if (!parent && tree->topLevelItemCount() == 1)
        tree->topLevelItem(0)->setExpanded(true);
    // The layout is recalculated after the nodes are added.
    m_pControl->RecalcLayout();
}

void CDeFactoResourceTree::FillAccount(QTreeWidgetItem *node, int accountId, int docId, int sectionId)
{
    if (!m_pControl || !node)
        return;
    std::vector<DfResourceTreeRow> rows;
    ReadResourceTreeAccount(m_pDb, accountId, docId, sectionId, m_pCache, rows);
    AddRows(m_pControl->GetTree(), node, rows);
}

void CDeFactoResourceTree::AddCostKindNode(int docId, int bit, QTreeWidgetItem *parent,
                                           const std::map<int, double> &sums,
                                           const std::map<int, double> &quantities)
{
    if (!m_pControl)
        return;
    // An empty optional from DfCostKindRow means no node is added.
    if (const std::optional<DfResourceTreeRow> row = DfCostKindRow(docId, bit, m_pCache, sums, quantities))
        AddNode(m_pControl->GetTree(), parent, row->kind, row->id, row->caption, row->value);
}

void CDeFactoResourceTree::DeleteItemData(QTreeWidgetItem *parent)
{
    if (!m_pControl)
        return;
    CTreeListItemsCtrl *tree = m_pControl->GetTree();
    // Only the direct children are walked here, and FreeTreeItemData recurses into each subtree. A
    // given parent's own record is therefore left attached.
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        FreeTreeItemData(tree, parent ? parent->child(i) : tree->topLevelItem(i));
}
