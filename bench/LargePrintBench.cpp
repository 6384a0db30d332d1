// The detailed LBN local estimate of the generated estimates (eight cost
// records a work; 5,000 and 50,000 works) as the program prints it, each
// row next to what it is set against, in one run:
// - the preview's first page: from the preview's start (report built,
//   laid out) until page 1 is on the screen; goal under 0.5 s at any size;
// - the LBN report build (items and detailed), from nothing cached as
//   after an edit, against a full calculation; goal at most 3 x; with the
//   bytes a table row takes (its cells and texts included) and the time of
//   the process's first build, which first touches the tables' memory;
// - the detailed PDF, whole process (build, layout, every page written
//   through the PDF printer) against Qt writing the same pages: the same
//   text runs, lines and fills recorded from our drawing beforehand and
//   played into the same kind of printer; goal at most 1.5 x. Where Qt's
//   writer itself stands: the deflate of its page streams at its level
//   (zlib's default) and at level 1, and the growth of a page's buffer.
// The PDF runs at 5,000 works only (at 50,000 it would be 20,000 pages).
#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "bench/MedianTime.h"
#include "bench/ReportSetup.h"
#include "bench/TimeCollector.h"
#include "platform/PluginLoader.h"
#include "print/PrintJob.h"
#include "print/ReportInterfaces.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/ViewPRN.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <variant>

namespace {

const QUuid kReportLBN(QStringLiteral("{6E54676E-6476-4193-95C4-A09D251FAA4F}"));

// The estimate of the running benchmark is the active document.
CActiveDocumentScope *g_services = nullptr;
QTemporaryDir *g_machine = nullptr;

bool RegisterPlugins()
{
    static const bool registered = RegisterDefaultReports(*g_machine);
    return registered;
}

// A generated estimate, loaded and calculated, with the detailed LBN
// report as its printout.
struct Estimate : CCalculatedEstimate
{
    explicit Estimate(int works)
    {
        EstimateShape shape;
        shape.categories = works / 25;
        shape.works = works;
        if (!RegisterPlugins() || !Load(shape)) {
            std::fprintf(stderr, "no estimate of %d works\n", works);
            doc.reset();
            return;
        }
        PrintDetailedLbn(*doc);
    }

