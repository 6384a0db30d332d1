// The procurement model on the generator's objects (built with the
// benchmarks, which hold the generator).
#include "ActualCostTestSupport.h"
#include "actualcost/ProcurementModel.h"
#include "bench/ActualCostGenerator.h"

namespace {

using ProcurementGeneratedTest = ActualCostDbTest;

// The generator's objects: the alphabetical groups agree with bare sums.
TEST_P(ProcurementGeneratedTest, GeneratedObjectGroupsAgreeWithBareSums)
{
    // A small generated object that still spans several materials, partners and lines. Orders keep
    // the shape's default, which LoadPeriods must report.
    ActualCostShape shape;
    shape.objects = 1;
    shape.estimate = EstimateShape{3, 30, 4, 1};
    shape.partners = 5;
    shape.materials = 7;
    shape.accountGroups = 2;
    shape.accountsPerGroup = 3;
    shape.pprLines = 250;
    shape.employees = 4;
    shape.timePeriods = 3;
    // An empty return from the generator means success.
    ASSERT_TRUE(GenerateActualCost(m_db, shape).isEmpty());
    // Takes the highest document id as the generated object.
    const int doc = Field("SELECT MAX([id]) AS [id] FROM [tblDocs]", {}, "id").toInt();
    const ProcurementPeriods periods = LoadPeriods(&m_db, doc);
    EXPECT_EQ(periods.count, shape.orders);
    double procured = 0, accounted = 0;
    int rows = 0;
    // For each resource kind, each group's idMin is loaded with Whole so the sum covers every
    // member of the group.
    for (const int kind : {32, 64, 128, 256}) {
        for (const ProcurementResourceRow &group : LoadResourceGroup(&m_db, doc, kind, false)) {
            CProcuredAmounts amounts;
            ASSERT_TRUE(LoadProcuredAmounts(&m_db, doc, group.idMin, ProcurementGroup::Whole, periods.count, amounts));
            for (const auto &[order, amount] : amounts.m_amounts)
                procured += amount;
            accounted += amounts.m_dAccounted;
            ++rows;
        }
    }
    EXPECT_GT(rows, 0);
    const auto sum = [&](const QString &sql) { return Field(sql, {doc}, "s").toDouble(); };
    // The SQL repeats the model's filters: live rows, subitem_aux 0 or null, the four types and a
    // non-empty name_clx. Its zidezarir bound plays the part of the order count passed to
    // LoadProcuredAmounts.
    EXPECT_NEAR(procured,
                sum("SELECT SUM(EI.[amount]) AS [s] FROM [tblDocsItemsExpensesIepirkumi] EI INNER JOIN "
                    "[tblDocsItemsExpenses] E ON EI.[parent_id] = E.[id] WHERE EI.[deleted]=0 AND E.[deleted]=0 AND "
                    "COALESCE(E.[subitem_aux], 0)=0 AND E.[type] IN (32, 64, 128, 256) AND LENGTH(E.[name_clx]) > 0 "
                    "AND EI.[doc_id]=? AND "
                    "EI.[zidezarir] < 6"),
                1e-6);
    // Accounted lines carry no order, so this sum has no order bound and filters on the resource's
    // document.
    EXPECT_NEAR(
        accounted,
        sum("SELECT SUM(P.[amount]) AS [s] FROM [tblPPR] P INNER JOIN [tblDocsItemsExpenses] E ON "
            "P.[expenses_id] = E.[id] WHERE P.[deleted]=0 AND E.[deleted]=0 AND COALESCE(E.[subitem_aux], 0)=0 AND "
            "E.[type] IN (32, 64, 128, 256) AND LENGTH(E.[name_clx]) > 0 AND E.[doc_id]=?"),
        1e-6);
}

// Runs every test on each engine that BothEngines yields.
INSTANTIATE_TEST_SUITE_P(Engines, ProcurementGeneratedTest, BothEngines(), EngineParamName);

} // namespace
