/*
 * Checks the estimate calculator and the tree it walks, using estimate XML built by the helpers
 * below and loaded through CalcFixture, or files that the tests write or ship. Each check sets the
 * calculator's modes (precision, fixed sum, currency rate, date filter) before it first asks for
 * totals. Computed values are cached per item and stay until an invalidation call clears them, and
 * several tests depend on that order. Results are read as per-item calc or budget blocks, as
 * cached values on records, or as subcontractor entries gathered by CCalcResult or
 * CollectSubcontractorTotals. The compared amounts have four slots, and a record's type value
 * picks its slot, as the kinds row traces.
 */
#include "core/Dates.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"
#include "document/Integrity.h"
#include "document/TotalsCalc.h"

#include "common/TestSupport.h"

#include <QDate>
#include <algorithm>
#include <optional>

namespace {
// Wraps the records in a work item with id 1, order 0 and type 0. The amount argument is spliced
// in as raw attribute text after a space, so an empty string leaves the item with no amount
// attribute at all; the "no amount" row relies on that.
QByteArray WorkXml(const char *amount, const QByteArray &records)
{
    return QByteArray(R"(<item id="1" order="0" type="0" )") + amount + ">" + records + "</item>";
}

// Builds one record element whose order is id % 100, so ids 11 to 17 get orders 11 to 17 and id
// 1011 gets order 11. A negative type drops the type attribute and a special of 0 drops the
// special attribute, which gives records without a kind or without a special value. Count and
// price are passed as text, so a value such as 10.005 reaches the XML exactly as written.
QByteArray Record(int id, int type, const char *count, const char *price, int special = 0)
{
    QByteArray r = "<subitem id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id % 100) + "\"";
    if (type >= 0)
        r += " type=\"" + QByteArray::number(type) + "\"";
    r += QByteArray(" count=\"") + count + "\" price=\"" + price + "\"";
    if (special)
        r += " special=\"" + QByteArray::number(special) + "\"";
    return r + "/>";
}

// Labour of 2 x 10.005, shared by the rounding rows and the fixed-sum grid.
const QByteArray kLabour10005 = Record(11, 32, "2", "10.005");
} // namespace

TEST(EstimateCalc, WorkTotalsToTheCent)
{
    // Each row holds the general XML, the item XML, the precision and fixed-sum modes, and the
    // expected per-unit and total blocks. In the kinds row, types 64, 32 and 128 fill the first
    // three slots with 1, 2 and 3, while 256, 512, 0 and a missing type all add into the fourth: 4
    // + 5 + 6 + 7 = 22. In the raised row only the second slot moves: 20.02 plus 10 % is 22.022,
    // kept as 22.02, and 3 x 22.02 = 66.06, while the materials price 5 stays.
    struct Case
    {
        const char *what;
        QByteArray general;
        QByteArray items;
        int precision;
        int fixedSumMode;
        CCostAmounts unit, total;
        // An unset raised block means the row expects it to equal the plain one. At precision 0
        // the unit price 10.005 becomes 10.01, so 2 x 10.01 = 20.02 per unit and 60.06 on an
        // amount of 3. At precision 1 it stays 10.005, which gives 20.01 and 60.03. At four
        // decimals 0.33335 becomes 0.3334 and 3 x 0.3334 = 1.0002 per unit, yet the expected total
        // 7.0 equals 7 x 1.00, not 7 x 1.0002 = 7.0014.
        std::optional<CCostAmounts> raisedUnit = {}, raisedTotal = {}; // as plain when absent
    } cases[] = {
        {"unit price to two decimals",
         {},
         WorkXml(R"(amount="3")", kLabour10005),
         0,
         1,
         Amounts(0, 20.02, 0, 0),
         Amounts(0, 60.06, 0, 0)},
        {"unit price to four decimals",
         {},
         WorkXml(R"(amount="3")", kLabour10005),
         1,
         1,
         Amounts(0, 20.01, 0, 0),
         Amounts(0, 60.03, 0, 0)},
        {"a fixed sum on an amount of 0 shows 0 per unit",
         {},
         WorkXml(R"(amount="0")", Record(11, 32, "2", "10.005", 2)),
         0,
         2,
         Amounts(0, 0, 0, 0),
         Amounts(0, 20.02, 0, 0)},
        {"no amount: nothing in total, the price per unit as it is",
         {},
         WorkXml("", kLabour10005),
         0,
         1,
         Amounts(0, 20.02, 0, 0),
         Amounts(0, 0, 0, 0)},
        {"a price stored just below its half cent",
         {},
         WorkXml(R"(amount="1")", Record(11, 64, "1", "1.005")),
         0,
         1,
         Amounts(1.01, 0, 0, 0),
         Amounts(1.01, 0, 0, 0)},
        {"a product that lands just below the half cent",
         {},
         WorkXml(R"(amount="1")", Record(11, 64, "0.009", "15")),
         0,
         1,
         Amounts(0.14, 0, 0, 0),
         Amounts(0.14, 0, 0, 0)},
        {"four-decimal unit sums make two-decimal totals",
         {},
         WorkXml(R"(amount="7")", Record(11, 128, "3", "0.33335")),
         1,
         1,
         Amounts(0, 0, 1.0002, 0),
         Amounts(0, 0, 7.0, 0)},
        {"kinds by component; a record without a kind is one of the other kinds",
         {},
         WorkXml(R"(amount="1")", Record(11, 64, "1", "1") + Record(12, 32, "1", "2") + Record(13, 128, "1", "3") +
                                      Record(14, 256, "1", "4") + Record(15, 512, "1", "5") + Record(16, 0, "1", "6") +
                                      Record(17, -1, "1", "7")),
         0,
         1,
         Amounts(1, 2, 3, 22),
         Amounts(1, 2, 3, 22)},
        {"the auxiliary variant counts with its kind",
         {},
         WorkXml(R"(amount="2")", R"(<subitem id="11" order="0" type="64" subitem_aux="1" count="1" price="4"/>)"),
         0,
         1,
         Amounts(4, 0, 0, 0),
         Amounts(8, 0, 0, 0)},
        {"raised by 10 % on labour", R"(<income vat="21"><percentage id="5" order="0" type="0" sal="10"/></income>)",
         WorkXml(R"(amount="3")", kLabour10005 + Record(12, 64, "1", "5")), 0, 1, Amounts(5, 20.02, 0, 0),
         Amounts(15, 60.06, 0, 0), Amounts(5, 22.02, 0, 0), Amounts(15, 66.06, 0, 0)},
    };
    // Each row gets a fresh fixture, so no cached value from an earlier row reaches its totals.
    // The modes are set before Totals is first called, because values already computed would not
    // follow a later change.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CalcFixture f(EstimateXml(c.general, c.items));
        ASSERT_TRUE(f.doc);
        f.calc.SetPrecisionMode(c.precision);
        f.calc.SetFixedSumMode(c.fixedSumMode);
        const CItemCalcBlocks *b = f.Totals(1);
        ASSERT_TRUE(b);
        EXPECT_TRUE(SameAmounts(b->plainUnit, c.unit));
        EXPECT_TRUE(SameAmounts(b->plainTotal, c.total));
        EXPECT_TRUE(SameAmounts(b->raisedUnit, c.raisedUnit.value_or(c.unit)));
        EXPECT_TRUE(SameAmounts(b->raisedTotal, c.raisedTotal.value_or(c.total)));
        // The second raised total is held to the same expectation as the first, so none of these
        // rows expects the second raising to change anything.
        EXPECT_TRUE(SameAmounts(b->raised2Total, c.raisedTotal.value_or(c.total)));
    }
}

