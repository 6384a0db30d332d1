// The time sheet page, its periods dialog, the employees dialog and the
// add-employee dialog, offscreen over a scratch database of either engine.
#include "TimeSheetFixture.h"
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/DeFactoAddPersonDlg.h"
#include "actualcost/gui/DeFactoPersonsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTimeTableDlg.h"
#include "actualcost/gui/DeFactoTimeTablePeriodsDlg.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "print/DeFactoTimeTable.h"
#include "print/PrintRequest.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Message shown when a locked period is typed into.
const QString kLockedText = QStringLiteral("Periods ir slēgts!");
// Message shown when someone other than the administrator tries to unlock.
const QString kOnlyAdminText = QStringLiteral("Periodu var atslēgt tikai administrators!");

// The network user mode as the profile gives it, for a scope.
class CScopedUserMode
{
public:
    // Writes the network user mode to the local settings and reloads the global settings as the
    // report-server variant; the destructor removes the value, reloads and sets the program
    // variant again.
    explicit CScopedUserMode(int mode)
    {
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("net_user_mode"), mode);
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    ~CScopedUserMode()
    {
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), QStringLiteral("net_user_mode"));
        g_Settings.Load(SourceLoadMain, false, true);
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }
};

// Print and export requests with the sheet the print job would read.
class CRecordingServices : public CChainedFrameServices
{
public:
    using CChainedFrameServices::CChainedFrameServices;
    // Print and export only record the request and never open a job.
    void PrintReportView(const CPrintRequest &request, QWidget *, int) override { Record(request, "print"); }
    void ExportReportHtml(const CPrintRequest &request, QWidget *, int) override { Record(request, "export"); }
    QStringList calls;
    // Copies of the time sheets that the requests carried, in call order.
    std::vector<CDeFactoTimeTable> sheets;

private:
    // A request without a time sheet is recorded in calls only, and sheets stays shorter than
    // calls.
    void Record(const CPrintRequest &request, const char *what)
    {
        calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(request.kind).arg(request.kind);
        if (request.timeTable)
            sheets.push_back(*request.timeTable);
    }
};

