// The report build: what the print job asks of the report engine for each
// print kind and document, what it hands the scenario, and its errors.
#include "PrintTestSupport.h"
#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "document/EstimateTree.h"
#include "platform/PluginLoader.h"
#include "plugins/TestScenarios.h"

#include <gtest/gtest.h>

namespace {

// A print job over the active document, with the engine recording.
class PrintJobBuildTest : public ::testing::Test
{
protected:
    // The filter prompt is a global hook that one test sets; clearing it keeps it from answering
    // in later tests.
    void TearDown() override { SetPrintFilterPrompt(nullptr); }

    // The active document: a CVelmDoc over the DOM, with a calculator.
    void Activate(XmlDocPtr dom)
    {
        // Order matters: the DOM is set before the tree is built over the document, the calculator
        // is attached to both and given to the document, and only then is the document made
        // active. Request reads the active document, so Activate must come first. An ASSERT here
        // returns from this helper only, not from the test.
        m_doc = std::make_unique<CVelmDoc>();
        ASSERT_TRUE(m_doc->SetDom(std::move(dom)));
        m_tree = std::make_unique<CDomEstimateTree>(*m_doc);
        m_calc.Attach(m_doc.get(), m_tree.get());
        m_doc->SetCalculator(&m_calc);
        m_state.SetActiveDocument(m_doc.get());
    }
    // Dereferences the document's DOM, so it is usable only after Activate.
    pugi::xml_node Dom() const { return *m_doc->GetDom(); }
    // The active document's report of the kind.
    static CPrintRequest Request(int kind = pkDocument) { return ActivePrintRequest(kind); }

    // Members are destroyed in reverse order: the tree and document go first, then the calculator,
    // the engine scope and the app state.
    ScopedAppState m_state;
    // The recording engine: tests read its calls, and set report, failAt and failText to shape
    // what it does.
    CEngineScope m_engine;
    CEstimateCalc m_calc;
    std::unique_ptr<CVelmDoc> m_doc;
    std::unique_ptr<CDomEstimateTree> m_tree;
};

} // namespace

TEST_F(PrintJobBuildTest, TheSecondActVariantAsksForTheDocumentKindWithItsParameter)
{
    Activate(MakePrintDom("standart"));
    int acts = -1;
    // The callback runs inside DoScenarioReport with the parameters the job hands the scenario.
    m_engine->report = [&](ReportInParam &in) { acts = in.bActs; };
    CPrintRequest request = Request(pkAcceptanceActLt);
    CPrintJob job;
    job.Setup(TestPrinter());
    ASSERT_TRUE(job.Build(request)) << qPrintable(job.GetLastError());
    // The whole engine sequence for this kind, in order, with the scenario parameter passed as XML
    // text.
    EXPECT_EQ(m_engine->calls, (QStringList{"Initialize 1", "GetScenarios 1062", "SetActiveScenario 0 0",
                                            "InitializeScenario <param akts_lt='1'/>", "DoScenarioReport"}));
    // The parameter given to InitializeScenario also reaches the report as bActs.
    EXPECT_EQ(acts, 1);
}

TEST_F(PrintJobBuildTest, ASummaryEstimateAsksForItsKindWithTheLayoutOfTheDocumentSlot)
{
    Activate(MakePrintDom("multi"));
    CPrintRequest request = Request();
    CPrintJob job;
    job.Setup(TestPrinter());
    ASSERT_TRUE(job.Build(request));
    // A summary ("multi") initializes the engine with 3 where an estimate uses 1.
    EXPECT_EQ(m_engine->calls.value(0), QStringLiteral("Initialize 3"));
    // The summary's default scenario, then the one the slot remembers.
    EXPECT_EQ(m_engine->calls.value(2), QStringLiteral("SetActiveScenario 50 0"));
    // A summary gets an empty scenario parameter.
    EXPECT_EQ(m_engine->calls.value(3), QStringLiteral("InitializeScenario "));
    EXPECT_EQ(job.GetTitle(), QStringLiteral("Koptāme Nr. 7/24"));
    EXPECT_EQ(job.GetSubtitle(), QStringLiteral("SIA Klients"));

    // A new DOM replaces the active document; the engine scope stays, so its calls are cleared
    // below before the next build.
    Activate(MakePrintDom("multi", QStringLiteral("<x/>"), QStringLiteral("nr=\"1\"")));
    // Slot 0 of the print element remembers scenario 8 with profile 2, which SetActiveScenario
    // then receives in place of the default 50 0.
    Dom().child("data_file").child("general").child("print").append_attribute("layout_0_scenario") = 8;
    Dom().child("data_file").child("general").child("print").append_attribute("layout_0_profile") = 2;
    m_engine->calls.clear();
    CPrintRequest layout = Request();
    CPrintJob second;
    // This job and the next ones are built without Setup, so Build does not depend on it for the
    // engine calls or the title.
    ASSERT_TRUE(second.Build(layout));
    EXPECT_EQ(m_engine->calls.value(2), QStringLiteral("SetActiveScenario 8 2"));

    Activate(MakePrintDom("object", QString(), QStringLiteral("nr=\"3\"")));
    CPrintRequest ofObject = Request();
    CPrintJob object;
    ASSERT_TRUE(object.Build(ofObject));
    // The title depends on the document type and its nr attribute.
    EXPECT_EQ(object.GetTitle(), QStringLiteral("Objekta tāme Nr. 3"));
    Activate(MakePrintDom("standart", QString(), QStringLiteral("nr=\"4\"")));
    CPrintRequest ofEstimate = Request();
    CPrintJob estimate;
    ASSERT_TRUE(estimate.Build(ofEstimate));
    EXPECT_EQ(estimate.GetTitle(), QStringLiteral("Tāme Nr. 4"));
}