// Each pair of special value and fixed-sum mode gets its own fixture. The plain unit and total,
// the second raised unit and the budget blocks must all match one expected pair.
TEST(EstimateCalc, SpecialValuesInEachFixedSumMode)
{
    // Labour 2 x 10.005 on an amount of 3: 20.02 per unit, 60.06 in all.
    struct Expected
    {
        double unit, total;
    };
    // Indexed as [special][mode]. With special 2, 20.02 stands for the whole item instead of being
    // multiplied by the amount of 3, and the modes differ only in the per-unit figure: 20.02 in
    // mode 0, 0 in mode 1, and 20.02 / 3 = 6.673, kept as 6.67, in mode 2.
    const Expected expected[3][3] = {
        // fixed-sum mode 0, 1, 2
        {{20.02, 60.06}, {20.02, 60.06}, {20.02, 60.06}}, // special 0
        {{0, 0}, {0, 0}, {0, 0}},                         // special 1: borne by the customer
        {{20.02, 20.02}, {0, 20.02}, {6.67, 20.02}},      // special 2: a fixed sum for the item
    };
    for (int special = 0; special < 3; ++special) {
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(testing::Message() << "special " << special << ", fixed-sum mode " << mode);
            CalcFixture f(EstimateXml({}, WorkXml(R"(amount="3")", Record(11, 32, "2", "10.005", special))));
            f.calc.SetFixedSumMode(mode);
            const CItemCalcBlocks *b = f.Totals(1);
            ASSERT_TRUE(b);
            const Expected &e = expected[special][mode];
            EXPECT_TRUE(SameAmounts(b->plainUnit, Amounts(0, e.unit, 0, 0)));
            EXPECT_TRUE(SameAmounts(b->plainTotal, Amounts(0, e.total, 0, 0)));
            EXPECT_TRUE(SameAmounts(b->raised2Unit, Amounts(0, e.unit, 0, 0)));
            // The budget totals follow the same rules.
            const CItemInfo *budget = f.calc.GetItemTotals(f.Item(1), CEstimateCalc::kBudgetMode);
            // Budget values are filled by the kBudgetMode request and sit in m_pBudget, not in
            // m_pCalc.
            ASSERT_TRUE(budget && budget->m_pBudget);
            EXPECT_TRUE(SameAmounts(budget->m_pBudget->budgetUnit, Amounts(0, e.unit, 0, 0)));
            EXPECT_TRUE(SameAmounts(budget->m_pBudget->budgetTotal, Amounts(0, e.total, 0, 0)));
        }
    }
}

namespace {
// Category 100 (amount 2) holding works 101 (labour 100) and 102
// (materials 50) and a subtotal; the category's own records go in front.
QByteArray CategoryXml(const char *amount, const QByteArray &ownRecords)
{
    // Work 101 gives labour of 1 x 100 x amount 1 = 100 and work 102 gives materials of 1 x 25 x
    // amount 2 = 50. The category's total is therefore (50, 100), and on its amount of 2 its
    // per-unit block is (25, 50). Item 103 has type 2 and no records; it is the subtotal that the
    // test expects to have no totals.
    return QByteArray(R"(<item id="100" order="0" type="1" )") + amount + ">" + ownRecords +
           R"(<item id="101" order="0" type="0" amount="1">)" + Record(1011, 32, "1", "100") + "</item>" +
           R"(<item id="102" order="1" type="0" amount="2">)" + Record(1021, 64, "1", "25") + "</item>" +
           R"(<item id="103" order="2" type="2" name="Starpsumma"/></item>)";
}
} // namespace

