#pragma once

#include "print/PrintCellText.h"
#include "print/PrintTableColumn.h"

#include <QMargins>
#include <QSize>
#include <QString>
#include <new>

class CMeasureContext;
class CPrintStyles;
class CPrintTableArena;

// One cell of a printable table row. Margins and indents are in 1/600
// inch; extents in device units of the layout device, each one larger than
// the text's size (a rectangle's right - left + 1).
class CPrintTableCell
{
public:
    // A character set of 1 or less stands for the print language's.
    CPrintTableCell(const QString &text, int charSet);
    // Its text in the arena the cell is made in.
    CPrintTableCell(QStringView text, int charSet, CPrintTableArena &arena);
    virtual ~CPrintTableCell();
    CPrintTableCell(const CPrintTableCell &) = delete;
    CPrintTableCell &operator=(const CPrintTableCell &) = delete;
    // A cell in its table's arena ends with the table's memory; any other
    // is freed here.
    static void operator delete(CPrintTableCell *cell, std::destroying_delete_t);

    // Measures the text in the style's font: wrapped in the box's width,
    // and at width 1 (its widest unbreakable word, or the whole line in a
    // single-line style). Either output may be null. Returns 1.
    int Measure(CMeasureContext &dc, QSize box, QSize *wrappedExtent, QSize *minimumExtent, quint16 style) const;
    // Height at the vertical resolution: the wrapped text with the top and
    // bottom margins and the top indent.
    int GetHeight(int dpiY) const;

    // Qt alignment and wrap flags of text in the style: centred, right or
    // left; vertically centred, bottom or top; one line or word-wrapped.
    static int GetTextFlags(quint16 style, const CPrintStyles &styles);

    // The members in an order that leaves no padding: a large printout
    // has millions of cells.
    CPrintCellText m_text;
    // Marks the page drawing draws; none set by the builders.
    int m_marks = 0;
    int m_charset;
    quint32 m_textColor = kPrintColorNotSet;
    quint32 m_backColor = kPrintColorNotSet;
    // Columns covered from the cell's own rightwards.
    int m_span = 1;
    int m_indentX = 0;
    int m_indentY = 0;
    quint16 m_style = 0;
    // Written while drawing: the cell lies under another's row span.
    bool m_coveredByRowSpan : 1 = false;
    // The cell does not count in its row's height and is centred over the
    // rows its row span covers.
    bool m_spansRows : 1 = false;
    // Made in its table's arena.
    bool m_inArena : 1 = false;
    QSize m_wrappedExtent{0, 0};
    QSize m_minimumExtent{0, 0};
    QSize m_naturalExtent{0, 0};
    // Left, top, right, bottom from the effective style.
    QMargins m_margins;
};

// A value in 1/600 inch at a device resolution, truncated toward zero.
constexpr int ScaleFrom600(int value, int dpi)
{
    return int(qint64(value) * dpi / 600);
}
