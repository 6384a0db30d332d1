// What the program does with an estimate on start: open it, load the tree
// the grid shows, attach the calculator, assign the subcontractors and
// compute the total lines; the whole and each step on its own.
//
//   OpenCalcBench [benchmark options] [estimate file]
//
// Without a file, a generated 5,000-work estimate is used.

#include "bench/EstimateGenerator.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

QString &EstimatePath()
{
    static QString path;
    return path;
}

// Everything one open and calculation makes, torn down outside the timing.
struct Opened
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    std::unique_ptr<CEstimateCalc> calc;
};

bool Open(Opened &o)
{
    o.doc = std::make_unique<CVelmDoc>();
    o.doc->SetSilentLoad(true);
    return o.doc->OnOpenDocument(EstimatePath());
}

void Attach(Opened &o)
{
    o.calc = std::make_unique<CEstimateCalc>();
    o.calc->Attach(o.doc.get(), o.tree.get());
    o.calc->UpdateAllSubcontractors();
}

bool GrandTotal(const Opened &o)
{
    const CTotalLine *grand = o.calc->FindTotalLine(tlkGrandTotal);
    benchmark::DoNotOptimize(grand);
    return grand != nullptr;
}

void TearDown(benchmark::State &state, Opened &o)
{
    state.PauseTiming();
    o = Opened();
    state.ResumeTiming();
}

// As the program's main does it.
void BM_OpenAndCalculate(benchmark::State &state)
{
    for (auto _ : state) {
        Opened o;
        if (!Open(o))
            return state.SkipWithError("open failed");
        o.tree = std::make_unique<CDomEstimateTree>(*o.doc);
        Attach(o);
        o.calc->Calculate();
        if (!GrandTotal(o))
            return state.SkipWithError("no grand total");
        TearDown(state, o);
    }
}
BENCHMARK(BM_OpenAndCalculate)->Unit(benchmark::kMillisecond);

void BM_OpenOnly(benchmark::State &state)
{
    for (auto _ : state) {
        Opened o;
        if (!Open(o))
            return state.SkipWithError("open failed");
        TearDown(state, o);
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond);

void BM_TreeLoad(benchmark::State &state)
{
    Opened o;
    if (!Open(o))
        return state.SkipWithError("open failed");
    for (auto _ : state) {
        CDomEstimateTree tree(*o.doc);
        benchmark::DoNotOptimize(tree.GetCount());
    }
}
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);

// The income lines read and the subcontractor keys assigned.
void BM_AttachAndAssign(benchmark::State &state)
{
    Opened o;
    if (!Open(o))
        return state.SkipWithError("open failed");
    o.tree = std::make_unique<CDomEstimateTree>(*o.doc);
    for (auto _ : state)
        Attach(o);
}
BENCHMARK(BM_AttachAndAssign)->Unit(benchmark::kMillisecond);

// The total lines from no cached item totals.
void BM_CalculateFromNothing(benchmark::State &state)
{
    Opened o;
    if (!Open(o))
        return state.SkipWithError("open failed");
    o.tree = std::make_unique<CDomEstimateTree>(*o.doc);
    Attach(o);
    for (auto _ : state) {
        o.calc->InvalidateAll(CEstimateCalc::kPlainMode);
        o.calc->Calculate();
        if (!GrandTotal(o))
            return state.SkipWithError("no grand total");
    }
}
BENCHMARK(BM_CalculateFromNothing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [benchmark options] [estimate file]\n", argv[0]);
        return 2;
    }
    if (argc == 2) {
        EstimatePath() = QString::fromLocal8Bit(argv[1]);
    } else {
        EstimatePath() = dir.path() + QStringLiteral("/large.vrv");
        if (!dir.isValid() || !WriteEstimate(EstimatePath(), EstimateShape())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(EstimatePath()));
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
