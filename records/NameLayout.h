#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// One piece of a printed item name (index 0 the base name ... 13 the names
// of other auxiliary resources), stored as lyt_name_item_*_<index> on the
// print element or opt_prn_lyt_name_item_*_<index> in the profile.
class CNameLayoutItem
{
public:
    static constexpr int kCount = 14;

    explicit CNameLayoutItem(int index);

    // From the node's attributes, or from the profile for a null node.
    void Load(pugi::xml_node node);
    void Save(pugi::xml_node node) const;

    int index;
    int active;
    int order = -1; // -1 not yet ordered
    QString prefix;
    QString postfix;
    int special = 0; // 0 none, 1 the next piece on a new line, 2 this piece on a new line
};

// How the printed name of an item is put together: the 14 pieces and the
// separator that joins them.
class CNameLayout
{
public:
    void ClearNameLayout();
    // Gives every unordered item (order < 0) an order after the highest
    // one present, in array order.
    void NumberNameLayoutItems();
    // Rebuilds the 14 items with their defaults, loads each from the node
    // (or the profile) and numbers the unordered ones.
    void LoadItems(pugi::xml_node node);
    void SaveItems(pugi::xml_node node) const;

    std::vector<std::unique_ptr<CNameLayoutItem>> items;
    QString separator = QStringLiteral("; ");
};
