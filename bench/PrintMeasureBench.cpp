// Measuring a large printout: the three measuring passes of pagination
// (natural, wrapped, wrapped again after the width corrections) over a
// table shaped like the detailed printout of 2,000 works (12,000 rows of
// 19 columns), against one bare pass of QFontMetrics::boundingRect over
// the same texts with one ready-made font. Goal: the three passes take at
// most twice the bare pass.
#include "bench/ReportSetup.h"
#include "bench/TimeCollector.h"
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

namespace {

constexpr int kWorks = 2000;
constexpr int kColumns = kDetailedColumns;
constexpr int kDpi = 600;
// A4 landscape less the margins, at 600 dpi.
constexpr int kTableWidth = 6400;

// The detailed printout's body: a header row, then per work its row and
// the rows of its resources; numbers of every size in the money columns.
std::unique_ptr<CPrintTable> MakeTable()
{
    auto table = std::make_unique<CPrintTable>(kColumns, kTableWidth, 2);
    FillDetailedTable(*table, kWorks, 260);
    return table;
}

// The measuring of pagination's layout step, on a context made for the run.
void BM_ThreePasses(benchmark::State &state)
{
    const std::unique_ptr<CPrintTable> table = MakeTable();
    QImage device = MetricsImage(kDpi);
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
    QImage device = MetricsImage(kDpi);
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
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::WholeName);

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
