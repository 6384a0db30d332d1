// On a generated database: every report of the sheet's reports page runs
// over two months split by month, opens one row into real rows, and the
// costs-by-accounts report prints an account with its booked sum (built
// with the benchmarks, which hold the generator).
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoReport.h"
#include "actualcost/Procedures.h"
#include "actualcost/gui/ColumnTreeCtrl.h"
#include "actualcost/gui/DeFactoReportsDlg.h"
#include "bench/ActualCostGenerator.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "shell/ShellTestSupport.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/ViewPRN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTreeWidget>
#include <cmath>

namespace {

constexpr int kPrinterCombo = 1139;
constexpr int kPdfPath = 1155;
constexpr int kBookedKey = 7; // the accounts report's booked column

using ReportsAllTest = ProcurementAppTest;

TEST_P(ReportsAllTest, EveryReportRunsSplitOpensAndTheAccountsPrint)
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

    // The generated data starts on the first of January 2024; two months of it.
    const QDate from(2024, 1, 1), to(2024, 2, 29);

    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    auto *page = sheet->findChild<CDeFactoReportsDlg *>(QStringLiteral("279"));
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(sheet->GetPageIndex(page));
    sheet->resize(1200, 800);
    auto *list = page->findChild<QComboBox *>(QString::number(CDeFactoReportsDlg::kIdcReportList));
    page->findChild<QCheckBox *>(QString::number(CDeFactoReportsDlg::kIdcPeriod))->click();
    page->findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateFrom))->setDate(from);
    page->findChild<QDateEdit *>(QString::number(CDeFactoReportsDlg::kIdcDateTo))->setDate(to);
    auto *split = page->findChild<QCheckBox *>(QString::number(CDeFactoReportsDlg::kIdcSplitByMonths));

    struct Case
    {
        DeFactoReportType type;
        bool splits; // the report repeats its month columns
    };
    const Case cases[] = {{drtBudget, true},        {drtDocsByPartner, false}, {drtDocsByObject, false},
                          {drtDocsByName, false},   {drtPersons, true},        {drtByAccounts, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const int index = list->findData(int(c.type));
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        EXPECT_EQ(split->isEnabled(), c.splits);
        split->setChecked(true);
        page->OnRun();
        ASSERT_EQ(page->GetReport()->GetType(), int(c.type));
        // Month columns only where the report splits.
        bool months = false;
        for (const CDeFactoReportColumn &column : page->GetData()->columns)
            months = months || !column.groupCaption.isEmpty();
        EXPECT_EQ(months, c.splits);
        ASSERT_GT(page->GetTree()->topLevelItemCount(), 0);

        // The first row that opens gets rows of the report, not the wait text.
        QTreeWidgetItem *opened = nullptr;
        for (int i = 0; i < page->GetTree()->topLevelItemCount() && !opened; ++i) {
            QTreeWidgetItem *item = page->GetTree()->topLevelItem(i);
            if (item->childCount() > 0)
                opened = item;
        }
        ASSERT_TRUE(opened);
        page->GetTree()->expandItem(opened);
        ASSERT_GT(opened->childCount(), 0);
        for (int i = 0; i < opened->childCount(); ++i) {
            const CDeFactoReportItemRecord *record = page->GetRecord(opened->child(i));
            ASSERT_TRUE(record && record->row) << i;
            EXPECT_FALSE(opened->child(i)->text(0).trimmed().isEmpty()) << i;
            EXPECT_FALSE(record->row->texts.empty()) << i;
        }
    }

    // The accounts report is the last one run: the only group's booked sum
    // is every line of its account in the two months.
    CADORecordset rs(db);
    ASSERT_TRUE(rs.Open("SELECT P.[amount], P.[price], P.[discount] FROM [tblAccounts] A "
                        "INNER JOIN [tblDocsItemsExpenses] E ON E.[doc_id]=A.[doc_id] AND E.[name_clx]=A.[expenses_name] "
                        "INNER JOIN [tblPPR] P ON P.[expenses_id]=E.[id] AND P.[doc_id]=A.[doc_id] "
                        "WHERE P.[deleted]=0 AND A.[deleted]=0 AND P.[date]>=? AND P.[date]<=?",
                        CADORecordset::openQuery, {DayNumber(from), DayNumber(to)}));
    double booked = 0;
    int lines = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++lines) {
        double amount = 0, price = 0, discount = 0;
        rs.GetFieldValue("amount", amount);
        rs.GetFieldValue("price", price);
        rs.GetFieldValue("discount", discount);
        booked += PprLineSum(price, discount, amount);
    }
    ASSERT_GT(lines, 0);
    const QString sum = page->GetReport()->FormatAmount(std::round(booked * 100) / 100);
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < page->GetTree()->topLevelItemCount(); ++i)
        if (page->GetTree()->topLevelItem(i)->text(0) == QStringLiteral("Grupa 1"))
            group = page->GetTree()->topLevelItem(i);
    ASSERT_TRUE(group);
    const int column = page->GetReport()->GetColumnIndex(kBookedKey);
    ASSERT_GE(column, 0);
    EXPECT_EQ(group->text(column), sum);
    // The group's figures are shown whole: their columns grew past the
    // definitions' widths where they had to.
    for (int c = 1; c < page->GetTree()->columnCount(); ++c)
        if (page->GetTree()->columnWidth(c) > 0 && !group->text(c).isEmpty())
            EXPECT_GT(page->GetTree()->columnWidth(c), QFontMetrics(group->font(c)).horizontalAdvance(group->text(c)))
                << c;
    SaveScreenshot(sheet, QStringLiteral("defacto_reports_by_accounts_279"));

    const QString pdf = MakeTestDir(QStringLiteral("reports-all-print")) + QStringLiteral("/accounts.pdf");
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
    EXPECT_TRUE(printed.contains(QStringLiteral("Izmaksas pēc kontiem"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Grupa 1"))) << printed.toStdString();
    // The grouping space of the sum comes out of the PDF as a plain one.
    const auto bare = [](QString text) {
        text.removeIf([](QChar ch) { return ch.isSpace(); });
        return text;
    };
    EXPECT_TRUE(bare(printed).contains(bare(sum))) << sum.toStdString() << "\n" << printed.toStdString();
    // The month above its captions, on the pages to the right.
    QString all;
    for (int p = 1; p <= PdfPageCount(pdf); ++p)
        all += PdfPageText(pdf, p);
    const CDeFactoReportColumn lastMonth = page->GetData()->GetColumn(page->GetData()->GetColumnCount() - 1);
    EXPECT_EQ(lastMonth.plainCaption, QStringLiteral("Uzskaitīts"));
    EXPECT_TRUE(all.contains(lastMonth.groupCaption)) << all.toStdString();
    sheet->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportsAllTest, BothEngines(), EngineParamName);

} // namespace
