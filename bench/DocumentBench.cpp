// Opening, saving and id lookups of a large estimate, each next to what bare
// pugixml needs for the same file.

#include "bench/EstimateGenerator.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Progress.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

class AlwaysValidView : public IVelmDocView
{
public:
    bool UpdateData(bool) override { return true; }
};

struct BenchFiles
{
    QTemporaryDir dir;
    EstimateShape shape; // 5,000 works in 200 categories, eight records each
    QString estimate;
    BenchFiles()
    {
        estimate = dir.path() + QStringLiteral("/large.vrv");
        // The benchmarks then report their own failure to open it.
        if (!dir.isValid() || !WriteEstimate(estimate, shape))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(estimate));
    }
};

BenchFiles &Files()
{
    static BenchFiles files;
    return files;
}

// Teardown is left out of the open figures on both sides: it is no part
// of opening.
void BM_PugixmlParse(benchmark::State &state)
{
    const QByteArray path = Files().estimate.toLocal8Bit();
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result r = doc->load_file(path.constData(), kXmlParseOptions, pugi::encoding_utf8);
        if (!r)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc->first_child());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

// The loader alone: reading, control characters, parsing.
void BM_XmlLoadFile(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<pugi::xml_document>();
        if (!XmlLoadFile(Files().estimate, doc.get()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc->first_child());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XmlLoadFile)->Unit(benchmark::kMillisecond);

// Reading, parsing and building the node cache.
void BM_DocumentOpen(benchmark::State &state)
{
    const int expected = ExpectedCacheCount(Files().shape);
    for (auto _ : state) {
        auto doc = std::make_unique<CVelmDoc>();
        doc->SetSilentLoad(true);
        if (!doc->OnOpenDocument(Files().estimate) || doc->GetNodeCacheCount() != expected)
            state.SkipWithError("open failed or cache incomplete");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

void BM_RebuildNodeCache(benchmark::State &state)
{
    CVelmDoc doc;
    doc.OnOpenDocument(Files().estimate);
    for (auto _ : state) {
        state.PauseTiming();
        doc.FreeNodeCache();
        state.ResumeTiming();
        doc.RebuildNodeCache(nullptr);
    }
}
BENCHMARK(BM_RebuildNodeCache)->Unit(benchmark::kMillisecond);

// What opening a document costs beyond the bare parse: loading the file
// into the document's DOM and building the cache from it, without and with
// the progress that opening reports (which costs a count of the items
// first). The settings import and the first undo snapshot, which
// OnOpenDocument adds, are left out; the old DOM and cache go outside the
// timing.
void BM_LoadAndCache(benchmark::State &state)
{
    const int expected = ExpectedCacheCount(Files().shape);
    CVelmDoc doc;
    doc.OnOpenDocument(Files().estimate);
    const XmlDocPtr dom = doc.GetDom();
    CSilentProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        doc.FreeNodeCache();
        dom->reset();
        state.ResumeTiming();
        if (!XmlLoadFile(Files().estimate, dom))
            state.SkipWithError("load failed");
        doc.RebuildNodeCache(state.range(0) ? &progress : nullptr);
        if (doc.GetNodeCacheCount() != expected)
            state.SkipWithError("cache incomplete");
    }
}
BENCHMARK(BM_LoadAndCache)->ArgName("progress")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Freeing the cache, as closing a document or an undo step does.
void BM_FreeNodeCache(benchmark::State &state)
{
    CVelmDoc doc;
    doc.OnOpenDocument(Files().estimate);
    for (auto _ : state) {
        state.PauseTiming();
        doc.RebuildNodeCache(nullptr);
        state.ResumeTiming();
        doc.FreeNodeCache();
    }
}
BENCHMARK(BM_FreeNodeCache)->Unit(benchmark::kMillisecond);

void BM_PugixmlSave(benchmark::State &state)
{
    pugi::xml_document doc;
    doc.load_file(Files().estimate.toLocal8Bit().constData(), kXmlParseOptions, pugi::encoding_utf8);
    const QByteArray out = (Files().dir.path() + QStringLiteral("/pugixml.vrv")).toLocal8Bit();
    for (auto _ : state)
        if (!doc.save_file(out.constData(), "", pugi::format_raw, pugi::encoding_utf8))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);

// Validation, stamps, serialising and the replace-after-complete-write.
void BM_DocumentSave(benchmark::State &state)
{
    CVelmDoc doc;
    AlwaysValidView view;
    doc.AddView(&view);
    doc.OnOpenDocument(Files().estimate);
    const QString out = Files().dir.path() + QStringLiteral("/document.vrv");
    for (auto _ : state)
        if (!doc.OnSaveDocument(out))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_CacheLookup(benchmark::State &state)
{
    CVelmDoc doc;
    doc.OnOpenDocument(Files().estimate);
    std::vector<int> ids;
    doc.GetNodeCache().ForEach([&](int id, const CNodeInfo *) { ids.push_back(id); });
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.FindCachedNode(ids[i]));
        if (++i == ids.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheLookup);

void BM_GetItemByIdCached(benchmark::State &state)
{
    CVelmDoc doc;
    doc.OnOpenDocument(Files().estimate);
    std::vector<int> ids;
    doc.GetNodeCache().ForEach([&](int id, const CNodeInfo *record) {
        if (!record->m_bSubitem)
            ids.push_back(id);
    });
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.GetItemById(ids[i]));
        if (++i == ids.size())
            i = 0;
    }
}
BENCHMARK(BM_GetItemByIdCached);

} // namespace

BENCHMARK_MAIN();
