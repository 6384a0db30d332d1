/*
 * Checks the CRC-32 class against the standard check values and shows that the data may be fed in
 * pieces: Init before the first Update, Final to read the result.
 */
#include "core/Crc32.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Crc32, StandardCheckValues)
{
    const struct
    {
        const char *text;
        uint32_t crc;
    } cases[] = {{"", 0x00000000},
                 {"a", 0xE8B7BE43},
                 {"123456789", 0xCBF43926},
                 {"The quick brown fox jumps over the lazy dog", 0x414FA339}};
    CCrc32 crc;
    for (const auto &c : cases) {
        crc.Init();
        crc.Update(c.text, std::strlen(c.text));
        EXPECT_EQ(crc.Final(), c.crc) << c.text;
    }
}

TEST(Crc32, PiecesGiveTheValueOfTheWhole)
{
    CCrc32 crc;
    crc.Init();
    crc.Update("1234", 4);
    // A zero-length update with a null pointer leaves the running value unchanged.
    crc.Update(nullptr, 0);
    crc.Update("56789", 5);
    EXPECT_EQ(crc.Final(), 0xCBF43926u);
    // Init starts over after a Final.
    crc.Init();
    crc.Update("a", 1);
    EXPECT_EQ(crc.Final(), 0xE8B7BE43u);
}
