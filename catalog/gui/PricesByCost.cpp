/*
 * Drives the by-cost mode of the prices dialog. It groups the estimate's resources by cost kind
 * into the dialog's tree, lists the uses of the selected group through a cost-record list bound to
 * the dialog's list control, and sums them in the totals label. Tree items map to groups through
 * m_itemGroups and kind roots map through m_roots; FillTree rebuilds both, so group pointers and
 * items hold only until the next rebuild. OnCommand runs a command only when IsCommandEnabled
 * allows it, and edits reach the view's grid items through the cost-record list and mark the
 * estimate changed on the dialog.
 */
#include "catalog/gui/PricesByCost.h"

#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PriceUpdateDlg.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/ListSort.h"
#include "core/TreeItemKinds.h"
#include "core/gui/XmlWidgets.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ChoiceListDlg.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListItemModel.h"
#include "shell/controls/PricesTreeItem.h"
#include "view/CostRecordList.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The image of a group in the tree.
constexpr int kGroupImage = 9;

QTreeWidgetItem *NewTreeItem(const QString &text, int image)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    // Data 0 marks a root, while FillTree numbers each group from 1, so the data tells groups from
    // roots.
    item->setData(0, kTreeItemDataRole, 0);
    item->setData(0, kTreeImageRole, image);
    return item;
}

} // namespace

CPricesByCost::CPricesByCost(CPricesDlg &dialog, CVelmDoc *doc, CVelmView *view)
    : QObject(&dialog), m_dialog(dialog), m_doc(doc), m_view(view), m_tree(dialog.GetTree()), m_list(dialog.GetList()),
      m_totals(dialog.findChild<QLabel *>(QString::number(kIdcPricesTotals)))
{
    // The cost-record list works in prices mode on the dialog's list, and its columns exist before
    // the edit and sort signals are connected.
    m_costList = std::make_unique<CCostRecordList>(CCostRecordList::kModePrices, doc, view, m_list);
    m_costList->SetupColumns(false);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this, &CPricesByCost::OnBeginCellEdit);
    connect(m_list, &CListCtrlExHelper::ColumnClick, this, &CPricesByCost::SortByColumn);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateLanguageBar(); });
    m_list->installEventFilter(this);
    // Only the item under rename finishes a rename; any other item change is ignored.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (item != m_renaming)
            return;
        // m_renaming is cleared and editing turned off before RenameGroup, so one edit cannot
        // finish the rename twice.
        m_renaming = nullptr;
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        RenameGroup(item, item->text(0));
    });
    connect(m_tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Escape: the tree shows the group's full text again.
        if (QTreeWidgetItem *item = m_renaming) {
            // This runs only when itemChanged has not already cleared m_renaming, as for a
            // cancelled edit or one that left the text unchanged.
            m_renaming = nullptr;
            const QSignalBlocker block(m_tree);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (const ResourceGroup *group = GroupOf(item))
                item->setText(0, CResourceGroups::GroupDisplayName(*group));
        }
    });
}

CPricesByCost::~CPricesByCost() = default;

void CPricesByCost::FillTree()
{
    // The blocker keeps the tree's signals, itemChanged among them, from reaching the handlers
    // while the old items are cleared and the new ones added.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    // The maps are cleared with the tree because clear deletes the items they point to.
    m_itemGroups.clear();
    m_roots.clear();
    if (m_doc && m_doc->GetDom())
        m_groups.Build(*m_doc->GetDom());
    for (const CostKindRoot &root : CostKindRoots()) {
        QTreeWidgetItem *rootItem = NewTreeItem(LoadString(root.captionId), root.image);
        m_tree->addTopLevelItem(rootItem);
        m_roots[root.key] = rootItem;
        for (const auto &[key, group] : m_groups.Groups(root.key)) {
            QTreeWidgetItem *item = NewTreeItem(CResourceGroups::GroupDisplayName(*group), kGroupImage);
            // Group items get data 1, 2, 3 and so on in build order, counting across all roots.
            item->setData(0, kTreeItemDataRole, qint64(m_itemGroups.size() + 1));
            rootItem->addChild(item);
            m_itemGroups[item] = group.get();
        }
        // Each root's groups are sorted by display text once they are added, so the tree does not
        // keep build order.
        rootItem->sortChildren(0, Qt::AscendingOrder);
    }
}

