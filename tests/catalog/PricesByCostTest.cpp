/*
 * Tests the by-cost view of the prices dialog, which the view opens through kCmdViewByCosts over
 * an estimate built from kItems. The dialog is modal. WithByCostDialog therefore queues a
 * zero-delay timer that finds the active CPricesDlg, runs the test body inside the modal loop, and
 * rejects the dialog so the command returns. AnswerChoice queues the same kind of answer for the
 * choice dialogs that renames and deletes open. After the dialog closes, the tests check that
 * every change went into the estimate as a single by-costs undo step.
 */
#include "catalog/gui/PriceTools.h"
#include "catalog/gui/PriceUpdateDlg.h"
#include "catalog/gui/PricesByCost.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"

#include "catalog/PricesDialogRules.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ChoiceListDlg.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/CostRecordList.h"
#include "view/ViewEditFixture.h"
#include "view/ViewResourceIds.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Two uses of Betons: Darbs A has count 1 at price 10 with amount 2, and Darbs B has count 2 at
// price 12 with amount 1. Smiltis has one use. The totals, mean and fill tests below all rely on
// these numbers.
const QByteArray kItems = R"(<item id="2" type="0" order="0" name="Darbs A" amount="2">
<subitem id="20" order="0" type="64" name="Betons" unit="m3" count="1" price="10"/>
<subitem id="21" order="1" type="32" name="Alga" unit="h" count="2" price="5"/>
<subitem id="22" order="2" type="64" name="Smiltis" unit="t" count="1" price="3"/></item>
<item id="3" type="0" order="1" name="Darbs B" amount="1">
<subitem id="30" order="0" type="64" name="Betons" unit="m3" count="2" price="12"/></item>)";

// Returns the first direct child whose column-0 text matches, or nullptr when root is null or
// nothing matches.
QTreeWidgetItem *Child(QTreeWidgetItem *root, const QString &text)
{
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == text)
            return root->child(i);
    return nullptr;
}

// Answers the next choice dialog: the rows left ticked, or cancel.
void AnswerChoice(std::function<void(CChoiceListDlg *)> answer)
{
    // A zero timer fires only once an event loop runs, which here is the modal loop of the next
    // choice dialog. If no CChoiceListDlg is active at that moment, the answer is dropped.
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<CChoiceListDlg *>(QApplication::activeModalWidget()))
            answer(dialog);
    });
}

// Runs the body inside the by-cost dialog that the view's command opens.
void WithByCostDialog(CViewEditFixture &f, std::function<void(CPricesDlg *)> body)
{
    bool ran = false;
    // ran is captured by reference. If no CPricesDlg is active when the timer fires, the body
    // never runs and the check after OnCmdMsg fails. Rejecting the dialog ends its modal loop so
    // OnCmdMsg can return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPricesDlg *>(QApplication::activeModalWidget());
        if (dialog) {
            ran = true;
            body(dialog);
            dialog->reject();
        }
    });
    f.view->OnCmdMsg(kCmdViewByCosts, nullptr);
    EXPECT_TRUE(ran);
}

class PricesByCostTest : public ::testing::Test
{
protected:
    // The price tools are registered into the command registry before each test, because the view
    // command needs them.
    void SetUp() override { RegisterPriceTools(Commands()); }
};

