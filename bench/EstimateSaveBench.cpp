// Saving the generated 5,000-work estimate (40,000 cost records) into the
// actual-cost tables of a SQLite file, first and again, next to a bare
// prepared-insert loop of the same rows in one transaction, same run.
// Goals: the first save within 2x the loop, the second within 2.5x.
#include "actualcost/EstimateWriter.h"
#include "bench/BenchMain.h"
#include "bench/EstimateGenerator.h"
#include "core/DatabaseSchema.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Built once by Data() and shared by all three benchmarks; the temporary directory holds the
// estimate file and each run's database and is deleted along with the fixture.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    // Rows are prepared in advance so that the bare loop times only the inserts.
    std::vector<QVariantList> itemRows, recordRows;

    Fixture()
    {
        const QString path = dir.path() + QStringLiteral("/large.vrv");
        doc = std::make_unique<CVelmDoc>();
        // On failure the tree stays null and both row lists stay empty.
        if (!WriteEstimate(path, EstimateShape()) || !doc->OpenDocumentFile(path)) {
            std::fprintf(stderr, "no estimate\n");
            return;
        }
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        // Totals are computed here, once and outside any timed region.
        calc.Calculate();
        // The same rows for the bare loop: every item and every work's record.
        for (pugi::xpath_node x : doc->GetDom()->select_nodes("//item")) {
            const pugi::xml_node item = x.node();
            // Values follow the item column list below in order; the mat, sal, amo and oth columns
            // get the fixed values 1.0 to 4.0.
            itemRows.push_back({1, item.attribute("id").as_int(), 0, 0, item.attribute("type").as_int(), 0,
                                QStringLiteral("1."), QString::fromUtf8(item.attribute("code").value()),
                                QString::fromUtf8(item.attribute("name").value()), 1.0, 2.0, 3.0, 4.0,
                                item.attribute("amount").as_double(), QString::fromUtf8(item.attribute("unit").value()),
                                QStringLiteral("master")});
            for (pugi::xml_node record : item.children("subitem"))
                recordRows.push_back({1, record.attribute("id").as_int(), 0, 0, record.attribute("type").as_int(),
                                      record.attribute("order").as_int(), record.attribute("count").as_double(),
                                      QString::fromUtf8(record.attribute("name").value()),
                                      record.attribute("price").as_double(),
                                      QString::fromUtf8(record.attribute("unit").value()), 0,
                                      QString::fromUtf8(record.attribute("name").value()), QStringLiteral("master")});
        }
    }
    // A fresh database file for one run.
    std::unique_ptr<CADODatabase> NewDatabase(int run)
    {
        // Each run number gets its own file, so no run sees rows from another; returns null when
        // opening or creating the schema fails.
        auto db = std::make_unique<CADODatabase>();
        if (!db->Open(QStringLiteral("driver=sqlite;database=%1/run%2.sqlite").arg(dir.path()).arg(run)) ||
            !EnsureSchema(*db))
            return nullptr;
        return db;
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

// Queues one IDYES answer per expected question before saving: FirstSave passes none for an empty
// database, and SaveAgain passes one for each repeat save. Only Result::Written counts as success.
bool SaveOnce(CADODatabase &db, int answers)
{
    Fixture &f = Data();
    CScriptedMessages messages;
    for (int i = 0; i < answers; ++i)
        messages.Answer(IDYES);
    CEstimateWriter writer(&db, *f.doc, *f.tree, f.calc);
    // Every row gets the number "1.", the same npk the bare rows use.
    writer.SetItemNumbers([](TreeItem) { return QStringLiteral("1."); });
    return writer.Save() == CEstimateWriter::Result::Written;
}

void FirstSave(benchmark::State &state)
{
    int run = 0;
    for (auto _ : state) {
        // Creating the database and its schema is left out of the timing.
        state.PauseTiming();
        auto db = Data().NewDatabase(++run);
        state.ResumeTiming();
        if (!db || !SaveOnce(*db, 0))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(FirstSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void SaveAgain(benchmark::State &state)
{
    // Run 1000 stays clear of FirstSave's 1..3 and BareInsertLoop's 2001 and up. The first save
    // happens before the loop and is not timed.
    auto db = Data().NewDatabase(1000);
    if (!db || !SaveOnce(*db, 0)) {
        state.SkipWithError("the first save failed");
        return;
    }
    for (auto _ : state)
        if (!SaveOnce(*db, 1))
            state.SkipWithError("the save failed");
}
BENCHMARK(SaveAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: prepared inserts of the same item and record rows, one transaction.
void BareInsertLoop(benchmark::State &state)
{
    Fixture &f = Data();
    int run = 2000;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = f.NewDatabase(++run);
        state.ResumeTiming();
        if (!db)
            continue;
        // All inserts go into a single transaction, matching the baseline the save is compared
        // with.
        db->BeginTransaction();
        CADOCommand items(db.get(), db->Dialect().InsertReturningId(
                                        QStringLiteral("tblDocsItems"),
                                        {"doc_id", "kqn_id", "parent_id", "parent_id_w_code", "type", "order", "npk",
                                         "code", "name", "mat", "sal", "amo", "oth", "amount", "unit", "added_user"}));
        CADOCommand records(db.get(), db->Dialect().InsertReturningId(
                                          QStringLiteral("tblDocsItemsExpenses"),
                                          {"doc_id", "kqn_id", "parent_id", "parent_id_w_code", "type", "order",
                                           "amount", "name", "price", "unit", "special", "name_clx", "added_user"}));
        // Items go in first and then records. Parameters are cleared for each row and added in
        // list order, which must match the column lists above.
        for (const QVariantList &row : f.itemRows) {
            items.ClearParameters();
            for (const QVariant &v : row)
                items.AddParameter(v);
            items.Execute();
        }
        for (const QVariantList &row : f.recordRows) {
            records.ClearParameters();
            for (const QVariant &v : row)
                records.AddParameter(v);
            records.Execute();
        }
        db->CommitTransaction();
    }
}
BENCHMARK(BareInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Benchmarks run under a QCoreApplication created by RunBenchmarksUnder.
int main(int argc, char **argv)
{
    // The database drivers need an application object.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv);
}
