/*
 * Shows the norms catalogue as a tree: main-catalogue records at top level, then one root per
 * provider data source, then a root for own norms. Records with children get a placeholder row
 * that is swapped for real rows on first expansion. An item's image index gives its group through
 * TreeImageToGroup, and its item data holds the record id. GroupOf, RootGroupOf, KindOf and
 * SourceOf derive the catalogue kind and data source from these two values, and every command
 * passes them to the catalogue functions. Commands come from the context menu, keys and shortcut
 * overrides, and they change the catalogue first, then the tree only on success. The tree is also
 * a drag source through BeginCatalogDrag and a drop target through its own CTreeDropTarget.
 */
#include "catalog/gui/TreeNormativi.h"

#include "catalog/NormsCatalog.h"
#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/CatalogCursor.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "core/gui/Clipboard.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/TabControlBar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

namespace {

constexpr int kImageNorm = 0;
constexpr int kImageSection = 16;
constexpr int kImageOwnRoot = 24;
constexpr int kImageProviderRoot = 26;
// Providers are probed in this order; a source that is missing gets no root.
constexpr uint32_t kProviderIds[] = {DataSourceProvider1, DataSourceProvider2, DataSourceProvider3, DataSourceProvider4,
                                     DataSourceProvider5};

int ItemId(const QTreeWidgetItem *item)
{
    // The 64-bit item data is cut down to int. A null item and a placeholder both read 0.
    return item ? int(item->data(0, kTreeItemDataRole).toLongLong()) : 0;
}

QTreeWidgetItem *TopOf(QTreeWidgetItem *item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

} // namespace

CTreeNormativi::CTreeNormativi(QWidget *parent) : CTreeDragDropCtrl(parent), m_images(16, 16)
{
    setObjectName(QStringLiteral("normsTree"));
    AddCatalogImages(m_images, kIdbNormsGroups);
    // Group images come first and resource images start here, so GroupOf tells resource rows apart
    // by image index alone.
    m_firstResourceImage = m_images.GetImageCount();
    AddCatalogImages(m_images, kIdbCatalogNodes);
    SetImageList(&m_images);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    connect(this, &QTreeWidget::itemExpanded, this, &CTreeNormativi::OnItemExpanding);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CTreeNormativi::OnSelectionChanged);
    // The target is owned by the tree and registered on the tree itself, so ClassOf files it under
    // the norms class.
    m_dropTarget = std::make_unique<CTreeDropTarget>();
    m_dropTarget->Register(this);
}

CTreeNormativi::~CTreeNormativi() = default;

// Filling.

void CTreeNormativi::FillTree()
{
    // Shows the wait cursor; m_busyDepth counts nested waits.
    CWaitCursor wait(m_busyDepth);
    clear();
    CDataSource *main = g_Settings.GetSource(DataSourceMain);
    if (main)
        FillChildren(nullptr, main, CatalogNorms, 0);
    // When the main catalogue gave no rows, the first provider root found is expanded, or the own
    // root if there is none.
    bool expandNext = topLevelItemCount() == 0;
    bool expanded = false;
    for (uint32_t id : kProviderIds) {
        CDataSource *source = g_Settings.GetSource(id);
        if (!source)
            continue;
        QString name = source->GetProviderText1();
        // The fallback shows the id as four hex digits: an id of 42 reads "0x002a".
        if (name.isEmpty())
            name = QStringLiteral("0x%1").arg(id, 4, 16, QLatin1Char('0'));
        QTreeWidgetItem *root = InsertItem(name, kImageProviderRoot, kImageProviderRoot + 1);
        // The source id stored here is what SourceOf reads back for rows under this root.
        SetItemData(root, id);
        FillChildren(root, source, CatalogNorms, 0);
        if (expandNext) {
            root->setExpanded(true);
            expandNext = false;
            expanded = true;
        }
    }
    // The own root comes last and carries id 0. Its children come from the main source under the
    // own-norms kind.
    QTreeWidgetItem *own = InsertItem(LoadString(kIdsMyNorms), kImageOwnRoot, kImageOwnRoot + 1);
    SetItemData(own, 0);
    if (main)
        FillChildren(own, main, CatalogOwnNorms, 0);
    if (expandNext && !expanded)
        own->setExpanded(true);
}

