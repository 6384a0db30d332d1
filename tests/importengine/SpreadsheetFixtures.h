/*
 * Builds the files the import tests read. WriteXlsx turns sheets of typed cells into a workbook,
 * and WriteZip packs any named parts so a test can shape an unusual or broken package. XlsxParts
 * supplies the minimal parts of a one-sheet package, and WriteFixtureBytes writes raw bytes. Each
 * writer returns false on failure so the tests can assert on it.
 */
#pragma once

// Spreadsheets written by the tests: XLSX through an independent writer
// library, odd packages through libarchive's zip writer, CSV as bytes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <archive.h>
#include <archive_entry.h>
#include <utility>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

// One cell of a generated sheet: text, or a number, or a date (day number
// with the format "d.m.yyyy").
struct CFixtureDate
{
    // A day number written as a number in the d.m.yyyy format; the reader test gets 5.3.2024 back
    // from 45356.
    double serial;
};
using CFixtureCell = std::variant<std::monostate, QString, double, CFixtureDate>;
using CFixtureRows = std::vector<std::vector<CFixtureCell>>;

struct CFixtureSheet
{
    QString name;
    CFixtureRows rows;
};

// Vector indices become 0-based cells, and a monostate cell is skipped and left empty. One date
// format is shared by every sheet. The result reports whether workbook_close, which writes the
// file, succeeded.
inline bool WriteXlsx(const QString &path, const std::vector<CFixtureSheet> &sheets)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "d.m.yyyy");
    for (const CFixtureSheet &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
        for (size_t r = 0; r < sheet.rows.size(); ++r)
            for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const CFixtureCell &cell = sheet.rows[r][c];
                if (const QString *text = std::get_if<QString>(&cell))
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text->toUtf8().constData(), nullptr);
                else if (const double *number = std::get_if<double>(&cell))
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), *number, nullptr);
                else if (const CFixtureDate *day = std::get_if<CFixtureDate>(&cell))
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), day->serial, date);
            }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

inline bool WriteZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries)
{
    struct archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // On an open failure the handle is freed here, since no close will follow.
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    bool ok = true;
    for (const auto &[name, data] : entries) {
        struct archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, name.toUtf8().constData());
        archive_entry_set_size(e, data.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // After the first failed step, && skips writing later entries, but each entry is still
        // freed.
        ok = ok && archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, data.constData(), size_t(data.size())) == data.size();
        archive_entry_free(e);
    }
    // Close is evaluated before && so it runs even after a failed entry, and its result is joined
    // into ok.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

// The parts of a one-sheet package around the given sheet XML; a null
// shared-strings part is left out.
inline std::vector<std::pair<QString, QByteArray>> XlsxParts(const QByteArray &sheetXml,
                                                             const QByteArray &sharedStrings = QByteArray())
{
    // Tests edit these by position: index 2 is the relationships part and index 3 the sheet.
    std::vector<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), "<Types/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns:r='r'><sheets><sheet name='Lapa' sheetId='1' r:id='rId1'/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id='rId1' Target='worksheets/sheet1.xml'/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
    if (!sharedStrings.isNull())
        parts.push_back({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    return parts;
}

inline bool WriteFixtureBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file, and success needs every byte written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
