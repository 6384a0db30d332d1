// A cost record's count edited in the estimate view on the generated
// estimate of 5,000 works: committing the edit (the write, the item's
// recalculation, the row and summary refresh, the information list, the
// undo step) against its goal of 20 ms, and beside it the same edit
// recorded in the undo history alone. The undo step holds only what the
// edit changed, so recording it is a small part of the commit; their ratio
// is shown for scale, with no goal of its own.
#include "bench/EstimateViewSetup.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "shell/controls/InPlaceSupport.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

void BM_CommitCountEdit(benchmark::State &state)
{
    CEstimateViewSetup s;
    if (s.view.GetCurrentItemType() != 0 || !s.view.GetCostRecords()) {
        state.SkipWithError("no work selected");
        return;
    }
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = 0;
    notify.subItem = s.view.GetCostRecords()->ColumnOfField(CCostRecordList::fCount);
    notify.endKey = VK_RETURN;
    // The document outlives a run; a count that repeats the last one stores nothing.
    static int i = 0;
    for (auto _ : state) {
        notify.text = QString::number(2 + (i++ % 7));
        if (!s.view.EndCostRecordEdit(notify))
            state.SkipWithError("the edit was not stored");
    }
}

void BM_RecordCountEditAlone(benchmark::State &state)
{
    std::unique_ptr<CVelmDoc> doc = MakeLargeEstimate();
    const pugi::xml_node work = doc->GetItemById(MiddleWork(*doc));
    const pugi::xml_node record = work.child("subitem");
    int i = 0;
    for (auto _ : state) {
        XmlSetAttr(record, "count", QString::number(2 + (i++ % 7)), true);
        doc->RecordUndo(uaResourceEdit, LeadingInt(work.attribute("id").value()), 0);
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("CommitCountEdit", BM_CommitCountEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("RecordCountEditAlone", BM_RecordCountEditAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    RunCollecting(argc, argv, g_timeOf);

    std::printf("\n");
    const auto commit = g_timeOf.find("CommitCountEdit"), record = g_timeOf.find("RecordCountEditAlone");
    if (commit != g_timeOf.end() && record != g_timeOf.end()) {
        std::printf("%-58s %.2f ms (goal: under 20 ms, ratio to goal %.2f)\n",
                    "Committing a count edit:", commit->second, commit->second / 20);
        std::printf("%-58s %.3f ms (the commit is %.1f times that)\n",
                    "Recording the same edit in the undo history alone:", record->second,
                    commit->second / record->second);
    }
    return 0;
}