namespace {

// A record's row keeps its item data, images and icon as members: a
// section of a thousand norms would otherwise store four variants a row.
class CNormsTreeItem : public QTreeWidgetItem
{
public:
    // The selected image starts equal to the image; only setData or clone sets it apart.
    CNormsTreeItem(const QString &text, qint64 data, int image, const QIcon &icon)
        : QTreeWidgetItem(QStringList{text}, QTreeWidgetItem::UserType), m_data(data), m_image(image),
          m_selectedImage(image), m_icon(icon)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case kTreeItemDataRole:
                return m_data;
            case kTreeImageRole:
                return m_image;
            case kTreeSelectedImageRole:
                return m_selectedImage;
            case Qt::DecorationRole:
                return m_icon;
            default:
                break;
            }
        }
        // Other columns and roles use the base item's storage.
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant &value) override
    {
        if (column != 0 || (role != kTreeItemDataRole && role != kTreeImageRole && role != kTreeSelectedImageRole &&
                            role != Qt::DecorationRole)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        if (role == kTreeItemDataRole)
            m_data = value.toLongLong();
        else if (role == kTreeImageRole)
            m_image = value.toInt();
        else if (role == kTreeSelectedImageRole)
            m_selectedImage = value.toInt();
        else
            m_icon = value.value<QIcon>();
        // Tells the view that the row changed, as the base setData does, so the new value is
        // repainted.
        emitDataChanged();
    }
    // Copies children recursively and carries the selected image over, because the constructor
    // sets it to the image.
    QTreeWidgetItem *clone() const override
    {
        auto *copy = new CNormsTreeItem(text(0), m_data, m_image, m_icon);
        copy->m_selectedImage = m_selectedImage;
        for (int i = 0; i < childCount(); ++i)
            copy->addChild(child(i)->clone());
        return copy;
    }

private:
    qint64 m_data;
    int m_image;
    int m_selectedImage;
    QIcon m_icon;
};

} // namespace

// Builds an unattached row whose icon comes from a per-image cache, so rows with the same image
// share one QIcon.
QTreeWidgetItem *CTreeNormativi::NewItem(const QString &text, int image, qint64 data)
{
    // Items are made apart and added in one go: a thousand single inserts
    // into a shown tree cost several times the catalogue read.
    if (image >= int(m_icons.size()))
        m_icons.resize(image + 1);
    if (m_icons[image].isNull())
        m_icons[image] = m_images.GetIcon(image);
    return new CNormsTreeItem(text, data, image, m_icons[image]);
}

void CTreeNormativi::FillChildren(QTreeWidgetItem *parent, CDataSource *source, int kind, int parentId)
{
    const QStringList wait{LoadString(kIdsPleaseWaitReading)};
    QList<QTreeWidgetItem *> items;
    for (const NormRecordEntry &entry : ReadNormChildren(source, kind, parentId)) {
        // The image is eight times the node kind index: index 2 gives 16, the section image.
        QTreeWidgetItem *item = NewItem(entry.label, 8 * NodeKindIndex(entry.type), entry.id);
        // The placeholder is replaced before it is ever painted; its item
        // data and image read 0 without being stored.
        if (entry.nameRead)
            item->addChild(new QTreeWidgetItem(wait));
        items << item;
    }
    // One batch insert, either under the parent or at top level.
    if (parent)
        parent->addChildren(items);
    else
        addTopLevelItems(items);
}

