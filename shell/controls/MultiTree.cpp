/*
 * A tree widget with its own multiple selection. In multi-select mode, selectionCommand gives
 * NoUpdate, so the base view only moves the caret, and the mouse, keyboard and rubber-band
 * handlers here decide the selection. Each of those changes passes through CBatch: it asks the
 * host about each item via SelChanging, applies the accepted ones to the selection model in a few
 * ranges, then emits SelChanged. m_anchor holds the fixed end of Shift ranges, m_press holds a
 * click on an item until release or a drag, and m_band holds the rectangle, with a timer that
 * keeps scrolling while the cursor is outside. With multi-select off, most calls go to the base
 * control.
 */
#include "shell/controls/MultiTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <optional>

namespace {
// Interval of the repeated band update that keeps scrolling while the cursor rests outside the
// viewport.
constexpr int kBandTimerMs = 75;

// Either axis alone is enough: with a drag distance of 10, a delta of (3, -11) is beyond it.
bool BeyondDragDistance(const QPoint &delta)
{
    const int distance = QApplication::startDragDistance();
    return std::abs(delta.x()) > distance || std::abs(delta.y()) > distance;
}

// Rows gathered into ranges of neighbouring siblings, so that the selection
// model gets few ranges (and the view few regions) however many rows change:
// a row that follows the last one gathered under its parent extends that range.
class CRowRuns
{
public:
    void Add(QTreeWidgetItem *item, const QModelIndex &index)
    {
        // Only the most recent run of each parent can grow. Rows 2, 3, 4 then 7 under one parent
        // give runs 2-4 and 7, and rows added as 5 then 4 give two runs.
        const auto found = m_runOfParent.constFind(item->parent());
        if (found != m_runOfParent.cend()) {
            Run &run = m_runs[size_t(*found)];
            if (run.last.row() + 1 == index.row()) {
                run.last = index;
                return;
            }
        }
        // insert replaces the parent's entry, so later rows extend the new run, not the older one.
        m_runOfParent.insert(item->parent(), int(m_runs.size()));
        m_runs.push_back({index, index});
    }
    QItemSelection Take() const
    {
        QItemSelection selection;
        selection.reserve(qsizetype(m_runs.size()));
        for (const Run &run : m_runs)
            selection.append(QItemSelectionRange(run.first, run.last));
        return selection;
    }

private:
    struct Run
    {
        QModelIndex first, last;
    };
    std::vector<Run> m_runs;
    QHash<QTreeWidgetItem *, int> m_runOfParent;
};
} // namespace

CMultiTree::CMultiTree(QWidget *parent) : CTreeDragDropCtrl(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_bandTimer.setInterval(kBandTimerMs);
    connect(&m_bandTimer, &QTimer::timeout, this, &CMultiTree::OnBandTimer);
    connect(this, &QTreeView::collapsed, this, &CMultiTree::OnItemCollapsed);
    // Scroll bar actions are forwarded as the new slider position when forwarding is on, except
    // during a wheel event, which reports itself once.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_forwardVScroll && !m_inWheel)
            emit VerticalScrolled(verticalScrollBar()->sliderPosition());
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_forwardHScroll && !m_inWheel)
            emit HorizontalScrolled(horizontalScrollBar()->sliderPosition());
    });
}

// --- the selection -------------------------------------------------------

bool CMultiTree::IsItemSelected(const QTreeWidgetItem *item) const
{
    return item && selectionModel()->isSelected(indexFromItem(item));
}

QTreeWidgetItem *CMultiTree::GetAnchorItem() const
{
    return m_anchor.isValid() ? itemFromIndex(m_anchor) : nullptr;
}

// Selection changes gathered while a walk decides them: the host is asked
// about each at once, the accepted ones reach the selection model together
// and are announced after that.
class CMultiTree::CBatch
{
public:
    explicit CBatch(CMultiTree *tree) : m_tree(tree) {}

