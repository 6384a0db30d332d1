/*
 * A QTreeWidget that imitates an index-based tree control API. Items are addressed by pointer, and
 * their data and image indices are kept as roles in column 0. Placement goes through
 * InsertPosition: InsertItem, MoveItem and CopyItem each resolve an "insert after" item, or one of
 * the TVI_FIRST and TVI_LAST sentinels, into a row under the parent, and that row index is what
 * the Qt calls take. Icons are built from the optional image list in SetItemImage, and
 * SetImageList runs that step again for every item. A drop highlight is held as a persistent
 * index, and paintEvent draws the empty text in place of the tree while there are no top-level
 * items.
 */
#include "shell/controls/TreeDragDropCtrl.h"

#include "core/TreeItemKinds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace {
// Only the addresses of these two items matter: InsertPosition compares insertAfter against them,
// and the shown code never puts them into a tree.
QTreeWidgetItem g_firstPlace;
QTreeWidgetItem g_lastPlace;
} // namespace

QTreeWidgetItem *const TVI_FIRST = &g_firstPlace;
QTreeWidgetItem *const TVI_LAST = &g_lastPlace;

// One unlabelled, non-editable column with single selection; uniform rows and per-item scrolling
// keep every step one row high.
CTreeDragDropCtrl::CTreeDragDropCtrl(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CTreeDragDropCtrl::SetEmptyText(unsigned stringId)
{
    m_emptyTextId = stringId;
    m_emptyText = LoadString(stringId);
    // Repaints so that paintEvent picks up the new text right away if the tree is empty.
    viewport()->update();
}

void CTreeDragDropCtrl::SetImageList(CImageList *images)
{
    // Only the pointer is kept. With null, the icons already set stay as they are and new items
    // get no icon.
    m_images = images;
    if (images)
        setIconSize(images->GetImageSize());
    // Walks every item at every depth and rebuilds its icon from the indices stored in its roles.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        SetItemImage(*it, GetItemImage(*it), (*it)->data(0, kTreeSelectedImageRole).toInt());
}

QTreeWidgetItem *CTreeDragDropCtrl::InsertItem(const QString &text, int image, int selectedImage,
                                               QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    // New items start with item data 0, so GetItemData never meets an invalid variant on them.
    item->setData(0, kTreeItemDataRole, qint64(0));
    SetItemImage(item, image, selectedImage);
    // The position is worked out before the item goes in. For example, a parent with 3 children
    // and insertAfter at row 1 gives position 2.
    const int position = InsertPosition(parent, insertAfter);
    if (parent)
        parent->insertChild(position, item);
    else
        insertTopLevelItem(position, item);
    return item;
}

bool CTreeDragDropCtrl::SetItemData(QTreeWidgetItem *item, qint64 data)
{
    if (!item)
        return false;
    item->setData(0, kTreeItemDataRole, data);
    return true;
}

qint64 CTreeDragDropCtrl::GetItemData(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, kTreeItemDataRole).toLongLong() : 0;
}

bool CTreeDragDropCtrl::SetItemImage(QTreeWidgetItem *item, int image, int selectedImage)
{
    if (!item)
        return false;
    item->setData(0, kTreeImageRole, image);
    item->setData(0, kTreeSelectedImageRole, selectedImage);
    // The indices are stored even without an image list, so a later SetImageList can build the
    // icon.
    if (m_images) {
        QIcon icon = m_images->GetIcon(image);
        const QPixmap selected = m_images->GetPixmap(selectedImage);
        // The selected pixmap is added only for QIcon::Selected mode, and only when it exists and
        // differs from the normal image.
        if (!selected.isNull() && selectedImage != image)
            icon.addPixmap(selected, QIcon::Selected);
        item->setIcon(0, icon);
    }
    return true;
}

int CTreeDragDropCtrl::GetItemImage(const QTreeWidgetItem *item) const
{
    // An item without the role gives 0 here, not -1; -1 comes only for a null item.
    return item ? item->data(0, kTreeImageRole).toInt() : -1;
}

int CTreeDragDropCtrl::GetChildCount(const QTreeWidgetItem *item) const
{
    return item ? item->childCount() : topLevelItemCount();
}

