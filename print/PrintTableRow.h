#pragma once

#include "print/PrintTableCell.h"

#include <QString>
#include <memory>
#include <new>
#include <vector>

class CPrintTableArena;

// A row's slots, each owning its cell or empty: in the table's arena for a
// row made there, else in the heap. Slots may be dropped from the end.
class CPrintTableSlots
{
public:
    using Slot = std::unique_ptr<CPrintTableCell>;
    CPrintTableSlots(int count, CPrintTableArena *arena);
    ~CPrintTableSlots();
    CPrintTableSlots(const CPrintTableSlots &) = delete;
    CPrintTableSlots &operator=(const CPrintTableSlots &) = delete;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    Slot &operator[](std::size_t index) { return m_slots[index]; }
    const Slot &operator[](std::size_t index) const { return m_slots[index]; }
    Slot *begin() { return m_slots; }
    Slot *end() { return m_slots + m_count; }
    const Slot *begin() const { return m_slots; }
    const Slot *end() const { return m_slots + m_count; }
    // Frees the cells of the slots from count on and drops those slots.
    void Truncate(std::size_t count);

private:
    Slot *m_slots = nullptr;
    quint32 m_count = 0;
    bool m_inHeap = false;
};

// A row of a printable table: one slot per column, each holding a cell or
// empty. An empty slot widens the nearest cell to its left (see
// CPrintTable::ComputeSpans).
class CPrintTableRow
{
public:
    explicit CPrintTableRow(int slotCount);
    // Its slots and new cells in the arena.
    CPrintTableRow(int slotCount, CPrintTableArena &arena);
    virtual ~CPrintTableRow();
    CPrintTableRow(const CPrintTableRow &) = delete;
    CPrintTableRow &operator=(const CPrintTableRow &) = delete;
    // A row in its table's arena ends with the table's memory; any other is
    // freed here.
    static void operator delete(CPrintTableRow *row, std::destroying_delete_t);

    int GetCellCount() const { return int(m_cells.size()); }
    // Null for an index out of range or an empty slot.
    CPrintTableCell *GetCell(int index) const;
    // An occupied slot only gets the new text (its character set and style
    // stay); an empty one gets a new cell. Null for an index out of range.
    CPrintTableCell *SetCellText(int index, QStringView text, int charSet = -1);
    CPrintTableCell *SetCellText(int index, const QString &text, int charSet = -1)
    {
        return SetCellText(index, QStringView(text), charSet);
    }
    // The text of a string id of this module's string table.
    CPrintTableCell *SetCellTextFromResource(int index, unsigned stringId, int charSet = -1);
    void DeleteCell(int index);

    // Height at the vertical resolution: the tallest cell that does not
    // span rows; 0 without such cells.
    int GetHeight(int dpiY) const;

    // Printed again at the top of every later page of the table.
    int m_isHeader = 0;
    int m_keepWithNext = 0;
    int m_pageBreakBefore = 0;
    // Vertical page from 1, written by pagination; -1 before.
    int m_page = -1;
    CPrintCellText m_reservedText;
    CPrintTableSlots m_cells;
    quint16 m_style = 0;
    // Made in its table's arena.
    bool m_inArena = false;
    quint32 m_textColor = kPrintColorNotSet;
    quint32 m_backColor = kPrintColorNotSet;
    // Set by the builders (headers, items, resources, totals); the layout
    // does not read it.
    int m_kind = 0;
    // Where its new cells are made; null for the heap.
    CPrintTableArena *m_arena = nullptr;
};
