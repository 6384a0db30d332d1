/*
 * Moves a CPrintSettings between a document's print element and the user's profile. Both Load and
 * Save walk the same sequence: the general signature block, the field table written before the
 * name layout, the layout items, the separator, the field table written after the layout, then the
 * 23 printout records in RecordsInOrder. profit_type is tracked by three values. Load keeps the
 * mode read in m_nStoredProfitType and the mode it leaves in m_nLoadedProfitType. From these,
 * ProfitTypeToStore works out what Save writes, so an instance is meant to be loaded before it is
 * edited and saved.
 */
#include "records/PrintSettings.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "records/RecordXml.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace {

using PS = CPrintSettings;

// The general values: attribute on the print element, name in the profile.
// An older document without one of the later options shows the user's
// current choice from the profile rather than keeping the member.
constexpr unsigned kFallback = kFieldProfileWhenMissing;

// Written before the name layout.
constexpr RecordField<PS> kBeforeLayout[] = {
    FlagField("header", &PS::header, 1).InProfileAs("opt_prn_header"),
    FlagField("null_percentage", &PS::null_percentage, 1).InProfileAs("opt_prn_null_percentage"),
    FlagField("auto_percentage_value", &PS::auto_percentage_value, 1).InProfileAs("opt_prn_auto_percentage_value"),
    FlagField("empty_lines", &PS::empty_lines, 0).InProfileAs("opt_prn_empty_lines"),
    FlagField("approved_top", &PS::approved_top, 0).InProfileAs("opt_prn_approved_top"),
    FlagField("approved_bottom", &PS::approved_bottom, 1).InProfileAs("opt_prn_approved_bottom"),
    FlagField("title_page", &PS::title_page, 0).InProfileAs("prn_title"),
    FlagField("no_nulls", &PS::no_nulls, 1).InProfileAs("prn_nulls"),
    FlagField("no_numbers_on_first_level", &PS::no_numbers_on_first_level, 0)
        .InProfileAs("opt_prn_no_numbers_on_first_level"),
    FlagField("prn_color", &PS::prn_color, 0, kFallback),
    FlagField("opt_currency_grouping", &PS::opt_currency_grouping, 1, kFallback),
    FlagField("opt_prn_repeat_table_header", &PS::opt_prn_repeat_table_header, 0, kFallback),
    IntField("opt_currency_zero_mode", &PS::opt_currency_zero_mode, 0, kFallback),
    IntField("opt_prn_date", &PS::opt_prn_date, 0, kFallback),
    FlagField("opt_logo", &PS::opt_logo, 0, kFallback),
    TextField("opt_logo_file", &PS::opt_logo_file, kFallback),
    IntField("opt_logo_height", &PS::opt_logo_height, 0, kFallback),
    IntField("opt_logo_width", &PS::opt_logo_width, 0, kFallback),
    IntField("opt_logo_placement", &PS::opt_logo_placement, 1, kFallback),
};

// Written after the name layout (and, in a document, its separator); the
// compatibility flag is a document's only.
constexpr RecordField<PS> kAfterLayout[] = {
    IntField("mul_subitems", &PS::mul_subitems, 0).InProfileAs("opt_prn_mul_subitems"),
    IntField("no_amount", &PS::no_amount, 1).InProfileAs("opt_prn_no_amount"),
    IntField("profit_type", &PS::profit_type, 0).InProfileAs("opt_prn_profit_type"),
    IntField("currency_dec_places", &PS::currency_dec_places, 0).InProfileAs("opt_prn_currency_dec_places"),
    IntField("entries_dec_places", &PS::entries_dec_places, 0).InProfileAs("opt_prn_entries_dec_places"),
    IntField("round_amount", &PS::round_amount, -1).InProfileAs("opt_prn_round_amount"),
    IntField("round_per_unit", &PS::round_per_unit, -1).InProfileAs("opt_prn_round_per_unit"),
    IntField("round_per_amount", &PS::round_per_amount, -1).InProfileAs("opt_prn_round_per_amount"),
    IntField("numbering", &PS::numbering, 2).InProfileAs("opt_prn_numbering"),
    FlagField("f2_add_current_to_done", &PS::f2_add_current_to_done, 0).InProfileAs("opt_prn_f2_add_current_to_done"),
    FlagField("f2_no_separate_periods", &PS::f2_no_separate_periods, 0).InProfileAs("opt_prn_f2_no_separate_periods"),
    FlagField("f2_percentage_detailed", &PS::f2_percentage_detailed, 0).InProfileAs("opt_prn_f2_percentage_detailed"),
    FlagField("f2_correct_remaining", &PS::f2_correct_remaining, 1).InProfileAs("opt_prn_f2_correct_remaining"),
    FlagField("f2_correct_remaining_percentage", &PS::f2_correct_remaining_percentage, 0)
        .InProfileAs("opt_prn_f2_correct_remaining_percentage"),
    TextField("currency_code", &PS::currency_code).InProfileAs("opt_prn_currency_code"),
    FlagField("currency_use_rate", &PS::currency_use_rate, 0).InProfileAs("opt_prn_currency_use_rate"),
    NumberField("currency_rate", &PS::currency_rate, 1).InProfileAs("opt_prn_currency_rate"),
    FlagField("comp_f2_correct_2009_3", &PS::comp_f2_correct_2009_3, 1, kFieldNotInProfile),
};

// The separator is handled outside the field tables because it is a member of name_layout, while
// each table entry points at a member of CPrintSettings itself.
constexpr const char *kSeparatorAttr = "lyt_name_item_separator";
constexpr const char *kSeparatorProfile = "opt_prn_lyt_name_item_separator";
constexpr const char *kSeparatorDefault = "; ";

