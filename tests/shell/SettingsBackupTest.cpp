/*
 * Tests the user-settings backup, the recovery of autosaved documents and the shell type
 * registration, each against folders made for the test. The fixture points the profile's user
 * settings folder at a fresh test folder, starts the autosave counter at zero and writes the
 * settings and catalogue files there, so each BackupUserSettings call has two sources to copy into
 * the backup subfolder. The opt_autosave profile value picks the naming: by day, by month or by a
 * running counter, and other values make no copies. Recovery is driven through scripted message
 * box answers and a lock file folder given per call. Registration is checked by reading back the
 * MIME package, desktop entry and template copies it reports as written.
 */
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/app/SettingsBackup.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

namespace {

// Files only, sorted by name, so a listing compares against an expected list in a fixed order; a
// folder that does not exist gives an empty list.
QStringList Listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// An empty array when the file cannot be opened, so a missing copy compares unequal to any real
// content.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A user settings folder of its own with both user files.
class SettingsBackup : public ::testing::Test
{
protected:
    // Both user files exist before every test, so each backup has a settings file and a catalogue
    // to copy.
    void SetUp() override
    {
        WriteFileBytes(m_folder + "velm_settings_user.bin", "<settings/>");
        WriteFileBytes(m_folder + "velm_normativi_st.bin", "<catalog/>");
    }
    // The backup subfolder the code under test creates inside the user settings folder.
    QString Backups() const { return m_folder + "KQNBackup"; }

    // The trailing slash lets file names be appended directly; this member must stay declared
    // before m_userFolder, which is initialised from it.
    QString m_folder = MakeTestDir("backup") + QLatin1Char('/');
    ScopedProfileValue m_userFolder{QStringLiteral("file_path_user_settings"), m_folder};
    // A counter of zero makes the per-start mode name its first copies with the suffix .0.
    ScopedProfileValue m_counter{QStringLiteral("opt_autosave_counter"), 0};
};

} // namespace

TEST_F(SettingsBackup, OneCopyADayAMonthOrAStart)
{
    {
        ScopedProfileValue mode(QStringLiteral("opt_autosave"), 1);
        // A day's first call copies both files under the year, month and day without zero padding;
        // the second call on the same day, after the settings file changed, must leave the earlier
        // copy as it was.
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        WriteFileBytes(m_folder + "velm_settings_user.bin", "<settings changed=\"1\"/>");
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        EXPECT_EQ(Listing(Backups()), QStringList({"velm_normativi_st.2026_3_7", "velm_settings_user.2026_3_7"}));
        EXPECT_EQ(FileBytes(Backups() + "/velm_settings_user.2026_3_7"), "<settings/>") << "never overwritten";
        // A new day adds a second pair beside the first, giving four files.
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 8));
        EXPECT_EQ(Listing(Backups()).size(), 4);
        EXPECT_TRUE(Listing(Backups()).contains("velm_settings_user.2026_3_8"));
    }
    // Clearing the backup folder between modes, so each block's listing shows only its own copies.
    QDir(Backups()).removeRecursively();
    {
        // In mode 2 two days of one month share a single pair of copies named by year and month
        // only.
        ScopedProfileValue mode(QStringLiteral("opt_autosave"), 2);
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 28));
        EXPECT_EQ(Listing(Backups()), QStringList({"velm_normativi_st.2026_3", "velm_settings_user.2026_3"}));
    }
    QDir(Backups()).removeRecursively();
    {
        // Mode 3 adds a pair on every call whatever the date, named by the counter: two calls give
        // .0 and .1 and leave the counter at 2 in the local settings.
        ScopedProfileValue mode(QStringLiteral("opt_autosave"), 3);
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        EXPECT_EQ(Listing(Backups()), QStringList({"velm_normativi_st.0", "velm_normativi_st.1", "velm_settings_user.0",
                                                   "velm_settings_user.1"}));
        EXPECT_EQ(GetProfileInt(kLocalSettings, "opt_autosave_counter", -1), 2);
    }
    QDir(Backups()).removeRecursively();
    // Modes 0 and 4 make no copies at all.
    for (const int mode : {0, 4}) {
        ScopedProfileValue off(QStringLiteral("opt_autosave"), mode);
        BackupUserSettings(NetUserAdmin, QDate(2026, 3, 7));
        EXPECT_TRUE(Listing(Backups()).isEmpty()) << mode;
    }
}

// For the ordinary and read-only user kinds only the settings file is copied; the catalogue is
// copied only for the administrator, as the previous test shows.
TEST_F(SettingsBackup, OnlyTheAdministratorsCatalogueIsCopied)
{
    ScopedProfileValue mode(QStringLiteral("opt_autosave"), 1);
    BackupUserSettings(NetUserUser, QDate(2026, 1, 2));
    BackupUserSettings(NetUserReadOnly, QDate(2026, 1, 3));
    EXPECT_EQ(Listing(Backups()), QStringList({"velm_settings_user.2026_1_2", "velm_settings_user.2026_1_3"}));
}

