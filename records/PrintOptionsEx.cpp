/*
 * Stores the extra print options of each report kind as attributes of one node; each kind is a
 * record class deriving from CPrintOptionsEx with its own field table. Every constructor passes
 * its report id up to the base and then applies its own table with ResetFields. Load and Save call
 * the parent's version first and then handle their own table, so a record reads or writes the
 * common fields first and then each level's fields, from base to leaf. Attribute names get a
 * suffix chosen by the report id. This lets records that share a table, such as the standard
 * options of reports 0 and 10, keep separate attributes on the same node.
 */
#include "records/PrintOptionsEx.h"

#include "records/RecordXml.h"

#include <QByteArray>

namespace {

// The title and the own-requisites flag of every record, named with the
// record's report id ("_<id>").
constexpr RecordField<CPrintOptionsEx> kCommonFields[] = {
    TextField("opt_prn_ex_cmn_title", &CPrintOptionsEx::title),
    FlagField("opt_prn_ex_cmn_ccc_settings", &CPrintOptionsEx::ccc_settings, 0),
};

using Standard = CPrintOptionsExStandard;
// Shared by CPrintOptionsExStandard and CPrintOptionsExLBN501. Report 10 stores these names with
// "_lbn" appended, and every other report uses them bare; see StandardSuffix.
constexpr RecordField<Standard> kStandardFields[] = {
    FlagField("opt_prn_ex_first_level", &Standard::first_level, 0),
    FlagField("opt_prn_ex_no_money_data", &Standard::no_money_data, 0),
    FlagField("opt_prn_ex_hide_details_totals", &Standard::hide_details_totals, 0),
    IntField("opt_prn_ex_details_print_mode_sal", &Standard::details_print_mode_sal, 0),
    IntField("opt_prn_ex_details_print_mode_mat", &Standard::details_print_mode_mat, 0),
    IntField("opt_prn_ex_details_print_mode_amo", &Standard::details_print_mode_amo, 0),
    IntField("opt_prn_ex_details_print_mode_oth", &Standard::details_print_mode_oth, 0),
    IntField("opt_prn_ex_resource_price_mode", &Standard::resource_price_mode, 0),
    IntField("opt_prn_ex_category_totals_mode", &Standard::category_totals_mode, 0),
    FlagField("opt_prn_ex_use_frames_on_empty_lines", &Standard::use_frames_on_empty_lines, 0),
    FlagField("opt_prn_ex_category_no_unit_data", &Standard::category_no_unit_data, 0),
};

using LBN501 = CPrintOptionsExLBN501;
// Used with no suffix, because only report 10 reads and writes this table.
constexpr RecordField<LBN501> kLBN501Fields[] = {
    FlagField("opt_prn_ex_lbn_no_hour_cost", &LBN501::lbn_no_hour_cost, 0),
    NumberField("opt_prn_ex_lbn_hour_cost", &LBN501::lbn_hour_cost, 1),
};

using Amount = CPrintOptionsExAmount;
// Used only by report 8, so the names carry no suffix.
constexpr RecordField<Amount> kAmountFields[] = {
    IntField("opt_prn_ex_amount_details_print_mode_sal", &Amount::amount_details_print_mode_sal, 0),
    IntField("opt_prn_ex_amount_details_print_mode_mat", &Amount::amount_details_print_mode_mat, 0),
    IntField("opt_prn_ex_amount_details_print_mode_amo", &Amount::amount_details_print_mode_amo, 0),
    IntField("opt_prn_ex_amount_details_print_mode_oth", &Amount::amount_details_print_mode_oth, 0),
    FlagField("opt_prn_ex_amount_add_formula_to_notes", &Amount::amount_add_formula_to_notes, 0),
};

using Consumption = CPrintOptionsExAmountConsumption;
// Used only by report 9, with no suffix; its eight entries are applied in this order on every Load
// and Save.
constexpr RecordField<Consumption> kConsumptionFields[] = {
    IntField("opt_prn_ex_amount_consumption_details_print_mode_sal",
             &Consumption::amount_consumption_details_print_mode_sal, 0),
    IntField("opt_prn_ex_amount_consumption_details_print_mode_mat",
             &Consumption::amount_consumption_details_print_mode_mat, 0),
    IntField("opt_prn_ex_amount_consumption_details_print_mode_amo",
             &Consumption::amount_consumption_details_print_mode_amo, 0),
    IntField("opt_prn_ex_amount_consumption_details_print_mode_oth",
             &Consumption::amount_consumption_details_print_mode_oth, 0),
    IntField("opt_prn_ex_amount_consumption_coef_sal", &Consumption::amount_consumption_coef_sal, 100),
    IntField("opt_prn_ex_amount_consumption_coef_mat", &Consumption::amount_consumption_coef_mat, 100),
    IntField("opt_prn_ex_amount_consumption_coef_amo", &Consumption::amount_consumption_coef_amo, 100),
    IntField("opt_prn_ex_amount_consumption_coef_oth", &Consumption::amount_consumption_coef_oth, 100),
};

using PriceProfiles = CPrintOptionsExPriceProfiles;
// Used only by report 2, with no suffix.
constexpr RecordField<PriceProfiles> kPriceProfilesFields[] = {
    FlagField("opt_prn_ex_price_profiles_with_codes_only", &PriceProfiles::price_profiles_with_codes_only, 0),
    FlagField("opt_prn_ex_price_profiles_include_active", &PriceProfiles::price_profiles_include_active, 0),
    FlagField("opt_prn_ex_price_profiles_include_visible_only", &PriceProfiles::price_profiles_include_visible_only, 0),
    FlagField("opt_prn_ex_price_profiles_calculate_delta", &PriceProfiles::price_profiles_calculate_delta, 0),
    IntField("opt_prn_ex_price_profiles_delta_1", &PriceProfiles::price_profiles_delta_1, 0),
    IntField("opt_prn_ex_price_profiles_delta_2", &PriceProfiles::price_profiles_delta_2, 0),
};

using BySubitems = CPrintOptionsExBySubitems;
// Shared by report 1 and report 6 (CPrintOptionsExBySubitemsF2), which BySubitemsSuffix keeps
// apart.
constexpr RecordField<BySubitems> kBySubitemsFields[] = {
    FlagField("opt_prn_ex_by_subitems_totals_at_end", &BySubitems::by_subitems_totals_at_end, 0),
    FlagField("opt_prn_ex_by_subitems_expenses_mat", &BySubitems::by_subitems_expenses_mat, 0),
    FlagField("opt_prn_ex_by_subitems_expenses_mat_first", &BySubitems::by_subitems_expenses_mat_first, 0),
    FlagField("opt_prn_ex_by_subitems_expenses_sort_aux", &BySubitems::by_subitems_expenses_sort_aux, 0),
};

using BySubitemsF2 = CPrintOptionsExBySubitemsF2;
// Applied after kBySubitemsFields, with no suffix, and only for report 6.
constexpr RecordField<BySubitemsF2> kBySubitemsF2Fields[] = {
    IntField("opt_prn_ex_by_subitems_f2_salary", &BySubitemsF2::by_subitems_f2_salary, 100),
};

using F2 = CPrintOptionsExF2;
// Shared by report 3 and report 4 (CPrintOptionsExF2Outer); report 4 stores these names with
// "_outer" appended.
constexpr RecordField<F2> kF2Fields[] = {
    IntField("opt_prn_ex_form_2_salary", &F2::form_2_salary, 100),
    FlagField("opt_prn_ex_form_2_use_frames_on_empty_lines", &F2::form_2_use_frames_on_empty_lines, 0),
    FlagField("opt_prn_ex_form_2_subitems", &F2::form_2_subitems, 0),
    FlagField("opt_prn_ex_form_2_amount_rounding", &F2::form_2_amount_rounding, 0),
    IntField("opt_prn_ex_form_2_no_period", &F2::form_2_no_period, 0),
    FlagField("opt_prn_ex_form_2_print_category_data", &F2::form_2_print_category_data, 0),
    IntField("opt_prn_ex_form_2_print_no_null_data_only", &F2::form_2_print_no_null_data_only, 0),
    FlagField("opt_prn_ex_form_2_no_comments", &F2::form_2_no_comments, 0),
    FlagField("opt_prn_ex_form_2_add_percentage_sign", &F2::form_2_add_percentage_sign, 0),
    IntField("opt_prn_ex_form_2_work_hours", &F2::form_2_work_hours, 0),
};

using F3 = CPrintOptionsExF3;
// Used only by report 5, with no suffix.
constexpr RecordField<F3> kF3Fields[] = {
    IntField("opt_prn_ex_f3_opt_categories_levels_to_include", &F3::f3_opt_categories_levels_to_include, 1),
};

using Performance = CPrintOptionsExPerformance;
// Used only by report 14, with no suffix.
constexpr RecordField<Performance> kPerformanceFields[] = {
    FlagField("opt_prn_ex_performance_add_percentage_sign", &Performance::performance_add_percentage_sign, 1),
};

using Schedule = CPrintOptionsExSchedule;
// Used only by report 15, with no suffix.
constexpr RecordField<Schedule> kScheduleFields[] = {
    FlagField("opt_prn_ex_schedule_add_percentage_sign", &Schedule::schedule_add_percentage_sign, 1),
    IntField("opt_prn_ex_schedule_period_type", &Schedule::schedule_period_type, 2),
    IntField("opt_prn_ex_schedule_detail_type", &Schedule::schedule_detail_type, 0),
};

using ScheduleBudget = CPrintOptionsExScheduleBudget;
// Used only by report 16, with no suffix.
constexpr RecordField<ScheduleBudget> kScheduleBudgetFields[] = {
    FlagField("opt_prn_ex_schedule_budget_add_percentage_sign", &ScheduleBudget::schedule_budget_add_percentage_sign,
              1),
    IntField("opt_prn_ex_schedule_budget_summary_type", &ScheduleBudget::schedule_budget_summary_type, 1),
    IntField("opt_prn_ex_schedule_budget_detail_type", &ScheduleBudget::schedule_budget_detail_type, 0),
};

using Alternatives = CPrintOptionsExAlternatives;
// Used only by report 17, with no suffix.
constexpr RecordField<Alternatives> kAlternativesFields[] = {
    FlagField("opt_prn_ex_schedule_add_use_color", &Alternatives::schedule_add_use_color, 1),
};

// Report 10 gets "_lbn", so its standard options become names such as opt_prn_ex_first_level_lbn;
// every other id uses the bare names.
QByteArray StandardSuffix(int reportId)
{
    return reportId == 10 ? "_lbn" : QByteArray();
}

// Report 6 gets "_f2", giving names such as opt_prn_ex_by_subitems_totals_at_end_f2; report 1 uses
// the bare names.
QByteArray BySubitemsSuffix(int reportId)
{
    return reportId == 6 ? "_f2" : QByteArray();
}

// Report 4 gets "_outer", giving names such as opt_prn_ex_form_2_salary_outer; report 3 uses the
// bare names.
QByteArray F2Suffix(int reportId)
{
    return reportId == 4 ? "_outer" : QByteArray();
}

// Appended to the common fields of every record. For example, report 17 stores its title as
// opt_prn_ex_cmn_title_17, so the titles and flags of different reports never share a name.
QByteArray ReportSuffix(int reportId)
{
    return '_' + QByteArray::number(reportId);
}

} // namespace

