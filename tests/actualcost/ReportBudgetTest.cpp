// The budget report over its procedures, on both engines.
#include "ActualCostTestSupport.h"
#include "actualcost/BudgetFixture.h"
#include "actualcost/ReportBudget.h"
#include "actualcost/ReportBudgetProcedures.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the budget report tests, run once per engine: SetUp seeds a budget and keeps its ids
// in f, and Run fills the shared member data that Column, Cell and Captions then read, so each
// helper sees only the most recent Run.
class ReportBudgetTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        // The base class opens the database first. When it skipped the engine or failed fatally
        // there is no usable m_db to seed, so the method returns before seeding.
        ActualCostDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every id that the tests compare against (objects, section, work, resources, lines,
        // partner) comes from this seed.
        f = SeedBudget(m_db);
    }

    // Runs the report: prepared, the top level expanded.
    std::unique_ptr<CDeFactoReportBudget> Run(const CDeFactoReportParams &params)
    {
        // The report works over m_db and writes into the shared data member, so every Run replaces
        // the columns and rows of the previous one. This is why the tests fetch their row pointers
        // again after each Run.
        auto report = std::make_unique<CDeFactoReportBudget>(&m_db);
        // EXPECT rather than ASSERT: a failed Prepare is recorded, yet the report is still
        // expanded and returned, so the remaining checks still run and report their values.
        EXPECT_TRUE(report->Prepare(&data, &params));
        // Only the top level is filled here. Deeper rows appear only after the test calls Expand
        // on each parent in turn.
        report->Expand(&data.root);
        return report;
    }
    // The output column captioned so (after the given one), -1 when none.
    int Column(const QString &caption, int after = -1) const
    {
        // The search starts just past after. Passing the index of a first match therefore finds
        // the next column with the same caption, which is how the second "Mat." column of a
        // resource is reached.
        for (int j = after + 1; j < data.GetColumnCount(); ++j)
            if (data.GetColumn(j).caption == caption)
                return j;
        return -1;
    }
    QString Cell(const CDeFactoReportRow *row, const char *caption) const
    {
        const int column = Column(QString::fromUtf8(caption));
        return row && column >= 0 ? row->Text(column) : QStringLiteral("<none>");
    }
    QStringList Captions() const
    {
        QStringList out;
        // Captions are collected in column order, so a comparison against a list also checks the
        // order of the columns.
        for (const auto &column : data.columns)
            out << column.caption;
        return out;
    }

    // Filled once per test in SetUp and only read afterwards.
    BudgetFixture f;
    // Written by every Run through Prepare and Expand.
    CDeFactoReportData data;
};

} // namespace