int CTreeDragDropCtrl::GetItemIndex(const QTreeWidgetItem *item) const
{
    if (!item)
        return -1;
    if (item->treeWidget() != this)
        return item->parent() ? item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item)) : -1;
    // The model remembers where it last found the row and looks from the
    // end otherwise: appended rows and rows met again cost one step, where
    // indexOfChild would walk all siblings before them.
    return indexFromItem(item).row();
}

int CTreeDragDropCtrl::InsertPosition(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter) const
{
    const int count = GetChildCount(parent);
    // TVI_FIRST has no parent, so it is tested first. With a null parent it would otherwise reach
    // GetItemIndex and fall through to the end.
    if (insertAfter == TVI_FIRST)
        return 0;
    // An insertAfter that lives under another parent appends instead of failing.
    if (!insertAfter || insertAfter == TVI_LAST || insertAfter->parent() != parent)
        return count;
    const int index = GetItemIndex(insertAfter);
    return index < 0 ? count : index + 1;
}

QTreeWidgetItem *CTreeDragDropCtrl::MoveItem(QTreeWidgetItem *newParent, QTreeWidgetItem *item,
                                             QTreeWidgetItem *insertAfter, bool select)
{
    if (!item || item->treeWidget() != this)
        return nullptr;
    // Walks up from the new parent and refuses the move if the item is its own ancestor, because a
    // subtree cannot go inside itself.
    for (QTreeWidgetItem *up = newParent; up; up = up->parent()) {
        if (up == item)
            return nullptr;
    }
    // The view forgets the expansion of items taken out; it is put back below.
    std::vector<QTreeWidgetItem *> expanded;
    const std::function<void(QTreeWidgetItem *)> remember = [&](QTreeWidgetItem *node) {
        if (node->isExpanded())
            expanded.push_back(node);
        for (int child = 0; child < node->childCount(); ++child)
            remember(node->child(child));
    };
    remember(item);
    // Moving an item after itself means staying put. This is resolved before the item is taken
    // out, because afterwards it would have no parent and would resolve to the end. For example,
    // row 3 under P becomes "after row 2", and after the take and insert it is back at row 3.
    if (insertAfter == item)
        insertAfter =
            item->parent() == newParent && GetItemIndex(item) > 0
                ? (newParent ? newParent->child(GetItemIndex(item) - 1) : topLevelItem(GetItemIndex(item) - 1))
                : TVI_FIRST;
    QTreeWidgetItem *oldParent = item->parent();
    // The index is read before the take. The insert position is computed after it, against the
    // shortened list: moving row 0 after row 2 resolves to position 2.
    const int oldIndex = GetItemIndex(item);
    if (oldParent)
        oldParent->takeChild(oldIndex);
    else
        takeTopLevelItem(oldIndex);
    const int position = InsertPosition(newParent, insertAfter);
    if (newParent)
        newParent->insertChild(position, item);
    else
        insertTopLevelItem(position, item);
    // Expansion only takes effect once the items are back in the view, so it is restored after the
    // insert.
    for (QTreeWidgetItem *node : expanded)
        node->setExpanded(true);
    if (select)
        SelectItem(item);
    return item;
}

bool CTreeDragDropCtrl::SelectItem(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    // Virtual, so subclasses can change what selecting means. It returns false only for null.
    setCurrentItem(item);
    return true;
}

void CTreeDragDropCtrl::SetDropHighlight(QTreeWidgetItem *item)
{
    QTreeWidgetItem *old = GetDropHighlight();
    // Setting the same item again is a no-op, so its colours are not reset and applied again.
    if (old == item)
        return;
    if (old) {
        // Clearing the roles returns the old item to the palette's default colours.
        old->setData(0, Qt::BackgroundRole, QVariant());
        old->setData(0, Qt::ForegroundRole, QVariant());
    }
    // The persistent index follows the row when siblings shift, and it becomes invalid once that
    // row leaves the model.
    m_dropHighlight = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    if (item) {
        item->setBackground(0, palette().highlight());
        item->setForeground(0, palette().highlightedText());
    }
}