// The signatures block receives the same report id as the record that owns it.
CPrintOptionsEx::CPrintOptionsEx(int reportId) : ccc_settings(0), m_nReportId(reportId)
{
    signatures.reportId = reportId;
}

void CPrintOptionsEx::Load(pugi::xml_node node)
{
    // The flag is read before the test below, so the stored flag decides whether the signatures
    // are read; with the flag off, the signatures keep their earlier values.
    LoadFields(*this, kCommonFields, node, {.suffix = ReportSuffix(m_nReportId)});
    if (ccc_settings)
        signatures.Load(node);
}

void CPrintOptionsEx::Save(pugi::xml_node node) const
{
    // Written under the report's suffix, so the flag stored here decides on the next Load whether
    // the signatures are read.
    SaveFields(*this, kCommonFields, node, {.suffix = ReportSuffix(m_nReportId)});
    // A block that is not in use stays as stored.
    if (ccc_settings)
        signatures.Save(node);
}

// Defaults to report id 0; CPrintOptionsExLBN501 passes 10 through the other constructor.
CPrintOptionsExStandard::CPrintOptionsExStandard() : CPrintOptionsExStandard(0) {}

// The base constructor runs first and then this level's table is applied; derived records apply
// their own tables after this.
CPrintOptionsExStandard::CPrintOptionsExStandard(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kStandardFields);
}

