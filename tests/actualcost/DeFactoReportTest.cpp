// The report framework: month periods, column definitions and cell keys,
// the row tree and its look-ups.
#include "actualcost/DeFactoReport.h"
#include "ActualCostTestSupport.h"
#include "DeFactoSeed.h"
#include "actualcost/DeFactoReportIds.h"
#include "core/Dates.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace {

// Day number of the date as DayNumber counts it, the count BuildReportPeriods and the report
// parameters use.
int Day(int year, int month, int day)
{
    return DayNumber(QDate(year, month, day));
}

// Shows every definition of the budget's string, or only those of the
// given indexes.
class TestReport : public CDeFactoReport
{
public:
    // Type 99 and the name "Saraksts" let the naming and factory tests tell this report apart.
    TestReport()
    {
        m_nType = 99;
        m_strName = QStringLiteral("Saraksts");
    }
    // Runs the base preparation first, then builds columns from the budget definitions. A base
    // failure stops before any column is made.
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override
    {
        if (!CDeFactoReport::Prepare(data, params))
            return false;
        SetupColumns(data, kIdsBudgetColumns);
        return true;
    }
    // An empty shown set means every definition is visible; otherwise only the listed indexes are.
    bool IsColumnVisible(int index, int) override { return shown.empty() || shown.count(index); }
    // Captions month columns "month | caption" and keeps the plain caption and month name apart.
    // It records each added index and reports one output column per call.
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                  const QString *monthName) override
    {
        CDeFactoReportColumn column;
        column.caption = monthName ? *monthName + QStringLiteral(" | ") + caption : caption;
        column.plainCaption = caption;
        column.groupCaption = monthName ? *monthName : QString();
        data->columns.push_back(column);
        added.push_back(index);
        return 1;
    }
    void SetTitle(const QString &title) { m_strTitle = title; }

    // Definition indexes to show; left empty, all are shown.
    std::set<int> shown;
    // Definition indexes in the order AddColumn received them.
    std::vector<int> added;
};

} // namespace

