// A cached object property read next to a bare hash lookup of the same key:
// 1,000 objects with five properties each in a SQLite file, every record
// read once before the timed loops.
#include "actualcost/DocProperties.h"
#include "bench/BenchMain.h"
#include "core/DatabaseSchema.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kObjects = 1000;
constexpr int kProperties[] = {10102, 20102, 20202, 30103, 30203};

struct Fixture
{
    QTemporaryDir dir;
    CADODatabase db;
    CDocPropertiesCache cache{&db};
    std::vector<std::pair<int, int>> keys;

    Fixture()
    {
        if (!dir.isValid() || !db.Open(QStringLiteral("driver=sqlite;database=") + dir.path() + "/p.sqlite") ||
            !EnsureSchema(db)) {
            std::fprintf(stderr, "no database\n");
            return;
        }
        db.BeginTransaction();
        for (int doc = 1; doc <= kObjects; ++doc)
            for (int property : kProperties)
                db.Execute("INSERT INTO [tblDocsProperties] ([doc_id], [property_id], [property_value]) "
                           "VALUES (?, ?, ?)",
                           {doc, property, doc % 2});
        db.CommitTransaction();
        for (int doc = 1; doc <= kObjects; ++doc)
            for (int property : kProperties) {
                keys.emplace_back(doc, property);
                cache.GetProperty(doc, property);
            }
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

void CachedPropertyRead(benchmark::State &state)
{
    Fixture &f = Data();
    size_t i = 0;
    for (auto _ : state) {
        const auto &key = f.keys[i++ % f.keys.size()];
        benchmark::DoNotOptimize(f.cache.GetProperty(key.first, key.second)->m_nValue);
    }
}
BENCHMARK(CachedPropertyRead);

// The baseline: one hash map from the combined key to the value.
void BareHashLookup(benchmark::State &state)
{
    Fixture &f = Data();
    std::unordered_map<long long, int> values;
    for (const auto &key : f.keys)
        values.emplace((static_cast<long long>(key.first) << 32) | unsigned(key.second), key.first % 2);
    size_t i = 0;
    for (auto _ : state) {
        const auto &key = f.keys[i++ % f.keys.size()];
        benchmark::DoNotOptimize(values.find((static_cast<long long>(key.first) << 32) | unsigned(key.second))->second);
    }
}
BENCHMARK(BareHashLookup);

} // namespace

int main(int argc, char **argv)
{
    // The database drivers need an application object.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv);
}
