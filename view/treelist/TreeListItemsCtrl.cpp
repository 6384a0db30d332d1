#include "view/treelist/TreeListItemsCtrl.h"

#include "core/Language.h"
#include "core/TreeItemKinds.h"
#include "core/gui/Clipboard.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/TemplatesMenu.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/CatalogDrag.h"
#include "view/treelist/ChangeActRow.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListDelegate.h"
#include "view/treelist/TreeListMenu.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <cstddef>
#include <cstring>
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

// A row of the grid: item data and image kept as plain members, since the
// calculators read them for every row of every calculation, and a guess of
// the row's place among its siblings, so that a walk along them is one
// step each.
class CTreeListRow : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1426;

    explicit CTreeListRow(CTreeListItemsCtrl *owner) : QTreeWidgetItem(kType), m_owner(owner) {}
    // From blocks of rows (CRowBlocks).
    static void *operator new(std::size_t size);
    static void operator delete(void *row, std::size_t size);
    ~CTreeListRow() override
    {
        if (m_owner)
            m_owner->ForgetRow(this);
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            if (role == kTreeItemDataRole)
                return m_data;
            if (role == kTreeImageRole || role == kTreeSelectedImageRole)
                return m_image;
            if (role == Qt::DecorationRole && m_icon >= 0 && m_owner)
                return m_owner->m_icons[size_t(m_icon)];
        }
        return QTreeWidgetItem::data(column, role);
    }
    // The image of the owner's list the row shows, told to the view when
    // the row is in it. Kept by its number: a row holds no icon of its own.
    void SetImage(int image, int icon)
    {
        m_image = image;
        if (icon < 0 || icon == m_icon)
            return;
        m_icon = icon;
        if (treeWidget())
            emitDataChanged();
    }
    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && role == kTreeItemDataRole) {
            SetItemData(value.toLongLong());
            return;
        }
        if (column == 0 && role == kTreeImageRole) {
            m_image = value.toInt();
            return;
        }
        // The grid shows a row's own image when it is selected.
        if (column == 0 && role == kTreeSelectedImageRole)
            return;
        // An icon set as such replaces the one of the owner's list.
        if (column == 0 && role == Qt::DecorationRole)
            m_icon = -1;
        QTreeWidgetItem::setData(column, role, value);
    }
    void SetItemData(qint64 data)
    {
        const qint64 old = m_data;
        m_data = data;
        if (m_owner && old != data)
            m_owner->IndexRow(this, old);
    }

    CTreeListItemsCtrl *m_owner;
    qint64 m_data = 0;
    int m_image = 0;
    // The estimate tree's links (CEstimateRows), valid while it says so.
    mutable CTreeListRow *m_linkFirstChild = nullptr;
    mutable CTreeListRow *m_linkNextSibling = nullptr;
    // The element's item_fmt as loaded, kept in step by the document's
    // notices; numbering reads it for every row.
    int m_nFormat = 0;
    bool m_bFormatKnown = false;
    // The icon shown, an index into the owner's icons; -1: none.
    int m_icon = -1;
    // Whether the index of rows by id may hold this row (it did when the
    // row's id was last set).
    bool m_bIndexed = false;
};

namespace {

// The view lays out every row that shows after each change of the tree's
// shape, reading each row as it goes: rows kept side by side in blocks of
// their own are read in a line, not from all over the heap, and a big
// paste or import does not slow the layout of the rows after it. Rows are
// made and deleted in the GUI thread only.
class CRowBlocks
{
public:
    static CRowBlocks &Instance()
    {
        // Never freed: a row may be deleted after the statics are gone.
        static CRowBlocks *blocks = new CRowBlocks;
        return *blocks;
    }
    void *Take()
    {
        if (!m_free)
            Grow();
        Slot *slot = m_free;
        m_free = slot->next;
        return slot;
    }
    void Give(void *row)
    {
        auto *slot = static_cast<Slot *>(row);
        slot->next = m_free;
        m_free = slot;
    }

private:
    union Slot {
        Slot *next;
        alignas(CTreeListRow) unsigned char row[sizeof(CTreeListRow)];
    };
    void Grow()
    {
        constexpr std::size_t kSlots = 1024;
        auto *block = static_cast<Slot *>(::operator new(kSlots * sizeof(Slot)));
        // The block's first slot is taken first.
        for (std::size_t i = kSlots; i-- > 0;) {
            block[i].next = m_free;
            m_free = &block[i];
        }
    }
    Slot *m_free = nullptr;
};

} // namespace

namespace {
// Under the memory checker every row is a heap block of its own, so that
// a row read after it was deleted is caught.
bool UsesRowBlocks(std::size_t size)
{
#if __has_include(<valgrind/valgrind.h>)
    static const bool checked = RUNNING_ON_VALGRIND;
#else
    constexpr bool checked = false;
#endif
    return size == sizeof(CTreeListRow) && !checked;
}
} // namespace

void *CTreeListRow::operator new(std::size_t size)
{
    return UsesRowBlocks(size) ? CRowBlocks::Instance().Take() : ::operator new(size);
}

void CTreeListRow::operator delete(void *row, std::size_t size)
{
    if (UsesRowBlocks(size))
        CRowBlocks::Instance().Give(row);
    else
        ::operator delete(row);
}

namespace {

bool IsElement(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

bool HasRowAttributes(pugi::xml_node node)
{
    return node.attribute("id") && node.attribute("type");
}

int IntAttribute(pugi::xml_node node, const char *name)
{
    return ParseIntUtf8(node.attribute(name).value());
}

// The attributes a row is made of, found in one pass (each the first of
// its name), as a load reads them for thousands of items.
struct CRowAttributes
{
    explicit CRowAttributes(pugi::xml_node element)
    {
        bool seenFormat = false, seenExpanded = false;
        const auto take = [](bool &seen, int &value, pugi::xml_attribute a) {
            if (!seen) {
                seen = true;
                value = ParseIntUtf8(a.value());
            }
        };
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            if (name[0] == 'i') {
                if (std::strcmp(name, "id") == 0)
                    take(hasId, id, a);
                else if (std::strcmp(name, "item_fmt") == 0)
                    take(seenFormat, format, a);
                else if (std::strcmp(name, "item_expanded") == 0)
                    take(seenExpanded, expanded, a);
            } else if (name[0] == 't' && std::strcmp(name, "type") == 0) {
                take(hasType, type, a);
            } else if (name[0] == 'o' && std::strcmp(name, "order") == 0) {
                take(hasOrder, order, a);
            }
        }
    }
    // A row needs an id and a type.
    bool Complete() const { return hasId && hasType; }
    int id = 0, type = 0, format = 0, expanded = 0, order = 0;
    bool hasId = false, hasType = false, hasOrder = false;
};

std::vector<QTreeWidgetItem *> ChildrenOf(const QTreeWidgetItem *parent)
{
    std::vector<QTreeWidgetItem *> children;
    children.reserve(size_t(parent->childCount()));
    for (int i = 0; i < parent->childCount(); ++i)
        children.push_back(parent->child(i));
    return children;
}

} // namespace

