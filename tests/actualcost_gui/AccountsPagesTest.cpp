// The chart of accounts, the accounts page, the account and resource tree,
// the partners and the material names, offscreen over a scratch database
// of either engine.
#include "actualcost/AccountsPlan.h"
#include "actualcost/AccountsSeed.h"
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoSeed.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ResourceTreeModel.h"
#include "actualcost/gui/DeFactoAccountDlg.h"
#include "actualcost/gui/DeFactoAccountsPlanDlg.h"
#include "actualcost/gui/DeFactoKontiDlg.h"
#include "actualcost/gui/DeFactoMaterialNamesDlg.h"
#include "actualcost/gui/DeFactoPartnersDlg.h"
#include "actualcost/gui/DeFactoResourceTree.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Drives the accounts dialogs offscreen against a scratch database seeded by SeedAccounts, once
// for each engine that BothEngines gives. Each test builds a dialog, works it through its public
// handlers, in-place editors and key clicks, then checks both what is shown and what the tables
// hold through Stored. SetUp points the de_facto_connection profile value at the scratch database
// before resetting the shared connection, and TearDown clears the dialog runner and the connection
// before dropping that value. Scripted messages answer confirmations and keep the texts shown, and
// FailUpdatesOf makes chosen writes fail so the error paths can be checked.
const QString kFailedInsert = QStringLiteral("Nesekmīga pievienošana datu bāzei!");
const QString kFailedConnect = QStringLiteral("Nesekmīga pieslēgšanās datu bāzei!");

class AccountsGuiTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        // Stops early when the base skipped this engine or failed, so no connection is pointed at
        // a scratch database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The profile value must be in place before ResetDeFactoConnection, since the connection
        // that comes back reads the scratch connection string from it.
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
        ResetDeFactoConnection();
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        // The seed's ids (accounts, doc, section, betons) are what the tests select and query by.
        seed = SeedAccounts(m_db);
    }
    void TearDown() override
    {
        // Cleared first because a runner may capture locals of the finished test by reference, as
        // the one in NewAccountReachesTheResourceTree does with added.
        SetDeFactoDialogRunner(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    QVariant Stored(const QString &sql, const QVariantList &params = {})
    {
        // Returns the first column of the first row, or an invalid QVariant when the query fails
        // or finds no row, so toInt then gives 0; the COUNT queries name their column [n] but are
        // read by position.
        CADORecordset rs(&m_db);
        QVariant value;
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(rs.GetFieldName(0), value);
        return value;
    }
    static const CDeFactoTreeItem *Record(CTreeListItemsCtrl *tree, QTreeWidgetItem *item)
    {
        return DeFactoItemOf(tree, item);
    }
    // The captions of the children (the top level for null).
    static QStringList Captions(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent)
    {
        QStringList captions;
        // Reads the item records through DeFactoItemOf, so the captions are those of the stored
        // records rather than the widget's text.
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            const CDeFactoTreeItem *record = Record(tree, parent ? parent->child(i) : tree->topLevelItem(i));
            // An item without a record shows as "?" in the comparison rather than dereferencing
            // null.
            captions << (record ? record->m_strCaption : QStringLiteral("?"));
        }
        return captions;
    }
    QStringList StoredTop()
    {
        std::vector<DfAccountRecord> accounts;
        // Parent 0 reads the top-level accounts, in the order the tests compare against the tree's
        // top level.
        ReadDfAccounts(&m_db, 0, accounts);
        QStringList names;
        for (const DfAccountRecord &a : accounts)
            names << a.name;
        return names;
    }
    // Renames through the label editor the item is being edited in.
    static void TypeLabel(CTreeListItemsCtrl *tree, const QString &text, Qt::Key key)
    {
        // An ASSERT failing inside this void helper only returns from the helper; the calling test
        // goes on.
        QLineEdit *editor = tree->GetEditControl();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // Return commits the new name and Escape cancels it, as the chart test checks;
        // processEvents lets the handlers queued by the key run before the caller looks.
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    }
    // Ends the page's edit after choosing the entry of the data or typing the text.
    static void EditCell(CDeFactoKontiDlg &page, int row, int column, const QVariant &value)
    {
        // For a drop-down the value is matched against item data (an account id, 0 for none); for
        // a text editor it is the text to type.
        ASSERT_TRUE(page.BeginCellEdit(row, column));
        QWidget *editor = page.GetEditor();
        if (auto *choice = qobject_cast<CInPlaceList *>(editor))
            choice->setCurrentIndex(choice->findData(value));
        else if (auto *edit = qobject_cast<CInPlaceEdit *>(editor))
            edit->setText(value.toString());
        else
            FAIL() << "no editor";
        // Return ends the edit, which is what stores the change.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Gives the first matching row only; "Betons" also has a machinery row at the end of the
    // accounts list, and this finds the earlier one.
    static int FindRow(CListCtrlEx *list, const QString &text, int column = 0)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, column) == text)
                return row;
        return -1;
    }
    static void ChooseObject(CDeFactoKontiDlg &page, int docId)
    {
        QComboBox *combo = page.GetObjectCombo();
        // findData gives -1 for an id the combo lacks, which leaves nothing chosen; FillList is
        // then called to reload the list for whatever is chosen.
        combo->setCurrentIndex(combo->findData(docId));
        page.FillList();
    }

    // Held by pointer so it is created only after the scratch database exists and released in
    // TearDown after the connection reset.
    std::unique_ptr<ScopedProfileValue> connection;
    // Catches the message boxes for the whole test; Answer sets the reply to the next confirmation
    // and LastText or Count report what was shown.
    CScriptedMessages messages;
    AccountsSeed seed;
};

