// Catalogue cursor queries and navigation on every kind of source: XML,
// SQLite and PostgreSQL.
#include "CatalogTestEnv.h"
#include "core/CatalogIndex.h"
#include "core/UniqueIds.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using CatalogCursorTest = CatalogTest;

// One row of the query table. A cursor is queried by kind and mode with either the numeric key or
// the text key, under a type filter, and the result is compared as the string QueryIds returns:
// ids joined by single spaces, empty when nothing matches.
struct QueryCase
{
    int kind;
    int mode;
    int key;
    // When non-null, the QString overload of QueryIds is used and key is ignored.
    const char *textKey; // modes 5 and 6
    int type;
    const char *xml;
    // Used instead of xml only when the backend IsSql; otherwise xml is expected from every
    // backend.
    const char *sql; // null: as in XML
};

// Where the two kinds of source answer differently, the difference is the
// documented one: an XML query of children filters the parent by type, SQL
// the children; an XML query of all classifier types takes every type.
const QueryCase kQueries[] = {
    {CatalogClassifier, QueryChildren, 100, nullptr, 32, "130 110", nullptr},
    {CatalogResources, QueryChildren, 100, nullptr, 32, "121 122 120", "121 120"},
    {CatalogResources, QueryChildren, 100, nullptr, kAuxiliaryType | 32, "", "122"},
    {CatalogClassifier, QueryTopLevel, 0, nullptr, 64, "200", nullptr},
    {CatalogClassifier, QueryTopLevel, 0, nullptr, 32, "100", nullptr},
    {CatalogResources, QueryById, 211, nullptr, 0, "211", nullptr},
    {CatalogPrices, QueryById, 1121, nullptr, 0, "1121", nullptr},
    {CatalogPrices, QueryChildren, 112, nullptr, 0, "1121 1122", nullptr},
    {CatalogResources, QueryByCode, 0, "M-1", 0, "211 212", nullptr},
    {CatalogResources, QueryByCode, 0, "m-1", 0, "", nullptr},
    {CatalogResourcesAny, QueryByCode, 0, "D'3", 0, "120", nullptr},
    {CatalogResourcesAny, QueryByName, 0, "O'Brien \"Ēķis\"", 32, "120", nullptr},
    {CatalogResourcesAny, QueryByName, 0, "Palīgstrādnieks", kAuxiliaryType | 32, "122", nullptr},
    {CatalogResourcesAny, QueryByName, 0, "Palīgstrādnieks", 32, "", nullptr},
    {CatalogResources, QueryByGlobalCode, 4711, nullptr, 0, "211", nullptr},
    {CatalogResources, QueryById, 99999, nullptr, 0, "", nullptr},
    {CatalogNorms, QueryTopLevel, 0, nullptr, 0, "1200 1100", nullptr},
    {CatalogNorms, QueryChildren, 1100, nullptr, 0, "1110 1120", nullptr},
    {CatalogNorms, QueryById, 1116, nullptr, 0, "1116", nullptr},
    {CatalogOwnNorms, QueryTopLevel, 0, nullptr, 0, "510 520 530 540", nullptr},
    {CatalogClxTypes, QueryAll, 0, nullptr, 32, "904 900 903 902 901", "904 900"},
    {8, QueryAll, 0, nullptr, 0, "closed", nullptr},
};

// All rows run inside one test, so the trace is what tells a failing row apart. For example, row
// {CatalogResources, QueryChildren, 100, …, 32, "121 122 120", "121 120"} must give "121 122 120"
// on XML and "121 120" on SQLite or PostgreSQL.
TEST_P(CatalogCursorTest, QueriesByKindAndMode)
{
    for (const QueryCase &c : kQueries) {
        // The trace prints the text key in place of the numeric key when a text key is given,
        // matching the overload chosen below.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode << " key "
                                        << (c.textKey ? c.textKey : std::to_string(c.key)) << " type " << c.type);
        const QString got = c.textKey ? QueryIds(c.kind, c.mode, QString::fromUtf8(c.textKey), c.type)
                                      : QueryIds(c.kind, c.mode, c.key, c.type);
        // Comparing std::string values lets gtest print both id lists readably on a mismatch.
        EXPECT_EQ(got.toStdString(), std::string(IsSql() && c.sql ? c.sql : c.xml));
    }
}

