/*
 * Tests undo and redo in the estimate view and its undo drop-down. Renames through the item name
 * field record history steps, and UndoRedo or a chosen drop-down row moves the history back or
 * forth by a count. The tests compare the saved document text and the tree listing against
 * snapshots taken at each history position. Counts that are out of reach or zero leave both
 * history and document untouched. The drop-down tests cover hover highlighting, status text, the
 * six-row height, placement against the screen work area and the main frame's toolbar route to the
 * active document's history.
 */
#include "ViewEditFixture.h"
#include "common/FindControl.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "platform/Text.h"
#include "shell/app/VelmApp.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/MainFrame.h"
#include "view/UndoDropDown.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Renames the item through the view's name field: one undo step.
void RenameThroughField(CViewEditFixture &f, int id, const QString &name)
{
    f.Select({id});
    auto *field = FindControl<QPlainTextEdit>(f.view, kIdcItemName);
    ASSERT_TRUE(field);
    field->setPlainText(name);
    // UpdateData(true) moves the field's text into the document, where the rename becomes the step
    // the history counts; a failure stops the calling test.
    ASSERT_TRUE(f.view->UpdateData(true));
}

// Builds a mouse event at a widget-local point and delivers it synchronously. A move carries no
// triggering button but reports the left button held. A release reports the left button as the
// trigger with none held afterwards.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Deferred deletions are dispatched explicitly after the pending events, so popups that closed
// through deleteLater are destroyed and QPointers to them become null before the test checks them.
void DeleteLaterNow()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Snapshots indexed by history position: saved[i] and grid[i] are the document text and tree
// listing after i renames, so index 0 is the opened state.
struct CRecordedSteps
{
    std::vector<std::string> saved;
    std::vector<std::string> grid;
};

// Four renames after the opened state: saved texts and grids of positions 0 to 4.
CRecordedSteps RecordFourSteps(CViewEditFixture &f)
{
    CRecordedSteps steps;
    steps.saved.push_back(f.Saved());
    steps.grid.push_back(Listing(*f.Tree()));
    // Each rename targets a different item, so no two merge (edits of one item's name do) and the
    // history gains one position per rename, ending at 4.
    const std::pair<int, const char *> renames[] = {{2, "Pirmais"}, {3, "Otrais"}, {4, "Trešais"}, {5, "Ceturtais"}};
    for (const auto &[id, name] : renames) {
        RenameThroughField(f, id, QString::fromUtf8(name));
        steps.saved.push_back(f.Saved());
        steps.grid.push_back(Listing(*f.Tree()));
    }
    return steps;
}

} // namespace

