// The materials catalogue table (extended profile) on a generated catalogue
// of 50,000 resources with two prices each, once from the XML documents and
// once from SQLite tables, each set against a full cursor walk of every
// resource and every price of the same source, in the same run.
#include "bench/CatalogSetup.h"
#include "bench/TimeCollector.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "scenarios/dbtables/CatalogTableReport.h"
#include "scenarios/dbtables/DbTablesStrings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// 500 sections × 100 resources = 50,000 resources; at two prices each that is 100,000 prices.
constexpr int kResources = CCatalogShape().sections * CCatalogShape().resourcesPerSection;
constexpr int kPrices = kResources * CCatalogShape().pricesPerResource;

void BM_FullWalk(benchmark::State &state)
{
    // The cursor is bound to whichever main source `g_Settings` holds when the benchmark runs, so
    // each `RunPair` measures the source loaded just before it.
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    QString value;
    for (auto _ : state) {
        int count = 0;
        cursor.Query(CatalogResourcesAny, QueryDescendants);
        for (; !cursor.IsEof(); cursor.MoveNext())
            count += cursor.GetField("name", value) && cursor.GetField("code", value);
        cursor.Query(CatalogPrices, QueryDescendants);
        for (; !cursor.IsEof(); cursor.MoveNext())
            count += cursor.GetField("amount", value);
        // The walk must see every record: 50,000 + 100,000 = 150,000. Any other count stops the
        // benchmark with an error.
        if (count != kResources + kPrices) {
            state.SkipWithError("wrong number of records");
            break;
        }
    }
}

void BM_MaterialsReport(benchmark::State &state)
{
    QRect page(0, 0, 4000, 6000);
    for (auto _ : state) {
        CPrintTableArray tables;
        ReportInParam param;
        param.pPageRect = &page;
        param.pTables = &tables;
        CCatalogTableReport report;
        report.pInParam = &param;
        report.profileId = 1;
        report.resourceKind = ResourceMaterials;
        report.Build();
        // Title, header, numbers, 125 sections and 12,500 resources with two prices each.
        if (tables.size() != 2 || tables[1]->GetRowCount() < kResources / 4 * 2) {
            state.SkipWithError("the report is not complete");
            break;
        }
    }
}

// Filled by the reporter with each run's real time in milliseconds, keyed by the benchmark's whole
// name.
std::map<std::string, double> g_timeOf;

// Both benchmarks on the source g_Settings now holds.
void RunPair(const char *source, CRealTimeCollector &reporter)
{
    // The registry is cleared so the second call does not run the XML-named benchmarks again; each
    // registered name carries its source.
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark((std::string("FullWalk/") + source).c_str(), BM_FullWalk)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("MaterialsReport/") + source).c_str(), BM_MaterialsReport)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Only the profile is set up here; `VelmStartup` is not called.
    if (!UseBenchProfile(dir))
        return 1;
    auto strings = std::make_shared<CStringTable>();
    if (!strings->LoadFile(QString::fromLatin1(kSubitemsStringsResource)))
        return 1;
    // The string table has to load and be installed before any report is built; a failed load
    // makes the program return 1.
    SetResourceStrings(strings);
    benchmark::Initialize(&argc, argv);
    CRealTimeCollector reporter(g_timeOf, CRealTimeCollector::Key::WholeName);

    // The norms document is skipped (norms false), since the walk and the report read only
    // resources and prices.
    if (!LoadXmlCatalogue(g_Settings, false, CCatalogShape(), false))
        return 1;
    RunPair("XML", reporter);

    g_Settings.RemoveAllSources();
    // fill defaults to true, so the SQLite tables are filled with the same generated catalogue
    // that the XML run used.
    if (!LoadSqlCatalogue(g_Settings, SqliteConnection(dir.path() + QStringLiteral("/catalog.sqlite"))))
        return 1;
    RunPair("SQLite", reporter);
    benchmark::Shutdown();

    std::printf("\nMaterials report as a multiple of the full walk (goal: at most 2):\n");
    for (const char *source : {"XML", "SQLite"}) {
        // `UseRealTime` adds "/real_time" to the names. A key that was never recorded reads as 0
        // through `operator[]`, and the walk > 0 test then skips that line. Example: a walk of 40
        // ms and a report of 70 ms print a ratio of 1.75.
        const double walk = g_timeOf[std::string("FullWalk/") + source + "/real_time"];
        const double report = g_timeOf[std::string("MaterialsReport/") + source + "/real_time"];
        if (walk > 0)
            std::printf("  %-6s report %8.1f ms  walk %8.1f ms  ratio %.2f\n", source, report, walk, report / walk);
    }
    g_Settings.RemoveAllSources();
    return 0;
}
