// Pagination: every table laid out on the measuring context, split into
// horizontal strips where it is too wide, and every row given its page.
#include "platform/AppServices.h"
#include "platform/StringTable.h"
#include "print/MeasureContext.h"
#include "print/PrintJob.h"
#include "print/PrintStrings.h"

#include <QElapsedTimer>
#include <climits>

void CPrintJob::LayOutTable(CPrintTable &table, IProgress *progress)
{
    CMeasureContext &dc = Measure();
    table.ComputeSpans();
    table.ApplyStyleMargins(dc.Styles());
    // The widths are shared out from the requested ones alone, so one look
    // at each cell measures it in the table's width and in its columns'.
    table.DistributeWidth(0, -1);
    table.MeasureNaturalAndWrapped(dc, progress);
    table.ComputeColumnExtents(dc.DpiX());
    table.EnforceMinimumWidths(0, -1);
    table.ShrinkToNaturalWidths();
}

void CPrintJob::RelayRange(CPrintTable &table, int first, int end)
{
    table.DistributeWidth(first, end);
    table.EnforceMinimumWidths(first, end);
}

void CPrintJob::SplitIntoStrips(CPrintTable &table)
{
    const int pageWidth = m_rcPage.Width();
    const int columns = table.GetColumnCount();
    int strip = 1;
    int start = 0;
    int acc = 0;
    for (int j = 0; j < columns; ++j) {
        CPrintTableColumn *column = table.GetColumn(j);
        if (!column)
            continue;
        acc += column->m_width;
        if (acc > pageWidth) {
            int k = -1;
            for (int c = j; c > start; --c)
                if (table.GetColumn(c)->m_breakable) {
                    k = c;
                    break;
                }
            if (k > 0) {
                ++strip;
                acc = column->m_width;
                for (int c = k; c < j; ++c) {
                    table.GetColumn(c)->m_horizontalPage = strip;
                    acc += table.GetColumn(c)->m_width;
                }
                // Each strip is laid out as if it had the page to itself.
                // Minimum and natural extents do not depend on the widths,
                // so the column extents stand as the layout computed them.
                RelayRange(table, start, k);
                start = k;
                RelayRange(table, k, -1);
            } else {
                m_bPageTooNarrow = true;
            }
        }
        column->m_horizontalPage = strip;
        m_nStrips = std::max(m_nStrips, strip);
    }
}

void CPrintJob::Paginate()
{
    BeginPaginate();
    ContinuePaginate(0, -1);
}

void CPrintJob::BeginPaginate()
{
    CWaitCursor wait(m_nBusy);
    CMeasureContext &dc = Measure();
    int rowCount = 0;
    for (const auto &table : m_tables)
        rowCount += table->GetRowCount();
    std::unique_ptr<IProgress> progress = AppServices().CreateProgress(LoadString(kIdsProgramTitle));
    progress->SetRange(0, 3 * rowCount, 1);
    progress->SetText(LoadString(kIdsPreparingPrint));

    CPagePrinter printer(m_rcPage, dc, nullptr);
    const int footerH = DrawPageFooter(printer, 1, false);
    const int headerH = DrawPageHeader(printer, true);
    m_pPagination = std::make_unique<CPagination>();
    // A job paginated again counts its pages anew.
    m_printedPages.clear();
    CPagination &p = *m_pPagination;
    p.progress = std::move(progress);
    p.pageHeight = m_rcPage.Height();
    p.footerH = footerH;
    p.headerH = headerH;
    // The first page carries the logo instead of the page header.
    p.y = m_bLogo ? ScaleFrom600(m_nLogoHeight, dc.DpiY()) : 0;
    m_nPages = 1;
    m_nStrips = 1;
    m_bPageTooNarrow = false;
    m_pageIndex.assign(m_tables.size(), CPageIndex());
}

void CPrintJob::EndPaginateProgress()
{
    if (m_pPagination && !m_pPagination->done)
        m_pPagination->progress = std::make_unique<CSilentProgress>();
}

bool CPrintJob::IsPaginating() const
{
    return m_pPagination && !m_pPagination->done;
}

