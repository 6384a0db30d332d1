// The document settings sheet of the generated 5,000-work estimate: the
// time from the call until the sheet shows its first page (14 pages), as
// the user waits for it.

#include "bench/ActiveDocumentScope.h"
#include "bench/EstimateViewSetup.h"
#include "platform/StringIds.h"
#include "settings/SettingsSheet.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_DocumentSheetShown(benchmark::State &state)
{
    // Messages answer themselves; the active document is the estimate.
    CUnattendedDocumentScope services(nullptr, true);
    std::unique_ptr<CVelmDoc> doc = MakeLargeEstimate();
    if (!doc)
        return state.SkipWithError("no estimate");
    services.SetDocument(doc.get());
    for (auto _ : state) {
        QElapsedTimer timer;
        double shown = 0;
        QTimer::singleShot(0, [&] {
            shown = timer.nsecsElapsed() / 1e9;
            if (auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                sheet->reject();
        });
        timer.start();
        RunSettingsSheet(kIdsDocumentSettingsCaption, doc.get(), false);
        state.SetIterationTime(shown);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("DocumentSheetShown", BM_DocumentSheetShown)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nGoal: the sheet shows its first page in under 300 ms.\n");
    return 0;
}
