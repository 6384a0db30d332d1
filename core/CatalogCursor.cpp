/*
 * Runs catalogue queries against either a SQL database or an XML document and lets callers walk
 * the results through one cursor interface. QueryImpl stores the query's kind, mode, key and type.
 * It then hands off to QuerySql, which opens a parameterised SELECT in an ADO recordset, or to
 * QueryXml, which collects matching elements into m_list through a compiled XPath or the
 * document's index. For XML, BuildOrder sorts results by their order attribute, and Position and
 * MoveNext walk that order. Field getters read recordset columns or element attributes, and names
 * prefer a language-suffixed variant.
 */
#include "core/CatalogCursor.h"

#include "core/CatalogIndex.h"
#include "core/DataSource.h"
#include "core/DatabaseSchema.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <QMap>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Indexed by kind - 1 for kinds 1..13. Each entry gives the SQL table, whether the catalogue
// document is used instead of the settings document, the container path, and the element names
// used for records and for parents in child queries.
const CatalogKindInfo kKinds[13] = {
    {"tblExpenses", false, "//defaults", "subitem", "subitem"},          // 1
    {"tblExpenses", false, "//defaults", "subitem", "item"},             // 2
    {"tblExpenses", false, "//defaults", "item", "item"},                // 3
    {"tblExpensesPrices", false, "//defaults", "price", "subitem"},      // 4
    {"tblNorms", true, "/item", "item", "item"},                         // 5
    {"tblNorms", false, "//standart/item", "item", "item"},              // 6
    {"tblNormsExpenses", false, "//item", "subitem", "subitem"},         // 7
    {nullptr, false, "//defaults", "", ""},                              // 8
    {nullptr, false, "//defaults", "", ""},                              // 9
    {nullptr, false, "//defaults", "", ""},                              // 10
    {nullptr, false, "//defaults", "", ""},                              // 11
    {"tblNorms", false, "//defaults", "", ""},                           // 12
    {"tblClxType", false, "settings/clx_types", "clx_type", "clx_type"}, // 13
};

// Set through SetXmlIndexEnabled; when false, every XML query is answered by XPath.
std::atomic<bool> g_useXmlIndex{true};

// A type packs a flag into its high 16 bits and the stored type into its low 16 bits: 0x10005 is
// auxiliary type 5.
bool IsAux(int type)
{
    return (unsigned(type) >> 16) != 0;
}

int LowType(int type)
{
    return type & 0xFFFF;
}

bool HasTypeColumns(int kind)
{
    return kind == CatalogResources || kind == CatalogClassifier || kind == CatalogClxTypes;
}

int CategoryOf(int kind)
{
    return kind == CatalogClassifier ? 1 : 0;
}

// Records without an order sort first, as NULLs do on the original server.
const QString kOrderBy = QStringLiteral(" ORDER BY [order] NULLS FIRST, [id]");

// Appends the SQL form of the type filter, in which a non-auxiliary type also matches a NULL
// subitem_aux. Passing first omits the leading AND when the filter opens the WHERE clause.
void AppendTypeFilter(QString &sql, QVariantList &params, int type, bool first = false)
{
    if (!first)
        sql += QStringLiteral(" AND ");
    sql += IsAux(type) ? QStringLiteral("[type]=? AND [subitem_aux]=1")
                       : QStringLiteral("[type]=? AND ([subitem_aux]=0 OR [subitem_aux] IS NULL)");
    params << LowType(type);
}

// A key bound the way the column stores it (code_KQN_global is a number in
// one table and text in others).
QVariant KeyFor(const char *table, const char *column, int key)
{
    // Falls back to the integer when the table or the column is not in the schema.
    if (const SchemaTable *t = FindSchemaTable(QLatin1String(table))) {
        for (const SchemaColumn &c : t->columns) {
            if (std::strcmp(c.name, column) == 0 && c.type == SqlColumnType::Text)
                return QString::number(key);
        }
    }
    return key;
}

// One step of a container path: a child (or, with descendant, any
// descendant) element of the given name.
struct PathStep
{
    bool descendant;
    std::string name;
};

