// Catalogue cursor lookups and walks on a generated catalogue of 50,000
// resources (two prices each, in 500 sections) and 20,000 norms (eight
// expenses each), once in the XML documents and once in SQLite tables, in
// the same run. After the runs the XML lookups are set against the SQLite
// ones.
#include "core/CatalogCursor.h"
#include "core/CatalogIndex.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 500;
constexpr int kResourcesPerSection = 100;
constexpr int kPricesPerResource = 2;
constexpr int kNormFolders = 200;
constexpr int kNormsPerFolder = 100;
constexpr int kExpensesPerNorm = 8;
constexpr int kKinds[4] = {32, 64, 128, 256};

int SectionId(int s)
{
    return 1 + s;
}
int ResourceId(int r)
{
    return 100000 + r;
}
int PriceId(int r, int p)
{
    return 1000000 + r * kPricesPerResource + p;
}
int FolderId(int f)
{
    return 2000000 + f;
}
int NormId(int n)
{
    return 3000000 + n;
}
int ExpenseId(int n, int e)
{
    return 4000000 + n * kExpensesPerNorm + e;
}
QString ResourceName(int r)
{
    return QStringLiteral("Resurss Nr. %1 ēķ").arg(r);
}
QString ResourceCode(int r)
{
    return QStringLiteral("R-%1").arg(r);
}

QByteArray Attr(const char *name, const QString &value)
{
    QByteArray v = value.toUtf8();
    v.replace('&', "&amp;").replace('"', "&quot;").replace('<', "&lt;");
    return QByteArray(" ") + name + "=\"" + v + '"';
}
QByteArray Attr(const char *name, int value)
{
    return QByteArray(" ") + name + "=\"" + QByteArray::number(value) + '"';
}

QByteArray SettingsXml()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><defaults>";
    int r = 0;
    for (int s = 0; s < kSections; ++s) {
        const int kind = kKinds[s % 4];
        xml += "<item" + Attr("id", SectionId(s)) + Attr("order", s) + Attr("type", kind) +
               Attr("name", QStringLiteral("Sadaļa %1").arg(s)) + ">";
        for (int i = 0; i < kResourcesPerSection; ++i, ++r) {
            xml += "<subitem" + Attr("id", ResourceId(r)) + Attr("order", i) + Attr("type", kind) +
                   Attr("name", ResourceName(r)) + Attr("code", ResourceCode(r)) + Attr("code_KQN_global", 500000 + r) +
                   Attr("unit", QStringLiteral("gab.")) + ">";
            for (int p = 0; p < kPricesPerResource; ++p)
                xml += "<price" + Attr("id", PriceId(r, p)) + Attr("order", p) + Attr("amount", 10 + p) + "/>";
            xml += "</subitem>";
        }
        xml += "</item>";
    }
    xml += "</defaults><standart><item id=\"9\" name=\"Mani\"/></standart><clx_types/></settings>\n";
    return xml;
}

QByteArray NormsXml()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<item id=\"1\" name=\"Normatīvi\">";
    int n = 0;
    for (int f = 0; f < kNormFolders; ++f) {
        xml += "<item" + Attr("id", FolderId(f)) + Attr("order", f) + Attr("name", QStringLiteral("Nodaļa %1").arg(f)) +
               ">";
        for (int i = 0; i < kNormsPerFolder; ++i, ++n) {
            xml += "<item" + Attr("id", NormId(n)) + Attr("order", i) +
                   Attr("name", QStringLiteral("Normatīvs %1").arg(n)) + Attr("code", QStringLiteral("N-%1").arg(n)) +
                   Attr("unit", QStringLiteral("m3")) + Attr("amount", 1) + ">";
            for (int e = 0; e < kExpensesPerNorm; ++e)
                xml += "<subitem" + Attr("id", ExpenseId(n, e)) + Attr("order", e) + Attr("type", kKinds[e % 4]) +
                       Attr("name", ResourceName(e)) + Attr("count", 1) + Attr("price", 5 + e) + "/>";
            xml += "</item>";
        }
        xml += "</item>";
    }
    xml += "</item>\n";
    return xml;
}

bool Insert(CADOCommand &command, const QVariantList &values)
{
    command.ClearParameters();
    for (const QVariant &v : values)
        command.AddParameter(v);
    return command.Execute();
}

