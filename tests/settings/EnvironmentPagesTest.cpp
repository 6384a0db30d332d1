/*
 * Drives the environment options page and the network page against the local settings profile. The
 * fixture removes every key the environment page writes and points language modules at a test
 * folder. That folder stays empty unless UseModules(true) copies Velm_1033.lng into it. Each test
 * opens a page, sets its controls and calls OnKillActive, which checks the input and writes the
 * profile. Stored reads values back. Some tests also check the print language module and estimates
 * already open in the application.
 */
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/OptionsNetDlg.h"
#include "settings/OptionsOtherExDlg.h"
#include "settings/SettingsIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/app/VelmApp.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/DocTemplate.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// SetUp removes each of these keys from the local settings section. The page then starts from its
// defaults, and Stored returns -999 until a key is written.
const char *const kEnvironmentKeys[] = {
    "opt_lcid_ui",
    "opt_lcid_ui_input",
    "opt_lcid_prn",
    "opt_start_with",
    "opt_autosave",
    "opt_autosave_interval",
    "opt_autobackup",
    "opt_autobackup_interval",
    "no_welcome",
    "opt_integrity",
    "opt_auto_save_prices",
    "opt_show_sync_price",
    "sync_prices_sal",
    "sync_prices_mat",
    "sync_prices_amo",
    "sync_prices_oth",
    "sync_prices_no_default_name",
    "opt_use_tree_items_color",
    "opt_doc_edit_currency_grouping",
    "opt_doc_edit_gridlines",
    "opt_default_motive",
    "my_norms_at_top",
};

// Reads an integer from the local settings section. The default of -999 tells an unwritten key
// apart from any value the tests expect.
int Stored(const char *key, int absent = -999)
{
    return GetProfileInt(QString::fromLatin1(kLocalSettings), QString::fromLatin1(key), absent);
}

// Selects by item data, not by text. findData gives -1 for a value not offered; the assertion then
// fails and returns from this helper only.
void Select(QComboBox *combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
    ASSERT_GE(combo->currentIndex(), 0) << value;
}

// A clean profile for the page's values, and the language modules in a
// folder of the test's own: with the English module, or none.
class EnvironmentPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *key : kEnvironmentKeys)
            ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QString::fromLatin1(key));
        UseModules(false);
    }
    void TearDown() override
    {
        // Removes the page's keys again, resets the module location with no arguments, drops any
        // loaded print module and sets the print language back to Latvian. Later tests then start
        // without them.
        SetUp();
        SetLanguageModuleLocation();
        g_hPrintLangModule.reset();
        SetPrintLanguage(kLcidLatvian);
    }

    void UseModules(bool english)
    {
        // The two modes use separate folders, and only the english one receives a file.
        const QString folder = MakeTestDir(english ? "environment-modules" : "environment-no-modules");
        if (english) {
            // QFile::copy does not overwrite an existing file, so an earlier copy is removed
            // first.
            QFile::remove(folder + "/Velm_1033.lng");
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/program/Velm_1033.lng"),
                                    folder + "/Velm_1033.lng"));
        }
        m_folder = folder;
        SetLanguageModuleLocation(folder, QStringLiteral("Velm"));
    }

    // Shows the page before returning it. The caller's unique_ptr destroys it at the end of its
    // scope, so each loop case gets a fresh page.
    std::unique_ptr<COptionsOtherExDlg> OpenPage()
    {
        auto page = std::make_unique<COptionsOtherExDlg>();
        page->show();
        return page;
    }

    QString m_folder;
    ScopedAppState m_state;
};

} // namespace

TEST_F(EnvironmentPageTest, TheBackupListWritesAutosaveLast)
{
    struct Case
    {
        bool autosaveTicked;
        int backupMode;
        int stored;
    };
    // In every case opt_autosave ends up equal to the chosen backup mode, whatever the autosave
    // box says. Ticked with mode 0 stores 0; unticked with mode 1 stores 1.
    for (const Case &c : {Case{true, 0, 0}, Case{false, 1, 1}, Case{true, 3, 3}, Case{false, 0, 0}}) {
        auto page = OpenPage();
        page->GetCheck(kIdcAutosave)->setChecked(c.autosaveTicked);
        Select(page->GetCombo(kIdcLocalBackupMode), c.backupMode);
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(Stored("opt_autosave"), c.stored) << c.autosaveTicked << " " << c.backupMode;
    }
}

