#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The block of copied items on the clipboard (kCopyPasteItemFormat),
// little-endian: int32 0, int32 the number of items, int32 the text's size in
// bytes with its terminating zero, then the UTF-16 text
// "<copy_paste_data>" + each item's XML + "</copy_paste_data>" and a zero
// character. Other programs and instances write it too.

// The block of the items' XML, one after another.
QByteArray MakeItemsCopyPasteBlock(int count, const QString &itemsXml);

// The whole text of a block ("<copy_paste_data>...</copy_paste_data>") and
// its item count. False, with nothing read past the block, for a block
// shorter than its header, a first word not 0, a count or size that is not
// positive, an odd size or one larger than what follows the header, or a
// text that does not end with a zero character.
bool ReadItemsCopyPasteBlock(const QByteArray &block, QString *text, int *count = nullptr);

// Any block of the format, whatever its first word: the estimate items use
// 0, other lists their own kind. The text is taken whole as given.
struct CopyPasteBlock
{
    int kind = 0;
    int count = 0;
    QString text;
};
QByteArray MakeCopyPasteBlock(int kind, int count, const QString &text);
// None on the same faults as the items' reader (the first word aside); the
// text ends at its first zero character.
std::optional<CopyPasteBlock> ReadCopyPasteBlock(const QByteArray &block);
