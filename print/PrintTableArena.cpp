#include "print/PrintTableArena.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace {
// A small table's few cells take a small block from the heap; a large
// table's go to blocks of the size of a huge page, at its alignment.
constexpr std::size_t kSmallBlock = 16 * 1024;
constexpr std::size_t kLargeBlock = 2 * 1024 * 1024;
constexpr std::size_t kSmallBlocks = 4;

std::mutex g_keptMutex;
// Never destroyed: a table may end after the statics at exit.
std::vector<char *> &g_kept = *new std::vector<char *>;

char *MapLargeBlock()
{
    {
        const std::lock_guard<std::mutex> lock(g_keptMutex);
        if (!g_kept.empty()) {
            char *block = g_kept.back();
            g_kept.pop_back();
            return block;
        }
    }
    // Twice the size mapped, the aligned block kept, the rest given back.
    void *mapped = mmap(nullptr, 2 * kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(mapped);
    char *block = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kLargeBlock - 1) &
                                           ~std::uintptr_t(kLargeBlock - 1));
    if (block > start)
        munmap(start, std::size_t(block - start));
    if (char *tail = block + kLargeBlock; tail < start + 2 * kLargeBlock)
        munmap(tail, std::size_t(start + 2 * kLargeBlock - tail));
    madvise(block, kLargeBlock, MADV_HUGEPAGE);
    return block;
}

void UnmapLargeBlock(char *block)
{
    {
        const std::lock_guard<std::mutex> lock(g_keptMutex);
        if (g_kept.size() < CPrintTableArena::kKeptBlocks) {
            ASAN_POISON_MEMORY_REGION(block, kLargeBlock);
            g_kept.push_back(block);
            return;
        }
    }
    // Whatever is mapped here next starts addressable.
    ASAN_UNPOISON_MEMORY_REGION(block, kLargeBlock);
    munmap(block, kLargeBlock);
}
} // namespace

CPrintTableArena::~CPrintTableArena()
{
    for (const CBlock &block : m_blocks) {
        if (block.size == kLargeBlock) {
            UnmapLargeBlock(block.data);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(block.data, block.size);
            ::operator delete(block.data);
        }
    }
}

std::size_t CPrintTableArena::GetBytesUsed() const
{
    std::size_t bytes = 0;
    for (const CBlock &block : m_blocks)
        bytes += block.size - block.unused;
    return bytes - std::size_t(m_end - m_next);
}

void CPrintTableArena::Adopt(CPrintTableArena &other)
{
    if (&other == this || other.m_blocks.empty())
        return;
    // The other's current block is used no further: its end is not handed
    // out.
    other.m_blocks.back().unused = std::size_t(other.m_end - other.m_next);
    // This one's current block stays last, to be filled on.
    const auto at = m_blocks.empty() ? m_blocks.end() : m_blocks.end() - 1;
    m_blocks.insert(at, other.m_blocks.begin(), other.m_blocks.end());
    other.m_blocks.clear();
    other.m_next = other.m_end = nullptr;
}

void *CPrintTableArena::AllocateInNewBlock(std::size_t size)
{
    // A block's start is aligned for anything.
    const bool large = m_blocks.size() >= kSmallBlocks || size > kSmallBlock;
    const std::size_t blockSize = large ? std::max(kLargeBlock, size) : kSmallBlock;
    char *data = blockSize == kLargeBlock ? MapLargeBlock() : static_cast<char *>(::operator new(blockSize));
    m_blocks.push_back({data, blockSize});
    m_end = data + blockSize;
    m_next = data + size;
    // A kept block comes back unaddressable; a new one is made so past the piece.
    ASAN_UNPOISON_MEMORY_REGION(data, size);
    ASAN_POISON_MEMORY_REGION(m_next, blockSize - size);
    return data;
}