TEST_F(EnvironmentPageTest, SavingLeavesTheTableInTheProfile)
{
    {
        // The fixture clears these again.
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_start_with"), 5);
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("no_welcome"), 1);
        auto page = OpenPage();
        // Defaults where the profile has nothing; no_welcome shows inverted.
        EXPECT_FALSE(page->GetCheck(kIdcWelcomeWindow)->isChecked());
        EXPECT_TRUE(page->GetCheck(kIdcIntegrityCheck)->isChecked());
        EXPECT_FALSE(page->GetCheck(kIdcGridLines)->isChecked());
        // With nothing in the profile, the interval boxes show 5 and 60.
        EXPECT_EQ(FindControl<QLineEdit>(page.get(), kIdcAutosaveMinutes)->text(), QStringLiteral("5"));
        EXPECT_EQ(FindControl<QLineEdit>(page.get(), kIdcBackupMinutes)->text(), QStringLiteral("60"));
        // The default estimate type shows 1 but cannot be changed here.
        EXPECT_FALSE(page->GetCombo(kIdcDefaultEstimateType)->isEnabled());
        EXPECT_EQ(page->GetCombo(kIdcDefaultEstimateType)->currentData().toInt(), 1);
        EXPECT_TRUE(page->GetCheck(kIdcAutoSavePrices)->isEnabled());
        // Synchronised kinds follow their switch; the backup minutes follow the disabled backups.
        page->GetCheck(kIdcSyncPrices)->click();
        EXPECT_FALSE(page->GetCheck(kIdcSyncMaterials)->isEnabled());
        EXPECT_FALSE(FindControl<QLineEdit>(page.get(), kIdcBackupMinutes)->isEnabled());

        page->GetCheck(kIdcWelcomeWindow)->setChecked(true);
        page->GetCheck(kIdcGridLines)->setChecked(true);
        FindControl<QLineEdit>(page.get(), kIdcAutosaveMinutes)->setText(QStringLiteral("15"));
        FindControl<QLineEdit>(page.get(), kIdcDefaultMotive)->setText(QStringLiteral("LBN 501-17"));
        SaveScreenshot(page.get(), QStringLiteral("environment_255"));
        ASSERT_TRUE(page->OnKillActive());
        // The preset 5 of opt_start_with is written back as 1.
        EXPECT_EQ(Stored("opt_start_with"), 1);
    }
    // Values after the page closed. The ticked welcome box stores no_welcome 0, untouched boxes
    // store their defaults, and with no module present all three language keys get 1062.
    const std::pair<const char *, int> expected[] = {
        {"no_welcome", 0},
        {"opt_integrity", 1},
        {"opt_auto_save_prices", 1},
        {"opt_show_sync_price", 0},
        {"sync_prices_mat", 1},
        {"opt_doc_edit_gridlines", 1},
        {"opt_autosave_interval", 15},
        {"opt_autobackup_interval", 60},
        {"opt_autobackup", 0},
        {"opt_lcid_ui", 1062},
        {"opt_lcid_ui_input", 1062},
        {"opt_lcid_prn", 1062},
        {"my_norms_at_top", 0},
        {"opt_doc_edit_currency_grouping", 1},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(Stored(key), value) << key;
    EXPECT_EQ(GetProfileString(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_default_motive")),
              QStringLiteral("LBN 501-17"));
}

TEST_F(EnvironmentPageTest, MinutesOutsideOneToTenThousandAreRefused)
{
    CScriptedMessages messages;
    // 0 and 10001 lie outside 1 to 10000, and "abc" is not a number. Each is refused with one
    // message, and the interval stays unwritten at -999.
    for (const char *text : {"0", "10001", "abc"}) {
        auto page = OpenPage();
        FindControl<QLineEdit>(page.get(), kIdcBackupMinutes)->setText(QString::fromLatin1(text));
        messages.Clear();
        EXPECT_FALSE(page->OnKillActive()) << text;
        EXPECT_EQ(messages.Count(), 1) << text;
        EXPECT_EQ(Stored("opt_autobackup_interval"), -999) << text;
    }
    auto page = OpenPage();
    // 10000 itself is accepted; here it goes into the autosave minutes.
    FindControl<QLineEdit>(page.get(), kIdcAutosaveMinutes)->setText(QStringLiteral("10000"));
    EXPECT_TRUE(page->OnKillActive());
}

TEST_F(EnvironmentPageTest, WithoutLanguageModulesOnlyTheInputLanguageIsChosen)
{
    // The profile asks for other languages, but with no module files only the input list can be
    // changed.
    const ScopedProfileValue ui(QStringLiteral("opt_lcid_ui"), 1033);
    const ScopedProfileValue print(QStringLiteral("opt_lcid_prn"), 1049);
    const ScopedProfileValue input(QStringLiteral("opt_lcid_ui_input"), 1234);
    auto page = OpenPage();
    for (int id : {kIdcUiLanguage, kIdcPrintLanguage}) {
        EXPECT_FALSE(page->GetCombo(id)->isEnabled()) << id;
        EXPECT_EQ(page->GetCombo(id)->currentText(), QStringLiteral("Latviešu")) << id;
    }
    QComboBox *inputList = page->GetCombo(kIdcInputLanguage);
    EXPECT_TRUE(inputList->isEnabled());
    EXPECT_EQ(inputList->count(), 3);
    // An unknown language selects the first entry.
    EXPECT_EQ(inputList->currentIndex(), 0);
    // Saving replaces the profile's 1033 and 1049 with 1062 for both interface and print.
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Stored("opt_lcid_ui"), 1062);
    EXPECT_EQ(Stored("opt_lcid_prn"), 1062);
}