ResourceGroup *CPricesByCost::GroupOf(QTreeWidgetItem *item) const
{
    const auto it = m_itemGroups.find(item);
    return it == m_itemGroups.end() ? nullptr : it->second;
}

QTreeWidgetItem *CPricesByCost::RootOf(int kindKey) const
{
    const auto it = m_roots.find(kindKey);
    return it == m_roots.end() ? nullptr : it->second;
}

ResourceGroup *CPricesByCost::SelectedGroup() const
{
    return GroupOf(m_tree->currentItem());
}

// Climbs to the top-level item and returns that root's kind key; 0 when nothing is current or the
// root is not in m_roots.
int CPricesByCost::SelectedKindKey() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    while (item && item->parent())
        item = item->parent();
    for (const auto &[key, root] : m_roots)
        if (root == item)
            return key;
    return 0;
}

bool CPricesByCost::HasRows() const
{
    // Row commands need a selected group and a visible list that is not empty.
    return SelectedGroup() && !m_list->isHidden() && m_list->GetItemCount() > 0;
}

QTreeWidgetItem *CPricesByCost::GridItemOf(const ResourceEntry &entry) const
{
    CTreeListItemsCtrl *grid = m_view ? m_view->GetTree() : nullptr;
    // The grid keeps its rows by element id: no search from the root.
    return grid ? grid->FindItem(entry.itemId) : nullptr;
}

