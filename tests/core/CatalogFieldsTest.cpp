// Cost-kind codes and the fields a provider stores enciphered, read through
// the provider component of their source: an XML catalogue or database
// tables (SQLite or PostgreSQL).
#include "core/CatalogFields.h"
#include "CatalogTestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The test provider's "enciphering" writes a value backwards.
constexpr const char *kProviderXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="301000" name="Piegādātāja katalogs">
	<item id="301100" order="0" name="Jumta darbi">
		<subitem id="301110" order="0" type="64" crypted="5" name="sdrākS" count="1.1" price="5.7" unit="m2"/>
		<subitem id="301111" order="1" type="32" crypted="3" name="" count="12" price="9"/>
	</item>
</item>
)";

class CatalogProviderTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available (VELM_TEST_PG_HOST unset)";
        QString source;
        if (GetParam() == CatalogBackend::Xml) {
            source = MakeTestDir(QStringLiteral("provider")) + QStringLiteral("/catalog.xml");
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kProviderXml);
        } else {
            source = m_env->ConnectionString();
            qputenv("VELM_TEST_PROVIDER_MODE", "1");
        }
        ASSERT_TRUE(m_env->Settings().InstallProvider(source));
        const QString error = m_env->Load(SourceLoadAll);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        m_provider = g_Settings.GetSource(DataSourceProvider1);
        ASSERT_NE(m_provider, nullptr);
        if (GetParam() != CatalogBackend::Xml) {
            // The same records in the tables the provider serves.
            const XmlDocPtr doc = MakeXmlDoc();
            ASSERT_TRUE(XmlLoadXml(doc.get(), kProviderXml));
            ASSERT_TRUE(FillCatalogTables(*g_Settings.GetMainConnection(), XmlNewDocument()->root(), *doc, QString()));
        }
    }
    void TearDown() override { m_env.reset(); }

    std::unique_ptr<CCatalogTestEnv> m_env;
    CDataSource *m_provider = nullptr;
};

TEST_P(CatalogProviderTest, FieldsMarkedEncipheredAreReadPlain)
{
    CCatalogCursor norm(m_provider);
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 301100));
    CCatalogCursor expense;
    ASSERT_TRUE(expense.OpenChildren(norm, CatalogNormExpenses, 0));
    ASSERT_FALSE(expense.IsEof());

    QString name, count, price;
    ASSERT_TRUE(expense.GetField("name", name) && expense.GetField("count", count) && expense.GetField("price", price));
    EXPECT_TRUE(GetCatalogFieldPlain(expense, CryptedName, name));
    EXPECT_EQ(name, QStringLiteral("Skārds"));
    EXPECT_TRUE(GetCatalogFieldPlain(expense, CryptedPrice, price));
    EXPECT_EQ(price, "7.5");
    // Not marked: as read.
    EXPECT_TRUE(GetCatalogFieldPlain(expense, CryptedCount, count));
    EXPECT_EQ(count, "1.1");

    // A marked value that gives nothing plain is never passed on as it was.
    ASSERT_TRUE(expense.MoveNext());
    ASSERT_TRUE(expense.GetField("name", name));
    EXPECT_FALSE(GetCatalogFieldPlain(expense, CryptedName, name));
    EXPECT_TRUE(name.isEmpty());
    ASSERT_TRUE(expense.GetField("count", count));
    EXPECT_TRUE(GetCatalogFieldPlain(expense, CryptedCount, count));
    EXPECT_EQ(count, "21");

    // The main source has no component: nothing can be made plain there.
    CCatalogCursor main(g_Settings.GetSource(DataSourceMain));
    ASSERT_TRUE(main.Query(CatalogNorms, QueryById, 301100));
    CCatalogCursor mainExpense;
    if (mainExpense.OpenChildren(main, CatalogNormExpenses, 0) && !mainExpense.IsEof()) {
        price = QStringLiteral("5.7");
        EXPECT_FALSE(GetCatalogFieldPlain(mainExpense, CryptedPrice, price));
        EXPECT_TRUE(price.isEmpty());
    }
}

// A dragged norm: its item element is made plain before it goes into an estimate.
TEST_P(CatalogProviderTest, ADraggedNormIsMadePlain)
{
    CCatalogCursor norm(m_provider);
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 301100));
    pugi::xml_node item;
    XmlDocPtr holder;
    ASSERT_TRUE(norm.ToItemXml(item, &holder));
    // The second expense's name gives nothing: the result says so.
    EXPECT_FALSE(ResolveCryptedFields(m_provider, item, CryptedName | CryptedCount | CryptedPrice, true));
    const pugi::xml_node first = XmlSelectNode(item, "subitem[@id=301110]");
    EXPECT_EQ(XmlAttr(first, "name"), QStringLiteral("Skārds"));
    EXPECT_EQ(XmlAttr(first, "price"), "7.5");
    EXPECT_EQ(XmlAttr(first, "count"), "1.1");
    EXPECT_FALSE(first.attribute("crypted"));
    // What stayed enciphered stays marked.
    const pugi::xml_node second = XmlSelectNode(item, "subitem[@id=301111]");
    EXPECT_EQ(XmlAttr(second, "crypted"), "1");
    EXPECT_EQ(XmlAttr(second, "count"), "21");
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogProviderTest, VELM_CATALOG_BACKENDS, BackendParamName);