void CTreeNormativi::FillResources(QTreeWidgetItem *norm, CDataSource *source, int kind, int normId)
{
    for (const NormResourceEntry &entry : ReadNormResources(source, kind, normId)) {
        // With resource images starting at F, kind index 3 gives F+3, or F+7 for an auxiliary
        // resource.
        const int image = m_firstResourceImage + entry.kindIndex + (entry.auxiliary ? 4 : 0);
        QTreeWidgetItem *item = InsertItem(entry.label, image, image, norm);
        SetItemData(item, entry.id);
    }
}

void CTreeNormativi::AddPlaceholder(QTreeWidgetItem *item)
{
    // Image 0 and id 0 are exactly the marks that OnItemExpanding looks for.
    QTreeWidgetItem *placeholder = InsertItem(LoadString(kIdsPleaseWaitReading), 0, 0, item);
    SetItemData(placeholder, 0);
}

void CTreeNormativi::OnItemExpanding(QTreeWidgetItem *item)
{
    // Only rows whose first child has id 0 are filled. Roots of groups 101 and 202 are skipped
    // because FillTree fills them straight away.
    if (!item || item->childCount() == 0 || ItemId(item->child(0)) != 0 || GroupOf(item) == 101 || GroupOf(item) == 202)
        return;
    QTreeWidgetItem *placeholder = item->child(0);
    // A real record with id 0 that has a nonzero image or children of its own is not taken for the
    // placeholder.
    if (placeholder->data(0, kTreeImageRole).toInt() != 0 || placeholder->childCount() > 0)
        return;
    CWaitCursor wait(m_busyDepth);
    CDataSource *source = SourceOf(item);
    const int kind = KindOf(item);
    const int id = ItemId(item);
    // A group-0 row gets resource rows; any other group gets child records. New rows are appended
    // after the placeholder, which is deleted once they are in.
    if (GroupOf(item) == 0)
        FillResources(item, source, kind, id);
    else
        FillChildren(item, source, kind, id);
    delete placeholder;
}

void CTreeNormativi::RefreshResourceLabels(QTreeWidgetItem *item)
{
    // Rows with a group are walked into recursively. Resource rows with a kind index from 1 to 8
    // are reread from the main source and relabelled; others are left as they are.
    if (!item)
        return;
    for (int row = 0; row < item->childCount(); ++row) {
        QTreeWidgetItem *child = item->child(row);
        if (GroupOf(child) != -1) {
            RefreshResourceLabels(child);
            continue;
        }
        const int kindIndex = GetItemImage(child) - m_firstResourceImage;
        if (kindIndex < 1 || kindIndex > 8)
            continue;
        CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
        NormResourceEntry entry;
        if (cursor.Query(CatalogNormExpenses, QueryById, ItemId(child)) && !cursor.IsEof() &&
            ReadNormResource(cursor, entry))
            child->setText(0, entry.label);
    }
}

// Where records live.

int CTreeNormativi::GroupOf(QTreeWidgetItem *item) const
{
    // Null and resource rows give -1; every row below m_firstResourceImage gives its image's
    // group.
    if (!item)
        return -1;
    const int image = GetItemImage(item);
    return image < m_firstResourceImage ? TreeImageToGroup(image) : -1;
}

int CTreeNormativi::RootGroupOf(QTreeWidgetItem *item) const
{
    // The group of the top-level ancestor; a top-level row gives its own group.
    return item ? GroupOf(TopOf(item)) : -1;
}

int CTreeNormativi::KindOf(QTreeWidgetItem *item) const
{
    return NormsKindOfRoot(RootGroupOf(item));
}

CDataSource *CTreeNormativi::SourceOf(QTreeWidgetItem *item) const
{
    // Rows under a 202 root read from the source whose id that root stores. GetSourceOrMain falls
    // back to the main source.
    if (RootGroupOf(item) == 202)
        return g_Settings.GetSourceOrMain(uint32_t(ItemId(TopOf(item))));
    return g_Settings.GetSource(DataSourceMain);
}

