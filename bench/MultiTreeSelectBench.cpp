// Selecting a range of 10,000 visible items (100 expanded categories of 99
// works each) with CMultiTree::SelectRange, against selecting the same rows
// directly in the view's bare selection model, in the same run.
#include "bench/TimeCollector.h"
#include "shell/controls/MultiTree.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCategories = 100;
constexpr int kWorksPerCategory = 99;

std::unique_ptr<CMultiTree> g_tree;
QTreeWidgetItem *g_first = nullptr;
QTreeWidgetItem *g_last = nullptr;

void BuildTree()
{
    g_tree = std::make_unique<CMultiTree>();
    for (int c = 0; c < kCategories; ++c) {
        QTreeWidgetItem *category = g_tree->InsertItem(QStringLiteral("Kategorija %1").arg(c), 16, 16);
        g_tree->SetItemData(category, c + 1);
        for (int w = 0; w < kWorksPerCategory; ++w) {
            QTreeWidgetItem *work = g_tree->InsertItem(QStringLiteral("Darbs %1.%2").arg(c).arg(w), 0, 0, category);
            g_tree->SetItemData(work, 1000 + c * kWorksPerCategory + w);
            g_last = work;
        }
        category->setExpanded(true);
        if (!g_first)
            g_first = category;
    }
    g_tree->resize(400, 600);
    g_tree->show();
    QApplication::processEvents();
}

// The rows from the first to the last visible item, as the view shows them.
std::vector<QModelIndex> VisibleRows()
{
    std::vector<QModelIndex> rows;
    for (QModelIndex index = g_tree->IndexOf(g_first); index.isValid(); index = g_tree->indexBelow(index))
        rows.push_back(index);
    return rows;
}

void Clear(benchmark::State &state)
{
    state.PauseTiming();
    g_tree->selectionModel()->clearSelection();
    state.ResumeTiming();
}

void BM_SelectRange(benchmark::State &state)
{
    for (auto _ : state) {
        Clear(state);
        g_tree->SelectRange(g_first, g_last, true);
    }
    if (g_tree->GetSelectedCount() != kCategories * (kWorksPerCategory + 1))
        state.SkipWithError("SelectRange selected the wrong rows");
}

// The bare model, one row at a time.
void BM_BareRowByRow(benchmark::State &state)
{
    const std::vector<QModelIndex> rows = VisibleRows();
    QItemSelectionModel *model = g_tree->selectionModel();
    for (auto _ : state) {
        Clear(state);
        for (const QModelIndex &row : rows)
            model->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// The bare model, every row given in one selection.
void BM_BareOneSelection(benchmark::State &state)
{
    const std::vector<QModelIndex> rows = VisibleRows();
    QItemSelectionModel *model = g_tree->selectionModel();
    for (auto _ : state) {
        Clear(state);
        QItemSelection selection;
        for (const QModelIndex &row : rows)
            selection.select(row, row);
        model->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// The bare model given the rows as the fewest ranges: the categories in one,
// the works of each category in one.
void BM_BareRanges(benchmark::State &state)
{
    QItemSelectionModel *model = g_tree->selectionModel();
    const QAbstractItemModel *items = g_tree->model();
    for (auto _ : state) {
        Clear(state);
        QItemSelection selection;
        selection.select(items->index(0, 0), items->index(kCategories - 1, 0));
        for (int c = 0; c < kCategories; ++c) {
            const QModelIndex category = items->index(c, 0);
            selection.select(items->index(0, 0, category), items->index(kWorksPerCategory - 1, 0, category));
        }
        model->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BuildTree();
    benchmark::RegisterBenchmark("SelectRange", BM_SelectRange)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BareRanges", BM_BareRanges)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Quadratic in the bare model: one round is enough to see it.
    benchmark::RegisterBenchmark("BareRowByRow", BM_BareRowByRow)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BareOneSelection", BM_BareOneSelection)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::Registered);

    std::printf("\nSelectRange over %d visible items as a multiple of the bare selection model (goal: at most 3):\n",
                kCategories * (kWorksPerCategory + 1));
    const auto range = g_timeOf.find("SelectRange");
    for (const char *bare : {"BareRanges", "BareOneSelection", "BareRowByRow"}) {
        const auto found = g_timeOf.find(bare);
        if (range != g_timeOf.end() && found != g_timeOf.end())
            std::printf("  against %-16s %8.3f ms vs %8.3f ms  ratio %.2f\n", bare, range->second, found->second,
                        range->second / found->second);
    }
    g_tree.reset();
    return 0;
}