bool FillTables(CADODatabase &db)
{
    if (!db.BeginTransaction())
        return false;
    CADOCommand expense(
        &db, QStringLiteral("INSERT INTO [tblExpenses] ([id], [parent_id], [order], [category], [type], "
                            "[name], [code], [code_KQN_global], [unit]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    CADOCommand price(&db, QStringLiteral("INSERT INTO [tblExpensesPrices] ([id], [parent_id], [order], [amount]) "
                                          "VALUES (?, ?, ?, ?)"));
    CADOCommand norm(&db, QStringLiteral("INSERT INTO [tblNorms] ([id], [parent_id], [order], [name], [code], [unit], "
                                         "[amount]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    CADOCommand normExpense(&db, QStringLiteral("INSERT INTO [tblNormsExpenses] ([id], [parent_id], [order], [type], "
                                                "[name], [count], [price]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    bool ok = true;
    int r = 0;
    for (int s = 0; s < kSections && ok; ++s) {
        const int kind = kKinds[s % 4];
        ok = Insert(expense, {SectionId(s), QVariant(), s, 1, kind, QStringLiteral("Sadaļa %1").arg(s), QVariant(),
                              QVariant(), QVariant()});
        for (int i = 0; i < kResourcesPerSection && ok; ++i, ++r) {
            ok = Insert(expense, {ResourceId(r), SectionId(s), i, 0, kind, ResourceName(r), ResourceCode(r), 500000 + r,
                                  QStringLiteral("gab.")});
            for (int p = 0; p < kPricesPerResource && ok; ++p)
                ok = Insert(price, {PriceId(r, p), ResourceId(r), p, 10.0 + p});
        }
    }
    int n = 0;
    for (int f = 0; f < kNormFolders && ok; ++f) {
        ok = Insert(
            norm, {FolderId(f), QVariant(), f, QStringLiteral("Nodaļa %1").arg(f), QVariant(), QVariant(), QVariant()});
        for (int i = 0; i < kNormsPerFolder && ok; ++i, ++n) {
            ok = Insert(norm, {NormId(n), FolderId(f), i, QStringLiteral("Normatīvs %1").arg(n),
                               QStringLiteral("N-%1").arg(n), QStringLiteral("m3"), 1.0});
            for (int e = 0; e < kExpensesPerNorm && ok; ++e)
                ok = Insert(normExpense, {ExpenseId(n, e), NormId(n), e, kKinds[e % 4], ResourceName(e), 1.0, 5.0 + e});
        }
    }
    if (!ok) {
        std::fprintf(stderr, "filling the tables failed: %s\n", qPrintable(db.GetLastError()));
        db.RollbackTransaction();
        return false;
    }
    return db.CommitTransaction();
}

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
        return c.Query(CatalogResourcesAny, QueryByName, ResourceName(r), kKinds[(r / kResourcesPerSection) % 4]);
    });
}
void BM_NormById(benchmark::State &state, bool sql)
{
    RunLookups(state, sql,
               [](CCatalogCursor &c, size_t i) { return c.Query(CatalogNorms, QueryById, NormId(g_norms[i])); });
}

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
    CCatalogCursor::SetXmlIndexEnabled(false);
    BM_ById(state, false);
    CCatalogCursor::SetXmlIndexEnabled(true);
}

// Building the index of the settings document, as after a change made beside the cursor.
void BM_IndexBuild(benchmark::State &state)
{
    const XmlDocPtr doc = SourceOf(false)->GetSettingsDom();
    for (auto _ : state) {
        XmlNoteChange(*doc);
        benchmark::DoNotOptimize(CatalogIndexFor(doc));
    }
}

// Time per iteration in the benchmark's unit, by name.
std::map<std::string, double> g_timeOf;

class CCollect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            std::string name = run.benchmark_name();
            const size_t suffix = name.find("/real_time");
            if (suffix != std::string::npos)
                name.erase(suffix);
            g_timeOf[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    SetProfileFolder(dir.path() + QStringLiteral("/profile"));
    QDir().mkpath(dir.path() + QStringLiteral("/user"));
    WriteProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"),
                       dir.path() + QStringLiteral("/user/"));

    // The XML source: the main source's documents replaced by the generated ones.
    g_xml.SetVariant(CGlobalSettings::Variant::Program);
    if (!g_xml.Load(SourceLoadMain, false, true) || !SourceOf(false) ||
        !XmlLoadXml(SourceOf(false)->GetSettingsDom().get(), SettingsXml()) ||
        !XmlLoadXml(SourceOf(false)->GetCatalogDom().get(), NormsXml())) {
        std::fprintf(stderr, "the XML source did not open\n");
        return 1;
    }
    // The SQLite source: the same records in the tables.
    g_sql.SetVariant(CGlobalSettings::Variant::ReportServer);
    WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 1);
    WriteProfileString(kLocalSettings, QStringLiteral("sql_connection_string"),
                       QStringLiteral("driver=sqlite;database=") + dir.path() + QStringLiteral("/catalog.sqlite"));
    if (!g_sql.Load(SourceLoadMain, false, true) || !g_sql.GetMainConnection() ||
        !FillTables(*g_sql.GetMainConnection())) {
        std::fprintf(stderr, "the SQLite source did not open\n");
        return 1;
    }
    Prepare();
    // The index is built by the first lookup; that is measured apart.
    CCatalogCursor warm(SourceOf(false));
    warm.Query(CatalogResources, QueryById, ResourceId(0));
    warm.Query(CatalogNorms, QueryById, NormId(0));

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
            b->Unit(std::string(name) == "FullWalk" ? benchmark::kMillisecond : benchmark::kMicrosecond)->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("ById/XML-without-index", BM_ByIdScan)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("IndexBuild/XML-settings", BM_IndexBuild)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    CCollect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nSingle-record lookups, XML time as a multiple of SQLite time (goal: at most 3):\n");
    for (const char *name : {"ById", "ByCode", "ByName", "NormById"}) {
        const auto xml = g_timeOf.find(std::string(name) + "/XML");
        const auto sql = g_timeOf.find(std::string(name) + "/SQLite");
        if (xml != g_timeOf.end() && sql != g_timeOf.end())
            std::printf("  %-9s XML %8.2f us  SQLite %8.2f us  ratio %.2f\n", name, xml->second, sql->second,
                        xml->second / sql->second);
    }
    g_sql.RemoveAllSources();
    g_xml.RemoveAllSources();
    return 0;
}
