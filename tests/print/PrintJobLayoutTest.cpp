// The page rectangle on printers of several shapes, and pagination with a
// measurer of fixed advances, so that heights and widths are exact.
#include "FixedAdvanceContext.h"
#include "PrintTestSupport.h"
#include "common/PdfText.h"

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// The printer of TestPrinter: 100 and 120 pixels unprintable before the
// printable area, 4961 - 100 - 4760 = 101 after it on the right and
// 7016 - 120 - 6800 = 96 at the bottom. A margin of t twips is
// MulDiv(t, 2540, 1440) hundredths of a millimetre and
// trunc(that * 600 * 0.39370078 * 0.001) pixels: 3000 -> 5292 -> 1250,
// 2000 -> 3528 -> 833, 200 -> 353 -> 83, 100 -> 176 -> 41.
struct SetupCase
{
    const char *what;
    const char *margins;
    CPageRect expected;
};

const SetupCase kSetupCases[] = {
    // 1250 - 100 + 1, 833 - 120 + 1, 4760 - (833 - 101) - 1, 6800 - (833 - 96) - 1.
    {"no page setup in the document", "", {1151, 714, 4027, 6062}},
    // 83 < 101: the printable area's edge, less 1.
    {"a right margin inside the unprintable strip", "PageMarginRight=\"200\"", {1151, 714, 4759, 6062}},
    // 41 < 100 and 41 < 120: the printable area's corner, plus 1.
    {"margins smaller than the offsets", "PageMarginLeft=\"100\" PageMarginTop=\"100\"", {1, 1, 4027, 6062}},
};

CPageRect SetupOn(const char *margins)
{
    ScopedAppState state;
    XmlDocPtr dom = MakeXmlDoc();
    dom->load_string(QStringLiteral("<data_file type=\"standart\"><general><print %1/></general></data_file>")
                         .arg(margins)
                         .toUtf8());
    state.SetActive(dom);
    CPrintJob job;
    job.Setup(TestPrinter());
    return job.GetPageRect();
}

} // namespace

TEST(PrintJobSetup, PageRectangleFromMarginsAndThePrintersOffsets)
{
    for (const SetupCase &c : kSetupCases) {
        const CPageRect rect = SetupOn(c.margins);
        EXPECT_EQ(rect.left, c.expected.left) << c.what;
        EXPECT_EQ(rect.top, c.expected.top) << c.what;
        EXPECT_EQ(rect.right, c.expected.right) << c.what;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
    }
    // A PDF-like device has no unprintable strip: only the margins count.
    ScopedAppState state;
    CPrintDeviceInfo pdf = TestPrinter();
    pdf.offsetX = pdf.offsetY = 0;
    pdf.horzRes = pdf.physicalWidth;
    pdf.vertRes = pdf.physicalHeight;
    CPrintJob job;
    job.Setup(pdf);
    EXPECT_EQ(job.GetPageRect(), (CPageRect{1251, 834, 4961 - 833 - 1, 7016 - 833 - 1}));
}

namespace {

// A job over an estimate without page header, measured at 600 dpi with 10
// units a character and 20 a line; the footer block is then 20 + 4 high.
class PaginationTest : public ::testing::Test
{
protected:
    static constexpr int kFooter = 24;

    void SetUp() override
    {
        m_state.SetActive(MakePrintDom("standart", QString(), QStringLiteral("nr=\"1\"")));
        pugi::xml_node print = m_state.GetActiveXml()->child("data_file").child("general").child("print");
        print.append_attribute("header") = 0;
        m_job = std::make_unique<CPrintJob>();
        m_job->SetMeasureContext(std::make_unique<CFixedAdvanceContext>());
        m_job->SetPageRect({0, 0, 1000, 100000});
    }

