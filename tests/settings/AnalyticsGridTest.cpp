/*
 * Checks the analytics grid that is built from an estimate's subcontractors. EstimateOf writes an
 * estimate from a Shape: VAT, one overhead percentage line, an optional subcontractor list with
 * free rows, and items that carry the costs. GridFixture loads that estimate into the calculator,
 * the income lines and the print settings, then gives them to the grid. Each test calls Activate,
 * which fills Rows(), and compares row keys and cell amounts. In the expected rows, positive data
 * are subcontractor keys or a free row's order plus one. Negative data mark the grid's summary
 * rows.
 */
#include "settings/AnalyticsGrid.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"
#include "document/IncomeLines.h"
#include "records/PrintSettings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

// Builds a cost line with a count of 1, so its price is also its sum. Expected rows add these by
// type: type 32 gives 100 + 40 = 140 on row -2, type 64 gives S1's 50 on row -3, and type 128
// gives 20 on row -4.
QByteArray Cost(int id, int type, const char *price)
{
    return "<subitem id=\"" + QByteArray::number(id) + "\" order=\"0\" type=\"" + QByteArray::number(type) +
           "\" count=\"1\" price=\"" + price + "\"/>";
}

// S1(), S2() and O() call this same function, so the expected row data match the ids written by
// Sub. S1 is keyed with its kind of work; S2 and O use an empty one.
uint32_t Key(const char *name, const char *work = "")
{
    return ResourceKeyOf(QString::fromUtf8(name), QString::fromUtf8(work));
}

// The key goes through int32_t so the id attribute holds the signed number that the int row data
// are compared with.
QByteArray Sub(uint32_t key, const QByteArray &attributes)
{
    return "<subcontractor id=\"" + QByteArray::number(int32_t(key)) + "\" " + attributes + "/>";
}

// Two own subcontractors (S1 with its kind of work from the category),
// one other, free rows in reverse document order and one without an order.
struct Shape
{
    bool own = true;
    bool others = true;
    bool list = true;
    bool free = true;
    // vat_on of the income element. With "2", no VAT rows (-41, -42) appear and only one currency
    // row is added.
    const char *vatOn = "0";
    // Extra attribute of the other subcontractor. budget="x" is not a number, so that row's budget
    // becomes 0.
    const char *otherBudget = "budget=\"150\"";
};

// With the one percentage line, each expected contract price is 10% above direct cost: S1 170
// gives 187, S2 40 gives 44, O 200 gives 220.
QByteArray EstimateOf(const Shape &s)
{
    QByteArray general = "<income vat=\"21\" vat_on=\"" + QByteArray(s.vatOn) +
                         "\"><percentage id=\"11\" order=\"0\" type=\"0\" name=\"Virsizdevumi\" sal=\"10\" "
                         "mat=\"10\" amo=\"10\" oth=\"10\"/></income>";
    QByteArray items;
    if (s.list) {
        general += "<subcontractors>";
        if (s.own)
            general += Sub(Key("S1", "Jumta darbi"), "own=\"1\" budget=\"200\" actual=\"Brigāde\"") +
                       Sub(Key("S2"), "own=\"1\"");
        if (s.others)
            general +=
                Sub(Key("O"), QByteArray(QByteArray("own=\"0\" alt_0=\"Cits\" alt_sum_5=\"190\" ") + s.otherBudget));
        // In free rows, col_2, col_5 and col_9 become the direct, budget and contract cells. They
        // are listed by order, so order 0 comes first as data 1. The row without an order is not
        // listed.
        if (s.free)
            general += R"(<subcontractor_txt order="1" col_0="Transports" col_2="10" col_5="12" col_9="15"/>)"
                       R"(<subcontractor_txt col_9="999"/>)"
                       R"(<subcontractor_txt order="0" col_2="5" col_5="5" col_9="7"/>)";
        general += "</subcontractors>";
    }
    if (s.own)
        items += R"(<item id="100" order="0" type="1"><subcontractor name="S1" description="Jumta darbi"/>)"
                 R"(<item id="1" order="0" type="0" amount="1" subcontractor="S1">)" +
                 Cost(11, 32, "100") + Cost(12, 64, "50") + Cost(13, 128, "20") +
                 R"(</item></item><item id="2" order="1" type="0" amount="1" subcontractor="S2">)" +
                 Cost(21, 32, "40") + "</item>";
    if (s.others)
        items += R"(<item id="3" order="2" type="0" amount="1" subcontractor="O">)" + Cost(31, 64, "200") + "</item>";
    return EstimateXml(general, items);
}

