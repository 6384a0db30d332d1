// Spreadsheets built to hurt: a sheet formatted out to its far edge, CSV
// files of bare separators, a package that inflates out of all proportion.
// Each runs in a child process under an address-space and a time limit.
#include "exchange/ImportEngine.h"
#include "exchange/SpreadsheetReader.h"
#include "importengine/SpreadsheetFixtures.h"
#include "platform/PluginLoader.h"

#include "common/BoundedChild.h"
#include "common/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sstream>
#include <zlib.h>

namespace {

// The import of the file through the default scenario, from the worksheet
// given (counted from 1) or the scenario's own.
QString ImportOf(const QString &file, const QByteArray &worksheet = {})
{
    ComPtr<IImportEngine> engine;
    EXPECT_EQ(CPluginLoader::Instance().CreateInstance(kClsidImportEngine, engine), S_OK);
    if (!engine || engine->SelectScenario(1) != S_OK)
        return QStringLiteral("no engine");
    QString xml;
    EXPECT_EQ(engine->GetScenarioParams(1, &xml), S_OK);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.toUtf8().constData()));
    pugi::xml_node params = doc.child("scenario_params");
    params.remove_attribute("file_path");
    params.append_attribute("file_path").set_value(file.toUtf8().constData());
    if (!worksheet.isEmpty()) {
        params.remove_attribute("worksheet");
        params.append_attribute("worksheet").set_value(worksheet.constData());
    }
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw);
    EXPECT_EQ(engine->SetScenarioParams(QString::fromStdString(text.str())), S_OK);
    pugi::xml_document result;
    if (engine->ImportData(&result) != S_OK)
        return QStringLiteral("failed");
    std::ostringstream out;
    result.child("import_data").print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// A heading, one row of work in the default estimate mapping, then rows that each hold
// only an empty formatted cell in the last column, as a sheet formatted out
// to its right edge has them.
TEST(HostileSheets, FarFormattedColumnIsReadSparse)
{
    if (!InBoundedChild()) {
        const QString path = MakeTestDir(QStringLiteral("far")) + QStringLiteral("/far.xlsx");
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        ASSERT_TRUE(book);
        lxw_format *grey = workbook_add_format(book);
        format_set_bg_color(grey, 0xDDDDDD);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Tāme");
        worksheet_write_string(sheet, 0, 2, "Nosaukums", nullptr);
        worksheet_write_number(sheet, 1, 0, 1, nullptr);
        worksheet_write_string(sheet, 1, 2, "Mūris", nullptr);
        worksheet_write_string(sheet, 1, 3, "m2", nullptr);
        worksheet_write_number(sheet, 1, 4, 10, nullptr);
        worksheet_write_number(sheet, 1, 5, 5, nullptr);
        for (lxw_row_t r = 2; r < 30000; ++r)
            worksheet_write_blank(sheet, r, 16383, grey);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        ASSERT_GT(QFileInfo(path).size(), 100 * 1024);
        ExpectPassesBounded({512ll << 20, 10}, path);
        return;
    }
    const QString path = BoundedChildArgument();
    CSpreadsheetReader reader;
    ASSERT_TRUE(reader.Open(path)) << qPrintable(reader.ErrorText());
    CSheetCells cells;
    ASSERT_TRUE(reader.ReadSheet(0, cells)) << qPrintable(reader.ErrorText());
    EXPECT_EQ(cells.Cell(1, 2), QStringLiteral("Mūris"));
    EXPECT_EQ(cells.Cell(29999, 16383), QString());
    EXPECT_EQ(ImportOf(path), QStringLiteral("<import_data><item type=\"0\" name=\"Mūris\" amount=\"10\" unit=\"m2\">"
                                             "<subitem type=\"32\" count=\"1\" price=\"5\"/></item></import_data>"));
}

// 40 MB of separators or line breaks hold no text: they cost nothing, and
// a row of work in front of them is read as it stands.
TEST(HostileSheets, CsvOfBareSeparatorsAndLineBreaks)
{
    if (!InBoundedChild()) {
        ExpectPassesBounded({512ll << 20, 20});
        return;
    }
    const QString dir = MakeTestDir(QStringLiteral("bare"));
    constexpr qsizetype kSize = 40ll << 20;
    struct Case
    {
        const char *name;
        QByteArray head;
        char filler;
    };
    const Case cases[] = {
        {"separators", {}, ';'},
        {"line_breaks", {}, '\n'},
        {"work_then_separators", "Mūris;10\n", ';'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".csv");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.head);
            const QByteArray block(1 << 20, c.filler);
            for (qsizetype written = 0; written < kSize; written += block.size())
                ASSERT_EQ(file.write(block), block.size());
        }
        CSpreadsheetReader reader;
        ASSERT_TRUE(reader.Open(path)) << qPrintable(reader.ErrorText());
        CSheetCells cells;
        ASSERT_TRUE(reader.ReadSheet(0, cells)) << qPrintable(reader.ErrorText());
        EXPECT_EQ(cells.Cell(0, 0), c.head.isEmpty() ? QString() : QStringLiteral("Mūris"));
        EXPECT_EQ(cells.Cell(0, 1), c.head.isEmpty() ? QString() : QStringLiteral("10"));
        EXPECT_EQ(cells.Cell(1, 0), QString());
        QFile::remove(path);
    }
}

