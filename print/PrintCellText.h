#pragma once

#include <QString>
#include <QStringView>
#include <string>

class CPrintTableArena;

// A text block of a printable cell: its 32-bit size, the top bit set for a
// block of the heap, then the UTF-16 characters. A large printout has
// millions of texts: a cell of a row made in its table's arena keeps its
// text in the same arena, any other text is a heap block of the cell's own.
// Either is freed with the cell (or its table); what reads the text gets a
// view valid while the cell lives, or a string of its own (a copy) that
// outlives the table.
namespace PrintTextBlock {
inline constexpr quint32 kHeapBit = 0x80000000u;
inline constexpr quint32 kSizeMask = ~kHeapBit;

inline qsizetype Size(const quint32 *block)
{
    return block ? qsizetype(*block & kSizeMask) : 0;
}
inline QStringView View(const quint32 *block)
{
    return block ? QStringView(reinterpret_cast<const char16_t *>(block + 1), Size(block)) : QStringView();
}
inline bool InHeap(const quint32 *block)
{
    return block && (*block & kHeapBit);
}
// A copy of the text in the arena (null: in the heap); null for an empty text.
quint32 *Make(QStringView text, CPrintTableArena *arena);
void Free(quint32 *block);
} // namespace PrintTextBlock

// What reads a text: everything through the derived class's Block().
template <class Text>
class CPrintTextReading
{
public:
    bool isEmpty() const { return Block() == nullptr; }
    qsizetype size() const { return PrintTextBlock::Size(Block()); }
    QStringView View() const { return PrintTextBlock::View(Block()); }
    // A string of its own, whatever becomes of the cell.
    QString ToString() const { return View().toString(); }
    operator QString() const { return ToString(); }
    // A string over the cell's own characters, not a copy: only for a
    // reader that keeps nothing of it after the call (measuring).
    QString Unowned() const
    {
        const QStringView view = View();
        return view.isEmpty() ? QString() : QString::fromRawData(reinterpret_cast<const QChar *>(view.data()), view.size());
    }
    QString trimmed() const { return View().trimmed().toString(); }
    bool startsWith(QStringView prefix) const { return View().startsWith(prefix); }
    std::string toStdString() const { return ToString().toStdString(); }

    friend bool operator==(const Text &a, const Text &b) { return a.View() == b.View(); }
    friend bool operator==(const Text &a, const QString &b) { return a.View() == QStringView(b); }
    friend bool operator==(const QString &a, const Text &b) { return b == a; }
    friend bool operator!=(const Text &a, const Text &b) { return !(a == b); }
    friend bool operator!=(const Text &a, const QString &b) { return !(a == b); }
    friend bool operator!=(const QString &a, const Text &b) { return !(b == a); }

private:
    const quint32 *Block() const { return static_cast<const Text *>(this)->Block(); }
};

// A text that owns its block.
class CPrintCellText : public CPrintTextReading<CPrintCellText>
{
public:
    CPrintCellText() = default;
    ~CPrintCellText() { PrintTextBlock::Free(m_block); }
    CPrintCellText(const CPrintCellText &) = delete;
    CPrintCellText &operator=(const CPrintCellText &) = delete;

    // A copy of the text in the arena; null: in the heap.
    void Assign(QStringView text, CPrintTableArena *arena)
    {
        if (text.isEmpty() && !m_block)
            return;
        // The text may be a view of this one's own block.
        quint32 *old = m_block;
        m_block = PrintTextBlock::Make(text, arena);
        PrintTextBlock::Free(old);
    }
    CPrintCellText &operator=(QStringView text)
    {
        Assign(text, nullptr);
        return *this;
    }
    CPrintCellText &operator=(const QString &text) { return *this = QStringView(text); }
    void clear() { Assign(QStringView(), nullptr); }

    const quint32 *Block() const { return m_block; }

private:
    // Null for an empty text.
    quint32 *m_block = nullptr;
};
