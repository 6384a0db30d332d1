/*
 * Reads and edits a report document's file list, kept as `item` elements under its `data_file`
 * element. ReadReportFiles builds rows sorted by the `order` attribute, each row holding its own
 * element. The edit functions change those elements, then WriteOrders rewrites every `order` as
 * the element's 0-based position, so the stored order follows the rows. ProbeReportFileKind finds
 * a file's document kind from its root element alone.
 */
#include "docdialogs/ReportFileList.h"

#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/XmlHelpers.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

int OrderOf(pugi::xml_node element)
{
    // A missing or non-numeric order reads as 0, so such items sort with the first ones.
    return XmlAttr(element, "order").trimmed().toInt();
}

// Writes each element's position as its order, marking only real changes.
void WriteOrders(const std::vector<pugi::xml_node> &elements)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        const QString order = QString::number(i);
        // With stored orders "0", "2" and "5", positions 0, 1 and 2 rewrite only the last two.
        if (XmlAttr(elements[i], "order") != order)
            XmlSetAttr(elements[i], "order", order, true);
    }
}

std::vector<pugi::xml_node> Elements(const std::vector<CReportFileRow> &rows)
{
    std::vector<pugi::xml_node> elements;
    elements.reserve(rows.size());
    for (const CReportFileRow &row : rows)
        elements.push_back(row.element);
    return elements;
}

pugi::xml_node DataFile(pugi::xml_node document)
{
    return XmlResolveNode(document).root().child("data_file");
}

} // namespace

std::vector<CReportFileRow> ReadReportFiles(pugi::xml_node document, const ReportKindProbe &probe)
{
    std::vector<std::pair<int, pugi::xml_node>> sorted;
    for (pugi::xml_node item : DataFile(document).children("item"))
        sorted.emplace_back(OrderOf(item), item);
    // Items with equal orders stay in document order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<CReportFileRow> rows;
    for (const auto &[order, element] : sorted) {
        CReportFileRow row;
        QString file;
        // Items lacking a name or a file are left out, so row indexes count only the items that
        // are kept.
        if (!XmlGetAttr(element, "name", row.name) || !XmlGetAttr(element, "file", file))
            continue;
        row.element = element;
        row.path = MakeAbsolutePath(file);
        QString type;
        if (XmlGetAttr(element, "type", type)) {
            row.kind = type.trimmed().toInt();
        } else {
            // Without a probe the kind is 0, and that 0 is written as the cached type.
            row.kind = probe ? probe(row.path) : 0;
            XmlSetAttr(element, "type", QString::number(row.kind), false);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int AddReportFileEntry(pugi::xml_node document, std::vector<CReportFileRow> &rows, int after, const QString &path,
                       int kind, const QString &name)
{
    const pugi::xml_node dataFile = DataFile(document);
    if (!dataFile)
        return -1;
    const pugi::xml_node item = XmlCreateElement(dataFile, "item", QString(), true, true);
    if (!item)
        return -1;
    // The position is clamped: an `after` of -1 gives 0, and one past the last row appends.
    const int position = std::clamp(after + 1, 0, int(rows.size()));
    std::vector<pugi::xml_node> elements = Elements(rows);
    elements.insert(elements.begin() + position, item);
    XmlSetAttr(item, "name", name, true);
    XmlSetAttr(item, "type", QString::number(kind), true);
    XmlSetAttr(item, "order", QString::number(position), true);
    XmlSetAttr(item, "file", path, true);
    // The new item's own order already matches its position; WriteOrders renumbers the rows below
    // it.
    WriteOrders(elements);
    rows.insert(rows.begin() + position, CReportFileRow{item, name, path, kind});
    return position;
}

bool MoveReportFileEntry(const std::vector<CReportFileRow> &rows, int row, int step)
{
    const int other = row + step;
    // Out-of-range rows and a step of 0 are rejected. Only the order attributes change, so the
    // caller must reorder its own rows or read them again.
    if (row < 0 || other < 0 || row >= int(rows.size()) || other >= int(rows.size()) || row == other)
        return false;
    std::vector<pugi::xml_node> elements = Elements(rows);
    std::swap(elements[size_t(row)], elements[size_t(other)]);
    WriteOrders(elements);
    return true;
}

int DetachReportFileEntries(const std::vector<CReportFileRow> &rows, const std::vector<int> &selected)
{
    std::vector<pugi::xml_node> kept;
    int removed = 0;
    // Rows not selected keep their element and are renumbered from 0 in row order. Each row is
    // visited once, so a repeated index removes one element.
    for (int i = 0; i < int(rows.size()); ++i) {
        if (std::find(selected.begin(), selected.end(), i) == selected.end()) {
            kept.push_back(rows[size_t(i)].element);
            continue;
        }
        const pugi::xml_node element = rows[size_t(i)].element;
        if (XmlRemoveChild(element.parent(), element, true))
            ++removed;
    }
    WriteOrders(kept);
    return removed;
}

bool RenameReportFileEntry(const CReportFileRow &row, const QString &name)
{
    // An empty element fails without writing anything.
    return row.element && XmlSetAttr(row.element, "name", name, true);
}

bool RelocateReportFileEntry(const CReportFileRow &row, const QString &path, int kind)
{
    // The type is written only after the file attribute is set.
    return row.element && XmlSetAttr(row.element, "file", path, true) &&
           XmlSetAttr(row.element, "type", QString::number(kind), true);
}

int ProbeReportFileKind(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as unknown.
    if (!file.open(QIODevice::ReadOnly))
        return dkUnknown;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the first start element is examined; anything other than `data_file` is unknown.
        if (reader.name() != u"data_file")
            return dkUnknown;
        const QStringView type = reader.attributes().value(QLatin1String("type"));
        static const struct
        {
            const char *name;
            DocumentKind kind;
        } kinds[] = {{"standart", dkEstimate},
                     {"simple", dkSimple},
                     {"multi", dkMulti},
                     {"report", dkReport},
                     {"object", dkObject}};
        // The `type` value is matched case-insensitively against the table names; no match gives
        // unknown.
        for (const auto &k : kinds)
            if (type.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
                return k.kind;
        return dkUnknown;
    }
    return dkUnknown;
}