int CPrintJob::GetPagesLaidOut() const
{
    if (!IsPaginating())
        return GetPageCount();
    // The current vertical page may still take rows; those before it are
    // whole, and they are pages of the first strip whatever follows.
    return m_nPages - 1;
}

namespace {
// Rows of a long table the first pages are laid out from, per page asked
// for; more when they do not fill those pages.
constexpr int kFirstRowsPerPage = 128;
// Rows measured between looks at the clock.
constexpr int kRowBatch = 256;
} // namespace

void CPrintJob::NewPage(int top)
{
    CPagination &p = *m_pPagination;
    ++m_nPages;
    p.y = top;
    p.pageUsed = false;
}

void CPrintJob::RestartColumns(CPrintTable &table)
{
    CPagination &p = *m_pPagination;
    m_nStrips = p.start.strips;
    m_bPageTooNarrow = p.start.tooNarrow;
    for (size_t j = 0; j < table.m_columns.size(); ++j) {
        table.m_columns[j]->m_horizontalPage = 1;
        table.m_columns[j]->m_width = p.start.widths[j];
    }
}

void CPrintJob::LayOutFirstRows(CPrintTable &table, int end, IProgress *progress)
{
    CPagination &p = *m_pPagination;
    CMeasureContext &dc = Measure();
    const int rows = table.GetRowCount();
    end = std::min(end, rows);
    // Rows still to come keep the table laid out from its first rows.
    p.prefix = end < rows || (m_pPending && p.table == m_nPendingTable) ? end : 0;
    p.measured = end;
    p.wrapped = -1;
    RestartColumns(table);
    if (p.prefix == 0) {
        LayOutTable(table, progress);
    } else {
        // The widths these rows alone ask for; the others may widen them.
        table.ComputeSpans(0, end);
        table.ApplyStyleMargins(dc.Styles(), 0, end);
        table.DistributeWidth(0, -1);
        table.MeasureNaturalAndWrapped(dc, progress, 0, end);
        table.ComputeColumnExtents(dc.DpiX(), end);
        table.EnforceMinimumWidths(0, -1);
        table.ShrinkToNaturalWidths();
    }
    SplitIntoStrips(table);
    // The split reads and sets widths only: one measuring in the final
    // widths gives every cell its height.
    table.MeasureWrappedAgain(dc, progress, 0, end);
}

void CPrintJob::StartRows(CPrintTable &table, int end)
{
    CPagination &p = *m_pPagination;
    const int dpiY = Measure().DpiY();
    m_nPages = p.start.pages;
    p.y = p.start.y;
    p.pageUsed = p.start.pageUsed;
    m_pageIndex[p.table] = CPageIndex();
    p.heights.resize(size_t(end));
    int height = 0;
    for (int i = 0; i < end; ++i)
        height += p.heights[size_t(i)] = table.GetRow(i)->GetHeight(dpiY);
    if (table.m_keepTogether && p.y + height + p.footerH > p.pageHeight)
        NewPage(p.headerH);
    p.repeatH = 0;
    p.row = 0;
}

