#include "records/NameLayout.h"

#include "records/RecordXml.h"

#include <algorithm>

namespace {

// Each name ends in "_<index>"; the profile's carry "opt_prn_" before it.
constexpr RecordField<CNameLayoutItem> kFields[] = {
    FlagField("lyt_name_item_active", &CNameLayoutItem::active).InProfileAs("opt_prn_lyt_name_item_active"),
    IntField("lyt_name_item_order", &CNameLayoutItem::order).InProfileAs("opt_prn_lyt_name_item_order"),
    TextField("lyt_name_item_prefix", &CNameLayoutItem::prefix).InProfileAs("opt_prn_lyt_name_item_prefix"),
    TextField("lyt_name_item_postfix", &CNameLayoutItem::postfix).InProfileAs("opt_prn_lyt_name_item_postfix"),
    IntField("lyt_name_item_special", &CNameLayoutItem::special).InProfileAs("opt_prn_lyt_name_item_special"),
};

FieldScope ItemScope(int index, ProfileMissing missing = ProfileMissing::TableDefault)
{
    return {.suffix = '_' + QByteArray::number(index), .missing = missing};
}

} // namespace

CNameLayoutItem::CNameLayoutItem(int index) : index(index), active(index == 0 || index == 1 ? 1 : 0) {}

void CNameLayoutItem::Load(pugi::xml_node node)
{
    if (node) {
        ReadFields(*this, kFields, node, ItemScope(index));
        return;
    }
    // The profile's defaults are those of a new item of this index.
    *this = CNameLayoutItem(index);
    ReadProfileFields(*this, kFields, ItemScope(index, ProfileMissing::KeepMember));
}

void CNameLayoutItem::Save(pugi::xml_node node) const
{
    SaveFields(*this, kFields, node, ItemScope(index));
}

void CNameLayout::ClearNameLayout()
{
    items.clear();
}

void CNameLayout::NumberNameLayoutItems()
{
    // Start above the highest order present, so that a newly numbered item
    // never shares its position with an ordered one.
    int next = 0;
    for (const auto &item : items) {
        if (item && item->order >= 0)
            next = std::max(next, item->order + 1);
    }
    for (const auto &item : items) {
        if (item && item->order < 0)
            item->order = next++;
    }
}

void CNameLayout::LoadItems(pugi::xml_node node)
{
    ClearNameLayout();
    for (int i = 0; i < CNameLayoutItem::kCount; ++i) {
        auto item = std::make_unique<CNameLayoutItem>(i);
        item->Load(node);
        items.push_back(std::move(item));
    }
    NumberNameLayoutItems();
}

void CNameLayout::SaveItems(pugi::xml_node node) const
{
    for (const auto &item : items) {
        if (item)
            item->Save(node);
    }
}
