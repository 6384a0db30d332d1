// On a generated actual-cost database of either engine: an account added
// in the chart opened from the accounts page, given to a resource on the
// page, holds that resource in the account and resource tree with its
// booked sum (built with the benchmarks, which hold the generator).
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoAccountsPlanDlg.h"
#include "actualcost/gui/DeFactoKontiDlg.h"
#include "actualcost/gui/DeFactoResourceTree.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "bench/ActualCostGenerator.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "platform/MessageBox.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using GeneratedAccountsTest = ScratchDatabaseTest;

// Builds a small actual-cost database with the generator and reads the first row, ordered by
// resource name, that has undeleted booked lines, with its object and that object's single
// top-level section. It then drives the accounts page. The button it clicks opens the chart
// through the dialog runner, where a new account is added by label edit and its id is captured.
// The resource's row on the page is given that account, and a resource tree filled for the object
// and section must show the account with exactly that resource under it, carrying the booked sum.
TEST_P(GeneratedAccountsTest, NewAccountHoldsItsResourceInTheTree)
{
    ActualCostShape shape;
    // One object, two account groups of two accounts each, 400 pprLines and no employees or time
    // periods, so the query below has few rows to group.
    shape.objects = 1;
    shape.estimate = EstimateShape{1, 20, 4, 0};
    shape.partners = 3;
    shape.materials = 3;
    shape.accountGroups = 2;
    shape.accountsPerGroup = 2;
    shape.pprLines = 400;
    shape.employees = 0;
    shape.timePeriods = 0;
    // The generator returns an error text, and an empty one means the database was built.
    ASSERT_EQ(GenerateActualCost(m_db, shape), QString());
    const ScopedProfileValue connection(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
    // The profile value is set first, then the connection is reset, so DeFactoConnection is asked
    // again with the scratch database's string.
    ResetDeFactoConnection();
    ASSERT_NE(DeFactoConnection(), nullptr);
    CScriptedMessages messages;

    // The object, its section and a resource name with booked lines.
    CADORecordset rs(&m_db);
    // Sums amount*price of the undeleted tblPPR lines for each object and resource name. The first
    // row read is the alphabetically first resource with booked lines, and its sum is what the
    // tree must later show.
    ASSERT_TRUE(rs.Open("SELECT E.[doc_id], E.[name_clx], SUM(P.[amount]*P.[price]) AS [booked] FROM "
                        "[tblDocsItemsExpenses] AS E INNER JOIN [tblPPR] AS P ON P.[expenses_id]=E.[id] AND "
                        "P.[deleted]=0 WHERE E.[deleted]=0 GROUP BY E.[doc_id], E.[name_clx] ORDER BY E.[name_clx]",
                        CADORecordset::openQuery));
    ASSERT_FALSE(rs.IsEOF());
    int doc = 0;
    QString name;
    double booked = 0;
    rs.GetFieldValue("doc_id", doc);
    rs.GetFieldValue("name_clx", name);
    rs.GetFieldValue("booked", booked);
    CADORecordset section(&m_db);
    ASSERT_TRUE(section.Open("SELECT [id] FROM [tblDocsItems] WHERE [doc_id]=? AND [parent_id]=0 AND [deleted]=0",
                             CADORecordset::openQuery, {doc}));
    // The tree is filled for one section, so the object must have exactly one undeleted section
    // with parent_id 0.
    ASSERT_EQ(section.GetRecordCount(), 1);
    int sectionId = 0;
    section.GetFieldValue("id", sectionId);

    CDeFactoKontiDlg page;
    QComboBox *combo = page.GetObjectCombo();
    // The combo's item data are object ids, and the object is chosen before FillList lists its
    // resources.
    combo->setCurrentIndex(combo->findData(doc));
    page.FillList();
    int added = 0;
    // While set, the runner stands in for showing any dialog the page opens. Only the accounts
    // chart is handled and anything else is rejected, which leaves added at 0 and fails the check
    // after the click.
    SetDeFactoDialogRunner([&](QDialog &d) {
        auto *chart = qobject_cast<CDeFactoAccountsPlanDlg *>(&d);
        if (!chart)
            return int(QDialog::Rejected);
        chart->show();
        chart->GetTree()->clearSelection();
        chart->OnAdd();
        // OnAdd must leave a label editor open on the new row; without one the dialog is rejected.
        QLineEdit *editor = chart->GetTree()->GetEditControl();
        if (!editor)
            return int(QDialog::Rejected);
        editor->setText("Jaunais konts");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // After Return ends the edit, the selected row is the new account, and its id is what the
        // resource will be given.
        added = chart->AccountId(chart->GetTree()->GetFirstSelectedItem());
        return int(QDialog::Accepted);
    });
    page.findChild<QPushButton *>("1022")->click();
    // Removed right after the click so it cannot answer dialogs of later tests.
    SetDeFactoDialogRunner(nullptr);
    ASSERT_NE(added, 0);

    CListCtrlEx *list = page.GetList();
    int row = 0;
    // Rows are matched by the resource name read from the database, in column 0.
    while (row < list->GetItemCount() && list->GetItemText(row, 0) != name)
        ++row;
    ASSERT_LT(row, list->GetItemCount());
    ASSERT_TRUE(page.BeginCellEdit(row, 1));
    // Column 1 holds the account, and its editor is an in-place list whose item data are account
    // ids.
    auto *choice = qobject_cast<CInPlaceList *>(page.GetEditor());
    ASSERT_NE(choice, nullptr);
    choice->setCurrentIndex(choice->findData(added));
    QTest::keyClick(choice, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemText(row, 1), "Jaunais konts");

    CTreeListCtrl control;
    control.GetTree()->SetMode(tlmMatching);
    CDeFactoResourceTree resources(&control, nullptr);
    resources.Fill(nullptr, doc, sectionId);
    CTreeListItemsCtrl *tree = control.GetTree();
    const CDeFactoTreeItem *target = nullptr;
    // Top-level rows are accounts. The one with the new id must hold the chosen resource as its
    // only child.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *account = tree->topLevelItem(i);
        if (DeFactoItemOf(tree, account)->m_nId != added)
            continue;
        ASSERT_EQ(account->childCount(), 1);
        target = DeFactoItemOf(tree, account->child(0));
    }
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_strCaption, name);
    // Index 5 carries the booked sum. It is compared within 1e-6 because it is a sum of floating
    // products, and booked must be above 0 so that two zeros cannot pass.
    EXPECT_NEAR(target->m_dValue[5], booked, 1e-6);
    EXPECT_GT(booked, 0);
    resources.DeleteItemData(nullptr);
    ResetDeFactoConnection();
}

// One instance per engine from BothEngines, each named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, GeneratedAccountsTest, BothEngines(), EngineParamName);

} // namespace
