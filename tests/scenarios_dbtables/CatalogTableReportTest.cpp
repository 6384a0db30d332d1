// The catalogue table on the XML catalogue and on both SQL engines: the
// layouts by profile, the numbering, the price rows and the empty columns.
#include "scenarios/dbtables/CatalogTableReport.h"
#include "DbTablesTestSupport.h"
#include "scenarios_default/GoldenDump.h"
#include "core/Numbers.h"
#include "records/PrintStyles.h"
#include "scenarios/dbtables/DbTablesStrings.h"

#include <QFile>

namespace {

// Materials with codes, two subcategories, three resources (one without a
// name) and three prices, and an auxiliary resource; other costs without any code; a labour category
// naming its classifier type.
constexpr const char *kCatalogXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<general><settings><clx_types/></settings></general>
	<defaults>
		<item id="10" order="0" type="64" name="Betoni" code="B-0">
			<item id="11" order="0" type="64" name="Smagie"/>
			<item id="12" order="1" type="64" name="Vieglie" comment="reti"/>
			<subitem id="13" order="0" type="64" name="Betons C25" code="M-1" unit="m3">
				<price id="131" order="0" amount="85" amount_unit="4.25" price_group="2" source="Piegādātājs" date_modified="2023-03-15 00:00:00"/>
				<price id="132" order="1" amount="86.5" price_group="11"/>
				<price id="133" order="2" amount="87" price_group="x"/>
			</subitem>
			<subitem id="14" order="1" type="64" code="M-2"/>
			<subitem id="15" order="2" type="64" name="Stiegras" code="M-3" unit="t"/>
		</item>
		<item id="20" order="1" type="64" name="Koks">
			<subitem id="21" order="0" type="64" subitem_aux="1" name="Palīgkoks"/>
		</item>
		<item id="30" order="0" type="256" name="Transports">
			<subitem id="31" order="0" type="256" name="Krāns" unit="h"><price id="311" order="0" amount="40"/></subitem>
			<subitem id="32" order="1" type="256" name="Pacēlājs" unit="h"/>
		</item>
		<item id="40" order="0" type="32" clx="1" clx_type="900" name="Mūrnieki"/>
	</defaults>
	<clx_types>
		<clx_type id="900" order="0" type="32" name="Brigāde" norm="1"/>
	</clx_types>
</settings>
)";

class CatalogTableReportTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << "no database server";
        ASSERT_EQ(m_env->Load(SourceLoadMain, kCatalogXml), QString());
        ASSERT_TRUE(m_strings.IsLoaded());
    }

    std::unique_ptr<CBuiltTables> Build(int kind, int profile, int auxiliary = 0)
    {
        auto built = std::make_unique<CBuiltTables>();
        CCatalogTableReport report;
        report.pInParam = &built->param;
        report.profileId = profile;
        report.resourceKind = kind;
        report.auxiliary = auxiliary;
        EXPECT_TRUE(report.Build());
        return built;
    }

    CStringsScope m_strings{kSubitemsStringsResource};
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(CatalogTableReportTest, BasicMaterialsNumberingAndPrices)
{
    const auto built = Build(ResourceMaterials, 0);
    ASSERT_EQ(built->tables.size(), 2u);
    EXPECT_EQ(built->Title(), QStringLiteral("Izmaksu datu bāze"));
    const CPrintTable &data = *built->Data();
    EXPECT_EQ(data.m_kind, 11);
    EXPECT_EQ(data.m_noGrid, 0);
    EXPECT_EQ(data.m_defaultStyle, PrintStyle::ITEM_RIGHT);
    // Every basic column has something to show.
    EXPECT_EQ(built->Row(0),
              QStringList({"N.p.k.", "Nosaukums", "Kods", "Mērv.", "Cena", "Grupa", "Avots", "Piezīmes"}));
    EXPECT_EQ(built->Row(1), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(data.GetRow(1)->m_isHeader, 1);
    // The unnamed resource uses up 1.4.; three prices give three rows.
    EXPECT_EQ(built->Column(0), QStringList({"1.", "1.1.", "1.2.", "1.3.", "", "", "1.5.", "2."}));
    EXPECT_EQ(built->Column(1),
              QStringList({"Betoni", " Smagie", " Vieglie (reti)", " Betons C25", "", "", " Stiegras", "Koks"}));
    EXPECT_EQ(built->Column(4),
              QStringList({"", "", "", FormatFixed(85, 2), FormatFixed(86.5, 2), FormatFixed(87, 2), "", ""}));
    // Group 2 prints II; 11 and an unreadable group print nothing.
    EXPECT_EQ(built->Column(5), QStringList({"", "", "", "II", "", "", "", ""}));
    EXPECT_EQ(built->Column(6).value(3), QStringLiteral("Piegādātājs"));
    // Kinds: categories and resources 2, further prices 3; a new page before
    // every top category after the first.
    EXPECT_EQ(data.GetRow(2)->m_style, PrintStyle::CATEGORY_BG);
    EXPECT_EQ(data.GetRow(5)->m_style, PrintStyle::ITEM);
    EXPECT_EQ(data.GetRow(6)->m_kind, 3);
    EXPECT_EQ(data.GetRow(2)->m_pageBreakBefore, 0);
    EXPECT_EQ(data.GetRow(9)->m_pageBreakBefore, 1);
}

TEST_P(CatalogTableReportTest, LayoutsByProfileAndKind)
{
    struct Case
    {
        int kind, profile, auxiliary;
        const char *title;
    };
    for (const Case &c :
         {Case{ResourceMaterials, 1, 0, "Materiālu datu bāze"},
          Case{ResourceMaterials, 1, 1, "Palīgmateriālu datu bāze"}, Case{ResourceLabour, 1, 0, "Darbu algu datu bāze"},
          Case{ResourceMachinery, 1, 1, "Instrumentu datu bāze"}, Case{ResourceOther, 1, 0, "Citu resursu datu bāze"},
          Case{ResourceOther, 0, 1, "Izmaksu datu bāze"}, Case{ResourceLabour, 0, 0, "Izmaksu datu bāze"}}) {
        SCOPED_TRACE(c.title);
        const auto built = Build(c.kind, c.profile, c.auxiliary);
        ASSERT_EQ(built->tables.size(), 2u);
        EXPECT_EQ(built->Title(), QString::fromUtf8(c.title));
        const QStringList header = built->Row(0);
        EXPECT_FALSE(header.contains(QStringLiteral("Patēriņš")));
        EXPECT_FALSE(header.contains(QStringLiteral("Daudzums")));
        EXPECT_TRUE(header.contains(QStringLiteral("Piezīmes")));
    }
    // Any profile but 1 prints the basic layout.
    const auto seven = Build(ResourceMaterials, 7);
    const auto basic = Build(ResourceMaterials, 0);
    EXPECT_EQ(seven->Title(), basic->Title());
    EXPECT_EQ(seven->Row(0), basic->Row(0));
    EXPECT_EQ(seven->Column(0), basic->Column(0));
}

TEST_P(CatalogTableReportTest, EmptyColumnsGoAndTheNumberRowKeepsItsGaps)
{
    // Other costs: no code anywhere, one price without group or source.
    const auto built = Build(ResourceOther, 0);
    ASSERT_NE(built->Data(), nullptr);
    EXPECT_EQ(built->Row(0), QStringList({"N.p.k.", "Nosaukums", "Mērv.", "Cena", "Piezīmes"}));
    EXPECT_EQ(built->Row(1), QStringList({"1", "2", "4", "5", "8"}));
    EXPECT_EQ(built->Data()->GetColumnCount(), 5);
    // The unit column moved into the code's place with its own width.
    EXPECT_EQ(built->Data()->GetColumn(2)->m_requestedWidth, 10);
    EXPECT_EQ(built->Column(2), QStringList({"", "h", "h"}));
}

TEST_P(CatalogTableReportTest, LabourCategoryNamesItsClassifierType)
{
    const auto built = Build(ResourceLabour, 0);
    ASSERT_NE(built->Data(), nullptr);
    EXPECT_EQ(built->Column(1), QStringList({"Mūrnieki (Brigāde)"}));
}

// The whole extended materials table (styles, widths, spans, row kinds)
// against its reviewed reference; VELM_GOLDEN_REWRITE writes it afresh.
TEST_P(CatalogTableReportTest, ExtendedMaterialsAsTheReferenceHasThem)
{
    const auto built = Build(ResourceMaterials, 1);
    const QString dump = DumpTables(built->tables);
    const QString path = QStringLiteral(VELM_TEST_DATA_DIR) + QStringLiteral("/golden/materials_extended.txt");
    if (qEnvironmentVariableIsSet("VELM_GOLDEN_REWRITE") && GetParam() == CatalogBackend::Xml) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(dump.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(path);
    EXPECT_EQ(dump, QString::fromUtf8(in.readAll()));
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogTableReportTest, VELM_CATALOG_BACKENDS, BackendParamName);

TEST(CatalogTableReport, MissingLayoutBuildsNothing)
{
    // The program's own table has none of the plug-in's layouts.
    CBuiltTables built;
    CCatalogTableReport report;
    report.pInParam = &built.param;
    EXPECT_TRUE(report.Build());
    EXPECT_TRUE(built.tables.empty());
}

} // namespace
