// The procurement page's reads on a generated object of 5,000 resources
// with 100,000 actual-cost lines: the alphabetical fill (the four kinds'
// groups made into tree records), one scroll step (40 rows with their
// procured and accounted quantities) and, against it, one bare aggregate
// query over the same rows' ids. SQLite always; the throwaway PostgreSQL
// too when VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ProcurementModel.h"
#include "bench/ActualCostGenerator.h"
#include "bench/BenchMain.h"
#include "bench/Fixtures.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kKinds[] = {32, 64, 128, 256};
constexpr int kVisibleRows = 40;

struct Fixture : CFixtureDatabase
{
    int doc = 0;
    int orders = 0;
    // The group rows in the alphabetical order of the tree, and the
    // resources each stands for.
    std::vector<int> rows;
    std::vector<std::vector<int>> members;

    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 1;
        shape.estimate = {20, 1000, 5, 0, 3};
        shape.pprLines = 100000;
        shape.partners = 50;
        shape.materials = 1000;
        shape.employees = 10;
        if (!Generate(postgres, shape))
            return;
        // The generator draws names from a short list: spread them over a
        // thousand names per kind, a few resources each, as an estimate has.
        if (!db.Execute(QStringLiteral("UPDATE [tblDocsItemsExpenses] SET [name_clx] = [name_clx] || ' ' || "
                                       "CAST(([id] % 1000) AS TEXT)"))) {
            std::fprintf(stderr, "%s\n", qPrintable(db.GetLastError()));
            return;
        }
        // The statistics a server's autovacuum keeps.
        if (postgres)
            db.Execute(QStringLiteral("ANALYZE"));
        CADORecordset rs(&db);
        if (!rs.Open(QStringLiteral("SELECT MAX([id]) AS [id] FROM [tblDocs]"), CADORecordset::openQuery) || rs.IsEOF())
            return;
        rs.GetFieldValue(QStringLiteral("id"), doc);
        orders = LoadPeriods(&db, doc).count;
        for (const int kind : kKinds)
            for (const ProcurementResourceRow &row : LoadResourceGroup(&db, doc, kind, false))
                rows.push_back(row.idMin);
        size_t resources = 0;
        for (const int row : rows) {
            CADORecordset group(&db);
            group.Open(
                QStringLiteral("SELECT E.[id] FROM [tblDocsItemsExpenses] EB INNER JOIN [tblDocsItemsExpenses] E "
                               "ON EB.[name_clx] = E.[name_clx] AND EB.[type] = E.[type] AND "
                               "COALESCE(EB.[unit], '') = COALESCE(E.[unit], '') WHERE EB.[id] = ? AND "
                               "E.[doc_id] = ? AND E.[deleted] = 0 AND COALESCE(E.[subitem_aux], 0) = 0"),
                CADORecordset::openQuery, {row, doc});
            members.emplace_back();
            for (; !group.IsEOF(); group.MoveNext()) {
                int id = 0;
                group.GetFieldValue(QStringLiteral("id"), id);
                members.back().push_back(id);
            }
            resources += members.back().size();
        }
        std::fprintf(stderr, "%zu group rows of %zu resources, %d orders\n", rows.size(), resources, orders);
        ready = rows.size() > size_t(2 * kVisibleRows);
    }
};

CFixtures<Fixture> g_fixtures;

// The alphabetical view's rows: each group of the four kinds read and made
// into its record with the placeholder below it.
void AlphabeticalFill(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CDeFactoTreeItem>> records;
        for (const int kind : kKinds) {
            for (const ProcurementResourceRow &row : LoadResourceGroup(&f->db, f->doc, kind, false)) {
                auto record = std::make_unique<CDeFactoTreeItem>();
                record->m_nKind = row.custom ? 7 : 6;
                record->m_strName = row.name;
                record->m_strCaption = row.name + (row.custom ? QStringLiteral("*") : QString());
                record->m_nId = row.idMin;
                record->m_dAmount = row.amount;
                record->m_dValue[3] = row.unitPrice;
                record->m_dValue[4] = row.plannedSum;
                record->m_strUnit = row.unit;
                records.push_back(std::move(record));
                records.push_back(std::make_unique<CDeFactoTreeItem>());
            }
        }
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(AlphabeticalFill)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// One scroll step: the next 40 group rows' quantities by order and their
// accounted quantity, as the list shows them.
void ScrollStep(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    size_t first = 0;
    for (auto _ : state) {
        std::vector<CProcuredAmounts> amounts(kVisibleRows);
        std::vector<ProcuredTarget> targets;
        for (int i = 0; i < kVisibleRows; ++i)
            targets.push_back({f->rows[(first + size_t(i)) % f->rows.size()], &amounts[size_t(i)]});
        LoadProcuredAmounts(&f->db, f->doc, targets, ProcurementGroup::Whole, f->orders);
        double shown = 0;
        for (const CProcuredAmounts &row : amounts) {
            for (const auto &[order, amount] : row.m_amounts)
                shown += amount;
            shown += row.m_dAccounted;
        }
        first += kVisibleRows;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(ScrollStep)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The baseline: one aggregate of the procured and accounted quantities of
// the resources the same 40 rows stand for, their ids known beforehand.
void BareAggregate(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    size_t first = 0;
    for (auto _ : state) {
        QVariantList ids;
        QStringList marks;
        for (int i = 0; i < kVisibleRows; ++i)
            for (const int id : f->members[(first + size_t(i)) % f->rows.size()]) {
                ids << id;
                marks << QStringLiteral("?");
            }
        const QString in = marks.join(QLatin1Char(','));
        CADORecordset rs(&f->db);
        rs.Open(
            QStringLiteral("SELECT X.pid, X.zidezarir, SUM(X.q) AS q FROM (SELECT EI.parent_id AS pid, EI.zidezarir "
                           "AS zidezarir, EI.[amount] AS q FROM [tblDocsItemsExpensesIepirkumi] EI WHERE "
                           "EI.[deleted]=0 AND EI.parent_id IN (") +
                in +
                QStringLiteral(") UNION ALL SELECT P.expenses_id, -1, P.[amount] FROM [tblPPR] P WHERE "
                               "P.[deleted]=0 AND P.expenses_id IN (") +
                in + QStringLiteral(")) X GROUP BY X.pid, X.zidezarir"),
            CADORecordset::openQuery, ids + ids);
        double shown = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            double q = 0;
            rs.GetFieldValue(QStringLiteral("q"), q);
            shown += q;
        }
        first += kVisibleRows;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BareAggregate)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The database drivers need an application object; the scratch server
    // database is dropped while they are there.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv, [] { g_fixtures.Reset(); });
}