// Checks that BuildReportPeriods covers the range with whole calendar months, indexed from 0. For
// example, 15 January to 3 March 2024 gives three months, February ending on the 29th.
TEST(DeFactoReportTest, Periods)
{
    // The no-dates case depends on today, so its expected month is built from the current date.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    const struct
    {
        const char *name;
        int from, to;
        std::vector<std::pair<int, int>> periods;
    } cases[] = {
        {"no dates: the current month", 0, 65535, {{DayNumber(first), DayNumber(first.addMonths(1)) - 1}}},
        {"15 January to 3 March: three whole months",
         Day(2024, 1, 15),
         Day(2024, 3, 3),
         {{Day(2024, 1, 1), Day(2024, 1, 31)}, {Day(2024, 2, 1), Day(2024, 2, 29)}, {Day(2024, 3, 1), Day(2024, 3, 31)}}},
        {"20 December to 10 January: into the next year",
         Day(2024, 12, 20),
         Day(2025, 1, 10),
         {{Day(2024, 12, 1), Day(2024, 12, 31)}, {Day(2025, 1, 1), Day(2025, 1, 31)}}},
        {"inside one month", Day(2025, 2, 3), Day(2025, 2, 20), {{Day(2025, 2, 1), Day(2025, 2, 28)}}},
        {"first day after the last", Day(2025, 3, 1), Day(2025, 2, 1), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A first day after the last day yields no periods.
        const CDeFactoReportPeriodList periods = BuildReportPeriods(c.from, c.to);
        ASSERT_EQ(periods.size(), c.periods.size());
        for (size_t i = 0; i < periods.size(); ++i) {
            EXPECT_EQ(periods[i].index, int(i));
            EXPECT_EQ(periods[i].firstDay, c.periods[i].first);
            EXPECT_EQ(periods[i].lastDay, c.periods[i].second);
        }
    }
}

// Checks column keys and order. A definition index is the key of its whole-period column, and
// 1000·(month+1)+index is the key of a month column. So with January and February, 14 maps to 14,
// 1014 and 2014, while 3014 has no month.
TEST(DeFactoReportTest, ColumnKeysAndHeaderRows)
{
    CDeFactoReportData data;
    CDeFactoReportParams params;
    params.dateFrom = Day(2025, 1, 20);
    params.dateTo = Day(2025, 2, 5);
    params.splitByMonths = 1;
    TestReport report;
    ASSERT_TRUE(report.Prepare(&data, &params));
    // Splitting by months needs a second header row for the month names.
    EXPECT_EQ(data.headerRows, 2);
    EXPECT_EQ(data.title, QStringLiteral("Saraksts"));
    // 20 January to 5 February spans two months.
    ASSERT_EQ(report.GetPeriods().size(), 2u);

    // Index 14 (flags 2): the whole period and both months; index 8
    // (flags 0): only its index; index 9 (flags 3) without the work
    // performance: nowhere.
    const int whole = report.GetColumnIndex(14);
    EXPECT_GE(whole, 0);
    EXPECT_GT(report.GetColumnIndex(1014), whole);
    EXPECT_GT(report.GetColumnIndex(2014), report.GetColumnIndex(1014));
    EXPECT_EQ(report.GetColumnIndex(3014), -1);
    EXPECT_GE(report.GetColumnIndex(8), 0);
    EXPECT_EQ(report.GetColumnIndex(1008), -1);
    for (int key : {9, 1009, 2009, 13, 32, 1032})
        EXPECT_EQ(report.GetColumnIndex(key), -1) << key;
    EXPECT_EQ(std::count(report.added.begin(), report.added.end(), 9), 0);

    // Whole-period columns first, then one block per month in definition order.
    const int wholeCount = 33 - 6; // without 9-13 and 32
    const int monthCount = 16; // 14-29
    // 27 whole-period columns plus two blocks of 16 give 59.
    ASSERT_EQ(data.GetColumnCount(), wholeCount + 2 * monthCount);
    EXPECT_EQ(report.GetColumnIndex(1014), wholeCount);
    EXPECT_EQ(report.GetColumnIndex(2014), wholeCount + monthCount);
    EXPECT_EQ(data.GetColumn(wholeCount).caption, QStringLiteral("jan | Mat."));
    EXPECT_EQ(data.GetColumn(wholeCount).plainCaption, QStringLiteral("Mat."));
    EXPECT_EQ(data.GetColumn(wholeCount + monthCount).groupCaption, QStringLiteral("feb"));
    EXPECT_EQ(data.GetColumn(0).groupCaption, QString());

    // With the work performance the flag-1 columns come, per month too.
    params.workPerformance = 1;
    // With work performance all 33 definitions appear and each month has 22, so 33 + 2·22 = 77.
    TestReport withDone;
    ASSERT_TRUE(withDone.Prepare(&data, &params));
    EXPECT_GE(withDone.GetColumnIndex(9), 0);
    EXPECT_GE(withDone.GetColumnIndex(1009), 0);
    EXPECT_EQ(data.GetColumnCount(), 33 + 2 * 22);

    // Not split: one header row, also when no month column is shown; split
    // with none shown: still two.
    params.splitByMonths = 0;
    TestReport plain;
    ASSERT_TRUE(plain.Prepare(&data, &params));
    // Unsplit, month keys such as 1014 have no column.
    EXPECT_EQ(data.headerRows, 1);
    EXPECT_EQ(plain.GetColumnIndex(1014), -1);
    params.splitByMonths = 1;
    TestReport noMonths;
    // Shows only indexes 0, 1 and 8, none of them a month column, so there are three columns and 8
    // is output column 2.
    noMonths.shown = {0, 1, 8};
    ASSERT_TRUE(noMonths.Prepare(&data, &params));
    EXPECT_EQ(data.headerRows, 2);
    EXPECT_EQ(data.GetColumnCount(), 3);
    EXPECT_EQ(noMonths.GetColumnIndex(8), 2);

    // A missing data or params pointer makes Prepare fail.
    EXPECT_FALSE(noMonths.Prepare(nullptr, &params));
    EXPECT_FALSE(noMonths.Prepare(&data, nullptr));
}

// Checks that AddRow stores deep copies under a parent, that lookups by id and caption work, and
// that cell keys map to visible output columns.
TEST(DeFactoReportTest, RowsAndCells)
{
    CDeFactoReportData data;
    CDeFactoReportParams params;
    TestReport report;
    report.shown = {0, 2};
    ASSERT_TRUE(report.Prepare(&data, &params));

    CDeFactoReportRow record;
    record.id = 7;
    record.caption = QStringLiteral("Alfa");
    record.texts[0] = QStringLiteral("A");
    CDeFactoReportRow child;
    child.id = 70;
    record.children.push_back(std::make_unique<CDeFactoReportRow>(child));
    // AddRow returns the new row's position among the parent's children: 0, then 1.
    EXPECT_EQ(data.AddRow(&data.root, record), 0);
    record.id = 8;
    record.caption = QStringLiteral("beta");
    EXPECT_EQ(data.AddRow(&data.root, record), 1);

    // The stored copies are deep, with their parents set.
    CDeFactoReportRow *seven = CDeFactoReport::FindChildById(&data.root, 7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->parent, &data.root);
    ASSERT_EQ(seven->children.size(), 1u);
    EXPECT_EQ(seven->children[0]->parent, seven);
    // The stored row is a copy, not the local record.
    EXPECT_NE(seven, &record);
    EXPECT_EQ(CDeFactoReport::FindChildById(&data.root, 9), nullptr);
    EXPECT_EQ(CDeFactoReport::FindChildByCaption(&data.root, QStringLiteral("beta"))->id, 8);
    // Caption lookups are case-sensitive: "Beta" and "alfa" find nothing.
    EXPECT_EQ(CDeFactoReport::FindChildByCaption(&data.root, QStringLiteral("Beta")), nullptr);
    EXPECT_EQ(CDeFactoReport::FindChildByCaption(&data.root, QStringLiteral("alfa")), nullptr);

    // Key 2 is output column 1; key 1 is hidden.
    EXPECT_TRUE(report.SetCellText(seven, 2, QStringLiteral("3,5")));
    EXPECT_EQ(seven->Text(1), QStringLiteral("3,5"));
    EXPECT_FALSE(report.SetCellText(seven, 1, QStringLiteral("x")));
    EXPECT_FALSE(report.SetCellText(nullptr, 2, QStringLiteral("x")));
    EXPECT_TRUE(report.SetCellStyle(seven, 2, 1041));
    // Style keys map to output columns the same way as text keys.
    EXPECT_EQ(seven->styles.at(1), 1041);
    EXPECT_FALSE(report.SetCellStyle(seven, 1, 1041));
    // Two texts: "A" copied at column 0 and "3,5" at column 1. The refused key added none.
    EXPECT_EQ(seven->texts.size(), 2u);

    // A new run clears the rows and the root's texts.
    data.root.texts[0] = QStringLiteral("vecs");
    // Preparing again clears the old rows and the root's texts.
    ASSERT_TRUE(report.Prepare(&data, &params));
    EXPECT_TRUE(data.root.children.empty());
    EXPECT_TRUE(data.root.texts.empty());
}

TEST(DeFactoReportTest, NamesAndFormats)
{
    TestReport report;
    // GetName(true) returns the title once one is set, else the name; GetName(false) always gives
    // the name.
    EXPECT_EQ(report.GetName(true), QStringLiteral("Saraksts"));
    report.SetTitle(QStringLiteral("Virsraksts"));
    EXPECT_EQ(report.GetName(true), QStringLiteral("Virsraksts"));
    EXPECT_EQ(report.GetName(false), QStringLiteral("Saraksts"));

    // Amounts show two decimals, quantities four, and shares are multiplied by 100 with two
    // decimals and "%".
    EXPECT_EQ(report.FormatAmount(0), QStringLiteral("0.00"));
    EXPECT_EQ(report.FormatAmount(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(CDeFactoReport::FormatQuantity(1.23456), QStringLiteral("1.2346"));
    EXPECT_EQ(CDeFactoReport::FormatShare(0.5), QStringLiteral("50.00%"));

    // Reading result columns: NULL keeps the default, numbers take a comma.
    CDfRows rows;
    rows.SetColumns({QStringLiteral("id"), QStringLiteral("sum"), QStringLiteral("color")});
    rows.AddRow({QStringLiteral("12"), QStringLiteral("2,5"), QVariant()});
    rows.AddRow({QVariant(), QVariant(), QStringLiteral("255")});
    rows.AddRow({QStringLiteral("x1"), 3.25, -16777216});
    // Unparsable text such as "x1" and NULL both read as 0.
    EXPECT_EQ(CDeFactoReport::ReadInt(rows, 0, QStringLiteral("id")), 12);
    EXPECT_EQ(CDeFactoReport::ReadInt(rows, 1, QStringLiteral("id")), 0);
    EXPECT_EQ(CDeFactoReport::ReadInt(rows, 2, QStringLiteral("id")), 0);
    // "2,5" is read with its comma as 2.5; a stored double is taken as is.
    EXPECT_DOUBLE_EQ(CDeFactoReport::ReadNumber(rows, 0, QStringLiteral("sum")), 2.5);
    EXPECT_DOUBLE_EQ(CDeFactoReport::ReadNumber(rows, 1, QStringLiteral("sum")), 0.0);
    EXPECT_DOUBLE_EQ(CDeFactoReport::ReadNumber(rows, 2, QStringLiteral("sum")), 3.25);
    CDeFactoReportRow row;
    CDeFactoReport::ReadColour(rows, 0, row);
    EXPECT_EQ(row.colour, kDeFactoDefaultColour);
    CDeFactoReport::ReadColour(rows, 1, row);
    EXPECT_EQ(row.colour, 255u);
    // The value -16777216 sets the default colour, replacing the 255 read just before.
    CDeFactoReport::ReadColour(rows, 2, row);
    EXPECT_EQ(row.colour, kDeFactoDefaultColour);

    // Type 0 creates nothing. Each registered type creates a report of that type with a non-empty
    // name.
    EXPECT_EQ(CreateDeFactoReport(0), nullptr);
    for (const DeFactoReportEntry &entry : DeFactoReportTypes()) {
        const std::unique_ptr<CDeFactoReport> created = CreateDeFactoReport(entry.type);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->GetType(), entry.type);
        EXPECT_FALSE(created->GetName().isEmpty());
    }
}

namespace {

// Fixture for the highlight procedures on both engines.
class HighlightTest : public ActualCostDbTest
{
};

} // namespace

// One colour per report type, row kind and row id; the default colour
// clears it; a failed store says so.
TEST_P(HighlightTest, StoreReplaceAndClear)
{
    // Parameters are report type, row kind, row id and colour. The fourth call replaces row 40's
    // colour, and the type-3 row is not loaded for type 1.
    CDfRows none;
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 40, 255}, none));
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 41, 65280}, none));
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {3, 2, 40, 7}, none));
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 40, 16711680}, none));
    QHash<int, int> colours;
    ASSERT_TRUE(DfLoadHighlights(&m_db, 1, 2, colours));
    EXPECT_EQ(colours, (QHash<int, int>{{40, 16711680}, {41, 65280}}));

    // Storing the default colour removes row 41's entry instead of keeping it.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 41, -16777216}, none));
    ASSERT_TRUE(DfLoadHighlights(&m_db, 1, 2, colours));
    EXPECT_EQ(colours, (QHash<int, int>{{40, 16711680}}));
    // Three parameters instead of four are refused.
    EXPECT_FALSE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 41}, none));

    // With inserts into the highlight table failing, the store reports failure and row 40 keeps
    // its earlier colour.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblVisualize_Highlight", 0, QStringLiteral("INSERT")));
    EXPECT_FALSE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 2, 40, 255}, none));
    ASSERT_TRUE(DfLoadHighlights(&m_db, 1, 2, colours));
    EXPECT_EQ(colours.value(40), 16711680);
}

// Runs each HighlightTest case once per engine.
INSTANTIATE_TEST_SUITE_P(Engine, HighlightTest, BothEngines(), EngineParamName);
