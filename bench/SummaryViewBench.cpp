// The summary-estimate view over 20 generated part files of 500 works: the
// refresh after a part was moved (the part files answered from the view's
// cache) against filling the rows from part data already read. The ratio
// comes last.

#include "bench/EstimateViewSetup.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "docdialogs/VelmViewMultiple.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kParts = 20;

// rows holds part data read once in the constructor. FillRows reuses it, so that benchmark times
// only filling, not reading. A failed step leaves doc and view null or rows short.
struct CSetup
{
    QTemporaryDir folder;
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CVelmViewMultiple> view;
    std::vector<CSummaryPartDisplay> rows;

    CSetup()
    {
        // The multi-part document lists one item per part, with its order, title and file path in
        // the temporary folder.
        QByteArray xml = "<data_file type=\"multi\"><general><document nr=\"1\"/></general>";
        for (int i = 0; i < kParts; ++i) {
            const QString path = folder.filePath(QStringLiteral("part%1.vrv").arg(i));
            // The last field is i + 1, so each part's shape differs from every other part's. A
            // part that cannot be written ends the constructor before doc and view are made.
            if (!WriteEstimate(path, EstimateShape{20, 500, 8, 0, uint32_t(i + 1)}))
                return;
            xml += "<item order=\"" + QByteArray::number(i) + "\" title=\"Daļa " + QByteArray::number(i) +
                   "\" file=\"" + path.toUtf8() + "\"/>";
        }
        xml += "</data_file>";
        XmlDocPtr dom = MakeXmlDoc();
        if (!XmlLoadXml(dom.get(), xml))
            return;
        doc = std::make_unique<CVelmDoc>();
        doc->SetDom(dom);
        view = std::make_unique<CVelmViewMultiple>();
        ShowInView(*view, doc.get(), QSize(900, 500));
        rows = ReadSummaryParts(dom->child("data_file"), view->GetPartCache());
    }
};

std::unique_ptr<CSetup> g_setup;

// The setup is built lazily on first use and shared by both benchmarks.
CSetup &Setup()
{
    if (!g_setup)
        g_setup = std::make_unique<CSetup>();
    return *g_setup;
}

void BM_FillRows(benchmark::State &state)
{
    CSetup &s = Setup();
    // Requiring exactly kParts rows skips the benchmark unless every part was read.
    if (!s.view || s.rows.size() != size_t(kParts))
        return state.SkipWithError("no summary");
    for (auto _ : state)
        s.view->FillRows(s.rows);
}

void BM_RefreshAfterMove(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.view)
        return state.SkipWithError("no summary");
    for (auto _ : state) {
        // Swapping parts 3 and 4 each iteration flips them back and forth, so every other
        // iteration restores the original order.
        s.view->SwapPartOrder(3, 4);
        s.view->RefreshPartsList();
    }
    // files_read shows how many part files the cache actually read, which tells whether the
    // refreshes were answered from the cache.
    state.counters["files_read"] = s.view->GetPartCache().GetReadCount();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("FillRows", BM_FillRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("RefreshAfterMove", BM_RefreshAfterMove)->Unit(benchmark::kMicrosecond)->UseRealTime();
    std::map<std::string, double> times;
    // The collector strips the "/real_time" suffix, so the times are found under "FillRows" and
    // "RefreshAfterMove".
    RunCollecting(argc, argv, times);
    g_setup.reset();
    // The ratio is printed only when both times exist and FillRows is above 0, which rules out
    // division by zero. For example, 120 µs over 100 µs prints 1.20, exactly at the goal.
    if (times.count("FillRows") && times.count("RefreshAfterMove") && times["FillRows"] > 0)
        std::printf("\n%-58s %.2f (goal: at most 1.2)\n",
                    "Refresh after a move, against filling the rows:", times["RefreshAfterMove"] / times["FillRows"]);
    return 0;
}
