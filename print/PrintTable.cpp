/*
 * Holds a table for printing and works out its layout. Rows are placed in the table's own arena
 * and keep one slot per column. Empty slots become spans, and style edges go into each cell's
 * layout. The measure passes then size each cell's text, and the width passes turn those sizes
 * into column widths. Each step reads what an earlier one wrote: padding comes from the stored
 * margins, measures use spans, and extents use measures. Most steps take a row or column range so
 * a table can be handled in pieces, and a negative end means up to the last.
 */
#include "print/PrintTable.h"

#include "platform/Progress.h"
#include "print/MeasureContext.h"
#include "records/PrintStyles.h"

#include <algorithm>
#include <unordered_map>

CPrintTable::CPrintTable(int columnCount, int width, int kind) : m_width(width), m_kind(kind)
{
    for (int i = 0; i < columnCount; ++i)
        m_columns.push_back(std::make_unique<CPrintTableColumn>(-1));
}

CPrintTable::~CPrintTable()
{
    // Rows are released here, while m_arena still exists, because each row was constructed in its
    // memory and keeps a pointer to it; the columns follow.
    m_rows.clear();
    m_columns.clear();
}

CPrintTableRow *CPrintTable::AddRow()
{
    // The row is placement-constructed in arena memory, so the assertion checks that the arena's
    // alignment is enough; the row gets one slot per current column and the arena for its later
    // texts.
    static_assert(alignof(CPrintTableRow) <= CPrintTableArena::kObjectAlignment);
    auto *row = new (m_arena.Allocate(sizeof(CPrintTableRow))) CPrintTableRow(GetColumnCount(), m_arena);
    m_rows.emplace_back(row);
    return row;
}

void CPrintTable::AppendRowsOf(CPrintTable &other)
{
    // Appending to itself returns early, because the loop would grow the vector it walks and the
    // final clear would drop every row.
    if (&other == this)
        return;
    // Adopt runs before any row moves, since the rows sit in the other table's arena memory.
    m_arena.Adopt(other.m_arena);
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    for (std::unique_ptr<CPrintTableRow> &row : other.m_rows) {
        // A row of the other's memory makes its later texts in this one's.
        if (row->m_arena == &other.m_arena)
            row->m_arena = &m_arena;
        m_rows.push_back(std::move(row));
    }
    // The other table is left with no rows; its columns are untouched.
    other.m_rows.clear();
}

void CPrintTable::SetColumnWidth(int index, int width)
{
    // An index out of range is ignored. A negative width makes DistributeWidth treat the column as
    // automatic.
    if (CPrintTableColumn *column = GetColumn(index))
        column->m_requestedWidth = width;
}

CPrintTableRow *CPrintTable::GetRow(int index) const
{
    // Out-of-range indices give null, which lets the style and colour lookups skip rows and
    // columns that don't exist.
    return index >= 0 && index < GetRowCount() ? m_rows[size_t(index)].get() : nullptr;
}

CPrintTableColumn *CPrintTable::GetColumn(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[size_t(index)].get() : nullptr;
}

quint16 CPrintTable::GetCellStyle(int row, int column) const
{
    // Zero means unset at every level: the cell overrides the row, the row the column, the column
    // the table default, and NORMAL applies when all are zero. For example, a column style of 7
    // with cell 3 gives 3, and with cell 0 gives 7.
    quint16 style = m_defaultStyle ? m_defaultStyle : quint16(PrintStyle::NORMAL);
    if (const CPrintTableColumn *c = GetColumn(column); c && c->m_style)
        style = c->m_style;
    if (const CPrintTableRow *r = GetRow(row)) {
        if (r->m_style)
            style = r->m_style;
        if (const CPrintTableCell *cell = r->GetCell(column); cell && cell->m_style)
            style = cell->m_style;
    }
    return style;
}

quint32 CPrintTable::GetCellColor(int row, int column, bool text) const
{
    // Uses the same precedence as styles, with kPrintColorNotSet as unset; text picks the text
    // colour, otherwise the background, and kPrintColorNotSet comes back when no level sets one.
    quint32 colour = kPrintColorNotSet;
    const auto take = [&](quint32 textColour, quint32 backColour) {
        const quint32 value = text ? textColour : backColour;
        if (value != kPrintColorNotSet)
            colour = value;
    };
    if (const CPrintTableColumn *c = GetColumn(column))
        take(c->m_textColor, c->m_backColor);
    if (const CPrintTableRow *r = GetRow(row)) {
        take(r->m_textColor, r->m_backColor);
        if (const CPrintTableCell *cell = r->GetCell(column))
            take(cell->m_textColor, cell->m_backColor);
    }
    return colour;
}

