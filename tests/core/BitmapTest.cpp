// BMP files built byte by byte: what the reader takes, what it refuses,
// and the drawing of a logo into a box.
#include "core/Bitmap.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Both writers keep only the low 16 or 32 bits, little-endian, so a height of -2 is written as FE
// FF FF FF.
void Put16(QByteArray &out, int value)
{
    char b[2];
    qToLittleEndian<quint16>(quint16(value), b);
    out.append(b, 2);
}
void Put32(QByteArray &out, qint64 value)
{
    char b[4];
    qToLittleEndian<quint32>(quint32(value), b);
    out.append(b, 4);
}

struct BmpSpec
{
    int headerSize = 40;
    bool fileHeader = true;
    qint64 width = 2;
    qint64 height = 2; // negative: top-down
    int bits = 24;
    int compression = 0;
    std::vector<QRgb> colours;
    std::vector<quint32> masks;
    // Rows as stored (bottom-up unless the height is negative), padded by
    // the builder to whole 32-bit words.
    std::vector<QByteArray> rows;
};

// Lays out the info header, the bit-field masks, the colour table and the rows, and puts the
// 14-byte "BM" header in front unless fileHeader is false.
QByteArray Build(const BmpSpec &spec)
{
    QByteArray info;
    Put32(info, spec.headerSize);
    // The 12-byte core header holds width and height in 16 bits and has no compression, resolution
    // or colour-count fields.
    if (spec.headerSize == 12) {
        Put16(info, int(spec.width));
        Put16(info, int(spec.height));
        Put16(info, 1);
        Put16(info, spec.bits);
    } else {
        Put32(info, spec.width);
        Put32(info, spec.height);
        Put16(info, 1);
        Put16(info, spec.bits);
        Put32(info, spec.compression);
        // Then the image size (0), the two resolution fields, the count of table colours and the
        // count of important colours.
        Put32(info, 0);
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, qint64(spec.colours.size()));
        Put32(info, 0);
        // A longer header than the reader knows: zeros to its size.
        while (info.size() < spec.headerSize)
            info.append('\0');
    }
    for (quint32 mask : spec.masks)
        Put32(info, mask);
    // Entries run blue, green, red, with a fourth zero byte except under the 12-byte header, so
    // two colours take 8 or 6 bytes.
    for (QRgb c : spec.colours) {
        info.append(char(qBlue(c)));
        info.append(char(qGreen(c)));
        info.append(char(qRed(c)));
        if (spec.headerSize != 12)
            info.append('\0');
    }
    QByteArray pixels;
    // Each row is a copy, so padding leaves the spec alone; a 6-byte 24-bit row of two pixels
    // grows to 8.
    for (QByteArray row : spec.rows) {
        while (row.size() % 4)
            row.append('\0');
        pixels += row;
    }
    if (!spec.fileHeader)
        return info + pixels;
    QByteArray file("BM");
    // With a 40-byte header and a two-colour table the info is 48 bytes, so the pixels start at
    // offset 62.
    Put32(file, 14 + info.size() + pixels.size());
    Put32(file, 0);
    Put32(file, 14 + info.size());
    return file + info + pixels;
}

QImage Read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBmpImage(buffer);
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);

// Pixel (0, 0) is the top left; rows given bottom-up unless top-down.
void ExpectPixels(const QImage &image, const std::vector<std::vector<QRgb>> &top)
{
    // An ASSERT here ends only this helper, not the calling test.
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.height(), int(top.size()));
    for (int y = 0; y < int(top.size()); ++y) {
        ASSERT_EQ(image.width(), int(top[size_t(y)].size()));
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixel(x, y), top[size_t(y)][size_t(x)]) << "at " << x << "," << y;
    }
}

} // namespace

