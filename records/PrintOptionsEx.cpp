#include "records/PrintOptionsEx.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "records/RecordXml.h"

#include <QByteArray>
#include <cstddef>

namespace {

// One integer option of a record, in write (and read) order.
template <class R> struct OptionField
{
    const char *key;
    bool flag; // read as 1 only for an exact 1, written as 0 or 1
    int R::*member;
    int defaultValue;
};

template <class R, std::size_t N> void ResetFields(R &record, const OptionField<R> (&fields)[N])
{
    for (const OptionField<R> &f : fields)
        record.*f.member = f.defaultValue;
}

template <class R, std::size_t N>
void LoadFields(R &record, const OptionField<R> (&fields)[N], pugi::xml_node node, const char *suffix)
{
    for (const OptionField<R> &f : fields) {
        const QByteArray name = QByteArray(f.key) + suffix;
        if (!node)
            record.*f.member = GetProfileInt(kLocalSettings, QString::fromLatin1(name), f.defaultValue);
        else if (f.flag)
            ReadFlagAttr(node, name.constData(), record.*f.member);
        else
            ReadIntAttr(node, name.constData(), record.*f.member);
    }
}

template <class R, std::size_t N>
void SaveFields(const R &record, const OptionField<R> (&fields)[N], pugi::xml_node node, const char *suffix)
{
    for (const OptionField<R> &f : fields) {
        const QByteArray name = QByteArray(f.key) + suffix;
        if (!node)
            WriteProfileInt(kLocalSettings, QString::fromLatin1(name), record.*f.member);
        else if (f.flag)
            WriteFlagAttr(node, name.constData(), record.*f.member, true);
        else
            WriteIntAttr(node, name.constData(), record.*f.member, true);
    }
}

using Standard = CPrintOptionsExStandard;
const OptionField<Standard> kStandardFields[] = {
    {"opt_prn_ex_first_level", true, &Standard::first_level, 0},
    {"opt_prn_ex_no_money_data", true, &Standard::no_money_data, 0},
    {"opt_prn_ex_hide_details_totals", true, &Standard::hide_details_totals, 0},
    {"opt_prn_ex_details_print_mode_sal", false, &Standard::details_print_mode_sal, 0},
    {"opt_prn_ex_details_print_mode_mat", false, &Standard::details_print_mode_mat, 0},
    {"opt_prn_ex_details_print_mode_amo", false, &Standard::details_print_mode_amo, 0},
    {"opt_prn_ex_details_print_mode_oth", false, &Standard::details_print_mode_oth, 0},
    {"opt_prn_ex_resource_price_mode", false, &Standard::resource_price_mode, 0},
    {"opt_prn_ex_category_totals_mode", false, &Standard::category_totals_mode, 0},
    {"opt_prn_ex_use_frames_on_empty_lines", true, &Standard::use_frames_on_empty_lines, 0},
    {"opt_prn_ex_category_no_unit_data", true, &Standard::category_no_unit_data, 0},
};

using LBN501 = CPrintOptionsExLBN501;
const OptionField<LBN501> kLBN501Fields[] = {
    {"opt_prn_ex_lbn_no_hour_cost", true, &LBN501::lbn_no_hour_cost, 0},
};
constexpr const char *kHourCostKey = "opt_prn_ex_lbn_hour_cost";
constexpr double kHourCostDefault = 1.0;

using Amount = CPrintOptionsExAmount;
const OptionField<Amount> kAmountFields[] = {
    {"opt_prn_ex_amount_details_print_mode_sal", false, &Amount::amount_details_print_mode_sal, 0},
    {"opt_prn_ex_amount_details_print_mode_mat", false, &Amount::amount_details_print_mode_mat, 0},
    {"opt_prn_ex_amount_details_print_mode_amo", false, &Amount::amount_details_print_mode_amo, 0},
    {"opt_prn_ex_amount_details_print_mode_oth", false, &Amount::amount_details_print_mode_oth, 0},
    {"opt_prn_ex_amount_add_formula_to_notes", true, &Amount::amount_add_formula_to_notes, 0},
};

using Consumption = CPrintOptionsExAmountConsumption;
const OptionField<Consumption> kConsumptionFields[] = {
    {"opt_prn_ex_amount_consumption_details_print_mode_sal", false,
     &Consumption::amount_consumption_details_print_mode_sal, 0},
    {"opt_prn_ex_amount_consumption_details_print_mode_mat", false,
     &Consumption::amount_consumption_details_print_mode_mat, 0},
    {"opt_prn_ex_amount_consumption_details_print_mode_amo", false,
     &Consumption::amount_consumption_details_print_mode_amo, 0},
    {"opt_prn_ex_amount_consumption_details_print_mode_oth", false,
     &Consumption::amount_consumption_details_print_mode_oth, 0},
    {"opt_prn_ex_amount_consumption_coef_sal", false, &Consumption::amount_consumption_coef_sal, 100},
    {"opt_prn_ex_amount_consumption_coef_mat", false, &Consumption::amount_consumption_coef_mat, 100},
    {"opt_prn_ex_amount_consumption_coef_amo", false, &Consumption::amount_consumption_coef_amo, 100},
    {"opt_prn_ex_amount_consumption_coef_oth", false, &Consumption::amount_consumption_coef_oth, 100},
};

using PriceProfiles = CPrintOptionsExPriceProfiles;
const OptionField<PriceProfiles> kPriceProfilesFields[] = {
    {"opt_prn_ex_price_profiles_with_codes_only", true, &PriceProfiles::price_profiles_with_codes_only, 0},
    {"opt_prn_ex_price_profiles_include_active", true, &PriceProfiles::price_profiles_include_active, 0},
    {"opt_prn_ex_price_profiles_include_visible_only", true, &PriceProfiles::price_profiles_include_visible_only, 0},
    {"opt_prn_ex_price_profiles_calculate_delta", true, &PriceProfiles::price_profiles_calculate_delta, 0},
    {"opt_prn_ex_price_profiles_delta_1", false, &PriceProfiles::price_profiles_delta_1, 0},
    {"opt_prn_ex_price_profiles_delta_2", false, &PriceProfiles::price_profiles_delta_2, 0},
};

using BySubitems = CPrintOptionsExBySubitems;
const OptionField<BySubitems> kBySubitemsFields[] = {
    {"opt_prn_ex_by_subitems_totals_at_end", true, &BySubitems::by_subitems_totals_at_end, 0},
    {"opt_prn_ex_by_subitems_expenses_mat", true, &BySubitems::by_subitems_expenses_mat, 0},
    {"opt_prn_ex_by_subitems_expenses_mat_first", true, &BySubitems::by_subitems_expenses_mat_first, 0},
    {"opt_prn_ex_by_subitems_expenses_sort_aux", true, &BySubitems::by_subitems_expenses_sort_aux, 0},
};

using BySubitemsF2 = CPrintOptionsExBySubitemsF2;
const OptionField<BySubitemsF2> kBySubitemsF2Fields[] = {
    {"opt_prn_ex_by_subitems_f2_salary", false, &BySubitemsF2::by_subitems_f2_salary, 100},
};

using F2 = CPrintOptionsExF2;
const OptionField<F2> kF2Fields[] = {
    {"opt_prn_ex_form_2_salary", false, &F2::form_2_salary, 100},
    {"opt_prn_ex_form_2_use_frames_on_empty_lines", true, &F2::form_2_use_frames_on_empty_lines, 0},
    {"opt_prn_ex_form_2_subitems", true, &F2::form_2_subitems, 0},
    {"opt_prn_ex_form_2_amount_rounding", true, &F2::form_2_amount_rounding, 0},
    {"opt_prn_ex_form_2_no_period", false, &F2::form_2_no_period, 0},
    {"opt_prn_ex_form_2_print_category_data", true, &F2::form_2_print_category_data, 0},
    {"opt_prn_ex_form_2_print_no_null_data_only", false, &F2::form_2_print_no_null_data_only, 0},
    {"opt_prn_ex_form_2_no_comments", true, &F2::form_2_no_comments, 0},
    {"opt_prn_ex_form_2_add_percentage_sign", true, &F2::form_2_add_percentage_sign, 0},
    {"opt_prn_ex_form_2_work_hours", false, &F2::form_2_work_hours, 0},
};

using F3 = CPrintOptionsExF3;
const OptionField<F3> kF3Fields[] = {
    {"opt_prn_ex_f3_opt_categories_levels_to_include", false, &F3::f3_opt_categories_levels_to_include, 1},
};

using Performance = CPrintOptionsExPerformance;
const OptionField<Performance> kPerformanceFields[] = {
    {"opt_prn_ex_performance_add_percentage_sign", true, &Performance::performance_add_percentage_sign, 1},
};

using Schedule = CPrintOptionsExSchedule;
const OptionField<Schedule> kScheduleFields[] = {
    {"opt_prn_ex_schedule_add_percentage_sign", true, &Schedule::schedule_add_percentage_sign, 1},
    {"opt_prn_ex_schedule_period_type", false, &Schedule::schedule_period_type, 2},
    {"opt_prn_ex_schedule_detail_type", false, &Schedule::schedule_detail_type, 0},
};

using ScheduleBudget = CPrintOptionsExScheduleBudget;
const OptionField<ScheduleBudget> kScheduleBudgetFields[] = {
    {"opt_prn_ex_schedule_budget_add_percentage_sign", true, &ScheduleBudget::schedule_budget_add_percentage_sign, 1},
    {"opt_prn_ex_schedule_budget_summary_type", false, &ScheduleBudget::schedule_budget_summary_type, 1},
    {"opt_prn_ex_schedule_budget_detail_type", false, &ScheduleBudget::schedule_budget_detail_type, 0},
};

using Alternatives = CPrintOptionsExAlternatives;
const OptionField<Alternatives> kAlternativesFields[] = {
    {"opt_prn_ex_schedule_add_use_color", true, &Alternatives::schedule_add_use_color, 1},
};

const char *StandardSuffix(int reportId)
{
    return reportId == 10 ? "_lbn" : "";
}

const char *BySubitemsSuffix(int reportId)
{
    return reportId == 6 ? "_f2" : "";
}

const char *F2Suffix(int reportId)
{
    return reportId == 4 ? "_outer" : "";
}

QByteArray CommonName(const char *key, int reportId)
{
    return QByteArray(key) + '_' + QByteArray::number(reportId);
}

} // namespace

