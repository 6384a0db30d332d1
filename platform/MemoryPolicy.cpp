#include "platform/MemoryPolicy.h"

// A C library header before the test below: it is what defines __GLIBC__.
#include <cstdlib>

#if defined(__GLIBC__)
#include <algorithm>
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>

namespace {
constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kHugePage = 2 * kMiB;
// The stretch of the heap's address space that big documents grow into.
constexpr std::size_t kHugeHeap = 256 * kMiB;
// What the heap keeps of its free top beyond that stretch.
constexpr std::size_t kKeptTop = 64 * kMiB;
// The C library's own limit of separate mappings.
constexpr int kDefaultMmapMax = 65536;

// A document of tens of thousands of rows grows the heap by a hundred
// megabytes, and the first touch of each 4 KB page costs more than the
// work done in it (tens of microseconds on a virtual machine); 2 MB pages
// take 512 times fewer. The stretch is taken from the top of the heap as
// one block (no mapping of its own), advised and freed: it stays address
// space until used. A heap trimmed below it grows again without the
// advice, so the trim threshold keeps it.
void ReserveHugePageHeap()
{
    mallopt(M_TRIM_THRESHOLD, int(2 * kHugeHeap + kKeptTop));
    mallopt(M_MMAP_MAX, 0);
    void *block = std::malloc(kHugeHeap);
    mallopt(M_MMAP_MAX, kDefaultMmapMax);
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const std::uintptr_t end = (start + kHugeHeap) & ~std::uintptr_t(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
}
} // namespace
#endif

void KeepLargeBuffers()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        ReserveHugePageHeap();
        mallopt(M_TRIM_THRESHOLD, int(std::max(mallinfo2().keepcost, kHugeHeap) + kKeptTop));
        return true;
    }();
    (void)done;
#endif
}
