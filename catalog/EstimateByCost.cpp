/*
 * Groups every resource subitem of an estimate by cost-kind key and composed name, and edits and
 * totals those groups. Build runs one XPath pass and fills m_maps, a map from kind key to group
 * key to an owned ResourceGroup whose entries are in document order. Groups and Find only read
 * these maps. Rename and DeleteEntries change both the DOM and the group, and DeleteEntries may
 * erase and destroy the group. Entries hold node handles, so they match the document only as of
 * the last Build and the edits made through this class. AddEntryTotals reads the document's cached
 * node values rather than the XML.
 */
#include "catalog/EstimateByCost.h"

#include "catalog/PricesDialogRules.h"

#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>

const std::array<CostKindRoot, 8> &CostKindRoots()
{
    // Each plain kind is followed by its aux variant, whose key has bit 16 set, e.g. 0x10040 ==
    // CostKindKey(64, 1). The third field is the root's image.
    static const std::array<CostKindRoot, 8> roots = {{
        {64, kIdsMaterials, 1},
        {0x10040, kIdsAuxMaterials, 5},
        {32, kIdsLabour, 2},
        {0x10020, kIdsAuxLabour, 6},
        {128, kIdsMachinery, 3},
        {0x10080, kIdsToolDepreciation, 7},
        {256, kIdsOtherCosts, 4},
        {0x10100, kIdsAuxOtherCosts, 8},
    }};
    return roots;
}

namespace {

// A linear scan over the eight root keys.
bool IsKindKey(int key)
{
    const auto &roots = CostKindRoots();
    return std::any_of(roots.begin(), roots.end(), [key](const CostKindRoot &r) { return r.key == key; });
}

} // namespace

void CResourceGroups::Build(pugi::xml_node document)
{
    m_maps.clear();
    // The placeholder name is the kIdsUnnamed caption wrapped in braces.
    const QString unnamed = QStringLiteral("{%1}").arg(LoadString(kIdsUnnamed));
    // One query over the document; subitems are met in document order.
    static const pugi::xpath_query query("//subitem");
    for (const pugi::xpath_node &n : query.evaluate_node_set(document)) {
        const pugi::xml_node subitem = n.node();
        const pugi::xml_attribute id = subitem.attribute("id");
        const pugi::xml_attribute type = subitem.attribute("type");
        if (!id || !type)
            continue;
        const int kind = LeadingInt(type.value());
        // A subitem counts as aux only when subitem_aux reads exactly 1. Any other value, or none,
        // gives 0.
        const int aux = LeadingInt(subitem.attribute("subitem_aux").value()) == 1 ? 1 : 0;
        const int key = CostKindKey(kind, aux);
        // Subitems whose kind key is not among the eight roots are left out of every group.
        if (!IsKindKey(key))
            continue;
        QString name;
        XmlGetLocalizedName(subitem, name, false);
        if (name.isEmpty())
            name = unnamed;
        // The composed name is the grouping key; the display name stands in when it is empty.
        // Subitems with equal keys share one group, which takes the name and clx attributes of the
        // first one met.
        QString groupKey = ComposeSubitemName(subitem, kind, aux == 1, false, true);
        if (groupKey.isEmpty())
            groupKey = name;
        // operator[] creates the kind map and a null slot on first use. Only the first subitem of
        // a key fills in the group's fields; later ones only add entries.
        std::unique_ptr<ResourceGroup> &slot = m_maps[key][groupKey];
        if (!slot) {
            slot = std::make_unique<ResourceGroup>();
            slot->key = groupKey;
            slot->name = name;
            slot->kind = kind;
            slot->aux = aux;
            slot->clxType = XmlAttr(subitem, "clx_type");
            slot->clxCat = XmlAttr(subitem, "clx_cat");
        }
        ResourceEntry entry;
        entry.subitem = subitem;
        entry.subitemId = LeadingInt(id.value());
        entry.item = subitem.parent();
        entry.itemId = LeadingInt(entry.item.attribute("id").value());
        XmlGetLocalizedName(entry.item, entry.itemName, false);
        slot->entries.push_back(std::move(entry));
    }
}

const CResourceGroups::GroupMap &CResourceGroups::Groups(int kindKey) const
{
    // A static empty map is returned for unknown keys, so the reference stays valid and nothing is
    // inserted into m_maps.
    static const GroupMap empty;
    const auto it = m_maps.find(kindKey);
    return it == m_maps.end() ? empty : it->second;
}

ResourceGroup *CResourceGroups::Find(int kindKey, const QString &key) const
{
    const GroupMap &groups = Groups(kindKey);
    const auto it = groups.find(key);
    return it == groups.end() ? nullptr : it->second.get();
}

int CResourceGroups::GroupCount() const
{
    int count = 0;
    for (const auto &[key, groups] : m_maps)
        count += int(groups.size());
    return count;
}

