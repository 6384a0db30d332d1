/*
 * Shows the prices catalogue as a tree with eight fixed roots, one per resource kind in plain and
 * auxiliary form, read from the main data source. Each branch starts with a "please wait"
 * placeholder child and is read one level at a time when first opened. Sections whose stored state
 * is open are read and opened along with their parent. Opening and closing sections is written
 * back to the source, and the current item's record goes to the language bar and the info label.
 * The counter m_filling is raised during every fill so that the expand, collapse and selection
 * handlers ignore the signals the fill itself causes.
 */
#include "catalog/gui/TreePrices.h"

#include "catalog/PricesDialogRules.h"
#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/CatalogCursor.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/TreeItemKinds.h"
#include "platform/AppServices.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/TabControlBar.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeWidgetItemIterator>

namespace {

// Marks an item whose children were read before it joined the tree; the mark is turned into a real
// expand only once the item has a tree widget.
constexpr int kExpandLaterRole = Qt::UserRole + 10;

// Depth-first over the given items, clearing each mark before expanding so the mark is not acted
// on twice; recursion enters only marked items, so children of an unmarked item are never visited.
void ExpandMarked(const QList<QTreeWidgetItem *> &items)
{
    for (QTreeWidgetItem *item : items) {
        if (!item->data(0, kExpandLaterRole).toBool())
            continue;
        item->setData(0, kExpandLaterRole, QVariant());
        item->setExpanded(true);
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < item->childCount(); ++i)
            children << item->child(i);
        ExpandMarked(children);
    }
}

// The low 16 bits of data are the resource kind and kAuxiliaryType flags the auxiliary root;
// OnItemExpanded splits a root's data the same way.
struct RootRow
{
    unsigned textId;
    int image;
    int data;
};
// The roots in their order: the kind bit, plus 0x10000 for the auxiliary variant.
constexpr RootRow kRoots[] = {
    {kIdsLabour, 2, ResourceLabour},       {kIdsAuxLabour, 6, kAuxiliaryType | ResourceLabour},
    {kIdsMaterials, 1, ResourceMaterials}, {kIdsAuxMaterials, 5, kAuxiliaryType | ResourceMaterials},
    {kIdsMachinery, 3, ResourceMachinery}, {kIdsToolDepreciation, 7, kAuxiliaryType | ResourceMachinery},
    {kIdsOtherCosts, 4, ResourceOther},    {kIdsAuxOtherCosts, 8, kAuxiliaryType | ResourceOther},
};

// Climbs to the top-level root; a null item gives null.
QTreeWidgetItem *TopOf(QTreeWidgetItem *item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

// Matches what AddPlaceholder makes: item data 0 and image 0.
bool IsPlaceholder(const QTreeWidgetItem *item)
{
    return item && item->data(0, kTreeItemDataRole).toLongLong() == 0 && item->data(0, kTreeImageRole).toInt() == 0;
}

} // namespace

// Items are never edited in place; drops arrive through the registered CTreeDropTarget.
CTreePrices::CTreePrices(QWidget *parent) : CTreeDragDropView(parent), m_images(16, 16)
{
    setObjectName(QStringLiteral("pricesTree"));
    AddCatalogImages(m_images, kIdbCatalogNodes);
    SetImageList(&m_images);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    connect(this, &QTreeWidget::itemExpanded, this, &CTreePrices::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CTreePrices::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &CTreePrices::OnSelectionChanged);
    m_dropTarget = std::make_unique<CTreeDropTarget>();
    m_dropTarget->Register(this);
}

CTreePrices::~CTreePrices() = default;

void CTreePrices::SetInfoStatic(QLabel *label)
{
    m_infoStatic = label;
}

void CTreePrices::SetOwnerBar(CTabControlBar *bar)
{
    m_ownerBar = bar;
}

QTreeWidgetItem *CTreePrices::NewItem(const QString &text, int image, qint64 data)
{
    // Items are made apart and added in one go, as in the norms pane.
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kTreeItemDataRole, data);
    item->setData(0, kTreeImageRole, image);
    item->setData(0, kTreeSelectedImageRole, image);
    // Icons are cached per image index, growing the cache on demand; image 11 on a cache of 9
    // grows it to 12 entries.
    if (image >= int(m_icons.size()))
        m_icons.resize(size_t(image) + 1);
    if (m_icons[size_t(image)].isNull())
        m_icons[size_t(image)] = m_images.GetIcon(image);
    item->setIcon(0, m_icons[size_t(image)]);
    return item;
}

