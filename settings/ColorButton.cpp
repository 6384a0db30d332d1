/*
 * Draws a colour swatch on a tool button and lets the user pick another colour with the standard
 * colour dialog. Colours travel as COLORREF integers, and two static helpers convert them to and
 * from QColor.
 */
#include "settings/ColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

CColorButton::CColorButton(QWidget *parent) : QToolButton(parent)
{
    setIconSize(QSize(28, 12));
    connect(this, &QToolButton::clicked, this, &CColorButton::Choose);
    SetColour(0);
}

QColor CColorButton::ToColor(int colorRef)
{
    // The low byte is red, the next is green and the third is blue. For example, 0x00FF8040 gives
    // red 0x40, green 0x80 and blue 0xFF. The top byte is ignored.
    const unsigned v = unsigned(colorRef);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int CColorButton::ToColorRef(const QColor &colour)
{
    return int(unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16));
}

void CColorButton::SetColour(int colorRef)
{
    m_nColour = colorRef;
    QPixmap swatch(iconSize());
    swatch.fill(ToColor(colorRef));
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

void CColorButton::Choose()
{
    // The default colour goes into the dialog's first custom slot, so the user can return to it.
    QColorDialog::setCustomColor(0, ToColor(m_nDefault));
    const QColor chosen = QColorDialog::getColor(ToColor(m_nColour), this);
    // Cancelling the dialog gives an invalid colour, so the colour stays and no signal is sent.
    if (!chosen.isValid())
        return;
    SetColour(ToColorRef(chosen));
    emit ColourChanged(m_nColour);
}