TEST(EstimateCalc, CategoryTotals)
{
    // Own records of the category replace the children's sums: a record of 5 x 30 counts as 30,
    // and the children's 100 and 50 drop out of the total. Records of the other kinds give 4 + 6 +
    // 1000 = 1010 in the fourth slot, which is 505 per unit on the amount of 2. The record with
    // special 1 is dropped, which leaves 30.
    struct Case
    {
        const char *what;
        QByteArray items;
        CCostAmounts total, unit;
    } cases[] = {
        {"sum of the children", CategoryXml(R"(amount="2")", {}), Amounts(50, 100, 0, 0), Amounts(25, 50, 0, 0)},
        {"an amount of 0 keeps the per-unit blocks at 0", CategoryXml(R"(amount="0")", {}), Amounts(50, 100, 0, 0),
         Amounts(0, 0, 0, 0)},
        {"priced records of its own: their prices alone, not multiplied by their counts",
         CategoryXml(R"(amount="2")", Record(1001, 64, "5", "30")), Amounts(30, 0, 0, 0), Amounts(15, 0, 0, 0)},
        {"priced records of the other kinds, one without a kind too, count as other costs",
         CategoryXml(R"(amount="2")", Record(1001, 64, "1", "30") + Record(1002, 256, "1", "4") +
                                          Record(1003, 512, "1", "6") + Record(1004, -1, "1", "1000")),
         Amounts(30, 0, 0, 1010), Amounts(15, 0, 0, 505)},
        {"a priced record borne by the customer counts nowhere",
         CategoryXml(R"(amount="2")", Record(1001, 64, "1", "30") + Record(1002, 32, "1", "70", 1)),
         Amounts(30, 0, 0, 0), Amounts(15, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CalcFixture f(EstimateXml({}, c.items));
        ASSERT_TRUE(f.doc);
        // Item 100 is the category built by CategoryXml.
        const CItemCalcBlocks *b = f.Totals(100);
        ASSERT_TRUE(b);
        EXPECT_TRUE(SameAmounts(b->plainTotal, c.total));
        EXPECT_TRUE(SameAmounts(b->raisedTotal, c.total));
        EXPECT_TRUE(SameAmounts(b->plainUnit, c.unit));
        // The children are computed on the way, also when they are not added.
        EXPECT_TRUE(f.Record(101)->m_pCalc);
        EXPECT_TRUE(f.Record(102)->m_pCalc);
        EXPECT_EQ(f.calc.GetItemTotals(f.Item(103), 0), nullptr) << "a subtotal has no totals";
    }
}

// Work 1 has labour of 100 on an amount of 2, and category 2 has one own record of 3 x 30, which
// counts by its price alone.
TEST(EstimateCalc, CurrencyRateConvertsUnitPrices)
{
    CalcFixture f(EstimateXml({}, WorkXml(R"(amount="2")", Record(11, 32, "1", "100")) +
                                      R"(<item id="2" order="1" type="1" amount="1">)" + Record(21, 64, "3", "30") +
                                      "</item>"));
    // 200 x 0.702804 = 140.5608 and 30 x 0.702804 = 21.08424; the expected values are these
    // figures at cents.
    f.calc.SetCurrencyRate(true, 0.702804);
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(0, 140.56, 0, 0)));
    EXPECT_TRUE(SameAmounts(f.Totals(2)->plainTotal, Amounts(21.08, 0, 0, 0)));
    // The cached prices stay until invalidated.
    f.calc.SetCurrencyRate(false, 0);
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(0, 140.56, 0, 0)));
    // Only the invalidation makes the calculator read the prices again, now without the rate,
    // giving 2 x 100 = 200 and 30.
    f.calc.InvalidateAll(0);
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(0, 200, 0, 0)));
    EXPECT_TRUE(SameAmounts(f.Totals(2)->plainTotal, Amounts(30, 0, 0, 0)));
}

namespace {
// A (category) > B (category) > C, D (works); A > E (work); F (top-level work).
const QByteArray kDeepTree =
    EstimateXml({}, QByteArray(R"(<item id="1" order="0" type="1" amount="1">)"
                               R"(<item id="2" order="0" type="1" amount="1">)"
                               R"(<item id="3" order="0" type="0" amount="1">)") +
                        Record(31, 32, "1", "10") + R"(</item><item id="4" order="1" type="0" amount="1">)" +
                        Record(41, 32, "1", "20") + R"(</item></item><item id="5" order="1" type="0" amount="1">)" +
                        Record(51, 64, "1", "30") + R"(</item></item><item id="6" order="1" type="0" amount="1">)" +
                        Record(61, 64, "1", "40") + "</item>");

// Lists which of the six items of kDeepTree hold a cached block. Mode 0 looks at m_pCalc and any
// other mode looks at m_pBudget.
std::vector<int> Cached(const CalcFixture &f, int mode)
{
    std::vector<int> ids;
    for (int id : {1, 2, 3, 4, 5, 6}) {
        const CItemInfo *r = f.Record(id);
        if (mode == 0 ? bool(r->m_pCalc) : bool(r->m_pBudget))
            ids.push_back(id);
    }
    return ids;
}

// Asks only the top-level items 1 and 6 for totals. The test then expects all six items to be
// cached, so computing an item also fills its descendants.
void ComputeAll(CalcFixture &f, int mode)
{
    for (TreeItem t = f.tree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = f.tree->GetNextSiblingItem(t))
        f.calc.GetItemTotals(t, mode);
}
} // namespace

TEST(EstimateCalc, InvalidationReachesTheItemAndItsAncestorsOnly)
{
    CalcFixture f(kDeepTree);
    ComputeAll(f, 0);
    ComputeAll(f, 1);
    ASSERT_EQ(Cached(f, 0), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Labour of 10 + 20 comes from works 3 and 4, and materials of 30 from work 5.
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(30, 30, 0, 0)));

    // A price edit reaches the totals only through invalidation.
    XmlSetAttr(f.doc->GetItemById(31), "price", QStringLiteral("15"), false);
    // Even after the document reloads its cache for item 3, the calculator still returns its old
    // totals.
    f.doc->CacheReloadLinked(3);
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(30, 30, 0, 0))) << "cached";
    // The second and third arguments select ancestors and descendants. With ancestors only, items
    // 3, 2 and 1 lose their blocks, and items 4, 5 and 6 keep theirs.
    f.calc.InvalidateItem(f.Item(3), true, false, 0);
    EXPECT_EQ(Cached(f, 0), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Cached(f, 1), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "each mode is invalidated on its own";
    const auto *c = dynamic_cast<CSubitemInfo *>(f.doc->FindCachedNode(31));
    const auto *d = dynamic_cast<CSubitemInfo *>(f.doc->FindCachedNode(41));
    // The invalidated item's records also lose their cached unit value, while the record of item 4
    // keeps its own.
    EXPECT_FALSE(c->HasCalcValue(CSubitemInfo::cvUnit));
    EXPECT_TRUE(d->HasCalcValue(CSubitemInfo::cvUnit));
    // Recomputed with the new price, labour is 15 + 20 = 35.
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(30, 35, 0, 0)));

    // With descendants, without ancestors.
    f.calc.InvalidateItem(f.Item(2), false, true, 0);
    // Item 2 and its descendants 3 and 4 are cleared. Item 1 keeps its block because ancestors
    // were not requested.
    EXPECT_EQ(Cached(f, 0), (std::vector<int>{1, 5, 6}));
    f.calc.InvalidateAll(1);
    EXPECT_TRUE(Cached(f, 1).empty());
    f.calc.InvalidateAll(0);
    EXPECT_TRUE(Cached(f, 0).empty());

    // A special value is read again once its item is invalidated.
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(30, 35, 0, 0)));
    XmlSetAttr(f.doc->GetItemById(41), "special", QStringLiteral("1"), false);
    f.calc.InvalidateItem(f.Item(4), true, false, 0);
    // With special 1 on record 41, its labour of 20 drops out and 15 remains.
    EXPECT_TRUE(SameAmounts(f.Totals(1)->plainTotal, Amounts(30, 15, 0, 0)));
}

