// The texts of the actual-cost pages' rows as the tree-list grid shows them.
#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "view/PaintRecorder.h"
#include "view/TreeListTestSupport.h"
#include "view/treelist/TreeListRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The rows that a page of the mode gives its grid.
void GiveRows(CGridHost &host, int mode)
{
    // The objects mode gets the object rows, and every other mode gets the actual-cost tree rows.
    host.tree->SetRows(mode == tlmObjects ? &DeFactoObjectRows() : &DeFactoTreeRows());
}

} // namespace

// The grid's captions of the pages' records.
TEST(DeFactoTreeRows, CaptionsByMode)
{
    CDeFactoTreeItem account;
    account.m_strCaption = QStringLiteral("Konts 2310");
    CDeFactoObjectRow object;
    object.m_strCaption = QStringLiteral("Noliktava");
    // The number is the item's own text; the caption is what GetItemCaption gives with its flag
    // true.
    struct Case
    {
        int mode;
        const void *record;
        const char *number;
        const char *caption;
    } cases[] = {
        {tlmAccounting, &account, "1.", "1. Konts 2310"},
        {tlmProcurement, &account, "", "Konts 2310"},
        {tlmChartOfAccounts, &account, "2.", "2. Konts 2310"},
        {tlmMatching, &account, "3.", "3. Konts 2310"},
        {tlmTimeSheet, &account, "4.", "4. Konts 2310"},
        {tlmObjects, &object, "7.", "Noliktava"},
    };
    // Each mode gets its own host, and the record's address is the item data. With the flag true,
    // the actual-cost modes put the item text and a space before the record's caption
    // (procurement's empty text gives the caption alone), and the objects mode gives only the
    // record's caption; with the flag false, every mode gives back the item text.
    for (const Case &c : cases) {
        CGridHost host(c.mode);
        GiveRows(host, c.mode);
        QTreeWidgetItem *row = host.tree->InsertItem(QString::fromUtf8(c.number));
        host.tree->SetItemData(row, qint64(quintptr(c.record)));
        EXPECT_EQ(host.tree->GetItemCaption(row, true).toStdString(), c.caption) << c.mode;
        EXPECT_EQ(host.tree->GetItemCaption(row, false).toStdString(), c.number) << c.mode;
    }
}

// The records as the grid paints them: their columns, and bold rows on the
// actual-cost screens.
TEST(DeFactoTreeRows, RecordsPaintedWithTheirColumns)
{
    // A kind 2 record with only its fifth amount set, and a kind 3 record with its first amount
    // and a unit.
    CDeFactoTreeItem heading;
    heading.m_nKind = 2;
    heading.m_strCaption = QStringLiteral("Materiāli");
    heading.m_dValue[4] = 1250.5;
    CDeFactoTreeItem line;
    line.m_nKind = 3;
    line.m_strCaption = QStringLiteral("Betons");
    line.m_dValue[0] = 12;
    line.m_strUnit = QStringLiteral("m3");
    struct Case
    {
        // Each case expects exactly the caption plus the listed cells, in column order; for
        // example, the heading paints only 1250.5 at two places, 1250.50.
        int mode;
        const void *record;
        const char *caption;
        std::vector<const char *> cells;
        bool bold;
    } cases[] = {
        {tlmTimeSheet, &heading, "1. Materiāli", {"1250.50"}, true},
        {tlmProcurement, &line, "2. Betons", {"12", "m3", "0.0000", "0.00"}, false},
    };
    for (const Case &c : cases) {
        CGridHost host(c.mode, QSize(900, 300));
        GiveRows(host, c.mode);
        // Column 0 gets width 200 and the argument 0, and the others get 110 and 1.
        for (int column = 0; column < 5; ++column)
            host.tree->InsertColumn(column, QStringLiteral("K%1").arg(column), column ? 1 : 0, column ? 110 : 200);
        // The item text is the caption's first word, for example 1. from 1. Materiāli, so the
        // painted caption is that text, a space and the record's caption.
        QTreeWidgetItem *row = host.tree->InsertItem(QString::fromLatin1(c.caption).section(' ', 0, 0));
        host.tree->SetItemData(row, qint64(quintptr(c.record)));
        // The layout is recalculated after the columns and the row are added, before the window is
        // shown.
        host.grid->RecalcLayout();
        ASSERT_TRUE(ShowActive(&host.window));
        // Records every text drawn on the viewport, and keeps only runs whose origin lies inside
        // this row's rectangle.
        CPaintRecorder recorder(host.tree->viewport()->size());
        std::vector<CTextRun> runs;
        const QRect band = host.tree->visualItemRect(row);
        for (const CTextRun &run : recorder.Record(host.tree->viewport()))
            if (run.origin.y() >= band.top() && run.origin.y() <= band.bottom())
                runs.push_back(run);
        // Five columns yet only the listed cells count, so an empty cell paints no run at all.
        ASSERT_EQ(runs.size(), 1 + c.cells.size()) << c.mode;
        EXPECT_EQ(runs[0].text.toStdString(), c.caption);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(runs[1 + i].text.toStdString(), c.cells[i]) << c.mode;
        // Every run of the heading on the time sheet is bold, and none of the procurement line's
        // runs are.
        for (const CTextRun &run : runs)
            EXPECT_EQ(run.font.bold(), c.bold) << c.mode << " " << run.text.toStdString();
        if (c.mode == tlmTimeSheet)
            SaveScreenshot(&host.window, QStringLiteral("treelist_time_sheet"));
    }
}