    void Add(QTreeWidgetItem *item, bool select)
    {
        if (item)
            Add(item, m_tree->indexFromItem(item), select);
    }
    void Add(QTreeWidgetItem *item, const QModelIndex &index, bool select)
    {
        // Items already in the wanted state are skipped, so the host is not asked and they are not
        // counted.
        if (m_tree->selectionModel()->isSelected(index) == select)
            return;
        bool cancel = false;
        // A selection passes the item as the first argument and a deselection as the second; a
        // host that sets cancel keeps the item unchanged.
        emit m_tree->SelChanging(select ? item : nullptr, select ? nullptr : item, &cancel);
        if (cancel)
            return;
        (select ? m_toSelect : m_toDeselect).Add(item, index);
        (select ? m_selected : m_deselected).push_back(item);
    }
    // The number of items changed.
    int Commit()
    {
        QItemSelectionModel *model = m_tree->selectionModel();
        // Deselections are applied before selections, and the signals follow only after the model
        // holds the final selection.
        if (!m_deselected.empty())
            model->select(m_toDeselect.Take(), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        if (!m_selected.empty())
            model->select(m_toSelect.Take(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (QTreeWidgetItem *item : m_deselected)
            emit m_tree->SelChanged(nullptr, item);
        for (QTreeWidgetItem *item : m_selected)
            emit m_tree->SelChanged(item, nullptr);
        // The count includes only changes the host accepted.
        return int(m_selected.size() + m_deselected.size());
    }

private:
    CMultiTree *m_tree;
    CRowRuns m_toSelect, m_toDeselect;
    std::vector<QTreeWidgetItem *> m_selected, m_deselected;
};

bool CMultiTree::ChangeSelected(QTreeWidgetItem *item, bool select)
{
    if (!item)
        return false;
    // The result is true when the item is already in the wanted state, or when the host accepted
    // the single change; it is false when refused.
    if (IsItemSelected(item) == select)
        return true;
    CBatch batch(this);
    batch.Add(item, select);
    return batch.Commit() == 1;
}

void CMultiTree::SetCaret(QTreeWidgetItem *item)
{
    // NoUpdate moves the current index without touching the selection.
    selectionModel()->setCurrentIndex(item ? indexFromItem(item) : QModelIndex(), QItemSelectionModel::NoUpdate);
}

QTreeWidgetItem *CMultiTree::FirstVisible() const
{
    return itemFromIndex(model()->index(0, 0));
}

std::vector<QTreeWidgetItem *> CMultiTree::VisibleItems() const
{
    std::vector<QTreeWidgetItem *> items;
    // indexBelow walks rows in display order and skips children of collapsed items.
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index))
        items.push_back(itemFromIndex(index));
    return items;
}

void CMultiTree::DeselectAllVisible()
{
    // Deselects only the shown selected rows that SelectedVisibleRows finds.
    SelectAll(false);
}

bool CMultiTree::SetMultiSelect(bool on)
{
    // Returns the previous mode whether or not it changed.
    const bool previous = m_multiSelect;
    if (previous == on)
        return previous;
    if (!on) {
        QTreeWidgetItem *caret = currentItem();
        // Leaving multi-select keeps the caret selected only if it already was; every other shown
        // row is deselected through the host.
        SelectAllExcept(false, IsItemSelected(caret) ? caret : nullptr);
        m_multiSelect = false;
        setSelectionMode(QAbstractItemView::SingleSelection);
        if (caret)
            setCurrentItem(caret);
    } else {
        m_multiSelect = true;
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    return previous;
}

bool CMultiTree::SetItemState(QTreeWidgetItem *item, unsigned state, unsigned mask)
{
    if (!item)
        return false;
    // Single-select sets the item's states directly, without asking the host.
    if (!m_multiSelect) {
        if ((mask & TVIS_FOCUSED) && (state & TVIS_FOCUSED))
            setCurrentItem(item);
        if (mask & TVIS_SELECTED)
            item->setSelected(state & TVIS_SELECTED);
        if (mask & TVIS_EXPANDED)
            item->setExpanded(state & TVIS_EXPANDED);
        return true;
    }
    if (mask & TVIS_FOCUSED) {
        QTreeWidgetItem *caret = currentItem();
        const bool selects = (mask & TVIS_SELECTED) && (state & TVIS_SELECTED);
        if (state & TVIS_FOCUSED) {
            if (caret != item) {
                // The caret comes with the selection the host may refuse;
                // the item it leaves keeps its own.
                if (selects && !ChangeSelected(item, true))
                    return false;
                SetCaret(item);
                if (selects)
                    mask &= ~TVIS_SELECTED;
            }
        } else if (caret == item) {
            SetCaret(nullptr);
            // Leaving the caret never selects.
            if (selects)
                mask &= ~TVIS_SELECTED;
        }
    }
    // The host may refuse, and then the expand bit below is not applied.
    if ((mask & TVIS_SELECTED) && !ChangeSelected(item, state & TVIS_SELECTED))
        return false;
    if (mask & TVIS_EXPANDED)
        item->setExpanded(state & TVIS_EXPANDED);
    return true;
}

unsigned CMultiTree::GetItemState(const QTreeWidgetItem *item, unsigned mask) const
{
    if (!item)
        return 0;
    // All three states are read and only those in the mask are returned.
    unsigned state = 0;
    if (IsItemSelected(item))
        state |= TVIS_SELECTED;
    if (currentItem() == item)
        state |= TVIS_FOCUSED;
    if (item->isExpanded())
        state |= TVIS_EXPANDED;
    return state & mask;
}

bool CMultiTree::FocusItem(QTreeWidgetItem *item)
{
    if (!m_multiSelect)
        return CTreeDragDropCtrl::SelectItem(item);
    // In multi-select, focusing moves only the caret and changes no selection.
    SetCaret(item);
    return item != nullptr;
}

bool CMultiTree::SelectItem(QTreeWidgetItem *item)
{
    // A row under collapsed parents is shown first, as a tree's caret
    // selection does: hidden rows do not count as selected.
    for (QTreeWidgetItem *up = item ? item->parent() : nullptr; up; up = up->parent())
        if (!up->isExpanded())
            up->setExpanded(true);
    if (!m_multiSelect)
        return CTreeDragDropCtrl::SelectItem(item);
    if (!item)
        return false;
    // Everything else is deselected first. The caret is set again after SetItemState because it
    // still moves to the item when the host refuses its selection.
    SelectAllExcept(false, item);
    SetItemState(item, TVIS_SELECTED | TVIS_FOCUSED, TVIS_SELECTED | TVIS_FOCUSED);
    SetCaret(item);
    return true;
}

void CMultiTree::SelectAll(bool select)
{
    SelectAllExcept(select, nullptr);
}

void CMultiTree::SelectAllExcept(bool select, QTreeWidgetItem *skip)
{
    CBatch batch(this);
    // Deselection visits only selected shown rows; selection visits every shown row. The skipped
    // item stays as it is either way.
    if (!select) {
        // Only selected rows change.
        for (const QModelIndex &index : SelectedVisibleRows()) {
            QTreeWidgetItem *item = itemFromIndex(index);
            if (item != skip)
                batch.Add(item, index, false);
        }
        batch.Commit();
        return;
    }
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index)) {
        QTreeWidgetItem *item = itemFromIndex(index);
        if (item != skip)
            batch.Add(item, index, select);
    }
    batch.Commit();
}

