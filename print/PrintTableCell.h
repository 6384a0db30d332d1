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

// The layout's results for one cell. Extents are in device units of the
// layout device, each one larger than the text's size (a rectangle's
// right - left + 1); margins, left, top, right, bottom from the effective
// style, in 1/600 inch.
struct CPrintCellLayout
{
    QSize wrappedExtent{0, 0};
    QSize minimumExtent{0, 0};
    QSize naturalExtent{0, 0};
    QMargins margins;
};

// A cell's way to its layout results: null before its table is laid out.
// The readers below share this one pointer in the cell (a union of
// structs that begin alike).
struct CPrintCellLayoutRef
{
    CPrintCellLayout *record;
};

// One extent of a cell, read as a QSize.
template <QSize CPrintCellLayout::*Member>
struct CPrintCellExtent
{
    CPrintCellLayout *record;

    QSize Value() const { return record ? record->*Member : QSize(0, 0); }
    operator QSize() const { return Value(); }
    int width() const { return Value().width(); }
    int height() const { return Value().height(); }
    friend bool operator==(const CPrintCellExtent &a, const QSize &b) { return a.Value() == b; }
    friend bool operator==(const QSize &a, const CPrintCellExtent &b) { return a == b.Value(); }
    friend bool operator!=(const CPrintCellExtent &a, const QSize &b) { return a.Value() != b; }
    friend bool operator!=(const QSize &a, const CPrintCellExtent &b) { return a != b.Value(); }
    template <QSize CPrintCellLayout::*Other>
    friend bool operator==(const CPrintCellExtent &a, const CPrintCellExtent<Other> &b)
    {
        return a.Value() == b.Value();
    }
    template <QSize CPrintCellLayout::*Other>
    friend bool operator!=(const CPrintCellExtent &a, const CPrintCellExtent<Other> &b)
    {
        return a.Value() != b.Value();
    }
};

// A cell's margins, read as QMargins.
struct CPrintCellMargins
{
    CPrintCellLayout *record;

    QMargins Value() const { return record ? record->margins : QMargins(); }
    operator QMargins() const { return Value(); }
    int left() const { return Value().left(); }
    int top() const { return Value().top(); }
    int right() const { return Value().right(); }
    int bottom() const { return Value().bottom(); }
    friend bool operator==(const CPrintCellMargins &a, const QMargins &b) { return a.Value() == b; }
    friend bool operator==(const QMargins &a, const CPrintCellMargins &b) { return a == b.Value(); }
    friend bool operator!=(const CPrintCellMargins &a, const QMargins &b) { return a.Value() != b; }
    friend bool operator!=(const QMargins &a, const CPrintCellMargins &b) { return a != b.Value(); }
};

// One cell of a printable table row. Indents are in 1/600 inch.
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
    // What the layout computed, read as members: the extents and the
    // margins are kept apart from the cell, made only when its table is
    // laid out (a report is built long before, or never laid out whole);
    // before that they read as zero. The layout writes them through its
    // table (CPrintTable::LayoutOf).
    union {
        CPrintCellLayoutRef m_layout{};
        CPrintCellExtent<&CPrintCellLayout::wrappedExtent> m_wrappedExtent;
        CPrintCellExtent<&CPrintCellLayout::minimumExtent> m_minimumExtent;
        CPrintCellExtent<&CPrintCellLayout::naturalExtent> m_naturalExtent;
        CPrintCellMargins m_margins;
    };
    // Marks the page drawing draws; none set by the builders.
    int m_marks = 0;
    quint32 m_textColor = kPrintColorNotSet;
    quint32 m_backColor = kPrintColorNotSet;
    // A character set is a byte; an indent past 54 inches is off any page.
    quint16 m_charset;
    qint16 m_indentX = 0;
    qint16 m_indentY = 0;
    // Columns covered from the cell's own rightwards.
    quint16 m_span = 1;
    quint16 m_style = 0;
    // Written while drawing: the cell lies under another's row span.
    bool m_coveredByRowSpan : 1 = false;
    // The cell does not count in its row's height and is centred over the
    // rows its row span covers.
    bool m_spansRows : 1 = false;
    // Made in its table's arena.
    bool m_inArena : 1 = false;
};

// A value in 1/600 inch at a device resolution, truncated toward zero.
constexpr int ScaleFrom600(int value, int dpi)
{
    return int(qint64(value) * dpi / 600);
}
