/*
 * Tests how CEstimateCalc builds its list of total lines from an estimate's works and its income
 * lines. Small builders assemble the XML: works with cost subitems, income lines and the income
 * block. CalcFixture loads the XML, and Calculate fills the lines. HasLines then compares each
 * line's kind and amounts in order. The cases cover VAT modes, captions, intermediate bases,
 * sharing of fixed sums, calculation modes, the older rule set behind the profile value
 * "comp_ignore_fixed_sum", percent helpers, currency rates, line sets, budget prices and
 * conversion by a rate.
 */
#include "common/ScopedProfileValue.h"
#include "core/GlobalSettings.h"
#include "document/CalcTestSupport.h"
#include "document/TotalLine.h"

#include <algorithm>
#include <vector>

namespace {
// Builds a cost subitem whose order is id % 100 (11 gives 11). In kWork, type 64 comes out under
// materials and type 32 under labour.
QByteArray Record(int id, int type, const char *price, const char *count = "1")
{
    return "<subitem id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id % 100) + "\" type=\"" +
           QByteArray::number(type) + "\" count=\"" + count + "\" price=\"" + price + "\"/>";
}

// Builds a work of type 0 and amount 1. Extra attributes get a leading space only when given, so
// the tag never holds a stray blank.
QByteArray Work(int id, int order, const QByteArray &records, const QByteArray &extra = {})
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) +
           "\" type=\"0\" amount=\"1\"" + (extra.isEmpty() ? QByteArray() : " " + extra) + ">" + records + "</item>";
}

// An income line; the attributes after id, order and name.
QByteArray Line(int id, const char *name, const QByteArray &attrs)
{
    // Order equals id, so lines are calculated in the order of their ids.
    return "<percentage id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id) + "\" name=\"" + name +
           "\" " + attrs + "/>";
}

// Wraps the income lines in the income element. Its attributes carry vat, vat_on and the
// corrections delta_before_vat and delta_grand_total.
QByteArray Income(const QByteArray &attrs, const QByteArray &lines)
{
    return "<income " + attrs + ">" + lines + "</income>";
}

// Materials 1000 and labour 500 in one work.
const QByteArray kWork = Work(1, 0, Record(11, 64, "1000") + Record(12, 32, "500"));

// One expected total line: its kind and its amounts per cost component.
struct Expected
{
    int kind;
    CCostAmounts a;
};

::testing::AssertionResult HasLines(const CEstimateCalc &calc, const std::vector<Expected> &expected)
{
    // Fails on a differing count, or on the first line whose kind differs or whose amounts differ
    // by more than 1e-9. On failure it prints every actual line's kind, caption and components.
    const auto &lines = calc.GetTotalLines();
    auto fail = [&]() {
        auto r = ::testing::AssertionFailure() << "lines:";
        for (const auto &l : lines) {
            r << "\n  " << l->m_nKind << " " << l->m_strCaption.toStdString() << ":";
            for (int c = 0; c < kCostComponents; ++c)
                r << ' ' << l->m_a[c];
        }
        return r;
    };
    if (lines.size() != expected.size())
        return fail() << "\nexpected " << expected.size() << " lines";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]->m_nKind != expected[i].kind || !SameAmounts(lines[i]->m_a, expected[i].a, 1e-9))
            return fail() << "\nline " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A subcontractor key with an empty kind of work.
CResourceKey Key(const char *name)
{
    return CResourceKey(QString::fromUtf8(name), QString());
}

// The key's numeric value as signed 32-bit text, the form used in the XML's subcontractor id and
// subcontractor_id attributes.
QByteArray KeyText(const char *name)
{
    return QByteArray::number(qint32(Key(name).GetKey()));
}
} // namespace

