/*
 * Tests for CPrintStyles, a table that maps 16-bit style ids to names and reads each style's
 * attributes from a settings document over a built-in styles document. Reads are remembered in a
 * cache sorted by the key id << 16 | attr. The fixture turns off the built-in document with
 * SetBuiltInStyles(nullptr) before each test, then feeds settings through LoadCustomStyles. The
 * tests cover the registered names, the defaults, how values of each kind are parsed, custom
 * registration, when the cache is refreshed, how an element replaces its built-in one, the cache
 * order, and checks on the shipped styles file.
 */
#include "records/PrintStyles.h"

#include "core/XmlHelpers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Parses the text into a new document and records a failed expectation if it does not parse, but
// still returns the document so the test can carry on.
XmlDocPtr Parse(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(doc->load_string(xml));
    return doc;
}

// A table without the shipped values, reading only the given settings.
class PrintStylesTest : public ::testing::Test
{
protected:
    // Keeps the parsed document in m_settings so a test can edit that same document and load it
    // again; false means a document already loaded is not read a second time.
    void Load(const char *settingsXml)
    {
        m_settings = Parse(settingsXml);
        m_styles.LoadCustomStyles(m_settings, false);
    }
    // Shortens GetCellEdge: horizontal picks left and right over top and bottom, and leading picks
    // left or top over right or bottom.
    int Edge(quint16 id, bool horizontal, bool leading) const { return m_styles.GetCellEdge(id, horizontal, leading); }

    CPrintStyles m_styles;
    // Owns the settings document handed to m_styles; later tests append nodes to it and change its
    // attributes.
    XmlDocPtr m_settings;

    // Runs before each test body, so Load sees no built-in values; a test can still call
    // SetBuiltInStyles again itself, as SettingsElementReplacesTheBuiltInOne does.
    void SetUp() override { m_styles.SetBuiltInStyles(nullptr); }
};

} // namespace

TEST(PrintStylesTable, RegistersTheBuiltInIdsAndNames)
{
    CPrintStyles styles;
    int ids = 0;
    QSet<QString> names;
    // Walks every quint16 value; an empty name means the id is not registered.
    for (int id = 0; id < 0x10000; ++id) {
        const QString name = styles.GetStyleName(quint16(id));
        if (!name.isEmpty()) {
            ++ids;
            names.insert(name);
        }
    }
    // There are 36 more ids than names, because some names are registered under two ids, as
    // SCHEDULE_ITEM_L is under 2576 and 2592 below.
    EXPECT_EQ(ids, 224);
    EXPECT_EQ(names.size(), 188);

    // Each pair checks one id's name. An empty name marks an id just below a registered one (2129,
    // 2773), id 0, or 5000, which is outside the table.
    const struct
    {
        quint16 id;
        const char *name;
    } cases[] = {
        {PrintStyle::NORMAL, "NORMAL"},
        {PrintStyle::HEADER, "HEADER"},
        {1904, "HEADER"},
        {PrintStyle::ITEM_BG_RIGHT, "ITEM_BG_RIGHT"},
        {805, "ITEM_BG_RIGHT"},
        {1044, "CATEGORY_CENTER"},
        {1301, "SUMMARY_BG_CENTER"},
        {1587, "SUBITEM_LEFT_BG_B"},
        {1651, "SUBITEM_ALT_LEFT_BG_B"},
        {1856, "SIGNATURE_SERTIF_FP"},
        {2130, "ANALYTICS_TITLE_RIGHT"},
        {2129, ""},
        {2576, "SCHEDULE_ITEM_L"},
        {2592, "SCHEDULE_ITEM_L"},
        {2629, "SCHEDULE_ITEM_L_BG_RIGHT_B"},
        {2661, "SCHEDULE_ITEM_M_BG_RIGHT"},
        {2752, "SCHEDULE_ITEM_S_B"},
        {2774, "SCHEDULE_TOTAL_L_BG_RIGHT"},
        {2773, ""},
        {2780, "SCHEDULE_TOTAL_M_BG_RIGHT"},
        {0, ""},
        {5000, ""},
    };
    // Streaming c.id names the failing case in the output.
    for (const auto &c : cases)
        EXPECT_EQ(styles.GetStyleName(c.id), QString::fromLatin1(c.name)) << c.id;
}