TEST_P(ReportBudgetTest, ObjectLevelTotalsRemaindersAndProperties)
{
    CDeFactoReportParams params;
    // One object only, so the root gets exactly one child.
    params.objectId = f.alfa;
    auto report = Run(params);
    EXPECT_EQ(data.title, QStringLiteral("Atskaite par budžeta izpildi"));
    ASSERT_EQ(data.root.children.size(), 1u);
    const CDeFactoReportRow *alfa = data.root.children[0].get();
    EXPECT_EQ(alfa->id, f.alfa);
    EXPECT_EQ(alfa->kind, 1);
    EXPECT_EQ(alfa->style, 1043);
    EXPECT_EQ(alfa->Text(0), QStringLiteral("Alfa"));
    EXPECT_EQ(Cell(alfa, "Kods"), QStringLiteral("A-1"));
    // The estimate total of 150 is the base of the remainder and the share checked below.
    EXPECT_EQ(Cell(alfa, "Kopā tāmē"), QStringLiteral("150.00"));
    // Other 3 (7.00) counts only where its property is set.
    EXPECT_EQ(Column(QStringLiteral("Citi 3")), -1);
    // Booked total 99. The remainder is estimate minus booked, 150 - 99 = 51, and the share is
    // booked over estimate, 99 / 150 = 66.00%.
    EXPECT_EQ(Cell(alfa, "Kopā uzsk."), QStringLiteral("99.00"));
    EXPECT_EQ(Cell(alfa, "Atlikums"), QStringLiteral("51.00"));
    EXPECT_EQ(Cell(alfa, "%"), QStringLiteral("66.00%"));
    EXPECT_EQ(alfa->styles.at(0), 1043);
    // The work-performed column appears only when workPerformance is set, as the next test shows.
    EXPECT_EQ(Column(QStringLiteral("Kopā d. izpilde")), -1);

    // Booked costs over an estimate of 0: a negative remainder, no share;
    // the property's caption on the column of other 3.
    params.objectId = f.beta;
    report = Run(params);
    ASSERT_EQ(data.root.children.size(), 1u);
    const CDeFactoReportRow *beta = data.root.children[0].get();
    // For this object the column reads "Transports", and "Citi 3" is absent.
    EXPECT_GE(Column(QStringLiteral("Transports")), 0);
    EXPECT_EQ(Column(QStringLiteral("Citi 3")), -1);
    EXPECT_EQ(Cell(beta, "Transports"), QStringLiteral("80.00"));
    EXPECT_EQ(Cell(beta, "Kopā uzsk."), QStringLiteral("80.00"));
    // The remainder is 0 - 80 = -80. The share cell stays empty because the estimate is 0.
    EXPECT_EQ(Cell(beta, "Atlikums"), QStringLiteral("-80.00"));
    EXPECT_FALSE(beta->HasText(Column(QStringLiteral("%"))));

    // Nothing booked: neither remainder nor share.
    params.objectId = f.celta;
    report = Run(params);
    ASSERT_EQ(data.root.children.size(), 1u);
    const CDeFactoReportRow *celta = data.root.children[0].get();
    EXPECT_EQ(Cell(celta, "Kopā tāmē"), QStringLiteral("10.00"));
    // A booked total of 0.00 still prints, while the remainder and share cells stay empty.
    EXPECT_EQ(Cell(celta, "Kopā uzsk."), QStringLiteral("0.00"));
    EXPECT_FALSE(celta->HasText(Column(QStringLiteral("Atlikums"))));
    EXPECT_FALSE(celta->HasText(Column(QStringLiteral("%"))));

    // All objects, in number order.
    params.objectId = 0;
    report = Run(params);
    ASSERT_EQ(data.root.children.size(), 3u);
    // Beta comes second, between Alfa and Celta, in number order.
    EXPECT_EQ(data.root.children[1]->id, f.beta);
}

TEST_P(ReportBudgetTest, ShortReportAndWorkPerformance)
{
    CDeFactoReportParams params;
    params.objectId = f.alfa;
    // The short report keeps only the six captions below; the cost-kind columns and the share
    // column drop out.
    params.shortReport = 1;
    auto report = Run(params);
    EXPECT_EQ(Captions(), (QStringList{"Nosaukums", "Daudz.", "Mērv.", "Kopā tāmē", "Kopā uzsk.", "Atlikums"}));
    // Work performance adds "Kopā d. izpilde" after the estimate and "Atlikums pēc d.i." after the
    // remainder.
    params.workPerformance = 1;
    report = Run(params);
    EXPECT_EQ(Captions(), (QStringList{"Nosaukums", "Daudz.", "Mērv.", "Kopā tāmē", "Kopā d. izpilde", "Kopā uzsk.",
                                       "Atlikums", "Atlikums pēc d.i."}));
    const CDeFactoReportRow *alfa = data.root.children[0].get();
    EXPECT_EQ(Cell(alfa, "Kopā d. izpilde"), QStringLiteral("60.00"));
    // The remainder after work performed is performed minus booked: 60 - 99 = -39.
    EXPECT_EQ(Cell(alfa, "Atlikums pēc d.i."), QStringLiteral("-39.00"));

    // A resource's amounts go to the total columns in the short report.
    CDeFactoReportRow *alfaRow = data.root.children[0].get();
    // To reach a resource, each level is expanded before its children are looked up: object, then
    // section, then work.
    report->Expand(alfaRow);
    CDeFactoReportRow *section = CDeFactoReport::FindChildById(alfaRow, f.section);
    ASSERT_TRUE(section);
    report->Expand(section);
    CDeFactoReportRow *work = CDeFactoReport::FindChildById(section, f.work);
    ASSERT_TRUE(work);
    report->Expand(work);
    const CDeFactoReportRow *sand = CDeFactoReport::FindChildById(work, f.sand);
    ASSERT_TRUE(sand);
    // In the short report the resource's estimate (100) and booked amount (60) land in the total
    // columns, because it has no cost-kind columns.
    EXPECT_EQ(Cell(sand, "Kopā tāmē"), QStringLiteral("100.00"));
    EXPECT_EQ(Cell(sand, "Kopā uzsk."), QStringLiteral("60.00"));

    // Full report with the work performed: its four columns and the remainder.
    params.shortReport = 0;
    report = Run(params);
    alfa = data.root.children[0].get();
    // "Mat. d.i." is the work performed on materials, 60, next to the estimated "Mat." of 100.
    EXPECT_EQ(Cell(alfa, "Mat. d.i."), QStringLiteral("60.00"));
    EXPECT_EQ(Cell(alfa, "Mat."), QStringLiteral("100.00"));
    EXPECT_EQ(Cell(alfa, "Alga"), QStringLiteral("50.00"));
}