// Fixture for the time-sheet tests: like the reports fixture, but seeded with the time-sheet data
// and holding the page and the recording services that the tests create.
class TimeSheetPageTest : public ScratchDatabaseTest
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
        f = SeedTimeSheet(m_db);
    }
    void TearDown() override
    {
        // The page goes before the services and the connection it may still use; the recording
        // services are uninstalled before they are freed.
        page.reset();
        if (recording) {
            InstallFrameServices(nullptr);
            recording.reset();
        }
        SetDeFactoDialogRunner(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    void OpenPage(int object)
    {
        // Each call replaces the page, so a test can reopen it on another object or after a change
        // in the database.
        page = std::make_unique<CDeFactoTimeTableDlg>();
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
        QComboBox *combo = page->GetObjectCombo();
        // The object is chosen by its id, and OnObjectChosen is called directly after the index is
        // set.
        combo->setCurrentIndex(combo->findData(object));
        page->OnObjectChosen();
        QApplication::processEvents();
    }
    // The row of the tree by its caption path, expanded on the way.
    QTreeWidgetItem *Row(const QStringList &path)
    {
        CTreeListItemsCtrl *tree = page->GetTree();
        QTreeWidgetItem *found = nullptr;
        for (const QString &caption : path) {
            if (found) {
                // Rows are expanded before their children are searched, since children appear only
                // once their parent is opened.
                tree->expandItem(found);
                QApplication::processEvents();
            }
            QTreeWidgetItem *next = nullptr;
            const int count = found ? found->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *child = found ? found->child(i) : tree->topLevelItem(i);
                if (page->GetRecord(child) && page->GetRecord(child)->m_strCaption == caption)
                    next = child;
            }
            // One missing caption anywhere on the path gives nullptr.
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }
    QStringList Children(QTreeWidgetItem *item)
    {
        QStringList captions;
        for (int i = 0; item && i < item->childCount(); ++i)
            captions << page->GetRecord(item->child(i))->m_strCaption;
        return captions;
    }
    // List row that shows the tree item's record; the tests check it is not negative before using
    // it.
    int ListRow(QTreeWidgetItem *item) { return page->ListRowOf(page->GetRecord(item)); }
    // Types the text into the cell and ends with Enter; false when no
    // editor opened.
    bool Type(QTreeWidgetItem *item, int column, const QString &text)
    {
        // Returns false when the page refuses the cell, for a locked period or a row that cannot
        // be edited.
        if (!page->OnBeginEditHours(ListRow(item), column))
            return false;
        auto *editor = qobject_cast<CInPlaceEdit *>(page->GetEditor());
        if (!editor)
            return false;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    QVariant Stored(const QString &sql, const QVariantList &params)
    {
        CADORecordset rs(&m_db);
        QVariant value;
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(rs.GetFieldName(0), value);
        return value;
    }
    // Soft-deleted hours are left out, so an emptied cell reads back as an invalid QVariant.
    QVariant Hours(int assignment, int period)
    {
        return Stored("SELECT [amount] FROM [tblDocsItemsExpensesTimeTable] WHERE [deleted]=0 AND [parent_id]=? AND "
                      "[period]=?",
                      {assignment, period});
    }
    // The add-employee dialog answers with the employee and the rate.
    void AnswerAddPerson(int person, const QString &rate, int *runs = nullptr)
    {
        // Captures by value, so the runner keeps the employee, rate and counter pointer after this
        // call returns; each run counts, picks the employee as a user would by emitting activated,
        // fills the rate and accepts.
        SetDeFactoDialogRunner([=](QDialog &dialog) {
            if (runs)
                ++*runs;
            auto &add = dynamic_cast<CDeFactoAddPersonDlg &>(dialog);
            add.FillPersonCombo();
            QComboBox *combo = add.GetCombo();
            combo->setCurrentIndex(combo->findData(person));
            emit combo->activated(combo->currentIndex());
            FindControl<QLineEdit>(&add, kIdcApRate)->setText(rate);
            add.accept();
            return add.result();
        });
    }

    std::unique_ptr<ScopedProfileValue> connection;
    CScriptedMessages messages;
    TimeSheetFixture f;
    std::unique_ptr<CDeFactoTimeTableDlg> page;
    std::unique_ptr<CRecordingServices> recording;
};

TEST_P(TimeSheetPageTest, GridShowsLabourEmployeesAndHoursOfThePeriods)
{
    OpenPage(f.bare);
    // No number of periods: no period columns.
    EXPECT_EQ(page->GetList()->GetColumnCount(), 1);

    OpenPage(f.doc);
    CTreeListItemsCtrl *tree = page->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    CListCtrlEx *list = page->GetList();
    // Column 0 is the caption and columns 1 to 5 are periods 0 to 4, so column c shows period c -
    // 1.
    ASSERT_EQ(list->GetColumnCount(), 6);
    EXPECT_EQ(list->model()->headerData(2, Qt::Horizontal).toString(), "P1");
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kIdcTsPeriods)->isEnabled());

    // Labour of the estimate only; the deleted employee marked.
    const int before = page->GetItemQueries();
    QTreeWidgetItem *work1 = Row({"1 Mūrēšana [K-1]"});
    ASSERT_NE(work1, nullptr);
    tree->expandItem(work1);
    QApplication::processEvents();
    EXPECT_EQ(Children(work1), QStringList{"Mūrnieks"});
    tree->collapseItem(work1);
    tree->expandItem(work1);
    QApplication::processEvents();
    EXPECT_EQ(page->GetItemQueries(), before + 1);
    QTreeWidgetItem *mason = Row({"1 Mūrēšana [K-1]", "Mūrnieks"});
    // A deleted employee stays listed, in brackets and marked as deleted.
    EXPECT_EQ(Children(mason), (QStringList{"Anna Bērziņa", "[Pēteris Ozols] - dzēsts"}));
    QTreeWidgetItem *anna = Row({"1 Mūrēšana [K-1]", "Mūrnieks", "Anna Bērziņa"});
    ASSERT_GE(ListRow(anna), 0);

    // The hours of period 7 lie beyond the five: neither shown nor counted.
    EXPECT_EQ(list->GetItemText(ListRow(anna), 2), "3");
    EXPECT_DOUBLE_EQ(page->GetRecord(anna)->m_dExtra, 3);
    EXPECT_DOUBLE_EQ(page->GetRecord(mason)->m_dExtra, 3);
    EXPECT_DOUBLE_EQ(page->GetRecord(mason)->m_dValue[0], 8);
    EXPECT_EQ(list->GetItemText(ListRow(mason), 2), "3");
    EXPECT_EQ(tree->GetItemCaption(anna, true), "Anna Bērziņa");
    // A lower page shows fewer rows; the list follows the tree.
    page->resize(1200, 160);
    QApplication::processEvents();
    EXPECT_LT(list->GetItemCount(), 5);
    EXPECT_GE(list->GetItemCount(), 1);
    page->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemCount(), 5);

    // A comma or a point; emptying the cell deletes the row softly.
    ASSERT_TRUE(Type(anna, 1, "2,5"));
    EXPECT_DOUBLE_EQ(Hours(f.annaOnLabour1, 0).toDouble(), 2.5);
    ASSERT_TRUE(Type(anna, 3, "2.5"));
    EXPECT_DOUBLE_EQ(Hours(f.annaOnLabour1, 2).toDouble(), 2.5);
    EXPECT_EQ(list->GetItemText(ListRow(anna), 3), "2.5");
    // The mason's figure adds up the shown periods: 3 in period 1 plus 2.5 in period 0 plus 2.5 in
    // period 2 gives 8.
    EXPECT_DOUBLE_EQ(page->GetRecord(mason)->m_dExtra, 8);
    EXPECT_EQ(list->GetItemText(ListRow(mason), 1), "2.5");
    // An empty cell marks the hours row deleted and does not remove it.
    ASSERT_TRUE(Type(anna, 1, ""));
    EXPECT_FALSE(Hours(f.annaOnLabour1, 0).isValid());
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [tblDocsItemsExpensesTimeTable] WHERE [deleted]=1 AND [parent_id]=?",
                     {f.annaOnLabour1})
                  .toInt(),
              1);
    EXPECT_EQ(list->GetItemText(ListRow(anna), 1), "");

    // Column 0, resource rows and item rows never edit.
    EXPECT_FALSE(page->OnBeginEditHours(ListRow(anna), 0));
    EXPECT_FALSE(page->OnBeginEditHours(ListRow(mason), 1));
    EXPECT_FALSE(page->OnBeginEditHours(ListRow(work1), 1));
    EXPECT_EQ(messages.Count(), 0);

    // A failing write says so and shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocsItemsExpensesTimeTable")));
    // Type still returns true because the editor opened; the failure shows only in the message and
    // in the cell going back to the stored 3.
    ASSERT_TRUE(Type(anna, 2, "6"));
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    EXPECT_EQ(page->GetList()->GetItemText(ListRow(anna), 2), "3");
    SaveScreenshot(page.get(), QStringLiteral("defacto_time_sheet_1587"));
}

