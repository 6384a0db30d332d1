// The tree-list grid on the generated estimate of 5,000 works in 200
// categories, each against its floor in the same run: loading the estimate
// with its numbering against inserting as many bare tree-widget items of
// the same shape; repainting one screen page against the same page of an
// estimate of 100 works; the full calculation over the grid's rows against
// the same over the document's own tree.
#include "bench/GeneratedEstimate.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A grid of the estimate view's columns as a window shows it.
struct CGrid
{
    // Sets the tree to estimate mode with three columns before attaching the document, then shows
    // the 900 by 600 window so that layout and painting work on a real viewport.
    explicit CGrid(CVelmDoc *doc)
    {
        grid.resize(900, 600);
        CTreeListItemsCtrl *tree = grid.GetTree();
        tree->SetMode(tlmEstimate);
        tree->SetColumns(true);
        tree->InsertColumn(0, QStringLiteral("Postenis"), 0, 420);
        tree->InsertColumn(1, QStringLiteral("Apjoms"), 1, 120);
        tree->InsertColumn(2, QStringLiteral("Mērv."), 2, 80);
        tree->SetDocument(doc);
        grid.show();
    }
    CTreeListCtrl grid;
};

// The two shapes differ only in their first two fields: the large one is the 5,000 works in 200
// categories, and the small one is the floor for repainting a page.
const EstimateShape kLarge{200, 5000, 8, 1};
const EstimateShape kSmall{5, 100, 8, 1};

void BM_LoadFromDocument(benchmark::State &state)
{
    const auto doc = LoadGeneratedEstimate(kLarge);
    if (!doc)
        return state.SkipWithError("no estimate");
    CGrid grid(doc.get());
    CTreeListItemsCtrl *tree = grid.grid.GetTree();
    // Clearing and its pending events run with the timer paused, so each iteration times only the
    // load from the document and the layout recalculation.
    for (auto _ : state) {
        state.PauseTiming();
        tree->clear();
        QApplication::processEvents();
        state.ResumeTiming();
        tree->LoadFromDocument();
        grid.grid.RecalcLayout();
    }
    // Counts the document's own tree, not the grid's items, so the figure stays the same however
    // the grid loads.
    state.counters["rows"] = double(CDomEstimateTree(*doc).GetCount());
}

// The floor: a plain tree widget filled with the same rows, each with its
// text only, one by one under its parent.
void BM_BareTreeItems(benchmark::State &state)
{
    const auto doc = LoadGeneratedEstimate(kLarge);
    if (!doc)
        return state.SkipWithError("no estimate");
    const CDomEstimateTree shape(*doc);
    QTreeWidget tree;
    tree.resize(900, 600);
    tree.show();
    for (auto _ : state) {
        state.PauseTiming();
        tree.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        // The walk starts with a null parent, so top-level rows go straight onto the widget. Each
        // call replaces the parent with its new item, which is then handed on to that item's
        // children; returning Descend visits every level.
        WalkTreeBelow(shape, TVI_ROOT, static_cast<QTreeWidgetItem *>(nullptr),
                      [&](TreeItem t, QTreeWidgetItem *&parent) {
                          auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
                          item->setText(0, QString::number(shape.GetItemData(t)));
                          parent = item;
                          return TreeWalk::Descend;
                      });
        // Forces the layout inside the timed part, as RecalcLayout does on the measured side.
        tree.doItemsLayout();
    }
}

void BM_RepaintPage(benchmark::State &state)
{
    // Argument 0 repaints the 100-work estimate, argument 1 the 5,000-work one.
    const auto doc = LoadGeneratedEstimate(state.range(0) == 0 ? kSmall : kLarge);
    if (!doc)
        return state.SkipWithError("no estimate");
    CGrid grid(doc.get());
    CTreeListItemsCtrl *tree = grid.grid.GetTree();
    tree->LoadFromDocument();
    tree->expandAll();
    grid.grid.RecalcLayout();
    // The middle of the estimate, one row selected.
    QScrollBar *bar = tree->verticalScrollBar();
    // Half the scroll range puts the page in the middle of the estimate.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    QImage image(tree->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int painted = 0;
    // Counts the rows from the viewport's top-left corner down to the first one that starts below
    // it, with a cap of 100. The count is only reported and plays no part in the timing.
    for (QModelIndex index = tree->indexAt(QPoint(1, 1)); index.isValid() && painted < 100;
         index = tree->indexBelow(index)) {
        if (tree->visualRect(index).top() > tree->viewport()->height())
            break;
        ++painted;
    }
    // Every iteration renders the whole viewport into the same image. The painter ends with each
    // iteration.
    for (auto _ : state) {
        QPainter painter(&image);
        tree->viewport()->render(&painter);
    }
    state.counters["rows_painted"] = painted;
}

