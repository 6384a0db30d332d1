// The procurement model on both engines: the loads of both views, the
// per-order and accounted quantities of a resource group, the 110 % rule,
// the group write in one transaction, closed orders, added materials, the
// orders' own data and the items an added material may go under.
#include "actualcost/ProcurementModel.h"
#include "ActualCostTestSupport.h"
#include "ProcurementFixture.h"
#include "actualcost/DeFactoSeed.h"
#include "core/GlobalSettings.h"

#include <algorithm>

namespace {

class ProcurementModelTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        // Returning here keeps seeding off a database the base setup did not get ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        f = SeedProcurement(m_db);
        ASSERT_NE(f.doc, 0);
    }
    // Counts live rows for one resource and order; a group write must leave at most one.
    int LiveQuantities(int parent, int order)
    {
        return Count("tblDocsItemsExpensesIepirkumi", "[deleted]=0 AND [parent_id]=? AND [zidezarir]=?",
                     {parent, order});
    }
    double Quantity(int parent, int order)
    {
        return Field("SELECT [amount] FROM [tblDocsItemsExpensesIepirkumi] WHERE [deleted]=0 AND [parent_id]=? AND "
                     "[zidezarir]=?",
                     {parent, order}, "amount")
            .toDouble();
    }
    // Matches on name and unit, because the same name in two units forms two groups. The pointer
    // points into rows and is valid only while that vector is unchanged.
    const ProcurementResourceRow *Group(const std::vector<ProcurementResourceRow> &rows, const QString &name,
                                        const QString &unit)
    {
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const auto &row) { return row.name == name && row.unit == unit; });
        return it == rows.end() ? nullptr : &*it;
    }

    ProcurementFixture f;
};

TEST_P(ProcurementModelTest, AlphabeticalAndEstimateLoads)
{
    // The four groups are Cements kg, Krāsa kg, Krāsa l and Smilts t, ordered by name. Cement's 15
    // is 2 × 5 from work 1.1 plus 5 × 1 from work 1.2.
    const std::vector<ProcurementResourceRow> groups = LoadResourceGroup(&m_db, f.doc, 64, false);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups.front().name, "Cements");
    EXPECT_EQ(groups.back().name, "Smilts");
    const ProcurementResourceRow *cement = Group(groups, "Cements", "kg");
    ASSERT_NE(cement, nullptr);
    EXPECT_DOUBLE_EQ(cement->amount, 15);
    EXPECT_EQ(cement->idMin, f.cement11);
    EXPECT_FALSE(cement->custom);
    ASSERT_NE(Group(groups, "Krāsa", "l"), nullptr);
    EXPECT_TRUE(Group(groups, "Krāsa", "l")->custom);
    EXPECT_FALSE(Group(groups, "Krāsa", "kg")->custom);
    // The true flag returns no groups here, and no resource of kind 32 was seeded.
    EXPECT_TRUE(LoadResourceGroup(&m_db, f.doc, 64, true).empty());
    EXPECT_TRUE(LoadResourceGroup(&m_db, f.doc, 32, false).empty());

    for (const bool withCodes : {false, true}) {
        SCOPED_TRACE(withCodes);
        // Either flag lists both cement uses. Each amount is the item amount times the resource
        // amount, for example 2 × 5 = 10 for 1.1.
        const std::vector<ProcurementUseRow> uses = LoadResourceUses(&m_db, f.doc, f.cement11, withCodes);
        ASSERT_EQ(uses.size(), 2u);
        EXPECT_EQ(uses[0].npk, "1.1");
        EXPECT_DOUBLE_EQ(uses[0].amount, 10);
        EXPECT_EQ(uses[0].linkId, f.cement11);
        EXPECT_EQ(uses[1].npk, "1.2");
        EXPECT_DOUBLE_EQ(uses[1].amount, 5);
        EXPECT_EQ(uses[1].linkId, f.cement12);
    }

    // Parent 0 gives the top-level items. The section's id gives its three works in their order,
    // with 1.10 last.
    std::vector<ProcurementItemRow> top = LoadEstimateItems(&m_db, f.doc, 0, false);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].npk, "1");
    EXPECT_EQ(top[1].npk, "2");
    const std::vector<ProcurementItemRow> works = LoadEstimateItems(&m_db, f.doc, f.section, false);
    ASSERT_EQ(works.size(), 3u);
    EXPECT_EQ(works[0].npk, "1.1");
    EXPECT_EQ(works[0].code, "K-11");
    EXPECT_DOUBLE_EQ(works[0].amount, 2);
    EXPECT_EQ(works[0].codeItemId, f.work11);
    // With codes, items without a code are not shown.
    EXPECT_TRUE(LoadEstimateItems(&m_db, f.doc, 0, true).empty());
    EXPECT_EQ(LoadEstimateItems(&m_db, f.doc, f.section, true).size(), 3u);
}

