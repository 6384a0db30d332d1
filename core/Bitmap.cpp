/*
 * Decodes BMP pictures from a device into a QImage and draws one scaled into a painter's box.
 * ReadBmpImage may first consume the 14-byte file header. ReadHeader then parses the 12- or
 * 40-byte info header and any bit-field masks, after which the colour table and the pixel rows are
 * read in that order from the current position. Each size the header claims is checked against the
 * file's size before the image is allocated, and a failed read at any step gives a null image.
 * ReadBmpFile opens a path for ReadBmpImage, and DrawLogoDib rewrites its box as width and height
 * before drawing.
 */
#include "core/Bitmap.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {

constexpr quint16 kFileSignature = 0x4D42; // "BM"
constexpr int kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kCompressionNone = 0;
constexpr quint32 kCompressionBitFields = 3;
// Larger than any picture a page shows; keeps every size computed below
// far inside 64 bits.
constexpr qint64 kMaxDimension = 32768;
constexpr qint64 kMaxColours = 65536;

// Fields gathered by ReadHeader. For 8 bits or fewer, colours is the number of colour-table
// entries, filled in from bitCount when the header gives 0. masks holds the red, green and blue
// bit fields used for 16- and 32-bit pixels.
struct BmpHeader
{
    qint64 width = 0;
    qint64 height = 0; // negative: rows top-down
    int bitCount = 0;
    quint32 compression = kCompressionNone;
    qint64 colours = 0;
    bool core = false;
    std::array<quint32, 3> masks{};
};

// A short read and an error (-1) both fail, so callers never use a partly filled buffer.
bool ReadExact(QIODevice &file, char *data, qint64 size)
{
    return file.read(data, size) == size;
}

quint16 Le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 Le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Reads from just after the file header. The first 4 bytes give the header's own size, which picks
// the layout. Core headers hold 16-bit unsigned sizes, while info headers hold signed 32-bit ones,
// so a stored height of -100 means 100 rows stored top-down.
bool ReadHeader(QIODevice &file, BmpHeader &header)
{
    char size[4];
    if (!ReadExact(file, size, 4))
        return false;
    const quint32 headerSize = Le32(size);
    if (headerSize == kCoreHeaderSize) {
        char core[8];
        if (!ReadExact(file, core, 8))
            return false;
        header.core = true;
        header.width = Le16(core);
        header.height = Le16(core + 2);
        header.bitCount = Le16(core + 6);
    } else if (headerSize == kInfoHeaderSize) {
        char info[36];
        if (!ReadExact(file, info, 36))
            return false;
        header.width = qint32(Le32(info));
        header.height = qint32(Le32(info + 4));
        header.bitCount = Le16(info + 10);
        header.compression = Le32(info + 12);
        header.colours = Le32(info + 28);
    } else {
        return false;
    }
    // Width and row count must each lie in 1..32768, so rowBytes * rows below stays far inside 64
    // bits.
    const qint64 rows = header.height < 0 ? -header.height : header.height;
    if (header.width <= 0 || header.width > kMaxDimension || rows == 0 || rows > kMaxDimension)
        return false;
    // Only uncompressed data is accepted, with bit fields allowed as well for 16 and 32 bits.
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (header.compression != kCompressionNone)
            return false;
        break;
    case 16:
    case 32:
        if (header.compression != kCompressionNone && header.compression != kCompressionBitFields)
            return false;
        break;
    default:
        return false;
    }
    // A colour count of 0 means the full table for the depth: 8 bits gives 256 entries. Core
    // headers never set the count, so they always get the full table.
    if (header.colours == 0 && header.bitCount <= 8)
        header.colours = qint64(1) << header.bitCount;
    if (header.colours > kMaxColours)
        return false;
    // With bit fields, the three masks follow the 40-byte header. A zero mask is refused because
    // Channel divides by the mask shifted down. Without bit fields, 16 bits default to 5-5-5 and
    // 32 bits to 8-8-8.
    if (header.compression == kCompressionBitFields) {
        char masks[12];
        if (!ReadExact(file, masks, 12))
            return false;
        header.masks = {Le32(masks), Le32(masks + 4), Le32(masks + 8)};
        if (!header.masks[0] || !header.masks[1] || !header.masks[2])
            return false;
    } else if (header.bitCount == 16) {
        header.masks = {0x7C00, 0x03E0, 0x001F};
    } else if (header.bitCount == 32) {
        header.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
    }
    return true;
}

// One channel of a bit-field pixel scaled to 0..255.
int Channel(quint32 pixel, quint32 mask)
{
    // Example: mask 0x7C00 gives shift 10 and maximum 31, so channel bits 31 map to 255 and 16 map
    // to 16*255/31 = 131.
    const int shift = std::countr_zero(mask);
    const quint32 maximum = mask >> shift;
    return int(quint64((pixel & mask) >> shift) * 255 / maximum);
}

} // namespace