void CPrintOptionsExStandard::Load(pugi::xml_node node)
{
    // Common fields first, then the standard table under the suffix of this record's report id.
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kStandardFields, node, {.suffix = StandardSuffix(GetReportId())});
}

void CPrintOptionsExStandard::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kStandardFields, node, {.suffix = StandardSuffix(GetReportId())});
}

// Built as a standard record for report 10, so its inherited standard options use the "_lbn"
// names; its own table is applied afterwards.
CPrintOptionsExLBN501::CPrintOptionsExLBN501() : CPrintOptionsExStandard(10)
{
    ResetFields(*this, kLBN501Fields);
}

void CPrintOptionsExLBN501::Load(pugi::xml_node node)
{
    // Loads through the standard chain (common fields, then standard fields with "_lbn"), then the
    // two lbn fields.
    CPrintOptionsExStandard::Load(node);
    LoadFields(*this, kLBN501Fields, node);
}

void CPrintOptionsExLBN501::Save(pugi::xml_node node) const
{
    // Writes in the same order as Load: common, standard with "_lbn", then the lbn fields.
    CPrintOptionsExStandard::Save(node);
    SaveFields(*this, kLBN501Fields, node);
}

// Report 8, so its common fields become names such as opt_prn_ex_cmn_title_8.
CPrintOptionsExAmount::CPrintOptionsExAmount() : CPrintOptionsEx(8)
{
    ResetFields(*this, kAmountFields);
}

