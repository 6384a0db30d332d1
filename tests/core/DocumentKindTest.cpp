/*
 * Checks the helpers that read a data document's structure: its kind from the root's type
 * attribute, the general block and its print element, the income block and where it is written,
 * the print layout slots, the timed item format flags and the sum decimals. Each case parses a
 * small XML text with Doc. A null node stands for the active document set through ScopedAppState,
 * or for the main settings DOM from the provider. Writes to the active document are counted as
 * marks, so the tests can check how many changes were recorded.
 */
#include "core/DocumentKind.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "core/XmlHelpers.h"

#include <gtest/gtest.h>

namespace {

XmlDocPtr Doc(const char *xml)
{
    auto doc = XmlNewDocument();
    // A parse failure is reported with the text, but the document is still returned, so the case
    // also fails on its own expectations.
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml)) << xml;
    return doc;
}

TEST(DocumentKind, ReadsTheTypeWithoutRegardToCase)
{
    struct Case
    {
        const char *xml;
        DocumentKind kind;
    } cases[] = {{"<data_file type='standart'/>", dkEstimate}, {"<data_file type='Standart'/>", dkEstimate},
                 {"<data_file type='simple'/>", dkSimple},     {"<data_file type='MULTI'/>", dkMulti},
                 {"<data_file type='report'/>", dkReport},     {"<data_file type='object'/>", dkObject},
                 {"<data_file type='standard'/>", dkUnknown},  {"<data_file/>", dkUnknown},
                 {"<settings type='simple'/>", dkUnknown}};
    // Case does not matter, so Standart and MULTI match, but the spelling standard does not; only
    // a data_file root counts, and a settings root with the same attribute gives dkUnknown.
    for (const Case &c : cases)
        EXPECT_EQ(GetDocumentKind(*Doc(c.xml)), c.kind) << c.xml;

    // A null document is the active one.
    ScopedAppState state;
    // With no active document a null node gives dkUnknown; once one is set, its kind is read.
    EXPECT_EQ(GetDocumentKind(pugi::xml_node()), dkUnknown);
    state.SetActive(Doc("<data_file type='object'><general/></data_file>"));
    EXPECT_EQ(GetDocumentKind(pugi::xml_node()), dkObject);
}