namespace {
// The tree's style, except that a selected row is not filled left of its
// image: the row's painting starts at its label.
class CTreeListStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ItemView_ShowDecorationSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

// The estimate tree over the grid's rows; a handle is the row's address.
// The steps follow links that the rows keep, so that each step is one read,
// as in the document's own tree. The model announces every change of the
// tree's shape: the parents whose children came or went are linked again,
// with the subtrees of the rows that came, when the tree is walked next, so
// an edit pays for the rows it touched, not for the whole tree. A tree
// holding items that are not the grid's rows is walked through the tree
// widget itself.
class CTreeListItemsCtrl::CEstimateRows : public IEstimateTree
{
public:
    explicit CEstimateRows(const CTreeListItemsCtrl &tree) : m_tree(tree) {}

    // Everything is linked again (the rows were reloaded or rearranged).
    void Invalidate()
    {
        m_whole = true;
        m_reshaped.clear();
        m_arrived.clear();
    }
    // Rows came under the parent (the invisible root for the top level).
    void RowsInserted(const QTreeWidgetItem *parent, int first, int last)
    {
        if (m_whole)
            return;
        Reshaped(parent, first);
        for (int i = first; i <= last && i < parent->childCount(); ++i) {
            QTreeWidgetItem *row = parent->child(i);
            // A row without children has nothing below it to link: its
            // own link is laid here rather than noted for later.
            if (row->type() == CTreeListRow::kType && row->childCount() == 0)
                static_cast<CTreeListRow *>(row)->m_linkFirstChild = nullptr;
            else
                m_arrived.insert(row);
        }
    }
    // Rows are about to go from under the parent, deleted or taken away:
    // nothing waiting for its links may point into them after.
    void RowsLeaving(const QTreeWidgetItem *parent, int first, int last)
    {
        if (m_whole || (m_reshaped.isEmpty() && m_arrived.isEmpty()))
            return;
        std::vector<const QTreeWidgetItem *> stack;
        for (int i = first; i <= last && i < parent->childCount(); ++i)
            stack.push_back(parent->child(i));
        while (!stack.empty()) {
            const QTreeWidgetItem *row = stack.back();
            stack.pop_back();
            m_reshaped.remove(row);
            m_arrived.remove(row);
            for (int i = 0; i < row->childCount(); ++i)
                stack.push_back(row->child(i));
        }
    }
    void RowsRemoved(const QTreeWidgetItem *parent, int first)
    {
        if (!m_whole)
            Reshaped(parent, first);
    }

    TreeItem GetChildItem(TreeItem item) const override
    {
        if (Linked()) {
            if (item == TVI_ROOT)
                return ToTreeItem(m_firstTop);
            const CTreeListRow *row = RowOf(item);
            return row ? ToTreeItem(row->m_linkFirstChild) : kNoTreeItem;
        }
        const QTreeWidgetItem *parent = item == TVI_ROOT ? m_tree.invisibleRootItem() : FromTreeItem(item);
        return parent && parent->childCount() > 0 ? ToTreeItem(parent->child(0)) : kNoTreeItem;
    }
    TreeItem GetNextSiblingItem(TreeItem item) const override
    {
        if (Linked()) {
            const CTreeListRow *row = RowOf(item);
            return row ? ToTreeItem(row->m_linkNextSibling) : kNoTreeItem;
        }
        QTreeWidgetItem *row = FromTreeItem(item);
        if (!row)
            return kNoTreeItem;
        const QTreeWidgetItem *parent = row->parent() ? row->parent() : m_tree.invisibleRootItem();
        const int index = parent->indexOfChild(row);
        return index < 0 ? kNoTreeItem : ToTreeItem(parent->child(index + 1));
    }
    TreeItem GetParentItem(TreeItem item) const override
    {
        const QTreeWidgetItem *row = FromTreeItem(item);
        return row ? ToTreeItem(row->parent()) : kNoTreeItem;
    }
    int GetItemData(TreeItem item) const override
    {
        const QTreeWidgetItem *row = FromTreeItem(item);
        if (!row)
            return 0;
        if (row->type() == CTreeListRow::kType)
            return int(static_cast<const CTreeListRow *>(row)->m_data);
        return row->data(0, kTreeItemDataRole).toInt();
    }
    int GetItemKind(TreeItem item) const override
    {
        const QTreeWidgetItem *row = FromTreeItem(item);
        if (!row)
            return tikNone;
        if (row->type() == CTreeListRow::kType)
            return TreeImageToGroup(static_cast<const CTreeListRow *>(row)->m_image);
        return TreeImageToGroup(row->data(0, kTreeImageRole).toInt());
    }

private:
    static const CTreeListRow *RowOf(TreeItem item) { return static_cast<const CTreeListRow *>(FromTreeItem(item)); }
    // Lays the links that changed; false when some item is not one of the
    // grid's rows.
    bool Linked() const
    {
        const bool changed = !m_reshaped.isEmpty() || !m_arrived.isEmpty();
        if (m_whole || (changed && !m_rowsOnly)) {
            m_whole = false;
            m_reshaped.clear();
            m_arrived.clear();
            m_rowsOnly = LinkBelow(m_tree.invisibleRootItem());
        } else if (changed) {
            bool rowsOnly = true;
            for (auto it = m_reshaped.cbegin(); it != m_reshaped.cend(); ++it)
                rowsOnly = LinkChildren(it.key(), nullptr, it.value()) && rowsOnly;
            // The rows that came bring their subtrees, not linked yet.
            for (const QTreeWidgetItem *row : std::as_const(m_arrived))
                rowsOnly = LinkBelow(row) && rowsOnly;
            m_reshaped.clear();
            m_arrived.clear();
            m_rowsOnly = rowsOnly;
        }
        return m_rowsOnly;
    }
    // The parent's children changed from that one on.
    void Reshaped(const QTreeWidgetItem *parent, int from)
    {
        const auto found = m_reshaped.find(parent);
        if (found == m_reshaped.end())
            m_reshaped.insert(parent, std::max(from, 0));
        else
            *found = std::min(*found, std::max(from, 0));
    }
    // Links the parent's children in a row from that one on (those before
    // it stay as they were); those that have children of their own go on
    // the stack, when there is one.
    bool LinkChildren(const QTreeWidgetItem *parent, std::vector<const QTreeWidgetItem *> *below, int from = 0) const
    {
        const bool top = parent == m_tree.invisibleRootItem();
        if (!top && parent->type() != CTreeListRow::kType)
            return false;
        CTreeListRow *previous = nullptr;
        if (from > 0 && from <= parent->childCount()) {
            QTreeWidgetItem *before = parent->child(from - 1);
            if (before->type() != CTreeListRow::kType)
                return false;
            previous = static_cast<CTreeListRow *>(before);
            previous->m_linkNextSibling = nullptr;
        } else {
            from = 0;
            if (top)
                m_firstTop = nullptr;
            else
                static_cast<const CTreeListRow *>(parent)->m_linkFirstChild = nullptr;
        }
        for (int i = from; i < parent->childCount(); ++i) {
            QTreeWidgetItem *child = parent->child(i);
            if (child->type() != CTreeListRow::kType)
                return false;
            auto *row = static_cast<CTreeListRow *>(child);
            row->m_linkNextSibling = nullptr;
            if (previous)
                previous->m_linkNextSibling = row;
            else if (top)
                m_firstTop = row;
            else
                static_cast<const CTreeListRow *>(parent)->m_linkFirstChild = row;
            previous = row;
            if (below && row->childCount() > 0)
                below->push_back(row);
            else if (below)
                row->m_linkFirstChild = nullptr;
        }
        return true;
    }
    // Links the children of the row and of every row below it.
    bool LinkBelow(const QTreeWidgetItem *root) const
    {
        if (root != m_tree.invisibleRootItem() && root->type() == CTreeListRow::kType && root->childCount() == 0) {
            static_cast<const CTreeListRow *>(root)->m_linkFirstChild = nullptr;
            return true;
        }
        std::vector<const QTreeWidgetItem *> parents{root};
        while (!parents.empty()) {
            const QTreeWidgetItem *parent = parents.back();
            parents.pop_back();
            if (!LinkChildren(parent, &parents))
                return false;
        }
        return true;
    }