// The overheads page's context as the analytics page takes it.
struct GridFixture
{
    // The calculator's subcontractors are updated before the lines and print settings load from
    // the same DOM. The grid gets pointers to lines, print and first; those members are declared
    // before grid, so they are destroyed after it.
    explicit GridFixture(const QByteArray &xml, int profitType = 0) : f(xml)
    {
        EXPECT_TRUE(f.calc.UpdateAllSubcontractors());
        const pugi::xml_node root = *f.doc->GetDom();
        lines.Load(root, false);
        print.Load(root);
        print.SetProfitType(profitType);
        first.Attach(f.doc->GetDom(), &f.calc);
        grid.SetContext(&lines, &print, &first);
        grid.SetSubcontractors(XmlSelectFirst(root, "//general/subcontractors"));
    }
    CalcFixture f;
    CIncomeLines lines;
    CPrintSettings print;
    CCalcResult first;
    CAnalyticsGrid grid;
};

// Marks an empty cell in expectations. It is far from any real amount, so it cannot match one
// within the 1e-9 tolerance.
constexpr double kEmpty = -1e300;

struct Expected
{
    int data;
    double direct, budget, contract;
    // Profit; kEmpty for empty margin cells.
    double profit = kEmpty;
};

// Empty text gives kEmpty. Otherwise only the part before the first space is parsed, so trailing
// text after the number is ignored.
double Value(const QString &text)
{
    return text.isEmpty() ? kEmpty : ParseNumber(text.section(QLatin1Char(' '), 0, 0));
}

// Compares the row keys first as one string, so a wrong order or count is shown in full. The
// assertion also stops before expected is indexed out of range. Then four amount cells of each row
// are checked.
void ExpectRows(const CAnalyticsGrid &grid, const std::vector<Expected> &expected)
{
    const auto &rows = grid.Rows();
    std::string got, want;
    for (const auto &r : rows)
        got += std::to_string(r.data) + ' ';
    for (const auto &e : expected)
        want += std::to_string(e.data) + ' ';
    ASSERT_EQ(got, want);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].data);
        EXPECT_NEAR(Value(rows[i].cells[acDirect]), expected[i].direct, 1e-9);
        EXPECT_NEAR(Value(rows[i].cells[acBudget]), expected[i].budget, 1e-9);
        EXPECT_NEAR(Value(rows[i].cells[acContract]), expected[i].contract, 1e-9);
        EXPECT_NEAR(Value(rows[i].cells[acProfit]), expected[i].profit, 1e-9);
    }
}

int S1()
{
    return int(Key("S1", "Jumta darbi"));
}
int S2()
{
    return int(Key("S2"));
}
int O()
{
    return int(Key("O"));
}

} // namespace

// Direct 200, budget 250, contract 300 give: discount (250/200 - 1)·100 = 25, increase (300/250 -
// 1)·100 = 20, profit 300 - 250 = 50, and share 50/300·100.
TEST(AnalyticsGrid, MarginsOfDirectCostsBudgetAndContractPrice)
{
    const auto m = ComputeMargins(200, 250, 300);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->discount, 25);
    EXPECT_DOUBLE_EQ(m->increase, 20);
    EXPECT_DOUBLE_EQ(m->profit, 50);
    EXPECT_DOUBLE_EQ(m->share, 50.0 / 3.0);
    // A zero direct cost, a budget of 5e-9 or a contract of -5e-9 each give no margins.
    for (const auto &[d, b, c] : {std::tuple{0.0, 1.0, 1.0}, {1.0, 5e-9, 1.0}, {1.0, 1.0, -5e-9}})
        EXPECT_FALSE(ComputeMargins(d, b, c)) << d << ' ' << b << ' ' << c;
}

