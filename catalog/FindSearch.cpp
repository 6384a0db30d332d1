/*
 * Searches open estimates and the price catalogue for a text, and gathers the hits into result
 * groups that hold one list per kind. FindInEstimates walks each document's data_file items
 * depth-first through EstimateWalk. FindInPrices either runs one LIKE statement built by
 * PriceSearchSql against the database or scans the defaults of the settings document; both paths
 * fold resources by name through PriceGrouping. A CFindMatcher built from the same text makes the
 * final decision on every candidate, so the SQL patterns only narrow the rows. PricePathOf later
 * turns a price hit back into the id path of the price pane.
 */
#include "catalog/FindSearch.h"

#include "core/DataSource.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/AdoRecordset.h"
#include "platform/DocumentBase.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <QHash>
#include <algorithm>

namespace {

// Profile section shared by FindOptions::Read and Write.
const QString kSection = QStringLiteral("LocalSettings");

struct OptionName
{
    const char *name;
    bool FindOptions::*member;
    bool fallback;
};

// One table drives both Read and Write, so each option is read and written under the same key;
// fallback is passed to GetProfileInt as the default.
const OptionName kOptionNames[] = {
    {"opt_find_case_sensitive", &FindOptions::caseSensitive, false},
    {"opt_find_field_title", &FindOptions::title, true},
    {"opt_find_field_code", &FindOptions::code, true},
    {"opt_find_field_code_norm", &FindOptions::codeNorm, true},
    {"opt_find_field_title)subitems", &FindOptions::subitemTitle, true},
    {"opt_find_field_motive", &FindOptions::motive, true},
    {"opt_find_field_comment", &FindOptions::comment, true},
    {"opt_find_field_comment_private", &FindOptions::commentPrivate, true},
    {"opt_find_field_subcontractor", &FindOptions::subcontractor, true},
};

// The entry of the name in the list, made at the end when missing.
CFindResultItem *EntryOfName(std::vector<std::unique_ptr<CFindResultItem>> &list, CFindResultGroup *group,
                             const QString &name, QHash<QString, CFindResultItem *> &index)
{
    // The index maps a name to the entry already in the list, so repeated names share one entry.
    // The stored pointer stays valid as the vector grows because each entry is owned by a
    // unique_ptr.
    if (CFindResultItem *found = index.value(name))
        return found;
    auto entry = std::make_unique<CFindResultItem>();
    entry->group = group;
    entry->text = name;
    list.push_back(std::move(entry));
    index.insert(name, list.back().get());
    return list.back().get();
}

QString Localized(pugi::xml_node node)
{
    QString name;
    XmlGetLocalizedName(node, name, false);
    return name;
}

// Orders the item children by the leading integer of "order". stable_sort keeps document order
// among equal orders.
std::vector<pugi::xml_node> OrderedItems(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node child : parent.children("item"))
        items.push_back(child);
    std::stable_sort(items.begin(), items.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return LeadingInt(a.attribute("order").value()) < LeadingInt(b.attribute("order").value());
    });
    return items;
}

// Per-document search state. names holds one name index per list, so sub-item hits with the same
// name fold into one entry within that list.
struct EstimateWalk
{
    const FindEstimate &estimate;
    const CFindMatcher &matcher;
    const FindOptions &options;
    CFindResultGroup *group;
    std::array<QHash<QString, CFindResultItem *>, FindListCount> names;

