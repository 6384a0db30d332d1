// The time sheet's reads on a generated object of 200 labour resources with
// 500 assignments and hours in each of 100 periods: one scroll step (the 40
// rows coming into view with their hours, one query) against one query per
// employee row; the page itself scrolling its grid a page of rows at a time
// (offscreen); and generating 10,000 periods. SQLite always; the throwaway
// PostgreSQL too when VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/PeriodGenerator.h"
#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/DeFactoTimeTableDlg.h"
#include "bench/ActualCostGenerator.h"
#include "bench/Fixtures.h"
#include "core/DatabaseSchema.h"
#include "core/Startup.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "platform/Transaction.h"

#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kResources = 200;
constexpr int kAssignments = 500;
constexpr int kPeriods = 100;
constexpr int kVisibleRows = 40;

// A row of the expanded sheet: an item, a resource or an employee.
struct SheetRow
{
    int kind = 0; // 4 item, 6 resource, 12 employee
    int id = 0;
};

struct Fixture : CFixtureDatabase
{
    int doc = 0;
    std::vector<SheetRow> rows;

    explicit Fixture(bool postgres)
    {
        if (!Open(postgres))
            return;
        if (QString error; !EnsureSchema(db, &error)) {
            std::fprintf(stderr, "no database %s\n", qPrintable(error));
            return;
        }
        if (!Fill()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.GetLastError()));
            return;
        }
        if (postgres)
            db.Execute(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "%zu sheet rows\n", rows.size());
        ready = rows.size() > size_t(2 * kVisibleRows);
    }
    bool Fill()
    {
        CTransaction transaction(&db);
        CDfStatements sql(&db);
        doc = int(sql.Insert("tblDocs", {{"number", QStringLiteral("T-1")},
                                         {"name_object", QStringLiteral("Laika uzskaite")},
                                         {"visible", 1},
                                         {"timetable_periods", kPeriods}}));
        bool ok = doc != 0;
        std::vector<int> persons;
        for (int i = 0; ok && i < 60; ++i) {
            persons.push_back(int(sql.Insert("tblTimeTablePersons", {{"name", QStringLiteral("Vārds%1").arg(i)},
                                                                     {"surname", QStringLiteral("Uzvārds%1").arg(i)},
                                                                     {"rate", 5.0 + i % 7}})));
            ok = persons.back() != 0;
        }
        for (int p = 0; ok && p < kPeriods; ++p)
            ok = sql.Insert(
                     "tblTimeTablePeriods",
                     {{"doc_id", doc}, {"period", p}, {"caption", QStringLiteral("%1.").arg(p + 1)}, {"visible", 1}}) !=
                 0;
        int assigned = 0;
        for (int r = 0; ok && r < kResources; ++r) {
            const int item = int(sql.Insert("tblDocsItems", {{"doc_id", doc},
                                                             {"parent_id", 0},
                                                             {"order", r},
                                                             {"npk", QString::number(r + 1)},
                                                             {"name", QStringLiteral("Darbs %1").arg(r + 1)},
                                                             {"amount", 10.0}}));
            const int resource = int(sql.Insert("tblDocsItemsExpenses", {{"doc_id", doc},
                                                                         {"parent_id", item},
                                                                         {"kqn_id", 1000 + r},
                                                                         {"type", 32},
                                                                         {"name_clx", QStringLiteral("Strādnieks")},
                                                                         {"amount", 2.0},
                                                                         {"unit", QStringLiteral("h")}}));
            ok = item != 0 && resource != 0;
            rows.push_back({4, item});
            rows.push_back({6, resource});
            // 500 assignments over 200 resources: two or three each.
            const int count = (kAssignments - assigned) / (kResources - r);
            for (int a = 0; ok && a < count; ++a, ++assigned) {
                const int id = int(sql.Insert("tblDocsItemsExpensesTimeTablePersons",
                                              {{"doc_id", doc},
                                               {"parent_id", resource},
                                               {"person_id", persons[size_t(assigned) % persons.size()]},
                                               {"rate", 7.5}}));
                ok = id != 0;
                rows.push_back({12, id});
                for (int p = 0; ok && p < kPeriods; ++p)
                    ok = sql.Insert("tblDocsItemsExpensesTimeTable", {{"doc_id", doc},
                                                                      {"parent_id", id},
                                                                      {"period", p},
                                                                      {"amount", double(1 + (id + p) % 8)}}) != 0;
            }
        }
        return transaction.Finish(ok);
    }
};

CFixtures<Fixture> g_fixtures;

