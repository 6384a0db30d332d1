#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One worksheet's cells as text, rows and columns from 0. Numbers are in
// their shortest decimal form with a point, booleans "1"/"0", dates
// "d.m.yyyy"; a cell beyond a row's end is empty.
struct CSheetCells
{
    std::vector<std::vector<QString>> rows;
    int columnCount = 0;

    QString Cell(int row, int column) const;
};

// What an outside file may hold before it is refused.
struct CSpreadsheetLimits
{
    int maxEntries = 2000;
    int64_t maxEntrySize = 256ll << 20;
    int64_t maxTotalSize = 1024ll << 20;
};

// Reads XLSX files (by their content) and CSV files (named .csv). A file that cannot
// be read leaves no sheets and an error text.
class CSpreadsheetReader
{
public:
    explicit CSpreadsheetReader(const CSpreadsheetLimits &limits = {});
    ~CSpreadsheetReader();

    bool Open(const QString &path);
    QStringList SheetNames() const { return m_sheetNames; }
    QString ErrorText() const { return m_error; }
    // False (with an error text) when the sheet index is not listed.
    bool ReadSheet(int index, CSheetCells &cells);

    // "A" for 0, "Z" for 25, "AA" for 26.
    static QString ColumnName(int column);
    // 0-based column of a cell reference such as "AB12"; -1 when none.
    static int ColumnOfReference(const QString &reference);

private:
    bool OpenCsv(const QByteArray &bytes, const QString &path);
    bool OpenXlsx(const QString &path);
    bool Fail(const QString &text);

    struct CXlsx;
    CSpreadsheetLimits m_limits;
    QStringList m_sheetNames;
    QString m_error;
    QString m_csvText;
    bool m_isCsv = false;
    std::unique_ptr<CXlsx> m_xlsx;
};