    void Visit(pugi::xml_node item)
    {
        // Items without id or type are skipped together with their whole subtree, because the
        // recursion at the end is never reached.
        if (!item.attribute("id") || !item.attribute("type"))
            return;
        const int id = LeadingInt(item.attribute("id").value());
        const int type = LeadingInt(item.attribute("type").value());
        QString caption;
        // The caption is computed lazily and cached in caption, only when a hit needs it. It comes
        // from the estimate's caption callback, or else from the localized name.
        const auto captionOf = [&] {
            if (caption.isNull())
                caption = estimate.caption ? estimate.caption(item) : Localized(item);
            return caption;
        };
        // Each matching sub-item name becomes an entry in the list of its kind, with one child
        // occurrence per item that contains it. The entry's id and itemType come from the first
        // item found.
        if (options.subitemTitle) {
            for (pugi::xml_node sub : item.children("subitem")) {
                const QString name = Localized(sub);
                if (name.isEmpty() || !matcher.Matches(name))
                    continue;
                const int list = FindListOfKind(LeadingInt(sub.attribute("type").value()), false);
                CFindResultItem *entry = EntryOfName(group->lists[list], group, name, names[list]);
                if (!entry->id) {
                    entry->id = id;
                    entry->itemType = type;
                }
                auto occurrence = std::make_unique<CFindResultItem>();
                occurrence->group = group;
                occurrence->text = captionOf();
                occurrence->id = id;
                occurrence->itemType = type;
                occurrence->kind = LeadingInt(sub.attribute("type").value());
                entry->children.push_back(std::move(occurrence));
            }
        }
        // The first field switched on that matches names the hit.
        QString suffix;
        bool hit = false;
        // A title match adds no suffix. Otherwise the fields are tried in the order code,
        // code_norms, motive, comment, and the first non-empty match is shown after the caption;
        // code "A-12" gives caption + " [A-12]".
        if (options.title && matcher.Matches(Localized(item))) {
            hit = true;
        } else {
            const struct
            {
                bool on;
                const char *name;
                const char *open;
                const char *close;
            } fields[] = {{options.code, "code", " [", "]"},
                          {options.codeNorm, "code_norms", " [", "]"},
                          {options.motive, "motive", " (", ")"},
                          {options.comment, "comment", " (", ")"}};
            for (const auto &f : fields) {
                if (!f.on)
                    continue;
                const QString value = XmlAttr(item, f.name);
                if (!value.isEmpty() && matcher.Matches(value)) {
                    suffix = QLatin1String(f.open) + value + QLatin1String(f.close);
                    hit = true;
                    break;
                }
            }
        }
        if (hit) {
            auto entry = std::make_unique<CFindResultItem>();
            entry->group = group;
            entry->text = captionOf() + suffix;
            entry->id = id;
            entry->itemType = type;
            group->lists[FindItems].push_back(std::move(entry));
        }
        // Children are visited after the item itself, so a parent's hit precedes its descendants'
        // hits in FindItems.
        for (pugi::xml_node child : OrderedItems(item))
            Visit(child);
    }
};

// A LIKE pattern that every match satisfies on both engines: the wildcards
// and the escape character match themselves, and letters beyond ASCII,
// which the engines may not fold, match any character. The matcher then
// decides on the rows.
QString LikePattern(const QString &text, bool caseSensitive)
{
    // Example, case ignored, text "a_é": "%", then "A", then "!_" for the escaped underscore, then
    // "_" for é (its case maps are single characters), then the closing "%", giving "%A!__%". A
    // letter whose upper or lower form is longer, or a surrogate half, becomes "%" instead.
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!')) {
            pattern += QLatin1Char('!');
            pattern += c;
        } else if (c.unicode() < 128) {
            // ASCII is upper-cased to match the upper(...) that PriceSearchSql applies to the
            // column when case is ignored.
            pattern += caseSensitive ? c : c.toUpper();
        } else if (caseSensitive || !c.isLetter()) {
            pattern += c;
        } else if (QString(c).toUpper().size() == 1 && QString(c).toLower().size() == 1 && !c.isSurrogate()) {
            pattern += QLatin1Char('_');
        } else {
            pattern += QLatin1Char('%');
        }
    }
    pattern += QLatin1Char('%');
    return pattern;
}

QString Text(CADORecordset &rs, const char *name)
{
    QString value;
    rs.GetFieldValue(QLatin1String(name), value);
    return value;
}

// A missing or NULL field reads as 0, which the callers treat as no parent, no provider or a
// cleared flag.
int Int(CADORecordset &rs, const char *name)
{
    QVariant value;
    if (!rs.GetFieldValue(QLatin1String(name), value) || value.isNull())
        return 0;
    return value.toInt();
}

// One resource row, taken from either the database or a settings element, in the form
// PriceGrouping needs.
struct PriceRecord
{
    int id = 0;
    QString name;
    QString code;
    int type = 0;
    bool aux = false;
    bool section = false;
    bool clx = false;
    int providerId = 0;
    int providerRoot = 0;
    QString providerName;
};

struct PriceGrouping
{
    CFindResultGroup *group;
    std::array<QHash<QString, CFindResultItem *>, FindListCount> names;

