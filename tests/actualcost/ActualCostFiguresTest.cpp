// One object with figures worked by hand, on both engines: the planned and
// booked quantities and sums that procurement, the resource tree, the time
// sheet and every report show, and every report's parent rows adding up
// their children, with and without a partner filter and a month split.
#include "ActualCostTestSupport.h"
#include "FiguresFixture.h"
#include "actualcost/DeFactoReport.h"
#include "actualcost/ProcurementModel.h"
#include "actualcost/ResourceTreeModel.h"
#include "actualcost/TimeSheetModel.h"

#include <QSet>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A named check: the label shown on failure, the value the code produced and the value worked out
// by hand.
struct Figure
{
    const char *what;
    double actual;
    double expected;
};

// Every figure is checked even after one fails, since EXPECT does not stop the test. The tolerance
// is 0.005, half a cent, so values rounded to two decimals such as 14.76 pass.
void ExpectFigures(const std::vector<Figure> &figures)
{
    for (const Figure &f : figures)
        EXPECT_NEAR(f.actual, f.expected, 0.005) << f.what;
}

// An amount as a report writes it; NaN for an empty cell.
double Amount(const QString &text)
{
    // An empty cell becomes NaN rather than 0. This lets a missing amount fail a comparison
    // instead of passing as zero.
    if (text.isEmpty())
        return std::nan("");
    QString plain = text;
    // Ordinary spaces, no-break spaces and commas are stripped before parsing. For example,
    // "1,234.50" becomes "1234.50", which parses to 1234.5.
    plain.remove(QLatin1Char(' ')).remove(QChar(0xa0)).remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Text that still does not parse records a failure and yields NaN, so the figure that uses it
    // fails too.
    EXPECT_TRUE(ok) << "not an amount: " << qPrintable(text);
    return ok ? value : std::nan("");
}

