#include "platform/MemoryPolicy.h"
#include "common/SanitizerBuild.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {
// The flags of the mapping that holds the address, from the process's own
// map; empty when none holds it.
QByteArray MappingFlags(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        const int dash = line.indexOf('-'), space = line.indexOf(' ');
        bool lowOk = false, highOk = false;
        const auto low = dash > 0 ? line.left(dash).toULongLong(&lowOk, 16) : 0;
        const auto high = dash > 0 && space > dash ? line.mid(dash + 1, space - dash - 1).toULongLong(&highOk, 16) : 0;
        if (lowOk && highOk)
            inside = low <= at && at < high;
        else if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
    }
    return {};
}

// AddressSanitizer puts an allocator of its own in the C library's place:
// what the policy tunes is not there to see.
#ifdef VELM_UNDER_ADDRESS_SANITIZER
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
constexpr const char *kOwnAllocatorReason = "AddressSanitizer replaces the C library's allocator";
} // namespace

// A block of megabytes comes from the heap, not from a mapping of its own,
// and once freed the heap keeps it for the next one.
TEST(MemoryPolicy, LargeBlocksStayInTheHeap)
{
    if (kOwnAllocator)
        GTEST_SKIP() << kOwnAllocatorReason;
    KeepLargeBuffers();
    constexpr std::size_t kBlock = 24 * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    void *block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    static_cast<volatile char *>(block)[kBlock - 1] = 1;
    const struct mallinfo2 held = mallinfo2();
    EXPECT_EQ(held.hblks, before.hblks);
    EXPECT_GE(held.uordblks, before.uordblks + kBlock);
    std::free(block);
    EXPECT_GE(mallinfo2().arena, held.arena);
}

// The heap grows into memory advised for huge pages, where the system has
// them.
TEST(MemoryPolicy, TheHeapGrowsOnHugePages)
{
    if (kOwnAllocator)
        GTEST_SKIP() << kOwnAllocatorReason;
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
        GTEST_SKIP() << "no transparent huge pages here";
    KeepLargeBuffers();
    constexpr std::size_t kBlock = 8 * 1024 * 1024;
    char *block = static_cast<char *>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    const QByteArray flags = MappingFlags(block + kBlock / 2);
    std::free(block);
    ASSERT_FALSE(flags.isEmpty());
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.constData();
}
#endif