TEST_P(ProcurementModelTest, ItemResourcesTakeTheSubtreeByNumberNotByPrefix)
{
    const auto names = [](const std::vector<ProcurementItemResourceRow> &rows) {
        QStringList list;
        for (const auto &row : rows)
            list << row.name + "/" + row.unit;
        return list;
    };
    // 1.1 never takes in 1.10.
    const std::vector<ProcurementItemResourceRow> coded = LoadItemResources(&m_db, f.doc, f.work11, true);
    // Work 1.1 gets its cement total of 2 × 5 = 10.
    EXPECT_EQ(names(coded), (QStringList{"Cements/kg", "Krāsa/kg"}));
    EXPECT_EQ(coded[0].parentCode, "K-11");
    EXPECT_DOUBLE_EQ(coded[0].totalAmount, 10);
    EXPECT_EQ(names(LoadItemResources(&m_db, f.doc, f.work110, true)), (QStringList{"Smilts/t"}));
    // The section takes every work below it.
    EXPECT_EQ(LoadItemResources(&m_db, f.doc, f.section, true).size(), 5u);
    // Without codes an item's own resources.
    const std::vector<ProcurementItemResourceRow> own = LoadItemResources(&m_db, f.doc, f.work12, false);
    EXPECT_EQ(names(own), (QStringList{"Cements/kg", "Krāsa/l"}));
    EXPECT_TRUE(own[1].custom);
    EXPECT_FALSE(own[0].custom);
    // The added paint's total is item amount 5 × 2 = 10.
    EXPECT_DOUBLE_EQ(own[1].totalAmount, 10);
    // The section has no resources of its own, so the load without codes is empty.
    EXPECT_TRUE(LoadItemResources(&m_db, f.doc, f.section, false).empty());
}

TEST_P(ProcurementModelTest, OrderQuantitiesSumOverTheGroupAndAccountedStandsAlone)
{
    CProcuredAmounts amounts;
    // Whole, starting from cement11, sums both cement members per order and adds both accounted
    // amounts.
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, 5, amounts));
    // Order 0 is 5 + 2 over the two members, not whichever row came last.
    EXPECT_EQ(amounts.m_amounts, (std::map<int, double>{{0, 7}, {1, 4}}));
    EXPECT_DOUBLE_EQ(amounts.m_dAccounted, 4 + 1.5);
    // SameItem from cement12 takes only the rows under work 1.2: orders 2 and 3, and 1.5
    // accounted.
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.doc, f.cement12, ProcurementGroup::SameItem, 5, amounts));
    EXPECT_EQ(amounts.m_amounts, (std::map<int, double>{{0, 2}, {1, 3}}));
    EXPECT_DOUBLE_EQ(amounts.m_dAccounted, 1.5);
    // Orders past the count are left out.
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, 1, amounts));
    // A count of 1 keeps only order 0.
    EXPECT_EQ(amounts.m_amounts, (std::map<int, double>{{0, 7}}));
    // Accounted without any procurement row.
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.doc, f.sand, ProcurementGroup::Whole, 5, amounts));
    EXPECT_TRUE(amounts.m_amounts.empty());
    EXPECT_DOUBLE_EQ(amounts.m_dAccounted, 2);
    // Single matches SameItem here because cement12 is the only cement row under 1.2.
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.doc, f.cement12, ProcurementGroup::Single, 5, amounts));
    EXPECT_EQ(amounts.m_amounts, (std::map<int, double>{{0, 2}, {1, 3}}));
}

