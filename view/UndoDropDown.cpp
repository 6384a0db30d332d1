/*
 * Implements the toolbar drop-down from which the user picks how many undo or redo steps to run.
 * CUndoDropDown is a frameless popup that sizes itself from its entries and paints a frame and a
 * status line. Its child CUndoListWnd paints a window of kVisibleRows entries, highlights from the
 * top row down to the hovered one, and turns mouse, wheel and keys into Choose or Cancel on the
 * popup. OpenUndoDropDown fills the entries from the undo history, newest first, and turns the
 * Chosen signal into a callback with index + 1 steps. InstallUndoDropDown hooks this up once per
 * frame window and tracks the open popup through a slot the popup's destructor clears.
 */
#include "view/UndoDropDown.h"

#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Width floor: the list is never narrower than this text plus padding.
const QString kSampleText = QStringLiteral("Some Undo Action");
const QString kStatusSample = QStringLiteral("Undo ## Actions");

QFont PopupFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

enum ListColour { kWindow, kWindowText, kHighlight, kHighlightBlend };

} // namespace

// --- the list ----------------------------------------------------------------------

CUndoListWnd::CUndoListWnd(CUndoDropDown *popup) : QWidget(popup), m_popup(popup)
{
    setObjectName(QStringLiteral("undoList"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("undoListScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->hide();
    // When actionTriggered fires, sliderPosition already holds the action's target. The blocker
    // stops the reset to m_top from re-signalling, and Scroll then applies the action with
    // clamping and moves the hover.
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        // The bar's own move is replaced by the list's, which also moves the
        // highlight.
        const int position = m_scroll->sliderPosition();
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setSliderPosition(m_top);
        Scroll(action, position);
    });
}

// Starts at the top with the first entry hovered. The bar appears only when entries outnumber the
// visible rows, ranging up to size minus kVisibleRows.
void CUndoListWnd::SetEntries(const QStringList &entries)
{
    m_entries = entries;
    m_top = 0;
    m_hover = 0;
    const bool scrolls = m_entries.size() > kVisibleRows;
    m_scroll->setVisible(scrolls);
    m_scroll->setRange(0, std::max(0, int(m_entries.size()) - kVisibleRows));
    m_scroll->setPageStep(kVisibleRows);
    m_scroll->setSingleStep(1);
    m_scroll->setValue(0);
    update();
}

bool CUndoListWnd::HasScrollBar() const
{
    return !m_scroll->isHidden();
}

void CUndoListWnd::SetHoverIndex(int index)
{
    // An unchanged hover skips repainting. The popup repaints immediately because its status line
    // shows the hovered step count.
    if (index == m_hover)
        return;
    m_hover = index;
    update();
    m_popup->repaint();
}

void CUndoListWnd::SetTopIndex(int top, bool up)
{
    m_top = top;
    {
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(top);
    }
    // Scrolling up moves the hover to the new top row, scrolling down to the last visible row,
    // limited to the last entry.
    SetHoverIndex(up ? top : std::min(top + kVisibleRows - 1, int(m_entries.size()) - 1));
    update();
}

// With 25 entries and 10 visible rows, the highest top is 15, so a page down from top 12 gives 22,
// clamped to 15. position is used only for SliderMove.
void CUndoListWnd::Scroll(int action, int position)
{
    const int highest = std::max(0, int(m_entries.size()) - kVisibleRows);
    int top = m_top;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        top -= 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        top += 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        top -= kVisibleRows;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        top += kVisibleRows;
        break;
    case QAbstractSlider::SliderToMinimum:
        top = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        top = highest;
        break;
    case QAbstractSlider::SliderMove:
        top = position;
        break;
    default:
        return;
    }
    top = std::clamp(top, 0, highest);
    if (top == m_top)
        return;
    SetTopIndex(top, top < m_top);
}

void CUndoListWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int width = HasScrollBar() ? this->width() - m_scroll->width() : this->width();
    painter.fillRect(rect(), m_popup->GetListColour(kWindow));
    // The band spans every row from the top down to the hovered one, marking all steps that will
    // be taken.
    if (m_hover >= m_top) {
        const QRect band(0, 0, width, m_rowHeight * (m_hover - m_top + 1) - 1);
        painter.fillRect(band, m_popup->GetListColour(kHighlightBlend));
        painter.setPen(m_popup->GetListColour(kHighlight));
        painter.drawRect(band.adjusted(0, 0, -1, -1));
    }
    painter.setFont(font());
    painter.setPen(m_popup->GetListColour(kWindowText));
    const int end = std::min(int(m_entries.size()), m_top + kVisibleRows);
    for (int i = m_top; i < end; ++i) {
        const QRect row(0, (i - m_top) * m_rowHeight, width, m_rowHeight);
        painter.drawText(row.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_entries[i]);
    }
}

