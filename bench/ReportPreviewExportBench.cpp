// The detailed LBN local estimate of a generated estimate (2,000 works,
// five records each) in the multi-page preview and as an HTML export,
// measured in one run.
// Goals: the preview shows its first page (report built, paginated, page
// drawn in the view) under 1 s; zooming and another page count only draw
// from the laid-out job; the export's body takes at most 1.5 x a bare loop
// that appends the same cell texts to one string.
#include "bench/GeneratedEstimate.h"
#include "bench/ReportSetup.h"
#include "print/HtmlExport.h"
#include "print/PrintJob.h"
#include "records/PrintStyles.h"
#include "shell/printing/MultiPagePreviewView.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct PreviewBench : CPrintedEstimate
{
    QPrinter printer{QPrinter::HighResolution};

    PreviewBench() : CPrintedEstimate(EstimateShape{80, 2000, 5, 1})
    {
        // As the print view prepares the preview's printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    std::unique_ptr<CPrintJob> BuildJob() { return BuildDocumentJob(*doc, printer); }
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