// Past the limit of cells, or past a worksheet's grid, a file is refused
// with a text that says so.
TEST(HostileSheets, CellsPastTheLimitsAreRefused)
{
    const QString dir = MakeTestDir(QStringLiteral("limits"));
    QByteArray far = QByteArray(16384, ';') + "x\n";
    const QByteArray manyXml = "<worksheet><sheetData><row r='1'><c r='A1'><v>1</v></c><c r='B1'><v>2</v></c>"
                               "<c r='C1'><v>3</v></c></row><row r='2'><c r='A2'><v>4</v></c></row></sheetData>"
                               "</worksheet>";
    ASSERT_TRUE(WriteFixtureBytes(dir + QStringLiteral("/many.csv"), "1;2;3\n4\n"));
    ASSERT_TRUE(WriteFixtureBytes(dir + QStringLiteral("/far.csv"), far));
    ASSERT_TRUE(WriteZip(dir + QStringLiteral("/many.xlsx"), XlsxParts(manyXml)));
    CSpreadsheetLimits limits;
    limits.maxCells = 3;
    for (const char *name : {"many.csv", "far.csv", "many.xlsx"}) {
        SCOPED_TRACE(name);
        CSpreadsheetReader reader(limits);
        ASSERT_TRUE(reader.Open(dir + u'/' + QLatin1String(name))) << qPrintable(reader.ErrorText());
        CSheetCells cells;
        EXPECT_FALSE(reader.ReadSheet(0, cells));
        EXPECT_TRUE(reader.ErrorText().contains(QLatin1String("cells")) ||
                    reader.ErrorText().contains(QLatin1String("columns")))
            << qPrintable(reader.ErrorText());
        EXPECT_EQ(cells.Cell(0, 0), QString());
    }
    // Within the limits the same files read.
    limits.maxCells = 4;
    CSpreadsheetReader reader(limits);
    CSheetCells cells;
    ASSERT_TRUE(reader.Open(dir + QStringLiteral("/many.xlsx")));
    ASSERT_TRUE(reader.ReadSheet(0, cells));
    EXPECT_EQ(cells.Cell(1, 0), QStringLiteral("4"));
    EXPECT_EQ(cells.RowCount(), 2);
    EXPECT_EQ(cells.ColumnCount(), 3);
}

// Row numbers no sheet has, any int among them, are skipped without
// arithmetic on them; the rows around them read where they stand. A
// worksheet number below 1 is no worksheet.
TEST(HostileSheets, RowAndSheetNumbersOutsideTheFileAreSkipped)
{
    const QString dir = MakeTestDir(QStringLiteral("numbers"));
    QByteArray rows;
    for (const char *r : {"-2147483648", "-1", "0", "2147483647", "1048577", "99999999999", "x"})
        rows += "<row r='" + QByteArray(r) + "'><c t='inlineStr'><is><t>" + r + "</t></is></c></row>";
    rows += "<row r='2'><c r='C2' t='inlineStr'><is><t>M\xc5\xabris</t></is></c><c r='D2' t='inlineStr'><is><t>m2</t>"
            "</is></c><c r='E2'><v>10</v></c><c r='F2'><v>5</v></c></row>"
            "<row><c><v>3</v></c></row><row r='1048576'><c r='B1048576'><v>4</v></c></row>";
    const QString path = dir + QStringLiteral("/numbers.xlsx");
    ASSERT_TRUE(WriteZip(path, XlsxParts("<worksheet><sheetData>" + rows + "</sheetData></worksheet>")));
    CSpreadsheetReader reader;
    ASSERT_TRUE(reader.Open(path)) << qPrintable(reader.ErrorText());
    CSheetCells cells;
    ASSERT_TRUE(reader.ReadSheet(0, cells)) << qPrintable(reader.ErrorText());
    EXPECT_EQ(cells.Cell(0, 0), QString());
    EXPECT_EQ(cells.Cell(1, 2), QStringLiteral("Mūris"));
    EXPECT_EQ(cells.Cell(2, 0), QStringLiteral("3"));
    EXPECT_EQ(cells.Cell(1048575, 1), QStringLiteral("4"));
    EXPECT_EQ(cells.RowCount(), 1048576);

    const QString work = QStringLiteral("<import_data><item type=\"0\" name=\"Mūris\" amount=\"10\" unit=\"m2\">"
                                        "<subitem type=\"32\" count=\"1\" price=\"5\"/></item></import_data>");
    EXPECT_EQ(ImportOf(path, "1"), work);
    for (const char *worksheet : {"-2147483648", "0", "2", "2147483647"}) {
        SCOPED_TRACE(worksheet);
        EXPECT_EQ(ImportOf(path, worksheet), QStringLiteral("failed"));
    }
}

