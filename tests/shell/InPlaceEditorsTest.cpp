/*
 * Checks the in-place editors that open over a host widget named 1066 in a shown window, next to a
 * line edit that can take the focus away. Watch records each EditEnded report and keeps a QPointer
 * to the latest editor. EditorGone runs the pending deferred deletes so a test can confirm the
 * editor deleted itself after ending. The cases cover the key that ends an edit and the text it
 * reports, how the first key sets up the starting text, width growth, swallowed mnemonics, prefix
 * completion in lists, drop-down width, check lists with a check map, and the date editor with its
 * calendar.
 */
#include "ShellTestSupport.h"
#include "shell/controls/InPlaceCheckList.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A window with a list-like host (id 1066) that the editors stand on, and
// another control to take the focus.
class InPlaceEditors : public ::testing::Test
{
protected:
    // The window must really be shown and active, otherwise the focus changes that start and end
    // edits don't happen.
    void SetUp() override
    {
        m_window.resize(400, 300);
        m_list = new QWidget(&m_window);
        m_list->setObjectName(QStringLiteral("1066"));
        m_list->setFocusPolicy(Qt::StrongFocus);
        m_list->setGeometry(10, 10, 300, 200);
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(10, 230, 100, 24);
        ASSERT_TRUE(ShowActive(&m_window));
        m_list->setFocus();
    }
    // Closes any drop-down or calendar left open so it can't leak into the next test.
    void TearDown() override { ClosePopups(); }

    // Each call replaces m_editor, so EditorGone only checks the most recent editor.
    template <class Editor> Editor *Watch(Editor *editor)
    {
        m_editor = editor;
        QObject::connect(editor, &Editor::EditEnded,
                         [this](const InPlaceEditNotify &notify) { m_reports.push_back(notify); });
        return editor;
    }
    CInPlaceEdit *MakeEdit(const QString &text, int firstKey, const QRect &rect = {20, 20, 80, 20})
    {
        // The 3 and 2 come back as item and subItem in every report, and 1066 as idFrom.
        return Watch(new CInPlaceEdit(m_list, rect, ES_LEFT, 1066, 3, 2, text, firstKey));
    }
    CInPlaceList *MakeList(unsigned style, const QString &text, int firstKey,
                           const QStringList &entries = {"alpha", "beta", "gamma"})
    {
        // Each entry gets data 100 plus its index, so a report's param shows which entry was
        // chosen, for example beta gives 101.
        auto *list = Watch(new CInPlaceList(m_list, {20, 20, 120, 20}, style, 1066, 4, 1, text, firstKey));
        for (int i = 0; i < entries.size(); ++i)
            list->addItem(entries[i], 100 + i);
        return list;
    }
    void Key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(widget, key, modifiers);
    }
    // The editor deleted itself once the deferred deletes ran.
    bool EditorGone()
    {
        // Runs the pending deleteLater calls; without this the QPointer would still hold the
        // editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_editor.isNull();
    }

    // Before the window: an editor still open when the window goes ends
    // its edit as the window hides, and reports it here.
    std::vector<InPlaceEditNotify> m_reports;
    // Owns the host, the other line edit and any editor still open.
    QWidget m_window;
    QWidget *m_list = nullptr;
    QLineEdit *m_other = nullptr;
    QPointer<QWidget> m_editor;
};

} // namespace

TEST_F(InPlaceEditors, EditEndsOnceWithItsKeyAndText)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int endKey;
        const char *text;
    };
    // Only Escape restores the initial "abc"; every other key keeps the typed "xy". Ctrl turns
    // Down and PageUp into ending keys.
    const Case cases[] = {
        {Qt::Key_Escape, {}, 27, "abc"}, // the initial text comes back
        {Qt::Key_Tab, {}, 9, "abcxy"},   // what was typed
        {Qt::Key_Return, {}, 13, "abcxy"},
        {Qt::Key_Down, Qt::ControlModifier, 40, "abcxy"},
        {Qt::Key_PageUp, Qt::ControlModifier, 33, "abcxy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endKey);
        m_reports.clear();
        // First key 13 keeps the text with the caret at its end, so "xy" is appended.
        CInPlaceEdit *edit = MakeEdit(QStringLiteral("abc"), 13);
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("xy"));
        Key(edit, c.key, c.modifiers);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0].endKey, c.endKey);
        EXPECT_EQ(m_reports[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_reports[0].mask, InPlaceEditNotify::MaskText);
        EXPECT_EQ(m_reports[0].item, 3);
        EXPECT_EQ(m_reports[0].subItem, 2);
        EXPECT_EQ(m_reports[0].idFrom, 1066);
        EXPECT_TRUE(m_list->hasFocus());
        EXPECT_TRUE(EditorGone());
        // Still one report after the editor is deleted, so hiding and deletion don't report a
        // second time.
        EXPECT_EQ(m_reports.size(), 1u);
        m_list->setFocus();
    }
}

