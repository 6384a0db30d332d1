/*
 * Tests of the main application window, each building its own CVelmApp through InitInstance and
 * checking dock bars, menus, toolbar buttons, window title and saved placement against what the
 * frame exposes. CopySample puts writable copies of the bundled samples into a test folder so
 * documents can be opened, and switching between them moves the frame's menu to each document
 * template's shared menu. The profile is shared by every test and outlives each app: saved dock
 * layout and user rights written there change how the next InitInstance builds the frame.
 * ClearBarState and ScopedUserRight wipe or restore those profile entries, so layout and rights
 * set by one test do not reach the next.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CmdUI.h"
#include "shell/common/DocView.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TabControlBar.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainMenus.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns the full path of the copy; owner read and write are set on it so the document can be
// opened for editing even if the source file is read-only.
QString CopySample(const char *sample, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + QLatin1String(sample), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Removes every saved dock layout value for the three bars: the shared "State" value and 3 bars ×
// 3 size names × 2 axes = 18 size values, e.g. "sizeVertCX" under "VR_Velm.BarState-SCBar-"
// followed by the bar's id. Tests that expect the default layout call it first, and tests that
// close a frame, which saves its layout, call it again afterwards.
void ClearBarState()
{
    ProfileRemoveValue(QStringLiteral("VR_Velm_Normativi"), QStringLiteral("State"));
    for (const int id : {kIdNormsPanel, kIdLanguageBar, kIdFindBar})
        for (const char *size : {"sizeHorz", "sizeVert", "sizeFloat"})
            for (const char *axis : {"CX", "CY"})
                ProfileRemoveValue(QStringLiteral("VR_Velm.BarState-SCBar-%1").arg(id),
                                   QLatin1String(size) + QLatin1String(axis));
}

// The rights as a report server reads them from the profile, for a scope.
class ScopedUserRight
{
public:
    // The profile value is named from kUserRightNames indexed by the right, and the settings are
    // reloaded right away so g_Settings.GetUserRight sees it before any app is created.
    ScopedUserRight(UserRight right, int value) : m_name(QLatin1String(kUserRightNames[right]))
    {
        WriteProfileInt(QString::fromLatin1(kLocalSettings), m_name, value);
        Reload();
    }
    // Removing the value and reloading drops the right back to its default; the reload leaves the
    // settings in the report server variant, so the program variant is set last for the tests that
    // follow.
    ~ScopedUserRight()
    {
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), m_name);
        Reload();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }

private:
    // With the main source: start-up keeps what is loaded.
    static void Reload()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    // Name of the profile value, kept for the destructor to remove.
    QString m_name;
};

} // namespace

// Both corners inside; the right and bottom edges count as outside.
TEST(MainFrame, SavedRectangleIsUsedOnlyWithBothCornersOnTheScreen)
{
    // Each case pairs a saved rectangle with whether it may be used on a 1024×768 screen whose
    // last column is 1023 and last row 767.
    const QRect screen(0, 0, 1024, 768);
    const struct
    {
        QRect saved;
        bool used;
    } cases[] = {
        {QRect(QPoint(100, 100), QPoint(1022, 766)), true}, // right 1023, bottom 767
        {QRect(QPoint(100, 100), QPoint(1023, 500)), false},
        {QRect(QPoint(100, 100), QPoint(500, 767)), false},
        {QRect(QPoint(-1, 100), QPoint(500, 500)), false},
        {QRect(0, 0, 0, 500), false},
        {QRect(), false},
    };
    // For the second case the right edge plus one is 1024, past the screen's last column, so the
    // rectangle is refused even though its inclusive right() of 1023 lies on the screen; the empty
    // and null rectangles are refused too.
    for (const auto &c : cases)
        EXPECT_EQ(CMainFrame::IsSavedRectUsable(c.saved, screen), c.used)
            << c.saved.x() << "," << c.saved.y() << " " << c.saved.width() << "x" << c.saved.height();
}

TEST(MainFrame, BarsToolbarAndMenusFollowTheActiveTemplate)
{
    // Start from no saved layout so the dock areas checked below are the defaults.
    ClearBarState();
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    CMainFrame *frame = app.GetMainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velm"));
    for (const int id : {kIdNormsPanel, kIdLanguageBar, kIdFindBar})
        EXPECT_NE(FindControl<QDockWidget>(frame, id), nullptr) << id;
    EXPECT_EQ(frame->dockWidgetArea(frame->GetNormsPanel()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetLanguageBar()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->GetFindBar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame->GetNormsPanel()->GetPageCount(), 3);
    EXPECT_NE(frame->GetNormsTree(), nullptr);
    EXPECT_NE(frame->GetTemplatesTree(), nullptr);
    // The frame's timer is started at start-up with a 60-second interval.
    EXPECT_EQ(frame->GetTimer()->interval(), 60000);
    EXPECT_TRUE(frame->GetTimer()->isActive());

    // No document: menu 128, which has no window popup.
    QMenu *defaultMenu = frame->GetCurrentMenu();
    ASSERT_NE(defaultMenu, nullptr);
    // Before any document is open the frame shows its own menu, not a template's.
    EXPECT_EQ(app.GetDocTemplate(kIdrEstimate)->GetSharedMenu() == defaultMenu, false);

    const QString folder = MakeTestDir(QStringLiteral("frame-menus"));
    // Opening an estimate switches the frame to the estimate template's shared menu and appends
    // the file name to the title.
    ASSERT_NE(app.OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("e.vrv"))), nullptr);
    EXPECT_EQ(frame->GetCurrentMenu(), app.GetDocTemplate(kIdrEstimate)->GetSharedMenu());
    EXPECT_NE(frame->GetActiveVelmView(), nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velm - e.vrv"));
    // A .vrk sample opens through the summary template, whose shared menu replaces the estimate's.
    ASSERT_NE(app.OpenDocumentFile(CopySample("sample_object.vrk", folder, QStringLiteral("o.vrk"))), nullptr);
    EXPECT_EQ(frame->GetCurrentMenu(), app.GetDocTemplate(kIdrSummary)->GetSharedMenu());
    EXPECT_NE(frame->GetCurrentMenu(), app.GetDocTemplate(kIdrEstimate)->GetSharedMenu());
    // The estimate view is the estimates' only.
    EXPECT_EQ(frame->GetActiveVelmView(), nullptr);
    EXPECT_NE(frame->GetActiveChildView(), nullptr);
    // With the child window maximized the file name is shown in brackets, unlike the plain "Velm -
    // e.vrv" of the non-maximized estimate.
    frame->GetActiveChildFrame()->showMaximized();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velm - [o.vrk]"));
    SaveScreenshot(frame, QStringLiteral("MainFrame"));

    // With every document closed, the frame returns to the menu it had before any document was
    // opened and to the bare title.
    app.CloseAllDocuments();
    EXPECT_EQ(frame->GetCurrentMenu(), defaultMenu);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velm"));
}

// The estimate's file menu has the import after "save as"; the summary's
// has none, and the texts after it still belong to their entries.
TEST(MainFrame, OnlyTheEstimateFileMenuOffersTheImport)
{
    // Each case names a template menu resource and whether its file menu should carry the import
    // entry.
    struct Case
    {
        int menu;
        bool import;
    };
    for (const Case c : {Case{kIdrEstimate, true}, Case{kIdrSummary, false}}) {
        // LoadMainMenu returns a menu the caller owns, so it is freed when each case ends.
        std::unique_ptr<QMenu> menu(LoadMainMenu(c.menu, nullptr));
        ASSERT_TRUE(menu);
        // The first top-level action's submenu is the file menu; each action's object name holds
        // its command id as a decimal string.
        const QList<QAction *> file = menu->actions().value(0)->menu()->actions();
        QStringList ids;
        for (QAction *action : file)
            ids << action->objectName();
        const qsizetype saveAs = ids.indexOf(QString::number(kCmdFileSaveAs));
        ASSERT_GE(saveAs, 0);
        EXPECT_EQ(ids.value(saveAs + 1) == QString::number(kCmdFileImport), c.import) << c.menu;
        if (c.import)
            EXPECT_EQ(file.value(saveAs + 1)->text(), LoadString(1012908));
        // The separator follows right after save as in the summary menu and one entry later in the
        // estimate menu, e.g. saveAs + 1 + 1 when the import is present.
        EXPECT_EQ(file.value(saveAs + 1 + int(c.import))->isSeparator(), true);
        // findChild searches the whole menu tree by command id; comparing these two texts checks
        // that entries after the import still get their own strings.
        const QAction *pageSetup = menu->findChild<QAction *>(QString::number(kCmdFilePageSetup));
        ASSERT_TRUE(pageSetup);
        EXPECT_TRUE(pageSetup->text().contains(QStringLiteral("iestatījumi"))) << qPrintable(pageSetup->text());
        const QAction *about = menu->findChild<QAction *>(QString::number(kCmdAppAbout));
        ASSERT_TRUE(about);
        EXPECT_TRUE(about->text().startsWith(QStringLiteral("&Par programmu"))) << qPrintable(about->text());
    }
    // The import text is also checked against its expected value directly, not only against the
    // string table.
    EXPECT_EQ(LoadString(1012908), QStringLiteral("I&mportēt..."));
}

TEST(MainFrame, BarsAndTheRecentFilesOfTheMenus)
{
    ClearBarState();
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    CMainFrame *frame = app.GetMainFrame();
    // The tests run without language modules: no language bar.
    EXPECT_TRUE(frame->GetLanguageBar()->isHidden());
    // The frame must be the active window for the focus checks below.
    ShowActive(frame);

    const QString folder = MakeTestDir(QStringLiteral("frame-bars"));
    const QString path = CopySample("sample_estimate.vrv", folder, QStringLiteral("r.vrv"));
    ASSERT_NE(app.OpenDocumentFile(path), nullptr);
    EXPECT_TRUE(frame->IsFindBarVisible());
    // ToggleFindBar and the kCmdToggleFindBar command both switch the bar, once each here.
    frame->ToggleFindBar();
    EXPECT_FALSE(frame->IsFindBarVisible());
    // Hiding the find bar gives the focus back to the document.
    EXPECT_EQ(QApplication::focusWidget(), frame->GetActiveChildView()->GetFocusControl());
    frame->OnCommand(kCmdToggleFindBar);
    EXPECT_TRUE(frame->IsFindBarVisible());
    // So does coming back to the program from another window.
    QWidget other;
    // Activating another window and putting the focus on the toolbar sets up the return to the
    // frame.
    ASSERT_TRUE(ShowActive(&other));
    frame->GetToolBar()->setFocus();
    ASSERT_TRUE(ShowActive(frame));
    EXPECT_EQ(QApplication::focusWidget(), frame->GetActiveChildView()->GetFocusControl());

    // The stand-in panes share a class: the first tab is the first of it.
    frame->GetNormsPanel()->SetActivePage(2);
    // The tab is chosen by the class given, not by a particular widget, so the first page holding
    // a tree of that class wins over page 2.
    frame->ShowCatalogTab(*frame->GetTemplatesTree()->metaObject());
    EXPECT_EQ(frame->GetNormsPanel()->GetActivePage(), 0);
    EXPECT_TRUE(frame->GetNormsTree()->isVisible());
    EXPECT_FALSE(frame->GetTemplatesTree()->isVisible());

    // The file popup lists the recent files in place of its placeholder.
    QMenu *file = frame->GetCurrentMenu()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    // Called as before a popup opens, this fills the recent-file entries; they are found by
    // command data, and only visible ones count.
    frame->OnInitMenuPopup(file);
    QAction *first = nullptr;
    for (QAction *action : file->actions())
        if (action->data().toInt() == kCmdFileMruFirst && action->isVisible())
            first = action;
    ASSERT_NE(first, nullptr);
    // The first recent entry shows the full path of the file just opened after the "&1 "
    // accelerator prefix.
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + path);
    EXPECT_TRUE(first->isEnabled());
    // Commands of a document are enabled while one is open.
    CCmdUI save;
    // OnCmdMsg returns true when the command is handled and writes the enabled state into the
    // CCmdUI passed in.
    ASSERT_TRUE(frame->OnCmdMsg(kCmdFileSave, &save));
    EXPECT_TRUE(save.enabled);
    app.CloseAllDocuments();
    ASSERT_TRUE(frame->OnCmdMsg(kCmdFileSave, &save));
    EXPECT_FALSE(save.enabled);
}

TEST(MainFrame, UndoAndRedoArrowsAskForTheHistoryPopup)
{
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    CMainFrame *frame = app.GetMainFrame();
    // QSignalSpy can record the QToolButton * argument of ToolbarDropDown only once that type is
    // registered.
    qRegisterMetaType<QToolButton *>();
    QSignalSpy dropDowns(frame, &CMainFrame::ToolbarDropDown);
    for (const int command : {kCmdEditUndo, kCmdEditRedo}) {
        auto *button = frame->GetToolBar()->findChild<QToolButton *>(QStringLiteral("button%1").arg(command));
        ASSERT_NE(button, nullptr) << command;
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        // The button is enabled for the arrow's sake; the press goes to the arrow.
        button->setEnabled(true);
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        // The arrow's rectangle is taken from the style with the same options the button paints
        // with, so the click lands on the arrow and not on the main part of the button.
        const QRect arrow =
            button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
        ASSERT_TRUE(arrow.isValid());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow.center());
    }
    // One signal per click, in click order, each carrying the button's command id first.
    ASSERT_EQ(dropDowns.count(), 2);
    EXPECT_EQ(dropDowns[0][0].toInt(), kCmdEditUndo);
    EXPECT_EQ(dropDowns[1][0].toInt(), kCmdEditRedo);
    // Other buttons have no arrow.
    EXPECT_EQ(frame->GetToolBar()->findChild<QToolButton *>(QStringLiteral("button%1").arg(kCmdFileSave)), nullptr);
}

TEST(MainFrame, WithoutNormsRightThePanelHasNoTabsAndIsHidden)
{
    // The right is set to 2 for this test only; the prices right staying 0 shows no other right
    // was changed.
    const ScopedUserRight noNorms(UR_NORMS, 2);
    ASSERT_EQ(g_Settings.GetUserRight(UR_NORMS), 2);
    ASSERT_EQ(g_Settings.GetUserRight(UR_PRICES), 0);
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    CMainFrame *frame = app.GetMainFrame();
    // Without the norms right no catalog page is created, so the panel is hidden and all three
    // tree getters return null.
    EXPECT_EQ(frame->GetNormsPanel()->GetPageCount(), 0);
    EXPECT_TRUE(frame->GetNormsPanel()->isHidden());
    EXPECT_EQ(frame->GetNormsTree(), nullptr);
    EXPECT_EQ(frame->GetPricesTree(), nullptr);
    EXPECT_EQ(frame->GetTemplatesTree(), nullptr);
    CCmdUI ui;
    // The command is still handled but reported disabled, so the hidden panel cannot be shown.
    ASSERT_TRUE(frame->OnCmdMsg(kCmdToggleNormsPanel, &ui));
    EXPECT_FALSE(ui.enabled);
    // Closing saves the layout with the panel hidden; later tests start from none.
    EXPECT_TRUE(frame->close());
    ClearBarState();
}

TEST(MainFrame, TheDockLayoutSurvivesClosingAndReopening)
{
    // Three app lifetimes in turn: arrange and close, check and exit, check again.
    ClearBarState();
    {
        CVelmApp app;
        ASSERT_TRUE(app.InitInstance({}, true));
        CMainFrame *frame = app.GetMainFrame();
        frame->addDockWidget(Qt::BottomDockWidgetArea, frame->GetFindBar());
        frame->GetLanguageBar()->hide();
        // The panel's width is set to 333 so its saved size can be checked in the next run.
        frame->resizeDocks({frame->GetNormsPanel()}, {333}, Qt::Horizontal);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->GetNormsPanel()->width(), 333);
        // Closing the frame writes the layout to the profile.
        EXPECT_TRUE(frame->close());
    }
    {
        CVelmApp app;
        ASSERT_TRUE(app.InitInstance({}, true));
        CMainFrame *frame = app.GetMainFrame();
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->dockWidgetArea(frame->GetFindBar()), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(frame->GetLanguageBar()->isHidden());
        EXPECT_FALSE(frame->GetNormsPanel()->isHidden());
        EXPECT_EQ(frame->GetNormsPanel()->width(), 333);
        // The left-docked panel's width is kept in the profile under the vertical size's CX value.
        EXPECT_EQ(GetProfileInt(QStringLiteral("VR_Velm.BarState-SCBar-%1").arg(kIdNormsPanel),
                                QStringLiteral("sizeVertCX"), -1),
                  333);
        // An unattended run ends without saving what nobody arranged.
        frame->addDockWidget(Qt::TopDockWidgetArea, frame->GetFindBar());
        app.ExitInstance();
    }
    {
        CVelmApp app;
        ASSERT_TRUE(app.InitInstance({}, true));
        // The find bar is still at the bottom, so ExitInstance did not save the top placement set
        // in the second run.
        EXPECT_EQ(app.GetMainFrame()->dockWidgetArea(app.GetMainFrame()->GetFindBar()), Qt::BottomDockWidgetArea);
    }
    // Clears the layout saved by the first run so later tests start from the defaults.
    ClearBarState();
}

TEST(MainFrame, PlacementFollowsSizeAndMove)
{
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    CMainFrame *frame = app.GetMainFrame();
    frame->setGeometry(QRect(40, 50, 700, 500));
    // State 0 means a normal window, and the stored rectangle follows the frame's size as it is
    // set.
    EXPECT_EQ(app.GetLaunchState(), 0);
    EXPECT_EQ(app.GetLaunchRect().size(), QSize(700, 500));
    const QRect normal = app.GetLaunchRect();
    frame->showMaximized();
    EXPECT_EQ(app.GetLaunchState(), 1);
    // Minimizing brings the state back to 0 but leaves the normal rectangle stored before
    // maximizing as it was.
    frame->showMinimized();
    EXPECT_EQ(app.GetLaunchState(), 0);
    EXPECT_EQ(app.GetLaunchRect(), normal);
    // The status bar carries no lock-key indicators.
    EXPECT_TRUE(frame->statusBar()->findChildren<QLabel *>().isEmpty());
}
