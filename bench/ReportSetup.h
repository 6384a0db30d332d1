#pragma once

// What the printing benchmarks share: the report plug-ins registered for the run, a report's
// run over a calculated estimate, the page of a 1200-dpi PDF, and a table
// shaped like the detailed printout.
#include "bench/ActiveDocumentScope.h"
#include "bench/GeneratedEstimate.h"
#include "print/PrintDevice.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

class CPrintJob;
class CVelmDoc;
class QPaintDevice;
class QPdfWriter;
class IReportInterface;

// The report servers (files found beside the program) registered into a
// registration file of the bench's own in folder; false, with the loader's
// error on stderr, when one fails.
bool RegisterReportPlugins(const QTemporaryDir &folder, const QStringList &servers);
// The report engine and the default scenarios plug-in, as printing an
// estimate asks for them.
bool RegisterDefaultReports(const QTemporaryDir &folder);

// The LBN local estimate's report and its detailed profile.
inline constexpr int kLbnReport = 10;
inline constexpr int kDetailedProfile = 1;
// The detailed LBN local estimate as the document's printout.
void PrintDetailedLbn(CVelmDoc &doc);

// A generated estimate as the program prints it: calculated, the active
// document, the report plug-ins registered and the detailed LBN local
// estimate its printout; ready when all of it went.
struct CPrintedEstimate : CCalculatedEstimate
{
    QTemporaryDir machine;
    std::unique_ptr<CActiveDocumentScope> services;
    bool ready = false;

    explicit CPrintedEstimate(const EstimateShape &shape);
};

// A report's input over a calculated estimate: the page, the tables the
// report fills and its totals.
struct CReportRun
{
    QRect page;
    CPrintTableArray tables;
    double totals[5] = {};
    ReportInParam param;
    double untimedMs = 0;
    // The median over the runs of a build's time against a full
    // calculation timed just after it: a ratio of two times taken apart
    // drifts with the machine's speed.
    double againstCalculation = 0;

    CReportRun(CVelmDoc *doc, CEstimateCalc *calc, const QRect &page);
    CReportRun(const CReportRun &) = delete;
    CReportRun &operator=(const CReportRun &) = delete;

    // The report as a print job after an edit asks for it, every iteration
    // from nothing cached, after one untimed build (its time `untimedMs`);
    // the tables the job frees are cleared, and the calculation beside it
    // made, untimed.
    // The last run's rows go into the counter "rows"; false (the state
    // skipped) when the report fails.
    bool Measure(benchmark::State &state, IReportInterface &scenario, CEstimateCalc &calc);
};

// The job set up on the device, built from the document's printout,
// paginated and its placeholders filled; null when the build failed.
std::unique_ptr<CPrintJob> BuildDocumentJob(CVelmDoc &doc, QPaintDevice &device);
std::unique_ptr<CPrintJob> BuildDocumentJob(CVelmDoc &doc, const CPrintDeviceInfo &device, QPaintDevice *metrics);

// A4 landscape at 1200 dpi, all of it printable (a PDF).
inline constexpr int kPdfDpi = 1200;
CPrintDeviceInfo PdfPageDevice();
void StartPdfPage(QPdfWriter &pdf);
// The metrics of a device of that resolution, without its pixels.
QImage MetricsImage(int dpi);

// A table shaped like the detailed printout's body: a header row, then per
// work its row and the rows of its five resources, with numbers of every
// size in the money columns; the first column numberWidth wide.
inline constexpr int kDetailedColumns = 19;
void FillDetailedTable(CPrintTable &table, int works, int numberWidth);