// The blocks at fixed places are found from any node of the document; the
// general block is the root element's child, whatever the root is called.
TEST(DocumentKind, GeneralBlockAndItsPrintElement)
{
    struct Case
    {
        const char *xml;
        const char *general; // the name attribute of the block found, null for none
        const char *print;
    } cases[] = {
        {"<?xml version='1.0'?><data_file><general name='g'><document/><print name='p'/></general>"
         "<item><item/></item></data_file>",
         "g", "p"},
        {"<settings><general name='g'><company/></general><units/></settings>", "g", nullptr},
        // An item's own element of that name is no general block.
        {"<data_file><item><general name='x'><print name='x'/></general></item><general name='g'/></data_file>", "g",
         "x"},
        {"<data_file><item/></data_file>", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const XmlDocPtr doc = Doc(c.xml);
        pugi::xml_node deepest = *doc;
        // Follows the last child down, so each lookup is also tried from a leaf deep in the tree;
        // in the third case that leaf is the empty general g itself.
        while (deepest.last_child())
            deepest = deepest.last_child();
        for (pugi::xml_node from : {pugi::xml_node(*doc), deepest}) {
            // Only a child of the root element counts, so in the third case the item's own general
            // x is passed over for g.
            const pugi::xml_node general = GeneralElement(from);
            EXPECT_EQ(bool(general), c.general != nullptr) << c.xml;
            if (c.general)
                EXPECT_STREQ(general.attribute("name").value(), c.general) << c.xml;
            const pugi::xml_node print = GeneralPrintElement(from);
            // The print element equals the first print under any general in document order, which
            // in the third case is the item's x, not a child of g.
            EXPECT_EQ(print, XmlSelectNode(*doc, "//general//print")) << c.xml;
            EXPECT_EQ(bool(print), c.print != nullptr) << c.xml;
        }
    }
    // A null node finds neither block here.
    EXPECT_FALSE(GeneralElement(pugi::xml_node()));
    EXPECT_FALSE(GeneralPrintElement(pugi::xml_node()));
}

// The income block is read at general/income, else wherever the first one
// lies; it is written only at general/income, a block from elsewhere moved
// there whole.
TEST(DocumentKind, IncomeBlockReadAnywhereWrittenInOnePlace)
{
    struct Case
    {
        const char *xml;
        const char *read;  // the name of the block read, null for none
        const char *write; // the name of the block at general/income afterwards, null for none
    } cases[] = {
        {"<settings><income name='old'/><general><income name='g'/></general></settings>", "g", "g"},
        {"<settings><income name='old'/><general/></settings>", "old", "old"},
        {"<settings><customers/><income name='old'/></settings>", "old", "old"},
        {"<data_file><general><income name='g'/></general></data_file>", "g", "g"},
        {"<settings><general/></settings>", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const XmlDocPtr doc = Doc(c.xml);
        // The first case has a top-level income and one under general; the one under general wins
        // for reading.
        const pugi::xml_node read = IncomeElement(*doc);
        EXPECT_STREQ(read ? read.attribute("name").value() : nullptr, c.read) << c.xml;
        // With both flags false, an income block found elsewhere is moved under general. In the
        // third case a general block appears to hold it, though none existed before. With nothing
        // to move, nothing is made and the result is null.
        const pugi::xml_node placed = PlaceIncomeElement(*doc, false, false);
        EXPECT_EQ(placed, GeneralElement(*doc).child("income")) << c.xml;
        EXPECT_STREQ(placed ? placed.attribute("name").value() : nullptr, c.write) << c.xml;
        EXPECT_EQ(IncomeElement(*doc), placed) << c.xml;
        // Nothing is dropped: every block is still there.
        EXPECT_EQ(XmlSelectNodes(*doc, "//income").size(), XmlSelectNodes(*Doc(c.xml), "//income").size()) << c.xml;
    }
    // Made when asked, the general block too.
    const XmlDocPtr empty = Doc("<settings/>");
    // The first flag true makes both the general and the income element under the settings root,
    // even in an empty document.
    const pugi::xml_node made = PlaceIncomeElement(*empty, true, false);
    EXPECT_TRUE(made);
    EXPECT_EQ(made, empty->child("settings").child("general").child("income"));
    EXPECT_FALSE(IncomeElement(pugi::xml_node()));
}

TEST(PrintLayout, PresetsByKindAndReadsStoredSlots)
{
    struct Case
    {
        const char *xml;
        int slot, scenario, profile;
    } cases[] = {
        {"<data_file type='multi'><general/></data_file>", 1, 50, 0},
        {"<data_file type='object'><general><print/></general></data_file>", 1, 51, 0},
        {"<data_file type='standart'><general><print/></general></data_file>", 1, 0, 0},
        {"<data_file type='multi'><general><x><print layout_2_scenario='7' layout_2_profile='3'/></x></general>"
         "</data_file>",
         2, 7, 3},
        // Only the stored attribute replaces the preset.
        {"<data_file type='multi'><general><print layout_2_profile='4'/></general></data_file>", 2, 50, 4},
        {"<data_file type='multi'><general><print layout_2_profile='4'/></general></data_file>", 1, 50, 0},
    };
    // The preset depends on the kind: multi gives scenario 50, object 51 and standart 0, all with
    // profile 0. The layout_N_ attributes on the print element, even one nested under general/x,
    // override them one at a time and only for slot N.
    for (const Case &c : cases) {
        int scenario = -1, profile = -1;
        // Both outputs start at -1, so a value left unwritten would show.
        GetPrintLayout(*Doc(c.xml), c.slot, scenario, profile);
        EXPECT_EQ(scenario, c.scenario) << c.xml;
        EXPECT_EQ(profile, c.profile) << c.xml;
    }
}

TEST(PrintLayout, WritesOnlyAnExistingPrintElement)
{
    ScopedAppState state;
    auto doc = Doc("<data_file type='standart'><general><print/></general></data_file>");
    state.SetActive(doc);
    // Slot 3 writes layout_3_scenario and layout_3_profile on the existing print element, one mark
    // each.
    SetPrintLayout(*doc, 3, 12, 5, true);
    const pugi::xml_node print = doc->child("data_file").child("general").child("print");
    EXPECT_EQ(XmlAttr(print, "layout_3_scenario"), QString("12"));
    EXPECT_EQ(XmlAttr(print, "layout_3_profile"), QString("5"));
    EXPECT_EQ(state.MarkCount(), 2);
    int scenario = 0, profile = 0;
    GetPrintLayout(*doc, 3, scenario, profile);
    EXPECT_EQ(scenario, 12);
    EXPECT_EQ(profile, 5);

    auto bare = Doc("<data_file type='standart'><general/></data_file>");
    // The bare document has no print element, so nothing is written and no print element is made.
    SetPrintLayout(*bare, 1, 12, 5, false);
    EXPECT_FALSE(XmlSelectNode(*bare, "//print"));
}

TEST(PrintLayout, NullDocumentUsesTheMainSettingsDom)
{
    auto settings = Doc("<settings><general><print layout_1_scenario='9'/></general></settings>");
    // A null node makes both calls use the DOM this provider returns.
    SetMainSettingsDomProvider([settings] { return settings; });
    SetPrintLayout(pugi::xml_node(), 1, 9, 2, false);
    int scenario = 0, profile = 0;
    GetPrintLayout(pugi::xml_node(), 1, scenario, profile);
    EXPECT_EQ(scenario, 9);
    EXPECT_EQ(profile, 2);
    // The profile went into the settings DOM's own print element, next to the scenario 9 already
    // there.
    EXPECT_EQ(XmlAttr(settings->child("settings").child("general").child("print"), "layout_1_profile"), QString("2"));

    SetMainSettingsDomProvider(nullptr);
    // Without a provider both outputs come back as 0, overwriting the 9 and 2 read before.
    GetPrintLayout(pugi::xml_node(), 1, scenario, profile);
    EXPECT_EQ(scenario, 0);
    EXPECT_EQ(profile, 0);
}

TEST(ItemFormatFlags, JudgesTimedItemsAgainstTheReferenceDate)
{
    const QDate ref(2009, 1, 5);
    // Dates are stored as day numbers, so the three strings are the day before, the day of and the
    // day after ref.
    const int day = DayNumber(ref);
    const QString before = QString::number(day - 1), same = QString::number(day), after = QString::number(day + 1);
    struct Case
    {
        QString attrs;
        int flags;
    } cases[] = {
        {"", 0},
        {"item_fmt='0'", 0},
        // Bits that are not about dates leave the item in the totals.
        {"item_fmt='64'", 64},
        {"item_fmt='192'", 192},
        {"item_fmt='32'", 32},
        {"item_fmt='16'", 0},
        {"item_fmt='16' item_fmt_tim_on_is_date='1' item_fmt_tim_on_date='" + after + "'", 16},
        {"item_fmt='16' item_fmt_tim_on_is_date='1' item_fmt_tim_on_date='" + same + "'", 0},
        {"item_fmt='16' item_fmt_tim_on_is_date='0' item_fmt_tim_on_date='" + after + "'", 0},
        // Dates of a bit that is not set are not judged.
        {"item_fmt='64' item_fmt_tim_on_is_date='1' item_fmt_tim_on_date='" + after + "'", 64},
        {"item_fmt='64' item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='" + before + "'", 64},
        {"item_fmt='32' item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='" + after + "'", 0},
        {"item_fmt='32' item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='" + same + "'", 32},
        {"item_fmt='32' item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='" + before + "'", 32},
        {"item_fmt='32' item_fmt_tim_off_is_date='2' item_fmt_tim_off_date='" + after + "'", 32},
        {"item_fmt='32' item_fmt_tim_off_is_date='1'", 32},
        {"item_fmt='240' item_fmt_tim_on_is_date='1' item_fmt_tim_on_date='" + after +
             "' item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='" + after + "'",
         16 | 64 | 128},
    };
    // Bit 16 survives only when its switch is 1 and its date is after ref; bit 32 is cleared only
    // when its switch is 1 and its date is after ref; bits 64 and 128 pass through. For 240 =
    // 16|32|64|128 with both dates after ref, 32 drops and 16|64|128 = 208 remains.
    for (const Case &c : cases) {
        auto doc = Doc(("<item " + c.attrs + "/>").toUtf8().constData());
        EXPECT_EQ(GetItemFormatFlags(doc->first_child(), true, ref), c.flags) << c.attrs.toStdString();
    }
}

TEST(ItemFormatFlags, WithoutTheOnDateSwitchTodayIsTheReference)
{
    const int today = DayNumber(QDate::currentDate());
    // 48 = 16|32, with the on date tomorrow and the off date today; judged against today, 16 stays
    // because tomorrow is later, and 32 stays because today is not.
    auto doc = Doc(QString("<item item_fmt='48' item_fmt_tim_on_is_date='1' item_fmt_tim_on_date='%1' "
                           "item_fmt_tim_off_is_date='1' item_fmt_tim_off_date='%2'/>")
                       .arg(today + 1)
                       .arg(today)
                       .toUtf8()
                       .constData());
    // The on-date of the switch is far in the past but not used.
    EXPECT_EQ(GetItemFormatFlags(doc->first_child(), false, QDate(2000, 1, 1)), 48);
    // With the switch on, ref 2000-01-01 is used: the on date is after it and keeps 16, and the
    // off date is after it too and clears 32, leaving 16.
    EXPECT_EQ(GetItemFormatFlags(doc->first_child(), true, QDate(2000, 1, 1)), 16);
}

TEST(SumDecimals, FourOnlyInPrecisionModeOne)
{
    // Only precision mode 1 gives 4 decimals; every other mode tried, including -1 and 7, gives 2.
    EXPECT_EQ(SumDecimals(1), 4);
    for (int mode : {0, 2, -1, 7})
        EXPECT_EQ(SumDecimals(mode), 2) << mode;
}

} // namespace