TEST_F(PricesByCostTest, RenameAndDeleteThroughTheViewAreOneUndoStep)
{
    CViewEditFixture f(kItems);
    const std::string before = f.Saved();
    WithByCostDialog(f, [&](CPricesDlg *dialog) {
        CPricesByCost *byCost = dialog->GetByCost();
        ASSERT_TRUE(byCost);
        QTreeWidget *tree = dialog->GetTree();
        EXPECT_EQ(tree->topLevelItemCount(), 8);
        QTreeWidgetItem *materials = byCost->RootOf(64);
        ASSERT_EQ(materials->childCount(), 2);
        // Groups under a root are sorted by name, so Betons comes before Smiltis.
        EXPECT_EQ(materials->child(0)->text(0), "Betons") << "sorted";
        // Moves change the tree only.
        tree->setCurrentItem(materials->child(0));
        // The first group cannot move up. Moving it down swaps it with Smiltis and the current
        // item follows it, while the estimate stays unmodified.
        EXPECT_FALSE(byCost->IsCommandEnabled(kCmdPricesMoveUp));
        EXPECT_TRUE(byCost->OnCommand(kCmdPricesMoveDown));
        EXPECT_EQ(materials->child(1)->text(0), "Betons");
        EXPECT_EQ(tree->currentItem(), materials->child(1));
        EXPECT_FALSE(f.doc->IsModified());
        QTreeWidgetItem *concrete = Child(materials, QStringLiteral("Betons"));
        tree->setCurrentItem(concrete);
        CListCtrlEx *list = dialog->GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Columns are looked up by field rather than by fixed index.
        const int nameColumn = byCost->GetCostList()->ColumnOfField(CCostRecordList::fItemName);
        QStringList items;
        for (int row = 0; row < 2; ++row)
            items << list->GetItemText(row, 0) + QLatin1Char(' ') + list->GetItemText(row, nameColumn);
        // The list holds the uses of the selected group, numbered in item order: Darbs A, then
        // Darbs B.
        EXPECT_EQ(items.join(QLatin1Char('|')), "1. Darbs A|2. Darbs B") << "by number";
        auto *totals = dialog->findChild<QLabel *>(QString::number(kIdcPricesTotals));
        ASSERT_TRUE(totals);
        // 44 is 1×10 from Darbs A times its amount 2, plus 2×12 from Darbs B times its amount 1:
        // 20 + 24.
        EXPECT_TRUE(totals->text().contains(FormatFixed(44, 2))) << qPrintable(totals->text());
        SaveScreenshot(dialog, QStringLiteral("PricesDlgByCost"));

        // A click on a column twice reverses the order and keeps the row.
        ListCtrlSelectItem(list, 1, true);
        // Item data are subitem ids. The first click puts 30 first and the selection follows it to
        // row 0; the second click restores 20 first and the selection returns to row 1.
        byCost->SortByColumn(0);
        EXPECT_EQ(list->GetItemData(0), 30);
        EXPECT_EQ(list->GetFirstSelectedItem(), 0);
        byCost->SortByColumn(0);
        EXPECT_EQ(list->GetItemData(0), 20);
        EXPECT_EQ(list->GetFirstSelectedItem(), 1);

        // The rename for every item; the key stays.
        AnswerChoice([](CChoiceListDlg *choice) { choice->accept(); });
        EXPECT_TRUE(byCost->RenameGroup(concrete, QStringLiteral("Betons B25")));
        EXPECT_EQ(concrete->text(0), "Betons B25");
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(20), "name"), "Betons B25");
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(30), "name"), "Betons B25");
        EXPECT_TRUE(dialog->IsEstimateChanged());

        // Fill the price column from the selected row.
        const int priceColumn = byCost->GetCostList()->ColumnOfField(CCostRecordList::fPrice);
        // After the second sort, row 0 is use 20 at price 10, so filling the price column copies
        // 10 into use 30.
        ListCtrlSelectItem(list, 0, true);
        list->SetEditColumn(priceColumn);
        ASSERT_TRUE(byCost->IsCommandEnabled(kCmdPricesSetColumn));
        EXPECT_TRUE(byCost->OnCommand(kCmdPricesSetColumn));
        EXPECT_EQ(ParseNumber(XmlAttr(f.doc->GetItemById(30), "price")), 10);

        // Delete from Darbs B only: the group stays with Darbs A.
        AnswerChoice([](CChoiceListDlg *choice) {
            choice->GetList()->SetCheck(0, false);
            choice->accept();
        });
        EXPECT_TRUE(byCost->OnCommand(kCmdPricesDeleteEstimateRecord));
        EXPECT_FALSE(f.doc->GetItemById(30));
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(Child(materials, QStringLiteral("Betons B25")), concrete);

        // Delete a group's only use: the group goes.
        tree->setCurrentItem(Child(materials, QStringLiteral("Smiltis")));
        AnswerChoice([](CChoiceListDlg *choice) { choice->accept(); });
        EXPECT_TRUE(byCost->OnCommand(kCmdPricesDeleteEstimateRecord));
        EXPECT_EQ(materials->childCount(), 1);
        EXPECT_EQ(f.Order(20), "0");
        EXPECT_EQ(f.Order(21), "1");
    });
    // Everything done in the dialog forms one undo step, so a single undo brings back the text
    // saved before it opened.
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaByCostsTool));
    ASSERT_TRUE(f.doc->UndoRedo(true, 1));
    EXPECT_EQ(f.Saved(), before) << "one undo restores the saved text";
}