    const CTreeListItemsCtrl &m_tree;
    mutable bool m_whole = true;
    mutable bool m_rowsOnly = false;
    mutable CTreeListRow *m_firstTop = nullptr;
    // Parents whose children changed, and rows that came with subtrees of
    // their own, since the links were laid last.
    mutable QHash<const QTreeWidgetItem *, int> m_reshaped;
    mutable QSet<const QTreeWidgetItem *> m_arrived;
};

// Rows loaded outside the tree that are to be expanded once they are in it.
struct CTreeListItemsCtrl::Loaded
{
    std::vector<QTreeWidgetItem *> expand;
};

CTreeListItemsCtrl::CTreeListItemsCtrl(CTreeListCtrl *container)
    : CMultiTree(container), m_container(container), m_estimateTree(std::make_unique<CEstimateRows>(*this))
{
    setObjectName(QString::number(kIdcTreeListItems));
    m_bUseItemColors =
        GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_use_tree_items_color"), 0) != 0;

    // The header belongs to the container, above the tree.
    m_headerModel = new QStandardItemModel(0, 0, this);
    m_header = new QHeaderView(Qt::Horizontal, container);
    m_header->setObjectName(QString::number(kIdcTreeListHeader));
    m_header->setModel(m_headerModel);
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(false);
    m_header->setHighlightSections(false);

    // The input font when the input language needs its own, else the
    // host's; the header and the tree share it.
    QFont font = container->font();
    int specialFont = 0;
    CreateInputFont(font, specialFont);
    m_header->setFont(font);
    setFont(font);

    // The tree scrolls by pixels under the container's scroll bar; its own
    // column spans all the grid's columns.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setRootIsDecorated(true);
    auto *style = new CTreeListStyle;
    style->setParent(this);
    setStyle(style);
    SetMode(tlmEstimate);

    m_images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/tree_items_160.png")), QColor(255, 0, 255));
    SetImageList(&m_images);
    m_icons.reserve(size_t(m_images.GetImageCount()));
    for (int image = 0; image < m_images.GetImageCount(); ++image)
        m_icons.push_back(m_images.GetIcon(image));

    m_delegate = new CTreeListDelegate(this);
    setItemDelegate(m_delegate);

    connect(this, &CMultiTree::BeginDrag, this, [this](QTreeWidgetItem *item, const QPoint &) { OnBeginDrag(item); });
    // With several rows selectable the menu follows the right button's
    // release (the tree's own handling of the press comes first).
    connect(this, &CMultiTree::RClick, this, [this](QTreeWidgetItem *) {
        if (IsMultiSelect())
            OnContextMenu(m_lastRightRelease);
    });
    // The estimate tree's links follow every change of the tree's shape.
    const auto reshaped = [this] { m_estimateTree->Invalidate(); };
    const auto holder = [this](const QModelIndex &parent) -> const QTreeWidgetItem * {
        const QTreeWidgetItem *item = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
        return item ? item : invisibleRootItem();
    };
    // In a batch, rows that come or go renumber their siblings after them.
    const auto touched = [this, holder](const QModelIndex &parent, int first) {
        if (m_nBatch == 0)
            return;
        const QTreeWidgetItem *item = holder(parent);
        TouchParent(item == invisibleRootItem() ? nullptr : const_cast<QTreeWidgetItem *>(item), false, first);
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this, holder, touched](const QModelIndex &parent, int first, int last) {
                m_estimateTree->RowsInserted(holder(parent), first, last);
                touched(parent, first);
            });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, holder](const QModelIndex &parent, int first, int last) {
                m_estimateTree->RowsLeaving(holder(parent), first, last);
            });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this, holder, touched](const QModelIndex &parent, int first) {
                m_estimateTree->RowsRemoved(holder(parent), first);
                touched(parent, first);
            });
    connect(model(), &QAbstractItemModel::rowsMoved, this, reshaped);
    connect(model(), &QAbstractItemModel::layoutChanged, this, reshaped);
    connect(model(), &QAbstractItemModel::modelReset, this, reshaped);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (-value != m_nScrollOffset)
            SetScrollOffset(-value);
    });
}