TEST_F(PrintJobBuildTest, OnlyAnEstimateHandsOverItsCalculator)
{
    const struct
    {
        const char *type;
        bool calc;
    } cases[] = {{"standart", true}, {"multi", false}, {"object", false}, {"report", false}};
    for (const auto &c : cases) {
        Activate(MakePrintDom(c.type));
        // Starts from the non-null address 1, never dereferenced, so a callback that never ran
        // cannot pass for the expected nullptr.
        const CEstimateCalc *given = reinterpret_cast<const CEstimateCalc *>(1);
        const CVelmDoc *doc = nullptr;
        m_engine->report = [&](ReportInParam &in) {
            given = in.pCalc;
            doc = in.pDoc;
        };
        CPrintRequest request = Request();
        CPrintJob job;
        job.Setup(TestPrinter());
        ASSERT_TRUE(job.Build(request));
        // Only the "standart" type gets the fixture's calculator; every type gets the active
        // document.
        EXPECT_EQ(given, c.calc ? &m_calc : nullptr) << c.type;
        EXPECT_EQ(doc, m_doc.get()) << c.type;
    }
}

TEST_F(PrintJobBuildTest, CurrencyConversionIsOnDuringTheReportOnly)
{
    Activate(MakePrintDom("standart", QString(), QStringLiteral("nr=\"1\"")));
    pugi::xml_node print = Dom().child("data_file").child("general").child("print");
    // Turns the currency rate on in the document's print settings, with a rate of 0.7.
    print.append_attribute("currency_use_rate") = 1;
    print.append_attribute("currency_rate") = "0.7";
    bool onDuring = false;
    double rate = 0;
    m_engine->report = [&](ReportInParam &in) {
        // Read through the calculator the report is given, while the report runs.
        onDuring = in.pCalc->IsCurrencyRateOn();
        rate = in.pCalc->GetCurrencyRate();
    };
    SubcontractorSelection selection;
    // A selection and a print item are set before Build so that the checks after it show Build
    // clears both.
    m_calc.SetPrintSelection(&selection);
    m_calc.SetPrintItem(TreeItem(5));
    CPrintRequest request = Request();
    CPrintJob job;
    ASSERT_TRUE(job.Build(request));
    EXPECT_TRUE(onDuring);
    EXPECT_DOUBLE_EQ(rate, 0.7);
    // After Build the calculator's rate is off again, its selection is null and its print item is
    // kNoTreeItem.
    EXPECT_FALSE(m_calc.IsCurrencyRateOn());
    EXPECT_EQ(m_calc.GetPrintSelection(), nullptr);
    EXPECT_EQ(m_calc.GetPrintItem(), kNoTreeItem);

    // A report document keeps its prices.
    CPrintRequest reportDocument = Request(pkReportDocument);
    CPrintJob report;
    ASSERT_TRUE(report.Build(reportDocument));
    // onDuring was true from the first build; false here shows the callback ran with the rate left
    // off for this kind.
    EXPECT_FALSE(onDuring);
}

