/*
 * Merges a web provider's downloaded price tree into the user's price catalogue, which is either
 * an XML settings document or SQL tables, and keeps the prices the user entered on the provider's
 * resources. For catalogue-type providers, MergeProviderData only saves the document as a file
 * beside their data source. For other providers it checks the nesting depth first.
 * MergeIntoXmlCatalog or MergeIntoSqlTables then finds or creates the provider's root record,
 * collects the user's prices and removes the old provider records. ImportProviderItems then
 * recurses through the categories and writes records and prices through WriteProviderRecord,
 * ImportResourcePrices and WriteProviderPrice. Kept prices go back onto resources that match by
 * code or by name; the rest go into an extra category, while m_userPrices, m_usedIds, m_done and,
 * in SQL mode only, the prepared statements in m_sql are shared across the walk.
 */
#include "exchange/ProviderMerge.h"

#include "core/DataSource.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "exchange/WebStringIds.h"
#include "platform/AdoDatabase.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Transaction.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Holds the fault hook for the whole process as a function-local static. It stays empty until
// SetProviderMergeFault sets it.
std::function<bool(const char *)> &FaultHook()
{
    static std::function<bool(const char *)> hook;
    return hook;
}

// True when no hook is set, otherwise whatever the hook answers for the named step. A false answer
// makes the caller give up the merge and report failure. The steps named in this file are
// "collected" and "record".
bool StepOk(const char *step)
{
    return !FaultHook() || FaultHook()(step);
}

// A missing attribute reads as an empty string, so callers can compare the result without first
// checking that the attribute is present.
QString Attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// Sets the attribute in its place, or appends it.
pugi::xml_attribute Attribute(pugi::xml_node node, const char *name)
{
    // Reusing an existing attribute keeps any name from appearing twice on one node when a
    // record's values are overwritten.
    pugi::xml_attribute a = node.attribute(name);
    return a ? a : node.append_attribute(name);
}

void SetAttr(pugi::xml_node node, const char *name, const QString &value)
{
    Attribute(node, name).set_value(value.toUtf8().constData());
}

void SetAttr(pugi::xml_node node, const char *name, long long value)
{
    Attribute(node, name).set_value(value);
}

// XPath predicate for the aux flag, in which a record without subitem_aux counts as non-aux.
// Callers wrap it in parentheses because the non-aux form contains "or".
const char *XmlAuxCondition(bool aux)
{
    return aux ? "@subitem_aux=1" : "not(@subitem_aux) or @subitem_aux=0";
}

// SQL form of the same rule. With alias "E." and aux false it gives "E.[subitem_aux]=0 OR
// E.[subitem_aux] IS NULL". Every caller wraps it in parentheses so the OR does not swallow the
// surrounding AND conditions.
QString SqlAuxCondition(bool aux, const char *alias = "")
{
    const QString a = QString::fromLatin1(alias);
    if (aux)
        return a + QStringLiteral("[subitem_aux]=1");
    return a + QStringLiteral("[subitem_aux]=0 OR ") + a + QStringLiteral("[subitem_aux] IS NULL");
}

// A day number of zero or below becomes a null value, so the price's date column stays empty. A
// positive day becomes midnight of that date.
QVariant DayToDateTime(int days)
{
    return days > 0 ? QVariant(DateFromDayNumber(days).startOfDay()) : QVariant();
}

// Joins the category name and the resource name for a resource of the unattached category.
// Category "Paints" with name "White" gives "Paints - White"; with no category name it gives just
// "White".
QString UnattachedName(const CUserPrice &kept)
{
    return kept.category_name.isEmpty() ? kept.name : kept.category_name + QStringLiteral(" - ") + kept.name;
}

// Nesting a provider file may have: real ones have a handful of category
// levels. Deeper files are refused before anything is written, so that no
// walk over the price database ever meets such a tree.
constexpr int kMaxProviderNesting = 64;

// Whether elements nest deeper than the limit below the node; walked
// without recursion, so that no depth can exhaust the stack.
bool NestsDeeperThan(pugi::xml_node top, int limit)
{
    // A direct child of top is at depth 1. Nodes are visited in document order, descending first,
    // and the walk returns as soon as one sits deeper than the limit. Example with limit 2:
    // top→a→b→c puts a at 1, b at 2 and c at 3, so the result is true.
    pugi::xml_node n = top.first_child();
    int depth = 1;
    while (n) {
        if (depth > limit)
            return true;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs back to the nearest ancestor that has a next sibling, taking one level off per
        // step. Reaching top means every node below it has been seen.
        while (n != top && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == top)
            break;
        n = n.next_sibling();
    }
    return false;
}

