/*
 * Turns a QLabel into a clickable link. A left press and release inside the label opens the URL
 * through the desktop's handler, the text colour follows hover and visited state, and the label
 * resizes to its text when auto-size is on. UpdateLook sets font and palette from the state flags,
 * and FitToText refits the geometry after text, URL or font changes.
 */
#include "shell/controls/HyperlinkStatic.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

CHyperlinkStatic::CHyperlinkStatic(QWidget *parent) : QLabel(parent)
{
    // The hover colour is taken from the palette's highlight when the label is made; later palette
    // changes do not update it.
    m_hoverColor = palette().color(QPalette::Highlight);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    UpdateLook();
}

void CHyperlinkStatic::SetURL(const QString &url)
{
    m_url = url;
    SyncTextAndUrl();
    setToolTip(GetURL());
    FitToText();
}

QString CHyperlinkStatic::GetURL() const
{
    // An empty URL falls back to the label's text, so a label whose text is an address needs no
    // SetURL.
    return m_url.isEmpty() ? text() : m_url;
}

void CHyperlinkStatic::SetVisited(bool visited)
{
    m_visited = visited;
    UpdateLook();
}

void CHyperlinkStatic::SetAutoSize(bool on)
{
    m_autoSize = on;
    FitToText();
}

QColor CHyperlinkStatic::GetTextColor() const
{
    if (m_hovering)
        return m_hoverColor;
    return m_visited ? m_visitedColor : m_linkColor;
}

QString CHyperlinkStatic::FailureText()
{
    return QStringLiteral("Unable to open hyperlink:\n\n") +
           QStringLiteral("There is no application associated\nwith the given filename extension.");
}

bool CHyperlinkStatic::OpenURL()
{
    // The URL goes to the handler as one value, never into a command line.
    const QUrl url = QUrl::fromUserInput(GetURL());
    if (url.isValid() && QDesktopServices::openUrl(url)) {
        SetVisited(true);
        return true;
    }
    QApplication::beep();
    VelmMessageBox(FailureText(), MB_OK | MB_ICONWARNING);
    return false;
}

QSize CHyperlinkStatic::sizeHint() const
{
    if (!m_autoSize)
        return QLabel::sizeHint();
    const QFontMetrics metrics(font());
    // The large rectangle with no word-wrap flag measures the text unwrapped. Frame and margin
    // count on both sides, e.g. frame 1 and margin 2 add 6 to each dimension.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text());
    const int margin = 2 * (frameWidth() + this->margin());
    return {bounds.width() + margin, bounds.height() + margin};
}

void CHyperlinkStatic::showEvent(QShowEvent *event)
{
    // Repeated here because the text may have been set or emptied after SetURL.
    SyncTextAndUrl();
    setToolTip(GetURL());
    FitToText();
    QLabel::showEvent(event);
}

void CHyperlinkStatic::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    UpdateLook();
    QLabel::enterEvent(event);
}

void CHyperlinkStatic::leaveEvent(QEvent *event)
{
    m_hovering = false;
    UpdateLook();
    QLabel::leaveEvent(event);
}

void CHyperlinkStatic::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CHyperlinkStatic::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left press followed by a left release inside the label opens the link; moving off
    // before the release cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        OpenURL();
}

void CHyperlinkStatic::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // UpdateLook's own setFont raises FontChange, and m_updating keeps that from refitting in the
    // middle of the update.
    if (event->type() == QEvent::FontChange && !m_updating)
        FitToText();
}

void CHyperlinkStatic::SyncTextAndUrl()
{
    if (text().isEmpty() && !m_url.isEmpty())
        setText(m_url);
}

void CHyperlinkStatic::UpdateLook()
{
    m_updating = true;
    QFont linkFont = font();
    linkFont.setUnderline(m_underline);
    setFont(linkFont);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, GetTextColor());
    setPalette(colors);
    m_updating = false;
    update();
}

void CHyperlinkStatic::FitToText()
{
    updateGeometry();
    if (!m_autoSize)
        return;
    const QSize size = sizeHint();
    QRect area = geometry();
    const Qt::Alignment align = alignment();
    int left = area.left();
    // The edge matching the alignment stays put: a right-aligned label 100 wide at left 10 that
    // shrinks to 60 gets left 50, which keeps its right edge at 109.
    if (align & Qt::AlignHCenter)
        left = area.center().x() - size.width() / 2;
    else if (align & Qt::AlignRight)
        left = area.right() + 1 - size.width();
    int top = area.top();
    if (align & Qt::AlignVCenter)
        top = area.center().y() - size.height() / 2;
    setGeometry(left, top, size.width(), size.height());
}
