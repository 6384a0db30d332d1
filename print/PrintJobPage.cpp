// Page drawing: watermark, logo or page header, the rows of the page, the
// page footer; and the placeholders of the scenario's title row.
#include "core/DocumentKind.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "print/MeasureContext.h"
#include "print/PrintJob.h"
#include "print/PrintStrings.h"
#include "records/PrintStyles.h"

#include <tuple>

namespace {

// tfNoClip is always set. center wins over right, and vcenter wins over vbottom, when a style has
// both.
int TextFlags(const CPrintStyles &styles, quint16 style)
{
    int flags = CPagePrinter::tfNoClip;
    if (styles.GetValue(style, PrintStyleAttr::center))
        flags |= CPagePrinter::tfCenter;
    else if (styles.GetValue(style, PrintStyleAttr::right))
        flags |= CPagePrinter::tfRight;
    if (styles.GetValue(style, PrintStyleAttr::vcenter))
        flags |= CPagePrinter::tfVCenter;
    else if (styles.GetValue(style, PrintStyleAttr::vbottom))
        flags |= CPagePrinter::tfBottom;
    if (styles.GetValue(style, PrintStyleAttr::single_line))
        flags |= CPagePrinter::tfSingleLine;
    return flags;
}

} // namespace

// Returns the header block's height, or 0 when the header is off. BeginPaginate calls it with
// measureOnly to reserve headerH on every page after the first of a strip, and PrintPage calls it
// to draw. The block is the title line plus one unit, plus one line per custom header line in that
// line's own style.
int CPrintJob::DrawPageHeader(CPagePrinter &printer, bool measureOnly)
{
    if (!m_bHeader)
        return 0;
    CMeasureContext &dc = Measure();
    const int width = m_rcPage.Width();
    // Title and subtitle share one line, so their concatenation, measured in the page width, sets
    // the height of that line.
    const int h = dc.CalcTextRect(PrintStyle::HEADER, g_nPrintCharset, m_strTitle + m_strSubtitle, width).height();
    // Each custom line takes the height of its own style.
    int block = h + 1;
    for (const auto &line : m_headerLines)
        block += dc.GetLineHeight(line->style, g_nPrintCharset);
    if (measureOnly)
        return block;

    const CPrintStyles &styles = dc.Styles();
    const int top = m_rcPage.top;
    const int fontSize = styles.GetFontSize(PrintStyle::HEADER);
    printer.SaveState();
    printer.SetTextColor(0);
    printer.SetStyleFont(PrintStyle::HEADER, g_nPrintCharset);
    const int oneLine = CPagePrinter::tfSingleLine | CPagePrinter::tfNoClip;
    printer.PrintAt(top, m_rcPage.left, oneLine, fontSize, m_strTitle);
    // The subtitle is printed right-aligned at the same top as the title.
    printer.PrintAt(top, m_rcPage.left, oneLine | CPagePrinter::tfRight, fontSize, m_strSubtitle);
    int y = top + h;
    for (const auto &line : m_headerLines) {
        printer.SetStyleFont(line->style, g_nPrintCharset);
        const int centre = styles.GetValue(line->style, PrintStyleAttr::center) ? CPagePrinter::tfCenter : 0;
        printer.PrintAt(y, m_rcPage.left, oneLine | centre, styles.GetFontSize(line->style), line->text);
        y += dc.GetLineHeight(line->style, g_nPrintCharset);
    }
    // The rule is drawn at the block's lower edge, 3 units at 600 dpi thick, scaled to the
    // context's vertical dpi.
    printer.DrawLine(top + block, m_rcPage.left, top + block, m_rcPage.right, ScaleFrom600(3, dc.DpiY()), 0);
    printer.RestoreState();
    return block;
}

