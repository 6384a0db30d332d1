// The actual-cost documents page on a generated database of 100,000 lines
// over three years (ten lines to a document): opening a year, a month and a
// document of the page's tree (offscreen); loading 10,000 imported rows
// into the matching page with the duplicate check; inserting 10,000
// marked rows against a bare prepared-insert loop in one transaction, same
// run. Goals: each opening under 200 ms, the load under 2 s, the insert
// within 1.5x the loop. SQLite always; the throwaway PostgreSQL too when
// VELM_TEST_PG_HOST names it.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DocumentsModel.h"
#include "actualcost/gui/DeFactoPPRDlg.h"
#include "actualcost/gui/ImportPage4Dlg.h"
#include "bench/ActualCostGenerator.h"
#include "bench/Fixtures.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "platform/Transaction.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The fixture reads exactly this many booked lines; any fewer leaves it not ready (see the check
// at the end of the constructor).
constexpr int kImportRows = 10000;

// The generated database plus two copies of its first 10,000 booked lines in id order: an XML
// spreadsheet for the matching page and a list of import lines for the two insert benchmarks.
struct Fixture : CFixtureDatabase
{
    std::vector<PprImportLine> lines;
    pugi::xml_document rows;

    explicit Fixture(bool postgres)
    {
        ActualCostShape shape;
        shape.objects = 2;
        shape.estimate = {1, 250, 8, 0, 3};
        shape.orders = 4;
        shape.partners = 50;
        shape.materials = 10;
        shape.pprLines = 100000;
        shape.employees = 5;
        if (!Generate(postgres, shape))
            return;
        // Gives the PostgreSQL planner statistics on the freshly generated tables before anything
        // is timed.
        if (postgres)
            db.Execute(QStringLiteral("ANALYZE"));
        // The spreadsheet: every other row a line already booked.
        CADORecordset rs(&db);
        if (!rs.Open(QStringLiteral("SELECT P.[doc_id], P.[number], P.[date], P.[partner_id], P.[doc_item_id], "
                                    "P.[expenses_id], P.[expenses_name_ex], PP.[name] AS [partner] FROM [tblPPR] P "
                                    "INNER JOIN [tblPPR_Partners] PP ON P.[partner_id] = PP.[id] ORDER BY P.[id]"),
                     CADORecordset::openQuery))
            return;
        pugi::xml_node data = rows.append_child("import_data");
        // Stops at 10,000 rows or at the end of the recordset, whichever comes first.
        for (int i = 0; i < kImportRows && !rs.IsEOF(); ++i, rs.MoveNext()) {
            // Even rows keep the booked number and so should be marked as existing. Odd rows get
            // NEW-n with n = i / 10, so i = 1, 3, 5, 7, 9 all become NEW-0 and i = 11 to 19 become
            // NEW-1: five new rows share each new number.
            const bool booked = i % 2 == 0;
            const QString number = booked ? DfTextField(rs, "number") : QStringLiteral("NEW-%1").arg(i / 10);
            pugi::xml_node item = data.append_child("item");
            item.append_attribute("name") = DfTextField(rs, "expenses_name_ex").toUtf8().constData();
            item.append_attribute("unit") = "gab";
            item.append_attribute("date") = "7.6.2025";
            item.append_attribute("doc_num") = number.toUtf8().constData();
            item.append_attribute("partner") = DfTextField(rs, "partner").toUtf8().constData();
            // The spreadsheet writes the amount with a decimal comma; the import line below
            // carries the same 2.5 and 4 as numbers.
            item.append_attribute("amount") = "2,5";
            item.append_attribute("price") = "4";
            // The same row for the insert benchmarks, with the booked or new number chosen above.
            lines.push_back({DfIntField(rs, "doc_id"), DfIntField(rs, "partner_id"), DfIntField(rs, "doc_item_id"),
                             DfIntField(rs, "expenses_id"), number, DfIntField(rs, "date"),
                             DfTextField(rs, "expenses_name_ex"), QStringLiteral("gab"), 2.5, 4.0});
        }
        std::fprintf(stderr, "%zu import rows\n", lines.size());
        // A recordset that ran out early leaves the fixture not ready.
        ready = lines.size() == size_t(kImportRows);
    }
};

CFixtures<Fixture> g_fixtures;
std::unique_ptr<CDeFactoPPRDlg> g_page;
// The engine the module's connection and the page point at: 0 for SQLite, 1 for PostgreSQL, -1
// before the first benchmark.
int g_current = -1;

// The fixture of the engine, the module's connection on it.
Fixture *Data(benchmark::State &state)
{
    const int postgres = state.range(0) != 0 ? 1 : 0;
    Fixture *fixture = g_fixtures.For(state);
    if (!fixture)
        return nullptr;
    // On a change of engine, the page built on the old connection is dropped first. The fixture's
    // connection string then goes into the local settings, and the connection is reset so that its
    // next use reads that string.
    if (g_current != postgres) {
        g_page.reset();
        WriteProfileString(QString::fromLatin1(kLocalSettings), QStringLiteral("de_facto_connection"),
                           fixture->connection);
        ResetDeFactoConnection();
        g_current = postgres;
    }
    return fixture;
}

