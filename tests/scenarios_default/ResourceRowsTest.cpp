// The rows of a work's cost records in the detailed printout: which records
// print, their quantity by mul_subitems, the column of their kind, and the
// work's own amounts that they replace.
#include "ReportTestSupport.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

constexpr int kResourceRow = 3;
constexpr int kWorkRow = 2;
// Columns of the detailed standard layout with a number column and no
// column left out: the unit block's kinds from 7, its total 11, the
// totals' kinds from 12, the total 16.
constexpr int kUnitLabour = 7;
constexpr int kUnitOther = 10;
constexpr int kTotalLabour = 12;
constexpr int kTotalOther = 15;

std::vector<QStringList> Texts(const std::vector<const CPrintTableRow *> &rows)
{
    std::vector<QStringList> texts;
    for (const CPrintTableRow *row : rows)
        texts.push_back(RowTexts(row));
    return texts;
}

QString Cell(const QStringList &texts, int index)
{
    return index < texts.size() ? texts[index] : QString();
}

} // namespace

TEST(ResourceRowsTest, TheOnlyGenericRecordOfAKindIsHiddenWithNoNulls)
{
    const char *items = R"(
      <item id="1" order="0" type="0" name="Mūris" amount="2" unit="m2">
        <subitem id="-1" order="1" type="64" name="materiāli" unit="gab" count="1" price="5"/>
        <subitem id="-2" order="0" type="32" name="Mūrnieks" unit="c/h" count="1" price="10"/>
      </item>)";
    for (const bool noNulls : {true, false}) {
        CPluginStringsScope strings;
        CReportFixture fixture(EstimateXml(items, noNulls ? R"(no_nulls="1")" : R"(no_nulls="0")"));
        ASSERT_EQ(fixture.Run(rmStandard, 1), 1);
        const std::vector<QStringList> rows = Texts(RowsOfKind(fixture.ReportTable(), kResourceRow));
        // The records in their order; the generic one only without no_nulls.
        ASSERT_EQ(rows.size(), noNulls ? 1u : 2u) << noNulls;
        EXPECT_TRUE(rows[0].contains(QStringLiteral("Mūrnieks")));
        if (!noNulls)
            EXPECT_TRUE(rows[1].contains(QStringLiteral("materiāli")));
    }
}

TEST(ResourceRowsTest, QuantityFollowsMulSubitems)
{
    // A work of 4 with 0.333 per unit at 3.00: a value of 1.00 per unit of
    // the work, 4.00 in all; a fixed sum of 10 at 1.00.
    struct Case
    {
        int mulSubitems;
        const char *price;
        const char *workAmount;
        const char *quantity;
        const char *fixedQuantity;
    };
    const Case cases[] = {
        {0, "3", "4", "0.333", "2.5"}, // per unit; the fixed sum spread over the work
        {1, "3", "4", "1.332", "10"},  // times the work's quantity
        {2, "3", "4", "1.3333", "10"}, // the total over the price
        {2, "0", "4", "1.332", "10"},  // no price: the product
        {0, "3", "0", "0.333", "0"},   // nothing to spread a fixed sum over
    };
    for (const Case &c : cases) {
        const QByteArray items =
            QByteArray(R"(<item id="1" order="0" type="0" name="Darbs" unit="m" amount=")") + c.workAmount +
            R"("><subitem id="-1" order="0" type="32" name="Strādnieks" unit="h" count="0.333" price=")" + c.price +
            R"("/><subitem id="-2" order="1" type="256" name="Transports" unit="kompl" count="10" price="1" special="2"/></item>)";
        const QByteArray print =
            "no_nulls=\"0\" round_amount=\"4\" mul_subitems=\"" + QByteArray::number(c.mulSubitems) + "\"";
        CPluginStringsScope strings;
        CReportFixture fixture(EstimateXml(items.constData(), print.constData()));
        ASSERT_EQ(fixture.Run(rmStandard, 1), 1);
        const std::vector<QStringList> rows = Texts(RowsOfKind(fixture.ReportTable(), kResourceRow));
        ASSERT_EQ(rows.size(), 2u);
        // Number, code, name, basis, unit, quantity.
        EXPECT_EQ(rows[0].mid(2, 4), (QStringList{"Strādnieks", "", "h", c.quantity}))
            << c.mulSubitems << ' ' << c.price << ' ' << c.workAmount;
        EXPECT_EQ(Cell(rows[1], 5), QLatin1String(c.fixedQuantity)) << c.mulSubitems << ' ' << c.workAmount;
    }
}

