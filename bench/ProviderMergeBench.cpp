// The provider merge of a file of 20,000 records (200 categories of 99
// resources, one price each), each set against its bare part in the same run:
// - into an XML price database of about 50,000 nodes, against bare pugixml
//   appending the same elements with counted ids (goal: within 3 times);
// - into the tables of SQLite (and of PostgreSQL when the throwaway server
//   of scripts/postgres.sh runs), against a bare prepared-insert loop of
//   the same rows in one transaction (goal: within 2 times).
#include "bench/MedianTime.h"
#include "core/DatabaseSchema.h"
#include "core/XmlHelpers.h"
#include "exchange/ProviderMerge.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

constexpr int kCategories = 200;
constexpr int kResourcesPerCategory = 99;

QByteArray ProviderFile()
{
    QByteArray xml = "<item_root><item name=\"top\">";
    for (int c = 0; c < kCategories; ++c) {
        xml += "<item category=\"1\" name=\"Sadaļa " + QByteArray::number(c) + "\">";
        for (int r = 0; r < kResourcesPerCategory; ++r)
            xml += "<item name=\"Resurss " + QByteArray::number(r) + "\" code=\"P-" + QByteArray::number(c) + "-" +
                   QByteArray::number(r) + "\" unit=\"gab.\"><price amount=\"" + QByteArray::number(r % 50 + 1) +
                   ",25\"/></item>";
        xml += "</item>";
    }
    return xml + "</item></item_root>";
}

// About 50,000 nodes: 500 categories of 33 resources with two prices.
QByteArray Catalogue()
{
    QByteArray xml = "<settings><defaults>";
    int id = 1000;
    for (int c = 0; c < 500; ++c) {
        xml += "<item id=\"" + QByteArray::number(++id) + "\" order=\"" + QByteArray::number(c) +
               "\" type=\"64\" name=\"K " + QByteArray::number(c) + "\">";
        for (int r = 0; r < 33; ++r) {
            const QByteArray subitem = QByteArray::number(++id);
            xml += "<subitem id=\"" + subitem + "\" order=\"" + QByteArray::number(r) +
                   "\" type=\"64\" name=\"R\" code=\"C-" + subitem + "\">";
            xml += "<price id=\"" + QByteArray::number(++id) + "\" order=\"0\" amount=\"1\"/>";
            xml += "<price id=\"" + QByteArray::number(++id) + "\" order=\"1\" amount=\"2\"/></subitem>";
        }
        xml += "</item>";
    }
    return xml + "</defaults></settings>";
}

CWebProvider Provider()
{
    CWebProvider p;
    p.id = 310001;
    p.name = QStringLiteral("Piegādātājs");
    p.type = 64;
    p.description_lt = QStringLiteral("Cenas");
    p.items = kCategories * (kResourcesPerCategory + 1);
    return p;
}

// What the merge writes, as plain appends.
void BareXml(pugi::xml_node top, pugi::xml_node root)
{
    int id = 1;
    for (pugi::xml_node c = top.child("item"); c; c = c.next_sibling("item")) {
        pugi::xml_node category = root.append_child("item");
        category.append_attribute("id") = ++id;
        for (const char *name : {"order", "type", "subitem_aux", "provider_id"})
            category.append_attribute(name) = 0;
        category.append_attribute("name") = c.attribute("name").value();
        for (pugi::xml_node r = c.child("item"); r; r = r.next_sibling("item")) {
            pugi::xml_node resource = category.append_child("subitem");
            resource.append_attribute("id") = ++id;
            for (const char *name : {"order", "type", "subitem_aux", "provider_id"})
                resource.append_attribute(name) = 0;
            for (const char *name : {"unit", "code", "name"})
                resource.append_attribute(name) = r.attribute(name).value();
            pugi::xml_node price = resource.append_child("price");
            price.append_attribute("id") = ++id;
            price.append_attribute("order") = 0;
            price.append_attribute("amount") = r.child("price").attribute("amount").value();
            for (const char *name : {"date_modified", "source", "provider_id", "price_group"})
                price.append_attribute(name) = 1;
        }
    }
}

bool Xml(const XmlDocPtr &data)
{
    const QByteArray catalogue = Catalogue();
    pugi::xml_document prices;
    const double bare = Median(
        3, [&] { XmlLoadXml(&prices, catalogue); },
        [&] {
            BareXml(XmlSelectNode(*data, "item_root/item"),
                    XmlSelectNode(prices, "settings/defaults").append_child("item"));
        });
    bool ok = true;
    const double merge = Median(
        3, [&] { XmlLoadXml(&prices, catalogue); },
        [&] {
            CWebProvider provider = Provider();
            CProviderMerge m(provider);
            ok = m.MergeIntoXmlCatalog(*data, prices) && ok;
        });
    std::printf("XML merge of 20,000 records into ~50,000 nodes %8.1f ms   bare appends %8.1f ms   ratio %.2f "
                "(goal <= 3)\n",
                merge, bare, bare > 0 ? merge / bare : 0.0);
    return ok;
}

QString PgConnection(const QString &database)
{
    return QStringLiteral("driver=postgresql;host=%1;port=%2;user=%3;dbname=%4")
        .arg(qEnvironmentVariable("VELM_TEST_PG_HOST"), qEnvironmentVariable("VELM_TEST_PG_PORT"),
             qEnvironmentVariable("VELM_TEST_PG_USER"), database);
}

