/*
 * Tests the extended print option records that CPrintSettings holds per report id. Each record
 * stores a title, a flag for its own signature block, and its fields as attributes named
 * "opt_prn_ex_" plus a key and an optional suffix. A table of cases gives each record's id, class,
 * suffix and fields with their defaults. Helpers build the expected attribute lines, a document
 * holding values other than the defaults, and what a save writes to an empty print element. The
 * tests load and save each record against a document node and, with a null node, against local
 * settings.
 */
#include "records/PrintOptionsEx.h"
#include "RecordsTestSupport.h"
#include "core/Numbers.h"
#include "records/PrintSettings.h"

#include <string>
#include <typeindex>
#include <vector>

namespace {

struct Field
{
    const char *key; // without "opt_prn_ex_" and without the record's suffix
    const char *value;
    // Chooses which stored value Dirty picks for the field and what the record must read back from
    // it.
    bool flag;
};
Field F(const char *key, const char *value)
{
    return {key, value, true};
}
Field I(const char *key, const char *value)
{
    return {key, value, false};
}

struct RecordCase
{
    int reportId;
    // Compared with the dynamic type of the record that GetPrintOptionsEx returns for the id.
    std::type_index type;
    const char *suffix;
    std::vector<Field> fields; // in write order
};

const std::vector<Field> kStandard = {
    F("first_level", "0"),
    F("no_money_data", "0"),
    F("hide_details_totals", "0"),
    I("details_print_mode_sal", "0"),
    I("details_print_mode_mat", "0"),
    I("details_print_mode_amo", "0"),
    I("details_print_mode_oth", "0"),
    I("resource_price_mode", "0"),
    I("category_totals_mode", "0"),
    F("use_frames_on_empty_lines", "0"),
    F("category_no_unit_data", "0"),
};
const std::vector<Field> kBySubitems = {F("by_subitems_totals_at_end", "0"), F("by_subitems_expenses_mat", "0"),
                                        F("by_subitems_expenses_mat_first", "0"),
                                        F("by_subitems_expenses_sort_aux", "0")};
const std::vector<Field> kF2 = {
    I("form_2_salary", "100"),
    F("form_2_use_frames_on_empty_lines", "0"),
    F("form_2_subitems", "0"),
    F("form_2_amount_rounding", "0"),
    I("form_2_no_period", "0"),
    F("form_2_print_category_data", "0"),
    I("form_2_print_no_null_data_only", "0"),
    F("form_2_no_comments", "0"),
    F("form_2_add_percentage_sign", "0"),
    I("form_2_work_hours", "0"),
};

// The suffix applies to the shared set only; own fields of the derived
// records follow it without one, so each row lists them with their names.
std::vector<RecordCase> Cases()
{
    // Ids 0 and 10 share kStandard, 1 and 6 share kBySubitems, and 3 and 4 share kF2; the suffix
    // keeps each pair's attributes apart. Records with an empty field list are expected to write
    // only the title and the flag.
    return {
        {0, typeid(CPrintOptionsExStandard), "", kStandard},
        {10, typeid(CPrintOptionsExLBN501), "_lbn", kStandard},
        {12, typeid(CPrintOptionsExLBN501_6), "", {}},
        {13, typeid(CPrintOptionsExLBN501_7), "", {}},
        {8,
         typeid(CPrintOptionsExAmount),
         "",
         {I("amount_details_print_mode_sal", "0"), I("amount_details_print_mode_mat", "0"),
          I("amount_details_print_mode_amo", "0"), I("amount_details_print_mode_oth", "0"),
          F("amount_add_formula_to_notes", "0")}},
        {9,
         typeid(CPrintOptionsExAmountConsumption),
         "",
         {I("amount_consumption_details_print_mode_sal", "0"), I("amount_consumption_details_print_mode_mat", "0"),
          I("amount_consumption_details_print_mode_amo", "0"), I("amount_consumption_details_print_mode_oth", "0"),
          I("amount_consumption_coef_sal", "100"), I("amount_consumption_coef_mat", "100"),
          I("amount_consumption_coef_amo", "100"), I("amount_consumption_coef_oth", "100")}},
        {2,
         typeid(CPrintOptionsExPriceProfiles),
         "",
         {F("price_profiles_with_codes_only", "0"), F("price_profiles_include_active", "0"),
          F("price_profiles_include_visible_only", "0"), F("price_profiles_calculate_delta", "0"),
          I("price_profiles_delta_1", "0"), I("price_profiles_delta_2", "0")}},
        {1, typeid(CPrintOptionsExBySubitems), "", kBySubitems},
        {6, typeid(CPrintOptionsExBySubitemsF2), "_f2", kBySubitems},
        {3, typeid(CPrintOptionsExF2), "", kF2},
        {4, typeid(CPrintOptionsExF2Outer), "_outer", kF2},
        {5, typeid(CPrintOptionsExF3), "", {I("f3_opt_categories_levels_to_include", "1")}},
        {11, typeid(CPrintOptionsExDocChanges), "", {}},
        {10000, typeid(CPrintOptionsExAnalytics), "", {}},
        {50, typeid(CPrintOptionsExMultiple), "", {}},
        {53, typeid(CPrintOptionsExMultipleLBN501), "", {}},
        {52, typeid(CPrintOptionsExMultipleLBN501_7), "", {}},
        {51, typeid(CPrintOptionsExMultipleObject), "", {}},
        {54, typeid(CPrintOptionsExMultipleObjectLBN501_6), "", {}},
        {14, typeid(CPrintOptionsExPerformance), "", {F("performance_add_percentage_sign", "1")}},
        {15,
         typeid(CPrintOptionsExSchedule),
         "",
         {F("schedule_add_percentage_sign", "1"), I("schedule_period_type", "2"), I("schedule_detail_type", "0")}},
        {16,
         typeid(CPrintOptionsExScheduleBudget),
         "",
         {F("schedule_budget_add_percentage_sign", "1"), I("schedule_budget_summary_type", "1"),
          I("schedule_budget_detail_type", "0")}},
        {17, typeid(CPrintOptionsExAlternatives), "", {F("schedule_add_use_color", "1")}},
    };
}

// Own fields that follow the shared set of a derived record.
std::vector<Field> TailFields(int reportId)
{
    // Id 10 reads its shared fields under "_lbn" but these two without a suffix; lbn_hour_cost is
    // a decimal, built as a field that is not a flag with default "1", and Dirty gives it its own
    // value.
    if (reportId == 10)
        return {F("lbn_no_hour_cost", "0"), {"lbn_hour_cost", "1", false}};
    if (reportId == 6)
        return {I("by_subitems_f2_salary", "100")};
    return {};
}

// name=value of every attribute, a line each, in document order.
std::string Attributes(pugi::xml_node node)
{
    QStringList list;
    // Order is kept, so comparing these strings also checks the order in which a record writes its
    // attributes.
    for (const pugi::xml_attribute a : node.attributes())
        list << QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
    return list.join(QLatin1Char('\n')).toStdString();
}

QString Name(const char *key, const char *suffix)
{
    return QStringLiteral("opt_prn_ex_") + QLatin1String(key) + QLatin1String(suffix);
}

// What a record writes: title and flag, then its fields with the values
// `pick` gives for each.
template <class Pick> std::string Expected(const RecordCase &c, const QString &title, Pick pick)
{
    QStringList list;
    // The title and the flag come first, under names ending in the report id; the flag is expected
    // as 0 in every case because StoredDocument never stores it.
    list << QStringLiteral("opt_prn_ex_cmn_title_%1=%2").arg(c.reportId).arg(title)
         << QStringLiteral("opt_prn_ex_cmn_ccc_settings_%1=0").arg(c.reportId);
    for (const Field &f : c.fields)
        list << Name(f.key, c.suffix) + QLatin1Char('=') + pick(f);
    for (const Field &f : TailFields(c.reportId))
        list << Name(f.key, "") + QLatin1Char('=') + pick(f);
    return list.join(QLatin1Char('\n')).toStdString();
}

// A stored value other than the default, and what a record makes of it: a
// flag reads 1 only for an exact 1, an integer its leading digits.
std::pair<QString, QString> Dirty(const Field &f)
{
    // The hour cost is a decimal, so neither integer rule fits; 0.5 is stored and read back
    // unchanged.
    if (QLatin1String(f.key) == QLatin1String("lbn_hour_cost"))
        return {QStringLiteral("0.5"), QStringLiteral("0.5")};
    if (f.flag)
        return QLatin1String(f.value) == QLatin1String("0") ? std::pair{QStringLiteral("1"), QStringLiteral("1")}
                                                            : std::pair{QStringLiteral("2"), QStringLiteral("0")};
    return {QStringLiteral("12abc"), QStringLiteral("12")};
}

XmlDocPtr StoredDocument(const RecordCase &c)
{
    XmlDocPtr doc = ParseXml("<print/>");
    pugi::xml_node print = doc->first_child();
    print.append_attribute(QStringLiteral("opt_prn_ex_cmn_title_%1").arg(c.reportId).toUtf8().constData())
        .set_value("Tāme");
    for (const Field &f : c.fields)
        print.append_attribute(Name(f.key, c.suffix).toUtf8().constData())
            .set_value(Dirty(f).first.toUtf8().constData());
    for (const Field &f : TailFields(c.reportId))
        print.append_attribute(Name(f.key, "").toUtf8().constData()).set_value(Dirty(f).first.toUtf8().constData());
    return doc;
}

std::string SavedAttributes(const CPrintOptionsEx &record)
{
    XmlDocPtr doc = ParseXml("<print/>");
    // A fresh element for each call, so the result holds exactly what this save writes, in its
    // order.
    record.Save(doc->first_child());
    return Attributes(doc->first_child());
}

class PrintOptionsExTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    void TearDown() override
    {
        ClearLocalSettings();
        // The hour cost test changes the number locale; restoring it here keeps later tests
        // writing decimals as they expect.
        SetNumberLocale(NumberLocale());
    }
    ScopedAppState m_state;
};

} // namespace

