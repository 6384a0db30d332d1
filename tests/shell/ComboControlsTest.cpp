/*
 * Tests combo controls placed in one window. The first combo keeps each entry's check state in its
 * item data. The second completes typed text from its entries. The third passes a name order to a
 * target tree. The fixture adds every control to a vertical layout on m_window, and TearDown
 * closes popups so that an open dropdown does not carry into the next test. EntryCenter gives the
 * point of an entry in the dropdown view, for simulated clicks. CFakeFavorites records each order
 * the filter combo passes to it, so the test can tell a favourites tree apart from a plain tree.
 */
#include "ShellTestSupport.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/CheckListCombo.h"
#include "shell/controls/ComboBoxFilter.h"
#include "shell/controls/FavoritesTree.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

class ComboControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Constructed with the window as parent, so the window owns the layout and deletes it.
        m_layout = new QVBoxLayout(&m_window);
        m_window.resize(300, 200);
    }
    void TearDown() override { ClosePopups(); }

    // addWidget gives the control to m_window as its parent, so every added control is deleted
    // with the window. Returns the control with its own type for chaining.
    template <class T> T *Add(T *control)
    {
        m_layout->addWidget(control);
        return control;
    }
    // Uses the view's rectangle for the entry in column 0, so it gives a usable point only while
    // the dropdown is shown.
    QPoint EntryCenter(QComboBox *combo, int row)
    {
        QAbstractItemView *view = combo->view();
        return view->visualRect(view->model()->index(row, 0)).center();
    }

    // Declared before m_layout. The layout is owned by the window, and the pointer is only a
    // handle to it.
    QWidget m_window;
    QVBoxLayout *m_layout = nullptr;
};

// A favourites tree that records the orders it is asked for.
class CFakeFavorites : public QTreeWidget, public IFavoritesTree
{
public:
    // Appends every order passed in, duplicates included, so the test sees the calls in sequence.
    void SetNameFormat(int order) override { orders.push_back(order); }
    std::vector<int> orders;
};

} // namespace

TEST_F(ComboControls, CheckListComboKeepsChecksInTheItemData)
{
    auto *combo = Add(new CCheckListCombo);
    for (const char *text : {"Darbs", "Materiāli", "Mehānismi"})
        combo->addItem(QString::fromUtf8(text));
    ASSERT_TRUE(ShowActive(&m_window));

    struct Case
    {
        int index;
        int state;
        bool accepted;
    };
    // Indexes 0 and 2 are accepted. Index 3, equal to the count, and index -1 give a negative
    // result. The last case unchecks 2 again, so after the loop only entry 0 is checked and the
    // display text is just its name.
    const Case cases[] = {{0, 1, true}, {2, 1, true}, {3, 1, false}, {-1, 1, false}, {2, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const int result = combo->SetCheck(c.index, c.state);
        EXPECT_EQ(result >= 0, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(combo->itemData(c.index).toInt(), c.state);
        }
    }
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->GetDisplayText(), QStringLiteral("Darbs"));
    combo->SetCheckAll(1);
    // The display text joins the checked entries in list order with "; ". It is empty when none is
    // checked.
    EXPECT_EQ(combo->GetDisplayText(), QStringLiteral("Darbs; Materiāli; Mehānismi"));
    combo->SetCheckAll(0);
    EXPECT_EQ(combo->GetDisplayText(), QString());
}

