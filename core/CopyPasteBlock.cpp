/*
 * Writes and reads the clipboard block of copied items. The block is a 12-byte little-endian
 * header of kind, count and text size in bytes, followed by the UTF-16 text and its terminating
 * zero. The item helpers wrap the generic block with kind 0 and the copy_paste_data element.
 */
#include "core/CopyPasteBlock.h"

#include <QtEndian>

namespace {
constexpr qsizetype kHeaderSize = 12;
}

QByteArray MakeCopyPasteBlock(int kind, int count, const QString &text)
{
    // The size counts the terminating zero: the text "ab" gives 6 bytes and a block of 18. The
    // buffer starts zeroed, so the final character is already 0.
    const qint32 size = qint32(2 * text.size() + 2);
    QByteArray block(kHeaderSize + size, '\0');
    qToLittleEndian<qint32>(kind, block.data());
    qToLittleEndian<qint32>(count, block.data() + 4);
    qToLittleEndian<qint32>(size, block.data() + 8);
    qToLittleEndian<quint16>(text.constData(), text.size(), block.data() + kHeaderSize);
    return block;
}

std::optional<CopyPasteBlock> ReadCopyPasteBlock(const QByteArray &block)
{
    if (block.size() < kHeaderSize)
        return std::nullopt;
    CopyPasteBlock result;
    result.kind = qFromLittleEndian<qint32>(block.constData());
    result.count = qFromLittleEndian<qint32>(block.constData() + 4);
    const qint32 size = qFromLittleEndian<qint32>(block.constData() + 8);
    // The size is checked against what the block holds before anything is
    // read: the block may come from another program.
    if (result.count <= 0 || size <= 0 || size % 2 != 0 || size > block.size() - kHeaderSize)
        return std::nullopt;
    const char *data = block.constData() + kHeaderSize;
    const qsizetype chars = size / 2;
    // Example: size 6 gives 3 characters, and the zero is checked at byte offset 4 of the text.
    if (qFromLittleEndian<quint16>(data + 2 * (chars - 1)) != 0)
        return std::nullopt;
    result.text.resize(chars - 1);
    qFromLittleEndian<quint16>(data, chars - 1, result.text.data());
    if (const qsizetype end = result.text.indexOf(QChar(0)); end >= 0)
        result.text.truncate(end);
    return result;
}

QByteArray MakeItemsCopyPasteBlock(int count, const QString &itemsXml)
{
    return MakeCopyPasteBlock(0, count,
                              QStringLiteral("<copy_paste_data>") + itemsXml + QStringLiteral("</copy_paste_data>"));
}

bool ReadItemsCopyPasteBlock(const QByteArray &block, QString *text, int *count)
{
    const std::optional<CopyPasteBlock> read = ReadCopyPasteBlock(block);
    if (!read || read->kind != 0)
        return false;
    if (text)
        *text = read->text;
    if (count)
        *count = read->count;
    return true;
}