TEST_P(TimeSheetPageTest, LocksByUserModeSurviveReloadAndRefuseTyping)
{
    OpenPage(f.doc);
    QTreeWidgetItem *anna = Row({"1 Mūrēšana [K-1]", "Mūrnieks", "Anna Bērziņa"});
    ASSERT_NE(anna, nullptr);
    QAction *lock = page->GetAction(kCmdLockPeriod);
    // Both a user mode of 2 and the administrator's 0 may lock; they differ only when unlocking.
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        const CScopedUserMode user(mode);
        // Period 2 (column 3), then the last one (column 5).
        for (const int column : {3, 5}) {
            page->SetCurrentColumn(column);
            EXPECT_TRUE(lock->isEnabled());
            // Answering No to the question leaves the period open; Yes locks it and checks the
            // action.
            messages.Answer(IDNO);
            page->OnLockPeriod();
            EXPECT_FALSE(page->GetPeriods().IsLocked(column - 1));
            messages.Answer(IDYES);
            page->OnLockPeriod();
            EXPECT_TRUE(page->GetPeriods().IsLocked(column - 1));
            EXPECT_TRUE(lock->isChecked());
            // On the period's own row, whatever its visibility.
            EXPECT_EQ(Stored("SELECT [locked] FROM [tblTimeTablePeriods] WHERE [doc_id]=? AND [period]=?",
                             {f.doc, column - 1})
                          .toInt(),
                      1);
        }
        // Every employee is refused typing.
        messages.Clear();
        EXPECT_FALSE(page->OnBeginEditHours(ListRow(anna), 3));
        EXPECT_EQ(messages.LastText(), kLockedText);
        // The refusal comes before any editor is created.
        EXPECT_EQ(page->GetEditor(), nullptr);

        // A reload keeps both locks.
        page->OnRefresh();
        anna = Row({"1 Mūrēšana [K-1]", "Mūrnieks", "Anna Bērziņa"});
        EXPECT_TRUE(page->GetPeriods().IsLocked(2));
        EXPECT_TRUE(page->GetPeriods().IsLocked(4));

        // Only the administrator unlocks, without asking, and types at once.
        messages.Clear();
        page->SetCurrentColumn(3);
        page->OnLockPeriod();
        if (mode == 0) {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_FALSE(page->GetPeriods().IsLocked(2));
            ASSERT_TRUE(Type(anna, 3, "4"));
            EXPECT_DOUBLE_EQ(Hours(f.annaOnLabour1, 2).toDouble(), 4);
        } else {
            EXPECT_EQ(messages.LastText(), kOnlyAdminText);
            EXPECT_TRUE(page->GetPeriods().IsLocked(2));
            // The test clears the locks directly in the table and reloads, so that the next mode
            // starts unlocked.
            ASSERT_TRUE(m_db.Execute("UPDATE [tblTimeTablePeriods] SET [locked]=0 WHERE [doc_id]=?", {f.doc}));
            page->OnRefresh();
            anna = Row({"1 Mūrēšana [K-1]", "Mūrnieks", "Anna Bērziņa"});
        }
        // Only the administrator pass still has the last period locked here, and this unlocks it.
        page->SetCurrentColumn(5);
        if (page->GetPeriods().IsLocked(4))
            page->OnLockPeriod();
    }
    // A failing lock says so and shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblTimeTablePeriods")));
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblTimeTablePeriods"), 0, QStringLiteral("INSERT")));
    page->SetCurrentColumn(4);
    messages.Answer(IDYES);
    page->OnLockPeriod();
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    EXPECT_FALSE(page->GetPeriods().IsLocked(3));
}