TEST(EstimateCalc, UnattachedOrWrongRowsGiveNothing)
{
    CalcFixture f(kDeepTree);
    // A calculator that was never attached returns null totals, ignores invalidation and collects
    // no entries.
    CEstimateCalc loose;
    EXPECT_FALSE(loose.IsAttached());
    EXPECT_EQ(loose.GetItemTotals(f.Item(3), 0), nullptr);
    loose.InvalidateItem(f.Item(3), true, true, 0);
    CSubcontractorTotalsArray array;
    loose.CollectSubcontractorTotals(TVI_ROOT, &array, false, true);
    EXPECT_TRUE(array.empty());

    // Neither the empty tree handle nor the root itself carries totals.
    EXPECT_EQ(f.calc.GetItemTotals(kNoTreeItem, 0), nullptr);
    EXPECT_EQ(f.calc.GetItemTotals(TVI_ROOT, 0), nullptr);
    // A record without an item gives nothing and changes nothing.
    CSubitemAmounts a;
    a.plainTotal = 7;
    // A record with id 99, which belongs to no item, built on the node of record 31.
    CSubitemInfo orphan(99, f.doc->GetItemById(31), true);
    f.calc.CalcSubitem(&orphan, 0, a);
    EXPECT_EQ(a.plainTotal, 7.0);

    // The constructor with a document and a tree attaches without loading.
    CEstimateCalc direct(f.doc.get(), f.tree.get());
    EXPECT_TRUE(direct.IsAttached());
    // Item 6 holds materials of 40 and is computed on request without any prior loading.
    EXPECT_TRUE(SameAmounts(direct.GetItemTotals(f.Item(6), 0)->m_pCalc->plainTotal, Amounts(40, 0, 0, 0)));
}

TEST(EstimateCalc, BudgetScalesASubcontractorsPricesToItsBudget)
{
    // The subcontractor ids in the general XML are these resource keys, written as signed ints.
    const uint32_t s = ResourceKeyOf(QStringLiteral("S"), QString());
    const uint32_t z = ResourceKeyOf(QStringLiteral("Z"), QString());
    const QByteArray general = "<income/><subcontractors><subcontractor id=\"" + QByteArray::number(int(s)) +
                               "\" own=\"0\" budget=\"1000\"/><subcontractor id=\"" + QByteArray::number(int(z)) +
                               "\" budget=\"200\"/></subcontractors>";
    const QByteArray items =
        R"(<item id="1" order="0" type="0" amount="1" subcontractor="S">)" + Record(11, 32, "1", "500") +
        R"(</item><item id="2" order="1" type="0" amount="2" subcontractor="S">)" + Record(21, 64, "1", "150") +
        R"(</item><item id="3" order="2" type="0" amount="1" subcontractor="Z">)" + Record(31, 64, "0", "10") +
        R"(</item><item id="4" order="3" type="0" amount="1">)" + Record(41, 128, "1", "40") + "</item>";
    // S has a budget of 1000 and Z has 200. Items 1 and 2 belong to S, item 3 belongs to Z and has
    // a record of count 0, and item 4 belongs to nobody.
    CalcFixture f(EstimateXml(general, items));
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());

    // The order of steps matters here. The first collection gathers each subcontractor's plain
    // totals, and the budget pass is handed those entries, from which the expected factors follow.
    // The second collection then reads the budget blocks that this pass filled.
    CCalcResult result;
    result.Attach(f.doc->GetDom(), &f.calc);
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    for (TreeItem t = f.tree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = f.tree->GetNextSiblingItem(t))
        f.calc.GetItemTotals(t, CEstimateCalc::kBudgetMode, &result.Entries());

    // S: plain 500 + 300 = 800 against 1000, so every price goes up by 1.25.
    EXPECT_TRUE(SameAmounts(f.Record(1)->m_pBudget->budgetTotal, Amounts(0, 625, 0, 0)));
    // Item 2 gives 150 x 1.25 = 187.5 per unit and 375 on its amount of 2.
    EXPECT_TRUE(SameAmounts(f.Record(2)->m_pBudget->budgetTotal, Amounts(375, 0, 0, 0)));
    EXPECT_TRUE(SameAmounts(f.Record(2)->m_pBudget->budgetUnit, Amounts(187.5, 0, 0, 0)));
    // Z: plain totals of 0 give a factor of 0, not a division by zero.
    const auto *zRecord = dynamic_cast<CSubitemInfo *>(f.doc->FindCachedNode(31));
    // cvBudget is the budget value cached on record 31.
    EXPECT_EQ(zRecord->m_calcValue[CSubitemInfo::cvBudget], 0.0);
    // Without a budget the factor is 1.
    EXPECT_TRUE(SameAmounts(f.Record(4)->m_pBudget->budgetTotal, Amounts(0, 0, 40, 0)));

    // Collected again, the entries carry the budget totals.
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    const CKindTotals *entry = result.FindEntry(s);
    ASSERT_TRUE(entry);
    // After the budget pass, S's budget total is 625 + 375 = 1000, and its plain total stays at
    // 800.
    EXPECT_NEAR(result.GetKindAmounts(akBudget, entry).Total(), 1000, 1e-9);
    EXPECT_NEAR(result.GetKindAmounts(akPlain, entry).Total(), 800, 1e-9);
}