// The attributes a provider record copies when the source has them.
constexpr const char *kCopiedAttrs[] = {"unit", "code", "name", "comment", "comment_html"};

} // namespace

// The two insert statements, prepared once per merge.
struct CProviderMerge::SqlTables
{
    CADODatabase *db = nullptr;
    // Inserts into tblExpenses. Its parameters must be added in the order of the column list built
    // in MergeIntoSqlTables, as must those of prices, which inserts into tblExpensesPrices.
    std::unique_ptr<CADOCommand> records;
    std::unique_ptr<CADOCommand> prices;
};

// The provider is held by reference, because its percent field is written back as progress during
// the merge.
CProviderMerge::CProviderMerge(CWebProvider &provider, const std::atomic<bool> *stop)
    : m_provider(provider), m_stop(stop)
{
}

CProviderMerge::~CProviderMerge() = default;

// Does nothing while no status callback is set.
void CProviderMerge::Post(const QString &text)
{
    if (m_status)
        m_status(text);
}

// Draws ids until one lies outside -15..15 and is not yet in m_usedIds. Inserting it there keeps
// every id handed out in one merge distinct from the others and from the ids collected from the
// catalogue.
int CProviderMerge::NewId()
{
    for (;;) {
        const int id = int(g_IdGenerator.Draw());
        if ((id < -15 || id > 15) && m_usedIds.insert(id).second)
            return id;
    }
}

bool CProviderMerge::MergeProviderData(const XmlDocPtr &document, CGlobalSettings &settings, CADODatabase *connection)
{
    // A null document fails before any data source is touched.
    if (!document)
        return false;
    const ProviderClass kind = ProviderClassOf(m_provider.id);
    try {
        // Catalogue-type providers are not merged record by record: the document is written as a
        // file into the folder of that source's location.
        if (kind == ProviderClass::OnlineCatalogue || kind == ProviderClass::CatalogueEdition) {
            const bool online = kind == ProviderClass::OnlineCatalogue;
            CDataSource *source = settings.GetSource(online ? DataSourceProvider1 : DataSourceProvider5);
            ICatalogProvider *component = source ? source->GetProvider() : nullptr;
            QString location;
            if (!component || !SUCCEEDED(component->GetSourceString(&location)) || location.isEmpty())
                return false;
            // For an online catalogue whose location is ".../data/src.db", the file is
            // ".../data/lumo_online_<date>.bin", with the provider's date in place of <date>.
            const QString file = QFileInfo(location).absolutePath() + QLatin1Char('/') +
                                 QStringLiteral("%1_%2.bin")
                                     .arg(QLatin1String(online ? "lumo_online" : "lumo_2009"))
                                     .arg(m_provider.date);
            return XmlSaveFile(*document, file);
        }
        CDataSource *main = settings.GetSource(DataSourceMain);
        if (!main)
            return false;
        // Kept prices from an earlier merge on the same object must not leak into this one.
        m_userPrices.clear();
        Post(LoadString(kIdsProviderAnalysing));
        m_provider.percent = 0;
        bool ok = false;
        // Too deep a tree fails here, before either catalogue is changed.
        if (NestsDeeperThan(*document, kMaxProviderNesting)) {
            ok = false;
        } else if (main->GetMode() == DataSourceSql) {
            CADODatabase *db = connection ? connection : main->GetConnection();
            ok = db && MergeIntoSqlTables(*document, *db);
        } else {
            const XmlDocPtr prices = main->GetSettingsDom();
            ok = prices && MergeIntoXmlCatalog(*document, *prices);
        }
        // The key is recorded whether or not the merge succeeded. It is the type with bit 16 set
        // for aux, so type 3 with aux gives 65539 and type 3 without aux gives 3.
        m_touched.insert(m_provider.type | (m_provider.aux ? 1 << 16 : 0));
        return ok;
    } catch (...) {
        return false;
    }
}