void CTreePrices::AddPlaceholder(QTreeWidgetItem *item)
{
    // Data 0 and image 0 are what IsPlaceholder and AddRootResourceItem test for.
    item->addChild(NewItem(LoadString(kIdsPleaseWaitReading), 0, 0));
}

// Rebuilds all roots in kRoots order, so m_roots[i] always pairs with kRoots[i]; the old
// m_reselect is dropped because clear() deletes its item.
void CTreePrices::FillRoots()
{
    CWaitCursor wait(m_busyDepth);
    ++m_filling;
    clear();
    m_reselect = nullptr;
    QList<QTreeWidgetItem *> roots;
    for (size_t i = 0; i < std::size(kRoots); ++i) {
        QTreeWidgetItem *root = NewItem(LoadString(kRoots[i].textId), kRoots[i].image, kRoots[i].data);
        AddPlaceholder(root);
        m_roots[i] = root;
        roots << root;
    }
    addTopLevelItems(roots);
    --m_filling;
}

QTreeWidgetItem *CTreePrices::GetKindRoot(int kind, bool auxiliary) const
{
    // ResourceMaterials with auxiliary set gives kAuxiliaryType | ResourceMaterials, which matches
    // the fourth row, so m_roots[3] is returned.
    const int data = kind | (auxiliary ? kAuxiliaryType : 0);
    for (size_t i = 0; i < std::size(kRoots); ++i)
        if (kRoots[i].data == data)
            return m_roots[i];
    return nullptr;
}

int CTreePrices::KindOf(QTreeWidgetItem *item) const
{
    return item ? GetTreeItemKind(IndexOf(item)) : -1;
}

// Reads one level through ReadPriceLevel; each entry's price rows become its children, and any
// entry or row whose id equals m_reselectId is remembered, the last one read winning.
void CTreePrices::FillLevel(QTreeWidgetItem *parent, CCatalogCursor *parentCursor, int parentId, int kind,
                            bool auxiliary)
{
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    if (!source || !parent)
        return;
    ++m_filling;
    QList<QTreeWidgetItem *> items;
    std::vector<QTreeWidgetItem *> expand;
    for (const PriceNodeEntry &entry : ReadPriceLevel(source, kind, auxiliary, parentId, parentCursor, true)) {
        QTreeWidgetItem *item = NewItem(entry.label, entry.image, entry.id);
        if (entry.id == m_reselectId)
            m_reselect = item;
        if (entry.section) {
            // A section stored as open is read now, recursively, instead of getting a placeholder.
            if (entry.expanded) {
                FillLevel(item, nullptr, entry.id, kind, auxiliary);
                expand.push_back(item);
            } else {
                AddPlaceholder(item);
            }
        }
        for (const PriceNodeEntry::Row &row : entry.prices) {
            QTreeWidgetItem *price = NewItem(row.label, row.image, row.id);
            if (row.id == m_reselectId)
                m_reselect = price;
            item->addChild(price);
        }
        items << item;
    }
    // Nested calls run on items not yet in the tree, so they only set marks; the outermost call,
    // whose parent is already in the tree, opens the whole marked chain.
    parent->addChildren(items);
    for (QTreeWidgetItem *item : expand)
        item->setData(0, kExpandLaterRole, true);
    // Branches filled before their parent joined the tree open once it has.
    if (parent ? parent->treeWidget() != nullptr : true)
        ExpandMarked(items);
    --m_filling;
}

QTreeWidgetItem *CTreePrices::RefreshKind(int kind, bool auxiliary)
{
    QTreeWidgetItem *root = GetKindRoot(kind, auxiliary);
    if (!root)
        return nullptr;
    CWaitCursor wait(m_busyDepth);
    QTreeWidgetItem *selected = currentItem();
    // A root (no parent) is never reselected, so it leaves the id at 0.
    m_reselectId = selected && selected->parent() ? int(GetItemData(selected)) : 0;
    m_reselect = nullptr;
    ++m_filling;
    // Collapsing and reopening happen under m_filling, so the handlers neither refill nor store
    // this as a user choice; on reopen the first child is real data, not a placeholder.
    root->setExpanded(false);
    qDeleteAll(root->takeChildren());
    FillLevel(root, nullptr, 0, kind, auxiliary);
    root->setExpanded(true);
    --m_filling;
    if (m_reselect && m_reselectId) {
        scrollToItem(m_reselect);
        SelectItem(m_reselect);
    }
    m_reselectId = 0;
    m_reselect = nullptr;
    return root;
}

