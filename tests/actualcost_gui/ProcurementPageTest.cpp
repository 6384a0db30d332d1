// The procurement page, its orders dialog and its item and new-material
// dialogs, offscreen over a scratch database of either engine with the
// procurement fixture.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ProcurementFixture.h"
#include "actualcost/ProcurementModel.h"
#include "actualcost/gui/DeFactoIepirkumiDlg.h"
#include "actualcost/gui/DeFactoItemSelectDlg.h"
#include "actualcost/gui/DeFactoNewMaterialDlg.h"
#include "actualcost/gui/DeFactoOrderPeriodsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/ProcurementIds.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/GlobalSettings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "print/PrintRequest.h"
#include "records/CompanyInfo.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the procurement page and its dialogs directly and offscreen, over data seeded by
// SeedProcurement, and checks both what the widgets show and what lands in the tables. The fixture
// opens a fresh page per test and chooses an object through the combo. It walks the tree by
// caption paths, expanding as it goes, maps tree rows to list rows through their records, and
// types into list cells through the page's in-place editor. Scripted messages answer and record
// every box. Dialogs the page opens are answered by a runner a test sets, print and export go to
// recording services, and a scoped helper switches the network user mode. kClosedText and
// kLimitText are the texts expected for a closed order and for a quantity over the limit.
const QString kClosedText = QStringLiteral("Periods ir slēgts!");
const QString kLimitText = QStringLiteral("Maksimālais apjoms (+10%) pārsniegts!");

// The network user mode as the profile gives it, for a scope.
class CScopedUserMode
{
public:
    // Writes net_user_mode into the local settings and reloads the global settings under the
    // ReportServer variant. The destructor removes the value, reloads and switches back to the
    // Program variant, so each mode ends with its scope.
    explicit CScopedUserMode(int mode)
    {
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("net_user_mode"), mode);
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    ~CScopedUserMode()
    {
        // The value is removed before the reload so the reload no longer sees a mode.
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("net_user_mode"));
        g_Settings.Load(SourceLoadMain, false, true);
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }
};

// Print and export requests, with the values the print job would read.
class CRecordingServices : public CChainedFrameServices
{
public:
    using CChainedFrameServices::CChainedFrameServices;
    // Only print and export are overridden, and they record instead of printing.
    void PrintReportView(const CPrintRequest &request, QWidget *, int) override { Record(request, "print"); }
    void ExportReportHtml(const CPrintRequest &request, QWidget *, int) override { Record(request, "export"); }
    QStringList calls;

private:
    void Record(const CPrintRequest &request, const char *what)
    {
        // One line per call in the form "what kind kind object period", matching the strings the
        // closing test expects.
        calls << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QLatin1String(what))
                     .arg(request.kind)
                     .arg(request.kind)
                     .arg(request.orderObject)
                     .arg(request.orderPeriod);
    }
};

