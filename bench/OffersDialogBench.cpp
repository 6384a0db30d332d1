// The price offers dialog on the generated estimate with three offers per
// work, every category expanded: refreshing the rows of the one page the
// tree shows, and scrolling by a page, which refreshes them on the way.

#include "bench/GeneratedEstimate.h"
#include "core/XmlHelpers.h"
#include "docdialogs/PriceOffersDlg.h"
#include "docdialogs/PriceOffersListCtrl.h"
#include "document/VelmDoc.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

struct CSetup
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CPriceOffersDlg> dialog;
    double openMs = 0;

    CSetup()
    {
        EstimateShape shape; // 5,000 works in 200 categories
        shape.offersPerWork = 3;
        doc = LoadGeneratedEstimate(shape);
        if (!doc)
            return;
        QElapsedTimer timer;
        timer.start();
        dialog = std::make_unique<CPriceOffersDlg>(doc.get(), nullptr, 0);
        dialog->resize(1000, 600);
        dialog->show();
        QApplication::processEvents();
        openMs = double(timer.nsecsElapsed()) / 1e6;
        dialog->GetGrid()->GetTree()->expandAll();
        dialog->RefreshRows(true);
        QApplication::processEvents();
    }
};

std::unique_ptr<CSetup> g_setup;

CSetup &Setup()
{
    if (!g_setup)
        g_setup = std::make_unique<CSetup>();
    return *g_setup;
}

void BM_RefreshVisiblePage(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.dialog)
        return state.SkipWithError("no dialog");
    for (auto _ : state)
        s.dialog->RefreshRows(true);
    state.counters["rows"] = s.dialog->GetList()->GetItemCount();
    state.counters["columns"] = s.dialog->GetList()->GetColumnCount();
    state.counters["open_ms"] = s.openMs;
}

// One page down and back up in turn, each followed by the list's rows.
void BM_ScrollOnePage(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.dialog)
        return state.SkipWithError("no dialog");
    QScrollBar *bar = s.dialog->GetGrid()->GetTree()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int start = bar->value();
    int n = 0;
    for (auto _ : state) {
        bar->setValue((++n & 1) ? start + bar->pageStep() : start);
        QApplication::processEvents();
    }
    state.counters["rows"] = s.dialog->GetList()->GetItemCount();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("RefreshVisiblePage", BM_RefreshVisiblePage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ScrollOnePage", BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_setup.reset();
    return 0;
}