TEST(VelmViewUndo, ThreeStepsUndoneThroughTheDropDownAndOneRedone)
{
    CViewEditFixture f(kEditItems);
    const CRecordedSteps steps = RecordFourSteps(f);
    const CUndoHistory &history = f.doc->GetUndoHistory();
    // The opened state is position 0 and four renames took the history to 4, so only undo is
    // available.
    ASSERT_EQ(history.GetCurrent(), 4);
    EXPECT_TRUE(f.Enabled(kCmdEditUndo));
    EXPECT_FALSE(f.Enabled(kCmdEditRedo));

    // The callback turns a chosen row into work: the drop-down reports direction and count, and
    // the view applies them.
    QPointer<CUndoDropDown> popup = OpenUndoDropDown(history, kCmdEditUndo, QRect(40, 40, 24, 22), f.frame,
                                                     [&](bool undo, int count) { f.view->UndoRedo(undo, count); });
    ASSERT_TRUE(popup);
    CUndoListWnd *list = popup->GetList();
    // Entries list the newest step first: row 0 describes position 4 and row 3 describes position
    // 1.
    EXPECT_EQ(list->GetEntries(), UndoDropDownEntries(history, true));
    ASSERT_EQ(list->GetEntries().size(), 4);
    EXPECT_EQ(list->GetEntries()[0], history.GetDescription(4));
    EXPECT_EQ(list->GetEntries()[3], history.GetDescription(1));
    const int row = list->GetRowHeight();
    // The point lies in the middle of row index 2; with 18-pixel rows, for example, y = 36 + 9 =
    // 45. Hovering there covers the three newest steps, which the status text counts.
    SendMouse(list, QEvent::MouseMove, QPoint(5, 2 * row + row / 2));
    EXPECT_EQ(list->GetHoverIndex(), 2);
    EXPECT_EQ(popup->GetStatusText(), QString::fromUtf8("Atcelt 3 darbības"));
    SaveScreenshot(popup.data(), QStringLiteral("undo_dropdown"));
    // Releasing on the hovered row chooses it: three undos take the history from 4 to 1, and the
    // popup closes through deferred deletion.
    SendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 2 * row + row / 2));
    DeleteLaterNow();
    EXPECT_FALSE(popup);

    EXPECT_EQ(history.GetCurrent(), 1);
    EXPECT_EQ(f.Saved(), steps.saved[1]);
    EXPECT_EQ(Listing(*f.Tree()), steps.grid[1]);

    // One redo moves forward to position 2, which must match the snapshot taken after the second
    // rename.
    ASSERT_TRUE(f.view->RunCommand(kCmdEditRedo));
    EXPECT_EQ(history.GetCurrent(), 2);
    EXPECT_EQ(f.Saved(), steps.saved[2]);
    EXPECT_EQ(Listing(*f.Tree()), steps.grid[2]);
    // The row selected when the state was left is selected again.
    EXPECT_NE(history.GetData1(2), 0);
    // The position's first data value is a nonzero item id; both the caret row and the view's
    // current node must be that item.
    EXPECT_EQ(f.SelectedId(), history.GetData1(2));
    EXPECT_EQ(f.view->GetCurrentNode(), f.doc->GetItemById(history.GetData1(2)));
    EXPECT_TRUE(f.Enabled(kCmdEditUndo));
    EXPECT_TRUE(f.Enabled(kCmdEditRedo));
}

TEST(VelmViewUndo, EmptyHistoryAndStepsOutOfReach)
{
    CViewEditFixture f(kEditItems);
    EXPECT_FALSE(f.Enabled(kCmdEditUndo));
    EXPECT_FALSE(f.Enabled(kCmdEditRedo));
    const std::string opened = f.Saved();
    // With only the opened state in the history, there is nothing to undo.
    EXPECT_FALSE(f.view->UndoRedo(true, 1));

    RenameThroughField(f, 3, QStringLiteral("Cits"));
    const std::string renamed = f.Saved();
    // After one rename the history is at 1. Undoing 2 would go before the start, redoing 1 past
    // the top, and a count of 0 takes no step. Each must return false and change nothing.
    for (const auto &[undo, count] : {std::pair{true, 2}, std::pair{false, 1}, std::pair{true, 0}}) {
        EXPECT_FALSE(f.view->UndoRedo(undo, count)) << undo << count;
        EXPECT_EQ(f.Saved(), renamed) << undo << count;
        EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), 1);
    }
    // One undo is within reach and restores the opened text exactly.
    EXPECT_TRUE(f.view->UndoRedo(true, 1));
    EXPECT_EQ(f.Saved(), opened);
}

// A new work, category or subtotal, as a sibling or a child: undo takes it
// away, redo brings it back selected with its fields shown, as after any
// other step.
TEST(VelmViewUndo, RedoOfANewItemSelectsIt)
{
    for (const int command :
         {kCmdNewWork, kCmdNewCategory, kCmdNewSubtotal, kCmdNewSubWork, kCmdNewSubCategory, kCmdNewSubSubtotal}) {
        SCOPED_TRACE(command);
        // A fresh fixture for each command keeps the history at the opened state plus the new item
        // only.
        CViewEditFixture f(kEditItems);
        f.Select({1});
        f.FocusGrid();
        ASSERT_TRUE(f.view->RunCommand(command));
        // The new item's rename ends as it began.
        f.view->EndInPlaceEdits();
        QApplication::processEvents();
        // The new row is left selected; it must be a real row, not category 1 where it was added.
        const int added = f.SelectedId();
        ASSERT_NE(added, 0);
        ASSERT_NE(added, 1);
        // Creating and naming the new item together make up one step.
        ASSERT_EQ(f.doc->GetUndoHistory().GetCurrent(), 1);
        const QString name = XmlAttr(f.doc->GetItemById(added), "name");

        ASSERT_TRUE(f.view->UndoRedo(true, 1));
        // Undo removes the new item's row from the tree altogether.
        EXPECT_EQ(f.Row(added), nullptr);
        ASSERT_TRUE(f.view->UndoRedo(false, 1));
        EXPECT_EQ(f.SelectedId(), added);
        ASSERT_TRUE(f.view->GetCurrentNode());
        EXPECT_EQ(XmlAttr(f.view->GetCurrentNode(), "id"), QString::number(added));
        EXPECT_EQ(FindControl<QPlainTextEdit>(f.view, kIdcItemName)->toPlainText(), name);
    }
}

