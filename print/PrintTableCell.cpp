#include "print/PrintTableCell.h"

#include "core/Language.h"
#include "print/MeasureContext.h"
#include "records/PrintStyles.h"

CPrintTableCell::CPrintTableCell(const QString &text, int charSet)
    : m_charset(charSet <= 1 ? g_nPrintCharset : charSet)
{
    m_text = text;
}


// The layout's results live apart: a cell of a large printout holds only
// what its builder wrote.
static_assert(sizeof(CPrintTableCell) <= 48);

CPrintTableCell::~CPrintTableCell() = default;

void CPrintTableCell::operator delete(CPrintTableCell *cell, std::destroying_delete_t)
{
    const bool inArena = cell->m_inArena;
    cell->~CPrintTableCell();
    if (!inArena)
        ::operator delete(cell);
}

int CPrintTableCell::GetTextFlags(quint16 style, const CPrintStyles &styles)
{
    int flags = Qt::AlignLeft;
    if (styles.GetValue(style, PrintStyleAttr::center))
        flags = Qt::AlignHCenter;
    else if (styles.GetValue(style, PrintStyleAttr::right))
        flags = Qt::AlignRight;
    if (styles.GetValue(style, PrintStyleAttr::vcenter))
        flags |= Qt::AlignVCenter;
    else if (styles.GetValue(style, PrintStyleAttr::vbottom))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    flags |= styles.GetValue(style, PrintStyleAttr::single_line) ? Qt::TextSingleLine : Qt::TextWordWrap;
    return flags;
}

int CPrintTableCell::Measure(CMeasureContext &dc, QSize box, QSize *wrappedExtent, QSize *minimumExtent,
                             quint16 style) const
{
    // Extents count both edges of the calculated rectangle.
    const QSize edges(1, 1);
    dc.CalcTextRects(style, m_charset, m_text.Unowned(), box.width(), wrappedExtent, minimumExtent);
    if (wrappedExtent)
        *wrappedExtent += edges;
    if (minimumExtent)
        *minimumExtent += edges;
    return 1;
}

int CPrintTableCell::GetHeight(int dpiY) const
{
    const CPrintCellLayout *layout = m_layout.record;
    if (!layout)
        return ScaleFrom600(m_indentY, dpiY);
    return layout->wrappedExtent.height() + ScaleFrom600(layout->margins.top(), dpiY) +
           ScaleFrom600(layout->margins.bottom(), dpiY) + ScaleFrom600(m_indentY, dpiY);
}