namespace {
// Builds any item with amount 1. The date attributes are spliced in as raw text, and the inner XML
// holds records or child items.
QByteArray Dated(int id, int order, int type, const QByteArray &dateAttrs, const QByteArray &inner)
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) + "\" type=\"" +
           QByteArray::number(type) + "\" amount=\"1\" " + dateAttrs + ">" + inner + "</item>";
}
// A labour record of count 1, so its price is its labour. The prices used are powers of two, so
// each expected sum shows exactly which items counted.
QByteArray Labour(int id, int price)
{
    return Record(id, 32, "1", QByteArray::number(price));
}
// Start-date attributes: item_fmt 16 and a start date given as a day number.
QByteArray Start(int day)
{
    return R"(item_fmt="16" item_fmt_tim_on_is_date="1" item_fmt_tim_on_date=")" + QByteArray::number(day) + "\"";
}
// End-date attributes: item_fmt 32 and an end date given as a day number.
QByteArray End(int day)
{
    return R"(item_fmt="32" item_fmt_tim_off_is_date="1" item_fmt_tim_off_date=")" + QByteArray::number(day) + "\"";
}

// Collects into a result attached with a null DOM, passing true, and reads the labour slot of the
// totals selected by -2.
double CollectedLabour(CEstimateCalc &calc)
{
    CCalcResult result;
    result.Attach(nullptr, &calc);
    result.CollectSubcontractorTotals(true);
    return result.GetTotals(akPlain, -2)[ccLabour];
}
} // namespace

TEST(EstimateCalc, DateFilterTakesItemsByTheirOwnOrTheirCategorysDate)
{
    // K1 starts on day 15 and ends on day 12, K2 starts on 25; E has no date.
    const QByteArray items = Dated(1, 0, 1, Start(15) + R"( item_fmt_tim_off_is_date="1" item_fmt_tim_off_date="12")",
                                   Dated(11, 0, 0, {}, Labour(111, 1)) + Dated(12, 1, 0, Start(18), Labour(121, 2))) +
                             Dated(2, 1, 1, Start(25), Dated(21, 0, 0, {}, Labour(211, 4))) +
                             Dated(3, 2, 0, {}, Labour(31, 8)) + Dated(4, 3, 0, End(19), Labour(41, 16));
    // For start dates 10 to 20, K1 starts on 15, so its undated work 11 counts through it (1), and
    // work 12 counts by its own 18 (2). For 20 to 30, only K2's 25 qualifies, which brings in work
    // 21 (4). For end dates, K1's 12 is not flagged in its item_fmt, so only work 4's 19 counts
    // (16). From 16 to 0xFFFFFFFF, 18 and 25 qualify and 15 does not: 2 + 4.
    struct Case
    {
        const char *what;
        int which;
        uint32_t from, to;
        double labour;
    } cases[] = {
        {"start dates 10 to 20", 1, 10, 20, 1 + 2},
        {"start dates 20 to 30", 1, 20, 30, 4},
        {"end dates 10 to 20", 0, 10, 20, 16},
        {"a range in unsigned order", 1, 16, 0xFFFFFFFFu, 2 + 4},
    };
    CalcFixture f(EstimateXml({}, items));
    for (const Case &c : cases) {
        // The filter is replaced on the same fixture, and each collection is expected to apply the
        // filter that is current.
        f.calc.SetDateFilter(c.which, c.from, c.to);
        EXPECT_DOUBLE_EQ(CollectedLabour(f.calc), c.labour) << c.what;
    }
    // Off, the date bits are format flags: K1 and K2 switched on long ago, 4
    // switched off long ago.
    f.calc.ClearDateFilter();
    // The sum is 1 + 2 + 4 + 8; item 4's end flag keeps its 16 out.
    EXPECT_DOUBLE_EQ(CollectedLabour(f.calc), 1 + 2 + 4 + 8);
}

TEST(EstimateCalc, FormatFlagsSwitchItemsOffWithTheirSubtrees)
{
    // The day number of the reference date, which the income element also gives as day, month and
    // year.
    const int onDate = DayNumber(QDate(2024, 3, 15));
    const QByteArray general = R"(<income is_on_date="1" on_date_day="15" on_date_month="3" on_date_year="2024"/>)";
    // K1 starts five days after the reference date and K2 starts on it.
    const QByteArray items =
        Dated(1, 0, 1, Start(onDate + 5), Dated(11, 0, 0, {}, Labour(111, 1))) +
        Dated(2, 1, 1, Start(onDate),
              Dated(21, 0, 0, R"(item_fmt="64")", Labour(211, 2)) + Dated(22, 1, 0, {}, Labour(221, 4))) +
        R"(<item id="3" order="2" type="0" amount="1" item_fmt="32" subcontractor="X">)" + Labour(31, 8) + "</item>";
    CalcFixture f(EstimateXml(general, items));
    f.calc.UpdateAllSubcontractors();
    CCalcResult result;
    result.Attach(f.doc->GetDom(), &f.calc);
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    // 1 starts after the reference date, 21 carries a flag of its own, 3 is
    // switched off for good; only 22 counts.
    EXPECT_DOUBLE_EQ(result.GetTotals(akPlain, -2)[ccLabour], 4);
    // The switched-off item still makes its (zero) entry.
    const CKindTotals *x = result.FindEntry(CResourceKey(QStringLiteral("X"), QString()));
    ASSERT_TRUE(x);
    // Item 3 still has an entry, with a zero total.
    EXPECT_EQ(result.GetKindAmounts(akPlain, x).Total(), 0.0);
}