CTreeListItemsCtrl::~CTreeListItemsCtrl()
{
    // The model and the scroll bar outlive this part of the object: the
    // tree's base deletes them, and the model resets as it goes.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(horizontalScrollBar(), nullptr, this, nullptr);
    for (const QMetaObject::Connection &connection : m_docConnections)
        disconnect(connection);
    DeleteAllRows();
}

// --- what the host sets ---------------------------------------------------------

void CTreeListItemsCtrl::SetMode(int mode)
{
    m_nMode = mode;
    setEditTriggers(HasLabelEditing(mode) ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
}

void CTreeListItemsCtrl::SetDocument(CVelmDoc *doc)
{
    for (const QMetaObject::Connection &connection : m_docConnections)
        disconnect(connection);
    m_docConnections.clear();
    m_pDoc = doc;
    if (!doc)
        return;
    CDocumentNotifier *notifier = &doc->Notifier();
    m_docConnections.push_back(
        connect(notifier, &CDocumentNotifier::elementInserted, this, &CTreeListItemsCtrl::OnElementInserted));
    m_docConnections.push_back(connect(notifier, &CDocumentNotifier::elementAboutToBeRemoved, this,
                                       &CTreeListItemsCtrl::OnElementAboutToBeRemoved));
    m_docConnections.push_back(
        connect(notifier, &CDocumentNotifier::elementChanged, this, &CTreeListItemsCtrl::OnElementChanged));
    m_docConnections.push_back(
        connect(notifier, &CDocumentNotifier::domReplaced, this, &CTreeListItemsCtrl::OnDomReplaced));
    m_docConnections.push_back(connect(notifier, &QObject::destroyed, this, [this] {
        m_pDoc = nullptr;
        m_docConnections.clear();
    }));
}

void CTreeListItemsCtrl::SetColumns(bool on)
{
    m_bColumns = on;
    UpdateContentWidth();
    viewport()->update();
}

void CTreeListItemsCtrl::SetGridLines(bool on)
{
    m_bGridLines = on;
    viewport()->update();
}

void CTreeListItemsCtrl::SetUseItemColors(bool on)
{
    m_bUseItemColors = on;
    viewport()->update();
}

// --- columns --------------------------------------------------------------

int CTreeListItemsCtrl::InsertColumn(int column, const QString &text, int format, int width)
{
    if (column < 0)
        return -1;
    column = qMin(column, m_headerModel->columnCount());
    if (!m_headerModel->insertColumn(column))
        return -1;
    const Qt::Alignment alignment = format == 1 ? Qt::AlignRight : (format == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    m_headerModel->setHeaderData(column, Qt::Horizontal, text);
    m_headerModel->setHeaderData(column, Qt::Horizontal, int(alignment | Qt::AlignVCenter), Qt::TextAlignmentRole);
    if (width >= 0)
        m_header->resizeSection(column, width);
    ++m_nColumns;
    RecalcTotalWidth();
    viewport()->update();
    return column;
}

bool CTreeListItemsCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= m_headerModel->columnCount() || !m_headerModel->removeColumn(column))
        return false;
    --m_nColumns;
    RecalcTotalWidth();
    viewport()->update();
    return true;
}

int CTreeListItemsCtrl::GetColumnWidth(int column) const
{
    if (!m_bColumns || !m_header || column < 0 || column >= m_header->count())
        return 0;
    return m_header->sectionSize(column);
}

int CTreeListItemsCtrl::GetColumnFormat(int column) const
{
    if (!m_header || column < 0 || column >= m_header->count())
        return 0;
    const int alignment = m_headerModel->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    return 0;
}

void CTreeListItemsCtrl::RecalcTotalWidth()
{
    int total = 0;
    for (int column = 0; column < m_header->count(); ++column)
        total += m_header->sectionSize(column);
    m_nTotalWidth = total;
    UpdateContentWidth();
}

void CTreeListItemsCtrl::UpdateContentWidth()
{
    const int width = m_bColumns ? qMax(m_nTotalWidth, viewport()->width()) : viewport()->width();
    if (header()->count() > 0 && header()->sectionSize(0) != width)
        header()->resizeSection(0, width);
}

int CTreeListItemsCtrl::ClientWidth() const
{
    return viewport()->width();
}

void CTreeListItemsCtrl::SetScrollOffset(int offset)
{
    if (m_bSyncing)
        return;
    m_bSyncing = true;
    QScrollBar *bar = horizontalScrollBar();
    if (bar->value() != -offset)
        bar->setValue(-offset);
    // The tree keeps its offset within its columns.
    m_nScrollOffset = -bar->value();
    m_container->PlaceHeader();
    m_container->ShowScrollPosition();
    viewport()->update();
    m_bSyncing = false;
}

// --- rows -----------------------------------------------------------------