TEST(ResourceRowsTest, ARecordFillsOnlyTheColumnsOfItsKind)
{
    const char *items = R"(
      <item id="1" order="0" type="0" name="Darbs" amount="2" unit="m">
        <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
        <subitem id="-2" order="1" type="256" name="Transports" unit="kompl" count="1" price="7"/>
      </item>)";
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(items, R"(no_nulls="0")"));
    ASSERT_EQ(fixture.Run(rmStandard, 1), 1);
    const std::vector<const CPrintTableRow *> rows = RowsOfKind(fixture.ReportTable(), kResourceRow);
    ASSERT_EQ(rows.size(), 2u);
    const QStringList other = RowTexts(rows[1]);
    // Its price in the resource-price column, its value in the other-costs
    // columns of both blocks, every other kind and both totals empty.
    EXPECT_EQ(Cell(other, 6), QStringLiteral("7.00"));
    for (int c = kUnitLabour; c < kUnitOther; ++c)
        EXPECT_EQ(Cell(other, c), QString()) << c;
    EXPECT_EQ(Cell(other, kUnitOther), QStringLiteral("7.00"));
    EXPECT_EQ(Cell(other, 11), QString());
    for (int c = kTotalLabour; c < kTotalOther; ++c)
        EXPECT_EQ(Cell(other, c), QString()) << c;
    EXPECT_EQ(Cell(other, kTotalOther), QStringLiteral("14.00"));
    EXPECT_EQ(Cell(other, 16), QString());
    EXPECT_EQ(rows[1]->m_style, PrintStyle::SUBITEM);
    EXPECT_EQ(rows[1]->GetCell(4)->m_style, PrintStyle::SUBITEM_CENTER);
    // The labour record's value sits in the labour columns.
    const QStringList labour = RowTexts(rows[0]);
    EXPECT_EQ(Cell(labour, kUnitLabour), QStringLiteral("10.00"));
    EXPECT_EQ(Cell(labour, kTotalLabour), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(labour, kUnitOther), QString());
}

TEST(ResourceRowsTest, HiddenDetailTotalsLeaveTheWorkOnlyTheKindsNotShownBelowIt)
{
    // Materials are switched off for the work's printout, so only labour
    // has a resource row.
    const char *items = R"(
      <item id="1" order="0" type="0" name="Darbs" amount="2" unit="m" item_fmt_prn_mat="2">
        <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
        <subitem id="-2" order="1" type="64" name="Ķieģeļi" unit="gab" count="3" price="2"/>
      </item>)";
    for (const bool hide : {false, true}) {
        CPluginStringsScope strings;
        CReportFixture fixture(
            EstimateXml(items, hide ? R"(no_nulls="0" opt_prn_ex_hide_details_totals="1")" : R"(no_nulls="0")"));
        ASSERT_EQ(fixture.Run(rmStandard, 1), 1);
        ASSERT_EQ(RowsOfKind(fixture.ReportTable(), kResourceRow).size(), 1u);
        const std::vector<const CPrintTableRow *> works = RowsOfKind(fixture.ReportTable(), kWorkRow);
        ASSERT_EQ(works.size(), 1u);
        const QStringList work = RowTexts(works[0]);
        EXPECT_EQ(Cell(work, kUnitLabour), hide ? QString() : QStringLiteral("10.00"));
        EXPECT_EQ(Cell(work, kTotalLabour), hide ? QString() : QStringLiteral("20.00"));
        EXPECT_EQ(Cell(work, kUnitLabour + 1), QStringLiteral("6.00"));
        EXPECT_EQ(Cell(work, kTotalLabour + 1), QStringLiteral("12.00"));
        // The work's totals stay.
        EXPECT_EQ(Cell(work, 16), QStringLiteral("32.00"));
    }
}

TEST(ResourceRowsTest, CorrectedValueOfAWorkWithoutQuantityIsZero)
{
    const char *items = R"(
      <item id="1" order="0" type="0" name="Darbs" amount="0" unit="m">
        <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
      </item>)";
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(items, R"(no_nulls="0" opt_prn_ex_resource_price_mode="2")"));
    ASSERT_EQ(fixture.Run(rmStandard, 1), 1);
    const std::vector<const CPrintTableRow *> rows = RowsOfKind(fixture.ReportTable(), kResourceRow);
    ASSERT_EQ(rows.size(), 1u);
    // The resource-price column is left out: the unit block starts at 6.
    EXPECT_EQ(Cell(RowTexts(rows[0]), kUnitLabour - 1), QStringLiteral("0.00"));
}

TEST(ResourceRowsTest, ConsumptionRowsCarryTheirTotalsIntoTheReportTotal)
{
    // A work of 10: labour 2 x 10.00 per unit at a coefficient of 50 %, and
    // a fixed sum of 50.00 for the whole work.
    const char *items = R"(
      <item id="1" order="0" type="0" name="Rakšana" amount="10" unit="m3">
        <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="2" price="10"/>
        <subitem id="-2" order="1" type="256" name="Transports" unit="reiss" count="1" price="50" special="2"/>
      </item>)";
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(items, R"(opt_prn_ex_amount_consumption_coef_sal="50")"));
    ASSERT_EQ(fixture.Run(rmAmount | rmConsumption, 1), 1);
    const std::vector<const CPrintTableRow *> rows = RowsOfKind(fixture.ReportTable(), kResourceRow);
    ASSERT_EQ(rows.size(), 2u);
    // Number, name (no code column), unit, quantity, price, value per unit,
    // total.
    EXPECT_EQ(RowTexts(rows[0]).mid(1, 6), (QStringList{"Strādnieks", "c/h", "2", "5.00", "10.00", "100.00"}));
    EXPECT_EQ(RowTexts(rows[1]).mid(1, 6), (QStringList{"Transports", "reiss", "0.1", "50.00", "50.00", "50.00"}));
    const std::vector<const CPrintTableRow *> totals = RowsOfKind(fixture.ReportTable(), 5);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_TRUE(RowTexts(totals[0]).contains(QStringLiteral("150.00")));
}