// Each test gets a scratch database with the schema and the hand-worked FiguresFixture seeded into
// it. The suite runs once per engine.
class ActualCostFiguresTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        // Seeding is left out when the base skipped or failed fatally, so nothing is written into
        // a database without the schema.
        if (IsSkipped() || HasFatalFailure())
            return;
        f = SeedFigures(m_db);
    }

    // A report run as the page starts it, with every row expanded.
    void Run(int type, int partner, bool months)
    {
        CDeFactoReportParams params;
        // Only the account and budget reports are narrowed to the Gamma object. The other reports
        // cover every object.
        params.objectId = type == drtByAccounts || type == drtBudget ? f.gamma : 0;
        params.partnerId = partner;
        params.dateFrom = FiguresFixture::Day(1, 1);
        params.dateTo = FiguresFixture::Day(2, 28);
        // With months split, the report adds column groups for January and February. Column's
        // month argument picks them as 1 and 2.
        params.splitByMonths = months ? 1 : 0;
        // Each Run replaces the previous report and data, so rows taken from an earlier run must
        // not be used after a new one.
        report = CreateDeFactoReport(type, &m_db);
        ASSERT_TRUE(report);
        data = std::make_unique<CDeFactoReportData>();
        ASSERT_TRUE(report->Prepare(data.get(), &params));
        // The root is expanded first. ExpandAll then loads every non-leaf row below it, so ById
        // and ByText can reach nested rows such as the works inside a section.
        report->Expand(&data->root);
        ExpandAll(&data->root, 0);
    }
    void ExpandAll(CDeFactoReportRow *row, int depth)
    {
        // The depth guard fails the test rather than recursing without end if expansion keeps
        // producing non-leaf rows.
        ASSERT_LT(depth, 10);
        for (const auto &child : row->children) {
            if (!child->leaf)
                report->Expand(child.get());
            ExpandAll(child.get(), depth + 1);
        }
    }

    // The output column of the caption (its n-th such column, 0 first) in
    // the given month (0 the columns of the whole time, else 1 and 2).
    int Column(const QString &caption, int nth = 0, int month = 0) const
    {
        // Group captions are numbered in the order they first appear, starting at 1. A column
        // without a group caption belongs to month 0, the whole time.
        QStringList groups;
        for (int j = 0; j < data->GetColumnCount(); ++j) {
            const CDeFactoReportColumn &c = data->GetColumn(j);
            if (!c.groupCaption.isEmpty() && !groups.contains(c.groupCaption))
                groups << c.groupCaption;
            const int own = c.groupCaption.isEmpty() ? 0 : int(groups.indexOf(c.groupCaption)) + 1;
            // The post-decrement counts matching columns down. With nth = 1 the first "Mat."
            // column is skipped and the second is returned, which is how planned and booked are
            // told apart.
            if (own == month && c.plainCaption == caption && nth-- == 0)
                return j;
        }
        // Returning -1 makes Cell yield NaN, so the figure fails rather than reading outside the
        // columns.
        ADD_FAILURE() << "no column " << qPrintable(caption);
        return -1;
    }
    static CDeFactoReportRow *ById(const CDeFactoReportRow *parent, int id)
    {
        // Only direct children are searched. A null parent adds a failure and returns null, so
        // chained lookups like ByText(ByText(...)) fail without crashing.
        if (parent)
            for (const auto &child : parent->children)
                if (child->id == id)
                    return child.get();
        ADD_FAILURE() << "no row " << id;
        return nullptr;
    }
    static CDeFactoReportRow *ByText(const CDeFactoReportRow *parent, const QString &text)
    {
        if (parent)
            for (const auto &child : parent->children)
                if (child->Text(0) == text)
                    return child.get();
        ADD_FAILURE() << "no row " << qPrintable(text);
        return nullptr;
    }
    double Cell(const CDeFactoReportRow *row, int column) const
    {
        return row && column >= 0 ? Amount(row->Text(column)) : std::nan("");
    }

    // A row's amount in a column: its own cell, else (a grouping row) what
    // its children hold; NaN when neither has one.
    double Held(const CDeFactoReportRow &row, int column) const
    {
        // A row's own cell wins. Otherwise the children are summed recursively, skipping NaN. For
        // example, children holding 2, nothing and 3 give 5, while children holding nothing give
        // NaN.
        if (row.HasText(column))
            return Amount(row.Text(column));
        double sum = std::nan("");
        for (const auto &child : row.children) {
            const double value = Held(*child, column);
            if (!std::isnan(value))
                sum = std::isnan(sum) ? value : sum + value;
        }
        return sum;
    }
    // Every row with an amount in one of the columns equals the sum of its
    // children's, where a child holds one; children of the kinds left out
    // are another breakdown of the same amounts.
    void ExpectParentsAddUp(const CDeFactoReportRow &row, const QStringList &captions, const QSet<int> &leftOut,
                            const QString &path) const
    {
        for (int j = 0; j < data->GetColumnCount(); ++j) {
            // A column is checked only when its plain caption is listed, the row has its own text
            // there and the row has children. Matching on plain caption covers every month group
            // and both planned and booked columns.
            if (!captions.contains(data->GetColumn(j).plainCaption) || !row.HasText(j) || row.children.empty())
                continue;
            double sum = 0;
            bool any = false;
            for (const auto &child : row.children) {
                // Children whose kind is in leftOut are skipped, so only one breakdown at a time
                // is compared with the parent.
                const double value = leftOut.contains(child->kind) ? std::nan("") : Held(*child, j);
                if (!std::isnan(value))
                    sum += value, any = true;
            }
            // When no child holds an amount, the row's own cell is not checked, because it has
            // nothing to add up.
            if (any) {
                EXPECT_NEAR(Amount(row.Text(j)), sum, 0.005)
                    << qPrintable(path) << " | " << qPrintable(data->GetColumn(j).caption);
            }
        }
        // The recursion covers every child, building the failure path from first-column texts.
        for (const auto &child : row.children)
            ExpectParentsAddUp(*child, captions, leftOut, path + QStringLiteral(" / ") + child->Text(0));
    }

    // The figures are seeded by SetUp. The report and data are replaced on each Run.
    FiguresFixture f;
    std::unique_ptr<CDeFactoReport> report;
    std::unique_ptr<CDeFactoReportData> data;
};

} // namespace