int CPrintTable::RowEnd(int end) const
{
    // A negative end means every row; a larger end is clamped to the row count.
    return end < 0 ? GetRowCount() : std::min(end, GetRowCount());
}

void CPrintTable::ComputeSpans(int first, int end)
{
    end = RowEnd(end);
    for (int i = std::max(0, first); i < end; ++i) {
        const auto &row = m_rows[size_t(i)];
        CPrintTableCell *last = nullptr;
        int lastIndex = -1;
        const int slotCount = std::min(row->GetCellCount(), GetColumnCount());
        for (int j = 0; j < slotCount; ++j) {
            if (CPrintTableCell *cell = row->GetCell(j)) {
                // Most cells span nothing and keep no record for it.
                cell->m_span = 1;
                last = cell;
                lastIndex = j;
                continue;
            }
            // A page break inside a span would cut the spanning cell.
            m_columns[size_t(j)]->m_breakable = 0;
            // Each empty slot stretches the last cell before it: with cells at 0 and 3, the first
            // cell's span becomes 2 at slot 1 and then 3 at slot 2. Empty slots before any cell
            // only mark their column.
            if (last)
                last->RecordIn(m_arena).span = quint16(j - lastIndex + 1);
        }
    }
}

void CPrintTable::ApplyStyleMargins(const CPrintStyles &styles, int first, int end)
{
    // A table uses a handful of styles: each style's edges are read once.
    std::unordered_map<quint16, QMargins> margins;
    end = RowEnd(end);
    for (int i = std::max(0, first); i < end; ++i) {
        const CPrintTableRow *row = m_rows[size_t(i)].get();
        for (int j = 0; j < row->GetCellCount(); ++j) {
            if (CPrintTableCell *cell = row->GetCell(j)) {
                const quint16 style = GetCellStyle(i, j);
                auto found = margins.find(style);
                // The four flag combinations of GetCellEdge fill QMargins' left, top, right and
                // bottom in that order.
                if (found == margins.end())
                    found = margins
                                .emplace(style, QMargins(styles.GetCellEdge(style, true, true),
                                                         styles.GetCellEdge(style, false, true),
                                                         styles.GetCellEdge(style, true, false),
                                                         styles.GetCellEdge(style, false, false)))
                                .first;
                // The margins are stored in the cell's layout, where CellPadding reads them, so
                // this must run before any measuring.
                LayoutOf(*cell).margins = found->second;
            }
        }
    }
}

void CPrintTable::ApplyStyleMargins()
{
    // Uses the program-wide style table thePrintStyles.
    ApplyStyleMargins(thePrintStyles);
}

namespace {
// What a cell's margins and indent take of its width, in device units.
int CellPadding(const CPrintTableCell &cell, const CPrintCellLayout &layout, int dpiX)
{
    // Margins and indent go through ScaleFrom600 at the device's horizontal resolution before they
    // are added.
    return ScaleFrom600(layout.margins.left(), dpiX) + ScaleFrom600(layout.margins.right(), dpiX) +
           ScaleFrom600(cell.m_indentX, dpiX);
}
} // namespace

int CPrintTable::SpanWidth(int column, int span) const
{
    int width = 0;
    // The span is cut at the last column: column 2 with span 3 in a four-column table adds columns
    // 2 and 3 only.
    const int end = std::min(column + span, GetColumnCount());
    for (int k = column; k < end; ++k)
        width += m_columns[size_t(k)]->m_width;
    return width;
}

void CPrintTable::MeasureCells(CMeasureContext &dc, bool wrapped, bool natural, IProgress *progress)
{
    const int dpiX = dc.DpiX();
    for (int i = 0; i < GetRowCount(); ++i) {
        // Takes one progress step per row.
        if (progress)
            progress->StepIt();
        const CPrintTableRow *row = m_rows[size_t(i)].get();
        for (int j = 0; j < row->GetCellCount(); ++j) {
            CPrintTableCell *cell = row->GetCell(j);
            if (!cell)
                continue;
            CPrintCellLayout &layout = LayoutOf(*cell);
            // Natural measuring offers the whole table width and wrapped measuring the covered
            // columns' width; padding is taken off, at least 1 remains, and the box height is 0.
            int available = natural ? m_width : 0;
            if (wrapped)
                available += SpanWidth(j, cell->m_span);
            available -= CellPadding(*cell, layout, dpiX);
            const QSize box(std::max(1, available), 0);
            const quint16 style = GetCellStyle(i, j);
            if (natural)
                cell->Measure(dc, box, &layout.naturalExtent, nullptr, style);
            if (wrapped)
                cell->Measure(dc, box, &layout.wrappedExtent, &layout.minimumExtent, style);
        }
    }
}

