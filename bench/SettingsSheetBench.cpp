// The document settings sheet of the generated 5,000-work estimate: the
// time from the call until the sheet shows its first page (14 pages), as
// the user waits for it.

#include "bench/EstimateViewSetup.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "settings/SettingsSheet.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class CBenchServices : public CAppServicesScope
{
public:
    CDocumentBase *GetActiveDocument() override { return m_doc; }
    XmlDocPtr GetActiveXml() override { return m_doc ? m_doc->GetDom() : nullptr; }
    int ShowMessage(const QString &, const QString &, unsigned type) override { return DefaultAnswer(type); }
    CDocumentBase *m_doc = nullptr;
};

void BM_DocumentSheetShown(benchmark::State &state)
{
    CBenchServices services;
    std::unique_ptr<CVelmDoc> doc = MakeLargeEstimate();
    if (!doc)
        return state.SkipWithError("no estimate");
    services.m_doc = doc.get();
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
