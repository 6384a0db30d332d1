#pragma once

#include <QModelIndex>
#include <QString>
#include <QtGlobal>

// The catalogue trees and the estimate tree encode each row's kind in its
// image index, so commands decide what a row is by its image. These helpers
// work on any item model whose rows carry the two roles below (column 0).

// Item data of a row (an element id or a record id).
inline constexpr int kTreeItemDataRole = Qt::UserRole;
// Image index of a row; a row without one has image 0.
inline constexpr int kTreeImageRole = Qt::UserRole + 1;

// Image index of a row, or -1 for no row.
int GetTreeItemImage(const QModelIndex &item);

// Catalogue kind of an image: 1-4 the resource kinds (5-8 their second
// image, which sets the flag to 1), 101-103 and 201-206 the other rows,
// -1 for images that name no kind.
int TreeImageToKind(int image, int *flag = nullptr);
// Kind of a row; sets the flag to 0 first; -1 for no row.
int GetTreeItemKind(const QModelIndex &item, int *flag = nullptr);
// The top-level ancestor (the row itself at the top; none for none).
QModelIndex GetTreeRootItem(const QModelIndex &item);
int GetTreeRootKind(const QModelIndex &item, int *flag = nullptr);

// Group of an image: 0-7 group 0, 8-15 group 2, 16-23 group 1, 24-25 101,
// 26-27 202, else -1.
int TreeImageToGroup(int image);
int GetTreeItemGroup(const QModelIndex &item);
int GetTreeRootGroup(const QModelIndex &item);

// Image block of an item type; a row's image is 8 x block + variant (0-3).
int NodeKindIndex(int type);

// The first row, from the first one given along its siblings (depth first
// with the recursive flag), whose item data equals the data and, for an
// image of 0 or more, whose image equals it. An invalid first row means the
// first top-level row of the model.
QModelIndex FindTreeItemByData(const QAbstractItemModel *model, const QModelIndex &first, qint64 data, int image,
                               bool recursive);

// Clipboard format of copied items, and the MIME type that carries a named
// format ("application/x-" + the name in lower case, '_' as '-').
inline constexpr const char *kCopyPasteItemFormat = "vRolm_Velm_COPU_PASTE_Item";
// The clipboard itself is read in core/gui (Clipboard.h).
QString ClipboardFormatMimeType(const char *formatName);
