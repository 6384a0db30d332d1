/*
 * Tests the find feature over estimates and over the price catalogue. FindInEstimates walks XML
 * estimate documents and returns one result group per document with hits, holding item, labour and
 * material lists. FindInPrices queries a loaded catalogue once for each available backend, and
 * PriceSearchSql builds the statement that query uses. The helpers build an estimate DOM from item
 * markup, flatten result texts, and wrap a document into a FindEstimate whose caption joins the nr
 * and name attributes. FindOptions are stored in the profile; the round-trip test writes the
 * defaults back so later tests read defaults.
 */
#include "catalog/FindSearch.h"
#include "CatalogTestEnv.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Wraps the item markup in a data_file root and loads it into a fresh DOM. A parse failure is
// recorded as a test failure, but the document is still returned so the caller can go on.
XmlDocPtr Estimate(const char *items)
{
    const XmlDocPtr dom = MakeXmlDoc();
    const QByteArray xml = QByteArray("<data_file type=\"standart\">") + items + "</data_file>";
    EXPECT_TRUE(XmlLoadXml(dom.get(), xml));
    return dom;
}

// Collects the text of each result entry in list order, so an assertion can compare a whole list
// in one step.
QStringList Texts(const std::vector<std::unique_ptr<CFindResultItem>> &list)
{
    QStringList texts;
    for (const auto &entry : list)
        texts << entry->text;
    return texts;
}

// Builds the FindEstimate for one document. The caption lambda makes row texts such as "2. Sienas"
// from nr "2." and name "Sienas". The active flag marks the document whose group the search puts
// first, as the second test shows.
FindEstimate Searched(CTestDocument &doc, bool active = false)
{
    FindEstimate estimate;
    estimate.document = &doc;
    estimate.active = active;
    estimate.caption = [](pugi::xml_node item) -> QString {
        return XmlAttr(item, "nr") + QLatin1Char(' ') + XmlAttr(item, "name");
    };
    return estimate;
}

TEST(FindSearch, EstimateItemsFirstFieldWinsAndSubitemsGroupByName)
{
    CTestDocument doc(Estimate(R"(
        <item id="10" order="1" type="0" nr="2." name="Sienas" code="X-2" motive="mūris">
            <subitem id="11" type="32" name="Mūrnieks"/>
            <subitem id="12" type="64" name="Ķieģelis"/>
        </item>
        <item id="20" order="0" type="0" nr="1." name="Mūra darbi" code="MŪR-1">
            <subitem id="21" type="32" name="Mūrnieks"/>
            <item id="30" order="0" type="0" nr="1.1." name="Apmetums" comment="uz mūra"/>
        </item>)"));
    doc.SetTitle(QStringLiteral("a.vrv"));
    // With default options the search covers title, code, subitem names, motive and comment,
    // without regard to case. "mūr" hits item 20 by name and by code, item 30 by its comment and
    // item 10 by its motive. It also hits both "Mūrnieks" labour subitems but not "Ķieģelis".
    FindResults results = FindInEstimates({Searched(doc)}, QStringLiteral("mūr"), FindOptions());
    ASSERT_EQ(results.size(), 1u);
    const CFindResultGroup &group = *results[0];
    EXPECT_EQ(group.title, QStringLiteral("a.vrv"));
    // Name and code both match: listed once, with the name; then the walk
    // goes depth-first in order.
    EXPECT_EQ(Texts(group.lists[FindItems]),
              QStringList({"1. Mūra darbi", "1.1. Apmetums (uz mūra)", "2. Sienas (mūris)"}));
    ASSERT_EQ(group.lists[FindLabour].size(), 1u);
    const CFindResultItem &mason = *group.lists[FindLabour][0];
    EXPECT_EQ(mason.text, QStringLiteral("Mūrnieks"));
    // There is one labour entry per distinct subitem name, and its children are the captions of
    // the items that use it. Item 20 comes before item 10 because its order is 0 and item 10's is
    // 1; their position in the markup does not decide this.
    EXPECT_EQ(Texts(mason.children), QStringList({"1. Mūra darbi", "2. Sienas"}));
    // Each child carries the id of the item it stands for: children[1] is item 10, "2. Sienas".
    EXPECT_EQ(mason.children[1]->id, 10);
    EXPECT_TRUE(group.lists[FindMaterials].empty());

    // Only the code switched on: the code is appended.
    FindOptions codeOnly;
    codeOnly.title = codeOnly.subitemTitle = codeOnly.motive = codeOnly.comment = false;
    // The lower-case "x-2" still finds "X-2" because caseSensitive stays at its default of off.
    results = FindInEstimates({Searched(doc)}, QStringLiteral("x-2"), codeOnly);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Texts(results[0]->lists[FindItems]), QStringList({"2. Sienas [X-2]"}));
}

