// Finding the catalogue record behind an estimate's resource, and the
// resource names and cost-kind captions: the catalogue in XML, SQLite and
// PostgreSQL.
#include "core/ResourceMatching.h"
#include "CatalogTestEnv.h"

#include <gtest/gtest.h>

namespace {

using ResourceMatchingTest = CatalogTest;

// One lookup case: the attributes for a subitem element, whether a record should be found, the
// first record id and every listed id, space separated in order.
struct MatchCase
{
    const char *resource; // attributes of a subitem
    bool found;
    int first;
    const char *ids;
};

// Expected ids depend on the catalogue CatalogTest loads for each backend; rows run from keys that
// find records down to keys that find nothing.
const MatchCase kMatches[] = {
    // The provider picks among the records with the code; all are listed.
    {"code='M-1' provider_id='7'", true, 212, "211 212"},
    {"code='M-1'", true, 211, "211 212"},
    {"code=\"D'3\"", true, 120, "120"},
    // A code no record carries for the provider falls through to the next key.
    {"code='M-1' provider_id='5' id_db_exp='121'", true, 121, "211 212 121"},
    {"code_KQN_global='4711'", true, 211, "211"},
    {"id_db_exp='113'", true, 113, "113"},
    {"id_db='1122'", true, 112, "112"},
    {"type='64' name='Betons C30'", true, 212, "212"},
    {"type='32' subitem_aux='1' name='Palīgstrādnieks'", true, 122, "122"},
    {"type='32' name='Palīgstrādnieks'", false, -1, ""},
    {"name='Betons C30'", false, -1, ""},
    {"id_db_exp='99999' id_db='99998'", false, -1, ""},
};

// Each case builds its own document and passes no price cursor, so only the ids are checked; first
// starts at -1 and stays -1 when nothing is found.
TEST_P(ResourceMatchingTest, FindsTheCatalogueRecordByTheFirstKeyThatFinds)
{
    for (const MatchCase &c : kMatches) {
        SCOPED_TRACE(c.resource);
        const XmlDocPtr doc = MakeXmlDoc();
        // The attributes are pasted into a subitem tag, so the quoting in each row must be valid
        // XML, as in the D'3 row.
        ASSERT_TRUE(XmlLoadXml(doc.get(), QByteArray("<subitem ") + c.resource + "/>"));
        int first = -1;
        QList<int> ids;
        // The list collects the records of every key tried, so in the provider_id='5' row the two
        // code records come before 121, which the id_db_exp key found.
        EXPECT_EQ(FindCatalogResources(doc->child("subitem"), nullptr, first, &ids), c.found);
        EXPECT_EQ(first, c.first);
        QStringList listed;
        for (int id : ids)
            listed << QString::number(id);
        EXPECT_EQ(listed.join(' ').toStdString(), c.ids);
    }
}

TEST_P(ResourceMatchingTest, OpensThePricesOfTheRecordFound)
{
    const XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<subitem code='D-1'/>"));
    CCatalogCursor prices;
    // first starts at 0 here rather than -1; the call overwrites it with 112, and the cursor then
    // holds that record's prices.
    int first = 0;
    ASSERT_TRUE(FindCatalogResources(doc->child("subitem"), &prices, first));
    EXPECT_EQ(first, 112);
    EXPECT_EQ(Ids(prices), "1121 1122");
}

TEST_P(ResourceMatchingTest, UnitAndAverageAmountOfAClassifierBranch)
{
    // c/h and C/H are one unit; m3 and t are not.
    EXPECT_EQ(GetClassifierUnit(110, 32, false), "c/h");
    EXPECT_EQ(GetClassifierUnit(210, 64, false), "");
    EXPECT_EQ(GetClassifierUnit(111, 32, false), "");
    // An unknown branch gives an empty unit, the same as a branch with mixed units.
    EXPECT_EQ(GetClassifierUnit(99999, 32, false), "");
    // Prices 8,5 and 9.5 of one resource; the other has none.
    EXPECT_DOUBLE_EQ(GetClassifierAverageAmount(110, 32, false), 9.0);
    EXPECT_DOUBLE_EQ(GetClassifierAverageAmount(210, 64, false), 87.5);
    // A branch with no prices at all yields 0.0.
    EXPECT_EQ(GetClassifierAverageAmount(111, 32, false), 0.0);
}

// Runs the catalogue tests over each backend VELM_CATALOG_BACKENDS lists, named by
// BackendParamName.
INSTANTIATE_TEST_SUITE_P(Backend, ResourceMatchingTest, VELM_CATALOG_BACKENDS, BackendParamName);

TEST(ResourceNames, ComposedFromClassifierPartsAndName)
{
    const XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(doc.get(),
                           "<r><subitem name='Materiāli' clx_cat='Betoni' clx_type='B25'/>"
                           "<subitem name='mat.' clx_type='Tips'/><subitem name='Kalējs' clx_type='Tips'/></r>"));
    // The three subitems in document order: one with category and type, one with the name mat.,
    // and one for kind 32.
    const pugi::xml_node materials = doc->child("r").first_child();
    const pugi::xml_node shortName = materials.next_sibling();
    const pugi::xml_node smith = shortName.next_sibling();
    const struct
    {
        pugi::xml_node node;
        int kind;
        bool aux;
        bool drop;
        const char *expected;
    } cases[] = {
        {materials, 64, false, true, "B25 Betoni"},
        {materials, 64, false, false, "B25 Betoni Materiāli"},
        {materials, 64, true, true, "B25 Betoni Materiāli"},
        {shortName, 64, true, true, "Tips"},
        {smith, 32, false, true, "Kalējs"},
        {pugi::xml_node(), 64, false, false, ""},
    };
    // Classifier parts come type first, then category; the name is appended unless drop is set,
    // aux brings it back for Materiāli but not for mat., kind 32 uses only the name, and a null
    // node gives an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(ComposeSubitemName(c.node, c.kind, c.aux, false, c.drop), QString::fromUtf8(c.expected))
            << c.expected;

