// The laid-out report as an HTML table: spans, merges, the number test,
// escaping and the code page.
#include "print/HtmlExport.h"
#include "records/PrintStyles.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// One expectation for HtmlColumnSpans: table kind, its column count, the widest table's column
// count and the colspan expected for each column.
struct SpanCase
{
    int kind;
    int columns;
    int width;
    std::vector<int> spans;
};

class HtmlColumnSpansTest : public ::testing::TestWithParam<SpanCase>
{
};

// A null QString leaves its cell missing, while an empty string would still create the cell; the
// one row's cells are what AppendHtmlRow writes.
std::unique_ptr<CPrintTable> TableOf(int kind, const std::vector<QString> &cells)
{
    auto table = std::make_unique<CPrintTable>(int(cells.size()), 1000, kind);
    CPrintTableRow *row = table->AddRow();
    for (int i = 0; i < int(cells.size()); ++i)
        if (!cells[size_t(i)].isNull())
            row->SetCellText(i, cells[size_t(i)]);
    return table;
}

// Spans are computed for a widest table of the given column count, so a width equal to the table's
// own count means no stretching.
QString RowOf(const CPrintTable &table, int width)
{
    QString body;
    AppendHtmlRow(body, table, 0, HtmlColumnSpans(table.m_kind, table.GetColumnCount(), width), thePrintStyles);
    return body;
}

} // namespace

TEST_P(HtmlColumnSpansTest, FillTheWidestTable)
{
    const SpanCase &c = GetParam();
    EXPECT_EQ(HtmlColumnSpans(c.kind, c.columns, c.width), c.spans);
}

// With kind 0, 3 columns over 6 get 2 each, and 4 over 6 leave a remainder of 2 that the first
// column takes (3, 1, 1, 1). Kind 14 instead gives its later columns the extra (1, 3, 3 over 7).
// Kinds 13 and 2 with one column keep span 1, and kind 0 with one column spans all 6.
INSTANTIATE_TEST_SUITE_P(Kinds, HtmlColumnSpansTest,
                         ::testing::Values(SpanCase{0, 3, 6, {2, 2, 2}}, SpanCase{0, 6, 6, {1, 1, 1, 1, 1, 1}},
                                           SpanCase{0, 4, 6, {3, 1, 1, 1}}, SpanCase{2, 4, 6, {3, 1, 1, 1}},
                                           SpanCase{14, 3, 7, {1, 3, 3}}, SpanCase{2, 1, 6, {1}},
                                           SpanCase{12, 5, 6, {2, 1, 1, 1, 1}}, SpanCase{13, 2, 6, {1, 1}},
                                           SpanCase{0, 1, 6, {6}}));

TEST(HtmlExport, NumbersAreWrittenWithACommaAndTextsAsStrings)
{
    struct Case
    {
        const char *text;
        bool number;
    };
    // A leading minus and one dot or comma make a number, and empty text counts as one. A trailing
    // dot, a second separator, an inner minus or a letter make it text.
    for (const Case &c : {Case{"1.5", true}, Case{"-12", true}, Case{"", true}, Case{"12,5", true}, Case{"1.", false},
                          Case{"1.2.3", false}, Case{"1-2", false}, Case{"1,2.3", false}, Case{"a1", false}})
        EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text)), c.number) << c.text;

    const auto table = TableOf(0, {QStringLiteral("1.5"), QStringLiteral("1.2.3")});
    // The number's dot is written as a comma, and only the text cell carries the x:str attribute
    // that keeps a spreadsheet from reading it as a number.
    EXPECT_EQ(RowOf(*table, 2).toStdString(), "<tr><td class='xl_NORMAL'>1,5</td>"
                                              "<td class='xl_NORMAL' x:str='1.2.3'>1.2.3</td></tr>");
}

TEST(HtmlExport, TextsAreEscapedAndMissingCellsWidenTheirLeftNeighbour)
{
    // Cells 1 and 2 are missing, so cell 0 spans 1 + 2 = 3 columns. The row's text colour goes on
    // every cell, the background only on cell 3.
    auto table = TableOf(0, {QStringLiteral("a<b & 'c'"), QString(), QString(), QStringLiteral("x")});
    table->GetRow(0)->m_textColor = 0x0000FF; // red in COLORREF order
    // COLORREF holds 0x00BBGGRR, so 0x102030 has red 0x30, green 0x20 and blue 0x10 and is written
    // as #302010.
    table->GetRow(0)->GetCell(3)->m_backColor = 0x102030;
    EXPECT_EQ(RowOf(*table, 4).toStdString(),
              "<tr><td style='color:#ff0000;' class='xl_NORMAL' colspan='3' "
              "x:str='a&lt;b &amp; &#39;c&#39;'>a&lt;b &amp; &#39;c&#39;</td>"
              "<td style='color:#ff0000;background-color:#302010;' class='xl_NORMAL' x:str='x'>x</td></tr>");
}

