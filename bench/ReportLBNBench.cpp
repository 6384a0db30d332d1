// The LBN local estimate's tables through the default scenarios plug-in on
// a generated estimate (2,000 works, five records each), next to the full
// calculation of the same estimate. The report's run recalculates: every
// iteration starts from nothing cached, as a print job after an edit does.

#include "bench/BenchMain.h"
#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "bench/ReportSetup.h"
#include "platform/PluginLoader.h"
#include "print/ReportInterfaces.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QUuid kReportLBN(QStringLiteral("{6E54676E-6476-4193-95C4-A09D251FAA4F}"));

struct ReportBench : CCalculatedEstimate
{
    EstimateShape shape{80, 2000, 5, 1};
    QTemporaryDir machine;
    ComPtr<IReportInterface> scenario;
    std::unique_ptr<CReportRun> run;

    ReportBench()
    {
        if (!Load(shape))
            return;
        CPluginLoader &loader = CPluginLoader::Instance();
        if (!RegisterReportPlugins(machine, {QStringLiteral("VelmReport_Default.so")}) ||
            FAILED(loader.CreateInstance(kReportLBN, scenario)) || !scenario ||
            FAILED(scenario->Initialize(QString())) || FAILED(scenario->SetActiveProfile(0))) {
            std::fprintf(stderr, "no LBN scenario: %s\n", qPrintable(loader.GetLastError()));
            doc.reset();
            return;
        }
        run = std::make_unique<CReportRun>(doc.get(), &calc, QRect(0, 0, 4000, 2800));
    }
};

ReportBench &Bench()
{
    static ReportBench bench;
    return bench;
}

// Every item's blocks and every record's unit prices, from nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    MeasureItemCalculation(state, *b.tree, b.calc);
}
BENCHMARK(BM_FullCalculation)->Unit(benchmark::kMillisecond);

// The same with the collection by subcontractor and the total lines, as
// the report's run calculates.
void BM_FullCalculationWithTotalLines(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    MeasureFullCalculation(state, b.calc);
}
BENCHMARK(BM_FullCalculationWithTotalLines)->Unit(benchmark::kMillisecond);

// The LBN local estimate, profile 0: calculation, walks, body rows,
// columns and custom texts, through the plug-in's DoReport.
void BM_ReportLBNProfile0(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    b.run->Measure(state, *b.scenario.Get(), b.calc);
}
BENCHMARK(BM_ReportLBNProfile0)->Unit(benchmark::kMillisecond);

// The detailed local estimate, profile 1: the same with the resource rows,
// the total lines, the header blocks and the signatures.
void BM_ReportLBNProfile1(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc || FAILED(b.scenario->SetActiveProfile(1)))
        return state.SkipWithError("no estimate or no plug-in");
    if (b.run->Measure(state, *b.scenario.Get(), b.calc))
        b.scenario->SetActiveProfile(0);
}
BENCHMARK(BM_ReportLBNProfile1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The plug-in's language modules and settings are found beside the program.
    return RunBenchmarksUnder<QCoreApplication>(argc, argv);
}