void CUndoListWnd::mouseMoveEvent(QMouseEvent *event)
{
    // Row under the cursor; the max guards against a zero row height before SetRowHeight has run.
    const int index = int(event->position().y()) / std::max(1, m_rowHeight) + m_top;
    if (index >= 0 && index < m_entries.size())
        SetHoverIndex(index);
}

void CUndoListWnd::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the list does not choose.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_popup->Choose();
}

void CUndoListWnd::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_popup->Choose();
        return;
    case Qt::Key_Escape:
        m_popup->Cancel();
        return;
    case Qt::Key_PageUp:
        Scroll(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        Scroll(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Home:
        Scroll(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        Scroll(QAbstractSlider::SliderToMaximum);
        return;
    case Qt::Key_Up:
        Scroll(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        Scroll(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CUndoListWnd::wheelEvent(QWheelEvent *event)
{
    // Each wheel event moves one row, whatever the size of the delta.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        Scroll(delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

void CUndoListWnd::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A popup's own focus moves (opening a menu of the style) are not a loss.
    if (event->reason() != Qt::PopupFocusReason)
        m_popup->Cancel();
}

void CUndoListWnd::resizeEvent(QResizeEvent *)
{
    // Puts the bar along the right edge at the style's width, the same width paintEvent leaves
    // free of text.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_scroll->setGeometry(width() - barWidth, 0, barWidth, height());
}

// --- the popup ------------------------------------------------------------------------

CUndoDropDown::CUndoDropDown(QWidget *owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("undoDropDown"));
    // close() therefore deletes the popup, both after Choose and after Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new CUndoListWnd(this);
}

// Clears the owner's pointer only if it still refers to this popup, so a newer popup's entry is
// kept.
CUndoDropDown::~CUndoDropDown()
{
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
}

void CUndoDropDown::SetActions(const QStringList &entries)
{
    m_entries = entries;
    m_list->SetEntries(entries);
}

// Per-channel linear blend toward b with integer division and alpha dropped. For red 0 toward 255
// at 90 percent, 0 + 255*90/100 gives 229.
QColor CUndoDropDown::Blend(const QColor &a, const QColor &b, int percent)
{
    return QColor(a.red() + (b.red() - a.red()) * percent / 100, a.green() + (b.green() - a.green()) * percent / 100,
                  a.blue() + (b.blue() - a.blue()) * percent / 100);
}

QColor CUndoDropDown::GetListColour(int which) const
{
    const QPalette &p = palette();
    switch (which) {
    case kWindowText:
        return p.color(QPalette::Text);
    case kHighlight:
        return p.color(QPalette::Highlight);
    case kHighlightBlend:
        return Blend(p.color(QPalette::Highlight), p.color(QPalette::Base), 90);
    default:
        return p.color(QPalette::Base);
    }
}

// Rows are font height + 4. Width is the widest entry (or the sample) + 4, plus the scroll-bar
// extent + 6. Height adds the status line and 9 pixels of frame. If the popup would reach the
// screen's right edge, it is right-aligned at alternativeRight instead.
bool CUndoDropDown::Show(QPoint topLeft, int alternativeRight, QWidget *owner, int command, bool undo)
{
    Q_UNUSED(owner);
    m_undo = undo;
    m_command = command;
    const QFont font = PopupFont();
    setFont(font);
    m_list->setFont(font);
    const QFontMetrics metrics(font);
    const int rowHeight = metrics.height() + 4;
    int widest = metrics.horizontalAdvance(kSampleText) + 4;
    for (const QString &entry : std::as_const(m_entries))
        widest = std::max(widest, metrics.horizontalAdvance(entry) + 4);
    const int listWidth = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    m_listSize = QSize(listWidth, rowHeight * CUndoListWnd::kVisibleRows);
    m_statusSize = QSize(listWidth, metrics.height() + 6);
    const QSize size(listWidth + 6, m_listSize.height() + m_statusSize.height() + 9);

    QPoint at = topLeft;
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && at.x() + size.width() >= screen->availableGeometry().x() + screen->availableGeometry().width())
        at.setX(alternativeRight - size.width());
    setGeometry(QRect(at, size));

    m_list->SetRowHeight(rowHeight);
    m_list->setGeometry(3, 3, m_listSize.width(), m_listSize.height() - 1);
    show();
    // A popup that did not become visible returns false so the caller can delete it.
    if (!isVisible())
        return false;
    m_list->setFocus(Qt::PopupFocusReason);
    return true;
}

QString CUndoDropDown::GetStatusText() const
{
    // Hover index n means n + 1 steps, with the singular string for one step.
    const int n = m_list->GetHoverIndex();
    if (n < 0)
        return QString();
    const unsigned id =
        m_undo ? (n == 0 ? kIdsUndoStepsOne : kIdsUndoStepsMany) : (n == 0 ? kIdsRedoStepsOne : kIdsRedoStepsMany);
    return LoadString(id).replace(QStringLiteral("%d"), QString::number(n + 1));
}

void CUndoDropDown::Choose()
{
    // m_closing makes Choose and Cancel act only once, even when closing causes a focus-out that
    // calls Cancel.
    if (m_closing)
        return;
    m_closing = true;
    const int index = m_list->GetHoverIndex();
    // Hidden before the signal so the popup is off screen while the handler runs.
    hide();
    // The popup is deleted only once the handler has returned.
    emit Chosen(m_command, index);
    close();
}

void CUndoDropDown::Cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    close();
}

void CUndoDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &p = palette();
    // The list's area is clipped out so this painting does not cover the list.
    painter.setClipRegion(QRegion(rect()).subtracted(m_list->geometry()));
    painter.fillRect(rect(), Blend(p.color(QPalette::Button), p.color(QPalette::Base), 70));
    painter.setPen(p.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_list->GetHoverIndex() != -1) {
        painter.setPen(p.color(QPalette::ButtonText));
        painter.setFont(font());
        const QRect status(QPoint(3, m_listSize.height() + 6),
                           QPoint(m_statusSize.width() + 2, m_listSize.height() + m_statusSize.height() + 5));
        painter.drawText(status, Qt::AlignCenter | Qt::TextSingleLine, GetStatusText());
    }
}

// --- the owner's side ----------------------------------------------------------------

QStringList UndoDropDownEntries(const CUndoHistory &history, bool undo)
{
    // Undo lists positions from current down to 1 and redo from current + 1 up to top, so in both
    // cases entry i means i + 1 steps.
    QStringList entries;
    if (undo) {
        for (int pos = history.GetCurrent(); pos >= 1; --pos)
            entries << history.GetDescription(pos);
    } else {
        for (int pos = history.GetCurrent() + 1; pos <= history.GetTop(); ++pos)
            entries << history.GetDescription(pos);
    }
    return entries;
}

CUndoDropDown *OpenUndoDropDown(const CUndoHistory &history, int command, const QRect &buttonRect, QWidget *owner,
                                std::function<void(bool undo, int steps)> choose)
{
    if (command != kCmdEditUndo && command != kCmdEditRedo)
        return nullptr;
    const bool undo = command == kCmdEditUndo;
    auto *popup = new CUndoDropDown(owner);
    popup->SetActions(UndoDropDownEntries(history, undo));
    // The popup is the connection's context, so the lambda is dropped with it. choose and owner
    // are captured by value.
    QObject::connect(popup, &CUndoDropDown::Chosen, popup, [choose, undo, owner](int, int index) {
        if (owner)
            owner->activateWindow();
        if (choose)
            choose(undo, index + 1);
    });
    // The popup opens one pixel below the button's bottom-left corner. The alternative right edge
    // aligns with the button's right side.
    if (!popup->Show(buttonRect.bottomLeft() + QPoint(0, 1), buttonRect.right() + 1, owner, command, undo)) {
        delete popup;
        return nullptr;
    }
    return popup;
}

namespace {
// The frame's open popup, one at a time.
class CUndoDropDownOwner : public QObject
{
public:
    using QObject::QObject;
    // Detaches the open popup so its destructor does not write into this destroyed object.
    ~CUndoDropDownOwner() override
    {
        if (m_popup)
            m_popup->SetOwnerSlot(nullptr);
    }
    CUndoDropDown *m_popup = nullptr;
};
} // namespace

void InstallUndoDropDown(IVelmFrame *frame)
{
    QWidget *window = frame ? frame->GetWindow() : nullptr;
    // One owner per window: a second call finds the named child and returns.
    if (!window || window->findChild<QObject *>(QStringLiteral("undoDropDownOwner"), Qt::FindDirectChildrenOnly))
        return;
    auto *owner = new CUndoDropDownOwner(window);
    owner->setObjectName(QStringLiteral("undoDropDownOwner"));
    // The owner is the window's child: the call never outlives the frame.
    frame->ConnectToolbarDropDown(owner, [frame, window, owner](int command, QToolButton *button) {
        CVelmDoc *doc = frame->GetActiveVelmDoc();
        if (!doc || (command != kCmdEditUndo && command != kCmdEditRedo))
            return;
        const QRect rect = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
        // The callback runs later from the popup and checks that the window still exists before
        // using the frame.
        QPointer<QWidget> guard(window);
        CUndoDropDown *popup =
            OpenUndoDropDown(doc->GetUndoHistory(), command, rect, window, [guard, frame](bool undo, int steps) {
                if (!guard)
                    return;
                if (auto *view = qobject_cast<CVelmView *>(frame->GetActiveVelmView()))
                    view->UndoRedo(undo, steps);
            });
        if (popup) {
            // Records the newest popup. An older popup clears the slot only while it still points
            // to itself.
            owner->m_popup = popup;
            popup->SetOwnerSlot(&owner->m_popup);
        }
    });
}
