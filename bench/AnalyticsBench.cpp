// The analytics form on the generated estimate with its works spread over
// twenty subcontractors, five of them own units: one activation of the
// form with its rebuild, from the calculator's cache and from nothing
// cached, next to the full calculation that it is set against.

#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "core/XmlHelpers.h"
#include "document/CalcResult.h"
#include "document/CostAmounts.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/IncomeLines.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "records/PrintSettings.h"
#include "settings/AnalyticsGrid.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSubcontractorCount = 20;
constexpr int kOwnCount = 5;

QString SubcontractorName(int index)
{
    return QStringLiteral("SIA Apakšuzņēmējs %1").arg(index + 1);
}

// Every work gets one of the subcontractors in turn; the list names them
// all with budgets for every other one, and three free rows.
void AddSubcontractors(pugi::xml_document &dom)
{
    int n = 0;
    for (const pugi::xpath_node &work : XmlSelectNodes(dom, "//item[@type=0]"))
        XmlSetAttr(work.node(), "subcontractor", SubcontractorName(n++ % kSubcontractorCount), false);
    pugi::xml_node list = XmlSelectFirst(dom, "//general/subcontractors");
    for (int i = 0; i < kSubcontractorCount; ++i) {
        pugi::xml_node s = list.append_child("subcontractor");
        s.append_attribute("id") = int32_t(ResourceKeyOf(SubcontractorName(i), QString()));
        s.append_attribute("own") = i < kOwnCount ? 1 : 0;
        if (i % 2)
            s.append_attribute("budget") = "100000.00";
    }
    for (int i = 0; i < 3; ++i) {
        pugi::xml_node t = list.append_child("subcontractor_txt");
        t.append_attribute("order") = i;
        t.append_attribute("col_0") = "Transports";
        t.append_attribute("col_9") = "1500.00";
    }
}

struct AnalyticsBench
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    CIncomeLines lines;
    CPrintSettings print;
    CCalcResult first;
    CAnalyticsGrid grid;

    AnalyticsBench()
    {
        doc = LoadGeneratedEstimate(EstimateShape(), AddSubcontractors);
        if (!doc)
            return;
        const XmlDocPtr dom = doc->GetDom();
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        calc.SetPrecisionMode(0);
        calc.SetFixedSumMode(1);
        calc.UpdateAllSubcontractors();
        lines.Load(*dom, false);
        print.Load(*dom);
        first.Attach(dom, &calc);
        grid.SetContext(&lines, &print, &first);
        grid.SetSubcontractors(XmlSelectFirst(*dom, "//general/subcontractors"));
    }

    double GrandTotal() { return TopLevelTotal(*tree, calc); }
};

AnalyticsBench &Bench()
{
    static AnalyticsBench bench;
    return bench;
}

// As EstimateCalcBench measures it: every item from nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    AnalyticsBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    MeasureItemCalculation(state, *b.tree, b.calc);
}
BENCHMARK(BM_FullCalculation)->Unit(benchmark::kMillisecond);

// The page shown again: the item totals cached by the calculation before.
void BM_ActivationCached(benchmark::State &state)
{
    AnalyticsBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    b.GrandTotal();
    for (auto _ : state) {
        b.grid.Activate();
        benchmark::DoNotOptimize(b.grid.GetFormTotal());
    }
    state.counters["rows"] = double(b.grid.Rows().size());
}
BENCHMARK(BM_ActivationCached)->Unit(benchmark::kMillisecond);

// The page shown first after an edit anywhere: nothing cached.
void BM_ActivationFromNothing(benchmark::State &state)
{
    AnalyticsBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    for (auto _ : state) {
        b.calc.InvalidateAll(CEstimateCalc::kPlainMode);
        b.calc.InvalidateAll(CEstimateCalc::kBudgetMode);
        b.grid.Activate();
        benchmark::DoNotOptimize(b.grid.GetFormTotal());
    }
}
BENCHMARK(BM_ActivationFromNothing)->Unit(benchmark::kMillisecond);

// One stored edit: the rows built again from the collected amounts.
void BM_Rebuild(benchmark::State &state)
{
    AnalyticsBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    b.grid.Activate();
    for (auto _ : state) {
        b.grid.Rebuild();
        benchmark::DoNotOptimize(b.grid.Rows().data());
    }
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
