/*
 * Lays out the tree-list grid: the header on top, the rows below it, and a horizontal scroll bar
 * only while the columns are wider than the tree. The bar's value is the negated horizontal offset
 * of the tree. Each scroll request goes through HScrollPosition, which clamps the position and
 * snaps thumb drags to 6-pixel steps, and then sets the tree's offset. Header resizes, container
 * resizes and moves all end in RecalcLayout, which also places the header at the tree's offset.
 * The tree's notifications are re-emitted as the container's own signals, and scrolling is passed
 * on only while forwarding is switched on.
 */
#include "view/treelist/TreeListCtrl.h"

#include "view/treelist/TreeListItemsCtrl.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace {
// A line of the horizontal scroll bar, in pixels.
constexpr int kScrollLine = 6;
} // namespace

CTreeListCtrl::CTreeListCtrl(QWidget *parent, int controlId) : QWidget(parent)
{
    // The control id is kept as the object name, as the scroll bar's id is below.
    setObjectName(QString::number(controlId));
    m_tree = new CTreeListItemsCtrl(this);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QString::number(kIdcTreeListScrollBar));
    m_scrollBar->setSingleStep(kScrollLine);
    // The bar starts disabled and hidden; RecalcLayout shows it once the columns outgrow the tree.
    m_scrollBar->setEnabled(false);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CTreeListCtrl::OnScrollAction);
    // The tree's offset is the negated bar value, so a value of 30 shifts the rows 30 pixels left
    // (offset -30).
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { m_tree->SetScrollOffset(-value); });

    QHeaderView *header = GetHeader();
    connect(header, &QHeaderView::sectionResized, this, &CTreeListCtrl::OnHeaderResized);
    // A moved section changes the column order the delegate paints by, so the rows are repainted.
    connect(header, &QHeaderView::sectionMoved, this, [this] { m_tree->viewport()->update(); });
    connect(header, &QHeaderView::sectionClicked, this, &CTreeListCtrl::HeaderClick);
    connect(header, &QHeaderView::sectionDoubleClicked, this, &CTreeListCtrl::HeaderDblClick);

    // The tree's notifications, as if the tree were the host's own child.
    connect(m_tree, &CMultiTree::SelChanging, this, &CTreeListCtrl::SelChanging);
    connect(m_tree, &CMultiTree::SelChanged, this, &CTreeListCtrl::SelChanged);
    connect(m_tree, &CMultiTree::Click, this, &CTreeListCtrl::Click);
    connect(m_tree, &CMultiTree::RClick, this, &CTreeListCtrl::RClick);
    connect(m_tree, &CMultiTree::BeginRDrag, this, &CTreeListCtrl::BeginRDrag);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { emit DblClick(item); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CTreeListCtrl::ItemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CTreeListCtrl::ItemCollapsed);
    connect(m_tree, &CTreeListItemsCtrl::BeginLabelEdit, this, &CTreeListCtrl::BeginLabelEdit);
    connect(m_tree, &CTreeListItemsCtrl::EndLabelEdit, this, &CTreeListCtrl::EndLabelEdit);
    connect(m_tree, &CTreeListItemsCtrl::KeyDown, this, &CTreeListCtrl::KeyDown);
    connect(m_tree, &CTreeListItemsCtrl::FocusIn, this, &CTreeListCtrl::SetFocus);
    connect(m_tree, &CTreeListItemsCtrl::ContextCommand, this, &CTreeListCtrl::Command);
    connect(m_tree, &CTreeListItemsCtrl::CommitFields, this, &CTreeListCtrl::CommitFields);
    connect(m_tree, &CTreeListItemsCtrl::Reloaded, this, &CTreeListCtrl::Reloaded);
    // Re-emitted only while forwarding is on; SetForwardVScroll also hands the same flag to the
    // tree.
    connect(m_tree, &CMultiTree::VerticalScrolled, this, [this](int position) {
        if (m_bForwardVScroll)
            emit VScroll(position);
    });
    connect(m_tree, &CMultiTree::WheelScrolled, this, [this](int steps) {
        if (m_bForwardVScroll)
            emit WheelScrolled(steps);
    });
}

