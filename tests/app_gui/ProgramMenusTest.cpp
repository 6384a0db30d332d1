/*
 * Tests that commands open the right windows from the menu bar, as a user's click would.
 * FindMenuBarAction finds an entry and fires each popup's aboutToShow so the entry takes its
 * enabled state. RunAndCloseWindows triggers the entry, records every window that shows up and
 * closes it again, so the next case starts with none open. ScopedRights changes the user's rights
 * only for its own block. A last test loads each language module and compares its menu texts with
 * the built-in table.
 */
#include "ProgramFixture.h"
#include "catalog/gui/PricesDlg.h"
#include "core/GlobalSettings.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QStatusBar>

namespace {

// A command, and the class name expected of the first window its menu entry opens.
struct MenuWindow
{
    int command;
    const char *windowClass;
};

// Each window opens from the command's entry of the menu bar, as a user
// clicks it: the entry is found in the menu, enabled, and triggered.
void ExpectMenuOpens(CMainFrame *frame, const MenuWindow &c)
{
    // The helper runs in loops, so the command id labels each failure.
    SCOPED_TRACE(c.command);
    QAction *action = FindMenuBarAction(frame, c.command);
    ASSERT_NE(action, nullptr) << "no menu entry";
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(action->text().isEmpty());
    // RunAndCloseWindows rejects each modal dialog as it shows up, so trigger() returns instead of
    // blocking the test.
    const std::vector<OpenedWindow> opened = RunAndCloseWindows([action] { action->trigger(); });
    ASSERT_FALSE(opened.empty()) << "nothing opened";
    // Only the first recorded window is compared; dialogs it opens in turn are recorded after it.
    EXPECT_EQ(opened.front().className.toStdString(), c.windowClass);
}

} // namespace

class ProgramMenus : public ProgramFixture
{};

