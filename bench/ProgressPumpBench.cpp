// 100,000 steps of long work, each advancing the progress popup and letting
// the program breathe, against the same number of bare passes of the event
// loop with nothing waiting, in the same run: the popup's share must stay
// small (goal: at most twice the bare loop), and its caption changes only
// with the percentage (100 times).
#include "bench/TimeCollector.h"
#include "shell/controls/ProgressPopup.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kSteps = 100000;

void BM_BarePump(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            QCoreApplication::processEvents();
    }
}

void BM_StepAndPump(benchmark::State &state)
{
    int captions = 0;
    for (auto _ : state) {
        CProgressPopup popup(nullptr, QStringLiteral("Velm"));
        QObject::connect(&popup, &QWidget::windowTitleChanged, [&captions] { ++captions; });
        popup.SetRange(0, kSteps, 1);
        captions = 0;
        for (int i = 0; i < kSteps; ++i) {
            popup.StepIt();
            popup.PeekAndPump(true);
        }
    }
    state.counters["captions"] = captions;
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BarePump/100000", BM_BarePump)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("StepAndPump/100000", BM_StepAndPump)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::Registered);

    const auto bare = g_timeOf.find("BarePump/100000"), popup = g_timeOf.find("StepAndPump/100000");
    if (bare != g_timeOf.end() && popup != g_timeOf.end())
        std::printf("\nSteps with the popup as a multiple of the bare event loop (goal: at most 2): %.2f\n",
                    popup->second / bare->second);
    return 0;
}