TEST_P(AccountsGuiTest, ChartOfAccountsEditsTheStoredTree)
{
    // Parent 0 makes a top-level account after the seed's two; "Gamma 1" goes under Gamma, so
    // deleting Gamma later takes a branch with it.
    const int c = AddDfAccount(&m_db, 0, 2, "Gamma");
    AddDfAccount(&m_db, 0, 3, "Delta");
    const int child = AddDfAccount(&m_db, c, 0, "Gamma 1");
    CDeFactoAccountsPlanDlg dialog;
    dialog.show();
    CTreeListItemsCtrl *tree = dialog.GetTree();
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"Alfa konts", "Beta konts", "Gamma", "Delta"}));
    EXPECT_EQ(Captions(tree, dialog.FindAccount(c)), QStringList{"Gamma 1"});
    // The action is found by its object name; with nothing selected it starts disabled.
    QAction *remove = dialog.GetToolbar()->findChild<QAction *>("command33020");
    EXPECT_FALSE(remove->isEnabled());

    // Properties: the details text in the second column.
    tree->SelectItem(dialog.FindAccount(seed.accountA));
    EXPECT_TRUE(remove->isEnabled());
    // The runner stands in for the modal loop: any dialog other than the account dialog is
    // rejected, and this one gets its fields filled by object name and is accepted, so
    // OnProperties sees an accepted result.
    SetDeFactoDialogRunner([](QDialog &d) {
        auto *account = qobject_cast<CDeFactoAccountDlg *>(&d);
        if (!account)
            return int(QDialog::Rejected);
        account->findChild<QLineEdit *>("1327")->setText("6110");
        account->findChild<QLineEdit *>("1105")->setText("Piezīme");
        SaveScreenshot(account, QStringLiteral("defacto_account_309"));
        account->accept();
        return account->result();
    });
    dialog.OnProperties();
    // Column 1 of the chart joins the debit account, prefixed "D:", and the note, checked against
    // the stored account_d as well.
    EXPECT_EQ(DeFactoCellText(tlmChartOfAccounts, 1, *Record(tree, dialog.FindAccount(seed.accountA))),
              "D:6110; Piezīme");
    EXPECT_EQ(Stored("SELECT [account_d] FROM [tblAccountsPlan] WHERE [id]=?", {seed.accountA}).toString(), "6110");

    // Add with nothing selected: stored and shown first, named at once.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    dialog.OnAdd();
    EXPECT_EQ(Captions(tree, nullptr).first(), "nenosaukts");
    SaveScreenshot(&dialog, QStringLiteral("defacto_accounts_plan_1576"));
    TypeLabel(tree, "Jauns", Qt::Key_Return);
    EXPECT_EQ(StoredTop(), (QStringList{"Jauns", "Alfa konts", "Beta konts", "Gamma", "Delta"}));
    EXPECT_EQ(Captions(tree, nullptr), StoredTop());
    // Esc in the label editor keeps the name.
    dialog.OnRename();
    TypeLabel(tree, "Cits", Qt::Key_Escape);
    EXPECT_EQ(StoredTop().first(), "Jauns");

    // Delete the second of four with its branch: the others renumbered.
    tree->SelectItem(dialog.FindAccount(seed.accountA));
    // Each delete asks first; the second goes through the Delete key instead of the handler,
    // covering both routes.
    messages.Answer(IDYES);
    dialog.OnDelete();
    tree->SelectItem(dialog.FindAccount(c));
    messages.Answer(IDYES);
    QTest::keyClick(tree, Qt::Key_Delete);
    // Alfa and Gamma are gone and Gamma's child is flagged deleted with it; Delta, fourth of four
    // before, now has order 2 after Jauns at 0 and Beta at 1.
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"Jauns", "Beta konts", "Delta"}));
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblAccountsPlan] WHERE [id]=?", {child}).toInt(), 1);
    EXPECT_EQ(Stored("SELECT [order] FROM [tblAccountsPlan] WHERE [name]=?", {"Delta"}).toInt(), 2);

    // Refused moves do nothing; a move that fails shows what is stored.
    tree->SelectItem(tree->topLevelItem(0));
    dialog.OnMoveUp();
    dialog.OnMoveOut();
    dialog.OnMoveIn();
    // The count still stands at the two delete confirmations answered above, so the three refused
    // moves of the first account showed nothing.
    EXPECT_EQ(messages.Count(), 2);
    // In and out of a working account.
    tree->SelectItem(tree->topLevelItem(1));
    // Moving Beta in puts it under its previous sibling Jauns, and the selection follows the moved
    // account, so OnMoveOut can act on it at once.
    dialog.OnMoveIn();
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"Jauns", "Delta"}));
    EXPECT_EQ(Captions(tree, tree->topLevelItem(0)), QStringList{"Beta konts"});
    EXPECT_EQ(dialog.AccountId(tree->GetFirstSelectedItem()), seed.accountB);
    dialog.OnMoveOut();
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"Jauns", "Beta konts", "Delta"}));
    EXPECT_EQ(Captions(tree, nullptr), StoredTop());

    // A move whose second statement fails: the tree shows what is stored.
    const int delta = dialog.AccountId(tree->topLevelItem(2));
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblAccountsPlan", delta));
    tree->SelectItem(tree->topLevelItem(1));
    dialog.OnMoveDown();
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(Captions(tree, nullptr), StoredTop());
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"Jauns", "Beta konts", "Delta"}));
    // A failing rename shows 336 and keeps the name.
    tree->SelectItem(tree->topLevelItem(2));
    // Count before the rename, so exactly one new message is expected from it.
    const int shown = messages.Count();
    dialog.OnRename();
    TypeLabel(tree, "Cits", Qt::Key_Return);
    EXPECT_EQ(messages.Count(), shown + 1);
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(Captions(tree, nullptr).last(), "Delta");
}

