/*
 * Turns an XLSX or CSV file into text grids, one per sheet, each held as a sparse list of cells
 * sorted by row and column. Open looks at the file's first bytes. It refuses the compound format,
 * unpacks an XLSX zip through libarchive under the count, size and ratio limits, or decodes a CSV
 * file's bytes into text. Either way it records the sheet names, and any failure goes through
 * Fail, which clears them. ReadSheet then parses one sheet, passing each non-empty text to
 * CSheetCells::Add and calling Finish, so Cell, Row and the row cursor see one entry per place in
 * (row, column) order. Open must succeed before ReadSheet has a sheet to read.
 */
#include "exchange/SpreadsheetReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <iconv.h>
#include <map>
#include <pugixml.hpp>

namespace {

// The grid of a worksheet: no cell lies beyond it.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

} // namespace

// Binary search over entries ordered by (row, column), so Finish must have run; a place with no
// entry yields a null string.
QString CSheetCells::Cell(int row, int column) const
{
    const auto it =
        std::lower_bound(m_cells.begin(), m_cells.end(), std::pair(row, column),
                         [](const Entry &e, const std::pair<int, int> &at) { return std::pair(e.row, e.column) < at; });
    return it != m_cells.end() && it->row == row && it->column == column ? it->text : QString();
}

// Finds the row's first entry by row alone, then pads with empty strings for each column gap:
// texts at columns 0 and 3 give four items, the middle two empty; a row with no entries gives an
// empty list.
QStringList CSheetCells::Row(int row) const
{
    const auto first =
        std::lower_bound(m_cells.begin(), m_cells.end(), row, [](const Entry &e, int r) { return e.row < r; });
    QStringList texts;
    for (auto it = first; it != m_cells.end() && it->row == row; ++it) {
        while (texts.size() < it->column)
            texts.append(QString());
        texts.append(it->text);
    }
    return texts;
}

// The cursor's window is the half-open entry range [m_begin, m_end) of one row.
void CSheetCells::CRowCursor::SetRow(int row)
{
    const std::vector<Entry> &cells = m_cells.m_cells;
    // Rows are mostly read in order: the next one starts where this ended.
    size_t begin = std::min(m_end, cells.size());
    // The old end is a valid start when the entry before it lies in an earlier row and the entry
    // at it lies in this row or a later one; that holds for the next row, or a later one when the
    // rows between hold nothing, while going back or skipping rows that hold entries falls to a
    // binary search.
    const bool follows = (begin == 0 || cells[begin - 1].row < row) && (begin == cells.size() || cells[begin].row >= row);
    if (!follows)
        begin = size_t(std::lower_bound(cells.begin(), cells.end(), row, [](const Entry &e, int r) { return e.row < r; }) -
                       cells.begin());
    // A row with no entries leaves end equal to begin, so Cell returns empty for every column.
    size_t end = begin;
    while (end < cells.size() && cells[end].row == row)
        ++end;
    m_begin = begin;
    m_end = end;
}

// Searches by column only inside the row's window, which relies on the entries of one row being
// sorted by column.
QStringView CSheetCells::CRowCursor::Cell(int column) const
{
    const std::vector<Entry> &cells = m_cells.m_cells;
    const auto end = cells.begin() + qsizetype(m_end);
    const auto it = std::lower_bound(cells.begin() + qsizetype(m_begin), end, column,
                                     [](const Entry &e, int c) { return e.column < c; });
    return it != end && it->column == column ? QStringView(it->text) : QStringView();
}

// Empty texts are dropped, so the counts reflect only cells that hold text. Any cell that does not
// come strictly after the last one in (row, column) order, a repeat of the same place included,
// clears m_sorted so that Finish sorts and merges.
void CSheetCells::Add(int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_cells.empty() && std::pair(row, column) <= std::pair(m_cells.back().row, m_cells.back().column))
        m_sorted = false;
    m_cells.push_back({row, column, text});
    // One past the highest index seen, so the counts are right whatever order cells arrive in.
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columnCount = std::max(m_columnCount, column + 1);
}

void CSheetCells::Finish()
{
    if (m_sorted)
        return;
    const auto before = [](const Entry &a, const Entry &b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    };
    // A stable sort keeps the cells at one place in the order they were added, which lets the
    // merge below keep the last of them.
    std::stable_sort(m_cells.begin(), m_cells.end(), before);
    // Of cells at one place the last one read counts.
    std::vector<Entry> unique;
    unique.reserve(m_cells.size());
    for (Entry &e : m_cells) {
        if (!unique.empty() && unique.back().row == e.row && unique.back().column == e.column)
            unique.back() = std::move(e);
        else
            unique.push_back(std::move(e));
    }
    m_cells = std::move(unique);
    m_sorted = true;
}

