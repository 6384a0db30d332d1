/*
 * Reads the parts of a summary from its item elements and turns each one into a list row with the
 * texts of its columns. ReadSummaryParts orders the items by their order attribute. For each file
 * part it asks CPartFileCache::Get, which stats the file and calls ReadPartFile only when the
 * modification time or size differs from the cached entry. ReadPartFile parses the XML once for
 * the part's kind, its subtotal income lines and its header. While building rows, ReadSummaryParts
 * writes back a missing type and drops an interm_id the part no longer has. The remaining
 * functions build titles and the header text from string-table formats and list the base-line
 * choices.
 */
#include "docdialogs/SummaryParts.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "document/IncomeLines.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace {

// The image of a dividing header row; a file part's image is its kind plus one instead.
constexpr int kHeaderImage = 7;

// A missing attribute or a text that is not a whole number gives fallback. Surrounding spaces are
// trimmed first, so " 12 " gives 12, while "12a" gives fallback.
int DecimalAttr(pugi::xml_node node, const char *name, int fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    bool ok = false;
    const int value = QString::fromUtf8(attribute.value()).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString FolderOf(const QString &path)
{
    // The folder keeps its trailing slash: "/a/b.xml" gives "/a/", and a path with no slash gives
    // an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString FileNameOf(const QString &path)
{
    // With no slash, lastIndexOf gives -1 and mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Clip50(const QString &text)
{
    // An empty text stays empty, so no lone separator appears; otherwise "; " is followed by at
    // most 50 characters.
    return text.isEmpty() ? QString() : QStringLiteral("; ") + text.left(50);
}

// The %s places of a string-table text filled in order; a piece's own
// text is never searched again.
QString FillPlaces(const QString &format, const std::vector<QString> &pieces)
{
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // Only "%s" is a place; a lone or trailing % is copied as is. When the pieces run out,
        // later places become empty: "%s (%s)" with {"A"} gives "A ()".
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('s')) {
            if (next < pieces.size())
                out += pieces[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

// An unreadable file gives the default data, with loaded false and kind 0. Only income lines of
// type 1 become subtotals, and incomeLoaded records whether the lines loaded at all.
CPartFileData ReadPartFile(const QString &path)
{
    CPartFileData data;
    pugi::xml_document dom;
    if (!XmlLoadFile(path, &dom))
        return data;
    data.loaded = true;
    data.kind = GetDocumentKind(dom);
    CIncomeLines lines;
    data.incomeLoaded = lines.Load(dom, true);
    for (const CIncomeLine &line : lines.m_lines)
        if (line.m_nType == 1)
            data.subtotals.emplace_back(line.m_nId, line.m_strName);
    data.header.Load(dom);
    return data;
}

const CPartFileData &CPartFileCache::Get(const QString &path)
{
    // One stat per part and refresh: the list is rebuilt after every edit.
    struct stat status
    {
    };
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    // The time is in nanoseconds. A missing file gives -1 for both time and size, and that pair is
    // cached as empty data, so the file is not stat-matched as present until it appears.
    const qint64 modified = exists ? qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec : -1;
    const qint64 size = exists ? qint64(status.st_size) : -1;
    auto found = m_entries.find(path);
    if (found != m_entries.end() && found->modified == modified && found->size == size)
        return found->data;
    // The count rises on every miss, including a missing file that is not parsed.
    ++m_reads;
    Entry entry;
    entry.modified = modified;
    entry.size = size;
    entry.data = modified < 0 ? CPartFileData() : ReadPartFile(path);
    // The new entry replaces any stale one for the path. The returned reference points into the
    // hash, so it may not outlive a later Get or Clear.
    return m_entries.insert(path, std::move(entry))->data;
}

std::vector<CSummaryPartDisplay> ReadSummaryParts(pugi::xml_node root, CPartFileCache &cache)
{
    std::vector<CSummaryPartDisplay> rows;
    if (!root)
        return rows;
    // Only order values from 0 to count-1 place an item. A missing, non-numeric, out-of-range or
    // repeated order leaves the item without a row. For example, three items with orders 0, 2 and
    // 2 give rows 0 and 2 (the first of the two), and position 1 is skipped.
    const int count = int(XmlSelectNodes(root, "//item").size());
    // Elements by position; the first of each order wins, as the lookup by
    // order in document order finds it.
    std::vector<pugi::xml_node> byOrder(static_cast<size_t>(count));
    for (const pugi::xpath_node &found : XmlSelectNodes(root, "//item")) {
        const pugi::xml_node element = found.node();
        const pugi::xml_attribute order = element.attribute("order");
        if (!order)
            continue;
        bool ok = false;
        const int k = QString::fromUtf8(order.value()).toInt(&ok);
        if (ok && k >= 0 && k < count && !byOrder[size_t(k)])
            byOrder[size_t(k)] = element;
    }
    rows.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        const pugi::xml_node element = byOrder[size_t(k)];
        if (!element)
            continue;
        CSummaryPartDisplay display;
        display.row.order = k;
        display.row.element = element;
        display.title = XmlAttr(element, "title");
        display.description = XmlAttr(element, "description");
        // An item without a file is a dividing header: kind stays 0 and path stays empty.
        if (!element.attribute("file")) {
            display.row.header = 1;
            display.image = kHeaderImage;
            rows.push_back(std::move(display));
            continue;
        }
        const QString path = MakeAbsolutePath(XmlAttr(element, "file"));
        display.row.path = path;
        const CPartFileData &part = cache.Get(path);
        // The type is -1 when it is absent or not a number. An unreadable part gives kind 0, which
        // is written as "0", so later refreshes take it from the attribute without asking the
        // file.
        int kind = DecimalAttr(element, "type", -1);
        if (kind < 0) {
            kind = part.kind;
            // Derived data: cached without marking the summary changed.
            XmlSetAttr(element, "type", QString::number(kind), false);
        }
        display.row.kind = kind;
        int base = DecimalAttr(element, "interm_id", 0);
        // When the part's income lines did not load, a nonzero base is kept and its caption stays
        // empty.
        if (base != 0 && part.incomeLoaded) {
            const auto line = std::find_if(part.subtotals.begin(), part.subtotals.end(),
                                           [base](const auto &subtotal) { return subtotal.first == base; });
            if (line != part.subtotals.end()) {
                display.baseCaption = line->second;
            } else {
                XmlRemoveAttr(element, "interm_id", false);
                base = 0;
            }
        }
        if (base == 0)
            display.baseCaption = LoadString(kIdsSummaryTotalBase);
        display.image = kind + 1;
        display.fileName = FileNameOf(path);
        display.folder = FolderOf(path);
        rows.push_back(std::move(display));
    }
    return rows;
}

// For example, number "12" with a known date and building "B" gives "12 (date), B". When the
// number is empty and the date unknown, the first piece gets no leading comma.
QString ComposePartTitle(const CDocumentHeader &header)
{
    QString title = header.number;
    if (!header.date_unknown)
        title += QStringLiteral(" (") + FormatDate(header.date, dsDayMonthYear0) + QLatin1Char(')');
    for (const QString *piece : {&header.building, &header.object}) {
        if (piece->isEmpty())
            continue;
        if (!title.isEmpty())
            title += QStringLiteral(", ");
        title += *piece;
    }
    return title;
}

QString DividingHeaderTitle(bool objectEstimate)
{
    return FillPlaces(LoadString(kIdsDividingHeaderTitle),
                      {LoadString(objectEstimate ? kIdsObjectEstimate : kIdsSummaryEstimate)});
}

QString SummaryHeaderText(const CDocumentHeader &header)
{
    // The customer record's name is preferred; the free text is used only when that name is empty.
    const QString customer = header.customer_record.name.isEmpty() ? header.customer_text : header.customer_record.name;
    return FillPlaces(LoadString(kIdsInfoDocumentLine),
                      {header.number, FormatDate(header.date, dsFromProfile), Clip50(header.title),
                       Clip50(header.object), Clip50(header.location), Clip50(customer)});
}

std::vector<std::pair<int, QString>> BaseLineChoices(const CPartFileData &part)
{
    std::vector<std::pair<int, QString>> choices{{0, LoadString(kIdsSummaryTotalBase)}};
    if (part.incomeLoaded)
        choices.insert(choices.end(), part.subtotals.begin(), part.subtotals.end());
    return choices;
}

bool IsAddablePartKind(int kind)
{
    return kind == dkEstimate || kind == dkSimple || kind == dkObject;
}

// Locating accepts estimates and simple documents but not object estimates, which adding does
// accept.
bool IsLocatablePartKind(int kind)
{
    return kind == dkEstimate || kind == dkSimple;
}