CTreeListRow *CTreeListItemsCtrl::NewRow()
{
    auto *row = new CTreeListRow(this);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

void CTreeListItemsCtrl::SetRowImage(QTreeWidgetItem *item, int image)
{
    if (item->type() == CTreeListRow::kType && static_cast<CTreeListRow *>(item)->m_owner == this) {
        static_cast<CTreeListRow *>(item)->SetImage(image, image >= 0 && size_t(image) < m_icons.size() ? image : -1);
        return;
    }
    item->setData(0, kTreeImageRole, image);
    if (image >= 0 && size_t(image) < m_icons.size())
        item->setIcon(0, m_icons[size_t(image)]);
}

QTreeWidgetItem *CTreeListItemsCtrl::InsertItem(const QString &text, int image, int selectedImage,
                                                QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter)
{
    CTreeListRow *row = NewRow();
    row->setText(0, text);
    SetItemImage(row, image, selectedImage);
    const int position = InsertPosition(parent, insertAfter);
    if (parent)
        parent->insertChild(position, row);
    else
        insertTopLevelItem(position, row);
    return row;
}

int CTreeListItemsCtrl::InsertPosition(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter) const
{
    const int count = GetChildCount(parent);
    if (insertAfter == TVI_FIRST)
        return 0;
    if (!insertAfter || insertAfter == TVI_LAST || insertAfter->parent() != parent)
        return count;
    const int index = GetItemIndex(insertAfter);
    return index < 0 ? count : index + 1;
}

CTreeListRow *CTreeListItemsCtrl::MakeRow(pugi::xml_node element, Loaded &loaded)
{
    const CRowAttributes attributes(element);
    if (!attributes.Complete())
        return nullptr;
    CTreeListRow *row = NewRow();
    row->SetItemData(attributes.id);
    row->m_nFormat = attributes.format;
    row->m_bFormatKnown = true;
    SetRowImage(row, ItemImageIndex(attributes.type, attributes.format));
    if (attributes.expanded == 1)
        loaded.expand.push_back(row);
    return row;
}

QTreeWidgetItem *CTreeListItemsCtrl::BuildSubtree(pugi::xml_node node, Loaded &loaded)
{
    const size_t expandedBefore = loaded.expand.size();
    try {
        std::unique_ptr<QTreeWidgetItem> top(MakeRow(node, loaded));
        if (!top)
            return nullptr;
        // Depth first with a stack of our own: an estimate may nest deeper
        // than the call stack reaches. The children of every open level
        // lie in one buffer, each level's after its parent's; they go under
        // parents that are not in the tree yet, which costs the view nothing.
        struct Level
        {
            size_t begin, end, next;
            QTreeWidgetItem *row;
        };
        std::vector<COrderedItem> children;
        std::vector<Level> levels;
        AppendOrderedItems(node, children);
        levels.push_back({0, children.size(), 0, top.get()});
        while (!levels.empty()) {
            Level &level = levels.back();
            if (level.next == level.end) {
                children.resize(level.begin);
                levels.pop_back();
                continue;
            }
            const pugi::xml_node child = children[level.next++].node;
            CTreeListRow *row = MakeRow(child, loaded);
            if (!row)
                continue;
            level.row->addChild(row);
            const size_t begin = children.size();
            AppendOrderedItems(child, children);
            if (children.size() > begin)
                levels.push_back({begin, children.size(), begin, row});
        }
        return top.release();
    } catch (const std::exception &) {
        // The subtree is left out.
        loaded.expand.resize(expandedBefore);
        return nullptr;
    }
}

std::vector<QTreeWidgetItem *> CTreeListItemsCtrl::BuildRows(pugi::xml_node node, Loaded &loaded)
{
    std::vector<QTreeWidgetItem *> rows;
    try {
        std::vector<COrderedItem> children;
        AppendOrderedItems(node, children);
        for (const COrderedItem &child : children) {
            if (QTreeWidgetItem *row = BuildSubtree(child.node, loaded))
                rows.push_back(row);
        }
    } catch (const std::exception &) {
        for (QTreeWidgetItem *row : rows)
            delete row;
        rows.clear();
        loaded.expand.clear();
    }
    return rows;
}

void CTreeListItemsCtrl::Attach(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter,
                                const std::vector<QTreeWidgetItem *> &rows, const Loaded &loaded)
{
    QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    const int position = InsertPosition(parent, insertAfter);
    // Numbered while the new rows are outside the tree: setting their
    // texts costs the view nothing then.
    std::vector<QTreeWidgetItem *> children = ChildrenOf(holder);
    children.insert(children.begin() + position, rows.begin(), rows.end());
    {
        // The rows already in the tree repaint with the insert.
        const QSignalBlocker quiet(model());
        NumberRows(children, parent ? GetItemCaption(parent, false) : QString(), true);
    }
    const QList<QTreeWidgetItem *> list(rows.begin(), rows.end());
    if (parent)
        parent->insertChildren(position, list);
    else
        insertTopLevelItems(position, list);
    for (QTreeWidgetItem *row : loaded.expand)
        row->setExpanded(true);
}

void CTreeListItemsCtrl::LoadFromDocument()
{
    if (!m_pDoc || !m_pDoc->GetDom())
        return;
    CWaitCursor wait(m_nBusy);
    const pugi::xml_node dataFile = m_pDoc->GetDom()->child("data_file");
    if (dataFile)
        LoadChildren(dataFile, nullptr, TVI_LAST);
}

void CTreeListItemsCtrl::Reload()
{
    DeleteAllRows();
    LoadFromDocument();
    m_container->RecalcLayout();
    emit Reloaded();
}

QTreeWidgetItem *CTreeListItemsCtrl::LoadChildren(pugi::xml_node node, QTreeWidgetItem *parent,
                                                  QTreeWidgetItem *insertAfter)
{
    Loaded loaded;
    const std::vector<QTreeWidgetItem *> rows = BuildRows(node, loaded);
    if (rows.empty()) {
        RenumberChildren(parent, nullptr, true);
        return nullptr;
    }
    Attach(parent, insertAfter, rows, loaded);
    return rows.back();
}

QTreeWidgetItem *CTreeListItemsCtrl::InsertItemNode(pugi::xml_node node, QTreeWidgetItem *parent,
                                                    QTreeWidgetItem *insertAfter)
{
    if (!HasRowAttributes(node))
        return nullptr;
    const int id = IntAttribute(node, "id");
    if (CTreeListRow *existing = m_rowById.value(id)) {
        const CNodeInfo *info = m_pDoc ? m_pDoc->FindCachedNode(id) : nullptr;
        if (info && info->m_node == node) {
            // The document announced it: the row stays, at the caller's place.
            const int at = GetItemIndex(existing);
            const bool inPlace =
                existing->parent() == parent && (insertAfter == existing || InsertPosition(parent, insertAfter) == at ||
                                                 InsertPosition(parent, insertAfter) == at + 1);
            if (!inPlace)
                MoveItem(parent, existing, insertAfter, false);
            return existing;
        }
    }
    Loaded loaded;
    QTreeWidgetItem *row = BuildSubtree(node, loaded);
    if (!row)
        return nullptr;
    NumberRows(ChildrenOf(row), QString(), true);
    const int position = InsertPosition(parent, insertAfter);
    if (parent)
        parent->insertChild(position, row);
    else
        insertTopLevelItem(position, row);
    for (QTreeWidgetItem *expanded : loaded.expand)
        expanded->setExpanded(true);
    return row;
}

int CTreeListItemsCtrl::ItemFormat(const QTreeWidgetItem *item) const
{
    if (item && item->type() == CTreeListRow::kType && static_cast<const CTreeListRow *>(item)->m_bFormatKnown)
        return static_cast<const CTreeListRow *>(item)->m_nFormat;
    const CNodeInfo *info = GetNodeInfo(item);
    return info ? IntAttribute(info->m_node, "item_fmt") : 0;
}

bool CTreeListItemsCtrl::NumberRows(const std::vector<QTreeWidgetItem *> &children, const QString &prefix,
                                    bool recursive)
{
    bool changed = false;
    struct Job
    {
        std::vector<QTreeWidgetItem *> children;
        QString prefix;
    };
    std::vector<Job> jobs;
    jobs.push_back({children, prefix});
    while (!jobs.empty()) {
        Job job = std::move(jobs.back());
        jobs.pop_back();
        CItemNumbering numbering(job.prefix);
        for (QTreeWidgetItem *child : job.children) {
            const QString text = numbering.Next(ItemFormat(child));
            if (child->text(0) != text) {
                child->setText(0, text);
                changed = true;
            }
            if (recursive && child->childCount() > 0)
                jobs.push_back({ChildrenOf(child), text});
        }
    }
    return changed;
}

void CTreeListItemsCtrl::RenumberChildren(QTreeWidgetItem *parent, const QString *prefix, bool recursive)
{
    const QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    if (holder->childCount() == 0)
        return;
    const QString start = prefix ? *prefix : (parent ? GetItemCaption(parent, false) : QString());
    bool changed = false;
    {
        // Each number set on a row in the tree would have the model look
        // for the row among all its siblings to tell the view: the view
        // repaints once instead.
        const QSignalBlocker quiet(model());
        changed = NumberRows(ChildrenOf(holder), start, recursive);
    }
    if (changed)
        viewport()->update();
}

QString CTreeListItemsCtrl::GetItemCaption(const QTreeWidgetItem *item, bool withName) const
{
    if (!item)
        return {};
    QString caption = item->text(0);
    if (!withName)
        return caption;
    const auto append = [&](const QString &text) {
        if (!caption.isEmpty())
            caption += QLatin1Char(' ');
        caption += text;
    };
    if (m_rows) {
        if (const qint64 data = GetItemData(item))
            caption = m_rows->Caption(data, caption);
    } else if (m_nMode == tlmChangeActs) {
        if (const CChangeActRow *row = GetChangeActRow(item))
            append(row->m_strText1);
    } else if (const CNodeInfo *info = GetNodeInfo(item)) {
        QString name;
        if (XmlGetLocalizedName(info->m_node, name, false))
            caption += QLatin1Char(' ') + name;
    }
    return caption;
}

QTreeWidgetItem *CTreeListItemsCtrl::FindItem(int id) const
{
    return m_rowById.value(id);
}

CNodeInfo *CTreeListItemsCtrl::GetNodeInfo(const QTreeWidgetItem *item) const
{
    if (!item || !m_pDoc || !IsDocumentMode(m_nMode))
        return nullptr;
    return m_pDoc->FindCachedNode(int(GetItemData(item)));
}

const CChangeActRow *CTreeListItemsCtrl::GetChangeActRow(const QTreeWidgetItem *item) const
{
    if (!item || m_nMode != tlmChangeActs)
        return nullptr;
    return reinterpret_cast<const CChangeActRow *>(quintptr(GetItemData(item)));
}

IEstimateTree *CTreeListItemsCtrl::GetEstimateTree() const
{
    return m_estimateTree.get();
}

TreeItem CTreeListItemsCtrl::ToTreeItem(const QTreeWidgetItem *item)
{
    return reinterpret_cast<TreeItem>(item);
}

QTreeWidgetItem *CTreeListItemsCtrl::FromTreeItem(TreeItem item)
{
    if (item == kNoTreeItem || item == TVI_ROOT)
        return nullptr;
    return reinterpret_cast<QTreeWidgetItem *>(item);
}

void CTreeListItemsCtrl::DeleteAllRows()
{
    m_bClearing = true;
    m_rowById.clear();
    clear();
    m_bClearing = false;
    m_dropTarget = QPersistentModelIndex();
}

void CTreeListItemsCtrl::ForgetRow(CTreeListRow *row)
{
    if (m_bClearing || !row->m_bIndexed)
        return;
    const auto found = m_rowById.find(int(row->m_data));
    if (found != m_rowById.end() && found.value() == row)
        m_rowById.erase(found);
}

void CTreeListItemsCtrl::IndexRow(CTreeListRow *row, qint64 oldData)
{
    if (!IsDocumentMode(m_nMode))
        return;
    if (row->m_bIndexed) {
        const auto found = m_rowById.find(int(oldData));
        if (found != m_rowById.end() && found.value() == row)
            m_rowById.erase(found);
    }
    // With an id twice in a damaged document the first row keeps it. One
    // lookup: a new key comes with no row.
    CTreeListRow *&indexed = m_rowById[int(row->m_data)];
    if (!indexed)
        indexed = row;
    row->m_bIndexed = indexed == row;
}

// --- the document's notices ---------------------------------------------

void CTreeListItemsCtrl::FollowInsertedItem(pugi::xml_node element)
{
    if (!IsElement(element, "item"))
        return;
    const CRowAttributes attributes(element);
    if (!attributes.Complete() || !attributes.hasOrder)
        return;
    // An element whose id has a row keeps that one. Making the row looks
    // that up as it indexes it, unless the id is 0, which is never indexed.
    const int id = attributes.id;
    if (id == 0 && m_rowById.contains(id))
        return;
    const pugi::xml_node parentNode = element.parent();
    QTreeWidgetItem *parent = nullptr;
    if (IsElement(parentNode, "item")) {
        parent = m_rowById.value(IntAttribute(parentNode, "id"));
        if (!parent)
            return;
    } else if (!IsElement(parentNode, "data_file") || parentNode.parent() != parentNode.root()) {
        return;
    }
    if (m_bHostPlaces && parent == m_hostPlacesUnder)
        return;
    // Before the first sibling that comes later by its order; in a batch
    // last, put in order when it closes.
    const int order = attributes.order;
    const QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    int position = holder->childCount();
    for (int i = 0; m_nBatch == 0 && i < holder->childCount(); ++i) {
        const CNodeInfo *info = GetNodeInfo(holder->child(i));
        if (info && IntAttribute(info->m_node, "order") > order) {
            position = i;
            break;
        }
    }
    Loaded loaded;
    QTreeWidgetItem *row = BuildSubtree(element, loaded);
    if (!row)
        return;
    if (id != 0 && !static_cast<CTreeListRow *>(row)->m_bIndexed) {
        delete row;
        return;
    }
    if (m_nBatch > 0) {
        // Put in order and numbered with its siblings when the batch
        // closes; a row that comes after the last by its order is in its
        // place already.
        bool inOrder = false;
        if (position > 0) {
            const CNodeInfo *last = GetNodeInfo(holder->child(position - 1));
            inOrder = last && IntAttribute(last->m_node, "order") < order;
        }
        const_cast<QTreeWidgetItem *>(holder)->insertChild(position, row);
        for (QTreeWidgetItem *expanded : loaded.expand)
            expanded->setExpanded(true);
        TouchParent(parent, !inOrder, position);
        return;
    }
    Attach(parent, position == 0 ? TVI_FIRST : holder->child(position - 1), {row}, loaded);
}

void CTreeListItemsCtrl::TouchParent(QTreeWidgetItem *parent, bool reordered, int from)
{
    from = std::max(from, 0);
    if (parent) {
        const int id = int(GetItemData(parent));
        const auto found = m_batchParents.find(id);
        if (found == m_batchParents.end())
            m_batchParents.insert(id, from);
        else
            *found = std::min(*found, from);
        if (reordered)
            m_batchUnordered.insert(id);
    } else {
        m_nBatchTopLevelFrom = m_bBatchTopLevel ? std::min(m_nBatchTopLevelFrom, from) : from;
        m_bBatchTopLevel = true;
        m_bBatchTopLevelUnordered = m_bBatchTopLevelUnordered || reordered;
    }
}

void CTreeListItemsCtrl::PutChildrenInOrder(QTreeWidgetItem *parent)
{
    QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    pugi::xml_node element;
    if (parent) {
        if (const CNodeInfo *info = GetNodeInfo(parent))
            element = info->m_node;
    } else if (m_pDoc && m_pDoc->GetDom()) {
        element = m_pDoc->GetDom()->child("data_file");
    }
    if (!element)
        return;
    std::vector<COrderedItem> ordered;
    AppendOrderedItems(element, ordered);
    std::vector<QTreeWidgetItem *> wanted;
    wanted.reserve(ordered.size());
    for (const COrderedItem &o : ordered) {
        CTreeListRow *row = m_rowById.value(IntAttribute(o.node, "id"));
        if (row && row->parent() == parent)
            wanted.push_back(row);
    }
    const std::vector<QTreeWidgetItem *> present = ChildrenOf(holder);
    if (present == wanted || wanted.size() != present.size())
        return;
    // The view forgets the expansion of rows taken out; it is put back.
    std::vector<QTreeWidgetItem *> expanded;
    std::vector<QTreeWidgetItem *> stack(present.begin(), present.end());
    while (!stack.empty()) {
        QTreeWidgetItem *row = stack.back();
        stack.pop_back();
        if (row->isExpanded())
            expanded.push_back(row);
        for (int i = 0; i < row->childCount(); ++i)
            stack.push_back(row->child(i));
    }
    const QList<QTreeWidgetItem *> taken = holder->takeChildren();
    Q_UNUSED(taken);
    holder->addChildren(QList<QTreeWidgetItem *>(wanted.begin(), wanted.end()));
    for (QTreeWidgetItem *row : expanded)
        row->setExpanded(true);
}

bool CTreeListItemsCtrl::InOrderFrom(QTreeWidgetItem *parent, int from) const
{
    const QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    bool first = true;
    int last = 0;
    for (int i = std::max(from - 1, 0); i < holder->childCount(); ++i) {
        const CNodeInfo *info = GetNodeInfo(holder->child(i));
        const pugi::xml_attribute order = info ? info->m_node.attribute("order") : pugi::xml_attribute();
        if (!order)
            return false;
        const int value = LeadingInt(order.value());
        if (!first && value <= last)
            return false;
        first = false;
        last = value;
    }
    return true;
}

bool CTreeListItemsCtrl::NumberRowsFrom(QTreeWidgetItem *parent, int from)
{
    const QTreeWidgetItem *holder = parent ? parent : invisibleRootItem();
    CItemNumbering numbering(parent ? GetItemCaption(parent, false) : QString());
    const int count = holder->childCount();
    // The rows before keep their numbers: the numbering goes on after the
    // last of them, or from the first row where that number is not one it
    // gives.
    if (from > count || (from > 0 && !numbering.ContinueAfter(holder->child(from - 1)->text(0))))
        from = 0;
    bool changed = false;
    for (int i = std::max(from, 0); i < count; ++i) {
        QTreeWidgetItem *child = holder->child(i);
        const QString text = numbering.Next(ItemFormat(child));
        if (child->text(0) == text)
            continue;
        // A row whose number stays keeps those below it: a change among
        // them touched their own parent.
        child->setText(0, text);
        changed = true;
        if (child->childCount() > 0)
            NumberRows(ChildrenOf(child), text, true);
    }
    return changed;
}

void CTreeListItemsCtrl::EndBatch()
{
    if (m_nBatch <= 0 || --m_nBatch > 0)
        return;
    const QHash<int, int> parents = std::exchange(m_batchParents, {});
    const QSet<int> unordered = std::exchange(m_batchUnordered, {});
    const bool topLevel = std::exchange(m_bBatchTopLevel, false);
    const bool topLevelUnordered = std::exchange(m_bBatchTopLevelUnordered, false);
    // Only the rows from the first touched on change their numbers, and
    // only those may have left their order.
    bool changed = false;
    const auto settle = [&](QTreeWidgetItem *parent, bool reordered, int from) {
        if (reordered && !InOrderFrom(parent, from)) {
            PutChildrenInOrder(parent);
            from = 0;
        }
        // Each number set on a row in the tree would have the model look
        // for the row among all its siblings to tell the view: the view
        // repaints once instead.
        const QSignalBlocker quiet(model());
        changed = NumberRowsFrom(parent, from) || changed;
    };
    if (topLevel)
        settle(nullptr, topLevelUnordered, m_nBatchTopLevelFrom);
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        if (CTreeListRow *row = m_rowById.value(it.key()))
            settle(row, unordered.contains(it.key()), it.value());
    }
    if (changed)
        viewport()->update();
}

