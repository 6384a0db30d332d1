/*
 * Saves and restores a window's geometry and maximized state as integer keys in a profile section.
 * The section is named from a layout id or given by the caller. CDialogPlacement, a child of the
 * window, filters the window's events: on the first Show it restores the kept placement, and on
 * every Hide it writes the current one, so a dialog opened again later starts where it was closed.
 */
#include "shell/controls/DialogPlacement.h"

#include "platform/Profile.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

} // namespace

QString PlacementSection(unsigned layoutId)
{
    // Eight hex digits; for example, layout id 306 gives ID=0x00000132.
    return QString::asprintf("ID=0x%08x", layoutId);
}

bool SaveWindowPlacement(const QWidget *window, unsigned layoutId)
{
    return layoutId != 0 && SaveWindowPlacement(window, PlacementSection(layoutId));
}

bool RestoreWindowPlacement(QWidget *window, unsigned layoutId)
{
    return layoutId != 0 && RestoreWindowPlacement(window, PlacementSection(layoutId));
}

bool SaveWindowPlacement(const QWidget *window, const QString &section)
{
    if (!window || section.isEmpty())
        return false;
    // A maximized or minimized window saves its normal geometry, so that a restore has a normal
    // size to return to.
    const QRect area = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
    const int state = window->isMinimized() ? kShowMinimized : window->isMaximized() ? kShowMaximized : kShowNormal;
    WriteProfileInt(section, QStringLiteral("Left"), area.left());
    WriteProfileInt(section, QStringLiteral("Top"), area.top());
    WriteProfileInt(section, QStringLiteral("Right"), area.left() + area.width());
    WriteProfileInt(section, QStringLiteral("Bottom"), area.top() + area.height());
    WriteProfileInt(section, QStringLiteral("Visibility"), 1);
    WriteProfileInt(section, QStringLiteral("State"), state);
    // The valid marker is written last and its write result is returned, so a section whose marker
    // was not written is never restored.
    return WriteProfileInt(section, QStringLiteral("(valid)"), 1);
}

bool RestoreWindowPlacement(QWidget *window, const QString &section, QSize minimumSize)
{
    if (!window || section.isEmpty())
        return false;
    if (GetProfileInt(section, QStringLiteral("(valid)"), 0) != 1)
        return false;
    const int left = GetProfileInt(section, QStringLiteral("Left"), 0);
    const int top = GetProfileInt(section, QStringLiteral("Top"), 0);
    const int right = GetProfileInt(section, QStringLiteral("Right"), 0);
    const int bottom = GetProfileInt(section, QStringLiteral("Bottom"), 0);
    // Rejects an empty or inverted rectangle, and one smaller than minimumSize, where each side of
    // minimumSize counts as at least 1.
    if (right - left < std::max(1, minimumSize.width()) || bottom - top < std::max(1, minimumSize.height()))
        return false;
    QRect area(left, top, right - left, bottom - top);
    // A placement from a larger desktop is pulled back onto a screen.
    if (const QScreen *screen = QGuiApplication::screenAt(area.center()); !screen) {
        if (const QScreen *primary = QGuiApplication::primaryScreen()) {
            const QRect available = primary->availableGeometry();
            area.setSize(area.size().boundedTo(available.size()));
            area.moveTopLeft(available.topLeft());
        }
    }
    window->setGeometry(area);
    // Only the maximized state is reapplied, after the normal geometry is set; a minimized state
    // is not restored.
    if (GetProfileInt(section, QStringLiteral("State"), kShowNormal) == kShowMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

CDialogPlacement::CDialogPlacement(QWidget *window, unsigned layoutId)
    : CDialogPlacement(window, layoutId ? PlacementSection(layoutId) : QString())
{
    m_layoutId = layoutId;
}

CDialogPlacement::CDialogPlacement(QWidget *window, const QString &section)
    : QObject(window), m_window(window), m_section(section)
{
    if (window && !section.isEmpty())
        window->installEventFilter(this);
}

bool CDialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // m_restored stops later shows from overwriting a size the user changed while the window
        // existed.
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            RestoreWindowPlacement(m_window, m_section);
        } else if (event->type() == QEvent::Hide) {
            SaveWindowPlacement(m_window, m_section);
        }
    }
    return QObject::eventFilter(watched, event);
}