TEST_P(AccountsGuiTest, AccountsPageAssignsAccountsAndNotes)
{
    CDeFactoKontiDlg page;
    page.show();
    CListCtrlEx *list = page.GetList();
    // "{Nenoteikts}" first: nothing listed.
    EXPECT_EQ(page.GetObjectCombo()->currentData().toInt(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    ChooseObject(page, seed.doc);
    ASSERT_EQ(list->GetItemCount(), 5);
    SaveScreenshot(&page, QStringLiteral("defacto_accounts_1575"));
    const int betons = FindRow(list, "Betons");
    // Item data is the id of the row in tblAccounts that assigns the resource; 0 means the
    // resource has no such row.
    const int betonsRow = int(list->GetItemData(betons));
    ASSERT_NE(betonsRow, 0);
    EXPECT_EQ(list->GetItemText(betons, 1), "Alfa konts (A1)");
    // The name column takes no editor.
    EXPECT_FALSE(page.BeginCellEdit(betons, 0));

    // The drop-down offers none and every live account; the row's is chosen.
    ASSERT_TRUE(page.BeginCellEdit(betons, 1));
    auto *choice = qobject_cast<CInPlaceList *>(page.GetEditor());
    ASSERT_NE(choice, nullptr);
    // Three entries: the none entry first, then the seed's two live accounts.
    EXPECT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(0), "{nenoteikts}");
    EXPECT_EQ(choice->currentData().toInt(), seed.accountA);
    QTest::keyClick(choice, Qt::Key_Escape);

    EditCell(page, betons, 2, "Piezīme");
    // Choosing none flags the assignment deleted rather than removing it, and the note written
    // just before still shows after the reload.
    EditCell(page, betons, 1, 0);
    EXPECT_EQ(list->GetItemText(betons, 1), "");
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblAccounts] WHERE [id]=?", {betonsRow}).toInt(), 1);
    page.FillList();
    EXPECT_EQ(list->GetItemText(betons, 1), "");
    EXPECT_EQ(list->GetItemText(betons, 2), "Piezīme");
    EditCell(page, betons, 1, seed.accountB);
    // Assigning again reuses the same row id, so the flagged row is brought back rather than a new
    // one added.
    EXPECT_EQ(list->GetItemData(betons), betonsRow);
    EXPECT_EQ(Stored("SELECT [account_id] FROM [tblAccounts] WHERE [id]=?", {betonsRow}).toInt(), seed.accountB);
    // The machinery row of the name shows the same account.
    const int machine = list->GetItemCount() - 1;
    ASSERT_EQ(list->GetItemText(machine, 0), "Betons");
    EXPECT_EQ(list->GetItemText(machine, 1), "Beta konts");
    EXPECT_EQ(list->GetItemData(machine), betonsRow);

    // A note on a resource without account makes its row, without account.
    const int darbs = FindRow(list, "Darbs");
    // Darbs has no assignment row; writing a note alone creates one with no account.
    EXPECT_EQ(list->GetItemData(darbs), 0);
    EditCell(page, darbs, 2, "Darba piezīme");
    EXPECT_NE(list->GetItemData(darbs), 0);
    page.FillList();
    EXPECT_EQ(list->GetItemText(darbs, 1), "");
    EXPECT_EQ(list->GetItemText(darbs, 2), "Darba piezīme");

    // An account deleted in the chart is marked.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblAccountsPlan] SET [deleted]=1 WHERE [id]=?", {seed.accountB}));
    page.FillList();
    EXPECT_EQ(list->GetItemText(betons, 1), "[Beta konts] - dzēsts");

    // A failing change keeps the cell and says so.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblAccounts"));
    EditCell(page, darbs, 2, "Cits");
    EXPECT_EQ(messages.LastText(), kFailedConnect);
    EXPECT_EQ(list->GetItemText(darbs, 2), "Darba piezīme");
    const int bricks = FindRow(list, "Ķieģeļi");
    EditCell(page, bricks, 1, seed.accountA);
    EXPECT_EQ(messages.LastText(), kFailedInsert);
    EXPECT_EQ(list->GetItemData(bricks), 0);
}