bool CProviderMerge::MergeIntoXmlCatalog(pugi::xml_node data, pugi::xml_node prices)
{
    // The provider's records sit under item_root/item. Without that element, or without a
    // catalogue, nothing is changed.
    const pugi::xml_node top = XmlSelectNode(data, "item_root/item");
    if (!top || !prices)
        return false;
    // Today's day number is the date given to every provider price written in this merge.
    m_today = DayNumber(QDate::currentDate());
    // One walk gives the ids in use, the provider's root and the defaults.
    m_usedIds.clear();
    // Ids and types are compared as text, so provider 42 matches the attribute "42" but not "042".
    const QByteArray id = QByteArray::number(m_provider.id);
    const QByteArray type = QByteArray::number(m_provider.type);
    // The root is an item of this provider and type with provider_root equal to 1, whose aux flag
    // matches the provider's. A missing subitem_aux counts as 0.
    const auto isRoot = [&](pugi::xml_node n) {
        if (std::strcmp(n.name(), "item") != 0 || id != n.attribute("provider_id").value() ||
            std::atof(n.attribute("provider_root").value()) != 1 || type != n.attribute("type").value())
            return false;
        const pugi::xml_attribute aux = n.attribute("subitem_aux");
        return m_provider.aux ? aux && std::atof(aux.value()) == 1 : !aux || std::atof(aux.value()) == 0;
    };
    pugi::xml_node root;
    pugi::xml_node defaults;
    // A single walk over the whole catalogue fills m_usedIds and finds the first defaults element
    // and the first matching root.
    XmlForEachElement(prices, false, [&](pugi::xml_node n) {
        if (const pugi::xml_attribute a = n.attribute("id"))
            m_usedIds.insert(LeadingInt(a.value()));
        if (!defaults && std::strcmp(n.name(), "defaults") == 0)
            defaults = n;
        if (!root && isRoot(n))
            root = n;
    });
    bool removedOld = false;
    if (root) {
        // A stop before anything was collected changes nothing.
        if (Stopped())
            return false;
        // Prices are collected before anything is removed, because removing the provider's records
        // also drops the user's prices attached to them.
        CollectUserPricesXml(prices);
        if (!StepOk("collected"))
            return false;
        if (!Stopped()) {
            // The user's own records inside the provider's categories stay,
            // directly under the root.
            for (const pugi::xpath_node &x :
                 XmlSelectNodes(root, ".//item[@provider_id=$id]/*[(self::item or self::subitem) and not(@provider_id)]",
                                {{"id", QString::fromLatin1(id)}}))
                root.append_move(x.node());
            // Removing a direct provider child of the root drops its whole subtree. That is why
            // the user's nested records were moved up to the root first.
            for (pugi::xml_node child = root.first_child(); child;) {
                const pugi::xml_node next = child.next_sibling();
                if ((std::strcmp(child.name(), "item") == 0 || std::strcmp(child.name(), "subitem") == 0) &&
                    id == child.attribute("provider_id").value())
                    root.remove_child(child);
                child = next;
            }
            SetAttr(root, "name", m_provider.name);
            SetAttr(root, "comment_html", m_provider.description);
            removedOld = true;
        }
    } else {
        // A new root can only be placed under defaults; a catalogue without that element fails
        // unchanged.
        if (Stopped() || !defaults)
            return false;
        // Every existing top-level item moves one place down so that the new root can take order
        // 0.
        for (pugi::xml_node item = defaults.child("item"); item; item = item.next_sibling("item"))
            if (pugi::xml_attribute order = item.attribute("order"))
                order.set_value(LeadingInt(order.value()) + 1);
        root = defaults.append_child("item");
        SetAttr(root, "id", NewId());
        SetAttr(root, "order", 0);
        SetAttr(root, "type", m_provider.type);
        SetAttr(root, "subitem_aux", m_provider.aux ? 1 : 0);
        SetAttr(root, "name", m_provider.name);
        SetAttr(root, "comment_html", m_provider.description);
        SetAttr(root, "provider_id", m_provider.id);
        SetAttr(root, "provider_root", 1);
    }
    // The progress count restarts for each merge and is compared against m_provider.items.
    m_done = 0;
    int categories = 0;
    int resources = 0;
    // The XML path passes a parent id of 0, because its records are linked by nesting rather than
    // by id.
    const bool ok = ImportProviderItems(ModeXml, top, root, 0, categories, resources);
    // The user's own records follow the provider's, categories and
    // resources each in their own sequence.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.attribute("provider_id"))
            continue;
        // The user's own items and subitems keep separate order sequences, each continuing after
        // the provider's. With 5 provider categories and 2 provider resources, the user's first
        // item gets order 5 and the first subitem gets order 2.
        int *counter = std::strcmp(child.name(), "item") == 0      ? &categories
                       : std::strcmp(child.name(), "subitem") == 0 ? &resources
                                                                    : nullptr;
        if (!counter)
            continue;
        SetAttr(child, "order", (*counter)++);
    }
    bool result = ok;
    // Unattached prices are written only when the old records were actually removed, which is the
    // only case in which prices were taken from them. categories already counts the user's own
    // items at this point, so the new category comes after them.
    if (ok && removedOld && !m_userPrices.isEmpty())
        result = WriteUnattachedXml(root, categories);
    XmlNoteChange(root);
    return result;
}