TEST(EstimateCalc, CollectsBySubcontractorKey)
{
    // The own subcontractor is declared by its key, which is built from both the name and the
    // description.
    const uint32_t own = ResourceKeyOf(QStringLiteral("S"), QStringLiteral("Jumta darbi"));
    const QByteArray general =
        "<subcontractors><subcontractor id=\"" + QByteArray::number(int(own)) + "\" own=\"1\"/></subcontractors>";
    // Two top-level works of S; two of nobody; a category with AB (kind of
    // work C) and A (kind of work BC), whose keys coincide.
    const QByteArray items =
        R"(<item id="1" order="0" type="1"><subcontractor name="S" description="Jumta darbi"/>)"
        R"(<subcontractor name="AB" description="C"/><subcontractor name="A" description="BC"/>)"
        R"(<item id="11" order="0" type="0" amount="1" subcontractor="S">)" +
        Labour(111, 1) + R"(</item><item id="12" order="1" type="0" amount="1" subcontractor="AB">)" + Labour(121, 2) +
        R"(</item><item id="13" order="2" type="0" amount="1" subcontractor="A">)" + Labour(131, 4) +
        R"(</item></item><item id="2" order="1" type="0" amount="1">)" + Labour(21, 8) +
        R"(</item><item id="3" order="2" type="0" amount="1" subcontractor="S">)" + Labour(31, 16) +
        R"(</item><item id="4" order="3" type="0" amount="1">)" + Labour(41, 32) + "</item>";
    // Five entries come in the order in which their first items appear. They are S with the
    // description declared on its category and own 1, AB, A, the items without a subcontractor (2
    // and 4: 8 + 32), and the top-level S without a description as a separate entry.
    CalcFixture f(EstimateXml(general, items));
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    CSubcontractorTotalsArray array;
    f.calc.CollectSubcontractorTotals(TVI_ROOT, &array, false, true);
    ASSERT_EQ(array.size(), 5u);
    struct Expected
    {
        const char *name, *work;
        double labour;
        int own;
    } expected[] = {
        {"S", "Jumta darbi", 1, 1}, {"AB", "C", 2, 0}, {"A", "BC", 4, 0}, {"", "", 8 + 32, 0}, {"S", "", 16, 0}};
    for (size_t i = 0; i < array.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(array[i]->m_key.GetName(), QString(expected[i].name));
        EXPECT_EQ(array[i]->m_key.GetUnit(), QString(expected[i].work));
        EXPECT_EQ(array[i]->m_blocks[0][ccLabour], expected[i].labour);
        EXPECT_EQ(array[i]->m_nOwn, expected[i].own);
    }
    EXPECT_EQ(array[1]->m_key.GetKey(), array[2]->m_key.GetKey()) << "the keys coincide, the entries do not";
    EXPECT_EQ(array[3]->m_key.GetKey(), 0u);
    // The lookup compares more than the key: AB with C and A with BC share one key, yet searching
    // for A with BC returns the third entry.
    EXPECT_EQ(CEstimateCalc::FindSubcontractorTotals(array, CResourceKey("A", "BC")), array[2].get());
}

TEST(EstimateCalc, SampleEstimate)
{
    // Loads the shipped sample estimate; the expected figures come from that file.
    auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    CDomEstimateTree tree(*doc);
    CEstimateCalc calc;
    ASSERT_TRUE(calc.Attach(doc.get(), &tree));
    ASSERT_TRUE(calc.UpdateAllSubcontractors());
    CCalcResult result;
    result.Attach(doc->GetDom(), &calc);
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    ASSERT_EQ(result.Entries().size(), 2u);
    EXPECT_TRUE(SameAmounts(result.Entries()[0]->Block(akPlain), Amounts(317.52, 1356.48, 216, 317.4)));
    const CKindTotals *roofers =
        result.FindEntry(CResourceKey(QString::fromUtf8("SIA Jumiķi"), QString::fromUtf8("Jumta darbi")));
    ASSERT_TRUE(roofers);
    EXPECT_TRUE(SameAmounts(roofers->Block(akPlain), Amounts(3732, 1627.2, 43.2, 0)));
    EXPECT_TRUE(SameAmounts(calc.GetItemTotals(tree.FindItem(733519380), 0)->m_pCalc->plainTotal,
                            Amounts(4049.52, 1729.8, 43.2, 195)));
    // Labour of 9.50 raised by 12 %, then by 5 % over the subtotal: 11.172.
    const auto *labour = dynamic_cast<CSubitemInfo *>(doc->FindCachedNode(301276633));
    // The cached raised value is expected at cents, 11.17, not 11.172.
    EXPECT_DOUBLE_EQ(labour->m_calcValue[CSubitemInfo::cvRaised], 11.17);
}

TEST(EstimateTree, ShowsTheItemsAsTheGridLoadsThem)
{
    // The XML holds item 1 (order 1, work) and item 2 (order 0, category), which contains 21 (a
    // subtotal) and 22 (no order). It also holds item 3 with no type, an item without an id, and
    // item 5 with type 7. The tree shows 2, 21, 1 and 5, with siblings sorted by order, so 2 comes
    // first despite its place in the document.
    const QByteArray items = R"(<item id="1" order="1" type="0"/><item id="2" order="0" type="1">)"
                             R"(<item id="21" order="0" type="2"/><item id="22" type="0"/></item>)"
                             R"(<item id="3" order="2"/><item order="3" type="0"/><item id="5" order="4" type="7"/>)";
    CalcFixture f(EstimateXml({}, items));
    const CDomEstimateTree &t = *f.tree;
    EXPECT_EQ(t.GetCount(), 4) << "items without an id, a type or an order are not shown";
    const TreeItem first = t.GetChildItem(TVI_ROOT);
    EXPECT_EQ(t.GetItemData(first), 2);
    EXPECT_EQ(t.GetItemKind(first), tikCategory);
    const TreeItem child = t.GetChildItem(first);
    EXPECT_EQ(t.GetItemData(child), 21);
    EXPECT_EQ(t.GetItemKind(child), tikSubtotal);
    EXPECT_EQ(t.GetNextSiblingItem(child), kNoTreeItem);
    EXPECT_EQ(t.GetParentItem(child), first);
    EXPECT_EQ(t.GetParentItem(first), kNoTreeItem);
    const TreeItem second = t.GetNextSiblingItem(first);
    EXPECT_EQ(t.GetItemData(second), 1);
    EXPECT_EQ(t.GetItemKind(t.FindItem(5)), tikWork) << "unknown types show as works";
    EXPECT_FALSE(t.ItemHasChildren(second));
    // Item 22 is left out because it has no order attribute.
    EXPECT_EQ(t.FindItem(22), kNoTreeItem);
}

