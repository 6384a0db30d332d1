/*
 * Paints the comparison list's cells with looks from an installed provider. CellLook asks the
 * provider for a cell's look from its row, column and current text, then puts the read-only grey
 * over the background. DrawSubItemText applies that look around the base class's own text drawing.
 */
#include "docdialogs/PriceOffersListCtrl.h"

#include <QPainter>

CPriceOffersListCtrl::CPriceOffersListCtrl(QWidget *parent) : CListCtrlEx(parent)
{
    m_bold = font();
    m_bold.setBold(true);
}

CPriceOfferCellLook CPriceOffersListCtrl::CellLook(int row, int column) const
{
    CPriceOfferCellLook look;
    if (m_look)
        look = m_look(row, column, GetItemText(row, column));
    // A cell flagged read-only keeps the read-only grey.
    if ((GetCellFlags(row, column) & kCellReadOnlyMask) == 1)
        look.background = QColor(240, 240, 240);
    return look;
}

void CPriceOffersListCtrl::DrawSubItemText(QPainter *painter, const ListCellRecord &cell,
                                           const ListColumnRecord &column, const QRect &rect) const
{
    const CPriceOfferCellLook look = CellLook(cell.row, cell.column);
    // Saving and restoring the painter keeps this cell's pen and font from reaching the next cell
    // drawn.
    painter->save();
    // The selection keeps its own colours.
    if (!(cell.state & LVIS_SELECTED)) {
        if (look.background.isValid())
            painter->fillRect(rect.adjusted(-5, 1, 5, 0), look.background);
        if (look.text.isValid())
            painter->setPen(look.text);
    }
    // Bold is applied outside the selection test, so totals stay bold in selected rows too.
    if (look.bold)
        painter->setFont(m_bold);
    CListCtrlEx::DrawSubItemText(painter, cell, column, rect);
    painter->restore();
}
