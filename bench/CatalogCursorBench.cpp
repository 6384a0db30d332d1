// Catalogue cursor lookups and walks on a generated catalogue of 50,000
// resources (two prices each, in 500 sections) and 20,000 norms (eight
// expenses each), once in the XML documents and once in SQLite tables, in
// the same run. After the runs the XML lookups are set against the SQLite
// ones.
#include "bench/CatalogSetup.h"
#include "bench/TimeCollector.h"
#include "core/CatalogCursor.h"
#include "core/CatalogIndex.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// These come from a default CCatalogShape; the count checks in the walks below depend on them
// matching the catalogue that was loaded.
constexpr int kSections = CCatalogShape().sections;
constexpr int kResourcesPerSection = CCatalogShape().resourcesPerSection;
constexpr int kNormFolders = CCatalogShape().normFolders;
constexpr int kNormsPerFolder = CCatalogShape().normsPerFolder;
// Indexed by section number modulo 4, the same way the generator gives each section its kind.
constexpr const int *kKinds = kCatalogKinds;

// Two separate settings objects let the XML and SQLite sources exist side by side, and each
// benchmark picks one through its flag.
CGlobalSettings g_xml;
CGlobalSettings g_sql;

CDataSource *SourceOf(bool sql)
{
    return (sql ? g_sql : g_xml).GetSource(DataSourceMain);
}

// Keys drawn once, the same for both sources.
std::vector<int> g_resources;
std::vector<int> g_sections;
std::vector<int> g_norms;

// Draws 4096 keys of each kind from a fixed seed, so every run and both sources are queried with
// the same sequence; resource keys span 0 to sections × resources per section − 1.
void Prepare()
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> resource(0, kSections * kResourcesPerSection - 1);
    std::uniform_int_distribution<int> section(0, kSections - 1);
    std::uniform_int_distribution<int> normIndex(0, kNormFolders * kNormsPerFolder - 1);
    for (int i = 0; i < 4096; ++i) {
        g_resources.push_back(resource(random));
        g_sections.push_back(section(random));
        g_norms.push_back(normIndex(random));
    }
}