// With draw false it only returns the block height; BeginPaginate uses that with page 1. The block
// is the page text, the custom lines stacked above it, and a 4-unit gap at 600 dpi above them for
// the rule.
int CPrintJob::DrawPageFooter(CPagePrinter &printer, int page, bool draw)
{
    CMeasureContext &dc = Measure();
    // While pagination runs, PageCountText gives an ellipsis, so the footer measured in
    // BeginPaginate holds that text rather than the final count.
    const QString pageText =
        FillTextArguments(LoadLangString(kIdsPageOfPages), {QString::number(page), PageCountText()});
    const int h = dc.CalcTextRect(PrintStyle::FOOTER, g_nPrintCharset, pageText, m_rcPage.Width()).height();
    const int n = int(m_footerLines.size());
    // Each custom line takes the height of its own style.
    int lines = 0;
    for (const auto &line : m_footerLines)
        lines += dc.GetLineHeight(line->style, g_nPrintCharset);
    const int block = h + lines + ScaleFrom600(4, dc.DpiY());
    if (!draw)
        return block;

    const CPrintStyles &styles = dc.Styles();
    const int bottom = m_rcPage.bottom;
    const int oneLine = CPagePrinter::tfSingleLine | CPagePrinter::tfNoClip;
    printer.SaveState();
    printer.SetTextColor(0);
    printer.SetStyleFont(PrintStyle::FOOTER, g_nPrintCharset);
    printer.PrintAt(bottom - h, m_rcPage.left, oneLine | CPagePrinter::tfRight, styles.GetFontSize(PrintStyle::FOOTER),
                    pageText);
    // Only the font name is taken from the footer style here; the identification line's size is
    // the fixed 7 passed to PrintAt.
    printer.SetFont(styles.GetFontName(PrintStyle::FOOTER), g_nPrintCharset);
    const QString identification =
        FillTextArguments(LoadLangString(kIdsPrintIdentification), {LoadString(kIdsVersionText)});
    // It shares the page text's top, but with left alignment, italics and bottom alignment, so
    // both fit on one line.
    printer.PrintAt(bottom - h, m_rcPage.left, oneLine | CPagePrinter::tfItalic | CPagePrinter::tfBottom, 7,
                    identification);
    // The custom lines end where the page text begins. For example, with h 50 and two 40-unit
    // lines, they start at bottom-130 and bottom-90.
    int y = bottom - h - lines;
    for (int i = 0; i < n; ++i) {
        const CCustomText &line = *m_footerLines[size_t(i)];
        printer.SetStyleFont(line.style, g_nPrintCharset);
        const int centre = styles.GetValue(line.style, PrintStyleAttr::center) ? CPagePrinter::tfCenter : 0;
        printer.PrintAt(y, m_rcPage.left, oneLine | centre, styles.GetFontSize(line.style), line.text);
        y += dc.GetLineHeight(line.style, g_nPrintCharset);
    }
    // The rule lies above the custom lines, with the 4-unit gap between them.
    printer.DrawLine(bottom - block, m_rcPage.left, bottom - block, m_rcPage.right, ScaleFrom600(3, dc.DpiY()), 0);
    printer.RestoreState();
    return block;
}

// Reads the watermark options from the local settings profile. Mode 0 or below prints nothing, 2
// tiles the picture over the page, and any other positive mode centres one copy. The stored width
// and height are used as page units, without ScaleFrom600.
void CPrintJob::DrawWatermark(CPagePrinter &printer)
{
    const QString section = QString::fromLatin1(kLocalSettings);
    const int mode = GetProfileInt(section, QStringLiteral("opt_watermark"), 0);
    if (mode <= 0)
        return;
    const QString file = GetProfileString(section, QStringLiteral("opt_watermark_file"));
    const int width = GetProfileInt(section, QStringLiteral("opt_watermark_width"), 0);
    const int height = GetProfileInt(section, QStringLiteral("opt_watermark_height"), 0);
    // A picture without size would tile for ever.
    if (width <= 0 || height <= 0)
        return;
    const CPageRect &page = m_rcPage;
    if (mode == 2) {
        // Tiles start at the page's top-left corner, and the last ones may run past the right or
        // bottom edge. For example, a 300-wide tile on a 1000-wide page starts at left+0, 300, 600
        // and 900.
        for (int x = page.left; x < page.right; x += width)
            for (int y = page.top; y < page.bottom; y += height)
                printer.DrawImage(y, x, y + height, x + width, file);
        return;
    }
    // A picture larger than the page gets a start before the page's left or top edge.
    const int left = page.left + (page.Width() - width) / 2;
    const int top = page.top + (page.Height() - height) / 2;
    printer.DrawImage(top, left, top + height, left + width, file);
}

