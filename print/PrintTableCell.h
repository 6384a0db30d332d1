#pragma once

#include "print/PrintCellText.h"
#include "print/PrintTableColumn.h"

#include <QMargins>
#include <QSize>
#include <QString>

class CMeasureContext;
class CPrintStyles;
class CPrintTableArena;

// A cell's margins, read and set as QMargins: a style's edges in 1/600
// inch are far below the 54 inches 16 bits hold.
struct CPrintCellEdges
{
    CPrintCellEdges() = default;
    CPrintCellEdges(const QMargins &margins)
        : m_left(Narrow(margins.left())), m_top(Narrow(margins.top())), m_right(Narrow(margins.right())),
          m_bottom(Narrow(margins.bottom()))
    {
    }
    operator QMargins() const { return QMargins(m_left, m_top, m_right, m_bottom); }
    int left() const { return m_left; }
    int top() const { return m_top; }
    int right() const { return m_right; }
    int bottom() const { return m_bottom; }

private:
    static qint16 Narrow(int value) { return qint16(qBound(-32768, value, 32767)); }
    qint16 m_left = 0;
    qint16 m_top = 0;
    qint16 m_right = 0;
    qint16 m_bottom = 0;
};

// The layout's results for one cell. Extents are in device units of the
// layout device, each one larger than the text's size (a rectangle's
// right - left + 1); margins, left, top, right, bottom from the effective
// style, in 1/600 inch.
struct CPrintCellLayout
{
    QSize wrappedExtent{0, 0};
    QSize minimumExtent{0, 0};
    QSize naturalExtent{0, 0};
    CPrintCellEdges margins;
};

// What a cell keeps apart from itself: the layout's results, and the
// members few cells ever set. Made in its table's memory when the table is
// laid out, or in the heap when one of those members is set before; the
// cell's text moves into it then.
struct CPrintCellRecord
{
    CPrintCellLayout layout;
    quint32 *text = nullptr;
    quint32 textColor = kPrintColorNotSet;
    quint32 backColor = kPrintColorNotSet;
    int marks = 0;
    quint16 span = 1;
    bool inHeap = false;
};

// A cell's one word: its text block, or its record once it has one (bit
// 0); bit 1 when the cell owns memory of the heap (a text or a record)
// that ends with it. Both blocks are aligned to 4 at least.
namespace PrintCellWord {
inline constexpr quintptr kRecord = 1;
inline constexpr quintptr kHeapParts = 2;
inline constexpr quintptr kPointer = ~quintptr(3);

inline CPrintCellRecord *Record(quintptr word)
{
    return (word & kRecord) ? reinterpret_cast<CPrintCellRecord *>(word & kPointer) : nullptr;
}
inline const quint32 *Text(quintptr word)
{
    if (word & kRecord)
        return reinterpret_cast<const CPrintCellRecord *>(word & kPointer)->text;
    return reinterpret_cast<const quint32 *>(word & kPointer);
}
// The new text in the arena (null: in the heap).
void AssignText(quintptr &word, QStringView text, CPrintTableArena *arena);
// The record, made in the arena (null: in the heap) when there is none.
CPrintCellRecord &MakeRecord(quintptr &word, CPrintTableArena *arena);
inline CPrintCellRecord &RecordIn(quintptr &word, CPrintTableArena *arena)
{
    CPrintCellRecord *record = Record(word);
    return record ? *record : MakeRecord(word, arena);
}
// Frees what the cell owns in the heap; the word reads empty after.
void Release(quintptr &word);
} // namespace PrintCellWord

// The readers below share the cell's word (a union of structs that begin
// alike): each reads what it names from the text or the record.

// The cell's text, read and set as a string.
struct CPrintCellWordText : CPrintTextReading<CPrintCellWordText>
{
    quintptr word;

    CPrintCellWordText() = default;
    CPrintCellWordText(const CPrintCellWordText &) = delete;
    CPrintCellWordText &operator=(const CPrintCellWordText &) = delete;

    // A copy of the text in the arena; null: in the heap.
    void Assign(QStringView text, CPrintTableArena *arena)
    {
        // Most cells of a large printout are empty.
        if (text.isEmpty() && !PrintCellWord::Text(word))
            return;
        PrintCellWord::AssignText(word, text, arena);
    }
    CPrintCellWordText &operator=(QStringView text)
    {
        Assign(text, nullptr);
        return *this;
    }
    CPrintCellWordText &operator=(const QString &text) { return *this = QStringView(text); }
    void clear() { Assign(QStringView(), nullptr); }

    const quint32 *Block() const { return PrintCellWord::Text(word); }
};

// One extent of a cell, read as a QSize; zero before the layout.
template <QSize CPrintCellLayout::*Member>
struct CPrintCellExtent
{
    quintptr word;

    QSize Value() const
    {
        const CPrintCellRecord *record = PrintCellWord::Record(word);
        return record ? record->layout.*Member : QSize(0, 0);
    }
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

// A cell's margins, read as QMargins; none before the layout.
struct CPrintCellMargins
{
    quintptr word;