// The employee rows of the next 40 sheet rows.
std::vector<int> Window(const Fixture &f, size_t first)
{
    std::vector<int> ids;
    for (int i = 0; i < kVisibleRows; ++i) {
        const SheetRow &row = f.rows[(first + size_t(i)) % f.rows.size()];
        if (row.kind == 12)
            ids.push_back(row.id);
    }
    return ids;
}

// One scroll step: the hours of the employee rows coming into view in one
// query, and the sums of their resources.
void ScrollStep(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    size_t first = 0;
    for (auto _ : state) {
        const std::map<int, TimeSheetHours> hours = LoadHours(&f->db, f->doc, Window(*f, first), kPeriods);
        std::vector<const TimeSheetHours *> all;
        for (const auto &[id, h] : hours)
            all.push_back(&h);
        benchmark::DoNotOptimize(SumHours(all).total);
        first += kVisibleRows;
    }
}
BENCHMARK(ScrollStep)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// Against it: one query per employee row.
void ScrollStepPerRow(benchmark::State &state)
{
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    size_t first = 0;
    for (auto _ : state) {
        double total = 0;
        for (const int id : Window(*f, first))
            total += LoadHours(&f->db, f->doc, {id}, kPeriods).at(id).total;
        benchmark::DoNotOptimize(total);
        first += kVisibleRows;
    }
}
BENCHMARK(ScrollStepPerRow)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The page on the object, every item expanded, for one engine at a time.
std::unique_ptr<CDeFactoTimeTableDlg> g_page;
bool g_pageOnPostgres = false;

CDeFactoTimeTableDlg *Page(Fixture *f, bool postgres)
{
    if (g_page && g_pageOnPostgres == postgres)
        return g_page.get();
    g_page.reset();
    WriteProfileString(QString::fromLatin1(kLocalSettings), QStringLiteral("de_facto_connection"), f->connection);
    ResetDeFactoConnection();
    if (!DeFactoConnection())
        return nullptr;
    g_pageOnPostgres = postgres;
    g_page = std::make_unique<CDeFactoTimeTableDlg>();
    g_page->resize(1200, 800);
    g_page->show();
    QComboBox *combo = g_page->GetObjectCombo();
    combo->setCurrentIndex(combo->findData(f->doc));
    g_page->OnObjectChosen();
    CTreeListItemsCtrl *tree = g_page->GetTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        tree->expandItem(item);
        for (int j = 0; j < item->childCount(); ++j)
            tree->expandItem(item->child(j));
    }
    QApplication::processEvents();
    return g_page.get();
}

// One scroll step of the page: the tree moves a page down, the list takes
// the rows coming into view and reads their hours (one query).
void PageScrollStep(benchmark::State &state)
{
    const bool postgres = state.range(0) != 0;
    Fixture *f = g_fixtures.For(state);
    if (!f)
        return;
    CDeFactoTimeTableDlg *page = Page(f, postgres);
    if (!page) {
        state.SkipWithError("no page");
        return;
    }
    QScrollBar *bar = page->GetTree()->verticalScrollBar();
    const int queries = page->GetHourQueries();
    int steps = 0;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            // Back to the top with no hours read yet.
            state.PauseTiming();
            page->BuildPeriodColumns();
            bar->setValue(0);
            state.ResumeTiming();
        }
        bar->setValue(bar->value() + bar->pageStep());
        ++steps;
    }
    state.counters["rows"] = page->GetList()->GetItemCount();
    state.counters["queries_per_step"] = double(page->GetHourQueries() - queries) / std::max(steps, 1);
}
BENCHMARK(PageScrollStep)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// 10,000 periods by each kind, caption format 3 (with month names).
void GenerateTenThousand(benchmark::State &state)
{
    const QString months = QStringLiteral("0/jan/1/feb/2/mar/3/apr/4/mai/5/jūn/6/jūl/7/aug/8/sep/9/okt/10/nov/11/dec/");
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratePeriods(QDate(2008, 3, 15), 10000, int(state.range(0)), 3, months).size());
}
BENCHMARK(GenerateTenThousand)->DenseRange(0, 3)->ArgName("kind")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    // The page's connection setting goes to a profile of the run's own.
    qputenv("VELM_PROFILE_DIR", profile.path().toLocal8Bit());
    QApplication app(argc, argv);
    SetProfileFolder(profile.path());
    VelmStartup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_page.reset();
    ResetDeFactoConnection();
    // The scratch server database is dropped while the drivers are there.
    g_fixtures.Reset();
    return 0;
}