const ResourceEntry *CPricesByCost::EntryOfRow(int row) const
{
    const ResourceGroup *group = SelectedGroup();
    if (!group || row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    // Each row keeps its subitem id as item data, and the entry is found by a linear search of the
    // selected group.
    const int id = int(m_list->GetItemData(row));
    for (const ResourceEntry &entry : group->entries)
        if (entry.subitemId == id)
            return &entry;
    return nullptr;
}

void CPricesByCost::AddEstimateRow(const ResourceEntry &entry)
{
    CTreeListItemsCtrl *grid = m_view ? m_view->GetTree() : nullptr;
    QTreeWidgetItem *gridItem = GridItemOf(entry);
    const QString number = grid && gridItem ? grid->GetItemCaption(gridItem, false) : QString();
    // Each row goes in at index 0 and SortList orders them later, so insertion order does not
    // matter.
    const int row = m_list->InsertItem(0, number);
    m_list->SetItemData(row, entry.subitemId);
    // A column index of 0 or less counts as no column here.
    const int nameColumn = m_costList->ColumnOfField(CCostRecordList::fItemName);
    if (nameColumn > 0)
        m_list->SetItemText(row, nameColumn, entry.itemName);
    const int sectionColumn = m_costList->ColumnOfField(CCostRecordList::fSection);
    if (sectionColumn > 0 && grid && gridItem && gridItem->parent()) {
        const QString caption = grid->GetItemCaption(gridItem->parent(), true);
        // The parent caption loses everything up to its first blank; e.g. 3 Walls becomes Walls,
        // and a caption with no blank stays whole.
        const qsizetype blank = caption.indexOf(QLatin1Char(' '));
        m_list->SetItemText(row, sectionColumn, blank >= 0 ? caption.mid(blank + 1) : caption);
    }
    // The context follows the grid's caret item and the view's precision mode before SetRow fills
    // the row's cells.
    if (m_view)
        m_costList->SetContext(m_view->GetTree() ? m_view->GetTree()->GetCaretItem() : nullptr, false, 0, true,
                               m_view->GetCalc().GetPrecisionMode());
    m_costList->SetRow(entry.subitem, row, false);
    // The row is registered with the global sort helper so that CompareRows can order it by the
    // column types set in RefreshDetails.
    g_ListSortHelper.AddRow(m_list->ItemModel(), row);
}

void CPricesByCost::RefreshDetails()
{
    m_list->DeleteAllItems();
    // The shared sort helper is reset with the list so rows from an earlier fill take no part in
    // the next sort.
    g_ListSortHelper.Reset();
    for (int column = 0; column < m_list->GetColumnCount(); ++column)
        g_ListSortHelper.SetColumnType(column, CListSortHelper::ColumnText);
    const auto setType = [this](int field, int type) {
        g_ListSortHelper.SetColumnType(std::max(0, m_costList->ColumnOfField(field)), type);
    };
    // Columns sort as text, except the row number, which sorts by dotted parts, and the count,
    // price and total columns, which sort as numbers.
    setType(CCostRecordList::fRowNumber, CListSortHelper::ColumnDottedNumber);
    for (const int field : {CCostRecordList::fCount, CCostRecordList::fPrice, CCostRecordList::fPriceGroup,
                            CCostRecordList::fUnitTotal, CCostRecordList::fTotalCount, CCostRecordList::fTotalPrice})
        setType(field, CListSortHelper::ColumnNumber);
    if (const ResourceGroup *group = SelectedGroup()) {
        // Row following is off while the list fills and is turned back on once every entry is
        // added.
        m_costList->SetFollowRows(false);
        for (const ResourceEntry &entry : group->entries)
            AddEstimateRow(entry);
        m_costList->SetFollowRows(true);
    }
    // SortList(0) sorts by the current column and leaves the selection alone.
    SortList(0);
    ShowGroupTotals();
}

void CPricesByCost::ShowGroupTotals()
{
    if (!m_totals)
        return;
    ResourceTotals totals;
    const int decimals = SumDecimals(m_view ? m_view->GetCalc().GetPrecisionMode() : 0);
    // A selected group sums its listed rows, and a selected kind root sums every entry of every
    // group of that kind; with neither, the label shows empty totals.
    if (SelectedGroup()) {
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            AddEntryTotals(*m_doc, int(m_list->GetItemData(row)), decimals, totals);
    } else if (const int key = SelectedKindKey()) {
        for (const auto &[name, group] : m_groups.Groups(key))
            for (const ResourceEntry &entry : group->entries)
                AddEntryTotals(*m_doc, entry.subitemId, decimals, totals);
    }
    m_totals->setText(ResourceTotalsText(totals));
}

void CPricesByCost::SortList(int keepData)
{
    // m_sortColumn holds the column plus one, with its sign giving the direction; e.g. -3 sorts
    // column 2 descending.
    const int column = std::abs(m_sortColumn) - 1;
    const int param = column | (m_sortColumn < 0 ? CListSortHelper::kDescending : 0);
    m_list->SortItems([param](qint64 a, qint64 b) { return g_ListSortHelper.CompareRows(int(a), int(b), param); });
    m_list->SetSortColumn(true, m_sortColumn);
    if (!keepData)
        return;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const bool kept = m_list->GetItemData(row) == keepData;
        // After the sort only the row whose data equals keepData stays selected and focused, so
        // the selection follows that row to its new place.
        m_list->SetItemState(row, kept ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CPricesByCost::SortByColumn(int column)
{
    // Clicking the sorted column flips the sign; e.g. with 3, clicking column 2 gives -3, while
    // clicking column 4 gives 5, ascending.
    m_sortColumn = std::abs(m_sortColumn) - 1 == column ? -m_sortColumn : column + 1;
    const int selected = m_list->GetFirstSelectedItem();
    // The first selected row's data is kept so its selection survives the sort; with no selection,
    // 0 keeps nothing.
    SortList(selected >= 0 ? int(m_list->GetItemData(selected)) : 0);
}

bool CPricesByCost::IsCommandEnabled(int command) const
{
    switch (command) {
    case kCmdPricesFindInEstimate:
        return HasRows();
    case kCmdPricesSavePrice: {
        const int mode = g_Settings.GetNetUserMode();
        // Saving a price is disabled in net user modes 1 and 3.
        return HasRows() && mode != 1 && mode != 3;
    }
    case kCmdPricesSetColumn: {
        if (!HasRows() || m_list->GetSelectedCount() != 1)
            return false;
        // Filling needs exactly one selected row and an edit cursor on a column not flagged
        // read-only.
        const int column = m_list->header()->logicalIndex(m_list->GetEditCursor());
        return column >= 0 && !(m_list->GetColumnFlags(column) & kColumnReadOnly);
    }
    case kCmdPricesDeleteEstimateRecord:
    case kCmdPricesRename:
        return SelectedGroup() != nullptr;
    case kCmdPricesMoveUp:
    case kCmdPricesMoveDown: {
        QTreeWidgetItem *item = m_tree->currentItem();
        if (!GroupOf(item))
            return false;
        // GroupOf found a group, so the item sits under a kind root and has a parent.
        const int index = item->parent()->indexOfChild(item);
        return command == kCmdPricesMoveUp ? index > 0 : index + 1 < item->parent()->childCount();
    }
    default:
        return false;
    }
}

bool CPricesByCost::OnCommand(int command)
{
    // Commands run only when enabled, so the cases below can rely on a current group item and
    // selected rows.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdPricesFindInEstimate:
        return FindInEstimate();
    case kCmdPricesSetColumn:
        return FillColumn();
    case kCmdPricesDeleteEstimateRecord:
        return DeleteResource();
    case kCmdPricesSavePrice:
        return StorePrice();
    case kCmdPricesRename:
        StartRename();
        return true;
    case kCmdPricesMoveUp:
    case kCmdPricesMoveDown: {
        // The tree alone changes: groups have no stored order.
        QTreeWidgetItem *item = m_tree->currentItem();
        QTreeWidgetItem *parent = item->parent();
        const int index = parent->indexOfChild(item);
        const QSignalBlocker block(m_tree);
        // takeChild and then insertChild move the item one place, and the blocker keeps the move
        // from reaching the tree's handlers.
        parent->takeChild(index);
        parent->insertChild(command == kCmdPricesMoveUp ? index - 1 : index + 1, item);
        m_tree->setCurrentItem(item);
        return true;
    }
    default:
        return false;
    }
}

// The listed uses of the resource, with their cached prices, go to the
// price update dialog; rows not in the document's cache are left out.
bool CPricesByCost::StorePrice()
{
    if (!m_doc)
        return false;
    std::vector<PriceUpdateResource> resources;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        // Rows whose id has no cached subitem node are skipped.
        const auto *info = dynamic_cast<const CSubitemInfo *>(m_doc->FindCachedNode(int(m_list->GetItemData(row))));
        if (info)
            resources.push_back({info->m_node, info->m_dPrice});
    }
    if (resources.empty())
        return false;
    CPriceUpdateDlg dialog(std::move(resources), &m_dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog, meaning the row was stored, marks the prices as changed.
    m_dialog.SetPricesChanged();
    return true;
}

bool CPricesByCost::ChooseEntries(const ResourceGroup &group, unsigned messageId, std::vector<int> &chosen)
{
    CPricesTreeItem items;
    items.kind = CPricesTreeItem::kResource;
    for (const ResourceEntry &entry : group.entries)
        items.entries.push_back({CPricesTreeItem::kEstimateItem, entry.item, {}});
    CChoiceListDlg dialog(&m_dialog);
    dialog.SetItems(&items);
    dialog.SetMessageId(messageId);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    for (const CPricesTreeItem *item : dialog.GetChosen())
        chosen.push_back(int(item - items.entries.data()));
    return true;
}

bool CPricesByCost::FindInEstimate()
{
    const QList<int> selected = m_list->GetSelectedItems();
    if (selected.size() != 1 || !m_view || !m_doc)
        return false;
    const pugi::xml_node subitem = m_doc->GetItemById(int(m_list->GetItemData(selected.front())));
    CTreeListItemsCtrl *grid = m_view->GetTree();
    // The grid item sought is the one for the subitem's parent element, looked up by its id
    // attribute.
    QTreeWidgetItem *item = grid ? grid->FindItem(subitem.parent().attribute("id").as_int()) : nullptr;
    return item && grid->SelectItem(item);
}

void CPricesByCost::StartRename()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const ResourceGroup *group = GroupOf(item);
    if (!group)
        return;
    {
        // The edit starts with the name alone, without the classifier texts.
        const QSignalBlocker block(m_tree);
        item->setText(0, group->name);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // m_renaming is set only after the blocker ends, so the setText above cannot finish the
    // rename.
    m_renaming = item;
    m_tree->editItem(item, 0);
}

bool CPricesByCost::RenameGroup(QTreeWidgetItem *item, const QString &name, const std::vector<int> *chosen)
{
    ResourceGroup *group = GroupOf(item);
    if (!group)
        return false;
    const QString trimmed = name.trimmed();
    const QString oldName = group->name;
    const auto showName = [&] {
        const QSignalBlocker block(m_tree);
        item->setText(0, CResourceGroups::GroupDisplayName(*group));
    };
    // An empty or unchanged name restores the display text and changes nothing.
    if (trimmed.isEmpty() || trimmed == oldName) {
        showName();
        return false;
    }
    // The new name is shown while the user ticks entries, and a cancelled choice puts the old name
    // back.
    group->name = trimmed;
    showName();
    std::vector<int> ticked;
    if (chosen)
        ticked = *chosen;
    else if (!ChooseEntries(*group, kIdsRenameResourceChoice, ticked)) {
        group->name = oldName;
        showName();
        return false;
    }
    // The old name is restored before Rename, which receives the new name together with the ticked
    // entry indexes.
    group->name = oldName;
    CResourceGroups::Rename(*group, trimmed, ticked);
    showName();
    CTreeListItemsCtrl *grid = m_view ? m_view->GetTree() : nullptr;
    // If any ticked entry is the grid's caret item, the view's cost-record list is refilled, once
    // at most.
    for (const int index : ticked) {
        if (index >= 0 && index < int(group->entries.size()) && grid &&
            GridItemOf(group->entries[size_t(index)]) == grid->GetCaretItem()) {
            m_view->FillCostRecordList();
            break;
        }
    }
    RefreshDetails();
    MarkEstimateChanged();
    return true;
}

bool CPricesByCost::DeleteResource(const std::vector<int> *chosen)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    ResourceGroup *group = GroupOf(item);
    if (!group || !m_doc)
        return false;
    std::vector<int> ticked;
    if (chosen)
        ticked = *chosen;
    else if (!ChooseEntries(*group, kIdsDeleteResourceChoice, ticked))
        return false;
    bool removed = false;
    // DeleteEntries returns how many records were deleted and sets removed when the group itself
    // is gone, in which case its map entry and tree item go too.
    const int deleted = m_groups.DeleteEntries(*m_doc, group, ticked, &removed);
    if (removed) {
        m_itemGroups.erase(item);
        delete item;
    }
    RefreshDetails();
    if (m_view) {
        // Both calculation modes are invalidated before the summary and lists are refreshed, so
        // those show values without the deleted records.
        m_view->GetCalc().InvalidateAll(CEstimateCalc::kPlainMode);
        m_view->GetCalc().InvalidateAll(CEstimateCalc::kBudgetMode);
        m_view->UpdateCostSummary();
        m_view->FillCostRecordList();
        m_view->UpdateInfoList(4);
    }
    // The records removed are an edit of the estimate like any other.
    if (deleted > 0)
        MarkEstimateChanged();
    return deleted > 0;
}

bool CPricesByCost::FillColumn()
{
    const QList<int> selected = m_list->GetSelectedItems();
    if (selected.size() != 1)
        return false;
    const ResourceEntry *source = EntryOfRow(selected.front());
    if (!source)
        return false;
    const int column = m_list->header()->logicalIndex(m_list->GetEditCursor());
    const pugi::xml_node node = source->subitem;
    // Reads an attribute as text; when a fallback is given and the first attribute is absent, the
    // fallback's value is used instead, e.g. count when count_ex is absent.
    const auto attr = [&](const char *name, const char *fallback = nullptr) {
        if (fallback && node.attribute(name).empty())
            return QString::fromUtf8(node.attribute(fallback).value());
        return QString::fromUtf8(node.attribute(name).value());
    };
    // The notify is built as though the user had finished editing this column with the selected
    // row's value, and it is then replayed on each row.
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.subItem = column;
    notify.endKey = 13;
    switch (m_costList->FieldOfColumn(column)) {
    case CCostRecordList::fCount:
        notify.text = attr("count_ex", "count");
        break;
    case CCostRecordList::fUnit:
        notify.text = attr("unit");
        break;
    case CCostRecordList::fPrice:
        notify.text = attr("price_ex", "price");
        break;
    case CCostRecordList::fSpecial:
        // Columns backed by an id carry it in param, with MaskParam set so that EndCellEdit reads
        // it.
        notify.param = node.attribute("special").as_int();
        notify.mask |= InPlaceEditNotify::MaskParam;
        notify.text = m_list->GetItemText(selected.front(), column);
        break;
    case CCostRecordList::fClassifierCategory:
        notify.text = attr("clx_cat");
        notify.param = node.attribute("clx_cat_id").as_int();
        notify.mask |= InPlaceEditNotify::MaskParam;
        break;
    case CCostRecordList::fClassifierType:
        notify.text = attr("clx_type");
        notify.param = node.attribute("clx_type_id").as_int();
        notify.mask |= InPlaceEditNotify::MaskParam;
        break;
    case CCostRecordList::fNorm:
        notify.text = attr("clx_norm_ex", "clx_norm");
        break;
    case CCostRecordList::fNormUnit:
        notify.text = attr("clx_unit");
        break;
    // Other columns cannot be filled, and nothing is marked changed.
    default:
        return false;
    }
    MarkEstimateChanged();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const ResourceEntry *entry = EntryOfRow(row);
        QTreeWidgetItem *gridItem = entry ? GridItemOf(*entry) : nullptr;
        if (!gridItem)
            continue;
        // Rows without a grid item are skipped; each other row takes the same value through
        // EndCellEdit.
        notify.item = row;
        m_costList->EndCellEdit(notify, gridItem);
    }
    return true;
}

