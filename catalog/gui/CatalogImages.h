#pragma once

class CImageList;

// The node images of the catalogue trees, 16 x 16: the group strip (28
// images: norms 0-7, subtotals 8-15, sections 16-23, the own-norms root
// 24-25, a provider root 26-27) and the node-kind strip (18 images: the
// resource-kind roots 1-8, the price-database records 9-17).
inline constexpr int kIdbNormsGroups = 169;
inline constexpr int kIdbCatalogNodes = 159;
// The document images (4: none, an unreadable file, a standard and a
// simplified estimate), indexed by document kind + 1.
inline constexpr int kIdbDocuments = 174;
inline constexpr int kNormsGroupImageCount = 28;
inline constexpr int kCatalogNodeImageCount = 18;

// Adds the bitmap's images to the list; the index of the first, or -1.
int AddCatalogImages(CImageList &images, int bitmapId);