TEST_F(PrintJobBuildTest, ThePrintFilterIsAskedOnlyWhenRequested)
{
    Activate(MakePrintDom("standart"));
    int asked = 0;
    // The prompt counts its calls, adds one subcontractor and accepts.
    SetPrintFilterPrompt([&](CVelmDoc &, SubcontractorSelection &selection) {
        ++asked;
        selection.insert(3, QStringLiteral("SIA Apakšuzņēmējs"));
        return true;
    });
    const SubcontractorSelection *filter = nullptr;
    int chosen = 0;
    m_engine->report = [&](ReportInParam &in) {
        filter = in.pSubcontractorFilter;
        // The size is taken inside the callback rather than through filter after Build.
        chosen = filter ? int(filter->size()) : 0;
    };
    CPrintRequest request = Request();
    CPrintJob plain;
    ASSERT_TRUE(plain.Build(request));
    EXPECT_EQ(asked, 0);
    // Without askFilter the prompt is not called and the report gets a null filter.
    EXPECT_EQ(filter, nullptr);

    request.askFilter = true;
    CPrintJob filtered;
    ASSERT_TRUE(filtered.Build(request));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chosen, 1);
    // Build turns askFilter off in the request, so the same request does not prompt again.
    EXPECT_FALSE(request.askFilter);
}

TEST_F(PrintJobBuildTest, OwnBuildersNeverCallTheEngine)
{
    Activate(MakePrintDom("standart"));
    // These two kinds have builders of their own, so neither build reaches the engine.
    for (int kind : {int(pkActualCostReport), int(pkProcurementOrder)}) {
        CPrintRequest request = Request(kind);
        CPrintJob job;
        job.Setup(TestPrinter());
        EXPECT_TRUE(job.Build(request));
    }
    // On failure every recorded call is printed, one per line.
    EXPECT_TRUE(m_engine->calls.isEmpty()) << qPrintable(m_engine->calls.join('\n'));
}

TEST_F(PrintJobBuildTest, AFailingCallEndsTheSequenceWithItsTextAndKeepsTheTables)
{
    Activate(MakePrintDom("standart"));
    // failAt names the engine call that reports failure.
    m_engine->failAt = QStringLiteral("SetActiveScenario");
    CPrintRequest request = Request();
    CPrintJob early;
    EXPECT_FALSE(early.Build(request));
    // Without failText the error is the job's own default text.
    EXPECT_EQ(early.GetLastError(), QStringLiteral("Kļūda scenārijā."));
    // Initialize, GetScenarios and the failing SetActiveScenario: the failing call is recorded and
    // nothing after it runs.
    EXPECT_EQ(m_engine->calls.size(), 3);

    m_engine->failAt = QStringLiteral("DoScenarioReport");
    // Percent signs and %s come back unchanged, so the failure text is not used as a format
    // string.
    m_engine->failText = QStringLiteral("100 % 5%s");
    m_engine->report = [](ReportInParam &in) { in.pTables->push_back(std::make_unique<CPrintTable>(1, 100)); };
    CPrintJob late;
    EXPECT_FALSE(late.Build(request));
    EXPECT_EQ(late.GetLastError(), QStringLiteral("100 % 5%s"));
    // The table the report added before failing stays in the job.
    EXPECT_EQ(late.GetTables().size(), 1u);
}

TEST_F(PrintJobBuildTest, AReportWithoutTablesIsOnePage)
{
    Activate(MakePrintDom("standart"));
    CPrintRequest request = Request();
    CPrintJob job;
    job.Setup(TestPrinter());
    ASSERT_TRUE(job.Build(request));
    job.Paginate();
    EXPECT_TRUE(job.GetTables().empty());
    EXPECT_EQ(job.GetPageCount(), 1);
    // With no tables there is no placeholder row either.
    EXPECT_EQ(job.GetPlaceholderRow(), nullptr);
}

