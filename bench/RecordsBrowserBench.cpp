// The saved-records editor on 2,000 customers: opening it and sorting by a
// numeric and a text column, against loading the same rows bare through the
// recordset. SQLite always; PostgreSQL when the throwaway server of
// scripts/postgres.sh runs (VELM_TEST_PG_HOST). Offscreen.
#include "bench/BenchDatabase.h"
#include "core/DatabaseSchema.h"
#include "docdialogs/RecordStore.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/AdoDatabase.h"
#include "shell/controls/ListCtrlEx.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCustomers = 2000;

// One database with the customers, kept for every run of an engine.
class CCustomersDatabase
{
public:
    explicit CCustomersDatabase(SqlEngine engine)
    {
        const QString connection = m_scratch.Create(engine == SqlEngine::PostgreSQL);
        if (connection.isEmpty() || !db.Open(connection) || !EnsureSchema(db))
            return;
        db.BeginTransaction();
        for (int i = 0; i < kCustomers; ++i) {
            // Registration numbers of mixed length, names in no order.
            const qint64 number = (i * 7919LL) % 100000 * (i % 3 == 0 ? 1000000LL : 1);
            db.Execute(QStringLiteral("INSERT INTO [tblCustomers] ([name], [number], [address], [phone]) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("SIA Pasūtītājs %1").arg((i * 4099) % kCustomers), QString::number(number),
                        QStringLiteral("Rīga, Brīvības iela %1").arg(i),
                        QStringLiteral("2900%1").arg(i, 4, 10, QLatin1Char('0'))});
        }
        ready = db.CommitTransaction();
    }
    ~CCustomersDatabase() { db.Close(); }

    // Dropped after the connection closes.
    CBenchDatabase m_scratch;
    CADODatabase db;
    bool ready = false;
};

std::unique_ptr<CCustomersDatabase> g_databases[2];

CCustomersDatabase *Database(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!g_databases[engine])
        g_databases[engine] = std::make_unique<CCustomersDatabase>(engine ? SqlEngine::PostgreSQL : SqlEngine::SQLite);
    if (!g_databases[engine]->ready) {
        state.SkipWithError("no database");
        return nullptr;
    }
    return g_databases[engine].get();
}

// The baseline: every row and the editor's nine columns read into texts.
void BareLoad(benchmark::State &state)
{
    CCustomersDatabase *data = Database(state);
    if (!data)
        return;
    const QStringList fields = {"name", "number",    "address",     "phone",           "bank",
                                "boss", "bosstitle", "responsible", "responsibletitle"};
    for (auto _ : state) {
        CADORecordset rs(&data->db);
        rs.Open(QStringLiteral("SELECT * FROM dbo.[tblCustomers]"), CADORecordset::openQuery);
        int rows = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            QVariant id;
            rs.GetFieldValue(QStringLiteral("id"), id);
            for (const QString &field : fields) {
                QString text;
                rs.GetFieldValue(field, text);
                benchmark::DoNotOptimize(text);
            }
            ++rows;
        }
        if (rows != kCustomers)
            state.SkipWithError("rows missing");
    }
}

// Opening the editor (load, fill, first sort), then sorting by the
// registration number and by the address.
void EditorOpenAndSort(benchmark::State &state)
{
    CCustomersDatabase *data = Database(state);
    if (!data)
        return;
    for (auto _ : state) {
        CRecordsBrowserDlg dlg(kRecordsCustomers, nullptr,
                               std::make_unique<CSqlRecordStore>(kRecordsCustomers, &data->db, QStringLiteral("b")));
        dlg.SortByColumn(1);
        dlg.SortByColumn(2);
        if (dlg.GetList()->GetItemCount() != kCustomers)
            state.SkipWithError("rows missing");
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool pg = !qEnvironmentVariableIsEmpty("VELM_TEST_PG_HOST");
    for (int engine = 0; engine < (pg ? 2 : 1); ++engine) {
        const char *name = engine ? "PostgreSQL" : "SQLite";
        benchmark::RegisterBenchmark((std::string("BareLoad/") + name).c_str(), BareLoad)
            ->Arg(engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("EditorOpenAndSort/") + name).c_str(), EditorOpenAndSort)
            ->Arg(engine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &db : g_databases)
        db.reset();
    return 0;
}
