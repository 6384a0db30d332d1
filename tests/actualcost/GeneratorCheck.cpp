// The actual-cost generator of the benchmarks writes its database on both
// engines (built with the benchmarks, which hold the generator).
#include "ActualCostTestSupport.h"
#include "bench/ActualCostGenerator.h"
#include "platform/MessageBox.h"

namespace {

using ActualCostGeneratorTest = ActualCostDbTest;

TEST_P(ActualCostGeneratorTest, WritesEveryTable)
{
    ActualCostShape shape;
    shape.objects = 2;
    shape.estimate = EstimateShape{3, 30, 4, 1};
    shape.partners = 5;
    shape.materials = 7;
    shape.accountGroups = 2;
    shape.accountsPerGroup = 3;
    shape.pprLines = 250;
    shape.employees = 4;
    shape.timePeriods = 3;
    const QString error = GenerateActualCost(m_db, shape);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(Count("tblDocs"), 2);
    EXPECT_EQ(Count("tblDocsItems", "[type]=0"), 60);
    EXPECT_EQ(Count("tblDocsItemsExpenses"), 2 * 30 * 4);
    EXPECT_EQ(Count("tblPPR"), 250);
    EXPECT_EQ(Count("tblPPR_Partners"), 5);
    EXPECT_EQ(Count("tblAccountsPlan"), 2 + 6);
    EXPECT_EQ(Count("tblIepirkumiPeriods"), 2 * shape.orders);
    EXPECT_GT(Count("tblDocsItemsExpensesIepirkumi"), 0);
    EXPECT_GT(Count("tblAccounts"), 0);
    EXPECT_GT(Count("tblDocsItemsExpensesTimeTable"), 0);
    // Every line books a live resource of its object.
    EXPECT_EQ(Count("tblPPR", "[expenses_id] NOT IN (SELECT [id] FROM [tblDocsItemsExpenses] WHERE [deleted]=0)"), 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, ActualCostGeneratorTest, BothEngines(), EngineParamName);
