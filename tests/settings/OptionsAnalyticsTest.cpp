/*
 * Tests the analytics page and the structural units page of the document settings sheet. Both read
 * the subcontractor totals that the overheads page's calculation result collects. Estimates are
 * built as XML whose subcontractor ids are ResourceKeyOf keys of their names and are loaded
 * through CalcFixture. SheetFixture puts the overheads page ahead of the analytics page in one
 * property sheet, shows it and activates the analytics page, which fills the grid. The tests edit
 * cells through EditCell and CommitCell, use the toolbar, Ctrl+P and the parameters dialog, and
 * compare grid texts with XML attributes. A sample estimate checks the offer's contract sum
 * against the calculator's own totals.
 */
#include "settings/AnalyticsParamsDlg.h"
#include "settings/OptionsAnalyticsDlg.h"
#include "settings/OptionsAnalyticsSettingsDlg.h"
#include "shell/ShellTestSupport.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/CalcTestSupport.h"
#include "document/TotalsCalc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "settings/SettingsLibrary.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The key has an empty second part. The same function gives the id attributes and the grid's item
// data, which is how rows and elements are matched.
uint32_t Key(const char *name)
{
    return ResourceKeyOf(QString::fromUtf8(name), QString());
}

QByteArray Sub(const char *name, const char *attributes)
{
    // The key is written as a signed 32-bit number, so a key above 2147483647 is stored as a
    // negative value; for example 2147483649 becomes -2147483647. The lookups in this file apply
    // the same cast.
    return "<subcontractor id=\"" + QByteArray::number(int32_t(Key(name))) + "\" " + attributes + "/>";
}

// Own S (100 of labour), other O (200 of materials), two free rows.
QByteArray Estimate(bool subcontractors = true)
{
    QByteArray general = "<income vat=\"21\" vat_on=\"0\"/>";
    // Without subcontractors the general element holds only the income, and the estimate has no
    // list to which free rows can be added.
    if (subcontractors)
        general += "<subcontractors>" + Sub("S", "own=\"1\" budget=\"150\"") + Sub("O", "own=\"0\"") +
                   R"(<subcontractor_txt order="0" col_0="Transports" col_9="10"/>)"
                   R"(<subcontractor_txt order="1" col_0="Cits"/></subcontractors>)";
    return EstimateXml(general, R"(<item id="1" order="0" type="0" amount="1" subcontractor="S">)"
                                R"(<subitem id="11" order="0" type="32" count="1" price="100"/></item>)"
                                R"(<item id="2" order="1" type="0" amount="1" subcontractor="O">)"
                                R"(<subitem id="21" order="0" type="64" count="1" price="200"/></item>)");
}

// The test sheet: the overheads page first, its calculation result
// attached to the estimate, then the analytics page, shown.
struct SheetFixture
{
    // The calculator's subcontractor totals are built before the pages exist. Activating the
    // analytics page after the sheet is shown fills its grid from the overheads page's attached
    // result.
    explicit SheetFixture(const QByteArray &xml) : f(xml)
    {
        EXPECT_TRUE(f.calc.UpdateAllSubcontractors());
        state.SetSettingsXml(MakeXmlDoc());
        state.SetActiveDocument(f.doc.get());
        sheet = std::make_unique<CPropertySheetVelm>(kIdsDocumentSettingsCaption, kIddOptionsPercentage);
        overheads = new COptionsPercentageDlg(&f.calc);
        overheads->SetDefaultsMode(false);
        overheads->GetCalcResult().Attach(f.doc->GetDom(), &f.calc);
        page = new COptionsAnalyticsDlg;
        sheet->AddPage(overheads);
        sheet->AddPage(page);
        sheet->resize(900, 500);
        sheet->show();
        EXPECT_TRUE(sheet->SetActivePage(1));
    }
    // Returns the first row whose item data equals the value, or -1. The tests look rows up by
    // subcontractor key, by ardOfferTotal and by small numbers for free rows.
    int Row(int data) const
    {
        for (int r = 0; r < page->GetList()->GetItemCount(); ++r)
            if (page->GetList()->GetItemData(r) == data)
                return r;
        return -1;
    }
    // Builds the same signed-id query as Sub; a missing element gives a null node.
    pugi::xml_node Subcontractor(const char *name) const
    {
        const QByteArray q = "//subcontractor[@id=" + QByteArray::number(int32_t(Key(name))) + "]";
        return XmlSelectFirst(*f.doc->GetDom(), q.constData());
    }
    // f is declared first, so it is built before the app state and the sheet and destroyed after
    // them. The document therefore outlives the pages that use it.
    CalcFixture f;
    ScopedAppState state;
    std::unique_ptr<CPropertySheetVelm> sheet;
    COptionsPercentageDlg *overheads = nullptr;
    COptionsAnalyticsDlg *page = nullptr;
};

} // namespace

