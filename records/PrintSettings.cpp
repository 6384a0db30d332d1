#include "records/PrintSettings.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "records/RecordXml.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace {

enum class Kind { Flag, Int, Text };

// A general value: its attribute on the print element and its name in the
// profile. In write order.
struct GeneralValue
{
    const char *attr;
    const char *profile;
    Kind kind;
    int CPrintSettings::*intMember;
    QString CPrintSettings::*textMember;
    int defaultValue; // texts default to empty
    // An older document without the attribute shows the user's current
    // choice from the profile rather than keeping the member.
    bool profileWhenMissing;
};

using PS = CPrintSettings;

constexpr GeneralValue Flag(const char *attr, const char *profile, int PS::*member, int def, bool fallback = false)
{
    return {attr, profile, Kind::Flag, member, nullptr, def, fallback};
}
constexpr GeneralValue Int(const char *attr, const char *profile, int PS::*member, int def, bool fallback = false)
{
    return {attr, profile, Kind::Int, member, nullptr, def, fallback};
}
constexpr GeneralValue Text(const char *attr, const char *profile, QString PS::*member, bool fallback = false)
{
    return {attr, profile, Kind::Text, nullptr, member, 0, fallback};
}

// Written before the name layout.
const GeneralValue kBeforeLayout[] = {
    Flag("header", "opt_prn_header", &PS::header, 1),
    Flag("null_percentage", "opt_prn_null_percentage", &PS::null_percentage, 1),
    Flag("auto_percentage_value", "opt_prn_auto_percentage_value", &PS::auto_percentage_value, 1),
    Flag("empty_lines", "opt_prn_empty_lines", &PS::empty_lines, 0),
    Flag("approved_top", "opt_prn_approved_top", &PS::approved_top, 0),
    Flag("approved_bottom", "opt_prn_approved_bottom", &PS::approved_bottom, 1),
    Flag("title_page", "prn_title", &PS::title_page, 0),
    Flag("no_nulls", "prn_nulls", &PS::no_nulls, 1),
    Flag("no_numbers_on_first_level", "opt_prn_no_numbers_on_first_level", &PS::no_numbers_on_first_level, 0),
    Flag("prn_color", "prn_color", &PS::prn_color, 0, true),
    Flag("opt_currency_grouping", "opt_currency_grouping", &PS::opt_currency_grouping, 1, true),
    Flag("opt_prn_repeat_table_header", "opt_prn_repeat_table_header", &PS::opt_prn_repeat_table_header, 0, true),
    Int("opt_currency_zero_mode", "opt_currency_zero_mode", &PS::opt_currency_zero_mode, 0, true),
    Int("opt_prn_date", "opt_prn_date", &PS::opt_prn_date, 0, true),
    Flag("opt_logo", "opt_logo", &PS::opt_logo, 0, true),
    Text("opt_logo_file", "opt_logo_file", &PS::opt_logo_file, true),
    Int("opt_logo_height", "opt_logo_height", &PS::opt_logo_height, 0, true),
    Int("opt_logo_width", "opt_logo_width", &PS::opt_logo_width, 0, true),
    Int("opt_logo_placement", "opt_logo_placement", &PS::opt_logo_placement, 1, true),
};

// Written after the name layout; the currency rate and the compatibility
// flag follow them.
const GeneralValue kAfterLayout[] = {
    Int("mul_subitems", "opt_prn_mul_subitems", &PS::mul_subitems, 0),
    Int("no_amount", "opt_prn_no_amount", &PS::no_amount, 1),
    Int("profit_type", "opt_prn_profit_type", &PS::profit_type, 0),
    Int("currency_dec_places", "opt_prn_currency_dec_places", &PS::currency_dec_places, 0),
    Int("entries_dec_places", "opt_prn_entries_dec_places", &PS::entries_dec_places, 0),
    Int("round_amount", "opt_prn_round_amount", &PS::round_amount, -1),
    Int("round_per_unit", "opt_prn_round_per_unit", &PS::round_per_unit, -1),
    Int("round_per_amount", "opt_prn_round_per_amount", &PS::round_per_amount, -1),
    Int("numbering", "opt_prn_numbering", &PS::numbering, 2),
    Flag("f2_add_current_to_done", "opt_prn_f2_add_current_to_done", &PS::f2_add_current_to_done, 0),
    Flag("f2_no_separate_periods", "opt_prn_f2_no_separate_periods", &PS::f2_no_separate_periods, 0),
    Flag("f2_percentage_detailed", "opt_prn_f2_percentage_detailed", &PS::f2_percentage_detailed, 0),
    Flag("f2_correct_remaining", "opt_prn_f2_correct_remaining", &PS::f2_correct_remaining, 1),
    Flag("f2_correct_remaining_percentage", "opt_prn_f2_correct_remaining_percentage",
         &PS::f2_correct_remaining_percentage, 0),
    Text("currency_code", "opt_prn_currency_code", &PS::currency_code),
    Flag("currency_use_rate", "opt_prn_currency_use_rate", &PS::currency_use_rate, 0),
};

