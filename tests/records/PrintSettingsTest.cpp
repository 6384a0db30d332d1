/*
 * Tests CPrintSettings, which loads and saves the general print values, a name layout, a signature
 * block and the extended option records through the first print element below a general element,
 * or through local settings when given a null node. A table lists each general value with its
 * document name, its local settings name, its default and another stored value, in save order, and
 * helpers compare what a save writes against that table. The tests cover fallbacks for absent or
 * malformed values, which print element is used, document kinds that force a title page, decimals
 * under a comma locale, the profit type a load forces, and round trips through sample documents
 * and local settings. The fixture resets local settings, the number locale and the settings
 * variant after each test.
 */
#include "records/PrintSettings.h"
#include "RecordsTestSupport.h"
#include "common/FileTestNames.h"
#include "core/Numbers.h"
#include "platform/Text.h"

#include <set>
#include <string>
#include <vector>

namespace {

struct GeneralCase
{
    const char *attr;
    const char *profile; // null: stored in documents only
    const char *defaultValue;
    const char *other; // a stored value other than the default, as written back
};

// In the order a save writes them.
const GeneralCase kGeneral[] = {
    {"header", "opt_prn_header", "1", "0"},
    {"null_percentage", "opt_prn_null_percentage", "1", "0"},
    {"auto_percentage_value", "opt_prn_auto_percentage_value", "1", "0"},
    {"empty_lines", "opt_prn_empty_lines", "0", "1"},
    {"approved_top", "opt_prn_approved_top", "0", "1"},
    {"approved_bottom", "opt_prn_approved_bottom", "1", "0"},
    {"title_page", "prn_title", "0", "1"},
    {"no_nulls", "prn_nulls", "1", "0"},
    {"no_numbers_on_first_level", "opt_prn_no_numbers_on_first_level", "0", "1"},
    {"prn_color", "prn_color", "0", "1"},
    {"opt_currency_grouping", "opt_currency_grouping", "1", "0"},
    {"opt_prn_repeat_table_header", "opt_prn_repeat_table_header", "0", "1"},
    {"opt_currency_zero_mode", "opt_currency_zero_mode", "0", "3"},
    {"opt_prn_date", "opt_prn_date", "0", "4"},
    {"opt_logo", "opt_logo", "0", "1"},
    {"opt_logo_file", "opt_logo_file", "", "/tmp/logo.png"},
    {"opt_logo_height", "opt_logo_height", "0", "300"},
    {"opt_logo_width", "opt_logo_width", "0", "500"},
    {"opt_logo_placement", "opt_logo_placement", "1", "2"},
    {"lyt_name_item_separator", "opt_prn_lyt_name_item_separator", "; ", " / "},
    {"mul_subitems", "opt_prn_mul_subitems", "0", "2"},
    {"no_amount", "opt_prn_no_amount", "1", "2"},
    {"profit_type", "opt_prn_profit_type", "0", "2"},
    {"currency_dec_places", "opt_prn_currency_dec_places", "0", "1"},
    {"entries_dec_places", "opt_prn_entries_dec_places", "0", "1"},
    {"round_amount", "opt_prn_round_amount", "-1", "3"},
    {"round_per_unit", "opt_prn_round_per_unit", "-1", "0"},
    {"round_per_amount", "opt_prn_round_per_amount", "-1", "4"},
    {"numbering", "opt_prn_numbering", "2", "1"},
    {"f2_add_current_to_done", "opt_prn_f2_add_current_to_done", "0", "1"},
    {"f2_no_separate_periods", "opt_prn_f2_no_separate_periods", "0", "1"},
    {"f2_percentage_detailed", "opt_prn_f2_percentage_detailed", "0", "1"},
    {"f2_correct_remaining", "opt_prn_f2_correct_remaining", "1", "0"},
    {"f2_correct_remaining_percentage", "opt_prn_f2_correct_remaining_percentage", "0", "1"},
    {"currency_code", "opt_prn_currency_code", "", "EUR"},
    {"currency_use_rate", "opt_prn_currency_use_rate", "0", "1"},
    {"currency_rate", "opt_prn_currency_rate", "1", "2.5"},
    {"comp_f2_correct_2009_3", nullptr, "1", "0"},
};

// The general values a print element holds, a line each, in document order.
std::string GeneralValues(const XmlDocPtr &doc)
{
    // Only names from the table are kept, so other attributes of the element don't affect the
    // comparison; document order is kept, so a comparison with Expected also checks the order a
    // save writes.
    std::set<std::string> names;
    for (const GeneralCase &c : kGeneral)
        names.insert(c.attr);
    QStringList lines;
    // The first element this expression selects, which CPrintSettings is expected to use as well.
    for (const pugi::xml_attribute a : XmlSelectNode(*doc, "//general//print").attributes()) {
        if (names.count(a.name()))
            lines << QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Each value's default, or its other value where `other` says so.
template <class Other> std::string Expected(Other other)
{
    QStringList lines;
    for (const GeneralCase &c : kGeneral)
        lines << QLatin1String(c.attr) + QLatin1Char('=') + QString::fromUtf8(other(c) ? c.other : c.defaultValue);
    return lines.join(QLatin1Char('\n')).toStdString();
}

XmlDocPtr EmptyPrintDocument(const char *type = "standart")
{
    // The type attribute gives the document's kind; "standart" is a kind that doesn't force a
    // title page.
    return ParseXml(QByteArray("<data_file type='") + type + "'><general><print/></general></data_file>");
}

XmlDocPtr Saved(const CPrintSettings &settings)
{
    XmlDocPtr doc = EmptyPrintDocument();
    settings.Save(*doc);
    return doc;
}

class PrintSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    void TearDown() override
    {
        ClearLocalSettings();
        SetNumberLocale(NumberLocale());
        // One test switches to the report server variant, which changes how profit_type loads.
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }
    ScopedAppState m_state;
};

} // namespace

// Defaults, stored names in the document and in the profile, and the
// defaults of absent profile values, value by value.
TEST_F(PrintSettingsTest, GeneralValuesTable)
{
    const auto none = [](const GeneralCase &) { return false; };
    const auto all = [](const GeneralCase &) { return true; };
    CPrintSettings fresh;
    // A new object saves every default.
    EXPECT_EQ(GeneralValues(Saved(fresh)), Expected(none));

    XmlDocPtr stored = EmptyPrintDocument();
    for (const GeneralCase &c : kGeneral)
        XmlSelectNode(*stored, "//print").append_attribute(c.attr).set_value(c.other);
    CPrintSettings loaded;
    // The load reads every other value, yet profit_type shows 0; the save below still writes the
    // stored 2.
    loaded.Load(*stored);
    EXPECT_EQ(loaded.profit_type, 0);
    EXPECT_DOUBLE_EQ(loaded.currency_rate, 2.5);
    EXPECT_EQ(GeneralValues(Saved(loaded)), Expected(all));

    // Setting the defaults: every value but the compatibility flag.
    loaded.Save(pugi::xml_node());
    for (const GeneralCase &c : kGeneral) {
        if (c.profile) {
            EXPECT_EQ(GetProfileString(kLocalSettings, QLatin1String(c.profile)), QString::fromUtf8(c.other)) << c.attr;
        }
    }
    // The compatibility flag is kept in documents only, so no profile value is made for it.
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, QStringLiteral("comp_f2_correct_2009_3")));
    CPrintSettings defaults;
    defaults.Load(pugi::xml_node());
    // Read back from the profile, every value but the compatibility flag is the other one, and
    // that flag stays at its default 1.
    EXPECT_EQ(GeneralValues(Saved(defaults)), Expected([](const GeneralCase &c) { return c.profile != nullptr; }));

    // An empty profile gives the built-in values; only the compatibility
    // flag keeps what the object held.
    ClearLocalSettings();
    // loaded still holds the compatibility flag's other value 0, which a profile load leaves
    // alone; every other value returns to its built-in default.
    loaded.Load(pugi::xml_node());
    EXPECT_EQ(GeneralValues(Saved(loaded)), Expected([](const GeneralCase &c) { return c.profile == nullptr; }));
    EXPECT_EQ(loaded.profit_type, 0);
    // The built-in layout has 14 items, ordered 0 to 13, of which only the first two are active.
    ASSERT_EQ(loaded.name_layout.items.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(loaded.name_layout.items[size_t(i)]->order, i);
        EXPECT_EQ(loaded.name_layout.items[size_t(i)]->active, i < 2 ? 1 : 0);
    }
}

