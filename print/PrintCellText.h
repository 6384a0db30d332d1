#pragma once

#include <QString>
#include <QStringView>
#include <string>

class CPrintTableArena;

// The text of a printable cell. A large printout has millions of texts: a
// cell made in its table's arena keeps its text in the same arena, any
// other text is a heap block of the cell's own. Either is freed with the
// cell (or its table); what reads the text gets a view valid while the
// cell lives, or a string of its own (a copy) that outlives the table.
class CPrintCellText
{
public:
    CPrintCellText() = default;
    ~CPrintCellText() { Release(); }
    CPrintCellText(const CPrintCellText &) = delete;
    CPrintCellText &operator=(const CPrintCellText &) = delete;

    // A copy of the text in the arena; null: in the heap.
    void Assign(QStringView text, CPrintTableArena *arena)
    {
        // Most cells of a large printout are empty.
        if (text.isEmpty() && !m_block)
            return;
        AssignText(text, arena);
    }
    CPrintCellText &operator=(QStringView text)
    {
        Assign(text, nullptr);
        return *this;
    }
    CPrintCellText &operator=(const QString &text) { return *this = QStringView(text); }
    void clear() { Assign(QStringView(), nullptr); }

    bool isEmpty() const { return m_block == nullptr; }
    qsizetype size() const { return m_block ? qsizetype(*m_block & kSizeMask) : 0; }
    QStringView View() const
    {
        return m_block ? QStringView(reinterpret_cast<const char16_t *>(m_block + 1), size()) : QStringView();
    }
    // A string of its own, whatever becomes of the cell.
    QString ToString() const { return View().toString(); }
    operator QString() const { return ToString(); }
    // A string over the cell's own characters, not a copy: only for a
    // reader that keeps nothing of it after the call (measuring).
    QString Unowned() const
    {
        return m_block ? QString::fromRawData(reinterpret_cast<const QChar *>(m_block + 1), size()) : QString();
    }
    QString trimmed() const { return View().trimmed().toString(); }
    bool startsWith(QStringView prefix) const { return View().startsWith(prefix); }
    std::string toStdString() const { return ToString().toStdString(); }

    friend bool operator==(const CPrintCellText &a, const CPrintCellText &b) { return a.View() == b.View(); }
    friend bool operator==(const CPrintCellText &a, const QString &b) { return a.View() == QStringView(b); }
    friend bool operator==(const QString &a, const CPrintCellText &b) { return b == a; }
    friend bool operator!=(const CPrintCellText &a, const CPrintCellText &b) { return !(a == b); }
    friend bool operator!=(const CPrintCellText &a, const QString &b) { return !(a == b); }
    friend bool operator!=(const QString &a, const CPrintCellText &b) { return !(b == a); }

private:
    static constexpr quint32 kHeapBit = 0x80000000u;
    static constexpr quint32 kSizeMask = ~kHeapBit;
    void Release();
    void AssignText(QStringView text, CPrintTableArena *arena);

    // The size, its top bit set for a heap block, then the characters;
    // null for an empty text.
    quint32 *m_block = nullptr;
};
