// On a generated database: the sheet's reports page runs the budget report,
// opens an object down to a document line, highlights the object, corrects
// the line's amount through the details dialog and sees the new sum, then
// prints the report into a PDF and exports it through the export wizard
// (built with the benchmarks, which hold the generator).
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoReport.h"
#include "actualcost/Procedures.h"
#include "actualcost/gui/ColumnTreeCtrl.h"
#include "actualcost/gui/DeFactoPPRLinesDlg.h"
#include "actualcost/gui/DeFactoReportsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "bench/ActualCostGenerator.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ExportWizard.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/ViewPRN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Ids of the print dialog's printer combo and PDF path, found with FindControl in the print
// runner.
constexpr int kPrinterCombo = 1139;
constexpr int kPdfPath = 1155;

using ReportsDoneTest = ProcurementAppTest;

// The child item of the row with the id (after opening the parent).
QTreeWidgetItem *Open(CDeFactoReportsDlg &page, QTreeWidgetItem *parent, int id)
{
    // The parent is expanded first because its child items are read only after expanding.
    if (parent)
        page.GetTree()->expandItem(parent);
    // A null parent searches the top-level rows instead.
    const int count = parent ? parent->childCount() : page.GetTree()->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : page.GetTree()->topLevelItem(i);
        const CDeFactoReportItemRecord *record = page.GetRecord(item);
        // Items without a record or row are skipped, and rows of kind 4 are passed over even when
        // their id matches.
        if (record && record->row && record->row->id == id && record->row->kind != 4)
            return item;
    }
    return nullptr;
}

// The shown number is parsed by keeping only digits, '.' and '-', so grouping spaces drop out;
// e.g. "1 234.50" becomes 1234.5, and text with no digits gives 0.
double Amount(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits += c;
    return digits.toDouble();
}

