#pragma once

#include "print/PrintTableCell.h"

#include <QString>
#include <cstddef>
#include <iterator>
#include <new>

class CPrintTableArena;

// One slot of a row, as a reference: read and moved like an owning
// pointer to its cell, null when the slot is empty.
class CPrintTableSlot
{
public:
    explicit CPrintTableSlot(CPrintTableCell *cell) : m_cell(cell) {}
    CPrintTableSlot(const CPrintTableSlot &) = default;
    // The other slot's cell moves here, ending the one here; the other
    // slot reads empty after.
    CPrintTableSlot &operator=(CPrintTableSlot &&other)
    {
        if (other.m_cell != m_cell)
            m_cell->TakeFrom(*other.m_cell);
        return *this;
    }
    CPrintTableSlot &operator=(const CPrintTableSlot &) = delete;

    CPrintTableCell *get() const { return m_cell->m_occupied ? m_cell : nullptr; }
    explicit operator bool() const { return m_cell->m_occupied; }
    CPrintTableCell *operator->() const { return m_cell; }
    CPrintTableCell &operator*() const { return *m_cell; }
    // Ends the cell; the slot reads empty.
    void reset() { m_cell->Clear(); }

private:
    CPrintTableCell *m_cell;
};

// A row's slots: an array of cells, each slot holding one or reading
// empty, in the table's arena for a row made there, else in the heap.
// Slots may be dropped from the end.
class CPrintTableSlots
{
public:
    using Slot = CPrintTableSlot;
    CPrintTableSlots(int count, CPrintTableArena *arena);
    ~CPrintTableSlots();
    CPrintTableSlots(const CPrintTableSlots &) = delete;
    CPrintTableSlots &operator=(const CPrintTableSlots &) = delete;

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CPrintTableSlot;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = CPrintTableSlot;

        iterator() = default;
        explicit iterator(CPrintTableCell *cell) : m_cell(cell) {}
        CPrintTableSlot operator*() const { return CPrintTableSlot(m_cell); }
        iterator &operator++()
        {
            ++m_cell;
            return *this;
        }
        iterator operator++(int)
        {
            iterator was = *this;
            ++m_cell;
            return was;
        }
        friend bool operator==(const iterator &a, const iterator &b) { return a.m_cell == b.m_cell; }

    private:
        CPrintTableCell *m_cell = nullptr;
    };
    using const_iterator = iterator;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    CPrintTableSlot operator[](std::size_t index) const { return CPrintTableSlot(m_cells + index); }
    iterator begin() const { return iterator(m_cells); }
    iterator end() const { return iterator(m_cells + m_count); }
    // The cell of an index in range, null for an empty slot.
    CPrintTableCell *CellAt(std::size_t index) const
    {
        return m_cells[index].m_occupied ? m_cells + index : nullptr;
    }
    CPrintTableCell &StorageAt(std::size_t index) const { return m_cells[index]; }
    // Ends the cells of the slots from count on and drops those slots.
    void Truncate(std::size_t count);

private:
    CPrintTableCell *m_cells = nullptr;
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
    // Its slots and their texts in the arena.
    CPrintTableRow(int slotCount, CPrintTableArena &arena);
    ~CPrintTableRow();
    CPrintTableRow(const CPrintTableRow &) = delete;
    CPrintTableRow &operator=(const CPrintTableRow &) = delete;
    // A row in its table's arena ends with the table's memory; any other is
    // freed here.
    static void operator delete(CPrintTableRow *row, std::destroying_delete_t);

    int GetCellCount() const { return int(m_cells.size()); }
    // Null for an index out of range or an empty slot.
    CPrintTableCell *GetCell(int index) const
    {
        return index >= 0 && index < GetCellCount() ? m_cells.CellAt(std::size_t(index)) : nullptr;
    }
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
    // Where its texts are made; null for the heap (a row made on its own).
    CPrintTableArena *m_arena = nullptr;
    quint16 m_style = 0;
    quint32 m_textColor = kPrintColorNotSet;
    quint32 m_backColor = kPrintColorNotSet;
    // Set by the builders (headers, items, resources, totals); the layout
    // does not read it.
    int m_kind = 0;
};