bool CProviderMerge::WriteUnattachedXml(pugi::xml_node root, int order)
{
    // Neither this category nor its resources carry provider_id, so a later merge treats them as
    // the user's own records and keeps them.
    pugi::xml_node category = root.append_child("item");
    SetAttr(category, "id", NewId());
    SetAttr(category, "order", order);
    SetAttr(category, "type", m_provider.type);
    SetAttr(category, "subitem_aux", m_provider.aux ? 1 : 0);
    SetAttr(category, "name", LoadString(kIdsProviderUnattachedPrices));
    for (int i = 0; i < m_userPrices.size(); ++i) {
        const CUserPrice &kept = m_userPrices[i];
        pugi::xml_node resource = category.append_child("subitem");
        SetAttr(resource, "id", NewId());
        SetAttr(resource, "order", i);
        SetAttr(resource, "type", m_provider.type);
        SetAttr(resource, "subitem_aux", m_provider.aux ? 1 : 0);
        SetAttr(resource, "code", kept.code);
        SetAttr(resource, "name", UnattachedName(kept));
        // Each kept price is the only price of its resource, so its order is 0.
        WriteProviderPrice(ModeXml, {}, &kept, 0, resource, 0);
    }
    return true;
}

bool CProviderMerge::MergeIntoSqlTables(pugi::xml_node data, CADODatabase &db)
{
    const pugi::xml_node top = XmlSelectNode(data, "item_root/item");
    if (!top)
        return false;
    m_today = DayNumber(QDate::currentDate());
    // Everything below is one transaction: a failure leaves the tables
    // (and the user's prices) as they were.
    CTransaction transaction(&db);
    if (!transaction.IsOpen())
        return false;
    const QVariant id = qint64(m_provider.id);
    const QVariant type = m_provider.type;
    const QString cond = SqlAuxCondition(m_provider.aux);
    const QString condE = SqlAuxCondition(m_provider.aux, "E.");
    // Stays 0 when no root row matches, which selects the branch that creates one.
    qint64 rootId = 0;
    {
        CADORecordset rs(&db);
        if (!rs.Open(QStringLiteral("SELECT [id] FROM dbo.[tblExpenses] WHERE [provider_id]=? AND [provider_root]=1 "
                                    "AND [type]=? AND (") +
                         cond + QLatin1Char(')'),
                     CADORecordset::openQuery, {id, type}))
            return false;
        if (!rs.IsEOF()) {
            int value = 0;
            rs.GetFieldValue(QStringLiteral("id"), value);
            rootId = value;
        }
    }
    bool removedOld = false;
    bool ok = true;
    if (rootId) {
        if (Stopped())
            return false;
        // A failed collection fails the merge before any row has been changed.
        if (!CollectUserPricesSql(db) || !StepOk("collected"))
            return false;
        if (!Stopped()) {
            // The user's own rows whose parent is a non-root provider row are moved under the root
            // first; otherwise deleting the provider rows would leave them pointing at removed
            // parents. The prices of this provider's rows, the root's included, are deleted before
            // the rows themselves. The root row is only renamed, so rootId stays valid for the
            // import below.
            ok = db.Execute(QStringLiteral("UPDATE dbo.[tblExpenses] SET [parent_id]=? WHERE [provider_id] IS NULL AND "
                                           "[parent_id] IN (SELECT [id] FROM dbo.[tblExpenses] WHERE [provider_id]=? "
                                           "AND ([provider_root]=0 OR [provider_root] IS NULL) AND [type]=? AND (") +
                                cond + QStringLiteral("))"),
                            {rootId, id, type}) &&
                 db.Execute(QStringLiteral("DELETE FROM dbo.[tblExpensesPrices] WHERE [parent_id] IN (SELECT E.[id] "
                                           "FROM dbo.[tblExpenses] E WHERE E.[provider_id]=? AND E.[type]=? AND (") +
                                condE + QStringLiteral("))"),
                            {id, type}) &&
                 db.Execute(QStringLiteral("DELETE FROM dbo.[tblExpenses] WHERE [provider_id]=? AND ([provider_root]=0 "
                                           "OR [provider_root] IS NULL) AND [type]=? AND (") +
                                cond + QLatin1Char(')'),
                            {id, type}) &&
                 db.Execute(QStringLiteral("UPDATE dbo.[tblExpenses] SET [name]=?, [comment_html]=? WHERE [id]=?"),
                            {m_provider.name, m_provider.description, rootId});
            removedOld = true;
        }
    } else {
        if (Stopped())
            return false;
        // With no root yet, each top-level row of this type and aux moves one place down so that
        // the new root can take order 0.
        ok = db.Execute(QStringLiteral("UPDATE dbo.[tblExpenses] SET [order]=[order]+1 WHERE [parent_id] IS NULL AND "
                                       "[type]=? AND (") +
                            cond + QLatin1Char(')'),
                        {type});
        CADOCommand insert(&db, db.Dialect().InsertReturningId(
                                    QStringLiteral("tblExpenses"),
                                    {QStringLiteral("order"), QStringLiteral("category"), QStringLiteral("type"),
                                     QStringLiteral("subitem_aux"), QStringLiteral("name"), QStringLiteral("comment_html"),
                                     QStringLiteral("provider_id"), QStringLiteral("provider_root")}));
        // Values follow the column list: order 0, category 1, type, aux flag, name, description,
        // provider id and provider_root 1.
        for (const QVariant &v : {QVariant(0), QVariant(1), type, QVariant(m_provider.aux ? 1 : 0),
                                  QVariant(m_provider.name), QVariant(m_provider.description), id, QVariant(1)})
            insert.AddParameter(v);
        ok = ok && insert.Execute();
        // The new row's id becomes the parent for the import. An id of 0 makes the check below
        // fail the merge.
        rootId = insert.GetResult().toLongLong();
    }
    if (!ok || !rootId)
        return false;

    // The prepared statements exist only while this merge runs. WriteProviderRecord,
    // WriteProviderPrice and WriteUnattachedSql rely on them in SQL mode.
    m_sql = std::make_unique<SqlTables>();
    m_sql->db = &db;
    m_sql->records = std::make_unique<CADOCommand>(
        &db, db.Dialect().InsertReturningId(
                 QStringLiteral("tblExpenses"),
                 {QStringLiteral("parent_id"), QStringLiteral("order"), QStringLiteral("category"), QStringLiteral("type"),
                  QStringLiteral("subitem_aux"), QStringLiteral("provider_id"), QStringLiteral("unit"),
                  QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("comment"),
                  QStringLiteral("comment_html")}));
    m_sql->prices = std::make_unique<CADOCommand>(
        &db, db.Dialect().InsertReturningId(QStringLiteral("tblExpensesPrices"),
                                            {QStringLiteral("parent_id"), QStringLiteral("order"),
                                             QStringLiteral("amount"), QStringLiteral("date_modified"),
                                             QStringLiteral("source"), QStringLiteral("provider_id"),
                                             QStringLiteral("price_group")}));
    m_done = 0;
    int categories = 0;
    int resources = 0;
    ok = ImportProviderItems(ModeSql, top, {}, rootId, categories, resources);
    // Unlike the XML path, all of the user's own rows under the root share one order sequence,
    // starting after the provider's categories. With 4 provider categories they get 4, 5 and so
    // on, in their previous order.
    int count = categories;
    if (ok) {
        QList<qint64> own;
        CADORecordset rs(&db);
        ok = rs.Open(QStringLiteral("SELECT [id] FROM dbo.[tblExpenses] WHERE [parent_id]=? AND [provider_id] IS NULL "
                                    "ORDER BY [order]"),
                     CADORecordset::openQuery, {rootId});
        for (; ok && !rs.IsEOF(); rs.MoveNext()) {
            int value = 0;
            rs.GetFieldValue(QStringLiteral("id"), value);
            own << value;
        }
        for (qint64 record : own)
            ok = ok && db.Execute(QStringLiteral("UPDATE dbo.[tblExpenses] SET [order]=? WHERE [id]=?"),
                                  {count++, record});
    }
    // count has moved past the user's rows by now, so the unattached category follows them.
    if (ok && removedOld && !m_userPrices.isEmpty())
        ok = WriteUnattachedSql(rootId, count);
    // The statements are released before the transaction ends, and Finish receives the outcome of
    // every step.
    m_sql.reset();
    return transaction.Finish(ok);
}

