/*
 * Tests the price lookup between estimate subitems and catalogue resources. PickPriceRow and
 * SeekLastSelectedPrice choose a price row. FillSubitemPrice and FillItemPrices copy a catalogue
 * price into subitem XML. AddSubitemToDatabase stores a subitem's price back into the catalogue,
 * creates a root resource when none matches and updates a CTreePrices pane when given one. The
 * parameterized fixture loads the catalogue per backend and net user mode. SetPriceLookupFault
 * makes named write steps fail, and TearDown clears it.
 */
#include "catalog/PriceLookup.h"
#include "CatalogTestEnv.h"
#include "catalog/gui/TreePrices.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Resources of several price-row shapes, one auto-value row, a provider
// row; machinery has no root resource yet.
constexpr const char *kLookupXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<subitem id="10" order="0" type="64" name="Grupas" code="G-1" unit="t">
			<price id="101" order="0" amount="10" price_group="0"/>
			<price id="102" order="1" amount="12" price_group="3"/>
			<price id="103" order="2" amount="15" price_group="3"/>
		</subitem>
		<subitem id="20" order="1" type="64" name="Izvēlētās" code="G-2">
			<price id="201" order="0" amount="5" price_group="0"/>
			<price id="202" order="1" amount="6" price_group="2" last_selected="1"/>
			<price id="203" order="2" amount="7" price_group="0" last_selected="1" provider_id="4"/>
		</subitem>
		<subitem id="30" order="2" type="64" name="Nulles" code="G-3">
			<price id="301" order="0" amount="1" price_group="0"/>
			<price id="302" order="1" amount="2" price_group="0"/>
			<price id="303" order="2" amount="3" price_group="-1"/>
		</subitem>
		<subitem id="40" order="3" type="32" name="Automātiskā" code="G-4" provider_id="4">
			<price id="401" order="0" amount="5" provider_id="4" last_selected="1"/>
			<price id="402" order="1" amount="6" auto_value="1" price_group="2"/>
		</subitem>
	</defaults>
</settings>
)";