TEST_P(ReportBudgetTest, LevelsDownToTheLines)
{
    CDeFactoReportParams params;
    // The default params list every object. Alfa is found by id because its place among the
    // children is not checked here.
    auto report = Run(params);
    CDeFactoReportRow *alfa = CDeFactoReport::FindChildById(&data.root, f.alfa);
    ASSERT_TRUE(alfa);
    // An object row can change colour but has no details. The linked-documents row below is the
    // other way round.
    EXPECT_FALSE(report->CanShowDetails(alfa));
    EXPECT_TRUE(report->CanChangeColor(alfa));

    report->Expand(alfa);
    // Under the object, the linked-documents row comes first and the section second.
    ASSERT_EQ(alfa->children.size(), 2u);
    CDeFactoReportRow *linked = alfa->children[0].get();
    // The linked-documents row has id 0 and a single text: a caption with no amounts.
    EXPECT_EQ(linked->kind, 4);
    EXPECT_EQ(linked->id, 0);
    EXPECT_EQ(linked->Text(0), QStringLiteral("Saistītie dokumenti"));
    EXPECT_EQ(linked->texts.size(), 1u);
    EXPECT_FALSE(report->CanChangeColor(linked));
    EXPECT_TRUE(report->CanShowDetails(linked));

    CDeFactoReportRow *section = alfa->children[1].get();
    EXPECT_EQ(section->id, f.section);
    EXPECT_EQ(section->image, 3);
    EXPECT_EQ(section->style, 1041);
    EXPECT_EQ(section->Text(0), QStringLiteral("1 Zemes darbi"));
    EXPECT_EQ(section->styles.at(0), 1040);

    // Under the object: the lines that no item takes (item 0, resource -1).
    report->Expand(linked);
    // Only the loose line, the one left over under the object, appears there, and its name prints
    // as "{Citi}".
    ASSERT_EQ(linked->children.size(), 1u);
    EXPECT_EQ(linked->children[0]->id, f.loose);
    EXPECT_EQ(linked->children[0]->Text(0), QStringLiteral("{Citi}"));

    report->Expand(section);
    // The section holds three children: its own linked-documents row at index 0, then the work and
    // the text item.
    ASSERT_EQ(section->children.size(), 3u);
    CDeFactoReportRow *work = CDeFactoReport::FindChildById(section, f.work);
    const CDeFactoReportRow *text = CDeFactoReport::FindChildById(section, f.text);
    ASSERT_TRUE(work && text);
    // A text item is a leaf and cannot be expanded. The work is not a leaf.
    EXPECT_EQ(text->leaf, 1);
    EXPECT_EQ(text->style, 802);
    EXPECT_EQ(work->leaf, 0);
    EXPECT_EQ(work->image, 1);
    EXPECT_EQ(Cell(work, "Daudz."), QStringLiteral("10"));
    EXPECT_EQ(Cell(work, "Kopā uzsk."), QStringLiteral("97.00")); // all objects: other 3 counts
    // The section's own linked documents: lines booked to the section itself.
    report->Expand(section->children[0].get());
    EXPECT_TRUE(section->children[0]->children.empty());

    report->Expand(work);
    // Under the work: its linked-documents row first, then the sand resource and the worker.
    ASSERT_EQ(work->children.size(), 3u);
    CDeFactoReportRow *workLinked = work->children[0].get();
    CDeFactoReportRow *sand = CDeFactoReport::FindChildById(work, f.sand);
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->kind, 3);
    EXPECT_EQ(sand->image, 4);
    EXPECT_EQ(Cell(sand, "Daudz."), QStringLiteral("20"));
    EXPECT_EQ(Cell(sand, "Mat."), QStringLiteral("100.00"));
    // The second "Mat." column, found by searching past the first, holds the booked 60 beside the
    // estimated 100. That gives the remainder 100 - 60 = 40 and the share 60 / 100 = 60.00%.
    EXPECT_EQ(sand->Text(Column(QStringLiteral("Mat."), Column(QStringLiteral("Mat.")))), QStringLiteral("60.00"));
    EXPECT_EQ(Cell(sand, "Atlikums"), QStringLiteral("40.00"));
    EXPECT_EQ(Cell(sand, "%"), QStringLiteral("60.00%"));
    EXPECT_EQ(CDeFactoReport::FindChildById(work, f.worker)->image, 5);

    report->Expand(sand);
    // Sand has two booked lines, January's first and then March's.
    ASSERT_EQ(sand->children.size(), 2u);
    const CDeFactoReportRow *january = sand->children[0].get();
    EXPECT_EQ(january->id, f.sandJanuary);
    EXPECT_EQ(january->kind, 5);
    EXPECT_EQ(january->leaf, 1);
    EXPECT_EQ(january->Text(0), QStringLiteral("Smiltis"));
    // The second text starts with the document number, "R-1", and only that prefix is checked.
    EXPECT_TRUE(january->Text(1).startsWith(QStringLiteral("R-1 (")));
    // The third text is amount x price. Here 10 x 4.00 = 40.00, which is the January "Mat." cell
    // in the month-split test.
    EXPECT_EQ(january->Text(2), QStringLiteral("10 x 4.00"));
    EXPECT_EQ(sand->children[1]->id, f.sandMarch);

    // The work's linked documents: its lines booked to cost kinds.
    report->Expand(workLinked);
    // Two lines: the February line of the other cost kind, and the February line of other 3.
    ASSERT_EQ(workLinked->children.size(), 2u);
    EXPECT_EQ(workLinked->children[0]->id, f.otherFebruary);
    EXPECT_EQ(workLinked->children[1]->id, f.other3February);

    // Details: the item of a line's row; nothing for the object's linked documents.
    static CDeFactoReportRow *opened = nullptr;
    CDeFactoReportBudget::SetDetailsOpener([](CDeFactoReportRow *item, CDocPropertiesCache *) { opened = item; });
    // Asking for details on a line opens the item the line belongs to, which is the work row and
    // not the sand row above the line.
    report->ShowDetails(sand->children[0].get());
    EXPECT_EQ(opened, work);
    opened = nullptr;
    report->ShowDetails(linked);
    EXPECT_EQ(opened, nullptr);
    report->ShowDetails(alfa);
    EXPECT_EQ(opened, nullptr);
    // The opener is static on the class and so outlives this test. Resetting it to nullptr keeps
    // later tests from writing to opened.
    CDeFactoReportBudget::SetDetailsOpener(nullptr);

    // The partner filter reaches the deeper levels.
    params.partnerId = f.partner;
    report = Run(params);
    alfa = CDeFactoReport::FindChildById(&data.root, f.alfa);
    report->Expand(alfa);
    section = CDeFactoReport::FindChildById(alfa, f.section);
    report->Expand(section);
    work = CDeFactoReport::FindChildById(section, f.work);
    EXPECT_EQ(Cell(work, "Kopā uzsk."), QStringLiteral("60.00"));
}