bool CPrintJob::CompleteTable(CPrintTable &table, const std::function<bool()> &reached)
{
    CPagination &p = *m_pPagination;
    CMeasureContext &dc = Measure();
    if (!PullRows(p.table, INT_MAX, reached))
        return false;
    const int rows = table.GetRowCount();
    const auto never = [] { return false; };
    // The other rows are measured as the whole layout measures them; the
    // pages laid out so far stay as they are meanwhile.
    while (p.measured < rows) {
        if (reached())
            return false;
        const int end = std::min(rows, p.measured + kRowBatch);
        table.ComputeSpans(p.measured, end);
        table.ApplyStyleMargins(dc.Styles(), p.measured, end);
        table.MeasureNaturalAndWrapped(dc, p.progress.get(), p.measured, end);
        table.AddColumnExtents(dc.DpiX(), p.measured, end);
        p.measured = end;
        p.worked = true;
    }
    if (p.wrapped < 0) {
        // The widths from every row, as the whole layout sets them.
        std::vector<std::pair<int, int>> before;
        for (const auto &column : table.m_columns)
            before.emplace_back(column->m_width, column->m_horizontalPage);
        RestartColumns(table);
        table.DistributeWidth(0, -1);
        table.EnforceMinimumWidths(0, -1);
        table.ShrinkToNaturalWidths();
        SplitIntoStrips(table);
        bool changed = false;
        for (size_t j = 0; j < table.m_columns.size(); ++j)
            changed = changed ||
                      before[j] != std::make_pair(table.m_columns[j]->m_width, table.m_columns[j]->m_horizontalPage);
        if (changed) {
            // The pages shown so far are laid out again in these widths at
            // once, so that what is drawn meanwhile holds together.
            table.MeasureWrappedAgain(dc, p.progress.get(), 0, p.prefix);
            StartRows(table, p.prefix);
            PaginateRows(table, p.prefix, never);
            ++m_nRelayouts;
        }
        p.wrapped = p.prefix;
        p.worked = true;
    }
    while (p.wrapped < rows) {
        if (reached())
            return false;
        const int end = std::min(rows, p.wrapped + kRowBatch);
        table.MeasureWrappedAgain(dc, p.progress.get(), p.wrapped, end);
        p.wrapped = end;
        p.worked = true;
    }
    // The whole table paginated at once from its start, as the whole
    // pagination does; a row near the end of the first rows may move with
    // those after it.
    StartRows(table, rows);
    p.moved = false;
    p.prefix = 0;
    PaginateRows(table, rows, never);
    if (p.moved)
        ++m_nRelayouts;
    return true;
}

bool CPrintJob::PaginateRows(CPrintTable &table, int end, const std::function<bool()> &reached)
{
    CPagination &p = *m_pPagination;
    CPageIndex &index = m_pageIndex[p.table];
    const std::vector<int> &heights = p.heights;
    // Rows whose heights are known: a group is looked at as far as those.
    const int known = int(heights.size());
    for (; p.row < end; ++p.row) {
        // Rows in batches between the looks at the clock.
        if ((p.row & 255) == 0 && reached())
            return false;
        const int i = p.row;
        p.progress->StepIt();
        CPrintTableRow *row = table.GetRow(i);
        const int h = heights[size_t(i)];
        if (row->m_pageBreakBefore)
            NewPage(p.headerH);
        int group = 0;
        if (row->m_keepWithNext)
            for (int r = i + 1; r < known; ++r) {
                group += heights[size_t(r)];
                if (!table.GetRow(r)->m_keepWithNext)
                    break;
            }
        const int usable = p.pageHeight - p.repeatH - p.headerH - p.footerH;
        if (usable <= 0) {
            if (p.pageUsed)
                NewPage(p.headerH + p.repeatH);
        } else if (p.y + p.footerH + (h + group) % usable > p.pageHeight) {
            // A group taller than a page counts with the part that
            // spills onto its last page.
            NewPage(p.headerH + p.repeatH);
        }
        if (row->m_page >= 1 && row->m_page != m_nPages)
            p.moved = true;
        row->m_page = m_nPages;
        IndexRow(index, row, i);
        p.worked = true;
        p.pageUsed = true;
        p.y += h;
        if (row->m_isHeader)
            p.repeatH += h;
    }
    return true;
}

