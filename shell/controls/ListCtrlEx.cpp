/*
 * Extends the report list with column persistence per layout, cell editing by keyboard and mouse,
 * a message for an empty list, forwarded scrolling and context menus. Column widths and orders are
 * kept in the profile only when m_layoutId is positive. Their keys are built from the parent's
 * control id, the list's own id and m_layoutId. Widths are read as columns are inserted, orders
 * are restored on request, and both are saved when the list is destroyed. m_editCursor holds the
 * display position of the cell cursor. Key presses and clicks turn it into a BeginLabelEdit
 * request, and GetEditRect gives the rectangle for an editor over a cell.
 */
#include "shell/controls/ListCtrlEx.h"

#include "core/gui/Clipboard.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The narrowest column width: a stored width below it is raised to it, and GetEditRect refuses
// cells narrower than it.
constexpr int kMinimumWidth = 5;

// The control id of a window: its objectName as a number. A top-level
// window has none; containers without an id are looked through.
quint32 ControlIdOf(const QWidget *widget)
{
    // Starts at the widget itself and walks up; the first ancestor whose objectName parses as an
    // unsigned number wins. Called on an unnamed frame inside a form named "254", it returns 254.
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        bool ok = false;
        const quint32 id = widget->objectName().toUInt(&ok);
        if (ok)
            return id;
    }
    return 0;
}

void Disable(QMenu *menu, int command)
{
    if (QAction *action = FindMenuCommand(menu, command))
        action->setEnabled(false);
}

} // namespace

CListCtrlEx::CListCtrlEx(QWidget *parent) : CListCtrlExHelper(parent)
{
    // actionTriggered fires before the value changes, so the value handler can tell a user scroll
    // from a setValue call, which leaves the action at 0 (SliderNoAction).
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { m_verticalAction = action; });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CListCtrlEx::OnVerticalValueChanged);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { m_horizontalAction = action; });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CListCtrlEx::OnHorizontalValueChanged);
}

CListCtrlEx::~CListCtrlEx()
{
    SaveColumnWidths();
}

