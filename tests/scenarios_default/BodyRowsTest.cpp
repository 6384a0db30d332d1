// The body rows: styles by row kind, page breaks, colours, heading rows,
// the items whose children are not printed, the number printed with the
// name, and the total row after a category's children.
#include "ReportTestSupport.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

const char *const kItems = R"(
  <item id="1" order="0" type="1" name="Kategorija" code="K">
    <item id="11" order="0" type="0" name="Darbs" amount="2" unit="m" code="01">
      <subitem id="-11" order="0" type="32" unit="c/h" count="1" price="10"/>
    </item>
  </item>
  <item id="2" order="1" type="2" name="Starpsumma"/>
  <item id="3" order="2" type="1" name="Jauna lapa" item_fmt="1" item_fmt_prn_exp="1">
    <item id="31" order="0" type="0" name="Neredzams" amount="1" unit="m">
      <subitem id="-31" order="0" type="32" unit="c/h" count="1" price="4"/>
    </item>
  </item>
  <item id="4" order="3" type="0" name="Virsraksts" item_fmt="128" amount="1" unit="m" code="H"/>
  <item id="5" order="4" type="0" name="Krāsains" item_fmt="12" item_fmt_clr="255" item_fmt_bgr="65280"
        amount="1" unit="m">
    <subitem id="-5" order="0" type="32" unit="c/h" count="1" price="1"/>
  </item>)";

struct Row
{
    const CPrintTableRow *row;
    QStringList texts;
};

std::vector<Row> BodyRows(CReportFixture &fixture)
{
    std::vector<Row> rows;
    for (const CPrintTableRow *row : RowsOfKind(fixture.ReportTable(), 2))
        rows.push_back({row, RowTexts(row)});
    return rows;
}

int CellCount(const CPrintTableRow *row)
{
    int count = 0;
    for (int i = 0; i < row->GetCellCount(); ++i)
        count += row->GetCell(i) ? 1 : 0;
    return count;
}

} // namespace

TEST(BodyRowsTest, RowsTakeTheStylesAndMarksOfTheirItems)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems));
    ASSERT_TRUE(fixture.loaded);
    struct Case
    {
        int profile;
        quint16 work[3], category[3], subtotal[3];
    };
    using namespace PrintStyle;
    const Case cases[] = {
        {0,
         {ITEM_RIGHT, ITEM, ITEM_CENTER},
         {CATEGORY_RIGHT, CATEGORY, CATEGORY_CENTER},
         {SUMMARY_BG_RIGHT, SUMMARY_BG, SUMMARY_BG_CENTER}},
        {1,
         {ITEM_BG_RIGHT, ITEM_BG, ITEM_BG_CENTER},
         {CATEGORY_BG_RIGHT, CATEGORY_BG, CATEGORY_BG_CENTER},
         {SUMMARY_BG_RIGHT, SUMMARY_BG, SUMMARY_BG_CENTER}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(fixture.Run(rmStandard, c.profile), 1);
        const std::vector<Row> rows = BodyRows(fixture);
        // The category with its work, the subtotal, the category whose
        // work is not printed, the heading and the coloured work.
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0].texts.mid(0, 3), (QStringList{"1.", "K", "Kategorija"}));
        EXPECT_EQ(rows[1].texts.mid(0, 3), (QStringList{"1.1.", "01", "Darbs"}));
        EXPECT_EQ(rows[3].texts[2], QStringLiteral("Jauna lapa"));
        for (const auto &[row, style] : {std::make_pair(rows[1].row, c.work), std::make_pair(rows[0].row, c.category),
                                         std::make_pair(rows[2].row, c.subtotal)}) {
            EXPECT_EQ(row->m_kind, 2);
            EXPECT_EQ(row->m_style, style[0]) << c.profile;
            EXPECT_EQ(row->GetCell(0)->m_style, style[1]) << c.profile;
            EXPECT_EQ(row->GetCell(2)->m_style, style[1]) << c.profile;
            EXPECT_EQ(row->GetCell(1)->m_style, style[2]) << c.profile;
        }
        EXPECT_EQ(rows[1].row->GetCell(2)->m_indentX, 50);
        // Only the marked item starts a page.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].row->m_pageBreakBefore, i == 3 ? 1 : 0) << i;
        // A heading: its number and name, nothing else.
        EXPECT_EQ(CellCount(rows[4].row), 2);
        EXPECT_EQ(rows[4].texts.mid(0, 3), (QStringList{"4.", "Virsraksts", ""}));
        EXPECT_EQ(rows[4].row->m_style, ITEM);
        EXPECT_EQ(rows[5].row->m_textColor, 255u);
        EXPECT_EQ(rows[5].row->m_backColor, 65280u);
        EXPECT_EQ(rows[1].row->m_textColor, kPrintColorNotSet);
    }
}

TEST(BodyRowsTest, NumberingWithTheNamePutsBothInOneCell)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems, R"(numbering="0")"));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const CPrintTable *table = fixture.ReportTable();
    ASSERT_NE(table, nullptr);
    // Without number and basis columns, and only labour of the four kinds.
    EXPECT_EQ(table->GetColumnCount(), 8);
    EXPECT_EQ(RowTexts(RowsOfKind(table, 1).front()).front(), QStringLiteral("Kods"));
    const std::vector<Row> rows = BodyRows(fixture);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].texts.mid(0, 4), (QStringList{"01", "1.1. Darbs", "m", "2"}));
}

TEST(BodyRowsTest, CategoryTotalsAfterTheChildren)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kItems, R"(opt_prn_ex_category_totals_mode="1")"));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const std::vector<Row> rows = BodyRows(fixture);
    // Both categories get their total row after their children.
    ASSERT_EQ(rows.size(), 8u);
    // The category's own row has no amounts.
    EXPECT_EQ(CellCount(rows[0].row), 3);
    EXPECT_EQ(rows[1].texts[2], QStringLiteral("Darbs"));
    const Row &total = rows[2];
    EXPECT_EQ(total.row->m_style, PrintStyle::CATEGORY_RIGHT);
    EXPECT_EQ(total.texts.mid(0, 3), (QStringList{"", "", "Kopā \"Kategorija\""}));
    EXPECT_EQ(total.row->GetCell(2)->m_style, PrintStyle::CATEGORY);
    EXPECT_EQ(total.row->GetCell(2)->m_indentX, 50);
    // Labour 20.00 and the total in the totals block (materials,
    // machinery and other are empty kinds).
    EXPECT_EQ(total.texts.mid(7), (QStringList{"20.00", "20.00"}));
    EXPECT_EQ(rows[4].texts[2], QStringLiteral("Jauna lapa"));
    EXPECT_EQ(rows[5].texts[2], QStringLiteral("Kopā \"Jauna lapa\""));
}
