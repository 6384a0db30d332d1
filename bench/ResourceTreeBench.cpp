// The account and resource tree on a generated object: one section of about
// 2,000 resources in 50 accounts with 100,000 booked lines. The tree's Fill
// (offscreen) and its model read against one bare aggregate query that
// returns the same per-resource booked sums. SQLite always; the throwaway
// PostgreSQL too when VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoDb.h"
#include "actualcost/ResourceTreeModel.h"
#include "actualcost/gui/DeFactoResourceTree.h"
#include "bench/ActualCostGenerator.h"
#include "bench/BenchMain.h"
#include "bench/Fixtures.h"
#include "platform/AdoDatabase.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

struct Fixture : CFixtureDatabase
{
    int doc = 0;
    int section = 0;
    int resources = 0;
    int accounts = 0;

    // The flag picks the back end: false for SQLite, true for PostgreSQL. The constructor sets
    // ready only on its last line, so each early return on a failed step leaves that assignment
    // out.
    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 1;
        shape.estimate = {1, 250, 8, 0, 3};
        shape.orders = 4;
        shape.partners = 50;
        shape.materials = 10;
        shape.accountGroups = 5;
        shape.accountsPerGroup = 10;
        shape.pprLines = 100000;
        shape.employees = 0;
        shape.timePeriods = 0;
        if (!Generate(postgres, shape))
            return;
        // Every resource its own name, the names spread over the 50 accounts.
        if (!db.Execute(QStringLiteral("UPDATE [tblDocsItemsExpenses] SET [name_clx]='Resurss ' || CAST([id] AS TEXT)")) ||
            !db.Execute(QStringLiteral("DELETE FROM [tblAccounts]")))
            return;
        {
            // Only plan entries whose parent_id is not 0 are collected. These ids are the accounts
            // the resources are spread over.
            std::vector<int> accounts;
            CADORecordset plan(&db);
            plan.Open(QStringLiteral("SELECT [id] FROM [tblAccountsPlan] WHERE [parent_id]<>0"), CADORecordset::openQuery);
            for (; !plan.IsEOF(); plan.MoveNext()) {
                int id = 0;
                plan.GetFieldValue(QStringLiteral("id"), id);
                accounts.push_back(id);
            }
            CADORecordset names(&db);
            names.Open(QStringLiteral("SELECT [doc_id], [name_clx] FROM [tblDocsItemsExpenses]"), CADORecordset::openQuery);
            // All inserts go into one transaction. A failed commit ends the constructor before a
            // section is chosen.
            db.BeginTransaction();
            CDfStatements sql(&db);
            // Accounts are dealt round-robin. With 50 accounts, rows 0, 50 and 100 all get
            // accounts[0], and row 51 gets accounts[1]. When no account ids were found, the loop
            // inserts nothing.
            for (int i = 0; !names.IsEOF() && !accounts.empty(); names.MoveNext(), ++i) {
                int docId = 0;
                QString name;
                names.GetFieldValue(QStringLiteral("doc_id"), docId);
                names.GetFieldValue(QStringLiteral("name_clx"), name);
                sql.Insert("tblAccounts", {{"doc_id", docId}, {"expenses_name", name}, {"account_id", accounts[size_t(i) % accounts.size()]}});
            }
            if (!db.CommitTransaction())
                return;
        }
        // The section: the top-level item with the most resources below it.
        CADORecordset rs(&db);
        // Each top-level, non-deleted item is a candidate section, and its tree is read in full to
        // count its rows.
        rs.Open(QStringLiteral("SELECT [id], [doc_id] FROM [tblDocsItems] WHERE [parent_id]=0 AND [deleted]=0"),
                CADORecordset::openQuery);
        size_t best = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            int id = 0;
            int docId = 0;
            rs.GetFieldValue(QStringLiteral("id"), id);
            rs.GetFieldValue(QStringLiteral("doc_id"), docId);
            std::vector<DfResourceTreeAccount> accounts;
            ReadResourceTree(&db, docId, id, nullptr, accounts);
            size_t count = 0;
            for (const DfResourceTreeAccount &account : accounts)
                count += account.rows.size();
            // Because the comparison is strict, a tie keeps the item read first. An item with no
            // rows is never chosen, since best starts at 0.
            if (count > best) {
                best = count;
                doc = docId;
                section = id;
                this->accounts = int(accounts.size()) - 1;
            }
        }
        resources = int(best) - 14;
        // When no item had rows, section stays 0 and the fixture is not ready. resources is then
        // -14, but it is never used.
        ready = section != 0;
    }
};

