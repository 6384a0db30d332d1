/*
 * Tests the spreadsheet reader directly: Open a path, list SheetNames, then ReadSheet by 0-based
 * index into CSheetCells, which return cells as text. XLSX cases use real workbooks or hand-built
 * zip packages, and CSV cases cover separators, quoting and encodings. The refusal cases check
 * that a failed Open leaves no sheet names and sets an error text. The column name helpers are
 * checked against each other.
 */
#include "exchange/SpreadsheetReader.h"
#include "importengine/SpreadsheetFixtures.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SpreadsheetReader, ReadsSheetsStringsNumbersDatesAndWideColumns)
{
    const QString path = MakeTestDir(QStringLiteral("reader")) + QStringLiteral("/book.xlsx");
    CFixtureRows rows(2);
    // The text "1,5" is kept as written, while day number 45356 reads back formatted as 5.3.2024.
    rows[0] = {QStringLiteral("Mūris ārā"), QStringLiteral("1,5"), 1.5, CFixtureDate{45356}};
    // Index 27 is column AB, which widens the sheet to 28 columns.
    rows[1].resize(28);
    rows[1][27] = QStringLiteral("AB šūna");
    ASSERT_TRUE(WriteXlsx(path, {{QStringLiteral("Tāme"), rows}, {QStringLiteral("Žurnāls"), {}}}));

    CSpreadsheetReader reader;
    ASSERT_TRUE(reader.Open(path)) << qPrintable(reader.ErrorText());
    EXPECT_EQ(reader.SheetNames(), (QStringList{QStringLiteral("Tāme"), QStringLiteral("Žurnāls")}));
    CSheetCells cells;
    ASSERT_TRUE(reader.ReadSheet(0, cells));
    EXPECT_EQ(cells.Cell(0, 0), QStringLiteral("Mūris ārā"));
    EXPECT_EQ(cells.Cell(0, 1), QStringLiteral("1,5"));
    EXPECT_EQ(cells.Cell(0, 2), QStringLiteral("1.5"));
    EXPECT_EQ(cells.Cell(0, 3), QStringLiteral("5.3.2024"));
    EXPECT_EQ(cells.Cell(1, CSpreadsheetReader::ColumnOfReference(QStringLiteral("AB2"))), QStringLiteral("AB šūna"));
    EXPECT_EQ(cells.ColumnCount(), 28);
    // Only indexes 0 and 1 exist.
    EXPECT_FALSE(reader.ReadSheet(2, cells));
}

TEST(SpreadsheetReader, InlineAndRichStringsBooleansAndCellsWithoutReferences)
{
    const QString path = MakeTestDir(QStringLiteral("odd")) + QStringLiteral("/odd.xlsx");
    // The cell without r follows B1 into column C, and the row without r becomes row 2 with its
    // bare cell in column A. Shared string 0 has two runs that join into one text, and the boolean
    // 1 reads as "1".
    const QByteArray sheet = "<worksheet><sheetData>"
                             "<row r='1'><c r='A1' t='inlineStr'><is><t>iekšā</t></is></c><c r='B1' t='s'><v>0</v></c>"
                             "<c t='b'><v>1</v></c></row>"
                             "<row><c><v>7</v></c></row>"
                             "</sheetData></worksheet>";
    const QByteArray strings = "<sst><si><r><t>bag</t></r><r><t>āts</t></r></si></sst>";
    ASSERT_TRUE(WriteZip(path, XlsxParts(sheet, strings)));
    CSpreadsheetReader reader;
    ASSERT_TRUE(reader.Open(path)) << qPrintable(reader.ErrorText());
    CSheetCells cells;
    ASSERT_TRUE(reader.ReadSheet(0, cells));
    EXPECT_EQ(cells.Cell(0, 0), QStringLiteral("iekšā"));
    EXPECT_EQ(cells.Cell(0, 1), QStringLiteral("bagāts"));
    EXPECT_EQ(cells.Cell(0, 2), QStringLiteral("1"));
    EXPECT_EQ(cells.Cell(1, 0), QStringLiteral("7"));
}

