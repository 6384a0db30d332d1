// Inserting a price database: 100,000 resources with two prices each in one
// transaction, through the database layer and through bare QtSql prepared
// statements on the same engine. SQLite always; PostgreSQL when the
// throwaway server of scripts/postgres.sh runs (VELM_TEST_PG_HOST).
#include "bench/BenchDatabase.h"
#include "core/DatabaseSchema.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Each run inserts 100,000 resource rows and 200,000 price rows: 300,000 rows in all.
constexpr int kResources = 100000;
constexpr int kPricesPerResource = 2;

// An empty price database for each run.
class CPriceDatabase
{
public:
    // Only PostgreSQL needs the server database. It is created once per instance, and its
    // connection text is reused by every `Fresh` call.
    explicit CPriceDatabase(SqlEngine engine) : m_engine(engine)
    {
        if (engine == SqlEngine::PostgreSQL)
            m_pgConnection = m_server.Create(true);
    }

    // A fresh, empty schema; returns its connection description.
    QString Fresh()
    {
        QString connection;
        // Each SQLite run gets a new file (bench1.sqlite, bench2.sqlite, …) inside this instance's
        // temporary folder, so no run sees earlier rows.
        if (m_engine == SqlEngine::SQLite) {
            connection = QStringLiteral("driver=sqlite;database=") + m_dir.path() +
                         QStringLiteral("/bench%1.sqlite").arg(++m_runs);
        } else {
            connection = m_pgConnection;
        }
        CADODatabase db;
        if (!db.Open(connection) || !EnsureSchema(db))
            return {};
        // On PostgreSQL the same database is reused. Truncating both tables and restarting their
        // identities empties it and makes ids start again from the beginning for each run.
        if (m_engine == SqlEngine::PostgreSQL &&
            !db.Execute(QStringLiteral("TRUNCATE [tblExpenses], [tblExpensesPrices] RESTART IDENTITY")))
            return {};
        // An empty string means the open, the schema or the truncation failed; `RunInsert` checks
        // for this.
        return connection;
    }

private:
    SqlEngine m_engine;
    QTemporaryDir m_dir;
    // One database on the server, emptied for each run.
    CBenchDatabase m_server;
    QString m_pgConnection;
    // Counts the `Fresh` calls that build SQLite file names.
    int m_runs = 0;
};

// Seconds of the best run of each benchmark, for the closing comparison.
std::map<std::string, double> g_best;

// Keeps the lowest time seen for a name. With three repetitions of 2.1 s, 1.9 s and 2.0 s, it
// keeps 1.9.
void Note(const std::string &name, double seconds)
{
    auto it = g_best.find(name);
    if (it == g_best.end() || seconds < it->second)
        g_best[name] = seconds;
}

QString ResourceName(int i)
{
    return QStringLiteral("Resurss Nr. %1 (ēķis)").arg(i);
}

bool InsertThroughLayer(const QString &connection)
{
    CADODatabase db;
    if (!db.Open(connection) || !db.BeginTransaction())
        return false;
    // Both recordsets open whole tables, and new rows are added through `AddNew` and `Update`.
    CADORecordset resources(&db), prices(&db);
    if (!resources.Open(QStringLiteral("tblExpenses"), CADORecordset::openTable) ||
        !prices.Open(QStringLiteral("tblExpensesPrices"), CADORecordset::openTable))
        return false;
    const QString unit = QStringLiteral("gab.");
    for (int i = 0; i < kResources; ++i) {
        resources.AddNew();
        resources.SetFieldValue(QStringLiteral("name"), ResourceName(i));
        resources.SetFieldValue(QStringLiteral("code"), QString::number(i));
        resources.SetFieldValue(QStringLiteral("type"), 64);
        resources.SetFieldValue(QStringLiteral("category"), 0);
        resources.SetFieldValue(QStringLiteral("order"), i);
        resources.SetFieldValue(QStringLiteral("unit"), unit);
        if (!resources.Update())
            return false;
        // The id read back after `Update` becomes the parent_id of this resource's prices, so it
        // must be read before the next `AddNew`.
        int id = 0;
        resources.GetFieldValue(QStringLiteral("id"), id);
        for (int p = 0; p < kPricesPerResource; ++p) {
            prices.AddNew();
            prices.SetFieldValue(QStringLiteral("parent_id"), id);
            prices.SetFieldValue(QStringLiteral("order"), p);
            // Amounts repeat every 1000 resources. For i = 1003 and p = 1 the amount is 1.25 × 3 +
            // 1 = 4.75. Only the first price of each resource is marked last_selected.
            prices.SetFieldValue(QStringLiteral("amount"), 1.25 * (i % 1000) + p);
            prices.SetFieldValue(QStringLiteral("last_selected"), p == 0 ? 1 : 0);
            if (!prices.Update())
                return false;
        }
    }
    // All 300,000 rows share one transaction; the result is that of the commit.
    return db.CommitTransaction();
}