// The estimate, the quantity already procured, the value being replaced in the edited order, the
// new value, and whether the check must refuse it.
struct LimitCase
{
    double estimate, procured, oldValue, newValue;
    bool refused;
};

TEST(ProcurementLimit, TenPercentOverTheEstimateAndNoMore)
{
    // The cases fit a cap of estimate × 1.1 on procured − old + new. Replacing 5 by 6 gives 10 − 5
    // + 6 = 11 and passes; 6.01 gives 11.01 and is refused. A zero estimate refuses any positive
    // amount.
    const LimitCase cases[] = {
        {10, 10, 0, 1, false},   // 5 + 5 + 1 = 11 is 110 %
        {10, 11, 0, 1.1, true},  // 1.1 more
        {10, 10, 0, 1.1, true},  // 11.1
        {10, 10, 5, 6, false},   // replacing 5 by 6 in an order
        {10, 10, 5, 6.01, true}, // just over
        {10, 50, 0, 0, false},   // zero is never refused
        {0, 0, 0, 0.001, true},  // nothing in the estimate
        {0, 3, 3, 0, false},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.estimate << " " << c.procured << " " << c.oldValue << " " << c.newValue);
        EXPECT_EQ(ExceedsProcurementLimit(c.estimate, c.procured, c.oldValue, c.newValue), c.refused);
    }
}

TEST_P(ProcurementModelTest, GroupWriteLeavesOneLiveRowOrNothingChanged)
{
    // Typed on the group: order 0 lives on the target member only.
    ASSERT_TRUE(StoreProcuredAmount(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, f.cement12, 0, 4));
    // The whole-group write of 4 to cement12 removed cement11's order 0 row, leaving one live row
    // for the group.
    EXPECT_EQ(LiveQuantities(f.cement11, 0), 0);
    EXPECT_EQ(LiveQuantities(f.cement12, 0), 1);
    EXPECT_DOUBLE_EQ(Quantity(f.cement12, 0), 4);
    // A new order's row is made.
    ASSERT_TRUE(StoreProcuredAmount(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, f.cement11, 3, 1.25));
    EXPECT_DOUBLE_EQ(Quantity(f.cement11, 3), 1.25);

    // The upsert fails after the other member's row was removed: both stay.
    const int row = Field("SELECT [id] FROM [tblDocsItemsExpensesIepirkumi] WHERE [deleted]=0 AND [parent_id]=? AND "
                          "[zidezarir]=1",
                          {f.cement12}, "id")
                        .toInt();
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblDocsItemsExpensesIepirkumi", row));
    EXPECT_FALSE(StoreProcuredAmount(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, f.cement12, 1, 9));
    // One live row on cement11 shows its removal was rolled back; 3 shows cement12's row kept its
    // old value.
    EXPECT_EQ(LiveQuantities(f.cement11, 1), 1);
    EXPECT_DOUBLE_EQ(Quantity(f.cement12, 1), 3);

    // Zero removes the order's quantity of the row.
    ASSERT_TRUE(StoreProcuredAmount(&m_db, f.doc, f.cement11, ProcurementGroup::Single, f.cement11, 1, 0));
    EXPECT_EQ(LiveQuantities(f.cement11, 1), 0);
    EXPECT_EQ(LiveQuantities(f.cement12, 1), 1);
}