namespace {

// Old-style spreadsheet files (compound documents) start so.
const char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Tries a leading three-byte marker, which is dropped, then strict UTF-8, then iconv from the
// named code page; when iconv cannot be opened every byte is taken as Latin-1.
QString DecodeCsv(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: the Baltic Windows code page of older files.
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1257");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    // Room for three output bytes per input byte, the most the replacement mark below takes.
    QByteArray out(bytes.size() * 3 + 4, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
        // An unassigned byte becomes a replacement mark; reading goes on.
        ++in;
        --inLeft;
        // The mark is written only while there is room; the bad byte is skipped either way.
        if (outLeft >= 3) {
            memcpy(dst, "\xEF\xBF\xBD", 3);
            dst += 3;
            outLeft -= 3;
        }
    }
    iconv_close(cd);
    // Only the bytes actually written are kept for the conversion to QString.
    out.truncate(int(dst - out.data()));
    return QString::fromUtf8(out);
}

// Counts semicolons, commas and tabs outside quotes on the first line only; a line break inside
// quotes does not end that line. Tabs win only when they outnumber both others and commas only
// when they outnumber semicolons, so 2 commas and 2 semicolons, or a line with none, give ';'.
QChar CsvSeparator(const QString &text)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    if (tabs > semicolons && tabs > commas)
        return u'\t';
    if (commas > semicolons)
        return u',';
    return u';';
}

// Cells go straight into the sheet: empty fields and empty lines cost
// nothing. False with an error text when a limit is met.
bool ParseCsv(const QString &text, const CSpreadsheetLimits &limits, CSheetCells &cells, QString &error)
{
    const QChar separator = CsvSeparator(text);
    int row = 0, column = 0;
    QString field;
    bool quoted = false;
    // Closes the current field: a non-empty one is checked against the grid and the cell limit and
    // then added. The column advances even for an empty field, so in a;;b the b lands in column 2.
    const auto endField = [&] {
        if (!field.isEmpty()) {
            if (row >= kSheetRows || column >= kSheetColumns) {
                error = QStringLiteral("The file holds more rows or columns than a worksheet.");
                return false;
            }
            if (cells.CellCount() >= limits.maxCells) {
                error = QStringLiteral("The file holds too many cells.");
                return false;
            }
            cells.Add(row, column, field);
            field.clear();
        }
        ++column;
        return true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Inside quotes a doubled quote is one literal quote and any other quote ends the quoting;
        // separators and line breaks are kept as text.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting anywhere in a field, not only at its start, and is not kept
        // itself: a"b;c" yields the single text ab;c.
        if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            if (!endField())
                return false;
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair is one line break, and a lone CR or LF also ends the row; an empty line
            // still moves the row number on.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            if (!endField())
                return false;
            ++row;
            column = 0;
        } else {
            field += c;
        }
    }
    // Closes the last field even without a trailing line break; a final line break leaves an empty
    // field, which adds nothing.
    return endField();
}

QString NumberText(double value)
{
    // Fifteen significant digits in the shorter of fixed and exponent form, so 0.1 stays 0.1 and
    // 1e20 comes out as 1e+20.
    return QString::number(value, 'g', 15);
}

// A number format shows a date when it has day, month or year letters
// outside quotes, brackets and escapes.
bool IsDateFormatCode(const QString &code)
{
    // One pass: quotes toggle a literal span, a backslash skips the next character, and brackets
    // nest with a floor of zero. So [Red]0.00 and 0\d are not dates, while dd.mm.yyyy is.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!bracket && (c == u'd' || c == u'D' || c == u'y' || c == u'Y' || c == u'm' || c == u'M'))
            return true;
    }
    return false;
}