void CMultiTree::SelectRange(QTreeWidgetItem *first, QTreeWidgetItem *last, bool deselectOthers)
{
    if (!first || !last)
        return;
    CBatch batch(this);
    QTreeWidgetItem *end = nullptr;
    bool inside = false, after = false;
    // Whichever of first and last shows first opens the range and the other closes it. For rows A
    // B C D with first = C and last = A, A opens, B and C are selected, and D is deselected only
    // when deselectOthers is set. If first and last are the same item, the range is just that row.
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index)) {
        QTreeWidgetItem *item = itemFromIndex(index);
        bool select = false;
        if (!inside && !after && (item == first || item == last)) {
            end = item == first ? last : first;
            inside = item != end;
            after = !inside;
            select = true;
        } else if (inside) {
            select = true;
            if (item == end) {
                inside = false;
                after = true;
            }
        } else if (after && !deselectOthers) {
            // Without deselectOthers, nothing after the range needs a change, so the walk stops.
            break;
        }
        if (select || deselectOthers)
            batch.Add(item, index, select);
    }
    batch.Commit();
}

bool CMultiTree::DeselectChildren(QTreeWidgetItem *item, bool select, bool recursive)
{
    if (!item)
        return false;
    QTreeWidgetItem *caret = currentItem();
    bool caretAmong = false;
    CBatch batch(this);
    const std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *parent) {
        for (int child = 0; child < parent->childCount(); ++child) {
            QTreeWidgetItem *node = parent->child(child);
            caretAmong = caretAmong || node == caret;
            batch.Add(node, select);
            // Only expanded children are descended into when recursive. The result tells the
            // caller whether the caret was among the changed rows.
            if (recursive && node->isExpanded())
                visit(node);
        }
    };
    visit(item);
    batch.Commit();
    return caretAmong;
}

