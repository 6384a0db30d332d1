/*
 * Keeps a cell's text and rarely set parts behind one word: a text block, or a record that took
 * the text over once layout or a rare member needed one. The word's low bits say which it is and
 * whether heap memory must be released. Arena pieces end with their arena. Occupy, Clear and
 * TakeFrom let a row's fixed cell array fill, empty and move slots.
 */
#include "print/PrintTableCell.h"

#include "core/Language.h"
#include "print/MeasureContext.h"
#include "print/PrintTableArena.h"
#include "records/PrintStyles.h"

#include <new>

// A row's slots hold their cells: a large printout has millions.
static_assert(sizeof(CPrintTableCell) <= 16);
// Both pointers keep their two low bits zero, which the word's record and heap flags use.
static_assert(alignof(CPrintCellRecord) >= 4 && alignof(quint32) >= 4);
// One for every cell of a table laid out.
static_assert(sizeof(CPrintCellRecord) <= 56);

void PrintCellWord::AssignText(quintptr &word, QStringView text, CPrintTableArena *arena)
{
    // The text may be a view of the old one: that ends after the copy.
    quint32 *block = PrintTextBlock::Make(text, arena);
    // An arena text or a null block sets no heap bit; with a record the bit is only added, since a
    // heap record may already need it.
    const quintptr heap = arena || !block ? 0 : kHeapParts;
    // With a record, the text pointer is swapped inside it and the word keeps pointing at the
    // record.
    if (CPrintCellRecord *record = Record(word)) {
        quint32 *old = record->text;
        record->text = block;
        word |= heap;
        PrintTextBlock::Free(old);
        return;
    }
    quint32 *old = reinterpret_cast<quint32 *>(word & kPointer);
    word = reinterpret_cast<quintptr>(block) | heap;
    PrintTextBlock::Free(old);
}

CPrintCellRecord &PrintCellWord::MakeRecord(quintptr &word, CPrintTableArena *arena)
{
    auto *record = new (arena ? arena->Allocate(sizeof(CPrintCellRecord)) : ::operator new(sizeof(CPrintCellRecord)))
        CPrintCellRecord;
    // The record takes the text pointer and any heap bit the text carried, and adds the bit itself
    // when made in the heap, so Release later frees both.
    record->text = reinterpret_cast<quint32 *>(word & kPointer);
    record->inHeap = arena == nullptr;
    word = reinterpret_cast<quintptr>(record) | kRecord | (word & kHeapParts) | (arena ? 0 : kHeapParts);
    return *record;
}

void PrintCellWord::Release(quintptr &word)
{
    if (CPrintCellRecord *record = Record(word)) {
        PrintTextBlock::Free(record->text);
        // An arena record stays where it is; only a heap one is deleted.
        if (record->inHeap)
            ::operator delete(record);
    } else {
        PrintTextBlock::Free(reinterpret_cast<quint32 *>(word & kPointer));
    }
    word = 0;
}

CPrintTableCell::CPrintTableCell(const QString &text, int charSet)
{
    Occupy(text, charSet, nullptr);
}

CPrintTableCell::CPrintTableCell(QStringView text, int charSet, CPrintTableArena &arena)
{
    Occupy(text, charSet, &arena);
}

void CPrintTableCell::Occupy(QStringView text, int charSet, CPrintTableArena *arena)
{
    // Example: a charSet of -1 or 1 takes g_nPrintCharset, and 5 stays 5. Empty text leaves the
    // word as it was.
    m_charset = quint8(charSet <= 1 ? g_nPrintCharset : charSet);
    m_occupied = true;
    if (!text.isEmpty())
        PrintCellWord::AssignText(m_text.word, text, arena);
}

void CPrintTableCell::Clear()
{
    // Arena parts are not released: zeroing the word leaves them to end with the arena.
    if (m_text.word & PrintCellWord::kHeapParts)
        PrintCellWord::Release(m_text.word);
    m_text.word = 0;
    m_style = 0;
    m_indentX = 0;
    m_indentY = 0;
    m_charset = 0;
    m_coveredByRowSpan = false;
    m_spansRows = false;
    m_occupied = false;
}

void CPrintTableCell::TakeFrom(CPrintTableCell &other)
{
    // This cell's own parts are released first; the other's word is then copied with its flags.
    Clear();
    m_text.word = other.m_text.word;
    m_style = other.m_style;
    m_indentX = other.m_indentX;
    m_indentY = other.m_indentY;
    m_charset = other.m_charset;
    m_coveredByRowSpan = other.m_coveredByRowSpan;
    m_spansRows = other.m_spansRows;
    m_occupied = other.m_occupied;
    // What the word owns is this one's now.
    other.m_text.word = 0;
    other.Clear();
}

int CPrintTableCell::GetTextFlags(quint16 style, const CPrintStyles &styles)
{
    // Example: a style with center and vbottom set gives AlignHCenter | AlignBottom |
    // TextWordWrap.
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
    const CPrintCellLayout *layout = GetLayout();
    // Without a layout only the indent counts: an indent of 300 at 300 dpi gives 150.
    if (!layout)
        return ScaleFrom600(m_indentY, dpiY);
    // Example at 300 dpi: a wrapped height of 40 with margins of 60 and 60 and no indent gives 40
    // + 30 + 30 = 100.
    return layout->wrappedExtent.height() + ScaleFrom600(layout->margins.top(), dpiY) +
           ScaleFrom600(layout->margins.bottom(), dpiY) + ScaleFrom600(m_indentY, dpiY);
}