TEST_F(EnvironmentPageTest, OnlyAnInterfaceOrInputLanguageChangeIsAnnounced)
{
    UseModules(true);
    CScriptedMessages messages;
    struct Case
    {
        int control;
        int value;
        bool announced;
    };
    // The profile is not cleared between cases, so each page opens on what the previous case
    // saved. Only the interface and input language changes bring the message.
    for (const Case &c : {Case{kIdcUiLanguage, 1049, true}, Case{kIdcInputLanguage, 1033, true},
                          Case{kIdcPrintLanguage, 1033, false}, Case{kIdcAutosave, 0, false}}) {
        auto page = OpenPage();
        EXPECT_TRUE(page->GetCombo(kIdcUiLanguage)->isEnabled());
        if (c.control == kIdcAutosave)
            page->GetCheck(kIdcAutosave)->setChecked(false);
        else
            Select(page->GetCombo(c.control), c.value);
        messages.Clear();
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(messages.Count(), c.announced ? 1 : 0) << c.control;
        if (c.announced)
            EXPECT_EQ(messages.LastText(), LoadString(kIdsInterfaceLanguageChanged));
    }
    // The print language differs from the interface's: its module is loaded.
    ASSERT_TRUE(g_hPrintLangModule);
}

TEST_F(EnvironmentPageTest, APrintModuleIsOneOfTheLanguageTable)
{
    UseModules(true);
    // Velm_1049.lng is copied under the names 1234 and 1049. A failed copy is accepted when the
    // file already exists.
    for (int lcid : {1234, 1049})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/program/Velm_1049.lng"),
                                m_folder + QStringLiteral("/Velm_%1.lng").arg(lcid)) ||
                    QFile::exists(m_folder + QStringLiteral("/Velm_%1.lng").arg(lcid)));
    // A file for 1234 exists, yet no module loads. 1049 loads while the interface is 1062, and
    // nothing loads when print and interface are both 1049.
    COptionsOtherExDlg::ReloadPrintLanguageModule(1062, 1234);
    EXPECT_FALSE(g_hPrintLangModule);
    COptionsOtherExDlg::ReloadPrintLanguageModule(1062, 1049);
    EXPECT_TRUE(g_hPrintLangModule);
    COptionsOtherExDlg::ReloadPrintLanguageModule(1049, 1049);
    EXPECT_FALSE(g_hPrintLangModule);
    SetPrintLanguage(kLcidLatvian);
}

TEST_F(EnvironmentPageTest, AReadOnlyUserSavesNoPrices)
{
    // A read-only network user under the report server variant. The settings are reloaded so that
    // GetNetUserMode follows the profile.
    const ScopedProfileValue mode(QStringLiteral("net_user_mode"), NetUserReadOnly);
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    g_Settings.Load(SourceLoadNone, false, true);
    ASSERT_EQ(g_Settings.GetNetUserMode(), int(NetUserReadOnly));
    {
        const ScopedProfileValue prices(QStringLiteral("opt_auto_save_prices"), 1);
        auto page = OpenPage();
        // Even with opt_auto_save_prices 1 in the profile, the box is disabled and unticked, and
        // saving writes 0.
        EXPECT_FALSE(page->GetCheck(kIdcAutoSavePrices)->isEnabled());
        EXPECT_FALSE(page->GetCheck(kIdcAutoSavePrices)->isChecked());
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(Stored("opt_auto_save_prices"), 0);
    }
    // Returns the global settings to the program variant so later tests do not run in read-only
    // mode.
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    g_Settings.Load(SourceLoadNone, false, true);
}