TEST_F(InPlaceEditors, ArrowsEndTheEditOnlyWithCtrlOrTheFlag)
{
    CInPlaceEdit *edit = MakeEdit(QStringLiteral("abc"), 13);
    // Plain Left only moves the caret from 3 to 2, and plain PageDown does nothing that ends the
    // edit.
    Key(edit, Qt::Key_Left);
    Key(edit, Qt::Key_PageDown);
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(edit->cursorPosition(), 2);
    edit->SetArrowsEnd(true);
    // With SetArrowsEnd(true) a plain Right ends the edit, reporting 39.
    Key(edit, Qt::Key_Right);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].endKey, 39);
}

TEST_F(InPlaceEditors, HostEndsTheEditByTakingTheFocus)
{
    CInPlaceEdit *edit = MakeEdit(QStringLiteral("abc"), 1);
    QTest::keyClicks(edit, QStringLiteral("d"));
    // Losing focus to another widget ends the edit with end key 0 and keeps the typed text.
    m_other->setFocus();
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].endKey, 0);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("abcd"));
    EXPECT_TRUE(EditorGone());
}

TEST_F(InPlaceEditors, FirstKeyDecidesTheStartingText)
{
    struct Case
    {
        bool list;
        int firstKey;
        const char *text;
        int caret;
        const char *selected;
    };
    // Worked cases for "abc": 8 drops the last character to "ab" with the caret at 2; 1 and 13
    // keep the text with the caret at 3; 9, 32 and 35 select everything; a printable 'x' replaces
    // the text with "x". In a list, 32 gives a single space instead of a selection.
    const Case cases[] = {
        {false, 8, "ab", 2, ""},     {false, 1, "abc", 3, ""},     {false, 13, "abc", 3, ""},
        {false, 9, "abc", 3, "abc"}, {false, 32, "abc", 3, "abc"}, {false, 35, "abc", 3, "abc"},
        {false, 'x', "x", 1, ""},    {true, 8, "ab", 2, ""},       {true, 35, "abc", 3, "abc"},
        {true, 32, " ", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.list ? "list " : "edit ") << c.firstKey);
        QLineEdit *field = nullptr;
        if (c.list)
            field = MakeList(CBS_DROPDOWN, QStringLiteral("abc"), c.firstKey, {})->lineEdit();
        else
            field = MakeEdit(QStringLiteral("abc"), c.firstKey);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(field->cursorPosition(), c.caret);
        EXPECT_EQ(field->selectedText(), QString::fromUtf8(c.selected));
        m_list->setFocus();
        EXPECT_TRUE(EditorGone());
    }
}

TEST_F(InPlaceEditors, EditGrowsToTheParentsEdgeAndNeverShrinks)
{
    // The editor starts 50 wide at x 100: "iii" fits, while longer text widens it to the right.
    CInPlaceEdit *edit = MakeEdit(QString(), 13, {100, 20, 50, 20});
    QTest::keyClicks(edit, QStringLiteral("iii"));
    EXPECT_EQ(edit->width(), 50);
    QTest::keyClicks(edit, QStringLiteral("a much longer text that"));
    EXPECT_GT(edit->width(), 50);
    EXPECT_LT(edit->geometry().right(), m_list->width() - 1);
    SaveScreenshot(&m_window, QStringLiteral("InPlaceEdit"));
    QTest::keyClicks(edit, QStringLiteral(" goes well past the right edge of the list"));
    // Growth stops when the right edge reaches the host's last pixel column.
    EXPECT_EQ(edit->geometry().right(), m_list->width() - 1);
    const int widest = edit->width();
    for (int i = 0; i < 30; ++i)
        Key(edit, Qt::Key_Backspace);
    // Backspacing leaves the width at its widest and x at 100.
    EXPECT_EQ(edit->width(), widest);
    EXPECT_EQ(edit->x(), 100);
}