QTreeWidgetItem *CTreeDragDropCtrl::GetDropHighlight() const
{
    // Gives null once the highlighted row has been removed, not a dangling item.
    return m_dropHighlight.isValid() ? itemFromIndex(m_dropHighlight) : nullptr;
}

QTreeWidgetItem *CTreeDragDropCtrl::CopyItem(QTreeWidgetItem *newParent, QTreeWidgetItem *item,
                                             QTreeWidgetItem *insertAfter, bool select)
{
    if (!item)
        return nullptr;
    // Only the text, icon and the three tree roles are copied; expansion, selection and other
    // roles are not.
    auto *copy = new QTreeWidgetItem;
    copy->setText(0, item->text(0));
    copy->setIcon(0, item->icon(0));
    for (int role : {kTreeItemDataRole, kTreeImageRole, kTreeSelectedImageRole})
        copy->setData(0, role, item->data(0, role));
    const int position = InsertPosition(newParent, insertAfter);
    if (newParent)
        newParent->insertChild(position, copy);
    else
        insertTopLevelItem(position, copy);
    // Children are copied in turn, each at the end of the new item.
    const int count = item->childCount();
    // The children are collected first, and each is copied recursively with TVI_LAST so the copies
    // keep the original order.
    std::vector<QTreeWidgetItem *> children;
    for (int child = 0; child < count; ++child)
        children.push_back(item->child(child));
    for (QTreeWidgetItem *child : children)
        CopyItem(copy, child, TVI_LAST, false);
    if (select)
        SelectItem(copy);
    return copy;
}

QTreeWidgetItem *CTreeDragDropCtrl::HitTest(const QPoint &point, unsigned *flags) const
{
    QTreeWidgetItem *item = itemAt(point);
    unsigned hit = TVHT_NOWHERE;
    if (item) {
        const QRect rect = visualItemRect(item);
        // The margins follow the style's focus frame. With a margin of 3 and 16-pixel icons, x
        // from rect.left up to rect.left+22 is the icon, and the label spans the text advance plus
        // 6 after that.
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        const int iconWidth = item->icon(0).isNull() ? 0 : iconSize().width() + 2 * margin;
        const int textWidth = fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
        // Left of the item's rect, the last indentation step is the expand button only for items
        // with children; further left is indent.
        if (point.x() < rect.left())
            hit = point.x() >= rect.left() - indentation() && item->childCount() > 0 ? TVHT_ONITEMBUTTON
                                                                                     : TVHT_ONITEMINDENT;
        else if (point.x() < rect.left() + iconWidth)
            hit = TVHT_ONITEMICON;
        else if (point.x() < rect.left() + iconWidth + textWidth)
            hit = TVHT_ONITEMLABEL;
        else
            hit = TVHT_ONITEMRIGHT;
    }
    // Flags are written even when no item is hit, as TVHT_NOWHERE.
    if (flags)
        *flags = hit;
    return item;
}

QString CTreeDragDropCtrl::DragMimeType()
{
    return ClipboardFormatMimeType(kDragDropItemFormat);
}

QStringList CTreeDragDropCtrl::mimeTypes() const
{
    // The drag format is the only type listed, so item drags carry and accept only that MIME type.
    return {DragMimeType()};
}

void CTreeDragDropCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // A right press on an item's image or label makes it the caret; the
        // host's context menu follows.
        unsigned flags = 0;
        // Only a hit on the icon or label selects the item (the TVHT_ONITEM mask). A press in the
        // indent, on the button or to the right of the label leaves the selection alone.
        QTreeWidgetItem *item = HitTest(event->position().toPoint(), &flags);
        if (item && (flags & TVHT_ONITEM))
            SelectItem(item);
        // Right presses never reach QTreeWidget, so they neither change the selection by Qt's
        // rules nor start a drag.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CTreeDragDropCtrl::paintEvent(QPaintEvent *event)
{
    // The empty text only replaces the tree when there are no top-level items and a text has been
    // set.
    if (topLevelItemCount() > 0 || m_emptyText.isEmpty()) {
        QTreeWidget::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(QApplication::font());
    // Drawn in the application font at the top centre, wrapped to the viewport width.
    painter.drawText(viewport()->rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}
