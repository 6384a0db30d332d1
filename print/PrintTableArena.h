#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <vector>

// Under AddressSanitizer the arena marks what it has not handed out, and the
// blocks of tables that ended, as unaddressable: a use of a freed row or
// cell is caught as the heap's would be.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

// The memory of one table's rows and cells: a large printout has millions
// of cells, and a heap allocation each, every one on pages the process
// touches for the first time, costs more than building them. The arena
// hands out pieces of large blocks (the large ones on huge pages where the
// system has them) and frees them all with the table; a few emptied large
// blocks stay for the next table, already in memory.
class CPrintTableArena
{
public:
    CPrintTableArena() = default;
    ~CPrintTableArena();
    CPrintTableArena(const CPrintTableArena &) = delete;
    CPrintTableArena &operator=(const CPrintTableArena &) = delete;

    // Storage for an object of the size, aligned for any of the table's
    // (rows and cells: pointers and integers at most).
    void *Allocate(std::size_t size) { return Allocate(size, kObjectAlignment); }
    // Storage for a cell's text: its 32-bit size, then its characters.
    void *AllocateText(std::size_t size) { return Allocate(size, alignof(quint32)); }

    static constexpr std::size_t kObjectAlignment = alignof(void *);

    // Bytes handed out so far, with what alignment and the unused ends of
    // full blocks took.
    std::size_t GetBytesUsed() const;

    // Takes the other arena's blocks, which then end with this one; the
    // other is left empty. What was made there stays where it is.
    void Adopt(CPrintTableArena &other);

    // Large blocks kept for later tables at most.
    static constexpr std::size_t kKeptBlocks = 32;

private:
    // A table makes millions of pieces: the common case is inline.
    void *Allocate(std::size_t size, std::size_t alignment)
    {
        const std::uintptr_t next = (reinterpret_cast<std::uintptr_t>(m_next) + alignment - 1) & ~(alignment - 1);
        if (m_next && next <= reinterpret_cast<std::uintptr_t>(m_end) &&
            reinterpret_cast<std::uintptr_t>(m_end) - next >= size) {
            m_next = reinterpret_cast<char *>(next) + size;
            ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<char *>(next), size);
            return reinterpret_cast<char *>(next);
        }
        return AllocateInNewBlock(size);
    }
    void *AllocateInNewBlock(std::size_t size);

    struct CBlock
    {
        char *data;
        std::size_t size;
        // The end of an adopted block that was never handed out.
        std::size_t unused = 0;
    };
    std::vector<CBlock> m_blocks;
    char *m_next = nullptr;
    char *m_end = nullptr;
};