CPrintOptionsEx::CPrintOptionsEx(int reportId) : ccc_settings(0), m_nReportId(reportId)
{
    signatures.reportId = reportId;
}

void CPrintOptionsEx::Load(pugi::xml_node node)
{
    const QByteArray titleName = CommonName("opt_prn_ex_cmn_title", m_nReportId);
    const QByteArray flagName = CommonName("opt_prn_ex_cmn_ccc_settings", m_nReportId);
    if (node) {
        ReadTextAttr(node, titleName.constData(), title);
        ReadFlagAttr(node, flagName.constData(), ccc_settings);
    } else {
        title = GetProfileString(kLocalSettings, QString::fromLatin1(titleName), QString());
        ccc_settings = GetProfileInt(kLocalSettings, QString::fromLatin1(flagName), 0);
    }
    if (ccc_settings)
        signatures.Load(node);
}

void CPrintOptionsEx::Save(pugi::xml_node node) const
{
    const QByteArray titleName = CommonName("opt_prn_ex_cmn_title", m_nReportId);
    const QByteArray flagName = CommonName("opt_prn_ex_cmn_ccc_settings", m_nReportId);
    if (node) {
        XmlSetAttr(node, titleName.constData(), title, true);
        WriteFlagAttr(node, flagName.constData(), ccc_settings, true);
    } else {
        WriteProfileString(kLocalSettings, QString::fromLatin1(titleName), title);
        WriteProfileInt(kLocalSettings, QString::fromLatin1(flagName), ccc_settings);
    }
    // A block that is not in use stays as stored.
    if (ccc_settings)
        signatures.Save(node);
}