constexpr const char *kSeparatorAttr = "lyt_name_item_separator";
constexpr const char *kSeparatorProfile = "opt_prn_lyt_name_item_separator";
constexpr const char *kSeparatorDefault = "; ";
constexpr const char *kRateAttr = "currency_rate";
constexpr const char *kRateProfile = "opt_prn_currency_rate";
constexpr const char *kCompatAttr = "comp_f2_correct_2009_3";

QString ProfileName(const GeneralValue &v)
{
    return QString::fromLatin1(v.profile);
}

template <std::size_t N> void ResetValues(CPrintSettings &s, const GeneralValue (&values)[N])
{
    for (const GeneralValue &v : values) {
        if (v.kind == Kind::Text)
            (s.*v.textMember).clear();
        else
            s.*v.intMember = v.defaultValue;
    }
}

void ReadProfile(CPrintSettings &s, const GeneralValue &v)
{
    // Integers as stored: a flag of the profile is not reduced to 0 or 1.
    if (v.kind == Kind::Text)
        s.*v.textMember = GetProfileString(kLocalSettings, ProfileName(v), QString());
    else
        s.*v.intMember = GetProfileInt(kLocalSettings, ProfileName(v), v.defaultValue);
}

template <std::size_t N> void LoadValues(CPrintSettings &s, const GeneralValue (&values)[N], pugi::xml_node print)
{
    for (const GeneralValue &v : values) {
        if (!print) {
            ReadProfile(s, v);
            continue;
        }
        bool present = false;
        switch (v.kind) {
        case Kind::Flag:
            present = ReadFlagAttr(print, v.attr, s.*v.intMember);
            break;
        case Kind::Int:
            present = ReadIntAttr(print, v.attr, s.*v.intMember);
            break;
        case Kind::Text:
            present = ReadTextAttr(print, v.attr, s.*v.textMember);
            break;
        }
        if (!present && v.profileWhenMissing)
            ReadProfile(s, v);
    }
}

template <std::size_t N, class IntValue>
void SaveValues(const CPrintSettings &s, const GeneralValue (&values)[N], pugi::xml_node print, IntValue intValue)
{
    for (const GeneralValue &v : values) {
        if (!print) {
            if (v.kind == Kind::Text)
                WriteProfileString(kLocalSettings, ProfileName(v), s.*v.textMember);
            else
                WriteProfileInt(kLocalSettings, ProfileName(v), intValue(v));
            continue;
        }
        switch (v.kind) {
        case Kind::Flag:
            WriteFlagAttr(print, v.attr, intValue(v), true);
            break;
        case Kind::Int:
            WriteIntAttr(print, v.attr, intValue(v), true);
            break;
        case Kind::Text:
            XmlSetAttr(print, v.attr, s.*v.textMember, true);
            break;
        }
    }
}

// The records in the order they are loaded and saved.
template <class Settings> auto RecordsInOrder(Settings &s)
{
    using Record = std::conditional_t<std::is_const_v<Settings>, const CPrintOptionsEx, CPrintOptionsEx>;
    return std::array<Record *, CPrintSettings::kReportCount>{&s.ex_standard,
                                                              &s.ex_analytics,
                                                              &s.ex_lbn501,
                                                              &s.ex_lbn501_6,
                                                              &s.ex_lbn501_7,
                                                              &s.ex_amount,
                                                              &s.ex_amount_consumption,
                                                              &s.ex_price_profiles,
                                                              &s.ex_by_subitems,
                                                              &s.ex_by_subitems_f2,
                                                              &s.ex_f2,
                                                              &s.ex_f2_outer,
                                                              &s.ex_f3,
                                                              &s.ex_doc_changes,
                                                              &s.ex_multiple,
                                                              &s.ex_multiple_lbn501,
                                                              &s.ex_multiple_lbn501_7,
                                                              &s.ex_multiple_object,
                                                              &s.ex_multiple_object_lbn501_6,
                                                              &s.ex_performance,
                                                              &s.ex_schedule,
                                                              &s.ex_schedule_budget,
                                                              &s.ex_alternatives};
}

} // namespace

