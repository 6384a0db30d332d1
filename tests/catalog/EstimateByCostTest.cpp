/*
 * Builds a document from a fixed estimate for each test and checks how `CResourceGroups` groups
 * subitems by cost kind and name. It also checks how totals are summed from item amounts, and how
 * renaming and deleting act only on the chosen entries. Each test builds its own document because
 * renaming and deleting change it.
 */
#include "catalog/EstimateByCost.h"

#include "catalog/PricesDialogRules.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Items 1 and 2 have amounts 2 and 3. The subitems pair the same name with different types, an aux
// flag, no name, type 512, special 1 and 2, "M3" against "m3", and a missing unit.
const QByteArray kEstimate = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document/></general>
<item id="1" type="0" order="0" name="Darbs A" amount="2">
	<subitem id="10" order="0" type="64" name="Betons" unit="m3" count="1.5" price="10"/>
	<subitem id="11" order="1" type="32" name="Betons" unit="h" count="2" price="5"/>
	<subitem id="12" order="2" type="64" subitem_aux="1" name="Betons" unit="m3" count="1" price="1"/>
	<subitem id="13" order="3" type="64" unit="kg" count="1" price="1"/>
	<subitem id="14" order="4" type="512" name="Svešs"/>
	<subitem id="15" order="5" type="256" name="Transports" clx_type="T" clx_cat="K"/>
</item>
<item id="2" type="0" order="1" name="Darbs B" amount="3">
	<subitem id="20" order="0" type="64" name="Betons" unit="M3" count="1" price="10" special="1"/>
	<subitem id="21" order="1" type="64" name="Smiltis" unit="t" count="2" price="3" special="2"/>
	<subitem id="22" order="2" type="64" name="Betons" count="1" price="2.345"/>
</item>
</data_file>)";

// Lists a group's subitem ids in entry order, or "none" for a null group, so a failure shows
// exactly which ids differ.
QString Ids(const ResourceGroup *group)
{
    if (!group)
        return QStringLiteral("none");
    QStringList ids;
    for (const ResourceEntry &e : group->entries)
        ids << QString::number(e.subitemId);
    return ids.join(QLatin1Char(' '));
}

// Subitem 12, type 64 with `subitem_aux`, is keyed 0x10040: 64 plus 0x10000. Subitem 13 has no
// name and falls under the braced unnamed caption. The six groups are Betons under 64, 32 and
// 0x10040, the unnamed group, Smiltis and Transports.
TEST(EstimateByCost, GroupsByKindAndComposedName)
{
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kEstimate);
    CResourceGroups groups;
    groups.Build(*doc->GetDom());
    const QString unnamed = QStringLiteral("{%1}").arg(LoadString(kIdsUnnamed));
    const struct
    {
        int key;
        QString name;
        const char *ids;
    } rows[] = {
        {64, QStringLiteral("Betons"), "10 20 22"}, {32, QStringLiteral("Betons"), "11"},
        {0x10040, QStringLiteral("Betons"), "12"},  {64, unnamed, "13"},
        {64, QStringLiteral("Smiltis"), "21"},
    };
    for (const auto &r : rows) {
        const ResourceGroup *group = groups.Find(r.key, r.name);
        EXPECT_EQ(Ids(group), r.ids) << r.key << " " << qPrintable(r.name);
        if (group)
            EXPECT_EQ(group->name, r.name);
    }
    EXPECT_EQ(groups.Find(64, QStringLiteral("betons")), nullptr) << "keys compare exactly";
    EXPECT_EQ(groups.Groups(512).size(), 0u) << "not one of the eight kinds";
    EXPECT_EQ(groups.GroupCount(), 6);
    const ResourceGroup *transport = groups.Groups(256).begin()->second.get();
    // The display name puts `clx_type` and `clx_cat` before the name, separated by spaces.
    EXPECT_EQ(CResourceGroups::GroupDisplayName(*transport), "T K Transports");
    const ResourceGroup *concrete = groups.Find(64, QStringLiteral("Betons"));
    // Each entry also carries its parent item's id and name. Subitem 20 is the second "Betons"
    // entry and sits in item 2.
    EXPECT_EQ(concrete->entries[1].itemId, 2);
    EXPECT_EQ(concrete->entries[1].itemName, "Darbs B");

    EXPECT_EQ(CostKindRoots()[0].key, 64);
    EXPECT_EQ(CostKindRoots()[1].key, 0x10040);
    EXPECT_EQ(CostKindRoots()[7].captionId, kIdsAuxOtherCosts);
}

