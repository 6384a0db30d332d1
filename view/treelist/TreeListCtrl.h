#pragma once

#include "view/ViewResourceIds.h"

#include <QPoint>
#include <QWidget>

class CTreeListItemsCtrl;
class QHeaderView;
class QScrollBar;
class QTreeWidgetItem;

// Horizontal scroll requests, as the scroll bar reports them.
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// The tree-list grid: a tree with columns. The container holds the
// columns' header on top (its sections can be moved), the tree below it
// and, only while the columns are wider than the tree, a horizontal scroll
// bar at the bottom that scrolls the rows and the header together in steps
// of 6 pixels. The header is as wide as the container, or the smallest
// multiple of its width beyond the columns, and moves left as the rows
// scroll.
//
// The host sets the tree's mode, document, columns and grid lines, inserts
// its columns, fills the tree (LoadFromDocument in the estimate modes, its
// own rows otherwise) and calls RecalcLayout. The tree's notifications come
// from the container as if the tree were the host's own child.
class CTreeListCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CTreeListCtrl(QWidget *parent = nullptr, int controlId = kIdcTreeList);
    ~CTreeListCtrl() override;

    CTreeListItemsCtrl *GetTree() const { return m_tree; }
    QHeaderView *GetHeader() const;
    QScrollBar *GetScrollBar() const { return m_scrollBar; }

    // Shows or hides and ranges the scroll bar and places the header and
    // the tree; after the columns are inserted, after filling, after a reload.
    void RecalcLayout();
    // Pass scrolling on to the host (VScroll, HScroll).
    void SetForwardVScroll(bool forward);
    void SetForwardHScroll(bool forward) { m_bForwardHScroll = forward; }

    // A horizontal scroll request (SB_*; the thumb position for the thumb
    // requests).
    void OnHScroll(int code, int thumb = 0);

    // The smallest multiple of the width that exceeds the total.
    static int NextWidthMultiple(int total, int width);
    // The header's width: the container's while the columns are narrower,
    // else NextWidthMultiple.
    static int HeaderWidth(int total, int width);
    // The position a scroll request leads to from the position, with the
    // thumb's position, the scroll limit (the last position + 1) and the
    // page (the client width).
    static int HScrollPosition(int code, int position, int thumb, int limit, int page);

signals:
    // The tree's notifications.
    void SelChanging(QTreeWidgetItem *itemNew, QTreeWidgetItem *itemOld, bool *cancel);
    void SelChanged(QTreeWidgetItem *itemNew, QTreeWidgetItem *itemOld);
    void Click(QTreeWidgetItem *item);
    void RClick(QTreeWidgetItem *item);
    void DblClick(QTreeWidgetItem *item);
    void BeginRDrag(QTreeWidgetItem *item, const QPoint &point);
    void ItemExpanded(QTreeWidgetItem *item);
    void ItemCollapsed(QTreeWidgetItem *item);
    void BeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel);
    void EndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SetFocus();
    // A command of the context menu.
    void Command(int command);
    // Before a drag starts: commit the fields or refuse.
    void CommitFields(bool *committed);
    // The rows were loaded anew (the document's DOM was replaced): attach
    // the calculator again.
    void Reloaded();
    // The header's clicks.
    void HeaderClick(int column);
    void HeaderDblClick(int column);
    // Scrolling passed on, with the new position.
    void VScroll(int position);
    void HScroll(int position);
    void WheelScrolled(int steps);
    // A double click on the container itself.
    void DoubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class CTreeListItemsCtrl;
    int HeaderHeight() const;
    // Places the header at the tree's offset, as wide as the rule says.
    void PlaceHeader();
    // The scroll bar shows the tree's offset.
    void ShowScrollPosition();
    void OnScrollAction(int action);
    void OnHeaderResized();
    void OnSizeOrMove();

    CTreeListItemsCtrl *m_tree = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    bool m_bForwardVScroll = false;
    bool m_bForwardHScroll = false;
    int m_nLastTotalWidth = 0;
};
