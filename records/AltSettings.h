#pragma once

#include <map>
#include <pugixml.hpp>

// Display settings of the offers comparison: `data_file/general/alt_settings`
// of a document, or the user's defaults in the profile (without the
// comparison choice and the per-offer maps). Colours are 0x00BBGGRR.
class CAltSettings
{
public:
    // TRUE when read from the document's element, FALSE from the profile.
    bool Load(pugi::xml_node document);
    // TRUE when written into the document (its element made when missing);
    // with no document given, into the profile, FALSE.
    bool Save(pugi::xml_node document) const;

    int clr_default = 1;
    int clr_max = 1;
    int clr_min = 1;
    int min_max_indep_cat = 0;
    int clr_default_clr = 16711680;
    int clr_min_clr = 14742501;
    int clr_min_clr_cat = 13226173;
    int clr_max_clr = 15133173;
    int clr_max_clr_cat = 13616845;
    int compare = 0;
    int compare1 = 0;
    int compare2 = 0;
    int compare_clr_neg = 1;
    int compare_clr_neg_clr = 255;
    int compare_clr_diff_up = 0;
    int compare_clr_diff_up_clr = 658120;
    int compare_clr_diff_up_perc = 10;
    int compare_clr_diff_down = 0;
    int compare_clr_diff_down_clr = 658120;
    int compare_clr_diff_down_perc = 10;
    int totals_mode = 1; // 0 none, 1 the unit cost total, 2 by resource kind

    // By offer id: hidden offers (value 1), positions, special marks.
    std::map<int, int> hidden;
    std::map<int, int> order;
    std::map<int, int> special;
};
