/*
 * Maps the image number kept in column 0 of a tree row to an item kind, a flag and a group. It
 * climbs to a row's root and searches a model for a row by its data value. It also builds MIME
 * types for clipboard formats.
 */
#include "core/TreeItemKinds.h"

namespace {
// Kinds of images 9 to 17.
constexpr int kOtherKinds[] = {102, 101, 103, 202, 201, 203, 204, 205, 206};
} // namespace

int GetTreeItemImage(const QModelIndex &item)
{
    if (!item.isValid())
        return -1;
    // The image is always read from column 0 of the row, whatever column was given.
    return item.siblingAtColumn(0).data(kTreeImageRole).toInt();
}

int TreeImageToKind(int image, int *flag)
{
    if (image >= 1 && image <= 4)
        return image;
    // Images 5 to 8 are the kinds of 1 to 4 with the flag set; for example, 6 gives kind 2 and
    // flag 1.
    if (image >= 5 && image <= 8) {
        if (flag)
            *flag = 1;
        return image - 4;
    }
    if (image >= 9 && image <= 17)
        return kOtherKinds[image - 9];
    // The flag is written only for images 5 to 8; GetTreeItemKind clears it beforehand.
    return -1;
}

int GetTreeItemKind(const QModelIndex &item, int *flag)
{
    if (flag)
        *flag = 0;
    if (!item.isValid())
        return -1;
    return TreeImageToKind(GetTreeItemImage(item), flag);
}

QModelIndex GetTreeRootItem(const QModelIndex &item)
{
    // Climbs parent by parent up to the top-level row, in column 0.
    QModelIndex root = item.siblingAtColumn(0);
    while (root.parent().isValid())
        root = root.parent();
    return root;
}

int GetTreeRootKind(const QModelIndex &item, int *flag)
{
    return GetTreeItemKind(GetTreeRootItem(item), flag);
}

int TreeImageToGroup(int image)
{
    // Groups come in runs of images: 0-7 give 0, 8-15 give 2, 16-23 give 1, 24-25 give 101, 26-27
    // give 202, and anything else gives -1.
    if (image < 0)
        return -1;
    if (image <= 7)
        return 0;
    if (image <= 15)
        return 2;
    if (image <= 23)
        return 1;
    if (image <= 25)
        return 101;
    if (image <= 27)
        return 202;
    return -1;
}

int GetTreeItemGroup(const QModelIndex &item)
{
    return TreeImageToGroup(GetTreeItemImage(item));
}

int GetTreeRootGroup(const QModelIndex &item)
{
    return GetTreeItemGroup(GetTreeRootItem(item));
}

int NodeKindIndex(int type)
{
    switch (type) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 101:
        return 3;
    case 202:
        return 4;
    default:
        return 0;
    }
}

QModelIndex FindTreeItemByData(const QAbstractItemModel *model, const QModelIndex &first, qint64 data, int image,
                               bool recursive)
{
    if (!model)
        return {};
    // Starts at the given row, or at the model's first top-level row, and walks down through its
    // siblings.
    QModelIndex row = first.isValid() ? first.siblingAtColumn(0) : model->index(0, 0);
    for (; row.isValid(); row = row.siblingAtRow(row.row() + 1)) {
        // A negative image matches any image.
        if (row.data(kTreeItemDataRole).toLongLong() == data && (image < 0 || GetTreeItemImage(row) == image))
            return row;
        if (recursive && model->hasChildren(row)) {
            // Searches a row's children fully, depth first, before moving on to the next sibling.
            const QModelIndex found = FindTreeItemByData(model, model->index(0, 0, row), data, image, true);
            if (found.isValid())
                return found;
        }
    }
    return {};
}

QString ClipboardFormatMimeType(const char *formatName)
{
    // Lowercases the name and turns underscores into hyphens; "My_Format" gives
    // "application/x-my-format".
    return QStringLiteral("application/x-") +
           QString::fromLatin1(formatName).toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}