TEST_F(InPlaceEditors, MnemonicsDoNotReachTheWindowWhileEditing)
{
    int triggered = 0;
    auto *action = new QAction(&m_window);
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    m_window.addAction(action);
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    CInPlaceEdit *edit = MakeEdit(QStringLiteral("abc"), 13);
    // Alt+A is swallowed while editing: the action doesn't fire, the text is unchanged and the
    // edit doesn't end.
    Key(edit, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(m_reports.empty());
    m_list->setFocus();
    // Back on the host, the same shortcut triggers the action.
    Key(m_list, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(triggered, 1);
}

TEST_F(InPlaceEditors, ListReportsTheChosenEntrysDataOnlyWhenTheTextIsAnEntry)
{
    // Filling does not choose an entry: a text that matches none stays as it is.
    CInPlaceList *list = MakeList(CBS_DROPDOWN, QStringLiteral("zeta"), 13);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), QStringLiteral("zeta"));
    Key(list, Qt::Key_Tab);
    ASSERT_EQ(m_reports.size(), 1u);
    // No entry is chosen, so only MaskText is set and param is not reported.
    EXPECT_EQ(m_reports[0].mask, InPlaceEditNotify::MaskText);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("zeta"));
    EXPECT_EQ(m_reports[0].item, 4);
    EXPECT_TRUE(EditorGone());

    m_reports.clear();
    m_list->setFocus();
    list = MakeList(CBS_DROPDOWNLIST, QString(), 35);
    EXPECT_EQ(list->currentIndex(), -1);
    // Choosing beta at index 1 adds MaskParam, with param 100 + 1.
    list->setCurrentIndex(1);
    Key(list, Qt::Key_Return);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].mask, InPlaceEditNotify::MaskText | InPlaceEditNotify::MaskParam);
    EXPECT_EQ(m_reports[0].param, 101);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("beta"));
    EXPECT_EQ(m_reports[0].endKey, 13);
}

TEST_F(InPlaceEditors, ListCompletesTypedPrefixesUntilBackspace)
{
    CInPlaceList *list = MakeList(CBS_DROPDOWN, QString(), 13, {"alpha", "Beta", "betamax"});
    QLineEdit *field = list->lineEdit();
    // "al" completes to "alpha", selecting the completed "pha" and making alpha the current entry.
    QTest::keyClicks(list, QStringLiteral("al"));
    EXPECT_EQ(field->text(), QStringLiteral("alpha"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("pha"));
    EXPECT_EQ(list->currentIndex(), 0);

    // The first Backspace removes only the completed part and turns completion off, so the second
    // one deletes 'l' with nothing completed.
    Key(list, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("al"));
    EXPECT_FALSE(list->IsCompletionOn());
    Key(list, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_FALSE(field->hasSelectedText());

    // The next character completes again, any case.
    field->clear();
    // The match ignores case, and the entry's own case appears: "bet" gives "Beta", the first
    // match in order, and "betam" then gives "betamax".
    QTest::keyClicks(list, QStringLiteral("bet"));
    EXPECT_EQ(field->text(), QStringLiteral("Beta"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("a"));
    QTest::keyClicks(list, QStringLiteral("am"));
    EXPECT_EQ(field->text(), QStringLiteral("betamax"));
    Key(list, Qt::Key_Tab);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].mask, InPlaceEditNotify::MaskText | InPlaceEditNotify::MaskParam);
    // betamax is entry 2, so param is 102.
    EXPECT_EQ(m_reports[0].param, 102);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("betamax"));
}

TEST_F(InPlaceEditors, ListEscPutsTheInitialTextBack)
{
    CInPlaceList *list = MakeList(CBS_DROPDOWN, QStringLiteral("old"), 13);
    QTest::keyClicks(list, QStringLiteral("xyz"));
    // Escape puts back the initial "old" in place of "xyz".
    Key(list, Qt::Key_Escape);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].endKey, 27);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("old"));
}

TEST_F(InPlaceEditors, DropDownIsAtMost200WideAndKeepsTheEditOpen)
{
    CInPlaceList *list =
        MakeList(CBS_DROPDOWNLIST, QString(), 35, {"short", QStringLiteral("a rather long entry ").repeated(4)});
    // The popup is capped at 200 for the long entry, and opening and hiding it ends no edit.
    list->DropDown(false);
    QWidget *popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(list->GetDroppedWidth(), 200);
    EXPECT_EQ(popup->width(), 200);
    SaveScreenshot(popup, QStringLiteral("InPlaceList_dropped"));
    EXPECT_TRUE(m_reports.empty());
    list->hidePopup();
    EXPECT_TRUE(m_reports.empty());

    m_list->setFocus();
    m_reports.clear();
    list = MakeList(CBS_DROPDOWNLIST, QString(), 35, {"a", "b"});
    list->DropDown(false);
    // Entries that fit make the popup exactly as wide as the list.
    EXPECT_EQ(list->view()->window()->width(), list->width());
    list->hidePopup();
}