bool InsertBare(const QString &connection, SqlEngine engine)
{
    CConnectionInfo info;
    if (!info.Parse(connection))
        return false;
    // The named connection "bare" is added and removed within each call, so repeated runs do not
    // collide on the name.
    const QString name = QStringLiteral("bare");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(CSqlDialect(engine).DriverName(), name);
        db.setDatabaseName(info.database);
        // SQLite needs only the database name; host, port and user are set for PostgreSQL alone.
        if (engine == SqlEngine::PostgreSQL) {
            db.setHostName(info.host);
            db.setPort(info.port);
            db.setUserName(info.user);
        }
        if (db.open() && db.transaction()) {
            QSqlQuery resource(db), price(db);
            // Forward-only queries do not keep a scrollable copy of their results.
            resource.setForwardOnly(true);
            price.setForwardOnly(true);
            // Names quoted as the engine keeps them (PostgreSQL folds to lower case).
            const CSqlDialect d(engine);
            // RETURNING gives the new id in the same statement that inserts the row. `next()` then
            // positions on that row, and if no row comes back the insert counts as failed.
            ok = resource.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?) "
                                                 "RETURNING %8")
                                      .arg(d.QuoteName("tblExpenses"), d.QuoteName("name"), d.QuoteName("code"),
                                           d.QuoteName("type"), d.QuoteName("category"), d.QuoteName("order"),
                                           d.QuoteName("unit"), d.QuoteName("id"))) &&
                 price.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                                   .arg(d.QuoteName("tblExpensesPrices"), d.QuoteName("parent_id"),
                                        d.QuoteName("order"), d.QuoteName("amount"), d.QuoteName("last_selected")));
            const QString unit = QStringLiteral("gab.");
            for (int i = 0; ok && i < kResources; ++i) {
                resource.bindValue(0, ResourceName(i));
                resource.bindValue(1, QString::number(i));
                resource.bindValue(2, 64);
                resource.bindValue(3, 0);
                resource.bindValue(4, i);
                resource.bindValue(5, unit);
                ok = resource.exec() && resource.next();
                if (!ok)
                    break;
                const int id = resource.value(0).toInt();
                // `finish()` releases the active result before the query is bound and executed
                // again.
                resource.finish();
                for (int p = 0; ok && p < kPricesPerResource; ++p) {
                    price.bindValue(0, id);
                    price.bindValue(1, p);
                    price.bindValue(2, 1.25 * (i % 1000) + p);
                    price.bindValue(3, p == 0 ? 1 : 0);
                    ok = price.exec();
                }
            }
            if (!ok)
                std::fprintf(stderr, "bare insert: %s\n", qPrintable(resource.lastError().text()));
            // The commit runs only if every insert succeeded. After a failure the connection is
            // closed without a commit.
            ok = ok && db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void RunInsert(benchmark::State &state, SqlEngine engine, bool layer)
{
    CPriceDatabase database(engine);
    // The name recorded here is "SQLite/bare" and so on, without the "Insert/" prefix of the
    // registered names; main looks results up by this form.
    const std::string name =
        std::string(engine == SqlEngine::PostgreSQL ? "PostgreSQL" : "SQLite") + (layer ? "/layer" : "/bare");
    for (auto _ : state) {
        // Building the fresh database is kept out of the benchmark's timing. The time passed to
        // `Note` comes from the separate timer below and covers only the insert.
        state.PauseTiming();
        const QString connection = database.Fresh();
        state.ResumeTiming();
        if (connection.isEmpty()) {
            state.SkipWithError("no database");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        const bool ok = layer ? InsertThroughLayer(connection) : InsertBare(connection, engine);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
        Note(name, seconds);
    }
    // Reports items as rows: each iteration counts 100,000 × (1 + 2) = 300,000.
    state.SetItemsProcessed(state.iterations() * kResources * (1 + kPricesPerResource));
}

void BM_SqliteLayer(benchmark::State &state)
{
    RunInsert(state, SqlEngine::SQLite, true);
}
void BM_SqliteBare(benchmark::State &state)
{
    RunInsert(state, SqlEngine::SQLite, false);
}
void BM_PostgresLayer(benchmark::State &state)
{
    RunInsert(state, SqlEngine::PostgreSQL, true);
}
void BM_PostgresBare(benchmark::State &state)
{
    RunInsert(state, SqlEngine::PostgreSQL, false);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto add = [](const char *name, void (*fn)(benchmark::State &)) {
        // One iteration repeated three times: each repetition builds its own `CPriceDatabase` and
        // database, and `Note` keeps the best time.
        benchmark::RegisterBenchmark(name, fn)
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("Insert/SQLite/bare", BM_SqliteBare);
    add("Insert/SQLite/layer", BM_SqliteLayer);
    // The PostgreSQL benchmarks are registered only when VELM_TEST_PG_HOST is set.
    if (!qEnvironmentVariableIsEmpty("VELM_TEST_PG_HOST")) {
        add("Insert/PostgreSQL/bare", BM_PostgresBare);
        add("Insert/PostgreSQL/layer", BM_PostgresLayer);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The layer's rate as a share of the bare rate (best runs).
    for (const char *engine : {"SQLite", "PostgreSQL"}) {
        const auto bare = g_best.find(std::string(engine) + "/bare");
        const auto layer = g_best.find(std::string(engine) + "/layer");
        // An engine is skipped unless both of its results were noted, for example when a run
        // failed or PostgreSQL was not registered.
        if (bare == g_best.end() || layer == g_best.end())
            continue;
        const double rows = kResources * (1 + kPricesPerResource);
        // Rates are rows divided by the best seconds. The share bare/layer × 100 equals the
        // layer's rate as a percentage of the bare rate: with 300,000 rows, 2 s bare and 3 s layer
        // give 150,000 and 100,000 rows/s, and 67 %.
        std::printf("%s: bare %.0f rows/s, layer %.0f rows/s, layer = %.0f %% of bare\n", engine, rows / bare->second,
                    rows / layer->second, 100.0 * bare->second / layer->second);
    }
    return 0;
}