TEST_F(PricesByCostTest, StoringAPriceOffersTheMeanOfTheListedUses)
{
    CViewEditFixture f(kItems);
    WithByCostDialog(f, [&](CPricesDlg *dialog) {
        CPricesByCost *byCost = dialog->GetByCost();
        ASSERT_TRUE(byCost);
        dialog->GetTree()->setCurrentItem(Child(byCost->RootOf(64), QStringLiteral("Betons")));
        ASSERT_EQ(dialog->GetList()->GetItemCount(), 2);
        ASSERT_TRUE(byCost->IsCommandEnabled(kCmdPricesSavePrice));
        double average = -1;
        // This timer catches the CPriceUpdateDlg that the save command opens and reads its
        // starting mean, (10 + 12) / 2 = 11. Rejecting it makes OnCommand return false and leaves
        // the prices unchanged.
        QTimer::singleShot(0, [&] {
            if (auto *update = qobject_cast<CPriceUpdateDlg *>(QApplication::activeModalWidget())) {
                average = update->AveragePrice();
                update->reject();
            }
        });
        EXPECT_FALSE(byCost->OnCommand(kCmdPricesSavePrice));
        EXPECT_DOUBLE_EQ(average, 11.0);
        EXPECT_FALSE(dialog->ArePricesChanged());
    });
}

// A price typed into the list goes into that use's record; Tab moves on.
TEST_F(PricesByCostTest, ACellEditStoresTheRecordAndMarksTheEstimate)
{
    CViewEditFixture f(kItems);
    WithByCostDialog(f, [&](CPricesDlg *dialog) {
        CPricesByCost *byCost = dialog->GetByCost();
        ASSERT_TRUE(byCost);
        dialog->GetTree()->setCurrentItem(Child(byCost->RootOf(64), QStringLiteral("Betons")));
        CListCtrlEx *list = dialog->GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        int row = 0;
        // The row is searched by its subitem id 30 instead of assuming a list order.
        while (row < list->GetItemCount() && list->GetItemData(row) != 30)
            ++row;
        ASSERT_LT(row, list->GetItemCount());
        const int priceColumn = byCost->GetCostList()->ColumnOfField(CCostRecordList::fPrice);
        list->setFocus();
        ListCtrlSelectItem(list, row, true);
        list->SetEditColumn(priceColumn);
        // Emitting BeginLabelEdit opens the in-place editor, which appears as a QLineEdit inside
        // the list viewport.
        emit list->BeginLabelEdit(row, priceColumn, list->GetItemText(row, priceColumn), 0);
        auto *editor = list->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        // With a decimal comma, "15,5" is stored as 15.5 in use 30 only; use 20 keeps 10. Tab
        // commits the edit and moves the edit cursor off the price column.
        editor->setText(QStringLiteral("15,5"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(ParseNumber(XmlAttr(f.doc->GetItemById(30), "price")), 15.5);
        EXPECT_DOUBLE_EQ(ParseNumber(XmlAttr(f.doc->GetItemById(20), "price")), 10);
        EXPECT_TRUE(dialog->IsEstimateChanged());
        EXPECT_NE(list->GetEditCursor(), list->header()->visualIndex(priceColumn));
    });
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaByCostsTool));
}

TEST_F(PricesByCostTest, CancelledChoiceChangesNothing)
{
    CViewEditFixture f(kItems);
    const std::string before = f.Saved();
    // The undo step count is recorded so the test can show that no step is added when nothing
    // changes.
    const int steps = f.doc->GetUndoHistory().GetCount();
    WithByCostDialog(f, [&](CPricesDlg *dialog) {
        CPricesByCost *byCost = dialog->GetByCost();
        QTreeWidgetItem *concrete = Child(byCost->RootOf(64), QStringLiteral("Betons"));
        dialog->GetTree()->setCurrentItem(concrete);
        // Rejecting the choice cancels the action. RenameGroup returns false and the tree text
        // stays; the delete that follows is cancelled the same way.
        AnswerChoice([](CChoiceListDlg *choice) { choice->reject(); });
        EXPECT_FALSE(byCost->RenameGroup(concrete, QStringLiteral("Cits")));
        EXPECT_EQ(concrete->text(0), "Betons");
        AnswerChoice([](CChoiceListDlg *choice) { choice->reject(); });
        EXPECT_FALSE(byCost->OnCommand(kCmdPricesDeleteEstimateRecord));
        EXPECT_FALSE(dialog->IsEstimateChanged());
        // A root shows the totals of its kind.
        dialog->GetTree()->setCurrentItem(byCost->RootOf(64));
        auto *totals = dialog->findChild<QLabel *>(QString::number(kIdcPricesTotals));
        // 50 is the Betons total of 44 plus Smiltis at 1×3 times Darbs A's amount 2.
        EXPECT_TRUE(totals->text().contains(FormatFixed(50, 2))) << qPrintable(totals->text());
    });
    EXPECT_EQ(f.Saved(), before);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCount(), steps) << "no step for an unchanged estimate";
}

} // namespace
