/*
 * Draws each row of a report list cell by cell, in the header's visual column order, with colours
 * and font chosen from bits in the row's item data. GetRowStyle turns those flags into a style.
 * DrawCustomItem applies that style unless the row is shown as selected, in which case the
 * palette's highlight colours are used instead.
 */
#include "shell/controls/StyledListCtrl.h"

#include <QHeaderView>
#include <QPainter>

CStyledListCtrl::CStyledListCtrl(QWidget *parent) : CListCtrlExHelper(parent) {}

CStyledListCtrl::RowStyle CStyledListCtrl::GetRowStyle(int row) const
{
    const qint64 flags = GetItemData(row);
    const QPalette &colors = palette();
    RowStyle style;
    // Example: flags 0x5 give the dark background and italic text in the normal text colour.
    style.background = colors.color((flags & 0x1) ? QPalette::Dark : QPalette::Button);
    style.text = (flags & 0x8) ? QColor(128, 0, 0) : colors.color(QPalette::Text);
    style.bold = flags & 0x2;
    style.italic = flags & 0x4;
    return style;
}

void CStyledListCtrl::DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const
{
    const RowStyle style = GetRowStyle(row);
    // A selected row keeps its normal look while the list lacks focus, unless the
    // show-selection-always style is set.
    const bool selected =
        (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) && (hasFocus() || (GetStyle() & LVS_SHOWSELALWAYS));
    const QPalette &colors = palette();
    QFont rowFont = font();
    rowFont.setBold(style.bold);
    rowFont.setItalic(style.italic);
    painter->save();
    painter->setFont(rowFont);
    const QFontMetrics metrics(rowFont);
    const QHeaderView *head = header();
    const int margin = metrics.horizontalAdvance(QLatin1Char(' '));
    // Starting at minus the horizontal scroll offset keeps the cells lined up with the scrolled
    // header.
    int x = -horizontalOffset();
    for (int position = 0; position < head->count(); ++position) {
        const int column = head->logicalIndex(position);
        if (column < 0 || head->isSectionHidden(column))
            continue;
        const QRect cell(x, rowRect.top(), head->sectionSize(column), rowRect.height());
        x += cell.width();
        // Cells wholly outside the viewport are skipped, but x has already advanced, so later
        // cells keep their place.
        if (cell.right() < 0 || cell.left() > viewport()->width())
            continue;
        painter->fillRect(cell, selected ? colors.color(QPalette::Highlight) : style.background);
        painter->setPen(selected ? colors.color(QPalette::HighlightedText) : style.text);
        const int format = GetColumn(column).format & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                    : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        // One space's width of padding on each side; text that is too long is cut to fit and ends
        // in an ellipsis.
        const QRect textRect = cell.adjusted(margin, 0, -margin, 0);
        painter->drawText(textRect, int(align) | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(GetItemText(row, column), Qt::ElideRight, textRect.width()));
    }
    // Restores the caller's font and pen.
    painter->restore();
}