TEST_F(PrintSettingsTest, DocumentValuesAndTheirFallbacks)
{
    // These profile values differ from what the document or the defaults give, so each check shows
    // which source won.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_header"), 0);
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_logo"), 1);
    WriteProfileString(kLocalSettings, QStringLiteral("opt_logo_file"), QStringLiteral("/srv/logo.png"));
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_numbering"), 0);

    // numbering is present; empty_lines holds 2, which is not a valid flag; opt_logo_width is
    // malformed; header and the other logo values are absent.
    XmlDocPtr doc = ParseXml("<data_file type='standart'><general><print numbering='1' empty_lines='2'"
                             " opt_logo_width='12abc'/></general></data_file>");
    CPrintSettings settings;
    // Set away from 1 so the load is seen to set it: the document lacks it, yet 1 is expected.
    settings.comp_f2_correct_2009_3 = 0;
    settings.Load(*doc);
    EXPECT_EQ(settings.header, 1);      // absent: kept, not the profile's
    EXPECT_EQ(settings.numbering, 1);   // present: the document's
    EXPECT_EQ(settings.empty_lines, 0); // a flag is set only by 1
    EXPECT_EQ(settings.opt_logo, 1);    // absent logo values: the profile's
    EXPECT_EQ(settings.opt_logo_file, QStringLiteral("/srv/logo.png"));
    // "12abc" reads its leading digits, 12.
    EXPECT_EQ(settings.opt_logo_width, 12);
    EXPECT_EQ(settings.comp_f2_correct_2009_3, 1);

    // Profile integers are taken as stored.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_header"), 2);
    // A profile header of 2 stays 2, where a document's 2 would read as 0.
    settings.Load(pugi::xml_node());
    EXPECT_EQ(settings.header, 2);
}