TEST_F(PrintStylesTest, StyleWithoutElementGivesTheDefaults)
{
    // Only ITEM gets an element, so HEADER is registered but has no element, and 4321 is never
    // registered at all.
    Load("<settings><style id='ITEM' size='12'/></settings>");
    // Registered but absent, never registered, and no settings at all.
    for (quint16 id : {quint16(PrintStyle::HEADER), quint16(4321)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m_styles.GetFontSize(id), 10);
        EXPECT_EQ(m_styles.GetFontName(id), "Arial");
        quint32 colour = 0;
        EXPECT_FALSE(m_styles.GetTextColor(id, colour));
        EXPECT_FALSE(m_styles.GetBackColor(id, colour));
        for (quint16 attr :
             {PrintStyleAttr::bold, PrintStyleAttr::center, PrintStyleAttr::row_span, PrintStyleAttr::line_dbl_left})
            EXPECT_EQ(m_styles.GetFlag(id, attr), 0);
        // With no element, the cell edges fall back to 12 on the left and right and 8 on the top
        // and bottom.
        EXPECT_EQ(Edge(id, true, true), 12);
        EXPECT_EQ(Edge(id, true, false), 12);
        EXPECT_EQ(Edge(id, false, true), 8);
        EXPECT_EQ(Edge(id, false, false), 8);
        const CPrintStyles::CacheEntry *entry = nullptr;
        // Lookup fails when the style has no element at all, so no cache entry is handed back.
        EXPECT_FALSE(m_styles.Lookup(id, PrintStyleAttr::size, entry));
    }
    // A table that was never given any settings document answers with the same defaults.
    CPrintStyles empty;
    empty.SetBuiltInStyles(nullptr);
    EXPECT_EQ(empty.GetFontSize(PrintStyle::ITEM), 10);
    EXPECT_EQ(empty.GetCellEdge(PrintStyle::ITEM, false, false), 8);
}

TEST_F(PrintStylesTest, ReadsValuesByKind)
{
    // Size '12pt' still reads as 12. For flags, '2' and '' stay off while '01' counts as 1. Blue
    // 300 is cut to its low byte, 44, so the text colour is 255 + 128*256 + 44*65536 = 2916607.
    // The background has only two of its three components, so there is no background colour.
    Load(R"(<settings><styles>
      <style id='ITEM' name='Liberation Serif' size='12pt' bold='1' italic='2' underline='' center='01'
             color_r='255' color_g='128' color_b='300' bg_color_r='1' bg_color_g='2'
             margin_left='30' margin_top='0' line_dbl_left='1' line_dbl_right='1' line_dbl_bottom='1'/>
      <style id='ITEM_RIGHT' name='' size='x' right='1x'/>
    </styles></settings>)");
    const quint16 item = PrintStyle::ITEM;
    EXPECT_EQ(m_styles.GetFontName(item), "Liberation Serif");
    EXPECT_EQ(m_styles.GetFontSize(item), 12);
    EXPECT_EQ(m_styles.GetFlag(item, PrintStyleAttr::bold), 1);
    EXPECT_EQ(m_styles.GetValue(item, PrintStyleAttr::bold), 1);
    EXPECT_EQ(m_styles.GetFlag(item, PrintStyleAttr::italic), 0) << "only 1 switches a flag on";
    EXPECT_EQ(m_styles.GetFlag(item, PrintStyleAttr::underline), 0);
    EXPECT_EQ(m_styles.GetFlag(item, PrintStyleAttr::center), 1);

    quint32 colour = 0;
    ASSERT_TRUE(m_styles.GetTextColor(item, colour));
    EXPECT_EQ(colour, 255u + 128u * 256u + (300u & 0xFF) * 65536u);
    EXPECT_FALSE(m_styles.GetBackColor(item, colour)) << "two components of three";

    // A margin that is given replaces the default, and each double line adds 9. Left is 30 + 9 =
    // 39, right is 12 + 9 = 21, top is 0 with no double line, and bottom is 8 + 9 = 17.
    EXPECT_EQ(Edge(item, true, true), 39);
    EXPECT_EQ(Edge(item, true, false), 21);
    EXPECT_EQ(Edge(item, false, true), 0);
    EXPECT_EQ(Edge(item, false, false), 17);

    // An element whose attributes are present but empty or not numbers.
    const quint16 right = PrintStyle::ITEM_RIGHT;
    // An empty name falls back to Arial. A size that is not a number reads as 0, and GetFontSize
    // returns that 0 rather than the default 10. A missing margin_right reads as -1. Right='1x'
    // still switches the flag on.
    EXPECT_EQ(m_styles.GetFontName(right), "Arial");
    EXPECT_EQ(m_styles.GetInt(right, PrintStyleAttr::size), 0);
    EXPECT_EQ(m_styles.GetFontSize(right), 0);
    EXPECT_EQ(m_styles.GetFlag(right, PrintStyleAttr::right), 1);
    EXPECT_EQ(m_styles.GetInt(right, PrintStyleAttr::margin_right), -1);
    const CPrintStyles::CacheEntry *entry = nullptr;
    // The empty name is stored as a null string, with an integer of -1 and a flag of 0.
    ASSERT_TRUE(m_styles.Lookup(right, PrintStyleAttr::name, entry));
    EXPECT_TRUE(entry->text.isNull());
    EXPECT_EQ(entry->integer, -1);
    EXPECT_EQ(entry->flag, 0);
}