TEST(OptionsAnalytics, ShowsTheGridAndRefusesReadOnlyCells)
{
    SheetFixture s(Estimate());
    CListCtrlEx *list = s.page->GetList();
    EXPECT_EQ(list->GetColumnCount(), kAnalyticsColumns);
    const int own = s.Row(int(Key("S")));
    // The own subcontractor S is listed first.
    ASSERT_EQ(own, 0);
    // The direct cost column shows S's labour of 100.
    EXPECT_NEAR(ParseNumber(list->GetItemText(own, acDirect)), 100, 1e-9);
    EXPECT_FALSE(s.page->EditCell(own, acDirect));
    // The offer total row's budget is read-only, as is any direct cost cell.
    EXPECT_FALSE(s.page->EditCell(s.Row(ardOfferTotal), acBudget));
    EXPECT_TRUE(s.page->EditCell(own, acBudget));
    // Closes the editor opened by the accepted edit before the label is checked.
    s.page->EndCellEdit();
    EXPECT_EQ(s.page->GetModeLabel()->text(), LoadString(kIdsAnalyticsStandardMode));
    SaveScreenshot(s.sheet.get(), QStringLiteral("analytics_256"));
}

TEST(OptionsAnalytics, BudgetEditsAndFreeRowNumbers)
{
    SheetFixture s(Estimate());
    CScriptedMessages messages;
    const int own = s.Row(int(Key("S")));
    // The direct costs as budget: no budget of its own.
    ASSERT_TRUE(s.page->CommitCell(own, acBudget, QStringLiteral("100")));
    EXPECT_FALSE(s.Subcontractor("S").attribute("budget"));
    // Below a cent: the message, and 0,00.
    ASSERT_TRUE(s.page->CommitCell(s.Row(int(Key("O"))), acBudget, QStringLiteral("0,005")));
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(QString::fromUtf8(s.Subcontractor("O").attribute("budget").value()), QStringLiteral("0.00"));
    // A free row's number is kept with two decimals.
    const int free = s.Row(1);
    ASSERT_TRUE(s.page->CommitCell(free, acBudget, QStringLiteral("1234,5")));
    EXPECT_EQ(s.page->GetList()->GetItemText(s.Row(1), acBudget), FormatFixed(1234.5, 2));
    // Clearing the cell removes the free row's col_5 attribute, where its budget number is kept.
    ASSERT_TRUE(s.page->CommitCell(s.Row(1), acBudget, QString()));
    EXPECT_FALSE(XmlSelectFirst(*s.f.doc->GetDom(), "//subcontractor_txt[@col_5]"));
    // A row whose element has gone refuses.
    s.Subcontractor("O").parent().remove_child(s.Subcontractor("O"));
    EXPECT_FALSE(s.page->CommitCell(s.Row(int(Key("O"))), acActual, QStringLiteral("X")));
}

TEST(OptionsAnalytics, NewAndDeletedFreeRowsKeepTheirOrders)
{
    SheetFixture s(Estimate());
    CScriptedMessages messages;
    // The new free row takes order 2 and is selected; its data is 3.
    s.page->OnNewRow();
    const auto orders = [&s] {
        std::vector<int> o;
        for (const pugi::xpath_node &x : XmlSelectNodes(*s.f.doc->GetDom(), "//subcontractor_txt"))
            o.push_back(x.node().attribute("order").as_int());
        return o;
    };
    EXPECT_EQ(orders(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.page->GetList()->GetFirstSelectedItem(), s.Row(3));
    // Selects the order-0 row "Transports", which is then deleted after a yes.
    ListCtrlSelectItem(s.page->GetList(), s.Row(1), false);
    messages.Answer(IDYES);
    s.page->OnDeleteRow();
    EXPECT_EQ(orders(), (std::vector<int>{0, 1}));
    // The first of the former rows 2 and 3 is now the first free row.
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*s.f.doc->GetDom(), "//subcontractor_txt[@order=0]"), "col_0"),
              QStringLiteral("Cits"));
    // Free rows move; a subcontractor row does not.
    ListCtrlSelectItem(s.page->GetList(), s.Row(int(Key("O"))), false);
    // The toolbar state is recomputed explicitly before it is read.
    s.page->UpdateToolbar();
    EXPECT_FALSE(s.page->GetToolbarAction(kCmdAnalyticsMoveUp)->isEnabled());
    EXPECT_FALSE(s.page->GetToolbarAction(kCmdAnalyticsDeleteRow)->isEnabled());

    // Without a subcontractors list, a new row adds no free-row element.
    SheetFixture none(Estimate(false));
    none.page->OnNewRow();
    EXPECT_FALSE(XmlSelectFirst(*none.f.doc->GetDom(), "//subcontractor_txt"));
}