bool CListCtrlEx::SetListStyle(unsigned exStyles, unsigned styles)
{
    ModifyStyle(LVS_TYPEMASK | LVS_EDITLABELS, styles | LVS_REPORT);
    // Only the low 16 bits of exStyles are taken; full-row select and header drag-and-drop are
    // always added.
    SetExtendedStyle(GetExtendedStyle() | (exStyles & 0xFFFF) | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    return true;
}

void CListCtrlEx::SetEmptyText(unsigned stringId)
{
    m_emptyText = LoadString(stringId);
    // The repaint lets PaintEmptyArea show the new text at once.
    viewport()->update();
}

// --- column persistence --------------------------------------------------

QString CListCtrlEx::KeyPrefix() const
{
    // Example: parent id 254, list id 7 and layout 3 give "0x000000fe_0x00000007_03_". Width keys
    // then add "00", "01" and so on, and order keys add "o_00" and so on.
    return QString::asprintf("0x%08lx_0x%08lx_%02i_", static_cast<unsigned long>(ControlIdOf(parentWidget())),
                             static_cast<unsigned long>(objectName().toUInt()), m_layoutId);
}

QString CListCtrlEx::ColumnWidthKey(int column) const
{
    return KeyPrefix() + QString::asprintf("%02i", column);
}

QString CListCtrlEx::ColumnOrderKey(int column) const
{
    return KeyPrefix() + QString::asprintf("o_%02i", column);
}

int CListCtrlEx::InsertColumn(int index, const QString &heading, int format, int width, int subItem)
{
    if (m_layoutId > 0) {
        // The width is looked up by the index the column is inserted at, so a column finds its
        // stored width only when it is inserted at the same index each time.
        width = GetProfileInt(QString::fromLatin1(kListColumnWidthSection), ColumnWidthKey(index), width);
        if (width < kMinimumWidth)
            width = kMinimumWidth;
    }
    return CListCtrlExHelper::InsertColumn(index, heading, format, width, subItem);
}

void CListCtrlEx::SaveColumnWidths()
{
    if (m_layoutId <= 0)
        return;
    const QString section = QString::fromLatin1(kListColumnWidthSection);
    for (int column = 0; column < GetColumnCount(); ++column) {
        WriteProfileInt(section, ColumnWidthKey(column), GetColumnWidth(column));
        // The stored order is the column's display position, which RestoreColumnOrder reads back.
        WriteProfileInt(section, ColumnOrderKey(column), IndexToOrder(column));
    }
}

void CListCtrlEx::RestoreColumnOrder()
{
    if (m_layoutId <= 0)
        return;
    const int count = GetColumnCount();
    // columnAt maps each display position to the logical column that belongs there. -1 marks a
    // free position, so a second column claiming the same position is caught.
    std::vector<int> columnAt(size_t(count), -1);
    for (int column = 0; column < count; ++column) {
        const int position = GetProfileInt(QString::fromLatin1(kListColumnWidthSection), ColumnOrderKey(column), -1);
        // A partial or inconsistent set is not applied at all.
        if (position < 0 || position >= count || columnAt[size_t(position)] >= 0)
            return;
        columnAt[size_t(position)] = column;
    }
    // Positions are filled left to right. Moving a section to position p shifts only the sections
    // at p and to its right, so the ones already placed stay put. Example: stored orders 2, 0, 1
    // for columns 0, 1, 2 give columnAt [1, 2, 0].
    for (int position = 0; position < count; ++position)
        header()->moveSection(header()->visualIndex(columnAt[size_t(position)]), position);
}

// --- geometry and scrolling ---------------------------------------------------

int CListCtrlEx::ColumnLeftOffset(int column) const
{
    int offset = 0;
    // Sums the widths of the shown sections before the column. With widths 50, 80 and 60 in
    // display order and the middle section hidden, the column at position 2 starts at 50.
    for (int position = 0; position < IndexToOrder(column); ++position) {
        const int shown = OrderToIndex(position);
        if (!header()->isSectionHidden(shown))
            offset += header()->sectionSize(shown);
    }
    return offset;
}

void CListCtrlEx::EnsureColumnVisible(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    const int offset = ColumnLeftOffset(column);
    const int left = offset - horizontalOffset();
    // Scrolls only when the column is cut off on either side, and then puts its left edge at the
    // view's left.
    if (left < 0 || left + GetColumnWidth(column) > viewport()->width())
        horizontalScrollBar()->setValue(offset);
}

bool CListCtrlEx::GetEditRect(QRect &rect, int row, int column)
{
    rect = QRect();
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= header()->count() ||
        GetColumnWidth(column) < kMinimumWidth)
        return false;
    // The row is scrolled into view before the cell is measured.
    EnsureVisible(row, true);
    const int offset = ColumnLeftOffset(column);
    int left = offset - horizontalOffset();
    const int width = GetColumnWidth(column);
    if (left < 0 || left + width > viewport()->width()) {
        horizontalScrollBar()->setValue(offset);
        // left is worked out again from horizontalOffset, because the scroll bar may stop short of
        // offset at its maximum.
        left = offset - horizontalOffset();
    }
    QRect cell;
    if (!GetCellRect(row, column, 0, cell))
        return false;
    int start = left;
    // In LabelColumn the editor's left edge comes from the rectangle GetCellRect returns for kind
    // 2, not from the column's left.
    if (column == LabelColumn()) {
        QRect label;
        GetCellRect(row, column, 2, label);
        start = label.left();
    }
    // The right edge is clipped to the viewport, so a column wider than the view gives an editor
    // that ends at the view's edge. A QRect built from two points has right - 1 as its last pixel
    // inside.
    const int right = qMin(left + width, viewport()->width());
    rect = QRect(QPoint(start, cell.top()), QPoint(right - 1, cell.bottom()));
    return !rect.isEmpty();
}