    CPrintTable &AddTable(int rows, int columns = 1)
    {
        CPrintTable *table = m_job->AddTable(columns, 1000, 0);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                table->AddRow()->SetCellText(j, QStringLiteral("r%1").arg(i));
        return *table;
    }
    // The height of a one-line row, as pagination measures it.
    int RowHeight()
    {
        CPrintJob probe;
        probe.SetMeasureContext(std::make_unique<CFixedAdvanceContext>());
        probe.SetPageRect({0, 0, 1000, 100000});
        probe.AddTable(1, 1000, 0)->AddRow()->SetCellText(0, QStringLiteral("x"));
        probe.Paginate();
        return probe.GetTables()[0]->GetRow(0)->GetHeight(600);
    }
    void Paginate(int pageHeight)
    {
        m_job->SetPageRect({0, 0, 1000, pageHeight});
        m_job->Paginate();
    }
    static std::vector<int> Pages(const CPrintTable &table)
    {
        std::vector<int> pages;
        for (const auto &row : table.m_rows)
            pages.push_back(row->m_page);
        return pages;
    }

    ScopedAppState m_state;
    std::unique_ptr<CPrintJob> m_job;
};

} // namespace

TEST_F(PaginationTest, AnEmptyReportIsOnePageOfOneStrip)
{
    Paginate(1000);
    EXPECT_EQ(m_job->GetVerticalPages(), 1);
    EXPECT_EQ(m_job->GetStrips(), 1);
    EXPECT_FALSE(m_job->IsPageTooNarrow());
}