CFixtures<Fixture> g_fixtures;

// Null when g_fixtures gives no fixture for this state. Otherwise the counters record the tree's
// size with each benchmark's results.
Fixture *Data(benchmark::State &state)
{
    Fixture *fixture = g_fixtures.For(state);
    if (!fixture)
        return nullptr;
    state.counters["resources"] = fixture->resources;
    state.counters["accounts"] = fixture->accounts;
    return fixture;
}

// The baseline: the booked sums per resource name of the object, one query.
void BareAggregate(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    for (auto _ : state) {
        CADORecordset rs(&f->db);
        // Deleted lines are filtered in the join condition, not in WHERE, so a resource whose
        // lines are all deleted or missing still yields its group. Grouping by name gives one
        // group per resource, because the constructor made every name unique. The filter is the
        // document, not the chosen section.
        rs.Open(QStringLiteral("SELECT E.[name_clx], MIN(E.[id]) AS [id_min], SUM(P.[amount]) AS [amount], "
                               "SUM(P.[amount]*P.[price]) AS [total] FROM [tblDocsItemsExpenses] AS E LEFT OUTER JOIN "
                               "[tblPPR] AS P ON P.[expenses_id]=E.[id] AND P.[deleted]=0 WHERE E.[doc_id]=? AND "
                               "E.[deleted]=0 GROUP BY E.[name_clx]"),
                CADORecordset::openQuery, {f->doc});
        double total = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            double value = 0;
            rs.GetFieldValue(QStringLiteral("total"), value);
            total += value;
        }
        // Summing the totals and passing them to DoNotOptimize stops the reading of the rows from
        // being optimised away.
        benchmark::DoNotOptimize(total);
    }
}
// Arg 0 and 1 become the postgres flag. Real time also counts the wait on the database server,
// which CPU time would miss.
BENCHMARK(BareAggregate)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->UseRealTime();

// The model alone: accounts, kinds and resources with their sums.
void ReadTree(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    for (auto _ : state) {
        std::vector<DfResourceTreeAccount> accounts;
        ReadResourceTree(&f->db, f->doc, f->section, nullptr, accounts);
        benchmark::DoNotOptimize(accounts.size());
    }
}
BENCHMARK(ReadTree)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->UseRealTime();

// What a host does for a new section: free, clear, Fill.
void Fill(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    // The control and tree are built once, so only the free, clear and Fill cycle is timed.
    CTreeListCtrl control;
    control.GetTree()->SetMode(tlmMatching);
    control.GetTree()->SetColumns(true);
    CDeFactoResourceTree tree(&control, nullptr, &f->db);
    for (auto _ : state) {
        // Item data is freed before clear drops the items. After the loop, the same call frees the
        // last Fill's data before the tree and the control go out of scope.
        tree.DeleteItemData(nullptr);
        control.GetTree()->clear();
        tree.Fill(nullptr, f->doc, f->section);
    }
    tree.DeleteItemData(nullptr);
}
BENCHMARK(Fill)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before RunBenchmarksUnder creates the QApplication, so that widgets
    // need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The callback passed here resets the fixtures.
    return RunBenchmarksUnder<QApplication>(argc, argv, [] { g_fixtures.Reset(); });
}
