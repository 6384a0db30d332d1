// The detailed LBN local estimate of a generated estimate (2,000 works,
// five records each) in the multi-page preview and as an HTML export,
// measured in one run.
// Goals: the preview shows its first page (report built, paginated, page
// drawn in the view) under 1 s; zooming and another page count only draw
// from the laid-out job; the export's body takes at most 1.5 x a bare loop
// that appends the same cell texts to one string.
#include "bench/EstimateGenerator.h"
#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/PluginLoader.h"
#include "print/HtmlExport.h"
#include "print/PrintJob.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "shell/printing/MultiPagePreviewView.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLbnReport = 10;
constexpr int kDetailedProfile = 1;

class CBenchServices : public CAppServicesScope
{
public:
    explicit CBenchServices(CVelmDoc *doc) : m_doc(doc) {}
    CDocumentBase *GetActiveDocument() override { return m_doc; }

private:
    CVelmDoc *m_doc;
};

struct PreviewBench
{
    EstimateShape shape{80, 2000, 5, 1};
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    QTemporaryDir machine;
    std::unique_ptr<CBenchServices> services;
    QPrinter printer{QPrinter::HighResolution};
    bool ready = false;

    PreviewBench()
    {
        XmlDocPtr dom = MakeXmlDoc();
        if (!XmlLoadXml(dom.get(), GenerateEstimate(shape)))
            return;
        doc = std::make_unique<CVelmDoc>();
        doc->SetDom(dom);
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        calc.UpdateAllSubcontractors();
        calc.Calculate();
        doc->SetCalculator(&calc);
        services = std::make_unique<CBenchServices>(doc.get());
        CPluginLoader &loader = CPluginLoader::Instance();
        loader.SetRegistryFile(machine.filePath(QStringLiteral("velm_machine.ini")));
        if (!loader.RegisterServer(QStringLiteral("libVelmReportEngine.so")) ||
            !loader.RegisterServer(QStringLiteral("VelmReport_Default.so"))) {
            std::fprintf(stderr, "cannot register the report plug-ins: %s\n", qPrintable(loader.GetLastError()));
            return;
        }
        SetPrintLayout(*doc->GetDom(), pkDocument, kLbnReport, kDetailedProfile, false);
        g_nPrintKind = pkDocument;
        // As the print view prepares the preview's printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ready = true;
    }

    std::unique_ptr<CPrintJob> BuildJob()
    {
        auto job = std::make_unique<CPrintJob>();
        job->Setup(printer);
        if (!job->Build(*doc->GetDom()))
            return nullptr;
        job->Paginate();
        job->ReplacePlaceholders(*doc->GetDom());
        return job;
    }
};

PreviewBench &Bench()
{
    static PreviewBench bench;
    return bench;
}

QSize Paper(QPrinter &printer)
{
    return printer.paperRect(QPrinter::DevicePixel).size().toSize();
}

// What the user waits for: the job built and paginated, page 1 drawn in
// the view.
void BM_PreviewFirstPage(benchmark::State &state)
{
    PreviewBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    CMultiPagePreviewView view;
    view.resize(1200, 800);
    for (auto _ : state) {
        std::unique_ptr<CPrintJob> job = b.BuildJob();
        if (!job)
            return state.SkipWithError("the print job built nothing");
        view.SetJob(std::move(job), Paper(b.printer), b.printer.resolution());
        benchmark::DoNotOptimize(view.viewport()->grab());
        state.counters["pages"] = view.GetLastPage();
    }
}

// Every zoom state and every page count once, from the laid-out job.
void BM_PreviewZoomAndCount(benchmark::State &state)
{
    PreviewBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    CMultiPagePreviewView view;
    view.resize(1200, 800);
    view.SetJob(b.BuildJob(), Paper(b.printer), b.printer.resolution());
    CPrintJob *job = view.GetJob();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            view.ZoomIn();
            benchmark::DoNotOptimize(view.viewport()->grab());
        }
        view.SetZoomState(0, 0, QPoint());
        for (int pages : {2, 3, 4, 6, 9, 1}) {
            view.SetPageCount(pages);
            benchmark::DoNotOptimize(view.viewport()->grab());
        }
    }
    // The same job throughout: nothing was built or paginated again.
    if (view.GetJob() != job)
        state.SkipWithError("the preview built its job again");
    state.counters["drawn pages"] = view.GetRenderCount();
}

// The export's body from the built job's tables.
void BM_ExportBody(benchmark::State &state)
{
    PreviewBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    std::unique_ptr<CPrintJob> job = b.BuildJob();
    if (!job)
        return state.SkipWithError("the print job built nothing");
    for (auto _ : state) {
        const QString body = BuildHtmlBody(job->GetTables(), thePrintStyles);
        benchmark::DoNotOptimize(body.size());
        state.counters["MB"] = double(body.size()) * 2 / 1e6;
    }
}

// The same cell texts appended to one string.
void BM_ExportBareLoop(benchmark::State &state)
{
    PreviewBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    std::unique_ptr<CPrintJob> job = b.BuildJob();
    if (!job)
        return state.SkipWithError("the print job built nothing");
    for (auto _ : state) {
        QString body;
        for (const auto &table : job->GetTables())
            for (int r = 0; r < table->GetRowCount(); ++r) {
                const CPrintTableRow *row = table->GetRow(r);
                for (int c = 0; c < row->GetCellCount(); ++c)
                    if (const CPrintTableCell *cell = row->GetCell(c))
                        body += cell->m_text;
            }
        benchmark::DoNotOptimize(body.size());
    }
}

} // namespace

BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewZoomAndCount)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBareLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
