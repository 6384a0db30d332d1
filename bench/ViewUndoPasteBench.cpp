// The estimate view on the generated estimate of 5,000 works: one undo or
// redo step (the snapshot put back, the cache, the grid and the lists
// rebuilt) against a bare pugixml parse of the same snapshot plus the
// grid's load, and pasting 500 copied items (the block read, the inserts,
// the grid rows, orders and the undo step) against inserting the same
// items alone, in the same run.
#include "bench/EstimateViewSetup.h"
#include "bench/TimeCollector.h"
#include "document/UndoHistory.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both sides grow their estimate run after run. The inserts alone used to
// run on the heap the paste's estimate had left, without a first touch of
// a page, while the paste paid those for its own growth: each side now
// starts on a heap that holds what its runs add, touched once, in blocks
// below the size that gets a mapping of its own, and kept by the heap.
void WarmHeap()
{
    constexpr std::size_t kBlock = 4u << 20;
    constexpr int kBlocks = 64;
    mallopt(M_TRIM_THRESHOLD, int(2 * kBlocks * kBlock));
    std::vector<void *> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        void *block = std::malloc(kBlock);
        if (!block)
            break;
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

void BM_UndoRedoStep(benchmark::State &state)
{
    CEstimateViewSetup s;
    const int work = MiddleWork(*s.doc);
    XmlSetAttr(s.doc->GetItemById(work), "amount", QStringLiteral("7"), true);
    s.doc->RecordUndo(uaItemEdit, work, 0);
    bool undo = true;
    for (auto _ : state) {
        if (!s.view.UndoRedo(undo, 1))
            state.SkipWithError("no step");
        undo = !undo;
    }
}

void BM_ParseAndLoadAlone(benchmark::State &state)
{
    CEstimateViewSetup s;
    std::ostringstream out;
    s.doc->GetDom()->save(out, "", pugi::format_raw);
    const std::string text = out.str();
    for (auto _ : state) {
        pugi::xml_document parsed;
        parsed.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        s.view.GetTree()->clear();
        s.view.GetTree()->LoadFromDocument();
        benchmark::DoNotOptimize(parsed.first_child());
    }
}

void BM_Paste500(benchmark::State &state)
{
    CEstimateViewSetup s;
    const QByteArray block = FirstWorksBlock(*s.doc);
    WarmHeap();
    for (auto _ : state) {
        if (s.view.PasteItemsBlock(block) != 500)
            state.SkipWithError("the items were not pasted");
    }
}

void BM_InsertCopiesAlone(benchmark::State &state)
{
    std::unique_ptr<CVelmDoc> doc = MakeLargeEstimate();
    const std::vector<pugi::xml_node> works = FirstWorks(*doc);
    const pugi::xml_node root = doc->GetDom()->document_element();
    WarmHeap();
    for (auto _ : state) {
        for (pugi::xml_node work : works)
            doc->InsertNodeCopy(work, root, true);
    }
}

std::map<std::string, double> g_timeOf;

void Ratio(const char *label, const char *measured, const char *baseline, double goal)
{
    // A run with fixed iterations carries them in its name.
    const auto find = [](const std::string &name) {
        for (auto it = g_timeOf.begin(); it != g_timeOf.end(); ++it)
            if (it->first == name || it->first.rfind(name + "/", 0) == 0)
                return it;
        return g_timeOf.end();
    };
    const auto m = find(measured), b = find(baseline);
    if (m != g_timeOf.end() && b != g_timeOf.end())
        std::printf("%-58s %.2f (goal: at most %.1f)\n", label, m->second / b->second, goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const auto &[name, function] : std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>>{
             {"UndoRedoStep", BM_UndoRedoStep},
             {"ParseAndLoadAlone", BM_ParseAndLoadAlone},
             {"Paste500", BM_Paste500},
             {"InsertCopiesAlone", BM_InsertCopiesAlone}})
    {
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
        // Each paste and each insert adds to its estimate: both sides run as
        // many times, so that they end on estimates of the same size.
        if (std::string(name) == "Paste500" || std::string(name) == "InsertCopiesAlone")
            b->Iterations(30);
    }
    RunCollecting(argc, argv, g_timeOf);

    std::printf("\n");
    Ratio("One undo step, against parsing it and loading the grid:", "UndoRedoStep", "ParseAndLoadAlone", 2.0);
    Ratio("Pasting 500 items, against inserting them alone:", "Paste500", "InsertCopiesAlone", 3.0);
    return 0;
}