    // Active, with the document's own printout; false when it failed.
    bool Use()
    {
        g_services->SetDocument(doc.get());
        return doc != nullptr;
    }
};

Estimate &EstimateOf(int works)
{
    static std::map<int, std::unique_ptr<Estimate>> estimates;
    // One large estimate in memory at a time.
    for (auto it = estimates.begin(); it != estimates.end();)
        it = it->first == works ? std::next(it) : estimates.erase(it);
    std::unique_ptr<Estimate> &slot = estimates[works];
    if (!slot)
        slot = std::make_unique<Estimate>(works);
    return *slot;
}

// Every record's unit prices, every item's blocks and the total lines,
// from nothing cached.
void BM_FullCalculation(benchmark::State &state)
{
    Estimate &e = EstimateOf(int(state.range(0)));
    if (!e.Use())
        return state.SkipWithError("no estimate");
    MeasureFullCalculation(state, e.calc);
}

// A report build's time against a full calculation beside it, by size and
// profile.
std::map<std::pair<int, int>, double> g_againstCalculation;

// The LBN local estimate's tables through the default scenarios plug-in,
// as a print job after an edit asks for them: nothing cached.
void BM_ReportBuild(benchmark::State &state, int profile)
{
    Estimate &e = EstimateOf(int(state.range(0)));
    ComPtr<IReportInterface> scenario;
    if (!e.Use() || FAILED(CPluginLoader::Instance().CreateInstance(kReportLBN, scenario)) || !scenario ||
        FAILED(scenario->Initialize(QString())) || FAILED(scenario->SetActiveProfile(profile)))
        return state.SkipWithError("no estimate or no LBN scenario");
    // The print job that asks for a report is there first, as in the program.
    CPrintJob job;
    CReportRun run(e.doc.get(), &e.calc, QRect(0, 0, 13000, 9000));
    if (!run.Measure(state, *scenario.Get(), e.calc))
        return;
    // The benchmark runs more than once: its first build is the process's.
    g_againstCalculation[{int(state.range(0)), profile}] = run.againstCalculation;
    state.counters["x calculation"] = run.againstCalculation;
    static std::map<std::pair<int, int>, double> firstBuild;
    state.counters["first ms"] = firstBuild.try_emplace({int(state.range(0)), profile}, run.untimedMs).first->second;
    // The memory the tables' rows, cells and texts take.
    std::size_t bytes = 0;
    for (const auto &table : run.tables)
        bytes += table->m_arena.GetBytesUsed();
    state.counters["bytes a row"] = double(bytes) / std::max(1.0, double(state.counters["rows"]));
}

// From the preview's start until its first page is on the screen.
void BM_FirstPreviewPage(benchmark::State &state)
{
    Estimate &e = EstimateOf(int(state.range(0)));
    if (!e.Use())
        return state.SkipWithError("no estimate");
    CMultiPagePreviewView::SetDefaultPageCount(1);
    QMainWindow frame;
    frame.resize(1200, 900);
    CViewPRN view(&frame);
    const CPrintRequest request = ActivePrintRequest(pkDocument);
    for (auto _ : state) {
        view.Preview(request, nullptr, 0);
        CMultiPagePreviewView *preview = view.GetPreviewView();
        if (!preview || !preview->GetJob())
            return state.SkipWithError("the preview did not start");
        preview->resize(1200, 860);
        benchmark::DoNotOptimize(preview->viewport()->grab());
        state.PauseTiming();
        view.ClosePreview();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The drawing of a page as Qt's paint engines receive it: text runs,
// lines, rectangles and the state they are drawn in.
struct CDrawState
{
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform;
    bool antialiasing = false;
};
struct CTextOp
{
    QPointF at;
    QString text;
};
struct CLinesOp
{
    std::vector<QLineF> lines;
};
struct CRectsOp
{
    std::vector<QRectF> rects;
};
struct CPathOp
{
    QPainterPath path;
};
struct CImageOp
{
    QRectF target;
    QImage image;
    QRectF source;
};
using COp = std::variant<CDrawState, CTextOp, CLinesOp, CRectsOp, CPathOp, CImageOp>;
using CPageOps = std::vector<COp>;

class CRecordEngine : public QPaintEngine
{
public:
    CRecordEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyPen)
            m_state.pen = s.pen();
        if (s.state() & DirtyBrush)
            m_state.brush = s.brush();
        if (s.state() & DirtyFont)
            m_state.font = s.font();
        if (s.state() & DirtyTransform)
            m_state.transform = s.transform();
        if (s.state() & DirtyHints)
            m_state.antialiasing = s.renderHints() & QPainter::Antialiasing;
        m_dirty = true;
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        Sync();
        QFont font = item.font();
        if (!(m_state.font == font)) {
            m_state.font = font;
            m_page->push_back(m_state);
        }
        m_page->push_back(CTextOp{p, item.text()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        Sync();
        m_page->push_back(CLinesOp{std::vector<QLineF>(lines, lines + count)});
    }
    void drawLines(const QLine *lines, int count) override
    {
        Sync();
        CLinesOp op;
        for (int i = 0; i < count; ++i)
            op.lines.emplace_back(lines[i]);
        m_page->push_back(std::move(op));
    }
    void drawRects(const QRectF *rects, int count) override
    {
        Sync();
        m_page->push_back(CRectsOp{std::vector<QRectF>(rects, rects + count)});
    }
    void drawRects(const QRect *rects, int count) override
    {
        Sync();
        CRectsOp op;
        for (int i = 0; i < count; ++i)
            op.rects.emplace_back(rects[i]);
        m_page->push_back(std::move(op));
    }
    void drawPath(const QPainterPath &path) override
    {
        Sync();
        m_page->push_back(CPathOp{path});
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        drawPath(path);
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        Sync();
        m_page->push_back(CImageOp{r, pm.toImage(), sr});
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        Sync();
        m_page->push_back(CImageOp{r, image, sr});
    }
    void StartPage(CPageOps *page)
    {
        m_page = page;
        m_dirty = true;
    }

private:
    void Sync()
    {
        if (m_dirty)
            m_page->push_back(m_state);
        m_dirty = false;
    }
    CDrawState m_state;
    CPageOps *m_page = nullptr;
    bool m_dirty = true;
};

// A page of the printer's size and resolution that keeps what is drawn.
class CRecordDevice : public QPaintDevice
{
public:
    explicit CRecordDevice(QPrinter &printer) : m_printer(printer) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    CRecordEngine &Engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_printer.width();
        case PdmHeight:
            return m_printer.height();
        case PdmWidthMM:
            return m_printer.widthMM();
        case PdmHeightMM:
            return m_printer.heightMM();
        case PdmNumColors:
            return m_printer.colorCount();
        case PdmDepth:
            return m_printer.depth();
        case PdmDpiX:
            return m_printer.logicalDpiX();
        case PdmDpiY:
            return m_printer.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_printer.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_printer.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QPrinter &m_printer;
    mutable CRecordEngine m_engine;
};

void Play(QPainter &painter, const CPageOps &ops)
{
    for (const COp &op : ops) {
        if (const auto *s = std::get_if<CDrawState>(&op)) {
            painter.setTransform(s->transform);
            painter.setPen(s->pen);
            painter.setBrush(s->brush);
            painter.setFont(s->font);
            painter.setRenderHint(QPainter::Antialiasing, s->antialiasing);
        } else if (const auto *t = std::get_if<CTextOp>(&op)) {
            painter.drawText(t->at, t->text);
        } else if (const auto *l = std::get_if<CLinesOp>(&op)) {
            painter.drawLines(l->lines.data(), int(l->lines.size()));
        } else if (const auto *r = std::get_if<CRectsOp>(&op)) {
            painter.drawRects(r->rects.data(), int(r->rects.size()));
        } else if (const auto *p = std::get_if<CPathOp>(&op)) {
            painter.drawPath(p->path);
        } else if (const auto *i = std::get_if<CImageOp>(&op)) {
            painter.drawImage(i->target, i->image, i->source);
        }
    }
}

// The printer the print dialog's PDF output writes through.
void PreparePdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CViewPRN::PreparePrinter(printer);
}

QString PdfPath()
{
    return g_machine->filePath(QStringLiteral("printout.pdf"));
}

// By the estimate's number of works.
std::vector<CPageOps> &RecordedPages(int works)
{
    static std::map<int, std::vector<CPageOps>> pages;
    return pages[works];
}

// The pages of the estimate's printout as Qt's paint engine receives them,
// recorded once; false when the job built nothing.
bool RecordPages(Estimate &e, int works)
{
    std::vector<CPageOps> &recorded = RecordedPages(works);
    if (!recorded.empty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    PreparePdf(printer, PdfPath());
    std::unique_ptr<CPrintJob> job = BuildDocumentJob(*e.doc, printer);
    if (!job)
        return false;
    CRecordDevice device(printer);
    recorded.assign(size_t(job->GetPageCount()), {});
    for (int page = 1; page <= job->GetPageCount(); ++page) {
        device.Engine().StartPage(&recorded[size_t(page - 1)]);
        QPainter painter(&device);
        job->PrintPage(painter, page);
    }
    return true;
}

// The recorded pages played into the same kind of printer: what Qt's
// writer takes without our layout.
void WriteRecordedPages(int works)
{
    const std::vector<CPageOps> &recorded = RecordedPages(works);
    QPrinter printer(QPrinter::HighResolution);
    PreparePdf(printer, PdfPath());
    QPainter painter(&printer);
    for (size_t page = 0; page < recorded.size(); ++page) {
        if (page > 0)
            printer.newPage();
        Play(painter, recorded[page]);
    }
    painter.end();
}

// The whole PDF's time against Qt writing the same pages just after it, the
// median over the runs, by size: two times taken apart drift with the
// machine's speed, by a third between runs on a shared one.
std::map<int, double> g_pdfAgainstQt;

// The report built, laid out and every page written to a PDF file; each
// run followed, untimed, by Qt writing the same pages.
void BM_WholePdf(benchmark::State &state)
{
    Estimate &e = EstimateOf(int(state.range(0)));
    if (!e.Use() || !RecordPages(e, int(state.range(0))))
        return state.SkipWithError("no estimate");
    int pages = 0;
    double megabytes = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer ours;
        ours.start();
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, PdfPath());
        std::unique_ptr<CPrintJob> job = BuildDocumentJob(*e.doc, printer);
        if (!job)
            return state.SkipWithError("the print job built nothing");
        pages = job->GetPageCount();
        QPainter painter(&printer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                printer.newPage();
            job->PrintPage(painter, page);
        }
        painter.end();
        const double oursNs = double(ours.nsecsElapsed());
        state.PauseTiming();
        job.reset();
        megabytes = double(QFile(PdfPath()).size()) / 1e6;
        QElapsedTimer qt;
        qt.start();
        WriteRecordedPages(int(state.range(0)));
        ratios.push_back(oursNs / std::max(1.0, double(qt.nsecsElapsed())));
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = megabytes;
    g_pdfAgainstQt[int(state.range(0))] = MedianOf(ratios);
    state.counters["x Qt"] = g_pdfAgainstQt[int(state.range(0))];
}

// Qt writing the recorded pages alone.
void BM_QtSamePages(benchmark::State &state)
{
    Estimate &e = EstimateOf(int(state.range(0)));
    if (!e.Use() || !RecordPages(e, int(state.range(0))))
        return state.SkipWithError("the print job built nothing");
    for (auto _ : state)
        WriteRecordedPages(int(state.range(0)));
    state.counters["pages"] = double(RecordedPages(int(state.range(0))).size());
    state.counters["MB"] = double(QFile(PdfPath()).size()) / 1e6;
}

// The page streams of the last PDF written, inflated.
std::vector<QByteArray> PageStreams()
{
    QFile file(PdfPath());
    std::vector<QByteArray> streams;
    if (!file.open(QIODevice::ReadOnly))
        return streams;
    const QByteArray pdf = file.readAll();
    qsizetype at = 0;
    while ((at = pdf.indexOf("/FlateDecode", at)) >= 0) {
        const qsizetype begin = pdf.indexOf("stream\n", at);
        const qsizetype end = begin < 0 ? -1 : pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray deflated = pdf.mid(begin + 7, end - begin - 7);
        // qUncompress wants the zlib data after a length it starts from.
        QByteArray framed(4, '\0');
        const quint32 guess = quint32(deflated.size()) * 8;
        framed[0] = char(guess >> 24);
        framed[1] = char(guess >> 16);
        framed[2] = char(guess >> 8);
        framed[3] = char(guess);
        framed += deflated;
        QByteArray raw = qUncompress(framed);
        if (!raw.isEmpty())
            streams.push_back(std::move(raw));
        at = end;
    }
    return streams;
}

// Qt deflates every page's stream at zlib's default level; the same
// streams at the level given (range 1).
void BM_QtDeflate(benchmark::State &state, int level)
{
    static const std::vector<QByteArray> streams = PageStreams();
    if (streams.empty())
        return state.SkipWithError("no PDF written before");
    qint64 in = 0, out = 0;
    for (auto _ : state) {
        in = out = 0;
        for (const QByteArray &raw : streams) {
            const QByteArray packed = qCompress(raw, level);
            in += raw.size();
            out += packed.size();
        }
    }
    state.counters["raw MB"] = double(in) / 1e6;
    state.counters["packed MB"] = double(out) / 1e6;
}

// A page's stream grows by appends as the page is drawn.
void BM_QtPageBufferGrowth(benchmark::State &state)
{
    static const std::vector<QByteArray> streams = PageStreams();
    if (streams.empty())
        return state.SkipWithError("no PDF written before");
    for (auto _ : state) {
        for (const QByteArray &raw : streams) {
            QByteArray page;
            for (qsizetype i = 0; i < raw.size(); i += 48)
                page.append(raw.constData() + i, std::min<qsizetype>(48, raw.size() - i));
            benchmark::DoNotOptimize(page.data());
        }
    }
}

std::map<std::string, double> g_timeOf;

// The time of the run of that name and argument, whatever its options.
double TimeOf(const std::string &name)
{
    for (const auto &[run, time] : g_timeOf)
        if (run.rfind(name + "/", 0) == 0)
            return time;
    return 0;
}

void Ratio(const char *what, double value, double limit, const char *goal)
{
    if (value > 0 && limit > 0)
        std::printf("%-44s %10.1f ms  %5.2f of the goal (%s)\n", what, value, value / limit, goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plug-ins' language modules and settings are found beside the program.
    QApplication app(argc, argv);
    QTemporaryDir machine;
    g_machine = &machine;
    CActiveDocumentScope services(nullptr, true);
    g_services = &services;

    const auto ms = benchmark::kMillisecond;
    for (int works : {5000, 50000}) {
        benchmark::RegisterBenchmark("FullCalculation", BM_FullCalculation)->Arg(works)->Unit(ms)->UseRealTime();
        benchmark::RegisterBenchmark("ReportBuild/items", BM_ReportBuild, 0)->Arg(works)->Unit(ms)->UseRealTime();
        benchmark::RegisterBenchmark("ReportBuild/detailed", BM_ReportBuild, kDetailedProfile)
            ->Arg(works)
            ->Unit(ms)
            ->UseRealTime();
        benchmark::RegisterBenchmark("FirstPreviewPage", BM_FirstPreviewPage)
            ->Arg(works)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(works > 5000 ? 1 : 3);
        if (works > 5000)
            continue;
        benchmark::RegisterBenchmark("WholePdf", BM_WholePdf)->Arg(works)->Unit(ms)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("QtSamePages", BM_QtSamePages)->Arg(works)->Unit(ms)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark("QtDeflate/level6", BM_QtDeflate, -1)
            ->Arg(works)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark("QtDeflate/level1", BM_QtDeflate, 1)
            ->Arg(works)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark("QtPageBufferGrowth", BM_QtPageBufferGrowth)
            ->Arg(works)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(1);
    }
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::WholeName);

    std::printf("\n");
    for (int works : {5000, 50000}) {
        const std::string n = std::to_string(works);
        std::printf("%d works\n", works);
        Ratio("  first preview page, detailed LBN", TimeOf("FirstPreviewPage/" + n), 500, "< 500 ms");
        // Against the calculation made beside each build.
        for (const auto &[label, name, profile] :
             {std::tuple("  LBN report build, items", "ReportBuild/items/", 0),
              std::tuple("  LBN report build, detailed", "ReportBuild/detailed/", kDetailedProfile)}) {
            const double build = TimeOf(name + n), ratio = g_againstCalculation[{works, profile}];
            if (build > 0 && ratio > 0)
                Ratio(label, build, 3 * build / ratio, "<= 3 x full calculation beside it");
        }
        const double qt = TimeOf("QtSamePages/" + n), pdf = TimeOf("WholePdf/" + n);
        if (pdf > 0 && g_pdfAgainstQt[works] > 0)
            Ratio("  detailed LBN PDF, whole process", pdf, 1.5 * pdf / g_pdfAgainstQt[works],
                  "<= 1.5 x Qt, same pages, beside it");
        if (qt > 0) {
            const double deflate = TimeOf("QtDeflate/level6/" + n);
            std::printf("  Qt's writer, same pages %.0f ms: deflate at its level %.0f ms (level 1: %.0f ms), "
                        "page buffer growth %.0f ms\n",
                        qt, deflate, TimeOf("QtDeflate/level1/" + n), TimeOf("QtPageBufferGrowth/" + n));
        }
    }
    return 0;
}