TEST(CatalogFields, CostKindCodes)
{
    const int masks[] = {64, 32, 128, 256};
    for (int index = 1; index <= 4; ++index) {
        EXPECT_EQ(SubitemMaskFromType(index), masks[index - 1]);
        EXPECT_EQ(SubitemTypeFromMask(masks[index - 1]), index);
    }
    for (int mask : {0, 16, 512, 96})
        EXPECT_EQ(SubitemTypeFromMask(mask), -1) << mask;
    for (int index : {0, 5, -1})
        EXPECT_EQ(SubitemMaskFromType(index), 0xFFFF) << index;
}

class CatalogCryptedElementTest : public CatalogProviderTest
{
protected:
    pugi::xml_node Load(const char *xml)
    {
        m_doc = MakeXmlDoc();
        EXPECT_TRUE(XmlLoadXml(m_doc.get(), xml));
        return m_doc->child("items").child("item");
    }
    XmlDocPtr m_doc;
};

TEST_P(CatalogCryptedElementTest, ResolvesByMaskAndKeepsWhatStaysEnciphered)
{
    // Name and price decoded, the count (not marked) left alone.
    pugi::xml_node item = Load("<items><item crypted='5' name='ams' count='2,5' price='05.7'/></items>");
    EXPECT_TRUE(ResolveCryptedFields(m_provider, item, 7, false));
    EXPECT_EQ(XmlAttr(item, "name"), "sma");
    EXPECT_EQ(XmlAttr(item, "price"), "7.50");
    EXPECT_EQ(XmlAttr(item, "count"), "2,5");
    EXPECT_FALSE(item.attribute("crypted"));

    // A name that gives nothing: FALSE, the count is not tried, the mark and
    // the subitems stay as they were.
    item = Load("<items><item crypted='3' name='' count='5,2'><subitem crypted='4' price='1'/></item></items>");
    EXPECT_FALSE(ResolveCryptedFields(m_provider, item, 7, true));
    EXPECT_EQ(XmlAttr(item, "count"), "5,2");
    EXPECT_EQ(XmlAttr(item, "crypted"), "3");
    EXPECT_EQ(XmlAttr(item.child("subitem"), "crypted"), "4");

    // Fields outside the mask stay marked.
    item = Load("<items><item crypted='3' name='ba' count='21'/></items>");
    EXPECT_TRUE(ResolveCryptedFields(m_provider, item, CryptedName, false));
    EXPECT_EQ(XmlAttr(item, "name"), "ab");
    EXPECT_EQ(XmlAttr(item, "count"), "21");
    EXPECT_EQ(XmlAttr(item, "crypted"), "2");

    // The subitems of the element only, not those of its neighbours.
    item = Load("<items><item><subitem crypted='4' price='01'/><item><subitem crypted='4' price='52'/></item></item>"
                "<item><subitem crypted='4' price='33'/></item></items>");
    EXPECT_TRUE(ResolveCryptedFields(m_provider, item, 7, true));
    const pugi::xpath_node_set prices = XmlSelectNodes(*m_doc, "//subitem");
    ASSERT_EQ(prices.size(), 3u);
    EXPECT_EQ(XmlAttr(prices[0].node(), "price"), "10");
    EXPECT_EQ(XmlAttr(prices[1].node(), "price"), "25");
    EXPECT_FALSE(prices[1].node().attribute("crypted"));
    EXPECT_EQ(XmlAttr(prices[2].node(), "price"), "33");
    EXPECT_EQ(XmlAttr(prices[2].node(), "crypted"), "4");

    // Without a component nothing is plain; the stored value stays.
    item = Load("<items><item crypted='1' name='ams'/></items>");
    EXPECT_FALSE(ResolveCryptedAttr(g_Settings.GetSource(DataSourceMain), item, "name"));
    EXPECT_EQ(XmlAttr(item, "name"), "ams");
    EXPECT_TRUE(ResolveCryptedAttr(m_provider, item, "absent"));
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogCryptedElementTest, ::testing::Values(CatalogBackend::Xml), BackendParamName);

} // namespace