TEST(VelmViewUndo, NextEditOfTheSameFieldAfterAnUndoIsANewStep)
{
    CViewEditFixture f(kEditItems);
    const CUndoHistory &history = f.doc->GetUndoHistory();
    RenameThroughField(f, 4, QStringLiteral("A"));
    RenameThroughField(f, 4, QStringLiteral("AB"));
    // Edits of one item's name merge into one step.
    ASSERT_EQ(history.GetCurrent(), 1);
    RenameThroughField(f, 4, QStringLiteral("ABC"));
    ASSERT_EQ(history.GetCurrent(), 1);
    // One undo removes the whole merged rename and restores the original name.
    ASSERT_TRUE(f.view->UndoRedo(true, 1));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(4), "name"), QStringLiteral("Darbs D"));
    // The edit after the undo is recorded as a fresh position 1. The top is also 1, so the undone
    // step can no longer be redone.
    RenameThroughField(f, 4, QStringLiteral("X"));
    EXPECT_EQ(history.GetCurrent(), 1);
    EXPECT_EQ(history.GetTop(), 1);
    // Undoing this single step gives the original name again.
    ASSERT_TRUE(f.view->UndoRedo(true, 1));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(4), "name"), QStringLiteral("Darbs D"));
}

TEST(UndoDropDown, FirstEntryHighlightedSixRowsAndScrollBarOnlyForMore)
{
    QWidget owner;
    ShowActive(&owner);
    // status is the expected text with the first row hovered; scrolls says whether the entries
    // need a scroll bar.
    struct Case
    {
        bool undo;
        int entries;
        const char *status;
        bool scrolls;
    };
    for (const Case &c : {Case{true, 3, "Atcelt 1 darbību", false}, Case{false, 3, "Atkārtot 1 darbību", false},
                          Case{true, 6, "Atcelt 1 darbību", false}, Case{false, 8, "Atkārtot 1 darbību", true}}) {
        QStringList entries;
        for (int i = 0; i < c.entries; ++i)
            entries << QStringLiteral("Solis %1").arg(i + 1);
        QPointer<CUndoDropDown> popup = new CUndoDropDown(&owner);
        popup->SetActions(entries);
        // Opens the popup at a point with a width of 60, for undo or redo; the first row starts
        // hovered.
        ASSERT_TRUE(popup->Show(QPoint(20, 20), 60, &owner, c.undo ? kCmdEditUndo : kCmdEditRedo, c.undo));
        CUndoListWnd *list = popup->GetList();
        EXPECT_EQ(list->GetHoverIndex(), 0);
        EXPECT_EQ(popup->GetStatusText(), QString::fromUtf8(c.status));
        // The list is six rows tall less one pixel, even when there are only three entries.
        EXPECT_EQ(list->height(), 6 * list->GetRowHeight() - 1) << c.entries;
        EXPECT_EQ(list->HasScrollBar(), c.scrolls) << c.entries;
        // The keys move the highlight only when the list scrolls.
        QTest::keyClick(list, Qt::Key_Down);
        // With 8 entries, Down moves the hover from 0 to 6. End then scrolls the top row to 8 - 6
        // = 2, so the last six rows show.
        EXPECT_EQ(list->GetHoverIndex(), c.scrolls ? 6 : 0) << c.entries;
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(list->GetTopIndex(), c.scrolls ? c.entries - 6 : 0);
        // Escape closes the popup, which deletes itself later.
        QTest::keyClick(list, Qt::Key_Escape);
        DeleteLaterNow();
        EXPECT_FALSE(popup);
    }
}