TEST_F(PrintStylesTest, NamesUnderTwoIdsReadOneElement)
{
    // Ids 2576 and 2592 share the name SCHEDULE_ITEM_L, so one element found by that name serves
    // both ids.
    Load("<settings><style id='SCHEDULE_ITEM_L' size='7' bold='1'/></settings>");
    EXPECT_EQ(m_styles.GetFontSize(2576), 7);
    EXPECT_EQ(m_styles.GetFontSize(2592), 7);
    EXPECT_EQ(m_styles.GetFlag(2592, PrintStyleAttr::bold), 1);
}

TEST_F(PrintStylesTest, CustomStylesRegisterWithoutReplacingBuiltInNames)
{
    // The element with custom='1' and id 5000 registers the name "5000". A custom element with id
    // 800 does not replace the built-in name ITEM, so the element with id 'ITEM' supplies 800's
    // size of 8 and the size 20 is ignored. Id 5001 is not marked custom, so it stays unregistered
    // and takes the default size.
    Load(R"(<settings>
      <style id='5000' custom='1' size='14'/>
      <style id='800' custom='1' size='20'/>
      <style id='ITEM' size='8'/>
      <style id='5001' size='15'/>
      <style custom='1' size='16'/>
      <style id='70001' custom='1' size='11'/>
    </settings>)");
    EXPECT_EQ(m_styles.GetStyleName(5000), "5000");
    EXPECT_EQ(m_styles.GetFontSize(5000), 14);
    EXPECT_EQ(m_styles.GetStyleName(800), "ITEM");
    EXPECT_EQ(m_styles.GetFontSize(800), 8);
    EXPECT_EQ(m_styles.GetStyleName(5001), "") << "not marked custom";
    EXPECT_EQ(m_styles.GetFontSize(5001), 10);
    // The id is taken as 16 bits; the name stays the text of `id`.
    EXPECT_EQ(m_styles.GetStyleName(70001 & 0xFFFF), "70001");
    EXPECT_EQ(m_styles.GetFontSize(70001 & 0xFFFF), 11);
}

TEST_F(PrintStylesTest, SameDocumentIsReadAgainOnlyWhenForced)
{
    Load("<settings/>");
    EXPECT_EQ(m_styles.GetFontSize(6000), 10);
    pugi::xml_node style = m_settings->child("settings").append_child("style");
    style.append_attribute("id") = "6000";
    style.append_attribute("custom") = "1";
    style.append_attribute("size") = "18";

    // The same document loaded again without force is skipped, so the appended style 6000 stays
    // unseen.
    m_styles.LoadCustomStyles(m_settings, false);
    EXPECT_EQ(m_styles.GetStyleName(6000), "");
    EXPECT_EQ(m_styles.GetFontSize(6000), 10);

    // Forcing reads the document again and also drops the cached miss for 6000 from the first
    // read.
    m_styles.LoadCustomStyles(m_settings, true);
    EXPECT_EQ(m_styles.GetStyleName(6000), "6000");
    EXPECT_EQ(m_styles.GetFontSize(6000), 18) << "an earlier miss must not hide the new style";
}

TEST_F(PrintStylesTest, ValuesReadOnceSurviveChangesAndNewDocuments)
{
    Load("<settings><style id='TITLE' size='16'/></settings>");
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::TITLE), 16);
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::SUBTITLE), 10);

    pugi::xml_node root = m_settings->child("settings");
    root.child("style").attribute("size") = "20";
    pugi::xml_node subtitle = root.append_child("style");
    subtitle.append_attribute("id") = "SUBTITLE";
    subtitle.append_attribute("size") = "12";
    // TITLE keeps the 16 it already cached even though its attribute is now 20. SUBTITLE keeps its
    // cached miss even though it now has an element.
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::TITLE), 16);
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::SUBTITLE), 10) << "a miss is remembered until the next load";

    // A new document: what was read stays, what was missing is asked again.
    m_styles.LoadCustomStyles(Parse("<settings><style id='TITLE' size='9'/><style id='SUBTITLE' size='11'/>"
                                    "</settings>"),
                              false);
    // After loading a new document, cached values stay as they were (TITLE is still 16), while
    // cached misses are asked again, so SUBTITLE now reads 11.
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::TITLE), 16);
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::SUBTITLE), 11);
}

