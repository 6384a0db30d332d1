/*
 * Checks CTotalsCalc and CTotalCorrectionSolver against small estimates written as XML text. Sub
 * and Work write cost records and works, and Dom parses them. The tests sum records per kind and
 * lay income lines (percentages, subtotals, fixed sums, VAT) over given sums or over
 * per-subcontractor entries. They also let the solver move prices toward a wanted grand total.
 * GrandTotal recomputes from the DOM on each call, so a price the solver writes shows in the next
 * total.
 */
#include "document/TotalsCalc.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"
#include "document/TotalCorrectionSolver.h"

#include <cmath>
#include <limits>

namespace {
// A parse failure marks the test failed but still returns the document, so the case goes on and
// fails on its sums.
XmlDocPtr Dom(const QByteArray &xml)
{
    XmlDocPtr dom = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(dom.get(), xml));
    return dom;
}

// The attributes are pasted in raw after the id, so each case writes type, count, price and
// special exactly as the calculator reads them.
QByteArray Sub(int id, const QByteArray &attrs)
{
    return "<subitem id=\"" + QByteArray::number(id) + "\" " + attrs + "/>";
}

// Order repeats the id and type is always 0. An empty amount leaves the attribute out altogether,
// which the no-amount case relies on.
QByteArray Work(int id, const QByteArray &amount, const QByteArray &records)
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id) + "\" type=\"0\"" +
           (amount.isEmpty() ? QByteArray() : " amount=\"" + amount + "\"") + ">" + records + "</item>";
}

// A negative component sets no component at all, as the subtotal line needs. who and whoId choose
// which subcontractor entries the line applies to.
CIncomeLine PercentLine(int type, int component, double value, int who = ilsNone, int whoId = 0)
{
    CIncomeLine l;
    l.m_nType = type;
    if (component >= 0) {
        l.m_bComponent[component] = true;
        l.m_dValue[component] = value;
    }
    l.m_nSubcontractorType = who;
    l.m_nSubcontractorId = whoId;
    return l;
}

// Plain and raised blocks of one subcontractor entry; raised defaults to empty amounts.
std::unique_ptr<CKindTotals> Entry(const char *name, int own, const CCostAmounts &plain, const CCostAmounts &raised = {})
{
    auto e = std::make_unique<CKindTotals>();
    e->m_key.Set(QString::fromUtf8(name), QString());
    e->m_nOwn = own;
    e->Block(akPlain) = plain;
    e->Block(akRaised) = raised;
    return e;
}
} // namespace