// Parameterized by backend; tests that need another net user mode call Load again to get a fresh
// catalogue.
class PriceLookupTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // The old environment is destroyed before the new one is made, and the net user mode is set
    // before the catalogue is loaded; -1 is the default mode.
    void Load(int netUserMode = -1)
    {
        m_env.reset();
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, kLookupXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void SetUp() override { Load(); }
    void TearDown() override
    {
        // Clears any injected fault so later tests write normally.
        SetPriceLookupFault({});
        m_env.reset();
    }
    CDataSource *Main() const { return m_env->Main(); }

    // The price rows of a resource in order: "amount/last_selected/auto_value".
    std::string Rows(int resourceId)
    {
        CCatalogCursor resource(Main()), rows(Main());
        if (!resource.Query(CatalogResourcesAny, QueryById, resourceId) || resource.IsEof() ||
            !rows.OpenChildren(resource, CatalogPrices, 0))
            return "none";
        QStringList out;
        for (; !rows.IsEof(); rows.MoveNext()) {
            QString amount, selected, automatic;
            rows.GetField("amount", amount);
            rows.GetField("last_selected", selected);
            rows.GetField("auto_value", automatic);
            out << QStringLiteral("%1/%2/%3")
                       .arg(QString::number(ParseNumber(amount)), LeadingInt(selected) ? "1" : "0",
                            LeadingInt(automatic) ? "1" : "0");
        }
        return out.join(QLatin1Char(' ')).toStdString();
    }
    // Root resources of a name: "id order" each.
    std::vector<std::pair<int, int>> Named(const QString &name, int type)
    {
        std::vector<std::pair<int, int>> out;
        CCatalogCursor cursor(Main());
        if (!cursor.Query(CatalogResourcesAny, QueryByName, name, type))
            return out;
        for (; !cursor.IsEof(); cursor.MoveNext()) {
            QString id, order;
            cursor.GetField("id", id);
            cursor.GetField("order", order);
            out.emplace_back(LeadingInt(id), LeadingInt(order));
        }
        return out;
    }
    // Gives "-" when the price row or the field is missing, which the tests use to tell an
    // unstamped row.
    QString RowField(int rowId, const char *name)
    {
        CCatalogCursor cursor(Main());
        QString value;
        if (!cursor.Query(CatalogPrices, QueryById, rowId) || cursor.IsEof() || !cursor.GetField(name, value))
            return QStringLiteral("-");
        return value;
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
    pugi::xml_document m_estimate;
    // Parses one subitem into the fixture's document; the reset invalidates nodes taken from an
    // earlier call, so each test works only with the latest one.
    pugi::xml_node Subitem(const char *xml)
    {
        m_estimate.reset();
        m_estimate.load_string(xml);
        return m_estimate.first_child();
    }
};

// Order of choice: the last row of the wanted group (group 0 and -1 never match), then the last
// selected row, then the first row of the wanted price, then the first row. The returned group is
// that of the chosen row.
TEST_P(PriceLookupTest, PickPriceRowChoosesByGroupSelectionPriceThenFirst)
{
    const struct
    {
        int resource;
        double wantedPrice;
        int wantedGroup;
        double price;
        int group;
        const char *why;
    } cases[] = {
        {10, 0, 3, 15, 3, "the last row of the wanted group"},
        {20, 0, 0, 7, 0, "the later of two selected rows"},
        {30, 1, 0, 1, 0, "group 0 never matches, the price does"},
        {30, 1, -1, 1, 0, "group -1 never matches"},
        {10, 12, 0, 12, 3, "the price match"},
        {10, 99, 5, 10, 0, "otherwise the first row"},
    };
    for (const auto &c : cases) {
        CCatalogCursor resource(Main()), prices(Main());
        ASSERT_TRUE(resource.Query(CatalogResourcesAny, QueryById, c.resource) && !resource.IsEof());
        ASSERT_TRUE(prices.OpenChildren(resource, CatalogPrices, 0));
        double price = -1;
        int group = -9;
        EXPECT_TRUE(PickPriceRow(&prices, c.wantedPrice, c.wantedGroup, price, group)) << c.why;
        EXPECT_DOUBLE_EQ(price, c.price) << c.why;
        EXPECT_EQ(group, c.group) << c.why;
        // PickPriceRow reads the cursor to its end; a second call on the exhausted cursor fails
        // and leaves the price as it was.
        EXPECT_TRUE(prices.IsEof()) << "the cursor is left at its end";
        price = -1;
        EXPECT_FALSE(PickPriceRow(&prices, 0, 0, price, group)) << "an exhausted cursor";
        EXPECT_EQ(price, -1);
    }
    double price = 0;
    int group = 0;
    EXPECT_FALSE(PickPriceRow(nullptr, 0, 0, price, group));

    // Seek stops on the earlier selected row.
    CCatalogCursor resource(Main()), prices(Main());
    ASSERT_TRUE(resource.Query(CatalogResourcesAny, QueryById, 20) && !resource.IsEof());
    ASSERT_TRUE(SeekLastSelectedPrice(&resource, &prices));
    QString id;
    prices.GetField("id", id);
    EXPECT_EQ(id, "202");
    ASSERT_TRUE(resource.Query(CatalogResourcesAny, QueryById, 10) && !resource.IsEof());
    ASSERT_TRUE(SeekLastSelectedPrice(&resource, &prices));
    prices.GetField("id", id);
    EXPECT_EQ(id, "101") << "no selected row: the first";
}

TEST_P(PriceLookupTest, FillSubitemPriceFillsOnlyMissingPricesUnlessForced)
{
    const struct
    {
        const char *xml;
        bool force;
        bool result;
        const char *price;
    } cases[] = {
        {R"(<subitem type="64" name="Izvēlētās" price="0"/>)", false, false, "0"},
        {R"(<subitem type="64" name="Izvēlētās" price="4"/>)", false, false, "4"},
        {R"(<subitem type="64" name="Izvēlētās"/>)", false, true, "6"},
        {R"(<subitem type="64" name="Izvēlētās" price=""/>)", false, true, "6"},
        {R"(<subitem type="64" name="Izvēlētās" price="4"/>)", true, true, "6"},
        {R"(<subitem type="64" name="Nav tādas"/>)", false, true, "-"},
    };
    for (const auto &c : cases) {
        const pugi::xml_node node = Subitem(c.xml);
        EXPECT_EQ(FillSubitemPrice(node, c.force), c.result) << c.xml;
        EXPECT_EQ(XmlAttr(node, "price", QStringLiteral("-")), QString::fromUtf8(c.price)) << c.xml;
    }
    EXPECT_FALSE(FillSubitemPrice(pugi::xml_node(), true));

    // The row's marks go along; a formula goes.
    pugi::xml_node node = Subitem(R"(<subitem type="64" name="Izvēlētās" price_ex="2*3" provider_id="9"/>)");
    ASSERT_TRUE(FillSubitemPrice(node, false));
    EXPECT_EQ(XmlAttr(node, "price"), "6");
    EXPECT_EQ(XmlAttr(node, "price_group"), "2");
    EXPECT_EQ(XmlAttr(node, "id_db_exp"), "20");
    EXPECT_FALSE(node.attribute("price_ex"));
    EXPECT_FALSE(node.attribute("provider_id")) << "the row has no provider";
    // A subitem with no name is found by code and type: G-4 gives 5 and provider 4 from its
    // selected row 401.
    node = Subitem(R"(<subitem type="32" code="G-4"/>)");
    ASSERT_TRUE(FillSubitemPrice(node, false));
    EXPECT_EQ(XmlAttr(node, "price"), "5");
    EXPECT_EQ(XmlAttr(node, "provider_id"), "4");
    // FillItemPrices recurses into nested items: Grupas, with no selected row, takes its first
    // row's 10, and Nulles takes 1.
    node = Subitem(R"(<item><subitem type="64" name="Grupas"/><item><subitem type="64" name="Nulles"/></item></item>)");
    FillItemPrices(node, false);
    EXPECT_EQ(XmlAttr(XmlSelectNode(node, "subitem"), "price"), "10");
    EXPECT_EQ(XmlAttr(XmlSelectNode(node, "item/subitem"), "price"), "1");
}

TEST_P(PriceLookupTest, AnExistingPriceOnlyBecomesTheSelectedOne)
{
    // A price equal to an existing row adds no row. Row 201 becomes the only selected one, and the
    // node takes its group 0 and no provider. Storing 7 then selects row 203 and copies its
    // provider 4.
    const pugi::xml_node node = Subitem(R"(<subitem type="64" name="Izvēlētās" price="5" price_group="7"/>)");
    AddSubitemToDatabase(node);
    EXPECT_EQ(Rows(20), "5/1/0 6/0/0 7/0/0");
    EXPECT_EQ(XmlAttr(node, "price_group"), "0");
    EXPECT_FALSE(node.attribute("provider_id"));
    const pugi::xml_node other = Subitem(R"(<subitem type="64" name="Izvēlētās" price="7"/>)");
    AddSubitemToDatabase(other);
    EXPECT_EQ(Rows(20), "5/0/0 6/0/0 7/1/0");
    EXPECT_EQ(XmlAttr(other, "provider_id"), "4");
}

TEST_P(PriceLookupTest, ANewPriceRewritesTheAutoValueRowOrIsAppended)
{
    // The comma price 8,5 overwrites auto-value row 402, which keeps its flag, becomes selected
    // and gets a date_modified stamp. Row 401 loses its selection, and the node takes group 2 and
    // drops provider_id.
    pugi::xml_node node = Subitem(R"(<subitem type="32" name="Automātiskā" price="8,5" provider_id="4"/>)");
    AddSubitemToDatabase(node);
    EXPECT_EQ(Rows(40), "5/0/0 8.5/1/1");
    EXPECT_NE(RowField(402, "date_modified"), "-") << "stamped";
    EXPECT_EQ(RowField(401, "date_modified"), "-");
    EXPECT_EQ(XmlAttr(node, "price_group"), "2");
    EXPECT_FALSE(node.attribute("provider_id"));

    // Grupas has no auto-value row, so 20 is appended as a selected auto-value row and the node
    // gets id_db_exp 10.
    node = Subitem(R"(<subitem type="64" name="Grupas" price="20"/>)");
    AddSubitemToDatabase(node);
    EXPECT_EQ(Rows(10), "10/0/0 12/0/0 15/0/0 20/1/1");
    EXPECT_EQ(XmlAttr(node, "id_db_exp"), "10");
}

TEST_P(PriceLookupTest, AnUnknownResourceBecomesARootRecordInItsTypesOrder)
{
    // An unknown name creates a root resource of type 128 with order 0 and one selected auto-value
    // row of 40. The node's count_ex is stored as amount_ex, and the unit is stored too.
    pugi::xml_node node =
        Subitem(R"(<subitem type="128" name="Ekskavators" unit="h" unit_id="3" count_ex="2*n" price="40"/>)");
    AddSubitemToDatabase(node);
    const auto first = Named(QStringLiteral("Ekskavators"), 128);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].second, 0) << "the first of its type";
    EXPECT_EQ(Rows(first[0].first), "40/1/1");
    EXPECT_EQ(XmlAttr(node, "id_db_exp"), QString::number(first[0].first));
    {
        CCatalogCursor record(Main());
        ASSERT_TRUE(record.Query(CatalogResourcesAny, QueryById, first[0].first) && !record.IsEof());
        QString value;
        EXPECT_TRUE(record.GetField("amount_ex", value));
        EXPECT_EQ(value, "2*n");
        EXPECT_TRUE(record.GetField("unit", value));
        EXPECT_EQ(value, "h");
    }
    node = Subitem(R"(<subitem type="128" name="Celtnis" price="55"/>)");
    AddSubitemToDatabase(node);
    const auto second = Named(QStringLiteral("Celtnis"), 128);
    ASSERT_EQ(second.size(), 1u);
    // A second new resource of the same type gets the next order, 1.
    EXPECT_EQ(second[0].second, 1);
    // An auxiliary one counts apart.
    node = Subitem(R"(<subitem type="128" subitem_aux="1" name="Lāpsta" price="2"/>)");
    AddSubitemToDatabase(node);
    // With subitem_aux set, the type carries kAuxiliaryType and its order count starts again at 0.
    const auto aux = Named(QStringLiteral("Lāpsta"), 128 | kAuxiliaryType);
    ASSERT_EQ(aux.size(), 1u);
    EXPECT_EQ(aux[0].second, 0);
}