TEST_F(PrintStylesTest, SettingsElementReplacesTheBuiltInOne)
{
    m_styles.SetBuiltInStyles(Parse(R"(<styles>
      <style id='ITEM' name='Liberation Sans' size='8' bold='1'/>
      <style id='TOTAL' size='9' right='1'/>
    </styles>)"));
    // m_styles has built-in styles here but no settings loaded, so ITEM comes from the built-in
    // document and HEADER, which is absent there, gets the default 10.
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::ITEM), 8) << "built-in values before any settings";
    EXPECT_EQ(m_styles.GetFontSize(PrintStyle::HEADER), 10);

    CPrintStyles styles;
    styles.SetBuiltInStyles(Parse("<styles><style id='ITEM' size='8' bold='1'/><style id='TOTAL' size='9' "
                                  "right='1'/></styles>"));
    styles.LoadCustomStyles(Parse("<settings><style id='ITEM' size='12'/></settings>"), false);
    EXPECT_EQ(styles.GetFontSize(PrintStyle::ITEM), 12);
    // The settings element for ITEM takes the place of the whole built-in ITEM element, so its
    // built-in bold is lost. TOTAL has no settings element and keeps its built-in values.
    EXPECT_EQ(styles.GetFlag(PrintStyle::ITEM, PrintStyleAttr::bold), 0) << "the whole element is replaced";
    EXPECT_EQ(styles.GetFontSize(PrintStyle::TOTAL), 9);
    EXPECT_EQ(styles.GetFlag(PrintStyle::TOTAL, PrintStyleAttr::right), 1);
}

TEST_F(PrintStylesTest, CacheStaysSortedByUnsignedKey)
{
    // These elements have no attributes, yet Lookup still succeeds for them because each style has
    // an element.
    Load("<settings><style id='NORMAL'/><style id='ITEM'/><style id='SCHEDULE_TOTAL_M_BG_RIGHT'/>"
         "<style id='5000' custom='1'/><style id='65000' custom='1'/></settings>");
    int position = -1;
    // While the cache is empty, a search fails and gives insertion point 0.
    EXPECT_FALSE(m_styles.FindCacheEntry(0x12345678, position));
    EXPECT_EQ(position, 0);

    // Looked up out of order; keys above 0x7FFFFFFF sort last.
    const std::pair<quint16, quint16> pairs[] = {
        {5000, PrintStyleAttr::size}, {1, PrintStyleAttr::row_span}, {65000, PrintStyleAttr::name},
        {800, PrintStyleAttr::bold},  {2780, PrintStyleAttr::size},  {800, PrintStyleAttr::margin_left},
        {1, PrintStyleAttr::name},    {65000, PrintStyleAttr::size}, {800, PrintStyleAttr::name},
    };
    // The lookups come in scrambled order. Each one adds a cache entry keyed id << 16 | attr at
    // its sorted place, and 65000 << 16 is above 0x7FFFFFFF.
    for (const auto &[id, attr] : pairs) {
        const CPrintStyles::CacheEntry *entry = nullptr;
        ASSERT_TRUE(m_styles.Lookup(id, attr, entry));
        EXPECT_EQ(entry->key, quint32(id) << 16 | attr);
    }
    const quint32 sorted[] = {
        1u << 16 | PrintStyleAttr::name,          1u << 16 | PrintStyleAttr::row_span,
        800u << 16 | PrintStyleAttr::name,        800u << 16 | PrintStyleAttr::bold,
        800u << 16 | PrintStyleAttr::margin_left, 2780u << 16 | PrintStyleAttr::size,
        5000u << 16 | PrintStyleAttr::size,       65000u << 16 | PrintStyleAttr::name,
        65000u << 16 | PrintStyleAttr::size,
    };
    for (int i = 0; i < int(std::size(sorted)); ++i) {
        // The nine keys end up at positions 0 to 8 in unsigned order.
        EXPECT_TRUE(m_styles.FindCacheEntry(sorted[i], position));
        EXPECT_EQ(position, i);
        // One below each key is absent and would go just before it.
        EXPECT_FALSE(m_styles.FindCacheEntry(sorted[i] - 1, position));
        EXPECT_EQ(position, i);
    }
    // A key above all others gives the end position, 9.
    EXPECT_FALSE(m_styles.FindCacheEntry(0xFFFFFFFF, position));
    EXPECT_EQ(position, int(std::size(sorted)));
}

