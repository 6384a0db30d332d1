/*
 * Checks how a tree row's image index maps to an item kind, a flag and a group, how the kind and
 * group of a row or of its top-level root are read from model roles, how rows are found by their
 * data value, and how the item id is read from a copy-paste block on the clipboard. Rows are
 * QStandardItems holding the image in kTreeImageRole and the data in kTreeItemDataRole. The
 * clipboard blocks are written little-endian with a 12-byte header, the way GetClipboardItemId
 * expects to read them.
 */
#include "core/TreeItemKinds.h"
#include "core/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardItemModel>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// The item is owned by whichever model or parent row it is appended to.
QStandardItem *Row(const char *text, int image, qint64 data)
{
    auto *item = new QStandardItem(QString::fromLatin1(text));
    item->setData(image, kTreeImageRole);
    item->setData(data, kTreeItemDataRole);
    return item;
}

// The block the views put on the clipboard: kind, count, byte length of the
// text with its terminator, then the UTF-16 text.
QByteArray CopyPasteBlock(qint32 kind, const QString &items, qint32 count)
{
    const QString text = QStringLiteral("<copy_paste_data>") + items + QStringLiteral("</copy_paste_data>");
    // Two bytes per UTF-16 unit plus two for the terminator, which the zero-filled array already
    // holds after the text; a 40-unit text gives length 82 and a 94-byte block.
    const qint32 length = qint32(text.size() * 2 + 2);
    QByteArray block(12 + length, '\0');
    // Each header field is a 32-bit little-endian integer, at offsets 0, 4 and 8.
    qToLittleEndian(kind, block.data());
    qToLittleEndian(count, block.data() + 4);
    qToLittleEndian(length, block.data() + 8);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text[i].unicode(), block.data() + 12 + 2 * i);
    return block;
}

void PutOnClipboard(const QString &mimeType, const QByteArray &data)
{
    // setMimeData hands ownership of the QMimeData to the clipboard.
    auto *mime = new QMimeData;
    mime->setData(mimeType, data);
    QGuiApplication::clipboard()->setMimeData(mime);
}
} // namespace

TEST(TreeItemKinds, ImagesToKindsAndGroups)
{
    struct Case
    {
        int image, kind, flag, group;
    } cases[] = {
        {-1, -1, 0, -1}, {0, -1, 0, 0},    {1, 1, 0, 0},     {4, 4, 0, 0},     {5, 1, 1, 0},     {6, 2, 1, 0},
        {7, 3, 1, 0},    {8, 4, 1, 2},     {9, 102, 0, 2},   {10, 101, 0, 2},  {11, 103, 0, 2},  {12, 202, 0, 2},
        {13, 201, 0, 2}, {14, 203, 0, 2},  {15, 204, 0, 2},  {16, 205, 0, 1},  {17, 206, 0, 1},  {18, -1, 0, 1},
        {23, -1, 0, 1},  {24, -1, 0, 101}, {25, -1, 0, 101}, {26, -1, 0, 202}, {27, -1, 0, 202}, {28, -1, 0, -1},
    };
    // Images 5 to 8 give kinds 1 to 4 with the flag set; from 18 the kind is -1 while groups
    // continue up to 27, and 28 is past every range.
    for (const Case &c : cases) {
        int flag = 0;
        EXPECT_EQ(TreeImageToKind(c.image, &flag), c.kind) << c.image;
        EXPECT_EQ(flag, c.flag) << c.image;
        EXPECT_EQ(TreeImageToGroup(c.image), c.group) << c.image;
    }
    // Only the second images of the resource kinds touch the flag.
    int flag = 7;
    TreeImageToKind(9, &flag);
    EXPECT_EQ(flag, 7);

    // Blocks of eight images: type 1 has block 2, so images 16 to 19 all give group 1, as the loop
    // below checks.
    const std::pair<int, int> blocks[] = {{1, 2}, {2, 1}, {101, 3}, {202, 4}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto &[type, block] : blocks)
        EXPECT_EQ(NodeKindIndex(type), block) << type;
    // Rows drawn from an item type give the type back as their group.
    for (int type : {0, 1, 2})
        for (int variant = 0; variant < 4; ++variant)
            EXPECT_EQ(TreeImageToGroup(8 * NodeKindIndex(type) + variant), type) << type << "/" << variant;
}

