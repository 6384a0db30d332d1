/*
 * Shared helpers for the report benchmarks: registering report plug-ins into a registry file in a
 * temporary folder, preparing a generated estimate to print the detailed LBN layout, timing a
 * scenario's DoReport against the full calculation, building paginated print jobs, describing a
 * landscape A4 PDF page, and filling a print table with detailed-estimate rows. CPrintedEstimate
 * runs Load, then the active-document scope, plug-in registration and the layout choice, and sets
 * ready only after all of them. Both BuildDocumentJob variants set the job up on a device and then
 * build, paginate and fill placeholders, in that order.
 */
#include "bench/ReportSetup.h"
#include "bench/CalcMeasures.h"
#include "bench/MedianTime.h"

#include <QElapsedTimer>

#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "document/VelmDoc.h"
#include "platform/PluginLoader.h"
#include "print/PrintJob.h"
#include "print/ReportInterfaces.h"
#include "records/PrintStyles.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

bool RegisterReportPlugins(const QTemporaryDir &folder, const QStringList &servers)
{
    CPluginLoader &loader = CPluginLoader::Instance();
    // The registry file is set before any server is registered, so every registration lands in a
    // file inside the given folder.
    loader.SetRegistryFile(folder.filePath(QStringLiteral("velm_machine.ini")));
    // Stops at the first server that fails; an empty list returns true.
    for (const QString &server : servers)
        if (!loader.RegisterServer(server)) {
            std::fprintf(stderr, "cannot register the report plug-ins: %s\n", qPrintable(loader.GetLastError()));
            return false;
        }
    return true;
}

bool RegisterDefaultReports(const QTemporaryDir &folder)
{
    return RegisterReportPlugins(folder,
                                 {QStringLiteral("libVelmReportEngine.so"), QStringLiteral("VelmReport_Default.so")});
}

void PrintDetailedLbn(CVelmDoc &doc)
{
    SetPrintLayout(*doc.GetDom(), pkDocument, kLbnReport, kDetailedProfile, false);
}

CPrintedEstimate::CPrintedEstimate(const EstimateShape &shape)
{
    if (!Load(shape))
        return;
    // The scope is a member, so it lasts as long as the bench; on any later failure ready stays
    // false but the scope remains.
    services = std::make_unique<CActiveDocumentScope>(doc.get());
    if (!RegisterDefaultReports(machine))
        return;
    PrintDetailedLbn(*doc);
    ready = true;
}

CReportRun::CReportRun(CVelmDoc *doc, CEstimateCalc *calc, const QRect &page) : page(page)
{
    // The parameters point at this object's own page copy, tables and totals, so a copy of a
    // CReportRun would still point into the original.
    param.pPageRect = &this->page;
    param.pDoc = doc;
    param.pCalc = calc;
    param.pTables = &tables;
    param.pTotals = totals;
}

bool CReportRun::Measure(benchmark::State &state, IReportInterface &scenario, CEstimateCalc &calc)
{
    // A build from nothing cached, its time in ns; a negative time when
    // the report failed.
    const auto build = [&] {
        QElapsedTimer timer;
        timer.start();
        // Everything is invalidated in plain mode first, so each build recalculates from nothing
        // cached.
        calc.InvalidateAll(CEstimateCalc::kPlainMode);
        // Any result other than S_OK counts as a failure, even another success code.
        if (scenario.DoReport(&param) != S_OK) {
            state.SkipWithError("DoReport failed");
            return -1.0;
        }
        return double(timer.nsecsElapsed());
    };
    // The first build of a process first touches its tables' memory; the
    // calculation it is set against is timed after its own first run too.
    const double first = build();
    if (first < 0)
        return false;
    // The first, warming build is not counted among the iterations; its time is kept in
    // milliseconds.
    untimedMs = first / 1e6;
    size_t rows = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing happens outside the timing, so each timed build fills an empty table list.
        tables.clear();
        state.ResumeTiming();
        const double buildNs = build();
        if (buildNs < 0)
            return false;
        state.PauseTiming();
        QElapsedTimer calculation;
        calculation.start();
        FullCalculation(calc);
        // The ratio of build to calculation per iteration: a 300 ms build against a 100 ms
        // calculation gives 3.0; the floor of 1 ns keeps a zero elapsed time from dividing by
        // zero.
        ratios.push_back(buildNs / std::max(1.0, double(calculation.nsecsElapsed())));
        // Recounted every iteration, so the counter reports the rows of the last build.
        rows = 0;
        for (const auto &table : tables)
            rows += size_t(table->GetRowCount());
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    // The median of the per-iteration ratios, not the ratio of median times.
    againstCalculation = MedianOf(ratios);
    return true;
}