TEST_P(TimeSheetPageTest, EmployeesAreAddedChangedAndRemovedWithTheirRates)
{
    // Chained on the services already installed, so only print and export are replaced; TearDown
    // uninstalls them.
    recording = std::make_unique<CRecordingServices>(&FrameServices());
    InstallFrameServices(recording.get());
    OpenPage(f.doc);
    CTreeListItemsCtrl *tree = page->GetTree();
    int runs = 0;
    // The runner answers every add with Jānis and "12,5", and runs counts how often a dialog was
    // shown.
    AnswerAddPerson(f.janis, QStringLiteral("12,5"), &runs);

    // An estimate item: nothing happens.
    tree->SelectItem(Row({"1 Mūrēšana [K-1]"}));
    EXPECT_FALSE(page->GetAction(kCmdAddEmployee)->isEnabled());
    page->OnAddEmployee();
    EXPECT_EQ(runs, 0);

    // After the selected employee row, with the dialog's rate.
    QTreeWidgetItem *anna = Row({"1 Mūrēšana [K-1]", "Mūrnieks", "Anna Bērziņa"});
    tree->SelectItem(anna);
    EXPECT_TRUE(page->GetAction(kCmdAddEmployee)->isEnabled());
    // With an employee row selected, the new assignment goes right after it.
    page->OnAddEmployee();
    EXPECT_EQ(runs, 1);
    QTreeWidgetItem *mason = Row({"1 Mūrēšana [K-1]", "Mūrnieks"});
    EXPECT_EQ(Children(mason), (QStringList{"Anna Bērziņa", "Jānis Kalniņš", "[Pēteris Ozols] - dzēsts"}));
    const CDeFactoTreeItem *janis = page->GetRecord(mason->child(1));
    EXPECT_DOUBLE_EQ(janis->m_dValue[3], 12.5);
    EXPECT_DOUBLE_EQ(
        Stored("SELECT [rate] FROM [tblDocsItemsExpensesTimeTablePersons] WHERE [id]=?", {janis->m_nId}).toDouble(),
        12.5);
    // The dialog's rate is stored both on the new assignment and on the employee himself.
    EXPECT_DOUBLE_EQ(Stored("SELECT [rate] FROM [tblTimeTablePersons] WHERE [id]=?", {f.janis}).toDouble(), 12.5);
    // The resource row itself: at its end. Jānis twice on the mason.
    tree->SelectItem(mason);
    page->OnAddEmployee();
    EXPECT_EQ(Children(mason).last(), "Jānis Kalniņš");
    ASSERT_EQ(mason->childCount(), 4);

    // Changing the employee keeps the hours with the assignment.
    tree->SelectItem(mason->child(0));
    AnswerAddPerson(f.peteris, QStringLiteral("6"));
    page->OnChangeEmployee();
    EXPECT_EQ(page->GetRecord(mason->child(0))->m_strCaption, "Pēteris Ozols");
    EXPECT_EQ(Stored("SELECT [person_id] FROM [tblDocsItemsExpensesTimeTablePersons] WHERE [id]=?", {f.annaOnLabour1})
                  .toInt(),
              f.peteris);
    EXPECT_DOUBLE_EQ(Hours(f.annaOnLabour1, 1).toDouble(), 3);

    // Removing one of Jānis's rows removes both, at once and after a refresh.
    tree->SelectItem(mason->child(1));
    messages.Answer(IDNO);
    page->OnRemoveEmployee();
    EXPECT_EQ(mason->childCount(), 4);
    messages.Answer(IDYES);
    page->OnRemoveEmployee();
    EXPECT_EQ(Children(mason), (QStringList{"Pēteris Ozols", "[Pēteris Ozols] - dzēsts"}));
    EXPECT_EQ(page->GetRecord(tree->GetFirstSelectedItem())->m_strCaption, "[Pēteris Ozols] - dzēsts");
    // After the reload both rows take their captions from the stored employee, who is deleted.
    page->OnRefresh();
    mason = Row({"1 Mūrēšana [K-1]", "Mūrnieks"});
    // Both rows now name the deleted employee.
    EXPECT_EQ(Children(mason), (QStringList{"[Pēteris Ozols] - dzēsts", "[Pēteris Ozols] - dzēsts"}));

    // A failing change: message 336, the page shows what is stored.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocsItemsExpensesTimeTablePersons")));
    tree->SelectItem(mason->child(0));
    AnswerAddPerson(f.janis, QStringLiteral("9"));
    page->OnChangeEmployee();
    EXPECT_EQ(messages.LastText(), "Nesekmīga pieslēgšanās datu bāzei!");
    mason = Row({"1 Mūrēšana [K-1]", "Mūrnieks"});
    EXPECT_EQ(Children(mason).value(0), "[Pēteris Ozols] - dzēsts");

    // A failing insert: message 335 and no row.
    ASSERT_TRUE(
        FailUpdatesOf(m_db, QStringLiteral("tblDocsItemsExpensesTimeTablePersons"), 0, QStringLiteral("INSERT")));
    AnswerAddPerson(f.janis, QStringLiteral("5"));
    tree->SelectItem(mason);
    page->OnAddEmployee();
    EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    EXPECT_EQ(mason->childCount(), 2);

    // Printing and exporting hand over the sheet as the grid shows it.
    page->SetCurrentColumn(2);
    page->OnPrint();
    page->OnExport();
    EXPECT_EQ(recording->calls, (QStringList{"print 1002 1002", "export 1002 1002"}));
    ASSERT_EQ(recording->sheets.size(), 2u);
    const CDeFactoTimeTable &sheet = recording->sheets.front();
    EXPECT_EQ(sheet.m_object, page->GetObjectCombo()->currentText());
    EXPECT_EQ(sheet.m_nCurrentPeriod, 1);
    EXPECT_EQ(sheet.m_columns, (QStringList{"Nosaukums", "Likme", "P0", "P1", "P2", "P3", "P4", "Kopā"}));
    bool found = false;
    for (const CDeFactoTimeTable::Row &row : sheet.m_rows)
        if (row.level == 2 && row.texts.value(1) == "6.00") {
            found = true;
            // Pēteris's assignment at rate 6 has 3 hours in period 1, and the total column shows 6
            // × 3 = 18.00.
            EXPECT_EQ(row.texts, (QStringList{"[Pēteris Ozols] - dzēsts", "6.00", "", "3", "", "", "", "18.00"}));
        }
    EXPECT_TRUE(found);
}