    // Each call overwrites the entry's fields, so when rows with the same name meet in one list,
    // the entry carries the last row's id, code and provider. providerRoot keeps its default of -1
    // unless the row has a provider.
    CFindResultItem *Entry(const PriceRecord &r)
    {
        const int list = FindListOfKind(r.type, r.aux);
        CFindResultItem *entry = EntryOfName(group->lists[list], group, r.name, names[list]);
        entry->id = r.id;
        entry->code = r.code;
        entry->provider = r.providerName;
        entry->section = r.section;
        entry->clx = r.clx;
        entry->kind = r.type;
        entry->aux = r.aux;
        entry->providerId = r.providerId;
        if (r.providerId)
            entry->providerRoot = r.providerRoot;
        return entry;
    }
    // Adds one price child showing the amount with two decimals. The child copies its resource's
    // kind, aux and provider id.
    static void AddPrice(CFindResultItem *entry, int id, double amount, const QString &provider)
    {
        auto price = std::make_unique<CFindResultItem>();
        price->group = entry->group;
        price->text = FormatFixed(amount, 2);
        price->id = id;
        price->price = true;
        price->kind = entry->kind;
        price->aux = entry->aux;
        price->provider = provider;
        price->providerId = entry->providerId;
        entry->children.push_back(std::move(price));
    }
};

void SearchSql(CDataSource *source, const QString &text, const FindOptions &options, CFindResultGroup *group,
               bool *queried)
{
    QVariantList params;
    const QString sql = PriceSearchSql(text, options, params);
    // With no statement (every field off, or empty text) or no connection, queried stays false and
    // the group stays empty.
    if (sql.isEmpty() || !source->GetConnection())
        return;
    if (queried)
        *queried = true;
    CADORecordset rs(source->GetConnection());
    if (!rs.Open(sql, CADORecordset::openUnknown, params))
        return;
    const CFindMatcher matcher(text, options.caseSensitive);
    PriceGrouping grouping{group, {}};
    // The left join yields one row per price, so a resource with three prices arrives three times.
    // Entry finds the same entry by name each time, and each row adds one price child. A resource
    // without prices gives a single row with a NULL price_id.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        PriceRecord r;
        r.name = Text(rs, "name");
        r.code = Text(rs, "code");
        // The engines' LIKE only narrows; the matcher decides.
        if (!(options.title && matcher.Matches(r.name)) && !(options.code && matcher.Matches(r.code)))
            continue;
        r.id = Int(rs, "id");
        r.type = Int(rs, "type");
        r.aux = Int(rs, "subitem_aux") == 1;
        r.section = Int(rs, "category") == 1;
        r.clx = Int(rs, "clx") != 0;
        r.providerId = Int(rs, "provider_id");
        r.providerRoot = Int(rs, "provider_root") == 1 ? 1 : 0;
        r.providerName = Text(rs, "provider_name");
        CFindResultItem *entry = grouping.Entry(r);
        QVariant priceId;
        // Sections take no price children, even when the join returned a price.
        if (!r.section && rs.GetFieldValue(QStringLiteral("price_id"), priceId) && !priceId.isNull()) {
            double amount = 0;
            rs.GetFieldValue(QStringLiteral("amount"), amount);
            PriceGrouping::AddPrice(entry, priceId.toInt(), amount, r.providerName);
        }
    }
}

void SearchXml(CDataSource *source, const QString &text, const FindOptions &options, CFindResultGroup *group)
{
    const XmlDocPtr settings = source->GetSettingsDom();
    // Without title or code this scan compares nothing, which matches the queried value
    // FindInPrices reports for this mode.
    if (!settings || !(options.title || options.code))
        return;
    const CFindMatcher matcher(text, options.caseSensitive);
    QHash<int, QString> providers;
    struct Candidate
    {
        QString key;
        QString name;
        pugi::xml_node node;
    };
    std::vector<Candidate> nodes;
    // All candidates are collected first, so the provider map is complete before any match looks
    // up a provider name, whatever the document order.
    for (const pugi::xpath_node &x : XmlSelectNodes(*settings, "settings/defaults//*[@name or @code]")) {
        const pugi::xml_node n = x.node();
        const QString name = XmlAttr(n, "name");
        if (qstrcmp(n.name(), "item") == 0 && LeadingInt(n.attribute("provider_root").value()) == 1)
            providers.insert(LeadingInt(n.attribute("provider_id").value()), name);
        nodes.push_back({name.toUpper(), name, n});
    }
    // Sorted once by name, case-insensitively.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Candidate &a, const Candidate &b) { return a.key < b.key; });
    PriceGrouping grouping{group, {}};
    for (const Candidate &c : nodes) {
        const QString code = XmlAttr(c.node, "code");
        const bool match = (options.title && !c.name.isEmpty() && matcher.Matches(c.name)) ||
                           (options.code && !code.isEmpty() && matcher.Matches(code));
        if (!match)
            continue;
        PriceRecord r;
        r.id = LeadingInt(c.node.attribute("id").value());
        r.name = c.name;
        r.code = code;
        r.type = LeadingInt(c.node.attribute("type").value());
        r.aux = LeadingInt(c.node.attribute("subitem_aux").value()) == 1;
        // An "item" element counts as a section here; the other selected elements are resources
        // that carry "price" children.
        r.section = qstrcmp(c.node.name(), "item") == 0;
        r.clx = LeadingInt(c.node.attribute("clx").value()) != 0;
        r.providerId = LeadingInt(c.node.attribute("provider_id").value());
        r.providerRoot = LeadingInt(c.node.attribute("provider_root").value()) == 1 ? 1 : 0;
        if (r.providerId)
            r.providerName = providers.value(r.providerId);
        CFindResultItem *entry = grouping.Entry(r);
        if (r.section)
            continue;
        for (pugi::xml_node price : c.node.children("price"))
            PriceGrouping::AddPrice(entry, LeadingInt(price.attribute("id").value()),
                                    ParseNumber(XmlAttr(price, "amount")), r.providerName);
    }
}

} // namespace