bool CPrintJob::ContinuePaginate(int untilPage, int budgetMs)
{
    if (!m_pPagination)
        BeginPaginate();
    CPagination &p = *m_pPagination;
    if (p.done)
        return true;
    // Steps in the background leave the cursor alone.
    int background = 1;
    CWaitCursor wait(budgetMs >= 0 ? background : m_nBusy);
    CMeasureContext &dc = Measure();
    QElapsedTimer clock;
    clock.start();
    // Each step gets somewhere, however short its time.
    p.worked = false;
    const std::function<bool()> reached = [&] {
        return (untilPage > 0 && m_nPages > untilPage) || (budgetMs >= 0 && p.worked && clock.elapsed() >= budgetMs);
    };

    for (; p.table < m_tables.size(); ++p.table, p.row = -1) {
        CPrintTable &table = *m_tables[p.table];
        if (p.row < 0) {
            if (reached())
                return false;
            // A long table on the pages shown first is laid out from its
            // first rows: the rest, and the widths they ask for, come later.
            const int first = untilPage > 0 ? untilPage * kFirstRowsPerPage : INT_MAX;
            // Rows the scenario hands over later, as far as they are needed.
            if (!PullRows(p.table, first, reached))
                return false;
            p.start = {p.y, m_nPages, m_nStrips, p.pageUsed, m_bPageTooNarrow, {}};
            for (const auto &column : table.m_columns)
                p.start.widths.push_back(column->m_width);
            LayOutFirstRows(table, first, p.progress.get());
            StartRows(table, std::min(first, table.GetRowCount()));
            p.worked = true;
        }
        while (p.prefix > 0 && untilPage > 0) {
            if (!PaginateRows(table, p.prefix, reached) || reached())
                return false;
            // The first rows end before the pages asked for do.
            if (!PullRows(p.table, p.prefix * 4, reached))
                return false;
            const int more = std::min(table.GetRowCount(), p.prefix * 4);
            LayOutFirstRows(table, more, p.progress.get());
            StartRows(table, more);
        }
        if (p.prefix > 0 && !CompleteTable(table, reached))
            return false;
        if (!PaginateRows(table, table.GetRowCount(), reached))
            return false;
        if (table.m_pageBreakAfter)
            NewPage(p.headerH);
        else
            p.y += ScaleFrom600(12, dc.DpiY());
    }
    p.done = true;
    p.progress.reset();
    p.heights = {};
    EndPaginate();
    return true;
}

void CPrintJob::EndPaginate()
{
    // The whole index again, as a job paginated at once has it.
    IndexPages();
    ListPrintedPages();
}

void CPrintJob::ListPrintedPages()
{
    m_printedPages.clear();
    for (int strip = 1; strip <= m_nStrips; ++strip)
        for (int vertical = 1; vertical <= m_nPages; ++vertical)
            if (PageHoldsBody(strip, vertical))
                m_printedPages.emplace_back(strip, vertical);
    // A printout without a row is still one page.
    if (m_printedPages.empty())
        m_printedPages.emplace_back(1, 1);
}

bool CPrintJob::PageHoldsBody(int strip, int vertical) const
{
    for (size_t t = 0; t < m_tables.size(); ++t) {
        const CPrintTable &table = *m_tables[t];
        const CPageIndex &index = m_pageIndex[t];
        const int slot = vertical - index.firstPage;
        if (index.ranges.empty() || slot < 0 || slot >= int(index.ranges.size()) ||
            index.ranges[size_t(slot)].first < 0)
            continue;
        // The rows the page draws: its own and the repeated header rows.
        std::vector<int> rows = index.headerRows;
        for (int i = index.ranges[size_t(slot)].first; i < index.ranges[size_t(slot)].second; ++i)
            rows.push_back(i);
        for (int r : rows) {
            const CPrintTableRow *row = table.GetRow(r);
            for (int j = 0; j < table.GetColumnCount(); ++j) {
                const CPrintTableCell *cell = row->GetCell(j);
                if (!cell || table.GetColumn(j)->m_horizontalPage != strip)
                    continue;
                // A grid frames even an empty cell.
                if (!table.m_noGrid || cell->m_marks || !cell->m_text.View().trimmed().isEmpty())
                    return true;
            }
        }
    }
    return false;
}

void CPrintJob::IndexPages()
{
    m_pageIndex.assign(m_tables.size(), CPageIndex());
    for (size_t t = 0; t < m_tables.size(); ++t) {
        const CPrintTable &table = *m_tables[t];
        for (int i = 0; i < table.GetRowCount(); ++i)
            IndexRow(m_pageIndex[t], table.GetRow(i), i);
    }
}

void CPrintJob::IndexRow(CPageIndex &index, const CPrintTableRow *row, int i)
{
    if (row->m_isHeader)
        index.headerRows.push_back(i);
    if (row->m_page < 1)
        return;
    if (index.ranges.empty())
        index.firstPage = row->m_page;
    const size_t slot = size_t(row->m_page - index.firstPage);
    if (slot >= index.ranges.size())
        index.ranges.resize(slot + 1, {-1, -1});
    if (index.ranges[slot].first < 0)
        index.ranges[slot].first = i;
    index.ranges[slot].second = i + 1;
}