TEST_P(TimeSheetPageTest, PeriodsDialogGeneratesAndKeepsLocksAndVisibility)
{
    // The sheet locks period 2 first.
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    // Period 2 is locked through the model before the dialog opens, and the dialog has to keep
    // that lock when it saves.
    ASSERT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 2, 0), LockChange::Locked);

    CDeFactoTimeTablePeriodsDlg dialog;
    dialog.SetObject(f.doc);
    CListCtrlEx *list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(1, 1), "P1");
    // The stored visibility.
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_FALSE(list->GetCheck(3));

    // Generating wants exactly one row.
    list->SetItemState(-1, 0, LVIS_SELECTED);
    dialog.OnGenerate();
    EXPECT_EQ(messages.LastText(), "Jābūt iezīmētam periodam, sākot ar kuru tiks pārģenerēti virsraksti.");
    // Months from 15 March 2008, format 1, from the second row on.
    ListCtrlSelectItem(list, 1, false);
    dialog.GetStartDate()->setDate(QDate(2008, 3, 15));
    dialog.GetKindCombo()->setCurrentIndex(dialog.GetKindCombo()->findData(0));
    dialog.GetFormatCombo()->setCurrentIndex(dialog.GetFormatCombo()->findData(1));
    messages.Answer(IDYES);
    dialog.OnGenerate();
    QStringList captions;
    for (int row = 0; row < 5; ++row)
        captions << list->GetItemText(row, 1);
    EXPECT_EQ(captions, (QStringList{"P0", "15.03.2008", "01.04.2008", "01.05.2008", "01.06.2008"}));
    EXPECT_EQ(dialog.GetPeriodDate(2), DayNumber(QDate(2008, 4, 1)));

    // Weeks from a Wednesday start on the Friday after.
    ListCtrlSelectItem(list, 3, false);
    dialog.GetStartDate()->setDate(QDate(2008, 3, 12));
    dialog.GetKindCombo()->setCurrentIndex(dialog.GetKindCombo()->findData(1));
    messages.Answer(IDYES);
    dialog.OnGenerate();
    EXPECT_EQ(list->GetItemText(3, 1), "14.03.2008");
    EXPECT_EQ(list->GetItemText(4, 1), "21.03.2008");

    // A caption with an apostrophe, typed.
    ASSERT_TRUE(dialog.OnBeginEdit(0, 1));
    auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("O'Brien nedēļa"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0, 1), "O'Brien nedēļa");

    // The range 1 to 10000.
    for (const char *wrong : {"0", "10001"}) {
        dialog.GetCountEdit()->setText(QString::fromLatin1(wrong));
        messages.Clear();
        dialog.accept();
        EXPECT_EQ(messages.LastText(), "Ievadiet skaitli no 1 līdz 10000.") << wrong;
        EXPECT_EQ(dialog.result(), 0);
    }
    dialog.GetCountEdit()->setText(QStringLiteral("5"));
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("defacto_time_sheet_periods_344"));
    // Accepting saves the count, the captions and the visibility; the lock set before is still
    // there afterwards.
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const PeriodSetup setup = LoadPeriodSetup(&m_db, f.doc);
    EXPECT_EQ(setup.count, 5);
    EXPECT_EQ(setup.rows.at(0).caption, "O'Brien nedēļa");
    EXPECT_EQ(setup.rows.at(2).caption, "01.04.2008");
    EXPECT_TRUE(setup.rows.at(2).visible);
    EXPECT_FALSE(setup.rows.at(3).visible);
    EXPECT_TRUE(LoadTimeSheetPeriods(&m_db, f.doc).IsLocked(2));

    // The page reloads its columns after OK.
    OpenPage(f.doc);
    // The runner stands in for the modal period settings and accepts them with seven periods.
    SetDeFactoDialogRunner([](QDialog &shown) {
        auto &periodsDlg = dynamic_cast<CDeFactoTimeTablePeriodsDlg &>(shown);
        periodsDlg.GetCountEdit()->setText(QStringLiteral("7"));
        periodsDlg.accept();
        return periodsDlg.result();
    });
    page->OnPeriodSettings();
    // Seven periods plus the caption column; the added period 6 gets the "#7" header, and the
    // typed caption heads period 0.
    ASSERT_EQ(page->GetList()->GetColumnCount(), 8);
    EXPECT_EQ(page->GetList()->model()->headerData(7, Qt::Horizontal).toString(), "#7");
    EXPECT_EQ(page->GetList()->model()->headerData(1, Qt::Horizontal).toString(), "O'Brien nedēļa");
}