TEST(BmpReader, ReadsEveryDepthWithAndWithoutFileHeader)
{
    // 24 bits, a 40-byte header and no "BM" header before it.
    BmpSpec rgb;
    rgb.fileHeader = false;
    // Bytes run blue, green, red, and the first stored row is the bottom: 0,0,255 is red and
    // 0,255,0 green, while the second row's 255,0,0 and 255,255,255 are blue and white on top.
    rgb.rows = {Bytes({0, 0, 255, 0, 255, 0}), Bytes({255, 0, 0, 255, 255, 255})};
    ExpectPixels(Read(Build(rgb)), {{kBlue, kWhite}, {kRed, kGreen}});

    // 8 bits with a table of three colours, top-down.
    BmpSpec indexed;
    indexed.bits = 8;
    indexed.height = -2;
    indexed.colours = {kRed, kGreen, kBlue};
    indexed.rows = {Bytes({0, 1}), Bytes({2, 2})};
    ExpectPixels(Read(Build(indexed)), {{kRed, kGreen}, {kBlue, kBlue}});

    // 1 bit with a 12-byte core header: two 3-byte colour entries.
    BmpSpec mono;
    mono.headerSize = 12;
    mono.bits = 1;
    mono.width = 3;
    mono.colours = {kWhite, kBlue};
    // 0xA0 is bits 1,0,1 for the bottom row (blue, white, blue) and 0x40 is 0,1,0 for the top row
    // (white, blue, white).
    mono.rows = {Bytes({0xA0}), Bytes({0x40})};
    ExpectPixels(Read(Build(mono)), {{kWhite, kBlue, kWhite}, {kBlue, kWhite, kBlue}});

    // 4 bits: high nibble first.
    BmpSpec nibbles;
    nibbles.bits = 4;
    nibbles.width = 3;
    nibbles.height = 1;
    nibbles.colours = {kWhite, kRed, kGreen};
    // 0x12 gives indices 1 and 2, red and green, and the high nibble of 0x00 gives index 0, white.
    nibbles.rows = {Bytes({0x12, 0x00})};
    ExpectPixels(Read(Build(nibbles)), {{kRed, kGreen, kWhite}});

    // 16 bits as 5-5-5, and as 5-6-5 bit fields.
    BmpSpec high;
    high.bits = 16;
    high.height = 1;
    // Stored little-endian, 0x7C00 has all five red bits set and 0x001F all five blue bits.
    high.rows = {Bytes({0x00, 0x7C, 0x1F, 0x00})};
    ExpectPixels(Read(Build(high)), {{kRed, kBlue}});
    high.compression = 3;
    high.masks = {0xF800, 0x07E0, 0x001F};
    // 0x07E0 fills the six green bits of the 5-6-5 masks.
    high.rows = {Bytes({0xE0, 0x07, 0x1F, 0x00})};
    ExpectPixels(Read(Build(high)), {{kGreen, kBlue}});

    // 32 bits: the fourth byte is not alpha.
    BmpSpec deep;
    deep.bits = 32;
    deep.height = 1;
    deep.width = 1;
    // Blue 0, green 255, red 0, and a zero fourth byte that would make the pixel transparent if it
    // were read as alpha.
    deep.rows = {Bytes({0, 255, 0, 0})};
    ExpectPixels(Read(Build(deep)), {{kGreen}});
}

TEST(BmpReader, RefusesWhatItDoesNotFullyUnderstand)
{
    BmpSpec good;
    good.bits = 8;
    good.colours = {kRed, kGreen};
    good.rows = {Bytes({0, 1}), Bytes({1, 0})};
    ASSERT_FALSE(Read(Build(good)).isNull());

    // Each case starts from a copy of the good 8-bit image with one field changed.
    const auto with = [&](auto change) {
        BmpSpec spec = good;
        change(spec);
        return Build(spec);
    };
    // complete is 70 bytes: 14 and 40 of headers, 8 of colour table, 8 of padded pixels; the cut
    // cases keep 69 and 20 bytes, and the table case cuts a pixel-less copy after 5 of the table's
    // 8 bytes.
    const QByteArray complete = Build(good);
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a 108-byte header", with([](BmpSpec &s) { s.headerSize = 108; })},
        {"width 0", with([](BmpSpec &s) { s.width = 0; })},
        {"height 0", with([](BmpSpec &s) { s.height = 0; })},
        {"negative width", with([](BmpSpec &s) { s.width = -2; })},
        {"width out of range", with([](BmpSpec &s) { s.width = 1 << 20; })},
        {"height out of range", with([](BmpSpec &s) { s.height = -(1 << 20); })},
        {"oversized, the pixels far beyond the file", with([](BmpSpec &s) {
             // 30000 by 30000 at 8 bits calls for 900,000,000 bytes of pixels, while the file
             // still holds only 70.
             s.width = 30000;
             s.height = 30000;
         })},
        {"an unknown bit count", with([](BmpSpec &s) { s.bits = 7; })},
        {"run-length compression", with([](BmpSpec &s) { s.compression = 1; })},
        {"truncated pixels", complete.left(complete.size() - 1)},
        {"truncated header", complete.left(20)},
        {"truncated colour table", with([](BmpSpec &s) { s.rows.clear(); }).left(14 + 40 + 5)},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Read(c.bytes).isNull()) << c.what;
}

TEST(BmpReader, DrawLogoDibStretchesIntoTheBoxAndGivesItsSize)
{
    BmpSpec two;
    // Stored bottom-up, the first row 0,0,255 twice is two red pixels at the bottom and the second
    // row gives two blue pixels on top.
    two.rows = {Bytes({0, 0, 255, 0, 0, 255}), Bytes({255, 0, 0, 255, 0, 0})};
    const QString path = MakeTestDir(QStringLiteral("bmp")) + QStringLiteral("/logo.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Build(two));
    file.close();

    QImage page(100, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The box runs from (10, 20) to (50, 60); after a successful draw right and bottom both hold
    // 40, its width and its height.
    CLogoDrawing drawing{&painter, 10, 20, 50, 60, path};
    EXPECT_TRUE(DrawLogoDib(drawing));
    EXPECT_EQ(drawing.right, 40);
    EXPECT_EQ(drawing.bottom, 40);

    CLogoDrawing missing{&painter, 0, 0, 100, 100, path + QStringLiteral(".none")};
    EXPECT_FALSE(DrawLogoDib(missing));
    // A failed draw leaves right as it was given.
    EXPECT_EQ(missing.right, 100);
    painter.end();

    // Top half blue, bottom half red, nothing outside the box.
    EXPECT_EQ(page.pixel(15, 25), kBlue);
    EXPECT_EQ(page.pixel(45, 35), kBlue);
    EXPECT_EQ(page.pixel(15, 55), kRed);
    EXPECT_EQ(page.pixel(9, 25), kWhite);
    EXPECT_EQ(page.pixel(50, 59), kWhite);
    EXPECT_EQ(page.pixel(15, 60), kWhite);
}