struct CCalcPair
{
    // Each side loads its own copy of the estimate, so the two calculations share no state. The
    // docs are declared before the grid and domTree, which take pointers from them.
    CCalcPair()
        : gridDoc(LoadGeneratedEstimate(kLarge)), domDoc(LoadGeneratedEstimate(kLarge)), grid(gridDoc.get()),
          domTree(std::make_unique<CDomEstimateTree>(*domDoc))
    {
        grid.grid.GetTree()->LoadFromDocument();
        grid.grid.RecalcLayout();
        // Subcontractors are updated once here, outside any timing.
        gridCalc.Attach(gridDoc.get(), grid.grid.GetTree()->GetEstimateTree());
        gridCalc.UpdateAllSubcontractors();
        domCalc.Attach(domDoc.get(), domTree.get());
        domCalc.UpdateAllSubcontractors();
    }
    std::unique_ptr<CVelmDoc> gridDoc, domDoc;
    CGrid grid;
    std::unique_ptr<CDomEstimateTree> domTree;
    CEstimateCalc gridCalc, domCalc;
};

// Made at the first use, gone before the application.
std::unique_ptr<CCalcPair> g_calcs;
// Built only when a calculation benchmark first runs, so runs that filter those benchmarks out
// never load the two estimates.
CCalcPair &Calcs()
{
    if (!g_calcs)
        g_calcs = std::make_unique<CCalcPair>();
    return *g_calcs;
}

void FullCalculation(benchmark::State &state, CEstimateCalc &calc)
{
    for (auto _ : state) {
        // Invalidating everything first makes each iteration a full calculation rather than a
        // cached one.
        calc.InvalidateAll(CEstimateCalc::kPlainMode);
        calc.Calculate();
        benchmark::DoNotOptimize(calc.GetTotalLines().size());
    }
}

void BM_CalculateOverGrid(benchmark::State &state)
{
    FullCalculation(state, Calcs().gridCalc);
}

void BM_CalculateOverDomTree(benchmark::State &state)
{
    FullCalculation(state, Calcs().domCalc);
}

std::map<std::string, double> g_timeOf;

// Divides the measured time by the floor's time. When either run is missing from the collected
// times, for example because it was filtered out, nothing is printed.
void Ratio(const char *what, const char *measured, const char *floor, double goal)
{
    const auto a = g_timeOf.find(measured), b = g_timeOf.find(floor);
    if (a != g_timeOf.end() && b != g_timeOf.end())
        std::printf("%-58s %.2f (goal: at most %.1f)\n", what, a->second / b->second, goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // All runs use wall-clock time, so the ratios printed below compare like with like.
    benchmark::RegisterBenchmark("LoadFromDocument", BM_LoadFromDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BareTreeItems", BM_BareTreeItems)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("RepaintPage/works", BM_RepaintPage)
        ->ArgName("large")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("CalculateOverGrid", BM_CalculateOverGrid)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("CalculateOverDomTree", BM_CalculateOverDomTree)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Collects each run's time under its name. The repaint runs are named with their argument, as
    // in "RepaintPage/works/large:1".
    RunCollecting(argc, argv, g_timeOf);

    // The calculation pair holds a grid widget, so it is destroyed here while the application
    // still exists.
    g_calcs.reset();
    std::printf("\n");
    // For example, 300 ms for the load against 120 ms for the bare items prints 2.50 against the
    // goal of 3.
    Ratio("Loading with numbering, against bare tree-widget items:", "LoadFromDocument", "BareTreeItems", 3);
    Ratio("One page of 5,000 works, against one of 100 works:", "RepaintPage/works/large:1",
          "RepaintPage/works/large:0", 1.5);
    Ratio("Full calculation over the grid, against the DOM tree:", "CalculateOverGrid", "CalculateOverDomTree", 1.2);
    return 0;
}