// Works give 1000 materials and 500 labour. A 10% labour line adds 50. With vat_on 0, VAT is 21%
// of 1550, or 325.5. With vat_on 1 it is 21% of 1010 (materials plus the 10 correction), or 212.1,
// and the fifth component of the grand total is 10 + 212.1 + 3 = 225.1. With vat_on 2 there are no
// before-VAT or VAT lines, only 10 + 3.
TEST(TotalLines, VatModesAndCorrections)
{
    // Type 0 with sal gives a percentage line on labour only.
    const QByteArray tenOnLabour = Line(1, "Virsizdevumi", R"(type="0" sal="10")");
    struct Case
    {
        const char *what;
        QByteArray income;
        std::vector<Expected> lines;
    } cases[] = {
        {"VAT on the whole estimate",
         Income(R"(vat="21" vat_on="0")", tenOnLabour),
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 0)},
          {tlkVat, Amounts(0, 0, 0, 0, 325.5)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 0, 325.5)}}},
        {"VAT on materials with both corrections",
         Income(R"(vat="21" vat_on="1" delta_before_vat="10" delta_grand_total="3")", tenOnLabour),
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 0, 10)},
          {tlkVat, Amounts(0, 0, 0, 0, 212.1)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 0, 225.1)}}},
        {"VAT not charged: only the corrections in the fifth component",
         Income(R"(vat="21" vat_on="2" delta_before_vat="10" delta_grand_total="3")", tenOnLabour),
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 0, 13)}}},
        {"no income lines",
         Income(R"(vat="21" vat_on="0")", {}),
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {tlkVat, Amounts(0, 0, 0, 0, 315)},
          {tlkGrandTotal, Amounts(1000, 500, 0, 0, 315)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads a fresh fixture, so no calculated state carries between cases.
        CalcFixture f(EstimateXml(c.income, kWork));
        ASSERT_TRUE(f.doc);
        ASSERT_TRUE(f.calc.Calculate());
        EXPECT_TRUE(HasLines(f.calc, c.lines));
        const CTotalLine *grand = f.calc.FindTotalLine(tlkGrandTotal);
        ASSERT_NE(grand, nullptr);
        // The grand total must be the same object as the last line, not just a line of that kind.
        EXPECT_EQ(grand, f.calc.GetTotalLines().back().get());
        EXPECT_EQ(grand->m_strCaption, QString::fromUtf8("Pavisam kopā"));
        EXPECT_EQ(grand->m_a.Total(), c.lines.back().a.Total());
    }

    CalcFixture f(EstimateXml(Income(R"(vat="21" vat_on="0")", tenOnLabour), kWork));
    f.calc.Calculate();
    // 1000 + 550 + 325.5.
    EXPECT_DOUBLE_EQ(f.calc.FindTotalLine(tlkGrandTotal)->m_a.Total(), 1875.5);
    EXPECT_EQ(f.calc.FindTotalLine(tlkVat)->m_strCaption, QString("PVN (21%)"));
    EXPECT_EQ(f.calc.FindTotalLine(tlkBeforeVat)->m_strCaption, QString("Kopsumma bez PVN"));
    EXPECT_EQ(f.calc.FindTotalLine(tlkWorks)->m_strCaption, QString::fromUtf8("Kopā"));
    // An unknown kind gives null rather than a line.
    EXPECT_EQ(f.calc.FindTotalLine(999), nullptr);
}