// page is the 1-based number of a printed page. By default pages run strip by strip: with 3
// vertical pages, page 5 is strip 2, vertical page 2. When the page is in m_printedPages, that
// list is used instead, so pages with no body are skipped. The footer is drawn first, then the
// logo or header, then the watermark, then the rows, so rows are drawn over the watermark.
void CPrintJob::PrintPage(QPainter &painter, int page, bool preview)
{
    CWaitCursor wait(m_nBusy);
    CMeasureContext &dc = Measure();
    // Rebuilds the row index when it is missing or the table count has changed.
    if (m_pageIndex.size() != m_tables.size())
        IndexPages();
    CPagePrinter printer(m_rcPage, dc, &painter);
    // At least 1, so the division below never uses 0.
    const int pages = std::max(1, m_nPages);
    int strip = (page - 1) / pages + 1;
    int vertical = (page - 1) % pages + 1;
    // Pages whose body holds nothing are not printed nor counted.
    if (page >= 1 && page <= int(m_printedPages.size()))
        std::tie(strip, vertical) = m_printedPages[size_t(page - 1)];
    int y = m_rcPage.top;

    DrawPageFooter(printer, page, true);
    if (vertical == 1) {
        if (m_bLogo) {
            // The logo's height is reserved on the first vertical page of every strip, matching
            // the start of p.y in BeginPaginate, but the picture is drawn only on strip 1.
            const int height = ScaleFrom600(m_nLogoHeight, dc.DpiY());
            if (strip == 1) {
                const int width = ScaleFrom600(m_nLogoWidth, dc.DpiX());
                int left = m_rcPage.left;
                // Placement 1 centres the logo, 2 puts it against the right edge, and any other
                // value puts it at the left.
                if (m_nLogoPlacement == 1)
                    left = (m_rcPage.right - width) / 2;
                else if (m_nLogoPlacement == 2)
                    left = m_rcPage.right - width;
                printer.DrawImage(y, left, y + height, left + width, m_strLogoFile);
            }
            y += height;
        }
    } else {
        y += DrawPageHeader(printer, false);
    }
    DrawWatermark(printer);

    for (size_t t = 0; t < m_tables.size(); ++t) {
        CPrintTable &table = *m_tables[t];
        const CPageIndex &index = m_pageIndex[t];
        // Tables with no rows on this vertical page are skipped, as are pages inside a table's
        // range where it has no row (first < 0).
        const int slot = vertical - index.firstPage;
        if (index.ranges.empty() || slot < 0 || slot >= int(index.ranges.size()) ||
            index.ranges[size_t(slot)].first < 0)
            continue;
        const auto [first, end] = index.ranges[size_t(slot)];
        // Header rows repeat at the top of every page the table reaches.
        std::vector<int> rows;
        for (int header : index.headerRows)
            if (header < first)
                rows.push_back(header);
        for (int i = first; i < end; ++i)
            rows.push_back(i);
        for (int header : index.headerRows)
            if (header >= end)
                rows.push_back(header);

        for (int r : rows) {
            const CPrintTableRow *row = table.GetRow(r);
            const int rowHeight = row->GetHeight(dc.DpiY());
            int x = m_rcPage.left;
            for (int j = 0; j < table.GetColumnCount(); ++j) {
                const CPrintTableColumn *column = table.GetColumn(j);
                const CPrintTableCell *cell = row->GetCell(j);
                // Only this strip's columns are drawn, and x advances only for them, so every
                // strip starts at the page's left edge.
                if (column->m_horizontalPage != strip || !cell)
                    continue;
                int spanWidth = 0;
                // A column span sums the widths of the spanned columns, stopping at the table's
                // last column.
                for (int c = j; c < j + cell->m_span && c < table.GetColumnCount(); ++c)
                    spanWidth += table.GetColumn(c)->m_width;
                // The covered flag is set by the spanning cell's DrawCell when an earlier row is
                // drawn, so rows must be drawn from top to bottom. Covered cells keep their width
                // but draw nothing.
                if (!cell->m_coveredByRowSpan)
                    DrawCell(printer, table, r, j, x, y, rowHeight, spanWidth);
                x += spanWidth;
            }
            y += rowHeight;
        }
        // The same 12-unit gap between tables that ContinuePaginate adds when it does not break
        // the page.
        y += ScaleFrom600(12, dc.DpiY());
    }

    if (preview) {
        printer.SetTextColor(0);
        printer.DrawRect(m_rcPage.top - 1, m_rcPage.left - 1, m_rcPage.bottom + 1, m_rcPage.right + 1, 1, 0, 0);
    }
}