// The style values that ship next to the program.
TEST(PrintStylesBuiltIn, ShippedFileDefinesEveryBuiltInStyleSoundly)
{
    XmlDocPtr doc = MakeXmlDoc();
    // Reads the shipped styles file directly, so its XML can be checked attribute by attribute.
    ASSERT_TRUE(XmlLoadFile(CPrintStyles::BuiltInStylesPath(), doc)) << CPrintStyles::BuiltInStylesPath().toStdString();

    // This table is not given SetBuiltInStyles(nullptr), so the reads at the end go through the
    // shipped values.
    CPrintStyles styles;
    QSet<QString> registered;
    for (int id = 0; id < 0x10000; ++id)
        registered.insert(styles.GetStyleName(quint16(id)));
    // Drops the empty name that all unregistered ids share, which leaves the 188 registered names.
    registered.remove(QString());

    const QSet<QString> known = {"id",
                                 "name",
                                 "size",
                                 "bold",
                                 "underline",
                                 "italic",
                                 "color_r",
                                 "color_g",
                                 "color_b",
                                 "single_line",
                                 "vcenter",
                                 "vbottom",
                                 "center",
                                 "right",
                                 "bg_color_r",
                                 "bg_color_g",
                                 "bg_color_b",
                                 "line_dbl_top",
                                 "line_dbl_bottom",
                                 "line_dbl_left",
                                 "line_dbl_right",
                                 "line_no_top",
                                 "line_no_bottom",
                                 "line_no_left",
                                 "line_no_right",
                                 "line_top",
                                 "line_bottom",
                                 "line_left",
                                 "line_right",
                                 "margin_top",
                                 "margin_bottom",
                                 "margin_left",
                                 "margin_right",
                                 "row_span"};
    QSet<QString> defined;
    // Each style element needs a registered, unique id, no custom mark, a non-empty font name, and
    // only attributes from the known list.
    for (const pugi::xpath_node &node : XmlSelectNodes(*doc, "//style")) {
        const pugi::xml_node style = node.node();
        const QString id = XmlAttr(style, "id");
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(registered.contains(id));
        EXPECT_FALSE(defined.contains(id)) << "defined twice";
        defined.insert(id);
        EXPECT_TRUE(style.attribute("custom").empty());
        EXPECT_FALSE(XmlAttr(style, "name").isEmpty());
        for (const pugi::xml_attribute &attr : style.attributes()) {
            const QString name = QString::fromUtf8(attr.name());
            EXPECT_TRUE(known.contains(name)) << attr.name();
            // Sizes must be 6 to 16, colour components 0 to 255, and margins 0 to 120. Every other
            // attribute apart from id and name must be exactly "1".
            const int value = attr.as_int(-1);
            if (name == "size") {
                EXPECT_TRUE(value >= 6 && value <= 16) << value;
            } else if (name.contains("color")) {
                EXPECT_TRUE(value >= 0 && value <= 255) << attr.name();
            } else if (name.startsWith("margin")) {
                EXPECT_TRUE(value >= 0 && value <= 120) << attr.name();
            } else if (name != "id" && name != "name") {
                EXPECT_STREQ(attr.value(), "1") << attr.name();
            }
        }
    }
    // Every registered name has exactly one element, and no element uses a name that is not
    // registered.
    EXPECT_EQ(defined, registered);

    // Read through the table: every style comes out whole.
    for (quint16 id : {quint16(PrintStyle::ITEM_TITLE), quint16(PrintStyle::SUBITEM_ALT_LEFT_BG_B),
                       quint16(PrintStyle::SCHEDULE_ITEM_GRAPH_DATA), quint16(PrintStyle::SCHEDULE_ITEM_S_BG_B + 16)}) {
        quint32 colour = 0;
        EXPECT_NE(styles.GetFontName(id), "Arial");
        EXPECT_TRUE(styles.GetBackColor(id, colour)) << id;
    }
    quint32 colour = 0;
    EXPECT_TRUE(styles.GetTextColor(PrintStyle::ITEM_ALT, colour));
    EXPECT_EQ(styles.GetFlag(PrintStyle::TITLE, PrintStyleAttr::bold), 1);
    EXPECT_EQ(styles.GetFlag(PrintStyle::ITEM_RIGHT, PrintStyleAttr::right), 1);
    // The same sum as in ReadsValuesByKind: the bottom margin of 8 plus 9 for a double line.
    EXPECT_EQ(styles.GetCellEdge(PrintStyle::ITEM_TITLE_LN_B, false, false), 8 + 9);
}