// A zip package written by hand: every part deflated alike.
class CBombWriter
{
public:
    explicit CBombWriter(const QString &path) : m_file(path) { m_ok = m_file.open(QIODevice::WriteOnly); }
    bool Ok() const { return m_ok; }

    void Add(const QString &name, const QByteArray &packed, quint32 crc, quint32 size)
    {
        const QByteArray n = name.toUtf8();
        m_central += Header(0x02014b50, n, packed.size(), crc, size, quint32(m_file.pos()));
        m_ok = m_ok && m_file.write(Header(0x04034b50, n, packed.size(), crc, size, 0)) > 0 &&
               m_file.write(packed) == packed.size();
        ++m_count;
    }
    bool Finish()
    {
        const quint32 at = quint32(m_file.pos());
        QByteArray end;
        Put32(end, 0x06054b50);
        Put16(end, 0), Put16(end, 0), Put16(end, m_count), Put16(end, m_count);
        Put32(end, quint32(m_central.size())), Put32(end, at), Put16(end, 0);
        return m_ok && m_file.write(m_central) == m_central.size() && m_file.write(end) == end.size();
    }

private:
    static void Put16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
    static void Put32(QByteArray &b, quint32 v) { Put16(b, quint16(v & 0xFFFF)), Put16(b, quint16(v >> 16)); }
    static QByteArray Header(quint32 signature, const QByteArray &name, qsizetype packed, quint32 crc, quint32 size,
                             quint32 offset)
    {
        const bool central = signature == 0x02014b50;
        QByteArray h;
        Put32(h, signature);
        if (central)
            Put16(h, 20);
        Put16(h, 20), Put16(h, 0), Put16(h, 8), Put16(h, 0), Put16(h, 0x21);
        Put32(h, crc), Put32(h, quint32(packed)), Put32(h, size);
        Put16(h, quint16(name.size())), Put16(h, 0);
        if (central) {
            Put16(h, 0), Put16(h, 0), Put16(h, 0), Put32(h, 0), Put32(h, offset);
        }
        return h + name;
    }

    QFile m_file;
    bool m_ok = false;
    QByteArray m_central;
    quint16 m_count = 0;
};

// 250 MB of blanks deflated, and their CRC.
QByteArray PackedBlanks(quint32 size, quint32 &crc)
{
    const QByteArray block(1 << 20, ' ');
    QByteArray packed;
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    crc = quint32(crc32(0, nullptr, 0));
    char out[1 << 16];
    for (quint32 done = 0; done < size; done += quint32(block.size())) {
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(block.size())));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
        z.avail_in = uInt(block.size());
        const bool last = done + quint32(block.size()) >= size;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return packed;
}

// A package of about a megabyte whose sheets each declare and inflate to
// 250 MB: refused after a few megabytes, in well under a second.
TEST(HostileSheets, PackageInflatingOutOfProportionIsRefusedEarly)
{
    if (!InBoundedChild()) {
        const QString path = MakeTestDir(QStringLiteral("bomb")) + QStringLiteral("/bomb.xlsx");
        constexpr quint32 kPart = 250u << 20;
        quint32 crc = 0;
        const QByteArray packed = PackedBlanks(kPart, crc);
        CBombWriter zip(path);
        ASSERT_TRUE(zip.Ok());
        for (int i = 1; i <= 5; ++i)
            zip.Add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), packed, crc, kPart);
        ASSERT_TRUE(zip.Finish());
        ASSERT_LT(QFileInfo(path).size(), 2 << 20);
        ExpectPassesBounded({512ll << 20, 5}, path);
        return;
    }
    CSpreadsheetReader reader;
    EXPECT_FALSE(reader.Open(BoundedChildArgument()));
    // Refused for its proportions, not as a damaged file.
    EXPECT_TRUE(reader.ErrorText().contains(QLatin1String("proportion"))) << qPrintable(reader.ErrorText());
    EXPECT_TRUE(reader.SheetNames().isEmpty());
}

} // namespace
