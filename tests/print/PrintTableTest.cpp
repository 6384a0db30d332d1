#include "print/PrintTable.h"
#include "FixedAdvanceContext.h"
#include "common/SanitizerBuild.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "records/PrintStyles.h"

#include <QImage>
#ifdef VELM_UNDER_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Styles of known margins: the built-in 12 across and 8 down, and one
// single-line style with a double line on its left (12 + 9).
class CTestStyles : public CPrintStyles
{
public:
    CTestStyles()
    {
        SetBuiltInStyles(nullptr);
        auto doc = MakeXmlDoc();
        doc->load_string("<settings><style id='ITEM_RIGHT' single_line='1' line_dbl_left='1'/></settings>");
        LoadCustomStyles(doc, true);
    }
};

std::vector<int> Widths(const CPrintTable &table)
{
    std::vector<int> widths;
    for (int j = 0; j < table.GetColumnCount(); ++j)
        widths.push_back(table.GetColumn(j)->m_width);
    return widths;
}

void SetColumns(CPrintTable &table, const std::vector<int> &requested, const std::vector<int> &widths,
                const std::vector<int> &minimum = {}, const std::vector<int> &natural = {})
{
    for (int j = 0; j < table.GetColumnCount(); ++j) {
        CPrintTableColumn *column = table.GetColumn(j);
        column->m_requestedWidth = requested[size_t(j)];
        column->m_width = widths.empty() ? -1 : widths[size_t(j)];
        column->m_minWidth = minimum.empty() ? -1 : minimum[size_t(j)];
        column->m_naturalWidth = natural.empty() ? -1 : natural[size_t(j)];
    }
}

} // namespace

TEST(PrintTable, MadeWithTheDefaultsOfEachClass)
{
    CPrintTable table(3, 5000, 12);
    EXPECT_EQ(table.m_keepTogether, 0);
    EXPECT_EQ(table.m_noGrid, 1);
    EXPECT_EQ(table.m_pageBreakAfter, 0);
    EXPECT_EQ(table.m_width, 5000);
    EXPECT_EQ(table.m_defaultStyle, 0);
    EXPECT_EQ(table.m_kind, 12);
    ASSERT_EQ(table.GetColumnCount(), 3);
    const CPrintTableColumn *column = table.GetColumn(2);
    EXPECT_EQ(column->m_requestedWidth, -1);
    EXPECT_EQ(column->m_width, -1);
    EXPECT_EQ(column->m_minWidth, -1);
    EXPECT_EQ(column->m_naturalWidth, -1);
    EXPECT_EQ(column->m_breakable, 1);
    EXPECT_EQ(column->m_horizontalPage, 1);
    EXPECT_EQ(column->m_textColor, kPrintColorNotSet);

    CPrintTableRow *row = table.AddRow();
    ASSERT_EQ(table.GetRow(0), row);
    EXPECT_EQ(row->GetCellCount(), 3);
    EXPECT_EQ(row->GetCell(0), nullptr);
    EXPECT_EQ(row->m_page, -1);
    EXPECT_EQ(row->m_backColor, kPrintColorNotSet);
    EXPECT_EQ(table.GetRow(1), nullptr);
    EXPECT_EQ(table.GetRow(-1), nullptr);
    EXPECT_EQ(table.GetColumn(3), nullptr);

    // A character set of 1 or less is the print language's.
    const struct
    {
        int given;
        int kept;
    } charsets[] = {{-1, g_nPrintCharset}, {0, g_nPrintCharset}, {1, g_nPrintCharset}, {2, 2}, {204, 204}};
    for (const auto &c : charsets) {
        const CPrintTableCell cell(QStringLiteral("x"), c.given);
        EXPECT_EQ(cell.m_charset, c.kept) << c.given;
        EXPECT_EQ(cell.m_span, 1);
        EXPECT_EQ(cell.m_style, 0);
        EXPECT_EQ(cell.m_textColor, kPrintColorNotSet);
        EXPECT_EQ(cell.m_wrappedExtent, QSize(0, 0));
    }

    table.SetColumnWidth(1, 700);
    table.SetColumnWidth(3, 800);
    table.SetColumnWidth(-1, 900);
    EXPECT_EQ(table.GetColumn(1)->m_requestedWidth, 700);
    EXPECT_EQ(table.GetColumn(0)->m_requestedWidth, -1);
    EXPECT_EQ(table.GetColumn(2)->m_requestedWidth, -1);
}

TEST(PrintTable, SetCellTextOnAnOccupiedSlotKeepsCharsetAndStyle)
{
    CPrintTableRow row(3);
    CPrintTableCell *cell = row.SetCellText(1, QStringLiteral("Betons"), 204);
    ASSERT_NE(cell, nullptr);
    cell->m_style = PrintStyle::ITEM;
    cell->m_textColor = 0x123456;
    EXPECT_EQ(row.SetCellText(1, QStringLiteral("Smiltis"), 186), cell);
    EXPECT_EQ(cell->m_text, "Smiltis");
    EXPECT_EQ(cell->m_charset, 204);
    EXPECT_EQ(cell->m_style, PrintStyle::ITEM);
    EXPECT_EQ(cell->m_textColor, 0x123456u);

    EXPECT_EQ(row.SetCellText(3, QStringLiteral("x")), nullptr);
    EXPECT_EQ(row.SetCellText(-1, QStringLiteral("x")), nullptr);
    row.DeleteCell(1);
    EXPECT_EQ(row.GetCell(1), nullptr);
    row.DeleteCell(7);
    EXPECT_EQ(row.SetCellText(1, QStringLiteral("Jauns"), 186)->m_charset, 186);

    const CPrintTableCell *fromTable = row.SetCellTextFromResource(2, kIdsMaterials, 204);
    ASSERT_NE(fromTable, nullptr);
    EXPECT_EQ(fromTable->m_text, LoadLangString(kIdsMaterials));
    EXPECT_FALSE(fromTable->m_text.isEmpty());
    EXPECT_EQ(fromTable->m_charset, 204);
}

