// What an edit costs in the estimate view as the estimate grows: generated
// estimates of 5,000 and 50,000 works (8 cost records a work) opened from a
// file into a view. Each row is printed with its ratio to its goal (a ratio
// at most 1 meets it):
// - an amount edit committed, the first after opening and in steady state,
//   and against the same edit with the undo history off;
// - one undo step;
// - pasting 500 items, against inserting the same items alone;
// - a cost record's count edit committed.
#include "bench/EstimateViewSetup.h"
#include "bench/MedianTime.h"
#include "bench/TimeCollector.h"
#include "core/gui/XmlWidgets.h"
#include "document/UndoHistory.h"
#include "platform/Profile.h"
#include "shell/controls/InPlaceSupport.h"
#include "view/CostRecordList.h"
#include "view/ViewResourceIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QTemporaryDir *g_folder = nullptr;

QString EstimatePath(int works)
{
    const QString path = g_folder->filePath(QStringLiteral("works%1.vrv").arg(works));
    if (!QFileInfo::exists(path))
        WriteEstimate(path, EstimateShape{works / 25, works, 8, 0, 1});
    return path;
}

// The estimate opened from its file into a view, the middle work selected.
struct CSetup
{
    explicit CSetup(int works) : doc(std::make_unique<CVelmDoc>())
    {
        if (!doc->OpenDocumentFile(EstimatePath(works)))
            return;
        view = std::make_unique<CVelmView>();
        ShowInView(*view, doc.get());
        work = MiddleWork(*doc);
        SelectRow(*view, work);
    }
    ~CSetup()
    {
        view.reset();
        doc.reset();
    }
    bool Ok() const { return view && work != 0 && view->GetCurrentItemType() == 0; }
    // The amount field edited and committed, as typing and leaving it does.
    bool CommitAmount(int n)
    {
        auto *formula = view->findChild<QLineEdit *>(QString::number(kIdcAmountFormula));
        const QString text = QString::number(2 + n % 7);
        formula->setText(text);
        emit formula->textEdited(text);
        emit formula->editingFinished();
        return view->UpdateData(true);
    }
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CVelmView> view;
    int work = 0;
};

// One view per size at a time: a 50,000-work estimate holds a lot.
std::unique_ptr<CSetup> g_setup;
int g_setupWorks = 0;

CSetup &Shared(int works)
{
    if (!g_setup || g_setupWorks != works) {
        g_setup.reset();
        g_setup = std::make_unique<CSetup>(works);
        g_setupWorks = works;
    }
    return *g_setup;
}

void DropShared()
{
    g_setup.reset();
    g_setupWorks = 0;
}

void BM_EditFirst(benchmark::State &state)
{
    DropShared();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<CSetup>(int(state.range(0)));
        if (!s->Ok()) {
            state.SkipWithError("no work selected");
            break;
        }
        state.ResumeTiming();
        if (!s->CommitAmount(1))
            state.SkipWithError("the edit was not stored");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_EditSteady(benchmark::State &state)
{
    CSetup &s = Shared(int(state.range(0)));
    if (!s.Ok())
        return state.SkipWithError("no work selected");
    int i = 0;
    s.CommitAmount(i++);
    for (auto _ : state)
        if (!s.CommitAmount(i++))
            state.SkipWithError("the edit was not stored");
}

// The ratio of an edit with undo to one without: blocks of edits taken in
// turn, so that both see the machine alike; a machine whose speed drifts
// between two separate runs would skew the ratio of their times.
std::map<int, double> g_undoRatio;

double TimeEdits(CSetup &s, int &i, int edits)
{
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < edits; ++n)
        if (!s.CommitAmount(i++))
            return -1;
    return double(timer.nsecsElapsed());
}

void SetUndoCount(bool off)
{
    if (off)
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("undo_count"), 0);
    else
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("undo_count"));
}

void BM_EditAgainstNoUndo(benchmark::State &state)
{
    const int works = int(state.range(0));
    CSetup &s = Shared(works);
    if (!s.Ok())
        return state.SkipWithError("no work selected");
    constexpr int kEdits = 16;
    int i = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        // Each side's first edit goes untimed: the history starts over
        // when undo comes back on.
        s.CommitAmount(i++);
        const double with = TimeEdits(s, i, kEdits);
        SetUndoCount(true);
        s.CommitAmount(i++);
        const double without = TimeEdits(s, i, kEdits);
        SetUndoCount(false);
        if (with <= 0 || without <= 0) {
            state.SkipWithError("the edit was not stored");
            break;
        }
        ratios.push_back(with / without);
    }
    if (ratios.empty())
        return;
    g_undoRatio[works] = MedianOf(ratios);
    state.counters["ratio"] = g_undoRatio[works];
}

void BM_UndoStep(benchmark::State &state)
{
    CSetup &s = Shared(int(state.range(0)));
    if (!s.Ok())
        return state.SkipWithError("no work selected");
    s.CommitAmount(5);
    bool undo = true;
    for (auto _ : state) {
        if (!s.view->UndoRedo(undo, 1))
            state.SkipWithError("no step");
        undo = !undo;
    }
    if (!undo)
        s.view->UndoRedo(false, 1);
}

