// The LBN local estimate's tables through the default scenarios plug-in on
// a generated estimate (2,000 works, five records each), next to the full
// calculation of the same estimate. The report's run recalculates: every
// iteration starts from nothing cached, as a print job after an edit does.

#include "bench/EstimateGenerator.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/PluginLoader.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "print/ReportInterfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QUuid kReportLBN(QStringLiteral("{6E54676E-6476-4193-95C4-A09D251FAA4F}"));

struct ReportBench
{
    EstimateShape shape{80, 2000, 5, 1};
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    QTemporaryDir machine;
    ComPtr<IReportInterface> scenario;
    QRect page{0, 0, 4000, 2800};
    CPrintTableArray tables;
    double totals[5] = {};
    ReportInParam param;

    ReportBench()
    {
        XmlDocPtr dom = MakeXmlDoc();
        if (!XmlLoadXml(dom.get(), GenerateEstimate(shape))) {
            std::fprintf(stderr, "cannot load the generated estimate\n");
            return;
        }
        doc = std::make_unique<CVelmDoc>();
        doc->SetDom(dom);
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        calc.UpdateAllSubcontractors();
        calc.Calculate();
        doc->SetCalculator(&calc);

        // The plug-in registered into a registration file of the bench's own.
        CPluginLoader &loader = CPluginLoader::Instance();
        loader.SetRegistryFile(machine.filePath(QStringLiteral("velm_machine.ini")));
        if (!loader.RegisterServer(QStringLiteral("VelmReport_Default.so")) ||
            FAILED(loader.CreateInstance(kReportLBN, scenario)) || !scenario ||
            FAILED(scenario->Initialize(QString())) || FAILED(scenario->SetActiveProfile(0))) {
            std::fprintf(stderr, "no LBN scenario: %s\n", qPrintable(loader.GetLastError()));
            doc.reset();
            return;
        }
        param.pPageRect = &page;
        param.pDoc = doc.get();
        param.pCalc = &calc;
        param.pTables = &tables;
        param.pTotals = totals;
    }
};

ReportBench &Bench()
{
    static ReportBench bench;
    return bench;
}

double GrandTotal(ReportBench &b)
{
    double total = 0;
    for (TreeItem t = b.tree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = b.tree->GetNextSiblingItem(t))
        if (const CItemInfo *r = b.calc.GetItemTotals(t, CEstimateCalc::kPlainMode))
            total += r->m_pCalc->plainTotal.Total();
    return total;
}

// Every item's blocks and every record's unit prices, from nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    for (auto _ : state) {
        b.calc.InvalidateAll(CEstimateCalc::kPlainMode);
        benchmark::DoNotOptimize(GrandTotal(b));
    }
}
BENCHMARK(BM_FullCalculation)->Unit(benchmark::kMillisecond);

// The same with the collection by subcontractor and the total lines, as
// the report's run calculates.
void BM_FullCalculationWithTotalLines(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    for (auto _ : state) {
        b.calc.InvalidateAll(CEstimateCalc::kPlainMode);
        b.calc.Calculate();
        benchmark::DoNotOptimize(b.calc.FindTotalLine(103));
    }
}
BENCHMARK(BM_FullCalculationWithTotalLines)->Unit(benchmark::kMillisecond);

// The LBN local estimate, profile 0: calculation, walks, body rows,
// columns and custom texts, through the plug-in's DoReport.
void BM_ReportLBNProfile0(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate or no plug-in");
    size_t rows = 0;
    for (auto _ : state) {
        // The print job frees the tables, not the report.
        state.PauseTiming();
        b.tables.clear();
        state.ResumeTiming();
        b.calc.InvalidateAll(CEstimateCalc::kPlainMode);
        if (b.scenario->DoReport(&b.param) != S_OK)
            return state.SkipWithError("DoReport failed");
        rows = 0;
        for (const auto &table : b.tables)
            rows += size_t(table->GetRowCount());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReportLBNProfile0)->Unit(benchmark::kMillisecond);

// The detailed local estimate, profile 1: the same with the resource rows,
// the total lines, the header blocks and the signatures.
void BM_ReportLBNProfile1(benchmark::State &state)
{
    ReportBench &b = Bench();
    if (!b.doc || FAILED(b.scenario->SetActiveProfile(1)))
        return state.SkipWithError("no estimate or no plug-in");
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.tables.clear();
        state.ResumeTiming();
        b.calc.InvalidateAll(CEstimateCalc::kPlainMode);
        if (b.scenario->DoReport(&b.param) != S_OK)
            return state.SkipWithError("DoReport failed");
        rows = 0;
        for (const auto &table : b.tables)
            rows += size_t(table->GetRowCount());
    }
    state.counters["rows"] = double(rows);
    b.scenario->SetActiveProfile(0);
}
BENCHMARK(BM_ReportLBNProfile1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The plug-in's language modules and settings are found beside the program.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
