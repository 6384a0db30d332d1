/*
 * Rows keep their slots in one array of cells, in the table's arena or the heap. A slot's occupied
 * flag decides whether setting text fills it with a new cell or only replaces the text. Destroying
 * a row ends its cells. Its storage is freed only when it was not made in an arena.
 */
#include "print/PrintTableRow.h"

#include "core/Language.h"
#include "core/LangModules.h"
#include "print/PrintTableArena.h"

#include <algorithm>

// Arena pieces are aligned only to kObjectAlignment, so cells and rows must need no more.
static_assert(alignof(CPrintTableCell) <= CPrintTableArena::kObjectAlignment &&
              alignof(CPrintTableRow) <= CPrintTableArena::kObjectAlignment);

CPrintTableSlots::CPrintTableSlots(int count, CPrintTableArena *arena)
    : m_count(quint32(std::max(0, count))), m_inHeap(arena == nullptr)
{
    if (m_count == 0)
        return;
    const std::size_t bytes = sizeof(CPrintTableCell) * m_count;
    void *memory = arena ? arena->Allocate(bytes) : ::operator new(bytes);
    m_cells = static_cast<CPrintTableCell *>(memory);
    // Every slot starts as an empty, unoccupied cell.
    for (quint32 i = 0; i < m_count; ++i)
        new (m_cells + i) CPrintTableCell;
}

CPrintTableSlots::~CPrintTableSlots()
{
    // Cells are destroyed first so that their heap texts and records are released; an arena block
    // is left to its arena.
    Truncate(0);
    if (m_inHeap)
        ::operator delete(m_cells);
}

void CPrintTableSlots::Truncate(std::size_t count)
{
    if (count >= m_count)
        return;
    std::destroy(m_cells + count, m_cells + m_count);
    m_count = quint32(count);
}

CPrintTableRow::CPrintTableRow(int slotCount) : m_cells(slotCount, nullptr)
{
}

CPrintTableRow::CPrintTableRow(int slotCount, CPrintTableArena &arena)
    : m_cells(slotCount, &arena), m_arena(&arena)
{
}

CPrintTableRow::~CPrintTableRow() = default;

void CPrintTableRow::operator delete(CPrintTableRow *row, std::destroying_delete_t)
{
    // Only a row made in an arena has one.
    const bool inArena = row->m_arena != nullptr;
    // The flag is read before the destructor runs, since the row's members may not be read after
    // it.
    row->~CPrintTableRow();
    if (!inArena)
        ::operator delete(row);
}

CPrintTableCell *CPrintTableRow::SetCellText(int index, QStringView text, int charSet)
{
    if (index < 0 || index >= GetCellCount())
        return nullptr;
    CPrintTableCell &cell = m_cells.StorageAt(std::size_t(index));
    if (cell.m_occupied)
        cell.m_text.Assign(text, m_arena);
    else
        cell.Occupy(text, charSet, m_arena);
    return &cell;
}

CPrintTableCell *CPrintTableRow::SetCellTextFromResource(int index, unsigned stringId, int charSet)
{
    return SetCellText(index, LoadLangString(stringId), charSet);
}

void CPrintTableRow::DeleteCell(int index)
{
    if (index >= 0 && index < GetCellCount())
        m_cells.StorageAt(std::size_t(index)).Clear();
}

int CPrintTableRow::GetHeight(int dpiY) const
{
    int height = 0;
    // Example: cells of heights 40 and 60 and a row-spanning cell of 200 give 60.
    for (const CPrintTableSlot slot : m_cells)
        if (slot && !slot->m_spansRows)
            height = std::max(height, slot->GetHeight(dpiY));
    return height;
}