void CPrintJob::DrawCell(CPagePrinter &printer, CPrintTable &table, int r, int j, int x, int y, int rowHeight,
                         int spanWidth)
{
    CMeasureContext &dc = Measure();
    const CPrintStyles &styles = dc.Styles();
    const int dpiX = dc.DpiX();
    const int dpiY = dc.DpiY();
    CPrintTableCell &cell = *table.GetRow(r)->GetCell(j);
    const quint16 style = table.GetCellStyle(r, j);

    // A row span takes the empty cells below it: those of the same span
    // style, or any for a cell marked as spanning rows, on its own page.
    int extra = 0;
    const bool styleSpan = styles.GetValue(style, PrintStyleAttr::row_span) != 0;
    if ((styleSpan || cell.m_spansRows) && cell.m_span == 1) {
        const int page = table.GetRow(r)->m_page;
        for (int below = r + 1; below < table.GetRowCount(); ++below) {
            CPrintTableCell *next = table.GetRow(below)->GetCell(j);
            if (!next || !next->m_text.isEmpty() || next->m_span != 1 || table.GetRow(below)->m_page != page ||
                (!cell.m_spansRows && !styles.GetValue(table.GetCellStyle(below, j), PrintStyleAttr::row_span)))
                break;
            // PrintPage then skips drawing the marked cell when it reaches that row.
            next->m_coveredByRowSpan = 1;
            extra += table.GetRow(below)->GetHeight(dpiY);
        }
    }

    const QMargins margins = cell.m_margins;
    const int left = x + ScaleFrom600(margins.left(), dpiX) + ScaleFrom600(cell.m_indentX, dpiX);
    const int right = x + spanWidth - ScaleFrom600(margins.right(), dpiX);
    int top = 0;
    int bottom = 0;
    // The cell's own measured height is centred in the combined height. For example, with
    // rowHeight 100, extra 200 and height 60, d is 120.
    if (cell.m_spansRows) {
        const int height = cell.GetHeight(dpiY);
        const int d = (extra + rowHeight - height) / 2;
        top = y + d + ScaleFrom600(margins.top(), dpiY) + ScaleFrom600(cell.m_indentY, dpiY);
        bottom = y + d + height - ScaleFrom600(margins.bottom(), dpiY);
    } else {
        // The text box keeps one row's height and moves down by half the absorbed height.
        top = y + extra / 2 + ScaleFrom600(margins.top(), dpiY) + ScaleFrom600(cell.m_indentY, dpiY);
        bottom = y + rowHeight + extra / 2 - ScaleFrom600(margins.bottom(), dpiY);
    }
    // Most cells of a large printout are empty: their text draws nothing
    // and needs no region.
    const bool text = !cell.m_text.isEmpty();
    CTextRegion *region = text ? printer.CreateRegion(top, left, bottom, right, 0) : nullptr;
    // Text cells need a region and empty ones only need to fit the page. Either failure sets
    // m_bPageTooNarrow and skips the cell entirely, borders included.
    if (text ? !region : !printer.FitsPage(top, left, bottom, right)) {
        m_bPageTooNarrow = true;
        return;
    }

    printer.SaveState();
    // Fills and vertical lines run to cellBottom across the absorbed rows; the bottom edge lines
    // stay at y + rowHeight.
    const int cellBottom = y + rowHeight + extra;
    // A chart cell draws only these marks, with no text, colours or grid, and restores the saved
    // state before returning. Economical mode swaps the colours for greys.
    if (cell.m_marks) {
        // A chart cell of a schedule-like table: fills, bars and a separator.
        const quint32 grey = 0xEBEBEB;
        if (cell.m_marks & 0x3000) {
            printer.SetFillColor(m_bEconomical ? grey : (cell.m_marks & 0x1000 ? 0xF5DEC8 : 0xC8DCF5));
            printer.FillRect(y, x, cellBottom, x + spanWidth, CPagePrinter::ffSolid, 0);
        }
        if (cell.m_marks & (0x10 | 0x20 | 0x80 | 0x100 | 0x200)) {
            printer.SetFillColor(m_bEconomical ? 0x5F5F5F : 0xAC7F3C);
            // The bar fills the middle third of the cell's height. For example, height 90 gives a
            // bar from y+30 to y+60.
            const int third = (cellBottom - y) / 3;
            printer.FillRect(y + third, x, cellBottom - third, x + spanWidth, CPagePrinter::ffSolid, 0);
        }
        if (cell.m_marks & 0x4000) {
            // The separator on the right edge is black in the last column and light grey
            // elsewhere.
            const bool last = j + cell.m_span >= table.GetColumnCount();
            printer.SetTextColor(last ? 0 : 0xC8C8C8);
            printer.DrawLine(y, x + spanWidth, cellBottom, x + spanWidth, 1, 0);
        }
        printer.RestoreState();
        return;
    }

    // The table's cell colour wins, then the style's colour, else none. A failed style lookup
    // resets the value to kPrintColorNotSet.
    quint32 background = table.GetCellColor(r, j, false);
    if (background == kPrintColorNotSet && !styles.GetBackColor(style, background))
        background = kPrintColorNotSet;
    // Economical mode prints no backgrounds and forces black text.
    if (background != kPrintColorNotSet && !m_bEconomical) {
        printer.SetFillColor(background);
        printer.FillRect(y, x, cellBottom, x + spanWidth, CPagePrinter::ffSolid, 0);
    }
    quint32 textColour = table.GetCellColor(r, j, true);
    if (textColour == kPrintColorNotSet && !styles.GetTextColor(style, textColour))
        textColour = kPrintColorNotSet;
    printer.SetTextColor(textColour != kPrintColorNotSet && !m_bEconomical ? textColour : 0);

    if (text) {
        printer.SetStyleFont(style, cell.m_charset);
        printer.PrintInRegion(region, 0, 0, TextFlags(styles, style), styles.GetFontSize(style), cell.m_text);
    }

    const auto has = [&](quint16 attr) { return styles.GetValue(style, attr) != 0; };
    const int spanRight = x + spanWidth;
    // Without a grid, only the style's line_ attributes draw edges. With a grid the full frame is
    // drawn unless line_no_ attributes remove edges, in which case the remaining edges are drawn
    // one by one.
    if (table.m_noGrid) {
        if (has(PrintStyleAttr::line_top))
            printer.DrawLine(y, x, y, spanRight, 1, 0);
        if (has(PrintStyleAttr::line_bottom))
            printer.DrawLine(y + rowHeight, x, y + rowHeight, spanRight, 1, 0);
        if (has(PrintStyleAttr::line_left))
            printer.DrawLine(y, x, cellBottom, x, 1, 0);
        if (has(PrintStyleAttr::line_right))
            printer.DrawLine(y, spanRight, cellBottom, spanRight, 1, 0);
    } else {
        const bool noTop = has(PrintStyleAttr::line_no_top);
        const bool noBottom = has(PrintStyleAttr::line_no_bottom);
        const bool noLeft = has(PrintStyleAttr::line_no_left);
        const bool noRight = has(PrintStyleAttr::line_no_right);
        if (!noTop && !noBottom && !noLeft && !noRight) {
            printer.DrawRect(y, x, cellBottom, spanRight, 1, 0, 0);
        } else {
            if (!noTop)
                printer.DrawLine(y, x, y, spanRight, 1, 0);
            if (!noBottom)
                printer.DrawLine(y + rowHeight, x, y + rowHeight, spanRight, 1, 0);
            if (!noLeft)
                printer.DrawLine(y, x, cellBottom, x, 1, 0);
            if (!noRight)
                printer.DrawLine(y, spanRight, cellBottom, spanRight, 1, 0);
        }
        // The two bottom lines are 3 units wide, unscaled, just above the row's bottom.
        if (has(PrintStyleAttr::line_dbl_bottom)) {
            printer.DrawLine(y + rowHeight - ScaleFrom600(5, dpiY), x, y + rowHeight - ScaleFrom600(5, dpiY), spanRight,
                             3, 0);
            printer.DrawLine(y + rowHeight - ScaleFrom600(9, dpiY) + 2, x, y + rowHeight - ScaleFrom600(9, dpiY) + 2,
                             spanRight, 3, 0);
        }
        if (has(PrintStyleAttr::line_dbl_top)) {
            printer.DrawLine(y, x, y, spanRight, ScaleFrom600(3, dpiY), 0);
            printer.DrawLine(y + ScaleFrom600(6, dpiY), x, y + ScaleFrom600(6, dpiY), spanRight, ScaleFrom600(3, dpiY),
                             0);
        }
        const CPrintTableColumn *column = table.GetColumn(j);
        // The double left line comes from the column's style, not the cell's.
        if (column->m_style && styles.GetValue(column->m_style, PrintStyleAttr::line_dbl_left)) {
            printer.DrawLine(y, x, cellBottom, x, ScaleFrom600(3, dpiX), 0);
            printer.DrawLine(y, x + ScaleFrom600(6, dpiX), cellBottom, x + ScaleFrom600(6, dpiX), ScaleFrom600(3, dpiX),
                             0);
        }
    }
    printer.RestoreState();
}