TEST_P(CatalogCursorTest, WalksChildrenByOrderAndReadsFields)
{
    // The cursors built without a source here are opened only through another cursor, by
    // OpenChildren or OpenSameRecord.
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    // Expenses stored with orders 1, 0, 2 are walked 0, 1, 2.
    CCatalogCursor expenses;
    ASSERT_TRUE(expenses.OpenChildren(norm, CatalogNormExpenses, 0));
    EXPECT_EQ(Ids(expenses), "1112 1111 1113");

    // MoveFirst puts the cursor back on the first expense, 1112, whatever position Ids left it in,
    // before fields are read.
    ASSERT_TRUE(expenses.MoveFirst());
    QString value;
    ASSERT_TRUE(expenses.GetField("count", value));
    // An exact double comparison: the stored text is expected to parse back to the same value as
    // the literal 0.05.
    EXPECT_EQ(ParseNumber(value), 0.05);
    EXPECT_TRUE(expenses.GetName(value));
    EXPECT_EQ(value, QStringLiteral("Ekskavators"));
    // A field the record lacks makes GetField return false rather than give an empty string.
    EXPECT_FALSE(expenses.GetField("code", value)) << "absent field";

    // At the end nothing stale is read.
    while (!expenses.IsEof())
        expenses.MoveNext();
    // Once past the last record, reads fail instead of returning the last record's values.
    EXPECT_FALSE(expenses.GetField("id", value));
    EXPECT_FALSE(expenses.GetName(value));

    // A query without matches is open, at its end, on no record.
    CCatalogCursor none(Main());
    // Query succeeding means the cursor opened, not that anything matched.
    EXPECT_TRUE(none.Query(CatalogResources, QueryById, 4242));
    EXPECT_TRUE(none.IsEof());
    EXPECT_FALSE(none.GetField("id", value));

    // The same record, and its parent.
    CCatalogCursor price(Main());
    ASSERT_TRUE(price.Query(CatalogPrices, QueryById, 1122));
    // The parent id comes back as text; price 1122 sits under resource 112.
    ASSERT_TRUE(price.GetParentId(value));
    EXPECT_EQ(value, "112");
    CCatalogCursor same;
    // OpenSameRecord puts a second cursor on price's current record, so it reads 1122's amount of
    // 9.5.
    ASSERT_TRUE(same.OpenSameRecord(price));
    EXPECT_FALSE(same.IsEof());
    ASSERT_TRUE(same.GetField("amount", value));
    EXPECT_EQ(ParseNumber(value), 9.5);

    // A closed cursor reads nothing.
    CCatalogCursor closed(Main());
    // A cursor that has a source but was never queried counts as at its end.
    EXPECT_TRUE(closed.IsEof());
    EXPECT_FALSE(closed.GetField("id", value));
    CCatalogCursor unopened(nullptr);
    // With no source, Query fails outright.
    EXPECT_FALSE(unopened.Query(CatalogResources, QueryAll));
}

TEST_P(CatalogCursorTest, OpenChildrenFiltersByTypeOnlyInSql)
{
    CCatalogCursor folder(Main());
    ASSERT_TRUE(folder.Query(CatalogClassifier, QueryById, 100));
    CCatalogCursor children;
    // Folder 100 is asked for its ResourceMaterials children. XML filters the folder by type and
    // returns all three resources beneath it. SQL filters the children, and none of them has that
    // type.
    ASSERT_TRUE(children.OpenChildren(folder, CatalogResources, ResourceMaterials));
    EXPECT_EQ(Ids(children), IsSql() ? "" : "121 122 120");
}

