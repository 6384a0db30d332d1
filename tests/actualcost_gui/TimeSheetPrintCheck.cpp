// On a generated database: the sheet's time-sheet page generates five
// monthly periods, assigns a new employee with rate 10 to a labour resource,
// takes 8 hours into the second period, locks it, reloads and prints the
// time sheet into a PDF through the frame's print service (built with the
// benchmarks, which hold the generator).
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoAddPersonDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTimeTableDlg.h"
#include "actualcost/gui/DeFactoTimeTablePeriodsDlg.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "bench/ActualCostGenerator.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/gui/ComboHelpers.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/ViewPRN.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <deque>

namespace {

// The print dialog's printer choice and PDF file (the print dialog's ids;
// its header clashes with the frame's resource ids).
constexpr int kPrinterCombo = 1139;
constexpr int kPdfPath = 1155;

using TimeSheetPrintTest = ProcurementAppTest;

TEST_P(TimeSheetPrintTest, PeriodsEmployeeHoursLockAndPrintFromTheSheet)
{
    // The generator returns an empty string on success, so any text fails the test before the UI
    // is touched; the shape's three time periods are later replaced by the five built on the page.
    CADODatabase *db = DeFactoConnection();
    ActualCostShape shape;
    shape.objects = 2;
    shape.estimate = EstimateShape{3, 30, 4, 1};
    shape.partners = 5;
    shape.materials = 7;
    shape.accountGroups = 2;
    shape.accountsPerGroup = 3;
    shape.pprLines = 50;
    shape.employees = 4;
    shape.timePeriods = 3;
    ASSERT_TRUE(GenerateActualCost(*db, shape).isEmpty());

    // OnCmdMsg must report the command as handled before the sheet exists to be fetched.
    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    auto *page = sheet->findChild<CDeFactoTimeTableDlg *>(QStringLiteral("1587"));
    ASSERT_NE(page, nullptr);
    // The page is made active and the sheet given a fixed size, then events are processed so the
    // page's controls are laid out before they are driven.
    sheet->SetActivePage(sheet->GetPageIndex(page));
    sheet->resize(1200, 800);
    QApplication::processEvents();
    QComboBox *combo = page->GetObjectCombo();
    ASSERT_GE(combo->count(), 2);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to make the
    // page load the second object.
    emit combo->activated(1);

    // Five monthly periods from the first one on.
    SetDeFactoDialogRunner([](QDialog &dialog) {
        auto &periods = dynamic_cast<CDeFactoTimeTablePeriodsDlg &>(dialog);
        periods.GetCountEdit()->setText(QStringLiteral("5"));
        // BuildRows must run after the count is set so the list has rows to select and generate
        // into.
        periods.BuildRows();
        ListCtrlSelectItem(periods.GetList(), 0, false);
        periods.GetStartDate()->setDate(QDate(2008, 3, 15));
        // Kind and format are chosen by their item data rather than by position, so the test does
        // not depend on the combo's item order.
        periods.GetKindCombo()->setCurrentIndex(periods.GetKindCombo()->findData(0));
        periods.GetFormatCombo()->setCurrentIndex(periods.GetFormatCombo()->findData(1));
        periods.OnGenerate();
        periods.accept();
        return periods.result();
    });
    // The queued yes answers the confirmation the page asks for during the period settings.
    messages->Answer(IDYES);
    page->OnPeriodSettings();
    CListCtrlEx *list = page->GetList();
    // One leading column plus one per generated period: five periods give six columns, and column
    // 2 is the second period, whose header is the first day of the month after the mid-month start
    // date.
    ASSERT_EQ(list->GetColumnCount(), 6);
    EXPECT_EQ(list->model()->headerData(2, Qt::Horizontal).toString(), "01.04.2008");

    // The first labour resource, items expanded breadth first.
    CTreeListItemsCtrl *tree = page->GetTree();
    // Breadth-first walk: only items of kind kItem are expanded and have their children queued,
    // and the loop stops at the first resource it meets.
    std::deque<QTreeWidgetItem *> queue;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        queue.push_back(tree->topLevelItem(i));
    QTreeWidgetItem *resource = nullptr;
    while (!queue.empty() && !resource) {
        QTreeWidgetItem *item = queue.front();
        queue.pop_front();
        const CDeFactoTreeItem *record = page->GetRecord(item);
        if (record && record->m_nKind == CDeFactoTimeTableDlg::kResource) {
            resource = item;
            break;
        }
        if (record && record->m_nKind == CDeFactoTimeTableDlg::kItem) {
            tree->expandItem(item);
            for (int i = 0; i < item->childCount(); ++i)
                queue.push_back(item->child(i));
        }
    }
    ASSERT_NE(resource, nullptr);
    // The id is kept because after the reload the resource has to be found again by id rather than
    // through the earlier item pointer.
    const int resourceId = page->GetRecord(resource)->m_nId;

    // A new employee with rate 10.
    SetDeFactoDialogRunner([](QDialog &dialog) {
        auto &add = dynamic_cast<CDeFactoAddPersonDlg &>(dialog);
        add.FillPersonCombo();
        add.GetCombo()->setCurrentIndex(add.GetCombo()->findData(0));
        emit add.GetCombo()->activated(add.GetCombo()->currentIndex());
        FindControl<QLineEdit>(&add, kIdcApName)->setText(QStringLiteral("Ilze"));
        FindControl<QLineEdit>(&add, kIdcApSurname)->setText(QStringLiteral("Laukmane"));
        FindControl<QLineEdit>(&add, kIdcApRate)->setText(QStringLiteral("10"));
        add.accept();
        return add.result();
    });
    tree->SelectItem(resource);
    page->OnAddEmployee();
    // The runner is cleared so later dialogs run normally instead of being cast to the add-person
    // dialog.
    SetDeFactoDialogRunner(nullptr);
    // The new employee is expected to be the resource's last child.
    QTreeWidgetItem *employee = resource->child(resource->childCount() - 1);
    ASSERT_EQ(page->GetRecord(employee)->m_strCaption, "Ilze Laukmane");
    tree->scrollToItem(employee);
    QApplication::processEvents();

    // 8 hours in the second period, then the period locked.
    const int row = page->ListRowOf(page->GetRecord(employee));
    ASSERT_GE(row, 0);
    // Column 2 is the second period; the edit must start before an editor exists.
    ASSERT_TRUE(page->OnBeginEditHours(row, 2));
    auto *editor = qobject_cast<CInPlaceEdit *>(page->GetEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("8"));
    // Return commits the in-place edit.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The current column selects the period to lock: list column 2 is period index 1 in
    // GetPeriods.
    page->SetCurrentColumn(2);
    messages->Answer(IDYES);
    page->OnLockPeriod();
    ASSERT_TRUE(page->GetPeriods().IsLocked(1));

    // After a reload: still locked, 8 hours, cost 80.
    page->OnRefresh();
    EXPECT_TRUE(page->GetPeriods().IsLocked(1));
    resource = nullptr;
    // Items of kind kItem are expanded as they are passed, so the iterator goes on into their
    // children until the resource with the saved id turns up.
    for (QTreeWidgetItemIterator it(tree); *it && !resource; ++it) {
        if (const CDeFactoTreeItem *record = page->GetRecord(*it);
            record && record->m_nKind == CDeFactoTimeTableDlg::kItem)
            tree->expandItem(*it);
        if (const CDeFactoTreeItem *record = page->GetRecord(*it);
            record && record->m_nId == resourceId && record->m_nKind == CDeFactoTimeTableDlg::kResource)
            resource = *it;
    }
    ASSERT_NE(resource, nullptr);
    tree->expandItem(resource);
    employee = resource->child(resource->childCount() - 1);
    tree->scrollToItem(employee);
    QApplication::processEvents();
    const CDeFactoTreeItem *record = page->GetRecord(employee);
    ASSERT_EQ(record->m_strCaption, "Ilze Laukmane");
    ASSERT_GE(page->ListRowOf(record), 0);
    EXPECT_EQ(list->GetItemText(page->ListRowOf(record), 2), "8");
    // The cost cell is hours times rate: 8 × 10 = 80.00.
    EXPECT_EQ(DeFactoCellText(tlmTimeSheet, 5, *record), "80.00");
    // Messages are cleared so LastText can only hold what the refused edit reports.
    messages->Clear();
    // Editing hours in a locked period is refused, and the page reports the locked-period message.
    EXPECT_FALSE(page->OnBeginEditHours(page->ListRowOf(record), 2));
    EXPECT_EQ(messages->LastText(), "Periods ir slēgts!");

    const QString pdf = MakeTestDir(QStringLiteral("time-sheet-print")) + QStringLiteral("/sheet.pdf");
    CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
        auto *printer = FindControl<QComboBox>(&dialog, kPrinterCombo);
        // The printer entry with empty data is chosen, and the PDF path is set so output goes to
        // the file.
        printer->setCurrentIndex(printer->findData(QString()));
        FindControl<QLineEdit>(&dialog, kPdfPath)->setText(pdf);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    page->OnPrint();
    // The print runner is reset so later printing opens the real dialog.
    CViewPRN::SetDialogRunner(nullptr);
    ASSERT_GE(PdfPageCount(pdf), 1);
    QString printed;
    // Text from every page is joined, since the rows can be spread over more than one page.
    for (int p = 1; p <= PdfPageCount(pdf); ++p)
        printed += PdfPageText(pdf, p);
    EXPECT_TRUE(printed.contains(QStringLiteral("Ilze Laukmane"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("80.00"))) << printed.toStdString();
    SavePdfPageImage(pdf, 1, QStringLiteral("time_sheet"));
    sheet->close();
}

// The suite runs once per engine from BothEngines, each run named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, TimeSheetPrintTest, BothEngines(), EngineParamName);

} // namespace
