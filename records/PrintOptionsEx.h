#pragma once

#include "records/Signatures.h"

#include <QString>
#include <pugixml.hpp>

// The options of one printout, by the report id of the scenario that
// produces it. Stored as attributes of a document's print element, or as
// the user's defaults in the profile, under the same names: the title and
// the own-requisites flag as opt_prn_ex_cmn_title_<id> and
// opt_prn_ex_cmn_ccc_settings_<id>, the options under their keys (some with
// a suffix that tells apart two records sharing a set of options).
// Every record starts at the defaults of its field table (in the .cpp); a
// Load leaves a member whose attribute is missing as it was, a Save writes
// only what differs from the document.
class CPrintOptionsEx
{
public:
    explicit CPrintOptionsEx(int reportId);
    virtual ~CPrintOptionsEx() = default;
    CPrintOptionsEx(const CPrintOptionsEx &) = default;
    CPrintOptionsEx &operator=(const CPrintOptionsEx &) = default;

    // From the node's attributes, or from the profile for a null node.
    virtual void Load(pugi::xml_node node);
    virtual void Save(pugi::xml_node node) const;

    int GetReportId() const { return m_nReportId; }

    // 1: the printout has requisites and signatures of its own; only then
    // is the block below loaded and saved.
    int ccc_settings;
    QString title;
    CSignatureBlock signatures; // stored with the record's report id

private:
    int m_nReportId;
};

// Standard estimate printouts (0); the local estimate (10) keeps the same
// options under names ending in "_lbn".
class CPrintOptionsExStandard : public CPrintOptionsEx
{
public:
    CPrintOptionsExStandard();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int first_level;
    int no_money_data;
    int hide_details_totals;
    int details_print_mode_mat; // 0 when needed, 1 always, 2 never
    int details_print_mode_sal;
    int details_print_mode_amo;
    int details_print_mode_oth;
    int resource_price_mode;  // 0 own column, 1 none, 2 corrected unit price, 3 unit price as in the estimate
    int category_totals_mode; // 0 in the category row, 1 summary at the end, 2 none
    int use_frames_on_empty_lines;
    int category_no_unit_data;

protected:
    explicit CPrintOptionsExStandard(int reportId);
};

class CPrintOptionsExLBN501 : public CPrintOptionsExStandard
{
public:
    CPrintOptionsExLBN501();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int lbn_no_hour_cost;
    double lbn_hour_cost;
};

class CPrintOptionsExAmount : public CPrintOptionsEx
{
public:
    CPrintOptionsExAmount();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int amount_details_print_mode_sal;
    int amount_details_print_mode_mat;
    int amount_details_print_mode_amo;
    int amount_details_print_mode_oth;
    int amount_add_formula_to_notes;
};

class CPrintOptionsExAmountConsumption : public CPrintOptionsEx
{
public:
    CPrintOptionsExAmountConsumption();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int amount_consumption_details_print_mode_sal;
    int amount_consumption_details_print_mode_mat;
    int amount_consumption_details_print_mode_amo;
    int amount_consumption_details_print_mode_oth;
    // Percent of the price applied to each cost kind.
    int amount_consumption_coef_mat;
    int amount_consumption_coef_sal;
    int amount_consumption_coef_amo;
    int amount_consumption_coef_oth;
};

class CPrintOptionsExPriceProfiles : public CPrintOptionsEx
{
public:
    CPrintOptionsExPriceProfiles();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int price_profiles_with_codes_only;
    int price_profiles_include_active;
    int price_profiles_include_visible_only;
    int price_profiles_calculate_delta;
    int price_profiles_delta_1; // 1 direct costs, 2 contract price, 3 budget, 0 other price
    int price_profiles_delta_2;
};

// Resources of the estimate (1); the work-performance variant (6) keeps the
// same options under names ending in "_f2".
class CPrintOptionsExBySubitems : public CPrintOptionsEx
{
public:
    CPrintOptionsExBySubitems();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int by_subitems_totals_at_end;
    int by_subitems_expenses_mat;
    int by_subitems_expenses_mat_first;
    int by_subitems_expenses_sort_aux;

protected:
    explicit CPrintOptionsExBySubitems(int reportId);
};

class CPrintOptionsExBySubitemsF2 : public CPrintOptionsExBySubitems
{
public:
    CPrintOptionsExBySubitemsF2();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int by_subitems_f2_salary;
};

// Work performance, form 2 (3); the external act (4) keeps the same options
// under names ending in "_outer".
class CPrintOptionsExF2 : public CPrintOptionsEx
{
public:
    CPrintOptionsExF2();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int form_2_salary;
    int form_2_use_frames_on_empty_lines;
    int form_2_subitems;
    int form_2_amount_rounding;
    int form_2_no_period; // 0 exact interval, 1 none, 2 list of months
    int form_2_print_category_data;
    int form_2_print_no_null_data_only; // 0 all, 1 done in this period, 2 done in any period
    int form_2_no_comments;
    int form_2_add_percentage_sign;
    int form_2_work_hours; // 0 none, 1 from all wage records, 2 from those with a time norm

protected:
    explicit CPrintOptionsExF2(int reportId);
};

class CPrintOptionsExF2Outer : public CPrintOptionsExF2
{
public:
    CPrintOptionsExF2Outer();
};

class CPrintOptionsExF3 : public CPrintOptionsEx
{
public:
    CPrintOptionsExF3();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int f3_opt_categories_levels_to_include;
};

class CPrintOptionsExPerformance : public CPrintOptionsEx
{
public:
    CPrintOptionsExPerformance();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int performance_add_percentage_sign;
};

class CPrintOptionsExSchedule : public CPrintOptionsEx
{
public:
    CPrintOptionsExSchedule();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int schedule_add_percentage_sign;
    int schedule_period_type; // 0 days, 1 weeks, 2 months
    int schedule_detail_type;
};

class CPrintOptionsExScheduleBudget : public CPrintOptionsEx
{
public:
    CPrintOptionsExScheduleBudget();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int schedule_budget_add_percentage_sign;
    int schedule_budget_summary_type; // 0 none, 1 months, 2 weeks, 3 days
    int schedule_budget_detail_type;
};

// The offers comparison; its key says schedule for historical reasons.
class CPrintOptionsExAlternatives : public CPrintOptionsEx
{
public:
    CPrintOptionsExAlternatives();
    void Load(pugi::xml_node node) override;
    void Save(pugi::xml_node node) const override;

    int schedule_add_use_color;
};

// Printouts with the common options only.
template <int ReportId> class CPrintOptionsExCommon : public CPrintOptionsEx
{
public:
    CPrintOptionsExCommon() : CPrintOptionsEx(ReportId) {}
};

using CPrintOptionsExLBN501_6 = CPrintOptionsExCommon<12>;
using CPrintOptionsExLBN501_7 = CPrintOptionsExCommon<13>;
using CPrintOptionsExDocChanges = CPrintOptionsExCommon<11>;
using CPrintOptionsExAnalytics = CPrintOptionsExCommon<10000>;
using CPrintOptionsExMultiple = CPrintOptionsExCommon<50>;
using CPrintOptionsExMultipleObject = CPrintOptionsExCommon<51>;
using CPrintOptionsExMultipleLBN501_7 = CPrintOptionsExCommon<52>;
using CPrintOptionsExMultipleLBN501 = CPrintOptionsExCommon<53>;
using CPrintOptionsExMultipleObjectLBN501_6 = CPrintOptionsExCommon<54>;
