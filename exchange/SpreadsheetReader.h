#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One worksheet's cells as text, rows and columns from 0. Numbers are in
// their shortest decimal form with a point, booleans "1"/"0", dates
// "d.m.yyyy". Only the cells that hold a text are kept: a sheet formatted
// out to its far edge, or a CSV file of bare separators, costs no more
// than the texts it holds.
class CSheetCells
{
public:
    // One past the last row (column) that holds a text.
    int RowCount() const { return m_rowCount; }
    int ColumnCount() const { return m_columnCount; }
    qsizetype CellCount() const { return qsizetype(m_cells.size()); }
    // Empty where the sheet holds nothing.
    QString Cell(int row, int column) const;
    // The row's texts up to its last one.
    QStringList Row(int row) const;

    // Reading row after row: the texts of one row, found once, then read
    // by column without a search through the whole sheet per cell.
    class CRowCursor
    {
    public:
        explicit CRowCursor(const CSheetCells &cells) : m_cells(cells) {}
        void SetRow(int row);
        // Empty where the row holds nothing.
        QStringView Cell(int column) const;

    private:
        const CSheetCells &m_cells;
        size_t m_begin = 0, m_end = 0;
    };

    // For the reader: cells in any order, an empty text is not kept, and a
    // later cell at the same place replaces the earlier. Finish before use.
    void Add(int row, int column, const QString &text);
    void Finish();

private:
    struct Entry
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Entry> m_cells;
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_sorted = true;
};

// What an outside file may hold before it is refused.
struct CSpreadsheetLimits
{
    int maxEntries = 2000;
    int64_t maxEntrySize = 256ll << 20;
    int64_t maxTotalSize = 1024ll << 20;
    // Cells holding a text, in one sheet.
    int64_t maxCells = 3000000;
    // A part that inflates to more than this many times its packed size is
    // refused once it has passed ratioGrace bytes.
    int64_t maxRatio = 100;
    int64_t ratioGrace = 1ll << 20;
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