TEST_P(CatalogCursorTest, NamesInTheInterfaceLanguage)
{
    // The global is saved so that later tests see it unchanged; it is restored at the end.
    const int had = g_nHasLangModules;
    g_nHasLangModules = 1;
    CCatalogCursor cursor(Main());
    QString name;
    // Each tuple gives the interface language, a resource id and the expected name. Resource 112
    // has no variant for that language, so its plain name is returned.
    for (const auto &[lcid, id, expected] :
         {std::tuple{kLcidRussian, 121, "Строитель"}, std::tuple{kLcidEnglish, 121, "Builder"},
          std::tuple{kLcidRussian, 112, "Strādnieks"}}) {
        // The cursor is queried again after each language change, so GetName reads with the new
        // setting.
        g_Settings.SetUiLanguage(lcid);
        ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, id));
        ASSERT_TRUE(cursor.GetName(name));
        EXPECT_EQ(name, QString::fromUtf8(expected)) << lcid << " " << id;
    }
    // Without language modules the plain name stands.
    g_nHasLangModules = 0;
    g_Settings.SetUiLanguage(kLcidRussian);
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    ASSERT_TRUE(cursor.GetName(name));
    EXPECT_EQ(name, QStringLiteral("Būvstrādnieks"));
    g_nHasLangModules = had;
}

// Runs every test of this fixture once per backend in VELM_CATALOG_BACKENDS, and BackendParamName
// labels each instance.
INSTANTIATE_TEST_SUITE_P(Backend, CatalogCursorTest, VELM_CATALOG_BACKENDS, BackendParamName);

// A fixture for expectations that hold only for XML sources; it is instantiated with
// CatalogBackend::Xml alone.
class CatalogCursorXmlTest : public CatalogTest
{
};

TEST_P(CatalogCursorXmlTest, DocumentOrderContainerAndEveryDepth)
{
    // Modes 2 and 8 keep document order; mode 8 reaches every depth.
    EXPECT_EQ(QueryIds(CatalogResourcesAny, QueryDescendants), "112 113 120 121 122 211 212 220");
    // Mode 0 and mode 4 select alike where no type filter applies.
    EXPECT_EQ(QueryIds(CatalogNorms, QueryAll), QueryIds(CatalogNorms, QueryTopLevel));
    // Mode 1 gives the container itself.
    CCatalogCursor container(Main());
    ASSERT_TRUE(container.Query(CatalogClassifier, QueryContainer));
    ASSERT_FALSE(container.IsEof());
    // On XML the cursor exposes the pugixml element it stands on, so the container can be checked
    // by its element name.
    EXPECT_STREQ(container.GetCurrentNode().name(), "defaults");
}

// The index answers exactly what the XPath of the query selects, whatever
// the kind, mode, key and type.
TEST_P(CatalogCursorXmlTest, IndexedLookupsMatchTheXPath)
{
    // Keys that match nothing (0, 99999, an empty name) are added so that misses are compared as
    // well as hits.
    QList<int> ids{0, 99999};
    QStringList names{QStringLiteral("nav"), QString()};
    QStringList codes{QStringLiteral("nav")};
    // Every element carrying an id in the settings and catalog documents adds its leading integer
    // id, name and code. A missing attribute adds an empty string, because pugixml returns "" for
    // one.
    for (const XmlDocPtr &doc : {Main()->GetSettingsDom(), Main()->GetCatalogDom()}) {
        for (const pugi::xpath_node &x : XmlSelectNodes(*doc, "//*[@id]")) {
            ids << LeadingInt(x.node().attribute("id").value());
            names << QString::fromUtf8(x.node().attribute("name").value());
            codes << QString::fromUtf8(x.node().attribute("code").value());
        }
    }
    // Each call sets the global index switch before querying, so one query runs once with the
    // index and once without it. Name and code modes take the text key; the other modes take the
    // numeric key.
    const auto walk = [this](bool indexed, int kind, int mode, int key, const QString &text, int type) {
        CCatalogCursor::SetXmlIndexEnabled(indexed);
        CCatalogCursor cursor(Main());
        if (mode == QueryByName || mode == QueryByCode)
            cursor.Query(kind, mode, text, type);
        else
            cursor.Query(kind, mode, key, type);
        return Ids(cursor);
    };
    int compared = 0;
    // Kinds 1 to 13 are swept under four type filters, so kinds that the fixture does not fill are
    // compared too.
    for (int kind = 1; kind <= 13; ++kind) {
        for (int type : {0, 32, 64, kAuxiliaryType | 32}) {
            for (int mode : {QueryById, QueryChildren, QueryByGlobalCode}) {
                // 4711 is the global code that resource 211 answers to in the query table.
                for (int key : ids + QList<int>{4711, 77}) {
                    const QString plain = walk(false, kind, mode, key, QString(), type);
                    EXPECT_EQ(walk(true, kind, mode, key, QString(), type), plain)
                        << kind << " " << mode << " " << key << " " << type;
                    // Only answers that hold records are counted, so the test cannot pass when
                    // every query comes back empty or unopened.
                    compared += plain != QStringLiteral("closed") && !plain.isEmpty();
                }
            }
            for (const QString &name : names) {
                const QString plain = walk(false, kind, QueryByName, 0, name, type);
                EXPECT_EQ(walk(true, kind, QueryByName, 0, name, type), plain) << kind << " " << qPrintable(name);
            }
            for (const QString &code : codes) {
                const QString plain = walk(false, kind, QueryByCode, 0, code, type);
                EXPECT_EQ(walk(true, kind, QueryByCode, 0, code, type), plain) << kind << " " << qPrintable(code);
            }
        }
    }
    // The switch is left on, so later tests query through the index.
    CCatalogCursor::SetXmlIndexEnabled(true);
    // Requires more than 50 non-empty answers from the id-keyed modes.
    EXPECT_GT(compared, 50);
}