// SetUp returns early when the base fixture skipped or failed, so no connection is attempted to an
// absent database. Otherwise it points the connection at the scratch database and seeds the
// procurement data whose ids land in f.
class ProcurementPageTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
        ResetDeFactoConnection();
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        f = SeedProcurement(m_db);
    }
    void TearDown() override
    {
        // The page goes first, while the services and the connection it uses still exist.
        // Recording services are uninstalled before their object is destroyed, so no pointer to a
        // freed object stays installed.
        page.reset();
        if (recording) {
            InstallFrameServices(nullptr);
            recording.reset();
        }
        // Clears any runner a test set, so it cannot answer dialogs of a later test.
        SetDeFactoDialogRunner(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    void OpenPage()
    {
        // Assigning the unique_ptr destroys any page opened earlier in the same test.
        page = std::make_unique<CDeFactoIepirkumiDlg>();
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
    }
    void ChooseObject(int id)
    {
        QComboBox *combo = page->GetObjectCombo();
        combo->setCurrentIndex(combo->findData(id));
        // The handler is called by hand after setting the index, which is what loads the chosen
        // object.
        page->OnObjectChosen();
        QApplication::processEvents();
    }
    // The row of the tree by its caption path, expanded on the way.
    QTreeWidgetItem *Row(const QStringList &path)
    {
        CTreeListItemsCtrl *tree = page->GetTree();
        QTreeWidgetItem *found = nullptr;
        for (const QString &caption : path) {
            QTreeWidgetItem *next = nullptr;
            // Each caption is searched among the children of the row found so far, or among the
            // top-level rows at the start. The first match wins, rows without a record are passed
            // over, and a caption that is not found gives null.
            const int count = found ? found->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *child = found ? found->child(i) : tree->topLevelItem(i);
                if (page->GetRecord(child) && page->GetRecord(child)->m_strCaption == caption)
                    next = child;
            }
            if (!next)
                return nullptr;
            found = next;
            // Addresses are compared, not texts, so only the path's last element stays unexpanded
            // even if a caption repeats. For example, {"Materiāli", "Cements"} expands Materiāli
            // and returns its Cements child.
            if (&caption != &path.back()) {
                tree->expandItem(found);
                QApplication::processEvents();
            }
        }
        return found;
    }
    // Tree and list rows are matched through the row's record, not by index, so expanded rows do
    // not shift the mapping.
    int ListRow(QTreeWidgetItem *item) { return page->ListRowOf(page->GetRecord(item)); }
    // Types the text into the cell and ends with the key; false when no
    // editor opened.
    bool Type(int row, int column, const QString &text, int key = VK_RETURN)
    {
        // The page refuses read-only cells and closed orders here. In that case no editor exists
        // and false is returned.
        if (!page->OnBeginEditAmount(row, column))
            return false;
        auto *editor = qobject_cast<CInPlaceEdit *>(page->GetEditor());
        if (!editor)
            return false;
        editor->setText(text);
        // Any key other than Return or Tab is sent as Escape.
        QTest::keyClick(editor, key == VK_RETURN ? Qt::Key_Return : key == VK_TAB ? Qt::Key_Tab : Qt::Key_Escape);
        QApplication::processEvents();
        return true;
    }
    int Live(int parent, int order)
    {
        CADORecordset rs(&m_db);
        int n = -1;
        // Counts the undeleted procurement rows of one item (parent_id) for one order (zidezarir).
        // It stays -1 when the query fails, so a failed read never passes as 0.
        if (rs.Open("SELECT COUNT(*) AS n FROM [tblDocsItemsExpensesIepirkumi] WHERE [deleted]=0 AND [parent_id]=? AND "
                    "[zidezarir]=?",
                    CADORecordset::openQuery, {parent, order}) &&
            !rs.IsEOF())
            rs.GetFieldValue(QStringLiteral("n"), n);
        return n;
    }
    QVariant Stored(const QString &sql, const QVariantList &params)
    {
        CADORecordset rs(&m_db);
        QVariant value;
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(rs.GetFieldName(0), value);
        return value;
    }

    std::unique_ptr<ScopedProfileValue> connection;
    CScriptedMessages messages;
    // Ids of the seeded records, set by SeedProcurement in SetUp.
    ProcurementFixture f;
    std::unique_ptr<CDeFactoIepirkumiDlg> page;
    std::unique_ptr<CRecordingServices> recording;
};

