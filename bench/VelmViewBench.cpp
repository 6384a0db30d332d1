// The estimate view on the generated estimate of 5,000 works: committing
// an edited amount (write-back, undo step, invalidation, the information
// list with its full calculation, the cost summary) against the 20 ms of an
// edit, with recording the same edit in the undo history alone beside it;
// selecting another work (its fields, its eight records, the summary)
// against the 50 ms of an interactive step.
#include "bench/EstimateViewSetup.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const EstimateShape kLarge{200, 5000, 8, 1};

// Two works far apart in the tree.
std::vector<int> SomeWorks(CVelmDoc &doc)
{
    std::vector<int> works;
    for (const pugi::xpath_node &x : XmlSelectNodes(*doc.GetDom(), "//item[@type='0']"))
        works.push_back(LeadingInt(x.node().attribute("id").value()));
    return {works[works.size() / 3], works[works.size() * 2 / 3]};
}

struct CViewSetup
{
    CViewSetup() : doc(LoadGeneratedEstimate(kLarge))
    {
        ShowInView(view, doc.get());
        works = SomeWorks(*doc);
    }
    void Select(int id) { SelectRow(view, id); }
    std::unique_ptr<CVelmDoc> doc;
    CVelmView view;
    std::vector<int> works;
};

std::unique_ptr<CViewSetup> g_setup;

CViewSetup &Setup()
{
    if (!g_setup)
        g_setup = std::make_unique<CViewSetup>();
    return *g_setup;
}

void BM_CommitAmountEdit(benchmark::State &state)
{
    CViewSetup &s = Setup();
    s.Select(s.works[0]);
    auto *formula = s.view.findChild<QLineEdit *>(QString::number(kIdcAmountFormula));
    int i = 0;
    for (auto _ : state) {
        const QString text = QString::number(2 + (i++ % 7));
        formula->setText(text);
        emit formula->textEdited(text);
        emit formula->editingFinished();
        if (!s.view.UpdateData(true))
            state.SkipWithError("the edit was not stored");
    }
}

void BM_RecordAmountEditAlone(benchmark::State &state)
{
    std::unique_ptr<CVelmDoc> doc = LoadGeneratedEstimate(kLarge);
    const pugi::xml_node work = doc->GetItemById(SomeWorks(*doc)[0]);
    int i = 0;
    for (auto _ : state) {
        XmlSetAttr(work, "amount", QString::number(2 + (i++ % 7)), true);
        doc->RecordUndo(uaItemEdit, LeadingInt(work.attribute("id").value()));
    }
}

void BM_SelectWork(benchmark::State &state)
{
    CViewSetup &s = Setup();
    int i = 0;
    for (auto _ : state) {
        s.Select(s.works[size_t(i++ % 2)]);
        if (s.view.GetCurrentItemType() != 0)
            state.SkipWithError("no work selected");
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("CommitAmountEdit", BM_CommitAmountEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("RecordAmountEditAlone", BM_RecordAmountEditAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SelectWork", BM_SelectWork)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunCollecting(argc, argv, g_timeOf);
    g_setup.reset();

    // Each row against the goal of its step (a ratio at most 1 meets it).
    // Recording the edit alone takes a fraction of a millisecond: it shows
    // what the commit adds, not a goal for it.
    std::printf("\n");
    const auto row = [](const char *label, double measured, double goal) {
        std::printf("%-52s %10.2f ms  goal %-8.2f ratio to goal %.2f\n", label, measured, goal, measured / goal);
    };
    if (const double commit = TimeOf(g_timeOf, "CommitAmountEdit"); commit > 0) {
        row("Committing an edit:", commit, 20);
        if (const double record = TimeOf(g_timeOf, "RecordAmountEditAlone"); record > 0)
            std::printf("%-52s %10.2f ms\n", "  the same edit recorded alone, for scale:", record);
    }
    if (const double select = TimeOf(g_timeOf, "SelectWork"); select > 0)
        row("Selecting another work:", select, 50);
    return 0;
}
