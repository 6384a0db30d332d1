/*
 * Tests the name layout and the signature records kept under the document's print element. These
 * are CNameLayout's fourteen items with order, active flag, prefix and special value, and
 * CSignatureList's lines filtered by report id. CSignatureBlock joins block options with such a
 * list and adds a report suffix to attribute names for a numbered report. A null node stands for
 * the local profile, except for signature lines, whose defaults go to the settings document's
 * print element. Each test starts with the local settings cleared.
 */
#include "records/Signatures.h"
#include "RecordsTestSupport.h"
#include "records/NameLayout.h"

namespace {

class SignaturesTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    ScopedAppState m_state;
};

// Collects each item's order in item sequence, so that whole layouts can be compared with one
// check.
std::vector<int> Orders(const CNameLayout &layout)
{
    std::vector<int> orders;
    for (const auto &item : layout.items)
        orders.push_back(item->order);
    return orders;
}

// Selects the print element below general, the node that LoadItems, SaveItems and the block Load
// and Save take.
pugi::xml_node Print(const XmlDocPtr &doc)
{
    return XmlSelectNode(*doc, "//general//print");
}

} // namespace

TEST_F(SignaturesTest, FreshNameLayoutFromAnEmptyProfile)
{
    CNameLayout layout;
    // A null node reads the cleared profile, so every item gets its built-in value.
    layout.LoadItems(pugi::xml_node());
    ASSERT_EQ(layout.items.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        const CNameLayoutItem &item = *layout.items[size_t(i)];
        EXPECT_EQ(item.index, i);
        EXPECT_EQ(item.active, i < 2 ? 1 : 0) << i;
        EXPECT_EQ(item.order, i);
        EXPECT_TRUE(item.prefix.isEmpty());
        EXPECT_EQ(item.special, 0);
    }
    EXPECT_EQ(layout.separator, QStringLiteral("; "));
}