TEST(FindSearch, ActiveEstimateFirstEmptyGroupsDroppedLetterCaseByUnicode)
{
    CTestDocument first(Estimate(R"(<item id="1" type="0" name="Āra durvis"/>)"));
    CTestDocument second(Estimate(R"(<item id="2" type="0" name="Logi"/>)"));
    CTestDocument third(Estimate(R"(<item id="3" type="0" name="āra logi"/>)"));
    first.SetTitle(QStringLiteral("first"));
    third.SetTitle(QStringLiteral("third"));
    // The third document is active, so its group comes first. The second document has no "ā" and
    // yields no group at all, which leaves two groups.
    FindResults results =
        FindInEstimates({Searched(first), Searched(second), Searched(third, true)}, QStringLiteral("ā"), FindOptions());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->title, QStringLiteral("third"));
    EXPECT_EQ(results[1]->title, QStringLiteral("first"));

    FindOptions sensitive;
    sensitive.caseSensitive = true;
    // With case sensitivity on, "ā" no longer matches the capital "Ā" of "Āra durvis", so only
    // "āra logi" remains. Case folding therefore covers non-ASCII letters.
    results = FindInEstimates({Searched(first), Searched(second), Searched(third)}, QStringLiteral("ā"), sensitive);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->title, QStringLiteral("third"));
}

TEST(FindSearch, GroupForgetsItsDocumentWhenItGoes)
{
    auto doc = std::make_unique<CTestDocument>(Estimate(R"(<item id="1" type="0" name="Jumts"/>)"));
    // The group refers to its document without owning it. After the document is destroyed,
    // Document() returns null.
    FindResults results = FindInEstimates({Searched(*doc)}, QStringLiteral("jumts"), FindOptions());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->Document(), doc.get());
    doc.reset();
    EXPECT_EQ(results[0]->Document(), nullptr);
}

TEST(FindSearch, OptionsDefaultAndRoundTrip)
{
    // Reading with nothing stored gives the defaults: case sensitivity off and each listed field
    // switch on.
    FindOptions options = FindOptions::Read();
    EXPECT_FALSE(options.caseSensitive);
    EXPECT_TRUE(options.title && options.code && options.codeNorm && options.subitemTitle && options.motive &&
                options.comment && options.commentPrivate && options.subcontractor);
    options.subitemTitle = false;
    options.caseSensitive = true;
    options.Write();
    // Reads back the stored subitem switch directly. The lookup default is 1, so a result of 0
    // proves the value was actually written.
    EXPECT_EQ(GetProfileInt(QStringLiteral("LocalSettings"), QStringLiteral("opt_find_field_title)subitems"), 1), 0);
    const FindOptions back = FindOptions::Read();
    EXPECT_TRUE(back.caseSensitive);
    EXPECT_FALSE(back.subitemTitle);
    // Writing default options restores the stored settings, so the tests that follow read
    // defaults.
    FindOptions().Write();
}

// Two resources of one name, wildcard characters in names, a provider.
constexpr const char *kFindPricesXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="200" order="0" type="64" name="Materiāli">
			<item id="210" order="0" type="64" name="Augļi">
				<subitem id="211" order="0" type="64" name="Āboli" code="M-1"><price id="2111" order="0" amount="85"/></subitem>
				<subitem id="212" order="1" type="64" name="Āboli" code="M-2"><price id="2121" order="0" amount="90.5"/></subitem>
			</item>
			<subitem id="213" order="1" type="64" name="Cements 50%" code="C-50"/>
			<subitem id="214" order="2" type="64" name="Cements 500" code="C-500"/>
			<subitem id="215" order="3" type="64" name="Stieple a_b" code="S-1"/>
			<subitem id="216" order="4" type="64" name="Stieple axb" code="S-2"/>
			<subitem id="217" order="5" type="64" subitem_aux="1" name="Naglas ĀBOLI" code="N-1"/>
		</item>
		<item id="250" order="1" type="64" name="Piegādātājs" provider_id="4" provider_root="1">
			<subitem id="251" order="0" type="64" name="Ķieģelis K-9" code="K-9" provider_id="4"><price id="2511" order="0" amount="0.4" provider_id="4"/></subitem>
		</item>
	</defaults>
	<clx_types/>
</settings>
)";

