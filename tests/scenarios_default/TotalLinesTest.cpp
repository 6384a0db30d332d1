// The calculator's total lines under the report table, the report totals
// they leave, and the LBN sentences the run fills in from them.
#include "ReportTestSupport.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

constexpr int kOuterTotalRow = 5;
constexpr int kMiddleTotalRow = 4;

// Labour of 10.00 per unit on a work of 2: 20.00, VAT 21 % 4.20.
const char *const kItems = R"(
  <item id="1" order="0" type="0" name="Darbs" amount="2" unit="m">
    <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
  </item>)";

std::vector<const CPrintTableRow *> TotalRows(const CPrintTable *table)
{
    std::vector<const CPrintTableRow *> rows;
    if (table)
        for (const auto &row : table->m_rows)
            if (row->m_kind == kOuterTotalRow || row->m_kind == kMiddleTotalRow)
                rows.push_back(row.get());
    return rows;
}

QString Cell(const CPrintTableRow *row, int index)
{
    const CPrintTableCell *cell = row->GetCell(index);
    return cell ? cell->m_text : QString();
}

// The text of the first cell anywhere in the report that starts so.
QString FindText(const CPrintTableArray &tables, const QString &start)
{
    for (const auto &table : tables)
        for (const auto &row : table->m_rows)
            for (int i = 0; i < row->GetCellCount(); ++i)
                if (const CPrintTableCell *cell = row->GetCell(i); cell && cell->m_text.startsWith(start))
                    return cell->m_text;
    return {};
}

} // namespace

TEST(TotalLinesTest, LinesTakeTheirStylesAndOnlySplitLinesShowTheKinds)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems, R"(no_nulls="0")"));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const std::vector<const CPrintTableRow *> rows = TotalRows(fixture.ReportTable());
    // The works, VAT and the grand total.
    ASSERT_EQ(rows.size(), 3u);
    const int kinds[] = {kOuterTotalRow, kMiddleTotalRow, kOuterTotalRow};
    const quint16 styles[] = {PrintStyle::TOTAL_LN_T_B, PrintStyle::TOTAL, PrintStyle::TOTAL_LN_T_B};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->m_kind, kinds[i]) << i;
        EXPECT_EQ(rows[i]->m_style, styles[i]) << i;
        EXPECT_EQ(rows[i]->m_keepWithNext, 1) << i;
    }
    // Number, code, name, basis, unit, quantity, the unit block (kinds 6 to
    // 9, total 10), the totals' kinds 11 to 14 and the total 15.
    EXPECT_EQ(Cell(rows[0], 0), QStringLiteral("Kopā"));
    EXPECT_EQ(Cell(rows[0], 11), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(rows[0], 12), QStringLiteral("0.00"));
    EXPECT_EQ(Cell(rows[0], 15), QStringLiteral("20.00"));
    // VAT and the grand total: empty kind cells, so that the caption ends
    // before the totals block.
    for (int i : {1, 2}) {
        for (int c = 11; c < 15; ++c) {
            ASSERT_NE(rows[i]->GetCell(c), nullptr) << i << ' ' << c;
            EXPECT_EQ(Cell(rows[i], c), QString()) << i << ' ' << c;
        }
    }
    EXPECT_EQ(Cell(rows[1], 0), QStringLiteral("PVN (21%)"));
    EXPECT_EQ(Cell(rows[1], 15), QStringLiteral("4.20"));
    EXPECT_EQ(Cell(rows[2], 15), QStringLiteral("24.20"));
}

TEST(TotalLinesTest, TwoLinesAreBothOuterLines)
{
    // No VAT and one total line in place of the works' line: that line and
    // the grand total.
    QByteArray xml = EstimateXml(kItems, R"(no_nulls="0")");
    xml.replace(R"(<income vat="21" vat_on="0"/>)",
                R"(<income vat="21" vat_on="2"><percentage id="1" order="1" name="Kopsumma" type="3"/></income>)");
    CPluginStringsScope strings;
    CReportFixture fixture(xml);
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const std::vector<const CPrintTableRow *> rows = TotalRows(fixture.ReportTable());
    ASSERT_EQ(rows.size(), 2u);
    for (const CPrintTableRow *row : rows) {
        EXPECT_EQ(row->m_kind, kOuterTotalRow);
        EXPECT_EQ(row->m_style, PrintStyle::TOTAL_LN_T_B);
    }
}

TEST(TotalLinesTest, ReportTotalsAreTheGrandTotalLine)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems));
    auto report = fixture.Builder(rmStandard, 0);
    ASSERT_EQ(report->Run(), 1);
    const CTotalLine *grand = fixture.calc.FindTotalLine(tlkGrandTotal);
    ASSERT_NE(grand, nullptr);
    for (int c = 0; c < kCostComponents; ++c)
        EXPECT_DOUBLE_EQ(report->reportTotals[c], grand->m_a[c]) << c;
    EXPECT_DOUBLE_EQ(report->reportTotals.Total(), 24.2);
}

TEST(TotalLinesTest, LbnHoursOnTheFirstLineAndTheLbnSentences)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems, R"(no_nulls="0" currency_code="EUR")"));
    ASSERT_EQ(fixture.Run(rmLbn, 0), 1);
    const std::vector<const CPrintTableRow *> rows = TotalRows(fixture.ReportTable());
    ASSERT_EQ(rows.size(), 3u);
    // The hours of the totals block: after the number, code, name, basis,
    // unit, quantity, hours, rate, four kinds and the unit total.
    EXPECT_EQ(Cell(rows[0], 13), QStringLiteral("2"));
    EXPECT_EQ(Cell(rows[0], 14), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(rows[0], 18), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(rows[1], 13), QString());
    EXPECT_EQ(Cell(rows[2], 13), QString());
    EXPECT_EQ(Cell(rows[2], 18), QStringLiteral("24.20"));
    EXPECT_EQ(FindText(fixture.tables, QStringLiteral("Tāmes izmaksas")), QStringLiteral("Tāmes izmaksas 24.20 EUR"));

    ASSERT_EQ(fixture.Run(rmLbnSummary, 0), 1);
    EXPECT_EQ(FindText(fixture.tables, QStringLiteral("Par kopējo summu")),
              QStringLiteral("Par kopējo summu, EUR 24.20"));
    EXPECT_EQ(FindText(fixture.tables, QStringLiteral("Kopējā darbietilpība")),
              QStringLiteral("Kopējā darbietilpība, c/h 2.00"));
}
