/*
 * Checks the path and file helpers: module base names, the user data folder, the program and
 * module folders, absolute paths from Windows-style input, the backup folders and settings files
 * placed by profile values, and the write helpers. Profile values are set through
 * ScopedProfileValue and folders come from MakeTestDir, so each test works under the test root.
 * Paths come back with forward slashes whatever separator the input used.
 */
#include "core/Files.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(Files, ModuleBaseName)
{
    struct Case {
        const char *name;
        const char *base;
    } cases[] = {{"Velm_NT", "Velm"}, {"Velm_nt", "Velm"}, {"NT", "NT"}, {"_NT", ""}, {"ab", "ab"}, {"Velm", "Velm"}};
    // A trailing _NT is cut in either case; a name that is only _NT becomes empty, while NT
    // without the underscore is kept.
    for (const Case &c : cases)
        EXPECT_EQ(GetModuleBaseName(c.name), QString(c.base)) << c.name;
    // Without an argument, the running program's file name without its extension is used.
    EXPECT_EQ(GetModuleBaseName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

TEST(Files, UserDataPathAndProgramFolder)
{
    const QString folder = GetUserDataPath();
    EXPECT_TRUE(folder.startsWith(TestRootDir()));
    EXPECT_TRUE(folder.endsWith("Velm/"));
    EXPECT_FALSE(folder.endsWith("//"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Only the file name of the argument is kept, whether it was written with backslashes or
    // slashes.
    EXPECT_EQ(GetUserDataPath("C:\\x\\velm_settings_user.bin"), folder + "velm_settings_user.bin");
    EXPECT_EQ(GetUserDataPath("/tmp/a/b.txt"), folder + "b.txt");

    const QString program = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(GetModuleFolderPath(), program);
    // Backslashes in the relative part become slashes.
    EXPECT_EQ(GetModuleFolderPath("templates\\default.bin"), program + "templates/default.bin");
    // The core library is linked into this test program.
    EXPECT_EQ(GetModuleFolderPath(QString(), true), program);
    EXPECT_EQ(GetSharedSettingsFile(), program + "settings.bin");
}

TEST(Files, MakeAbsolutePath)
{
    const QString module = GetModuleFolderPath(QString(), true);
    struct Case {
        const char *in;
        QString out;
    } cases[] = {
        {"/abs/a.txt", "/abs/a.txt"},
        {"C:\\a.txt", "C:/a.txt"},
        {"\\\\server\\share\\a.txt", "//server/share/a.txt"},
        {"sub\\a.txt", module + "sub/a.txt"},
        {"a.txt", module + "a.txt"},
    };
    // Drive and UNC paths stay as they are, with slashes; relative ones are joined to the module
    // folder.
    for (const Case &c : cases)
        EXPECT_EQ(MakeAbsolutePath(c.in), c.out) << c.in;
}

TEST(Files, BackupFoldersWithAndWithoutTrailingSeparator)
{
    // Run once with and once without a trailing slash on the profile value; both must give the
    // same results with a single separator.
    for (const char *suffix : {"", "/"}) {
        const QString base = MakeTestDir("userfiles");
        ScopedProfileValue value("file_path_user_settings", base + suffix);
        EXPECT_EQ(GetAutosaveFolder(), base + "/KQNBackup/Autosave");
        EXPECT_EQ(GetOnlineBackupFolder(), base + "/KQNBackup/Online");
        EXPECT_EQ(GetSetupBackupFolder(), base + "/KQNBackup/Setup");
        // Asking for the folders creates them on disk.
        EXPECT_TRUE(QFileInfo(base + "/KQNBackup/Autosave").isDir());
        EXPECT_TRUE(QFileInfo(base + "/KQNBackup/Setup").isDir());
        // The settings file goes into the folder even when the separator is missing.
        EXPECT_EQ(GetUserSettingsFile(), base + "/velm_settings_user.bin") << suffix;
    }
    const QString settingsFolder = MakeTestDir("shared");
    ScopedProfileValue shared("file_path_settings", settingsFolder);
    EXPECT_EQ(GetSharedSettingsFile(), settingsFolder + "/settings.bin");
}

TEST(Files, UserSettingsFileIsCreatedOnce)
{
    const QString base = MakeTestDir("usersettings");
    ScopedProfileValue value("file_path_user_settings", base + "/");
    // The first call creates the file with an XML header and an empty settings element, each line
    // ending in CRLF.
    const QString path = GetUserSettingsFile();
    ASSERT_EQ(path, base + "/velm_settings_user.bin");
    EXPECT_EQ(ReadAll(path),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings version=\"1.0\"/>\r\n"));

    ASSERT_TRUE(WriteFileText(path, "<settings version=\"2.0\"/>"));
    // A second call returns the same path and leaves the rewritten content alone.
    EXPECT_EQ(GetUserSettingsFile(), path);
    EXPECT_EQ(ReadAll(path), QByteArray("<settings version=\"2.0\"/>"));

    // A folder that cannot be made gives an empty path.
    ASSERT_TRUE(WriteFileText(base + "/blocker", "x"));
    ScopedProfileValue blocked("file_path_user_settings", base + "/blocker/sub/");
    // The blocker is a file, so the sub folder cannot be made under it.
    EXPECT_TRUE(GetUserSettingsFile().isEmpty());
}

TEST(Files, WriteHelpersReportWhetherTheyWrote)
{
    const QString dir = MakeTestDir("write");
    // The byte count is given explicitly so the leading NUL byte is written too.
    EXPECT_TRUE(WriteFileBytes(dir + "/a.bin", QByteArray("\x00\x01z", 3)));
    EXPECT_EQ(ReadAll(dir + "/a.bin"), QByteArray("\x00\x01z", 3));
    EXPECT_TRUE(WriteFileText(dir + "/a.bin", "ā"));
    // Text is written as UTF-8: ā becomes the two bytes C4 81.
    EXPECT_EQ(ReadAll(dir + "/a.bin"), QByteArray("\xc4\x81"));
    EXPECT_FALSE(WriteFileBytes(dir + "/missing/a.bin", "x"));
    // Both fail: in the first the parent folder is missing, and in the second the target is a
    // folder.
    EXPECT_FALSE(WriteFileText(dir, "x"));
}