QString CPrintJob::PageCountText() const
{
    // Not known before the last table is laid out.
    return IsPaginating() ? QStringLiteral("\u2026") : QString::number(GetPageCount());
}

// The first call stores the row's template, so later calls replace placeholders in the original
// text rather than in an already filled one; KQN_PAGES thus changes from the ellipsis to the count
// once pagination ends. While pagination runs, a row not yet given a page is left as it is.
void CPrintJob::ReplacePlaceholders(pugi::xml_node document)
{
    CPrintTableCell *cell = m_pPlaceholderRow ? m_pPlaceholderRow->GetCell(0) : nullptr;
    // A row not laid out yet is measured with the scenario's text.
    if (!cell || (IsPaginating() && m_pPlaceholderRow->m_page < 1))
        return;
    if (m_strPlaceholderText.isEmpty())
        m_strPlaceholderText = cell->m_text;
    if (m_strPlaceholderText.isEmpty())
        return;
    QString text = m_strPlaceholderText;
    text.replace(QLatin1String("KQN_PAGES"), PageCountText());
    const DocumentKind kind = GetDocumentKind(document);
    // Multi and object documents sum m_dTotals. Other documents take the sums from the active
    // estimate document's calculator, and without one the sums stay unreplaced.
    if (kind == dkMulti || kind == dkObject) {
        double sum = 0;
        for (double total : m_dTotals)
            sum += total;
        text.replace(QLatin1String("KQN_SUM"), FormatFixed(sum, 2, m_bCurrencyGrouping));
    } else if (auto *doc = dynamic_cast<CVelmDoc *>(GetActiveDocument()); doc && doc->GetCalculator()) {
        const CEstimateCalc &calc = *doc->GetCalculator();
        const CTotalLine *line = calc.FindTotalLine(tlkGrandTotal);
        // Without a grand total line, the last total line is used instead.
        if (!line && !calc.GetTotalLines().empty())
            line = calc.GetTotalLines().back().get();
        if (line) {
            text.replace(QLatin1String("KQN_SUM"), FormatFixed(line->m_a.Total(), 2, m_bCurrencyGrouping));
            // Before KQN_VAT, which it begins with.
            text.replace(QLatin1String("KQN_VAT1"), FormatFixed(line->m_a[ccFifth], 2, m_bCurrencyGrouping));
            text.replace(QLatin1String("KQN_VAT"), FormatNumber(calc.GetIncomeLines().m_dVat, 10));
        }
    }
    m_pPlaceholderRow->SetCellText(0, text);
}