// Done when: the chart opened from the page gets a new account, the page
// gives it to a resource, and the tree shows the resource under it.
TEST_P(AccountsGuiTest, NewAccountReachesTheResourceTree)
{
    CDeFactoKontiDlg page;
    ChooseObject(page, seed.doc);
    // Captured by reference; the runner keeping this reference outlives the test body until
    // TearDown clears it.
    int added = 0;
    SetDeFactoDialogRunner([&](QDialog &d) {
        auto *chart = qobject_cast<CDeFactoAccountsPlanDlg *>(&d);
        if (!chart)
            return int(QDialog::Rejected);
        chart->show();
        chart->OnAdd();
        TypeLabel(chart->GetTree(), "Jaunais konts", Qt::Key_Return);
        added = chart->AccountId(chart->GetTree()->GetFirstSelectedItem());
        chart->accept();
        return chart->result();
    });
    // The button opens the chart through the runner above, which adds and names the account inside
    // the modal step.
    page.findChild<QPushButton *>("1022")->click();
    ASSERT_NE(added, 0);
    EXPECT_EQ(Stored("SELECT [name] FROM [tblAccountsPlan] WHERE [id]=?", {added}).toString(), "Jaunais konts");
    EditCell(page, FindRow(page.GetList(), "Betons"), 1, added);

    CTreeListCtrl control;
    // The mode is set before Fill so the records are laid out for matching.
    control.GetTree()->SetMode(tlmMatching);
    CDeFactoResourceTree resources(&control, nullptr);
    resources.Fill(nullptr, seed.doc, seed.section);
    CTreeListItemsCtrl *tree = control.GetTree();
    // After the assignment, Betons moves under the new account; the none node and Beta konts stay,
    // the latter still holding the machinery row.
    EXPECT_EQ(Captions(tree, nullptr), (QStringList{"{nenoteikts}", "Beta konts", "Jaunais konts"}));
    QTreeWidgetItem *account = tree->topLevelItem(2);
    ASSERT_EQ(Captions(tree, account), QStringList{"Betons"});
    const CDeFactoTreeItem *betons = Record(tree, account->child(0));
    EXPECT_EQ(betons->m_nId, seed.betons);
    // Column 2 gives the sum with two decimals and column 5 a whole count, both from the seed.
    EXPECT_EQ(DeFactoCellText(tlmMatching, 2, *betons), "140.00");
    EXPECT_EQ(DeFactoCellText(tlmMatching, 5, *betons), "10");
    // Frees the records of the whole tree while the control still exists.
    resources.DeleteItemData(nullptr);
}