// Loads the price XML into the main source of the backend under test, and skips backends that are
// not available. Find calls FindInPrices on that main source and passes through the optional flag
// that reports whether a query ran.
class FindPricesTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        const QString error = m_env->Load(SourceLoadMain, kFindPricesXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    std::unique_ptr<CFindResultGroup> Find(const QString &text, const FindOptions &options = FindOptions(),
                                           bool *queried = nullptr)
    {
        return FindInPrices(m_env->Main(), text, options, queried);
    }
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(FindPricesTest, OneEntryPerNameWithEveryResourcesPricesAndFoldedCase)
{
    auto group = Find(QStringLiteral("āboli"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->kind, CFindResultGroup::Prices);
    ASSERT_EQ(group->lists[FindMaterials].size(), 1u);
    const CFindResultItem &apples = *group->lists[FindMaterials][0];
    EXPECT_EQ(apples.text, QStringLiteral("Āboli"));
    // Both resources named "Āboli" (ids 211 and 212) fold into one entry. Its children are their
    // prices with two decimals: 85 gives "85.00" and 90.5 gives "90.50". The texts are sorted
    // because the order across resources is not part of the rule.
    QStringList prices = Texts(apples.children);
    prices.sort();
    EXPECT_EQ(prices, QStringList({"85.00", "90.50"}));
    EXPECT_TRUE(apples.children[0]->price);
    // Item 217 has subitem_aux set, so its hit goes to the auxiliary list rather than the
    // materials list.
    ASSERT_EQ(group->lists[FindAuxMaterials].size(), 1u);
    EXPECT_EQ(group->lists[FindAuxMaterials][0]->text, QStringLiteral("Naglas ĀBOLI"));

    FindOptions sensitive;
    sensitive.caseSensitive = true;
    // A case-sensitive "āboli" matches neither name, and a search with no hit returns no group at
    // all.
    group = Find(QStringLiteral("āboli"), sensitive);
    EXPECT_FALSE(group);
    group = Find(QStringLiteral("ĀBOLI"), sensitive);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->lists[FindMaterials].empty());
    EXPECT_EQ(group->lists[FindAuxMaterials].size(), 1u);
}

TEST_P(FindPricesTest, WildcardsMatchThemselvesAndNoFieldAsksNothing)
{
    const struct
    {
        const char *text;
        const char *found;
    } cases[] = {{"50%", "Cements 50%"}, {"a_b", "Stieple a_b"}, {"O'", nullptr}, {"!", nullptr}};
    for (const auto &c : cases) {
        auto group = Find(QString::fromUtf8(c.text));
        if (!c.found) {
            EXPECT_FALSE(group) << c.text;
            continue;
        }
        ASSERT_TRUE(group) << c.text;
        EXPECT_EQ(Texts(group->lists[FindMaterials]), QStringList({QString::fromUtf8(c.found)})) << c.text;
    }
    FindOptions none;
    // With both title and code off there is no field to search. FindInPrices returns nothing and
    // sets queried to false, which shows that no statement ran.
    none.title = none.code = false;
    bool queried = true;
    EXPECT_FALSE(Find(QStringLiteral("Cements"), none, &queried));
    EXPECT_FALSE(queried);
    Find(QStringLiteral("Cements"), FindOptions(), &queried);
    EXPECT_TRUE(queried);
}

TEST_P(FindPricesTest, ProviderNameSectionsAndThePathOfAHit)
{
    auto group = Find(QStringLiteral("K-9"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->lists[FindMaterials].size(), 1u);
    const CFindResultItem &brick = *group->lists[FindMaterials][0];
    EXPECT_EQ(brick.code, QStringLiteral("K-9"));
    // A hit under a section that has provider_id takes the name of that provider root,
    // "Piegādātājs".
    EXPECT_EQ(brick.provider, QStringLiteral("Piegādātājs"));
    EXPECT_EQ(brick.PriceIcon(), 12);
    ASSERT_EQ(brick.children.size(), 1u);
    EXPECT_EQ(brick.children[0]->PriceIcon(), 14);
    // PricePathOf lists the ids from the section down to the price: 250, 251 and 2511. They follow
    // a leading value of 64, which is the type of these records.
    EXPECT_EQ(PricePathOf(m_env->Main(), *brick.children[0]), (std::vector<qint64>{64, 250, 251, 2511}));

    group = Find(QStringLiteral("augļi"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->lists[FindMaterials].size(), 1u);
    const CFindResultItem &section = *group->lists[FindMaterials][0];
    // Item 210 is matched by its name as a section. It is flagged as a section and gets no price
    // children, and its path ends at its own id.
    EXPECT_TRUE(section.section);
    EXPECT_TRUE(section.children.empty());
    EXPECT_EQ(PricePathOf(m_env->Main(), section), (std::vector<qint64>{64, 200, 210}));

    group = Find(QStringLiteral("naglas"));
    ASSERT_TRUE(group);
    // For the auxiliary resource 217, the leading value is 64 plus 0x10000, so its path differs
    // from a plain material's path.
    EXPECT_EQ(PricePathOf(m_env->Main(), *group->lists[FindAuxMaterials][0]),
              (std::vector<qint64>{64 + 0x10000, 200, 217}));
}

// Runs every FindPricesTest once for each backend in VELM_CATALOG_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backend, FindPricesTest, VELM_CATALOG_BACKENDS, BackendParamName);

TEST(FindSearch, PriceStatementBindsTheText)
{
    QVariantList params;
    // For example, "O'Brien 50%" is upper-cased to "O'BRIEN 50%". Its "%" is escaped as "!%", and
    // the whole is wrapped in "%" on both sides, which gives "%O'BRIEN 50!%%". Two copies of this
    // pattern are bound, one for each condition joined by OR.
    const QString sql = PriceSearchSql(QStringLiteral("O'Brien 50%"), FindOptions(), params);
    // The text appears only as a bound value and never inside the SQL string. The statement also
    // carries no "dbo." prefix.
    EXPECT_FALSE(sql.contains(QStringLiteral("Brien")));
    EXPECT_FALSE(sql.contains(QStringLiteral("dbo.")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" OR ")));
    EXPECT_EQ(params, QVariantList({QStringLiteral("%O'BRIEN 50!%%"), QStringLiteral("%O'BRIEN 50!%%")}));
}

} // namespace