FindOptions FindOptions::Read()
{
    FindOptions options;
    for (const OptionName &o : kOptionNames)
        options.*o.member = GetProfileInt(kSection, QLatin1String(o.name), o.fallback ? 1 : 0) != 0;
    return options;
}

void FindOptions::Write() const
{
    for (const OptionName &o : kOptionNames)
        WriteProfileInt(kSection, QLatin1String(o.name), this->*o.member ? 1 : 0);
}

CFindMatcher::CFindMatcher(const QString &text, bool caseSensitive)
    : m_text(caseSensitive ? text : text.toUpper()), m_caseSensitive(caseSensitive)
{
}

bool CFindMatcher::Matches(const QString &candidate) const
{
    if (m_text.isEmpty())
        return false;
    // When case is ignored both sides are upper-cased, so text "ab" matches "XAB1". An empty text
    // never matches.
    return m_caseSensitive ? candidate.contains(m_text) : candidate.toUpper().contains(m_text);
}

int FindListOfKind(int type, bool aux)
{
    // Example: type 64 with aux gives FindMaterials (2) plus the distance from FindLabour to
    // FindAuxLabour (4), which is 6, FindAuxMaterials. Any other type falls to FindOther.
    int list = FindOther;
    if (type == 32)
        list = FindLabour;
    else if (type == 64)
        list = FindMaterials;
    else if (type == 128)
        list = FindMachinery;
    return aux ? list + (FindAuxLabour - FindLabour) : list;
}

int CFindResultItem::PriceIcon() const
{
    const bool hasProvider = providerId != 0;
    // Sections are checked before the price flag; the provider id then picks among the icons.
    if (section) {
        if (hasProvider)
            return providerRoot == 1 ? 17 : (clx ? 16 : 13);
        return clx ? 15 : 10;
    }
    if (price)
        return hasProvider ? 14 : 11;
    return hasProvider ? 12 : 9;
}

void CFindResultGroup::SetDocument(CDocumentBase *document, QObject *view)
{
    m_document = document;
    // The document is reached only through a guarded pointer to its notifier. Document() therefore
    // returns null once that notifier is destroyed, even though m_document itself is never
    // cleared.
    m_documentAlive = document ? &document->Notifier() : nullptr;
    m_view = view;
}

bool CFindResultGroup::IsEmpty() const
{
    return std::all_of(lists.begin(), lists.end(), [](const auto &list) { return list.empty(); });
}

FindResults FindInEstimates(const std::vector<FindEstimate> &estimates, const QString &text, const FindOptions &options)
{
    FindResults results;
    // An empty text returns no groups.
    if (text.isEmpty())
        return results;
    const CFindMatcher matcher(text, options.caseSensitive);
    for (const FindEstimate &estimate : estimates) {
        if (!estimate.document || !estimate.document->GetDom())
            continue;
        auto group = std::make_unique<CFindResultGroup>();
        group->kind = CFindResultGroup::Estimate;
        group->title = estimate.document->GetTitle();
        group->SetDocument(estimate.document, estimate.view);
        EstimateWalk walk{estimate, matcher, options, group.get(), {}};
        for (pugi::xml_node item : OrderedItems(estimate.document->GetDom()->child("data_file")))
            walk.Visit(item);
        if (group->IsEmpty())
            continue;
        // The active estimate's group is put at the front. If two are active, the later one ends
        // up first.
        if (estimate.active)
            results.insert(results.begin(), std::move(group));
        else
            results.push_back(std::move(group));
    }
    return results;
}

