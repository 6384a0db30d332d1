/*
 * Builds and frees the size-prefixed text blocks of cells. A block goes into the table's arena
 * when one is given; otherwise it goes onto the heap with its heap bit set, and Free releases only
 * heap blocks.
 */
#include "print/PrintCellText.h"

#include "print/PrintTableArena.h"

#include <cstring>
#include <new>

quint32 *PrintTextBlock::Make(QStringView text, CPrintTableArena *arena)
{
    if (text.isEmpty())
        return nullptr;
    // A size that reaches the top bit would read as the heap flag, so it is refused.
    if (quint64(text.size()) > kSizeMask)
        throw std::bad_alloc();
    const std::size_t bytes = sizeof(quint32) + std::size_t(text.size()) * sizeof(char16_t);
    auto *block = static_cast<quint32 *>(arena ? arena->AllocateText(bytes) : ::operator new(bytes));
    *block = quint32(text.size()) | (arena ? 0 : kHeapBit);
    std::memcpy(block + 1, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return block;
}

void PrintTextBlock::Free(quint32 *block)
{
    if (InHeap(block))
        ::operator delete(block);
}