int CMultiTree::GetSelectedCount() const
{
    // Range by range: the rows of one range share their parent.
    int count = 0;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        // Only ranges that start at column 0 count, and a range under a collapsed or hidden
        // ancestor counts none of its rows.
        if (!range.isValid() || range.left() != 0)
            continue;
        const QModelIndex parent = range.parent();
        bool visible = true;
        for (QModelIndex up = parent; visible && up.isValid(); up = up.parent())
            visible = isExpanded(up) && !isRowHidden(up.row(), up.parent());
        if (!visible)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            count += isRowHidden(row, parent) ? 0 : 1;
    }
    return count;
}

namespace {
// A selected row by its row numbers from the top level down: their order
// is the order the rows show in.
struct CPlacedRow
{
    // Comparing paths gives display order: {0, 2} precedes {1} because row 0's children show
    // before top-level row 1, and {1} precedes {1, 0} because a parent shows before its children.
    std::vector<int> path;
    QModelIndex index;
};
} // namespace

// Calls take(parent's path, range) for each range of selected rows whose
// parent shows.
template <class Take> void CMultiTree::ForEachShownRange(Take take) const
{
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (!range.isValid() || range.left() != 0)
            continue;
        const QModelIndex parent = range.parent();
        bool visible = true;
        std::vector<int> above;
        for (QModelIndex up = parent; visible && up.isValid(); up = up.parent()) {
            visible = isExpanded(up) && !isRowHidden(up.row(), up.parent());
            above.push_back(up.row());
        }
        if (!visible)
            continue;
        // The path was gathered from the parent up to the root, so it is reversed to read from the
        // top level down.
        std::reverse(above.begin(), above.end());
        take(above, range);
    }
}

std::vector<QModelIndex> CMultiTree::SelectedVisibleRows() const
{
    std::vector<CPlacedRow> rows;
    ForEachShownRange([&](const std::vector<int> &above, const QItemSelectionRange &range) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (isRowHidden(row, range.parent()))
                continue;
            CPlacedRow placed{above, model()->index(row, 0, range.parent())};
            placed.path.push_back(row);
            rows.push_back(std::move(placed));
        }
    });
    // After sorting, equal neighbours are dropped, since overlapping ranges can list a row twice.
    std::sort(rows.begin(), rows.end(), [](const CPlacedRow &a, const CPlacedRow &b) { return a.path < b.path; });
    std::vector<QModelIndex> indexes;
    indexes.reserve(rows.size());
    for (const CPlacedRow &row : rows)
        if (indexes.empty() || indexes.back() != row.index)
            indexes.push_back(row.index);
    return indexes;
}

