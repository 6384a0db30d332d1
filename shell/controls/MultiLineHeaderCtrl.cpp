/*
 * A horizontal header that reserves two text lines of height. Each section gets the style's raised
 * section background, then the model's heading centred and word-wrapped inside a small inset.
 */
#include "shell/controls/MultiLineHeaderCtrl.h"

#include <QPainter>
#include <QStyleOptionHeader>

CMultiLineHeaderCtrl::CMultiLineHeaderCtrl(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

QSize CMultiLineHeaderCtrl::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The height is two sample-text line heights plus 3 pixels; the width is the base header's.
    return {QHeaderView::sizeHint().width(), 2 * metrics.boundingRect(QStringLiteral("test")).height() + 3};
}

void CMultiLineHeaderCtrl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    painter->save();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    // The heading is cut to its first 256 characters.
    painter->drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text.left(256));
    painter->restore();
}