// The test runs the budget report down to one document line, colours its object and checks the
// colour survives a rerun. It then raises the line's amount through the details dialog and checks
// the object's total, and finally prints and exports the month-split report.
TEST_P(ReportsDoneTest, BudgetReportFromTheSheetToPrintAndExport)
{
    CADODatabase *db = DeFactoConnection();
    ActualCostShape shape;
    shape.objects = 3;
    shape.estimate = EstimateShape{2, 8, 4, 0, 1};
    shape.orders = 0;
    shape.partners = 5;
    shape.materials = 5;
    shape.accountGroups = 1;
    shape.accountsPerGroup = 1;
    shape.pprLines = 300;
    shape.employees = 2;
    shape.timePeriods = 2;
    ASSERT_TRUE(GenerateActualCost(*db, shape).isEmpty());
    // The export wizard must be installed before OnExport is called at the end.
    InstallExportWizard();

    // The line to reach: its object, its item's chain and its resource.
    CADORecordset rs(db);
    // The first live line by id is the target; its object, item, resource, amounts and date drive
    // the rest of the test.
    ASSERT_TRUE(rs.Open("SELECT [id], [doc_id], [doc_item_id], [expenses_id], [amount], [price], [discount], [date] "
                        "FROM [tblPPR] WHERE [deleted]=0 ORDER BY [id]",
                        CADORecordset::openQuery));
    ASSERT_FALSE(rs.IsEOF());
    int line = 0, doc = 0, item = 0, resource = 0, date = 0;
    double amount = 0, price = 0, discount = 0;
    rs.GetFieldValue("id", line);
    rs.GetFieldValue("doc_id", doc);
    rs.GetFieldValue("doc_item_id", item);
    rs.GetFieldValue("expenses_id", resource);
    rs.GetFieldValue("amount", amount);
    rs.GetFieldValue("price", price);
    rs.GetFieldValue("discount", discount);
    rs.GetFieldValue("date", date);
    std::vector<int> chain{item};
    // The walk climbs parent_id until it reads 0, inserting each parent at the front, so chain
    // runs from the root down to the item; e.g. item 12 under 7 under 3 gives {3, 7, 12}.
    for (int parent = item;;) {
        CADORecordset up(db);
        ASSERT_TRUE(up.Open("SELECT [parent_id] FROM [tblDocsItems] WHERE [id]=?", CADORecordset::openQuery, {parent}));
        ASSERT_FALSE(up.IsEOF());
        up.GetFieldValue("parent_id", parent);
        if (!parent)
            break;
        chain.insert(chain.begin(), parent);
    }

    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    auto *page = sheet->findChild<CDeFactoReportsDlg *>(QStringLiteral("279"));
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(sheet->GetPageIndex(page));
    sheet->resize(1200, 800);
    auto *list = page->findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcReportList));
    list->setCurrentIndex(list->findData(int(drtBudget)));
    page->OnRun();

    // Down to the line.
    QTreeWidgetItem *object = Open(*page, nullptr, doc);
    ASSERT_TRUE(object);
    // The total column is found by its caption rather than a fixed index.
    const int total = [&] {
        for (int j = 0; j < page->GetData()->GetColumnCount(); ++j)
            if (page->GetData()->GetColumn(j).caption == QStringLiteral("Kopā uzsk."))
                return j;
        return -1;
    }();
    ASSERT_GE(total, 0);
    const double before = Amount(object->text(total));
    QTreeWidgetItem *at = object;
    // Each id of the chain is opened under the previous item, from the object down to the line's
    // item.
    for (int id : chain) {
        at = Open(*page, at, id);
        ASSERT_TRUE(at) << id;
    }
    QTreeWidgetItem *work = at;
    at = Open(*page, at, resource);
    ASSERT_TRUE(at);
    at = Open(*page, at, line);
    ASSERT_TRUE(at);
    // The line row itself is expected to be of kind 5.
    EXPECT_EQ(page->GetRecord(at)->row->kind, 5);

    // The object highlighted; the colour again after a new run.
    page->GetTree()->setCurrentItem(object);
    // OnColour opens a popup; triggering its colour255 action colours the selected object, and the
    // rerun checks the colour is kept.
    page->OnColour();
    ASSERT_TRUE(page->GetColourPopup());
    page->GetColourPopup()->findChild<QAction *>(QStringLiteral("colour255"))->trigger();
    page->GetColourPopup()->close();
    page->OnRun();
    object = Open(*page, nullptr, doc);
    ASSERT_TRUE(object);
    EXPECT_EQ(page->GetRecord(object)->row->colour, 255u);

    // The line's amount corrected in the details of its item.
    at = object;
    for (int id : chain)
        at = Open(*page, at, id);
    ASSERT_TRUE(at);
    page->GetTree()->setCurrentItem(at);
    ASSERT_TRUE(page->GetAction(CDeFactoReportsDlg::kCmdDetails)->isEnabled());
    bool opened = false;
    // Only the lines dialog is handled; any other dialog is rejected. In the lines dialog, the row
    // whose item data is the line's id gets amount + 2, and Return commits the edit.
    SetDeFactoDialogRunner([&](QDialog &dialog) {
        auto *lines = qobject_cast<CDeFactoPPRLinesDlg *>(&dialog);
        if (!lines)
            return int(QDialog::Rejected);
        opened = true;
        lines->Fill();
        CListCtrlEx *rows = lines->GetList();
        for (int r = 0; r < rows->GetItemCount(); ++r) {
            if (rows->GetItemData(r) != line)
                continue;
            EXPECT_TRUE(lines->BeginCellEdit(r, CDeFactoPPRLinesDlg::kColAmount));
            auto *edit = qobject_cast<CInPlaceEdit *>(lines->GetEditor());
            if (!edit)
                break;
            edit->setText(QString::number(amount + 2));
            QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
        }
        return int(QDialog::Accepted);
    });
    page->OnDetails();
    SetDeFactoDialogRunner(nullptr);
    ASSERT_TRUE(opened);
    page->OnRun();
    object = Open(*page, nullptr, doc);
    // The expected change uses the same PprLineSum as the report; a tolerance of 0.005 allows for
    // rounding to cents.
    const double delta = PprLineSum(price, discount, amount + 2) - PprLineSum(price, discount, amount);
    EXPECT_NEAR(Amount(object->text(total)), before + delta, 0.005);

    // Split into the months of the line, printed and exported.
    page->findChild<QCheckBox *>(QString::number(CDeFactoReportsDlg::kIdcPeriod))->click();
    // The range runs from the first of the line's month to the same day two months on; e.g. a line
    // dated 17 March gives 1 March to 1 May.
    const QDate first = DateFromDayNumber(date);
    page->findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateFrom))
        ->setDate(QDate(first.year(), first.month(), 1));
    page->findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateTo))
        ->setDate(QDate(first.year(), first.month(), 1).addMonths(2));
    page->findChild<QCheckBox *>(QString::number(CDeFactoReportsDlg::kIdcSplitByMonths))->setChecked(true);
    page->OnRun();
    // Splitting by months adds a month row above the column captions, giving two header rows.
    EXPECT_EQ(page->GetData()->headerRows, 2);
    QString name;
    {
        CADORecordset named(db);
        ASSERT_TRUE(named.Open("SELECT [name_object] FROM [tblDocs] WHERE [id]=?", CADORecordset::openQuery, {doc}));
        named.GetFieldValue("name_object", name);
    }

    const QString folder = MakeTestDir(QStringLiteral("reports-print"));
    const QString pdf = folder + QStringLiteral("/budget.pdf");
    CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
        auto *printer = FindControl<QComboBox>(&dialog, kPrinterCombo);
        printer->setCurrentIndex(printer->findData(QString()));
        FindControl<QLineEdit>(&dialog, kPdfPath)->setText(pdf);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    page->OnPrint();
    CViewPRN::SetDialogRunner(nullptr);
    ASSERT_GE(PdfPageCount(pdf), 1);
    const QString printed = PdfPageText(pdf, 1);
    EXPECT_TRUE(printed.contains(QStringLiteral("Atskaite par budžeta izpildi"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(name)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Lietots datu filtrs:"))) << printed.toStdString();
    // The printed filter line must show the same text the page reports for its filter.
    EXPECT_TRUE(printed.contains(page->GetFilterText())) << printed.toStdString();
    // The month row above the captions of the month columns, on the pages to the right.
    QString all;
    for (int p = 1; p <= PdfPageCount(pdf); ++p)
        all += PdfPageText(pdf, p);
    const CDeFactoReportColumn lastMonth = page->GetData()->GetColumn(page->GetData()->GetColumnCount() - 1);
    ASSERT_FALSE(lastMonth.groupCaption.isEmpty());
    EXPECT_TRUE(all.contains(lastMonth.groupCaption)) << all.toStdString();
    EXPECT_TRUE(all.contains(lastMonth.plainCaption)) << all.toStdString();
    SavePdfPageImage(pdf, 1, QStringLiteral("budget_report"));

    // The export is written to a .xls path but read below as HTML text.
    const QString exported = folder + QStringLiteral("/budget.xls");
    bool finished = false;
    // OnExport blocks in the wizard's modal loop, so a zero-delay timer drives the wizard from
    // inside that loop. It clicks Next twice, sets the path, turns off opening the result and
    // clicks Finish. finished proves the timer found the wizard.
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        FindControl<QLineEdit>(wizard, kIdcExportPath)->setText(exported);
        FindControl<QCheckBox>(wizard, kIdcExportOpen)->setChecked(false);
        QTest::mouseClick(wizard->GetButton(kIdWizFinish), Qt::LeftButton);
        finished = true;
    });
    page->OnExport();
    ASSERT_TRUE(finished);
    QFile html(exported);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // The spreadsheet's HTML is written in its code page.
    QStringDecoder decode("windows-1257");
    const QString body = decode(html.readAll());
    EXPECT_TRUE(body.contains(QStringLiteral("Atskaite par budžeta izpildi"))) << body.left(3000).toStdString();
    // The object's name may be written HTML-escaped or as it is, so either form passes.
    EXPECT_TRUE(body.contains(name.toHtmlEscaped()) || body.contains(name));
    sheet->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportsDoneTest, BothEngines(), EngineParamName);

} // namespace
