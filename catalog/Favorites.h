#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

// The favourite documents: "favorite" elements under "favorites" in the
// settings document, each naming an estimate file with the number, date
// and customer copied from it. Nothing here marks a document modified.

// The label patterns of the favourites tree: 0 by number, 1 by date, 2 by
// customer.
enum FavoriteNameFormat { FavoriteByNumber = 0, FavoriteByDate = 1, FavoriteByCustomer = 2 };

QString FormatFavoriteLabel(int pattern, const QString &nr, const QString &year, const QString &month,
                            const QString &day, const QString &customer);
// From the entry's attributes; an absent one gives an empty part.
QString FormatFavoriteLabel(pugi::xml_node favorite, int pattern);

// A stored path: absolute ("/", or a drive or "\\" path from an old file)
// stays as it is, anything else lies below the program's folder. Letter
// case is kept: Linux file names are case-sensitive.
QString ResolveFilePath(const QString &stored);
// Reads the stored path's file; null when it is not readable XML.
XmlDocPtr ReadFavoriteFile(const QString &stored);

// The list element ("favorites" below the settings root); made on demand.
pugi::xml_node FavoritesList(pugi::xml_node settingsDocument, bool create);
pugi::xml_node FindFavorite(pugi::xml_node settingsDocument, int id);
// The other entries naming the same file (compared as text, not through
// an XPath literal); the entry with excludeId is left out.
std::vector<pugi::xml_node> FindFavoritesOfFile(pugi::xml_node settingsDocument, const QString &path,
                                                int excludeId = 0);
// A new entry with a fresh id of the settings document.
pugi::xml_node AppendFavorite(pugi::xml_node settingsDocument);
// The file, its kind, and the number, date and customer of the document's
// "document" element ("0", and "-" for the customer, where it has none).
void WriteFavorite(pugi::xml_node favorite, const QString &path, int kind, pugi::xml_node document);
// Reads the entry's file again: its kind, and the five attributes when the
// file has them all; type 0 when there is no readable file.
void RefreshFavorite(pugi::xml_node favorite);
// The entry's file content for the tree: item children of data_file.
pugi::xml_node FavoriteDataFile(const XmlDocPtr &document);
// The element's item children ordered by their "order" (stable), those with
// id, name and type.
std::vector<pugi::xml_node> OrderedFavoriteItems(pugi::xml_node element);
