// The work performance grid's model on the generated estimate with its cost
// records shown (about 45,000 rows) and one entry per record in one of three
// periods: filling the rows and every shown cell, against a bare walk of
// the node cache that reads the same entries; and one column refreshed for
// every row, with the totals, after a cell edit.

#include "bench/GeneratedEstimate.h"
#include "bench/MedianTime.h"
#include "core/XmlHelpers.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "tracking/PerformanceData.h"
#include "tracking/PerformanceGridModel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const std::vector<int> kEnds{46000, 46007, 46014};

struct CPerformanceEstimate
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;

    CPerformanceEstimate()
    {
        doc = LoadGeneratedEstimate(EstimateShape{});
        if (!doc)
            return;
        tree = std::make_unique<CDomEstimateTree>(*doc);
        int n = 0;
        WalkTreeBelow(*tree, TVI_ROOT, [&](TreeItem t) {
            auto *item = dynamic_cast<CItemInfo *>(doc->FindCachedNode(tree->GetItemData(t)));
            if (!item)
                return TreeWalk::Descend;
            item->DeleteMilestones(-1, false);
            for (CSubitemInfo *c : item->m_linked) {
                c->DeleteMilestones(-1, false);
                c->AddMilestone(0, kEnds[size_t(n % 3)] - (n % 2), true, 10 + n % 50, false);
                ++n;
            }
            return TreeWalk::Descend;
        });
    }
};

CPerformanceEstimate &Estimate()
{
    static CPerformanceEstimate estimate;
    return estimate;
}

// Reads what the grid's cells read: each work's and each record's entries
// of every period, through the cache, with their sums.
double BareWalk(CVelmDoc &doc, const IEstimateTree &tree)
{
    double sum = 0;
    std::vector<CMilestone *> list;
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        const auto *item = dynamic_cast<const CItemInfo *>(doc.FindCachedNode(tree.GetItemData(t)));
        if (!item)
            return TreeWalk::Descend;
        for (size_t p = 0; p < kEnds.size(); ++p) {
            const int from = p == 0 ? 0 : kEnds[p - 1] + 1;
            const int to = p + 1 == kEnds.size() ? -1 : kEnds[p];
            item->FindMilestones(0, &list, from, to);
            sum += SumMilestoneAmounts(list, 1);
            for (const CSubitemInfo *c : item->m_linked) {
                c->FindMilestones(0, &list, from, to);
                sum += SumMilestoneAmounts(list, 1) + c->m_strUnit.size();
            }
        }
        return TreeWalk::Descend;
    });
    return sum;
}

// The rows, and the cells of the rows a view shows (a page), or of all.
constexpr int kPageRows = 40;
int FillGrid(CPerformanceGridModel &model, bool allRows = false)
{
    model.FillRows();
    int filled = 0;
    const int rows = allRows ? model.rowCount() : std::min(kPageRows, model.rowCount());
    for (int row = 0; row < rows; ++row)
        filled += int(model.CellText(row, 0).size() + model.CellText(row, 1).size());
    for (int row = 0; row < rows; ++row)
        for (int n = 0; n < model.GetShownCount(); ++n)
            filled += int(model.CellText(row, CPerformanceGridModel::kLeading + n).size());
    return filled;
}

void Setup(CPerformanceGridModel &model)
{
    CPerformanceEstimate &e = Estimate();
    model.Attach(e.doc.get(), e.tree.get(), {});
    model.SetOptions(true, false, ppkWeek, false);
    model.SetPeriodEnds(kEnds);
    model.SetShownPeriods(0, 3);
}

void BM_BareWalk(benchmark::State &state)
{
    CPerformanceEstimate &e = Estimate();
    if (!e.doc) {
        state.SkipWithError("no estimate");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk(*e.doc, *e.tree));
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

// The rows and a page of shown cells, as the grid opens, with the bare
// walk of the same run for the ratio (asked: within 3 times); and every
// row's cells, as after scrolling through all of them.
void BM_FillRowsAndShownCells(benchmark::State &state)
{
    CPerformanceEstimate &e = Estimate();
    if (!e.doc) {
        state.SkipWithError("no estimate");
        return;
    }
    CPerformanceGridModel model;
    Setup(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(FillGrid(model));
    const double grid = Median(5, [&] { FillGrid(model); });
    const double bare = Median(5, [&] { BareWalk(*e.doc, *e.tree); });
    // Scrolled through to the end: every row's cells computed once.
    const double all = Median(3, [&] { FillGrid(model, true); });
    state.counters["rows"] = model.rowCount();
    state.counters["bare_ms"] = bare;
    state.counters["grid_ms"] = grid;
    state.counters["ratio"] = bare > 0 ? grid / bare : 0;
    state.counters["all_cells_ms"] = all;
}
BENCHMARK(BM_FillRowsAndShownCells)->Unit(benchmark::kMillisecond);

// A typed value stored in a record of the middle work, its column and
// the totals refreshed and the shown page computed anew (asked: under
// 100 ms); and the same with every row's cell and totals computed.
void BM_RefreshColumnAfterEdit(benchmark::State &state)
{
    CPerformanceEstimate &e = Estimate();
    if (!e.doc) {
        state.SkipWithError("no estimate");
        return;
    }
    CPerformanceGridModel model;
    Setup(model);
    FillGrid(model);
    int row = model.rowCount() / 2;
    while (row < model.rowCount() && model.GetRowKind(row) != CPerformanceGridModel::kRecordRow)
        ++row;
    const int column = CPerformanceGridModel::kLeading + 1;
    const int total = CPerformanceGridModel::kLeading + model.GetShownCount();
    int from = 0, to = 0, end = 0;
    model.ColumnRange(column, from, to, end);
    double value = 20;
    // The view repaints the page around the edited row; scrolled through,
    // every row is computed again.
    const auto edit = [&](int first, int last) {
        value = value == 20 ? 30 : 20;
        SetCellValue(model.GetRowNode(row), value, end, from, to, kCellPercentage);
        model.RefreshColumn(column, true);
        int n = 0;
        for (int r = first; r < last; ++r)
            n += int(model.CellText(r, column).size() + model.CellText(r, total).size());
        benchmark::DoNotOptimize(n);
    };
    const int pageFirst = std::max(0, row - kPageRows / 2);
    for (auto _ : state)
        edit(pageFirst, std::min(model.rowCount(), pageFirst + kPageRows));
    state.counters["rows"] = model.rowCount();
    state.counters["all_rows_ms"] = Median(3, [&] { edit(0, model.rowCount()); });
}
BENCHMARK(BM_RefreshColumnAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