void CTreePrices::OnItemExpanded(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // A placeholder is replaced only for kinds other than 102, 103, 202 and 203; the kind and
    // auxiliary flag come from the top root's data, and a root reads from parent id 0.
    const int kind = KindOf(item);
    if (item->childCount() > 0 && IsPlaceholder(item->child(0)) && kind != 102 && kind != 103 && kind != 202 &&
        kind != 203) {
        CWaitCursor wait(m_busyDepth);
        const int data = int(GetItemData(TopOf(item)));
        QTreeWidgetItem *placeholder = item->child(0);
        FillLevel(item, nullptr, item->parent() ? int(GetItemData(item)) : 0, data & 0xffff,
                  (data & kAuxiliaryType) != 0);
        // FillLevel appends after the placeholder, so it is still child 0 and can be deleted
        // afterwards.
        delete placeholder;
    }
    if (m_filling == 0 && IsSectionKind(kind)) {
        // Read-only network users open and close branches for themselves only.
        const int mode = g_Settings.GetNetUserMode();
        if (mode != 1 && mode != 3)
            StoreSectionExpanded(g_Settings.GetSource(DataSourceMain), int(GetItemData(item)), true);
    }
}

void CTreePrices::OnItemCollapsed(QTreeWidgetItem *item)
{
    if (!item || m_filling || !IsSectionKind(KindOf(item)))
        return;
    const int mode = g_Settings.GetNetUserMode();
    if (mode != 1 && mode != 3)
        StoreSectionExpanded(g_Settings.GetSource(DataSourceMain), int(GetItemData(item)), false);
}

void CTreePrices::OnSelectionChanged()
{
    // Nothing is done while filling, or when there is neither a label nor language modules to show
    // the record in.
    if (m_filling || (!m_infoStatic && !HasLanguageModules()))
        return;
    QTreeWidgetItem *item = currentItem();
    const int kind = KindOf(item);
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    bool found = false;
    // A null current item gives kind -1, finds no record and clears the label.
    if (kind == 102 || kind == 202)
        found = cursor.Query(CatalogResourcesAny, QueryById, int(GetItemData(item))) && !cursor.IsEof();
    else if (IsSectionKind(kind))
        found = cursor.Query(CatalogClassifier, QueryById, int(GetItemData(item))) && !cursor.IsEof();
    if (!found) {
        if (m_infoStatic)
            m_infoStatic->clear();
        return;
    }
    if (HasLanguageModules())
        if (IVelmFrame *frame = VelmFrameOf(this))
            frame->ShowLanguageRecord(cursor, 3);
    if (!m_infoStatic)
        return;
    QString text;
    // The label starts with the name of the nearest item of kind 206 at or above the selection,
    // followed by the record's comment on a new line.
    for (QTreeWidgetItem *up = item; up; up = up->parent())
        if (KindOf(up) == 206) {
            text = up->text(0);
            break;
        }
    QString comment;
    if (cursor.GetField("comment", comment) && !comment.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += comment;
    }
    m_infoStatic->setText(text);
}

void CTreePrices::focusInEvent(QFocusEvent *event)
{
    CTreeDragDropView::focusInEvent(event);
    // Focus regained refreshes the label and language bar for the item already selected.
    if (currentItem())
        OnSelectionChanged();
}

void CTreePrices::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    const int kind = KindOf(item);
    // Only these kinds start a catalogue drag; dragging any other item does nothing, whatever the
    // requested actions.
    if (kind == 102 || kind == 103 || kind == 202 || kind == 203 || kind == 204 || kind == 205)
        BeginCatalogDrag(3, this, item);
}

// Menu 215.

bool CTreePrices::IsCommandEnabled(int command) const
{
    // Delete falls to the default case, so it is always disabled here.
    switch (command) {
    case kCmdPricePaneInfo:
        return m_ownerBar != nullptr;
    case kCmdPricePaneFind:
        return true;
    default:
        return false;
    }
}

