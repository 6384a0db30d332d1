/*
 * Checks how a built price-offer model becomes grid columns, header groups, and cell texts and
 * colours. Built attaches a CPriceOffersData to a document parsed from OffersXml and to its tree,
 * then builds it. BuildPriceOfferColumns reads that model, including the offer order and the
 * totals mode kept in its settings. The cell test needs no document: it fills CPriceOfferItem
 * alternatives and a CAltSettings by hand and calls PriceOfferCellText and PriceOfferCellLook
 * directly.
 */
#include "docdialogs/PriceOffersColumns.h"

#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// Offers are compared by the int form of ResourceKeyOf over the name, which is the value the
// checks below match against GetId().
int OfferId(const char *name)
{
    return int(ResourceKeyOf(QString::fromUtf8(name), QString()));
}

// A work of D's with offers A, B and C; B hidden; the stored positions
// 4 to 7.
QByteArray OffersXml(const QByteArray &settings)
{
    // QString::arg fills the lowest remaining placeholder first, so the five calls bind %1 to A,
    // %2 to B, %3 to C, %4 to the raw settings attributes and %5 to D, the work's own
    // subcontractor, stored at position 4.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>"
               "<alt_settings %4><alt_hidden id=\"%2\"/><alt_order id=\"%5\" order=\"4\"/>"
               "<alt_order id=\"%1\" order=\"5\"/>"
               "<alt_order id=\"%2\" order=\"6\"/><alt_order id=\"%3\" order=\"7\"/></alt_settings></general>"
               "<item id=\"100\" order=\"0\" type=\"1\" name=\"K\">"
               " <item id=\"101\" order=\"0\" type=\"0\" name=\"W\" amount=\"2\" subcontractor=\"D\">"
               "  <subitem id=\"1011\" order=\"0\" type=\"64\" count=\"1\" price=\"10\"/>"
               "  <item_alt id=\"1020\" subcontractor=\"A\"><subitem id=\"1021\" type=\"64\" count=\"1\" "
               "price=\"8\"/></item_alt>"
               "  <item_alt id=\"1030\" subcontractor=\"B\"><subitem id=\"1031\" type=\"64\" count=\"1\" "
               "price=\"12\"/></item_alt>"
               "  <item_alt id=\"1040\" subcontractor=\"C\"><subitem id=\"1041\" type=\"64\" count=\"1\" "
               "price=\"30\"/></item_alt>"
               " </item>"
               "</item></data_file>")
        .arg(OfferId("A"))
        .arg(OfferId("B"))
        .arg(OfferId("C"))
        .arg(QString::fromUtf8(settings))
        .arg(OfferId("D"))
        .toUtf8();
}

struct Built
{
    // doc is declared before tree, and members initialise in declaration order, so *doc exists
    // when tree is built from it; Attach must come before Build.
    explicit Built(const QByteArray &xml) : doc(DocFromXml(xml)), tree(*doc)
    {
        model.Attach(doc.get(), nullptr, &tree);
        model.Build();
    }
    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CPriceOffersData model;
};

} // namespace

TEST(PriceOffersColumns, HiddenOffersUseUpAPositionAndGetNoColumns)
{
    ScopedAppState state;
    Built b(OffersXml("totals_mode=\"0\""));
    const CPriceOffersLayout layout = BuildPriceOfferColumns(b.model);
    // The stored positions 4 to 7 renumber from 0 in stored order: D 4 to 0, A 5 to 1, B 6 to 2, C
    // 7 to 3. Hidden B keeps its slot, so C is 3, but B has no entry.
    const std::map<int, int> expected{{OfferId("D"), 0}, {OfferId("A"), 1}, {OfferId("C"), 3}};
    EXPECT_EQ(b.model.GetSettings().order, expected);
    // Stored: the document's settings read back give the same positions.
    CAltSettings stored;
    // Build has written the renumbered order back into the document's alt_settings, so loading
    // them gives the same map.
    ASSERT_TRUE(stored.Load(*b.doc->GetDom()));
    EXPECT_EQ(stored.order, expected);
    // There is one group per shown offer: D first, then A and C.
    ASSERT_EQ(layout.groups.size(), 3u);
    EXPECT_EQ(layout.groups[1].caption, QStringLiteral("A"));
    EXPECT_EQ(layout.groups[2].caption, QStringLiteral("C"));
    for (const CPriceOfferColumn &c : layout.columns)
        EXPECT_NE(c.offer->GetId(), OfferId("B"));
}