CTreeListCtrl::~CTreeListCtrl()
{
    // The tree goes first, while the header and the scroll bar it reaches
    // are still there; they tell this container nothing any more.
    GetHeader()->disconnect(this);
    m_scrollBar->disconnect(this);
    m_tree->disconnect(this);
    // The pointer is cleared so that PlaceHeader, ShowScrollPosition and OnSizeOrMove do nothing
    // if they are reached later.
    delete m_tree;
    m_tree = nullptr;
}

QHeaderView *CTreeListCtrl::GetHeader() const
{
    return m_tree->GetHeader();
}

void CTreeListCtrl::SetForwardVScroll(bool forward)
{
    m_bForwardVScroll = forward;
    m_tree->SetForwardVScroll(forward);
}

int CTreeListCtrl::NextWidthMultiple(int total, int width)
{
    // A width of zero or less returns the total unchanged, which avoids a division by zero. With
    // total 250 and width 100 the result is 300; a total of 300 gives 400, because the result
    // always lies beyond the total.
    if (width <= 0)
        return total;
    return width * (total / width + 1);
}

int CTreeListCtrl::HeaderWidth(int total, int width)
{
    // Columns 250 wide in a 400-pixel container give 400; columns 450 wide give 800.
    return total < width ? width : NextWidthMultiple(total, width);
}

int CTreeListCtrl::HScrollPosition(int code, int position, int thumb, int limit, int page)
{
    // The last valid position is the limit less one, and never below 0. Callers pass the bar's
    // maximum + 1, so last equals the maximum.
    const int last = qMax(0, limit - 1);
    switch (code) {
    case SB_LINELEFT:
        return qMax(0, position - kScrollLine);
    case SB_LINERIGHT:
        return qMin(position + kScrollLine, last);
    case SB_PAGELEFT:
        return qMax(position - page, 0);
    case SB_PAGERIGHT:
        return qMin(position + page, last);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The thumb is rounded up to the next multiple of 6 beyond it and capped at last. A thumb
        // at 10 gives 12 and one at 12 gives 18; only 0 stays at 0.
        if (thumb == 0)
            return 0;
        const int stepped = NextWidthMultiple(thumb, kScrollLine);
        return stepped < last ? stepped : last;
    }
    case SB_LEFT:
        return 0;
    case SB_RIGHT:
        return last;
    default:
        // Any other code, SB_ENDSCROLL among them, leaves the position where it is.
        return position;
    }
}

int CTreeListCtrl::HeaderHeight() const
{
    // The header's preferred height, which is also where the tree starts.
    return GetHeader()->sizeHint().height();
}

void CTreeListCtrl::PlaceHeader()
{
    if (!m_tree)
        return;
    // The header's x is the tree's offset (zero or negative), so it slides left with the rows; its
    // width follows HeaderWidth.
    GetHeader()->setGeometry(m_tree->GetScrollOffset(), 0, HeaderWidth(m_tree->GetTotalWidth(), width()),
                             HeaderHeight());
}

void CTreeListCtrl::ShowScrollPosition()
{
    if (!m_tree)
        return;
    // Signals are blocked so that the valueChanged handler does not set the tree's offset again
    // while the bar only shows it.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setValue(-m_tree->GetScrollOffset());
}

