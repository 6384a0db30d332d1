/*
 * Checks that a document window's maximized state carries from one program run to the next, and
 * that the new-document dialog offers one template and returns it. CopySample puts a copy of the
 * sample estimate, readable and writable by its owner, in a test folder. ProgramRun wraps one run
 * of the application: it initialises the app when constructed and, when destroyed, saves the
 * launch state and then exits. Each braced block in the first test is therefore one run, and the
 * next block reads what the previous one saved. The launch-state value is removed from the profile
 * before and after, so no other test's value is read or left behind.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "platform/Profile.h"
#include "shell/app/VelmApp.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/NewDocumentDlg.h"

#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString CopySample(const QString &folder, const QString &name)
{
    // The result of QFile::copy is not checked here, so a copy that fails only shows up later,
    // when run.Open returns nullptr.
    const QString path = folder + QLatin1Char('/') + name;
    QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path);
    // Sets owner read and write on the copy, whatever permissions the source file had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// One run of the program: the launch state read at start, written at exit.
struct ProgramRun
{
    // The main frame gets a fixed 1000 by 700 size, so window states and screenshots do not depend
    // on the default geometry.
    ProgramRun()
    {
        EXPECT_TRUE(app.InitInstance({}, true));
        app.GetMainFrame()->resize(1000, 700);
    }
    // The launch state is saved before ExitInstance. The next ProgramRun in the same test reads
    // what this save wrote.
    ~ProgramRun()
    {
        app.SaveLaunchState();
        app.ExitInstance();
    }
    // Returns the active child frame only when OpenDocumentFile succeeds, and nullptr otherwise.
    // Callers therefore ASSERT_NE before using it.
    CChildFrame *Open(const QString &path)
    {
        return app.OpenDocumentFile(path) ? app.GetMainFrame()->GetActiveChildFrame() : nullptr;
    }
    // Held by value, so the app is destroyed only after the destructor body has saved the launch
    // state and called ExitInstance.
    CVelmApp app;
};

} // namespace

TEST(ChildFrame, TheFirstWindowOfARunOpensAsTheLastRunLeftThem)
{
    // Cleared first so the first run starts from the default, which the test expects to read as 0,
    // with windows opening restored.
    ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("launch_state_doc"));
    const QString folder = MakeTestDir(QStringLiteral("child-frame"));
    const QString a = CopySample(folder, QStringLiteral("a.vrv"));
    const QString b = CopySample(folder, QStringLiteral("b.vrv"));
    {
        ProgramRun run;
        CChildFrame *frame = run.Open(a);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(run.app.GetLaunchStateDoc(), 0);
        // Maximizing the frame is enough to change the launch state to 1. No explicit save happens
        // before the check.
        frame->showMaximized();
        EXPECT_EQ(run.app.GetLaunchStateDoc(), 1);
        SaveScreenshot(run.app.GetMainFrame(), QStringLiteral("MainFrame_maximized_document"));
    }
    {
        ProgramRun run;
        EXPECT_EQ(run.app.GetLaunchStateDoc(), 1);
        CChildFrame *frame = run.Open(a);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized());
        // Minimizing records restored windows for the next run.
        frame->showMinimized();
        EXPECT_EQ(run.app.GetLaunchStateDoc(), 0);
    }
    {
        ProgramRun run;
        EXPECT_EQ(run.app.GetLaunchStateDoc(), 0);
        CChildFrame *first = run.Open(a);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->isMaximized());
        // With the stored 0, a second document also opens restored, and both documents are
        // subwindows of the one MDI area.
        CChildFrame *second = run.Open(b);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(second->isMaximized());
        EXPECT_EQ(run.app.GetMainFrame()->GetMdiArea()->subWindowList().size(), 2);
    }
    // Removed again so later tests start from the default launch state.
    ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("launch_state_doc"));
}

TEST(NewDocumentDlg, OffersTheLocalEstimateSelected)
{
    // The dialog has one tab, a picture control and a list with one entry that has an icon and
    // starts selected. Controls are found by their ids.
    CNewDocumentDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("172"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Jauns tāmes dokuments"));
    auto *tabs = FindControl<QTabBar>(&dialog, kIdcNewDocumentTabs);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Pamatdokumenti"));
    EXPECT_NE(FindControl(&dialog, kIdcNewDocumentPicture), nullptr);
    auto *list = FindControl<QListWidget>(&dialog, kIdcNewDocumentList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Lokālā tāme"));
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(0)->icon().isNull());
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("NewDocumentDlg"));
}

// Each block uses a fresh dialog. The button named "1" and a double click on the entry both accept
// with the default template and kind 1. The button named "2" rejects and leaves the template file
// empty.
TEST(NewDocumentDlg, OkAndADoubleClickChooseTheDefaultTemplate)
{
    {
        CNewDocumentDlg dialog;
        dialog.show();
        auto *ok = FindControl<QPushButton>(&dialog, QStringLiteral("1"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetTemplateFile(), QStringLiteral("templates/default.bin"));
        EXPECT_EQ(dialog.GetDocumentKind(), 1);
    }
    {
        CNewDocumentDlg dialog;
        dialog.show();
        auto *list = FindControl<QListWidget>(&dialog, kIdcNewDocumentList);
        ASSERT_NE(list, nullptr);
        // The centre of the first entry's rectangle, in viewport coordinates, where both the press
        // and the double click land.
        const QPoint centre = list->visualItemRect(list->item(0)).center();
        // As a person double-clicks: a press first, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetTemplateFile(), QStringLiteral("templates/default.bin"));
    }
    {
        CNewDocumentDlg dialog;
        dialog.show();
        QTest::mouseClick(FindControl<QPushButton>(&dialog, QStringLiteral("2")), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(dialog.GetTemplateFile().isEmpty());
    }
}
