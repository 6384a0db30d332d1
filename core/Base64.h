#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Base64 with the RFC 4648 (section 4) alphabet and "=" padding, no line
// breaks. The codec owns a data buffer and a text buffer and reuses them on
// its next call; one thread uses an object at a time.
class CBase64Codec
{
public:
    CBase64Codec();
    virtual ~CBase64Codec();
    CBase64Codec(const CBase64Codec &) = delete;
    CBase64Codec &operator=(const CBase64Codec &) = delete;

    // False only when the text would not fit a 32-bit length.
    virtual bool Encode(const void *bytes, uint32_t length);
    // Characters 7 to 13 and spaces are dropped first. False (and no data)
    // for a character outside the alphabet, padding anywhere but at the end
    // of the last group, or a last group of one character. The decoded
    // length is exact: padding adds no bytes.
    virtual bool Decode(const char *text, uint32_t length);
    // Null while nothing was decoded.
    virtual const unsigned char *GetDecodedData() const;
    // Zero-terminated; an empty text while nothing was encoded.
    virtual const char *GetEncodedData() const;
    virtual uint32_t GetDecodedLength() const;

protected:
    // Up to four values of a group and how many of them are real.
    struct Quantum
    {
        uint8_t values[4] = {0, 0, 0, 0};
        uint32_t count = 0;
    };

    virtual bool ReserveText(uint64_t size);
    virtual bool ReserveData(uint64_t size);
    virtual bool SetText(const char *text, uint32_t length);
    virtual bool SetData(const void *bytes, uint32_t length);
    // One to three bytes to four characters, padded with "=".
    virtual void EncodeQuantum(const Quantum &group, char *output);
    // One to four characters to bytes; the number of bytes, or -1 when the
    // group is malformed.
    virtual int DecodeQuantum(const Quantum &group, unsigned char *output);
    virtual void SplitQuantum(const uint8_t bytes[3], uint8_t values[4]);
    virtual void JoinQuantum(const uint8_t values[4], uint8_t bytes[3]);
    virtual bool IsSkippedChar(char c) const;

private:
    static constexpr uint8_t kNotInAlphabet = 254;
    static constexpr uint8_t kPadding = 255;
    static constexpr std::array<uint8_t, 256> BuildDecodeTable();
    // A constant: threads that decode for the first time at once read a
    // complete table.
    static const std::array<uint8_t, 256> s_decodeTable;

    std::unique_ptr<unsigned char[]> m_data;
    std::unique_ptr<char[]> m_text;
    uint32_t m_dataCapacity = 0;
    uint32_t m_textCapacity = 0;
    uint32_t m_dataLength = 0;
    uint32_t m_textLength = 0;
};