TEST_P(ActualCostFiguresTest, ProcurementPlansBySpecialAndItsLimitFollows)
{
    // The kind numbers follow the variables: 64 is materials and 32 is labour.
    const std::vector<ProcurementResourceRow> materials = LoadResourceGroup(&m_db, f.gamma, 64, false);
    const std::vector<ProcurementResourceRow> labour = LoadResourceGroup(&m_db, f.gamma, 32, false);
    // The search is linear by name, and a miss yields a default row after adding a failure, so the
    // later figures still run.
    const auto group = [](const std::vector<ProcurementResourceRow> &rows, const char *name) {
        for (const ProcurementResourceRow &row : rows)
            if (row.name == QString::fromUtf8(name))
                return row;
        ADD_FAILURE() << name;
        return ProcurementResourceRow{};
    };
    const auto own = LoadItemResources(&m_db, f.gamma, f.walls, false);
    const auto resource = [&](int id) {
        for (const ProcurementItemResourceRow &row : own)
            if (row.minId == id)
                return row;
        ADD_FAILURE() << id;
        return ProcurementItemResourceRow{};
    };
    const auto uses = LoadResourceUses(&m_db, f.gamma, f.bricks, false);
    const auto codedUses = LoadResourceUses(&m_db, f.gamma, f.bricks, true);
    ASSERT_EQ(uses.size(), 2u);
    ASSERT_EQ(codedUses.size(), 2u);
    CProcuredAmounts bricks, scaffold;
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.gamma, f.bricks, ProcurementGroup::Whole, 2, bricks));
    ASSERT_TRUE(LoadProcuredAmounts(&m_db, f.gamma, f.scaffold, ProcurementGroup::Whole, 2, scaffold));
    // A group totals a name over the whole object, while "1.1" shows one work. For Ķieģeļi, 10 in
    // 1.1 plus 2 in 1.2 gives 12. At 12.30 / 10 = 1.23 each, the planned sum is 12 × 1.23 = 14.76.
    ExpectFigures({
        {"group Ķieģeļi quantity", group(materials, "Ķieģeļi").amount, 12},
        {"group Ķieģeļi sum", group(materials, "Ķieģeļi").plannedSum, 14.76},
        {"group Java quantity", group(materials, "Java").amount, 5},
        {"group Java sum", group(materials, "Java").plannedSum, 0},
        {"group Sastatnes quantity", group(materials, "Sastatnes").amount, 1},
        {"group Sastatnes sum", group(materials, "Sastatnes").plannedSum, 2.25},
        {"group Mūrnieks quantity", group(labour, "Mūrnieks").amount, 7.5},
        {"group Mūrnieks sum", group(labour, "Mūrnieks").plannedSum, 41.25},
        {"group Brigadieris quantity", group(labour, "Brigadieris").amount, 2},
        {"group Brigadieris sum", group(labour, "Brigadieris").plannedSum, 20},
        {"1.1 Ķieģeļi quantity", resource(f.bricks).totalAmount, 10},
        {"1.1 Ķieģeļi sum", resource(f.bricks).plannedSum, 12.30},
        {"1.1 Java quantity", resource(f.mortar).totalAmount, 5},
        {"1.1 Java sum", resource(f.mortar).plannedSum, 0},
        {"1.1 Sastatnes quantity", resource(f.scaffold).totalAmount, 1},
        {"1.1 Brigadieris quantity", resource(f.foreman).totalAmount, 2},
        {"Ķieģeļi in 1.1", uses[0].amount, 10},
        {"Ķieģeļi in 1.2", uses[1].amount, 2},
        {"Ķieģeļi in K-1", codedUses[0].amount, 10},
        {"Ķieģeļi in K-2", codedUses[1].amount, 2},
        {"Ķieģeļi ordered", bricks.m_amounts[0], 5},
        {"Ķieģeļi booked", bricks.m_dAccounted, 8},
        {"Sastatnes booked", scaffold.m_dAccounted, 1},
    });
    // With codes the section gathers its works' resources by coded work.
    double coded = 0;
    // Expects 12, the 10 of work K-1 plus the 2 of K-2 that the coded uses show.
    for (const ProcurementItemResourceRow &row : LoadItemResources(&m_db, f.gamma, f.section, true))
        if (row.name == QStringLiteral("Ķieģeļi"))
            coded += row.totalAmount;
    EXPECT_DOUBLE_EQ(coded, 12);
    // 110 % of a fixed quantity of 1, not of 2.5.
    EXPECT_FALSE(ExceedsProcurementLimit(group(materials, "Sastatnes").amount, 0, 0, 1.1));
    EXPECT_TRUE(ExceedsProcurementLimit(group(materials, "Sastatnes").amount, 0, 0, 2));
}