TEST_P(ProcurementModelTest, ClosedOrdersLiveOnTheirOwnRows)
{
    // Maps are keyed by order with value 1; no row is closed yet.
    ProcurementPeriods periods = LoadPeriods(&m_db, f.doc);
    EXPECT_EQ(periods.count, 5);
    EXPECT_EQ(periods.visible, (std::map<int, int>{{0, 1}}));
    EXPECT_TRUE(periods.closed.empty());
    // The last order, never saved and not shown in the orders.
    ASSERT_TRUE(SetOrderClosed(&m_db, f.doc, 4, true));
    ASSERT_TRUE(SetOrderClosed(&m_db, f.doc, 0, true));
    periods = LoadPeriods(&m_db, f.doc);
    EXPECT_EQ(periods.closed, (std::map<int, int>{{0, 1}, {4, 1}}));
    // Two rows only: closing order 0 reused its existing row, and order 4 got a new one.
    EXPECT_EQ(Count("tblIepirkumiPeriods", "[doc_id]=? AND [deleted]=0", {f.doc}), 2);
    ASSERT_TRUE(SetOrderClosed(&m_db, f.doc, 4, false));
    // Reopening order 4 drops it from the closed map.
    EXPECT_EQ(LoadPeriods(&m_db, f.doc).closed, (std::map<int, int>{{0, 1}}));
    // Another object's orders stay apart; a missing object has none.
    EXPECT_TRUE(LoadPeriods(&m_db, f.doc + 1000).closed.empty());
    EXPECT_EQ(LoadPeriods(&m_db, f.doc + 1000).count, 0);

    // Of modes 0–3, only mode 0 allows reopening an order.
    const std::pair<int, bool> modes[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto &[mode, reopens] : modes)
        EXPECT_EQ(MayReopenOrder(mode), reopens) << mode;
}

TEST_P(ProcurementModelTest, AddedMaterialsStayListedAndTouchOnlyTheirOwnRows)
{
    // The total divided by the count, 10 / 5 = 2. A count of 0 returns the total unchanged.
    EXPECT_DOUBLE_EQ(AddedMaterialPerUnit(10, 5), 2);
    EXPECT_DOUBLE_EQ(AddedMaterialPerUnit(10, 0), 10);
    // Placed under work 1.2, whose amount is 5, at 2 per unit, so the group reads back 2 × 5 = 10.
    const int added = InsertAddedMaterial(&m_db, f.doc, f.work12, f.work12, 64, AddedMaterialPerUnit(10, 5),
                                          QStringLiteral("gab"), QStringLiteral("nenosaukts"));
    ASSERT_NE(added, 0);
    std::vector<ProcurementResourceRow> groups = LoadResourceGroup(&m_db, f.doc, 64, false);
    ASSERT_NE(Group(groups, "nenosaukts", "gab"), nullptr);
    EXPECT_TRUE(Group(groups, "nenosaukts", "gab")->custom);
    EXPECT_DOUBLE_EQ(Group(groups, "nenosaukts", "gab")->amount, 10);

    // Renaming through the whole group moves it to the new name and keeps the same idMin.
    ASSERT_TRUE(RenameAddedMaterial(&m_db, f.doc, added, ProcurementGroup::Whole, QStringLiteral("Līme")));
    groups = LoadResourceGroup(&m_db, f.doc, 64, false);
    EXPECT_EQ(Group(groups, "nenosaukts", "gab"), nullptr);
    ASSERT_NE(Group(groups, "Līme", "gab"), nullptr);
    EXPECT_EQ(Group(groups, "Līme", "gab")->idMin, added);
    // An estimate resource is never renamed.
    EXPECT_FALSE(RenameAddedMaterial(&m_db, f.doc, f.cement11, ProcurementGroup::Whole, QStringLiteral("X")));
    // The refused rename left both cement rows named Cements.
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[name_clx]='Cements'"), 2);

    // Refused while procured; deleted after.
    ASSERT_TRUE(StoreProcuredAmount(&m_db, f.doc, added, ProcurementGroup::Single, added, 2, 1));
    EXPECT_EQ(DeleteAddedMaterial(&m_db, f.doc, added, ProcurementGroup::Whole), MaterialDelete::Procured);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[id]=? AND [deleted]=0", {added}), 1);

    // The added paint goes; the estimate's paint of the same name stays.
    EXPECT_EQ(DeleteAddedMaterial(&m_db, f.doc, f.paintAdded, ProcurementGroup::Whole), MaterialDelete::Deleted);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[id]=? AND [deleted]=1", {f.paintAdded}), 1);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[id]=? AND [deleted]=0", {f.paintEstimate}), 1);
    EXPECT_EQ(DeleteAddedMaterial(&m_db, f.doc, f.paintEstimate, ProcurementGroup::Whole), MaterialDelete::Failed);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[id]=? AND [deleted]=0", {f.paintEstimate}), 1);
}

