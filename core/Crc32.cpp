/*
 * Computes CRC-32 one byte at a time, using a 256-entry table of the reflected polynomial built at
 * compile time.
 */
#include "core/Crc32.h"

#include <array>

namespace {
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
} // namespace

void CCrc32::Init()
{
    m_value = 0xFFFFFFFF;
}

void CCrc32::Update(const void *bytes, size_t count)
{
    const auto *p = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < count; ++i)
        m_value = kTable[(m_value ^ p[i]) & 0xFF] ^ (m_value >> 8);
}

uint32_t CCrc32::Final()
{
    // Inverts the stored value in place, so Init must run again before the object is reused.
    m_value = ~m_value;
    return m_value;
}