TEST_P(ActualCostFiguresTest, ResourceTreeAndTimeSheet)
{
    std::vector<DfResourceTreeAccount> accounts;
    ASSERT_TRUE(ReadResourceTree(&m_db, f.gamma, f.section, nullptr, accounts));
    QHash<QString, DfResourceTreeRow> rows;
    // Rows are keyed by caption across all accounts. A caption found in two accounts would keep
    // only the later row, so each caption is expected once.
    for (const DfResourceTreeAccount &account : accounts)
        for (const DfResourceTreeRow &row : account.rows)
            rows.insert(row.caption, row);
    const auto value = [&](const char *caption, int index) {
        EXPECT_TRUE(rows.contains(QString::fromUtf8(caption))) << caption;
        return rows.value(QString::fromUtf8(caption)).value[index];
    };
    // These are indexes into a row's values. Index 3 is not checked here.
    enum { kPlanned = 0, kOrdered = 1, kBooked = 2, kPlannedSum = 4, kBookedSum = 5 };

    std::vector<TimeSheetResourceRow> labour = LoadLabourResources(&m_db, f.gamma, f.walls);
    ASSERT_EQ(labour.size(), 2u);
    const auto hours = LoadHours(&m_db, f.gamma, {f.annaOnMason}, 2);
    ExpectFigures({
        {"tree Ķieģeļi planned", value("Ķieģeļi", kPlanned), 12},
        {"tree Ķieģeļi planned sum", value("Ķieģeļi", kPlannedSum), 14.76},
        {"tree Ķieģeļi ordered", value("Ķieģeļi", kOrdered), 5},
        {"tree Ķieģeļi booked", value("Ķieģeļi", kBooked), 8},
        {"tree Ķieģeļi booked sum", value("Ķieģeļi", kBookedSum), 9.70},
        {"tree Java planned", value("Java", kPlanned), 5},
        {"tree Java planned sum", value("Java", kPlannedSum), 0},
        {"tree Java booked sum", value("Java", kBookedSum), 10},
        {"tree Sastatnes planned", value("Sastatnes", kPlanned), 1},
        {"tree Sastatnes planned sum", value("Sastatnes", kPlannedSum), 2.25},
        {"tree Sastatnes booked sum, less the discount", value("Sastatnes", kBookedSum), 45},
        {"tree Mūrnieks planned sum", value("Mūrnieks", kPlannedSum), 41.25},
        {"tree Mūrnieks booked sum", value("Mūrnieks", kBookedSum), 20},
        {"tree Brigadieris planned", value("Brigadieris", kPlanned), 2},
        {"tree Brigadieris planned sum", value("Brigadieris", kPlannedSum), 20},
        {"time sheet Brigadieris planned", labour[0].totalAmount, 2},
        {"time sheet Mūrnieks planned", labour[1].totalAmount, 7.5},
        {"time sheet Anna hours", hours.at(f.annaOnMason).total, 8},
    });
    // The labour figures above read labour by index, so this checks that index 0 is the
    // Brigadieris row.
    EXPECT_EQ(labour[0].name, QStringLiteral("Brigadieris"));
}

