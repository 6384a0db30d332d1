/*
 * Draws a label by hand. The background colour fills the whole widget, and then either an icon is
 * centred in the contents or the text is drawn in the text colour, offset by the margins. The
 * colour and font setters repaint at once only when asked; the margin and icon setters schedule an
 * update instead.
 */
#include "shell/controls/ColorLabel.h"

#include <QPainter>
#include <QStyle>

CColorLabel::CColorLabel(QWidget *parent) : QLabel(parent)
{
    // The starting colours are taken from the palette's button roles.
    m_textColor = palette().color(QPalette::ButtonText);
    m_backColor = palette().color(QPalette::Button);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CColorLabel::SetBackColor(const QColor &color, bool redraw)
{
    m_backColor = color;
    Redraw(redraw);
}

void CColorLabel::SetTextColor(const QColor &color, bool redraw)
{
    m_textColor = color;
    Redraw(redraw);
}

void CColorLabel::SetBold(bool bold, bool redraw)
{
    m_bold = bold;
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
    Redraw(redraw);
}

void CColorLabel::SetLabelFont(const QFont &labelFont, bool redraw)
{
    QFont chosen = labelFont;
    // Keeps the bold switch across a font change.
    chosen.setBold(m_bold);
    setFont(chosen);
    Redraw(redraw);
}

void CColorLabel::SetMargins(int left, int top)
{
    m_leftMargin = left;
    m_topMargin = top;
    update();
}

void CColorLabel::SetIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void CColorLabel::Redraw(bool redraw)
{
    if (redraw)
        repaint();
}

void CColorLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(rect(), m_backColor);
    if (!m_icon.isNull()) {
        const int extent = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
        // Centres the large-icon square on the contents, one pixel right and down; for example,
        // extent 32 and centre (50,20) give a top-left corner of (35,5).
        const QRect iconRect(area.center().x() - extent / 2 + 1, area.center().y() - extent / 2 + 1, extent, extent);
        m_icon.paint(&painter, iconRect);
        return;
    }
    const QRect textRect = area.adjusted(m_leftMargin, m_topMargin, 0, 0);
    const Qt::Alignment align = alignment();
    // Horizontal centre takes precedence over right, and right over left, when several bits are
    // set.
    int flags = (align & Qt::AlignHCenter) ? Qt::AlignHCenter
                : (align & Qt::AlignRight) ? Qt::AlignRight
                                           : Qt::AlignLeft;
    if (align & Qt::AlignVCenter)
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    else
        flags |= Qt::AlignTop | Qt::TextWordWrap;
    painter.setFont(font());
    painter.setPen(m_textColor);
    painter.drawText(textRect, flags, text());
}
