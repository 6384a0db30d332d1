// On a generated database: the sheet's procurement page chooses an object,
// takes a quantity into order #1, closes the order and prints it into a PDF
// through the frame's print service (built with the benchmarks, which hold
// the generator).
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/ProcurementIds.h"
#include "bench/ActualCostGenerator.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/ViewPRN.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The print dialog's printer choice and PDF file (the print dialog's ids;
// its header clashes with the frame's resource ids).
constexpr int kPrinterCombo = 1139;
// Both ids are looked up with FindControl inside the dialog runner below, so they must match the
// controls of the dialog that CViewPRN opens.
constexpr int kPdfPath = 1155;

using ProcurementPrintTest = ProcurementAppTest;

// The test generates data, opens object 1 on the procurement page and types 1 into a resource row
// of order #1. It then closes the order, prints it to a PDF, and checks the PDF against the
// database's name and sum for that resource.
TEST_P(ProcurementPrintTest, QuantityTypedClosedAndPrintedFromTheSheet)
{
    CADODatabase *db = DeFactoConnection();
    ActualCostShape shape;
    shape.objects = 2;
    shape.estimate = EstimateShape{3, 30, 4, 1};
    shape.partners = 5;
    shape.materials = 7;
    shape.accountGroups = 2;
    shape.accountsPerGroup = 3;
    shape.pprLines = 250;
    shape.employees = 4;
    shape.timePeriods = 3;
    // The generator reports failure as text, so any non-empty result stops the test before the GUI
    // is touched.
    ASSERT_TRUE(GenerateActualCost(*db, shape).isEmpty());

    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    CDeFactoIepirkumiDlg *page = ProcurementPage();
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(sheet->GetPageIndex(page));
    sheet->resize(1200, 800);
    // Events are processed so the page's activation and resize are handled before its combo and
    // tree are read.
    QApplication::processEvents();

    QComboBox *combo = page->GetObjectCombo();
    ASSERT_GE(combo->count(), 2);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand to make the page load the object.
    emit combo->activated(1);
    ASSERT_EQ(page->GetTree()->topLevelItemCount(), 4);
    ASSERT_GE(page->GetOrderCount(), 1);
    // A resource with room for 1 in order #1, in the first kind that has one.
    CListCtrlEx *list = page->GetList();
    int row = -1;
    QStringList seen;
    // Each of the four groups is expanded alone, after collapsing the rest, so the list holds only
    // that group's rows; the search stops at the first match.
    for (int group = 0; group < 4 && row < 0; ++group) {
        page->GetTree()->collapseAll();
        page->GetTree()->expandItem(page->GetTree()->topLevelItem(group));
        QApplication::processEvents();
        for (int i = 0; i < list->GetItemCount() && row < 0; ++i) {
            const CDeFactoTreeItem *record = page->GetListRecord(i);
            // Each inspected record is noted as kind/amount/value so a failed search prints what
            // it saw.
            seen << QStringLiteral("%1/%2/%3").arg(record->m_nKind).arg(record->m_dAmount).arg(record->m_dValue[0]);
            const double old = list->GetItemText(i, 1).toDouble();
            // The row qualifies if its value, with the old column-1 entry replaced by 1, stays
            // within 110% of its amount; e.g. amount 10, value 8, old 2 gives 8-2+1=7 <= 11.
            if (record->m_nKind == 6 && record->m_dValue[0] - old + 1 <= record->m_dAmount * 1.1)
                row = i;
        }
    }
    ASSERT_GE(row, 0) << seen.join(' ').toStdString();
    const CDeFactoTreeItem *record = page->GetListRecord(row);
    ASSERT_TRUE(page->OnBeginEditAmount(row, 1));
    auto *editor = qobject_cast<QLineEdit *>(page->GetEditor());
    ASSERT_NE(editor, nullptr);
    // Selecting all first makes the typed 1 replace the old text instead of being appended, and
    // Return commits the edit.
    editor->selectAll();
    QTest::keyClicks(editor, "1");
    QTest::keyClick(page->GetEditor(), Qt::Key_Return);
    QApplication::processEvents();
    // The row is found again through its record rather than reusing row.
    EXPECT_EQ(list->GetItemText(page->ListRowOf(record), 1), "1");

    page->SetCurrentColumn(1);
    // The yes answer is queued before OnClosePeriod so the confirmation it asks for is answered
    // without a dialog.
    messages->Answer(IDYES);
    page->OnClosePeriod();
    ASSERT_TRUE(page->GetAction(kCmdPrintOrder)->isEnabled());

    // What the order lists under the resource's name in order 0.
    CADORecordset rs(db);
    // The query sums the live lines of the chosen document whose expense has the record's name. It
    // groups by name because several expense rows can share one.
    ASSERT_TRUE(rs.Open("SELECT E.[name], SUM(EI.[amount]) AS s FROM [tblDocsItemsExpensesIepirkumi] EI INNER JOIN "
                        "[tblDocsItemsExpenses] E ON EI.[parent_id] = E.[id] WHERE EI.[deleted]=0 AND EI.[zidezarir]=0 "
                        "AND EI.[doc_id]=? AND E.[name] = (SELECT [name] FROM [tblDocsItemsExpenses] WHERE [id]=?) "
                        "GROUP BY E.[name]",
                        CADORecordset::openQuery, {combo->itemData(1).toInt(), record->m_nId}));
    ASSERT_FALSE(rs.IsEOF());
    QVariant name, sum;
    rs.GetFieldValue(QStringLiteral("name"), name);
    rs.GetFieldValue(QStringLiteral("s"), sum);

    const QString pdf = MakeTestDir(QStringLiteral("procurement-print")) + QStringLiteral("/order.pdf");
    // The runner stands in for the dialog: it picks the printer entry and PDF file, accepts, and
    // returns Accepted, so OnPrintOrder prints unattended.
    CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
        auto *printer = FindControl<QComboBox>(&dialog, kPrinterCombo);
        printer->setCurrentIndex(printer->findData(QString()));
        FindControl<QLineEdit>(&dialog, kPdfPath)->setText(pdf);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    page->OnPrintOrder();
    // The runner captures pdf by reference, so it is removed before this scope ends and later
    // prints get the real dialog.
    CViewPRN::SetDialogRunner(nullptr);
    ASSERT_GE(PdfPageCount(pdf), 1);
    QString printed;
    // The text of all pages is joined because the resource's line may fall on any page.
    for (int p = 1; p <= PdfPageCount(pdf); ++p)
        printed += PdfPageText(pdf, p);
    EXPECT_TRUE(printed.contains(name.toString())) << printed.toStdString();
    // CSqlDialect::ToText renders the sum the way the comparison expects it in the printed text.
    EXPECT_TRUE(printed.contains(CSqlDialect::ToText(sum))) << printed.toStdString();
    SavePdfPageImage(pdf, 1, QStringLiteral("procurement_order"));
    sheet->close();
}

// Each test runs once per engine from BothEngines, with case names from EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, ProcurementPrintTest, BothEngines(), EngineParamName);

} // namespace
