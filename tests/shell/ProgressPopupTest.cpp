/*
 * Checks the progress popup: the percent in its caption, how Hide, steps and cancelling show or
 * hide it, Esc and clicks handled while PeekAndPump runs, a quit during pumping, placement from
 * the profile or on the owner, the owners GoModal disables, and the count of live popups. Key and
 * mouse events are posted, not sent, so they wait in the queue until PeekAndPump handles them, as
 * input from the window system does while work runs. Each test builds its own popups; profile
 * values and the app services are set through scoped helpers that undo them at the end of their
 * scope.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "platform/AppServices.h"
#include "shell/controls/ProgressPopup.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The base caption; once a percent is shown the popup appends " [n%]" to it.
const QString kCaption = QStringLiteral("Velm");

// Puts an event in the queue, as the window system does while work runs.
void PostKey(QWidget *target, Qt::Key key)
{
    // postEvent takes ownership of the event, and nothing reaches the target until a pump
    // processes the queue.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}
void PostReleaseOn(QWidget *target)
{
    // The release lands on the widget's centre, given in both local and global coordinates, with
    // no button left held.
    const QPointF local = QRectF(target->rect()).center();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, target->mapToGlobal(local),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

// Position 0 keeps the bare caption and 1 on adds the percent; of the five steps only 1, 49 and
// the first 50 change the title, so the spy counts three.
TEST(ProgressPopup, CaptionShowsThePercentOnlyWhenItChanges)
{
    CProgressPopup popup(nullptr, kCaption);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.windowTitle(), kCaption);
    // Range 0..100 with step 1, so the position equals the percent.
    popup.SetRange(0, 100, 1);
    QSignalSpy titles(&popup, &QWidget::windowTitleChanged);
    struct Step
    {
        int pos;
        const char *caption;
    };
    const Step steps[] = {{0, "Velm"}, {1, "Velm [1%]"}, {49, "Velm [49%]"}, {50, "Velm [50%]"}, {50, "Velm [50%]"}};
    for (const Step &step : steps) {
        popup.SetPos(step.pos);
        EXPECT_EQ(popup.windowTitle(), QString::fromLatin1(step.caption));
    }
    EXPECT_EQ(titles.count(), 3);

    // Halves round up: 1 of 0..200 is 0.5 %, shown as 1 %.
    popup.SetRange(0, 200, 1);
    popup.SetPos(1);
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("Velm [1%]"));
    popup.SetPos(199);
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("Velm [100%]"));
    SaveScreenshot(&popup, QStringLiteral("ProgressPopup"));
}

// Equal bounds leave no span to divide by; positions inside, at or outside the bounds all keep the
// bare caption and fire no title change.
TEST(ProgressPopup, EqualBoundsNeverShowAPercent)
{
    CProgressPopup popup(nullptr, kCaption);
    QSignalSpy titles(&popup, &QWidget::windowTitleChanged);
    popup.SetRange(7, 7, 1);
    for (int pos : {0, 7, 8, 1000})
        popup.SetPos(pos);
    EXPECT_EQ(popup.windowTitle(), kCaption);
    EXPECT_EQ(titles.count(), 0);
}

// Over 0..50 with step 10, the first StepIt from 0 returns 0 and moves to 10, the second returns
// 10 and moves to 20; 20 of 50 is 40 %, and 35 is 70 %.
TEST(ProgressPopup, StepsShowTheHiddenPopupAndReturnThePreviousPosition)
{
    CProgressPopup popup(nullptr, kCaption);
    popup.SetRange(0, 50, 10);
    popup.SetText(QStringLiteral("Pārbaudu datu integritāti..."));
    popup.Hide();
    EXPECT_FALSE(popup.isVisible());
    // The popup was hidden; the test expects this step to show it again.
    EXPECT_EQ(popup.StepIt(), 0);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.StepIt(), 10);
    EXPECT_EQ(popup.GetPos(), 20);
    // The bar holds the percent, not the position: 20 of 0..50 reads 40.
    EXPECT_EQ(FindControl<QProgressBar>(&popup, 12)->value(), 40);
    EXPECT_EQ(popup.SetPos(35), 20);
    EXPECT_EQ(popup.windowTitle(), QStringLiteral("Velm [70%]"));
    auto *cancel = FindControl<QPushButton>(&popup, 10);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("&Atcelt"));
    EXPECT_FALSE(cancel->isEnabled());
}

// The label must keep the whole text while the window keeps its size and the label stays at least
// 390 wide; processEvents lets any pending layout run before sizes are compared.
TEST(ProgressPopup, StatusTextsOfAnyLengthKeepTheWindowsSize)
{
    CProgressPopup popup(nullptr, kCaption);
    const QSize size = popup.size();
    const QString longText = QStringLiteral("Ļoti garš statusa teksts ").repeated(100);
    popup.SetText(longText);
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.GetText(), longText);
    EXPECT_EQ(FindControl<QLabel>(&popup, 11)->text(), longText);
    EXPECT_EQ(popup.size(), size);
    EXPECT_GE(FindControl<QLabel>(&popup, 11)->width(), 390);
}

// Non-modal, Esc cancels only when PeekAndPump is given true and a click on the popup's control is
// ignored; modal, a click on the owner's window is ignored and one on the popup's control cancels.
TEST(ProgressPopup, EscCancelsOnlyWhenAskedAndAClickOnlyWhenModal)
{
    QWidget owner;
    owner.resize(500, 400);
    ASSERT_TRUE(ShowActive(&owner));
    CProgressPopup popup(&owner, kCaption);
    QWidget *cancel = FindControl(&popup, 10);

    // Pumped with false, the queued Esc does not cancel.
    PostKey(&owner, Qt::Key_Escape);
    popup.PeekAndPump(false);
    EXPECT_FALSE(popup.IsCancelled());
    // Pumped with true, the release on the popup's control still does not cancel while the popup
    // is not modal.
    PostReleaseOn(cancel);
    popup.PeekAndPump(true);
    EXPECT_FALSE(popup.IsCancelled());
    EXPECT_TRUE(popup.isVisible());

    // Esc pumped with true cancels and hides the popup.
    PostKey(&owner, Qt::Key_Escape);
    popup.PeekAndPump(true);
    EXPECT_TRUE(popup.IsCancelled());
    EXPECT_FALSE(popup.isVisible());
    // The work goes on calling: a step shows the popup again.
    popup.StepIt();
    EXPECT_TRUE(popup.isVisible());

    CProgressPopup modal(&owner, kCaption);
    ASSERT_TRUE(modal.GoModal());
    PostReleaseOn(owner.window());
    modal.PeekAndPump(false);
    EXPECT_FALSE(modal.IsCancelled());
    PostReleaseOn(FindControl(&modal, 10));
    modal.PeekAndPump(false);
    EXPECT_TRUE(modal.IsCancelled());
    // Cancelled while modal, the window closes; the work may go on calling.
    QCoreApplication::processEvents();
    modal.StepIt();
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(modal.SetPos(50), modal.GetPos());
}

// A timer starts the work inside exec; a second timer, queued behind it, quits while the work
// pumps. The pumps must not end the work early, and the quit must still end exec with 0
// afterwards.
TEST(ProgressPopup, QuitDuringPumpingStillEndsTheProgramAfterwards)
{
    // The program's loop runs the work; the user quits while it pumps.
    bool timerRan = false, stillShowing = false, finished = false;
    QTimer::singleShot(0, [&] {
        CProgressPopup popup(nullptr, kCaption);
        QTimer::singleShot(0, [&timerRan] {
            timerRan = true;
            QCoreApplication::quit();
        });
        // Three pumps give the queued quit timer its chance to run inside the work.
        for (int i = 0; i < 3; ++i)
            popup.PeekAndPump(true);
        // The work is not cut short: its window is still there.
        stillShowing = popup.isVisible();
        finished = true;
    });
    QTimer safety;
    safety.setSingleShot(true);
    // After 5 seconds the loop exits with 7 instead, so a hang fails the exec check rather than
    // blocking the suite.
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    safety.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(stillShowing);
}

// Profile X and Y under "Settings" place the popup exactly; a negative coordinate, or one at the
// screen's width or height, makes it centre on the owner instead.
TEST(ProgressPopup, PlacedFromTheProfileOrCentredOnTheOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 500, 400);
    owner.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        int x, y;
        bool centred;
    };
    const Case cases[] = {
        {30, 40, false}, {-1, 40, true}, {30, -5, true}, {screen.width(), 40, true}, {30, screen.height(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The values last one iteration, so each case sees only its own pair and the last check
        // runs with none.
        ScopedProfileValue x(QStringLiteral("X"), c.x, QStringLiteral("Settings"));
        ScopedProfileValue y(QStringLiteral("Y"), c.y, QStringLiteral("Settings"));
        CProgressPopup popup(&owner, kCaption);
        if (c.centred) {
            // Centring is checked within 2 pixels of Manhattan distance between the centres, not
            // exactly.
            EXPECT_LE((popup.geometry().center() - owner.geometry().center()).manhattanLength(), 2);
        } else {
            EXPECT_EQ(popup.pos(), QPoint(c.x, c.y));
        }
    }
    // Without values it is centred as well.
    CProgressPopup popup(&owner, kCaption);
    EXPECT_LE((popup.geometry().center() - owner.geometry().center()).manhattanLength(), 2);
}

// Starting from the dialog, GoModal disables the outermost enabled owner, here main, and leaves
// the popup enabled; the popup's destruction enables them again.
TEST(ProgressPopup, GoModalDisablesTheLastEnabledOwnerUntilThePopupGoes)
{
    QWidget main;
    main.resize(600, 400);
    main.show();
    auto *dialog = new QDialog(&main);
    dialog->show();
    {
        CProgressPopup popup(dialog, kCaption);
        ASSERT_TRUE(popup.GoModal());
        EXPECT_TRUE(popup.IsModal());
        // GetDisabledOwner names the widget GoModal disabled and that the popup's end enables
        // again.
        EXPECT_EQ(popup.GetDisabledOwner(), &main);
        EXPECT_FALSE(main.isEnabled());
        EXPECT_FALSE(dialog->isEnabled());
        EXPECT_TRUE(popup.isEnabled());
    }
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(dialog->isEnabled());

    // A disabled owner stops the walk: the popup disables and enables only itself.
    main.setEnabled(false);
    {
        CProgressPopup popup(dialog, kCaption);
        ASSERT_TRUE(popup.GoModal());
        // main was already disabled, so the popup records only itself, and main is still disabled
        // after the popup goes.
        EXPECT_EQ(popup.GetDisabledOwner(), &popup);
        EXPECT_TRUE(popup.isEnabled());
    }
    EXPECT_FALSE(main.isEnabled());
    main.setEnabled(true);

    CProgressPopup alone(nullptr, kCaption);
    EXPECT_EQ(alone.GetOwner(), nullptr);
    ASSERT_TRUE(alone.GoModal());
    // With no owner the popup records itself as well.
    EXPECT_EQ(alone.GetDisabledOwner(), &alone);
    EXPECT_TRUE(alone.isEnabled());
}

// Popups handed out through the app services count as live like any other; the count rises once
// per popup and falls as each is destroyed.
TEST(ProgressPopup, LivePopupsAreCountedAndHandedOutAsProgress)
{
    // The program's services hand popups out to the lower layers.
    class CPopupServices : public CAppServicesScope
    {
    public:
        std::unique_ptr<IProgress> CreateProgress(const QString &caption) override
        {
            return CreateProgressPopup(caption);
        }
    } services;

    // Counts are taken relative to this, so popups from elsewhere do not upset them.
    const int before = CProgressPopup::LiveCount();
    std::unique_ptr<IProgress> progress = AppServices().CreateProgress(QStringLiteral("Atveru"));
    // dynamic_cast confirms the IProgress the service returned is a popup.
    auto *popup = dynamic_cast<CProgressPopup *>(progress.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBaseCaption(), QStringLiteral("Atveru"));
    EXPECT_EQ(CProgressPopup::LiveCount(), before + 1);
    {
        CProgressPopup second(nullptr, kCaption);
        EXPECT_EQ(CProgressPopup::LiveCount(), before + 2);
    }
    EXPECT_EQ(CProgressPopup::LiveCount(), before + 1);
    progress.reset();
    EXPECT_EQ(CProgressPopup::LiveCount(), before);
}
