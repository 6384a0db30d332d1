#include "platform/MemoryPolicy.h"

#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>

// A block of megabytes comes from the heap, not from a mapping of its own,
// and once freed the heap keeps it for the next one.
TEST(MemoryPolicy, LargeBlocksStayInTheHeap)
{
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
#endif
