/*
 * Paints only the style's line-edit frame, leaving out the panel and text, so whatever lies
 * beneath shows through.
 */
#include "shell/controls/NoPaintEdit.h"

#include <QPainter>
#include <QStyleOptionFrame>

void CNoPaintEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
}