// The print element is found by a walk that stops early; it must be the
// element "//general//print" selects.
TEST_F(PrintSettingsTest, PrintElementIsTheFirstPrintBelowAGeneral)
{
    // In order: a print outside any general is skipped (1); a print nested deeper in the first
    // general comes before its direct child (0); a general without a print is passed over for a
    // later one (3); nested generals are searched (4).
    const char *documents[] = {
        "<data_file><print numbering='5'/><general><print numbering='1'/></general></data_file>",
        "<data_file><general><x><print numbering='0'/></x><print numbering='1'/></general></data_file>",
        "<data_file><general><!-- c -->text</general><a><general><b/><print numbering='3'/></general></a></data_file>",
        "<data_file><general/><print numbering='5'/><general><general><print numbering='4'/></general></general>"
        "</data_file>",
    };
    for (const char *xml : documents) {
        const XmlDocPtr doc = ParseXml(xml);
        CPrintSettings settings;
        settings.Load(*doc);
        EXPECT_EQ(settings.numbering, LeadingInt(Attr(*doc, "//general//print", "numbering"))) << xml;
    }
}

TEST_F(PrintSettingsTest, SummaryAndObjectDocumentsPrintATitlePage)
{
    const struct
    {
        const char *xml;
        int titlePage;
    } cases[] = {
        {"<data_file type='standart'><general><print/></general></data_file>", 0},
        {"<data_file type='multi'><general><print title_page='0'/></general></data_file>", 1},
        {"<data_file type='object'><general><print/></general></data_file>", 1},
        // No print element: read from the profile, and still the kind counts.
        {"<data_file type='object'><general/></data_file>", 1},
    };
    // A multi or object document reads title_page as 1 even where the element stores 0 or has no
    // element at all; a standart document keeps the stored or default value.
    for (const auto &c : cases) {
        CPrintSettings settings;
        settings.Load(*ParseXml(c.xml));
        EXPECT_EQ(settings.title_page, c.titlePage) << c.xml;
    }
}