CDeFactoPPRDlg &Page()
{
    // Created once and reused until the engine changes; it is shown so that the tree widget really
    // lays out its items.
    if (!g_page) {
        g_page = std::make_unique<CDeFactoPPRDlg>();
        g_page->resize(1200, 800);
        g_page->show();
    }
    return *g_page;
}

// Opens the first node of each level down to the depth (0 the years).
QTreeWidgetItem *Open(CDeFactoPPRDlg &page, int depth)
{
    // Each call starts from a rebuilt tree. Depth 0 returns the first year, depth 1 the year's
    // first month, and depth 2 that month's first document. The result is null if a level has no
    // children.
    page.RebuildDocumentTree();
    QTreeWidgetItem *node = page.GetDocumentTree()->topLevelItem(0);
    for (int level = 0; node && level < depth; ++level) {
        page.ExpandNode(node);
        node = node->child(0);
    }
    return node;
}

void ExpandLevel(benchmark::State &state, int depth)
{
    if (!Data(state))
        return;
    CDeFactoPPRDlg &page = Page();
    int children = 0;
    for (auto _ : state) {
        // Rebuilding the tree and opening the levels above go untimed, so only the expansion of
        // the target node is measured.
        state.PauseTiming();
        QTreeWidgetItem *node = Open(page, depth);
        state.ResumeTiming();
        // A missing node still counts as a run but leaves the children counter at its last value.
        if (!node)
            continue;
        page.ExpandNode(node);
        children = node->childCount();
    }
    state.counters["children"] = children;
}

void ExpandYear(benchmark::State &state)
{
    ExpandLevel(state, 0);
}
void ExpandMonth(benchmark::State &state)
{
    ExpandLevel(state, 1);
}
void ExpandDocument(benchmark::State &state)
{
    ExpandLevel(state, 2);
}
BENCHMARK(ExpandYear)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandMonth)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandDocument)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

// The matching page takes 10,000 rows and marks those already booked.
void MatchingPageLoad(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    CImportPage4Dlg page;
    for (auto _ : state)
        page.LoadRows(f->rows.child("import_data"));
    // Every other spreadsheet row is already booked, so this count, taken from the last load,
    // shows whether the duplicate check marked them.
    int existing = 0;
    for (const auto &row : page.Rows())
        existing += row->exists ? 1 : 0;
    state.counters["existing"] = existing;
}
// Three runs only: each load handles the full 10,000 rows.
BENCHMARK(MatchingPageLoad)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->Iterations(3);

// The import's insert of 10,000 marked rows.
void ImportInsert(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    for (auto _ : state)
        if (!InsertPprLines(&f->db, f->lines))
            state.SkipWithError("not inserted");
}
BENCHMARK(ImportInsert)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->Iterations(3);

// Against it: the same rows through one prepared insert in a transaction.
void BareInsertLoop(benchmark::State &state)
{
    Fixture *f = Data(state);
    if (!f)
        return;
    for (auto _ : state) {
        // One transaction around all 10,000 rows, ended by Finish(true). The command is built once
        // per run with the engine's own dialect.
        CTransaction transaction(&f->db);
        CADOCommand insert(&f->db, f->db.Dialect().InsertReturningId(
                                       QStringLiteral("tblPPR"),
                                       {"doc_id", "number", "date", "partner_id", "doc_item_id", "expenses_id",
                                        "expenses_name_ex", "amount", "unit", "price", "discount", "added_user"}));
        for (const PprImportLine &line : f->lines) {
            // Parameters are cleared for each row and added in the order of the column list. The
            // discount and the user are fixed values.
            insert.ClearParameters();
            for (const QVariant &value :
                 QVariantList{line.objectId, line.number, line.date, line.partnerId, line.sectionId, line.expensesId,
                              line.name, line.amount, line.unit, line.price, 0.0, QStringLiteral("bench")})
                insert.AddParameter(value);
            insert.Execute();
        }
        transaction.Finish(true);
    }
}
BENCHMARK(BareInsertLoop)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The profile folder and the offscreen platform are set before QApplication is created, so the
    // connection setting goes to a throwaway profile and the page can show without a display.
    QTemporaryDir profile;
    qputenv("VELM_PROFILE_DIR", profile.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Torn down in dependency order: the page before the connection it uses, and the connection
    // before the fixtures and their databases. All of this happens while the application object
    // still exists for the drivers.
    g_page.reset();
    ResetDeFactoConnection();
    g_fixtures.Reset();
    return 0;
}