void CTreeListCtrl::RecalcLayout()
{
    const int width = this->width();
    const int height = this->height();
    const int headerHeight = HeaderHeight();
    const int barHeight = m_scrollBar->sizeHint().height();
    const int total = m_tree->GetTotalWidth();

    // The tree under the header, down to the bottom or to the scroll bar.
    // Whether the columns fit is seen at the height the tree has (a re-check
    // after every click and key must not move it back and forth).
    const QRect full(0, headerHeight, width, qMax(0, height - headerHeight));
    const QRect aboveBar(0, headerHeight, width, qMax(0, height - headerHeight - barHeight));
    // Any other geometry, such as on the first layout or after a resize, is reset to full height
    // before measuring.
    if (m_tree->geometry() != full && m_tree->geometry() != aboveBar)
        m_tree->setGeometry(full);
    // The tree's layout is brought up to date before its client width is read.
    m_tree->UpdateLayoutNow();
    // The bar is needed only when there are columns and they are wider than the client area, for
    // example 900 pixels of columns in a 700-pixel client.
    const bool needBar = m_tree->HasColumns() && m_tree->ClientWidth() < total;
    // Changing between the full height and the height above the bar can change the client width
    // again, so the layout is updated once more.
    if (m_tree->geometry() != (needBar ? aboveBar : full)) {
        m_tree->setGeometry(needBar ? aboveBar : full);
        m_tree->UpdateLayoutNow();
    }
    if (needBar) {
        const int client = m_tree->ClientWidth();
        const QScrollBar *vertical = m_tree->verticalScrollBar();
        // The horizontal bar stops short of the tree's vertical bar while that bar has a range.
        const bool verticalShown = vertical->maximum() > vertical->minimum();
        const int barWidth = width - (verticalShown ? vertical->sizeHint().width() : 0);
        m_scrollBar->setGeometry(0, height - barHeight, qMax(0, barWidth), barHeight);
        {
            const QSignalBlocker block(m_scrollBar);
            // The range covers the hidden part of the columns and the page step is the visible
            // part: a total of 900 with a client of 700 gives a range of 0 to 200 and a page of
            // 700. Signals are blocked so that clamping to the new range does not move the tree
            // here.
            m_scrollBar->setRange(0, total - client);
            m_scrollBar->setPageStep(client);
        }
        m_scrollBar->setEnabled(true);
        m_scrollBar->show();
        // The rows keep the header's place, within the new range.
        m_tree->SetScrollOffset(GetHeader()->x());
    } else {
        m_scrollBar->setEnabled(false);
        m_scrollBar->hide();
        {
            const QSignalBlocker block(m_scrollBar);
            m_scrollBar->setRange(0, 0);
        }
        // Without the bar, the rows are not scrolled at all.
        m_tree->SetScrollOffset(0);
        m_tree->viewport()->update();
    }
    PlaceHeader();
    m_nLastTotalWidth = total;
}

void CTreeListCtrl::OnHScroll(int code, int thumb)
{
    // The limit and page match what RecalcLayout gave the bar: its maximum + 1 and the tree's
    // client width.
    const int position =
        HScrollPosition(code, m_scrollBar->value(), thumb, m_scrollBar->maximum() + 1, m_tree->ClientWidth());
    m_tree->SetScrollOffset(-position);
    // HScroll carries the new position, which is the negated offset.
    if (m_bForwardHScroll)
        emit HScroll(-m_tree->GetScrollOffset());
}

void CTreeListCtrl::OnScrollAction(int action)
{
    // Qt's slider actions are mapped to the SB_* codes so the bar follows the same rules as
    // OnHScroll; other actions are left to the bar.
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINELEFT;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINERIGHT;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGELEFT;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGERIGHT;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_LEFT;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_RIGHT;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // The bar has moved its thumb by its own rule; ours replaces it.
    const int thumb = m_scrollBar->sliderPosition();
    const int position =
        HScrollPosition(code, m_scrollBar->value(), thumb, m_scrollBar->maximum() + 1, m_tree->ClientWidth());
    // The slider emits actionTriggered before it applies its position, so setting the position
    // here makes the computed one the bar's value.
    m_scrollBar->setSliderPosition(position);
    m_tree->SetScrollOffset(-position);
    if (m_bForwardHScroll)
        emit HScroll(position);
}

void CTreeListCtrl::OnHeaderResized()
{
    // The width before the resize tells a shrinking header from a growing one.
    const int before = m_tree->GetTotalWidth();
    // Scrolled to the end: the columns' right edge stays at the client's.
    const bool atEnd = m_scrollBar->isEnabled() && m_scrollBar->value() == m_scrollBar->maximum();
    m_tree->RecalcTotalWidth();
    RecalcLayout();
    const int total = m_tree->GetTotalWidth();
    const int client = m_tree->ClientWidth();
    // When the columns shrank while scrolled fully right, their right edge is kept at the client's
    // edge: a new total of 900 with a client of 700 gives an offset of -200.
    if (total < before && atEnd && client < total)
        m_tree->SetScrollOffset(client - total);
    m_tree->viewport()->update();
}

void CTreeListCtrl::OnSizeOrMove()
{
    // Skipped once the destructor has deleted the tree.
    if (m_tree)
        RecalcLayout();
}

void CTreeListCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    OnSizeOrMove();
}

void CTreeListCtrl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    OnSizeOrMove();
}

void CTreeListCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Emitted before the base class handles the double click.
    emit DoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void CTreeListCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    // The host's.
    event->ignore();
}
