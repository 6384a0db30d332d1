// Loading the print settings of a document: what every print, option page
// and calculator set-up pays before it starts.

#include "bench/EstimateGenerator.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "records/PrintSettings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct BenchDocuments
{
    QTemporaryDir profileDir;
    XmlDocPtr large;  // 5,000 works, a print element that holds every setting
    XmlDocPtr sparse; // the same estimate, print element as a template leaves it
    bool ok = false;

    BenchDocuments()
    {
        // Never the user's real profile.
        SetProfileFolder(profileDir.path());
        const QByteArray xml = GenerateEstimate(EstimateShape());
        large = MakeXmlDoc();
        sparse = MakeXmlDoc();
        ok = XmlLoadXml(large.get(), xml) && XmlLoadXml(sparse.get(), xml);

        // Everything a well-used document carries: own requisites and
        // signature lines on a few printouts, the general lines, a layout.
        CPrintSettings settings;
        settings.Load(*large);
        for (int i = 0; i < 4; ++i) {
            CSignature line;
            line.id = 100 + i;
            line.name = QStringLiteral("Vārds Uzvārds %1").arg(i);
            line.title = QStringLiteral("Amats");
            settings.signatures.list.lines.push_back(line);
        }
        for (int id : {0, 3, 10, 14}) {
            CPrintOptionsEx *record = settings.GetPrintOptionsEx(id);
            record->ccc_settings = 1;
            record->title = QStringLiteral("Tāme %1").arg(id);
            record->signatures.list.lines = settings.signatures.list.lines;
        }
        settings.name_layout.items[2]->active = 1;
        settings.name_layout.items[2]->prefix = QStringLiteral("(");
        settings.currency_code = QStringLiteral("EUR");
        settings.currency_rate = 1.5;
        settings.Save(*large);
    }
};

BenchDocuments &Documents()
{
    static BenchDocuments documents;
    return documents;
}

void RunLoad(benchmark::State &state, const XmlDocPtr &doc)
{
    if (!Documents().ok) {
        state.SkipWithError("estimate not built");
        return;
    }
    for (auto _ : state) {
        CPrintSettings settings;
        settings.Load(*doc);
        benchmark::DoNotOptimize(settings.header);
    }
}

void BM_LoadFullPrintSettings(benchmark::State &state)
{
    RunLoad(state, Documents().large);
}
BENCHMARK(BM_LoadFullPrintSettings)->Unit(benchmark::kMicrosecond);

// An empty print element: eleven values come from the profile instead.
void BM_LoadTemplatePrintSettings(benchmark::State &state)
{
    RunLoad(state, Documents().sparse);
}
BENCHMARK(BM_LoadTemplatePrintSettings)->Unit(benchmark::kMicrosecond);

// A save of what was just loaded: every value compared, none changed.
void BM_SaveUnchanged(benchmark::State &state)
{
    const XmlDocPtr &doc = Documents().large;
    CPrintSettings settings;
    settings.Load(*doc);
    for (auto _ : state)
        settings.Save(*doc);
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