// The report engine plug-in with the test scenarios registered in a file of
// the test's own: a scenario's failure comes back with its text.
TEST_F(PrintJobBuildTest, TheEnginesScenarioErrorReachesTheCaller)
{
    // The same registration as the command-line test, done here because this fixture's SetUp does
    // none.
    const QString registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
    CPluginLoader &loader = CPluginLoader::Instance();
    loader.SetRegistryFile(registry);
    ASSERT_TRUE(loader.RegisterServer(QStringLiteral("libVelmReportEngine.so")));
    ASSERT_TRUE(loader.RegisterServer(QString::fromLatin1(TestScenarios::kLibrary)));
    SetProgramReportEngine(nullptr);

    Activate(MakePrintDom("standart"));
    // Selects scenario 12 with profile 0 for the change-acts kind, the test scenario that fails.
    SetPrintLayout(Dom(), pkChangeActs, 12, 0, false);
    CPrintRequest request = Request(pkChangeActs);
    CPrintJob job;
    job.Setup(TestPrinter());
    EXPECT_FALSE(job.Build(request));
    EXPECT_EQ(job.GetLastError(), QString::fromLatin1(TestScenarios::kFailureText));

    // No engine at all: the loader's reason.
    loader.SetRegistryFile(MakeTestDir(QStringLiteral("empty")) + QStringLiteral("/velm_machine.ini"));
    SetProgramReportEngine(nullptr);
    CPrintJob none;
    EXPECT_FALSE(none.Build(request));
    // Only that some reason is given; its text comes from the loader.
    EXPECT_FALSE(none.GetLastError().isEmpty());
    // This fixture's TearDown clears only the filter prompt, so the engine and the registry path
    // are reset here.
    SetProgramReportEngine(nullptr);
    loader.SetRegistryFile(QString());
}

// The estimate's placeholders come from its calculator's grand total.
TEST_F(PrintJobBuildTest, PlaceholdersOfAnEstimateFromItsCalculator)
{
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    CDomEstimateTree tree(*doc);
    CEstimateCalc calc;
    calc.Attach(doc.get(), &tree);
    // Subcontractors are updated and the estimate calculated before printing, so the grand total
    // holds the sample's values.
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    doc->SetCalculator(&calc);
    m_state.SetActiveDocument(doc.get());
    CPrintRequest request = Request();
    m_engine->report = [](ReportInParam &in) {
        auto table = std::make_unique<CPrintTable>(1, 100);
        in.pPlaceholderRow = table->AddRow();
        // KQN_SUM comes twice, so each occurrence must be replaced, not only the first.
        in.pPlaceholderRow->SetCellText(0, QStringLiteral("KQN_SUM|KQN_VAT1|KQN_VAT|KQN_PAGES|KQN_SUM"));
        in.pTables->push_back(std::move(table));
    };
    CPrintJob job;
    job.Setup(TestPrinter());
    ASSERT_TRUE(job.Build(request));
    job.Paginate();
    // Placeholders are replaced after Paginate, since KQN_PAGES needs the page count.
    job.ReplacePlaceholders(*doc->GetDom());
    const CTotalLine *grand = calc.FindTotalLine(tlkGrandTotal);
    ASSERT_NE(grand, nullptr);
    const QString sum = FormatFixed(grand->m_a.Total(), 2, true);
    // Pins the sample estimate's grand total.
    EXPECT_EQ(sum, FormatFixed(10593.33, 2, true));
    EXPECT_EQ(job.GetPlaceholderRow()->GetCell(0)->m_text,
              sum + "|" + FormatFixed(grand->m_a[ccFifth], 2, true) + "|21|1|" + sum);
    // The active document is cleared before the local document and calculator are destroyed, since
    // m_state outlives them.
    m_state.SetActiveDocument(nullptr);
}