// Siblings with equal order values come in the order of the sorted index
// through which the grid loads its rows, not in document order.
TEST(EstimateTree, EqualOrdersComeAsTheSortedIndexPlacesThem)
{
    // Ten children whose orders repeat, so the placement of ties decides the result.
    const int orders[] = {2, 0, 1, 1, 0, 5, 1, 3, 0, 2};
    QByteArray children;
    for (int i = 0; i < int(std::size(orders)); ++i)
        children += "<item id=\"" + QByteArray::number(10 + i) + "\" order=\"" + QByteArray::number(orders[i]) +
                    "\" type=\"0\"/>";
    CalcFixture f(EstimateXml({}, R"(<item id="1" order="0" type="1">)" + children + "</item>"));
    // The expected sequence comes from a CSortedIndex built with SortOrder over the same child
    // nodes. Each entry's payload maps back to its node's id.
    const pugi::xpath_node_set nodes = XmlSelectNodes(f.tree->GetItemNode(f.Item(1)), "item");
    CSortedIndex index;
    index.SetNodeList(&nodes, CSortedIndex::SortOrder);
    index.Build();
    std::vector<int> expected, shown;
    for (int i = 0; i < index.GetCount(); ++i)
        expected.push_back(nodes[size_t(index.GetAt(i)->payload)].node().attribute("id").as_int());
    for (TreeItem t = f.tree->GetChildItem(f.Item(1)); t != kNoTreeItem; t = f.tree->GetNextSiblingItem(t))
        shown.push_back(f.tree->GetItemData(t));
    EXPECT_EQ(shown, expected);
    std::vector<int> documentOrder;
    for (int i = 0; i < int(std::size(orders)); ++i)
        documentOrder.push_back(10 + i);
    // A stable sort by order keeps document order within ties. The final check requires the shown
    // order to differ from it; otherwise matching the index would not show that the index decides
    // the ties.
    std::stable_sort(documentOrder.begin(), documentOrder.end(),
                     [&](int a, int b) { return orders[a - 10] < orders[b - 10]; });
    EXPECT_NE(shown, documentOrder) << "the case must tell the two orders apart";
}

// An estimate nested far deeper than any call stack reaches: a chain of
// categories, the top one with a subcontractor, and one work at the bottom.
// Opening, the tree, every walk of the calculator, the totals straight from
// the XML, the order check and saving all come through.
TEST(EstimateCalc, HundredThousandNestedCategoriesOpenAndCalculate)
{
    constexpr int kDepth = 100000;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\"><general>"
                     "<income vat=\"21\" vat_on=\"0\"/><subcontractors/></general>";
    // Each level adds one opening and one closing tag of well under 64 bytes, so this reserves the
    // whole text at once.
    xml.reserve(kDepth * 64);
    // Only the outermost category names subcontractor S.
    for (int i = 0; i < kDepth; ++i)
        xml += "<item id=\"" + QByteArray::number(100 + i) + "\" order=\"0\" type=\"1\"" +
               (i == 0 ? " subcontractor=\"S\"" : "") + ">";
    // Count and price use a comma as the decimal separator. The expected 37.5 = 2 x 1.5 x 12.5
    // shows they are read as 1.5 and 12.5.
    xml += R"(<item id="50" order="0" type="0" amount="2"><subitem id="51" order="0" type="64" count="1,5" )"
           R"(price="12,5"/></item>)";
    for (int i = 0; i < kDepth; ++i)
        xml += "</item>";
    xml += "</data_file>\r\n";
    const QString dir = MakeTestDir("deep-nesting");
    // The file names contain non-ASCII characters, so opening and saving also go through such
    // paths.
    ASSERT_TRUE(WriteBytes(dir + "/dziļa.vrv", xml));

    auto doc = OpenDoc(dir + "/dziļa.vrv");
    ASSERT_TRUE(doc);
    CDomEstimateTree tree(*doc);
    // 100000 categories plus the single work.
    ASSERT_EQ(tree.GetCount(), kDepth + 1);
    CEstimateCalc calc;
    ASSERT_TRUE(calc.Attach(doc.get(), &tree));
    ASSERT_TRUE(calc.UpdateAllSubcontractors());
    ASSERT_TRUE(calc.Calculate());

    // 2 x 1.5 x 12.50 of materials, with 21 % VAT on top.
    const CCostAmounts works = Amounts(37.5, 0, 0, 0);
    const TreeItem top = tree.GetChildItem(TVI_ROOT);
    const TreeItem work = tree.FindItem(50);
    EXPECT_TRUE(SameAmounts(calc.GetItemTotals(top, 0)->m_pCalc->plainTotal, works));
    EXPECT_TRUE(SameAmounts(calc.FindTotalLine(tlkWorks)->m_a, works));
    // 37.5 x 1.21 = 45.375, expected at cents as 45.38.
    EXPECT_DOUBLE_EQ(calc.FindTotalLine(tlkGrandTotal)->m_a.Total(), 45.38);
    // The work at the bottom carries the top category's key S with no description.
    EXPECT_TRUE(doc->FindCachedNode(50) &&
                dynamic_cast<CItemInfo *>(doc->FindCachedNode(50))->m_subcontractorKey.SameAs(CResourceKey("S", "")));
    // Called on the root, the walk returns true; called on the top category, it returns false.
    EXPECT_TRUE(calc.ClearNestedSubcontractors(TVI_ROOT, false));
    EXPECT_FALSE(calc.ClearNestedSubcontractors(top, false));

    // Invalidated from the bottom and from the top, computed again.
    calc.InvalidateItem(work, true, false, 0);
    calc.InvalidateAll(0);
    EXPECT_FALSE(calc.GetItemTotals(top, 0)->m_pCalc == nullptr);
    EXPECT_TRUE(SameAmounts(calc.GetItemTotals(top, 0)->m_pCalc->plainTotal, works));

    // CTotalsCalc sums straight from the DOM, apart from the calculator, and must reach the same
    // 37.5.
    CTotalsCalc totals(doc->GetDom());
    CCostAmounts sums;
    ASSERT_TRUE(totals.SumDocument(sums));
    EXPECT_TRUE(SameAmounts(sums, works));
    // The integrity check and the save must also complete at this depth.
    EXPECT_TRUE(CheckIntegrity(doc.get(), false, false, false));
    EXPECT_TRUE(doc->SaveToFile(dir + "/saglabāta.vrv", false));
}

