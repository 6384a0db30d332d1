// The print job on a printout like the detailed one of 2,000 works (about
// 12,000 rows of 19 columns) at 1200 dpi, the table build excluded.
// Goals: pagination linear in rows (4,000 works at most 2.2 times 2,000);
// pagination and page 1 on a preview image under 0.6 s; the whole PDF at
// most 1.5 times a bare loop that draws the same cell texts at the same
// places into a PDF with one painter.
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
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr int kDpi = kPdfDpi;

std::unique_ptr<CPrintJob> MakeJob(int works)
{
    // Metrics of a 1200-dpi device without its pixels.
    static QImage standIn = MetricsImage(kDpi);
    auto job = std::make_unique<CPrintJob>();
    job->Setup(PdfPageDevice(), &standIn);
    // Margins of 10 mm, whatever the profile's page setup says.
    job->SetPageRect({472, 472, 14031 - 472, 9921 - 472});
    // The detailed printout's body: a repeated header row, then per work
    // its row and the rows of its resources.
    FillDetailedTable(*job->AddTable(kDetailedColumns, job->GetPageRect().Width(), 2), works, 520);
    return job;
}

void BM_Paginate(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPrintJob> job = MakeJob(int(state.range(0)));
        state.ResumeTiming();
        job->Paginate();
        state.counters["pages"] = job->GetVerticalPages();
        state.counters["strips"] = job->GetStrips();
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
}

// What the preview waits for: pagination, then page 1 on an image of the
// page at 150 dpi.
void BM_PaginateAndFirstPage(benchmark::State &state)
{
    QImage preview(1754, 1240, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPrintJob> job = MakeJob(2000);
        preview.fill(Qt::white);
        state.ResumeTiming();
        job->Paginate();
        QPainter painter(&preview);
        painter.scale(150.0 / kDpi, 150.0 / kDpi);
        job->PrintPage(painter, 1, true);
        painter.end();
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
}

// Every page of the paginated job into a PDF.
void BM_WholePdf(benchmark::State &state)
{
    std::unique_ptr<CPrintJob> job = MakeJob(2000);
    job->Paginate();
    for (auto _ : state) {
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
    }
}

// The same cell texts at the same places, with one painter and the style
// fonts made beforehand.
void BM_BareLoop(benchmark::State &state)
{
    std::unique_ptr<CPrintJob> job = MakeJob(2000);
    job->Paginate();
    CMeasureContext &dc = *job->GetMeasureContext();
    const CPrintTable &table = *job->GetTables()[0];
    const CPageRect page = job->GetPageRect();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        StartPdfPage(pdf);
        QPainter painter(&pdf);
        int current = 1;
        int y = page.top;
        for (int r = 0; r < table.GetRowCount(); ++r) {
            const CPrintTableRow *row = table.GetRow(r);
            if (row->m_page != current) {
                pdf.newPage();
                current = row->m_page;
                y = page.top;
            }
            const int height = row->GetHeight(kDpi);
            int x = page.left;
            for (int j = 0; j < table.GetColumnCount(); ++j) {
                const CPrintTableCell *cell = row->GetCell(j);
                const int width = table.GetColumn(j)->m_width;
                if (cell) {
                    const quint16 style = table.GetCellStyle(r, j);
                    painter.setFont(dc.GetFont(style, cell->m_charset));
                    painter.drawText(QRect(x, y, width, height), dc.GetTextFlags(style, cell->m_charset), cell->m_text);
                }
                x += width;
            }
            y += height;
        }
        painter.end();
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    LoadGroupSeparator();
    benchmark::RegisterBenchmark("Paginate", BM_Paginate)
        ->Arg(2000)
        ->Arg(4000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaginateAndFirstPage", BM_PaginateAndFirstPage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("WholePdf", BM_WholePdf)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BareLoop", BM_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::WholeName);

    const double paginate2000 = TimeOf(g_timeOf, "Paginate/2000/real_time");
    const double paginate4000 = TimeOf(g_timeOf, "Paginate/4000/real_time");
    const double firstPage = TimeOf(g_timeOf, "PaginateAndFirstPage/real_time");
    const double whole = TimeOf(g_timeOf, "WholePdf/real_time");
    const double bare = TimeOf(g_timeOf, "BareLoop/real_time");
    std::printf("\n");
    if (paginate2000 > 0 && paginate4000 > 0)
        std::printf("Pagination, 4,000 works against 2,000: %.2f (goal: at most 2.2)\n", paginate4000 / paginate2000);
    if (firstPage > 0)
        std::printf("Pagination and page 1 on an image: %.0f ms (goal: under 600 ms)\n", firstPage);
    if (whole > 0 && bare > 0)
        std::printf("Whole PDF against the bare loop: %.2f (goal: at most 1.5)\n", whole / bare);
    return 0;
}