TEST(UndoDropDown, RightAlignedWithTheButtonAtTheWorkAreasEdge)
{
    QWidget owner;
    ShowActive(&owner);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // An empty history is enough, because only placement is checked.
    CUndoHistory history;
    // One button sits 10 pixels inside the work area's left edge, the other 30 pixels from its
    // right edge, where a left-aligned popup would not fit.
    for (const auto &[left, aligned] : {std::pair{area.x() + 10, false}, std::pair{area.right() - 30, true}}) {
        const QRect button(left, area.y() + 30, 24, 22);
        QPointer<CUndoDropDown> popup = OpenUndoDropDown(history, kCmdEditRedo, button, &owner, {});
        ASSERT_TRUE(popup);
        if (aligned)
            EXPECT_EQ(popup->geometry().right(), button.right());
        else
            EXPECT_EQ(popup->geometry().left(), button.left());
        // In both cases the popup opens directly below the button.
        EXPECT_EQ(popup->geometry().top(), button.bottom() + 1);
        popup->Cancel();
        DeleteLaterNow();
        EXPECT_FALSE(popup);
    }
}

// The frame's toolbar drop-down reaches the active estimate's history.
TEST(UndoDropDown, TheFramesDropDownUndoesInTheActiveEstimate)
{
    const QString folder = MakeTestDir(QStringLiteral("undo-frame"));
    const QString path = folder + QStringLiteral("/undo.vrv");
    QFile::remove(path);
    // The test works on a copy of the sample estimate in a test folder, removing any earlier copy
    // first so that the copy succeeds.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path));
    // The copy is made owner-readable and owner-writable so the document can be opened for
    // editing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    app.SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
    ASSERT_TRUE(app.OpenDocumentFile(path));
    CMainFrame *frame = app.GetMainFrame();
    InstallUndoDropDown(frame);
    CVelmDoc *doc = frame->GetActiveVelmDoc();
    ASSERT_TRUE(doc);
    // Renames the first work directly in the DOM and records it as one item-edit step, bypassing
    // the view.
    const pugi::xml_node work = XmlSelectNode(*doc->GetDom(), "//item[@type='0']");
    const QString name = XmlAttr(work, "name");
    XmlSetAttr(work, "name", QStringLiteral("Cits nosaukums"), true);
    ASSERT_TRUE(doc->RecordUndo(uaItemEdit, LeadingInt(XmlAttr(work, "id"))));
    // The new position's description is the text the menus and the drop-down show for it.
    const int steps = doc->GetUndoHistory().GetCurrent();
    const QString step = doc->GetUndoHistory().GetDescription(steps);
    ASSERT_FALSE(step.isEmpty());

    // The Edit menu's entries name the step they would take.
    const auto entry = [&](int command) -> QAction * {
        for (QMenu *menu : frame->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (action->data().toInt() == command) {
                    frame->OnInitMenuPopup(menu);
                    return action;
                }
        return nullptr;
    };
    QAction *undo = entry(kCmdEditUndo);
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Atsaukt ") + step);

    emit frame->ToolbarDropDown(kCmdEditUndo, nullptr);
    CUndoDropDown *popup = nullptr;
    // The frame opens the popup as a top-level widget; the loop keeps the first CUndoDropDown it
    // meets.
    for (QWidget *top : QApplication::topLevelWidgets())
        popup = popup ? popup : qobject_cast<CUndoDropDown *>(top);
    ASSERT_TRUE(popup);
    // Choosing row 0 undoes only the newest step, which restores the original name.
    popup->GetList()->SetHoverIndex(0);
    popup->Choose();
    DeleteLaterNow();
    EXPECT_EQ(doc->GetUndoHistory().GetCurrent(), steps - 1);
    EXPECT_EQ(XmlAttr(XmlSelectNode(*doc->GetDom(), "//item[@type='0']"), "name"), name);
    QAction *redo = entry(kCmdEditRedo);
    ASSERT_TRUE(redo);
    // The undone step is now redoable, and the redo entry names it.
    EXPECT_EQ(redo->text(), QStringLiteral("Atkārtot ") + step);
    app.ExitInstance();
}
