/*
 * Checks CBase64Codec against the standard examples, binary data, layout characters and malformed
 * text. Encoded and Decoded wrap one codec call and copy its output, and each test reuses one
 * codec across calls so that leftovers from an earlier call would show.
 */
#include "core/Base64.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>

namespace {
QByteArray Encoded(CBase64Codec &codec, const QByteArray &bytes)
{
    // The encoded text is read as a zero-terminated string, so it ends at the first zero byte.
    EXPECT_TRUE(codec.Encode(bytes.constData(), uint32_t(bytes.size())));
    return QByteArray(codec.GetEncodedData());
}

QByteArray Decoded(CBase64Codec &codec, const QByteArray &text, bool *ok = nullptr)
{
    const bool done = codec.Decode(text.constData(), uint32_t(text.size()));
    if (ok)
        *ok = done;
    // The decoded bytes are taken by length, since binary output may hold zero bytes.
    return QByteArray(reinterpret_cast<const char *>(codec.GetDecodedData()), int(codec.GetDecodedLength()));
}
} // namespace

TEST(Base64, Rfc4648VectorsBothWays)
{
    const struct
    {
        const char *bytes;
        const char *text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    CBase64Codec codec;
    for (const auto &c : cases) {
        EXPECT_EQ(Encoded(codec, c.bytes), QByteArray(c.text)) << c.bytes;
        bool ok = false;
        EXPECT_EQ(Decoded(codec, c.text, &ok), QByteArray(c.bytes)) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(Base64, BinaryRoundTripAcrossBufferGrowth)
{
    QByteArray bytes;
    // The i / 256 term shifts the pattern after every 256 bytes, so byte 256 is 1 where byte 0 was
    // 0.
    for (int i = 0; i < 10000; ++i)
        bytes.append(char((i * 7 + i / 256) & 0xFF));
    CBase64Codec codec;
    // A short call first, so the buffers must grow and be reused.
    EXPECT_EQ(Encoded(codec, "\xFB\xFF"), QByteArray("+/8="));
    const QByteArray text = Encoded(codec, bytes);
    // 10000 bytes make 3334 groups of three, the last one short, at 4 characters each: 13336, with
    // no line breaks.
    EXPECT_EQ(text.size(), 13336);
    EXPECT_EQ(Decoded(codec, text), bytes);
    EXPECT_EQ(Decoded(codec, "+/8="), QByteArray("\xFB\xFF"));
}

TEST(Base64, DecodingDropsLayoutCharactersAndAcceptsMissingPadding)
{
    const struct
    {
        const char *text;
        const char *bytes;
    } cases[] = {{"Zm9v\r\nYm\tFy ", "foobar"},
                 {" Z m 9 v Y g = = \n", "foob"},
                 {"\a\b\v\fZm8=", "fo"},
                 {"Zm9vYg", "foob"},
                 {"Zm9vYmE", "fooba"}};
    CBase64Codec codec;
    for (const auto &c : cases) {
        bool ok = false;
        EXPECT_EQ(Decoded(codec, c.text, &ok), QByteArray(c.bytes)) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(Base64, MalformedTextGivesNoData)
{
    const char *cases[] = {
        "Zm9v!mFy", // not in the alphabet
        "Zm9\xF6",  // bit 7 set over 'v'
        "Zm9vY",    // a last group of one character
        "Z===",     // padding too early
        "=Zg=",
        "Zg=a",     // data after padding
        "Zg==Zm8=", // padding before the last group
        "Zg=",      // padding in a short group
    };
    CBase64Codec codec;
    for (const char *text : cases) {
        // A good decode before each case shows that a failure also drops the previous call's
        // output.
        Decoded(codec, "Zm9vYmFy");
        bool ok = true;
        EXPECT_TRUE(Decoded(codec, text, &ok).isEmpty()) << text;
        EXPECT_FALSE(ok) << text;
    }
}