bool CListCtrlEx::AfterCursorKey()
{
    const int row = GetFirstSelectedItem();
    QRect cell;
    // m_editCursor is a display position; OrderToIndex turns it into the column to measure.
    if (row >= 0 && GetCellRect(row, OrderToIndex(m_editCursor), 0, cell)) {
        // Scrolls by the overhang: a cell whose right is 519 in a 480-pixel viewport moves the bar
        // 40 to the right, and a cell whose left is -30 moves it 30 to the left.
        if (cell.right() + 1 > viewport()->width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.right() + 1 - viewport()->width());
        else if (cell.left() < 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left());
    }
    viewport()->update();
    return true;
}

void CListCtrlEx::OnVerticalValueChanged()
{
    // The action is read and reset in one step, so a later setValue sees SliderNoAction and is not
    // mirrored.
    const int action = std::exchange(m_verticalAction, 0);
    if (!m_partner || action == QAbstractSlider::SliderNoAction)
        return;
    const int top = GetTopIndex();
    const int bottom = top + GetCountPerPage();
    // Scrolling up asks the partner to show this list's bottom row, and scrolling down its top
    // row; dragging and any other action ask for both, bottom first.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        m_partner->EnsureVisible(bottom, false);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        m_partner->EnsureVisible(top, false);
        break;
    default:
        m_partner->EnsureVisible(bottom, false);
        m_partner->EnsureVisible(top, false);
        break;
    }
}

void CListCtrlEx::OnHorizontalValueChanged(int position)
{
    const int action = std::exchange(m_horizontalAction, 0);
    // Only user scrolls are forwarded, and only when m_forwardHScroll is set; the sort band is
    // invalidated on every change.
    if (m_forwardHScroll && action != QAbstractSlider::SliderNoAction)
        emit HorizontalScrolled(position);
    InvalidateSortBand();
}

// --- painting -------------------------------------------------------------------

bool CListCtrlEx::PaintEmptyArea(QPaintEvent *)
{
    // Returning false lets normal painting run: for a list with rows, or for a list with no empty
    // text.
    if (GetItemCount() > 0 || m_emptyText.isEmpty())
        return false;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(QApplication::font());
    // The text is centred at the top and wrapped to the viewport's width.
    painter.drawText(viewport()->rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
    return true;
}

// --- input ------------------------------------------------------------------------

void CListCtrlEx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves the edit cursor one column on and Shift+Enter one column back; repaint draws
        // the moved cursor at once rather than on a later update.
        MoveEditColumn((event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        viewport()->repaint();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // A printable character with no Ctrl, Alt or Meta starts an edit of the cursor cell that
    // carries the character. Shift is allowed, so capital letters also start an edit.
    if (plain && !text.isEmpty() && text.front().isPrint()) {
        const int row = GetFirstSelectedItem();
        const int column = OrderToIndex(m_editCursor);
        // Without a selected row or a cursor column, the key goes to the normal list handling.
        if (row >= 0 && column >= 0) {
            emit BeginLabelEdit(row, column, text, kEditStartChar);
            return;
        }
    }
    CListCtrlExHelper::keyPressEvent(event);
}

void CListCtrlEx::ClickEdit(QMouseEvent *event, bool doubleClick)
{
    const QPoint point = event->position().toPoint();
    int column = -1;
    unsigned flags = 0;
    const int row = SubItemHitTest(point, &column, &flags);
    const int previous = m_editCursor;
    // A click outside every column sets the cursor to -1, so no edit can start from that click.
    m_editCursor = column >= 0 ? IndexToOrder(column) : -1;
    if (column >= 0)
        EnsureColumnVisible(column);
    // The focus state is read before PressDefault changes it, so only a click on a row that was
    // already focused can start an edit.
    const bool wasFocused = row >= 0 && GetItemState(row, LVIS_FOCUSED);
    // When PressDefault returns false, the click ends here with no edit and no repaint.
    if (!PressDefault(event, doubleClick))
        return;
    // A click on the cell under the cursor of the focused row, or a double
    // click on any cell of it, asks for an editor; not on the row's images.
    const bool sameCell = doubleClick || m_editCursor == previous;
    // In column 0 only a hit on the item label counts; any other column accepts a hit anywhere in
    // the cell.
    if (wasFocused && m_editCursor >= 0 && sameCell && (column != 0 || (flags & LVHT_ONITEMLABEL)))
        emit BeginLabelEdit(row, column, GetItemText(row, column), kEditStartClick);
    viewport()->update();
}

void CListCtrlEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The press leaves the selection alone.
        ShowContextMenu(event->position().toPoint(), false);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        ClickEdit(event, false);
    else
        CListCtrlExHelper::mousePressEvent(event);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ClickEdit(event, true);
    else
        CListCtrlExHelper::mouseDoubleClickEvent(event);
}

void CListCtrlEx::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu opened on the press already.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ShowContextMenu(QPoint(), true);
    event->accept();
}