bool IsBuiltInDateFormat(int id)
{
    // Ids of formats that a workbook uses without listing them; a listed custom format of the same
    // id takes precedence in OpenXlsx.
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

QString DateText(double serial)
{
    // Whole days counted from the code's day zero, with any fraction of a day cut off; day and
    // month are not zero-padded.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(serial));
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Resolves a relationship target against the folder of the part that
// names it; empty when it leaves the package.
QString ResolvePart(const QString &base, const QString &target)
{
    // A target starting with '/' is taken from the package root, any other starts in base.
    // Climbing above the root gives empty: base xl with ../../x is refused, while
    // worksheets/sheet1.xml gives xl/worksheets/sheet1.xml.
    QStringList parts = target.startsWith(u'/') ? QStringList() : base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
        } else {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

QString RunText(const pugi::xml_node &si)
{
    // A plain string has one `t`; rich text joins the `t` of its runs.
    QString text;
    // Children other than t and r are ignored.
    for (pugi::xml_node child : si.children()) {
        if (!strcmp(child.name(), "t"))
            text += QString::fromUtf8(child.text().get());
        else if (!strcmp(child.name(), "r"))
            text += QString::fromUtf8(child.child("t").text().get());
    }
    return text;
}

} // namespace

// Holds the unpacked XML parts by path, each sheet's part in workbook order, the shared strings
// that cells of type s index, and, for each cell style index, whether its number format shows a
// date.
struct CSpreadsheetReader::CXlsx
{
    std::map<QString, QByteArray> parts;
    QStringList sheetParts;
    QStringList sharedStrings;
    std::vector<bool> dateStyles;
};

CSpreadsheetReader::CSpreadsheetReader(const CSpreadsheetLimits &limits) : m_limits(limits) {}

CSpreadsheetReader::~CSpreadsheetReader() = default;

// Clears everything Open could have set, so a failed Open never leaves an earlier file's sheets
// readable; it returns false for use in a direct return.
bool CSpreadsheetReader::Fail(const QString &text)
{
    m_sheetNames.clear();
    m_xlsx.reset();
    m_csvText.clear();
    m_isCsv = false;
    m_error = text;
    return false;
}

// Bijective base 26: n starts at column+1 and each step prepends the letter (n-1)%26. Column 27
// gives n=28, letter B, then n=1, letter A, so AB; a negative column gives empty.
QString CSpreadsheetReader::ColumnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// Reads leading letters in any case and stops at the first non-letter, ignoring the digits. AB12
// gives 1*26+2=28, minus one, so 27; no letters or a fourth letter gives -1.
int CSpreadsheetReader::ColumnOfReference(const QString &reference)
{
    int column = 0, letters = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? column - 1 : -1;
}

bool CSpreadsheetReader::Open(const QString &path)
{
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("The file cannot be opened: %1").arg(file.errorString()));
    // peek leaves the read position at the start, so readAll below still gets the whole file.
    const QByteArray head = file.peek(8);
    if (head.startsWith(QByteArray(kCompoundSignature, 8)))
        return Fail(QStringLiteral("The old binary spreadsheet format is not read; save the file as XLSX or CSV."));
    if (head.startsWith("PK")) {
        // Closed before libarchive opens the same path by name.
        file.close();
        return OpenXlsx(path);
    }
    // Text is read as CSV only when it is named so.
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("The file is neither a CSV nor an XLSX file."));
    // A CSV file is held to the single-part limit before it is read whole.
    if (file.size() > m_limits.maxEntrySize)
        return Fail(QStringLiteral("The file is too large."));
    return OpenCsv(file.readAll(), path);
}

bool CSpreadsheetReader::OpenCsv(const QByteArray &bytes, const QString &path)
{
    // Text with NUL bytes is no CSV file.
    if (bytes.contains('\0'))
        return Fail(QStringLiteral("The file is neither a CSV nor an XLSX file."));
    // Drops the XLSX parts of an earlier Open; the single sheet is named after the file without
    // its last suffix.
    m_xlsx.reset();
    m_isCsv = true;
    m_csvText = DecodeCsv(bytes);
    m_sheetNames = QStringList{QFileInfo(path).completeBaseName()};
    return true;
}