namespace {

std::unique_ptr<CPrintJob> Finish(std::unique_ptr<CPrintJob> job, CVelmDoc &doc)
{
    CPrintRequest request{.kind = pkDocument, .dom = doc.GetDom(), .doc = &doc};
    request.LoadLayout();
    // On a failed build the job is destroyed and null is returned; pagination and placeholders run
    // only on a built job.
    if (!job->Build(request))
        return nullptr;
    job->Paginate();
    job->ReplacePlaceholders(*doc.GetDom());
    return job;
}

} // namespace

std::unique_ptr<CPrintJob> BuildDocumentJob(CVelmDoc &doc, QPaintDevice &device)
{
    auto job = std::make_unique<CPrintJob>();
    job->Setup(device);
    return Finish(std::move(job), doc);
}

// The variant for a described device, with a separate paint device for measuring text.
std::unique_ptr<CPrintJob> BuildDocumentJob(CVelmDoc &doc, const CPrintDeviceInfo &device, QPaintDevice *metrics)
{
    auto job = std::make_unique<CPrintJob>();
    job->Setup(device, metrics);
    return Finish(std::move(job), doc);
}

CPrintDeviceInfo PdfPageDevice()
{
    CPrintDeviceInfo device;
    device.dpiX = device.dpiY = kPdfDpi;
    // Width and height are each used as both the printable and the physical extent, so the page
    // has no unprintable border.
    device.horzRes = device.physicalWidth = 14031;
    device.vertRes = device.physicalHeight = 9921;
    return device;
}

void StartPdfPage(QPdfWriter &pdf)
{
    pdf.setResolution(kPdfDpi);
    // Zero margins, matching the device description above.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
}

QImage MetricsImage(int dpi)
{
    // The image is only a metrics source; 150 dpi gives qRound(150 / 0.0254) = 5906 dots per
    // metre.
    QImage image(8, 8, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

namespace {

// Each work row is followed by this many resource rows.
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
const char *const kHeadings[kDetailedColumns] = {"Nr.",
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

} // namespace

void FillDetailedTable(CPrintTable &table, int works, int numberWidth)
{
    // A fixed seed gives the same texts on every call; the values are drawn in row and column
    // order, so changing a count shifts every later value.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amount(0.01, 2500);
    std::uniform_real_distribution<double> money(0.5, 250000);
    table.m_defaultStyle = PrintStyle::ITEM;
    // Only the number column's width comes from the caller.
    table.SetColumnWidth(0, numberWidth);
    CPrintTableRow *header = table.AddRow();
    header->m_isHeader = 1;
    header->m_style = PrintStyle::ITEM_TITLE;
    for (int j = 0; j < kDetailedColumns; ++j)
        header->SetCellText(j, QString::fromUtf8(kHeadings[j]));
    int number = 0;
    for (int w = 0; w < works; ++w) {
        CPrintTableRow *work = table.AddRow();
        work->m_kind = 2;
        work->SetCellText(0, QString::number(++number));
        // For w = 40 the code reads "04-40": 40 % 37 + 1 = 4, padded to two digits, and 40 % 211 =
        // 40.
        work->SetCellText(1, QStringLiteral("%1-%2").arg(w % 37 + 1, 2, 10, QLatin1Char('0')).arg(w % 211));
        // The names cycle through the eight texts; the stage number rises every eight works, so w
        // = 40 gives ", posms 6".
        work->SetCellText(2, QString::fromUtf8(kWorkNames[w % std::size(kWorkNames)]) +
                                 QStringLiteral(", posms %1").arg(w / 8 + 1));
        work->SetCellText(3, QString::fromUtf8(kUnits[w % std::size(kUnits)]))->m_style = PrintStyle::ITEM_CENTER;
        // Column 4 is the quantity with three decimals; the rest are money with two, all
        // right-aligned.
        for (int j = 4; j < kDetailedColumns; ++j)
            work->SetCellText(j, FormatFixed(j == 4 ? amount(random) : money(random), j == 4 ? 3 : 2, true))->m_style =
                PrintStyle::ITEM_RIGHT;
        for (int r = 0; r < kResourcesPerWork; ++r) {
            CPrintTableRow *resource = table.AddRow();
            resource->m_kind = 3;
            resource->m_style = PrintStyle::SUBITEM;
            // Resource names and units are offset by r, so neighbouring resource rows differ.
            resource->SetCellText(2, QString::fromUtf8(kResourceNames[(w + r) % std::size(kResourceNames)]))->m_style =
                PrintStyle::SUBITEM_LEFT;
            resource->SetCellText(3, QString::fromUtf8(kUnits[(w + r) % std::size(kUnits)]));
            // Resource values use two decimals throughout, money scaled down by ten.
            for (int j = 4; j < kDetailedColumns; ++j)
                resource->SetCellText(j, FormatFixed(j == 4 ? amount(random) : money(random) / 10, 2, true));
        }
    }
}
