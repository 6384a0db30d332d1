// The import component's reading against a bare read of the same cells with
// the same reader, for a generated 10,000-row, 12-column XLSX and CSV, and
// the estimate import of 10,000 and 50,000 rows (insertion, renumbering,
// recalculation), which must grow linearly.
#include "bench/EstimateViewSetup.h"
#include "bench/MedianTime.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "exchange/ImportEngine.h"
#include "exchange/SpreadsheetReader.h"
#include "platform/PluginLoader.h"
#include "shell/common/CommandRegistry.h"
#include "view/VelmView.h"
#include "view/VelmViewImport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 12;

QString g_xlsx, g_csv;
// The spreadsheets of the estimate import by their number of rows.
std::map<int, QString> g_importXlsx;

// Row r: number, code, name, unit, quantity, four unit prices, resource
// price (empty), resource unit (empty), comment.
QString CellText(int r, int c)
{
    switch (c) {
    case 0:
        return QString::number(r);
    case 1:
        return QStringLiteral("K-%1").arg(r);
    case 2:
        return QStringLiteral("Darbs numur %1 ar garāku nosaukumu").arg(r);
    case 3:
        return QStringLiteral("m2");
    case 11:
        return QStringLiteral("piezīme %1").arg(r % 97);
    default:
        return QString();
    }
}

double CellNumber(int r, int c)
{
    return c == 4 ? 1 + r % 13 : c >= 5 && c <= 8 ? 0.5 + (r * (c - 3)) % 40 : 0;
}

void WriteFiles(const QString &xlsx, const QString &csvPath, int rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(xlsx).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Darbi");
    QByteArray csv = "Nr;Kods;Nosaukums;Mērv.;Apjoms;Alga;Mat.;Meh.;Citi;Res.;Mērv.;Piezīme\n";
    for (int r = 1; r <= rows; ++r) {
        QStringList line;
        for (int c = 0; c < kColumns; ++c) {
            const QString text = CellText(r, c);
            if (c >= 4 && c <= 8) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), CellNumber(r, c), nullptr);
                line << QString::number(CellNumber(r, c)).replace(u'.', u',');
            } else {
                if (!text.isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
                line << text;
            }
        }
        csv += line.join(u';').toUtf8() + '\n';
    }
    workbook_close(book);
    if (csvPath.isEmpty())
        return;
    QFile file(csvPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv);
}

bool ReadCells(const QString &path)
{
    CSpreadsheetReader reader;
    CSheetCells cells;
    if (!reader.Open(path) || !reader.ReadSheet(0, cells) || cells.RowCount() != kRows + 1)
        return false;
    benchmark::DoNotOptimize(cells.CellCount());
    return true;
}

void BareRead(benchmark::State &state, const QString &path)
{
    for (auto _ : state)
        if (!ReadCells(path))
            state.SkipWithError("the file was not read");
}

ComPtr<IImportEngine> Engine(const QString &path)
{
    ComPtr<IImportEngine> engine;
    if (CPluginLoader::Instance().CreateInstance(kClsidImportEngine, engine) != S_OK || !engine)
        return nullptr;
    QString params;
    engine->SelectScenario(1);
    engine->GetScenarioParams(1, &params);
    pugi::xml_document doc;
    doc.load_string(params.toUtf8().constData());
    doc.child("scenario_params").append_attribute("file_path").set_value(path.toUtf8().constData());
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    engine->SetScenarioParams(QString::fromStdString(text.str()));
    return engine;
}

// Each import's time against a bare read of the same file made just after
// it, by the file's path: two times taken apart drift with the machine.
std::map<QString, double> g_againstRead;

void ImportData(benchmark::State &state, const QString &path)
{
    ComPtr<IImportEngine> engine = Engine(path);
    if (!engine) {
        state.SkipWithError("no import component");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer import;
        import.start();
        pugi::xml_document result;
        if (engine->ImportData(&result) != S_OK ||
            std::distance(result.child("import_data").begin(), result.child("import_data").end()) != kRows)
            state.SkipWithError("the rows were not imported");
        const double importNs = double(import.nsecsElapsed());
        state.PauseTiming();
        QElapsedTimer read;
        read.start();
        if (ReadCells(path))
            ratios.push_back(importNs / std::max(1.0, double(read.nsecsElapsed())));
        state.ResumeTiming();
    }
    g_againstRead[path] = MedianOf(ratios);
}

// A fresh copy of the sample estimate in its view.
struct CFreshView
{
    CFreshView() : doc(std::make_unique<CVelmDoc>())
    {
        doc->OpenDocumentFile(QCoreApplication::applicationDirPath() + QStringLiteral("/samples/sample_estimate.vrv"));
        doc->RecordUndo(uaOpenDocument);
        view = std::make_unique<CVelmView>();
        ShowInView(*view, doc.get());
    }
    // The view goes before its document.
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CVelmView> view;
};

// What the estimate import took, by its number of rows: the first in the
// process, and the median of the runs.
struct CImportTimes
{
    double first = -1;
    double median = -1;
};
std::map<int, CImportTimes> g_importTimes;
double g_growth = -1;