// Starts at the device's current position. A "BM" signature makes the stored pixel offset count
// from that start; without it, the device is rewound and the pixels are taken to follow the colour
// table.
QImage ReadBmpImage(QIODevice &file)
{
    const qint64 fileSize = file.size();
    const qint64 start = file.pos();
    qint64 pixelOffset = -1;
    char fileHeader[kFileHeaderSize];
    if (ReadExact(file, fileHeader, kFileHeaderSize) && Le16(fileHeader) == kFileSignature)
        pixelOffset = start + Le32(fileHeader + 10);
    else if (!file.seek(start))
        return {};

    BmpHeader header;
    if (!ReadHeader(file, header))
        return {};

    // The colour table: 4-byte entries, 3-byte ones after a core header.
    const int entrySize = header.core ? 3 : 4;
    // Checked against what remains of the file before reading, so a declared table cannot claim
    // more bytes than the file holds.
    const qint64 tableBytes = header.colours * entrySize;
    if (tableBytes > fileSize - file.pos())
        return {};
    QList<QRgb> colours;
    if (header.bitCount <= 8) {
        QByteArray table = file.read(tableBytes);
        if (table.size() != tableBytes)
            return {};
        // Only the first 2^bitCount entries can be indexed; any further entries are read and
        // ignored.
        const int used = int(std::min<qint64>(header.colours, qint64(1) << header.bitCount));
        for (int i = 0; i < used; ++i) {
            const auto *entry = reinterpret_cast<const uchar *>(table.constData()) + i * entrySize;
            colours << qRgb(entry[2], entry[1], entry[0]);
        }
        // Indices past a short table print black, not random memory.
        while (colours.size() < (1 << header.bitCount))
            colours << qRgb(0, 0, 0);
    } else if (!file.seek(file.pos() + tableBytes)) {
        return {};
    }
    // Without a file header, the pixels start right after the colour table.
    if (pixelOffset < 0)
        pixelOffset = file.pos();

    const qint64 rows = header.height < 0 ? -header.height : header.height;
    // Rows are padded to 4 bytes. At 24 bits and width 5, the row holds 120 bits, and
    // (120+31)/32*4 gives 16 bytes.
    const qint64 rowBytes = (header.bitCount * header.width + 31) / 32 * 4;
    // Refuses a file too short to hold every row before any pixel memory is allocated.
    if (pixelOffset > fileSize || rowBytes * rows > fileSize - pixelOffset || !file.seek(pixelOffset))
        return {};

    // 1-, 8- and 24-bit rows already match Qt's Mono, Indexed8 and BGR888 layouts byte for byte.
    // 4-bit rows are unpacked into Indexed8, and 16- and 32-bit rows are converted to RGB32.
    QImage::Format format = QImage::Format_RGB32;
    if (header.bitCount == 1)
        format = QImage::Format_Mono;
    else if (header.bitCount <= 8)
        format = QImage::Format_Indexed8;
    else if (header.bitCount == 24)
        format = QImage::Format_BGR888;
    QImage image(int(header.width), int(rows), format);
    if (image.isNull())
        return {};
    if (header.bitCount <= 8)
        image.setColorTable(colours);

    const int width = int(header.width);
    std::vector<char> row(static_cast<size_t>(rowBytes));
    for (qint64 r = 0; r < rows; ++r) {
        if (!ReadExact(file, row.data(), rowBytes))
            return {};
        // Files with a positive height store the bottom scan line first.
        uchar *line = image.scanLine(int(header.height < 0 ? r : rows - 1 - r));
        const auto *in = reinterpret_cast<const uchar *>(row.data());
        switch (header.bitCount) {
        case 1:
        case 8:
        case 24:
            // Same bytes as the image's own line.
            std::copy_n(in, std::min<qint64>(rowBytes, image.bytesPerLine()), line);
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                line[x] = (x % 2 ? in[x / 2] : in[x / 2] >> 4) & 0x0F;
            break;
        default: {
            auto *out = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < width; ++x) {
                // Each pixel is a little-endian 2- or 4-byte value, split into channels by the
                // three masks.
                const quint32 pixel = header.bitCount == 16 ? Le16(row.data() + 2 * x) : Le32(row.data() + 4 * x);
                out[x] = qRgb(Channel(pixel, header.masks[0]), Channel(pixel, header.masks[1]),
                              Channel(pixel, header.masks[2]));
            }
            break;
        }
        }
    }
    return image;
}

QImage ReadBmpFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadBmpImage(file);
}

// Right and bottom are turned into width and height in place, so the caller's struct holds sizes
// afterwards, even when the box is empty and nothing is drawn. An empty box still returns true
// once the file was read.
bool DrawLogoDib(CLogoDrawing &drawing)
{
    if (!drawing.painter)
        return false;
    const QImage image = ReadBmpFile(drawing.fileName);
    if (image.isNull())
        return false;
    drawing.right -= drawing.left;
    drawing.bottom -= drawing.top;
    if (drawing.right > 0 && drawing.bottom > 0)
        drawing.painter->drawImage(QRect(drawing.left, drawing.top, drawing.right, drawing.bottom), image);
    return true;
}