// Checks the page without an object, then with the seeded object: four groups in a fixed order,
// and a seven-column list where columns 1 to 5 are orders 0 to 4 and column 6 is the accounted
// quantity.
TEST_P(ProcurementPageTest, OpensUndefinedThenShowsTheObjectsGroupsAndAmounts)
{
    OpenPage();
    EXPECT_EQ(page->GetObjectCombo()->currentText(), "{Nenoteikts}");
    EXPECT_EQ(page->GetTree()->topLevelItemCount(), 0);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(FindControl<QPushButton>(page.get(), kIdcProcPeriodSettings)->isEnabled());
    EXPECT_EQ(page->GetAction(kCmdPrintOrder)->toolTip(), "Drukāt datus.");

    ChooseObject(f.doc);
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kIdcProcPeriodSettings)->isEnabled());
    ASSERT_EQ(page->GetTree()->topLevelItemCount(), 4);
    QStringList groups;
    for (int i = 0; i < 4; ++i)
        groups << page->GetTree()->GetItemCaption(page->GetTree()->topLevelItem(i), true);
    EXPECT_EQ(groups, (QStringList{"Darba algas", "Materiāli", "Mehanizācija", "Citi"}));
    // Empty name, the orders, the accounted quantity.
    ASSERT_EQ(page->GetList()->GetColumnCount(), 7);
    EXPECT_EQ(page->GetList()->GetColumn(1).index, 1);
    EXPECT_EQ(page->GetList()->GetItemCount(), 4);

    QTreeWidgetItem *cement = Row({"Materiāli", "Cements"});
    ASSERT_NE(cement, nullptr);
    QTreeWidgetItem *paint = Row({"Materiāli", "Krāsa*"});
    ASSERT_NE(paint, nullptr);
    // An asterisk marks added materials in captions; the deletion test removes this row's record
    // and keeps the plain Krāsa from the estimate.
    EXPECT_EQ(page->GetRecord(paint)->m_nKind, 7);
    const int row = ListRow(cement);
    ASSERT_GE(row, 0);
    CListCtrlEx *list = page->GetList();
    // An empty cell means no quantity for that order, and numbers are shown without trailing
    // zeros, as in 5.5.
    EXPECT_EQ(list->GetItemText(row, 1), "7");
    EXPECT_EQ(list->GetItemText(row, 2), "4");
    EXPECT_EQ(list->GetItemText(row, 3), "");
    EXPECT_EQ(list->GetItemText(row, 6), "5.5");
    // The procured total is orders 0 and 1 added, 7 + 4 = 11. The limit test builds on it.
    EXPECT_DOUBLE_EQ(page->GetRecord(cement)->m_dValue[0], 11);
    // Sand shows what was accounted without any procurement.
    const int sand = ListRow(Row({"Materiāli", "Smilts"}));
    EXPECT_EQ(list->GetItemText(sand, 6), "2");
    EXPECT_EQ(list->GetItemText(sand, 1), "");

    // The items under cement, each with its own share.
    QTreeWidgetItem *use = Row({"Materiāli", "Cements", "1.2 Krāsošana"});
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(list->GetItemText(ListRow(use), 1), "2");
    EXPECT_EQ(list->GetItemText(ListRow(use), 2), "3");
    // Scrolled to the bottom before the screenshot so the last rows are in it.
    page->GetTree()->scrollToBottom();
    SaveScreenshot(page.get(), QStringLiteral("defacto_procurement_1562"));

    // By estimate: the works under the section, the filter shown.
    page->SetViewMode(CDeFactoIepirkumiDlg::ByEstimate);
    EXPECT_TRUE(page->GetKindFilter()->isVisible());
    QTreeWidgetItem *own = Row({"1 Sienas", "1.2 Krāsošana", "Cements"});
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(list->GetItemText(ListRow(own), 1), "2");
    EXPECT_EQ(list->GetItemText(ListRow(own), 6), "1.5");
    ASSERT_NE(Row({"1 Sienas", "1.2 Krāsošana", "Krāsa*"}), nullptr);
    // The kind filter leaves the labour rows only: none.
    page->GetKindFilter()->setCurrentIndex(1);
    // activated is emitted by hand because setCurrentIndex alone does not emit it. Index 1 keeps
    // labour rows only, so the cement row disappears.
    emit page->GetKindFilter()->activated(1);
    EXPECT_EQ(Row({"1 Sienas", "1.2 Krāsošana", "Cements"}), nullptr);
}