    // Gives the GetSubitemFullName template a node, a type and an aux value of 0; the result
    // matches the first drop case above.
    struct Record
    {
        pugi::xml_node m_node;
        int m_nType;
        int GetSubitemAux() const { return 0; }
    };
    const Record record{materials, 64};
    EXPECT_EQ(GetSubitemFullName(&record, false, true), "B25 Betoni");
    // The explicit template argument is needed because nullptr leaves no record type to deduce; a
    // null record gives an empty name.
    EXPECT_EQ(GetSubitemFullName<Record>(nullptr, false, true), "");
}

TEST(ResourceNames, CostKindCaptionsAndIndexes)
{
    const struct
    {
        int kind;
        unsigned plain, aux, shortForm;
    } captions[] = {{64, 10001, 10006, 10011},   {32, 10002, 10007, 10012},   {128, 10003, 10008, 10013},
                    {256, 10005, 10010, 10015},  {512, 10110, 10120, 10130},  {768, 10111, 10121, 10131},
                    {2816, 10119, 10129, 10139}, {3072, 10005, 10010, 10015}, {640, 10005, 10010, 10015}};
    // For the first kinds the aux id is the plain id plus 5 and the short id plus 10; from 512 the
    // steps are 10 and 20; 3072 and 640 share the ids of 256.
    for (const auto &c : captions) {
        EXPECT_EQ(GetCostKindCaptionId(c.kind, false, false), c.plain) << c.kind;
        EXPECT_EQ(GetCostKindCaptionId(c.kind, false, true), c.aux) << c.kind;
        EXPECT_EQ(GetCostKindCaptionId(c.kind, true, false), c.shortForm) << c.kind;
        // The short form ignores the aux flag: both calls give the same id.
        EXPECT_EQ(GetCostKindCaptionId(c.kind, true, true), c.shortForm) << c.kind;
    }
    // 64, 32 and 128 give 1, 2 and 3, while 256, 512 and 0 all share 4; the second argument adds 4
    // to each.
    const int indexes[][2] = {{64, 1}, {32, 2}, {128, 3}, {256, 4}, {512, 4}, {0, 4}};
    for (const auto &i : indexes) {
        EXPECT_EQ(CostKindIndex(i[0], false), i[1]) << i[0];
        EXPECT_EQ(CostKindIndex(i[0], true), i[1] + 4) << i[0];
    }
}

} // namespace
