// Repainting one screen page of an owner-drawn report list of 20,000 rows
// by 8 columns, with cell flags on every row, against the same page of a
// 200-row list, in the same run: painting must not depend on the row count.
#include "shell/controls/ListCtrlEx.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kColumns = 8;

// Builds a list of the given row count, with columns 4 to 7 right-aligned, and scrolls it so that
// the page starting at the middle row is shown. The setup stays outside the timed loop.
std::unique_ptr<CListCtrlEx> MakeList(int rows)
{
    auto list = std::make_unique<CListCtrlEx>();
    list->SetListStyle(0, LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    list->EnableOwnerDraw(true);
    list->EnableClickSort(true);
    list->EnableSortColumnColor(true);
    list->SetSortColumn(true, 2);
    for (int column = 0; column < kColumns; ++column)
        list->InsertColumn(column, QStringLiteral("Kolonna %1").arg(column), column >= 4 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                           110);
    list->SetColumnFlags(3, 1);
    for (int row = 0; row < rows; ++row) {
        list->InsertItem(row, QStringLiteral("%1.").arg(row + 1));
        list->SetItemData(row, 1000 + row);
        list->SetItemText(row, 1, QStringLiteral("Betona grīdas ieklāšana, pozīcija %1").arg(row));
        list->SetItemText(row, 2, QStringLiteral("m2"));
        for (int column = 3; column < kColumns; ++column)
            list->SetItemText(row, column, QString::number((row * 37 + column * 11) % 10000 / 100.0, 'f', 2));
        // Each row flags one cell in columns 1 to 6. For example, row 0 gets 1 on column 1, and
        // row 4 gets 0x010000 on column 5, since 4 % 3 is not 0.
        list->SetCellFlags(row, 1 + row % 6, row % 3 == 0 ? 1u : 0x010000u);
        list->SetCellFlags(row, 7, 0x040000);
    }
    list->resize(900, 600);
    list->show();
    // The page in the middle of the list, one row of it selected.
    const int top = rows / 2;
    // Bringing the page's last row into view before the top row leaves the page spanning top to
    // top + page − 1. qMin keeps that last row inside the list.
    list->EnsureVisible(qMin(rows - 1, top + list->GetCountPerPage() - 1), false);
    list->EnsureVisible(top, false);
    list->SetItemState(top + 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetEditColumn(4);
    // Lets the show, resize and scroll take effect before painting is measured.
    QApplication::processEvents();
    return list;
}

void BM_RepaintPage(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::unique_ptr<CListCtrlEx> list = MakeList(rows);
    // Every iteration renders into this one image. The painter is scoped to the loop body, so it
    // ends before the next render.
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        list->viewport()->render(&painter);
    }
    // The rows on one page, which should match for both sizes.
    state.counters["rows_painted"] = list->GetCountPerPage();
}

// Real time per run, keyed by the row-count argument and filled by CCollect.
std::map<int, double> g_timeOf;

class CCollect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Keeps only error-free iteration runs, not aggregates. The key is parsed from the
            // argument text, such as "200".
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration)
                g_timeOf[int(run.run_name.args.empty() ? 0 : std::stoi(run.run_name.args))] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("RepaintPage/rows", BM_RepaintPage)
        ->Arg(200)
        ->Arg(20000)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    CCollect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The ratio is printed only when both sizes ran. For example, 300 µs against 240 µs gives
    // 1.25.
    const auto small = g_timeOf.find(200), large = g_timeOf.find(20000);
    if (small != g_timeOf.end() && large != g_timeOf.end())
        std::printf("\nOne page of 20,000 rows as a multiple of one page of 200 rows (goal: at most 1.5): %.2f\n",
                    large->second / small->second);
    return 0;
}