// Leading empty slots widen nothing but make their columns non-breakable;
// later empty slots widen the cell to their left.
TEST(PrintTable, SpansCoverEmptySlotsAndMarkTheirColumnsUnbreakable)
{
    CPrintTable table(6, 1000);
    CPrintTableRow *spans = table.AddRow();
    CPrintTableCell *a = spans->SetCellText(2, QStringLiteral("a"));
    CPrintTableCell *b = spans->SetCellText(4, QStringLiteral("b"));
    CPrintTableRow *full = table.AddRow();
    for (int j = 0; j < 6; ++j)
        full->SetCellText(j, QString::number(j))->m_span = 9;
    a->m_span = 7;

    table.ComputeSpans();
    EXPECT_EQ(a->m_span, 2);
    EXPECT_EQ(b->m_span, 2);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(full->GetCell(j)->m_span, 1) << j;
    const int breakable[] = {0, 0, 1, 0, 1, 0};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(table.GetColumn(j)->m_breakable, breakable[j]) << j;
}

TEST(PrintTable, StyleAndColourPrecedence)
{
    CPrintTable table(2, 1000);
    CPrintTableRow *row = table.AddRow();
    CPrintTableCell *cell = row->SetCellText(0, QStringLiteral("x"));
    // Nothing set: NORMAL and "not set", also for indices out of range.
    EXPECT_EQ(table.GetCellStyle(0, 0), PrintStyle::NORMAL);
    EXPECT_EQ(table.GetCellStyle(5, 9), PrintStyle::NORMAL);
    EXPECT_EQ(table.GetCellColor(0, 0, true), kPrintColorNotSet);
    EXPECT_EQ(table.GetCellColor(0, 0, false), kPrintColorNotSet);

    table.m_defaultStyle = PrintStyle::GENERAL;
    EXPECT_EQ(table.GetCellStyle(0, 0), PrintStyle::GENERAL);
    table.GetColumn(0)->m_style = PrintStyle::ITEM;
    EXPECT_EQ(table.GetCellStyle(0, 0), PrintStyle::ITEM);
    EXPECT_EQ(table.GetCellStyle(0, 1), PrintStyle::GENERAL);
    row->m_style = PrintStyle::CATEGORY;
    EXPECT_EQ(table.GetCellStyle(0, 0), PrintStyle::CATEGORY);
    EXPECT_EQ(table.GetCellStyle(0, 1), PrintStyle::CATEGORY);
    cell->m_style = PrintStyle::SUBITEM;
    EXPECT_EQ(table.GetCellStyle(0, 0), PrintStyle::SUBITEM);
    EXPECT_EQ(table.GetCellStyle(0, 1), PrintStyle::CATEGORY);
    // A row index out of range leaves the column's.
    EXPECT_EQ(table.GetCellStyle(3, 0), PrintStyle::ITEM);

    table.GetColumn(0)->m_textColor = 0x000010;
    table.GetColumn(0)->m_backColor = 0x000011;
    EXPECT_EQ(table.GetCellColor(0, 0, true), 0x000010u);
    row->m_textColor = 0x000020;
    EXPECT_EQ(table.GetCellColor(0, 0, true), 0x000020u);
    EXPECT_EQ(table.GetCellColor(0, 0, false), 0x000011u);
    cell->m_backColor = 0x000030;
    EXPECT_EQ(table.GetCellColor(0, 0, true), 0x000020u);
    EXPECT_EQ(table.GetCellColor(0, 0, false), 0x000030u);
    EXPECT_EQ(table.GetCellColor(0, 1, false), kPrintColorNotSet);
}