TEST_F(SignaturesTest, UnorderedItemsAreNumberedAfterTheHighestOrder)
{
    const struct
    {
        std::vector<int> stored; // -1: none stored
        std::vector<int> expected;
    } cases[] = {
        {{0, 5}, {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {{-1, 0}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {{3, -1, 3}, {3, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // Items with no stored order get numbers counting up from one past the highest stored order.
    // In {3, -1, 3} the highest is 3, so item 1 gets 4 and items 3 to 13 get 5 to 15. A repeated
    // stored order is kept as it is.
    for (const auto &c : cases) {
        XmlDocPtr doc = ParseXml("<print/>");
        for (size_t i = 0; i < c.stored.size(); ++i) {
            if (c.stored[i] >= 0)
                doc->first_child()
                    .append_attribute(("lyt_name_item_order_" + std::to_string(i)).c_str())
                    .set_value(c.stored[i]);
        }
        CNameLayout layout;
        layout.LoadItems(doc->first_child());
        EXPECT_EQ(Orders(layout), c.expected);
    }
}

TEST_F(SignaturesTest, NameLayoutItemsRoundTripThroughDocumentAndProfile)
{
    XmlDocPtr doc = LoadRecordsFixture();
    CNameLayout layout;
    layout.LoadItems(Print(doc));
    EXPECT_EQ(layout.items[0]->order, 1);
    EXPECT_EQ(layout.items[2]->order, 0);
    EXPECT_EQ(layout.items[2]->active, 1);
    EXPECT_EQ(layout.items[2]->prefix, QStringLiteral("("));
    EXPECT_EQ(layout.items[2]->special, 2);
    EXPECT_EQ(layout.items[1]->order, 2);

    // Set as the user's defaults, then a new document from them.
    layout.SaveItems(pugi::xml_node());
    EXPECT_EQ(GetProfileString(kLocalSettings, QStringLiteral("opt_prn_lyt_name_item_postfix_2")), QStringLiteral(")"));
    CNameLayout defaults;
    defaults.LoadItems(pugi::xml_node());
    XmlDocPtr fresh = LoadTemplate();
    m_state.SetActive(fresh);
    // Saving to the template's print element writes every item, down to the order of item 13.
    defaults.SaveItems(Print(fresh));
    EXPECT_EQ(Attr(*fresh, "//print", "lyt_name_item_order_13"), QStringLiteral("13"));
    EXPECT_EQ(Attr(*fresh, "//print", "lyt_name_item_special_2"), QStringLiteral("2"));
    CNameLayout reread;
    reread.LoadItems(Print(fresh));
    // Reading back gives the fixture's orders, so nothing is lost on the way through profile and
    // document.
    EXPECT_EQ(Orders(reread), Orders(layout));

    // With the marks reset, saving unchanged items must mark nothing.
    m_state.ResetMarks();
    reread.SaveItems(Print(fresh));
    EXPECT_EQ(m_state.MarkCount(), 0);
}

TEST_F(SignaturesTest, SignatureLinesLoadInOrderAndSaveRenumbered)
{
    XmlDocPtr doc = ParseXml("<print>"
                             "<signature id='1' order='7' scenario='999999' type='1' name='C'/>"
                             "<signature id='2' order='3' scenario='999999' type='0' name='A' special='2'/>"
                             "<signature id='3' order='5' scenario='999999' type='1' name='B' format='4'/>"
                             "<signature id='9' order='0' scenario='10' type='1' name='other report'/>"
                             "</print>");
    pugi::xml_node print = doc->first_child();
    CSignatureList list;
    // Only lines whose scenario is kGeneralReportId (stored as 999999) load. They are sorted by
    // stored order, so 3, 5 and 7 give A, B and C. They are then renumbered 0, 1 and 2, each with
    // state 1.
    list.Load(print, kGeneralReportId);
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.lines[0].name, QStringLiteral("A"));
    EXPECT_EQ(list.lines[0].special, 2);
    EXPECT_EQ(list.lines[0].type, 0);
    EXPECT_EQ(list.lines[1].format, 4);
    EXPECT_EQ(list.lines[2].id, 1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(list.lines[size_t(p)].order, p);
        EXPECT_EQ(list.lines[size_t(p)].scenario, kGeneralReportId);
        EXPECT_EQ(list.lines[size_t(p)].state, 1);
    }

    list.lines.pop_back();
    // After dropping C, the save rewrites the general report's lines with orders 0 and 1.
    list.Save(print, kGeneralReportId, false);
    const pugi::xpath_node_set general = XmlSelectNodes(print, "signature[@scenario='999999']");
    ASSERT_EQ(general.size(), 2u);
    EXPECT_EQ(XmlAttr(general[0].node(), "name"), QStringLiteral("A"));
    EXPECT_EQ(XmlAttr(general[0].node(), "order"), QStringLiteral("0"));
    EXPECT_EQ(XmlAttr(general[1].node(), "order"), QStringLiteral("1"));
    // The save puts no name attribute on the print element itself.
    EXPECT_EQ(XmlAttr(print, "name", QStringLiteral("none")), QStringLiteral("none"));
    // Lines of other reports stay.
    EXPECT_EQ(XmlSelectNodes(print, "signature[@scenario='10']").size(), 1u);

    // A null node keeps the list.
    list.Load(pugi::xml_node(), kGeneralReportId);
    EXPECT_EQ(list.lines.size(), 2u);
}

TEST_F(SignaturesTest, IncompleteLinesAreDroppedButStillTakeTheirPosition)
{
    XmlDocPtr doc = ParseXml("<print>"
                             "<signature id='1' order='0' scenario='999999' type='1'/>"
                             "<signature order='1' scenario='999999' type='1'/>"
                             "<signature id='3' scenario='999999' type='1'/>"
                             "<signature id='4' order='2' scenario='999999' type='0'/>"
                             "</print>");
    CSignatureList list;
    // The line without an id and the line without an order are dropped. The rest keep their stored
    // orders 0 and 2 instead of being packed to 0 and 1.
    list.Load(doc->first_child(), kGeneralReportId);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.lines[0].id, 1);
    EXPECT_EQ(list.lines[0].order, 0);
    EXPECT_EQ(list.lines[1].id, 4);
    EXPECT_EQ(list.lines[1].order, 2);
}

TEST_F(SignaturesTest, BlockNamesCarryTheReportSuffix)
{
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    CSignatureBlock general;
    // The default block reads unsuffixed attributes, those of the general report.
    general.Load(Print(doc));
    EXPECT_EQ(general.prepared, 0);
    EXPECT_EQ(general.responsible, 1);
    EXPECT_EQ(general.sign_mode, 1);
    EXPECT_EQ(general.sign_par, 1);
    EXPECT_EQ(general.title_comp, QStringLiteral("Uzņēmējs"));
    ASSERT_EQ(general.list.lines.size(), 2u);
    EXPECT_EQ(general.list.lines[1].special, 2);

    // A block built with 3 reads attributes suffixed with that report; prepared keeps its initial
    // 1.
    CSignatureBlock report3(3);
    report3.Load(Print(doc));
    EXPECT_EQ(report3.properties, 0);
    EXPECT_EQ(report3.prepared, 1); // not stored for report 3
    ASSERT_EQ(report3.list.lines.size(), 1u);
    EXPECT_EQ(report3.list.lines[0].name, QStringLiteral("Zane Koka"));

    // An unchanged save marks nothing.
    general.Save(Print(doc));
    EXPECT_EQ(m_state.MarkCount(), 0);

    CSignatureBlock report10(10);
    report10.properties = 0;
    // Report 10 writes properties_10 and opt_prn_sign_mode_10 into the document and leaves the
    // general properties at 1. In the profile the key is opt_prn_properties_10, and the unsuffixed
    // key stays unset.
    report10.Save(Print(doc));
    EXPECT_EQ(Attr(*doc, "//print", "properties_10"), QStringLiteral("0"));
    EXPECT_EQ(Attr(*doc, "//print", "opt_prn_sign_mode_10"), QStringLiteral("0"));
    EXPECT_EQ(Attr(*doc, "//print", "properties"), QStringLiteral("1"));
    report10.Save(pugi::xml_node());
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_properties_10"), -1), 0);
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_properties"), -1), -1);
}

TEST_F(SignaturesTest, DefaultLinesLiveInTheSettingsDocumentNotInTheProfile)
{
    // Loads the given settings document for the duration of the test; its general element then
    // holds a print element.
    ScopedMainSource source("<settings><general/></settings>");
    ASSERT_TRUE(source.Loaded());
    const pugi::xml_node settingsPrint = XmlSelectNode(*g_Settings.GetSettingsDom(), "//general//print");
    ASSERT_TRUE(settingsPrint);

    CSignatureBlock block;
    block.sign_mode = 1;
    block.title_cust = QStringLiteral("Pasūtītājs");
    block.list.lines.push_back({5, 0, 1, 1, QStringLiteral("Vadītājs"), QStringLiteral("Direktors"), -1, 0, 2});
    // A null node sends the block options to the profile but the lines to the settings document's
    // print element, with the general scenario. The loop below checks that no profile value holds
    // the line's name.
    block.Save(pugi::xml_node());
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_sign_mode"), -1), 1);
    EXPECT_EQ(GetProfileString(kLocalSettings, QStringLiteral("opt_prn_title_cust")), QStringLiteral("Pasūtītājs"));
    EXPECT_EQ(XmlAttr(settingsPrint.child("signature"), "name"), QStringLiteral("Vadītājs"));
    EXPECT_EQ(XmlAttr(settingsPrint.child("signature"), "scenario"), QStringLiteral("999999"));
    for (const QString &name : GetProfileValueNames(QString::fromLatin1(kLocalSettings)))
        EXPECT_NE(GetProfileString(kLocalSettings, name), QStringLiteral("Vadītājs")) << name.toStdString();

    CSignatureBlock defaults;
    // Loading from a null node gets the options back from the profile and the lines from the
    // settings document.
    defaults.Load(pugi::xml_node());
    EXPECT_EQ(defaults.sign_mode, 1);
    EXPECT_EQ(defaults.properties, 1); // the default of an absent value
    ASSERT_EQ(defaults.list.lines.size(), 1u);
    EXPECT_EQ(defaults.list.lines[0].title, QStringLiteral("Direktors"));
    EXPECT_EQ(defaults.list.lines[0].format, 2);
}