void CPrintOptionsExAmount::Load(pugi::xml_node node)
{
    // Common fields with "_8", then the amount table unsuffixed.
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kAmountFields, node);
}

void CPrintOptionsExAmount::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kAmountFields, node);
}

// Report 9, so its common fields end in "_9".
CPrintOptionsExAmountConsumption::CPrintOptionsExAmountConsumption() : CPrintOptionsEx(9)
{
    ResetFields(*this, kConsumptionFields);
}

void CPrintOptionsExAmountConsumption::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kConsumptionFields, node);
}

void CPrintOptionsExAmountConsumption::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kConsumptionFields, node);
}

// Report 2, so its common fields end in "_2".
CPrintOptionsExPriceProfiles::CPrintOptionsExPriceProfiles() : CPrintOptionsEx(2)
{
    ResetFields(*this, kPriceProfilesFields);
}

void CPrintOptionsExPriceProfiles::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kPriceProfilesFields, node);
}

void CPrintOptionsExPriceProfiles::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kPriceProfilesFields, node);
}

// Defaults to report id 1; CPrintOptionsExBySubitemsF2 passes 6.
CPrintOptionsExBySubitems::CPrintOptionsExBySubitems() : CPrintOptionsExBySubitems(1) {}

CPrintOptionsExBySubitems::CPrintOptionsExBySubitems(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kBySubitemsFields);
}

void CPrintOptionsExBySubitems::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kBySubitemsFields, node, {.suffix = BySubitemsSuffix(GetReportId())});
}

void CPrintOptionsExBySubitems::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kBySubitemsFields, node, {.suffix = BySubitemsSuffix(GetReportId())});
}

