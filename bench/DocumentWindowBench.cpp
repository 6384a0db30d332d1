// Opening the generated 5,000-work estimate through the estimate template
// into a document window of the main frame, against the document's own
// open of the same file, in the same run.

#include "bench/EstimateGenerator.h"
#include "bench/TimeCollector.h"
#include "core/Startup.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "shell/app/VelmApp.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QString g_path;
CVelmApp *g_app = nullptr;

void BM_DocumentOpenAlone(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = std::make_unique<CVelmDoc>();
        if (!doc->OnOpenDocument(g_path))
            return state.SkipWithError("open failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

// As File Open does it: the template, the document, its window and view,
// shown once the events are handled.
void BM_OpenIntoWindow(benchmark::State &state)
{
    for (auto _ : state) {
        CVelmDoc *doc = g_app->OpenDocumentFile(g_path);
        if (!doc)
            return state.SkipWithError("open failed");
        QApplication::processEvents();
        state.PauseTiming();
        g_app->CloseDocument(doc);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The recent-file list and the bar layout go to a profile of the run's own.
    qputenv("VELM_PROFILE_DIR", dir.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    SetProfileFolder(dir.path());
    VelmStartup();
    g_path = dir.path() + QStringLiteral("/large.vrv");
    if (!WriteEstimate(g_path, EstimateShape())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(g_path));
        return 1;
    }
    CVelmApp app;
    if (!app.InitInstance({}, true))
        return 1;
    g_app = &app;

    benchmark::RegisterBenchmark("DocumentOpenAlone", BM_DocumentOpenAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenIntoWindow", BM_OpenIntoWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunCollecting(argc, argv, g_timeOf);
    app.ExitInstance();

    const auto window = g_timeOf.find("OpenIntoWindow"), alone = g_timeOf.find("DocumentOpenAlone");
    if (window != g_timeOf.end() && alone != g_timeOf.end())
        std::printf("\n%-58s %.2f (goal: at most 1.3)\n",
                    "Open into a window, against the document's open alone:", window->second / alone->second);
    return 0;
}