TEST(TotalsCalc, CostRecordSums)
{
    // From the cases: a special 2 record is left unmultiplied, so the no-amount work keeps 2 × 5 =
    // 10. Types 256 and 7 both land in the fourth amount (2 + 3), while special 1 and a missing
    // type add nothing.
    struct Case
    {
        const char *what;
        QByteArray items;
        int rounding;
        CCostAmounts sums;
    } cases[] = {
        {"unit sum to two decimals", Work(1, "10", Sub(11, R"(type="64" count="4" price="0.56789")")), 0,
         Amounts(22.7, 0, 0, 0)},
        {"unit sum to four decimals", Work(1, "10", Sub(11, R"(type="64" count="4" price="0.56789")")), 1,
         Amounts(22.72, 0, 0, 0)},
        {"an amount of 3 gives 6.81 either way", Work(1, "3", Sub(11, R"(type="64" count="4" price="0.56789")")), 1,
         Amounts(6.81, 0, 0, 0)},
        {"no amount: nothing but the fixed sums",
         Work(1, "", Sub(11, R"(type="32" count="2" price="5")") + Sub(12, R"(type="32" count="2" price="5" special="2")")),
         0, Amounts(0, 10, 0, 0)},
        {"count defaults to one, price to nothing",
         Work(1, "2", Sub(11, R"(type="128" price="5")") + Sub(12, R"(type="128" count="3")")), 0,
         Amounts(0, 0, 10, 0)},
        {"ignored, typeless and other kinds",
         Work(1, "1",
              Sub(11, R"(type="64" count="1" price="5" special="1")") + Sub(12, R"(count="1" price="5")") +
                  Sub(13, R"(type="256" count="1" price="2")") + Sub(14, R"(type="7" count="1" price="3")")),
         0, Amounts(0, 0, 0, 5)},
        {"works at any depth, records right under the root left out",
         Sub(9, R"(type="32" count="1" price="1000")") +
             "<item id=\"2\" type=\"1\">" + Sub(21, R"(type="32" count="1" price="1000")") +
             Work(3, "2", Sub(31, R"(type="32" count="1" price="1.5")") +
                               Work(4, "1", Sub(41, R"(type="64" count="1" price="0.1")"))) +
             "</item>",
         0, Amounts(0.1, 3, 0, 0)},
    };
    // In the depth case only the works add: 2 × 1.5 = 3 from work 3 and 0.1 from work 4 nested in
    // it. Both 1000 records, one at the root and one under the type 1 item, add nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CTotalsCalc calc(Dom(EstimateXml({}, c.items)), QString(), CalcMode::Detailed, c.rounding);
        // The fifth amount starts at 7 and no record here writes it.
        CCostAmounts sums = Amounts(0, 0, 0, 0, 7);
        ASSERT_TRUE(calc.SumDocument(sums));
        CCostAmounts expected = c.sums;
        expected[ccFifth] = 7; // added to, never cleared
        EXPECT_TRUE(SameAmounts(sums, expected, 1e-9));
    }

    // A work's own records are not under any nested item.
    const XmlDocPtr dom = Dom(EstimateXml({}, Work(1, "1", Sub(11, R"(type="32" count="1" price="5")"))));
    CTotalsCalc calc(dom);
    const pugi::xml_node work = XmlSelectNode(*dom, "//item");
    CCostAmounts sums;
    // SumItem takes only records under items nested in the work, so this work gives nothing, while
    // SumSubitems takes its direct records.
    EXPECT_TRUE(calc.SumItem(work, sums));
    EXPECT_EQ(sums, CCostAmounts());
    EXPECT_TRUE(calc.SumSubitems(work, sums));
    EXPECT_EQ(sums, Amounts(0, 5, 0, 0));
    EXPECT_FALSE(calc.SumSubitem(pugi::xml_node(), sums));

    // Without a document SumDocument reports failure.
    CTotalsCalc none(nullptr);
    EXPECT_FALSE(none.SumDocument(sums));
}

TEST(TotalsCalc, LinesOverTheSums)
{
    CIncomeLines lines;
    lines.m_nVatOn = vatNone;
    // The fixed sum 20.004 goes to the fourth amount as 20, and the fifth amount carries VAT,
    // which is off here.
    lines.m_lines = {PercentLine(iltPercentage, ilcLabour, 10), PercentLine(iltSubtotal, -1, 0),
                     PercentLine(iltPercentage, ilcLabour, 10), PercentLine(iltIncluded, ilcLabour, 18),
                     PercentLine(iltDiscount, ilcLabour, -50), PercentLine(iltFixedSum, ilcOther, 20.004)};
    // No document is needed here: the lines work on the sums passed in and fill the grand amounts.
    CTotalsCalc calc(nullptr);
    const CCostAmounts sums = Amounts(100, 200, 0, 0);
    CCostAmounts g;
    ASSERT_TRUE(calc.BuildTotalLines(lines, &sums, &g, nullptr));
    // 200 → 220 → 242; included and discount lines change nothing here.
    EXPECT_TRUE(SameAmounts(g, Amounts(100, 242, 0, 20, 0)));

    struct Vat
    {
        int mode;
        double vat;
    } vats[] = {{vatWhole, 76.02}, {vatMaterials, 21}, {vatNone, 0}};
    // 76.02 is 0.21 × (100 + 242 + 20) over the whole, and 21 is 0.21 × 100 over materials.
    for (const Vat &v : vats) {
        lines.m_nVatOn = v.mode;
        calc.BuildTotalLines(lines, &sums, &g, nullptr);
        EXPECT_DOUBLE_EQ(g[ccFifth], v.vat) << v.mode;
    }
    lines.m_nCalcMode = CalcMode::InPrices;
    lines.m_nVatOn = vatNone;
    calc.BuildTotalLines(lines, &sums, &g, nullptr);
    EXPECT_TRUE(SameAmounts(g, sums)) << "in calc mode 2 the lines are inside the prices";
}