// Splits a plain path into steps: "//defaults" gives one descendant step, "defaults";
// "//standart/item" gives descendant "standart" followed by child "item"; "settings/clx_types"
// gives two child steps.
std::vector<PathStep> ParsePath(const char *path)
{
    std::vector<PathStep> steps;
    const std::string p(path);
    size_t i = 0;
    bool descendant = false;
    while (i < p.size()) {
        if (p.compare(i, 2, "//") == 0) {
            descendant = true;
            i += 2;
        } else if (p[i] == '/') {
            descendant = false;
            i += 1;
        }
        size_t end = p.find('/', i);
        if (end == std::string::npos)
            end = p.size();
        steps.push_back({descendant, p.substr(i, end - i)});
        descendant = false;
        i = end;
    }
    return steps;
}

// Whether the element matches the path's steps up to i, evaluated from the
// document node.
bool MatchesPath(pugi::xml_node node, const std::vector<PathStep> &steps, int i)
{
    // Matches from right to left. A child step needs the direct parent to match step i-1, while a
    // descendant step tries every element ancestor. A first step that is not a descendant step
    // must sit directly under the document node.
    if (node.type() != pugi::node_element || steps[size_t(i)].name != node.name())
        return false;
    if (i == 0)
        return steps[0].descendant || node.parent().type() == pugi::node_document;
    if (!steps[size_t(i)].descendant)
        return MatchesPath(node.parent(), steps, i - 1);
    for (pugi::xml_node a = node.parent(); a && a.type() == pugi::node_element; a = a.parent()) {
        if (MatchesPath(a, steps, i - 1))
            return true;
    }
    return false;
}

// "R//X": the element lies strictly below an element that R selects.
bool InContainer(pugi::xml_node node, const std::vector<PathStep> &steps)
{
    if (steps.empty())
        return false;
    for (pugi::xml_node a = node.parent(); a && a.type() == pugi::node_element; a = a.parent()) {
        if (MatchesPath(a, steps, int(steps.size()) - 1))
            return true;
    }
    return false;
}

// Parsed once from kKinds on first use; kind must be in 1..13, because it indexes the vector
// without a check.
const std::vector<PathStep> &ContainerSteps(int kind)
{
    static const std::vector<std::vector<PathStep>> steps = [] {
        std::vector<std::vector<PathStep>> all;
        for (const CatalogKindInfo &k : kKinds)
            all.push_back(ParsePath(k.container));
        return all;
    }();
    return steps[size_t(kind - 1)];
}

// The type filter of an XML query: "@type=T and @subitem_aux=1", or with
// the auxiliary attribute absent or 0.
bool TypeMatches(pugi::xml_node node, int type)
{
    // Keeps the same rule as TypeFilterXPath and the SQL filter, so indexed lookups keep the same
    // records that XPath would.
    if (!XmlAttrNumberEquals(node, "type", LowType(type)))
        return false;
    if (IsAux(type))
        return XmlAttrNumberEquals(node, "subitem_aux", 1);
    return !node.attribute("subitem_aux") || XmlAttrNumberEquals(node, "subitem_aux", 0);
}

QByteArray TypeFilterXPath(int type)
{
    QByteArray filter = "@type=" + QByteArray::number(LowType(type));
    filter += IsAux(type) ? " and @subitem_aux=1" : " and (not(@subitem_aux) or @subitem_aux=0)";
    return filter;
}

// In XML the type filter applies only to kinds with type columns or CatalogResourcesAny, and only
// in child, top-level and by-name queries; other modes return every type.
bool XmlTypeFiltered(int kind, int mode)
{
    return (kind == CatalogResourcesAny || HasTypeColumns(kind)) &&
           (mode == QueryChildren || mode == QueryTopLevel || mode == QueryByName);
}

// Compiled queries with the key variable, per thread.
struct CompiledXPath
{
    pugi::xpath_variable_set vars;
    std::unique_ptr<pugi::xpath_query> query;
};

