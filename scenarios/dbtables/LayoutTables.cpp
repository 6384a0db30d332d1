/*
 * Turns a layout from the plug-in's string table into print tables and tidies them once they are
 * filled. AddLayoutTables reads the title piece and the header rows and creates the title table
 * and the data table. LayoutColumnMap gives report builders the cell position of each column id.
 * RemoveEmptyColumns, called after the body rows are added, compacts the data table. SplitLayout
 * and LeadingInt do all the parsing of the pieces.
 */
#include "scenarios/dbtables/LayoutTables.h"

#include "platform/StringTable.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "scenarios/common/TableReportBase.h"

namespace {
// Table kinds the HTML export tells apart: the title and the data table.
constexpr int kTitleTableKind = 10;
constexpr int kDataTableKind = 11;

// Trims the text, then reads an optional sign and the digits after it, ignoring the rest. For
// example, " 25mm" gives 25, "-3x" gives -3, and "", "-" or "abc" give 0.
int LeadingInt(const QString &text)
{
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    if (end < trimmed.size() && (trimmed[0] == QLatin1Char('-') || trimmed[0] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

int PageWidth(const CTableReportBase &report)
{
    // Returns 0 when the report has no input parameters or no page rectangle.
    return report.pInParam && report.pInParam->pPageRect ? report.pInParam->pPageRect->width() : 0;
}
} // namespace

QStringList SplitLayout(const QString &text, QChar separator)
{
    // Both "a/b/" and "a/b" give a and b. An empty text gives no pieces, while inner empty pieces,
    // as in "a//b", are kept.
    QStringList pieces = text.split(separator);
    if (!pieces.isEmpty() && pieces.back().isEmpty())
        pieces.removeLast();
    return pieces;
}

std::map<int, int> LayoutColumnMap(unsigned layoutId, int minParts, std::map<int, QString> *fourthParts)
{
    std::map<int, int> map;
    if (fourthParts)
        fourthParts->clear();
    const QStringList specs = SplitLayout(LoadString(layoutId + 1), QLatin1Char('/'));
    // i counts every spec, skipped ones too, so the mapped position matches the cell index of the
    // data table built from the same string. A repeated id keeps its last position.
    for (int i = 0; i < specs.size(); ++i) {
        const QStringList parts = SplitLayout(specs[i], QLatin1Char('_'));
        // Example with minParts 4: "7_Name_40_name" maps id 7 to i and stores "name", while
        // "7_Name_40" is skipped.
        if (parts.size() < minParts || parts.isEmpty())
            continue;
        const int id = LeadingInt(parts[0]);
        map[id] = i;
        if (fourthParts && parts.size() > 3)
            (*fourthParts)[id] = parts[3];
    }
    return map;
}

CPrintTable *AddLayoutTables(CTableReportBase &report, unsigned layoutId, std::vector<bool> &alwaysShown)
{
    alwaysShown.clear();
    const QStringList pieces = SplitLayout(LoadString(layoutId), QLatin1Char('/'));
    if (pieces.size() < 3)
        return nullptr;
    const int width = PageWidth(report);

    CPrintTable *title = report.AddTable(1, width, kTitleTableKind);
    if (!title)
        return nullptr;
    CPrintTableRow *titleRow = title->AddRow();
    titleRow->m_style = PrintStyle::TITLE;
    titleRow->SetCellText(0, pieces[2]);

    // Piece 3 gives the number of header rows, at least 1. A missing piece, "0" or a non-numeric
    // text all give one row.
    const int headerRows = pieces.size() > 3 ? std::max(1, LeadingInt(pieces[3])) : 1;
    CPrintTable *data = nullptr;
    for (int h = 0; h < headerRows; ++h) {
        const QStringList specs = SplitLayout(LoadString(layoutId + 1 + h), QLatin1Char('/'));
        if (!data) {
            // The first header row fixes the column count. Later header rows only fill cells up to
            // that count.
            data = report.AddTable(int(specs.size()), width, kDataTableKind);
            if (!data)
                return nullptr;
            data->m_noGrid = 0;
            data->m_defaultStyle = PrintStyle::ITEM_RIGHT;
            alwaysShown.assign(specs.size(), false);
        }
        CPrintTableRow *row = data->AddRow();
        row->m_style = PrintStyle::ITEM_TITLE;
        row->m_kind = kRowKindHeader;
        // m_isHeader follows the repeat-table-header print option for these rows.
        row->m_isHeader = report.printSettings.opt_prn_repeat_table_header ? 1 : 0;
        for (int c = 0; c < specs.size() && c < data->GetColumnCount(); ++c) {
            const QStringList parts = SplitLayout(specs[c], QLatin1Char('_'));
            row->SetCellText(c, parts.value(1));
            // Every header row with a third part sets the column width, so a later row overrides
            // an earlier one.
            if (parts.size() > 2)
                data->SetColumnWidth(c, LeadingInt(parts[2]));
            // Only the first header row decides which columns are always shown.
            if (h == 0 && parts.size() > 3)
                alwaysShown[size_t(c)] = true;
        }
    }
    if (!data)
        return nullptr;

    // The number row is always marked as a header and numbers the columns from 1, for example 1,
    // 2, 3 for three columns.
    CPrintTableRow *numbers = data->AddRow();
    numbers->m_style = PrintStyle::ITEM_TITLE_LN_B;
    numbers->m_kind = kRowKindHeader;
    numbers->m_isHeader = 1;
    for (int c = 0; c < data->GetColumnCount(); ++c)
        numbers->SetCellText(c, QString::number(c + 1));
    return data;
}

void RemoveEmptyColumns(CPrintTable &table, const std::vector<bool> &alwaysShown)
{
    const int columns = table.GetColumnCount();
    // The flags start from alwaysShown. Columns beyond its length start as not kept.
    std::vector<bool> keep(size_t(columns), false);
    for (int c = 0; c < columns && c < int(alwaysShown.size()); ++c)
        keep[size_t(c)] = alwaysShown[size_t(c)];
    for (const auto &row : table.m_rows) {
        // Header and number rows never keep a column. Only a body or price row with a non-empty
        // cell does.
        if (row->m_kind != kRowKindBody && row->m_kind != kRowKindPrice)
            continue;
        for (int c = 0; c < columns && c < row->GetCellCount(); ++c)
            if (const CPrintTableCell *cell = row->GetCell(c); cell && !cell->m_text.isEmpty())
                keep[size_t(c)] = true;
    }
    // When every column is kept, rows and columns stay untouched.
    if (std::find(keep.begin(), keep.end(), false) == keep.end())
        return;
    for (auto &row : table.m_rows) {
        size_t kept = 0;
        // Example: keep flags T,F,T,T move cells 0, 2 and 3 to 0, 1 and 2 and truncate the row to
        // 3. A row with fewer cells compacts only the cells it has.
        for (int c = 0; c < columns && c < row->GetCellCount(); ++c)
            if (keep[size_t(c)]) {
                if (kept != size_t(c))
                    row->m_cells[kept] = std::move(row->m_cells[size_t(c)]);
                ++kept;
            }
        row->m_cells.Truncate(kept);
    }
    // The column objects are rebuilt in the same order, so each cell index still matches its
    // column.
    std::vector<std::unique_ptr<CPrintTableColumn>> kept;
    for (int c = 0; c < columns; ++c)
        if (keep[size_t(c)])
            kept.push_back(std::move(table.m_columns[size_t(c)]));
    table.m_columns = std::move(kept);
}