QTreeWidgetItem *CTreeNormativi::OwnNormsRoot() const
{
    // Searched from the end, because the own root is inserted last.
    for (int row = topLevelItemCount() - 1; row >= 0; --row)
        if (TreeImageToGroup(GetItemImage(topLevelItem(row))) == 101)
            return topLevelItem(row);
    return nullptr;
}

bool CTreeNormativi::CanChange(QTreeWidgetItem *item) const
{
    // Null is never changeable; otherwise the answer depends on the user mode and the row's two
    // groups.
    return item && CanChangeNormsItem(g_Settings.GetNetUserMode(), RootGroupOf(item), GroupOf(item));
}

// Pane interface.

void CTreeNormativi::SetInfoStatic(QLabel *label)
{
    m_infoStatic = label;
}

void CTreeNormativi::SetOwnerBar(CTabControlBar *bar)
{
    m_ownerBar = bar;
}

// Search is accepted and ignored.
void CTreeNormativi::ShowSearch(const QString &) {}

void CTreeNormativi::OnSelectionChanged()
{
    QTreeWidgetItem *item = currentItem();
    if (m_infoStatic)
        m_infoStatic->setText(item ? item->text(0) : QString());
    ShowRecordInLanguageBar();
}

void CTreeNormativi::focusInEvent(QFocusEvent *event)
{
    CTreeDragDropCtrl::focusInEvent(event);
    if (m_infoStatic)
        m_infoStatic->setText(currentItem() ? currentItem()->text(0) : QString());
    ShowRecordInLanguageBar();
}

void CTreeNormativi::ShowRecordInLanguageBar()
{
    QTreeWidgetItem *item = currentItem();
    // Only rows of groups 0 to 2 are shown, and only when language modules exist.
    if (!item || !HasLanguageModules() || GroupOf(item) < 0 || GroupOf(item) > 2)
        return;
    IVelmFrame *frame = VelmFrameOf(this);
    if (!frame)
        return;
    CCatalogCursor cursor(SourceOf(item));
    if (cursor.Query(KindOf(item), QueryById, ItemId(item)) && !cursor.IsEof())
        frame->ShowLanguageRecord(cursor, 1);
}

// Commands.

bool CTreeNormativi::IsCommandEnabled(int command) const
{
    QTreeWidgetItem *item = currentItem();
    // The info pane toggle needs only the owner bar, not a selection.
    if (command == kCmdNormsInfoPane)
        return m_ownerBar != nullptr;
    // Sort and details are never enabled.
    if (!item || command == kCmdNormsSort || command == kCmdNormsDetails)
        return false;
    const NormsMenuState state =
        NormsMenuFor(g_Settings.GetNetUserMode(), RootGroupOf(item), GroupOf(item), GetClipboardItemId() == 0);
    switch (command) {
    case kCmdNormsNewSection:
        return state.newSection;
    case kCmdNormsNewSubsection:
        return state.newSubsection;
    case kCmdNormsRename:
    case kCmdNormsDelete:
        return state.renameDelete;
    case kCmdNormsMoveUp:
    case kCmdNormsMoveDown:
        return state.moves;
    case kCmdNormsCopy:
        return state.copy;
    case kCmdNormsPaste:
        return state.paste;
    default:
        return false;
    }
}