TEST_P(PriceLookupTest, AFailedWriteLeavesNeitherRecordNorRow)
{
    // When the row step fails, the new resource record is not kept and the node gets no id_db_exp,
    // and an existing resource gains no row.
    SetPriceLookupFault([](const char *step) { return std::strcmp(step, "row") == 0; });
    pugi::xml_node node = Subitem(R"(<subitem type="128" name="Ekskavators" price="40"/>)");
    AddSubitemToDatabase(node);
    EXPECT_TRUE(Named(QStringLiteral("Ekskavators"), 128).empty());
    EXPECT_FALSE(node.attribute("id_db_exp"));
    node = Subitem(R"(<subitem type="64" name="Grupas" price="20"/>)");
    AddSubitemToDatabase(node);
    EXPECT_EQ(Rows(10), "10/0/0 12/0/0 15/0/0");
    // When the record step fails, no resource is created either.
    SetPriceLookupFault([](const char *step) { return std::strcmp(step, "record") == 0; });
    node = Subitem(R"(<subitem type="128" name="Ekskavators" price="40"/>)");
    AddSubitemToDatabase(node);
    EXPECT_TRUE(Named(QStringLiteral("Ekskavators"), 128).empty());
}

TEST_P(PriceLookupTest, ReadOnlyModesChangeNothing)
{
    // Net user modes 1 and 3 each reload the catalogue; neither a price row nor a resource is
    // written, and the node's group is not overwritten.
    for (int mode : {1, 3}) {
        Load(mode);
        pugi::xml_node node = Subitem(R"(<subitem type="64" name="Grupas" price="20" price_group="3"/>)");
        AddSubitemToDatabase(node);
        EXPECT_EQ(Rows(10), "10/0/0 12/0/0 15/0/0") << mode;
        EXPECT_EQ(XmlAttr(node, "price_group"), "3") << mode;
        node = Subitem(R"(<subitem type="128" name="Ekskavators" price="40"/>)");
        AddSubitemToDatabase(node);
        EXPECT_TRUE(Named(QStringLiteral("Ekskavators"), 128).empty()) << mode;
    }
}

