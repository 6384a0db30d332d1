#pragma once

#include "shell/controls/ListStyles.h"

#include <QTreeWidget>

class CImageList;

// Named format of a dragged tree item; on the wire its MIME type
// (ClipboardFormatMimeType).
inline constexpr const char *kDragDropItemFormat = "vRolm_Velm_DRAG_DROP_Item";

// Image of an item when it is selected (kTreeImageRole holds the normal one).
inline constexpr int kTreeSelectedImageRole = Qt::UserRole + 2;

// Places for InsertItem and MoveItem besides an item to go after.
extern QTreeWidgetItem *const TVI_FIRST;
extern QTreeWidgetItem *const TVI_LAST;

// The tree of the catalogues and the base of the multi-selection tree: it
// shows a text while it is empty, moves the caret to an item right-clicked
// on its image or label, and moves items with their subtrees. Items carry
// their item data under kTreeItemDataRole and their image index under
// kTreeImageRole (column 0).
class CTreeDragDropCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CTreeDragDropCtrl(QWidget *parent = nullptr);

    void SetEmptyText(unsigned stringId);
    QString GetEmptyText() const { return m_emptyText; }
    unsigned GetEmptyTextId() const { return m_emptyTextId; }
    // The tree does not own the image list.
    void SetImageList(CImageList *images);
    CImageList *GetImageList() const { return m_images; }

    QTreeWidgetItem *InsertItem(const QString &text, int image = 0, int selectedImage = 0,
                                QTreeWidgetItem *parent = nullptr, QTreeWidgetItem *insertAfter = TVI_LAST);
    bool SetItemData(QTreeWidgetItem *item, qint64 data);
    qint64 GetItemData(const QTreeWidgetItem *item) const;
    bool SetItemImage(QTreeWidgetItem *item, int image, int selectedImage);
    int GetItemImage(const QTreeWidgetItem *item) const;

    // Children of the item; of the root (none) the top-level items.
    int GetChildCount(const QTreeWidgetItem *item) const;
    // Siblings before the item.
    int GetItemIndex(const QTreeWidgetItem *item) const;
    // Moves the item with its subtree under the new parent (none: the top
    // level) after the given item (or TVI_FIRST, TVI_LAST), keeping item
    // data, images and expansion; the moved item, or null when the place
    // lies inside the item itself.
    QTreeWidgetItem *MoveItem(QTreeWidgetItem *newParent, QTreeWidgetItem *item, QTreeWidgetItem *insertAfter,
                              bool select);
    // Makes the item the caret (and, in a plain tree, the selected item).
    virtual bool SelectItem(QTreeWidgetItem *item);

    // The item a drag hovers over, drawn highlighted; null clears it.
    void SetDropHighlight(QTreeWidgetItem *item);
    QTreeWidgetItem *GetDropHighlight() const;
    // A copy of the item with its subtree (text, images, item data) under
    // the new parent after the given item; children keep their order.
    QTreeWidgetItem *CopyItem(QTreeWidgetItem *newParent, QTreeWidgetItem *item, QTreeWidgetItem *insertAfter,
                              bool select);

    // The item under the point and which part of it (TVHT_* flags).
    QTreeWidgetItem *HitTest(const QPoint &point, unsigned *flags) const;
    QModelIndex IndexOf(const QTreeWidgetItem *item) const { return indexFromItem(item); }
    QTreeWidgetItem *ItemOf(const QModelIndex &index) const { return itemFromIndex(index); }

    static QString DragMimeType();
    QStringList mimeTypes() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int InsertPosition(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter) const;

    QString m_emptyText;
    unsigned m_emptyTextId = 0;
    CImageList *m_images = nullptr;
    QPersistentModelIndex m_dropHighlight;
};
