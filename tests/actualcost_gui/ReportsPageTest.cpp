// The reports page and the cost-document lines dialog, offscreen over the
// budget fixture on a scratch database of either engine.
#include "actualcost/BudgetFixture.h"
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoSeed.h"
#include "actualcost/DocProperties.h"
#include "actualcost/ReportBudget.h"
#include "actualcost/gui/ColumnTreeCtrl.h"
#include "actualcost/gui/DeFactoPPRLinesDlg.h"
#include "actualcost/gui/DeFactoReportsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for the reports tests: each test gets a scratch database, a profile value that points
// the de facto connection at it, a fresh connection and the budget fixture seeded into it, so
// every test starts from the same rows on either engine.
class ReportsGuiTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        // A skipped or fatally failed base setup has no usable scratch database, so nothing below
        // may run against it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Held in a unique_ptr so that TearDown can restore the profile value only after the
        // connection that read it has been reset.
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
        // The connection is rebuilt so that the next DeFactoConnection call reads the connection
        // string just written, not one from an earlier test.
        ResetDeFactoConnection();
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        // Seeding runs only after the connection check, so a failed connection stops the setup
        // before any rows are written.
        f = SeedBudget(m_db);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: the dialog runner a test may have installed goes
        // first, then the connection, then the profile value it was opened from.
        SetDeFactoDialogRunner(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    // Returns the first column of the first row, or an invalid QVariant when the query fails or
    // finds no row; callers' toInt() and toString() then give 0 and an empty string.
    QVariant Stored(const QString &sql, const QVariantList &params = {})
    {
        CADORecordset rs(&m_db);
        QVariant value;
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(rs.GetFieldName(0), value);
        return value;
    }
    // Searches one level only, the children of parent or the top level when parent is null,
    // matching the record's row id; placeholder children have no record and are passed over, and
    // nullptr means not found at that level.
    static QTreeWidgetItem *ItemOf(CDeFactoReportsDlg &page, QTreeWidgetItem *parent, int id)
    {
        const int count = parent ? parent->childCount() : page.GetTree()->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *item = parent ? parent->child(i) : page.GetTree()->topLevelItem(i);
            const CDeFactoReportItemRecord *record = page.GetRecord(item);
            if (record && record->row && record->row->id == id)
                return item;
        }
        return nullptr;
    }
    static void ChooseBudget(CDeFactoReportsDlg &page)
    {
        // Controls are found by an object name equal to their numeric id; findData returns -1 when
        // the budget report is absent, which would leave the combo with no selection.
        auto *list = page.findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcReportList));
        list->setCurrentIndex(list->findData(int(drtBudget)));
    }
    static QCheckBox *Check(CDeFactoReportsDlg &page, int id)
    {
        return page.findChild<QCheckBox *>(QString::number(id));
    }

    // Scoped de facto connection string; reset last in TearDown.
    std::unique_ptr<ScopedProfileValue> connection;
    // Stands in for message boxes: it records the texts shown and gives the queued answers.
    CScriptedMessages messages;
    BudgetFixture f;
};

} // namespace