TEST_F(InPlaceEditors, CheckListFlipsEntriesWithTheListOpen)
{
    QHash<int, int> checks;
    auto *list = Watch(new CInPlaceCheckList(m_list, {20, 20, 160, 20}, CBS_DROPDOWNLIST, 1066, 2, 5, QString(), 35));
    // The map is keyed by item data, so checking row 0 sets key 10.
    list->SetCheckMap(&checks);
    for (const char *text : {"a", "b", "c"})
        list->addItem(QString::fromLatin1(text), 10 + list->count());
    int changes = 0;
    QObject::connect(list, &CInPlaceCheckList::CheckChanged, [&changes] { ++changes; });

    list->DropDown(false);
    QAbstractItemView *view = list->view();
    ASSERT_TRUE(view->window()->isVisible());
    // Clicking an entry flips its check, emits CheckChanged and leaves the popup open.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(checks.value(10), 1);
    EXPECT_TRUE(view->window()->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_EQ(changes, 2);
    // The display text joins the checked entries with "; ".
    EXPECT_EQ(list->GetDisplayText(), QStringLiteral("a; b"));
    SaveScreenshot(view->window(), QStringLiteral("InPlaceCheckList_dropped"));

    // Space flips the current entry; a second click takes it back.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(list->GetCheck(2), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    EXPECT_EQ(list->GetCheck(2), 0);
    // Four flips so far: two clicks, the Space and the click that unchecks row 2.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(view->window()->isVisible());

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->window()->isVisible());
    // Return closes the popup without choosing an entry or ending the edit.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(m_reports.empty());
    SaveScreenshot(&m_window, QStringLiteral("InPlaceCheckList"));
    Key(list, Qt::Key_Tab);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].text, QStringLiteral("a; b"));
    // The report carries the display text, and without a chosen entry only MaskText is set.
    EXPECT_EQ(m_reports[0].mask, InPlaceEditNotify::MaskText);
}

TEST_F(InPlaceEditors, CheckListWithoutAMapKeepsNoChecks)
{
    auto *list = Watch(new CInPlaceCheckList(m_list, {20, 20, 160, 20}, CBS_DROPDOWNLIST, 1066, 0, 0, QString(), 35));
    list->addItem(QStringLiteral("a"), 1);
    list->addItem(QStringLiteral("b"), 2);
    // Without a check map, SetCheck is ignored and the display text stays empty.
    list->SetCheck(0, 1);
    EXPECT_EQ(list->GetCheck(0), 0);
    EXPECT_EQ(list->GetDisplayText(), QString());
    Key(list, Qt::Key_Return);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].text, QString());
}

TEST_F(InPlaceEditors, DateEditorIsAtLeast25HighAndSurvivesItsCalendar)
{
    const QDate start(2009, 9, 1);
    auto *editor = Watch(new CInPlaceDateTime(m_list, {20, 40, 120, 18}, 0, 1066, 7, 1, start));
    // The requested height of 18 is raised to 25.
    EXPECT_EQ(editor->height(), 25);
    EXPECT_TRUE(editor->hasFocus());
    SaveScreenshot(&m_window, QStringLiteral("InPlaceDateTime"));

    // The drop-down arrow at the right edge opens the calendar.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 6, editor->height() / 2));
    ASSERT_TRUE(editor->IsCalendarOpen());
    SaveScreenshot(editor->calendarWidget()->window(), QStringLiteral("InPlaceDateTime_calendar"));
    EXPECT_TRUE(m_reports.empty());
    editor->calendarWidget()->setSelectedDate(QDate(2009, 9, 15));
    QWidget *table = editor->calendarWidget()->focusWidget();
    ASSERT_NE(table, nullptr);
    // Return in the calendar's table takes the selected date and closes the calendar, but the edit
    // goes on.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(editor->IsCalendarOpen());
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(editor->date(), QDate(2009, 9, 15));

    Key(editor, Qt::Key_Tab);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].endKey, 9);
    EXPECT_EQ(m_reports[0].date, QDate(2009, 9, 15));
    // A date edit reports its value in date and leaves text empty.
    EXPECT_EQ(m_reports[0].text, QString());
    EXPECT_EQ(m_reports[0].item, 7);
    EXPECT_TRUE(EditorGone());

    // Over a taller row the height stays.
    m_reports.clear();
    auto *tall = Watch(new CInPlaceDateTime(m_list, {20, 40, 120, 30}, 0, 1066, 7, 1, start));
    // A requested height of 30 is kept as it is.
    EXPECT_EQ(tall->height(), 30);
    Key(tall, Qt::Key_Escape);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].endKey, 27);
    // Escape reports the starting date, not any changed one.
    EXPECT_EQ(m_reports[0].date, start);
}
