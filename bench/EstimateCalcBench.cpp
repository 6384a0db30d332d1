// The estimate calculator on a large generated estimate: a full per-item
// calculation next to a bare loop over the same cached records, the recalculation
// after one cost-record edit, the total lines over ten income lines, and
// the total correction solver.

#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "document/CalcResult.h"
#include "document/NodeInfo.h"
#include "document/TotalCorrectionSolver.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Ten income lines of every type, some for a part of the subcontractors.
void AddIncomeLines(pugi::xml_document &dom)
{
    pugi::xml_node income = dom.child("data_file").child("general").child("income");
    struct
    {
        const char *type, *attr, *value, *who;
    } lines[] = {
        {"0", "sal", "12", nullptr}, {"5", "oth", "3", nullptr},  {"1", nullptr, nullptr, "-2"},
        {"0", "mat", "4", "-3"},     {"0", "amo", "6", "-4"},     {"2", "oth", "1500", "-2"},
        {"4", "mat", "-250", "-2"},  {"3", nullptr, nullptr, nullptr}, {"0", "sal", "9", nullptr},
        {"1", nullptr, nullptr, nullptr},
    };
    int id = 1;
    for (const auto &l : lines) {
        pugi::xml_node p = income.append_child("percentage");
        p.append_attribute("id") = id;
        p.append_attribute("order") = id - 1;
        p.append_attribute("name") = "Rinda";
        p.append_attribute("type") = l.type;
        if (l.attr)
            p.append_attribute(l.attr) = l.value;
        if (l.who)
            p.append_attribute("subcontractor_type") = l.who;
        ++id;
    }
}

struct CalcBench
{
    EstimateShape shape; // 5,000 works in 200 categories, eight records each
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    TreeItem editedWork = kNoTreeItem;
    CSubitemInfo *editedRecord = nullptr;

    CalcBench()
    {
        doc = LoadGeneratedEstimate(shape);
        if (!doc)
            return;
        tree = std::make_unique<CDomEstimateTree>(*doc);
        AddIncomeLines(*doc->GetDom());
        calc.Attach(doc.get(), tree.get());
        calc.SetPrecisionMode(0);
        calc.SetFixedSumMode(1);
        calc.UpdateAllSubcontractors();
        // A work in the middle of the estimate, and its first record.
        editedWork = MiddleWorkItem(*tree);
        auto *work = dynamic_cast<CItemInfo *>(doc->FindCachedNode(tree->GetItemData(editedWork)));
        if (work && !work->m_linked.empty())
            editedRecord = work->m_linked.front();
    }

    // The estimate's plain total, from the top-level items' totals.
    double GrandTotal() { return TopLevelTotal(*tree, calc); }
};

CalcBench &Bench()
{
    static CalcBench bench;
    return bench;
}

// The floor: count x price x amount over the works' records, from the
// values the node cache holds already parsed, reached as the calculator
// reaches them (the tree's rows, the records by id); nothing rounded,
// nothing kept.
double BareSum(const CalcBench &b, TreeItem parent)
{
    double sum = 0;
    for (TreeItem t = b.tree->GetChildItem(parent); t != kNoTreeItem; t = b.tree->GetNextSiblingItem(t)) {
        const int kind = b.tree->GetItemKind(t);
        if (kind == tikCategory) {
            sum += BareSum(b, t);
            continue;
        }
        if (kind != tikWork)
            continue;
        const CNodeInfo *record = b.doc->FindCachedNode(b.tree->GetItemData(t));
        if (!record || record->m_bSubitem)
            continue;
        const auto *work = static_cast<const CItemInfo *>(record);
        for (const CSubitemInfo *s : work->m_linked)
            sum += s->m_dQuantity * s->m_dPrice * work->m_dQuantity;
    }
    return sum;
}

void BM_BareCacheLoop(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    for (auto _ : state)
        benchmark::DoNotOptimize(BareSum(b, TVI_ROOT));
}
BENCHMARK(BM_BareCacheLoop)->Unit(benchmark::kMillisecond);

// Every item's six blocks and every record's three unit prices, from
// nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    MeasureItemCalculation(state, *b.tree, b.calc);
}
BENCHMARK(BM_FullCalculation)->Unit(benchmark::kMillisecond);

// The same, collected by subcontractor (format flags read on the way).
void BM_FullCollection(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    CCalcResult result;
    result.Attach(b.doc->GetDom(), &b.calc);
    for (auto _ : state) {
        result.CollectSubcontractorTotals(true);
        benchmark::DoNotOptimize(result.GetTotals(akPlain, -2).Total());
    }
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

// One record's price changes: the work and its category are invalidated
// and the estimate's total is read again.
void BM_RecalcAfterEdit(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc || !b.editedRecord)
        return state.SkipWithError("no estimate");
    b.GrandTotal();
    const double price = b.editedRecord->m_dPrice;
    int n = 0;
    for (auto _ : state) {
        b.editedRecord->m_dPrice = price + (++n & 1);
        b.calc.InvalidateItem(b.editedWork, true, false, CEstimateCalc::kPlainMode);
        benchmark::DoNotOptimize(b.GrandTotal());
    }
    b.editedRecord->m_dPrice = price;
}
BENCHMARK(BM_RecalcAfterEdit)->Unit(benchmark::kMicrosecond);

// The same edit followed by the collection by subcontractor, which walks
// every row but computes only the invalidated ones.
void BM_RecollectAfterEdit(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc || !b.editedRecord)
        return state.SkipWithError("no estimate");
    CCalcResult result;
    result.Attach(b.doc->GetDom(), &b.calc);
    result.CollectSubcontractorTotals(false);
    const double price = b.editedRecord->m_dPrice;
    int n = 0;
    for (auto _ : state) {
        b.editedRecord->m_dPrice = price + (++n & 1);
        b.calc.InvalidateItem(b.editedWork, true, false, CEstimateCalc::kPlainMode);
        result.CollectSubcontractorTotals(false);
        benchmark::DoNotOptimize(result.GetTotals(akPlain, -2).Total());
    }
    b.editedRecord->m_dPrice = price;
}
BENCHMARK(BM_RecollectAfterEdit)->Unit(benchmark::kMicrosecond);

// What the estimate view does on a refresh after a change anywhere: every
// item's totals from nothing cached, collected by subcontractor, and the
// total lines over the ten income lines.
void BM_FullCalculationWithTotalLines(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    MeasureFullCalculation(state, b.calc);
}
BENCHMARK(BM_FullCalculationWithTotalLines)->Unit(benchmark::kMillisecond);

// The total lines alone, the item totals cached.
void BM_TotalLines(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    b.calc.Calculate();
    for (auto _ : state) {
        b.calc.Calculate();
        benchmark::DoNotOptimize(b.calc.FindTotalLine(103));
    }
}
BENCHMARK(BM_TotalLines)->Unit(benchmark::kMillisecond);

// One solver pass on labour and materials, towards 5 % above and back to
// the starting total in turn.
void BM_TotalCorrection(benchmark::State &state)
{
    CalcBench &b = Bench();
    if (!b.doc)
        return state.SkipWithError("no estimate");
    b.calc.Calculate();
    const double start = b.calc.FindTotalLine(103)->m_a.Total();
    int n = 0;
    for (auto _ : state) {
        CTotalCorrectionSolver solver(&b.calc, true, true, false, false);
        solver.Run((++n & 1) ? start * 1.05 : start);
        benchmark::DoNotOptimize(solver.GetResult().Total());
    }
}
BENCHMARK(BM_TotalCorrection)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