TEST(SpreadsheetReader, CsvSeparatorsQuotingAndEncodings)
{
    const QString dir = MakeTestDir(QStringLiteral("csv"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList firstRow;
        QString secondRowFirst;
    };
    // The separator is found per file: ";" in the first case, "," in the second, and tab in the
    // third, where ";" stays text. A BOM is dropped, and CRLF ends a row. Quotes may hold
    // separators and newlines, and doubled quotes give one quote. The sheet name is the file's
    // base name, and a null secondRowFirst means the file has only one row.
    const Case cases[] = {
        {"semicolon_bom",
         "\xEF\xBB\xBF"
         "Nr;\"Nosaukums; ar \"\"pēdiņām\"\"\";3,5\r\n2;x;y",
         {"Nr", "Nosaukums; ar \"pēdiņām\"", "3,5"},
         "2"},
        {"comma", "a,\"b\nc\",d\ne", {"a", "b\nc", "d"}, "e"},
        {"tab", "a\tb;c\t1", {"a", "b;c", "1"}, QString()},
        // "Šķūnis" in the Baltic Windows code page.
        {"cp1257",
         "\xD0\xED\xFB"
         "nis;1",
         {QStringLiteral("Šķūnis"), "1"},
         QString()},
    };
    for (const Case &c : cases) {
        const QString path = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".csv");
        ASSERT_TRUE(WriteFixtureBytes(path, c.bytes));
        CSpreadsheetReader reader;
        ASSERT_TRUE(reader.Open(path)) << c.name;
        EXPECT_EQ(reader.SheetNames(), QStringList{QLatin1String(c.name)}) << c.name;
        CSheetCells cells;
        ASSERT_TRUE(reader.ReadSheet(0, cells));
        EXPECT_EQ(cells.Row(0), c.firstRow) << c.name;
        EXPECT_EQ(cells.Cell(1, 0), c.secondRowFirst) << c.name;
    }
}

TEST(SpreadsheetReader, RefusesWhatItCannotOrMustNotRead)
{
    const QString dir = MakeTestDir(QStringLiteral("refused"));
    const QByteArray sheet = "<worksheet><sheetData><row r='1'><c r='A1'><v>1</v></c></row></sheetData></worksheet>";
    // Each package breaks one rule. In the first the sheet part is removed. In the second the
    // relationship target climbs out of xl/ to an entry that does exist. In the third an extra
    // 5000-byte entry exceeds the 4000 limit set below.
    auto missingSheet = XlsxParts(sheet);
    missingSheet.erase(missingSheet.begin() + 3);
    auto outside = XlsxParts(sheet);
    outside[2].second = "<Relationships><Relationship Id='rId1' Target='../../etc/sheet1.xml'/></Relationships>";
    outside.push_back({QStringLiteral("etc/sheet1.xml"), sheet});
    auto big = XlsxParts(sheet);
    big.push_back({QStringLiteral("xl/big.xml"), QByteArray(5000, 'x')});

    ASSERT_TRUE(WriteZip(dir + QStringLiteral("/missing.xlsx"), missingSheet));
    ASSERT_TRUE(WriteZip(dir + QStringLiteral("/outside.xlsx"), outside));
    ASSERT_TRUE(WriteZip(dir + QStringLiteral("/big.xlsx"), big));
    ASSERT_TRUE(WriteFixtureBytes(dir + QStringLiteral("/old.xls"),
                           QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0')));
    // CSV content under a .txt name is refused like the rest.
    ASSERT_TRUE(WriteFixtureBytes(dir + QStringLiteral("/notes.txt"), "a;b;c\n"));

    CSpreadsheetLimits limits;
    limits.maxEntrySize = 4000;
    for (const char *name : {"missing.xlsx", "outside.xlsx", "big.xlsx", "old.xls", "notes.txt", "absent.csv"}) {
        CSpreadsheetReader reader(limits);
        EXPECT_FALSE(reader.Open(dir + u'/' + QLatin1String(name))) << name;
        EXPECT_TRUE(reader.SheetNames().isEmpty()) << name;
        EXPECT_FALSE(reader.ErrorText().isEmpty()) << name;
    }
    // The same package within the limits reads.
    CSpreadsheetReader reader;
    EXPECT_TRUE(reader.Open(dir + QStringLiteral("/big.xlsx")));
}

TEST(SpreadsheetReader, ColumnNames)
{
    // Column 0 is A. There are 26 one-letter names and 676 two-letter names, so 701 is ZZ and 702
    // is AAA.
    const std::pair<int, const char *> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},
                                                  {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto &[column, name] : cases) {
        EXPECT_EQ(CSpreadsheetReader::ColumnName(column), QLatin1String(name));
        EXPECT_EQ(CSpreadsheetReader::ColumnOfReference(QLatin1String(name) + QStringLiteral("12")), column);
    }
}

} // namespace
