// The detailed LBN local estimate (profile 1) of a generated estimate
// (2,000 works, five records each) printed as the program prints it: the
// print job asks the report engine, the engine the default scenarios
// plug-in, then the job paginates and draws. Measured in one run, next to
// the full calculation of the same estimate and a bare loop that draws the
// same cell texts at the same places.
// Goals: the first preview page (report build, pagination, page 1 on an
// image) under 1 s; the whole PDF within 3 x the full calculation plus
// 1.5 x the bare loop.
#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "bench/ReportSetup.h"
#include "bench/TimeCollector.h"
#include "core/Numbers.h"
#include "print/MeasureContext.h"
#include "print/PrintJob.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kDpi = kPdfDpi;

// The generated estimate is the active document, with its calculator.
struct PrintBench : CPrintedEstimate
{
    PrintBench() : CPrintedEstimate(EstimateShape{80, 2000, 5, 1}) {}
};

PrintBench &Bench()
{
    static PrintBench bench;
    return bench;
}

// The job built through the engine and paginated on a PDF page; null when
// it failed.
std::unique_ptr<CPrintJob> BuildJob(PrintBench &b)
{
    static QImage standIn = MetricsImage(kDpi);
    return BuildDocumentJob(*b.doc, PdfPageDevice(), &standIn);
}

// Every item's blocks, every record's unit prices and the total lines,
// from nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    PrintBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    MeasureFullCalculation(state, b.calc);
}

// What the preview waits for: the report built, paginated, and page 1 on
// an image of the page at 150 dpi.
void BM_FirstPreviewPage(benchmark::State &state)
{
    PrintBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    QImage preview(1754, 1240, QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preview.fill(Qt::white);
        state.ResumeTiming();
        std::unique_ptr<CPrintJob> job = BuildJob(b);
        if (!job)
            return state.SkipWithError("the print job built nothing");
        QPainter painter(&preview);
        painter.scale(150.0 / kDpi, 150.0 / kDpi);
        job->PrintPage(painter, 1, true);
        painter.end();
        pages = job->GetPageCount();
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

// The report built, paginated and every page drawn into a PDF.
void BM_WholePdf(benchmark::State &state)
{
    PrintBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    for (auto _ : state) {
        std::unique_ptr<CPrintJob> job = BuildJob(b);
        if (!job)
            return state.SkipWithError("the print job built nothing");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        StartPdfPage(pdf);
        QPainter painter(&pdf);
        for (int page = 1; page <= job->GetPageCount(); ++page) {
            if (page > 1)
                pdf.newPage();
            job->PrintPage(painter, page);
        }
        painter.end();
        state.counters["MB"] = double(buffer.size()) / 1e6;
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
}

// The cell texts of the built job at their places, strip by strip, with
// one painter and the style fonts made beforehand.
void BM_BareLoop(benchmark::State &state)
{
    PrintBench &b = Bench();
    if (!b.ready)
        return state.SkipWithError("no estimate or no plug-ins");
    std::unique_ptr<CPrintJob> job = BuildJob(b);
    if (!job)
        return state.SkipWithError("the print job built nothing");
    CMeasureContext &dc = *job->GetMeasureContext();
    const CPageRect page = job->GetPageRect();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        StartPdfPage(pdf);
        QPainter painter(&pdf);
        // Strip by strip, as the job prints a table wider than the page.
        bool first = true;
        for (int strip = 1; strip <= job->GetStrips(); ++strip) {
            int current = 0;
            int y = page.top;
            for (const auto &owned : job->GetTables()) {
                const CPrintTable &table = *owned;
                for (int r = 0; r < table.GetRowCount(); ++r) {
                    const CPrintTableRow *row = table.GetRow(r);
                    if (row->m_page != current) {
                        if (!first)
                            pdf.newPage();
                        first = false;
                        current = row->m_page;
                        y = page.top;
                    }
                    const int height = row->GetHeight(kDpi);
                    int x = page.left;
                    for (int j = 0; j < table.GetColumnCount(); ++j) {
                        const CPrintTableColumn *column = table.GetColumn(j);
                        if (column->m_horizontalPage != strip && table.GetColumnCount() > 1)
                            continue;
                        if (const CPrintTableCell *cell = row->GetCell(j)) {
                            const quint16 style = table.GetCellStyle(r, j);
                            painter.setFont(dc.GetFont(style, cell->m_charset));
                            painter.drawText(QRect(x, y, column->m_width, height),
                                             dc.GetTextFlags(style, cell->m_charset), cell->m_text);
                        }
                        x += column->m_width;
                    }
                    y += height;
                }
            }
        }
        painter.end();
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plug-ins' language modules and settings are found beside the program.
    QGuiApplication app(argc, argv);
    LoadGroupSeparator();
    benchmark::RegisterBenchmark("FullCalculation", BM_FullCalculation)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("FirstPreviewPage", BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("WholePdf", BM_WholePdf)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BareLoop", BM_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::WholeName);

    const double calculation = TimeOf(g_timeOf, "FullCalculation/real_time");
    const double firstPage = TimeOf(g_timeOf, "FirstPreviewPage/real_time");
    const double whole = TimeOf(g_timeOf, "WholePdf/real_time");
    const double bare = TimeOf(g_timeOf, "BareLoop/real_time");
    std::printf("\n");
    if (firstPage > 0)
        std::printf("First preview page: %.0f ms (goal: under 1000 ms)\n", firstPage);
    if (whole > 0 && calculation > 0 && bare > 0)
        std::printf("Whole PDF: %.0f ms against 3 x calculation + 1.5 x bare loop = %.0f ms (%.2f of the goal)\n",
                    whole, 3 * calculation + 1.5 * bare, whole / (3 * calculation + 1.5 * bare));
    return 0;
}