TEST(PriceOffersColumns, ColumnsPerOfferByTotalsModeAndSpecial)
{
    ScopedAppState state;
    struct Case
    {
        const char *settings;
        std::vector<int> types; // of offer A
        // This is the width of offer A's header group. Each extra column adds 80: 440 + 80 = 520
        // for mode 1, and 440 + 5 × 80 = 840 for mode 2.
        int groupWidth;
    } cases[] = {
        {"totals_mode=\"0\"", {3, 4, 5, 1, 7, 9, 11}, 440},
        {"totals_mode=\"1\"", {3, 4, 5, 1, 7, 9, 11, 12}, 520},
        {"totals_mode=\"2\"", {3, 4, 5, 1, 7, 9, 11, 6, 2, 8, 10, 12}, 840},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        Built b(OffersXml(c.settings));
        const CPriceOffersLayout layout = BuildPriceOfferColumns(b.model);
        std::vector<int> types;
        for (const CPriceOfferColumn &column : layout.columns)
            if (column.offer && column.offer->GetId() == OfferId("A"))
                types.push_back(column.type);
        EXPECT_EQ(types, c.types);
        // The offer records the index of its header group in m_nGroupColumn.
        EXPECT_EQ(layout.groups.at(b.model.LookupOffer(OfferId("A"))->m_nGroupColumn).width, c.groupWidth);
    }
    // An offer given as one labour sum per unit: no rate and norm, labour
    // typed per unit; comparing adds the difference column last.
    Built b(OffersXml("totals_mode=\"0\" compare=\"1\""));
    CPriceOffer *a = b.model.LookupOffer(OfferId("A"));
    // The flag is set after Build and before BuildPriceOfferColumns, so the layout built next sees
    // it.
    a->m_nSpecial = 1;
    const CPriceOffersLayout layout = BuildPriceOfferColumns(b.model);
    const auto first = std::find_if(layout.columns.begin(), layout.columns.end(),
                                    [a](const CPriceOfferColumn &c) { return c.offer == a; });
    ASSERT_NE(first, layout.columns.end());
    EXPECT_EQ(first->type, int(pocLabourUnit));
    // Dropping rate and norm leaves the group 120 narrower than the 440 of an ordinary offer in
    // mode 0.
    EXPECT_EQ(layout.groups.at(a->m_nGroupColumn).width, 320);
    // With compare set, the difference column is the last column and forms its own last group, 80
    // wide.
    EXPECT_EQ(layout.columns.back().type, int(pocDelta));
    EXPECT_EQ(layout.groups.back().width, 80);
    // A per-unit labour cell is editable only for a special offer; a total is not editable for an
    // ordinary one.
    EXPECT_TRUE(IsPriceOfferColumnEditable(pocLabourUnit, 1));
    EXPECT_FALSE(IsPriceOfferColumnEditable(pocLabourUnit, 0));
    EXPECT_FALSE(IsPriceOfferColumnEditable(pocTotal, 0));
}

