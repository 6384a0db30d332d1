/*
 * Tests LaunchUpdater, which looks for an update package waiting in the setup backup folder. When
 * there is one, it shows exactly one message naming that folder and opens the folder through the
 * callback it is given, and it copies or runs nothing. With no package, or only files from the old
 * updater, it returns false and shows no message. RunProgram reports a program that cannot be
 * started as a false result.
 */
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "platform/MessageBox.h"
#include "shell/app/Updater.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(LaunchUpdater, PointsAtAWaitingPackageAndStartsNothing)
{
    const QString folder = MakeTestDir("updater") + QLatin1Char('/');
    // Points the profile's user settings path at a fresh test folder, so the setup backup folder
    // starts empty for this test.
    ScopedProfileValue userFolder(QStringLiteral("file_path_user_settings"), folder);
    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    // Whatever the flag, with no package there is no message and nothing is opened.
    for (const bool flag : {true, false}) {
        CScriptedMessages messages;
        EXPECT_FALSE(LaunchUpdater(flag, open));
        EXPECT_EQ(messages.Count(), 0);
    }
    EXPECT_TRUE(opened.isEmpty());
    // What the old updater took is no package.
    WriteFileBytes(GetSetupBackupFolder() + "/velm.msi", "x");
    WriteFileBytes(GetSetupBackupFolder() + "/velmupd.exe", "x");
    EXPECT_FALSE(LaunchUpdater(true, open));

    // A .deb file counts as a waiting package, while the .msi and velmupd.exe left beside it do
    // not.
    WriteFileBytes(GetSetupBackupFolder() + "/velm_2009.4_amd64.deb", "x");
    EXPECT_EQ(WaitingUpdatePackages(), QStringList{"velm_2009.4_amd64.deb"});
    CScriptedMessages messages;
    EXPECT_TRUE(LaunchUpdater(true, open));
    ASSERT_EQ(messages.Count(), 1);
    const QString setup = QDir(GetSetupBackupFolder()).absolutePath();
    EXPECT_TRUE(messages.LastText().contains(setup));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(setup));
    // Nothing was copied into the setup folder or started from it.
    EXPECT_EQ(QDir(setup).entryList(QDir::Files).size(), 3);
}

TEST(RunProgram, AFailedStartIsOnlyAnAnswer)
{
    EXPECT_FALSE(RunProgram(MakeTestDir("run") + "/no-such-program", {"x"}));
}