// One record per report id, of its class, with the stored names, suffixes
// and defaults of its table; every field reads from the document and from
// the profile, and a missing profile value gives the default.
TEST_F(PrintOptionsExTest, EveryRecordStoresItsFieldsUnderItsNames)
{
    CPrintSettings fresh;
    // No record is kept for id 7.
    EXPECT_EQ(fresh.GetPrintOptionsEx(7), nullptr);
    for (const RecordCase &c : Cases()) {
        SCOPED_TRACE(c.reportId);
        CPrintOptionsEx *record = fresh.GetPrintOptionsEx(c.reportId);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::type_index(typeid(*record)), c.type);
        EXPECT_EQ(record->GetReportId(), c.reportId);
        const auto defaults = [](const Field &f) { return QString::fromLatin1(f.value); };
        // An untouched record writes an empty title, flag 0 and each field's default.
        EXPECT_EQ(SavedAttributes(*record), Expected(c, QString(), defaults));

        CPrintSettings stored;
        CPrintOptionsEx *loaded = stored.GetPrintOptionsEx(c.reportId);
        loaded->Load(StoredDocument(c)->first_child());
        const auto read = [](const Field &f) { return Dirty(f).second; };
        const std::string expectedRead = Expected(c, QStringLiteral("Tāme"), read);
        EXPECT_EQ(SavedAttributes(*loaded), expectedRead);

        // A null node writes the record to local settings; a record of a new CPrintSettings must
        // then read the same values back from them.
        loaded->Save(pugi::xml_node());
        CPrintSettings fromProfile;
        CPrintOptionsEx *profileRecord = fromProfile.GetPrintOptionsEx(c.reportId);
        profileRecord->Load(pugi::xml_node());
        EXPECT_EQ(SavedAttributes(*profileRecord), expectedRead);

        // With local settings cleared, a load from a null node is expected to return every field
        // and the title to its default, not keep what the record held.
        ClearLocalSettings();
        loaded->Load(pugi::xml_node());
        EXPECT_EQ(SavedAttributes(*loaded), Expected(c, QString(), defaults));
    }
}