// Report 6: BySubitemsSuffix gives "_f2", so the inherited by-subitems fields do not clash with
// report 1's, and its own salary field is applied after them.
CPrintOptionsExBySubitemsF2::CPrintOptionsExBySubitemsF2() : CPrintOptionsExBySubitems(6)
{
    ResetFields(*this, kBySubitemsF2Fields);
}

void CPrintOptionsExBySubitemsF2::Load(pugi::xml_node node)
{
    // Parent chain first (common fields, then by-subitems fields with "_f2"), then the single
    // field of this level.
    CPrintOptionsExBySubitems::Load(node);
    LoadFields(*this, kBySubitemsF2Fields, node);
}

void CPrintOptionsExBySubitemsF2::Save(pugi::xml_node node) const
{
    // Same order as Load, so each level writes its own attributes.
    CPrintOptionsExBySubitems::Save(node);
    SaveFields(*this, kBySubitemsF2Fields, node);
}

// Defaults to report id 3; CPrintOptionsExF2Outer passes 4.
CPrintOptionsExF2::CPrintOptionsExF2() : CPrintOptionsExF2(3) {}

CPrintOptionsExF2::CPrintOptionsExF2(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kF2Fields);
}

void CPrintOptionsExF2::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    // The suffix comes from the report id, so the same code serves both report 3 and report 4.
    LoadFields(*this, kF2Fields, node, {.suffix = F2Suffix(GetReportId())});
}

void CPrintOptionsExF2::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kF2Fields, node, {.suffix = F2Suffix(GetReportId())});
}

// Differs from its parent only in the report id; the inherited Load and Save apply "_outer"
// through F2Suffix because the id is 4.
CPrintOptionsExF2Outer::CPrintOptionsExF2Outer() : CPrintOptionsExF2(4) {}

// Report 5; its one field carries no suffix, while its common fields end in "_5".
CPrintOptionsExF3::CPrintOptionsExF3() : CPrintOptionsEx(5)
{
    ResetFields(*this, kF3Fields);
}

void CPrintOptionsExF3::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kF3Fields, node);
}

void CPrintOptionsExF3::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kF3Fields, node);
}

// Report 14; its common fields end in "_14".
CPrintOptionsExPerformance::CPrintOptionsExPerformance() : CPrintOptionsEx(14)
{
    ResetFields(*this, kPerformanceFields);
}

void CPrintOptionsExPerformance::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kPerformanceFields, node);
}

void CPrintOptionsExPerformance::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kPerformanceFields, node);
}

// Report 15; its common fields end in "_15".
CPrintOptionsExSchedule::CPrintOptionsExSchedule() : CPrintOptionsEx(15)
{
    ResetFields(*this, kScheduleFields);
}

void CPrintOptionsExSchedule::Load(pugi::xml_node node)
{
    // Common fields with "_15", then the three schedule fields unsuffixed.
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kScheduleFields, node);
}

void CPrintOptionsExSchedule::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kScheduleFields, node);
}

// Report 16; its common fields end in "_16".
CPrintOptionsExScheduleBudget::CPrintOptionsExScheduleBudget() : CPrintOptionsEx(16)
{
    ResetFields(*this, kScheduleBudgetFields);
}

void CPrintOptionsExScheduleBudget::Load(pugi::xml_node node)
{
    // Common fields with "_16", then the budget table unsuffixed.
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kScheduleBudgetFields, node);
}

void CPrintOptionsExScheduleBudget::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kScheduleBudgetFields, node);
}

// Report 17; its common fields end in "_17".
CPrintOptionsExAlternatives::CPrintOptionsExAlternatives() : CPrintOptionsEx(17)
{
    ResetFields(*this, kAlternativesFields);
}

void CPrintOptionsExAlternatives::Load(pugi::xml_node node)
{
    // Common fields with "_17", then the single colour flag unsuffixed.
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kAlternativesFields, node);
}

void CPrintOptionsExAlternatives::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kAlternativesFields, node);
}
