/*
 * Maintains the favourites list in a settings document. Each favorite element caches a file path,
 * the file's document kind, and the number, date and customer fields of that file's document
 * element. AppendFavorite creates an entry with a fresh unique id. WriteFavorite fills it from an
 * already loaded document, and RefreshFavorite reads the file again from disk. Labels are built
 * from the cached attributes in one of three patterns. A stored path that is not absolute is
 * resolved against the module folder before loading.
 */
#include "catalog/Favorites.h"

#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The five document fields that favourites cache and that labels are built from.
const char *const kDocumentFields[] = {"nr", "day", "month", "year", "customer"};

pugi::xml_node DocumentElement(pugi::xml_node root)
{
    // The first `document` element anywhere under the root.
    return XmlSelectNode(root, "//document");
}

} // namespace

QString FormatFavoriteLabel(int pattern, const QString &nr, const QString &year, const QString &month,
                            const QString &day, const QString &customer)
{
    // The date parts are joined exactly as stored, without padding.
    const QString date = year + QLatin1Char('.') + month + QLatin1Char('.') + day;
    switch (pattern) {
    case FavoriteByDate:
        return date + QLatin1Char('-') + nr + QLatin1Char('-') + customer;
    case FavoriteByCustomer:
        return customer + QLatin1Char('-') + nr + QLatin1Char('-') + date;
    default:
        // Any pattern other than the two named ones puts the number first, e.g.
        // "nr-year.month.day-customer".
        return nr + QLatin1Char('-') + date + QLatin1Char('-') + customer;
    }
}

QString FormatFavoriteLabel(pugi::xml_node favorite, int pattern)
{
    return FormatFavoriteLabel(pattern, XmlAttr(favorite, "nr"), XmlAttr(favorite, "year"), XmlAttr(favorite, "month"),
                               XmlAttr(favorite, "day"), XmlAttr(favorite, "customer"));
}

QString ResolveFilePath(const QString &stored)
{
    // A path is kept as it is when it starts with '/', a drive letter, or "\\" with more
    // characters after it. Any other path has its separators normalised and is passed to
    // GetModuleFolderPath.
    if (stored.startsWith(QLatin1Char('/')))
        return stored;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(stored).hasMatch() || (stored.size() > 2 && stored.startsWith(QLatin1String("\\\\"))))
        return stored;
    return GetModuleFolderPath(NormalizeSeparators(stored));
}

XmlDocPtr ReadFavoriteFile(const QString &stored)
{
    // An empty path or a failed load gives a null pointer, not an empty document.
    if (stored.isEmpty())
        return {};
    XmlDocPtr document = MakeXmlDoc();
    if (!XmlLoadFile(ResolveFilePath(stored), document))
        return {};
    return document;
}

pugi::xml_node FavoritesList(pugi::xml_node settingsDocument, bool create)
{
    pugi::xml_node list = XmlSelectNode(settingsDocument, "//favorites");
    // An existing list is always returned. A new list is created only under a `settings` element,
    // and the result is null without one.
    if (list || !create)
        return list;
    pugi::xml_node settings = XmlSelectNode(settingsDocument, "//settings");
    return settings ? settings.append_child("favorites") : pugi::xml_node();
}

pugi::xml_node FindFavorite(pugi::xml_node settingsDocument, int id)
{
    for (const pugi::xpath_node &x : XmlSelectNodes(settingsDocument, "//favorite"))
        if (LeadingInt(XmlAttr(x.node(), "id")) == id && x.node().attribute("id"))
            return x.node();
    return {};
}

std::vector<pugi::xml_node> FindFavoritesOfFile(pugi::xml_node settingsDocument, const QString &path, int excludeId)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xpath_node &x : XmlSelectNodes(settingsDocument, "//favorite")) {
        const pugi::xml_node entry = x.node();
        // The file comparison is an exact, case-sensitive string match.
        if (XmlAttr(entry, "file") != path)
            continue;
        // An excludeId of 0 turns the exclusion off.
        if (excludeId && LeadingInt(XmlAttr(entry, "id")) == excludeId)
            continue;
        found.push_back(entry);
    }
    return found;
}

pugi::xml_node AppendFavorite(pugi::xml_node settingsDocument)
{
    pugi::xml_node list = FavoritesList(settingsDocument, true);
    if (!list)
        return {};
    // The id is unique within the settings document that owns the list.
    const int id = XmlNewUniqueId(XmlOwnerDocument(settingsDocument));
    pugi::xml_node entry = list.append_child("favorite");
    entry.append_attribute("id").set_value(QString::number(id).toUtf8().constData());
    XmlNoteChange(entry);
    return entry;
}

void WriteFavorite(pugi::xml_node favorite, const QString &path, int kind, pugi::xml_node document)
{
    XmlSetAttr(favorite, "file", path, false);
    XmlSetAttr(favorite, "type", QString::number(kind), false);
    const pugi::xml_node info = DocumentElement(document);
    if (!info)
        return;
    for (const char *name : kDocumentFields) {
        // A field missing from the document element is written as "-" for the customer and "0" for
        // the others.
        const QString fallback = qstrcmp(name, "customer") == 0 ? QStringLiteral("-") : QStringLiteral("0");
        XmlSetAttr(favorite, name, XmlAttr(info, name, fallback), false);
    }
}

void RefreshFavorite(pugi::xml_node favorite)
{
    const XmlDocPtr document = ReadFavoriteFile(XmlAttr(favorite, "file"));
    // An unreadable file sets the type to 0 and keeps the cached fields.
    if (!document) {
        XmlSetAttr(favorite, "type", QStringLiteral("0"), false);
        return;
    }
    XmlSetAttr(favorite, "type", QString::number(int(GetDocumentKind(*document))), false);
    const pugi::xml_node info = DocumentElement(*document);
    if (!info)
        return;
    // All or nothing: if any of the five fields is missing, none is updated, although the type has
    // already been refreshed.
    for (const char *name : kDocumentFields)
        if (!info.attribute(name))
            return;
    for (const char *name : kDocumentFields)
        XmlSetAttr(favorite, name, XmlAttr(info, name), false);
}

pugi::xml_node FavoriteDataFile(const XmlDocPtr &document)
{
    return document ? XmlSelectNode(*document, "//data_file") : pugi::xml_node();
}

std::vector<pugi::xml_node> OrderedFavoriteItems(pugi::xml_node element)
{
    std::vector<pugi::xml_node> items;
    // Only direct `item` children that have an id, a name and a type are kept.
    for (pugi::xml_node child : element.children("item"))
        if (child.attribute("id") && child.attribute("name") && child.attribute("type"))
            items.push_back(child);
    // The sort is stable, so items with equal orders keep their document order.
    std::stable_sort(items.begin(), items.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return LeadingInt(XmlAttr(a, "order")) < LeadingInt(XmlAttr(b, "order"));
    });
    return items;
}