QTreeWidgetItem *CMultiTree::GetFirstSelectedItem() const
{
    // The first row that shows of each range; the first of those.
    std::optional<CPlacedRow> first;
    // Rows in one range are in order, so only the first shown row of each range is a candidate.
    ForEachShownRange([&](const std::vector<int> &above, const QItemSelectionRange &range) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (isRowHidden(row, range.parent()))
                continue;
            CPlacedRow placed{above, model()->index(row, 0, range.parent())};
            placed.path.push_back(row);
            if (!first || placed.path < first->path)
                first = std::move(placed);
            return;
        }
    });
    return first ? itemFromIndex(first->index) : nullptr;
}

QTreeWidgetItem *CMultiTree::GetNextSelectedItem(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    // Only shown rows below the item are searched, so selected rows under collapsed parents are
    // never returned.
    for (QModelIndex index = indexBelow(indexFromItem(item)); index.isValid(); index = indexBelow(index)) {
        if (selectionModel()->isSelected(index))
            return itemFromIndex(index);
    }
    return nullptr;
}

QTreeWidgetItem *CMultiTree::GetPrevSelectedItem(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    for (QModelIndex index = indexAbove(indexFromItem(item)); index.isValid(); index = indexAbove(index)) {
        if (selectionModel()->isSelected(index))
            return itemFromIndex(index);
    }
    return nullptr;
}

QItemSelectionModel::SelectionFlags CMultiTree::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // The view's own handlers only move the caret; this tree selects.
    if (m_multiSelect)
        return QItemSelectionModel::NoUpdate;
    // In single-select mode, the base control's selection behaviour applies unchanged.
    return CTreeDragDropCtrl::selectionCommand(index, event);
}

void CMultiTree::OnItemCollapsed(const QModelIndex &index)
{
    if (!m_multiSelect)
        return;
    QTreeWidgetItem *item = itemFromIndex(index);
    if (!item)
        return;
    // What the collapse hides leaves the selection.
    QTreeWidgetItem *caret = currentItem();
    bool caretHidden = false;
    CBatch batch(this);
    const std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *parent) {
        for (int child = 0; child < parent->childCount(); ++child) {
            QTreeWidgetItem *node = parent->child(child);
            caretHidden = caretHidden || node == caret;
            batch.Add(node, false);
            if (node->isExpanded())
                visit(node);
        }
    };
    visit(item);
    batch.Commit();
    // The caret moves up to the collapsed item if it is selected; otherwise it is cleared.
    if (caretHidden)
        SetCaret(IsItemSelected(item) ? item : nullptr);
}

void CMultiTree::RepaintSelected()
{
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index)) {
        // Focus changes how the selection looks, so each selected shown row is repainted.
        if (selectionModel()->isSelected(index))
            viewport()->update(visualRect(index));
    }
}

// --- mouse --------------------------------------------------------------------

void CMultiTree::mousePressEvent(QMouseEvent *event)
{
    // Records whether the base control got this press, so that the matching moves and release also
    // go there.
    m_pressToBase = false;
    if (!m_multiSelect || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        m_pressToBase = true;
        CTreeDragDropCtrl::mousePressEvent(event);
        return;
    }
    unsigned flags = 0;
    QTreeWidgetItem *item = HitTest(event->position().toPoint(), &flags);
    // A press on empty space starts a selection rectangle.
    if (!item || (flags & TVHT_NOWHERE)) {
        StartBand(event);
        return;
    }
    if (flags & TVHT_ONITEMBUTTON) {
        m_pressToBase = true;
        // Expand buttons go to QTreeWidget's handler, not the direct base's.
        QTreeWidget::mousePressEvent(event);
        return;
    }
    PressOnItem(event, item);
}