bool CSpreadsheetReader::OpenXlsx(const QString &path)
{
    // Fills a fresh CXlsx that replaces the current one only after every check has passed.
    auto xlsx = std::make_unique<CXlsx>();
    struct archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK) {
        archive_read_free(a);
        return Fail(QStringLiteral("The file is neither a CSV nor an XLSX file."));
    }
    int entries = 0;
    int64_t total = 0;
    QString error;
    struct archive_entry *entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        // Every entry counts toward maxEntries, the skipped ones too.
        if (++entries > m_limits.maxEntries) {
            error = QStringLiteral("The file holds too many parts.");
            break;
        }
        // Prefers the UTF-8 path name and falls back to the raw one.
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                                  : archive_entry_pathname(entry));
        // Only the XML parts are read; pictures and the like are skipped.
        if (!(name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))))
            continue;
        // A declared size is checked before anything is inflated; the loop below checks again on
        // the bytes actually read, since the size may not be declared.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > m_limits.maxEntrySize) {
            error = QStringLiteral("A part of the file is too large.");
            break;
        }
        QByteArray data;
        char buffer[65536];
        la_ssize_t got;
        // The packed bytes this part has taken from the file so far.
        const int64_t packedFrom = archive_filter_bytes(a, -1);
        while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0) {
            // total runs over all parts read, so maxTotalSize bounds the whole unpacked workbook.
            total += got;
            if (data.size() + got > m_limits.maxEntrySize || total > m_limits.maxTotalSize) {
                error = QStringLiteral("A part of the file is too large.");
                break;
            }
            data.append(buffer, int(got));
            // A part that inflates out of all proportion is a trap, not a sheet.
            const int64_t packed = std::max<int64_t>(1, archive_filter_bytes(a, -1) - packedFrom);
            // Applies only past ratioGrace bytes, and the packed count never drops below 1. With
            // the defaults, 2 MiB inflated from 16 KiB gives 128, more than 100, and is refused.
            if (data.size() > m_limits.ratioGrace && data.size() / packed > m_limits.maxRatio) {
                error = QStringLiteral("A part of the file is packed out of all proportion.");
                break;
            }
        }
        if (!error.isEmpty())
            break;
        // A negative result is a read error inside the part.
        if (got < 0) {
            error = QStringLiteral("The file is damaged.");
            break;
        }
        // A later entry with the same name replaces the earlier one.
        xlsx->parts[name] = data;
    }
    // A normal end leaves rc at EOF; anything else, with no error of this code's own, means the
    // headers could not be read.
    if (error.isEmpty() && rc != ARCHIVE_EOF && rc != ARCHIVE_OK)
        error = QStringLiteral("The file is neither a CSV nor an XLSX file.");
    archive_read_free(a);
    if (!error.isEmpty())
        return Fail(error);

    // Workbook: its sheets in order and their parts through its relationships.
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const auto workbook = xlsx->parts.find(workbookPart);
    const auto rels = xlsx->parts.find(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (workbook == xlsx->parts.end() || rels == xlsx->parts.end())
        return Fail(QStringLiteral("The file is neither a CSV nor an XLSX file."));
    pugi::xml_document relsDoc, bookDoc;
    if (!relsDoc.load_buffer(rels->second.constData(), size_t(rels->second.size())) ||
        !bookDoc.load_buffer(workbook->second.constData(), size_t(workbook->second.size())))
        return Fail(QStringLiteral("The file is damaged."));
    // Relationship ids map to targets, which are resolved against the xl folder.
    QHash<QString, QString> targets;
    for (pugi::xml_node rel : relsDoc.child("Relationships").children("Relationship"))
        targets.insert(QString::fromUtf8(rel.attribute("Id").value()),
                       QString::fromUtf8(rel.attribute("Target").value()));
    QStringList names;
    for (pugi::xml_node sheet : bookDoc.child("workbook").child("sheets").children("sheet")) {
        const QString target = targets.value(QString::fromUtf8(sheet.attribute("r:id").value()));
        const QString part = ResolvePart(QStringLiteral("xl"), target);
        // One sheet whose target is absent, leaves the package or lies outside xl fails the whole
        // Open.
        if (!part.startsWith(QLatin1String("xl/")) || !xlsx->parts.count(part))
            return Fail(QStringLiteral("A worksheet of the file is missing."));
        names << QString::fromUtf8(sheet.attribute("name").value());
        xlsx->sheetParts << part;
    }

    // Shared strings and styles are optional: an absent or unparsable part leaves its table empty,
    // so string cells read empty and no number is shown as a date.
    const auto strings = xlsx->parts.find(QStringLiteral("xl/sharedStrings.xml"));
    if (strings != xlsx->parts.end()) {
        pugi::xml_document doc;
        if (doc.load_buffer(strings->second.constData(), size_t(strings->second.size())))
            for (pugi::xml_node si : doc.child("sst").children("si"))
                xlsx->sharedStrings << RunText(si);
    }
    const auto styles = xlsx->parts.find(QStringLiteral("xl/styles.xml"));
    if (styles != xlsx->parts.end()) {
        pugi::xml_document doc;
        if (doc.load_buffer(styles->second.constData(), size_t(styles->second.size()))) {
            QHash<int, bool> customDates;
            for (pugi::xml_node fmt : doc.child("styleSheet").child("numFmts").children("numFmt"))
                customDates.insert(fmt.attribute("numFmtId").as_int(),
                                   IsDateFormatCode(QString::fromUtf8(fmt.attribute("formatCode").value())));
            // dateStyles is indexed by each xf's position, which is the s attribute a cell names.
            for (pugi::xml_node xf : doc.child("styleSheet").child("cellXfs").children("xf")) {
                const int id = xf.attribute("numFmtId").as_int();
                xlsx->dateStyles.push_back(customDates.contains(id) ? customDates.value(id) : IsBuiltInDateFormat(id));
            }
        }
    }
    m_isCsv = false;
    m_csvText.clear();
    m_xlsx = std::move(xlsx);
    m_sheetNames = names;
    return true;
}