void CTreeListItemsCtrl::OnElementInserted(pugi::xml_node element, int)
{
    if (IsDocumentMode(m_nMode) && m_pDoc)
        FollowInsertedItem(element);
}

void CTreeListItemsCtrl::OnElementAboutToBeRemoved(pugi::xml_node element, int id)
{
    if (!IsDocumentMode(m_nMode) || !m_pDoc || !IsElement(element, "item"))
        return;
    CTreeListRow *row = m_rowById.value(id);
    if (!row)
        return;
    // A row of another element with the same id stays.
    const CNodeInfo *info = m_pDoc->FindCachedNode(id);
    if (info && info->m_node != element)
        return;
    QTreeWidgetItem *parent = row->parent();
    const int index = GetItemIndex(row);
    delete row;
    if (m_nBatch > 0)
        TouchParent(parent, false, index);
    else
        RenumberChildren(parent, nullptr, true);
}

void CTreeListItemsCtrl::OnElementChanged(pugi::xml_node element, int id, const char *attribute)
{
    if (!IsDocumentMode(m_nMode) || !m_pDoc || !IsElement(element, "item"))
        return;
    CTreeListRow *row = m_rowById.value(id);
    const bool placing = attribute && (std::strcmp(attribute, "type") == 0 || std::strcmp(attribute, "order") == 0);
    if (!row) {
        // An item made bare gets its row once it has what a loaded one has.
        if (placing)
            FollowInsertedItem(element);
        return;
    }
    if (m_nBatch > 0 && placing)
        TouchParent(row->parent(), true, GetItemIndex(row));
    const bool format = attribute && std::strcmp(attribute, "item_fmt") == 0;
    if (format) {
        row->m_nFormat = IntAttribute(element, "item_fmt");
        row->m_bFormatKnown = true;
    }
    if (format || (attribute && std::strcmp(attribute, "type") == 0))
        SetRowImage(row, ItemImageIndex(IntAttribute(element, "type"), IntAttribute(element, "item_fmt")));
    if (format && m_nBatch > 0)
        TouchParent(row->parent(), false, GetItemIndex(row));
    else if (format)
        RenumberChildren(row->parent(), nullptr, true);
    // The row's rectangle would lay out every row again after each change
    // of a batch (an import sets thousands); one repaint covers them all.
    viewport()->update();
}

