/*
 * Tests the administrator settings dialog, which stores the current settings as packages in the
 * tblAdmin table and reads the newest one back after asking. Each test builds a main settings
 * source from a small XML with one income percentage line. The parameterised suite also gives that
 * source a scratch database. The tests call OnStore and OnRead directly while CScriptedMessages
 * counts the message boxes and supplies their answers. The suite runs against both database
 * engines, and two plain tests cover a source without a database and the registered command that
 * opens the dialog.
 */
#include "settings/OptionsAdminDlg.h"

#include "common/FindControl.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/RecordsTestSupport.h"
#include "settings/SettingsIds.h"
#include "settings/SettingsLibrary.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ResourceIds.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Profile key of the print layout separator. The test writes a different value before each store,
// so after a read the separator shows which package's print defaults came back.
const char kSeparatorKey[] = "opt_prn_lyt_name_item_separator";

// The name is pasted raw into a double-quoted attribute, so it may hold apostrophes and non-ASCII
// letters but no double quote.
QByteArray Settings(const char *lineName)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings><general><income vat='21' vat_on='1'>"
                      "<percentage id='7' order='0' name=\"") +
           lineName + "\" type='0' materials='10'/></income></general></settings>";
}

// Reads the name of the first income percentage line from the live global settings; each step
// checks it to see which package is loaded.
QString LineName()
{
    return Attr(*g_Settings.GetSettingsDom(), "//income/percentage", "name");
}

// The control lookup is dereferenced directly, so the dialog must contain a button with that id.
bool Enabled(const COptionsAdminDlg &dlg, int id)
{
    return FindControl<QPushButton>(&dlg, id)->isEnabled();
}

class OptionsAdminTest : public ScratchDatabaseTest
{
};

// An administrator stores twice; reading takes the newer package, asks
// first and replaces the overhead lines and the print defaults.
TEST_P(OptionsAdminTest, StoredPackagesComeBackNewestFirst)
{
    ScopedMainSource source(Settings("Peļņa 'A'"), m_scratch->ConnectionString());
    ASSERT_TRUE(source.Loaded());
    CScriptedMessages messages;
    COptionsAdminDlg dlg;
    // With a database and the default user mode, both storing and reading are offered.
    EXPECT_TRUE(Enabled(dlg, kIdcAdminStore));
    EXPECT_TRUE(Enabled(dlg, kIdcAdminRead));

    WriteProfileString(kLocalSettings, QLatin1String(kSeparatorKey), QStringLiteral(" / "));
    dlg.OnStore();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsAdminStored));
    // Renames the live line between the two stores so that the two packages differ.
    XmlSetAttr(XmlSelectNode(*g_Settings.GetSettingsDom(), "//income/percentage"), "name", QStringLiteral("Ēna \"B\""),
               false);
    WriteProfileString(kLocalSettings, QLatin1String(kSeparatorKey), QStringLiteral(" | "));
    dlg.OnStore();
    // Two rows show that the second store appended a package instead of replacing the first.
    CADODatabase *db = g_Settings.GetMainConnection();
    CADORecordset rows(db);
    ASSERT_TRUE(rows.Open(QStringLiteral("SELECT [added_user] FROM [tblAdmin]"), CADORecordset::openQuery));
    EXPECT_EQ(rows.GetRecordCount(), 2);

    // Declining changes nothing.
    XmlSetAttr(XmlSelectNode(*g_Settings.GetSettingsDom(), "//income/percentage"), "name", QStringLiteral("Cits"),
               false);
    WriteProfileString(kLocalSettings, QLatin1String(kSeparatorKey), QStringLiteral("; "));
    messages.Clear();
    messages.Answer(IDNO);
    dlg.OnRead();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsAdminReadQuestion));
    EXPECT_EQ(LineName(), QStringLiteral("Cits"));

    // Agreeing loads the second package: the name and the separator " | " both come from the later
    // store, not from the " / " one.
    messages.Answer(IDYES);
    dlg.OnRead();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsAdminRead));
    EXPECT_EQ(LineName(), QStringLiteral("Ēna \"B\""));
    EXPECT_EQ(GetProfileString(kLocalSettings, QLatin1String(kSeparatorKey)), QStringLiteral(" | "));
}

// Only administrators store; a package that is not XML is passed over
// without a question.
TEST_P(OptionsAdminTest, UsersReadOnlyAndBadPackagesAreSkipped)
{
    ScopedMainSource source(Settings("Peļņa 'A'"), m_scratch->ConnectionString());
    ASSERT_TRUE(source.Loaded());
    // User mode 2 only takes effect after the settings are loaded again, before the dialog is
    // built.
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    CScriptedMessages messages;
    COptionsAdminDlg dlg;
    EXPECT_FALSE(Enabled(dlg, kIdcAdminStore));
    EXPECT_TRUE(Enabled(dlg, kIdcAdminRead));
    // Even when called directly, storing in user mode shows no message.
    dlg.OnStore();
    EXPECT_EQ(messages.Count(), 0);

    CADODatabase *db = g_Settings.GetMainConnection();
    // A row whose value is not well-formed XML; reading asks nothing and leaves the settings as
    // they were.
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [tblAdmin] ([value]) VALUES (?)"), {QStringLiteral("<a")}));
    dlg.OnRead();
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(LineName(), QStringLiteral("Peļņa 'A'"));
}

// Names each instance after its engine, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, OptionsAdminTest, BothEngines(),
                         [](const auto &info) { return EngineName(info.param); });

TEST(OptionsAdmin, WithoutADatabaseNothingIsOffered)
{
    // No connection string is given, so there is no database.
    ScopedMainSource source(Settings("X"));
    ASSERT_TRUE(source.Loaded());
    CScriptedMessages messages;
    COptionsAdminDlg dlg;
    EXPECT_FALSE(Enabled(dlg, kIdcAdminStore));
    EXPECT_FALSE(Enabled(dlg, kIdcAdminRead));
    dlg.OnStore();
    dlg.OnRead();
    EXPECT_EQ(messages.Count(), 0);
    // The dialog is shown only so that it can be captured.
    dlg.show();
    SaveScreenshot(&dlg, QStringLiteral("options_admin"));
}

TEST(OptionsAdmin, TheFramesCommandRunsTheDialog)
{
    ScopedAppState state;
    RegisterSettingsLibrary(Commands());
    QString shown;
    // The zero-delay timer fires once the modal dialog's event loop is running. It records the
    // dialog's object name and closes it so that Run can return.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    Commands().Run(kCmdAdminSettings, CCommandContext());
    // The dialog's object name is its resource id written as a number.
    EXPECT_EQ(shown, QString::number(kIddOptionsAdmin));
}

} // namespace