TEST_P(AccountsGuiTest, ResourceTreeDrawsAndFreesItsRecords)
{
    auto control = std::make_unique<CTreeListCtrl>();
    CTreeListItemsCtrl *tree = control->GetTree();
    tree->SetMode(tlmMatching);
    tree->SetColumns(true);
    // Seven columns so the matching cells 0 to 6 read by cell() have somewhere to be drawn.
    for (int column = 0; column < 7; ++column)
        tree->InsertColumn(column, QString::number(column), 0, 80);
    CDeFactoResourceTree resources(control.get(), nullptr);
    // With every assignment flagged deleted, all resources fall under one expanded account node,
    // 17 children in all.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblAccounts] SET [deleted]=1"));
    resources.Fill(nullptr, seed.doc, seed.section);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 17);
    control->resize(600, 300);
    control->show();
    SaveScreenshot(control.get(), QStringLiteral("defacto_resource_tree"));

    const auto cell = [&](int child, int column) {
        return DeFactoCellText(tlmMatching, column, *Record(tree, root->child(child)));
    };
    EXPECT_EQ(Record(tree, root)->m_nKind, kDfAccountNode);
    EXPECT_EQ(DeFactoCellText(tlmMatching, 1, *Record(tree, root)), "");
    // {Materiāli}: booked 15 on the whole kind; remainder minus that.
    EXPECT_EQ(cell(0, 1), "0.00");
    EXPECT_EQ(cell(0, 2), "15.00");
    EXPECT_EQ(cell(0, 3), "-15.00");
    EXPECT_EQ(cell(0, 6), "5");
    // Darbs: 2.6 drawn as 3, its sum with two decimals.
    const int darbs = Captions(tree, root).indexOf("Darbs");
    ASSERT_GE(darbs, 0);
    // The quantity 2.6 is rounded for display in column 4, while column 1 keeps two decimals.
    EXPECT_EQ(cell(darbs, 4), "3");
    EXPECT_EQ(cell(darbs, 1), "19.50");

    // FillAccount adds one account's targets under a node.
    resources.FillAccount(root, seed.accountA, seed.doc, seed.section);
    // Account A's only assignment is flagged deleted, so FillAccount adds nothing.
    EXPECT_EQ(root->childCount(), 17); // no live assignment left

    resources.DeleteItemData(nullptr);
    // Freeing clears each item's data to 0 but leaves the items in the tree.
    EXPECT_EQ(tree->GetItemData(root), 0);
    EXPECT_EQ(tree->GetItemData(root->child(0)), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    control.reset();
    resources.DeleteItemData(nullptr); // the tree is gone: nothing
}