TEST(TreeItemKinds, RowsOfATree)
{
    // Tree built: A (image 10) holds A1 (5) and A2 (6); A1 holds A1a (12), which holds A1a-i (7);
    // B (9) holds B1 (3); C (17) is a third top-level row.
    QStandardItemModel model;
    QStandardItem *a = Row("A", 10, 1);
    QStandardItem *a1 = Row("A1", 5, 2);
    QStandardItem *a1a = Row("A1a", 12, 3);
    QStandardItem *a1ai = Row("A1a-i", 7, 7);
    QStandardItem *a2 = Row("A2", 6, 7);
    QStandardItem *b = Row("B", 9, 7);
    QStandardItem *b1 = Row("B1", 3, 8);
    a1a->appendRow(a1ai);
    a1->appendRow(a1a);
    a->appendRow(a1);
    a->appendRow(a2);
    b->appendRow(b1);
    model.appendRow(a);
    model.appendRow(b);
    model.appendRow(Row("C", 17, 9));

    // Preset to 5 to show both calls overwrite it: image 7 gives kind 3 with flag 1, and root A,
    // image 10, gives kind 101 with flag 0.
    int flag = 5;
    EXPECT_EQ(GetTreeItemKind(a1ai->index(), &flag), 3);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetTreeRootItem(a1ai->index()), a->index());
    EXPECT_EQ(GetTreeRootItem(b->index()), b->index());
    EXPECT_EQ(GetTreeRootKind(a1ai->index(), &flag), 101);
    EXPECT_EQ(flag, 0);
    // B1's image 3 puts it in group 0, while its root B, image 9, is in group 2.
    EXPECT_EQ(GetTreeItemGroup(b1->index()), 0);
    EXPECT_EQ(GetTreeRootGroup(b1->index()), 2);
    flag = 5;
    // An invalid index yields -1 and still resets the flag to 0.
    EXPECT_EQ(GetTreeItemKind(QModelIndex(), &flag), -1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(GetTreeRootKind(QModelIndex()), -1);
    EXPECT_EQ(GetTreeItemGroup(QModelIndex()), -1);
    EXPECT_FALSE(GetTreeRootItem(QModelIndex()).isValid());

    struct Case
    {
        QModelIndex first;
        qint64 data;
        int image;
        bool recursive;
        QStandardItem *found;
    } cases[] = {
        {QModelIndex(), 7, -1, true, a1ai},                                    // depth first, in display order
        {QModelIndex(), 7, 6, true, a2},     {QModelIndex(), 7, -1, false, b}, // the top-level chain only
        {a1->index(), 7, -1, false, a2},     {a1->index(), 3, -1, false, nullptr},
        {b1->index(), 2, -1, true, nullptr}, {QModelIndex(), 42, -1, true, nullptr},
    };
    // An image of -1 matches any image, while 6 skips A1a-i for A2; a non-recursive search stays
    // on the start row's level, so from A1 it finds A2 but not A1a; starting at B1 never reaches
    // A1, which comes earlier.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const QModelIndex found = FindTreeItemByData(&model, c.first, c.data, c.image, c.recursive);
        EXPECT_EQ(found, c.found ? c.found->index() : QModelIndex()) << "case " << i;
    }
}

TEST(TreeItemKinds, ClipboardItemId)
{
    const QString mimeType = ClipboardFormatMimeType(kCopyPasteItemFormat);
    EXPECT_EQ(mimeType, QStringLiteral("application/x-vrolm-velm-copu-paste-item"));
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Plain text has no copy-paste data, so no id is found.
    clipboard->setText(QStringLiteral("just text"));
    EXPECT_EQ(GetClipboardItemId(), -1);

    const QString item = QStringLiteral("<item id=\"5\" name=\"Sienas\"/>");
    for (qint32 kind : {0, 2, 3}) {
        PutOnClipboard(mimeType, CopyPasteBlock(kind, item, 1));
        // The id read back is the header's kind field.
        EXPECT_EQ(GetClipboardItemId(), kind);
    }
    // Two bytes are shorter than the 12-byte header, so the block is rejected.
    PutOnClipboard(mimeType, QByteArray("\1\0", 2));
    EXPECT_EQ(GetClipboardItemId(), -1);
    // The same block under the drag-and-drop type is ignored; only the copy-paste type is read.
    PutOnClipboard(QStringLiteral("application/x-vrolm-velm-drag-drop-item"), CopyPasteBlock(0, item, 1));
    EXPECT_EQ(GetClipboardItemId(), -1);
    clipboard->clear();
    EXPECT_EQ(GetClipboardItemId(), -1);
}