TEST_P(ReportBudgetTest, MonthSplit)
{
    CDeFactoReportParams params;
    // The range runs from 10 January to 5 March, so three month groups appear.
    params.dateFrom = BudgetDay(1, 10);
    params.dateTo = BudgetDay(3, 5);
    params.splitByMonths = 1;
    params.objectId = f.alfa;
    auto report = Run(params);
    // Two header rows: the month group above and the plain caption below.
    EXPECT_EQ(data.headerRows, 2);
    // Split captions join the group and the plain caption with " | ". The column also keeps both
    // parts apart, in groupCaption and plainCaption.
    const int january = Column(QStringLiteral("jan | Kopā uzsk."));
    const int february = Column(QStringLiteral("feb | Kopā uzsk."));
    const int march = Column(QStringLiteral("mar | Kopā uzsk."));
    // The months come in calendar order, all after column 0.
    ASSERT_TRUE(january > 0 && february > january && march > february);
    EXPECT_EQ(data.GetColumn(february).groupCaption, QStringLiteral("feb"));
    EXPECT_EQ(data.GetColumn(february).plainCaption, QStringLiteral("Kopā uzsk."));
    const CDeFactoReportRow *alfa = data.root.children[0].get();
    // The month parts add up to the overall total: 49 + 30 + 20 = 99.
    EXPECT_EQ(alfa->Text(january), QStringLiteral("49.00"));
    EXPECT_EQ(alfa->Text(february), QStringLiteral("30.00"));
    EXPECT_EQ(alfa->Text(march), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(alfa, "Kopā uzsk."), QStringLiteral("99.00"));

    // A line of January has no cells in February and March.
    CDeFactoReportRow *row = data.root.children[0].get();
    report->Expand(row);
    row = CDeFactoReport::FindChildById(row, f.section);
    report->Expand(row);
    row = CDeFactoReport::FindChildById(row, f.work);
    report->Expand(row);
    row = CDeFactoReport::FindChildById(row, f.sand);
    report->Expand(row);
    const CDeFactoReportRow *line = CDeFactoReport::FindChildById(row, f.sandJanuary);
    ASSERT_TRUE(line);
    const int januaryMat = Column(QStringLiteral("jan | Mat."));
    // The January line's own 10 x 4.00 = 40.00.
    EXPECT_EQ(line->Text(januaryMat), QStringLiteral("40.00"));
    EXPECT_FALSE(line->HasText(Column(QStringLiteral("feb | Mat."))));
    EXPECT_FALSE(line->HasText(Column(QStringLiteral("mar | Mat."))));
}

