/*
 * Builds the start-up window. CSplashBitmapButton paints a generated gradient picture with the
 * program title. CSplashWnd stacks that picture over a name line, a status label and a hidden
 * progress bar on white. Create centres the window and paints it at once, and SetStatusText
 * repaints synchronously because start-up handles no events between its steps.
 */
#include "shell/common/SplashWnd.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Our own pictures, drawn: a band in the program's colours with its name.
QPixmap DrawSplashBitmap(int kind)
{
    // Kind 0 gives the large 420x140 picture; any other kind gives the 120x40 one.
    const QSize size = kind == 0 ? QSize(420, 140) : QSize(120, 40);
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    gradient.setColorAt(1, QColor(0x9e, 0x1b, 0x32));
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setBold(true);
    // The title is a third of the picture's height: 46 px for the large picture, 13 px for the
    // small one.
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, LoadString(kIdsProgramTitle));
    return pixmap;
}

} // namespace

CSplashBitmapButton::CSplashBitmapButton(int kind, QWidget *parent)
    : QAbstractButton(parent), m_bitmap(DrawSplashBitmap(kind))
{
    // Fixed to the picture's size, so layouts neither stretch nor shrink it.
    setFixedSize(m_bitmap.size());
    setFocusPolicy(Qt::NoFocus);
}

void CSplashBitmapButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

CSplashWnd::CSplashWnd(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("351"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new CSplashBitmapButton(0, this);
    picture->setObjectName(QStringLiteral("1023"));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto *lines = new QHBoxLayout;
    auto *name = new QLabel(LoadString(kIdsSplashFullName), this);
    name->setObjectName(QStringLiteral("1202"));
    auto *year = new QLabel(QStringLiteral("2009"), this);
    year->setObjectName(QStringLiteral("1203"));
    lines->addWidget(name, 1);
    lines->addWidget(year);
    layout->addLayout(lines);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1147"));
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1191"));
    m_progress->hide();
    layout->addWidget(m_progress);
    // The texts are drawn straight on the white of the window.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Without this the palette's Window colour would not fill the dialog's background.
    setAutoFillBackground(true);
}

bool CSplashWnd::Create(QWidget *parent)
{
    // Passing the current flags keeps the splash-screen and frameless flags, which the
    // one-argument setParent resets.
    if (parent)
        setParent(parent, windowFlags());
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint paints immediately instead of queueing an update that no event processing would
    // deliver.
    repaint();
    return isVisible();
}

void CSplashWnd::SetStatusText(unsigned stringId)
{
    m_status->setText(LoadString(stringId));
    if (isVisible()) {
        // Both repaints run at once. While the window is hidden, only the text is stored.
        m_status->repaint();
        repaint();
    }
}

QString CSplashWnd::GetStatusText() const
{
    return m_status->text();
}

void CSplashWnd::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QDialog::paintEvent(event);
}