TEST_P(ProcurementPageTest, QuantitiesWithinTheLimitClosedOrdersAndReadOnlyColumns)
{
    OpenPage();
    ChooseObject(f.doc);
    QTreeWidgetItem *cement = Row({"Materiāli", "Cements"});
    ASSERT_NE(cement, nullptr);
    int row = ListRow(cement);
    CListCtrlEx *list = page->GetList();
    // 15 in the estimate, 11 procured: 16.5 is the most.
    ASSERT_TRUE(Type(row, 3, "5.5"));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(list->GetItemText(ListRow(cement), 3), "5.5");
    // A cell in column c stores the row for order c − 1, so column 3 writes order 2.
    EXPECT_EQ(Live(f.cement11, 2), 1);
    ASSERT_TRUE(Type(ListRow(cement), 4, "0,1"));
    EXPECT_EQ(messages.LastText(), kLimitText);
    EXPECT_EQ(Live(f.cement11, 3), 0);
    EXPECT_EQ(list->GetItemText(ListRow(cement), 4), "");
    // Emptying and zero delete and are never refused.
    messages.Clear();
    // An empty or zero entry deletes the stored rows instead of saving a zero. The 0 in column 2
    // removes order 1 from both cement items.
    ASSERT_TRUE(Type(ListRow(cement), 3, ""));
    EXPECT_EQ(Live(f.cement11, 2), 0);
    ASSERT_TRUE(Type(ListRow(cement), 2, "0"));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(Live(f.cement11, 1) + Live(f.cement12, 1), 0);
    EXPECT_EQ(list->GetItemText(ListRow(cement), 2), "");

    // Typed on the group: order 0 lives on the group's own row only.
    ASSERT_TRUE(Type(ListRow(cement), 1, "6"));
    EXPECT_EQ(Live(f.cement11, 0), 1);
    EXPECT_EQ(Live(f.cement12, 0), 0);
    EXPECT_EQ(list->GetItemText(ListRow(cement), 1), "6");
    // The item rows below it follow.
    QTreeWidgetItem *use = Row({"Materiāli", "Cements", "1.2 Krāsošana"});
    EXPECT_EQ(list->GetItemText(ListRow(use), 1), "");

    // Column 0, the accounted column and group rows never edit.
    row = ListRow(cement);
    EXPECT_FALSE(page->OnBeginEditAmount(row, 0));
    EXPECT_FALSE(page->OnBeginEditAmount(row, 6));
    EXPECT_FALSE(page->OnBeginEditAmount(ListRow(Row({"Materiāli"})), 1));
    EXPECT_EQ(messages.Count(), 0);

    // A closed order refuses before an editor opens.
    page->SetCurrentColumn(1);
    messages.Answer(IDYES);
    page->OnClosePeriod();
    EXPECT_EQ(page->GetClosedOrders().count(0), 1u);
    // Once order 0 is closed, an edit of its column is refused with kClosedText and no editor is
    // left behind.
    EXPECT_FALSE(page->OnBeginEditAmount(ListRow(cement), 1));
    EXPECT_EQ(messages.LastText(), kClosedText);
    EXPECT_EQ(page->GetEditor(), nullptr);
}

TEST_P(ProcurementPageTest, ClosingByUserModeSurvivesReloadAndGatesPrinting)
{
    // Recording services are built over the installed ones and installed before the page opens;
    // TearDown uninstalls them.
    recording = std::make_unique<CRecordingServices>(&FrameServices());
    CRecordingServices &services = *recording;
    InstallFrameServices(recording.get());
    OpenPage();
    ChooseObject(f.doc);
    QTreeWidgetItem *cement = Row({"Materiāli", "Cements"});
    page->GetTree()->SelectItem(cement);
    const auto enabled = [&](int command) { return page->GetAction(command)->isEnabled(); };
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Each pass sets its own user mode, and the mode is gone again before the next pass.
        const CScopedUserMode user(mode);
        // The last order.
        page->SetCurrentColumn(5);
        // An open last order can be closed, but print and export stay disabled and OnPrintOrder
        // records nothing until it is closed.
        EXPECT_TRUE(enabled(kCmdClosePeriod));
        EXPECT_FALSE(enabled(kCmdPrintOrder));
        EXPECT_FALSE(enabled(kCmdExportOrder));
        page->OnPrintOrder();
        EXPECT_TRUE(services.calls.isEmpty());
        // A no answer leaves the order open. A yes closes it, checks the close action and enables
        // print and export.
        messages.Answer(IDNO);
        page->OnClosePeriod();
        EXPECT_EQ(page->GetClosedOrders().count(4), 0u);
        messages.Answer(IDYES);
        page->OnClosePeriod();
        ASSERT_EQ(page->GetClosedOrders().count(4), 1u);
        EXPECT_TRUE(page->GetAction(kCmdClosePeriod)->isChecked());
        EXPECT_TRUE(enabled(kCmdPrintOrder));
        EXPECT_TRUE(enabled(kCmdExportOrder));

        // The lock survives a reload.
        page->ReloadObject();
        page->SetCurrentColumn(5);
        EXPECT_EQ(page->GetClosedOrders().count(4), 1u);
        EXPECT_TRUE(enabled(kCmdPrintOrder));
        page->OnPrintOrder();
        page->ExportProcurementOrder();
        // Both requests carry the same kind, the seeded object and order index 4, the last of
        // five.
        EXPECT_EQ(services.calls, (QStringList{QStringLiteral("print 1001 1001 %1 4").arg(f.doc),
                                               QStringLiteral("export 1001 1001 %1 4").arg(f.doc)}));
        services.calls.clear();

        // Only the administrator reopens, without asking.
        messages.Clear();
        // Mode 0 reopens at once with no box. Other modes get the administrator-only message, so
        // the lock is lifted in the database and reloaded to start the next pass open.
        page->OnClosePeriod();
        if (mode == 0) {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_EQ(page->GetClosedOrders().count(4), 0u);
        } else {
            EXPECT_EQ(messages.LastText(), "Periodu var atslēgt tikai administrators!");
            EXPECT_EQ(page->GetClosedOrders().count(4), 1u);
            ASSERT_TRUE(SetOrderClosed(&m_db, f.doc, 4, false));
            page->LoadPeriods();
        }
    }
    // A failing write says so and leaves the order open.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblIepirkumiPeriods")));
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblIepirkumiPeriods"), 0, QStringLiteral("INSERT")));
    page->SetCurrentColumn(5);
    messages.Answer(IDYES);
    page->OnClosePeriod();
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    EXPECT_EQ(page->GetClosedOrders().count(4), 0u);
}