// null_percentage keeps a zero-rate line in the list, and auto_percentage_value appends its rate
// to the caption. The line with special="3" never appears, in either case.
TEST(TotalLines, CaptionsAndHiddenLines)
{
    const QByteArray lines = Line(1, "Virsizdevumi", R"(type="0" sal="10")") +
                             Line(2, "Nulle", R"(type="0" sal="0" mat="0")") +
                             Line(3, "Slēpta", R"(type="0" sal="10" special="3")");
    struct Case
    {
        QByteArray print;
        QStringList captions;
    } cases[] = {
        {R"(<print null_percentage="1" auto_percentage_value="1"/>)",
         {"Kopā", "Virsizdevumi (10%)", "Nulle (0%)", "Kopsumma bez PVN", "PVN (18.5%)", "Pavisam kopā"}},
        {R"(<print null_percentage="0" auto_percentage_value="0"/>)",
         {"Kopā", "Virsizdevumi", "Kopsumma bez PVN", "PVN (18.5%)", "Pavisam kopā"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.print.constData());
        CalcFixture f(EstimateXml(Income(R"(vat="18.5" vat_on="1")", lines) + c.print, kWork));
        f.calc.Calculate();
        QStringList captions;
        for (const auto &l : f.calc.GetTotalLines())
            captions << l->m_strCaption;
        EXPECT_EQ(captions, c.captions);
        // The hidden special line still counts: 50 + 50 on labour.
        EXPECT_DOUBLE_EQ(f.calc.FindTotalLine(tlkGrandTotal)->m_a[ccLabour], 600.0);
        // vat_on 1 puts 18.5% on materials only: 18.5% of 1000 is 185.
        EXPECT_DOUBLE_EQ(f.calc.FindTotalLine(tlkVat)->m_a[ccFifth], 185.0);
    }
}

// A percentage takes the latest subtotal as its base unless interm picks another one. interm 1
// picks the works, and interm 2 with interm_id picks that subtotal. An included line (type 5)
// takes the part already inside its base, 605 × 18 / 118 = 92.29, and adds nothing. The last
// subtotal becomes the before-VAT line: labour 605 + 55 + 50 = 710, and VAT 21% of 1710 is 359.1.
TEST(TotalLines, BasesMoveOnlyAtSubtotals)
{
    const QByteArray lines = Line(1, "P1", R"(type="0" sal="10")") +   // 50 on 500
                             Line(2, "K1", R"(type="3")") +              // the base before P1
                             Line(3, "S1", R"(type="1")") +              // 550
                             Line(4, "P2", R"(type="0" sal="10")") +   // 55
                             Line(5, "S2", R"(type="1")") +              // 605
                             Line(6, "P3", R"(type="0" sal="10" interm="2" interm_id="3")") + // 55 of S1
                             Line(7, "Tai skaitā", R"(type="5" sal="18")") + // 92.29 of 605
                             Line(8, "P4", R"(type="0" sal="10" interm="1")") + // 50 of the works
                             Line(9, "S3", R"(type="1")");                      // 710
    CalcFixture f(EstimateXml(Income(R"(vat="21" vat_on="0")", lines), kWork));
    f.calc.Calculate();
    EXPECT_TRUE(HasLines(f.calc, {{tlkWorks, Amounts(1000, 500, 0, 0)},
                                  {iltPercentage, Amounts(0, 50, 0, 0)},
                                  {iltTotal, Amounts(1000, 500, 0, 0)},
                                  {iltSubtotal, Amounts(1000, 550, 0, 0)},
                                  {iltPercentage, Amounts(0, 55, 0, 0)},
                                  {iltSubtotal, Amounts(1000, 605, 0, 0)},
                                  {iltPercentage, Amounts(0, 55, 0, 0)},
                                  {iltIncluded, Amounts(0, 92.29, 0, 0)},
                                  {iltPercentage, Amounts(0, 50, 0, 0)},
                                  {tlkBeforeVat, Amounts(1000, 710, 0, 0)},
                                  {tlkVat, Amounts(0, 0, 0, 0, 359.1)},
                                  {tlkGrandTotal, Amounts(1000, 710, 0, 0, 359.1)}}));

    // A first subtotal for everyone stands for the sum of the works.
    CalcFixture first(EstimateXml(Income(R"(vat="21" vat_on="2")", Line(1, "Tiešās", R"(type="1")")), kWork));
    // A subtotal placed first adds no line of its own. Its caption goes to the works line, and
    // with vat_on 2 only that line and the grand total remain.
    first.calc.Calculate();
    EXPECT_TRUE(HasLines(first.calc,
                         {{tlkWorks, Amounts(1000, 500, 0, 0)}, {tlkGrandTotal, Amounts(1000, 500, 0, 0)}}));
    EXPECT_EQ(first.calc.GetTotalLines().front()->m_strCaption, QString::fromUtf8("Tiešās"));
}

// A fixed sum spread over the per-subcontractor totals is rounded to the cent so that the parts
// add up to the sum: 100 over three gives 33.33, 33.33 and 33.34.
TEST(TotalLines, FixedSumsAreSharedToTheCent)
{
    // Three subcontractors with labour 100 each; S is one of our own.
    const QByteArray items = Work(1, 0, Record(11, 32, "100"), R"(subcontractor="S")") +
                             Work(2, 1, Record(21, 32, "100"), R"(subcontractor="T")") +
                             Work(3, 2, Record(31, 32, "100"), R"(subcontractor="U")");
    // Marks S as an own subcontractor, which subcontractor_type -3 selects.
    const QByteArray own = "<subcontractors><subcontractor id=\"" + KeyText("S") + "\" own=\"1\"/></subcontractors>";
    // After the line under test come a subtotal for everyone and one total line per subcontractor,
    // so lines[3..5] hold the three entries.
    auto perEntry = [&](const QByteArray &line) -> QByteArray {
        return line + Line(2, "S", R"(type="1" subcontractor_type="-2")") +
               Line(3, "S", "type=\"3\" subcontractor_id=\"" + KeyText("S") + "\"") +
               Line(4, "T", "type=\"3\" subcontractor_id=\"" + KeyText("T") + "\"") +
               Line(5, "U", "type=\"3\" subcontractor_id=\"" + KeyText("U") + "\"");
    };
    struct Case
    {
        const char *what;
        QByteArray line;
        bool ignoringFixedSums;
        // lineA is what the line shows; lineD is what it carries on to the totals.
        CCostAmounts lineA, lineD;
        std::vector<double> entryOther; // other costs per entry after the line
        double grandOther;
    } cases[] = {
        {"shared over everyone", Line(1, "Fiksēta", R"(type="2" oth="100" subcontractor_type="-2")"), false,
         Amounts(0, 0, 0, 100), Amounts(0, 0, 0, 100), {33.33, 33.33, 33.34}, 100},
        {"own subcontractors only", Line(1, "Fiksēta", R"(type="2" oth="100" subcontractor_type="-3")"), false,
         Amounts(0, 0, 0, 100), Amounts(0, 0, 0, 100), {100, 0, 0}, 100},
        {"no entry selected: shown but not carried", Line(1, "Fiksēta", R"(type="2" oth="100" subcontractor_id="5")"),
         false, Amounts(0, 0, 0, 100), Amounts(0, 0, 0, 0), {0, 0, 0}, 0},
        {"the older calculation gives no entry anything", Line(1, "Fiksēta", R"(type="2" oth="100" subcontractor_type="-2")"),
         true, Amounts(0, 0, 0, 100), Amounts(0, 0, 0, 100), {0, 0, 0}, 100},
        {"a discount lowers the total", Line(1, "Atlaide", R"(type="4" oth="-30" subcontractor_type="-2")"), false,
         Amounts(0, 0, 0, -30), Amounts(0, 0, 0, -30), {-10, -10, -10}, -30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the profile value at the end of each case.
        ScopedProfileValue ignoring("comp_ignore_fixed_sum", c.ignoringFixedSums ? 1 : 0);
        CalcFixture f(EstimateXml(Income(R"(vat="21" vat_on="2")", perEntry(c.line)) + own, items));
        // Gives each work its subcontractor key, which the per-entry totals group by.
        ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
        f.calc.Calculate();
        const auto &lines = f.calc.GetTotalLines();
        ASSERT_GE(lines.size(), 6u);
        // lines[0] is the works line, so the line under test is second.
        const CTotalLine &fixed = *lines[1];
        EXPECT_EQ(fixed.m_line.m_nId, 1);
        EXPECT_TRUE(SameAmounts(fixed.m_a, c.lineA));
        EXPECT_TRUE(SameAmounts(fixed.m_d, c.lineD));
        std::vector<double> entries;
        for (size_t i = 3; i < 6; ++i) {
            EXPECT_EQ(lines[i]->m_nKind, iltTotal);
            EXPECT_DOUBLE_EQ(lines[i]->m_a[ccLabour], 100.0);
            entries.push_back(lines[i]->m_a[ccOther]);
        }
        // The entry that takes the odd cent depends on the entry order.
        std::vector<double> expected = c.entryOther;
        // Entries are sorted only when exactly one carries the odd cent, because which entry
        // receives it depends on the entry order.
        if (std::count(expected.begin(), expected.end(), 33.34) == 1)
            std::sort(entries.begin(), entries.end()), std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries, expected);
        EXPECT_DOUBLE_EQ(f.calc.FindTotalLine(tlkGrandTotal)->m_a[ccOther], c.grandOther);
        EXPECT_DOUBLE_EQ(f.calc.FindTotalLine(tlkGrandTotal)->m_a[ccLabour], 300.0);
    }
}

// Every mode reaches 1000 + 550 + 20, with VAT 21% of 1570 = 329.7. Shortened folds the percentage
// and the fixed sum into one overheads line of 50 labour and 20 other. InPrices moves the 10% into
// the works' labour, leaving 550.
TEST(TotalLines, CalcModesAgreeOnTheGrandTotal)
{
    const QByteArray lines = Line(1, "Virsizdevumi", R"(type="0" sal="10")") +
                             Line(2, "Transports", R"(type="2" oth="20" subcontractor_type="-2")");
    const CCostAmounts grand = Amounts(1000, 550, 0, 20, 329.7);
    struct Case
    {
        CalcMode mode;
        std::vector<Expected> lines;
    } cases[] = {
        {CalcMode::Detailed,
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {iltFixedSum, Amounts(0, 0, 0, 20)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 20)},
          {tlkVat, Amounts(0, 0, 0, 0, 329.7)},
          {tlkGrandTotal, grand}}},
        {CalcMode::Shortened,
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {tlkOverheads, Amounts(0, 50, 0, 20)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 20)},
          {tlkVat, Amounts(0, 0, 0, 0, 329.7)},
          {tlkGrandTotal, grand}}},
        // The percentage is inside the raised prices already.
        {CalcMode::InPrices,
         {{tlkWorks, Amounts(1000, 550, 0, 0)},
          {iltFixedSum, Amounts(0, 0, 0, 20)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 20)},
          {tlkVat, Amounts(0, 0, 0, 0, 329.7)},
          {tlkGrandTotal, grand}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        CalcFixture f(EstimateXml(Income(R"(vat="21" vat_on="0")", lines), kWork));
        // After a mode change, InvalidateAll drops the earlier results so that Calculate
        // recomputes them.
        f.calc.SetCalcMode(c.mode);
        f.calc.InvalidateAll(0);
        f.calc.Calculate();
        EXPECT_TRUE(HasLines(f.calc, c.lines));
    }
}