TEST_P(TimeSheetPageTest, EmployeesDialogEditsRatesAndDeletes)
{
    // Only live employees are listed, by surname; deleted Pēteris is left out.
    CDeFactoPersonsDlg dialog;
    CListCtrlEx *list = dialog.GetList();
    // Live employees by surname.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), "Bērziņa");
    EXPECT_EQ(list->GetItemText(1, 3), "5");
    EXPECT_EQ(list->GetItemText(0, 5), "tester");
    // The added-user column cannot be edited.
    EXPECT_FALSE(dialog.OnBeginLabelEdit(0, 5));
    const auto edit = [&](int row, int column, const QString &text, Qt::Key key) {
        if (!dialog.OnBeginLabelEdit(row, column))
            return false;
        auto *editor = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
        if (!editor)
            return false;
        editor->setText(text);
        QTest::keyClick(editor, key);
        return true;
    };
    const auto rate = [&](int person) {
        return Stored("SELECT [rate] FROM [tblTimeTablePersons] WHERE [id]=?", {person}).toDouble();
    };
    // Either separator stores 2.5; the rate goes back to 7 after each pass so the second starts
    // from the same value.
    for (const char *typed : {"2.5", "2,5"}) {
        ASSERT_TRUE(edit(0, 3, QString::fromLatin1(typed), Qt::Key_Return));
        EXPECT_DOUBLE_EQ(rate(f.anna), 2.5) << typed;
        EXPECT_EQ(list->GetItemText(0, 3), "2.5");
        ASSERT_TRUE(m_db.Execute("UPDATE [tblTimeTablePersons] SET [rate]=7 WHERE [id]=?", {f.anna}));
    }
    // Not a number: refused, the stored rate kept.
    ASSERT_TRUE(edit(1, 3, QStringLiteral("abc"), Qt::Key_Return));
    EXPECT_EQ(messages.LastText(), "Ievadiet skaitli.");
    EXPECT_DOUBLE_EQ(rate(f.janis), 5);
    EXPECT_EQ(list->GetItemText(1, 3), "5");
    // Esc leaves the cell and the table.
    ASSERT_TRUE(edit(1, 1, QStringLiteral("Cits"), Qt::Key_Escape));
    EXPECT_EQ(list->GetItemText(1, 1), "Kalniņš");
    EXPECT_EQ(Stored("SELECT [surname] FROM [tblTimeTablePersons] WHERE [id]=?", {f.janis}).toString(), "Kalniņš");

    // No row or several rows: nothing is asked.
    list->SetItemState(-1, 0, LVIS_SELECTED);
    messages.Clear();
    dialog.OnDelete();
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    dialog.OnDelete();
    EXPECT_EQ(messages.Count(), 0);

    // Delete while editing: the edit is stored first, then the question.
    list->SetItemState(-1, 0, LVIS_SELECTED);
    ListCtrlSelectItem(list, 1, false);
    ASSERT_TRUE(dialog.OnBeginLabelEdit(1, 0));
    qobject_cast<CInPlaceEdit *>(dialog.GetEditor())->setText(QStringLiteral("Jānis Pēteris"));
    messages.Answer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(Stored("SELECT [name] FROM [tblTimeTablePersons] WHERE [id]=?", {f.janis}).toString(), "Jānis Pēteris");
    EXPECT_EQ(messages.LastText(), "Vai tiešām vēlaties dzēst iezīmēto dokumentu?");
    EXPECT_EQ(Stored("SELECT [deleted] FROM [tblTimeTablePersons] WHERE [id]=?", {f.janis}).toInt(), 1);
    EXPECT_EQ(list->GetItemCount(), 1);
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("defacto_persons_362"));
}