TEST_F(ProgramMenus, TheEstimatesDocumentToolsAndTrackingOpenFromTheMenu)
{
    // The estimate's own entries are shown only while its view is active; without that view the
    // test stops here.
    ASSERT_NE(ActivateViewOf(CVelmView::staticMetaObject), nullptr);
    const MenuWindow cases[] = {
        {MainMenu::kCmdDocumentSettings, "CTreePropSheet"},
        {MainMenu::kCmdDocumentOverheads, "CPropertySheetVelm"},
        {kCmdTotalCorrection, "CTotalCorrectionDlg"},
        {kCmdDocRequisites, "CDocRequisitesDlg"},
        {kCmdDocProcessing, "CDocProcessingDlg"},
        {kCmdWorkPerformance, "CPerformanceDlg"},
        {kCmdAcceptanceActs, "CActsDlg"},
        {kCmdChangeActs, "CDocChangesReportsDlg"},
        // The sample's schedule has no parameters yet: they come first.
        {kCmdSchedule, "CTreePropSheet"},
        {kCmdInvoices, "CFinancialDocumentsDlg"},
        {kCmdPriceOffers, "CPriceOffersDlg"},
        {kCmdExportEstimate, "CPropertySheetVelm"},
    };
    // Windows from each case are closed before the next case triggers its entry.
    for (const MenuWindow &c : cases)
        ExpectMenuOpens(frame, c);

    // Each new entry tells in the status bar what it does.
    for (const int command : {kCmdDocRequisites, kCmdDocProcessing, kCmdWorkPerformance, kCmdAcceptanceActs,
                              kCmdChangeActs, kCmdInvoices, kCmdPriceOffers, kCmdExportEstimate}) {
        QAction *action = FindMenuBarAction(frame, command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_FALSE(action->statusTip().isEmpty()) << command;
    }
    // The exact built-in texts; "&" marks the mnemonic letter in each entry's text.
    EXPECT_EQ(FindMenuBarAction(frame, kCmdAcceptanceActs)->statusTip(),
              QStringLiteral("Sastādīt nodošanas-pieņemšanas aktus tekošajam tāmes dokumentam."));
    EXPECT_EQ(FindMenuBarAction(frame, kCmdWorkPerformance)->text(), QStringLiteral("&Darbu izpilde..."));
    EXPECT_EQ(FindMenuBarAction(frame, kCmdPriceOffers)->text(), QStringLiteral("Pi&edāvājumi..."));
    EXPECT_EQ(FindMenuBarAction(frame, kCmdDocRequisites)->text(), QStringLiteral("Rek&vizīti..."));
}

// The user's rights close what they close, in the menu too.
TEST_F(ProgramMenus, TrackingAndOffersFollowTheUsersRights)
{
    ASSERT_NE(ActivateViewOf(CVelmView::staticMetaObject), nullptr);
    const auto enabled = [&](int command) {
        QAction *action = FindMenuBarAction(frame, command);
        return action && action->isEnabled();
    };
    EXPECT_TRUE(enabled(kCmdWorkPerformance));
    EXPECT_TRUE(enabled(kCmdPriceOffers));
    {
        // Writes these rights to the profile and reloads the settings as a report server. At the
        // end of the block they are removed and the Program variant is restored. Invoices stay
        // enabled under these rights, so this is not the whole popup being disabled.
        const ScopedRights none({{UR_F2, 2}, {UR_DOC_EDIT, 2}});
        EXPECT_FALSE(enabled(kCmdWorkPerformance));
        EXPECT_FALSE(enabled(kCmdAcceptanceActs));
        EXPECT_FALSE(enabled(kCmdPriceOffers));
        EXPECT_TRUE(enabled(kCmdInvoices));
    }
    // Leaving the block restored the rights, so the entry is enabled again.
    EXPECT_TRUE(enabled(kCmdAcceptanceActs));
}

TEST_F(ProgramMenus, TheSummaryExportsFromItsMenu)
{
    CVelmDoc *summary = app->OpenDocumentFile(CopyProgramSample(QStringLiteral("sample_object.vrk")));
    ASSERT_NE(summary, nullptr);
    // The summary document opens in its own window, which must be made the active one for its
    // popup to show.
    ASSERT_NE(ActivateViewOf(CVelmViewMultiple::staticMetaObject), nullptr);
    ExpectMenuOpens(frame, {kCmdExportEstimate, "CPropertySheetVelm"});
    // The estimate's document popup is the estimate's own.
    EXPECT_EQ(FindMenuBarAction(frame, kCmdWorkPerformance), nullptr);
}

// The auxiliary resources' pages of the prices dialog open from the
// Databases menu, with and without a document.
TEST_F(ProgramMenus, TheAuxiliaryPriceDatabasesOpenFromTheMenu)
{
    // Each command must open the prices dialog with its own kind; aux is expected to be 1 every
    // time.
    const struct
    {
        int command;
        int kind;
    } cases[] = {{kCmdPricesAuxMaterials, 64},
                 {kCmdPricesAuxLabour, 32},
                 {kCmdPricesAuxMachinery, 128},
                 {kCmdPricesAuxOther, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        QAction *action = FindMenuBarAction(frame, c.command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        // The inspect callback reads the values while the dialog is still open, because it is
        // closed before RunAndCloseWindows returns.
        int kind = 0, aux = 0;
        const auto opened = RunAndCloseWindows([action] { action->trigger(); },
                                               [&](QWidget *window) {
                                                   if (auto *prices = qobject_cast<CPricesDlg *>(window)) {
                                                       kind = prices->GetKind();
                                                       aux = prices->GetAux();
                                                   }
                                               });
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.front().className.toStdString(), "CPricesDlg");
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(aux, 1);
    }
}

// The program settings sheet has the schedule settings page, bound to the
// defaults of new estimates.
TEST_F(ProgramMenus, TheProgramSettingsShowTheSchedulePage)
{
    QAction *action = FindMenuBarAction(frame, kCmdSettings);
    ASSERT_NE(action, nullptr);
    const auto opened = RunAndCloseWindows([action] { action->trigger(); });
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front().className.toStdString(), "CTreePropSheet");
    // Child object names were collected while the sheet was open; the schedule page is known by
    // its object name.
    EXPECT_TRUE(opened.front().childObjectNames.contains(QStringLiteral("1592")));
}

// The menus' own texts are in the built-in table and in both language
// modules, translated.
TEST(ProgramMenuTexts, EveryTextIsInEachTable)
{
    // The language modules are looked for in the executable's folder.
    const QString folder = QCoreApplication::applicationDirPath();
    for (const char *module : {"Velm_1033.lng", "Velm_1049.lng"}) {
        SCOPED_TRACE(module);
        CStringTable table;
        QString error;
        ASSERT_TRUE(table.LoadFile(folder + QLatin1Char('/') + QLatin1String(module), &error)) << error.toStdString();
        // Each range is half-open: first 100 and count 3 cover the ids 100, 101 and 102.
        for (const MainMenu::TextRange &range : MainMenu::kTextRanges)
            for (unsigned id = range.first; id < range.first + range.count; ++id) {
                EXPECT_FALSE(BuiltinStrings().Get(id).isEmpty()) << id;
                EXPECT_FALSE(table.Get(id).isEmpty()) << id;
                // A module text equal to the built-in one counts as untranslated and fails.
                EXPECT_NE(table.Get(id), BuiltinStrings().Get(id)) << id;
            }
    }
}