void CListCtrlEx::ShowContextMenu(const QPoint &point, bool fromKeyboard)
{
    // No menu is shown for a list without a menu id or without the focus.
    if (m_menuId == 0 || !hasFocus())
        return;
    const int selected = GetFirstSelectedItem();
    QPoint at = point;
    if (fromKeyboard) {
        QRect icon;
        GetCellRect(selected, 0, 1, icon);
        // From the keyboard the menu opens half the rectangle's height inside the selected row's
        // kind-1 rectangle. A top above the view is clamped to 0, and a left edge before the view
        // gives x equal to that half, so the point stays inside the viewport.
        if (icon.top() < 0)
            icon.setTop(0);
        const int half = icon.height() / 2;
        at = QPoint(icon.left() < 0 ? half : icon.left() + half, icon.top() + half);
    }
    std::unique_ptr<QMenu> menu = LoadPopupMenu(m_menuId, this);
    if (!menu)
        return;
    AdjustContextMenu(menu.get(), selected >= 0);
    // The command id travels in each action's data; an action without int data emits 0.
    connect(menu.get(), &QMenu::triggered, this,
            [this](QAction *action) { emit CommandTriggered(action->data().toInt()); });
    // Listeners can change the menu after AdjustContextMenu and before it shows.
    emit ContextMenuAboutToShow(m_menuId, menu.get());
    // The menu is kept in a member so the non-blocking popup outlives this call; the next menu
    // replaces the previous one and deletes it.
    m_contextMenu = std::move(menu);
    m_contextMenu->popup(viewport()->mapToGlobal(at));
}

void CListCtrlEx::AdjustContextMenu(QMenu *menu, bool rowSelected) const
{
    // For every menu, the commands that need a row are disabled when no row is selected. Some
    // menus also get templates, toolbar images or a check on what the clipboard holds.
    switch (m_menuId) {
    case kIdMenuCostRecords:
        if (!rowSelected)
            Disable(menu, kCmdDeleteCostRecords);
        BuildTemplatesMenu(menu, true);
        break;
    case kIdMenuCostRecordsExtended:
        BuildTemplatesMenu(menu, true);
        break;
    case kIdMenuPriceList:
        if (!rowSelected)
            Disable(menu, kCmdDeletePriceRows);
        break;
    case kIdMenuRecords:
        SetMenuImagesFromToolbar(menu, kIdToolbarRecords);
        if (!rowSelected)
            Disable(menu, kCmdDeleteRecord);
        break;
    case kIdMenuSummaryParts:
        if (!rowSelected) {
            Disable(menu, kCmdOpenPart);
            Disable(menu, kCmdLocatePart);
            Disable(menu, kCmdDetachPart);
        }
        break;
    case kIdMenuOverheadLines:
        SetMenuImagesFromToolbar(menu, kIdToolbarOverheadLines);
        if (!rowSelected) {
            Disable(menu, kCmdEditCopy);
            Disable(menu, kCmdDeleteOverheadLines);
        }
        // Only overhead lines on the clipboard can be pasted here.
        if (GetClipboardItemId() != 2)
            Disable(menu, kCmdEditPaste);
        break;
    case kIdMenuSignatures:
        SetMenuImagesFromToolbar(menu, kIdToolbarSignatures);
        if (!rowSelected) {
            Disable(menu, kCmdEditCopy);
            Disable(menu, kCmdDeleteSignatures);
        }
        if (GetClipboardItemId() != 3)
            Disable(menu, kCmdEditPaste);
        break;
    default:
        break;
    }
}