TEST_P(ReportsGuiTest, RunExpandAndHighlight)
{
    CDeFactoReportsDlg page;
    page.resize(1000, 600);
    auto *list = page.findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcReportList));
    ASSERT_GE(list->count(), 1);
    // The report list, object and partner combos are filled when the page is built, before any
    // run.
    EXPECT_EQ(list->itemText(0), QStringLiteral("Budžets"));
    auto *object = page.findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcObject));
    EXPECT_EQ(object->itemText(0), QStringLiteral("{Visi objekti}"));
    auto *partner = page.findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcPartner));
    EXPECT_EQ(partner->itemText(0), QStringLiteral("{Visi partneri}"));

    // Without the period the dates are 0 and 65535 and nothing is split,
    // whatever the month check shows.
    ChooseBudget(page);
    EXPECT_EQ(page.findChild<QLabel *>(QString::number(CDeFactoReportsDlg::kIdcDescription))->text(),
              QStringLiteral("Budžets"));
    // The employees' time has no partner: its report turns the partner off.
    EXPECT_TRUE(partner->isEnabled());
    // The partner combo follows the chosen report: the time report turns it off and choosing the
    // budget again turns it back on.
    list->setCurrentIndex(list->findData(int(drtPersons)));
    EXPECT_EQ(list->currentText(), QStringLiteral("Nostrādātais laiks"));
    EXPECT_FALSE(partner->isEnabled());
    ChooseBudget(page);
    EXPECT_TRUE(partner->isEnabled());
    QCheckBox *period = Check(page, CDeFactoReportsDlg::kIdcPeriod);
    QCheckBox *split = Check(page, CDeFactoReportsDlg::kIdcSplitByMonths);
    EXPECT_FALSE(split->isEnabled());
    split->setChecked(true);
    CDeFactoReportParams params = page.GetParams();
    EXPECT_EQ(params.dateFrom, 0);
    EXPECT_EQ(params.dateTo, 65535);
    EXPECT_EQ(params.splitByMonths, 0);
    EXPECT_TRUE(page.GetFilterText().isEmpty());
    // Switching the period on enables the month split; the split box is still checked from before,
    // so the run now asks for months and the filter text names the interval.
    period->click();
    EXPECT_TRUE(split->isEnabled());
    page.findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateFrom))->setDate(QDate(2025, 1, 1));
    page.findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateTo))->setDate(QDate(2025, 3, 31));
    params = page.GetParams();
    EXPECT_EQ(params.dateFrom, BudgetDay(1, 1));
    EXPECT_EQ(params.dateTo, BudgetDay(3, 31));
    EXPECT_EQ(params.splitByMonths, 1);
    EXPECT_TRUE(page.GetFilterText().startsWith(QStringLiteral("Laika intervāls: ")));
    // The period goes off again so that the run below covers the whole range, split or not.
    period->click();

    page.OnRun();
    CColumnTreeCtrl *tree = page.GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The tree gets exactly as many columns as the report data reports.
    EXPECT_EQ(tree->columnCount(), page.GetData()->GetColumnCount());
    QTreeWidgetItem *alfa = ItemOf(page, nullptr, f.alfa);
    ASSERT_TRUE(alfa);
    EXPECT_EQ(alfa->text(0), QStringLiteral("Alfa"));
    // A placeholder until it is opened.
    ASSERT_EQ(alfa->childCount(), 1);
    EXPECT_EQ(page.GetRecord(alfa->child(0)), nullptr);

    // On a top-level report row colour and print are offered but details are not.
    tree->setCurrentItem(alfa);
    EXPECT_TRUE(page.GetAction(CDeFactoReportsDlg::kCmdColour)->isEnabled());
    EXPECT_FALSE(page.GetAction(CDeFactoReportsDlg::kCmdDetails)->isEnabled());
    EXPECT_TRUE(page.GetAction(CDeFactoReportsDlg::kCmdPrint)->isEnabled());

    // Expanding replaces the placeholder with the real children: the linked-documents node first,
    // then the section.
    tree->expandItem(alfa);
    ASSERT_EQ(alfa->childCount(), 2);
    QTreeWidgetItem *linked = alfa->child(0);
    EXPECT_EQ(linked->text(0), QStringLiteral("Saistītie dokumenti"));
    QTreeWidgetItem *section = ItemOf(page, alfa, f.section);
    ASSERT_TRUE(section);
    tree->expandItem(section);
    // The section's linked documents: nothing to add, the placeholder goes.
    QTreeWidgetItem *sectionLinked = section->child(0);
    ASSERT_EQ(sectionLinked->childCount(), 1);
    tree->expandItem(sectionLinked);
    EXPECT_EQ(sectionLinked->childCount(), 0);
    QTreeWidgetItem *work = ItemOf(page, section, f.work);
    ASSERT_TRUE(work);
    tree->expandItem(work);
    QTreeWidgetItem *sand = ItemOf(page, work, f.sand);
    ASSERT_TRUE(sand);
    tree->expandItem(sand);
    // The sand resource opens to its two cost lines, the January line first.
    ASSERT_EQ(sand->childCount(), 2);
    EXPECT_EQ(page.GetRecord(sand->child(0))->row->id, f.sandJanuary);
    // The linked-documents node has no colour of its own but does offer details, as does a cost
    // line.
    tree->setCurrentItem(linked);
    EXPECT_FALSE(page.GetAction(CDeFactoReportsDlg::kCmdColour)->isEnabled());
    EXPECT_TRUE(page.GetAction(CDeFactoReportsDlg::kCmdDetails)->isEnabled());
    tree->setCurrentItem(sand->child(0));
    EXPECT_TRUE(page.GetAction(CDeFactoReportsDlg::kCmdDetails)->isEnabled());

    // A colour from the popup: on screen and stored.
    tree->setCurrentItem(alfa);
    page.OnColour();
    QMenu *popup = page.GetColourPopup();
    ASSERT_TRUE(popup);
    SaveScreenshot(&page, QStringLiteral("defacto_reports_279"));
    // The popup's actions are named after the colour value; 255 stored as the text colour shows as
    // QColor(255, 0, 0), so the low byte of the value is the red channel.
    popup->findChild<QAction *>(QStringLiteral("colour255"))->trigger();
    popup->close();
    EXPECT_EQ(page.GetRecord(alfa)->colourSet, 1);
    EXPECT_EQ(page.GetRecord(alfa)->textColour, 255u);
    EXPECT_EQ(alfa->foreground(0).color(), QColor(255, 0, 0));
    // The highlight is stored under the row's kind and id, so it survives rebuilding the tree.
    EXPECT_EQ(Stored("SELECT [color] FROM [tblVisualize_Highlight] WHERE [row_kind]=1 AND [row_id]=?", {f.alfa}).toInt(),
              255);

    // Kept across runs.
    page.OnRun();
    // OnRun rebuilds the tree, so the earlier item pointer is stale and the row is looked up
    // again.
    alfa = ItemOf(page, nullptr, f.alfa);
    ASSERT_TRUE(alfa);
    EXPECT_EQ(page.GetRecord(alfa)->colourSet, 1);
    EXPECT_EQ(page.GetRecord(alfa)->row->colour, 255u);

    // A store that fails: the message, and the stored colour stays.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblVisualize_Highlight", 0, QStringLiteral("DELETE")));
    tree->setCurrentItem(alfa);
    EXPECT_EQ(page.OnColourChosen(0x00FF00), 1);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Nesekmīga pieslēgšanās datu bāzei!"));
    EXPECT_EQ(page.GetRecord(alfa)->textColour, 255u);
    EXPECT_EQ(page.GetRecord(alfa)->row->colour, 255u);
    EXPECT_EQ(alfa->foreground(0).color(), QColor(255, 0, 0));
}