QString PriceSearchSql(const QString &text, const FindOptions &options, QVariantList &params)
{
    QStringList conditions;
    const QString pattern = LikePattern(text, options.caseSensitive);
    // Each enabled column adds one condition and one bound copy of the same pattern, so params
    // stays in step with the placeholders. With title and code on, case ignored and text "ab", the
    // conditions are "upper(E.[name]) LIKE ? ESCAPE '!' OR upper(E.[code]) LIKE ? ESCAPE '!'" with
    // params "%AB%", "%AB%".
    const auto condition = [&](const char *column) {
        const QString field = QStringLiteral("E.[%1]").arg(QLatin1String(column));
        conditions << (options.caseSensitive ? field : QStringLiteral("upper(%1)").arg(field)) +
                          QStringLiteral(" LIKE ? ESCAPE '!'");
        params << pattern;
    };
    if (options.title)
        condition("name");
    if (options.code)
        condition("code");
    if (conditions.isEmpty() || text.isEmpty())
        return {};
    // The left joins keep resources without prices and attach, by provider_id, the name of the
    // provider's root record. Hits come back ordered by name, then code.
    return QStringLiteral("SELECT E.[id], E.[name], E.[code], E.[type], E.[subitem_aux], E.[category], E.[clx], "
                          "E.[provider_id], E.[provider_root], P.[id] AS price_id, P.[amount], "
                          "Provider.[name] AS provider_name FROM [tblExpenses] AS E "
                          "LEFT OUTER JOIN [tblExpensesPrices] AS P ON P.[parent_id] = E.[id] "
                          "LEFT OUTER JOIN [tblExpenses] AS Provider ON (Provider.[provider_id] = E.[provider_id] "
                          "AND Provider.[provider_root] = 1) WHERE ") +
           conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY E.[name], E.[code]");
}

std::unique_ptr<CFindResultGroup> FindInPrices(CDataSource *source, const QString &text, const FindOptions &options,
                                               bool *queried)
{
    if (queried)
        *queried = false;
    if (!source || text.isEmpty())
        return {};
    auto group = std::make_unique<CFindResultGroup>();
    group->kind = CFindResultGroup::Prices;
    group->sql = source->GetMode() == DataSourceSql;
    if (group->sql) {
        SearchSql(source, text, options, group.get(), queried);
    } else {
        if (queried)
            *queried = options.title || options.code;
        SearchXml(source, text, options, group.get());
    }
    if (group->IsEmpty())
        return {};
    return group;
}

std::vector<qint64> PricePathOf(CDataSource *source, const CFindResultItem &hit)
{
    // The path is collected from the hit upward and reversed at the end. Price 7 under resource 5
    // under section 2, with aux kind 64, collects 7, 5, 2, 65600 and returns 65600, 2, 5, 7.
    std::vector<qint64> path{hit.id};
    if (!source)
        return {};
    if (source->GetMode() == DataSourceSql) {
        CADODatabase *db = source->GetConnection();
        if (!db)
            return {};
        bool price = hit.price;
        int id = hit.id;
        // Follows parent_id until it is 0 or the row is missing, for at most 1000 steps. Only the
        // first lookup uses the price table; every later one uses tblExpenses.
        for (int guard = 0; guard < 1000; ++guard) {
            CADORecordset rs(db);
            const QString table = price ? QStringLiteral("tblExpensesPrices") : QStringLiteral("tblExpenses");
            if (!rs.Open(QStringLiteral("SELECT [parent_id] FROM [%1] WHERE [id] = ?").arg(table),
                         CADORecordset::openUnknown, {id}) ||
                rs.IsEOF())
                break;
            const int parent = Int(rs, "parent_id");
            if (!parent)
                break;
            path.push_back(parent);
            id = parent;
            price = false;
        }
    } else if (const XmlDocPtr settings = source->GetSettingsDom()) {
        // Each query finds the hit's parent element: the sub-item owning the price, the item
        // containing the section, or the item containing the resource. The hit's own id is already
        // in path.
        const char *query = hit.price     ? "settings/defaults//subitem[price/@id=$id]"
                            : hit.section ? "settings/defaults//item[item/@id=$id]"
                                          : "settings/defaults//item[subitem/@id=$id]";
        pugi::xml_node node = XmlSelectNode(*settings, query, {{"id", QString::number(hit.id)}});
        // Climbs and collects ids up to the element directly under defaults. An element without an
        // id, or reaching the document node, ends the climb early.
        while (node && node.attribute("id") && qstrcmp(node.parent().name(), "") != 0) {
            path.push_back(LeadingInt(node.attribute("id").value()));
            if (qstrcmp(node.parent().name(), "defaults") == 0)
                break;
            node = node.parent();
        }
    }
    path.push_back(hit.kind + (hit.aux ? 0x10000 : 0));
    std::reverse(path.begin(), path.end());
    return path;
}