// Compiled queries are cached per thread under their text, each with a string variable $key. The
// cache is emptied when it reaches 256 entries, so a returned pointer lasts only until a new path
// is compiled on that thread. A parse error returns null and is not cached.
CompiledXPath *CompileXPath(const QByteArray &xpath)
{
    thread_local std::map<QByteArray, std::unique_ptr<CompiledXPath>> cache;
    auto it = cache.find(xpath);
    if (it != cache.end())
        return it->second.get();
    if (cache.size() >= 256)
        cache.clear();
    auto compiled = std::make_unique<CompiledXPath>();
    compiled->vars.add("key", pugi::xpath_type_string);
    try {
        compiled->query = std::make_unique<pugi::xpath_query>(xpath.constData(), &compiled->vars);
    } catch (const pugi::xpath_exception &) {
        return nullptr;
    }
    if (!*compiled->query)
        return nullptr;
    return cache.emplace(xpath, std::move(compiled)).first->second.get();
}

// Gives a suffix only for the three listed UI languages and only when language modules are
// present; otherwise names are read without a suffix.
bool LangSuffix(const CGlobalSettings &settings, QByteArray &suffix)
{
    const int lcid = settings.GetUiLanguage();
    if (!HasLanguageModules() || (lcid != kLcidEnglish && lcid != kLcidRussian && lcid != kLcidLatvian))
        return false;
    suffix = LangAttrSuffix(lcid).toLatin1();
    return true;
}

} // namespace

// Kinds outside 1..13 give null, which the queries treat as failure.
const CatalogKindInfo *CatalogKindInfoOf(int kind)
{
    return kind >= 1 && kind <= 13 ? &kKinds[kind - 1] : nullptr;
}

void CCatalogCursor::SetXmlIndexEnabled(bool enabled)
{
    g_useXmlIndex = enabled;
}

CCatalogCursor::CCatalogCursor(CDataSource *source) : m_pSource(source) {}

CCatalogCursor::~CCatalogCursor()
{
    m_rs.Close();
}

// Drops every result from the old source, including the document shared with other cursors, before
// switching.
void CCatalogCursor::SetSource(CDataSource *source)
{
    m_rs.Close();
    m_shift = {};
    m_list.clear();
    m_node = {};
    m_doc.reset();
    m_bOpen = false;
    m_pSource = source;
}

bool CCatalogCursor::IsSql() const
{
    return m_pSource && m_pSource->GetMode() == DataSourceSql;
}

CADODatabase *CCatalogCursor::Connection() const
{
    return m_pSource ? m_pSource->GetConnection() : nullptr;
}

// Kinds flagged for the catalogue document read it; all other kinds, including unknown ones, read
// the settings document.
XmlDocPtr CCatalogCursor::DocumentFor(int kind) const
{
    if (!m_pSource)
        return {};
    const CatalogKindInfo *info = CatalogKindInfoOf(kind);
    return info && info->catalogueDom ? m_pSource->GetCatalogDom() : m_pSource->GetSettingsDom();
}

bool CCatalogCursor::Query(int kind, int mode, int key, int type, CCatalogCursor *parent)
{
    return QueryImpl(kind, mode, key, QString::number(key), type, parent);
}

// LeadingInt of the text serves the id and global-code modes, while the name and code modes use
// the text itself.
bool CCatalogCursor::Query(int kind, int mode, const QString &key, int type, CCatalogCursor *parent)
{
    return QueryImpl(kind, mode, LeadingInt(key), key, type, parent);
}

bool CCatalogCursor::QueryImpl(int kind, int mode, int key, const QString &textKey, int type, CCatalogCursor *parent)
{
    // The cursor counts as closed until the new query succeeds, so a failed query never leaves
    // earlier results readable.
    m_bOpen = false;
    if (!m_pSource || !m_pSource->IsOpened())
        return false;
    m_nKind = kind;
    m_nQueryMode = mode;
    m_nKey = key;
    m_strKey = textKey;
    m_nType = type;
    if (IsSql())
        return QuerySql(kind, mode, key, textKey, type);
    return QueryXml(kind, mode, key, textKey, type, parent);
}