TEST_P(ProcurementModelTest, OrderRowsCountAndVisibility)
{
    // The third argument is returned for an object that has none saved; the seeded object also
    // holds 5.
    EXPECT_EQ(LoadOrderCount(&m_db, f.doc, 5), 5);
    EXPECT_EQ(LoadOrderCount(&m_db, f.doc + 1000, 5), 5);
    ASSERT_TRUE(SetOrderCount(&m_db, f.doc, 7));
    EXPECT_EQ(LoadOrderCount(&m_db, f.doc, 5), 7);

    // Order 6 has no row until it is saved.
    EXPECT_FALSE(LoadOrderRow(&m_db, f.doc, 6).exists);
    ProcurementOrderRow row;
    row.date = 45123;
    // Quotes and an apostrophe check that the company text round-trips intact.
    row.company = QStringLiteral("SIA \"Būve\" un O'Hara");
    row.defaultCompany = false;
    row.partnerId = f.partner;
    row.deliveryAddress = QStringLiteral("Rīga");
    row.comments = QStringLiteral("Piezīmes");
    ASSERT_TRUE(SaveOrderRow(&m_db, f.doc, 6, row));
    // Saving twice still leaves one row for order 6, so the second save updates it.
    ASSERT_TRUE(SaveOrderRow(&m_db, f.doc, 6, row));
    const ProcurementOrderRow stored = LoadOrderRow(&m_db, f.doc, 6);
    EXPECT_TRUE(stored.exists);
    EXPECT_EQ(stored.date, 45123);
    EXPECT_EQ(stored.company, row.company);
    // The partner's name is read through partnerId from the seed's partner.
    EXPECT_EQ(stored.partnerName, "SIA Koks");
    EXPECT_EQ(stored.comments, "Piezīmes");
    // A saved order row is not visible unless that is set.
    EXPECT_FALSE(stored.visible);
    EXPECT_EQ(Count("tblIepirkumiPeriods", "[doc_id]=? AND [period]=6", {f.doc}), 1);

    // A ticked order that was never saved gets its row; an unticked one none.
    ASSERT_TRUE(SetOrderVisible(&m_db, f.doc, 5, true));
    EXPECT_TRUE(LoadOrderRow(&m_db, f.doc, 5).visible);
    ASSERT_TRUE(SetOrderVisible(&m_db, f.doc, 3, false));
    EXPECT_FALSE(LoadOrderRow(&m_db, f.doc, 3).exists);
    // Unticking order 0 clears its visibility but keeps its saved row.
    ASSERT_TRUE(SetOrderVisible(&m_db, f.doc, 0, false));
    EXPECT_FALSE(LoadOrderRow(&m_db, f.doc, 0).visible);
    EXPECT_TRUE(LoadOrderRow(&m_db, f.doc, 0).exists);
}

TEST_P(ProcurementModelTest, ItemChoicesFollowTheEstimateDepthFirst)
{
    QStringList order;
    for (const ProcurementChoiceRow &row : LoadItemChoices(&m_db, f.doc))
        order << row.npk;
    // Depth first by each item's order, so 1.10 comes after 1.2 and work 2 comes last.
    EXPECT_EQ(order, (QStringList{"1", "1.1", "1.2", "1.10", "2"}));
    // Another object's document yields no choices.
    EXPECT_TRUE(LoadItemChoices(&m_db, f.doc + 1000).empty());
}

// Each model test runs once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, ProcurementModelTest, BothEngines(), EngineParamName);

} // namespace