TEST_F(PrintSettingsTest, CurrencyRateUnderACommaLocale)
{
    // Under a locale that uses commas, the rate is written with a comma and read back; a profile
    // string with a comma is read too, and an empty profile gives 1.0.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    CPrintSettings settings;
    settings.currency_rate = 2.5;
    const XmlDocPtr doc = Saved(settings);
    EXPECT_EQ(Attr(*doc, "//print", "currency_rate"), QStringLiteral("2,5"));
    CPrintSettings read;
    read.Load(*doc);
    EXPECT_DOUBLE_EQ(read.currency_rate, 2.5);

    read.Load(pugi::xml_node());
    EXPECT_DOUBLE_EQ(read.currency_rate, 1.0);
    WriteProfileString(kLocalSettings, QStringLiteral("opt_prn_currency_rate"), QStringLiteral("0,75"));
    read.Load(pugi::xml_node());
    EXPECT_DOUBLE_EQ(read.currency_rate, 0.75);
}

// The program calculates in mode 0 after a load, but the mode the document
// or the profile holds survives a save unless the caller chose another.
TEST_F(PrintSettingsTest, ForcedProfitTypeIsNeverWrittenBack)
{
    XmlDocPtr doc = EmptyPrintDocument();
    m_state.SetActive(doc);
    CPrintSettings first;
    // The first save writes every value, so the bytes kept below differ from that save only by
    // profit_type set to 2.
    first.Load(*doc);
    first.Save(*doc);
    XmlSelectNode(*doc, "//print").attribute("profit_type").set_value("2");
    const QByteArray stored = Bytes(doc);
    m_state.ResetMarks();

    CPrintSettings settings;
    settings.Load(*doc);
    // After a load the program calculates with 0, while StoredProfitType keeps the document's 2.
    EXPECT_EQ(settings.profit_type, 0);
    EXPECT_EQ(settings.StoredProfitType(), 2);
    // Writing the forced 0 back would change the bytes and mark the document.
    settings.Save(*doc);
    EXPECT_EQ(Bytes(doc), stored);
    EXPECT_EQ(m_state.MarkCount(), 0);

    settings.profit_type = 1;
    settings.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//print", "profit_type"), QStringLiteral("1"));
    EXPECT_GT(m_state.MarkCount(), 0);

    // Choosing 0, the value a load shows anyway, is stored too.
    settings.Load(*doc);
    EXPECT_EQ(settings.profit_type, 0);
    // Choosing 0 through SetProfitType, unlike the 0 a load shows, replaces the stored value.
    settings.SetProfitType(0);
    settings.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//print", "profit_type"), QStringLiteral("0"));

    // The same through the user's defaults.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_profit_type"), 2);
    CPrintSettings defaults;
    defaults.Load(pugi::xml_node());
    EXPECT_EQ(defaults.profit_type, 0);
    defaults.Save(pugi::xml_node());
    // The profile keeps 2 although the object showed 0.
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_profit_type"), -1), 2);

    // A report server calculates with the stored mode.
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    XmlSelectNode(*doc, "//print").attribute("profit_type").set_value("2");
    CPrintSettings server;
    server.Load(*doc);
    // Under the report server variant the stored mode is loaded as it is.
    EXPECT_EQ(server.profit_type, 2);
}

TEST_F(PrintSettingsTest, SaveWithoutPrintElementWritesNothing)
{
    XmlDocPtr doc = ParseXml("<data_file type='standart'><general/></data_file>");
    m_state.SetActive(doc);
    const QByteArray before = Bytes(doc);
    CPrintSettings settings;
    settings.Load(*doc);
    settings.header = 0;
    // Without a print element, a document save neither creates one nor falls back to local
    // settings.
    settings.Save(*doc);
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_TRUE(GetProfileValueNames(QString::fromLatin1(kLocalSettings)).isEmpty());
}

