// The print dialog: its scenario tree, the stored layout, the notice and
// the buttons.
#include "PrintUiTestSupport.h"
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "core/DocumentKind.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/FrameServices.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Combines the gtest fixture with PrintUiFixture. The tests read and drive its members m_doc,
// m_engine, m_messages and m_state. The helpers below only turn what the dialog shows into values
// that can be compared.
class PrintDialogTest : public ::testing::Test, public PrintUiFixture
{
protected:
    // Dereferences the document's DOM pointer and returns the root node by value. A pugi node is a
    // handle, so attributes written through it land in m_doc's tree, which the dialog reads.
    pugi::xml_node Dom() { return *m_doc.GetDom(); }

    // Flattens two levels of the tree into one list. Each top-level text comes first, then each of
    // its children prefixed with "-". So {"Akts", "-Standarta"} means scenario Akts holding
    // profile Standarta. Deeper items are not collected.
    static QStringList TreeTexts(const QTreeWidget *tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            texts << tree->topLevelItem(i)->text(0);
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                texts << QStringLiteral("-") + tree->topLevelItem(i)->child(j)->text(0);
        }
        return texts;
    }
    static QString Current(const QTreeWidget *tree)
    {
        // An empty string when nothing is current, so a missing selection fails the comparison
        // instead of dereferencing null.
        return tree->currentItem() ? tree->currentItem()->text(0) : QString();
    }
};

} // namespace

// SetPrintLayout stores scenario 7 and profile 2 for document printouts. The expected current
// item, Īsa under Tāme, is the node the dialog picks for that stored pair.
TEST_F(PrintDialogTest, ScenariosSortedByOrderWithTheStoredLayoutSelected)
{
    SetPrintLayout(Dom(), pkDocument, 7, 2, false);
    CCustomizedPrintDialog dialog(pkDocument);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drukāt"));
    auto *tree = FindControl<QTreeWidget>(&dialog, kIdcPrintTree);
    ASSERT_NE(tree, nullptr);
    // Profiles hang under their scenario, and this list pins both the order of the scenarios and
    // the order of the profiles inside each one.
    EXPECT_EQ(TreeTexts(tree), (QStringList{"Akts", "-Standarta", "Tāme", "-Pilna", "-Īsa"}));
    EXPECT_EQ(Current(tree), QStringLiteral("Īsa"));
    // The engine logs each call as a string. On failure the whole log, joined by '|', is streamed
    // into the message.
    EXPECT_TRUE(m_engine->calls.contains(QStringLiteral("Initialize 1"))) << m_engine->calls.join('|').toStdString();
    // The "&" in each caption marks the keyboard mnemonic, so the texts are compared with it in
    // place.
    EXPECT_EQ(FindControl<QPushButton>(&dialog, kIdcOk)->text(), QStringLiteral("Drukā&t"));
    EXPECT_EQ(FindControl<QPushButton>(&dialog, kIdcCancel)->text(), QStringLiteral("&Atcelt"));
    EXPECT_EQ(FindControl<QPushButton>(&dialog, kIdcPrintSettings)->text(), QStringLiteral("&Uzstādījumi..."));
    EXPECT_EQ(FindControl<QCheckBox>(&dialog, kIdcPrintEconomical)->text(), QStringLiteral("&Ekonomiskā izdruka"));
    EXPECT_EQ(FindControl<QCheckBox>(&dialog, kIdcPrintFilter)->text(), QStringLiteral("Pieliet&ot filtru"));
    // For a document printout the filter box is shown; the procurement order in the next test
    // hides it.
    EXPECT_FALSE(FindControl<QCheckBox>(&dialog, kIdcPrintFilter)->isHidden());
    // Shown before the screenshot so the widget has been laid out and painted.
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("CustomizedPrintDialog"));

    // A layout that vanished selects the first profile.
    SetPrintLayout(Dom(), pkDocument, 9, 9, false);
    // Scenario 9 with profile 9 matches no node, so a freshly built dialog falls back to the first
    // profile of the first scenario.
    CCustomizedPrintDialog again(pkDocument);
    EXPECT_EQ(Current(FindControl<QTreeWidget>(&again, kIdcPrintTree)), QStringLiteral("Standarta"));
}