bool CTreeNormativi::RunCommand(int command)
{
    QTreeWidgetItem *item = currentItem();
    switch (command) {
    case kCmdNormsCopy:
        return CopySelected();
    case kCmdNormsPaste:
        return PasteClipboard();
    case kCmdNormsDelete:
        return DeleteSelected();
    case kCmdNormsMoveUp:
        return MoveSelectedUp();
    case kCmdNormsMoveDown:
        return MoveSelectedDown();
    case kCmdNormsRename:
        return BeginRename(item);
    case kCmdNormsNewSubsection:
        // A subsection is appended as the selected row's last child.
        return item && AddSection(item, TVI_LAST) != nullptr;
    case kCmdNormsNewSection: {
        // Past the roots of provider databases and the own norms, to a record.
        QTreeWidgetItem *after = item;
        // Steps back over group-101 and group-202 roots to the nearest record above. If none is
        // left, the section goes first at top level.
        while (after) {
            const int group = GroupOf(after);
            if (group != 101 && group != 202)
                break;
            const int index = GetItemIndex(after);
            after =
                index > 0 ? (after->parent() ? after->parent()->child(index - 1) : topLevelItem(index - 1)) : nullptr;
        }
        return after ? AddSection(after->parent(), after) != nullptr : AddSection(nullptr, TVI_FIRST) != nullptr;
    }
    case kCmdNormsInfoPane: {
        if (!m_ownerBar)
            return false;
        // Toggles between the detail pane and the view alone.
        const bool show = m_ownerBar->GetActivePageType() != CTabControlBar::kDetailPane;
        m_ownerBar->ShowDetailPane(show ? CTabControlBar::kDetailPane : CTabControlBar::kViewOnly);
        // The pane came back: show the selection as on gaining the focus.
        if (show)
            ShowRecordInLanguageBar();
        return true;
    }
    default:
        return false;
    }
}

bool CTreeNormativi::DeleteSelected(bool ask)
{
    QTreeWidgetItem *item = currentItem();
    if (!CanChange(item))
        return false;
    // With ask false the record is deleted without a prompt.
    if (ask && VelmMessageBox(kIdsDeleteNormRecord, MB_YESNO) != IDYES)
        return false;
    QTreeWidgetItem *parent = item->parent();
    // Rows at top level or directly under a group-101 root are stored with parent id 0.
    const bool topLevel = !parent || GroupOf(parent) == 101;
    if (!DeleteNormRecord(SourceOf(item), KindOf(item), ItemId(item), topLevel, topLevel ? 0 : ItemId(parent)))
        return false;
    // The row is removed only after the store succeeds.
    delete item;
    setFocus();
    return true;
}

void CTreeNormativi::StoreOrdersAfterMove(QTreeWidgetItem *moved, QTreeWidgetItem *formerPrevious)
{
    // The kind follows the root group, so that an administrator's move in
    // the main catalogue is stored too.
    StoreNormOrders(SourceOf(moved), KindOf(moved), ItemId(formerPrevious), GetItemIndex(formerPrevious), ItemId(moved),
                    GetItemIndex(moved));
}

// Moving row 3 puts it after sibling 1, so it becomes row 2; the former row 2 goes to 3, and both
// orders are stored. Row 1 moves to first place.
bool CTreeNormativi::MoveSelectedUp()
{
    QTreeWidgetItem *item = currentItem();
    if (!CanChange(item))
        return false;
    const int index = GetItemIndex(item);
    if (index == 0)
        return false;
    QTreeWidgetItem *parent = item->parent();
    const auto sibling = [&](int i) { return parent ? parent->child(i) : topLevelItem(i); };
    QTreeWidgetItem *previous = sibling(index - 1);
    const bool wasExpanded = item->isExpanded();
    // MoveItem returns the row at its new place, which is then given back its expanded state.
    QTreeWidgetItem *moved = MoveItem(parent, item, index >= 2 ? sibling(index - 2) : TVI_FIRST, true);
    if (!moved)
        return false;
    moved->setExpanded(wasExpanded);
    StoreOrdersAfterMove(moved, previous);
    return true;
}

