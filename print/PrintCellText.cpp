#include "print/PrintCellText.h"

#include "print/PrintTableArena.h"

#include <cstring>
#include <new>

void CPrintCellText::Release()
{
    if (m_block && (*m_block & kHeapBit))
        ::operator delete(m_block);
    m_block = nullptr;
}

void CPrintCellText::AssignText(QStringView text, CPrintTableArena *arena)
{
    // The text may be a view of this one's own block.
    quint32 *old = m_block;
    quint32 *block = nullptr;
    if (!text.isEmpty()) {
        if (quint64(text.size()) > kSizeMask)
            throw std::bad_alloc();
        const std::size_t bytes = sizeof(quint32) + std::size_t(text.size()) * sizeof(char16_t);
        block = static_cast<quint32 *>(arena ? arena->AllocateText(bytes) : ::operator new(bytes));
        *block = quint32(text.size()) | (arena ? 0 : kHeapBit);
        std::memcpy(block + 1, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    }
    m_block = block;
    if (old && (*old & kHeapBit))
        ::operator delete(old);
}