TEST(AnalyticsGrid, RowsOfEachShapeOfEstimate)
{
    const double e = kEmpty;
    // Full shape: S1 gives profit 187 - 200 = -13. S2 has no budget, so its budget equals its
    // direct 40. Row -5 sums the own rows, and -20 adds O's 200/150/220. Row -40 adds the free
    // rows' 15/17/22, giving 425/407/473 and profit 66. Row -41 is 21% of 473 = 99.33, and -42 is
    // 473 + 99.33. In the last case, budget 0 leaves profit empty.
    struct Case
    {
        const char *name;
        Shape shape;
        std::vector<Expected> rows;
    } cases[] = {
        {"no subcontractors element", {.list = false}, {}},
        {"own and others",
         {},
         {{S1(), 170, 200, 187, -13},
          {S2(), 40, 40, 44, 4},
          {-2, 140, 140, e},
          {-4, 20, 20, e},
          {-3, 50, 50, e},
          {-5, 210, 240, 231, -9},
          {O(), 200, 150, 220, 70},
          {-10, 200, 150, 220, 70},
          {-20, 410, 390, 451, 61},
          {1, 5, 5, 7},
          {2, 10, 12, 15},
          {-40, 425, 407, 473, 66},
          {-41, e, e, 99.33},
          {-42, e, e, 572.33}}},
        {"own only",
         {.others = false, .free = false},
         {{S1(), 170, 200, 187, -13},
          {S2(), 40, 40, 44, 4},
          {-2, 140, 140, e},
          {-4, 20, 20, e},
          {-3, 50, 50, e},
          {-5, 210, 240, 231, -9},
          {-40, 210, 240, 231, -9},
          {-41, e, e, 48.51},
          {-42, e, e, 279.51}}},
        {"others only, zero budget, no VAT",
         {.own = false, .free = false, .vatOn = "2", .otherBudget = "budget=\"x\""},
         {{O(), 200, 0, 220}, {-10, 200, 0, 220}, {-40, 200, 0, 220}}},
    };
    // Each case builds a fresh fixture, so the calculator and DOM never carry over from the
    // previous shape.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture g(EstimateOf(c.shape));
        g.grid.Activate();
        ExpectRows(g.grid, c.rows);
    }
}

TEST(AnalyticsGrid, SubcontractorRowTextsAndReadOnlyCells)
{
    GridFixture g(EstimateOf({}));
    g.grid.Activate();
    ASSERT_GE(g.grid.Rows().size(), 7u);
    const AnalyticsRow &s1 = g.grid.Rows()[0];
    EXPECT_EQ(s1.cells[acKindOfWork], QStringLiteral("Jumta darbi"));
    EXPECT_EQ(s1.cells[acSubcontractor], QStringLiteral("S1"));
    EXPECT_EQ(s1.cells[acActual], QStringLiteral("Brigāde"));
    // S1's discount is (budget/direct - 1)·100 = (200/170 - 1)·100.
    EXPECT_EQ(s1.cells[acDiscount], FormatPercent((200.0 / 170.0 - 1) * 100));
    EXPECT_EQ(s1.image, ariSubcontractor);
    // Without a budget: D and no discount.
    const AnalyticsRow &s2 = g.grid.Rows()[1];
    // S2 has no actual attribute, so the actual cell shows its name.
    EXPECT_EQ(s2.cells[acActual], QStringLiteral("S2"));
    EXPECT_EQ(s2.cells[acDiscount], FormatPercent(0));
    // Index 6 is O: it follows S1, S2, the three cost rows and the -5 total.
    const AnalyticsRow &other = g.grid.Rows()[6];
    EXPECT_EQ(other.cells[acFirstAlternative], QStringLiteral("Cits"));
    // Column 21 shows the subcontractor's alt_sum_5 attribute.
    EXPECT_EQ(other.cells[21], QStringLiteral("190"));
    // On a subcontractor row the computed cells are read-only, while actual, budget and columns 10
    // and 21 stay editable.
    for (AnalyticsColumn c :
         {acKindOfWork, acSubcontractor, acDirect, acDiscount, acIncrease, acProfit, acProfitShare, acContract})
        EXPECT_TRUE(other.IsReadOnly(c)) << c;
    for (int c : {int(acActual), int(acBudget), 10, 21})
        EXPECT_FALSE(other.IsReadOnly(c)) << c;
    // Free rows have no read-only cell. Every negative-data row refuses the budget and column 21.
    for (const AnalyticsRow &row : g.grid.Rows()) {
        if (row.image == ariFreeRow)
            EXPECT_EQ(row.readOnly, 0u);
        if (row.data < 0)
            EXPECT_TRUE(row.IsReadOnly(acBudget) && row.IsReadOnly(21)) << row.data;
    }
    EXPECT_EQ(g.grid.GetMode(), CAnalyticsGrid::Mode::Standard);
}