void CMultiTree::PressOnItem(QMouseEvent *event, QTreeWidgetItem *item)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (event->button() == Qt::LeftButton) {
        // Shift+click selects from the anchor, which is the caret or the clicked item when there
        // is none. With Ctrl the range is added; without Ctrl every other row is deselected.
        if (shift) {
            QTreeWidgetItem *anchor = GetAnchorItem();
            if (!anchor) {
                anchor = currentItem() ? currentItem() : item;
                m_anchor = indexFromItem(anchor);
            }
            if (ctrl)
                SelectRange(anchor, item, false);
            else
                SelectRange(anchor, item, true);
            SetCaret(item);
        } else if (ctrl) {
            // Ctrl+click only drops the anchor; the toggle happens on release unless a drag
            // starts.
            m_anchor = QPersistentModelIndex();
        } else {
            // A selected item keeps the selection, so that it can be dragged.
            if (!IsItemSelected(item))
                SelectItem(item);
            SetCaret(item);
            m_anchor = QPersistentModelIndex();
        }
    } else if (!shift) {
        if (ctrl) {
            m_anchor = indexFromItem(item);
        } else {
            if (!IsItemSelected(item))
                SelectItem(item);
            SetCaret(item);
        }
    }
    // The press is held for every left or right press on an item, whatever the modifiers.
    m_press.active = true;
    m_press.item = indexFromItem(item);
    m_press.button = event->button();
    m_press.modifiers = modifiers;
    m_press.point = event->position().toPoint();
}

void CMultiTree::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_band.active) {
        UpdateBand(point);
        return;
    }
    if (m_press.active) {
        if (!BeyondDragDistance(point - m_press.point))
            return;
        // Once past the drag distance, the press becomes a drag: the item is made a selected
        // caret, and release will not treat it as a click.
        m_press.active = false;
        QTreeWidgetItem *item = itemFromIndex(m_press.item);
        if (!item)
            return;
        SetItemState(item, TVIS_SELECTED | TVIS_FOCUSED, TVIS_SELECTED | TVIS_FOCUSED);
        if (m_press.button == Qt::LeftButton)
            emit BeginDrag(item, m_press.point);
        else
            emit BeginRDrag(item, m_press.point);
        return;
    }
    // Moves with no button held, or after a press the base control took, go to the base.
    if (event->buttons() == Qt::NoButton || m_pressToBase)
        CTreeDragDropCtrl::mouseMoveEvent(event);
}

void CMultiTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_band.active) {
        EndBand();
        return;
    }
    if (m_press.active) {
        m_press.active = false;
        QTreeWidgetItem *item = itemFromIndex(m_press.item);
        // A plain left release reduces the selection to the item, so three selected rows become
        // one unless a drag started. Ctrl toggles the item, Shift keeps the range made on press,
        // and a right release changes nothing.
        if (item && m_press.button == Qt::LeftButton && !(m_press.modifiers & Qt::ShiftModifier)) {
            if (m_press.modifiers & Qt::ControlModifier)
                ChangeSelected(item, !IsItemSelected(item));
            else
                SelectItem(item);
            SetCaret(item);
        }
        setFocus(Qt::MouseFocusReason);
        if (m_press.button == Qt::LeftButton)
            emit Click(item);
        else
            emit RClick(item);
        return;
    }
    // The release goes to the base only if the press did, or when multi-select is off.
    if (m_pressToBase || !m_multiSelect) {
        m_pressToBase = false;
        CTreeDragDropCtrl::mouseReleaseEvent(event);
    }
}

void CMultiTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_multiSelect) {
        CTreeDragDropCtrl::mouseDoubleClickEvent(event);
        return;
    }
    // The press path runs first, so a double click also selects; the rest happens only if it held
    // a left press on an item.
    mousePressEvent(event);
    if (!m_press.active || m_press.button != Qt::LeftButton)
        return;
    QTreeWidgetItem *item = itemFromIndex(m_press.item);
    if (!item)
        return;
    emit doubleClicked(m_press.item);
    if (item->childCount() > 0 && itemsExpandable() && expandsOnDoubleClick())
        item->setExpanded(!item->isExpanded());
}