namespace {

XmlDocPtr LoadDocument(const char *path)
{
    XmlDocPtr doc = MakeXmlDoc();
    // A failed load is reported, but the document is still returned, so the test goes on and fails
    // at its comparisons.
    EXPECT_TRUE(XmlLoadFile(QString::fromUtf8(path), doc));
    return doc;
}

// Values of every kind away from their defaults: general values, layout,
// the general block with a line, and records with and without own requisites.
void Edit(CPrintSettings &s)
{
    s.header = 0;
    s.currency_code = QStringLiteral("EUR");
    s.currency_rate = 1.5;
    s.opt_logo_file = QStringLiteral("/srv/logo.png");
    s.name_layout.separator = QStringLiteral(" | ");
    // Index 5 relies on the loaded layout holding at least six items.
    s.name_layout.items[5]->active = 1;
    s.name_layout.items[5]->prefix = QStringLiteral("[");
    s.signatures.sign_mode = 1;
    s.signatures.list.lines.push_back({7, 0, 0, 1, QStringLiteral("Pēteris"), QStringLiteral("Direktors"), -1, 2, 3});
    s.ex_standard.title = QStringLiteral("Lokālā tāme");
    s.ex_lbn501.lbn_hour_cost = 2.75;
    s.ex_f2_outer.form_2_work_hours = 2;
    s.ex_performance.performance_add_percentage_sign = 0;
    // Setting the flag makes the performance record write its own signature block and the line
    // added below.
    s.ex_performance.ccc_settings = 1;
    s.ex_performance.signatures.properties = 0;
    s.ex_performance.signatures.list.lines.push_back(
        {8, 0, 1, 1, QStringLiteral("Ilze"), QStringLiteral("Tāmētāja"), -1, 0, 0});
}

class PrintSettingsRoundTripTest : public PrintSettingsTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

// What a save wrote reads back as the same values: a second load and save
// changes and marks nothing, and edited values survive the document and the
// user's defaults.
TEST_P(PrintSettingsRoundTripTest, ValuesSurviveSaveAndLoad)
{
    XmlDocPtr doc = LoadDocument(GetParam());
    m_state.SetActive(doc);
    CPrintSettings first;
    first.Load(*doc);
    // The first save brings the sample to the form a save writes; only after that must a second
    // load and save leave the bytes and marks alone.
    first.Save(*doc);
    const QByteArray once = Bytes(doc);
    m_state.ResetMarks();
    CPrintSettings second;
    second.Load(*doc);
    second.Save(*doc);
    EXPECT_EQ(Bytes(doc), once);
    EXPECT_EQ(m_state.MarkCount(), 0);

    XmlDocPtr edited = LoadDocument(GetParam());
    CPrintSettings changed;
    changed.Load(*edited);
    Edit(changed);
    changed.Save(*edited);
    CPrintSettings reread;
    reread.Load(*edited);
    XmlDocPtr copy = LoadDocument(GetParam());
    // Saving the reread values into an unedited copy must give the edited bytes, which shows every
    // edit survived the load.
    reread.Save(*copy);
    EXPECT_EQ(Bytes(copy), Bytes(edited));

    // Set as the defaults, then a new document's settings from them; the
    // signature lines go through the settings document.
    ScopedMainSource source("<settings><general/></settings>");
    ASSERT_TRUE(source.Loaded());
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    // A null node saves everything as the defaults; a new object loaded from them must write the
    // same bytes into a fresh copy as the edited save did.
    reread.Save(pugi::xml_node());
    CPrintSettings defaults;
    defaults.Load(pugi::xml_node());
    XmlDocPtr fromDefaults = LoadDocument(GetParam());
    defaults.Save(*fromDefaults);
    EXPECT_EQ(Bytes(fromDefaults), Bytes(edited));
}

// Runs the round trip on an estimate, an object document, a test document and a multi template;
// FileNameParam names each instance.
INSTANTIATE_TEST_SUITE_P(Documents, PrintSettingsRoundTripTest,
                         ::testing::Values(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv",
                                           VELM_SOURCE_DIR "/resources/samples/sample_object.vrk",
                                           VELM_TEST_DATA_DIR "/records_estimate.vrv",
                                           VELM_SOURCE_DIR "/resources/program/templates/default_multi.bin"),
                         FileNameParam());