TEST_P(ReportsGuiTest, DefaultColourClearsTheHighlight)
{
    CDfRows none;
    // The highlight is stored beforehand through the procedure, so the run below has to load it.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {1, 1, f.beta, 255}, none));
    CDeFactoReportsDlg page;
    ChooseBudget(page);
    page.OnRun();
    QTreeWidgetItem *beta = ItemOf(page, nullptr, f.beta);
    ASSERT_TRUE(beta);
    EXPECT_EQ(page.GetRecord(beta)->colourSet, 1);
    page.GetTree()->setCurrentItem(beta);
    page.OnColour();
    QMenu *popup = page.GetColourPopup();
    ASSERT_TRUE(popup);
    // The default-colour action clears the flag, puts the default colour on the row and removes
    // the stored highlight row, so nothing is left to load on the next run.
    popup->findChild<QAction *>(QStringLiteral("defaultColour"))->trigger();
    popup->close();
    EXPECT_EQ(page.GetRecord(beta)->colourSet, 0);
    EXPECT_EQ(page.GetRecord(beta)->row->colour, kDeFactoDefaultColour);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [tblVisualize_Highlight] WHERE [row_id]=?", {f.beta}).toInt(), 0);
    page.OnRun();
    EXPECT_EQ(page.GetRecord(ItemOf(page, nullptr, f.beta))->colourSet, 0);
    // Without a selection nothing is stored.
    page.GetTree()->setCurrentItem(nullptr);
    // With no current item there is nothing to colour, and the call returns 0 instead of 1.
    EXPECT_EQ(page.OnColourChosen(255), 0);
}

TEST_P(ReportsGuiTest, PartnersDialogRefillsAndKeepsTheChoice)
{
    CDeFactoReportsDlg page;
    auto *partner = page.findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcPartner));
    partner->setCurrentIndex(partner->findData(f.partner));
    ASSERT_GT(partner->currentIndex(), 0);
    bool shown = false;
    // The runner replaces the modal run of the partners dialog: it notes whether the dialog with
    // that object name was shown and rejects it.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        shown = dialog.objectName() == QStringLiteral("147");
        return int(QDialog::Rejected);
    });
    // A partner added after the page was built appears only if OnPartners refills the combo, and
    // it does so even though the dialog was rejected.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
                             {QStringLiteral("SIA Akmens"), QStringLiteral("A1")}));
    page.OnPartners();
    EXPECT_TRUE(shown);
    EXPECT_EQ(partner->itemText(0), QStringLiteral("{Visi partneri}"));
    // Refilled entries read "name (code)", and the earlier choice is found again by its data.
    EXPECT_GE(partner->findText(QStringLiteral("SIA Akmens (A1)")), 0);
    EXPECT_EQ(partner->currentData().toInt(), f.partner);
    // The chosen partner reaches the run.
    EXPECT_EQ(page.GetParams().partnerId, f.partner);
}