// --- the selection rectangle -----------------------------------------------

void CMultiTree::StartBand(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    m_band = Band();
    m_band.active = true;
    m_band.button = event->button();
    m_band.modifiers = event->modifiers();
    m_band.cursor = event->position().toPoint();
    // The fixed corner is stored in content coordinates, so it stays on the same rows while the
    // tree scrolls.
    m_band.corner = m_band.cursor + QPoint(horizontalOffset(), verticalOffset());
    // With Shift or Ctrl, the current selection is remembered so the band combines with it.
    if (m_band.modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index)) {
            if (selectionModel()->isSelected(index))
                m_band.remembered.insert(itemFromIndex(index));
        }
    }
    m_bandTimer.start();
}

void CMultiTree::UpdateBand(const QPoint &cursor)
{
    m_band.cursor = cursor;
    const bool ctrl = m_band.modifiers & Qt::ControlModifier;
    const bool shift = m_band.modifiers & Qt::ShiftModifier;
    if (!m_band.started) {
        // The corner is held in content coordinates and the cursor is not:
        // in a scrolled tree the band starts at the first move.
        if (!BeyondDragDistance(cursor - m_band.corner))
            return;
        m_band.started = true;
        // A band without modifiers clears the selection when it starts.
        if (!ctrl && !shift)
            DeselectAllVisible();
    }
    const QRect client = viewport()->rect();
    // A cursor outside the viewport scrolls one step per update; the timer repeats updates while
    // it stays there.
    if (cursor.y() < client.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (cursor.y() > client.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (cursor.x() < client.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (cursor.x() > client.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);

    // The corner is turned back into viewport coordinates to form the rectangle with the cursor.
    const QPoint corner = m_band.corner - QPoint(horizontalOffset(), verticalOffset());
    const QRect band = QRect(corner, cursor).normalized();
    const int rowLeft = -horizontalOffset();
    const int rowWidth = qMax(client.width(), header()->length()) + horizontalOffset();
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    CBatch batch(this);
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index)) {
        QTreeWidgetItem *item = itemFromIndex(index);
        QRect rect = visualRect(index);
        // In text mode, a row is hit only on its label, found by skipping the icon and measuring
        // the text. Otherwise the whole row width across the content counts.
        if (m_bandByText) {
            const int iconWidth = item->icon(0).isNull() ? 0 : iconSize().width() + 2 * margin;
            rect = QRect(rect.left() + iconWidth, rect.top(),
                         fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin, rect.height());
        } else {
            rect = QRect(rowLeft, rect.top(), rowWidth, rect.height());
        }
        const bool touches = rect.intersects(band);
        const bool selected = selectionModel()->isSelected(index);
        const bool remembered = m_band.remembered.contains(item);
        // A touched row that was neither selected nor remembered gets selected. A touched
        // remembered row is deselected with Ctrl (and restored once the band leaves it). With
        // Shift it is forgotten, so it then behaves like a band-selected row. An untouched row
        // returns to its remembered state, and any other selected row is deselected.
        if (touches) {
            if (!selected && !remembered)
                batch.Add(item, index, true);
            else if (remembered && ctrl)
                batch.Add(item, index, false);
            else if (remembered && shift)
                m_band.remembered.remove(item);
        } else if (remembered) {
            if (!selected)
                batch.Add(item, index, true);
        } else if (selected) {
            batch.Add(item, index, false);
        }
    }
    batch.Commit();
    // The rectangle is stored for paintEvent to draw.
    m_band.rect = band;
    viewport()->update();
}

void CMultiTree::EndBand()
{
    m_bandTimer.stop();
    // A click on empty space without modifiers and without a drag clears the selection.
    if (!m_band.started && !(m_band.modifiers & (Qt::ShiftModifier | Qt::ControlModifier)))
        DeselectAllVisible();
    const Qt::MouseButton button = m_band.button;
    m_band = Band();
    viewport()->update();
    if (button == Qt::RightButton)
        emit RClick(nullptr);
    else
        emit Click(nullptr);
}

void CMultiTree::OnBandTimer()
{
    // Updates repeat only while the cursor is outside the viewport, which keeps auto-scrolling
    // going without mouse moves.
    if (m_band.active && !viewport()->rect().contains(m_band.cursor))
        UpdateBand(m_band.cursor);
}

void CMultiTree::paintEvent(QPaintEvent *event)
{
    CTreeDragDropCtrl::paintEvent(event);
    if (!m_band.active || !m_band.started || m_band.rect.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Drawn one pixel in on the right and bottom, so the outline stays within the rectangle.
    painter.drawRect(m_band.rect.adjusted(0, 0, -1, -1));
}

// --- keyboard, focus and scrolling --------------------------------------------

void CMultiTree::keyPressEvent(QKeyEvent *event)
{
    // Escape during a band clears the selection and ends the band.
    if (m_band.active && event->key() == Qt::Key_Escape) {
        DeselectAllVisible();
        EndBand();
        return;
    }
    if (!m_multiSelect) {
        CTreeDragDropCtrl::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const bool down = event->key() == Qt::Key_Down;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        QTreeWidgetItem *caret = currentItem();
        // The first arrow press with no anchor fixes it at the caret.
        if (!GetAnchorItem() && caret)
            m_anchor = indexFromItem(caret);
        QTreeWidgetItem *next = caret ? (down ? itemBelow(caret) : itemAbove(caret)) : FirstVisible();
        // A plain arrow clears the selection and the anchor before selecting the next row; at
        // either end nothing changes.
        if (!ctrl && !shift && next) {
            m_anchor = QPersistentModelIndex();
            DeselectAllVisible();
        }
        if (ctrl) {
            // Ctrl scrolls a line and leaves the caret.
            verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
        } else if (next) {
            if (shift)
                SetCaret(next);
            else
                SetItemState(next, TVIS_SELECTED | TVIS_FOCUSED, TVIS_SELECTED | TVIS_FOCUSED);
            scrollToItem(next);
        }
        // Shift selects from the anchor to the new caret, or to the old caret at an end, and
        // deselects the rest.
        if (shift) {
            if (QTreeWidgetItem *anchor = GetAnchorItem())
                SelectRange(anchor, next ? next : caret, true);
        }
        return;
    }
    // Other keys move the caret the standard way, and the selection with it.
    QTreeWidgetItem *before = currentItem();
    CTreeDragDropCtrl::keyPressEvent(event);
    QTreeWidgetItem *after = currentItem();
    // When the base moved the caret, the old row is deselected and the new one selected in one
    // batch, each asked of the host.
    if (after && after != before) {
        CBatch batch(this);
        batch.Add(before, false);
        batch.Add(after, true);
        batch.Commit();
    }
}

void CMultiTree::focusInEvent(QFocusEvent *event)
{
    CTreeDragDropCtrl::focusInEvent(event);
    if (m_multiSelect)
        RepaintSelected();
}

void CMultiTree::focusOutEvent(QFocusEvent *event)
{
    CTreeDragDropCtrl::focusOutEvent(event);
    if (m_multiSelect)
        RepaintSelected();
}

void CMultiTree::wheelEvent(QWheelEvent *event)
{
    m_inWheel = true;
    CTreeDragDropCtrl::wheelEvent(event);
    m_inWheel = false;
    // Wheel steps are reported in notches of 120 units: a delta of 240 gives 2, and 60 gives 0.
    if (m_forwardVScroll)
        emit WheelScrolled(event->angleDelta().y() / 120);
}