// Own entry: labour 100 plain and 110 raised; other: 300 and 330. Ten percent adds 40 over both
// (440), 10 over the own one (410), and 30 over the other, chosen by kind or by key (430). It adds
// nothing for a key no entry has (400). The discount takes 50 off 400, and InPrices leaves the
// raised 110 + 330 = 440 without a line on top.
TEST(TotalsCalc, LinesOverSubcontractorEntries)
{
    CCalcResult r;
    r.Entries().push_back(Entry("own", 1, Amounts(0, 100, 0, 0), Amounts(0, 110, 0, 0)));
    r.Entries().push_back(Entry("other", 0, Amounts(0, 300, 0, 0), Amounts(0, 330, 0, 0)));
    const uint32_t otherKey = r.Entries()[1]->m_key.GetKey();

    struct Case
    {
        const char *what;
        CIncomeLine line;
        CalcMode calcMode;
        double labour;
    } cases[] = {
        {"everyone", PercentLine(iltPercentage, ilcLabour, 10, ilsAll), CalcMode::Detailed, 440},
        {"own only", PercentLine(iltPercentage, ilcLabour, 10, ilsOwn), CalcMode::Detailed, 410},
        {"others only", PercentLine(iltPercentage, ilcLabour, 10, ilsOthers), CalcMode::Detailed, 430},
        {"one by key", PercentLine(iltPercentage, ilcLabour, 10, ilsSingle, int(otherKey)), CalcMode::Detailed, 430},
        {"a key without an entry", PercentLine(iltPercentage, ilcLabour, 10, ilsSingle, 12345), CalcMode::Detailed,
         400},
        {"a discount", PercentLine(iltDiscount, ilcLabour, -50, ilsAll), CalcMode::Detailed, 350},
        {"included", PercentLine(iltIncluded, ilcLabour, 18, ilsAll), CalcMode::Detailed, 400},
        {"calc mode 2 takes the raised totals", PercentLine(iltPercentage, ilcLabour, 10, ilsAll), CalcMode::InPrices,
         440},
    };
    CTotalsCalc calc(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CIncomeLines lines;
        lines.m_nVatOn = vatWhole;
        lines.m_dVat = 21;
        lines.m_nCalcMode = c.calcMode;
        lines.m_lines = {c.line};
        CCostAmounts g;
        ASSERT_TRUE(calc.BuildTotalLines(lines, nullptr, &g, &r));
        EXPECT_DOUBLE_EQ(g[ccLabour], c.labour);
        // VAT is 21 percent of labour rounded to cents, for example 0.21 × 440 = 92.4.
        EXPECT_DOUBLE_EQ(g[ccFifth], RoundTo(c.labour * 0.21, 2));
    }
}

namespace {
// Materials with three decimals, labour in two works of different
// quantities, machinery; ten percent on labour.
QByteArray SolverEstimate(const char *vatOn)
{
    return EstimateXml("<income vat=\"21\" vat_on=\"" + QByteArray(vatOn) +
                           "\"><percentage id=\"1\" order=\"0\" name=\"V\" type=\"0\" sal=\"10\"/></income>",
                       Work(1, "10",
                            Sub(11, R"(order="0" type="64" count="2" price="12.345")") +
                                Sub(12, R"(order="1" type="32" count="1.5" price="20")")) +
                           Work(2, "1",
                                Sub(21, R"(order="0" type="32" count="1" price="7.77")") +
                                    Sub(22, R"(order="1" type="128" count="1" price="50")")) +
                           Work(3, "2", Sub(31, R"(order="0" type="32" count="1" price="3.5" special="2")")));
}

// Rebuilds subcontractor totals and income lines from the current DOM with the fixture's calc and
// precision modes.
double GrandTotal(CalcFixture &f)
{
    CCalcResult result;
    result.Attach(f.doc->GetDom(), &f.calc);
    result.CollectSubcontractorTotals(true);
    CTotalsCalc totals(f.doc->GetDom(), QString(), f.calc.GetCalcMode(), f.calc.GetPrecisionMode());
    CCostAmounts g;
    totals.Calculate(&g, &result);
    return g.Total();
}

// Returns the raw attribute text, so a comparison also shows whether a third decimal survived.
QString Price(CalcFixture &f, int id)
{
    return QString::fromUtf8(XmlSelectNode(*f.doc->GetDom(), "//subitem[@id=$id]", {{"id", QString::number(id)}})
                                 .attribute("price")
                                 .value());
}
} // namespace