TEST(OptionsAnalytics, CtrlPRequestsThePrintout)
{
    SheetFixture s(Estimate());
    // Ctrl+P pressed in the list raises the print request only.
    QTest::keyClick(s.page->GetList(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(s.page->IsPrintRequested());
    EXPECT_FALSE(s.page->IsExportRequested());
}

// The parameters live beside the subcontractors: what the dialog writes
// leaves the grid as it was, also when the page is shown again.
TEST(OptionsAnalytics, TheParametersButtonRunsTheDialogAndTheGridStays)
{
    RegisterSettingsLibrary(Commands());
    QByteArray xml = Estimate();
    // Gives the estimate an analytics element ahead of the subcontractors. The dialog's number and
    // lines are read back from it.
    xml.replace("<subcontractors>", "<analytics/><subcontractors>");
    SheetFixture s(xml);
    // Flattens every cell row by row, so one comparison covers the whole grid.
    const auto cells = [&s] {
        QStringList out;
        for (int r = 0; r < s.page->GetList()->GetItemCount(); ++r)
            for (int c = 0; c < kAnalyticsColumns; ++c)
                out << s.page->GetList()->GetItemText(r, c);
        return out;
    };
    const QStringList before = cells();
    ASSERT_FALSE(before.isEmpty());
    bool opened = false;
    // Runs once the modal loop has started. Any other modal window is closed, so the click returns
    // and opened stays false.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dlg = qobject_cast<CAnalyticsParamsDlg *>(modal);
        if (!dlg) {
            if (modal)
                modal->close();
            return;
        }
        opened = dlg->objectName() == QString::number(kIddAnalyticsParams);
        FindControl<QLineEdit>(dlg, kIdcAnalyticsNumber)->setText(QStringLiteral("F-1"));
        dlg->Command(kCmdAnalyticsNewRow)->trigger();
        // Grid column 1 of the new line is stored as col_0, as the check below shows.
        EXPECT_TRUE(dlg->CommitCell(0, 1, QStringLiteral("Transports")));
        FindControl<QPushButton>(dlg, IDOK)->click();
    });
    FindControl<QPushButton>(s.page, kIdcAnalyticsParameters)->click();
    EXPECT_TRUE(opened);
    const pugi::xml_node analytics = XmlSelectFirst(*s.f.doc->GetDom(), "//general/analytics");
    EXPECT_EQ(XmlAttr(analytics, "number"), QStringLiteral("F-1"));
    EXPECT_EQ(XmlAttr(analytics.child("analytics_line"), "col_0"), QStringLiteral("Transports"));
    EXPECT_EQ(cells(), before);
    // Switching away and back reloads the page, and the grid must still be the same.
    ASSERT_TRUE(s.sheet->SetActivePage(0));
    ASSERT_TRUE(s.sheet->SetActivePage(1));
    EXPECT_EQ(cells(), before);
}