QString CResourceGroups::GroupDisplayName(const ResourceGroup &group)
{
    QString text = group.name;
    // Prefixes are added inner first, so the text reads "clx_type clx_cat name".
    if (!group.clxCat.isEmpty())
        text = group.clxCat + QLatin1Char(' ') + text;
    if (!group.clxType.isEmpty())
        text = group.clxType + QLatin1Char(' ') + text;
    return text;
}

bool CResourceGroups::Rename(ResourceGroup &group, const QString &name, const std::vector<int> &chosen)
{
    const QString trimmed = name.trimmed();
    // A blank or unchanged name leaves everything untouched. The group key never changes, so Find
    // keeps working with the old key.
    if (trimmed.isEmpty() || trimmed == group.name)
        return false;
    group.name = trimmed;
    for (const int index : chosen) {
        // Out-of-range indices are skipped. Entries that were not chosen keep their old name in
        // the DOM even though the group's name changes.
        if (index >= 0 && index < int(group.entries.size()))
            XmlSetLocalizedName(group.entries[size_t(index)].subitem, trimmed, true);
    }
    return true;
}

int CResourceGroups::DeleteEntries(CVelmDoc &doc, ResourceGroup *group, const std::vector<int> &chosen,
                                   bool *groupRemoved)
{
    if (groupRemoved)
        *groupRemoved = false;
    if (!group)
        return 0;
    // Marks deleted indices, so an index repeated in `chosen` is deleted and counted only once.
    std::vector<bool> gone(group->entries.size(), false);
    int deleted = 0;
    for (const int index : chosen) {
        if (index < 0 || index >= int(group->entries.size()) || gone[size_t(index)])
            continue;
        ResourceEntry &entry = group->entries[size_t(index)];
        // Entries without an `order`, or whose DeleteNode fails, are skipped and stay in the
        // group.
        const pugi::xml_attribute orderAttr = entry.subitem.attribute("order");
        if (!orderAttr)
            continue;
        const int order = LeadingInt(orderAttr.value());
        const pugi::xml_node item = entry.item;
        if (!doc.DeleteNode(entry.subitemId))
            continue;
        // Renumbers the remaining siblings in the same item. With orders 1, 2, 3, deleting 2
        // leaves 1 and 2.
        for (pugi::xml_node s = item.child("subitem"); s; s = s.next_sibling("subitem")) {
            const pugi::xml_attribute o = s.attribute("order");
            if (o && LeadingInt(o.value()) > order)
                XmlSetAttr(s, "order", QString::number(LeadingInt(o.value()) - 1), true);
        }
        gone[size_t(index)] = true;
        ++deleted;
    }
    // Compacts the entries, keeping the survivors in their original order.
    std::vector<ResourceEntry> kept;
    for (size_t i = 0; i < group->entries.size(); ++i) {
        if (!gone[i])
            kept.push_back(std::move(group->entries[i]));
    }
    group->entries = std::move(kept);
    if (group->entries.empty()) {
        // Erasing the slot destroys the ResourceGroup, so `group` must not be used once
        // groupRemoved is true.
        GroupMap &groups = m_maps[CostKindKey(group->kind, group->aux)];
        groups.erase(group->key);
        if (groupRemoved)
            *groupRemoved = true;
    }
    return deleted;
}

void AddEntryTotals(CVelmDoc &doc, int subitemId, int sumDecimals, ResourceTotals &totals)
{
    // Does nothing unless the cached node is a subitem with an owner item.
    auto *subitem = dynamic_cast<CSubitemInfo *>(doc.FindCachedNode(subitemId));
    if (!subitem || !subitem->m_pOwner)
        return;
    const double count = subitem->m_dQuantity;
    const double price = subitem->m_dPrice;
    const double q = subitem->m_pOwner->m_dQuantity;
    // Default case, with q = 2, count = 1.25, price = 3.47 and two sum decimals: 4.3375 rounds to
    // 4.34, and × 2 gives 8.68 added to cost. The quantity added is 2.5.
    switch (subitem->GetSpecial()) {
    case 1:
        totals.quantity += RoundTo(q * count, 4);
        break;
    case 2:
        totals.quantity += RoundTo(count, 4);
        totals.cost += RoundTo(price * count, 2);
        break;
    default:
        totals.quantity += RoundTo(q * count, 4);
        totals.cost += RoundTo(RoundTo(price * count, sumDecimals) * q, 2);
        break;
    }
    // The first unit is adopted. Any later unit that differs, ignoring case, turns the unit into "
    // ", and it stays " " from then on.
    if (totals.unit.isEmpty())
        totals.unit = subitem->m_strUnit;
    else if (totals.unit.compare(subitem->m_strUnit, Qt::CaseInsensitive) != 0)
        totals.unit = QStringLiteral(" ");
}

QString ResourceTotalsText(const ResourceTotals &totals)
{
    // Fills the string's placeholders with the cost to 2 decimals, the quantity to 4, and the
    // unit.
    return FillPercentS(LoadString(kIdsResourceTotals),
                        {FormatFixed(totals.cost, 2), FormatNumber(totals.quantity, 4), totals.unit});
}