namespace {

// The dialog over the work's lines (a report row of its id).
struct LinesDialog
{
    // Builds a report row of kind 2 with the given id and fills the lines dialog from it; the
    // dialog keeps a pointer to row, which is declared before dialog and so is destroyed after it.
    explicit LinesDialog(int item, CDocPropertiesCache *cache = nullptr)
    {
        row.id = item;
        row.kind = 2;
        dialog.SetReportRow(&row);
        dialog.SetPropertiesCache(cache);
        dialog.resize(900, 300);
        dialog.Fill();
    }
    // List row whose item data is the line id, or -1 when the line is not listed.
    int RowOf(int id) const
    {
        CListCtrlEx *list = dialog.GetList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemData(i) == id)
                return i;
        return -1;
    }
    CDeFactoReportRow row;
    CDeFactoPPRLinesDlg dialog;
};

// Opens the cell's in-place editor, types and ends with the given key: Return commits and Escape
// cancels. processEvents lets the editor's close be handled before the caller checks the list or
// the table.
void TypeInto(CDeFactoPPRLinesDlg &dialog, int row, int column, const QString &text, Qt::Key key = Qt::Key_Return)
{
    // A fatal failure here returns only from this helper; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(dialog.BeginCellEdit(row, column));
    auto *edit = qobject_cast<CInPlaceEdit *>(dialog.GetEditor());
    ASSERT_TRUE(edit);
    edit->setText(text);
    QTest::keyClick(edit, key);
    QApplication::processEvents();
}