// Does one lookup per iteration, cycling through the drawn keys with i modulo the list size. The
// query receives an index, not a key, and maps it through the global vectors itself. A lookup that
// returns false, lands at end of data or has no name ends the run with an error, so a miss is
// never timed as a hit.
template <class Query> void RunLookups(benchmark::State &state, bool sql, Query query)
{
    CCatalogCursor cursor(SourceOf(sql));
    size_t i = 0;
    QString value;
    for (auto _ : state) {
        if (!query(cursor, i++ % g_resources.size()) || cursor.IsEof() || !cursor.GetField("name", value)) {
            state.SkipWithError("lookup found nothing");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    // Each iteration counts as one item, so the report shows lookups per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_ById(benchmark::State &state, bool sql)
{
    RunLookups(state, sql, [](CCatalogCursor &c, size_t i) {
        return c.Query(CatalogResources, QueryById, ResourceId(g_resources[i]));
    });
}
void BM_ByCode(benchmark::State &state, bool sql)
{
    RunLookups(state, sql, [](CCatalogCursor &c, size_t i) {
        return c.Query(CatalogResources, QueryByCode, ResourceCode(g_resources[i]));
    });
}
void BM_ByName(benchmark::State &state, bool sql)
{
    RunLookups(state, sql, [](CCatalogCursor &c, size_t i) {
        const int r = g_resources[i];
        // The kind passed must be the kind of the resource's section. Resource r sits in section r
        // / resources per section, whose kind is kKinds[section % 4]. For example, if each section
        // held 100 resources, resource 250 would be in section 2 and would get kKinds[2].
        return c.Query(CatalogResourcesAny, QueryByName, ResourceName(r), kKinds[(r / kResourcesPerSection) % 4]);
    });
}
void BM_NormById(benchmark::State &state, bool sql)
{
    RunLookups(state, sql,
               [](CCatalogCursor &c, size_t i) { return c.Query(CatalogNorms, QueryById, NormId(g_norms[i])); });
}

// Lists one section's resources per iteration. The count adds up GetField's results, so a record
// without a name is not counted, and any total other than exactly resources per section ends the
// run.
void BM_SectionChildren(benchmark::State &state, bool sql)
{
    CCatalogCursor cursor(SourceOf(sql));
    size_t i = 0;
    QString value;
    for (auto _ : state) {
        const int s = g_sections[i++ % g_sections.size()];
        int count = 0;
        cursor.Query(CatalogResources, QueryChildren, SectionId(s), kKinds[s % 4]);
        for (; !cursor.IsEof(); cursor.MoveNext())
            count += cursor.GetField("name", value);
        if (count != kResourcesPerSection) {
            state.SkipWithError("wrong number of children");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kResourcesPerSection);
}

// Walks every resource of every kind; the count must equal sections × resources per section, and
// throughput is reported in records read.
void BM_FullWalk(benchmark::State &state, bool sql)
{
    CCatalogCursor cursor(SourceOf(sql));
    QString value;
    for (auto _ : state) {
        int count = 0;
        cursor.Query(CatalogResourcesAny, QueryDescendants);
        for (; !cursor.IsEof(); cursor.MoveNext())
            count += cursor.GetField("code", value);
        if (count != kSections * kResourcesPerSection) {
            state.SkipWithError("wrong number of records");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSections * kResourcesPerSection);
}

// What a lookup costs without the index: XPath over the whole document.
void BM_ByIdScan(benchmark::State &state)
{
    // The index is switched off for this run only and switched back on afterwards, so the other
    // XML runs still use it; BM_ById returns normally even when it skips, so the switch back
    // always happens.
    CCatalogCursor::SetXmlIndexEnabled(false);
    BM_ById(state, false);
    CCatalogCursor::SetXmlIndexEnabled(true);
}

// Building the index of the settings document, as after a change made beside the cursor.
void BM_IndexBuild(benchmark::State &state)
{
    const XmlDocPtr doc = SourceOf(false)->GetSettingsDom();
    for (auto _ : state) {
        // Marking the document as changed makes CatalogIndexFor build the index again rather than
        // return the one it already built.
        XmlNoteChange(*doc);
        benchmark::DoNotOptimize(CatalogIndexFor(doc));
    }
}

// Time per iteration in the benchmark's unit, by name.
std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!UseBenchProfile(dir))
        return 1;

    // The XML source: the main source's documents replaced by the generated ones.
    if (!LoadXmlCatalogue(g_xml, false))
        return 1;
    // The SQLite source: the same records in the tables.
    if (!LoadSqlCatalogue(g_sql, SqliteConnection(dir.path() + QStringLiteral("/catalog.sqlite"))))
        return 1;
    Prepare();
    // The index is built by the first lookup; that is measured apart.
    CCatalogCursor warm(SourceOf(false));
    // Warming both indexes here keeps the one-time build out of the ById/XML and NormById/XML
    // timings.
    warm.Query(CatalogResources, QueryById, ResourceId(0));
    warm.Query(CatalogNorms, QueryById, NormId(0));

    // Each benchmark is registered once per source, with a /XML or /SQLite suffix on its name; the
    // ratio table below looks up those exact names.
    for (const auto &[name, fn] : std::vector<std::pair<const char *, void (*)(benchmark::State &, bool)>>{
             {"ById", BM_ById},
             {"ByCode", BM_ByCode},
             {"ByName", BM_ByName},
             {"NormById", BM_NormById},
             {"SectionChildren", BM_SectionChildren},
             {"FullWalk", BM_FullWalk}}) {
        for (const bool sql : {false, true}) {
            auto *b = benchmark::RegisterBenchmark((std::string(name) + (sql ? "/SQLite" : "/XML")).c_str(),
                                                   [fn, sql](benchmark::State &state) { fn(state, sql); });
            // FullWalk reads every record, so it is reported in milliseconds and the others in
            // microseconds; all of them are timed by the wall clock.
            b->Unit(std::string(name) == "FullWalk" ? benchmark::kMillisecond : benchmark::kMicrosecond)->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("ById/XML-without-index", BM_ByIdScan)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("IndexBuild/XML-settings", BM_IndexBuild)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // Runs the benchmarks the command line selects and fills g_timeOf with each one's time per
    // iteration, keyed by registered name.
    RunCollecting(argc, argv, g_timeOf);

    std::printf("\nSingle-record lookups, XML time as a multiple of SQLite time (goal: at most 3):\n");
    for (const char *name : {"ById", "ByCode", "ByName", "NormById"}) {
        const auto xml = g_timeOf.find(std::string(name) + "/XML");
        const auto sql = g_timeOf.find(std::string(name) + "/SQLite");
        // A row is printed only when both variants ran, so a filtered command line leaves rows out
        // instead of failing.
        if (xml != g_timeOf.end() && sql != g_timeOf.end())
            std::printf("  %-9s XML %8.2f us  SQLite %8.2f us  ratio %.2f\n", name, xml->second, sql->second,
                        xml->second / sql->second);
    }
    // The sources are removed here, while the application object still exists, rather than when
    // the global settings are destroyed after main returns.
    g_sql.RemoveAllSources();
    g_xml.RemoveAllSources();
    return 0;
}