// A preview paginates in steps: the first page is laid out first, from the
// body's first rows alone, the page count shows as "…" until the last table
// is laid out, and the pages, widths and counts end as one whole pagination
// gives them, though a late row widens a column.
TEST_F(PrintJobBuildTest, PaginationInStepsEndsAsTheWholeOne)
{
    Activate(MakePrintDom("standart"));
    m_engine->report = [](ReportInParam &in) {
        // A one-row title with the page-count placeholder, a body of a header row and 699 rows,
        // and a 30-row table kept together. Every 7th row has a long name, every 11th keeps with
        // the next, row 400 starts a page, and row 650's long amount widens column 2 late.
        auto title = std::make_unique<CPrintTable>(1, in.pPageRect->width());
        in.pPlaceholderRow = title->AddRow();
        in.pPlaceholderRow->SetCellText(0, QStringLiteral("Lapas: KQN_PAGES"));
        in.pTables->push_back(std::move(title));
        auto body = std::make_unique<CPrintTable>(3, in.pPageRect->width());
        body->AddRow()->SetCellText(0, QStringLiteral("Nr."));
        body->GetRow(0)->m_isHeader = 1;
        for (int i = 1; i < 700; ++i) {
            CPrintTableRow *row = body->AddRow();
            row->SetCellText(0, QString::number(i));
            row->SetCellText(1, i % 7 ? QStringLiteral("Darbs %1").arg(i)
                                      : QStringLiteral("Garš darba nosaukums, kas aizņem vairākas rindas %1").arg(i));
            row->SetCellText(2, i == 650 ? QStringLiteral("1234567890123,00") : QStringLiteral("%1,00").arg(i * 13));
            row->m_keepWithNext = i % 11 == 0;
            row->m_pageBreakBefore = i == 400;
        }
        in.pTables->push_back(std::move(body));
        auto together = std::make_unique<CPrintTable>(1, in.pPageRect->width());
        together->m_keepTogether = 1;
        for (int i = 0; i < 30; ++i)
            together->AddRow()->SetCellText(0, QStringLiteral("Paraksts %1").arg(i));
        in.pTables->push_back(std::move(together));
    };
    // Every row's page, table by table and row by row.
    const auto pages = [](CPrintJob &job) {
        std::vector<int> all;
        for (const auto &table : job.GetTables())
            for (const auto &row : table->m_rows)
                all.push_back(row->m_page);
        return all;
    };
    // Every column's width and strip, every row's height.
    const auto layout = [](CPrintJob &job) {
        std::vector<int> all;
        for (const auto &table : job.GetTables()) {
            for (const auto &column : table->m_columns)
                all.insert(all.end(), {column->m_width, column->m_horizontalPage});
            for (const auto &row : table->m_rows)
                all.push_back(row->GetHeight(600));
        }
        return all;
    };

    CPrintRequest request = Request();
    CPrintJob whole;
    whole.Setup(TestPrinter());
    ASSERT_TRUE(whole.Build(request));
    // The reference: one whole pagination with its placeholders replaced.
    whole.Paginate();
    whole.ReplacePlaceholders(Dom());
    const int count = whole.GetPageCount();
    ASSERT_GT(count, 4);
    EXPECT_FALSE(whole.IsPaginating());
    EXPECT_EQ(whole.GetPlaceholderRow()->GetCell(0)->m_text, QStringLiteral("Lapas: %1").arg(count));

    CPrintJob steps;
    steps.Setup(TestPrinter());
    ASSERT_TRUE(steps.Build(request));
    steps.BeginPaginate();
    // With 1 and -1 the first step lays out at least one page but not all of them, so pagination
    // is still going on.
    EXPECT_FALSE(steps.ContinuePaginate(1, -1));
    EXPECT_TRUE(steps.IsPaginating());
    EXPECT_GE(steps.GetPagesLaidOut(), 1);
    EXPECT_LT(steps.GetPagesLaidOut(), count);
    // The body's later rows are not measured yet, and its widths are
    // those of its first rows.
    const CPrintTable &body = *steps.GetTables()[1];
    // Row 650 is not measured yet: its minimum extent has width 0.
    EXPECT_EQ(body.GetRow(650)->GetCell(2)->m_minimumExtent.width(), 0);
    const int amountWidth = body.GetColumn(2)->m_width;
    EXPECT_LT(amountWidth, whole.GetTables()[1]->GetColumn(2)->m_width);
    EXPECT_EQ(steps.GetRelayouts(), 0);
    steps.ReplacePlaceholders(Dom());
    // While paginating, the page count shows as an ellipsis.
    EXPECT_EQ(steps.GetPlaceholderRow()->GetCell(0)->m_text, QStringLiteral("Lapas: \u2026"));
    // Short steps, each getting somewhere.
    int calls = 0;
    int laidOut = steps.GetPagesLaidOut();
    // Steps of 0 and 0 until ContinuePaginate returns true; the guard stops a loop that never
    // ends, and the pages laid out never go down from one step to the next.
    while (!steps.ContinuePaginate(0, 0)) {
        ASSERT_LT(++calls, 1000);
        EXPECT_GE(steps.GetPagesLaidOut(), laidOut);
        laidOut = steps.GetPagesLaidOut();
    }
    // More than one step was needed after the first.
    EXPECT_GT(calls, 1);
    EXPECT_FALSE(steps.IsPaginating());
    steps.ReplacePlaceholders(Dom());
    EXPECT_EQ(steps.GetPlaceholderRow()->GetCell(0)->m_text, whole.GetPlaceholderRow()->GetCell(0)->m_text);
    EXPECT_EQ(steps.GetPageCount(), count);
    EXPECT_EQ(steps.GetPagesLaidOut(), count);
    EXPECT_EQ(pages(steps), pages(whole));
    EXPECT_EQ(layout(steps), layout(whole));
    // The pages shown first were laid out again in the wider columns.
    EXPECT_EQ(steps.GetRelayouts(), 1);
    // The active document is cleared before the fixture's members are destroyed.
    m_state.SetActiveDocument(nullptr);
}