// Saving gives every open standard estimate's grid the display options.
TEST_F(EnvironmentPageTest, SavingRefreshesTheOpenEstimates)
{
    const QString folder = MakeTestDir(QStringLiteral("environment-open"));
    const QString path = folder + QStringLiteral("/open.vrv");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path));
    // Gives the owner read and write permission on the copy before it is opened.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    app.SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
    ASSERT_TRUE(app.OpenDocumentFile(path));
    CVelmView *view = nullptr;
    // Takes the first CVelmView among the views of every estimate document.
    for (CVelmDoc *doc : app.GetDocTemplate(kIdrEstimate)->GetDocuments())
        for (IVelmDocView *each : doc->GetViews())
            view = view ? view : dynamic_cast<CVelmView *>(each);
    ASSERT_TRUE(view && view->GetTree());
    // The page sets grid lines to the opposite of the current state, so the check holds whichever
    // way the tree starts.
    const bool before = view->GetTree()->HasGridLines();
    {
        auto page = OpenPage();
        page->GetCheck(kIdcGridLines)->setChecked(!before);
        EXPECT_TRUE(page->OnKillActive());
    }
    // The new grid line setting has reached the tree that was already open.
    EXPECT_EQ(view->GetTree()->HasGridLines(), !before);
    app.ExitInstance();
}

TEST(NetworkPage, ShowsTheProfileAndNoPassword)
{
    ScopedAppState state;
    struct Case
    {
        int mode;
        const char *modeText;
    };
    for (const Case &c : {Case{0, "Administrators"}, Case{3, "Tikai mani normatīvi"}, Case{4, "Static"}}) {
        const ScopedProfileValue mode(QStringLiteral("net_user_mode"), c.mode);
        const ScopedProfileValue user(QStringLiteral("net_user_name"), QStringLiteral("anna"));
        const ScopedProfileValue sql(QStringLiteral("use_sql_server"), 1);
        // The server and database labels are read from host and dbname in this connection string.
        const ScopedProfileValue connection(QStringLiteral("sql_connection_string"),
                                            QStringLiteral("driver=postgresql;host=db.local;dbname=velm;user=anna"));
        COptionsNetDlg page;
        page.show();
        EXPECT_EQ(page.GetLabel(kIdcNetUserMode)->text(), QString::fromUtf8(c.modeText)) << c.mode;
        EXPECT_EQ(page.GetLabel(kIdcNetUserName)->text(), QStringLiteral("anna"));
        EXPECT_EQ(page.GetLabel(kIdcSqlServerName)->text(), QStringLiteral("db.local"));
        EXPECT_EQ(page.GetLabel(kIdcSqlDatabaseName)->text(), QStringLiteral("velm"));
        EXPECT_TRUE(FindControl<QCheckBox>(&page, kIdcUseSqlServer)->isChecked());
        // The SQL box shows use_sql_server but cannot be changed on this page.
        EXPECT_FALSE(FindControl<QCheckBox>(&page, kIdcUseSqlServer)->isEnabled());
        // No folder in the profile: the user data folder.
        EXPECT_EQ(page.GetLabel(kIdcUserDataFolder)->text(), GetUserDataPath());
        if (c.mode == 0)
            SaveScreenshot(&page, QStringLiteral("network_225"));
    }
    // The loop's scoped values have ended, so no connection string is left. The server name comes
    // from sql_server_name, the folder from file_path_user_settings, and the database label is
    // empty.
    const ScopedProfileValue server(QStringLiteral("sql_server_name"), QStringLiteral("SERVERIS"));
    const ScopedProfileValue folder(QStringLiteral("file_path_user_settings"), QStringLiteral("/srv/velm/"));
    COptionsNetDlg page;
    page.show();
    EXPECT_EQ(page.GetLabel(kIdcSqlServerName)->text(), QStringLiteral("SERVERIS"));
    EXPECT_EQ(page.GetLabel(kIdcUserDataFolder)->text(), QStringLiteral("/srv/velm/"));
    EXPECT_TRUE(page.GetLabel(kIdcSqlDatabaseName)->text().isEmpty());
}