// With the list open, clicking two entries keeps it open and emits CheckChanged once per index.
// Escape closes it, no entry becomes current, and only the checks remain.
TEST_F(ComboControls, CheckListComboFlipsWithTheListOpenAndTellsItsHost)
{
    auto *combo = Add(new CCheckListCombo);
    for (const char *text : {"a", "b", "c"})
        combo->addItem(QString::fromLatin1(text));
    ASSERT_TRUE(ShowActive(&m_window));
    std::vector<int> flips;
    QObject::connect(combo, &CCheckListCombo::CheckChanged, [&flips](int index) { flips.push_back(index); });

    combo->showPopup();
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(view->window()->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, EntryCenter(combo, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, EntryCenter(combo, 1));
    EXPECT_TRUE(view->window()->isVisible());
    EXPECT_EQ(flips, (std::vector<int>{0, 1}));
    SaveScreenshot(view->window(), QStringLiteral("CheckListCombo_dropped"));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->window()->isVisible());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->GetCheck(0), 1);
    EXPECT_EQ(combo->GetCheck(1), 1);
    EXPECT_EQ(combo->GetCheck(2), 0);
    EXPECT_EQ(combo->GetDisplayText(), QStringLiteral("a; b"));
    SaveScreenshot(&m_window, QStringLiteral("CheckListCombo"));

    // Keys on the closed combo do not make an entry current.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(ComboControls, AutoCompleteComboCompletesAgainAfterTheNextKey)
{
    auto *combo = Add(new CAutoCompleteCombo);
    for (const char *text : {"Rīga", "Rēzekne", "Valmiera"})
        combo->addItem(QString::fromUtf8(text), int(combo->count()) + 1);
    ASSERT_TRUE(ShowActive(&m_window));
    combo->setFocus();
    // Cleared so the typed keys build the text from empty.
    combo->lineEdit()->clear();
    QLineEdit *field = combo->lineEdit();

    // "va" completes to "Valmiera" regardless of case. The untyped remainder "lmiera" is selected,
    // so the next key replaces it.
    QTest::keyClicks(combo, QStringLiteral("va"));
    EXPECT_EQ(field->text(), QStringLiteral("Valmiera"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("lmiera"));
    EXPECT_EQ(combo->GetLastFound(), 2);

    // Backspace removes only the selected completion and leaves "Va". Completion stays off until
    // the next typed key turns it back on.
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("Va"));
    EXPECT_FALSE(combo->IsCompletionOn());
    QTest::keyClicks(combo, QStringLiteral("l"));
    EXPECT_EQ(field->text(), QStringLiteral("Valmiera"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("miera"));

    field->clear();
    // "x" matches no entry, so the text stays as typed and GetLastFound is -1.
    QTest::keyClicks(combo, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("x"));
    EXPECT_EQ(combo->GetLastFound(), -1);
}

// One entry is wider than the primary screen. The dropped width still exceeds that text's advance,
// and the popup takes exactly that width.
TEST_F(ComboControls, AutoCompleteDropDownIsAsWideAsItsWidestEntry)
{
    auto *combo = Add(new CAutoCompleteCombo);
    combo->addItem(QStringLiteral("īss"));
    const QString wide = QStringLiteral("Ļoti gara ieraksta teksts ").repeated(12);
    combo->addItem(wide);
    ASSERT_TRUE(ShowActive(&m_window));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Precondition for the test to mean anything: the text must be wider than the screen.
    ASSERT_GT(combo->fontMetrics().horizontalAdvance(wide), screen->geometry().width());

    combo->showPopup();
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_GT(combo->GetDroppedWidth(), combo->fontMetrics().horizontalAdvance(wide));
    EXPECT_EQ(popup->width(), combo->GetDroppedWidth());
    combo->hidePopup();
}

TEST_F(ComboControls, FilterComboRenamesOnlyAFavouritesTree)
{
    auto *combo = Add(new CComboBoxFilter);
    combo->setObjectName(QStringLiteral("3001"));
    // Fill(true) gives three entries whose data is 0, 1 and 2, in the order of their string ids,
    // with entry 0 current.
    combo->Fill(true);
    ASSERT_EQ(combo->count(), 3);
    const unsigned ids[] = {kIdsOrderByNumber, kIdsOrderByDate, kIdsOrderByClient};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo->itemText(i), LoadString(ids[i]));
        EXPECT_EQ(combo->itemData(i).toInt(), i);
    }
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Pēc klienta nosaukuma"));
    EXPECT_EQ(combo->currentIndex(), 0);
    ASSERT_TRUE(ShowActive(&m_window));
    SaveScreenshot(&m_window, QStringLiteral("ComboBoxFilter"));

    // Any other window as target: nothing happens.
    QTreeWidget plain;
    // With a plain QTreeWidget as target, Down just moves the current entry from 0 to 1.
    combo->SetTargetTree(&plain);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1);

    CFakeFavorites favorites;
    combo->SetTargetTree(&favorites);
    // With a favourites tree, Down goes from 1 to 2 and Up goes back to 1. Each move passes the
    // new entry's data, giving the recorded orders 2 then 1.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(favorites.orders, (std::vector<int>{2, 1}));

    // Without add only the selection is made.
    CComboBoxFilter empty;
    // Fill(false) adds no entries at all.
    empty.Fill(false);
    EXPECT_EQ(empty.count(), 0);
}