TEST_P(ProcurementPageTest, AddedMaterialIsNamedListedAndDeletedAlone)
{
    OpenPage();
    ChooseObject(f.doc);
    // The item choice answers: work 1.2, 10 pieces.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        auto &choice = dynamic_cast<CDeFactoItemSelectDlg &>(dialog);
        CListCtrlEx *items = choice.GetList();
        for (int row = 0; row < items->GetItemCount(); ++row)
            if (items->GetItemData(row) == f.work12)
                ListCtrlSelectItem(items, row, false);
        FindControl<QLineEdit>(&choice, kIdcItemQuantity)->setText("10");
        FindControl<QComboBox>(&choice, kIdcItemUnit)->setEditText("gab");
        choice.OnOK();
        return choice.result();
    });
    page->GetTree()->SelectItem(Row({"Materiāli", "Cements"}));
    EXPECT_TRUE(page->GetAction(kCmdAddMaterial)->isEnabled());
    // Delete is disabled on cement because it comes from the estimate; it becomes enabled once the
    // added material is selected.
    EXPECT_FALSE(page->GetAction(kCmdDeleteMaterial)->isEnabled());
    page->OnAddMaterial();
    QTreeWidgetItem *added = Row({"Materiāli", "nenosaukts"});
    ASSERT_NE(added, nullptr);
    const int id = page->GetRecord(added)->m_nId;
    // The stored amount is 2, which is the 10 entered divided by the amount 5 that work 1.2 has in
    // the item-choice test. After a reload the tree shows 10 again.
    EXPECT_DOUBLE_EQ(Stored("SELECT [amount] FROM [tblDocsItemsExpenses] WHERE [id]=?", {id}).toDouble(), 2);
    EXPECT_EQ(Stored("SELECT [parent_id] FROM [tblDocsItemsExpenses] WHERE [id]=?", {id}).toInt(), f.work12);
    EXPECT_TRUE(page->GetAction(kCmdDeleteMaterial)->isEnabled());
    // The label edit ends with the name.
    if (QLineEdit *edit = page->GetTree()->GetEditControl()) {
        edit->setText(QStringLiteral("Līme"));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    } else {
        page->GetTree()->FinishLabelEdit(added, QStringLiteral("Līme"));
    }
    EXPECT_EQ(page->GetRecord(added)->m_strCaption, "Līme*");

    // Listed again after a reload, by its new name.
    page->ReloadObject();
    QTreeWidgetItem *glue = Row({"Materiāli", "Līme*"});
    ASSERT_NE(glue, nullptr);
    EXPECT_DOUBLE_EQ(page->GetRecord(glue)->m_dAmount, 10);

    // Refused while it has a procured quantity.
    ASSERT_TRUE(Type(ListRow(glue), 2, "1"));
    page->GetTree()->SelectItem(glue);
    page->OnDeleteMaterial();
    EXPECT_EQ(messages.LastText(), "Materiāls nav dzēšams, ja tam ir veikti iepirkumi.");
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblDocsItemsExpenses] WHERE [id]=?", {id}).toInt(), 0);

    // The added paint goes; the estimate's paint stays.
    QTreeWidgetItem *paint = Row({"Materiāli", "Krāsa*"});
    page->GetTree()->SelectItem(paint);
    // Deleting an added material asks first. The yes answer marks only that record deleted and
    // leaves the estimate's paint in place.
    messages.Answer(IDYES);
    page->OnDeleteMaterial();
    EXPECT_EQ(Row({"Materiāli", "Krāsa*"}), nullptr);
    EXPECT_NE(Row({"Materiāli", "Krāsa"}), nullptr);
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblDocsItemsExpenses] WHERE [id]=?", {f.paintAdded}).toInt(), 1);
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblDocsItemsExpenses] WHERE [id]=?", {f.paintEstimate}).toInt(), 0);
    // Rows of the estimate are neither renamed nor deleted.
    page->GetTree()->SelectItem(Row({"Materiāli", "Krāsa"}));
    EXPECT_FALSE(page->GetAction(kCmdDeleteMaterial)->isEnabled());
    // Finishing a label edit on an estimate row leaves its stored name unchanged.
    page->GetTree()->FinishLabelEdit(Row({"Materiāli", "Krāsa"}), QStringLiteral("X"));
    EXPECT_EQ(Stored("SELECT [name] FROM [tblDocsItemsExpenses] WHERE [id]=?", {f.paintEstimate}).toString(), "Krāsa");

    // By estimate the item is known: only the quantity and unit are asked.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        auto &material = dynamic_cast<CDeFactoNewMaterialDlg &>(dialog);
        FindControl<QLineEdit>(&material, kIdcItemQuantity)->setText("0");
        SaveScreenshot(&material, QStringLiteral("defacto_new_material_295"));
        material.accept();
        return material.result();
    });
    page->SetViewMode(CDeFactoIepirkumiDlg::ByEstimate);
    page->GetTree()->SelectItem(Row({"1 Sienas", "1.1 Mūrēšana", "Cements"}));
    page->OnAddMaterial();
    QTreeWidgetItem *second = Row({"1 Sienas", "1.1 Mūrēšana", "nenosaukts"});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(
        Stored("SELECT [type] FROM [tblDocsItemsExpenses] WHERE [id]=?", {page->GetRecord(second)->m_nId}).toInt(), 64);
}