TEST(TotalCorrectionSolver, ReachesTheWantedTotalOnTheChosenKinds)
{
    struct Case
    {
        const char *vatOn;
        double factor;
        double tolerance; // what a cent of the smallest record moves
    } cases[] = {
        {"2", 1.1, 0.005},
        {"2", 0.8, 0.005},
        {"0", 1.25, 0.0134},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.vatOn) + " " + std::to_string(c.factor));
        CalcFixture f(SolverEstimate(c.vatOn));
        const double before = GrandTotal(f);
        const double wanted = RoundTo(before * c.factor, 2);
        // Only labour is chosen, so record 12 (type 32) must move, while 11 (type 64) and 22 (type
        // 128) keep their text.
        CTotalCorrectionSolver solver(&f.calc, false, true, false, false);
        // One run may leave the total short of the cent-rounded wanted value, so Run repeats, at
        // most five times, while it is still off by more than the tolerance.
        for (int pass = 0; pass < 5 && std::fabs(GrandTotal(f) - wanted) > c.tolerance; ++pass)
            ASSERT_TRUE(solver.Run(wanted));
        EXPECT_NEAR(GrandTotal(f), wanted, c.tolerance);
        EXPECT_NEAR(solver.GetResult().Total(), GrandTotal(f), 1e-9) << "the result is the total reached";
        // Only labour prices moved; the rest keep even their third decimal.
        EXPECT_EQ(Price(f, 11), QString("12.345"));
        EXPECT_EQ(Price(f, 22), QString("50"));
        EXPECT_NE(Price(f, 12), QString("20"));
        EXPECT_FALSE(f.doc->IsModified()) << "the modified mark is the caller's";
    }
}

// With no kind chosen, Run succeeds without touching the DOM. A wanted total of 0 or below still
// succeeds but must leave every price finite and positive. NaN and infinity are refused.
TEST(TotalCorrectionSolver, LeavesPricesAloneWhenItCannotScale)
{
    struct Case
    {
        const char *what;
        bool labour, materials;
        double wanted;
        bool ok;
    } cases[] = {
        {"no kind chosen", false, false, 100, true},
        {"a wanted total of nothing keeps every price positive", true, true, 0, true},
        {"a negative wanted total", true, true, -500, true},
        {"not a number", true, true, std::numeric_limits<double>::quiet_NaN(), false},
        {"infinite", true, true, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CalcFixture f(SolverEstimate("0"));
        // The DOM text, compared only when no kind is chosen.
        const QByteArray before = XmlToUtf8(*f.doc->GetDom());
        CTotalCorrectionSolver solver(&f.calc, c.materials, c.labour, false, false);
        EXPECT_EQ(solver.Run(c.wanted), c.ok);
        for (int id : {11, 12, 21, 22, 31}) {
            const double price = ParseNumber(Price(f, id));
            EXPECT_TRUE(std::isfinite(price) && price > 0) << id;
        }
        if (!c.labour && !c.materials)
            EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    }

    // Kinds whose sums are 0 cannot carry a change.
    CalcFixture f(SolverEstimate("0"));
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    CTotalCorrectionSolver other(&f.calc, false, false, false, true);
    EXPECT_TRUE(other.Run(1000));
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
}