TEST(DeFactoTreeRows, Objects)
{
    // A column without an entry in the map gives an empty text, column 0 and column 5 included.
    CDeFactoObjectRow object;
    object.m_mapCells = {{1, QStringLiteral("Rīga")}, {4, QStringLiteral("2024")}};
    const char *objectCells[] = {"", "Rīga", "", "", "2024", ""};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(ObjectRowCellText(column, object).toStdString(), objectCells[column]) << column;
}

// The actual-cost screens, by the record's kind: every column 1 to 7 of a
// record whose amounts and texts are all set, and the cells that stay
// empty for zero.
TEST(DeFactoTreeRows, ActualCostRecordsByKindAndMode)
{
    // Every amount and text gets its own value, the texts t1 to t9 in the order of the array
    // below, so each expected cell shows its source: t2 is m_strUnit, t5 is m_strCode, and t6 to
    // t8 are the first three extras.
    CDeFactoTreeItem r;
    r.m_dValue[0] = 1.5;
    r.m_dValue[1] = 2.5;
    r.m_dValue[2] = 3.4;
    r.m_dValue[3] = 4.25;
    r.m_dValue[4] = 5.125;
    r.m_dValue[5] = 6;
    r.m_dAmount = 7.5;
    r.m_dExtra = 8.75;
    for (int n = 1; n <= 9; ++n) {
        QString *texts[] = {&r.m_strText,     &r.m_strUnit,     &r.m_strCaption,  &r.m_strName,    &r.m_strCode,
                            &r.m_strExtra[0], &r.m_strExtra[1], &r.m_strExtra[2], &r.m_strExtra[3]};
        *texts[n - 1] = QStringLiteral("t%1").arg(n);
    }
    // For example, kind 6 in its last column gives 7.5 times 4.25 = 31.875, shown as 31.88, and
    // kind 12 gives 8.75 times 4.25 = 37.1875, shown as 37.19. Kind 11's third cell is 5.125 minus
    // 6 = -0.875, shown as -0.88. Kind 3 shows 4.25 at four places.
    struct Case
    {
        int kind, mode;
        const char *columns; // columns 1 to 7, separated by '|'
    } cases[] = {
        {2, tlmAccounting, "|||5.13|||"},
        {3, tlmTimeSheet, "1.5|t2|4.2500|5.13|t6|t7|t8"},
        {3, tlmProcurement, "1.5|t2|4.2500|5.13|t6|t7|t8"},
        {4, tlmTimeSheet, "1.5||t2||||"},
        {4, tlmMatching, "7.50|t2|||||"},
        {5, tlmTimeSheet, "1.50|8.75|t2||||"},
        {6, tlmChartOfAccounts, "7.50|t2|6.00|||4.25|31.88"},
        {7, tlmAccounting, "7.50|t2|6.00|||4.25|31.88"},
        // Procurement shows the planned sum, not quantity times price.
        {6, tlmProcurement, "7.50|t2|6.00|||4.25|5.13"},
        {9, tlmTimeSheet, "t5||||||"},
        {10, tlmAccounting, "||||||"},
        {11, tlmProcurement, "5.13|6.00|-0.88|2|2|3|"},
        {12, tlmTimeSheet, "|8.75|t2|4.25|37.19||"},
        {13, tlmAccounting, "||||||"},
        {-1, tlmAccounting, "||||||"},
    };
    for (const Case &c : cases) {
        r.m_nKind = c.kind;
        std::string columns;
        // The seven cells are joined with '|', so an empty cell leaves two bars side by side; for
        // every kind, column 0 is expected to be empty.
        for (int column = 1; column <= 7; ++column)
            columns += (column > 1 ? "|" : "") + DeFactoCellText(c.mode, column, r).toStdString();
        EXPECT_EQ(columns, c.columns) << "kind " << c.kind << " mode " << c.mode;
        EXPECT_EQ(DeFactoCellText(c.mode, 0, r), QString()) << c.kind;
    }

    // Zero amounts leave the "if not 0" cells empty.
    CDeFactoTreeItem zero;
    // A kind 4 record with a zero first amount leaves column 1 empty in both modes; kind 5 with
    // amount 3 shows 3.00 in column 1 but leaves columns 6 and 7 empty; kind 11 shows 0.00 even
    // when its amounts are zero.
    zero.m_strUnit = QStringLiteral("t2");
    zero.m_nKind = 4;
    EXPECT_EQ(DeFactoCellText(tlmTimeSheet, 1, zero), QString());
    EXPECT_EQ(DeFactoCellText(tlmAccounting, 1, zero), QString());
    zero.m_nKind = 5;
    zero.m_dAmount = 3;
    EXPECT_EQ(DeFactoCellText(tlmAccounting, 6, zero), QString());
    EXPECT_EQ(DeFactoCellText(tlmAccounting, 7, zero), QString());
    EXPECT_EQ(DeFactoCellText(tlmAccounting, 1, zero).toStdString(), "3.00");
    zero.m_nKind = 11;
    EXPECT_EQ(DeFactoCellText(tlmAccounting, 1, zero).toStdString(), "0.00");

    // Bold rows: kinds 2 and 4 on those screens only.
    for (int kind = -1; kind <= 12; ++kind) {
        // Checked for kinds -1 to 12; a null record is not bold either.
        r.m_nKind = kind;
        EXPECT_EQ(IsBoldRow(tlmTimeSheet, &r), kind == 2 || kind == 4) << kind;
        EXPECT_FALSE(IsBoldRow(tlmEstimate, &r)) << kind;
        EXPECT_FALSE(IsBoldRow(tlmChangeActs, &r)) << kind;
    }
    EXPECT_FALSE(IsBoldRow(tlmAccounting, nullptr));
}