bool CCatalogCursor::QuerySql(int kind, int mode, int key, const QString &textKey, int type)
{
    m_rs.Close();
    m_shift = {};
    const CatalogKindInfo *info = CatalogKindInfoOf(kind);
    CADODatabase *db = Connection();
    if (!info || !info->table || !db)
        return false;
    const QString table = QLatin1String(info->table);
    const QString select = QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE ");
    QString sql;
    QVariantList params;
    bool wholeTable = false;

    // Example: QueryChildren for CatalogClxTypes with key 7 and type 5 builds "[parent_id]=? AND
    // [type]=? AND ([subitem_aux]=0 OR [subitem_aux] IS NULL)", then the order clause, with
    // parameters 7 and 5.
    switch (mode) {
    case QueryAll:
    case QueryContainer:
    case QueryDescendants:
        if (HasTypeColumns(kind)) {
            sql = select;
            AppendTypeFilter(sql, params, type, true);
            if (kind != CatalogClxTypes) {
                sql += QStringLiteral(" AND [category]=?");
                params << CategoryOf(kind);
            }
            sql += kOrderBy;
        } else {
            // Kinds without type columns open their whole table, without any order clause.
            wholeTable = true;
        }
        break;
    case QueryById:
        sql = select + QStringLiteral("[id]=?");
        params << key;
        break;
    case QueryChildren:
    case QueryTopLevel:
        if (mode == QueryChildren) {
            sql = select + QStringLiteral("[parent_id]=?");
            params << key;
        } else {
            sql = select + QStringLiteral("([parent_id] IS NULL)");
        }
        if (HasTypeColumns(kind))
            AppendTypeFilter(sql, params, type);
        if (kind == CatalogResources || kind == CatalogClassifier) {
            sql += QStringLiteral(" AND [category]=?");
            params << CategoryOf(kind);
        }
        // Shared norms have no user, while own norms belong to the network user name from
        // settings.
        if (kind == CatalogNorms) {
            sql += QStringLiteral(" AND [user] IS NULL");
        } else if (kind == CatalogOwnNorms) {
            sql += QStringLiteral(" AND [user]=?");
            params << m_pSource->Settings().GetNetUserName();
        }
        sql += kOrderBy;
        break;
    case QueryByName:
        // By-name queries always add the category and the type filter, whatever the kind.
        sql = select + QStringLiteral("[name]=? AND [category]=?");
        params << textKey << CategoryOf(kind);
        AppendTypeFilter(sql, params, type);
        sql += kOrderBy;
        break;
    case QueryByCode:
        sql = select + QStringLiteral("[code]=?") + kOrderBy;
        params << textKey;
        break;
    case QueryByGlobalCode:
        sql = select + QStringLiteral("[code_KQN_global]=?") + kOrderBy;
        // Bound as text or as a number, to match the column's declared type.
        params << KeyFor(info->table, "code_KQN_global", key);
        break;
    default:
        wholeTable = true;
        break;
    }

    m_rs.SetDatabase(db);
    const bool opened =
        wholeTable ? m_rs.Open(table, CADORecordset::openTable) : m_rs.Open(sql, CADORecordset::openQuery, params);
    if (!opened)
        return false;
    // Leaves the recordset on its first row when it has any rows.
    if (!m_rs.IsEOF())
        m_rs.MoveFirst();
    m_bOpen = true;
    return true;
}

