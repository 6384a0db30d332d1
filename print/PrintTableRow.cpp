#include "print/PrintTableRow.h"

#include "core/Language.h"
#include "core/LangModules.h"
#include "print/PrintTableArena.h"

#include <algorithm>
#include <memory>

static_assert(alignof(CPrintTableCell) <= CPrintTableArena::kObjectAlignment &&
              alignof(CPrintTableSlots::Slot) <= CPrintTableArena::kObjectAlignment);

// Here, beside the one place that makes cells in an arena.
CPrintTableCell::CPrintTableCell(QStringView text, int charSet, CPrintTableArena &arena)
    : m_charset(charSet <= 1 ? g_nPrintCharset : charSet), m_inArena(true)
{
    m_text.Assign(text, &arena);
}

CPrintTableSlots::CPrintTableSlots(int count, CPrintTableArena *arena)
    : m_count(quint32(std::max(0, count))), m_inHeap(arena == nullptr)
{
    if (m_count == 0)
        return;
    void *memory = arena ? arena->Allocate(sizeof(Slot) * m_count) : ::operator new(sizeof(Slot) * m_count);
    m_slots = static_cast<Slot *>(memory);
    std::uninitialized_value_construct_n(m_slots, m_count);
}

CPrintTableSlots::~CPrintTableSlots()
{
    Truncate(0);
    if (m_inHeap)
        ::operator delete(m_slots);
}

void CPrintTableSlots::Truncate(std::size_t count)
{
    if (count >= m_count)
        return;
    std::destroy(m_slots + count, m_slots + m_count);
    m_count = quint32(count);
}

CPrintTableRow::CPrintTableRow(int slotCount) : m_cells(slotCount, nullptr)
{
}

CPrintTableRow::CPrintTableRow(int slotCount, CPrintTableArena &arena)
    : m_cells(slotCount, &arena), m_inArena(true), m_arena(&arena)
{
}

CPrintTableRow::~CPrintTableRow() = default;

void CPrintTableRow::operator delete(CPrintTableRow *row, std::destroying_delete_t)
{
    const bool inArena = row->m_inArena;
    row->~CPrintTableRow();
    if (!inArena)
        ::operator delete(row);
}

CPrintTableCell *CPrintTableRow::GetCell(int index) const
{
    return index >= 0 && index < GetCellCount() ? m_cells[size_t(index)].get() : nullptr;
}

CPrintTableCell *CPrintTableRow::SetCellText(int index, QStringView text, int charSet)
{
    if (index < 0 || index >= GetCellCount())
        return nullptr;
    std::unique_ptr<CPrintTableCell> &slot = m_cells[size_t(index)];
    if (slot) {
        slot->m_text.Assign(text, m_arena);
    } else if (m_arena) {
        slot.reset(new (m_arena->Allocate(sizeof(CPrintTableCell))) CPrintTableCell(text, charSet, *m_arena));
    } else {
        slot = std::make_unique<CPrintTableCell>(QString(), charSet);
        slot->m_text = text;
    }
    return slot.get();
}

CPrintTableCell *CPrintTableRow::SetCellTextFromResource(int index, unsigned stringId, int charSet)
{
    return SetCellText(index, LoadLangString(stringId), charSet);
}

void CPrintTableRow::DeleteCell(int index)
{
    if (index >= 0 && index < GetCellCount())
        m_cells[size_t(index)].reset();
}

int CPrintTableRow::GetHeight(int dpiY) const
{
    int height = 0;
    for (const auto &cell : m_cells)
        if (cell && !cell->m_spansRows)
            height = std::max(height, cell->GetHeight(dpiY));
    return height;
}