TEST(HtmlExport, KindTwelveMergesTheFirstCellsIntoTwo)
{
    const auto table = TableOf(12, {QStringLiteral("1."), QStringLiteral("A"), QStringLiteral("Darbs"),
                                    QStringLiteral("drop"), QStringLiteral("5")});
    const QString row = RowOf(*table, 6);
    // "1." + "A", then the name spans its own and the two emptied columns.
    EXPECT_TRUE(row.startsWith(QStringLiteral("<tr><td class='xl_NORMAL' colspan='2' x:str='1.A'>1.A</td>")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("colspan='3' x:str='Darbs'>Darbs</td>"))) << row.toStdString();
    EXPECT_FALSE(row.contains(QStringLiteral("drop")));
    EXPECT_TRUE(row.endsWith(QStringLiteral(">5</td></tr>")));
    // The table itself is left as built.
    EXPECT_EQ(table->GetRow(0)->GetCell(3)->m_text, QStringLiteral("drop"));
}

TEST(HtmlExport, BodyStretchesEveryTableOverTheWidest)
{
    CPrintTableArray tables;
    tables.push_back(TableOf(0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    tables.push_back(TableOf(0, {"1", "2", "3", "4", "5", "6"}));
    // The widest table has 6 columns, so each of the 3 cells of the first table gets colspan 2 and
    // the second none: 3 colspans and 3 + 6 = 9 cells, all in one table.
    const QString body = BuildHtmlBody(tables, thePrintStyles);
    EXPECT_TRUE(body.startsWith(QStringLiteral("<table><tr><td class='xl_NORMAL' colspan='2'")));
    EXPECT_EQ(body.count(QStringLiteral("colspan='2'")), 3);
    EXPECT_EQ(body.count(QStringLiteral("<td")), 9);
    EXPECT_TRUE(body.endsWith(QStringLiteral("</tr></table>")));
}

TEST(HtmlExport, HeaderEscapesGiveEachSpecialCharacterOneBackslash)
{
    // Dots, brackets, backslashes and the listed punctuation get a backslash in front, while
    // quotes become hexadecimal escapes.
    EXPECT_EQ(EscapeHeaderText(QStringLiteral("Nr. (7)")), QStringLiteral("Nr\\. \\(7\\)"));
    EXPECT_EQ(EscapeHeaderText(QStringLiteral("a\\b")), QStringLiteral("a\\\\b"));
    EXPECT_EQ(EscapeHeaderText(QStringLiteral("\"x\" 'y'")), QStringLiteral("\\0022x\\0022 \\0027y\\0027"));
    EXPECT_EQ(EscapeHeaderText(QStringLiteral("!@#[]{};:,/")), QStringLiteral("\\!\\@\\#\\[\\]\\{\\}\\;\\:\\,\\/"));
}

TEST(HtmlExport, CharactersOutsideTheCodePageBecomeReferences)
{
    // The five Cyrillic letters have no place in the code page and become five decimal character
    // references. Ā and € are in it and decode back unchanged.
    const QByteArray bytes = EncodeWindows1257(QStringLiteral("Ābele Смета €"));
    EXPECT_TRUE(bytes.contains("&#1057;&#1084;&#1077;&#1090;&#1072;")) << bytes.constData();
    QStringDecoder decoder("windows-1257");
    const QString back = decoder.decode(bytes);
    EXPECT_TRUE(back.startsWith(QStringLiteral("Ābele "))) << back.toStdString();
    EXPECT_TRUE(back.endsWith(QStringLiteral(" €")));
    EXPECT_EQ(EncodeWindows1257(QStringLiteral("plain")), QByteArray("plain"));
}

TEST(HtmlExport, TemplatePlaceholdersAreFilled)
{
    const QString text = FillExportTemplate(
        QStringLiteral(
            "VR_VELM_ENCODING|VR_VELM_HEADER_LEFT|VR_VELM_HEADER_RIGHT|VR_VELM_FOOTER_LEFT|VR_VELM_PREFIXVR_VELM_BODY"),
        QStringLiteral("L"), QStringLiteral("R"), QStringLiteral("F"), QStringLiteral("<table></table>"));
    // The encoding placeholder becomes windows-1257, and the prefix placeholder is replaced by
    // nothing, so the body follows the bar directly.
    EXPECT_EQ(text, QStringLiteral("windows-1257|L|R|F|<table></table>"));
}