TEST_F(PrintDialogTest, DoubleClickOnAProfileStartsThePreviewOnAScenarioNothing)
{
    CCustomizedPrintDialog dialog(pkDocument);
    auto *tree = FindControl<QTreeWidget>(&dialog, kIdcPrintTree);
    dialog.show();
    // Top-level item 1 is the Tāme scenario. Double-clicking a scenario neither requests a preview
    // nor closes the dialog.
    emit tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_FALSE(dialog.m_bPreviewRequested);
    EXPECT_TRUE(dialog.isVisible());
    // Its child 1 is Īsa. Double-clicking a profile sets the preview request and hides the dialog.
    emit tree->itemDoubleClicked(tree->topLevelItem(1)->child(1), 0);
    EXPECT_TRUE(dialog.m_bPreviewRequested);
    EXPECT_FALSE(dialog.isVisible());
    // The -1 starting values make the check fail if GetPrintLayout leaves them untouched.
    int scenario = -1, profile = -1;
    GetPrintLayout(Dom(), pkDocument, scenario, profile);
    // 7 and 2 are the pair the first test used to select Īsa, so the double click also stored the
    // layout.
    EXPECT_EQ(scenario, 7);
    EXPECT_EQ(profile, 2);
}

TEST_F(PrintDialogTest, TheJobsOwnPrintoutsNeverCallTheEngine)
{
    // These kinds come with their own fixed scenario and profiles rather than entries from the
    // print engine.
    CCustomizedPrintDialog list(pkActualCostReport);
    EXPECT_EQ(TreeTexts(FindControl<QTreeWidget>(&list, kIdcPrintTree)),
              (QStringList{"Atlasīto datu izdruka", "-Standarta"}));
    CCustomizedPrintDialog order(pkProcurementOrder);
    auto *tree = FindControl<QTreeWidget>(&order, kIdcPrintTree);
    EXPECT_EQ(TreeTexts(tree), (QStringList{"Materiālu pasūtījums", "-Saīsināts", "-Pilns"}));
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    // Neither building both dialogs nor selecting Pilns left anything in the engine's call log.
    EXPECT_TRUE(m_engine->calls.isEmpty()) << m_engine->calls.join('|').toStdString();
    // Not an estimate's printout: no filter.
    EXPECT_TRUE(FindControl<QCheckBox>(&order, kIdcPrintFilter)->isHidden());
}

TEST_F(PrintDialogTest, TheNoticeNamesConversionsAndCorrections)
{
    // One row per case: the attributes spliced into <print>, the attributes spliced into <income>,
    // and the notice text expected for them.
    struct Case
    {
        const char *print;
        const char *income;
        QString notice;
    };
    // Both texts come from the string table, so the expectations follow the translations.
    const QString converted = LoadString(kIdsCurrencyConverted);
    const QString corrected = LoadString(kIdsTotalCorrected);
    // The four cases are nothing, a currency conversion alone, a grand-total correction alone, and
    // both. Both gives the two texts joined by a newline, conversion first, even though the
    // correction there is delta_before_vat.
    for (const Case &c : {Case{"", "", QString()}, Case{"currency_use_rate='1'", "", converted},
                          Case{"", "delta_grand_total='2.5'", corrected},
                          Case{"currency_use_rate='1'", "delta_before_vat='-1'", converted + "\n" + corrected}}) {
        // Labels any failure with the case's two attribute strings.
        SCOPED_TRACE(c.print + std::string(" ") + c.income);
        auto dom = MakeXmlDoc();
        dom->load_string(QStringLiteral("<data_file type='standart'><general><document nr='1'/><print %1/>"
                                        "<income vat='21' vat_on='0' %2/></general></data_file>")
                             .arg(QLatin1String(c.print), QLatin1String(c.income))
                             .toUtf8()
                             .constData());
        // Each case gets a fresh DOM, installed as m_doc's tree and made active before the dialog
        // reads it.
        m_doc.SetDom(dom);
        m_state.SetActiveDocument(&m_doc);
        CCustomizedPrintDialog dialog(pkDocument);
        auto *notice = FindControl<QLabel>(&dialog, kIdcPrintNotice);
        EXPECT_EQ(notice->text(), c.notice);
        // The notice label and its icon are hidden exactly when the expected text is empty.
        EXPECT_EQ(notice->isHidden(), c.notice.isEmpty());
        EXPECT_EQ(FindControl<QLabel>(&dialog, kIdcPrintNoticeIcon)->isHidden(), c.notice.isEmpty());
    }
}