// Moves down by moving the next sibling up, then reselects the original row. A next sibling that
// is a 101 or 202 root refuses the move, so records never drop below those roots.
bool CTreeNormativi::MoveSelectedDown()
{
    QTreeWidgetItem *item = currentItem();
    if (!CanChange(item))
        return false;
    QTreeWidgetItem *parent = item->parent();
    const int index = GetItemIndex(item);
    const int count = GetChildCount(parent);
    if (index + 1 >= count)
        return false;
    QTreeWidgetItem *next = parent ? parent->child(index + 1) : topLevelItem(index + 1);
    if (GroupOf(next) == 101 || GroupOf(next) == 202)
        return false;
    SelectItem(next);
    if (!MoveSelectedUp())
        return false;
    SelectItem(item);
    return true;
}

QTreeWidgetItem *CTreeNormativi::AddSection(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter, bool rename)
{
    const int rootGroup = parent ? RootGroupOf(parent) : -1;
    // Group-202 rows never take sections. Outside a group-101 root, only user mode 0 may add,
    // which includes top level because a null parent gives root group -1.
    if (rootGroup == 202 || (rootGroup != 101 && g_Settings.GetNetUserMode() != 0))
        return nullptr;
    if (g_Settings.GetNetUserMode() == 1)
        return nullptr;
    const int kind = NormsKindOfRoot(rootGroup);
    const bool topLevel = !parent || GroupOf(parent) == 101;
    int position = 0;
    // At top level, appending stops before the first 101 or 202 root. With three records before
    // the roots, the position is 3, after row 2.
    if (insertAfter == TVI_LAST) {
        position = GetChildCount(parent);
        if (!parent)
            for (int row = 0; row < topLevelItemCount(); ++row)
                if (GroupOf(topLevelItem(row)) == 101 || GroupOf(topLevelItem(row)) == 202) {
                    position = row;
                    insertAfter = row > 0 ? topLevelItem(row - 1) : TVI_FIRST;
                    break;
                }
    } else if (insertAfter && insertAfter != TVI_FIRST) {
        position = GetItemIndex(insertAfter) + 1;
    }
    const int id = AddNormSection(SourceOf(parent), kind, topLevel ? 0 : ItemId(parent), position);
    if (!id)
        return nullptr;
    // A parent still holding only its placeholder is filled first, so the new row does not sit
    // beside a placeholder.
    if (parent && parent->childCount() == 1 && ItemId(parent->child(0)) == 0)
        OnItemExpanding(parent);
    QTreeWidgetItem *item = InsertItem(LoadString(kIdsUnnamed), kImageSection, kImageSection, parent, insertAfter);
    SetItemData(item, id);
    setFocus();
    SelectItem(item);
    if (rename)
        BeginRename(item);
    return item;
}

bool CTreeNormativi::CopySelected()
{
    QTreeWidgetItem *item = currentItem();
    const int group = GroupOf(item);
    // Only group 0 and 1 rows are copied, and under a 202 root only group 0.
    if (!item || (group != 0 && group != 1) || (RootGroupOf(item) == 202 && group != 0))
        return false;
    QString xml;
    if (!NormRecordToXml(SourceOf(item), KindOf(item), ItemId(item), xml))
        return false;
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeCopyPasteBlock(xml));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

bool CTreeNormativi::PasteClipboard()
{
    QTreeWidgetItem *target = currentItem();
    const int mode = g_Settings.GetNetUserMode();
    // Resource rows are refused. User mode 1 never pastes, and outside a group-101 root only mode
    // 0 pastes.
    if (!target || GroupOf(target) == -1 || mode == 1 || (RootGroupOf(target) != 101 && mode != 0))
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QString text;
    if (!data || !ReadCopyPasteBlock(data->data(ClipboardFormatMimeType(kCopyPasteItemFormat)), text))
        return false;
    const XmlDocPtr doc = MakeXmlDoc();
    if (!XmlLoadXml(doc.get(), text.toUtf8()))
        return false;
    const bool after = GroupOf(target) == 0 || GroupOf(target) == 2;
    bool pasted = false;
    // Stops at the first element that fails; elements already inserted stay.
    for (pugi::xml_node element : doc->child("copy_paste_data").children("item")) {
        QTreeWidgetItem *added = InsertElementIntoNorms(element, target);
        if (!added)
            break;
        pasted = true;
        // Each next element goes after the one before it, so the block keeps its order.
        if (after)
            target = added;
    }
    return pasted;
}