bool BareSql(CADODatabase &db, pugi::xml_node top)
{
    if (!db.BeginTransaction())
        return false;
    CADOCommand records(&db, db.Dialect().InsertReturningId(
                                 QStringLiteral("tblExpenses"),
                                 {QStringLiteral("parent_id"), QStringLiteral("order"), QStringLiteral("category"),
                                  QStringLiteral("type"), QStringLiteral("subitem_aux"), QStringLiteral("provider_id"),
                                  QStringLiteral("unit"), QStringLiteral("code"), QStringLiteral("name"),
                                  QStringLiteral("comment"), QStringLiteral("comment_html")}));
    CADOCommand prices(&db, db.Dialect().InsertReturningId(QStringLiteral("tblExpensesPrices"),
                                                           {QStringLiteral("parent_id"), QStringLiteral("order"),
                                                            QStringLiteral("amount"), QStringLiteral("date_modified"),
                                                            QStringLiteral("source"), QStringLiteral("provider_id"),
                                                            QStringLiteral("price_group")}));
    bool ok = true;
    const auto insert = [&](CADOCommand &command, const QVariantList &values) {
        command.ClearParameters();
        for (const QVariant &v : values)
            command.AddParameter(v);
        ok = command.Execute() && ok;
        return command.GetResult().toLongLong();
    };
    int order = 0;
    const QVariant none(QMetaType(QMetaType::QString));
    for (pugi::xml_node c = top.child("item"); c; c = c.next_sibling("item")) {
        const qint64 category = insert(records, {QVariant(), order++, 1, 64, 0, 310001, none, none,
                                                 QString::fromUtf8(c.attribute("name").value()), none, none});
        int r = 0;
        for (pugi::xml_node res = c.child("item"); res; res = res.next_sibling("item")) {
            const qint64 resource =
                insert(records, {category, r++, 0, 64, 0, 310001, QString::fromUtf8(res.attribute("unit").value()),
                                 QString::fromUtf8(res.attribute("code").value()),
                                 QString::fromUtf8(res.attribute("name").value()), none, none});
            insert(prices, {resource, 0, 1.25, QDateTime::currentDateTime(), QStringLiteral("Cenas"), 310001, 1});
        }
    }
    return db.CommitTransaction() && ok;
}

bool Sql(SqlEngine engine, const XmlDocPtr &data)
{
    QTemporaryDir dir;
    QString pgName;
    int runs = 0;
    const auto fresh = [&]() -> QString {
        QString connection;
        if (engine == SqlEngine::SQLite) {
            connection =
                QStringLiteral("driver=sqlite;database=") + dir.path() + QStringLiteral("/b%1.sqlite").arg(++runs);
        } else {
            if (pgName.isEmpty()) {
                pgName = QStringLiteral("velm_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
                CADODatabase admin;
                if (!admin.Open(PgConnection(qEnvironmentVariable("VELM_TEST_PG_DB"))) ||
                    !admin.Execute(QStringLiteral("CREATE DATABASE ") + admin.Dialect().QuoteName(pgName)))
                    return {};
            }
            connection = PgConnection(pgName);
        }
        CADODatabase db;
        if (!db.Open(connection) || !EnsureSchema(db) ||
            !db.Execute(QStringLiteral("DELETE FROM [tblExpensesPrices]")) ||
            !db.Execute(QStringLiteral("DELETE FROM [tblExpenses]")))
            return {};
        return connection;
    };
    bool ok = true;
    QString connection;
    std::unique_ptr<CADODatabase> db;
    const auto prepare = [&] {
        db.reset();
        connection = fresh();
        db = std::make_unique<CADODatabase>();
        ok = db->Open(connection) && ok;
    };
    const pugi::xml_node top = XmlSelectNode(*data, "item_root/item");
    const double bare = Median(3, prepare, [&] { ok = BareSql(*db, top) && ok; });
    const double merge = Median(3, prepare, [&] {
        CWebProvider provider = Provider();
        CProviderMerge m(provider);
        ok = m.MergeIntoSqlTables(*data, *db) && ok;
    });
    db.reset();
    if (!pgName.isEmpty()) {
        CADODatabase admin;
        if (admin.Open(PgConnection(qEnvironmentVariable("VELM_TEST_PG_DB"))))
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + admin.Dialect().QuoteName(pgName) +
                          QStringLiteral(" WITH (FORCE)"));
    }
    std::printf("%s merge of 20,000 records %8.1f ms   bare prepared inserts %8.1f ms   ratio %.2f (goal <= 2)\n",
                engine == SqlEngine::SQLite ? "SQLite    " : "PostgreSQL", merge, bare, bare > 0 ? merge / bare : 0.0);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    XmlDocPtr data = MakeXmlDoc();
    if (!XmlLoadXml(data.get(), ProviderFile()))
        return 1;
    bool ok = Xml(data) && Sql(SqlEngine::SQLite, data);
    if (!qEnvironmentVariableIsEmpty("VELM_TEST_PG_HOST"))
        ok = Sql(SqlEngine::PostgreSQL, data) && ok;
    return ok ? 0 : 1;
}
