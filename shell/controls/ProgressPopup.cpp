/*
 * A top-level tool window with a text block, a progress bar and a Cancel button, shown while long
 * work runs on the calling thread. The work sets the range and position, and must call PeekAndPump
 * often to let events through. During that pump only, an application-wide event filter turns
 * Escape or a release over the button into a cancel, and holds back Quit requests, which are
 * posted again once the pump ends. GoModal disables the owner chain, and the destructor enables it
 * again. After the window is closed, the setters do nothing, so the work can keep calling them
 * safely.
 */
#include "shell/controls/ProgressPopup.h"

#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The number of popups constructed and not yet destroyed, as LiveCount reports it.
int g_liveCount = 0;
// The label's minimum width in pixels, which is also the width used to measure its fixed height.
constexpr int kTextWidth = 390;

} // namespace

// The third parameter is ignored. Without an owner, the popup falls back to the first visible main
// window, or to none.
CProgressPopup::CProgressPopup(QWidget *owner, const QString &caption, bool)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_owner(owner ? owner->window() : MainWindow()), m_baseCaption(caption)
{
    ++g_liveCount;
    // Not a child of its owner: disabling the owner must not disable the
    // popup, and the owner must not delete it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The popup appears without taking focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(m_baseCaption);
    setCursor(Qt::BusyCursor);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("11"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(false);
    // Any length of text: what does not fit is cut, the window keeps its width.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_text->setMinimumWidth(kTextWidth);
    const QFontMetrics metrics(m_text->font());
    QStringList sample;
    // The height is measured from one "M" per line for m_textLines lines, so it stays fixed
    // whatever text is set later.
    for (int i = 0; i < m_textLines; ++i)
        sample.append(QStringLiteral("M"));
    m_text->setFixedHeight(
        metrics.boundingRect(QRect(0, 0, kTextWidth, 1000), 0, sample.join(QLatin1Char('\n'))).height());

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("12"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);

    m_cancel = new QPushButton(LoadString(kIdsCancel), this);
    m_cancel->setObjectName(QStringLiteral("10"));
    // A click reaches the work through PeekAndPump, never as a command.
    m_cancel->setEnabled(false);
    m_cancel->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    // The window takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    layout->addLayout(row);

    qApp->installEventFilter(this);
    // Calling winId creates the native window now, so windowHandle is not null for the
    // transient-parent call below.
    winId();
    if (m_owner && windowHandle() && m_owner->windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    adjustSize();
    PlaceWindow();
    Show();
}

CProgressPopup::~CProgressPopup()
{
    // This enables again whatever window GoModal disabled, even when the popup itself was closed
    // before.
    qApp->removeEventFilter(this);
    if (m_modal) {
        m_modal = false;
        if (m_disabledOwner)
            m_disabledOwner->setEnabled(true);
    }
    --g_liveCount;
}

int CProgressPopup::LiveCount()
{
    return g_liveCount;
}

QWidget *CProgressPopup::MainWindow()
{
    // Returns the first visible QMainWindow in top-level order, or nullptr when there is none.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

void CProgressPopup::PlaceWindow()
{
    const int x = GetProfileInt(QStringLiteral("Settings"), QStringLiteral("X"), -1);
    const int y = GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Y"), -1);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    // The position comes from the profile's Settings X and Y, where -1 means none is saved. A
    // missing or off-screen point centres the popup on its owner: for an owner centred at
    // (500,400) and a 420x120 popup, the popup goes to (290,340).
    if (x < 0 || y < 0 || x >= screenArea.width() || y >= screenArea.height()) {
        const QRect around = m_owner ? m_owner->frameGeometry() : screenArea;
        move(around.center() - QPoint(width() / 2, height() / 2));
    } else {
        move(x, y);
    }
}

bool CProgressPopup::GoModal()
{
    // For the popup, this gives its owner; for any other window, it gives the window of its parent
    // widget.
    const auto ownerOf = [this](QWidget *window) -> QWidget * {
        if (window == this)
            return m_owner;
        QWidget *parent = window->parentWidget();
        return parent ? parent->window() : nullptr;
    };
    QWidget *last = this;
    // The walk climbs while each window is enabled. If the owner is null or already disabled, last
    // stays the popup itself, and the setEnabled(true) below undoes that.
    for (QWidget *next = ownerOf(this); next && next->isEnabled(); next = ownerOf(next))
        last = next;
    last->setEnabled(false);
    m_disabledOwner = last;
    setEnabled(true);
    m_modal = true;
    return true;
}

void CProgressPopup::SetText(const QString &text)
{
    if (m_closed)
        return;
    m_text->setText(text);
}

QString CProgressPopup::GetText() const
{
    return m_text->text();
}

void CProgressPopup::SetRange(int lower, int upper, int step)
{
    if (m_closed)
        return;
    m_lower = lower;
    m_upper = upper;
    m_step = step;
}

int CProgressPopup::SetPos(int pos)
{
    // Once closed, the call changes nothing and returns the current position.
    if (m_closed)
        return m_pos;
    Show();
    const int old = m_pos;
    m_pos = pos;
    int percent = 0;
    // With range 0..200 and pos 51, the result is 25.5 + 0.5, truncated to 26. When lower is not
    // below upper, the percentage stays 0.
    if (m_lower < m_upper)
        percent = int(double(pos - m_lower) * 100.0 / double(m_upper - m_lower) + 0.5);
    // The bar moves with the percentage, as the caption: painting it for
    // every step would cost the work more than its own pumping.
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        setWindowTitle(QStringLiteral("%1 [%2%]").arg(m_baseCaption).arg(percent));
        // The bar is clamped to 0..100, while the caption shows the unclamped percentage.
        m_bar->setValue(qBound(0, percent, 100));
    }
    return old;
}

int CProgressPopup::StepIt()
{
    if (m_closed)
        return m_pos;
    Show();
    return SetPos(m_pos + m_step);
}

void CProgressPopup::Hide()
{
    if (!m_closed && isVisible())
        hide();
}

void CProgressPopup::Show()
{
    if (!m_closed && isHidden())
        show();
}

void CProgressPopup::PeekAndPump(bool escCancels)
{
    if (m_modal && !m_closed && !isActiveWindow()) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
    // After a cancel, events are no longer pumped. The m_pumping flag stops a nested call made
    // while events are processed.
    if (m_cancelled || m_pumping)
        return;
    m_pumping = true;
    m_escCancels = escCancels;
    // The flag is reset here, so only a Quit caught during this pump is posted again.
    m_quitSeen = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_pumping = false;
    // The work is still running: the program's own loop ends after it.
    if (m_quitSeen)
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

void CProgressPopup::OnCancel()
{
    m_cancelled = true;
    Hide();
    // In modal mode, the close is queued, so it runs after the current event has been handled.
    if (m_modal)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (QWidget *main = MainWindow()) {
        main->raise();
        main->activateWindow();
    }
}

bool CProgressPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Outside a pump, every event passes through untouched.
    if (!m_pumping)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (m_escCancels && !m_cancelled && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            OnCancel();
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The button is disabled, so a cancel is detected by where the release falls in global
        // coordinates, not by a clicked signal. This works only in modal mode.
        const QRect button(m_cancel->mapToGlobal(QPoint(0, 0)), m_cancel->size());
        if (m_modal && !m_cancelled && mouse->button() == Qt::LeftButton &&
            button.contains(mouse->globalPosition().toPoint()))
            OnCancel();
        break;
    }
    case QEvent::Quit:
        if (watched == QCoreApplication::instance()) {
            m_quitSeen = true;
            // The Quit is swallowed, so the application loop cannot end in the middle of the work.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CProgressPopup::closeEvent(QCloseEvent *event)
{
    // Closed, the window is gone for good; the work may go on calling.
    m_closed = true;
    event->accept();
}

// The caller owns the popup; destroying it enables again any window that GoModal disabled.
std::unique_ptr<CProgressPopup> CreateProgressPopup(const QString &caption, QWidget *owner)
{
    return std::make_unique<CProgressPopup>(owner, caption);
}
