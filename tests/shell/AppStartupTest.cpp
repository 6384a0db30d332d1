/*
 * Tests for application start-up: a complete start, a start that ends because the program settings
 * are missing, a second process handing its file to a running one, and recovery of autosaved
 * copies. The in-process tests build a CVelmApp, call InitInstance and finish with ExitInstance.
 * The two-process test runs the built program under a private profile and home, and reads the
 * first process's log.
 */
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/app/AppStartupSteps.h"
#include "shell/app/VelmApp.h"
#include "shell/common/SplashWnd.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AppStartup, TheWholeStartUpEndsWithTheFrameShownAndTheSplashGone)
{
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    EXPECT_FALSE(app.GetStartupState().aborted);
    // After a full start the main frame is visible and no splash window is left among the
    // top-level widgets.
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CSplashWnd *>(window), nullptr);
    // Unattended: no guard, no start-up screens, no document.
    EXPECT_EQ(app.GetInstanceGuard(), nullptr);
    EXPECT_TRUE(app.GetOpenDocuments().empty());
    app.ExitInstance();
}

TEST(AppStartup, MissingProgramSettingsEndStartUpAndNothingOfTheUserIsWritten)
{
    // file_path_settings points to an empty folder, so no shared settings can be found.
    const ScopedProfileValue shared(QStringLiteral("file_path_settings"), MakeTestDir(QStringLiteral("no-settings")));
    CVelmApp app;
    CScriptedMessages messages;
    EXPECT_FALSE(app.InitInstance({}, true));
    EXPECT_TRUE(app.GetStartupState().aborted);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsSettingsLoadFailed));
    // The start is marked aborted, exactly one message shows the load failure, and no main frame
    // is created.
    EXPECT_EQ(app.GetMainFrame(), nullptr);

    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    ASSERT_TRUE(settings);
    const QString file = GetUserSettingsFile();
    const QByteArray before = FileBytes(file);
    // A marker is set in the shared global settings to see whether exit writes them after an
    // aborted start. The unchanged bytes show it does not, and the marker is removed afterwards
    // because g_Settings outlives the test.
    XmlSetAttrStr(settings->document_element(), "velm_unsaved", "1", false);
    app.ExitInstance();
    EXPECT_EQ(FileBytes(file), before);
    settings->document_element().remove_attribute("velm_unsaved");
}

// Two programs of one user: the second hands its file to the first, shows
// no window and ends with 0.
TEST(AppStartup, ASecondProgramHandsItsFileToTheFirst)
{
    const QString root = MakeTestDir(QStringLiteral("two-programs"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"profile", "config", "data", "cache", "home"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
    // Profile, XDG folders and home all point under the test folder, so both processes share one
    // profile that is kept apart from the user running the tests.
    env.insert("VELM_PROFILE_DIR", root + "/profile");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("HOME", root + "/home");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A display by name: the programs run as with a user at the screen.
    env.insert("DISPLAY", ":velm-test");
    // This logging rule makes the first process log its instance messages, including the
    // hand-over, to standard error.
    env.insert("QT_LOGGING_RULES", "velm.instance.info=true");
    {
        // English asks nothing about the language on a C locale.
        QSettings profile(root + "/profile/Velm.ini", QSettings::IniFormat);
        profile.setValue("LocalSettings/opt_lcid_ui", 1033);
    }
    const QString file = root + QStringLiteral("/Tāme ar atstarpēm.vrv");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_PROGRAM_DIR "/samples/sample_estimate.vrv"), file));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VELM_PROGRAM_DIR "/Velm"), {});
    ASSERT_TRUE(first.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    // The lock file in the profile shows that the first process holds the instance lock; the test
    // waits up to 15 seconds for it.
    while (!QFile::exists(root + "/profile/velm-instance.lock") && timer.elapsed() < 15000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(root + "/profile/velm-instance.lock"));

    QProcess second;
    second.setProcessEnvironment(env);
    // The file name has spaces and non-ASCII letters, so it must reach the first process
    // unchanged.
    second.start(QStringLiteral(VELM_PROGRAM_DIR "/Velm"), {file});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    QByteArray log;
    timer.restart();
    // The first process's log is read until the hand-over line appears or 15 seconds pass, and the
    // whole log must name the file.
    while (!log.contains("hands over") && timer.elapsed() < 15000) {
        first.waitForReadyRead(200);
        log += first.readAllStandardError();
    }
    EXPECT_TRUE(QString::fromUtf8(log).contains(file)) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// With someone at the screen, start-up offers the autosaved copies; Yes
// opens each as a recovered estimate.
TEST(AppStartup, RecoveredCopiesOpenAsRecoveredEstimates)
{
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    // The copy is placed in the autosave folder under a .VQX name, which start-up offers as an
    // autosaved copy.
    const QString copy = GetAutosaveFolder() + QStringLiteral("/Tāme 1.VQX");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_PROGRAM_DIR "/samples/sample_estimate.vrv"), copy));
    CAppStartupSteps attended(app, false);
    {
        CScriptedMessages messages;
        messages.Answer(IDYES);
        attended.RecoverAutosaved();
        // Answering Yes to the single question opens the copy as one document, with a title ending
        // in "(recovered)".
        EXPECT_EQ(messages.Count(), 1);
    }
    ASSERT_EQ(app.GetOpenDocuments().size(), 1u);
    EXPECT_TRUE(app.GetOpenDocuments().front()->GetTitle().endsWith(QStringLiteral("(recovered)")))
        << app.GetOpenDocuments().front()->GetTitle().toStdString();
    // Flags are cleared so that every open document is unmodified when ExitInstance runs.
    for (CVelmDoc *doc : app.GetOpenDocuments())
        doc->SetModifiedFlag(false);
    app.ExitInstance();
}
