#pragma once

#include <pugixml.hpp>
#include <vector>

// An entry of the price-database dialog's tree: a resource (kind 2) with
// the estimate items that use it (kind 3 sub-entries, each with the item's
// element), as the choice list offers them.
struct CPricesTreeItem
{
    static constexpr int kResource = 2;
    static constexpr int kEstimateItem = 3;

    int kind = 0;
    pugi::xml_node node;
    std::vector<CPricesTreeItem> entries;
};