// Group 0 and 2 targets take the element as the next sibling. Other targets take it as the last
// child before any 101 or 202 row.
QTreeWidgetItem *CTreeNormativi::InsertElementIntoNorms(pugi::xml_node element, QTreeWidgetItem *target)
{
    if (!target)
        return nullptr;
    const int group = GroupOf(target);
    QTreeWidgetItem *parent = nullptr;
    QTreeWidgetItem *insertAfter = TVI_LAST;
    int position = 0;
    if (group == 0 || group == 2) {
        parent = target->parent();
        position = GetItemIndex(target) + 1;
        insertAfter = target;
    } else {
        parent = target;
        // An unloaded placeholder is filled first, except under the group-101 root, which FillTree
        // fills straight away.
        if (parent->childCount() == 1 && ItemId(parent->child(0)) == 0 && GroupOf(parent) != 101)
            OnItemExpanding(parent);
        position = GetChildCount(parent);
        for (int row = 0; row < position; ++row) {
            const int childGroup = GroupOf(parent->child(row));
            if (childGroup == 101 || childGroup == 202) {
                position = row;
                break;
            }
        }
        insertAfter = position > 0 ? parent->child(position - 1) : TVI_FIRST;
    }
    const bool topLevel = !parent || GroupOf(parent) == 101;
    const int kind = NormsKindOfRoot(parent ? RootGroupOf(parent) : RootGroupOf(target));
    NormRecordEntry entry;
    CWaitCursor wait(m_busyDepth);
    // The record is stored first; the tree changes only on success, using the stored entry's
    // label, type and id.
    if (!InsertNormElement(SourceOf(parent ? parent : target), kind, topLevel ? 0 : ItemId(parent), topLevel, position,
                           element, &entry))
        return nullptr;
    const int image = 8 * NodeKindIndex(entry.type);
    QTreeWidgetItem *item = InsertItem(entry.label, image, image, parent, insertAfter);
    SetItemData(item, entry.id);
    if (entry.nameRead)
        AddPlaceholder(item);
    if (parent)
        parent->setExpanded(true);
    SelectItem(item);
    return item;
}

// Opens an inline editor over the row, showing the stored name, which can differ from the label.
// Only one editor exists at a time; an older one is deleted.
bool CTreeNormativi::BeginRename(QTreeWidgetItem *item)
{
    if (!CanChange(item))
        return false;
    CCatalogCursor cursor(SourceOf(item));
    QString name;
    if (!cursor.Query(KindOf(item), QueryById, ItemId(item)) || cursor.IsEof() || !cursor.GetName(name))
        return false;
    delete m_labelEdit;
    scrollToItem(item);
    m_labelEdit = new CLabelEdit(item->text(0), viewport());
    m_labelEdit->setObjectName(QStringLiteral("normsLabelEdit"));
    m_labelEdit->setText(name);
    m_labelEdit->setGeometry(visualItemRect(item));
    m_labelEdit->show();
    m_labelEdit->setFocus();
    m_labelEdit->selectAll();
    // A persistent index goes invalid if the row is removed while editing, and then the commit is
    // skipped.
    QPersistentModelIndex index(IndexOf(item));
    connect(m_labelEdit, &CLabelEdit::Closing, this, [this, index](int key) {
        // The editor is captured at closing time, so a newer editor that replaced it is not
        // committed.
        QPointer<CLabelEdit> edit = m_labelEdit;
        if (key != 27 && index.isValid())
            EndRename(ItemOf(index), edit ? edit->text() : QString());
        if (edit)
            edit->deleteLater();
        setFocus();
    });
    return true;
}

