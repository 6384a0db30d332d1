#pragma once

#include "shell/controls/TreeDragDropCtrl.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QTimer>
#include <vector>

// A tree in which several items can be selected: Ctrl and Shift clicks,
// Shift with the arrow keys and a rectangle dragged from empty space. The
// selection is the view's selection model; the caret is its current item,
// apart from the selection. Every selection change is announced, and a host
// can refuse one through SelChanging (for clicks, bands, SelectAll and
// SetItemState alike). Only visible items take part in the selection walks.
class CMultiTree : public CTreeDragDropCtrl
{
    Q_OBJECT
public:
    explicit CMultiTree(QWidget *parent = nullptr);

    // Returns the previous mode. Switching off keeps the caret item alone selected.
    bool SetMultiSelect(bool on);
    bool IsMultiSelect() const { return m_multiSelect; }

    // TVIS_SELECTED and TVIS_FOCUSED (the caret) aware; false when the host
    // refused the change.
    bool SetItemState(QTreeWidgetItem *item, unsigned state, unsigned mask);
    unsigned GetItemState(const QTreeWidgetItem *item, unsigned mask) const;
    // Moves the caret and nothing else.
    bool FocusItem(QTreeWidgetItem *item);
    // The item alone selected and the caret.
    bool SelectItem(QTreeWidgetItem *item) override;
    void SelectAll(bool select = true);
    void SelectAllExcept(bool select, QTreeWidgetItem *skip);
    // Selects the visible items from one end to the other (in either
    // order), deselecting the rest when asked.
    void SelectRange(QTreeWidgetItem *first, QTreeWidgetItem *last, bool deselectOthers = true);
    // Sets the selection of the item's children (of expanded ones' too when
    // recursive); true when the caret was among them.
    bool DeselectChildren(QTreeWidgetItem *item, bool select, bool recursive);
    int GetSelectedCount() const;
    QTreeWidgetItem *GetFirstSelectedItem() const;
    QTreeWidgetItem *GetNextSelectedItem(QTreeWidgetItem *item) const;
    QTreeWidgetItem *GetPrevSelectedItem(QTreeWidgetItem *item) const;
    QTreeWidgetItem *GetCaretItem() const { return currentItem(); }
    QTreeWidgetItem *GetAnchorItem() const;
    bool IsItemSelected(const QTreeWidgetItem *item) const;

    // The selection rectangle hits items by their text, not their whole row.
    void SetBandByText(bool byText) { m_bandByText = byText; }
    // Scrolling by the user is announced by the signals below.
    void SetForwardVScroll(bool forward) { m_forwardVScroll = forward; }
    void SetForwardHScroll(bool forward) { m_forwardHScroll = forward; }
    bool IsBandActive() const { return m_band.active; }

signals:
    // Before an item is selected (itemNew) or deselected (itemOld); set
    // *cancel to keep it as it is.
    void SelChanging(QTreeWidgetItem *itemNew, QTreeWidgetItem *itemOld, bool *cancel);
    void SelChanged(QTreeWidgetItem *itemNew, QTreeWidgetItem *itemOld);
    // A click (none after a selection rectangle), and a drag from an item
    // with the press point.
    void Click(QTreeWidgetItem *item);
    void RClick(QTreeWidgetItem *item);
    void BeginDrag(QTreeWidgetItem *item, const QPoint &point);
    void BeginRDrag(QTreeWidgetItem *item, const QPoint &point);
    void VerticalScrolled(int position);
    void HorizontalScrolled(int position);
    // The wheel turned by so many notches (positive away from the user).
    void WheelScrolled(int steps);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    class CBatch;
    bool ChangeSelected(QTreeWidgetItem *item, bool select);
    void SetCaret(QTreeWidgetItem *item);
    QTreeWidgetItem *FirstVisible() const;
    std::vector<QTreeWidgetItem *> VisibleItems() const;
    void DeselectAllVisible();
    // The selected rows that show, in the order they show: found from the
    // selection, so it costs what is selected, not every row.
    std::vector<QModelIndex> SelectedVisibleRows() const;
    template <class Take> void ForEachShownRange(Take take) const;
    void OnItemCollapsed(const QModelIndex &index);
    void PressOnItem(QMouseEvent *event, QTreeWidgetItem *item);
    void StartBand(QMouseEvent *event);
    void UpdateBand(const QPoint &cursor);
    void EndBand();
    void OnBandTimer();
    void RepaintSelected();

    bool m_multiSelect = true;
    QPersistentModelIndex m_anchor;
    bool m_bandByText = false;
    bool m_forwardVScroll = false;
    bool m_forwardHScroll = false;
    bool m_inWheel = false;
    bool m_pressToBase = false;

    struct Press
    {
        bool active = false;
        QPersistentModelIndex item;
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;
        QPoint point;
    } m_press;

    struct Band
    {
        bool active = false;
        bool started = false;
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;
        QPoint corner; // content coordinates
        QPoint cursor; // viewport coordinates
        QRect rect;    // viewport coordinates, as drawn
        QSet<QTreeWidgetItem *> remembered;
    } m_band;
    QTimer m_bandTimer;
};