TEST_P(ProcurementPageTest, OrdersDialogStoresCountVisibilityOwnCompanyAndLastNotes)
{
    // One row per order, #1 to #5, with the first ticked and order 0 shown.
    CDeFactoOrderPeriodsDlg dialog(f.doc);
    CListCtrlEx *list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(4, 0), "#5");
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_EQ(dialog.GetShownOrder(), 0);
    // Order #2 has no row yet: the customer comes from the settings, the
    // own company's three lines, the edit disabled.
    ListCtrlSelectItem(list, 1, true);
    EXPECT_EQ(dialog.GetShownOrder(), 1);
    CCompanyInfo company;
    company.LoadFromDomOrSettings();
    auto *customer = FindControl<QPlainTextEdit>(&dialog, kIdcOrdCustomer);
    EXPECT_EQ(customer->toPlainText().remove(QLatin1Char('\r')),
              company.name + "\n" + company.number + "\n" + company.address);
    EXPECT_FALSE(customer->isEnabled());

    // Raising the count to 7 stores 7 in tblDocs and lists #6 and #7 while the shown order stays.
    // By then order 1 has a stored row with default_company 1.
    FindControl<QSpinBox>(&dialog, kIdcOrdCount)->setValue(7);
    ASSERT_EQ(list->GetItemCount(), 7);
    EXPECT_EQ(list->GetItemText(6, 0), "#7");
    EXPECT_EQ(Stored("SELECT [iepirkumi_periods] FROM [tblDocs] WHERE [id]=?", {f.doc}).toInt(), 7);
    EXPECT_EQ(dialog.GetShownOrder(), 1);
    EXPECT_EQ(
        Stored("SELECT [default_company] FROM [tblIepirkumiPeriods] WHERE [doc_id]=? AND [period]=1", {f.doc}).toInt(),
        1);

    // Order #6, never saved, ticked; then notes typed last for #3.
    list->SetCheck(5, true);
    ListCtrlSelectItem(list, 2, true);
    EXPECT_EQ(dialog.GetShownOrder(), 2);
    FindControl<QPlainTextEdit>(&dialog, kIdcOrdNotes)->setPlainText("Piegādāt līdz 8:00");
    FindControl<QCheckBox>(&dialog, kIdcOrdCustomerFromSettings)->setChecked(false);
    EXPECT_TRUE(customer->isEnabled());
    customer->setPlainText("SIA Cits");
    // Even a reject saves the shown order's typed notes and own company, and stores the ticked #6
    // (period 5) as visible. Period 3 was never shown and gets no row.
    dialog.reject();
    EXPECT_EQ(Stored("SELECT [visible] FROM [tblIepirkumiPeriods] WHERE [doc_id]=? AND [period]=5", {f.doc}).toInt(),
              1);
    const ProcurementOrderRow third = LoadOrderRow(&m_db, f.doc, 2);
    EXPECT_EQ(third.comments, "Piegādāt līdz 8:00");
    EXPECT_EQ(third.company, "SIA Cits");
    EXPECT_FALSE(third.defaultCompany);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [tblIepirkumiPeriods] WHERE [doc_id]=? AND [period]=3", {f.doc}).toInt(), 0);

    // A partner that is gone: message 350, the first partner.
    ProcurementOrderRow gone = third;
    gone.partnerId = 99999;
    // A stored partner id that no partner has: opening that order shows the message and falls back
    // to the first partner.
    ASSERT_TRUE(SaveOrderRow(&m_db, f.doc, 2, gone));
    CDeFactoOrderPeriodsDlg again(f.doc);
    ListCtrlSelectItem(again.GetList(), 2, true);
    EXPECT_EQ(messages.LastText(), "Uzrādītais partneris vairs nav atrodams!");
    EXPECT_EQ(FindControl<QComboBox>(&again, kIdcOrdPartner)->currentIndex(), 0);

    // A failing save says so and shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblIepirkumiPeriods")));
    FindControl<QPlainTextEdit>(&again, kIdcOrdNotes)->setPlainText("Netiks saglabāts");
    messages.Clear();
    FindControl<QPushButton>(&again, kIdcOrdSave)->click();
    // The first message is the failure. The form then shows the stored notes again, so the unsaved
    // text is gone.
    ASSERT_GE(messages.Count(), 1);
    EXPECT_EQ(messages.Messages().front().text, "Nesekmīga pievienošana datu bāzei!");
    EXPECT_EQ(again.GetShownOrder(), 2);
    EXPECT_EQ(FindControl<QPlainTextEdit>(&again, kIdcOrdNotes)->toPlainText(), "Piegādāt līdz 8:00");
    // Shown only long enough for the screenshot.
    again.show();
    SaveScreenshot(&again, QStringLiteral("defacto_order_periods_1563"));
    again.hide();
}