bool CTreeNormativi::EndRename(QTreeWidgetItem *item, const QString &text)
{
    // Empty text never renames. The row shows the label returned by the rename, not the typed
    // text.
    if (!item || text.isEmpty() || !CanChange(item))
        return false;
    QString label;
    if (!RenameNormRecord(SourceOf(item), KindOf(item), ItemId(item), text, &label))
        return false;
    item->setText(0, label);
    ShowRecordInLanguageBar();
    return true;
}

// Menu and keys.

QMenu *CTreeNormativi::CreateContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu178"));
    const int commands[] = {kCmdNormsCopy,   kCmdNormsPaste,   kCmdNormsNewSection, kCmdNormsNewSubsection,
                            kCmdNormsRename, kCmdNormsDelete,  kCmdNormsMoveUp,     kCmdNormsMoveDown,
                            kCmdNormsSort,   kCmdNormsDetails, kCmdNormsInfoPane};
    for (int i = 0; i < int(std::size(commands)); ++i) {
        // Separators split the menu into pairs: copy and paste, new section and subsection, rename
        // and delete, the moves, sort and details, then the info pane.
        if (i == 2 || i == 4 || i == 6 || i == 8 || i == 10)
            menu->addSeparator();
        const int command = commands[i];
        // Menu text ids follow kIdsMenuNorms in command order.
        QAction *action =
            menu->addAction(LoadString(kIdsMenuNorms + 1 + i), this, [this, command] { RunCommand(command); });
        action->setObjectName(QStringLiteral("command%1").arg(command));
        // The enabled state is a snapshot taken when the menu is built.
        action->setEnabled(IsCommandEnabled(command));
        if (command == kCmdNormsInfoPane) {
            action->setCheckable(true);
            action->setChecked(m_ownerBar && m_ownerBar->GetActivePageType() == CTabControlBar::kDetailPane);
        }
    }
    return menu;
}

void CTreeNormativi::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *item = currentItem();
    // With no current row no menu appears.
    if (!item)
        return;
    QPoint point = event->pos();
    // A keyboard request places the menu at the centre of the current row.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QRect rect = visualItemRect(item);
        point = viewport()->mapTo(this, rect.center());
    }
    QMenu *menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(point));
}

// Returns 0 for keys that map to no command.
int CTreeNormativi::KeyCommand(const QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int command = 0;
    if (event->key() == Qt::Key_Delete)
        command = kCmdNormsDelete;
    else if (event->key() == Qt::Key_F2)
        command = kCmdNormsRename;
    else if (ctrl && event->key() == Qt::Key_Up)
        command = kCmdNormsMoveUp;
    else if (ctrl && event->key() == Qt::Key_Down)
        command = kCmdNormsMoveDown;
    else if (ctrl && event->key() == Qt::Key_C)
        command = kCmdNormsCopy;
    else if (ctrl && event->key() == Qt::Key_V)
        command = kCmdNormsPaste;
    return command;
}

bool CTreeNormativi::event(QEvent *event)
{
    // The pane's keys come before the program's shortcuts (Ctrl+C copies a
    // norm, not the estimate's item).
    if (event->type() == QEvent::ShortcutOverride && KeyCommand(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing a
        // shortcut.
        event->accept();
        return true;
    }
    return CTreeDragDropCtrl::event(event);
}

void CTreeNormativi::keyPressEvent(QKeyEvent *event)
{
    const int command = KeyCommand(event);
    if (command) {
        RunCommand(command);
        event->accept();
        return;
    }
    CTreeDragDropCtrl::keyPressEvent(event);
}

// Roots of group 101, resource rows, and anything under a 202 root except group 0 rows are not
// dragged. The allowed actions are ignored.
void CTreeNormativi::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    const int group = GroupOf(item);
    if (!item || group == 101 || group == -1 || (RootGroupOf(item) == 202 && group != 0))
        return;
    BeginCatalogDrag(1, this, item);
}