// Runs every parameterized lookup test once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, PriceLookupTest, VELM_CATALOG_BACKENDS, BackendParamName);

// Returns the first direct child of parent whose item data equals data, or nullptr when parent is
// null or nothing matches.
QTreeWidgetItem *ChildWithData(CTreePrices &pane, QTreeWidgetItem *parent, qint64 data)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (pane.GetItemData(parent->child(i)) == data)
            return parent->child(i);
    return nullptr;
}

// The pane shows what was stored, and a root still unread is left to its reading.
TEST(PriceLookupPane, ThePaneFollowsTheStoredPrices)
{
    // The pane test runs on the XML backend only, with no backend parameter.
    CCatalogTestEnv env(CatalogBackend::Xml);
    ASSERT_TRUE(env.Load(SourceLoadMain, kLookupXml).isEmpty());
    CTreePrices pane;
    pane.FillRoots();
    pugi::xml_document estimate;
    estimate.load_string(R"(<r><subitem type="128" name="Ekskavators" unit="h" price="40"/>
                              <subitem type="128" name="Celtnis" price="55"/>
                              <subitem type="64" name="Grupas" price="20"/>
                              <subitem type="32" name="Automātiskā" price="7"/></r>)");
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n : estimate.first_child().children())
        nodes.push_back(n);

    // A collapsed kind root keeps its placeholder child with data 0 when a resource is stored
    // under it; expanding it reads the stored resource, shown as name and unit.
    QTreeWidgetItem *machinery = pane.GetKindRoot(128, false);
    AddSubitemToDatabase(nodes[0], &pane);
    ASSERT_EQ(machinery->childCount(), 1);
    EXPECT_EQ(pane.GetItemData(machinery->child(0)), 0) << "still the placeholder";
    machinery->setExpanded(true);
    ASSERT_EQ(machinery->childCount(), 1);
    EXPECT_EQ(machinery->child(0)->text(0), "Ekskavators (h)");

    // Under an expanded root, the new resource is appended at once with its id as item data and
    // one price child formatted to two decimals.
    AddSubitemToDatabase(nodes[1], &pane);
    ASSERT_EQ(machinery->childCount(), 2);
    QTreeWidgetItem *added = machinery->child(1);
    EXPECT_EQ(added->text(0), "Celtnis");
    EXPECT_EQ(pane.GetItemData(added), XmlAttr(nodes[1], "id_db_exp").toInt());
    ASSERT_EQ(added->childCount(), 1);
    EXPECT_EQ(added->child(0)->text(0), FormatFixed(55, 2));

    QTreeWidgetItem *materials = pane.GetKindRoot(64, false);
    materials->setExpanded(true);
    QTreeWidgetItem *resource = ChildWithData(pane, materials, 10);
    ASSERT_NE(resource, nullptr);
    const int rows = resource->childCount();
    // An expanded resource gets the appended price row as its last child.
    AddSubitemToDatabase(nodes[2], &pane);
    ASSERT_EQ(resource->childCount(), rows + 1);
    EXPECT_EQ(resource->child(rows)->text(0), FormatFixed(20, 2));

    QTreeWidgetItem *labour = pane.GetKindRoot(32, false);
    labour->setExpanded(true);
    // Row 402 is found under resource 40 of the labour root; storing 7 rewrites that auto-value
    // row in place, so the same tree item shows 7.00.
    QTreeWidgetItem *row = ChildWithData(pane, ChildWithData(pane, labour, 40), 402);
    ASSERT_NE(row, nullptr);
    AddSubitemToDatabase(nodes[3], &pane);
    EXPECT_EQ(row->text(0), FormatFixed(7, 2)) << "the auto-value row shows its new price";
}

} // namespace
