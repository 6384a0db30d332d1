// The schedule dialog on the generated estimate (5,000 works in 100
// categories of 50) with a schedule over 366 days: the rows of one visible
// page rebuilt in both lists, one timeline page painted, and a category's
// days set with its reschedule.

#include "bench/GeneratedEstimate.h"
#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "records/ScheduleSettings.h"
#include "tracking/ScheduleEdits.h"
#include "tracking/gui/ScheduleDlg.h"
#include "tracking/gui/ScheduleTimelineCtrl.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Built once in main before any benchmark runs. All three benchmarks share its dialog, so each one
// sees the state the one before it left. category stays null when a step fails.
struct ScheduleSetup
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CScheduleDlg> dialog;
    CScheduleItem *category = nullptr;

    ScheduleSetup()
    {
        EstimateShape shape;
        shape.categories = 100;
        // The schedule runs from 2024-01-01 to start + 365. Counted inclusively, that is 366 days,
        // the whole leap year.
        doc = LoadGeneratedEstimate(shape, [](pugi::xml_document &dom) {
            CScheduleSettings settings;
            settings.date_start = DayNumber(QDate(2024, 1, 1));
            settings.date_end = settings.date_start + 365;
            settings.generate = 1;
            settings.Save(dom);
        });
        if (!doc)
            return;
        dialog = std::make_unique<CScheduleDlg>(doc.get());
        // A fixed size keeps the visible page, and with it the rows rebuilt and the columns
        // painted, the same on every run.
        dialog->resize(1600, 900);
        if (!dialog->OnInitDialog()) {
            std::fprintf(stderr, "the schedule did not open\n");
            return;
        }
        dialog->show();
        CTreeListItemsCtrl *tree = dialog->GetGrid()->GetTree();
        // The second category, open, at the top of the page.
        QTreeWidgetItem *second = tree->topLevelItem(1);
        tree->expandItem(second);
        tree->scrollToItem(second, QAbstractItemView::PositionAtTop);
        // Pending events are processed so that the expand and the scroll take effect before
        // RefreshRows rebuilds the visible rows.
        QApplication::processEvents();
        dialog->RefreshRows(true);
        category = dialog->GetModel().GetItem(CTreeListItemsCtrl::ToTreeItem(second), true);
    }
};

std::unique_ptr<ScheduleSetup> g_setup;

void BM_RefreshRows(benchmark::State &state)
{
    for (auto _ : state)
        g_setup->dialog->RefreshRows(true);
    // The rows counter is the list's item count after the last refresh.
    state.counters["rows"] = g_setup->dialog->GetList()->GetItemCount();
}

void BM_PaintTimelinePage(benchmark::State &state)
{
    QWidget *viewport = g_setup->dialog->GetTimeline()->viewport();
    // The pixmap is allocated once at the viewport's size, so the loop times only render.
    QPixmap page(viewport->size());
    for (auto _ : state)
        viewport->render(&page);
    state.counters["columns"] = g_setup->dialog->GetTimeline()->GetColumnCount();
}

void BM_SetCategoryDays(benchmark::State &state)
{
    CScheduleModel &model = g_setup->dialog->GetModel();
    CScheduleItem *category = g_setup->category;
    if (!category) {
        state.SkipWithError("no category");
        return;
    }
    CScheduleEditor editor(model);
    int days = 20;
    for (auto _ : state) {
        // The days alternate 30, 20, 30 and so on, so every iteration is a real change. Setting
        // the same value again would measure nothing.
        days = days == 20 ? 30 : 20;
        editor.SetWorkingDays(category, days);
        // The reschedule starts from the category's own tree item, as after a user's edit.
        model.Reschedule(category->m_hTreeItem);
    }
    state.counters["works"] = double(model.ScheduledChildren(category, false).size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before ScheduleSetup creates widgets.
    QApplication app(argc, argv);
    g_setup = std::make_unique<ScheduleSetup>();
    benchmark::RegisterBenchmark("RefreshRows", BM_RefreshRows)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("PaintTimelinePage", BM_PaintTimelinePage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SetCategoryDays", BM_SetCategoryDays)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The setup is freed while app still exists, so the dialog is destroyed before the
    // QApplication.
    g_setup.reset();
    return 0;
}
