// The overhead lines page's preview and the wanted-total correction's
// calculation on the generated 5,000-work estimate, each against what it
// is built from: one full calculation of the estimate, and the bare steps
// of the correction (the deep copy, the cache rebuild, one solver pass on
// the copy). The ratios come last.

#include "bench/ActiveDocumentScope.h"
#include "bench/CalcMeasures.h"
#include "bench/GeneratedEstimate.h"
#include "bench/TimeCollector.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalCorrectionSolver.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "settings/TotalCorrectionDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

void AddIncomeLines(pugi::xml_document &dom)
{
    pugi::xml_node income = dom.child("data_file").child("general").child("income");
    const char *values[][3] = {{"0", "sal", "12"}, {"0", "mat", "8"}, {"1", nullptr, nullptr}, {"0", "oth", "5"}};
    int id = 1;
    for (const auto &v : values) {
        pugi::xml_node p = income.append_child("percentage");
        p.append_attribute("id") = id;
        p.append_attribute("order") = id - 1;
        p.append_attribute("name") = "Rinda";
        p.append_attribute("type") = v[0];
        if (v[1])
            p.append_attribute(v[1]) = v[2];
        ++id;
    }
}

struct CSetup
{
    // Messages answer themselves; the active document is the estimate.
    CUnattendedDocumentScope services{nullptr, true};
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    std::unique_ptr<COptionsPercentageDlg> page;
    double grandTotal = 0;

    CSetup()
    {
        doc = LoadGeneratedEstimate(EstimateShape(), AddIncomeLines);
        if (!doc)
            return;
        services.SetDocument(doc.get());
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        calc.UpdateAllSubcontractors();
        calc.Calculate();
        grandTotal = calc.FindTotalLine(tlkGrandTotal)->m_a.Total();
        page = std::make_unique<COptionsPercentageDlg>(&calc);
        page->SetDefaultsMode(false);
        page->resize(640, 480);
        page->show();
        page->OnSetActive();
    }
};

std::unique_ptr<CSetup> g_setup;
std::map<std::string, double> g_timeOf;

CSetup &Setup()
{
    if (!g_setup)
        g_setup = std::make_unique<CSetup>();
    return *g_setup;
}

void BM_FullCalculate(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.doc)
        return state.SkipWithError("no estimate");
    MeasureFullCalculation(state, s.calc);
}

// The lines loaded into the calculator, the ordinary, mode 2 and formal
// calculations, and the rows.
void BM_PreviewRefresh(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.doc)
        return state.SkipWithError("no estimate");
    s.page->GetIncomeLines().m_linesAlt = s.page->GetIncomeLines().m_lines;
    for (auto _ : state)
        s.page->RefreshPreview();
}

// What one calculation of the correction dialog is made of, bare: the deep
// copy of data_file into a document of its own (whose cache is rebuilt)
// and one solver pass over it.
void BM_CorrectionBareSteps(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.doc)
        return state.SkipWithError("no estimate");
    CVelmDoc copyDoc;
    std::unique_ptr<CDomEstimateTree> copyTree;
    CEstimateCalc copyCalc;
    for (auto _ : state) {
        XmlDocPtr copy = XmlNewDocument();
        copy->append_copy(s.doc->GetDom()->child("data_file"));
        copyDoc.SetDom(copy);
        copyTree = std::make_unique<CDomEstimateTree>(copyDoc);
        copyCalc.Attach(&copyDoc, copyTree.get());
        CTotalCorrectionSolver solver(&copyCalc, true, true, true, true);
        benchmark::DoNotOptimize(solver.Run(s.grandTotal * 1.05));
    }
}

void BM_CorrectionCalculate(benchmark::State &state)
{
    CSetup &s = Setup();
    if (!s.doc)
        return state.SkipWithError("no estimate");
    CTotalCorrectionDlg dialog;
    dialog.SetCalculator(&s.calc);
    dialog.show();
    dialog.findChild<QLineEdit *>(QString::number(kIdcWantedTotal))
        ->setText(QString::number(s.grandTotal * 1.05, 'f', 2));
    for (auto _ : state)
        dialog.OnCalculate();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("FullCalculate", BM_FullCalculate)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("PreviewRefresh", BM_PreviewRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("CorrectionBareSteps", BM_CorrectionBareSteps)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("CorrectionCalculate", BM_CorrectionCalculate)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    RunCollecting(argc, argv, g_timeOf, CRealTimeCollector::Key::Registered);
    g_setup.reset();

    std::printf("\n");
    auto ratio = [](const char *a, const char *b, const char *text, double goal) {
        const auto x = g_timeOf.find(a), y = g_timeOf.find(b);
        if (x != g_timeOf.end() && y != g_timeOf.end() && y->second > 0)
            std::printf("%-58s %.2f (goal: at most %.1f)\n", text, x->second / y->second, goal);
    };
    ratio("PreviewRefresh", "FullCalculate", "Preview refresh, against one full calculation:", 3.5);
    ratio("CorrectionCalculate", "CorrectionBareSteps", "Correction's calculation, against its bare steps:", 1.3);
    return 0;
}