TEST(AnalyticsGrid, RoundingRowsOnlyInFormalModeWhenTheTotalsDiffer)
{
    struct Case
    {
        const char *name;
        int profitType;
        bool formalLines;
        bool free;
        bool rounding;
    } cases[] = {
        {"standard with free rows", 0, false, true, false},
        {"included with free rows", 2, false, true, false},
        {"formal, totals equal", 2, true, false, false},
        {"formal, free rows differ", 2, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture g(EstimateOf({.free = c.free}), c.profitType);
        // Setting m_linesAlt equal to m_lines gives formal lines. With profit type 2, row -50 then
        // appears only when free rows change the total.
        if (c.formalLines)
            g.lines.m_linesAlt = g.lines.m_lines;
        g.grid.Activate();
        const auto &rows = g.grid.Rows();
        const bool has = std::any_of(rows.begin(), rows.end(), [](const auto &r) { return r.data == -50; });
        EXPECT_EQ(has, c.rounding);
        if (c.rounding) {
            // The printout total has no free rows: 7 + 15 less, with VAT.
            ASSERT_EQ(rows.back().data, -51);
            // The free rows add 7 + 15 = 22 to the contract; with 21% VAT that is 26.62. Row -50
            // shows it as a negative amount, and -51 shows the form total less 26.62, both rounded
            // to two places.
            EXPECT_NEAR(Value(rows[rows.size() - 2].cells[acContract]), -RoundTo(22 * 1.21, 2), 1e-9);
            EXPECT_NEAR(Value(rows.back().cells[acContract]), RoundTo(g.grid.GetFormTotal() - 22 * 1.21, 2), 1e-9);
        }
    }
}

TEST(AnalyticsGrid, CurrencyRowsRestoreTheCalculatorsConversion)
{
    for (const char *vatOn : {"0", "2"}) {
        SCOPED_TRACE(vatOn);
        GridFixture g(EstimateOf({.free = false, .vatOn = vatOn}));
        // Turns the currency rate on in the print settings only. After Activate the calculator's
        // rate must be off.
        g.print.currency_use_rate = 1;
        g.print.currency_rate = 2;
        g.grid.Activate();
        std::vector<int> currency;
        for (const auto &r : g.grid.Rows())
            if (r.data <= -60)
                currency.push_back(r.data);
        // With vat_on 2 only row -60 is added; otherwise -60, -61 and -62 follow.
        EXPECT_EQ(currency, (std::string(vatOn) == "2" ? std::vector<int>{-60} : std::vector<int>{-60, -61, -62}));
        EXPECT_FALSE(g.f.calc.IsCurrencyRateOn());
        // With rate 2 the currency total is positive and differs from the form total.
        EXPECT_GT(g.grid.GetCurrencyTotal(), 0);
        EXPECT_NE(g.grid.GetCurrencyTotal(), g.grid.GetFormTotal());
    }
}