bool CProviderMerge::WriteUnattachedSql(qint64 rootId, int order)
{
    // Needs m_sql, so it must run before MergeIntoSqlTables resets it.
    CADODatabase &db = *m_sql->db;
    CADOCommand category(&db, db.Dialect().InsertReturningId(
                                  QStringLiteral("tblExpenses"),
                                  {QStringLiteral("parent_id"), QStringLiteral("order"), QStringLiteral("category"),
                                   QStringLiteral("type"), QStringLiteral("subitem_aux"), QStringLiteral("name")}));
    // The unattached category is a category row (category 1) directly under the root, with no
    // provider id.
    for (const QVariant &v : {QVariant(rootId), QVariant(order), QVariant(1), QVariant(m_provider.type),
                              QVariant(m_provider.aux ? 1 : 0), QVariant(LoadString(kIdsProviderUnattachedPrices))})
        category.AddParameter(v);
    if (!category.Execute())
        return false;
    const qint64 categoryId = category.GetResult().toLongLong();
    CADOCommand resource(&db, db.Dialect().InsertReturningId(
                                  QStringLiteral("tblExpenses"),
                                  {QStringLiteral("parent_id"), QStringLiteral("order"), QStringLiteral("category"),
                                   QStringLiteral("type"), QStringLiteral("subitem_aux"), QStringLiteral("code"),
                                   QStringLiteral("name")}));
    for (int i = 0; i < m_userPrices.size(); ++i) {
        const CUserPrice &kept = m_userPrices[i];
        resource.ClearParameters();
        // Each kept price gets its own resource row (category 0), ordered by its position in
        // m_userPrices.
        for (const QVariant &v : {QVariant(categoryId), QVariant(i), QVariant(0), QVariant(m_provider.type),
                                  QVariant(m_provider.aux ? 1 : 0), QVariant(kept.code), QVariant(UnattachedName(kept))})
            resource.AddParameter(v);
        // The price goes to the row just inserted, with order 0. Any failed insert stops here, and
        // the caller's transaction then ends without ok.
        if (!resource.Execute() || !WriteProviderPrice(ModeSql, {}, &kept, 0, {}, resource.GetResult().toLongLong()))
            return false;
    }
    return true;
}