// Records that share a set of options keep it under different names.
TEST_F(PrintOptionsExTest, SuffixedRecordsAreIndependent)
{
    // Each pair holds different values under the name without a suffix and the suffixed name, so a
    // record that read its partner's name would fail one of the checks.
    XmlDocPtr doc = ParseXml("<print opt_prn_ex_first_level='1' opt_prn_ex_first_level_lbn='0'"
                             " opt_prn_ex_form_2_salary='50' opt_prn_ex_form_2_salary_outer='70'"
                             " opt_prn_ex_by_subitems_totals_at_end='0' opt_prn_ex_by_subitems_totals_at_end_f2='1'/>");
    CPrintSettings settings;
    const std::vector<CPrintOptionsEx *> records = {&settings.ex_standard,    &settings.ex_lbn501,
                                                    &settings.ex_f2,          &settings.ex_f2_outer,
                                                    &settings.ex_by_subitems, &settings.ex_by_subitems_f2};
    for (CPrintOptionsEx *record : records)
        record->Load(doc->first_child());
    EXPECT_EQ(settings.ex_standard.first_level, 1);
    EXPECT_EQ(settings.ex_lbn501.first_level, 0);
    EXPECT_EQ(settings.ex_f2.form_2_salary, 50);
    EXPECT_EQ(settings.ex_f2_outer.form_2_salary, 70);
    EXPECT_EQ(settings.ex_by_subitems.by_subitems_totals_at_end, 0);
    EXPECT_EQ(settings.ex_by_subitems_f2.by_subitems_totals_at_end, 1);

    settings.ex_lbn501.first_level = 1;
    // Saving the suffixed record writes only its own names; the value 1 under the name without a
    // suffix is the one the document already held.
    settings.ex_lbn501.Save(doc->first_child());
    EXPECT_EQ(Attr(*doc, "print", "opt_prn_ex_first_level_lbn"), QStringLiteral("1"));
    EXPECT_EQ(Attr(*doc, "print", "opt_prn_ex_first_level"), QStringLiteral("1"));
    settings.ex_standard.first_level = 0;
    settings.ex_standard.Save(doc->first_child());
    EXPECT_EQ(Attr(*doc, "print", "opt_prn_ex_first_level"), QStringLiteral("0"));
    EXPECT_EQ(Attr(*doc, "print", "opt_prn_ex_first_level_lbn"), QStringLiteral("1"));
}

