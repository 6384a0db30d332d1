// The program ends with what a user leaves open: two estimates, the
// keyboard in the find bar, the actual-cost sheet on a page other than its
// first. Qt's base destructors still hide, unfocus and unparent all that
// after the windows' own destructors have run; no slot of a window may be
// reached then. A window that is reached says so under "velm.windows",
// which this test listens for (the sanitizer build catches the call itself).

#include "ProgramFixture.h"
#include "common/WindowEnds.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ViewBar.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

int EstimateWindows(CMainFrame *frame)
{
    int count = 0;
    for (QMdiSubWindow *window : frame->GetMdiArea()->subWindowList()) {
        auto *child = qobject_cast<CChildFrame *>(window);
        if (child && qobject_cast<CVelmView *>(child->GetActiveView()))
            ++count;
    }
    return count;
}

} // namespace

class ProgramEnd : public ProgramFixture
{
};

TEST_F(ProgramEnd, NoWindowIsReachedOnceItsDestructorHasRun)
{
    const QString second = MakeTestDir(QStringLiteral("program-end")) + QStringLiteral("/otra.vrv");
    QFile::remove(second);
    ASSERT_TRUE(QFile::copy(CopyProgramSample(QStringLiteral("sample_estimate.vrv")), second));
    QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_NE(app->OpenDocumentFile(second), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(EstimateWindows(frame), 2);

    frame->ShowDeFactoSheet();
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_GE(sheet->GetPageCount(), 2);
    auto *tabs = sheet->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    ASSERT_EQ(sheet->GetActiveIndex(), 1);

    frame->show();
    QApplication::setActiveWindow(frame);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->OnCommand(kCmdFocusFindEdit);
    auto *edit = frame->GetFindBar()->findChild<QLineEdit *>(QString::number(kIdcFindBarEdit));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));

    const QPointer<CMainFrame> gone(frame);
    const QPointer<CPropertySheetVelm> sheetGone(sheet);
    {
        const CWindowEndListener listen;
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        app->ExitInstance();
        app.reset();
    }
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(sheetGone.isNull());
    const QStringList &heard = CWindowEndListener::Heard();
    EXPECT_TRUE(heard.isEmpty()) << heard.join(QLatin1Char('\n')).toStdString();
}