TEST_P(ActualCostFiguresTest, BudgetReportFigures)
{
    // A caption such as "Mat." appears twice: the first column is planned, the second booked.
    const auto booked = [&](const char *caption) { return Column(QString::fromUtf8(caption), 1); };
    const auto planned = [&](const char *caption) { return Column(QString::fromUtf8(caption), 0); };
    // Whole time, then one partner.
    Run(drtBudget, 0, false);
    CDeFactoReportRow *gamma = ById(&data->root, f.gamma);
    ASSERT_TRUE(gamma);
    // A row's first column is its number and name, so the section is found as "1 Būvdarbi".
    CDeFactoReportRow *section = ByText(gamma, QStringLiteral("1 Būvdarbi"));
    CDeFactoReportRow *walls = ByText(section, QStringLiteral("1.1 Mūrēšana"));
    ASSERT_TRUE(walls);
    const auto in = [&](const char *name) { return ByText(walls, QString::fromUtf8(name)); };
    const int quantity = Column(QStringLiteral("Daudz."));
    ExpectFigures({
        {"Gamma planned", Cell(gamma, Column(QStringLiteral("Kopā tāmē"))), 78.26},
        {"Gamma booked", Cell(gamma, Column(QStringLiteral("Kopā uzsk."))), 144.70},
        {"Gamma booked materials", Cell(gamma, booked("Mat.")), 68.70},
        {"1.1 booked materials", Cell(walls, booked("Mat.")), 62.20},
        {"Ķieģeļi quantity", Cell(in("Ķieģeļi"), quantity), 10},
        {"Ķieģeļi planned", Cell(in("Ķieģeļi"), planned("Mat.")), 12.30},
        {"Java quantity", Cell(in("Java"), quantity), 5},
        {"Java planned", Cell(in("Java"), planned("Mat.")), 0},
        {"Java booked", Cell(in("Java"), booked("Mat.")), 10},
        {"Sastatnes quantity", Cell(in("Sastatnes"), quantity), 1},
        {"Sastatnes planned", Cell(in("Sastatnes"), planned("Mat.")), 2.25},
        {"Sastatnes booked", Cell(in("Sastatnes"), booked("Mat.")), 45},
        {"Mūrnieks planned", Cell(in("Mūrnieks"), planned("Alga")), 41.25},
        {"Brigadieris quantity", Cell(in("Brigadieris"), quantity), 2},
        {"Brigadieris planned", Cell(in("Brigadieris"), planned("Alga")), 20},
    });

    // Limiting to SIA Alfa drops the other partner's lines. Gamma's booked total falls from 144.70
    // to 108.20.
    Run(drtBudget, f.alfa, false);
    gamma = ById(&data->root, f.gamma);
    ExpectFigures({
        {"Gamma booked of SIA Alfa", Cell(gamma, Column(QStringLiteral("Kopā uzsk."))), 108.20},
        {"Gamma booked materials of SIA Alfa", Cell(gamma, booked("Mat.")), 52.20},
    });

    Run(drtBudget, f.beta, true);
    gamma = ById(&data->root, f.gamma);
    // With months split, the same caption is looked up in group 1 for January and group 2 for
    // February.
    ExpectFigures({
        {"Gamma booked of SIA Beta in January", Cell(gamma, Column(QStringLiteral("Kopā uzsk."), 0, 1)), 50},
        {"Gamma booked of SIA Beta in February", Cell(gamma, Column(QStringLiteral("Kopā uzsk."), 0, 2)), 34.50},
    });
}