bool CCatalogCursor::QueryXml(int kind, int mode, int key, const QString &textKey, int type, CCatalogCursor *parent)
{
    m_list.clear();
    m_node = {};
    m_nPos = 0;
    m_nCount = 0;
    m_bSorted = false;
    const CatalogKindInfo *info = CatalogKindInfoOf(kind);
    if (!info)
        return false;
    // With a parent cursor, the query is relative to that cursor's current node and shares its
    // document; otherwise it starts at the document root.
    pugi::xml_node context;
    if (parent) {
        m_doc = parent->m_doc;
        context = parent->m_node;
    } else {
        m_doc = DocumentFor(kind);
        if (m_doc)
            context = *m_doc;
    }
    if (!context)
        return false;

    const bool keyed = mode == QueryById || mode == QueryChildren || mode == QueryByName || mode == QueryByCode ||
                       mode == QueryByGlobalCode;
    bool selected;
    // Only keyed queries without a parent use the index; relative queries, and all queries while
    // the index is off, go through XPath.
    if (keyed && !parent && g_useXmlIndex) {
        selected = SelectIndexed(*info, mode, key, textKey);
    } else {
        QByteArray filter;
        switch (mode) {
        case QueryById:
        case QueryChildren:
            filter = "@id=" + QByteArray::number(key);
            break;
        case QueryByName:
            filter = "@name=$key";
            break;
        case QueryByCode:
            filter = "@code=$key";
            break;
        case QueryByGlobalCode:
            filter = "@code_KQN_global=" + QByteArray::number(key);
            break;
        default:
            break;
        }
        const QByteArray typeFilter = XmlTypeFiltered(kind, mode) ? TypeFilterXPath(type) : QByteArray();
        QByteArray xpath;
        // Example, with the index off: kind 6 with QueryById and key 12 gives
        // "//standart/item//item[@id=12]". With a parent, a QueryAll step has no separator, so it
        // selects direct children of the parent's node.
        if (mode == QueryContainer) {
            xpath = info->container;
        } else {
            const bool deep = keyed || mode == QueryDescendants;
            const QByteArray separator = deep ? "//" : (parent ? "" : "/");
            xpath = (parent ? QByteArray() : QByteArray(info->container)) + separator +
                    (mode == QueryChildren ? info->parentElement : info->element);
            if (!filter.isEmpty() || !typeFilter.isEmpty()) {
                xpath += '[' + filter;
                if (!filter.isEmpty() && !typeFilter.isEmpty())
                    xpath += " and ";
                xpath += typeFilter + ']';
            }
            if (mode == QueryChildren)
                xpath += QByteArray("/") + info->element;
        }
        selected = SelectXPath(xpath, textKey, context);
    }
    if (!selected)
        return false;

    m_bOpen = true;
    m_nCount = int(m_list.size());
    // BuildOrder and Position run only when something matched; an empty result still leaves the
    // cursor open, at EOF.
    if (m_nCount > 0) {
        BuildOrder(mode);
        Position();
    }
    return true;
}

bool CCatalogCursor::SelectXPath(const QByteArray &xpath, const QString &textKey, pugi::xml_node context)
{
    CompiledXPath *compiled = CompileXPath(xpath);
    if (!compiled)
        return false;
    // $key carries the text key as a string, so names and codes need no quoting inside the XPath.
    compiled->vars.set("key", textKey.toUtf8().constData());
    try {
        const pugi::xpath_node_set set = compiled->query->evaluate_node_set(context);
        // XPath errors and allocation failures clear any partial results and fail the query.
        m_list.reserve(set.size());
        for (const pugi::xpath_node &n : set) {
            if (n.node())
                m_list.push_back(n.node());
        }
    } catch (const pugi::xpath_exception &) {
        m_list.clear();
        return false;
    } catch (const std::bad_alloc &) {
        m_list.clear();
        return false;
    }
    return true;
}

// The keyed XPath queries ("R//X[key and type]", "R//P[@id=k and type]/E")
// answered from the document's index instead of a scan.
bool CCatalogCursor::SelectIndexed(const CatalogKindInfo &info, int mode, int key, const QString &textKey)
{
    // A kind with an empty element name returns false here, which fails the whole query rather
    // than falling back to XPath.
    const char *wanted = mode == QueryChildren ? info.parentElement : info.element;
    if (!*wanted || !*info.element)
        return false;
    CCatalogIndex *index = CatalogIndexFor(m_doc);
    if (!index)
        return false;
    CCatalogIndex::Nodes candidates;
    switch (mode) {
    case QueryById:
    case QueryChildren:
        index->Find(CCatalogIndex::ById, key, candidates);
        break;
    case QueryByGlobalCode:
        index->Find(CCatalogIndex::ByGlobalCode, key, candidates);
        break;
    case QueryByName:
        index->Find(CCatalogIndex::ByName, textKey.toUtf8(), candidates);
        break;
    case QueryByCode:
        index->Find(CCatalogIndex::ByCode, textKey.toUtf8(), candidates);
        break;
    default:
        return false;
    }
    // Candidates are narrowed to the wanted element name, to nodes below the kind's container, and
    // to the type filter, matching what the XPath form selects.
    const bool typed = XmlTypeFiltered(m_nKind, mode);
    const std::vector<PathStep> &container = ContainerSteps(m_nKind);
    std::vector<pugi::xml_node> hits;
    for (const pugi::xml_node &n : candidates) {
        if (std::strcmp(n.name(), wanted) != 0 || !InContainer(n, container))
            continue;
        if (typed && !TypeMatches(n, m_nType))
            continue;
        hits.push_back(n);
    }
    // The index keeps no order; XPath gives document order. The children of
    // one parent are in it already.
    bool sort = hits.size() > 1;
    if (mode == QueryChildren) {
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node &p : hits) {
            for (pugi::xml_node c = p.child(info.element); c; c = c.next_sibling(info.element))
                children.push_back(c);
        }
        hits.swap(children);
    }
    if (sort) {
        // pugi's node-set sort puts the nodes in document order; std::unique then removes repeats
        // of a node, which are adjacent after the sort.
        std::vector<pugi::xpath_node> nodes(hits.begin(), hits.end());
        pugi::xpath_node_set set(nodes.data(), nodes.data() + nodes.size());
        set.sort();
        for (size_t i = 0; i < set.size(); ++i)
            hits[i] = set[i].node();
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    }
    m_list.swap(hits);
    return true;
}