// The record's own block is read and written only while the flag is set;
// otherwise what the document holds for it stays untouched.
TEST_F(PrintOptionsExTest, OwnRequisitesOnlyWhileTheFlagIsSet)
{
    // The flag for id 3 is 0, while properties_3, a title and a signature line with scenario 3 are
    // present, so a load must ignore them.
    XmlDocPtr doc = ParseXml("<data_file><general><print opt_prn_ex_cmn_ccc_settings_3='0' properties_3='0'"
                             " opt_prn_title_comp_3='Būvnieks'>"
                             "<signature id='4' order='0' scenario='3' type='1' name='Ieva'/>"
                             "</print></general></data_file>");
    m_state.SetActive(doc);
    const pugi::xml_node print = XmlSelectNode(*doc, "//print");

    CPrintOptionsExF2 f2;
    f2.Load(print);
    // With the block unread, it keeps its start values: report id 3, properties 1, no title and no
    // lines.
    EXPECT_EQ(f2.signatures.reportId, 3);
    EXPECT_EQ(f2.signatures.properties, 1);
    EXPECT_TRUE(f2.signatures.title_comp.isEmpty());
    EXPECT_TRUE(f2.signatures.list.lines.empty());

    // Once the record's own values are stored, a save with the flag clear
    // writes and marks nothing, though its block differs from the stored one.
    f2.Save(print);
    const QByteArray before = Bytes(doc);
    m_state.ResetMarks();
    f2.Save(print);
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_EQ(m_state.MarkCount(), 0);
    // properties_3 keeps the document's 0 rather than the block's 1.
    EXPECT_EQ(Attr(*doc, "//print", "properties_3"), QStringLiteral("0"));

    // With the flag set to 1 in the document, a new record reads the block: properties 0, the
    // title and the one signature line.
    print.attribute("opt_prn_ex_cmn_ccc_settings_3").set_value("1");
    CPrintOptionsExF2 own;
    own.Load(print);
    EXPECT_EQ(own.ccc_settings, 1);
    EXPECT_EQ(own.signatures.properties, 0);
    EXPECT_EQ(own.signatures.title_comp, QStringLiteral("Būvnieks"));
    ASSERT_EQ(own.signatures.list.lines.size(), 1u);
    EXPECT_EQ(own.signatures.list.lines[0].name, QStringLiteral("Ieva"));

    // Setting the flag on a record writes its block under its report id.
    CPrintOptionsExF3 f3;
    f3.ccc_settings = 1;
    f3.signatures.prepared = 0;
    f3.signatures.list.lines.push_back(own.signatures.list.lines[0]);
    // F3 has report id 5, so its block goes to names ending in _5 and to a signature line with
    // scenario 5, beside the scenario 3 line already there.
    f3.Save(print);
    EXPECT_EQ(Attr(*doc, "//print", "opt_prn_ex_cmn_ccc_settings_5"), QStringLiteral("1"));
    EXPECT_EQ(Attr(*doc, "//print", "prepared_5"), QStringLiteral("0"));
    // Attr is expected to give "<absent>" for a missing attribute; no name without the id is
    // written.
    EXPECT_EQ(Attr(*doc, "//print", "prepared"), QStringLiteral("<absent>"));
    EXPECT_EQ(XmlSelectNodes(*doc, "//signature[@scenario='5']").size(), 1u);
    EXPECT_EQ(XmlSelectNodes(*doc, "//signature[@scenario='3']").size(), 1u);
    EXPECT_GT(m_state.MarkCount(), 0);

    // The profile path follows the same rule.
    f3.Save(pugi::xml_node());
    // In local settings the block's names carry the "opt_prn_" prefix and end in the report id.
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_prepared_5"), -1), 0);
    CPrintOptionsExF3 fromProfile;
    fromProfile.Load(pugi::xml_node());
    EXPECT_EQ(fromProfile.signatures.prepared, 0);
    // With the profile's flag at 0, the block is not read and prepared keeps its start value 1.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_ex_cmn_ccc_settings_5"), 0);
    CPrintOptionsExF3 notOwn;
    notOwn.Load(pugi::xml_node());
    EXPECT_EQ(notOwn.signatures.prepared, 1);
}

TEST_F(PrintOptionsExTest, HourCostFollowsTheDecimalPoint)
{
    // Under a locale that uses commas, the hour cost is written with a comma, yet a value
    // separated by a dot is still read.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    XmlDocPtr doc = ParseXml("<print/>");
    CPrintOptionsExLBN501 lbn;
    EXPECT_DOUBLE_EQ(lbn.lbn_hour_cost, 1.0);
    lbn.lbn_hour_cost = 0.5;
    lbn.Save(doc->first_child());
    EXPECT_EQ(Attr(*doc, "print", "opt_prn_ex_lbn_hour_cost"), QStringLiteral("0,5"));

    CPrintOptionsExLBN501 read;
    read.Load(doc->first_child());
    EXPECT_DOUBLE_EQ(read.lbn_hour_cost, 0.5);
    doc->first_child().attribute("opt_prn_ex_lbn_hour_cost").set_value("2.25");
    read.Load(doc->first_child());
    EXPECT_DOUBLE_EQ(read.lbn_hour_cost, 2.25);

    // A null node reads local settings, which SetUp cleared, so the default 1.0 comes back.
    read.Load(pugi::xml_node());
    EXPECT_DOUBLE_EQ(read.lbn_hour_cost, 1.0);
}