TEST(OptionsAnalytics, TheSampleShowsItsSubcontractorsAndTheCalculatorsContractSums)
{
    QFile file(SamplePath(QStringLiteral("sample_estimate.vrv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The sample's list holds ids of names it no longer uses: its roofer is
    // listed as the structural units page would list it.
    const uint32_t roofer = ResourceKeyOf(QStringLiteral("SIA Jumiķi"), QStringLiteral("Jumta darbi"));
    QByteArray xml = file.readAll();
    const QByteArray rooferEntry =
        "<subcontractors><subcontractor id=\"" + QByteArray::number(int32_t(roofer)) + "\" own=\"0\"/>";
    // Puts the roofer first in the sample's list, so its entry counts as listed.
    xml.replace("<subcontractors>", rooferEntry);
    SheetFixture s(xml);
    const pugi::xml_node list = XmlSelectFirst(*s.f.doc->GetDom(), "//general/subcontractors");
    ASSERT_TRUE(list);

    // The contract sums straight from the calculator, for the listed ones.
    CCalcResult result;
    result.Attach(s.f.doc->GetDom(), &s.f.calc);
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    CIncomeLines lines;
    lines.Load(*s.f.doc->GetDom(), false);
    CTotalsCalc totals(s.f.doc->GetDom());
    totals.BuildTotalLines(lines, nullptr, nullptr, &result);
    double contract = 0;
    int listed = 0;
    // Adds the running totals of the entries in the subcontractor list. Each of these entries must
    // also have a grid row.
    for (const auto &entry : result.Entries()) {
        const int id = int(entry->m_key.GetKey());
        if (!XmlSelectNode(list, QByteArray("subcontractor[@id=" + QByteArray::number(id) + "]").constData()))
            continue;
        ++listed;
        contract += entry->GetAmounts(akRunning).Total();
        EXPECT_GE(s.Row(id), 0) << id;
    }
    ASSERT_GT(listed, 0);
    const int offer = s.Row(ardOfferTotal);
    ASSERT_GE(offer, 0);
    // The offer total's contract cell must match the sum within half a cent.
    EXPECT_NEAR(ParseNumber(s.page->GetList()->GetItemText(offer, acContract)), contract, 0.005);
}

// The structural units page lists the subcontractors of the first page's
// result with their own-work flags and writes the flags back on leaving.
TEST(StructuralUnits, ChecksBecomeOwnFlagsAndMissingElementsAreMade)
{
    // S is marked own and O is not. N is used by an item but has no element in the list.
    CalcFixture f(EstimateXml(
        "<income vat=\"21\" vat_on=\"0\"/><subcontractors>" + Sub("S", "own=\"1\"") + Sub("O", "own=\"0\"") +
            "</subcontractors>",
        R"(<item id="1" order="0" type="0" amount="1" subcontractor="S"><subitem id="11" order="0" type="32" count="1" price="100"/></item>)"
        R"(<item id="2" order="1" type="0" amount="1" subcontractor="O"><subitem id="21" order="0" type="64" count="1" price="200"/></item>)"
        R"(<item id="3" order="2" type="0" amount="1" subcontractor="N"><subitem id="31" order="0" type="64" count="1" price="50"/></item>)"));
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    ScopedAppState state;
    state.SetSettingsXml(MakeXmlDoc());
    state.SetActiveDocument(f.doc.get());
    CPropertySheetVelm sheet(kIdsDocumentSettingsCaption, kIddOptionsPercentage);
    auto *overheads = new COptionsPercentageDlg(&f.calc);
    overheads->SetDefaultsMode(false);
    overheads->GetCalcResult().Attach(f.doc->GetDom(), &f.calc);
    // The units page lists the subcontractors collected into the overheads page's result.
    ASSERT_TRUE(overheads->GetCalcResult().CollectSubcontractorTotals(true));
    auto *units = new COptionsAnalyticsSettingsDlg;
    sheet.AddPage(overheads);
    sheet.AddPage(units);
    sheet.resize(600, 400);
    sheet.show();
    const pugi::xml_node list = XmlSelectFirst(*f.doc->GetDom(), "//general/subcontractors");
    const QByteArray before = XmlToUtf8(list);
    // Leaving the first page without visiting this one writes no flag.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(XmlToUtf8(list), before);

    CListCtrlEx *rows = units->GetList();
    // Here the key is widened as unsigned, without the signed cast used for the id attributes.
    const auto row = [&](const char *name) {
        for (int r = 0; r < rows->GetItemCount(); ++r)
            if (rows->GetItemData(r) == qint64(Key(name)))
                return r;
        return -1;
    };
    ASSERT_GE(row("S"), 0);
    ASSERT_GE(row("O"), 0);
    ASSERT_GE(row("N"), 0);
    EXPECT_EQ(rows->GetItemText(row("S"), 0), QStringLiteral("S"));
    // The checks mirror the own flags; N, which has no element, starts unchecked.
    EXPECT_TRUE(rows->GetCheck(row("S")));
    EXPECT_FALSE(rows->GetCheck(row("O")));
    EXPECT_FALSE(rows->GetCheck(row("N")));
    SaveScreenshot(&sheet, QStringLiteral("structural_units_260"));

    rows->SetCheck(row("S"), false);
    rows->SetCheck(row("N"), true);
    // Leaving the units page writes the checks back: S turns 0, O stays 0, and N gets a new
    // element with own 1. The document is then marked modified.
    ASSERT_TRUE(sheet.SetActivePage(0));
    const auto own = [&](const char *name) {
        const QByteArray q = "subcontractor[@id=" + QByteArray::number(int32_t(Key(name))) + "]";
        return XmlAttr(XmlSelectNode(list, q.constData()), "own");
    };
    EXPECT_EQ(own("S"), QStringLiteral("0"));
    EXPECT_EQ(own("O"), QStringLiteral("0"));
    EXPECT_EQ(own("N"), QStringLiteral("1"));
    EXPECT_TRUE(f.doc->IsModified());
}