bool CSpreadsheetReader::ReadSheet(int index, CSheetCells &cells)
{
    // Reset first, so every failure returns an empty sheet.
    cells = CSheetCells();
    if (index < 0 || index >= m_sheetNames.size()) {
        m_error = QStringLiteral("The worksheet is not in the file.");
        return false;
    }
    // CSV text is parsed anew on each call; index 0 is its only sheet.
    if (m_isCsv) {
        QString error;
        if (!ParseCsv(m_csvText, m_limits, cells, error)) {
            cells = CSheetCells();
            m_error = error;
            return false;
        }
        cells.Finish();
        return true;
    }
    // Open has checked that each sheet part is among the stored parts.
    const QByteArray &xml = m_xlsx->parts[m_xlsx->sheetParts[index]];
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()))) {
        m_error = QStringLiteral("The worksheet is damaged.");
        return false;
    }
    int nextRow = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        // A row number is checked before it is counted from 0: any int may
        // stand there.
        const pugi::xml_attribute number = row.attribute("r");
        if (number && (number.as_int() < 1 || number.as_int() > kSheetRows))
            continue;
        // A row without r follows the previous row; a row with r may jump ahead or back, and the
        // following rows count from it.
        const int r = number ? number.as_int() - 1 : nextRow;
        if (r >= kSheetRows)
            continue;
        nextRow = r + 1;
        int nextColumn = 0;
        for (pugi::xml_node c : row.children("c")) {
            const pugi::xml_attribute ref = c.attribute("r");
            // A cell without r takes the column after the previous cell; a bad reference, or one
            // beyond the grid, skips the cell without moving that column on.
            const int column = ref ? ColumnOfReference(QString::fromLatin1(ref.value())) : nextColumn;
            if (column < 0 || column >= kSheetColumns)
                continue;
            nextColumn = column + 1;
            const char *type = c.attribute("t").value();
            const char *v = c.child("v").text().get();
            QString value;
            if (!strcmp(type, "s")) {
                const int i = atoi(v);
                // An index outside the shared-string table reads empty.
                value = i >= 0 && i < m_xlsx->sharedStrings.size() ? m_xlsx->sharedStrings[i] : QString();
            } else if (!strcmp(type, "inlineStr")) {
                value = RunText(c.child("is"));
            } else if (!strcmp(type, "str")) {
                value = QString::fromUtf8(v);
            } else if (!strcmp(type, "b")) {
                // Any nonzero value reads as 1.
                value = atoi(v) ? QStringLiteral("1") : QStringLiteral("0");
            } else if (!strcmp(type, "e")) {
                // Error cells are never kept.
                continue;
            } else if (*v) {
                const double number = c.child("v").text().as_double();
                const int style = c.attribute("s").as_int();
                // A style index outside the style table is not a date.
                const bool date =
                    style >= 0 && style < int(m_xlsx->dateStyles.size()) && m_xlsx->dateStyles[size_t(style)];
                value = date ? DateText(number) : NumberText(number);
            }
            if (value.isEmpty())
                continue;
            // Reaching the limit drops the whole sheet rather than returning part of it.
            if (cells.CellCount() >= m_limits.maxCells) {
                cells = CSheetCells();
                m_error = QStringLiteral("The file holds too many cells.");
                return false;
            }
            cells.Add(r, column, value);
        }
    }
    cells.Finish();
    return true;
}