TEST(PriceOffersColumns, CellTextsAndColours)
{
    CAltSettings s;
    // compare1 and compare2 are the alternative keys the difference column subtracts; below, keys
    // 1 and 2 give 30 − 20 = 10.
    s.compare = 1;
    s.compare1 = 1;
    s.compare2 = 2;
    s.compare_clr_diff_up = 1;
    s.compare_clr_diff_up_perc = 10;
    CPriceOffer cheap, dear;
    cheap.Set(QStringLiteral("A"), QString());
    dear.Set(QStringLiteral("B"), QString());
    CPriceOfferItem work(1, kNoTreeItem, nullptr, 0);
    CPriceOfferItem category(2, kNoTreeItem, nullptr, 1);
    for (CPriceOfferItem *entry : {&work, &category}) {
        CPriceOfferAlt &a = entry->m_alts[cheap.GetId()];
        a.m_dMaterialsUnit = 8;
        a.m_dLabourRate = 5;
        a.m_dLabourCount = 1.23456;
        a.m_nMin = 1;
        a.m_nDefault = 1;
        CPriceOfferAlt &b = entry->m_alts[dear.GetId()];
        b.m_dMaterialsUnit = 12;
        b.m_nMax = 1;
    }
    const CPriceOfferColumn materials{&cheap, pocMaterialsUnit, 60};
    const CPriceOfferColumn rate{&cheap, pocLabourRate, 60};
    const CPriceOfferColumn norm{&cheap, pocLabourNorm, 60};
    const CPriceOfferColumn dearTotal{&dear, pocUnitTotal, 80};
    EXPECT_EQ(*PriceOfferCellText(work, materials, s), FormatFixed(8, 2));
    EXPECT_EQ(*PriceOfferCellText(work, rate, s), FormatFixed(5, 2));
    EXPECT_EQ(*PriceOfferCellText(category, rate, s), QString());
    // The norm shows four decimals, so 1.23456 rounds to 1.2346.
    EXPECT_EQ(*PriceOfferCellText(work, norm, s), FormatNumber(1.2346, 4));
    CPriceOffer absent;
    absent.Set(QStringLiteral("Z"), QString());
    // An offer with no alternative on the item yields no value at all, unlike the category's empty
    // rate text.
    EXPECT_FALSE(PriceOfferCellText(work, {&absent, pocMaterialsUnit, 60}, s));

    CPriceOfferCellLook look = PriceOfferCellLook(work, materials, false, QString(), s);
    EXPECT_EQ(look.background, AltSettingsColor(s.clr_min_clr));
    EXPECT_EQ(look.text, AltSettingsColor(s.clr_default_clr));
    EXPECT_FALSE(look.bold);
    look = PriceOfferCellLook(category, materials, false, QString(), s);
    EXPECT_EQ(look.background, AltSettingsColor(s.clr_min_clr_cat));
    look = PriceOfferCellLook(work, dearTotal, true, QString(), s);
    EXPECT_EQ(look.background, AltSettingsColor(s.clr_max_clr_cat));
    EXPECT_TRUE(look.bold);
    // Switching clr_min off leaves the lowest cell uncoloured, which shows as an invalid QColor.
    s.clr_min = 0;
    EXPECT_EQ(PriceOfferCellLook(work, materials, false, QString(), s).background, QColor());

    // The difference of the compared totals: 1 costs 30, 2 costs 20.
    CPriceOfferItem compared(3, kNoTreeItem, nullptr, 0);
    compared.m_alts[1].m_dMaterialsSum = 30;
    compared.m_alts[2].m_dMaterialsSum = 20;
    const CPriceOfferColumn delta{nullptr, pocDelta, 80};
    EXPECT_EQ(*PriceOfferCellText(compared, delta, s), FormatFixed(10, 2));
    // A rise of 10 exceeds 10 percent of either total, which gives the rise background; the passed
    // text "-1" gets the negative text colour.
    look = PriceOfferCellLook(compared, delta, true, QStringLiteral("-1"), s);
    EXPECT_EQ(look.background, AltSettingsColor(s.compare_clr_diff_up_clr));
    EXPECT_EQ(look.text, AltSettingsColor(s.compare_clr_neg_clr));
    // Against a zero total: no percentage, the read-only grey stays.
    compared.m_alts[2].m_dMaterialsSum = 0;
    look = PriceOfferCellLook(compared, delta, true, QString(), s);
    // Against a zero total no percentage is taken, so the grey read-only background of the
    // difference cell stays.
    EXPECT_EQ(look.background, QColor(240, 240, 240));
    compared.m_alts.erase(2);
    // Without the second compared alternative, the difference has no value.
    EXPECT_FALSE(PriceOfferCellText(compared, delta, s));
}