// Container, by-id and descendant results keep document order. Every other mode sorts by the order
// attribute, with a missing attribute counting as INT_MIN so those records come first, as with
// kOrderBy. The map pairs each list position with its order, and the built index returns that
// position as the payload.
void CCatalogCursor::BuildOrder(int mode)
{
    m_bSorted = mode != QueryContainer && mode != QueryById && mode != QueryDescendants;
    if (!m_bSorted)
        return;
    CSortedIndex::IntMap orders;
    for (int i = 0; i < int(m_list.size()); ++i) {
        const pugi::xml_attribute a = m_list[size_t(i)].attribute("order");
        orders.insert(i, a ? LeadingInt(a.value()) : INT_MIN);
    }
    m_index.SetIntMap(&orders);
    m_index.Build();
}

// Out-of-range positions and missing index entries give a null node.
pugi::xml_node CCatalogCursor::ListNodeAt(int position) const
{
    if (position < 0 || position >= m_nCount)
        return {};
    int at = position;
    if (m_bSorted) {
        const CSortedIndexEntry *e = m_index.GetAt(position);
        if (!e)
            return {};
        at = e->payload;
    }
    return at >= 0 && at < int(m_list.size()) ? m_list[size_t(at)] : pugi::xml_node();
}

// Makes the record at the position current, passing over removed ones.
bool CCatalogCursor::Position()
{
    m_node = {};
    // Stops at the first non-null node at or after m_nPos. If there is none, m_nPos ends at
    // m_nCount and IsEof becomes true.
    for (; m_nPos < m_nCount; ++m_nPos) {
        m_node = ListNodeAt(m_nPos);
        if (m_node)
            return true;
    }
    return false;
}

bool CCatalogCursor::MoveFirst()
{
    // An edit in progress, or an active shift, goes through Update before the recordset moves.
    if (IsSql()) {
        if (m_shift.active || m_rs.GetEditMode() != CADORecordset::dbEditNone)
            Update();
        return m_rs.MoveFirst();
    }
    m_nPos = 0;
    return Position();
}

bool CCatalogCursor::MoveNext()
{
    if (IsSql()) {
        if (m_shift.active || m_rs.GetEditMode() != CADORecordset::dbEditNone)
            Update();
        return m_rs.MoveNext();
    }
    // Past the end, m_nPos stays at m_nCount instead of growing.
    if (m_nPos < m_nCount)
        ++m_nPos;
    return Position();
}

bool CCatalogCursor::IsEof() const
{
    if (!m_bOpen)
        return true;
    if (IsSql())
        return m_rs.IsEOF();
    return m_nPos >= m_nCount;
}

// Closes this cursor first, then takes the other's source only when this cursor has none. Fails
// when the other cursor is closed or the source is not open.
bool CCatalogCursor::TakeSourceOf(const CCatalogCursor &other)
{
    m_bOpen = false;
    if (!other.m_bOpen)
        return false;
    if (!m_pSource)
        m_pSource = other.m_pSource;
    return m_pSource && m_pSource->IsOpened();
}

