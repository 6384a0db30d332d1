/*
 * Tests the price profile functions on a small estimate. Adding a profile snapshots each record's
 * price into price_profile children, applying one restores those prices, and deleting one removes
 * its entries. ProfileFixture parses the estimate and builds the tree and calculator that
 * AddPriceProfile needs for category amounts. Entry and CategorySubitem read the results back from
 * the DOM.
 */
#include "catalog/PriceProfiles.h"

#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"

#include <gtest/gtest.h>

namespace {

// A category whose own labour record has no price and which lacks the
// other kinds, with a work below it.
const QByteArray kEstimate = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document/></general>
<item id="1" type="1" order="0" name="Kategorija">
	<subitem id="10" order="0" type="32" name="Alga kategorijai" count="1"/>
	<item id="2" type="0" order="0" name="Darbs" amount="2">
		<subitem id="20" order="0" type="64" name="Bloki" count="4" price="5.5" price_group="1"/>
		<subitem id="21" order="1" type="32" name="Alga" count="3" price="10" price_ex="5*2"/>
		<subitem id="22" order="2" type="128" name="Celtnis" count="1"/>
	</item>
</item>
</data_file>)";

// Members are built in declaration order, so doc exists before tree and calc, which both take it.
struct ProfileFixture
{
    ProfileFixture() : doc(DocFromXml(kEstimate)), tree(*doc), calc(doc.get(), &tree) {}
    pugi::xml_node DataFile() const { return doc->GetDom()->child("data_file"); }
    pugi::xml_node Node(int id) const { return doc->GetItemById(id); }
    // "price/virtual/name/group/formula" of the subitem's entry, "none" without one.
    QString Entry(pugi::xml_node subitem, int profile) const
    {
        // Only the first entry with the given profile_id is reported, and any attribute missing
        // from it shows as "-".
        for (pugi::xml_node e = subitem.child("price_profile"); e; e = e.next_sibling("price_profile")) {
            if (XmlAttr(e, "profile_id").toInt() != profile)
                continue;
            return QStringList{XmlAttr(e, "price", "-"), XmlAttr(e, "category_virtual", "-"), XmlAttr(e, "name", "-"),
                               XmlAttr(e, "price_group", "-"), XmlAttr(e, "price_ex", "-")}
                .join(QLatin1Char('/'));
        }
        return QStringLiteral("none");
    }
    // Returns the first direct subitem of category 1 with the given type, or a null node.
    pugi::xml_node CategorySubitem(int kind) const
    {
        for (pugi::xml_node s = Node(1).child("subitem"); s; s = s.next_sibling("subitem"))
            if (XmlAttr(s, "type").toInt() == kind)
                return s;
        return {};
    }

    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CEstimateCalc calc;
};

TEST(PriceProfiles, AddCopiesPricesAndCategoryAmounts)
{
    ProfileFixture f;
    EXPECT_FALSE(PriceProfilesRoot(f.DataFile(), false));
    // The first profile gets id 0, and the profiles root element is created by this same call.
    EXPECT_EQ(AddPriceProfile(*f.doc, f.calc), 0);
    ASSERT_TRUE(PriceProfilesRoot(f.DataFile(), false)) << "made on the first add";
    const std::vector<PriceProfileInfo> profiles = ReadPriceProfiles(f.DataFile());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].id, 0);
    EXPECT_EQ(profiles[0].type, 0);
    EXPECT_EQ(profiles[0].date, PriceProfileToday());
    EXPECT_TRUE(f.doc->IsModified());

    // The category got the kinds it lacked, count 1, after its own record.
    const pugi::xml_node materials = f.CategorySubitem(64);
    ASSERT_TRUE(materials);
    EXPECT_EQ(XmlAttr(materials, "count"), "1");
    EXPECT_EQ(XmlAttr(materials, "order"), "1");
    EXPECT_EQ(XmlAttr(f.CategorySubitem(128), "order"), "2");
    // Kind 256 is added too, even though the estimate holds no record of it.
    EXPECT_EQ(XmlAttr(f.CategorySubitem(256), "order"), "3");
    EXPECT_TRUE(f.doc->FindCachedNode(XmlAttr(materials, "id").toInt())) << "cached";

    // Virtual entries hold the category's amounts: materials 2 x 4 x 5.5,
    // labour 2 x 3 x 10.
    EXPECT_EQ(f.Entry(materials, 0), "44.00/1/-/-/-");
    EXPECT_EQ(f.Entry(f.Node(10), 0), "60.00/1/-/-/-");
    // Record 22 has no price, so the category total for kind 128 is 0.00.
    EXPECT_EQ(f.Entry(f.CategorySubitem(128), 0), "0.00/1/-/-/-");
    // A real entry copies the price text as written, together with name, price_group and price_ex,
    // and has no category_virtual.
    EXPECT_EQ(f.Entry(f.Node(20), 0), "5.5/-/Bloki/1/-");
    EXPECT_EQ(f.Entry(f.Node(21), 0), "10/-/Alga/-/5*2");
    EXPECT_EQ(f.Entry(f.Node(22), 0), "none") << "a work's record without a price";

    EXPECT_EQ(AddPriceProfile(*f.doc, f.calc), 1) << "the largest id plus 1";
    EXPECT_EQ(f.Entry(f.Node(20), 1), "5.5/-/Bloki/1/-");
    int materialsCount = 0;
    for (pugi::xml_node s = f.Node(1).child("subitem"); s; s = s.next_sibling("subitem"))
        materialsCount += XmlAttr(s, "type").toInt() == 64;
    EXPECT_EQ(materialsCount, 1) << "the second add creates nothing";
}