void CPricesByCost::OnBeginCellEdit(int row, int column, const QString &text, int reason)
{
    if (!m_view || !SelectedGroup())
        return;
    // The context is set from the grid's caret item before the edit starts, as AddEstimateRow
    // does.
    m_costList->SetContext(m_view->GetTree() ? m_view->GetTree()->GetCaretItem() : nullptr, false, 0, true,
                           m_view->GetCalc().GetPrecisionMode());
    QWidget *editor = nullptr;
    if (!m_costList->BeginCellEdit(row, column, text, reason, 0, &editor) || !editor)
        return;
    // The editor's end signal goes to OnEndCellEdit whether the editor is a line edit or a list.
    const auto ended = [this](const InPlaceEditNotify &notify) { OnEndCellEdit(notify); };
    if (auto *edit = qobject_cast<CInPlaceEdit *>(editor))
        connect(edit, &CInPlaceEdit::EditEnded, this, ended);
    else if (auto *list = qobject_cast<CInPlaceList *>(editor))
        connect(list, &CInPlaceList::EditEnded, this, ended);
}

void CPricesByCost::OnEndCellEdit(const InPlaceEditNotify &notify)
{
    // End key 27 ends without storing, and without a selected group nothing is written.
    if (notify.endKey == 27 || !SelectedGroup())
        return;
    const ResourceEntry *entry = EntryOfRow(notify.item);
    QTreeWidgetItem *gridItem = entry ? GridItemOf(*entry) : nullptr;
    if (!gridItem)
        return;
    m_costList->EndCellEdit(notify, gridItem);
    MarkEstimateChanged();
    // After end key 9 or 13 the cursor moves to the next column, and one column further when that
    // one is the special column.
    if (notify.endKey == 9 || notify.endKey == 13) {
        m_list->MoveEditColumn(1);
        const int column = m_list->header()->logicalIndex(m_list->GetEditCursor());
        if (m_costList->FieldOfColumn(column) == CCostRecordList::fSpecial)
            m_list->MoveEditColumn(1);
    }
}

void CPricesByCost::MarkEstimateChanged()
{
    m_dialog.SetEstimateChanged();
}

bool CPricesByCost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::FocusIn)
        UpdateLanguageBar();
    // The event passes on unchanged; the filter only watches for the list's focus.
    return QObject::eventFilter(watched, event);
}

void CPricesByCost::UpdateLanguageBar()
{
    const QList<int> selected = m_list->GetSelectedItems();
    if (selected.size() != 1 || !HasLanguageModules() || !m_doc)
        return;
    // The language bar shows the parent element of the single selected subitem; nothing happens
    // with zero or several rows, no language modules or no document.
    IVelmFrame *frame = VelmFrameOf(m_dialog.parentWidget());
    const pugi::xml_node subitem = m_doc->GetItemById(int(m_list->GetItemData(selected.front())));
    if (frame && subitem)
        frame->ShowLanguageNode(subitem.parent(), 2);
}