bool CProviderMerge::ImportProviderItems(Mode mode, pugi::xml_node source, pugi::xml_node parent, qint64 parentId,
                                         int &categories, int &resources)
{
    // Orders count categories and resources separately within this level. The third category at a
    // level gets order 2, whatever resources came between.
    int levelCategories = 0;
    int levelResources = 0;
    for (pugi::xml_node child = source.child("item"); child; child = child.next_sibling("item")) {
        // A stop ends the walk but still counts as success, so what was written so far stays.
        if (Stopped())
            break;
        if (!StepOk("record"))
            return false;
        bool category = false;
        pugi::xml_node record;
        qint64 recordId = 0;
        // orders passed in are the counts before this record, so each kind numbers from 0.
        if (!WriteProviderRecord(mode, child, parent, parentId, levelCategories, levelResources, category, record,
                                 recordId))
            return false;
        ++(category ? levelCategories : levelResources);
        ++m_done;
        // Progress is the share of records written. With 250 items and 5 done it is 2%. The 64-bit
        // product keeps m_done*100 from overflowing, and a provider with no item count reports 0.
        // A status line is posted only when the percentage changes.
        const int percent = m_provider.items < 1 ? 0 : int(qint64(m_done) * 100 / m_provider.items);
        if (percent != m_provider.percent) {
            m_provider.percent = percent;
            Post(QStringLiteral("%1 [%2%]").arg(LoadString(kIdsProviderSaving)).arg(percent));
        }
        // A category gets its own level counters. Depth is bounded by the nesting check done
        // before the merge started.
        if (category) {
            int innerCategories = 0;
            int innerResources = 0;
            if (!ImportProviderItems(mode, child, record, recordId, innerCategories, innerResources))
                return false;
        } else if (!ImportResourcePrices(mode, child, record, recordId)) {
            return false;
        }
    }
    // Only this level's direct children are added to the caller's totals; counts from deeper
    // levels are discarded.
    categories += levelCategories;
    resources += levelResources;
    return true;
}

bool CProviderMerge::WriteProviderRecord(Mode mode, pugi::xml_node source, pugi::xml_node parent, qint64 parentId,
                                         int categoryOrder, int resourceOrder, bool &category, pugi::xml_node &record,
                                         qint64 &recordId)
{
    // Only the exact text "1" marks a category; anything else, or no attribute at all, makes a
    // resource.
    category = Attr(source, "category") == u"1";
    const int order = category ? categoryOrder : resourceOrder;
    if (mode == ModeXml) {
        record = parent.append_child(category ? "item" : "subitem");
        SetAttr(record, "id", NewId());
        SetAttr(record, "order", order);
        SetAttr(record, "type", m_provider.type);
        SetAttr(record, "subitem_aux", m_provider.aux ? 1 : 0);
        SetAttr(record, "provider_id", m_provider.id);
        // Only the attributes the source has are copied; absent ones are left off the record.
        for (const char *name : kCopiedAttrs)
            if (const pugi::xml_attribute a = source.attribute(name))
                record.append_attribute(name).set_value(a.value());
        return bool(record);
    }
    // Parameters follow the column list of m_sql->records: parent, order, category flag, type,
    // aux, provider id, then the copied attributes.
    CADOCommand &insert = *m_sql->records;
    insert.ClearParameters();
    for (const QVariant &v : {QVariant(parentId), QVariant(order), QVariant(category ? 1 : 0), QVariant(m_provider.type),
                              QVariant(m_provider.aux ? 1 : 0), QVariant(qint64(m_provider.id))})
        insert.AddParameter(v);
    for (const char *name : kCopiedAttrs) {
        const pugi::xml_attribute a = source.attribute(name);
        // A missing attribute still takes its column slot, as a null string, so the parameter
        // positions stay aligned.
        insert.AddParameter(a ? QVariant(QString::fromUtf8(a.value())) : QVariant(QMetaType(QMetaType::QString)));
    }
    if (!insert.Execute())
        return false;
    recordId = insert.GetResult().toLongLong();
    // An insert that reports no id counts as a failure.
    return recordId != 0;
}