TEST_P(AccountsGuiTest, PartnersAddEditAndDelete)
{
    CDeFactoPartnersDlg dialog;
    dialog.show();
    CListCtrlEx *list = dialog.GetList();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Delete starts disabled on an empty list, and the add action's tool tip is checked as set.
    EXPECT_FALSE(dialog.GetToolbar()->findChild<QAction *>("command32974")->isEnabled());
    EXPECT_EQ(dialog.GetToolbar()->findChild<QAction *>("command32973")->toolTip(), "Pievienot jaunu ierakstu.");

    // Two adds without a code both succeed; Esc leaves the name empty.
    for (int i = 0; i < 2; ++i) {
        dialog.OnAdd();
        auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText("Nekas");
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblPPR_Partners] WHERE [code]=? AND [name] IS NULL", {" "}).toInt(),
              2);
    ASSERT_EQ(list->GetItemCount(), 2);
    SaveScreenshot(&dialog, QStringLiteral("defacto_partners_147"));

    // Name and code stored cell by cell; a taken real code is refused.
    ASSERT_TRUE(dialog.BeginCellEdit(0, 1));
    auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    editor->setText("LV100");
    QTest::keyClick(editor, Qt::Key_Return);
    const int first = int(list->GetItemData(0));
    EXPECT_EQ(Stored("SELECT [code] FROM [tblPPR_Partners] WHERE [id]=?", {first}).toString(), "LV100");
    // A real code already taken gives -1 and the longer insert failure text, and no second LV100
    // row is stored.
    EXPECT_EQ(InsertPartner("SIA Otrais", "LV100", false), -1);
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei\n(Iespējams jau ir pievienots partneris, kuram nav "
                                   "uzrādīts reģistrācijas numurs)!");
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblPPR_Partners] WHERE [code]=?", {"LV100"}).toInt(), 1);
    // The code " " is still accepted after two rows hold it.
    EXPECT_GT(InsertPartner("SIA Auto", " ", true), 0);

    // Three selected, the second fails: first and third go, the second stays selected.
    const int third = InsertPartner("C", "LV300", true);
    const int second = InsertPartner("B", "LV200", true);
    // The blank-code rows are removed so the reopened dialog lists exactly the three coded
    // partners.
    ASSERT_TRUE(m_db.Execute("DELETE FROM [tblPPR_Partners] WHERE [code]=?", {" "}));
    dialog.close();
    CDeFactoPartnersDlg again;
    list = again.GetList();
    ASSERT_EQ(list->GetItemCount(), 3); // by code: LV100, LV200, LV300
    // Only the second partner's update fails, so its delete is the one refused.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblPPR_Partners", second));
    // Row -1 sets the state on every row, selecting all three.
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    messages.Answer(IDYES);
    again.OnDelete();
    ASSERT_EQ(list->GetItemCount(), 1);
    // The refused row stays and is the only one selected; the other two are flagged deleted.
    EXPECT_EQ(list->GetItemData(0), second);
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{0});
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblPPR_Partners] WHERE [id]=?", {third}).toInt(), 1);
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblPPR_Partners] WHERE [id]=?", {first}).toInt(), 1);
}

TEST_P(AccountsGuiTest, MaterialNamesListAndCombo)
{
    // Cements is flagged deleted yet still listed, so the dialog shows three names sorted: Bloki,
    // Cements, Smiltis.
    for (const char *name : {"Smiltis", "Cements", "Bloki"})
        ASSERT_GT(InsertMaterialName(QString::fromUtf8(name), true), 0);
    ASSERT_TRUE(m_db.Execute("UPDATE [tblPPR_Materials] SET [deleted]=1 WHERE [name]=?", {"Cements"}));
    CDeFactoMaterialNamesDlg dialog;
    dialog.show();
    CListCtrlEx *list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "Bloki");
    EXPECT_EQ(list->GetItemText(1, 0), "Cements");
    SaveScreenshot(&dialog, QStringLiteral("defacto_material_names_1572"));

    QComboBox combo;
    const int smiltis = Stored("SELECT [id] FROM [tblPPR_Materials] WHERE [name]=?", {"Smiltis"}).toInt();
    // The combo takes only the two live names, with the given id first and current; the count it
    // returns is 2.
    EXPECT_EQ(FillMaterialCombo(&combo, smiltis), 2);
    EXPECT_EQ(combo.itemText(0), "Smiltis");
    EXPECT_EQ(combo.itemText(1), "Bloki");
    EXPECT_EQ(combo.currentIndex(), 0);

    // An edit is stored; a failing insert shows 333 and adds no row.
    ASSERT_TRUE(dialog.BeginCellEdit(0, 0));
    auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    editor->setText("Bloki M");
    // Deleting ends the open edit first, which stores it.
    ListCtrlSelectItem(list, 2, false);
    messages.Answer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(list->GetItemText(0, 0), "Bloki M");
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblPPR_Materials] WHERE [name]=?", {"Bloki M"}).toInt(), 1);
    // Two rows remain of three in the table, so the material row is removed outright rather than
    // flagged.
    EXPECT_EQ(Stored("SELECT COUNT(*) AS [n] FROM [tblPPR_Materials]").toInt(), 2);
    // Id 0 with "INSERT" makes any insert into the table fail, so OnAdd reports it and the list
    // keeps its two rows.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblPPR_Materials", 0, "INSERT"));
    dialog.OnAdd();
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    EXPECT_EQ(list->GetItemCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountsGuiTest, BothEngines(), EngineParamName);

} // namespace