// Pasted after the middle work; a fresh view each time, so that the
// estimate does not grow from run to run. One paste goes first untimed:
// the first after a change of size grows the process's heap into fresh
// pages, which the bare inserts pay once over a hundred runs and these
// three runs would pay in one.
void BM_Paste500(benchmark::State &state)
{
    DropShared();
    {
        CSetup warm(int(state.range(0)));
        if (warm.Ok())
            warm.view->PasteItemsBlock(FirstWorksBlock(*warm.doc));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<CSetup>(int(state.range(0)));
        const QByteArray block = FirstWorksBlock(*s->doc);
        state.ResumeTiming();
        if (s->view->PasteItemsBlock(block) != 500)
            state.SkipWithError("the items were not pasted");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_InsertCopiesAlone(benchmark::State &state)
{
    DropShared();
    auto doc = std::make_unique<CVelmDoc>();
    if (!doc->OpenDocumentFile(EstimatePath(int(state.range(0)))))
        return state.SkipWithError("not opened");
    const std::vector<pugi::xml_node> works = FirstWorks(*doc);
    const pugi::xml_node parent = doc->GetItemById(MiddleWork(*doc)).parent();
    std::vector<int> copies;
    copies.reserve(works.size());
    for (auto _ : state) {
        for (pugi::xml_node work : works)
            copies.push_back(doc->InsertNodeCopy(work, parent, true).attribute("id").as_int());
        // The copies go again, so that every run inserts into the same estimate.
        state.PauseTiming();
        for (int id : copies)
            if (!doc->DeleteNode(id))
                return state.SkipWithError("a copy was not removed");
        copies.clear();
        state.ResumeTiming();
    }
}

void BM_CostRecordEdit(benchmark::State &state)
{
    CSetup &s = Shared(int(state.range(0)));
    if (!s.Ok() || !s.view->GetCostRecords())
        return state.SkipWithError("no work selected");
    InPlaceEditNotify notify;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = 0;
    notify.subItem = s.view->GetCostRecords()->ColumnOfField(CCostRecordList::fCount);
    notify.endKey = VK_RETURN;
    // The document outlives a run; a count that repeats the last one stores nothing.
    static int i = 0;
    for (auto _ : state) {
        notify.text = QString::number(2 + (i++ % 7));
        if (!s.view->EndCostRecordEdit(notify))
            state.SkipWithError("the edit was not stored");
    }
}

std::map<std::string, double> g_timeOf;

// By name and size, whatever else the run's name carries (its iterations).
double TimeOf(const char *name, int works)
{
    const std::string key = std::string(name) + "/" + std::to_string(works);
    for (const auto &[run, time] : g_timeOf)
        if (run == key || run.rfind(key + "/", 0) == 0)
            return time;
    return -1;
}

void Row(const char *label, double measured, double goal, const char *unit)
{
    if (measured < 0 || goal <= 0)
        return;
    std::printf("%-52s %10.2f %s  goal %-8.2f ratio to goal %.2f\n", label, measured, unit, goal, measured / goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    // A profile of its own: the no-undo run writes undo_count.
    SetProfileFolder(folder.filePath(QStringLiteral("profile")));

    const auto add = [](const char *name, void (*function)(benchmark::State &), int iterations) {
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
        b->Arg(5000)->Arg(50000);
        if (iterations > 0)
            b->Iterations(iterations);
    };
    add("EditFirst", BM_EditFirst, 3);
    add("EditSteady", BM_EditSteady, 0);
    add("EditAgainstNoUndo", BM_EditAgainstNoUndo, 0);
    add("UndoStep", BM_UndoStep, 0);
    add("CostRecordEdit", BM_CostRecordEdit, 0);
    add("Paste500", BM_Paste500, 3);
    add("InsertCopiesAlone", BM_InsertCopiesAlone, 0);
    RunCollecting(argc, argv, g_timeOf);
    DropShared();

    std::printf("\n");
    for (int works : {5000, 50000}) {
        std::printf("%d works:\n", works);
        Row("  edit committed, first after opening", TimeOf("EditFirst", works), 20, "ms");
        Row("  edit committed, steady state", TimeOf("EditSteady", works), 20, "ms");
        if (g_undoRatio.count(works))
            Row("  steady edit against the edit without undo", g_undoRatio[works], 1.5, "x ");
        Row("  one undo step", TimeOf("UndoStep", works), 50, "ms");
        if (TimeOf("Paste500", works) > 0 && TimeOf("InsertCopiesAlone", works) > 0)
            Row("  paste 500 items against the bare inserts",
                TimeOf("Paste500", works) / TimeOf("InsertCopiesAlone", works), 3, "x ");
        Row("  cost-record count edit committed", TimeOf("CostRecordEdit", works), 20, "ms");
    }
    return 0;
}