bool CProviderMerge::ImportResourcePrices(Mode mode, pugi::xml_node source, pugi::xml_node resource, qint64 resourceId)
{
    int n = 0;
    for (pugi::xml_node price = source.child("price"); price; price = price.next_sibling("price"))
        if (!WriteProviderPrice(mode, price, nullptr, n++, resource, resourceId))
            return false;
    // A resource without price children is treated as its own price, through its amount attribute.
    // If that is missing too, nothing is written, but n still becomes 1.
    if (n == 0) {
        if (!WriteProviderPrice(mode, source, nullptr, 0, resource, resourceId))
            return false;
        n = 1;
    }
    // A code attribute that is present, even an empty one, decides the match by code alone.
    // Without it, the resource name and the name of its parent category must both match.
    const pugi::xml_attribute code = source.attribute("code");
    const QString codeKey = QString::fromUtf8(code.value());
    const QString name = Attr(source, "name");
    const QString parentName = Attr(source.parent(), "name");
    QList<int> marked;
    for (int i = 0; i < m_userPrices.size(); ++i) {
        const CUserPrice &kept = m_userPrices[i];
        const bool match = code ? kept.code == codeKey : kept.name == name && kept.category_name == parentName;
        if (!match)
            continue;
        // Kept prices follow the provider's prices. Their order comes from the index in
        // m_userPrices, so with n = 2 the kept entries at indexes 0 and 3 get orders 2 and 5.
        if (!WriteProviderPrice(mode, {}, &kept, i + n, resource, resourceId))
            return false;
        marked << i;
    }
    // Removing from the highest index down keeps the remaining marked indexes valid. Matched
    // prices are not offered to later resources and never reach the unattached category.
    for (auto it = marked.crbegin(); it != marked.crend(); ++it)
        m_userPrices.removeAt(*it);
    return true;
}

bool CProviderMerge::WriteProviderPrice(Mode mode, pugi::xml_node source, const CUserPrice *kept, int order,
                                        pugi::xml_node resource, qint64 resourceId)
{
    pugi::xml_attribute amountAttr;
    pugi::xml_attribute groupAttr;
    // A provider price without an amount is skipped without failing the merge.
    if (!kept) {
        amountAttr = source.attribute("amount");
        if (!amountAttr)
            return true;
        groupAttr = source.attribute("price_group");
    }
    // Kept prices carry their own amount and date; provider prices are parsed from the source and
    // dated today.
    const double amount = kept ? kept->amount : ParseNumberBstr(QString::fromUtf8(amountAttr.value()));
    const int date = kept ? kept->date_modified : m_today;
    if (mode == ModeXml) {
        // Provider prices are many: their texts are converted once per merge.
        if (m_sourceUtf8.isNull())
            m_sourceUtf8 = m_provider.description_lt.toUtf8();
        // The XML path assigns the price id itself through NewId, so that id is unique within this
        // merge.
        pugi::xml_node price = resource.append_child("price");
        price.append_attribute("id") = NewId();
        price.append_attribute("order") = order;
        price.append_attribute("amount") = FormatNumber(amount, 10).toUtf8().constData();
        price.append_attribute("date_modified") = date;
        // Kept prices get no provider_id, so the next merge collects them again as the user's.
        if (kept) {
            price.append_attribute("source") = kept->source.toUtf8().constData();
            price.append_attribute("price_group") = kept->price_group;
        } else {
            price.append_attribute("source") = m_sourceUtf8.constData();
            price.append_attribute("provider_id") = (long long)m_provider.id;
            // A provider price without price_group falls into group 1.
            price.append_attribute("price_group") = groupAttr ? groupAttr.value() : "1";
        }
        return bool(price);
    }
    CADOCommand &insert = *m_sql->prices;
    insert.ClearParameters();
    // The SQL path applies the same group rule, reading the leading integer of the attribute.
    const int group = kept ? kept->price_group : groupAttr ? LeadingInt(groupAttr.value()) : 1;
    // Values follow the prices column list. The date is null for day numbers of 0 or below, and
    // provider_id is a typed null for kept prices.
    for (const QVariant &v :
         {QVariant(resourceId), QVariant(order), QVariant(amount), DayToDateTime(date),
          QVariant(kept ? kept->source : m_provider.description_lt),
          kept ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(qint64(m_provider.id)), QVariant(group)})
        insert.AddParameter(v);
    return insert.Execute();
}