TEST_F(PrintDialogTest, TheLayoutGoesIntoTheDocumentOnlyForDocumentPrintouts)
{
    // Each kind selects the first profile of the second scenario and accepts. Only kinds 0, 300,
    // 301, 302 and 500 may leave an attribute. For kind 300 that attribute is
    // "layout_300_scenario" on the general print element.
    for (int kind : {0, 300, 301, 302, 500, 100, 200, 400}) {
        SCOPED_TRACE(kind);
        CCustomizedPrintDialog dialog(kind);
        auto *tree = FindControl<QTreeWidget>(&dialog, kIdcPrintTree);
        // Every kind in the list must offer at least two scenarios, the second with a profile, or
        // this dereferences null.
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        dialog.accept();
        const pugi::xml_node print = GeneralPrintElement(Dom());
        // A pugi attribute converts to true only when it exists, so this checks presence, not
        // value.
        const bool stored = print.attribute(QStringLiteral("layout_%1_scenario").arg(kind).toUtf8().constData());
        EXPECT_EQ(stored, kind == 0 || kind == 300 || kind == 301 || kind == 302 || kind == 500);
    }
}

TEST_F(PrintDialogTest, AScenarioThatFailsToActivateIsShownAndTheDialogStaysUsable)
{
    CCustomizedPrintDialog dialog(pkDocument);
    auto *tree = FindControl<QTreeWidget>(&dialog, kIdcPrintTree);
    // Makes the fake engine fail the next SetActiveScenario call with its failText.
    m_engine->failAt = QStringLiteral("SetActiveScenario");
    tree->setCurrentItem(tree->topLevelItem(1));
    // The failure surfaces as exactly one message carrying the engine's text.
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), m_engine->failText);
    m_engine->failAt.clear();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    // No new message after failAt is cleared. The logged call shows the dialog still reaches the
    // engine for the next selection.
    EXPECT_EQ(m_messages.Count(), 1);
    EXPECT_TRUE(m_engine->calls.contains(QStringLiteral("SetActiveScenario 3 0")));
}

TEST_F(PrintDialogTest, SettingsRefreshTheNoticeAndTheEconomicalBox)
{
    CCustomizedPrintDialog dialog(pkDocument);
    // Counts the sheet's runs, so the test can tell whether it ran and how often.
    int runs = 0;
    // The settings sheet as the frame's services run it.
    struct CSheetServices : CFrameServices
    {
        std::function<void(CVelmDoc *, int)> run;
        void RunSettingsSheet(unsigned, CVelmDoc *document, int flags) override { run(document, flags); }
    } services;
    // Installed before run is assigned. That is enough, since the callback is only reached through
    // OnSettings.
    InstallFrameServices(&services);
    // Stands in for the user's edits. Each attribute is removed and then appended, so it ends up
    // set to 1 once, whether or not it was present.
    services.run = [&](CVelmDoc *document, int flags) {
        ++runs;
        EXPECT_EQ(document, &m_doc);
        EXPECT_EQ(flags, 1);
        pugi::xml_node print = GeneralPrintElement(Dom());
        print.remove_attribute("currency_use_rate");
        print.append_attribute("currency_use_rate") = 1;
        print.remove_attribute("prn_color");
        print.append_attribute("prn_color") = 1;
    };
    EXPECT_FALSE(FindControl<QCheckBox>(&dialog, kIdcPrintEconomical)->isChecked());
    dialog.OnSettings();
    // Uninstalled before the stack object goes out of scope, so no later code reaches it.
    InstallFrameServices(nullptr);
    EXPECT_EQ(runs, 1);
    // After the sheet, the dialog re-reads the print element. prn_color=1 now ticks the economical
    // box and currency_use_rate brings up the conversion notice.
    EXPECT_TRUE(FindControl<QCheckBox>(&dialog, kIdcPrintEconomical)->isChecked());
    EXPECT_EQ(FindControl<QLabel>(&dialog, kIdcPrintNotice)->text(), LoadString(kIdsCurrencyConverted));
}

// The button opens the document settings sheet through the frame's
// services.
TEST_F(PrintDialogTest, SettingsOpenTheDocumentSheetThroughTheFrameServices)
{
    struct CSheetServices : CFrameServices
    {
        // The starting values 0, null and -1 make all three checks fail if the sheet is never run.
        unsigned caption = 0;
        CVelmDoc *document = nullptr;
        int flags = -1;
        void RunSettingsSheet(unsigned captionId, CVelmDoc *doc, int sheetFlags) override
        {
            caption = captionId;
            document = doc;
            flags = sheetFlags;
        }
    } services;
    InstallFrameServices(&services);
    // Unlike the previous test, the services are installed before the dialog is built, and the
    // result is the same call.
    CCustomizedPrintDialog dialog(pkDocument);
    dialog.OnSettings();
    InstallFrameServices(nullptr);
    EXPECT_EQ(services.caption, kIdsDocumentSettingsCaption);
    EXPECT_EQ(services.document, &m_doc);
    EXPECT_EQ(services.flags, 1);
}
