#include "core/CopyPasteBlock.h"

#include <QtEndian>
#include <cstring>

namespace {
constexpr qsizetype kHeaderSize = 12;
}

QByteArray MakeItemsCopyPasteBlock(int count, const QString &itemsXml)
{
    const QString text = QStringLiteral("<copy_paste_data>") + itemsXml + QStringLiteral("</copy_paste_data>");
    const qint32 size = qint32(2 * text.size() + 2);
    QByteArray block(kHeaderSize + size, '\0');
    qToLittleEndian<qint32>(0, block.data());
    qToLittleEndian<qint32>(count, block.data() + 4);
    qToLittleEndian<qint32>(size, block.data() + 8);
    std::memcpy(block.data() + kHeaderSize, text.utf16(), size_t(text.size()) * 2);
    return block;
}

bool ReadItemsCopyPasteBlock(const QByteArray &block, QString *text, int *count)
{
    if (block.size() < kHeaderSize)
        return false;
    const qint32 first = qFromLittleEndian<qint32>(block.constData());
    const qint32 items = qFromLittleEndian<qint32>(block.constData() + 4);
    const qint32 size = qFromLittleEndian<qint32>(block.constData() + 8);
    if (first != 0 || items <= 0 || size <= 0 || size % 2 != 0 || size > block.size() - kHeaderSize)
        return false;
    const char *data = block.constData() + kHeaderSize;
    const qsizetype chars = size / 2;
    if (qFromLittleEndian<quint16>(data + 2 * (chars - 1)) != 0)
        return false;
    QString result(chars - 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < chars - 1; ++i)
        result[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    if (text)
        *text = result;
    if (count)
        *count = items;
    return true;
}
