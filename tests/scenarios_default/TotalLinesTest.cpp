// The calculator's total lines under the report table, the report totals
// they leave, and the LBN sentences the run fills in from them.
#include "PluginTestSupport.h"
#include "ReportTestSupport.h"
#include "core/DocumentKind.h"
#include "print/PrintJob.h"
#include "print/PrintRequest.h"
#include "print/ProgramReportEngine.h"
#include "records/PrintStyles.h"

#include <QPrinter>
#include <QRegularExpression>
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

namespace {

// The numbers a printed text holds, in order.
std::vector<double> Numbers(const QString &text)
{
    // Thousands may be grouped by a space.
    static const QRegularExpression number(
        QStringLiteral("-?\\d{1,3}(?:[ \\x{a0}]\\d{3})+(?:[.,]\\d+)?|-?\\d+(?:[.,]\\d+)?"));
    std::vector<double> values;
    for (auto it = number.globalMatch(text); it.hasNext();)
        values.push_back(it.next()
                             .captured()
                             .remove(QLatin1Char(' '))
                             .remove(QChar(0xa0))
                             .replace(QLatin1Char(','), QLatin1Char('.'))
                             .toDouble());
    return values;
}

// Every cell of a print job's tables, table by table and row by row.
std::vector<std::vector<QStringList>> Printed(CPrintJob &job)
{
    std::vector<std::vector<QStringList>> tables;
    for (const auto &table : job.GetTables()) {
        std::vector<QStringList> rows;
        for (const auto &row : table->m_rows)
            rows.push_back(RowTexts(row.get()));
        tables.push_back(rows);
    }
    return tables;
}

class ConvertedPrintoutTest : public CPluginTest
{
};

} // namespace

// "Pārrēķināt naudu pēc kursa": every money amount of the printout in the
// converted currency, fixed sums and discounts included, and the document
// left as it was.
TEST_F(ConvertedPrintoutTest, EveryAmountIsTheRateTimesTheUnconvertedOne)
{
    const char *const items = R"(
  <item id="1" order="0" type="0" name="Mūrēšana" amount="2" unit="m3">
    <subitem id="11" order="0" type="32" name="Mūrnieks" unit="c/h" count="3" price="12"/>
    <subitem id="12" order="1" type="64" name="Ķieģeļi" unit="gab" count="40" price="1.35"/>
    <subitem id="13" order="2" type="128" name="Maisītājs" unit="h" count="1" price="25"/>
  </item>
  <item id="2" order="1" type="0" name="Apmešana" amount="10" unit="m2">
    <subitem id="21" order="0" type="32" name="Apmetējs" unit="c/h" count="0.5" price="14"/>
    <subitem id="22" order="1" type="64" name="Java" unit="kg" count="12" price="0.25"/>
  </item>)";
    const char *const income = R"(<income vat="21" vat_on="0">
    <percentage id="1" order="1" name="Virsizdevumi" type="0" sal="10" mat="10" mec="10"/>
    <percentage id="2" order="2" name="Fiks" type="2" oth="100" subcontractor_type="-2"/>
    <percentage id="3" order="3" name="Atlaide" type="4" mat="-20" subcontractor_type="-2"/>
    <percentage id="4" order="4" name="Peļņa" type="0" sal="5" mat="5" mec="5" oth="5"/></income>)";
    const struct
    {
        int scenario, profile;
    } layouts[] = {{0, 1}, {10, 1}};
    ScopedAppState state;
    SetProgramReportEngine(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.scenario);
        std::vector<std::vector<std::vector<QStringList>>> printouts;
        for (const char *print :
             {R"(currency_use_rate="0" currency_rate="2")", R"(currency_use_rate="1" currency_rate="2")"}) {
            QByteArray xml = EstimateXml(items, print);
            xml.replace(R"(<income vat="21" vat_on="0"/>)", income);
            CReportFixture fixture(xml);
            ASSERT_TRUE(fixture.loaded);
            SetPrintLayout(fixture.Dom(), pkDocument, layout.scenario, layout.profile, false);
            state.SetActiveDocument(fixture.doc.get());
            CPrintRequest request = ActivePrintRequest(pkDocument);
            const QByteArray before = XmlToUtf8(fixture.Dom());
            CPrintJob job;
            job.Setup(printer);
            ASSERT_TRUE(job.Build(request)) << qPrintable(job.GetLastError());
            printouts.push_back(Printed(job));
            EXPECT_EQ(XmlToUtf8(fixture.Dom()), before);
            EXPECT_FALSE(fixture.calc.IsCurrencyRateOn());
            state.SetActiveDocument(nullptr);
        }
        const auto &plain = printouts[0];
        const auto &converted = printouts[1];
        ASSERT_EQ(converted.size(), plain.size());
        int changed = 0, fixedLines = 0;
        for (size_t t = 0; t < plain.size(); ++t) {
            ASSERT_EQ(converted[t].size(), plain[t].size()) << t;
            for (size_t r = 0; r < plain[t].size(); ++r) {
                const QStringList &a = plain[t][r];
                const QStringList &b = converted[t][r];
                ASSERT_EQ(b.size(), a.size()) << t << ' ' << r;
                // The fixed sum and the discount are amounts of money too.
                const bool fixedLine =
                    a.value(0).startsWith(QStringLiteral("Fiks")) || a.value(0).startsWith(QStringLiteral("Atlaide"));
                fixedLines += fixedLine;
                for (int c = 0; c < a.size(); ++c) {
                    const std::vector<double> x = Numbers(a[c]), y = Numbers(b[c]);
                    if (a[c] == b[c]) {
                        if (fixedLine && c > 0)
                            for (double v : x)
                                EXPECT_EQ(v, 0.0) << "unconverted: " << qPrintable(a[c]);
                        continue;
                    }
                    ++changed;
                    ASSERT_EQ(y.size(), x.size()) << qPrintable(a[c]) << " / " << qPrintable(b[c]);
                    for (size_t i = 0; i < x.size(); ++i)
                        EXPECT_NEAR(y[i], 2 * x[i], 0.02) << qPrintable(a[c]) << " / " << qPrintable(b[c]);
                }
            }
        }
        EXPECT_GE(fixedLines, 2);
        EXPECT_GT(changed, 10);
    }
    SetProgramReportEngine(nullptr);
}