TEST_P(ProcurementPageTest, ItemChoiceListsDepthFirstAndWantsAQuantity)
{
    CDeFactoItemSelectDlg dialog(f.doc);
    CListCtrlEx *list = dialog.GetList();
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows << list->GetItemText(row, 0);
    // Rows come depth first, and 1.10 follows 1.2 rather than standing between 1.1 and 1.2.
    EXPECT_EQ(rows, (QStringList{"1 Sienas", "1.1 Mūrēšana", "1.2 Krāsošana", "1.10 Bēršana", "2 Uzkopšana"}));
    EXPECT_EQ(list->GetItemText(1, 1), "2");
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    ListCtrlSelectItem(list, 0, false);
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    ListCtrlSelectItem(list, 2, false);
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    ListCtrlSelectItem(list, 4, false);
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    dialog.OnOK();
    // Without a quantity, OK shows the zero-quantity message and the result stays 0.
    EXPECT_EQ(messages.LastText(), "Apjoms nevar būt nulle!");
    EXPECT_EQ(dialog.result(), 0);
    // The comma decimal 3,5 is taken as 3.5, as the check of m_dQuantity below shows.
    FindControl<QLineEdit>(&dialog, kIdcItemQuantity)->setText("3,5");
    ListCtrlSelectItem(list, 2, false);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(dialog.m_dQuantity, 3.5);
    // After acceptance both ids hold work 1.2, and m_dItemAmount holds that work's amount, 5.
    EXPECT_EQ(dialog.m_nItemId, f.work12);
    EXPECT_EQ(dialog.m_nCodeItemId, f.work12);
    EXPECT_DOUBLE_EQ(dialog.m_dItemAmount, 5);
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("defacto_item_select_293"));
}

// One instance per engine from BothEngines, each named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ProcurementPageTest, BothEngines(), EngineParamName);

} // namespace
