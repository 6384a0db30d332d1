#pragma once

#include "records/NameLayout.h"
#include "records/PrintOptionsEx.h"
#include "records/Signatures.h"

#include <QString>
#include <pugixml.hpp>

// Everything that decides how an estimate is printed, apart from the page
// setup and the style table: the general options, the name layout, the
// general signature block and the options of every printout. Kept on the
// document's general//print element, or as the user's defaults in the
// profile (a document without a print element reads the defaults). A
// short-lived value: build it, Load, read or edit, Save.
// Defaults of the general values are in the value tables of the .cpp.
class CPrintSettings
{
public:
    static constexpr int kReportCount = 23;

    CPrintSettings();
    CPrintSettings(const CPrintSettings &) = delete;
    CPrintSettings &operator=(const CPrintSettings &) = delete;

    // From the document's print element, else from the profile. The
    // program always calculates with profit_type 0 after a Load (a report
    // server keeps the value read); StoredProfitType holds what was read.
    void Load(pugi::xml_node document = pugi::xml_node());
    // Into the document's print element (nothing when it has none), or
    // into the profile when no document is given.
    void Save(pugi::xml_node document = pugi::xml_node()) const;

    void ClearNameLayout() { name_layout.ClearNameLayout(); }
    void NumberNameLayoutItems() { name_layout.NumberNameLayoutItems(); }

    // The options of a printout; null for a report id without any.
    CPrintOptionsEx *GetPrintOptionsEx(int reportId);
    const CPrintOptionsEx *GetPrintOptionsEx(int reportId) const;

    // A deliberate choice of the overheads mode, 0 included, which Save
    // then stores.
    void SetProfitType(int value);
    // The mode the store holds: what Save writes while profit_type keeps
    // the value that Load gave it.
    int StoredProfitType() const { return m_nStoredProfitType; }

    int empty_lines;
    int header;
    int null_percentage;
    int auto_percentage_value;
    int approved_top;
    int approved_bottom;
    int title_page;
    int no_nulls;
    int profit_type;         // 0 detailed, 1 short, 2 included in the items
    int currency_dec_places; // 0 two decimals, 1 four
    int entries_dec_places;
    int mul_subitems; // 0 per unit, 1 times the item quantity, 2 the same, corrected
    int no_amount;    // 0 the estimate's price, 1 none, 2 divided by the item quantity
    int round_amount; // -1 by context, else 0 to 4 decimals
    int round_per_unit;
    int round_per_amount;
    int numbering; // 0 with the name, 1 none, 2 own column
    int f2_add_current_to_done;
    int f2_percentage_detailed;
    int f2_no_separate_periods;
    int f2_correct_remaining;
    int f2_correct_remaining_percentage;
    QString currency_code;
    int currency_use_rate;
    double currency_rate;

    CNameLayout name_layout;

    int no_numbers_on_first_level;
    int prn_color; // economical print
    int opt_currency_grouping;
    int opt_prn_repeat_table_header;
    int opt_currency_zero_mode;
    int opt_prn_date;
    int opt_logo;
    QString opt_logo_file;
    int opt_logo_height;
    int opt_logo_width;
    int opt_logo_placement; // 0 left, 1 centred, 2 right
    int comp_f2_correct_2009_3;

    CSignatureBlock signatures;

    CPrintOptionsExStandard ex_standard;
    CPrintOptionsExLBN501 ex_lbn501;
    CPrintOptionsExLBN501_6 ex_lbn501_6;
    CPrintOptionsExLBN501_7 ex_lbn501_7;
    CPrintOptionsExAmount ex_amount;
    CPrintOptionsExAmountConsumption ex_amount_consumption;
    CPrintOptionsExPriceProfiles ex_price_profiles;
    CPrintOptionsExBySubitems ex_by_subitems;
    CPrintOptionsExBySubitemsF2 ex_by_subitems_f2;
    CPrintOptionsExF2 ex_f2;
    CPrintOptionsExF2Outer ex_f2_outer;
    CPrintOptionsExF3 ex_f3;
    CPrintOptionsExDocChanges ex_doc_changes;
    CPrintOptionsExAnalytics ex_analytics;
    CPrintOptionsExMultiple ex_multiple;
    CPrintOptionsExMultipleLBN501 ex_multiple_lbn501;
    CPrintOptionsExMultipleLBN501_7 ex_multiple_lbn501_7;
    CPrintOptionsExMultipleObject ex_multiple_object;
    CPrintOptionsExMultipleObjectLBN501_6 ex_multiple_object_lbn501_6;
    CPrintOptionsExPerformance ex_performance;
    CPrintOptionsExSchedule ex_schedule;
    CPrintOptionsExScheduleBudget ex_schedule_budget;
    CPrintOptionsExAlternatives ex_alternatives;

private:
    int ProfitTypeToStore() const;

    int m_nStoredProfitType;
    int m_nLoadedProfitType; // what Load left in profit_type
};