// Under the older rules the last line, a subtotal, is the before-VAT line, and the 20 of fixed sum
// first appears in the grand total. In InPrices no line stays in the list, and VAT is 21% of 1550
// only.
TEST(TotalLines, CompatibilityCalculation)
{
    ScopedProfileValue ignoring("comp_ignore_fixed_sum", 1);
    const QByteArray lines = Line(1, "Virsizdevumi", R"(type="0" sal="10")") +
                             Line(2, "Transports", R"(type="2" oth="20")") + Line(3, "Starpsumma", R"(type="1")");
    struct Case
    {
        CalcMode mode;
        std::vector<Expected> lines;
    } cases[] = {
        // The last line, a subtotal, becomes the total before VAT; fixed
        // sums reach the grand total through their own total.
        {CalcMode::Detailed,
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {iltFixedSum, Amounts(0, 0, 0, 20)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 0)},
          {tlkVat, Amounts(0, 0, 0, 0, 329.7)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 20, 329.7)}}},
        {CalcMode::Shortened,
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {tlkWorks, Amounts(1000, 500, 0, 0)},
          {tlkOverheads, Amounts(0, 50, 0, 0)},
          {tlkBeforeVat, Amounts(1000, 550, 0, 20, 5)},
          {tlkVat, Amounts(0, 0, 0, 0, 329.7)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 20, 329.7)}}},
        // No line applied: the raised prices hold the percentage only.
        {CalcMode::InPrices,
         {{tlkWorks, Amounts(1000, 550, 0, 0)},
          {tlkVat, Amounts(0, 0, 0, 0, 325.5)},
          {tlkGrandTotal, Amounts(1000, 550, 0, 0, 325.5)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        CalcFixture f(EstimateXml(Income(R"(vat="21" vat_on="0" delta_before_vat="5")", lines), kWork));
        // Confirms the scoped profile value is what the calculator reads.
        ASSERT_TRUE(f.calc.IgnoresFixedSums());
        f.calc.SetCalcMode(c.mode);
        f.calc.InvalidateAll(0);
        f.calc.Calculate();
        EXPECT_TRUE(HasLines(f.calc, c.lines));
    }
}

// The same lines under the two rule sets: the older one ignores the
// intermediate bases, keeps fixed sums aside for the grand total (a
// subtotal for everyone showing those so far), shows hidden corrections and
// always puts the percentage into the caption.
TEST(TotalLines, TheTwoRuleSetsDifferLineByLine)
{
    // P2's interm=1 and H's special=3 are the places where the two rule sets part.
    const QByteArray lines = Line(1, "P1", R"(type="0" sal="10")") + Line(2, "F", R"(type="2" oth="20")") +
                             Line(3, "S1", R"(type="1" subcontractor_type="-2")") +
                             Line(4, "P2", R"(type="0" sal="10" interm="1")") +
                             Line(5, "H", R"(type="0" sal="10" special="3")");
    struct Case
    {
        int ignoreFixedSums;
        const char *firstCaption;
        std::vector<Expected> lines;
    } cases[] = {
        {0,
         "P1",
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {iltFixedSum, Amounts(0, 0, 0, 20)},
          {iltSubtotal, Amounts(1000, 550, 0, 20)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {tlkGrandTotal, Amounts(1000, 655, 0, 20)}}},
        {1,
         "P1 (10%)",
         {{tlkWorks, Amounts(1000, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {iltFixedSum, Amounts(0, 0, 0, 20)},
          {iltSubtotal, Amounts(1000, 550, 0, 20)},
          {iltPercentage, Amounts(0, 55, 0, 0)},
          {iltPercentage, Amounts(0, 55, 0, 0)},
          {tlkGrandTotal, Amounts(1000, 660, 0, 20)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ignoreFixedSums);
        // Written straight to the profile, not scoped, so the value has to be put back after the
        // loop.
        WriteProfileInt(kLocalSettings, QStringLiteral("comp_ignore_fixed_sum"), c.ignoreFixedSums);
        CalcFixture f(
            EstimateXml(Income(R"(vat="21" vat_on="2")", lines) + R"(<print auto_percentage_value="0"/>)", kWork));
        ASSERT_EQ(f.calc.IgnoresFixedSums(), c.ignoreFixedSums == 1);
        f.calc.Calculate();
        EXPECT_TRUE(HasLines(f.calc, c.lines));
        ASSERT_GT(f.calc.GetTotalLines().size(), 1u);
        EXPECT_EQ(f.calc.GetTotalLines()[1]->m_strCaption, QString::fromUtf8(c.firstCaption));
    }
    // Sets the value back to 0 so later tests see the present rules.
    WriteProfileInt(kLocalSettings, QStringLiteral("comp_ignore_fixed_sum"), 0);
}

TEST(TotalLines, PercentOfAndPercentLines)
{
    // Plain percent: 10% of 500 is 50.
    EXPECT_DOUBLE_EQ(PercentOf(false, 500, 10), 50);
    // Included percent: the part of 500 that is 18% on top of a base, 500 × 18 / 118.
    EXPECT_NEAR(PercentOf(true, 500, 18), 76.2711864, 1e-6);
    // At -100 the included form has a zero divisor and gives 0.
    EXPECT_EQ(PercentOf(true, 500, -100), 0.0);

    CIncomeLine line;
    line.m_nType = iltIncluded;
    line.m_bComponent[ilcLabour] = true;
    line.m_dValue[ilcLabour] = 18;
    line.m_bComponent[ilcOther] = true;
    line.m_dValue[ilcOther] = 10;
    // Starts from 9s to show that the call overwrites every component. Components the line does
    // not select come out 0.
    CCostAmounts out = Amounts(9, 9, 9, 9, 9);
    // Included: labour 500 × 18 / 118 = 76.27, and other 33.33 × 10 / 110 = 3.03, each to the
    // cent.
    CEstimateCalc::ApplyPercentLine(line, out, Amounts(1000, 500, 300, 33.33));
    EXPECT_TRUE(SameAmounts(out, Amounts(0, 76.27, 0, 3.03)));
    line.m_nType = iltPercentage;
    // Percentage: 18% of 500 is 90, and 10% of 33.35 is 3.335, rounded to 3.34.
    CEstimateCalc::ApplyPercentLine(line, out, Amounts(1000, 500, 300, 33.35));
    EXPECT_TRUE(SameAmounts(out, Amounts(0, 90, 0, 3.34)));
}

TEST(TotalLines, CurrencyRate)
{
    CalcFixture f(EstimateXml(R"(<print currency_rate="0.5"/>)", kWork));
    // An explicit rate wins over the document's rate.
    f.calc.SetCurrencyRate(true, 2.0);
    EXPECT_TRUE(f.calc.IsCurrencyRateOn());
    EXPECT_DOUBLE_EQ(f.calc.GetCurrencyRate(), 2.0);
    // Without a rate argument, the rate comes from the print element's currency_rate.
    f.calc.SetCurrencyRate(true);
    EXPECT_DOUBLE_EQ(f.calc.GetCurrencyRate(), 0.5);
    f.calc.SetCurrencyRate(false);
    EXPECT_FALSE(f.calc.IsCurrencyRateOn());
}

// Both works belong to S: 500 labour and 300 materials make 800. Against a budget of 1000, budget
// prices are 1.25 times, giving 375 materials and 625 labour. The alternative set adds 20% of
// materials, or 60.
TEST(TotalLines, LineSetsAndBudgetMode)
{
    // S's works cost 800 against a budget of 1000: budget prices are 1.25 times.
    const QByteArray general =
        Income(R"(vat="21" vat_on="2")", Line(1, "Virsizdevumi", R"(type="0" sal="10")")) +
        "<subcontractors><subcontractor id=\"" + KeyText("S") + "\" budget=\"1000\"/></subcontractors>";
    const QByteArray items = Work(1, 0, Record(11, 32, "500"), R"(subcontractor="S")") +
                             Work(2, 1, Record(21, 64, "300"), R"(subcontractor="S")");
    CIncomeLine alt;
    alt.m_nId = 9;
    alt.m_nType = iltPercentage;
    alt.m_bComponent[ilcMaterials] = true;
    alt.m_dValue[ilcMaterials] = 20;
    struct Case
    {
        const char *what;
        CalcMode calcMode;
        int lineSet;
        bool budget;
        std::vector<Expected> lines;
    } cases[] = {
        {"the income lines",
         CalcMode::Detailed,
         0,
         false,
         {{tlkWorks, Amounts(300, 500, 0, 0)},
          {iltPercentage, Amounts(0, 50, 0, 0)},
          {tlkGrandTotal, Amounts(300, 550, 0, 0)}}},
        {"the alternative set over the second raised prices",
         CalcMode::Detailed,
         1,
         false,
         {{tlkWorks, Amounts(300, 550, 0, 0)},
          {iltPercentage, Amounts(60, 0, 0, 0)},
          {tlkGrandTotal, Amounts(360, 550, 0, 0)}}},
        {"calc mode 2 chooses the alternative set itself",
         CalcMode::InPrices,
         -1,
         false,
         {{tlkWorks, Amounts(300, 550, 0, 0)},
          {iltPercentage, Amounts(60, 0, 0, 0)},
          {tlkGrandTotal, Amounts(360, 550, 0, 0)}}},
        {"budget mode: the income lines over the budget prices",
         CalcMode::Detailed,
         1,
         true,
         {{tlkWorks, Amounts(375, 625, 0, 0)},
          {iltPercentage, Amounts(0, 62.5, 0, 0)},
          {tlkGrandTotal, Amounts(375, 687.5, 0, 0)}}},
        // Nothing shown and VAT not charged: no line counts, no grand total.
        {"budget mode in calc mode 2 leaves the percentage to the prices",
         CalcMode::InPrices,
         -1,
         true,
         {{tlkWorks, Amounts(375, 625, 0, 0)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CalcFixture f(EstimateXml(general, items));
        // Keys are needed here so the works count against S's budget.
        ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
        // Replaces the fixture's alternative set with the single 20% materials line.
        f.calc.GetIncomeLines().m_linesAlt = {alt};
        f.calc.SetCalcMode(c.calcMode);
        f.calc.InvalidateAll(0);
        f.calc.Calculate(c.lineSet, c.budget);
        EXPECT_TRUE(HasLines(f.calc, c.lines));
    }
}

// Converted by a rate, every money amount of the totals is the rate times the
// unconverted one, to the cent rounding of each line: fixed sums, discounts,
// corrections and budgets as well as the prices and what follows from them.
TEST(TotalLines, ARateConvertsEveryAmountOfTheTotals)
{
    // Gives S a budget so that budget prices differ from the plain ones.
    const QByteArray own =
        "<subcontractors><subcontractor id=\"" + KeyText("S") + "\" budget=\"1200\"/></subcontractors>";
    const QByteArray lines = Line(1, "Virsizdevumi", R"(type="0" sal="10" mat="5")") +
                             Line(2, "Fiks", R"(type="2" oth="100" subcontractor_type="-2")") +
                             Line(3, "Atlaide", R"(type="4" mat="-30.5" subcontractor_type="-2")") +
                             Line(4, "Starpsumma", R"(type="1" subcontractor_type="-2")") +
                             Line(5, "Peļņa", R"(type="0" sal="7" mat="7" oth="7")");
    // Odd cents in prices and counts make the per-line rounding visible in the comparison.
    const QByteArray items = Work(1, 0, Record(11, 64, "1000.35") + Record(12, 32, "499.99"), R"(subcontractor="S")") +
                             Work(2, 1, Record(21, 128, "73.21", "3"));
    struct Case
    {
        const char *what;
        bool ignoringFixedSums;
        bool budget;
    } cases[] = {{"the present calculation", false, false},
                 {"the older calculation", true, false},
                 {"budget prices", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedProfileValue ignoring("comp_ignore_fixed_sum", c.ignoringFixedSums ? 1 : 0);
        CalcFixture f(EstimateXml(
            Income(R"(vat="21" vat_on="0" delta_before_vat="0.37" delta_grand_total="-1.25")", lines) + own, items));
        ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
        // Captured so the end of the case can check that calculating never changes the document.
        const QByteArray before = XmlToUtf8(*f.doc->GetDom());
        std::vector<std::vector<CCostAmounts>> runs;
        for (const bool converted : {false, true}) {
            f.calc.SetCurrencyRate(converted, 2.0);
            // Both the plain and the budget results are invalidated, so the converted run cannot
            // reuse amounts from the first run.
            f.calc.InvalidateAll(CEstimateCalc::kPlainMode);
            f.calc.InvalidateAll(CEstimateCalc::kBudgetMode);
            f.calc.Calculate(-1, c.budget);
            std::vector<CCostAmounts> amounts;
            // Four amount sets per line, pushed in order, so index i is line i / 4 and set i % 4.
            for (const auto &line : f.calc.GetTotalLines())
                for (const CCostAmounts *a : {&line->m_a, &line->m_b, &line->m_c, &line->m_d})
                    amounts.push_back(*a);
            runs.push_back(amounts);
        }
        ASSERT_EQ(runs[1].size(), runs[0].size());
        // More than four lines must take part for the comparison to mean anything.
        ASSERT_GT(runs[0].size(), 16u);
        double grand = 0;
        for (size_t i = 0; i < runs[0].size(); ++i)
            for (int k = 0; k < kCostComponents; ++k) {
                // Allows 0.015 because each line rounds to the cent after conversion, not before.
                EXPECT_NEAR(runs[1][i][k], 2 * runs[0][i][k], 0.015)
                    << "line " << i / 4 << " set " << i % 4 << " " << k;
                grand = std::max(grand, std::abs(runs[0][i][k]));
            }
        // Checks that the amounts are large, so matching zeros alone cannot pass.
        EXPECT_GT(grand, 500.0);
        EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    }
}