TEST_P(TimeSheetPageTest, AddEmployeeDialogChoosesInsertsAndSumsHours)
{
    {
        // An unknown employee: the first entry of the sorted list.
        CDeFactoAddPersonDlg dialog;
        // An id with no employee selects the new-employee entry at the top of the list.
        dialog.SetContext(f.doc, 99999);
        // Period column 2 stands for period 1, the one the totals below count.
        dialog.m_nCurrentPeriod = 2;
        dialog.FillPersonCombo();
        QComboBox *combo = dialog.GetCombo();
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->itemText(0), "<Jauns darbinieks>");
        EXPECT_EQ(combo->count(), 4);
        // Anna: 3 hours in period 1 (column 2) of the object.
        combo->setCurrentIndex(combo->findData(f.anna));
        emit combo->activated(combo->currentIndex());
        EXPECT_FALSE(FindControl<QLineEdit>(&dialog, kIdcApName)->isEnabled());
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, kIdcApName)->text(), "Anna");
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, kIdcApRate)->text(), "7");
        // The period line counts period 1 only (3 h); the object line adds period 7 as well, 3 + 9
        // = 12 h.
        EXPECT_EQ(dialog.GetTotals()->text(), "Nostrādāts periodā:\n 3 h\nKopā objektā:\n 12 h");
        // Deleted hours and deleted assignments are not counted.
        ASSERT_TRUE(m_db.Execute("UPDATE [tblDocsItemsExpensesTimeTable] SET [deleted]=1 WHERE [period]=7"));
        emit combo->activated(combo->currentIndex());
        EXPECT_EQ(dialog.GetTotals()->text(), "Nostrādāts periodā:\n 3 h\nKopā objektā:\n 3 h");
        // The new-employee entry clears and enables the fields.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        EXPECT_TRUE(FindControl<QLineEdit>(&dialog, kIdcApName)->isEnabled());
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, kIdcApName)->text(), "");
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, kIdcApRate)->text(), "1");
        EXPECT_EQ(dialog.GetTotals()->text(), "");
        dialog.show();
        SaveScreenshot(&dialog, QStringLiteral("defacto_add_person_343"));
        dialog.hide();
    }
    {
        // Period column 0 asks period -1: only the object's total.
        CDeFactoAddPersonDlg dialog;
        dialog.SetContext(f.doc, f.anna);
        // Column 0 stands for period -1, so no period line is shown.
        dialog.m_nCurrentPeriod = 0;
        dialog.FillPersonCombo();
        EXPECT_EQ(dialog.GetTotals()->text(), "Kopā objektā:\n 3 h");
        // A rate that is not a number keeps the dialog open.
        FindControl<QLineEdit>(&dialog, kIdcApRate)->setText(QStringLiteral("x"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(messages.LastText(), "Ievadiet skaitli.");
        FindControl<QLineEdit>(&dialog, kIdcApRate)->setText(QStringLiteral("2,25"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(FormatRate(Stored("SELECT [rate] FROM [tblTimeTablePersons] WHERE [id]=?", {f.anna}).toDouble()),
                  "2.25");
    }
    {
        // A new employee; a failing insert keeps the dialog open.
        CDeFactoAddPersonDlg dialog;
        // Id 0 opens the dialog for a new employee.
        dialog.SetContext(f.doc, 0);
        dialog.FillPersonCombo();
        FindControl<QLineEdit>(&dialog, kIdcApName)->setText(QStringLiteral("Ieva"));
        FindControl<QLineEdit>(&dialog, kIdcApSurname)->setText(QStringLiteral("O'Konore"));
        ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblTimeTablePersons"), 0, QStringLiteral("INSERT")));
        dialog.accept();
        EXPECT_EQ(dialog.result(), 0);
        // A failed insert leaves no employee id and the dialog open, with the message shown.
        EXPECT_EQ(dialog.m_nPersonId, 0);
        EXPECT_EQ(messages.LastText(), "Nesekmīga pievienošana datu bāzei!");
    }
}

// Every test runs once per engine from BothEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, TimeSheetPageTest, BothEngines(), EngineParamName);

} // namespace
