#pragma once

#include "print/PrintTableArena.h"
#include "print/PrintTableColumn.h"
#include "print/PrintTableRow.h"

#include <memory>
#include <vector>

class CMeasureContext;
class CPrintStyles;
class IProgress;

// A printable table: rows of cells under column descriptors, the content
// of every printout. Report builders fill it, in the program or in a
// report plug-in (each carries its own compiled copy of these classes);
// the print job lays it out on its measuring context, paginates, draws and
// finally deletes it. A table ends only through its virtual destructor, so
// it is freed by the code that made it, and its rows and cells with it.
class CPrintTable
{
public:
    CPrintTable(int columnCount, int width, int kind = 0);
    virtual ~CPrintTable();
    CPrintTable(const CPrintTable &) = delete;
    CPrintTable &operator=(const CPrintTable &) = delete;

    // A new row with one empty slot per column, appended.
    CPrintTableRow *AddRow();
    // The other table's rows, appended in their order, with the memory
    // they were made in; the other is left without rows.
    void AppendRowsOf(CPrintTable &other);
    // Sets the requested width; an index out of range is ignored.
    void SetColumnWidth(int index, int width);

    int GetRowCount() const { return int(m_rows.size()); }
    int GetColumnCount() const { return int(m_columns.size()); }
    // Null for an index out of range.
    CPrintTableRow *GetRow(int index) const;
    CPrintTableColumn *GetColumn(int index) const;

    // The table's default style (NORMAL when none), replaced by the
    // column's, the row's and the cell's, each where set.
    quint16 GetCellStyle(int row, int column) const;
    // Text colour (text true) or background colour: the column's, the
    // row's and the cell's, each where set; kPrintColorNotSet when none is.
    quint32 GetCellColor(int row, int column, bool text) const;

    // Layout, in the print job's order: spans, margins, measuring, column
    // extents, widths. Every step recomputes what it writes. The row steps
    // take rows [first, end) (end < 0: to the last); each row's result is
    // the same whether its rows are taken at once or in ranges.
    void ComputeSpans(int first = 0, int end = -1);
    void ApplyStyleMargins(const CPrintStyles &styles, int first = 0, int end = -1);
    void ApplyStyleMargins();
    // Measures every cell: with the natural flag in the table's width,
    // with the wrapped flag in the widths of its columns. Progress, when
    // given, steps once per row.
    void MeasureCells(CMeasureContext &dc, bool wrapped, bool natural, IProgress *progress = nullptr);
    // The natural measuring and then the wrapped one in a single look at
    // each cell; progress steps twice per row, as for the two.
    void MeasureNaturalAndWrapped(CMeasureContext &dc, IProgress *progress = nullptr, int first = 0, int end = -1);
    // The wrapped measuring again after the widths changed: a cell whose
    // text takes one line even at width 1 keeps its extents.
    void MeasureWrappedAgain(CMeasureContext &dc, IProgress *progress = nullptr, int first = 0, int end = -1);
    // The width of the columns a cell starting at the column spans.
    int SpanWidth(int column, int span) const;
    // The columns' minimum and natural widths from rows [0, end); Add...
    // widens them by the rows of a range, so that ranges taken one after
    // another end where the computation from every row does.
    void ComputeColumnExtents(int dpiX, int end = -1);
    void AddColumnExtents(int dpiX, int first, int end);
    // Over columns [first, end); end < 0 means all.
    void DistributeWidth(int first, int end);
    void EnforceMinimumWidths(int first, int end);
    void ShrinkToNaturalWidths();

    int GetHeight(int dpiY) const;

    // The layout's results of a cell of this table, made in the table's
    // memory when first asked for.
    CPrintCellLayout &LayoutOf(CPrintTableCell &cell) { return cell.RecordIn(m_arena).layout; }

    // A new page before the table when the whole table does not fit.
    int m_keepTogether = 0;
    // 1: cells get only the frame lines their styles name; 0: a full grid.
    int m_noGrid = 1;
    int m_pageBreakAfter = 0;
    // The width the table may take, device units.
    int m_width;
    quint16 m_defaultStyle = 0;
    // The builder's kind; the HTML export reads it.
    int m_kind;
    // The memory of the rows AddRow makes and of their cells; it outlives
    // them.
    CPrintTableArena m_arena;
    std::vector<std::unique_ptr<CPrintTableRow>> m_rows;
    std::vector<std::unique_ptr<CPrintTableColumn>> m_columns;

private:
    int EndIndex(int end) const;
    int RowEnd(int end) const;
};

// The tables of one printout, in print order; whoever holds the array
// owns the tables, wherever they were made.
using CPrintTableArray = std::vector<std::unique_ptr<CPrintTable>>;
