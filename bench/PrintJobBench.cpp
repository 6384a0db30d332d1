// The print job on a printout like the detailed one of 2,000 works (about
// 12,000 rows of 19 columns) at 1200 dpi, the table build excluded.
// Goals: pagination linear in rows (4,000 works at most 2.2 times 2,000);
// pagination and page 1 on a preview image under 0.6 s; the whole PDF at
// most 1.5 times a bare loop that draws the same cell texts at the same
// places into a PDF with one painter.
#include "core/Numbers.h"
#include "print/MeasureContext.h"
#include "print/PrintJob.h"
#include "records/PrintStyles.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int kDpi = 1200;
constexpr int kColumns = 19;
constexpr int kResourcesPerWork = 5;

const char *const kWorkNames[] = {
    "Betona pamatu izbūve ar veidņiem un stiegrojumu",
    "Ķieģeļu mūra sienu mūrēšana, 250 mm",
    "Grunts rakšana ar ekskavatoru, izvešana",
    "Jumta seguma ieklāšana no profilētām loksnēm",
    "Iekšsienu apmešana un špaktelēšana",
    "Grīdas flīzēšana, ieskaitot hidroizolāciju",
    "Logu bloku montāža ar palodzēm",
    "Fasādes siltināšana ar akmens vati 150 mm",
};
const char *const kResourceNames[] = {
    "Strādnieks",      "Betons C25/30", "Ekskavators",       "Transports", "Palīgstrādnieks",
    "Stiegrojums Ø12", "Celtnis",       "Būvgružu izvešana", "Apmetums",   "Flīžu līme",
};
const char *const kUnits[] = {"m3", "m2", "m", "gab.", "kompl.", "c/h", "kg", "t", "maš.st."};
const char *const kHeadings[kColumns] = {"Nr.",
                                         "Kods",
                                         "Darba nosaukums",
                                         "Mērv.",
                                         "Daudzums",
                                         "Laika norma",
                                         "Darbietilpība",
                                         "Likme",
                                         "Darba alga",
                                         "Materiāli",
                                         "Mehānismi",
                                         "Citas",
                                         "Kopā",
                                         "Darba alga kopā",
                                         "Materiāli kopā",
                                         "Mehānismi kopā",
                                         "Citas kopā",
                                         "Virsizdevumi",
                                         "Summa"};

// A4 landscape at 1200 dpi, all of it printable (a PDF).
CPrintDeviceInfo Device()
{
    CPrintDeviceInfo device;
    device.dpiX = device.dpiY = kDpi;
    device.horzRes = device.physicalWidth = 14031;
    device.vertRes = device.physicalHeight = 9921;
    return device;
}

// Metrics of a 1200-dpi device without its pixels.
QImage &StandIn()
{
    static QImage image = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kDpi / 0.0254));
        return i;
    }();
    return image;
}

// The detailed printout's body: a repeated header row, then per work its
// row and the rows of its resources.
void AddDetailedTable(CPrintJob &job, int works)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amount(0.01, 2500);
    std::uniform_real_distribution<double> money(0.5, 250000);
    CPrintTable *table = job.AddTable(kColumns, job.GetPageRect().Width(), 2);
    table->m_defaultStyle = PrintStyle::ITEM;
    table->SetColumnWidth(0, 520);
    CPrintTableRow *header = table->AddRow();
    header->m_isHeader = 1;
    header->m_style = PrintStyle::ITEM_TITLE;
    for (int j = 0; j < kColumns; ++j)
        header->SetCellText(j, QString::fromUtf8(kHeadings[j]));
    int number = 0;
    for (int w = 0; w < works; ++w) {
        CPrintTableRow *work = table->AddRow();
        work->m_kind = 2;
        work->SetCellText(0, QString::number(++number));
        work->SetCellText(1, QStringLiteral("%1-%2").arg(w % 37 + 1, 2, 10, QLatin1Char('0')).arg(w % 211));
        work->SetCellText(2, QString::fromUtf8(kWorkNames[w % std::size(kWorkNames)]) +
                                 QStringLiteral(", posms %1").arg(w / 8 + 1));
        work->SetCellText(3, QString::fromUtf8(kUnits[w % std::size(kUnits)]))->m_style = PrintStyle::ITEM_CENTER;
        for (int j = 4; j < kColumns; ++j)
            work->SetCellText(j, FormatFixed(j == 4 ? amount(random) : money(random), j == 4 ? 3 : 2, true))->m_style =
                PrintStyle::ITEM_RIGHT;
        for (int r = 0; r < kResourcesPerWork; ++r) {
            CPrintTableRow *resource = table->AddRow();
            resource->m_kind = 3;
            resource->m_style = PrintStyle::SUBITEM;
            resource->SetCellText(2, QString::fromUtf8(kResourceNames[(w + r) % std::size(kResourceNames)]))->m_style =
                PrintStyle::SUBITEM_LEFT;
            resource->SetCellText(3, QString::fromUtf8(kUnits[(w + r) % std::size(kUnits)]));
            for (int j = 4; j < kColumns; ++j)
                resource->SetCellText(j, FormatFixed(j == 4 ? amount(random) : money(random) / 10, 2, true));
        }
    }
}

std::unique_ptr<CPrintJob> MakeJob(int works)
{
    auto job = std::make_unique<CPrintJob>();
    job->Setup(Device(), &StandIn());
    // Margins of 10 mm, whatever the profile's page setup says.
    job->SetPageRect({472, 472, 14031 - 472, 9921 - 472});
    AddDetailedTable(*job, works);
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

void StartPdf(QPdfWriter &pdf)
{
    pdf.setResolution(kDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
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
        StartPdf(pdf);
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
        StartPdf(pdf);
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

class CCollect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.iterations > 0 &&
                (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
                g_timeOf[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

double TimeOf(const char *name)
{
    const auto it = g_timeOf.find(name);
    return it == g_timeOf.end() ? 0 : it->second;
}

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
    benchmark::Initialize(&argc, argv);
    CCollect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double paginate2000 = TimeOf("Paginate/2000/real_time");
    const double paginate4000 = TimeOf("Paginate/4000/real_time");
    const double firstPage = TimeOf("PaginateAndFirstPage/real_time");
    const double whole = TimeOf("WholePdf/real_time");
    const double bare = TimeOf("BareLoop/real_time");
    std::printf("\n");
    if (paginate2000 > 0 && paginate4000 > 0)
        std::printf("Pagination, 4,000 works against 2,000: %.2f (goal: at most 2.2)\n", paginate4000 / paginate2000);
    if (firstPage > 0)
        std::printf("Pagination and page 1 on an image: %.0f ms (goal: under 600 ms)\n", firstPage);
    if (whole > 0 && bare > 0)
        std::printf("Whole PDF against the bare loop: %.2f (goal: at most 1.5)\n", whole / bare);
    return 0;
}
