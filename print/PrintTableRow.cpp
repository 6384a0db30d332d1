#include "print/PrintTableRow.h"

#include "core/LangModules.h"
#include "print/PrintTableArena.h"

#include <algorithm>

CPrintTableRow::CPrintTableRow(int slotCount)
{
    m_cells.resize(size_t(std::max(0, slotCount)));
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

CPrintTableCell *CPrintTableRow::SetCellText(int index, const QString &text, int charSet)
{
    if (index < 0 || index >= GetCellCount())
        return nullptr;
    std::unique_ptr<CPrintTableCell> &slot = m_cells[size_t(index)];
    if (slot) {
        slot->m_text = text;
    } else if (m_arena) {
        slot.reset(new (m_arena->Allocate(sizeof(CPrintTableCell))) CPrintTableCell(text, charSet));
        slot->m_inArena = true;
    } else {
        slot = std::make_unique<CPrintTableCell>(text, charSet);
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