TEST_F(SettingsBackup, RecoveryOpensOrDeletesTheAutosavedCopies)
{
    const QString autosave = GetAutosaveFolder();
    // Names with a space and a non-ASCII letter; the expected opening order is the listed order.
    const QStringList copies = {"a b.VQX", "ā.VQX"};
    // Recreates the autosaved copies, since answering no deletes them.
    const auto seed = [&] {
        for (const QString &name : copies)
            WriteFileBytes(autosave + "/" + name, "<document/>");
    };
    seed();
    QStringList opened;
    // Records only the file names, so the comparison does not depend on the autosave folder's
    // path.
    const auto open = [&](const QString &path) { opened << QFileInfo(path).fileName(); };
    {
        CScriptedMessages messages;
        messages.Answer(IDYES);
        // Answering yes to the single yes/no question opens every copy in name order; the return
        // value is the number of copies found. Each call gets a fresh folder for its lock file, so
        // only the last block has another holder.
        EXPECT_EQ(RecoverAutosaved(open, MakeTestDir("lock1")), 2);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.LastText(), LoadString(kIdsRecoverAutosaved));
        EXPECT_EQ(messages.Messages().front().type & MB_TYPEMASK, unsigned(MB_YESNO));
        EXPECT_EQ(opened, copies);
    }
    opened.clear();
    {
        CScriptedMessages messages;
        messages.Answer(IDNO);
        // Answering no opens nothing, still returns the count of copies found, and deletes them,
        // so a later start finds nothing and asks no second question.
        EXPECT_EQ(RecoverAutosaved(open, MakeTestDir("lock2")), 2);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(Listing(autosave).isEmpty());
        // A later start asks nothing.
        EXPECT_EQ(RecoverAutosaved(open, MakeTestDir("lock3")), 0);
        EXPECT_EQ(messages.Count(), 1);
    }
    seed();
    {
        // Another instance holds the claim: this one never asks.
        const QString folder = MakeTestDir("lock4");
        // A lock file held here under the name the code uses stands for a running instance:
        // recovery returns 0, shows no message and leaves both copies in place.
        QLockFile other(folder + "/velm-autosave.lock");
        ASSERT_TRUE(other.tryLock(0));
        CScriptedMessages messages;
        EXPECT_EQ(RecoverAutosaved(open, folder), 0);
        EXPECT_EQ(messages.Count(), 0);
        EXPECT_EQ(Listing(autosave).size(), 2);
    }
}

TEST(ShellRegistration, WritesTheDesktopFilesOnceAndTheTemplatesWhereTheFolderIs)
{
    CShellTypeFolders folders;
    folders.dataHome = MakeTestDir("xdg-data");
    folders.templatesFolder = MakeTestDir("Templates");
    // A program path with a space checks that the desktop entry quotes it.
    folders.programFile = "/opt/velm dir/Velm";
    folders.programFolder = QStringLiteral(VELM_SOURCE_DIR "/resources/program");

    const QStringList written = RegisterShellTypes(folders);
    const QString mime = folders.dataHome + "/mime/packages/velm.xml";
    const QString entry = folders.dataHome + "/applications/velm.desktop";
    EXPECT_TRUE(written.contains(mime));
    EXPECT_TRUE(written.contains(entry));
    // Four written files: the MIME package, the desktop entry and the two templates.
    EXPECT_EQ(written.size(), 4);

    const QString package = QString::fromUtf8(FileBytes(mime));
    // Every one of the four extensions gets a glob and a MIME type declared as a subclass of XML.
    for (const char *ext : {"vrv", "vrk", "vrr", "vro"})
        EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.%1\"/>").arg(ext))) << ext;
    EXPECT_EQ(package.count("<sub-class-of type=\"application/xml\"/>"), 4);
    EXPECT_TRUE(package.contains("application/x-velm-estimate"));
    // The comments are the templates' file type names; the report's is its document name.
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>Tāmes dokuments</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>Pārskats</comment>")));

    const QString desktop = QString::fromUtf8(FileBytes(entry));
    // The Exec line quotes the program path and ends with %F, which lets several files be passed.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/velm dir/Velm\" %F\n"));
    EXPECT_TRUE(
        desktop.contains("MimeType=application/x-velm-estimate;application/x-velm-summary;application/x-velm-report;"
                         "application/x-velm-order;"));

    // Templates are byte-for-byte copies of the program folder's template files.
    EXPECT_EQ(FileBytes(folders.templatesFolder + "/Tāme.vrv"),
              FileBytes(folders.programFolder + "/templates/default.bin"));
    EXPECT_EQ(FileBytes(folders.templatesFolder + "/Koptāme (objekta tāme).vrk"),
              FileBytes(folders.programFolder + "/templates/default_multi.bin"));

    // A second run rewrites nothing.
    EXPECT_TRUE(RegisterShellTypes(folders).isEmpty());

    // No templates in the program folder, no templates folder: no copies.
    CShellTypeFolders bare = folders;
    // With no templates in the program folder only the MIME package and desktop entry are written.
    bare.dataHome = MakeTestDir("xdg-data2");
    bare.templatesFolder = MakeTestDir("Templates2");
    bare.programFolder = MakeTestDir("empty-program");
    EXPECT_EQ(RegisterShellTypes(bare).size(), 2);
    EXPECT_TRUE(Listing(bare.templatesFolder).isEmpty());
    CShellTypeFolders noFolder = folders;
    noFolder.dataHome = MakeTestDir("xdg-data3");
    // A templates folder that does not exist is not created, and nothing is copied into it.
    noFolder.templatesFolder = folders.dataHome + "/no-such-folder";
    EXPECT_EQ(RegisterShellTypes(noFolder).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(noFolder.templatesFolder));
}