    QMargins Value() const
    {
        const CPrintCellRecord *record = PrintCellWord::Record(word);
        return record ? QMargins(record->layout.margins) : QMargins();
    }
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

// A member kept in the record: its default until set. Setting the default
// on a cell without a record makes none.
template <class T, T CPrintCellRecord::*Member, T Default>
struct CPrintCellRecordMember
{
    quintptr word;

    T Value() const
    {
        const CPrintCellRecord *record = PrintCellWord::Record(word);
        return record ? record->*Member : Default;
    }
    operator T() const { return Value(); }
    CPrintCellRecordMember &operator=(T value)
    {
        if (value != Default || PrintCellWord::Record(word))
            PrintCellWord::RecordIn(word, nullptr).*Member = value;
        return *this;
    }
};

class CPrintTableSlots;
class CPrintTableSlot;

// One cell of a printable table row. Indents are in 1/600 inch. A row's
// cells lie in one array of the row's; a cell moved into another slot
// moves there with its text and results.
class CPrintTableCell
{
public:
    // A character set of 1 or less stands for the print language's.
    CPrintTableCell(const QString &text, int charSet);
    // Its text in the arena.
    CPrintTableCell(QStringView text, int charSet, CPrintTableArena &arena);
    ~CPrintTableCell()
    {
        if (m_text.word & PrintCellWord::kHeapParts)
            PrintCellWord::Release(m_text.word);
    }
    CPrintTableCell(const CPrintTableCell &) = delete;
    CPrintTableCell &operator=(const CPrintTableCell &) = delete;

    // Measures the text in the style's font: wrapped in the box's width,
    // and at width 1 (its widest unbreakable word, or the whole line in a
    // single-line style). Either output may be null. Returns 1.
    int Measure(CMeasureContext &dc, QSize box, QSize *wrappedExtent, QSize *minimumExtent, quint16 style) const;
    // Height at the vertical resolution: the wrapped text with the top and
    // bottom margins and the top indent.
    int GetHeight(int dpiY) const;
    // The layout's results; null before the layout.
    const CPrintCellLayout *GetLayout() const
    {
        const CPrintCellRecord *record = PrintCellWord::Record(m_text.word);
        return record ? &record->layout : nullptr;
    }
    // The record, made in the arena when there is none.
    CPrintCellRecord &RecordIn(CPrintTableArena &arena) { return PrintCellWord::RecordIn(m_text.word, &arena); }

    // Qt alignment and wrap flags of text in the style: centred, right or
    // left; vertically centred, bottom or top; one line or word-wrapped.
    static int GetTextFlags(quint16 style, const CPrintStyles &styles);

    // A large printout has millions of cells: one word for the text and
    // whatever is kept apart, read as the members below. The layout's
    // results (extents, margins) read zero before the table is laid out;
    // the layout writes them through its table (CPrintTable::LayoutOf).
    union {
        CPrintCellWordText m_text{};
        CPrintCellExtent<&CPrintCellLayout::wrappedExtent> m_wrappedExtent;
        CPrintCellExtent<&CPrintCellLayout::minimumExtent> m_minimumExtent;
        CPrintCellExtent<&CPrintCellLayout::naturalExtent> m_naturalExtent;
        CPrintCellMargins m_margins;
        // Marks the page drawing draws; none set by the builders.
        CPrintCellRecordMember<int, &CPrintCellRecord::marks, 0> m_marks;
        CPrintCellRecordMember<quint32, &CPrintCellRecord::textColor, kPrintColorNotSet> m_textColor;
        CPrintCellRecordMember<quint32, &CPrintCellRecord::backColor, kPrintColorNotSet> m_backColor;
        // Columns covered from the cell's own rightwards.
        CPrintCellRecordMember<quint16, &CPrintCellRecord::span, 1> m_span;
    };
    quint16 m_style = 0;
    // An indent past 54 inches is off any page.
    qint16 m_indentX = 0;
    qint16 m_indentY = 0;
    // A character set is a byte.
    quint8 m_charset = 0;
    // Written while drawing: the cell lies under another's row span.
    bool m_coveredByRowSpan : 1 = false;
    // The cell does not count in its row's height and is centred over the
    // rows its row span covers.
    bool m_spansRows : 1 = false;

private:
    friend class CPrintTableSlots;
    friend class CPrintTableSlot;
    friend class CPrintTableRow;
    // An empty slot.
    CPrintTableCell() = default;
    // The empty slot takes a cell with the text.
    void Occupy(QStringView text, int charSet, CPrintTableArena *arena);
    // Ends the cell; its slot reads empty.
    void Clear();
    // Takes the other's cell, whose slot reads empty after.
    void TakeFrom(CPrintTableCell &other);

    // The slot holds a cell.
    bool m_occupied : 1 = false;
};

// A value in 1/600 inch at a device resolution, truncated toward zero.
constexpr int ScaleFrom600(int value, int dpi)
{
    return int(qint64(value) * dpi / 600);
}