CPrintOptionsExStandard::CPrintOptionsExStandard() : CPrintOptionsExStandard(0) {}

CPrintOptionsExStandard::CPrintOptionsExStandard(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kStandardFields);
}

void CPrintOptionsExStandard::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kStandardFields, node, StandardSuffix(GetReportId()));
}

void CPrintOptionsExStandard::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kStandardFields, node, StandardSuffix(GetReportId()));
}

CPrintOptionsExLBN501::CPrintOptionsExLBN501() : CPrintOptionsExStandard(10), lbn_hour_cost(kHourCostDefault)
{
    ResetFields(*this, kLBN501Fields);
}

void CPrintOptionsExLBN501::Load(pugi::xml_node node)
{
    CPrintOptionsExStandard::Load(node);
    LoadFields(*this, kLBN501Fields, node, "");
    if (!node) {
        lbn_hour_cost =
            ParseNumber(GetProfileString(kLocalSettings, QLatin1String(kHourCostKey), QStringLiteral("1.0")));
        return;
    }
    QString text;
    if (XmlGetAttr(node, kHourCostKey, text))
        lbn_hour_cost = ParseNumber(text);
}

void CPrintOptionsExLBN501::Save(pugi::xml_node node) const
{
    CPrintOptionsExStandard::Save(node);
    SaveFields(*this, kLBN501Fields, node, "");
    const QString text = FormatNumber(lbn_hour_cost, 10, false);
    if (node)
        XmlSetAttr(node, kHourCostKey, text, true);
    else
        WriteProfileString(kLocalSettings, QLatin1String(kHourCostKey), text);
}

