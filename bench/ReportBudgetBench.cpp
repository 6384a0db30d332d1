// The budget report on a generated database of 200 objects and 100,000
// booked lines: the top level (prepared and expanded), the top level split
// into three months, and one object expanded, against a bare aggregate of
// the booked lines by object. SQLite always; the throwaway PostgreSQL too
// when VELM_TEST_PG_HOST names it.
#include "actualcost/ReportBudget.h"
#include "bench/ActualCostGenerator.h"
#include "bench/BenchMain.h"
#include "bench/Fixtures.h"
#include "core/Dates.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Fixture : CFixtureDatabase
{
    int firstDay = 0;
    int lastDay = 0;

    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 200;
        shape.estimate = {4, 40, 4, 0, 1};
        shape.orders = 0;
        shape.partners = 50;
        shape.materials = 10;
        shape.accountGroups = 1;
        shape.accountsPerGroup = 1;
        shape.pprLines = 100000;
        shape.employees = 10;
        shape.timePeriods = 3;
        if (!Generate(postgres, shape))
            return;
        CADORecordset rs(&db);
        if (!rs.Open(QStringLiteral("SELECT MIN([date]) AS [a], MAX([date]) AS [b] FROM [tblPPR]"),
                     CADORecordset::openQuery) ||
            rs.IsEOF())
            return;
        rs.GetFieldValue(QStringLiteral("a"), firstDay);
        rs.GetFieldValue(QStringLiteral("b"), lastDay);
        ready = true;
    }
    // Three whole months from the first booked day.
    CDeFactoReportParams ThreeMonths() const
    {
        CDeFactoReportParams params;
        const QDate first = DateFromDayNumber(firstDay);
        params.dateFrom = DayNumber(QDate(first.year(), first.month(), 1));
        params.dateTo = DayNumber(QDate(first.year(), first.month(), 1).addMonths(3)) - 1;
        return params;
    }
};

CFixtures<Fixture> g_fixtures;

// The baseline: the booked lines summed by object in the database.
void BareBookedSums(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    for (auto _ : state) {
        CADORecordset rs(&f->db);
        rs.Open(QStringLiteral("SELECT [doc_id], SUM([amount]*[price]) AS [s] FROM [tblPPR] WHERE [deleted]=0 GROUP "
                               "BY [doc_id]"),
                CADORecordset::openQuery);
        double total = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            double sum = 0;
            rs.GetFieldValue(QStringLiteral("s"), sum);
            total += sum;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BareBookedSums)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

void RunTopLevel(benchmark::State &state, const CDeFactoReportParams &params)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    for (auto _ : state) {
        CDeFactoReportData data;
        CDeFactoReportBudget report(&f->db);
        report.Prepare(&data, &params);
        report.Expand(&data.root);
        benchmark::DoNotOptimize(data.root.children.size());
    }
}

// The top level over three months, not split.
void TopLevel(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    RunTopLevel(state, f->ThreeMonths());
}
BENCHMARK(TopLevel)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The top level over all dates: every booked line.
void TopLevelAllDates(benchmark::State &state)
{
    RunTopLevel(state, CDeFactoReportParams());
}
BENCHMARK(TopLevelAllDates)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The same three months split: four passes and their cells.
void TopLevelSplit(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    CDeFactoReportParams params = f->ThreeMonths();
    params.splitByMonths = 1;
    RunTopLevel(state, params);
}
BENCHMARK(TopLevelSplit)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// All dates, one object opened: its items under the whole filter.
void ExpandObject(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    CDeFactoReportParams params;
    CDeFactoReportData data;
    CDeFactoReportBudget report(&f->db);
    report.Prepare(&data, &params);
    report.Expand(&data.root);
    if (data.root.children.empty()) {
        state.SkipWithError("no objects");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        CDeFactoReportRow *object = data.root.children[next++ % data.root.children.size()].get();
        object->children.clear();
        report.Expand(object);
        benchmark::DoNotOptimize(object->children.size());
    }
}
BENCHMARK(ExpandObject)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The database drivers need an application object; the scratch server
    // database is dropped while they are there.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv, [] { g_fixtures.Reset(); });
}