void CPrintTable::MeasureNaturalAndWrapped(CMeasureContext &dc, IProgress *progress, int first, int end)
{
    const int dpiX = dc.DpiX();
    end = RowEnd(end);
    for (int i = std::max(0, first); i < end; ++i) {
        if (progress) {
            // Takes two steps per row, since this pass takes both measures in one call.
            progress->StepIt();
            progress->StepIt();
        }
        const CPrintTableRow *row = m_rows[size_t(i)].get();
        for (int j = 0; j < row->GetCellCount(); ++j) {
            CPrintTableCell *cell = row->GetCell(j);
            if (!cell)
                continue;
            CPrintCellLayout &layout = LayoutOf(*cell);
            const int pad = CellPadding(*cell, layout, dpiX);
            const int columns = SpanWidth(j, cell->m_span);
            const QSize edges(1, 1);
            // Natural text gets the table width and wrapped text the spanned columns' width, both
            // less padding and at least 1; the one call fills all three extents.
            dc.CalcTextRects(GetCellStyle(i, j), cell->m_charset, cell->m_text.Unowned(), std::max(1, m_width - pad),
                             std::max(1, columns - pad), &layout.naturalExtent, &layout.wrappedExtent,
                             &layout.minimumExtent);
            // Each extent grows by 1 both ways, which is why MeasureWrappedAgain tests for a
            // single line as line height plus 1.
            layout.naturalExtent += edges;
            layout.wrappedExtent += edges;
            layout.minimumExtent += edges;
        }
    }
}

void CPrintTable::MeasureWrappedAgain(CMeasureContext &dc, IProgress *progress, int first, int end)
{
    const int dpiX = dc.DpiX();
    end = RowEnd(end);
    for (int i = std::max(0, first); i < end; ++i) {
        if (progress)
            progress->StepIt();
        const CPrintTableRow *row = m_rows[size_t(i)].get();
        for (int j = 0; j < row->GetCellCount(); ++j) {
            CPrintTableCell *cell = row->GetCell(j);
            if (!cell)
                continue;
            CPrintCellLayout &layout = LayoutOf(*cell);
            const quint16 style = GetCellStyle(i, j);
            // One line at width 1 is one line at every width, as wide.
            if (layout.minimumExtent.height() == dc.GetLineHeight(style, cell->m_charset) + 1) {
                layout.wrappedExtent = layout.minimumExtent;
                continue;
            }
            // Otherwise the text is measured again against the covered columns' current widths, so
            // this pass belongs after the widths are set.
            const int available = SpanWidth(j, cell->m_span) - CellPadding(*cell, layout, dpiX);
            cell->Measure(dc, QSize(std::max(1, available), 0), &layout.wrappedExtent, &layout.minimumExtent, style);
        }
    }
}

void CPrintTable::ComputeColumnExtents(int dpiX, int end)
{
    for (const auto &column : m_columns) {
        // Minimums restart from each column's floor and natural widths from 0 before every row is
        // added up again.
        column->m_minWidth = column->m_minWidthFloor;
        column->m_naturalWidth = 0;
    }
    // AddColumnExtents only raises values, so it can also extend these for rows added later.
    AddColumnExtents(dpiX, 0, end);
}

void CPrintTable::AddColumnExtents(int dpiX, int first, int end)
{
    end = RowEnd(end);
    for (int i = std::max(0, first); i < end; ++i) {
        const auto &row = m_rows[size_t(i)];
        const int slotCount = std::min(row->GetCellCount(), GetColumnCount());
        for (int j = 0; j < slotCount; ++j) {
            const CPrintTableCell *cell = row->GetCell(j);
            // A spanning cell never widens the columns it covers.
            if (!cell || cell->m_span != 1 || cell->m_text.isEmpty())
                continue;
            // A cell that was never laid out counts through a default-constructed layout.
            static const CPrintCellLayout notLaidOut;
            const CPrintCellLayout *laidOut = cell->GetLayout();
            const CPrintCellLayout &layout = laidOut ? *laidOut : notLaidOut;
            const int pad = CellPadding(*cell, layout, dpiX);
            CPrintTableColumn &column = *m_columns[size_t(j)];
            // A column needs the widest minimum and natural extent among its single-column cells,
            // each with that cell's padding.
            column.m_minWidth = std::max(column.m_minWidth, layout.minimumExtent.width() + pad);
            column.m_naturalWidth = std::max(column.m_naturalWidth, layout.naturalExtent.width() + pad);
        }
    }
}

int CPrintTable::EndIndex(int end) const
{
    // A negative end means every column; a larger end is clamped.
    return end < 0 ? GetColumnCount() : std::min(end, GetColumnCount());
}