CPrintOptionsExAmount::CPrintOptionsExAmount() : CPrintOptionsEx(8)
{
    ResetFields(*this, kAmountFields);
}

void CPrintOptionsExAmount::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kAmountFields, node, "");
}

void CPrintOptionsExAmount::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kAmountFields, node, "");
}

CPrintOptionsExAmountConsumption::CPrintOptionsExAmountConsumption() : CPrintOptionsEx(9)
{
    ResetFields(*this, kConsumptionFields);
}

void CPrintOptionsExAmountConsumption::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kConsumptionFields, node, "");
}

void CPrintOptionsExAmountConsumption::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kConsumptionFields, node, "");
}

CPrintOptionsExPriceProfiles::CPrintOptionsExPriceProfiles() : CPrintOptionsEx(2)
{
    ResetFields(*this, kPriceProfilesFields);
}

void CPrintOptionsExPriceProfiles::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kPriceProfilesFields, node, "");
}

void CPrintOptionsExPriceProfiles::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kPriceProfilesFields, node, "");
}

CPrintOptionsExBySubitems::CPrintOptionsExBySubitems() : CPrintOptionsExBySubitems(1) {}

CPrintOptionsExBySubitems::CPrintOptionsExBySubitems(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kBySubitemsFields);
}

void CPrintOptionsExBySubitems::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kBySubitemsFields, node, BySubitemsSuffix(GetReportId()));
}

void CPrintOptionsExBySubitems::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kBySubitemsFields, node, BySubitemsSuffix(GetReportId()));
}

CPrintOptionsExBySubitemsF2::CPrintOptionsExBySubitemsF2() : CPrintOptionsExBySubitems(6)
{
    ResetFields(*this, kBySubitemsF2Fields);
}

void CPrintOptionsExBySubitemsF2::Load(pugi::xml_node node)
{
    CPrintOptionsExBySubitems::Load(node);
    LoadFields(*this, kBySubitemsF2Fields, node, "");
}

void CPrintOptionsExBySubitemsF2::Save(pugi::xml_node node) const
{
    CPrintOptionsExBySubitems::Save(node);
    SaveFields(*this, kBySubitemsF2Fields, node, "");
}

CPrintOptionsExF2::CPrintOptionsExF2() : CPrintOptionsExF2(3) {}

CPrintOptionsExF2::CPrintOptionsExF2(int reportId) : CPrintOptionsEx(reportId)
{
    ResetFields(*this, kF2Fields);
}

void CPrintOptionsExF2::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kF2Fields, node, F2Suffix(GetReportId()));
}

void CPrintOptionsExF2::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kF2Fields, node, F2Suffix(GetReportId()));
}

CPrintOptionsExF2Outer::CPrintOptionsExF2Outer() : CPrintOptionsExF2(4) {}

CPrintOptionsExF3::CPrintOptionsExF3() : CPrintOptionsEx(5)
{
    ResetFields(*this, kF3Fields);
}

void CPrintOptionsExF3::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kF3Fields, node, "");
}

void CPrintOptionsExF3::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kF3Fields, node, "");
}

CPrintOptionsExPerformance::CPrintOptionsExPerformance() : CPrintOptionsEx(14)
{
    ResetFields(*this, kPerformanceFields);
}

void CPrintOptionsExPerformance::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kPerformanceFields, node, "");
}

void CPrintOptionsExPerformance::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kPerformanceFields, node, "");
}

CPrintOptionsExSchedule::CPrintOptionsExSchedule() : CPrintOptionsEx(15)
{
    ResetFields(*this, kScheduleFields);
}

void CPrintOptionsExSchedule::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kScheduleFields, node, "");
}

void CPrintOptionsExSchedule::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kScheduleFields, node, "");
}

CPrintOptionsExScheduleBudget::CPrintOptionsExScheduleBudget() : CPrintOptionsEx(16)
{
    ResetFields(*this, kScheduleBudgetFields);
}

void CPrintOptionsExScheduleBudget::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kScheduleBudgetFields, node, "");
}

void CPrintOptionsExScheduleBudget::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kScheduleBudgetFields, node, "");
}

CPrintOptionsExAlternatives::CPrintOptionsExAlternatives() : CPrintOptionsEx(17)
{
    ResetFields(*this, kAlternativesFields);
}

void CPrintOptionsExAlternatives::Load(pugi::xml_node node)
{
    CPrintOptionsEx::Load(node);
    LoadFields(*this, kAlternativesFields, node, "");
}

void CPrintOptionsExAlternatives::Save(pugi::xml_node node) const
{
    CPrintOptionsEx::Save(node);
    SaveFields(*this, kAlternativesFields, node, "");
}