bool CTreePrices::IsCommandChecked(int command) const
{
    if (command == kCmdPricePaneInfo)
        return m_ownerBar && m_ownerBar->GetActivePageType() == CTabControlBar::kDetailPane;
    if (command == kCmdPricePaneFind) {
        IVelmFrame *frame = VelmFrameOf(this);
        return frame && frame->IsFindBarVisible();
    }
    return false;
}

bool CTreePrices::RunCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    if (command == kCmdPricePaneInfo) {
        // Toggles: with the detail page active it passes 0, otherwise 4.
        m_ownerBar->ShowDetailPane(m_ownerBar->GetActivePageType() == CTabControlBar::kDetailPane ? 0 : 4);
        return true;
    }
    if (command == kCmdPricePaneFind) {
        IVelmFrame *frame = VelmFrameOf(this);
        if (!frame)
            return false;
        frame->ToggleFindBar();
        return true;
    }
    return false;
}

QMenu *CTreePrices::CreateContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu215"));
    const int commands[] = {kCmdPricePaneInfo, kCmdPricePaneFind, kCmdPricePaneDelete};
    for (size_t i = 0; i < std::size(commands); ++i) {
        const int command = commands[i];
        // Labels come from consecutive string ids after kIdsMenuPricesPane, one per command in
        // array order.
        QAction *action = menu->addAction(LoadString(kIdsMenuPricesPane + 1 + unsigned(i)), this,
                                          [this, command] { RunCommand(command); });
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setEnabled(IsCommandEnabled(command));
        // Delete is the only entry without a check mark.
        if (command != kCmdPricePaneDelete) {
            action->setCheckable(true);
            action->setChecked(IsCommandChecked(command));
        }
    }
    return menu;
}

void CTreePrices::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint point = event->pos();
    // A mouse click selects the item under the pointer; a keyboard request uses the current item.
    QTreeWidgetItem *item =
        event->reason() == QContextMenuEvent::Mouse ? itemAt(viewport()->mapFrom(this, point)) : currentItem();
    if (item)
        SelectItem(item);
    // For keyboard requests or a point on the edge, the menu opens at the centre of the current
    // item instead.
    if ((point.x() <= 0 || point.y() <= 0 || event->reason() != QContextMenuEvent::Mouse) && currentItem())
        point = viewport()->mapTo(this, visualItemRect(currentItem()).center());
    QMenu *menu = CreateContextMenu();
    // The menu frees itself after closing, so each request builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(point));
}

// --- prices stored from an estimate -----------------------------------------------

namespace {
// Node images of the own resources and price rows, and of a provider's resource.
constexpr int kImageResource = 9;
constexpr int kImagePriceRow = 11;
constexpr int kImageProviderResource = 12;
} // namespace

QTreeWidgetItem *CTreePrices::FindByDataAndImage(qint64 data, int image) const
{
    // Linear pre-order walk returning the first match; the image separates records of different
    // tables that share an id.
    for (QTreeWidgetItemIterator it(const_cast<CTreePrices *>(this)); *it; ++it)
        if (GetItemData(*it) == data && GetItemImage(*it) == image)
            return *it;
    return nullptr;
}

void CTreePrices::SetPriceRowText(int rowId, const QString &text)
{
    // A row whose branch is not read yet is silently skipped.
    if (QTreeWidgetItem *item = FindByDataAndImage(rowId, kImagePriceRow))
        item->setText(0, text);
}

void CTreePrices::AddPriceRowItem(int resourceId, int rowId, const QString &text)
{
    // Own resources are searched before provider resources; a zero row id or an unread resource
    // adds nothing.
    QTreeWidgetItem *resource = FindByDataAndImage(resourceId, kImageResource);
    if (!resource)
        resource = FindByDataAndImage(resourceId, kImageProviderResource);
    if (resource && rowId)
        resource->addChild(NewItem(text, kImagePriceRow, rowId));
}

bool CTreePrices::AddRootResourceItem(int kind, bool auxiliary, int resourceId, const QString &text)
{
    QTreeWidgetItem *root = GetKindRoot(kind, auxiliary);
    // A root that still waits to be read gets the record when it opens.
    if (!root || (root->childCount() > 0 && GetItemData(root->child(0)) == 0))
        return false;
    root->addChild(NewItem(text, kImageResource, resourceId));
    return true;
}

void CTreePrices::Redraw()
{
    // Only repaints; no records are read again.
    viewport()->update();
}
