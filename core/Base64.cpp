/*
 * Converts bytes to Base64 text and back through two reusable buffers. Encode copies the bytes
 * into the data buffer and writes four characters for each group of up to three. Decode copies the
 * text while dropping whitespace, then turns groups of four into bytes through a table built at
 * compile time. Every call clears both length and content of the buffer it fills.
 */
#include "core/Base64.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint64_t kBlock = 4096;
} // namespace

// Every byte starts as not in the alphabet; the 64 alphabet characters get their index and "=" the
// padding marker.
constexpr std::array<uint8_t, 256> CBase64Codec::BuildDecodeTable()
{
    std::array<uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    table[static_cast<uint8_t>('=')] = kPadding;
    return table;
}

constinit const std::array<uint8_t, 256> CBase64Codec::s_decodeTable = CBase64Codec::BuildDecodeTable();

CBase64Codec::CBase64Codec() = default;
CBase64Codec::~CBase64Codec() = default;

bool CBase64Codec::Encode(const void *bytes, uint32_t length)
{
    m_textLength = 0;
    // Four characters per started group of three: 5 bytes give (5 + 2) / 3 * 4 = 8. The sum is
    // 64-bit so a length near the 32-bit limit cannot wrap.
    if (!SetData(bytes, length) || !ReserveText((uint64_t(length) + 2) / 3 * 4))
        return false;
    const auto *data = m_data.get();
    Quantum group;
    for (uint32_t i = 0; i < length; i += 3) {
        // Only the last group is short, with 1 or 2 bytes when the length is not a multiple of
        // three.
        group.count = std::min<uint32_t>(3, length - i);
        std::memcpy(group.values, data + i, group.count);
        EncodeQuantum(group, m_text.get() + m_textLength);
        m_textLength += 4;
    }
    return true;
}

bool CBase64Codec::Decode(const char *text, uint32_t length)
{
    m_dataLength = 0;
    // The text length bounds the output, since four characters never yield more than three bytes.
    if (!SetText(text, length) || !ReserveData(length))
        return false;
    Quantum group;
    for (uint32_t i = 0; i < m_textLength;) {
        group.count = std::min<uint32_t>(4, m_textLength - i);
        std::memcpy(group.values, m_text.get() + i, group.count);
        i += group.count;
        const int produced = DecodeQuantum(group, m_data.get() + m_dataLength);
        // Only the last group may be short or padded.
        if (produced < 0 || (produced < 3 && i < m_textLength)) {
            std::memset(m_data.get(), 0, m_dataCapacity);
            m_dataLength = 0;
            return false;
        }
        m_dataLength += uint32_t(produced);
    }
    return true;
}

const unsigned char *CBase64Codec::GetDecodedData() const
{
    return m_data.get();
}

const char *CBase64Codec::GetEncodedData() const
{
    return m_text ? m_text.get() : "";
}

uint32_t CBase64Codec::GetDecodedLength() const
{
    return m_dataLength;
}

namespace {
// The next multiple of the block above the size, so a zero byte always
// follows the content.
template <typename T> bool Reserve(std::unique_ptr<T[]> &buffer, uint32_t &capacity, uint32_t &length, uint64_t size)
{
    if (capacity < size) {
        // Strictly above the size, e.g. 4096 becomes 8192 and 100 becomes 4096. A size of 0 with
        // no buffer allocates nothing, which keeps the getters at null or "".
        const uint64_t rounded = (size / kBlock + 1) * kBlock;
        if (rounded > std::numeric_limits<uint32_t>::max())
            return false;
        buffer.reset();
        buffer = std::make_unique<T[]>(rounded);
        capacity = uint32_t(rounded);
    }
    if (buffer)
        std::memset(buffer.get(), 0, capacity);
    length = 0;
    return true;
}
} // namespace

bool CBase64Codec::ReserveText(uint64_t size)
{
    return Reserve(m_text, m_textCapacity, m_textLength, size);
}

bool CBase64Codec::ReserveData(uint64_t size)
{
    return Reserve(m_data, m_dataCapacity, m_dataLength, size);
}

bool CBase64Codec::SetText(const char *text, uint32_t length)
{
    if (!ReserveText(length))
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        // Dropped characters leave m_textLength below the given length.
        if (!IsSkippedChar(text[i]))
            m_text[m_textLength++] = text[i];
    }
    return true;
}

bool CBase64Codec::SetData(const void *bytes, uint32_t length)
{
    if (!ReserveData(length))
        return false;
    // A zero length may come with no bytes and no buffer, so nothing is copied then.
    if (length > 0)
        std::memcpy(m_data.get(), bytes, length);
    m_dataLength = length;
    return true;
}

void CBase64Codec::EncodeQuantum(const Quantum &group, char *output)
{
    uint8_t bytes[3] = {0, 0, 0};
    // Missing bytes count as zero. One byte 0x4D gives values 19 and 16, so "TQ" followed by two
    // "=".
    std::memcpy(bytes, group.values, std::min<uint32_t>(group.count, 3));
    uint8_t values[4];
    SplitQuantum(bytes, values);
    for (int k = 0; k < 4; ++k)
        output[k] = kAlphabet[values[k]];
    for (uint32_t k = group.count + 1; k < 4; ++k)
        output[k] = '=';
}

int CBase64Codec::DecodeQuantum(const Quantum &group, unsigned char *output)
{
    uint8_t values[4] = {0, 0, 0, 0};
    uint32_t padding = 0;
    for (uint32_t k = 0; k < group.count; ++k) {
        const uint8_t v = s_decodeTable[group.values[k]];
        if (v == kNotInAlphabet)
            return -1;
        if (v == kPadding) {
            // Padding in the first two positions, or a real character after padding, makes the
            // group malformed.
            if (k < 2)
                return -1;
            ++padding;
        } else if (padding > 0) {
            return -1;
        } else {
            values[k] = v;
        }
    }
    // Padding completes a group; a single character carries no whole byte.
    if ((padding > 0 && group.count < 4) || group.count < 2)
        return -1;
    uint8_t bytes[3];
    JoinQuantum(values, bytes);
    // One byte fewer than the real characters: "TQ==" gives 4 - 2 - 1 = 1, an unpadded "TQ" 1,
    // three characters 2, four 3.
    const int produced = int(group.count - padding) - 1;
    std::memcpy(output, bytes, produced);
    return produced;
}

void CBase64Codec::SplitQuantum(const uint8_t bytes[3], uint8_t values[4])
{
    values[0] = bytes[0] >> 2;
    values[1] = ((bytes[0] << 4) | (bytes[1] >> 4)) & 63;
    values[2] = ((bytes[1] << 2) | (bytes[2] >> 6)) & 63;
    values[3] = bytes[2] & 63;
}

void CBase64Codec::JoinQuantum(const uint8_t values[4], uint8_t bytes[3])
{
    bytes[0] = uint8_t((values[0] << 2) | ((values[1] >> 4) & 3));
    bytes[1] = uint8_t((values[1] << 4) | ((values[2] >> 2) & 15));
    bytes[2] = uint8_t((values[2] << 6) | (values[3] & 63));
}

bool CBase64Codec::IsSkippedChar(char c) const
{
    // Covers the control characters from bell to carriage return, including tab and line feed,
    // plus the space.
    return (c >= 7 && c <= 13) || c == ' ';
}