void CTreeListItemsCtrl::OnDomReplaced()
{
    if (IsDocumentMode(m_nMode))
        Reload();
}

// --- selection, editing, menu and drag -------------------------------------

void CTreeListItemsCtrl::SelectDropTarget(QTreeWidgetItem *item)
{
    const QTreeWidgetItem *before = GetDropHilightItem();
    m_dropTarget = item ? QPersistentModelIndex(IndexOf(item)) : QPersistentModelIndex();
    if (before)
        viewport()->update(visualItemRect(before));
    if (item)
        viewport()->update(visualItemRect(item));
}

QTreeWidgetItem *CTreeListItemsCtrl::GetDropHilightItem() const
{
    return m_dropTarget.isValid() ? ItemOf(m_dropTarget) : nullptr;
}

bool CTreeListItemsCtrl::EditLabel(QTreeWidgetItem *item)
{
    if (!item || !HasLabelEditing(m_nMode))
        return false;
    editItem(item, 0);
    return state() == QAbstractItemView::EditingState;
}

QLineEdit *CTreeListItemsCtrl::GetEditControl() const
{
    if (state() != QAbstractItemView::EditingState || !m_labelEditIndex.isValid())
        return nullptr;
    return qobject_cast<QLineEdit *>(indexWidget(m_labelEditIndex));
}