TEST(PriceProfiles, ApplyRestoresPricesAndDeleteRemovesEntries)
{
    ProfileFixture f;
    ASSERT_EQ(AddPriceProfile(*f.doc, f.calc), 0);
    const pugi::xml_node materials = f.CategorySubitem(64);
    // Every field the profile keeps is changed, and a priced subitem with no entry is added, all
    // before applying.
    XmlSetAttr(materials, "price", QStringLiteral("7"), true);
    XmlSetAttr(f.Node(20), "price", QStringLiteral("99"), true);
    XmlSetAttr(f.Node(20), "name", QStringLiteral("Citi bloki"), true);
    XmlRemoveAttr(f.Node(20), "price_group", true);
    XmlRemoveAttr(f.Node(21), "price_ex", true);
    const pugi::xml_node later = f.doc->CreateNode(f.Node(2), "subitem", QStringLiteral("Vēlāk"));
    XmlSetAttr(later, "price", QStringLiteral("8"), true);
    // Record 20's cached node is reloaded so it holds 99 before the apply.
    f.doc->FindCachedNode(XmlAttr(f.Node(20), "id").toInt())->Load();

    // The apply restores six entries: four virtual ones on the category's records 10, 64, 128 and
    // 256, plus those of records 20 and 21. Record 22 has none.
    EXPECT_EQ(ApplyPriceProfile(*f.doc, 0), 6);
    EXPECT_EQ(XmlAttr(f.Node(20), "price"), "5.5");
    EXPECT_EQ(XmlAttr(f.Node(20), "name"), "Bloki");
    EXPECT_EQ(XmlAttr(f.Node(20), "price_group"), "1");
    EXPECT_DOUBLE_EQ(dynamic_cast<CSubitemInfo *>(f.doc->FindCachedNode(20))->m_dPrice, 5.5) << "cache reloaded";
    EXPECT_EQ(XmlAttr(f.Node(21), "price_ex"), "5*2");
    EXPECT_EQ(XmlAttr(materials, "price", "removed"), "removed") << "a virtual entry removes the price";
    EXPECT_EQ(XmlAttr(later, "price"), "8") << "no entry: the price stays";

    ASSERT_EQ(AddPriceProfile(*f.doc, f.calc), 1);
    // Deleting an unknown id returns false and changes nothing.
    EXPECT_FALSE(DeletePriceProfile(*f.doc, 5));
    EXPECT_TRUE(DeletePriceProfile(*f.doc, 0));
    EXPECT_EQ(ReadPriceProfiles(f.DataFile()).size(), 1u);
    EXPECT_EQ(XmlSelectNodes(f.DataFile(), "//price_profile[@profile_id='0']").size(), 0u);
    EXPECT_EQ(f.Entry(f.Node(20), 1), "5.5/-/Bloki/1/-") << "the other profile's entries stay";
    EXPECT_EQ(ApplyPriceProfile(*f.doc, 0), 0) << "a deleted profile has no entries";
    EXPECT_TRUE(DeletePriceProfile(*f.doc, 1));
    // With the last profile deleted, no entries remain anywhere in the document.
    EXPECT_EQ(XmlSelectNodes(f.DataFile(), "//subitem/price_profile").size(), 0u);
}

} // namespace