// Quantity is count × item amount. Subitem 10 gives 1.5 × 2 = 3 and cost 3 × 10 = 30. Special 1
// (subitem 20) adds 1 × 3 to the quantity but nothing to the cost. At two decimals subitem 22 adds
// 3 and matches 2.35 × 3 = 7.05, giving 37.05.
TEST(EstimateByCost, Totals)
{
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kEstimate);
    const struct
    {
        std::vector<int> ids;
        int decimals;
        double quantity, cost;
        const char *unit;
    } rows[] = {
        {{10}, 2, 3, 30, "m3"},
        {{10, 20}, 2, 6, 30, "m3"},       // special 1: quantity without sum; "M3" keeps "m3"
        {{10, 20, 22}, 2, 9, 37.05, " "}, // an empty unit differs
        {{10, 20, 22}, 4, 9, 37.04, " "}, // 2.345 x 3 rounds once
        {{21}, 2, 2, 6, "t"},             // special 2: the count and price x count
        {{22, 10}, 2, 6, 37.05, "m3"},    // the unit of the first, taken while empty
        {{99}, 2, 0, 0, ""},
    };
    // Id 99 is not in the document, so it adds nothing and leaves the unit empty.
    for (const auto &r : rows) {
        ResourceTotals totals;
        for (const int id : r.ids)
            AddEntryTotals(*doc, id, r.decimals, totals);
        EXPECT_NEAR(totals.quantity, r.quantity, 1e-9) << r.ids.size() << " " << r.decimals;
        EXPECT_NEAR(totals.cost, r.cost, 1e-9) << r.ids.size() << " " << r.decimals;
        EXPECT_EQ(totals.unit, r.unit) << r.ids.size() << " " << r.decimals;
    }
    // The text fills the string's placeholders with the cost at two decimals, the quantity through
    // `FormatNumber` with 4, and the unit.
    ResourceTotals totals{9, 37.05, QStringLiteral(" ")};
    EXPECT_EQ(ResourceTotalsText(totals),
              FillPercentS(LoadString(kIdsResourceTotals), {FormatFixed(37.05, 2), FormatNumber(9, 4), " "}));
    EXPECT_TRUE(ResourceTotalsText(totals).contains(FormatFixed(37.05, 2)));
}

// The new name is trimmed. Renaming is refused when the trimmed name is blank or equals the old
// name, and the document stays unmodified. Indices 0 and 2 select subitems 10 and 22, so subitem
// 20 keeps its name.
TEST(EstimateByCost, RenameInChosenItems)
{
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kEstimate);
    CResourceGroups groups;
    groups.Build(*doc->GetDom());
    ResourceGroup *group = groups.Find(64, QStringLiteral("Betons"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(CResourceGroups::Rename(*group, QStringLiteral(" Betons "), {0}));
    EXPECT_FALSE(CResourceGroups::Rename(*group, QStringLiteral("  "), {0}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(CResourceGroups::Rename(*group, QStringLiteral(" Betons B25 "), {0, 2}));
    EXPECT_EQ(group->name, "Betons B25");
    EXPECT_EQ(XmlAttr(doc->GetItemById(10), "name"), "Betons B25");
    EXPECT_EQ(XmlAttr(doc->GetItemById(20), "name"), "Betons") << "not chosen";
    EXPECT_EQ(XmlAttr(doc->GetItemById(22), "name"), "Betons B25");
    EXPECT_EQ(groups.Find(64, QStringLiteral("Betons")), group) << "the key stays";
    EXPECT_TRUE(doc->IsModified());
}

// `DeleteEntries` returns how many subitems it removed. It sets `removed` when the group is
// emptied and dropped, renumbers the remaining orders in each parent item, and clears the removed
// node from the document's cache.
TEST(EstimateByCost, DeleteFromChosenItems)
{
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kEstimate);
    CResourceGroups groups;
    groups.Build(*doc->GetDom());

    // Orders 0 1 2 3 4 5 less the one at 1 leave 0 1 2 3 4.
    bool removed = false;
    EXPECT_EQ(groups.DeleteEntries(*doc, groups.Find(32, QStringLiteral("Betons")), {0}, &removed), 1);
    EXPECT_TRUE(removed);
    EXPECT_EQ(groups.Find(32, QStringLiteral("Betons")), nullptr);
    QStringList orders;
    for (pugi::xml_node s = doc->GetItemById(1).child("subitem"); s; s = s.next_sibling("subitem"))
        orders << XmlAttr(s, "id") + QLatin1Char(':') + XmlAttr(s, "order");
    EXPECT_EQ(orders.join(QLatin1Char(' ')), "10:0 12:1 13:2 14:3 15:4");
    EXPECT_EQ(doc->FindCachedNode(11), nullptr);

    ResourceGroup *group = groups.Find(64, QStringLiteral("Betons"));
    // Deleting entries 0 and 2 removes subitems 10 and 22 and leaves 20 as the group's only entry.
    EXPECT_EQ(groups.DeleteEntries(*doc, group, {0, 2}, &removed), 2);
    EXPECT_FALSE(removed);
    EXPECT_EQ(Ids(groups.Find(64, QStringLiteral("Betons"))), "20");
    EXPECT_EQ(XmlAttr(doc->GetItemById(20), "order"), "0");
    EXPECT_EQ(XmlAttr(doc->GetItemById(21), "order"), "1");
    EXPECT_FALSE(doc->GetItemById(22));

    // A subitem without an order is not deleted.
    pugi::xml_node sand = doc->GetItemById(21);
    sand.remove_attribute("order");
    // Subitem 21 has lost its `order`, so the call returns 0 and the group is kept.
    EXPECT_EQ(groups.DeleteEntries(*doc, groups.Find(64, QStringLiteral("Smiltis")), {0}, &removed), 0);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(doc->GetItemById(21));
}

} // namespace