TEST_F(PaginationTest, HeaderRowsRepeatAndReserveTheirHeight)
{
    const int h = RowHeight();
    CPrintTable &table = AddTable(11);
    table.GetRow(0)->m_isHeader = 1;
    // Four rows fit the first page; later pages hold the repeated header
    // and three rows.
    Paginate(kFooter + 4 * h);
    EXPECT_EQ(Pages(table), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
    EXPECT_EQ(m_job->GetVerticalPages(), 4);

    // A page break before a row leaves no room for the repeated header.
    table.GetRow(5)->m_pageBreakBefore = 1;
    Paginate(kFooter + 4 * h);
    EXPECT_EQ(Pages(table), (std::vector<int>{1, 1, 1, 1, 2, 3, 3, 3, 3, 4, 4}));
}

TEST_F(PaginationTest, TablesKeptTogetherAndBreaksAfterATable)
{
    const int h = RowHeight();
    const int gap = 12;
    CPrintTable &first = AddTable(2);
    CPrintTable &together = AddTable(3);
    together.m_keepTogether = 1;
    CPrintTable &after = AddTable(1);
    // The second table would fit from the top of a page, not below the first.
    Paginate(kFooter + 4 * h + gap);
    EXPECT_EQ(Pages(first), (std::vector<int>{1, 1}));
    EXPECT_EQ(Pages(together), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Pages(after), (std::vector<int>{2}));

    together.m_pageBreakAfter = 1;
    together.m_keepTogether = 0;
    Paginate(kFooter + 10 * h);
    EXPECT_EQ(Pages(together), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Pages(after), (std::vector<int>{2}));
}

TEST_F(PaginationTest, KeepWithNextGroupsAndARowTallerThanThePage)
{
    const int h = RowHeight();
    CPrintTable &table = AddTable(6);
    // Rows 2 to 4 stay together: on the first page only two rows would fit
    // after row 1.
    table.GetRow(2)->m_keepWithNext = 1;
    table.GetRow(3)->m_keepWithNext = 1;
    Paginate(kFooter + 4 * h);
    EXPECT_EQ(Pages(table), (std::vector<int>{1, 1, 2, 2, 2, 2}));

    // A row of 25 lines on pages of ten rows: the part that spills onto
    // its last page decides, and that part fits below the first row.
    table.m_rows.clear();
    CPrintTable &tall = AddTable(0);
    tall.AddRow()->SetCellText(0, QStringLiteral("a"));
    QStringList lines;
    for (int i = 1; i <= 25; ++i)
        lines << QString::number(i);
    tall.AddRow()->SetCellText(0, lines.join(QLatin1Char('\n')));
    tall.AddRow()->SetCellText(0, QStringLiteral("b"));
    Paginate(kFooter + 10 * h);
    const int tallHeight = tall.GetRow(1)->GetHeight(600);
    // Below the empty first table's gap and row "a".
    const int y = 12 + h;
    ASSERT_GT(y + kFooter + tallHeight, kFooter + 10 * h);
    ASSERT_LE(y + kFooter + tallHeight % (10 * h), kFooter + 10 * h);
    EXPECT_EQ(Pages(tall), (std::vector<int>{1, 1, 2}));
}

TEST_F(PaginationTest, AOneColumnTableWiderThanThePageStaysOneStrip)
{
    CPrintTable &table = AddTable(0);
    table.AddRow()->SetCellText(0, QString(150, QLatin1Char('x')));
    Paginate(1000);
    EXPECT_GT(table.GetColumn(0)->m_width, 1000);
    EXPECT_TRUE(m_job->IsPageTooNarrow());
    EXPECT_EQ(m_job->GetStrips(), 1);
    EXPECT_EQ(table.GetColumn(0)->m_horizontalPage, 1);
}

TEST_F(PaginationTest, TheStripBreakFallsBeforeASpannedRun)
{
    // Five columns of 28-character words: 305 units each with margins, so
    // the fourth overflows the 1000 of the page. Column 3 carries no cell
    // of its own in the second row (column 2 spans it): the break falls
    // before column 2.
    const QString word(28, QLatin1Char('w'));
    CPrintTable &table = AddTable(0, 5);
    CPrintTableRow *full = table.AddRow();
    for (int j = 0; j < 5; ++j)
        full->SetCellText(j, word);
    CPrintTableRow *spanned = table.AddRow();
    for (int j : {0, 1, 2, 4})
        spanned->SetCellText(j, word);
    Paginate(1000);
    std::vector<int> strips;
    for (const auto &column : table.m_columns)
        strips.push_back(column->m_horizontalPage);
    EXPECT_EQ(strips, (std::vector<int>{1, 1, 2, 2, 2}));
    EXPECT_EQ(m_job->GetStrips(), 2);
    EXPECT_EQ(m_job->GetPageCount(), 2);
    EXPECT_FALSE(m_job->IsPageTooNarrow());
}

TEST_F(PaginationTest, HeaderAndFooterThatFillThePageGiveEachRowAPage)
{
    CPrintTable &table = AddTable(3);
    // A footer block as high as the page (usable height 0), and higher.
    for (int height : {kFooter, kFooter - 5}) {
        Paginate(height);
        EXPECT_EQ(Pages(table), (std::vector<int>{1, 2, 3})) << height;
    }
}

TEST_F(PaginationTest, PagesWithNothingInTheirBodyAreNeitherPrintedNorCounted)
{
    // A table of two strips and, on a page of its own, a narrow one: its
    // page has nothing in the second strip. A break after the last table
    // leaves a third vertical page empty in both strips.
    const QString word(28, QLatin1Char('w'));
    CPrintTable &wide = AddTable(0, 5);
    CPrintTableRow *row = wide.AddRow();
    for (int j = 0; j < 5; ++j)
        row->SetCellText(j, word);
    wide.m_pageBreakAfter = 1;
    CPrintTable &narrow = AddTable(1);
    narrow.m_pageBreakAfter = 1;
    Paginate(1000);
    ASSERT_EQ(m_job->GetStrips(), 2);
    ASSERT_EQ(m_job->GetVerticalPages(), 3);
    // Strip 1: pages 1 and 2; strip 2: page 1 only.
    EXPECT_EQ(m_job->GetPageCount(), 3);

    // The last printed page is the wide table's second strip, numbered 3 of 3.
    const QString pdf = MakeTestDir(QStringLiteral("empty-pages")) + QStringLiteral("/page3.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        QPainter painter(&writer);
        m_job->PrintPage(painter, 3);
    }
    const QString text = PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Lappuse 3 no 3"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(word.left(10))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("r0"))) << qPrintable(text);
}