// What first touching memory the process has not used before costs on this
// machine, in ms a MB: the first import of a size pays it for the memory by
// which it grows the heap. A virtual machine may pay many times what the
// same memory costs once touched.
double FreshMemoryMsPerMb()
{
    constexpr size_t kMegabytes = 64;
    std::unique_ptr<char[]> block(new char[kMegabytes << 20]);
    QElapsedTimer timer;
    timer.start();
    for (size_t at = 0; at < kMegabytes << 20; at += 4096)
        block[at] = 1;
    benchmark::DoNotOptimize(block.get());
    return double(timer.nsecsElapsed()) / 1e6 / double(kMegabytes);
}

// Each run imports 10,000 rows and then 50,000, each into a fresh copy of
// the sample estimate; the growth exponent is the median of the runs'. The
// sizes take turns so that a machine whose speed drifts skews neither.
// One import of each size goes first and is timed apart: the first of a
// size grows the process's heap into fresh pages, which the kernel clears,
// while a smaller import lives in memory the setup freed.
void EstimateImport(benchmark::State &state)
{
    constexpr int kSizes[] = {10000, 50000};
    std::map<int, XmlDocPtr> data;
    for (int rows : kSizes) {
        data[rows] = XmlNewDocument();
        ComPtr<IImportEngine> engine = Engine(g_importXlsx[rows]);
        if (!engine || engine->ImportData(data[rows].get()) != S_OK)
            return state.SkipWithError("no import component");
    }
    int rows = 0;
    Commands().Register(kCmdImport, [&](const CCommandContext &) {
        CCommandResult result(1);
        result.data = data[rows];
        return result;
    });
    const auto importRows = [&](int count) {
        rows = count;
        CFreshView fresh;
        QElapsedTimer timer;
        timer.start();
        return RunViewImport(*fresh.view) ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
    };
    for (int count : kSizes)
        g_importTimes[count].first = importRows(count);
    std::map<int, std::vector<double>> times;
    std::vector<double> growth;
    // The run's own time holds the fresh copies made; the counters do not.
    for (auto _ : state) {
        for (int count : kSizes) {
            const double ms = importRows(count);
            if (ms < 0) {
                state.SkipWithError("the import failed");
                break;
            }
            times[count].push_back(ms);
        }
        if (times[kSizes[0]].size() == times[kSizes[1]].size())
            growth.push_back(std::log(times[kSizes[1]].back() / times[kSizes[0]].back()) / std::log(5.0));
    }
    Commands().Unregister(kCmdImport);
    for (int count : kSizes) {
        g_importTimes[count].median = MedianOf(times[count]);
        state.counters[std::to_string(count) + " ms"] = g_importTimes[count].median;
    }
    g_growth = MedianOf(growth);
    state.counters["exponent"] = g_growth;
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_xlsx = folder.filePath(QStringLiteral("rows.xlsx"));
    g_csv = folder.filePath(QStringLiteral("rows.csv"));
    WriteFiles(g_xlsx, g_csv, kRows);
    for (int rows : {10000, 50000}) {
        g_importXlsx[rows] = folder.filePath(QStringLiteral("import%1.xlsx").arg(rows));
        WriteFiles(g_importXlsx[rows], QString(), rows);
    }
    benchmark::RegisterBenchmark("BareReadXlsx", [](benchmark::State &s) { BareRead(s, g_xlsx); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ImportDataXlsx", [](benchmark::State &s) { ImportData(s, g_xlsx); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BareReadCsv", [](benchmark::State &s) { BareRead(s, g_csv); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ImportDataCsv", [](benchmark::State &s) { ImportData(s, g_csv); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("EstimateImport", EstimateImport)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(9);
    RunCollecting(argc, argv, g_timeOf);

    std::printf("\n");
    for (const auto &[kind, path] : {std::pair("Xlsx", g_xlsx), std::pair("Csv", g_csv)}) {
        const auto ratio = g_againstRead.find(path);
        if (ratio != g_againstRead.end() && ratio->second > 0)
            std::printf("%-58s %.2f (goal: at most 2.0)\n",
                        (std::string("Importing the ") + kind + " rows, against reading the cells:").c_str(),
                        ratio->second);
    }
    const auto times = [](int rows) {
        const auto found = g_importTimes.find(rows);
        return found != g_importTimes.end() && found->second.median > 0 ? found->second : CImportTimes();
    };
    const CImportTimes small = times(10000), large = times(50000);
    if (small.median > 0)
        std::printf("%-58s %.0f ms (the first in the process: %.0f ms)\n",
                    "Importing 10,000 rows into an estimate:", small.median, small.first);
    if (large.median > 0)
        std::printf("%-58s %.0f ms (goal: under 500 ms, ratio to goal %.2f; the first in the process: %.0f ms)\n",
                    "Importing 50,000 rows into an estimate:", large.median, large.median / 500, large.first);
    if (small.first > 0 || large.first > 0)
        std::printf("%-58s %.2f ms a MB\n", "Memory first touched, on this machine:", FreshMemoryMsPerMb());
    if (g_growth > 0)
        std::printf("%-58s %.2f (goal: at most 1.1, ratio to goal %.2f)\n",
                    "Growth exponent from 10,000 to 50,000 rows:", g_growth, g_growth / 1.1);
    return 0;
}