TEST_P(ActualCostFiguresTest, OtherReportsFigures)
{
    const auto sum = [&](const CDeFactoReportRow *row) { return Cell(row, Column(QStringLiteral("Summa"))); };
    // The "no account" row has id -1 in the account report.
    Run(drtByAccounts, 0, false);
    const int planned = Column(QStringLiteral("Kopā tāmē"));
    const int booked = Column(QStringLiteral("Uzskaitīts"));
    std::vector<Figure> figures{
        {"Būve planned", Cell(ById(&data->root, f.building), planned), 56.01},
        {"Būve booked", Cell(ById(&data->root, f.building), booked), 39.70},
        {"no account booked", Cell(ById(&data->root, -1), booked), 57},
    };
    // What has no account shows its estimate by resource only.
    const CDeFactoReportRow *none = ById(&data->root, -1);
    ASSERT_TRUE(none);
    // The estimate by resource sits under the child group of kind 5.
    for (const auto &group : none->children)
        if (group->kind == 5) {
            figures.push_back({"no account Sastatnes planned", Cell(ByText(group.get(), "Sastatnes"), planned), 2.25});
            figures.push_back(
                {"no account Brigadieris planned", Cell(ByText(group.get(), "Brigadieris"), planned), 20});
        }
    // Five figures here mean exactly one kind 5 group was found, since each one adds two figures.
    // A missing group or a repeated one changes the count.
    ASSERT_EQ(figures.size(), 5u);
    Run(drtByAccounts, f.alfa, false);
    figures.push_back({"Būve booked of SIA Alfa", Cell(ById(&data->root, f.building), booked), 7.20});
    figures.push_back({"no account booked of SIA Alfa", Cell(ById(&data->root, -1), booked), 53});
    Run(drtDocsByObject, 0, false);
    figures.push_back({"Gamma's documents", sum(ById(&data->root, f.gamma)), 96.70});
    Run(drtDocsByObject, f.alfa, false);
    figures.push_back({"Gamma's documents of SIA Alfa", sum(ById(&data->root, f.gamma)), 60.20});
    // The two partners' document sums, 60.20 + 36.50, make the 96.70 that Gamma's documents show.
    Run(drtDocsByPartner, 0, false);
    figures.push_back({"SIA Alfa's documents", sum(ById(&data->root, f.alfa)), 60.20});
    figures.push_back({"SIA Beta's documents", sum(ById(&data->root, f.beta)), 36.50});
    // The top rows are summed in the whole-time Summa column. Month 0 is picked even with months
    // split, so the total must again be 96.70.
    Run(drtDocsByName, 0, true);
    double byName = 0;
    for (const auto &kind : data->root.children)
        byName += sum(kind.get());
    figures.push_back({"documents by name", byName, 96.70});
    Run(drtPersons, 0, false);
    // Anna's 8 hours are the same as the time sheet's figure in ResourceTreeAndTimeSheet.
    figures.push_back({"Anna's hours", Cell(ById(&data->root, f.anna), Column(QStringLiteral("Nostrādāts (h)"))), 8});
    figures.push_back({"Anna's sum", sum(ById(&data->root, f.anna)), 48});
    ExpectFigures(figures);
}

TEST_P(ActualCostFiguresTest, EveryReportsParentRowsAddUpTheirChildren)
{
    // The budget's lines hold their amount in their kind's column only: the
    // totals of a row are the sums of its own kind columns.
    QStringList budget{"Mat.", "Alga", "Meh.", "Citi", "Uzsk. alga"};
    // Adds the captions "Citi 1" to "Citi 10" to the five kind columns.
    for (int n = 1; n <= 10; ++n)
        budget << QStringLiteral("Citi %1").arg(n);
    const QStringList byAccounts{"Kopā tāmē", "Kopā pēc d.i.", "Uzskaitīts"};
    struct Case
    {
        int type;
        QStringList captions;
        // Child kinds that break the same amounts down another way.
        std::vector<QSet<int>> breakdowns;
    } cases[] = {
        {drtBudget, budget, {{}}},
        // An account's own amounts by resource and by document.
        {drtByAccounts, byAccounts, {{2}, {5}}},
        {drtDocsByName, {"Summa"}, {{}}},
        {drtDocsByObject, {"Summa"}, {{}}},
        {drtDocsByPartner, {"Summa"}, {{}}},
        {drtPersons, {"Nostrādāts (h)", "Summa"}, {{}}},
    };
    // Six reports, three partner choices and two month settings make 36 runs.
    for (const Case &c : cases)
        for (const int partner : {0, f.alfa, f.beta})
            for (const bool months : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "report " << c.type << " partner " << partner << " months " << months);
                Run(c.type, partner, months);
                // An empty report ends the whole test here, since ASSERT returns from the test
                // body and the remaining runs are not made.
                ASSERT_FALSE(data->root.children.empty());
                for (const QSet<int> &leftOut : c.breakdowns)
                    ExpectParentsAddUp(data->root, c.captions, leftOut, QStringLiteral("root"));
            }
}

// Every test runs once per engine, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, ActualCostFiguresTest, BothEngines(), EngineParamName);