// The records in the order they are loaded and saved.
template <class Settings> auto RecordsInOrder(Settings &s)
{
    using Record = std::conditional_t<std::is_const_v<Settings>, const CPrintOptionsEx, CPrintOptionsEx>;
    // The list must hold exactly kReportCount records. A longer list does not compile, and a
    // shorter one leaves null pointers that every loop over it dereferences. With const settings
    // the pointers are const, so the const Save and the const lookup share this list.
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

// With both trackers at 0, ProfitTypeToStore returns profit_type itself before any Load. Any
// nonzero value differs from 0 and is returned, and 0 returns the stored 0.
CPrintSettings::CPrintSettings() : m_nStoredProfitType(0), m_nLoadedProfitType(0)
{
    // Every table value starts at the default given in its entry, the before-layout table first.
    ResetFields(*this, kBeforeLayout);
    ResetFields(*this, kAfterLayout);
    // Until Load runs, the separator is "; ", the same value the profile read falls back to.
    name_layout.separator = QString::fromLatin1(kSeparatorDefault);
}

void CPrintSettings::Load(pugi::xml_node document)
{
    // A null element sends every read below to the profile. This happens both without a document
    // and for a document that has no print element.
    const pugi::xml_node print = GeneralPrintElement(document);
    // Start from the mode the store holds, so that a value the source
    // lacks keeps the stored one rather than the forced 0.
    profit_type = ProfitTypeToStore();

    // A document without the compatibility flag predates it.
    if (print)
        comp_f2_correct_2009_3 = 1;
    // The read order mirrors Save: signatures, first table, layout items, second table, separator,
    // then the records.
    signatures.Load(print);
    LoadFields(*this, kBeforeLayout, print);
    name_layout.LoadItems(print);
    LoadFields(*this, kAfterLayout, print);
    // In a document the separator comes only from its attribute. Without one it comes from the
    // profile, with "; " when the profile lacks it.
    if (print)
        ReadTextAttr(print, kSeparatorAttr, name_layout.separator);
    else
        name_layout.separator = GetProfileString(kLocalSettings, QString::fromLatin1(kSeparatorProfile),
                                                 QString::fromLatin1(kSeparatorDefault));
    // Each record reads its own options from the same element, or from the profile when that is
    // null.
    for (CPrintOptionsEx *record : RecordsInOrder(*this))
        record->Load(print);

    // Multi and object documents always print a title page, whatever was stored. A profile load
    // never takes this branch.
    if (document) {
        const DocumentKind kind = GetDocumentKind(document);
        if (kind == dkMulti || kind == dkObject)
            title_page = 1;
    }

    // The mode read is kept here before it is possibly forced to 0. Example: a document storing 1
    // gives stored 1, then profit_type 0 and loaded 0.
    m_nStoredProfitType = profit_type;
    // The program calculates in mode 0 after every load; the report servers
    // use the document's mode.
    if (!g_Settings.IsReportServer())
        profit_type = 0;
    // Kept so that ProfitTypeToStore can tell an edit of profit_type apart from the value Load
    // left.
    m_nLoadedProfitType = profit_type;
}

void CPrintSettings::Save(pugi::xml_node document) const
{
    const pugi::xml_node print = GeneralPrintElement(document);
    // A document without a print element receives nothing. Only a null document falls through to
    // the profile.
    if (document && !print)
        return;

    // profit_type is stored as the store holds it (ProfitTypeToStore).
    const int storedProfitType = ProfitTypeToStore();
    // Passed to both SaveFields calls so that profit_type is written as ProfitTypeToStore gives
    // it, while every other int field keeps its own value.
    const auto intValue = [storedProfitType](int CPrintSettings::*member, int value) {
        return member == &CPrintSettings::profit_type ? storedProfitType : value;
    };

    signatures.Save(print);
    SaveFields(*this, kBeforeLayout, print, {}, intValue);
    name_layout.SaveItems(print);
    // The separator is written between the layout items and the second table, both as an attribute
    // and in the profile.
    if (print)
        XmlSetAttr(print, kSeparatorAttr, name_layout.separator, true);
    else
        WriteProfileString(kLocalSettings, QString::fromLatin1(kSeparatorProfile), name_layout.separator);
    SaveFields(*this, kAfterLayout, print, {}, intValue);
    // The records are saved last, in the same order Load reads them.
    for (const CPrintOptionsEx *record : RecordsInOrder(*this))
        record->Save(print);
}

// The first record in RecordsInOrder whose report id matches is returned, or null when no record
// has that id.
CPrintOptionsEx *CPrintSettings::GetPrintOptionsEx(int reportId)
{
    for (CPrintOptionsEx *record : RecordsInOrder(*this)) {
        if (record->GetReportId() == reportId)
            return record;
    }
    return nullptr;
}

// This is the const twin of the lookup above, over the same list and order.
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
    // Setting the stored mode as well makes Save write this value even when it equals the mode
    // Load left. For example, a deliberate 0 after Load stores 0 rather than the 1 that was read.
    profit_type = value;
    m_nStoredProfitType = value;
}

int CPrintSettings::ProfitTypeToStore() const
{
    // Continuing the Load example (stored 1, loaded 0): profit_type 0 still writes 1, and a plain
    // assignment of 2 differs from 0 and writes 2. On a report server, loaded and stored are both
    // 1, so an unedited value writes 1.
    return profit_type != m_nLoadedProfitType ? profit_type : m_nStoredProfitType;
}