CPrintSettings::CPrintSettings()
    : currency_rate(1.0), comp_f2_correct_2009_3(1), m_nStoredProfitType(0), m_nLoadedProfitType(0)
{
    ResetValues(*this, kBeforeLayout);
    ResetValues(*this, kAfterLayout);
    name_layout.separator = QString::fromLatin1(kSeparatorDefault);
}

void CPrintSettings::Load(pugi::xml_node document)
{
    const pugi::xml_node print = GeneralPrintElement(document);
    // Start from the mode the store holds, so that a value the source
    // lacks keeps the stored one rather than the forced 0.
    profit_type = ProfitTypeToStore();

    signatures.Load(print);
    LoadValues(*this, kBeforeLayout, print);
    name_layout.LoadItems(print);
    LoadValues(*this, kAfterLayout, print);
    if (print) {
        ReadTextAttr(print, kSeparatorAttr, name_layout.separator);
        QString rate;
        if (XmlGetAttr(print, kRateAttr, rate))
            currency_rate = ParseNumberBstr(rate);
        comp_f2_correct_2009_3 = 1;
        ReadFlagAttr(print, kCompatAttr, comp_f2_correct_2009_3);
    } else {
        name_layout.separator = GetProfileString(kLocalSettings, QString::fromLatin1(kSeparatorProfile),
                                                 QString::fromLatin1(kSeparatorDefault));
        currency_rate =
            ParseNumber(GetProfileString(kLocalSettings, QString::fromLatin1(kRateProfile), QStringLiteral("1")));
    }
    for (CPrintOptionsEx *record : RecordsInOrder(*this))
        record->Load(print);

    if (document) {
        const DocumentKind kind = GetDocumentKind(document);
        if (kind == dkMulti || kind == dkObject)
            title_page = 1;
    }

    m_nStoredProfitType = profit_type;
    // The program calculates in mode 0 after every load; the report servers
    // use the document's mode.
    if (!g_Settings.IsReportServer())
        profit_type = 0;
    m_nLoadedProfitType = profit_type;
}

void CPrintSettings::Save(pugi::xml_node document) const
{
    const pugi::xml_node print = GeneralPrintElement(document);
    if (document && !print)
        return;

    const int storedProfitType = ProfitTypeToStore();
    const auto intValue = [this, storedProfitType](const GeneralValue &v) {
        return v.intMember == &CPrintSettings::profit_type ? storedProfitType : this->*v.intMember;
    };
    const QString rate = FormatNumber(currency_rate, 10, false);

    signatures.Save(print);
    SaveValues(*this, kBeforeLayout, print, intValue);
    name_layout.SaveItems(print);
    if (print) {
        XmlSetAttr(print, kSeparatorAttr, name_layout.separator, true);
        SaveValues(*this, kAfterLayout, print, intValue);
        XmlSetAttr(print, kRateAttr, rate, true);
        WriteFlagAttr(print, kCompatAttr, comp_f2_correct_2009_3, true);
    } else {
        WriteProfileString(kLocalSettings, QString::fromLatin1(kSeparatorProfile), name_layout.separator);
        SaveValues(*this, kAfterLayout, print, intValue);
        WriteProfileString(kLocalSettings, QString::fromLatin1(kRateProfile), rate);
    }
    for (const CPrintOptionsEx *record : RecordsInOrder(*this))
        record->Save(print);
}

CPrintOptionsEx *CPrintSettings::GetPrintOptionsEx(int reportId)
{
    for (CPrintOptionsEx *record : RecordsInOrder(*this)) {
        if (record->GetReportId() == reportId)
            return record;
    }
    return nullptr;
}

const CPrintOptionsEx *CPrintSettings::GetPrintOptionsEx(int reportId) const
{
    for (const CPrintOptionsEx *record : RecordsInOrder(*this)) {
        if (record->GetReportId() == reportId)
            return record;
    }
    return nullptr;
}

void CPrintSettings::SetProfitType(int value)
{
    profit_type = value;
    m_nStoredProfitType = value;
}

int CPrintSettings::ProfitTypeToStore() const
{
    return profit_type != m_nLoadedProfitType ? profit_type : m_nStoredProfitType;
}
