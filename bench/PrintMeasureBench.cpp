// Measuring a large printout: the three measuring passes of pagination
// (natural, wrapped, wrapped again after the width corrections) over a
// table shaped like the detailed printout of 2,000 works (12,000 rows of
// 19 columns), against one bare pass of QFontMetrics::boundingRect over
// the same texts with one ready-made font. Goal: the three passes take at
// most twice the bare pass.
#include "core/Numbers.h"
#include "print/MeasureContext.h"
#include "print/PrintTable.h"
#include "records/PrintStyles.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kWorks = 2000;
constexpr int kResourcesPerWork = 5;
constexpr int kColumns = 19;
constexpr int kDpi = 600;
// A4 landscape less the margins, at 600 dpi.
constexpr int kTableWidth = 6400;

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

// The detailed printout's body: a header row, then per work its row and
// the rows of its resources; numbers of every size in the money columns.
std::unique_ptr<CPrintTable> MakeTable()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amount(0.01, 2500);
    std::uniform_real_distribution<double> money(0.5, 250000);
    auto table = std::make_unique<CPrintTable>(kColumns, kTableWidth, 2);
    table->m_defaultStyle = PrintStyle::ITEM;
    table->SetColumnWidth(0, 260);
    CPrintTableRow *header = table->AddRow();
    header->m_isHeader = 1;
    header->m_style = PrintStyle::ITEM_TITLE;
    const char *const headings[kColumns] = {"Nr.",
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
    for (int j = 0; j < kColumns; ++j)
        header->SetCellText(j, QString::fromUtf8(headings[j]));
    int number = 0;
    for (int w = 0; w < kWorks; ++w) {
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
    return table;
}

QImage Device()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kDpi / 0.0254));
    return image;
}

// The measuring of pagination's layout step, on a context made for the run.
void BM_ThreePasses(benchmark::State &state)
{
    const std::unique_ptr<CPrintTable> table = MakeTable();
    QImage device = Device();
    for (auto _ : state) {
        CMeasureContext dc(&device);
        table->ComputeSpans();
        table->ApplyStyleMargins();
        table->MeasureCells(dc, false, true);
        table->DistributeWidth(0, -1);
        table->MeasureCells(dc, true, false);
        table->ComputeColumnExtents(kDpi);
        table->EnforceMinimumWidths(0, -1);
        table->ShrinkToNaturalWidths();
        table->MeasureCells(dc, true, false);
        state.counters["shaped"] = dc.TextsShaped();
    }
    state.SetItemsProcessed(state.iterations() * table->GetRowCount());
}

// Every cell's text measured once with one font made beforehand.
void BM_BarePass(benchmark::State &state, bool wrapped)
{
    const std::unique_ptr<CPrintTable> table = MakeTable();
    QImage device = Device();
    const QFontMetrics metrics(CreateStyleFont(PrintStyle::ITEM, 186, kDpi), &device);
    const QRect box(0, 0, kTableWidth / kColumns, 0);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const auto &row : table->m_rows)
            for (const auto &cell : row->m_cells)
                if (cell)
                    sum += wrapped ? metrics.boundingRect(box, Qt::TextWordWrap, cell->m_text).height()
                                   : metrics.boundingRect(cell->m_text).width();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * table->GetRowCount());
}

std::map<std::string, double> g_timeOf;

class CCollect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions the median stands for the benchmark.
        for (const Run &run : runs)
            if (!run.error_occurred && run.iterations > 0 &&
                (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
                g_timeOf[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Numbers group their digits with a no-break space, as the program's do.
    LoadGroupSeparator();
    benchmark::RegisterBenchmark("ThreePasses", BM_ThreePasses)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BarePass/boundingRect", [](benchmark::State &s) { BM_BarePass(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BarePass/boundingRect-wrapped", [](benchmark::State &s) { BM_BarePass(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    CCollect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto three = g_timeOf.find("ThreePasses/real_time");
    std::printf("\nThree measuring passes as a multiple of one bare pass (goal: at most 2):\n");
    for (const char *bare : {"BarePass/boundingRect/real_time", "BarePass/boundingRect-wrapped/real_time"}) {
        const auto it = g_timeOf.find(bare);
        if (three != g_timeOf.end() && it != g_timeOf.end())
            std::printf("  %-40s %8.1f ms  three passes %8.1f ms  ratio %.2f\n", bare, it->second, three->second,
                        three->second / it->second);
    }
    return 0;
}