// Changes made beside the cursor, through the XML helper layer, are seen.
TEST_P(CatalogCursorXmlTest, LookupsFollowChangesOfTheDocument)
{
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("D-4")), "121");
    const pugi::xml_node doc = *Main()->GetSettingsDom();
    // The resource is changed through the XML helpers alone, bypassing the cursor, to check that
    // the index notices.
    pugi::xml_node resource = XmlSelectNode(doc, "//subitem[@id=121]");
    ASSERT_TRUE(XmlSetAttr(resource, "code", QStringLiteral("D-40"), false));
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("D-4")), "");
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("D-40")), "121");

    const pugi::xml_node folder = XmlSelectNode(doc, "//item[@id=200]");
    // The created element gets an id of its own; the code query must return exactly that id.
    pugi::xml_node added = XmlCreateElement(folder, "subitem", QStringLiteral("Jauns"), false);
    XmlSetAttr(added, "code", QStringLiteral("X-1"), false);
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("X-1")), XmlAttr(added, "id"));
    // After removal the code must no longer resolve, so the index entry cannot outlive its
    // element.
    ASSERT_TRUE(XmlRemoveChild(folder, added, false));
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("X-1")), "");

    // Loading the document again replaces everything the index knew.
    ASSERT_TRUE(XmlLoadXml(Main()->GetSettingsDom().get(), kTestSettingsXml));
    EXPECT_EQ(QueryIds(CatalogResources, QueryByCode, QStringLiteral("D-4")), "121");
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogCursorXmlTest, ::testing::Values(CatalogBackend::Xml), BackendParamName);

// The table accepts surrounding spaces, a leading minus, leading zeros, and digits with a point on
// either side. It rejects empty text, exponents, a plus sign, trailing letters, and a lone sign or
// point.
TEST(XPathNumber, ReadsNumbersAsXPathDoes)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {{"17", true, 17},  {" 17 ", true, 17},  {"-3", true, -3},  {"017", true, 17}, {"1.5", true, 1.5},
                 {".5", true, 0.5}, {"-.5", true, -0.5}, {"17.", true, 17}, {"", false, 0},    {"1e3", false, 0},
                 {"+1", false, 0},  {"12a", false, 0},   {"-", false, 0},   {".", false, 0}};
    for (const auto &c : cases) {
        // v starts at -1 so a successful parse must visibly overwrite it; on failure the value is
        // not checked.
        double v = -1;
        EXPECT_EQ(XPathNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