bool CProviderMerge::CollectUserPricesXml(pugi::xml_node prices)
{
    // Selects the user's prices (those without provider_id) on this provider's resources of this
    // type and aux, anywhere in the catalogue.
    const QByteArray path = QByteArray("//subitem[@provider_id=$id and @type=$type and (") +
                            XmlAuxCondition(m_provider.aux) + ")]/price[not(@provider_id)]";
    for (const pugi::xpath_node &x :
         XmlSelectNodes(prices, path.constData(),
                        {{"id", QString::number(m_provider.id)}, {"type", QString::number(m_provider.type)}})) {
        if (Stopped())
            break;
        const pugi::xml_node price = x.node();
        const pugi::xml_node resource = price.parent();
        CUserPrice kept;
        // Negative day numbers are clamped to 0, which is later written as no date.
        kept.date_modified = std::max(0, DayNumberOfValue(Attr(price, "date_modified")));
        kept.price_group = LeadingInt(price.attribute("price_group").value());
        kept.source = Attr(price, "source");
        kept.code = Attr(resource, "code");
        kept.name = Attr(resource, "name");
        // The resource's parent supplies the category name used for name matching and for the
        // unattached name.
        kept.category_name = Attr(resource.parent(), "name");
        kept.amount = ParseNumberBstr(Attr(price, "amount"));
        m_userPrices << kept;
    }
    return true;
}

bool CProviderMerge::CollectUserPricesSql(CADODatabase &db)
{
    CADORecordset rs(&db);
    // The left join keeps resources that have no parent row; their category name is then left as
    // it was.
    if (!rs.Open(QStringLiteral("SELECT P.[amount], P.[date_modified], P.[source], P.[price_group], E.[code], "
                                "E.[name] AS parentname, E1.[name] AS parentparentname FROM dbo.[tblExpensesPrices] P "
                                "INNER JOIN dbo.[tblExpenses] E ON P.[parent_id] = E.[id] LEFT OUTER JOIN "
                                "dbo.[tblExpenses] E1 ON E.[parent_id] = E1.[id] WHERE P.[provider_id] IS NULL AND "
                                "E.[provider_id]=? AND E.[type]=? AND (") +
                     SqlAuxCondition(m_provider.aux, "E.") + QStringLiteral(") ORDER BY P.[id]"),
                 CADORecordset::openQuery, {qint64(m_provider.id), m_provider.type}))
        return false;
    // A stop ends the collection early, but the call still succeeds; it fails only when the query
    // cannot be opened.
    for (; !rs.IsEOF() && !Stopped(); rs.MoveNext()) {
        CUserPrice kept;
        QVariant modified;
        // The date is taken only when the field can be read, so otherwise kept.date_modified keeps
        // whatever value CUserPrice gives it by default.
        if (rs.GetFieldValue(QStringLiteral("date_modified"), modified))
            kept.date_modified = std::max(0, DayNumberOfValue(modified));
        rs.GetFieldValue(QStringLiteral("price_group"), kept.price_group);
        rs.GetFieldValue(QStringLiteral("source"), kept.source);
        rs.GetFieldValue(QStringLiteral("code"), kept.code);
        rs.GetFieldValue(QStringLiteral("parentname"), kept.name);
        rs.GetFieldValue(QStringLiteral("parentparentname"), kept.category_name);
        rs.GetFieldValue(QStringLiteral("amount"), kept.amount);
        m_userPrices << kept;
    }
    return true;
}

// Runs one merge against the global settings, with a fresh CProviderMerge for each call.
bool MergeProviderData(CWebProvider &provider, const XmlDocPtr &document, const std::atomic<bool> *stop,
                       CADODatabase *connection)
{
    CProviderMerge merge(provider, stop);
    return merge.MergeProviderData(document, g_Settings, connection);
}

// The hook then applies to every later merge in the process. A hook that returns false for
// "collected" or "record" makes the merge fail at that step, and an empty function removes the
// hook.
void SetProviderMergeFault(std::function<bool(const char *step)> fault)
{
    FaultHook() = std::move(fault);
}
