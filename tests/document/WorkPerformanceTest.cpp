// Work done of items and cost records, from their performance entries, on
// the sample estimate.
#include "document/WorkPerformance.h"
#include "DocTestSupport.h"
#include "document/NodeInfo.h"

namespace {

// Each case sums the performance entries of one item or cost record through SumItemPerformance and
// compares the return value and both outputs. The expected numbers follow from the sample's
// entries: 43.2 is 40 % of a quantity of 108, 42 is 50 % of 84, and 41.67 is 100 units as a
// percentage rounded to two places.
TEST(WorkPerformance, SumsOfItemsAndCostRecords)
{
    const auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    // Entries of the sample: work 1174306011 has 50 % on day 45383 and 120
    // units on 45413; work 1059224789's labour record -1960713024 has 40 %
    // on 45413; work -641906270 has 100 units of type 1 on 45413.
    const struct
    {
        // what labels the case in the failure trace and id picks the cached node. all, type, from,
        // to and flags are passed through unchanged, and ok, amount and percentage are what the
        // call should return and write.
        const char *what;
        int id;
        bool all;
        int type, from, to, flags;
        bool ok;
        double amount, percentage;
    } cases[] = {
        {"a percentage of 240", 1174306011, false, 0, 45383, 45383, 0, true, 120, 50},
        {"units as a share", 1174306011, false, 0, 45413, 45413, 0, true, 120, 50},
        {"every entry, in the first one's mode", 1174306011, true, 0, 0, 0, 0, true, 240, 100},
        {"an item without entries", -1166021093, false, 0, 0, -1, 0, true, 0, 0},
        {"another type is not counted", -641906270, false, 0, 0, -1, 0, true, 0, 0},
        {"every entry of type 1", -641906270, true, 0, 0, 0, 0, true, 100, 41.67},
        {"a record's percentage of its whole quantity", -1960713024, false, 0, 45413, 45413, 0, true, 43.2, 40},
        {"a record without entries", -1731205646, false, 0, 45383, 45383, 0, false, 0, 0},
        {"a record without entries takes its item's share", -1731205646, false, 0, 45383, 45383,
         kPerfRelated | kPerfRecordWithout, true, 42, 50},
        {"an item by the value of its records", 1059224789, false, 0, 45413, 45413, kPerfRelated, true,
         RoundTo(410.4 / 4263.12 * 100 * 240 * 0.01, 4), RoundTo(410.4 / 4263.12 * 100, 2)},
        {"an item by its records counted alike", 1059224789, false, 0, 45413, 45413, kPerfRelated | kPerfAverage, true,
         24, 10},
        {"an item whose records did nothing", -1166021093, false, 0, 0, -1, kPerfRelated, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at -1 makes an output that the call never wrote fail the comparison.
        double amount = -1, percentage = -1;
        const CNodeInfo *element = doc->FindCachedNode(c.id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(SumItemPerformance(element, c.all, c.type, c.from, c.to, c.flags, amount, percentage), c.ok);
        // On a false return the outputs are not checked, so such a case pins only the return
        // value.
        if (!c.ok)
            continue;
        EXPECT_NEAR(amount, c.amount, 1e-9);
        EXPECT_NEAR(percentage, c.percentage, 1e-9);
    }
    double amount = 0, percentage = 0;
    // A null node must give false.
    EXPECT_FALSE(SumItemPerformance(nullptr, true, 0, 0, -1, 0, amount, percentage));
}

} // namespace