void CPrintTable::DistributeWidth(int first, int end)
{
    end = EndIndex(end);
    first = std::max(0, first);
    int fixed = 0;
    int autoCount = 0;
    // Columns with a requested width of 0 or more count as fixed, and the others share what is
    // left.
    for (int j = first; j < end; ++j) {
        const int requested = m_columns[size_t(j)]->m_requestedWidth;
        if (requested >= 0)
            fixed += requested;
        else
            ++autoCount;
    }
    // A range gets the table's whole width: each strip of a split table
    // is laid out as if it had the page to itself.
    int rest = m_width - fixed;
    // When the fixed widths fill the table, no width is assigned, not even the fixed columns' own.
    if (rest <= 0)
        return;
    for (int j = first; j < end; ++j) {
        CPrintTableColumn &column = *m_columns[size_t(j)];
        if (!column.IsAutomatic()) {
            column.m_width = column.m_requestedWidth;
            continue;
        }
        // The last automatic column takes the remainder of the division.
        const int share = autoCount == 1 ? rest : rest / autoCount;
        // For example, 1000 left among three automatic columns gives 333, 333 and 334.
        column.m_width = share;
        rest -= share;
        --autoCount;
    }
}

void CPrintTable::EnforceMinimumWidths(int first, int end)
{
    end = EndIndex(end);
    first = std::max(0, first);
    // Each column below its minimum is raised to it, and the total raise becomes the deficit taken
    // back from the others.
    int deficit = 0;
    for (int j = first; j < end; ++j) {
        CPrintTableColumn &column = *m_columns[size_t(j)];
        if (column.m_width < column.m_minWidth) {
            deficit += column.m_minWidth - column.m_width;
            column.m_width = column.m_minWidth;
        }
    }
    // Taken back from automatic columns first, then from any with room.
    for (const bool automaticOnly : {true, false}) {
        if (deficit <= 0)
            break;
        const auto eligible = [&](const CPrintTableColumn &column) {
            // Only a column above its minimum can give, and none goes below its minimum.
            return (!automaticOnly || column.IsAutomatic()) && column.m_width > column.m_minWidth;
        };
        int count = 0;
        for (int j = first; j < end; ++j)
            count += eligible(*m_columns[size_t(j)]) ? 1 : 0;
        for (int j = first; j < end && count > 0; ++j) {
            CPrintTableColumn &column = *m_columns[size_t(j)];
            if (!eligible(column))
                continue;
            // Each column gives an even share of what is still owed, and later ones pick up the
            // rounding: a deficit of 10 over three columns gives 3, 3 and 4. If the room runs out,
            // the rest of the deficit stays and the columns end up wider in total.
            const int given = std::min(column.m_width - column.m_minWidth, deficit / count);
            column.m_width -= given;
            deficit -= given;
            --count;
        }
    }
}

void CPrintTable::ShrinkToNaturalWidths()
{
    // Works on every column rather than on a range.
    int surplus = 0;
    int shrunk = 0;
    for (const auto &column : m_columns) {
        // Automatic columns (requested -1) that are wider than their text shrink to their natural
        // width, and the freed width is pooled.
        if (column->m_requestedWidth == -1 && column->m_width > column->m_naturalWidth) {
            surplus += column->m_width - column->m_naturalWidth;
            column->m_width = column->m_naturalWidth;
            ++shrunk;
        }
    }
    if (shrunk == 0)
        return;
    // Columns of requested width 0 grow towards their text first.
    for (const auto &column : m_columns) {
        if (surplus <= 0)
            break;
        if (column->m_requestedWidth == 0 && column->m_naturalWidth > column->m_width) {
            // Each column grows by at most the surplus still left.
            const int grow = std::min(column->m_naturalWidth - column->m_width, surplus);
            column->m_width += grow;
            surplus -= grow;
        }
    }
    // The rest is shared among automatic columns at their natural width.
    for (const auto &column : m_columns) {
        if (surplus <= 0 || shrunk == 0)
            break;
        // Shares go to the first columns found at their natural width, as many as were shrunk,
        // which can include columns that were already at it; the last one takes the remainder. For
        // example, a surplus of 500 from two shrunk columns gives 250 each.
        if (column->m_requestedWidth == -1 && column->m_width == column->m_naturalWidth) {
            const int share = shrunk == 1 ? surplus : surplus / shrunk;
            column->m_width += share;
            surplus -= share;
            --shrunk;
        }
    }
}

int CPrintTable::GetHeight(int dpiY) const
{
    int height = 0;
    // Each row reports its own height at the vertical resolution, and the table's height is their
    // sum with nothing added between rows.
    for (const auto &row : m_rows)
        height += row->GetHeight(dpiY);
    return height;
}