// Opens the cell's in-place list, picks the entry whose data is given and commits with Return; a
// missing entry fails with the value it looked for.
void ChooseIn(CDeFactoPPRLinesDlg &dialog, int row, int column, int data)
{
    ASSERT_TRUE(dialog.BeginCellEdit(row, column));
    auto *choice = qobject_cast<CInPlaceList *>(dialog.GetEditor());
    ASSERT_TRUE(choice);
    const int index = choice->findData(data);
    ASSERT_GE(index, 0) << data;
    choice->setCurrentIndex(index);
    QTest::keyClick(choice, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace

TEST_P(ReportsGuiTest, LinesDialogListsAndCorrects)
{
    LinesDialog lines(f.work);
    CListCtrlEx *list = lines.dialog.GetList();
    // The work has four cost lines, two of them sand.
    ASSERT_EQ(list->GetItemCount(), 4);
    // Newest first: 2 March before 1 (and before February and January).
    EXPECT_EQ(list->GetItemData(0), f.sandMarch);
    EXPECT_EQ(list->GetItemData(3), f.sandJanuary);
    const int march = lines.RowOf(f.sandMarch);
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColNumber), QStringLiteral("R-3"));
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColPartner), QStringLiteral("SIA Koks"));
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColTarget), QStringLiteral("Smiltis"));
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColSection), QStringLiteral("1.1 Rakšana"));
    // A line without a cost target shows the "{Citi}" label.
    EXPECT_EQ(list->GetItemText(lines.RowOf(f.otherFebruary), CDeFactoPPRLinesDlg::kColTarget),
              QStringLiteral("{Citi}"));
    lines.dialog.show();
    SaveScreenshot(&lines.dialog, QStringLiteral("defacto_ppr_lines_354"));

    // "1,5" and "1.5" both store 1.5.
    TypeInto(lines.dialog, march, CDeFactoPPRLinesDlg::kColAmount, QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(Stored("SELECT [amount] FROM [tblPPR] WHERE [id]=?", {f.sandMarch}).toDouble(), 1.5);
    // The cell shows the amount with the comma it was typed with.
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColAmount), QStringLiteral("1,5"));
    TypeInto(lines.dialog, lines.RowOf(f.sandJanuary), CDeFactoPPRLinesDlg::kColPrice, QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(Stored("SELECT [price] FROM [tblPPR] WHERE [id]=?", {f.sandJanuary}).toDouble(), 1.5);
    // An apostrophe in the typed name reaches the table unchanged.
    TypeInto(lines.dialog, march, CDeFactoPPRLinesDlg::kColName, QStringLiteral("Smiltis 'rupjās'"));
    EXPECT_EQ(Stored("SELECT [expenses_name_ex] FROM [tblPPR] WHERE [id]=?", {f.sandMarch}).toString(),
              QStringLiteral("Smiltis 'rupjās'"));

    // Esc writes nothing.
    TypeInto(lines.dialog, march, CDeFactoPPRLinesDlg::kColUnit, QStringLiteral("kg"), Qt::Key_Escape);
    EXPECT_EQ(Stored("SELECT [unit] FROM [tblPPR] WHERE [id]=?", {f.sandMarch}).toString(), QStringLiteral("t"));
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColUnit), QStringLiteral("t"));

    // Another cost target: a kind from the list.
    ChooseIn(lines.dialog, lines.RowOf(f.sandJanuary), CDeFactoPPRLinesDlg::kColTarget, -128);
    EXPECT_EQ(Stored("SELECT [expenses_id] FROM [tblPPR] WHERE [id]=?", {f.sandJanuary}).toInt(), -128);
    EXPECT_EQ(lines.dialog.GetRecord(lines.RowOf(f.sandJanuary))->expensesId, -128);

    // A resource line moved to another section: 506, other costs stored with it.
    messages.Clear();
    ChooseIn(lines.dialog, march, CDeFactoPPRLinesDlg::kColSection, f.text);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().startsWith(QStringLiteral("Ir izvēlēts cits tāmes postenis")));
    EXPECT_EQ(Stored("SELECT [doc_item_id] FROM [tblPPR] WHERE [id]=?", {f.sandMarch}).toInt(), f.text);
    EXPECT_EQ(Stored("SELECT [expenses_id] FROM [tblPPR] WHERE [id]=?", {f.sandMarch}).toInt(), -256);
    EXPECT_EQ(list->GetItemText(march, CDeFactoPPRLinesDlg::kColTarget), QStringLiteral("{Citi}"));
    // The record follows the table, so later edits start from -256.
    EXPECT_EQ(lines.dialog.GetRecord(march)->expensesId, -256);
    // A line booked to a cost kind keeps it.
    messages.Clear();
    const int other = lines.RowOf(f.otherFebruary);
    // Moving a line that is already booked to a cost kind asks nothing and leaves its expenses_id
    // alone.
    ChooseIn(lines.dialog, other, CDeFactoPPRLinesDlg::kColSection, f.section);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(Stored("SELECT [expenses_id] FROM [tblPPR] WHERE [id]=?", {f.otherFebruary}).toInt(), -256);

    // A failed update: 333, the cell and the record as they were.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblPPR"));
    const int january = lines.RowOf(f.sandJanuary);
    messages.Clear();
    ChooseIn(lines.dialog, january, CDeFactoPPRLinesDlg::kColTarget, -64);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Nesekmīga pievienošana datu bāzei!"));
    EXPECT_EQ(lines.dialog.GetRecord(january)->expensesId, -128);
    // The cell keeps the label of the kind stored earlier (-128), not the one just chosen.
    EXPECT_EQ(list->GetItemText(january, CDeFactoPPRLinesDlg::kColTarget), QStringLiteral("{Mehanizācija}"));
    TypeInto(lines.dialog, january, CDeFactoPPRLinesDlg::kColAmount, QStringLiteral("7"));
    // The typed 7 is not shown; the cell goes back to the stored amount of 10.
    EXPECT_EQ(list->GetItemText(january, CDeFactoPPRLinesDlg::kColAmount), QStringLiteral("10"));
}

TEST_P(ReportsGuiTest, DeletedLinesAreReadOnly)
{
    // The January line is marked deleted before the dialog fills, so it has to move to the second
    // tab.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblPPR] SET [deleted]=1 WHERE [id]=?", {f.sandJanuary}));
    LinesDialog lines(f.work);
    EXPECT_EQ(lines.dialog.GetList()->GetItemCount(), 3);
    // Tab 1 lists only the deleted lines, and no column of them opens an editor.
    lines.dialog.GetTabs()->setCurrentIndex(1);
    CListCtrlEx *list = lines.dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemData(0), f.sandJanuary);
    for (int column = 0; column < CDeFactoPPRLinesDlg::kColumnCount; ++column)
        EXPECT_FALSE(lines.dialog.BeginCellEdit(0, column)) << column;
    // Back on tab 0 the live lines are listed and can be edited again.
    lines.dialog.GetTabs()->setCurrentIndex(0);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(lines.dialog.BeginCellEdit(0, CDeFactoPPRLinesDlg::kColAmount));
}

// Every test runs once per engine from BothEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, ReportsGuiTest, BothEngines(), EngineParamName);