TEST(EstimateCalc, LabourHoursOfWorksAndCategories)
{
    // Builds labour records of type 32 that carry a unit. The rows show that c/h, h and a padded,
    // upper-case C/H count as hours, while kompl. does not.
    const auto labour = [](int id, const char *unit, const char *count, const char *price,
                           int special = 0) -> QByteArray {
        QByteArray r = "<subitem id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id % 10) +
                       "\" type=\"32\" unit=\"" + unit + "\" count=\"" + count + "\" price=\"" + price + "\"";
        if (special)
            r += " special=\"" + QByteArray::number(special) + "\"";
        return r + "/>";
    };
    // Work 11: two hour records, a lump labour record and materials, which
    // bring no hours, one paid by the customer and a fixed sum of 3 hours.
    CalcFixture f(EstimateXml(
        {}, R"(<item id="1" order="0" type="1" amount="2">
                 <item id="11" order="0" type="0" amount="10">)" +
                labour(111, "c/h", "2", "10") + labour(112, " C/H ", "1", "16") + labour(113, "kompl.", "1", "100") +
                R"(<subitem id="114" order="3" type="64" unit="m3" count="1" price="5"/>)" +
                labour(115, "c/h", "5", "30", 1) + labour(116, "h", "3", "20", 2) +
                R"(</item><item id="12" order="1" type="0" amount="4">)" + labour(121, "h", "0.5", "12") +
                R"(</item></item>
                 <item id="2" order="1" type="1" amount="1">)" +
                labour(201, "c/h", "4", "9") + R"(<item id="21" order="0" type="0" amount="1">)" +
                labour(211, "c/h", "100", "1") + R"(</item></item>
                 <item id="3" order="2" type="0" amount="1">)" +
                labour(301, "kompl.", "1", "50") + "</item>"));
    ASSERT_TRUE(f.doc);
    f.calc.Calculate();
    struct Case
    {
        int id;
        bool own;
        double rate, unit, total;
    };
    // In work 11 on an amount of 10, the hour records give 2 + 1 per unit, and the fixed 3 hours
    // spread over the amount add 0.3. That makes 3.3 per unit and 33 in all, and their cost per
    // unit, 20 + 16 + 60 / 10 = 42, gives the rate 42 / 3.3. The lump record, the materials and
    // the customer's record add nothing. Category 1 sums 33 + 2 = 35 hours, 17.5 on its amount of
    // 2, at a cost of 420 + 24 = 444.
    const Case cases[] = {
        {11, false, 42 / 3.3, 3.3, 33},
        {12, false, 12, 0.5, 2},
        {1, false, 444.0 / 35, 17.5, 35},
        // Valued by its own record, not its work's 100 hours.
        {2, true, 9, 4, 4},
        {3, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Both price sets are expected to give the same hours for these records.
        for (int priceSet : {1, 2}) {
            CLabourHours hours;
            // The return value says whether the item is valued by a labour record of its own.
            EXPECT_EQ(f.calc.GetLabourHours(f.Item(c.id), priceSet, hours), c.own) << c.id;
            EXPECT_NEAR(hours.hourlyRate, c.rate, 1e-9) << c.id;
            EXPECT_NEAR(hours.unitHours, c.unit, 1e-9) << c.id;
            EXPECT_NEAR(hours.totalHours, c.total, 1e-9) << c.id;
        }
    }
}

namespace {
// The labour of each entry by subcontractor name, in entry order.
std::vector<std::pair<std::string, double>> LabourByName(CEstimateCalc &calc)
{
    // Gathers the entries from the root with the same flags as CollectsBySubcontractorKey and
    // pairs each name with its labour slot.
    CSubcontractorTotalsArray array;
    calc.CollectSubcontractorTotals(TVI_ROOT, &array, false, true);
    std::vector<std::pair<std::string, double>> labour;
    for (const auto &record : array)
        labour.emplace_back(record->m_key.GetName().toStdString(), record->m_blocks[0][ccLabour]);
    return labour;
}
} // namespace

// Collections are kept per category between calculations: a change that the
// document never hears of (a cached amount, a subcontractor key) reaches them
// through the calculator alone.
TEST(EstimateCalc, CollectionsFollowWhatTheCalculatorIsTold)
{
    // Category 1 contains category 2, which holds works 21 (labour 10, no subcontractor) and 22
    // (labour 5, S); work 3 (labour 8) sits at the top. The entry for nobody starts at 10 + 8 =
    // 18.
    const QByteArray items = Dated(1, 0, 1, {},
                                   Dated(2, 0, 1, {},
                                         Dated(21, 0, 0, {}, Labour(211, 10)) +
                                             R"(<item id="22" order="1" type="0" amount="1" subcontractor="S">)" +
                                             Labour(221, 5) + "</item>")) +
                             Dated(3, 1, 0, {}, Labour(31, 8));
    CalcFixture f(EstimateXml({}, items));
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    using Entries = std::vector<std::pair<std::string, double>>;
    ASSERT_EQ(LabourByName(f.calc), (Entries{{"", 18}, {"S", 5}}));

    // The item alone is invalidated: the categories above keep their own
    // totals, not their collections.
    ASSERT_TRUE(f.doc->CacheSetQuantity(21, 3));
    f.calc.InvalidateItem(f.Item(21), false, false, CEstimateCalc::kPlainMode);
    // Quantity 3 makes work 21's labour 30, so the entry for nobody becomes 30 + 8 = 38.
    EXPECT_EQ(LabourByName(f.calc), (Entries{{"", 38}, {"S", 5}}));

    // A key set in the records only.
    const CResourceKey z(QStringLiteral("Z"), QString());
    // Z is set on item 21's subtree through the calculator. The entries then come as Z, S and
    // nobody, with work 3's 8 on its own.
    f.calc.SetSubtreeSubcontractor(f.Item(21), &z, nullptr);
    EXPECT_EQ(LabourByName(f.calc), (Entries{{"Z", 30}, {"S", 5}, {"", 8}}));
    // Reading item 21's subcontractors back from the document restores the earlier entries.
    f.calc.UpdateSubcontractors(f.Item(21));
    EXPECT_EQ(LabourByName(f.calc), (Entries{{"", 38}, {"S", 5}}));
}