bool CTreeListItemsCtrl::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!HasLabelEditing(m_nMode))
        return false;
    return CMultiTree::edit(index, trigger, event);
}

void CTreeListItemsCtrl::FinishLabelEdit(QTreeWidgetItem *item, const QString &text)
{
    bool accept = false;
    emit EndLabelEdit(item, text, &accept);
    if (accept && item)
        item->setText(0, text);
}

void CTreeListItemsCtrl::OnContextMenu(QPoint point)
{
    if (!HasContextMenu(m_nMode))
        return;
    QTreeWidgetItem *first = GetFirstSelectedItem();
    const int count = GetSelectedCount();
    const int group = first ? GetTreeItemGroup(IndexOf(first)) : -1;

    QPoint screen;
    if (point == QPoint(-1, -1)) {
        // From the keyboard: beside the first selected row's label.
        QPoint at(0, 0);
        if (first) {
            const QRect cell = visualItemRect(first);
            const int left = m_delegate->LabelLeft(cell);
            at = QPoint(qMax(0, left + cell.height() / 2), qMax(0, cell.center().y()));
        }
        screen = viewport()->mapToGlobal(at);
    } else {
        screen = viewport()->mapToGlobal(point);
    }

    m_pContextMenu = LoadTreeListMenu(this);
    BuildTemplatesMenu(m_pContextMenu.get(), true);
    for (const int command : TreeListMenuDisabledCommands(count, group, GetClipboardItemId())) {
        if (QAction *action = FindMenuCommand(m_pContextMenu.get(), command))
            action->setEnabled(false);
    }
    connect(m_pContextMenu.get(), &QMenu::triggered, this, [this](QAction *action) {
        if (const int command = action->data().toInt())
            emit ContextCommand(command);
    });
    m_pContextMenu->popup(screen);
}

bool CTreeListItemsCtrl::OnBeginDrag(QTreeWidgetItem *item)
{
    bool committed = true;
    emit CommitFields(&committed);
    if (!committed || !item || GetSelectedCount() > 1)
        return false;
    return BeginCatalogDrag(kDragSourceEstimateTree, kDragDropItemFormat, this, item);
}

void CTreeListItemsCtrl::SyncScrollBar()
{
    if (m_bColumns)
        m_container->RecalcLayout();
}

// --- events ----------------------------------------------------------------

void CTreeListItemsCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !IsMultiSelect()) {
        unsigned flags = 0;
        QTreeWidgetItem *item = HitTest(event->position().toPoint(), &flags);
        if (item && (flags & TVHT_ONITEM))
            setCurrentItem(item);
    }
    CMultiTree::mousePressEvent(event);
    SyncScrollBar();
}

void CTreeListItemsCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_lastRightRelease = event->position().toPoint();
    CMultiTree::mouseReleaseEvent(event);
}

void CTreeListItemsCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    CMultiTree::mouseDoubleClickEvent(event);
    SyncScrollBar();
}

void CTreeListItemsCtrl::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(event->key(), event->modifiers());
    CMultiTree::keyPressEvent(event);
    SyncScrollBar();
}

void CTreeListItemsCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    if (!HasContextMenu(m_nMode)) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        OnContextMenu(QPoint(-1, -1));
    else if (!IsMultiSelect())
        OnContextMenu(event->pos());
}

void CTreeListItemsCtrl::focusInEvent(QFocusEvent *event)
{
    CMultiTree::focusInEvent(event);
    emit FocusIn();
}

void CTreeListItemsCtrl::resizeEvent(QResizeEvent *event)
{
    CMultiTree::resizeEvent(event);
    UpdateContentWidth();
}

void CTreeListItemsCtrl::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Bringing a row into view scrolls vertically only: the columns stay
    // where the user scrolled them.
    const int horizontal = horizontalScrollBar()->value();
    CMultiTree::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}

void CTreeListItemsCtrl::UpdateLayoutNow()
{
    executeDelayedItemsLayout();
    updateGeometries();
    // The client width is known now; the column follows it, and the
    // horizontal range the column.
    UpdateContentWidth();
    updateGeometries();
}