TEST(PrintTable, DistributeWidth)
{
    const struct
    {
        const char *name;
        std::vector<int> requested;
        int first, end;
        std::vector<int> widths;
    } cases[] = {
        {"three automatic columns in 100", {-1, -1, -1}, 0, -1, {33, 33, 34}},
        {"a fixed column and the rest shared", {30, -1, -1}, 0, -1, {30, 35, 35}},
        {"fixed columns use up the width", {60, 40, -1}, 0, -1, {-1, -1, -1}},
        {"fixed columns wider than the table", {70, 50, -1}, 0, -1, {-1, -1, -1}},
        {"only fixed columns", {20, 30, 10}, 0, -1, {20, 30, 10}},
        {"a range gets the whole width", {-1, -1, -1}, 1, 3, {-1, 50, 50}},
        {"an end past the columns", {-1, -1, -1}, 2, 9, {-1, -1, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintTable table(int(c.requested.size()), 100);
        SetColumns(table, c.requested, {});
        table.DistributeWidth(c.first, c.end);
        EXPECT_EQ(Widths(table), c.widths);
    }
}

TEST(PrintTable, EnforceMinimumWidths)
{
    const struct
    {
        const char *name;
        std::vector<int> requested, widths, minimum;
        std::vector<int> result;
    } cases[] = {
        // Deficit 30, taken from the two automatic columns with room.
        {"pass one", {-1, -1, -1}, {40, 40, 20}, {10, 10, 50}, {25, 25, 50}},
        // Deficit 20: 2 from the automatic column, 18 from the fixed one.
        {"pass two", {40, -1, -1}, {40, 12, 10}, {10, 10, 30}, {22, 10, 30}},
        // Deficit 2 over three: 2 / 3 gives nothing, then 1 and 1.
        {"integer shares", {-1, -1, -1, -1}, {20, 20, 20, 5}, {10, 10, 10, 7}, {20, 19, 19, 7}},
        // Nothing has room: the deficit stays and the table is wider.
        {"fixed widths that use up the table", {60, 40}, {-1, -1}, {30, 20}, {30, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintTable table(int(c.requested.size()), 100);
        SetColumns(table, c.requested, c.widths, c.minimum);
        table.EnforceMinimumWidths(0, -1);
        EXPECT_EQ(Widths(table), c.result);
    }

    // The edge case end to end: fixed widths leave the fresh widths, and
    // the minimums then raise them.
    CPrintTable table(2, 100);
    SetColumns(table, {60, 40}, {}, {30, 20});
    table.DistributeWidth(0, -1);
    EXPECT_EQ(Widths(table), (std::vector<int>{-1, -1}));
    table.EnforceMinimumWidths(0, -1);
    EXPECT_EQ(Widths(table), (std::vector<int>{30, 20}));
}

TEST(PrintTable, ShrinkToNaturalWidths)
{
    const struct
    {
        const char *name;
        std::vector<int> requested, widths, natural;
        std::vector<int> result;
    } cases[] = {
        // 20 freed by the first column; 15 to the column of requested
        // width 0, the last 5 back to the shrunk one; the fourth, at its
        // natural width already, gets nothing once shrunk is used up.
        {"a width-0 column first", {-1, -1, 0, -1}, {50, 50, 20, 30}, {30, 60, 35, 30}, {35, 50, 35, 30}},
        // 30 freed by two columns, shared 15 and 15.
        {"surplus shared", {-1, -1, -1}, {60, 60, 60}, {40, 50, 100}, {55, 65, 60}},
        // Integer shares: 16 freed by three columns give 5, 5, 6.
        {"remainder to the last", {-1, -1, -1}, {21, 12, 13}, {10, 10, 10}, {15, 15, 16}},
        // Nothing wider than its text: nothing moves.
        {"nothing shrunk", {-1, 0}, {30, 30}, {40, 40}, {30, 30}},
        // Fixed columns and other negative requests never shrink.
        {"only exactly -1 shrinks", {-2, 50, -1}, {50, 50, 50}, {10, 10, 50}, {50, 50, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintTable table(int(c.requested.size()), 100);
        SetColumns(table, c.requested, c.widths, {}, c.natural);
        table.ShrinkToNaturalWidths();
        EXPECT_EQ(Widths(table), c.result);
    }
}

// Measuring, extents and heights with 10 units a character and lines of
// 20, at 600 dpi (margins unscaled) and at 300 dpi (halved, truncated).
TEST(PrintTable, MeasuresCellsAndComputesExtentsAndHeights)
{
    CTestStyles styles;
    CFixedAdvanceContext dc(600);
    dc.SetStyles(&styles);
    CPrintTable table(3, 1000);
    CPrintTableRow *first = table.AddRow();
    first->SetCellText(0, QStringLiteral("abc def"));
    first->SetCellText(1, QString());
    first->SetCellText(2, QStringLiteral("12,50 EUR"))->m_style = PrintStyle::ITEM_RIGHT;
    CPrintTableRow *second = table.AddRow();
    CPrintTableCell *long_ = second->SetCellText(0, QStringLiteral("abcdefgh ij"));
    long_->m_indentX = 30;
    long_->m_indentY = 5;
    second->SetCellText(1, QStringLiteral("xy"));
    second->SetCellText(2, QStringLiteral("7"));
    CPrintTableRow *spanned = table.AddRow();
    CPrintTableCell *wide = spanned->SetCellText(0, QStringLiteral("a very long title"));

    table.ComputeSpans();
    table.ApplyStyleMargins(styles);
    EXPECT_EQ(wide->m_span, 3);
    EXPECT_EQ(long_->m_margins, QMargins(12, 8, 12, 8));
    // The double left line widens the left margin.
    EXPECT_EQ(first->GetCell(2)->m_margins, QMargins(21, 8, 12, 8));

    // Natural: the table's width less margins and indent; a step a row.
    CSilentProgress progress;
    progress.SetRange(0, 100, 1);
    table.MeasureCells(dc, false, true, &progress);
    EXPECT_EQ(progress.Pos(), 3);
    EXPECT_EQ(first->GetCell(0)->m_naturalExtent, QSize(71, 21));
    EXPECT_EQ(long_->m_naturalExtent, QSize(111, 21));
    EXPECT_EQ(first->GetCell(1)->m_naturalExtent, QSize(1, 21));
    EXPECT_EQ(first->GetCell(0)->m_wrappedExtent, QSize(0, 0));

    table.DistributeWidth(0, -1);
    EXPECT_EQ(Widths(table), (std::vector<int>{333, 333, 334}));
    table.MeasureCells(dc, true, false);
    // Minimum: the widest word, one word a line; a single-line style keeps
    // the whole line.
    EXPECT_EQ(first->GetCell(0)->m_minimumExtent, QSize(31, 41));
    EXPECT_EQ(long_->m_minimumExtent, QSize(81, 41));
    EXPECT_EQ(first->GetCell(2)->m_minimumExtent, QSize(91, 21));
    EXPECT_EQ(long_->m_wrappedExtent, QSize(111, 21));
    // The spanning cell is measured in its three columns.
    EXPECT_EQ(wide->m_wrappedExtent, QSize(171, 21));

    table.ComputeColumnExtents(600);
    // Only unspanned cells with text count: pad = both margins + indent.
    EXPECT_EQ(table.GetColumn(0)->m_minWidth, 81 + 24 + 30);
    EXPECT_EQ(table.GetColumn(0)->m_naturalWidth, 111 + 24 + 30);
    EXPECT_EQ(table.GetColumn(1)->m_minWidth, 21 + 24);
    EXPECT_EQ(table.GetColumn(2)->m_naturalWidth, 91 + 33);
    table.GetColumn(1)->m_minWidthFloor = 60;
    table.ComputeColumnExtents(600);
    EXPECT_EQ(table.GetColumn(1)->m_minWidth, 60);

    // Heights: text + top and bottom margins + top indent. The empty text
    // is one line high; the spanning title does not count once it spans rows.
    EXPECT_EQ(first->GetCell(1)->GetHeight(600), 21 + 16);
    EXPECT_EQ(long_->GetHeight(600), 21 + 16 + 5);
    EXPECT_EQ(second->GetHeight(600), 42);
    EXPECT_EQ(spanned->GetHeight(600), 37);
    wide->m_spansRows = 1;
    EXPECT_EQ(spanned->GetHeight(600), 0);
    EXPECT_EQ(table.GetHeight(600), 37 + 42);
    // At 300 dpi every 1/600 value is halved and truncated: 8 -> 4, 5 -> 2.
    EXPECT_EQ(long_->GetHeight(300), 21 + 8 + 2);

    // Narrow columns wrap: "abcdefgh ij" in 100 takes two lines at the box's width.
    table.GetColumn(0)->m_width = 100 + 24 + 30;
    table.MeasureCells(dc, true, false);
    EXPECT_EQ(long_->m_wrappedExtent, QSize(101, 41));
    EXPECT_EQ(second->GetHeight(600), 41 + 16 + 5);
}

// Text calculation as a device context does it: one line is as wide as
// its text, several take the box width or their widest word.
TEST(PrintTable, CalculatedTextRectangles)
{
    CTestStyles styles;
    CFixedAdvanceContext dc;
    dc.SetStyles(&styles);
    const quint16 wrap = PrintStyle::ITEM;
    const struct
    {
        const char *text;
        quint16 style;
        int box;
        QSize size;
    } cases[] = {
        {"abc def", wrap, 1000, {70, 20}},
        {"abc def", wrap, 70, {70, 20}},
        {"abc def", wrap, 69, {69, 40}},
        {"abc def", wrap, 1, {30, 40}},
        {"abcdefgh ij kl", wrap, 50, {80, 40}},
        // Line breaks break lines: several lines take the whole box.
        {"ab\ncd", wrap, 1000, {1000, 40}},
        {"ab\r\ncd\n", wrap, 1000, {1000, 60}},
        // Leading spaces stay on the first line, the break's spaces go.
        {"  ab   cd", wrap, 50, {50, 40}},
        {"  ab   cd", wrap, 90, {90, 20}},
        {"", wrap, 500, {0, 20}},
        {"   ", wrap, 500, {0, 20}},
        // Ampersands are text.
        {"A&B", wrap, 1000, {30, 20}},
        // One line whatever the width, line breaks included.
        {"abc def", PrintStyle::ITEM_RIGHT, 1, {70, 20}},
        {"ab\ncd", PrintStyle::ITEM_RIGHT, 1, {50, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.box);
        EXPECT_EQ(dc.CalcTextRect(c.style, 186, QString::fromUtf8(c.text), c.box), c.size);
    }
}

TEST(PrintTable, TextFlagsFollowTheStyle)
{
    CPrintStyles styles;
    styles.SetBuiltInStyles(nullptr);
    auto doc = MakeXmlDoc();
    doc->load_string("<settings><style id='ITEM' center='1' right='1' vcenter='1' vbottom='1'/>"
                     "<style id='ITEM_RIGHT' right='1' vbottom='1' single_line='1'/></settings>");
    styles.LoadCustomStyles(doc, true);
    EXPECT_EQ(CPrintTableCell::GetTextFlags(PrintStyle::ITEM, styles),
              Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);
    EXPECT_EQ(CPrintTableCell::GetTextFlags(PrintStyle::ITEM_RIGHT, styles),
              Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine);
    EXPECT_EQ(CPrintTableCell::GetTextFlags(PrintStyle::NORMAL, styles),
              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

// The layout's single look at each cell and its measuring again after the
// widths changed give what the separate passes give, cell for cell.
TEST(PrintTable, OneLookMeasuringAgreesWithThePasses)
{
    CTestStyles styles;
    CFixedAdvanceContext dc(600);
    dc.SetStyles(&styles);
    const char *const texts[][4] = {
        {"abc def", "", "12,50 EUR", "7"},      {"abcdefgh ij kl mn", "xy", "1 234,56", "  ab   cd"},
        {"ab\ncd", "ab\r\ncd\n", "   ", "A&B"}, {"a very long title that wraps in every column", nullptr, nullptr, "z"},
        {"", "one", "two words", "x\n"},
    };
    const auto build = [&](CPrintTable &table) {
        for (const auto &row : texts) {
            CPrintTableRow *r = table.AddRow();
            for (int j = 0; j < 4; ++j)
                if (row[j])
                    r->SetCellText(j, QString::fromUtf8(row[j]));
        }
        table.GetRow(0)->GetCell(2)->m_style = PrintStyle::ITEM_RIGHT;
        table.GetRow(2)->GetCell(0)->m_style = PrintStyle::ITEM_RIGHT;
        table.GetRow(1)->GetCell(0)->m_indentX = 30;
        table.SetColumnWidth(3, 60);
        table.ComputeSpans();
        table.ApplyStyleMargins(styles);
    };
    const auto same = [](const CPrintTable &a, const CPrintTable &b) {
        for (int i = 0; i < a.GetRowCount(); ++i)
            for (int j = 0; j < a.GetColumnCount(); ++j) {
                const CPrintTableCell *x = a.GetRow(i)->GetCell(j);
                const CPrintTableCell *y = b.GetRow(i)->GetCell(j);
                if (!x)
                    continue;
                SCOPED_TRACE(x->m_text.toStdString());
                EXPECT_EQ(x->m_naturalExtent, y->m_naturalExtent);
                EXPECT_EQ(x->m_wrappedExtent, y->m_wrappedExtent);
                EXPECT_EQ(x->m_minimumExtent, y->m_minimumExtent);
            }
    };
    CPrintTable passes(4, 300);
    CPrintTable oneLook(4, 300);
    build(passes);
    build(oneLook);

    CSilentProgress progress;
    progress.SetRange(0, 100, 1);
    passes.MeasureCells(dc, false, true);
    passes.DistributeWidth(0, -1);
    passes.MeasureCells(dc, true, false);
    oneLook.DistributeWidth(0, -1);
    oneLook.MeasureNaturalAndWrapped(dc, &progress);
    EXPECT_EQ(progress.Pos(), 2 * 5);
    same(passes, oneLook);
    // Four words in a quarter of 300 less margins and indent: four lines.
    EXPECT_EQ(oneLook.GetRow(1)->GetCell(0)->m_wrappedExtent.height(), 4 * 20 + 1);

    // Narrower and wider columns: several texts wrap anew, one-line ones
    // keep their extents.
    for (const std::vector<int> &widths : {std::vector<int>{40, 30, 20, 10}, std::vector<int>{400, 90, 150, 60}}) {
        for (CPrintTable *table : {&passes, &oneLook})
            for (int j = 0; j < 4; ++j)
                table->GetColumn(j)->m_width = widths[size_t(j)];
        passes.MeasureCells(dc, true, false);
        oneLook.MeasureWrappedAgain(dc);
        same(passes, oneLook);
    }
}

// A built table holds no layout results: its cells read zero extents and
// margins until the table is laid out, which makes one record a cell and
// no more when laid out again. The results belong to the cell, wherever
// rows or slots move it afterwards.
TEST(PrintTable, LayoutResultsAreMadeByTheLayoutAndFollowTheirCell)
{
    CTestStyles styles;
    CFixedAdvanceContext dc(600);
    dc.SetStyles(&styles);
    CPrintTable table(3, 600);
    const char *const texts[][3] = {
        {"abc def", "x", "12,50"}, {"a long text that wraps", "", "7"}, {"one", "two words", "three"}};
    for (const auto &row : texts) {
        CPrintTableRow *r = table.AddRow();
        for (int j = 0; j < 3; ++j)
            r->SetCellText(j, QString::fromUtf8(row[j]));
    }
    table.GetRow(1)->GetCell(0)->m_indentY = 5;
    const std::size_t built = table.m_arena.GetBytesUsed();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const CPrintTableCell *cell = table.GetRow(i)->GetCell(j);
            EXPECT_EQ(cell->m_wrappedExtent, QSize(0, 0));
            EXPECT_EQ(cell->m_minimumExtent.width(), 0);
            EXPECT_EQ(cell->m_naturalExtent.height(), 0);
            EXPECT_EQ(cell->m_margins, QMargins());
        }
    EXPECT_EQ(table.GetRow(1)->GetHeight(600), 5);

    const auto layOut = [&] {
        table.ComputeSpans();
        table.ApplyStyleMargins(styles);
        table.DistributeWidth(0, -1);
        table.MeasureNaturalAndWrapped(dc);
    };
    layOut();
    // One record a cell, after the alignment of the texts before it.
    const std::size_t laidOut = table.m_arena.GetBytesUsed();
    EXPECT_GE(laidOut - built, 9 * sizeof(CPrintCellRecord));
    EXPECT_LT(laidOut - built, 9 * sizeof(CPrintCellRecord) + CPrintTableArena::kObjectAlignment);
    struct CResult
    {
        QSize wrapped, minimum, natural;
        QMargins margins;
    };
    // By the row and the text: a cell moved into another slot is another
    // object there.
    std::vector<std::pair<std::pair<const CPrintTableRow *, QString>, CResult>> results;
    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        heights.push_back(table.GetRow(i)->GetHeight(600));
        for (int j = 0; j < 3; ++j) {
            const CPrintTableCell *cell = table.GetRow(i)->GetCell(j);
            results.push_back({{table.GetRow(i), cell->m_text}, {cell->m_wrappedExtent, cell->m_minimumExtent,
                                                                  cell->m_naturalExtent, cell->m_margins}});
        }
    }
    EXPECT_GT(table.GetRow(1)->GetCell(0)->m_wrappedExtent.height(), 21);
    EXPECT_EQ(table.GetRow(0)->GetCell(0)->m_margins, QMargins(12, 8, 12, 8));
    layOut();
    EXPECT_EQ(table.m_arena.GetBytesUsed(), laidOut);

    // The last row first, as rows handed over later go before a total row;
    // a cell moved into another slot of its row.
    std::rotate(table.m_rows.begin(), table.m_rows.begin() + 2, table.m_rows.end());
    EXPECT_EQ(table.GetRow(1)->GetHeight(600), heights[0]);
    EXPECT_EQ(table.GetRow(2)->GetHeight(600), heights[1]);
    // "two words" ends here.
    table.GetRow(0)->m_cells[1] = std::move(table.GetRow(0)->m_cells[2]);
    results.erase(results.begin() + 7);
    for (const auto &[where, result] : results) {
        SCOPED_TRACE(where.second.toStdString());
        const auto &[row, text] = where;
        const CPrintTableCell *cell = nullptr;
        for (int j = 0; j < row->GetCellCount() && !cell; ++j)
            if (row->GetCell(j) && row->GetCell(j)->m_text == text)
                cell = row->GetCell(j);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_wrappedExtent, result.wrapped);
        EXPECT_EQ(cell->m_minimumExtent, result.minimum);
        EXPECT_EQ(cell->m_naturalExtent, result.natural);
        EXPECT_EQ(cell->m_margins, result.margins);
    }
    EXPECT_EQ(table.GetRow(0)->GetCell(1)->m_text, QStringLiteral("three"));
    EXPECT_EQ(table.GetRow(0)->GetCell(1)->m_naturalExtent, results[7].second.natural);
}

// A table large enough for several of its arena's large blocks: every cell
// keeps its text through deletions and moves within its rows, a row made
// on its own frees its cells itself, and a table made after a large one
// (on the blocks it left) starts from cells as new.
TEST(PrintTable, ALargeTableKeepsEveryCellUntilItEnds)
{
    constexpr int kRows = 40000;
    const auto text = [](int r, int c) { return QStringLiteral("%1/%2").arg(r).arg(c); };
    for (int round = 0; round < 2; ++round) {
        auto table = std::make_unique<CPrintTable>(4, 5000);
        for (int r = 0; r < kRows; ++r) {
            CPrintTableRow *row = table->AddRow();
            for (int c = 0; c < 4; ++c)
                row->SetCellText(c, text(r, c));
        }
        for (int r = 0; r < kRows; r += 3) {
            CPrintTableRow *row = table->GetRow(r);
            row->DeleteCell(1);
            // Column 3's cell moves into the emptied slot, as a layout that
            // drops a column moves them.
            row->m_cells[1] = std::move(row->m_cells[3]);
        }
        for (int r = 0; r < kRows; ++r) {
            const CPrintTableRow *row = table->GetRow(r);
            ASSERT_EQ(row->GetCellCount(), 4);
            const bool moved = r % 3 == 0;
            EXPECT_EQ(row->GetCell(0)->m_text, text(r, 0));
            ASSERT_NE(row->GetCell(1), nullptr) << r;
            EXPECT_EQ(row->GetCell(1)->m_text, text(r, moved ? 3 : 1));
            EXPECT_EQ(row->GetCell(2)->m_text, text(r, 2));
            EXPECT_EQ(row->GetCell(3) == nullptr, moved);
            const CPrintTableCell *cell = row->GetCell(2);
            EXPECT_EQ(cell->m_span, 1);
            EXPECT_EQ(cell->m_style, 0);
            EXPECT_EQ(cell->m_wrappedExtent, QSize(0, 0));
            if (::testing::Test::HasFailure())
                return;
            // The next round's table checks the reused memory starts clean.
            table->GetRow(r)->GetCell(2)->m_span = 7;
            table->GetRow(r)->GetCell(2)->m_style = 9;
        }
    }
    CPrintTableRow own(2);
    own.SetCellText(0, QStringLiteral("alone"));
    own.DeleteCell(0);
    EXPECT_EQ(own.GetCell(0), nullptr);
    own.SetCellText(1, QStringLiteral("kept"));
    EXPECT_EQ(own.GetCell(1)->m_text, QStringLiteral("kept"));
}

// Under AddressSanitizer the rows and cells of a table that ended are no
// longer addressable, whether their memory went back to the heap (a small
// table's) or waits in the large blocks kept for later tables: a use of
// either is caught as a heap's freed memory is.
TEST(PrintTable, RowsAndCellsOfAnEndedTableAreUnaddressableUnderTheSanitizer)
{
#ifndef VELM_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "only under AddressSanitizer";
#else
    for (int rows : {1, 40000}) {
        SCOPED_TRACE(rows);
        auto table = std::make_unique<CPrintTable>(2, 5000);
        CPrintTableRow *last = nullptr;
        for (int r = 0; r < rows; ++r) {
            last = table->AddRow();
            last->SetCellText(0, QStringLiteral("Mūris"));
        }
        const CPrintTableCell *cell = last->GetCell(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(__asan_address_is_poisoned(last));
        EXPECT_FALSE(__asan_address_is_poisoned(cell));
        table.reset();
        EXPECT_TRUE(__asan_address_is_poisoned(last));
        EXPECT_TRUE(__asan_address_is_poisoned(cell));
    }
#endif
}

// Texts live in their table's memory: what a reader copies stays whole after
// the table ends, and a text set again (longer, shorter, emptied, from a
// piece of itself, directly on the cell) reads back as set, in the arena's
// cells as in a row made on its own.
TEST(PrintTable, CellTextsSetAgainAndCopiedOutliveTheirTable)
{
    const QString longText = QStringLiteral("Ārējās sienas apdare ").repeated(200);
    QStringList copies;
    {
        CPrintTable table(3, 5000);
        CPrintTableRow own(3);
        for (CPrintTableRow *row : {table.AddRow(), &own}) {
            CPrintTableCell *cell = row->SetCellText(0, QStringLiteral("Betons"));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(row->SetCellText(0, longText), cell);
            EXPECT_EQ(cell->m_text, longText);
            row->SetCellText(0, QStringLiteral("12,50"));
            EXPECT_EQ(cell->m_text, QStringLiteral("12,50"));
            EXPECT_EQ(cell->m_text.size(), 5);
            row->SetCellText(0, QString());
            EXPECT_TRUE(cell->m_text.isEmpty());
            EXPECT_EQ(QString(cell->m_text), QString());

            cell->m_text = longText;
            cell->m_text = cell->m_text.View().mid(1, 5);
            EXPECT_EQ(cell->m_text, QStringLiteral("rējās"));
            cell->m_text.clear();
            EXPECT_TRUE(cell->m_text.isEmpty());

            row->SetCellText(1, longText)->m_text = QStringLiteral("īss");
            row->SetCellText(2, longText);
            copies << row->GetCell(1)->m_text << QString(row->GetCell(2)->m_text);
            const QString &bound = row->GetCell(2)->m_text;
            copies << bound;
        }
    }
    ASSERT_EQ(copies.size(), 6);
    for (int i = 0; i < copies.size(); i += 3) {
        EXPECT_EQ(copies[i], QStringLiteral("īss"));
        EXPECT_EQ(copies[i + 1], longText);
        EXPECT_EQ(copies[i + 2], longText);
    }
}

// A row's cells lie in its own array: members few cells set (colours,
// marks, spans) may be set before the layout and are kept apart; they,
// the text and the layout's results move with the cell into another slot,
// an emptied or dropped slot frees them, and a slot filled again holds a
// cell as new. Alike in a table's row and in a row made on its own.
TEST(PrintTable, CellsKeptInTheirRowsMoveAndEndWithTheirSlots)
{
    CTestStyles styles;
    CFixedAdvanceContext dc(600);
    dc.SetStyles(&styles);
    CPrintTable table(5, 3000);
    CPrintTableRow own(5);
    for (CPrintTableRow *row : {table.AddRow(), &own}) {
        SCOPED_TRACE(row == &own ? "own row" : "table row");
        CPrintTableCell *marked = row->SetCellText(0, QStringLiteral("Apmetums"), 186);
        marked->m_textColor = 0x0000FF;
        marked->m_marks = 0x1000;
        marked->m_style = PrintStyle::ITEM;
        marked->m_indentX = 30;
        // Set again after the members: the text goes with them.
        row->SetCellText(0, QStringLiteral("Apmetums ar kaļķi"));
        CPrintTableCell *plain = row->SetCellText(1, QStringLiteral("m2"));
        plain->m_span = 1;
        plain->m_backColor = kPrintColorNotSet;
        EXPECT_EQ(plain->GetLayout(), nullptr);
        row->SetCellText(2, QString());
        row->SetCellText(3, QStringLiteral("12,50"));
        row->SetCellText(4, QStringLiteral("dropped"))->m_backColor = 0x00FF00;

        if (row != &own) {
            table.ComputeSpans();
            table.ApplyStyleMargins(styles);
            table.DistributeWidth(0, -1);
            table.MeasureNaturalAndWrapped(dc);
            EXPECT_EQ(marked->m_margins, QMargins(12, 8, 12, 8));
        }
        const QSize natural = marked->m_naturalExtent;
        EXPECT_EQ(natural.isEmpty(), row == &own);

        // Column 0's cell moves over column 2's, column 3's onto itself.
        row->m_cells[2] = std::move(row->m_cells[0]);
        row->m_cells[3] = std::move(row->m_cells[3]);
        EXPECT_EQ(row->GetCell(0), nullptr);
        const CPrintTableCell *moved = row->GetCell(2);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->m_text, QStringLiteral("Apmetums ar kaļķi"));
        EXPECT_EQ(moved->m_textColor, 0x0000FFu);
        EXPECT_EQ(moved->m_backColor, kPrintColorNotSet);
        EXPECT_EQ(moved->m_marks, 0x1000);
        EXPECT_EQ(moved->m_style, PrintStyle::ITEM);
        EXPECT_EQ(moved->m_indentX, 30);
        EXPECT_EQ(moved->m_charset, 186);
        EXPECT_EQ(moved->m_naturalExtent, natural);
        ASSERT_NE(row->GetCell(3), nullptr);
        EXPECT_EQ(row->GetCell(3)->m_text, QStringLiteral("12,50"));

        // The emptied slot filled again, a kept cell emptied and filled.
        for (const int index : {0, 1}) {
            row->DeleteCell(index);
            EXPECT_EQ(row->GetCell(index), nullptr);
            const CPrintTableCell *fresh = row->SetCellText(index, QStringLiteral("jauns"), 204);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->m_text, QStringLiteral("jauns"));
            EXPECT_EQ(fresh->m_charset, 204);
            EXPECT_EQ(fresh->m_style, 0);
            EXPECT_EQ(fresh->m_indentX, 0);
            EXPECT_EQ(fresh->m_span, 1);
            EXPECT_EQ(fresh->m_marks, 0);
            EXPECT_EQ(fresh->m_textColor, kPrintColorNotSet);
            EXPECT_EQ(fresh->m_naturalExtent, QSize(0, 0));
            EXPECT_EQ(fresh->GetLayout(), nullptr);
        }

        // Slots dropped from the end: the rest stay as they were.
        row->m_cells.Truncate(6);
        EXPECT_EQ(row->GetCellCount(), 5);
        row->m_cells.Truncate(3);
        EXPECT_EQ(row->GetCellCount(), 3);
        EXPECT_EQ(row->GetCell(3), nullptr);
        EXPECT_EQ(row->SetCellText(4, QStringLiteral("x")), nullptr);
        EXPECT_EQ(row->GetCell(2)->m_textColor, 0x0000FFu);
        int occupied = 0;
        for (const auto &slot : row->m_cells)
            occupied += slot ? 1 : 0;
        EXPECT_EQ(occupied, 3);
    }
}

TEST(PrintTable, RowsAppendedFromAnotherTableKeepTheirCellsAndItsMemory)
{
    CPrintTable table(3, 3000);
    table.AddRow()->SetCellText(0, QStringLiteral("pirmā"));
    const std::size_t ownBytes = table.m_arena.GetBytesUsed();
    std::vector<const CPrintTableRow *> moved;
    {
        CPrintTable part(3, 3000);
        // Enough rows for the part to fill blocks of its own.
        for (int i = 0; i < 5000; ++i) {
            CPrintTableRow *row = part.AddRow();
            row->m_kind = 3;
            row->SetCellText(0, QStringLiteral("rinda %1").arg(i));
            row->SetCellText(2, QString());
            moved.push_back(row);
        }
        const std::size_t partBytes = part.m_arena.GetBytesUsed();
        table.AppendRowsOf(part);
        EXPECT_EQ(part.GetRowCount(), 0);
        EXPECT_EQ(part.m_arena.GetBytesUsed(), 0u);
        EXPECT_EQ(table.m_arena.GetBytesUsed(), ownBytes + partBytes);
    }
    // The part is gone; its rows and texts live on in the table, in order.
    ASSERT_EQ(table.GetRowCount(), 5001);
    EXPECT_EQ(table.GetRow(0)->GetCell(0)->m_text, QStringLiteral("pirmā"));
    for (int i : {0, 1, 2500, 4999}) {
        const CPrintTableRow *row = table.GetRow(i + 1);
        EXPECT_EQ(row, moved[size_t(i)]);
        EXPECT_EQ(row->m_kind, 3);
        EXPECT_EQ(row->GetCell(0)->m_text, QStringLiteral("rinda %1").arg(i));
        EXPECT_NE(row->GetCell(2), nullptr);
        EXPECT_EQ(row->GetCell(1), nullptr);
    }
    // A text set later on a moved row is made in the table's memory.
    const std::size_t before = table.m_arena.GetBytesUsed();
    table.GetRow(3000)->SetCellText(1, QStringLiteral("vēlāk"));
    EXPECT_GT(table.m_arena.GetBytesUsed(), before);
    EXPECT_EQ(table.GetRow(3000)->m_arena, &table.m_arena);
    // New rows go on after the moved ones.
    table.AddRow()->SetCellText(0, QStringLiteral("pēdējā"));
    EXPECT_EQ(table.GetRow(5001)->GetCell(0)->m_text, QStringLiteral("pēdējā"));
}
