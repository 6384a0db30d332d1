// The reports by accounts, by document name, object and partner and of the
// employees' time on a generated database of 200 objects, 100,000 booked
// lines and 500 employees with hours over a year: each report's top level,
// the expansion of one of its rows, and the employees' report split into
// twelve months against its unsplit top level. SQLite always; the
// throwaway PostgreSQL too when VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoReport.h"
#include "bench/ActualCostGenerator.h"
#include "bench/BenchMain.h"
#include "bench/Fixtures.h"
#include "core/Dates.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Fixture : CFixtureDatabase
{
    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 200;
        // Small estimates: the reports read every object's resources.
        shape.estimate = {4, 40, 4, 0};
        shape.pprLines = 100000;
        shape.partners = 300;
        shape.materials = 100;
        shape.employees = 500;
        shape.timePeriods = 12;
        if (!Generate(postgres, shape))
            return;
        if (postgres)
            db.Execute(QStringLiteral("ANALYZE"));
        ready = true;
    }
};

CFixtures<Fixture> g_fixtures;

// The year of the generated time sheets.
CDeFactoReportParams Year(bool split)
{
    CDeFactoReportParams params;
    params.dateFrom = DayNumber(QDate(2024, 1, 1));
    params.dateTo = DayNumber(QDate(2024, 12, 31));
    params.splitByMonths = split ? 1 : 0;
    return params;
}

// A run as the page starts it: a new report, Prepare, the root expanded.
int TopLevel(Fixture *f, int type, const CDeFactoReportParams &params, CDeFactoReportData &data,
             std::unique_ptr<CDeFactoReport> &report)
{
    report = CreateDeFactoReport(type, &f->db);
    if (!report || !report->Prepare(&data, &params))
        return 0;
    report->Expand(&data.root);
    return int(data.root.children.size());
}

void ReportTopLevel(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state, 1);
    if (!f)
        return;
    const CDeFactoReportParams params = Year(false);
    int rows = 0;
    for (auto _ : state) {
        CDeFactoReportData data;
        std::unique_ptr<CDeFactoReport> report;
        rows = TopLevel(f, int(state.range(0)), params, data, report);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(ReportTopLevel)
    ->ArgsProduct({{2, 3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"type", "postgres"})
    ->Unit(benchmark::kMillisecond);

// Opening the first top-level row that has children to fetch (its
// children dropped again between runs).
void ReportExpandRow(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state, 1);
    if (!f)
        return;
    const CDeFactoReportParams params = Year(false);
    CDeFactoReportData data;
    std::unique_ptr<CDeFactoReport> report;
    TopLevel(f, int(state.range(0)), params, data, report);
    CDeFactoReportRow *row = nullptr;
    for (const auto &child : data.root.children)
        if (!child->leaf && child->id > 0) {
            row = child.get();
            break;
        }
    if (!row) {
        state.SkipWithError("no row to open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        row->children.clear();
        state.ResumeTiming();
        report->Expand(row);
    }
    state.counters["rows"] = int(row->children.size());
}
BENCHMARK(ReportExpandRow)
    ->ArgsProduct({{2, 3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"type", "postgres"})
    ->Unit(benchmark::kMillisecond);

// The employees' report over the year, unsplit (0) and split into its
// twelve months (1).
void PersonsYear(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state, 1);
    if (!f)
        return;
    const CDeFactoReportParams params = Year(state.range(0) != 0);
    int columns = 0;
    for (auto _ : state) {
        CDeFactoReportData data;
        std::unique_ptr<CDeFactoReport> report;
        TopLevel(f, drtPersons, params, data, report);
        columns = data.GetColumnCount();
    }
    state.counters["columns"] = columns;
}
BENCHMARK(PersonsYear)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"split", "postgres"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The database drivers need an application object; the scratch server
    // database is dropped while they are there.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv, [] { g_fixtures.Reset(); });
}