bool CCatalogCursor::OpenSameRecord(CCatalogCursor &other)
{
    if (!TakeSourceOf(other))
        return false;
    // In SQL the record is found again by its id with a fresh query; in XML the other cursor's
    // node is copied directly, and its document is shared.
    if (IsSql()) {
        QString id;
        if (!other.GetField("id", id))
            return false;
        return Query(other.m_nKind, QueryById, LeadingInt(id), 0);
    }
    m_rs.Close();
    m_nKind = other.m_nKind;
    m_nQueryMode = QueryById;
    m_nType = 0;
    m_doc = other.m_doc;
    m_node = other.m_node;
    // The one record is the whole list, as a query by its id would give.
    m_list.assign(1, m_node);
    m_bSorted = false;
    m_nPos = 0;
    // A null current node gives an empty, closed cursor.
    m_nCount = m_node ? 1 : 0;
    m_bOpen = bool(m_node);
    return m_bOpen;
}

bool CCatalogCursor::OpenChildren(CCatalogCursor &other, int kind, int type)
{
    if (!TakeSourceOf(other))
        return false;
    // In SQL the children are rows whose parent_id is the other record's id; in XML they are the
    // child elements of its current node, queried with that cursor as parent.
    if (IsSql()) {
        QString id;
        if (!other.GetField("id", id))
            return false;
        return Query(kind, QueryChildren, LeadingInt(id), type);
    }
    if (!other.m_node)
        return false;
    return Query(kind, QueryAll, 0, type, &other);
}

bool CCatalogCursor::GetField(const char *name, QString &value)
{
    if (!m_bOpen || !name)
        return false;
    if (IsSql()) {
        if (m_rs.IsEOF())
            return false;
        QVariant v;
        if (!m_rs.GetFieldValue(QLatin1String(name), v) || v.isNull())
            return false;
        // A NULL value counts as missing and leaves the caller's value unchanged.
        value = CSqlDialect::ToText(v);
        return true;
    }
    return XmlGetAttr(m_node, name, value);
}

bool CCatalogCursor::GetFieldDays(const char *name, int &days)
{
    if (!m_bOpen || !name)
        return false;
    QVariant v;
    if (IsSql()) {
        if (m_rs.IsEOF() || !m_rs.GetFieldValue(QLatin1String(name), v))
            return false;
    } else {
        QString text;
        if (!XmlGetAttr(m_node, name, text))
            return false;
        v = text;
    }
    // A negative result is treated as failure, and days is left unchanged.
    const int value = DayNumberOfValue(v);
    if (value < 0)
        return false;
    days = value;
    return true;
}

// With a supported UI language, the field name plus suffix is tried first and used only when it is
// non-empty; otherwise the plain field is read.
bool CCatalogCursor::GetName(QString &value, const char *field)
{
    if (!m_bOpen || !m_pSource)
        return false;
    QByteArray suffix;
    if (LangSuffix(m_pSource->Settings(), suffix)) {
        QString variant;
        const QByteArray name = QByteArray(field) + suffix;
        if (GetField(name.constData(), variant) && !variant.isEmpty()) {
            value = variant;
            return true;
        }
    }
    return GetField(field, value);
}

bool CCatalogCursor::GetParentId(QString &value)
{
    if (!m_bOpen)
        return false;
    if (IsSql())
        return GetField("parent_id", value);
    if (!m_node)
        return false;
    // In XML the parent id is the enclosing element's id attribute; a record directly under the
    // document has no parent element and fails.
    const pugi::xml_node parent = m_node.parent();
    if (!parent || parent.type() != pugi::node_element)
        return false;
    return XmlGetAttr(parent, "id", value);
}

// Applies the same language rule as GetName, but to a bare recordset and the global settings; a
// NULL plain field fails.
bool GetRecordName(CADORecordset &rs, QString &value, const char *field)
{
    if (rs.IsEOF())
        return false;
    QByteArray suffix;
    if (LangSuffix(g_Settings, suffix)) {
        const QString variant = QLatin1String(field) + QLatin1String(suffix);
        QString text;
        if (!rs.IsFieldNull(variant) && rs.GetFieldValue(variant, text) && !text.isEmpty()) {
            value = text;
            return true;
        }
    }
    if (rs.IsFieldNull(QLatin1String(field)))
        return false;
    return rs.GetFieldValue(QLatin1String(field), value);
}