TEST_P(ReportBudgetTest, StoredHighlightComesBack)
{
    CDfRows none;
    // Colour 255 is stored for Alfa, and the second argument is 1, the kind of an object row.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 1, f.alfa, 255}, none));
    // Colour 65280 is stored for the March sand line, with 5, the kind of a line row.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 5, f.sandMarch, 65280}, none));
    // Another report's colour for the same id stays apart.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {3, 1, f.beta, 7}, none));
    CDeFactoReportParams params;
    auto report = Run(params);
    EXPECT_EQ(CDeFactoReport::FindChildById(&data.root, f.alfa)->colour, 255u);
    // Beta's colour was stored under a different first argument, so this report shows the default
    // colour.
    EXPECT_EQ(CDeFactoReport::FindChildById(&data.root, f.beta)->colour, kDeFactoDefaultColour);

    CDfRows lines;
    // The line procedure is called directly, with object, item, resource, 0, all and 0.
    ASSERT_TRUE(spDF_Rep_Budget_DocItem_PPR(&m_db, {f.alfa, f.work, f.sand, 0, 65535, 0}, lines));
    ASSERT_EQ(lines.RowCount(), 2);
    // January has no stored colour, so its color value is NULL rather than the default. March gets
    // 65280.
    EXPECT_TRUE(lines.Value(0, "color").isNull());
    EXPECT_EQ(lines.Int(1, "color"), 65280);
}

// Each test runs once for each engine that BothEngines yields, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, ReportBudgetTest, BothEngines(), EngineParamName);
