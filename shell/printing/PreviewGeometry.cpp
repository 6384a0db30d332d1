/*
 * Holds the preview's layout arithmetic as pure functions of sizes, so it can be checked without
 * any window. The view takes a page's fit ratio for the cell box, derives its zoom ratio from
 * that, and then places the page with the grid's cell geometry.
 */
#include "shell/printing/PreviewGeometry.h"

#include <algorithm>

CPreviewRatio PreviewZoomRatio(int state, CPreviewRatio fit)
{
    const int n = fit.num, d = fit.den;
    switch (state) {
    case 1:
        // Fit 3/5 gives 4/5, halfway to 1:1; fit 7/5 gives 8/5, half a step further up.
        return n < d ? CPreviewRatio{(d + n) / 2, d} : CPreviewRatio{(3 * n - d) / 2, d};
    case 2:
        // Fit 3/5 gives 1:1; fit 7/5 gives 9/5.
        return n < d ? CPreviewRatio{1, 1} : CPreviewRatio{2 * n - d, d};
    case 3:
        return {12, 10};
    case 4:
        return {14, 10};
    case 5:
        return {16, 10};
    // Any state outside 1-5 falls back to the fit ratio.
    default:
        return fit;
    }
}

CPreviewRatio PreviewFitRatio(QSize page, QSize box)
{
    if (page.width() <= 0 || page.height() <= 0)
        return {1, 1};
    // Width bound when the box is relatively narrower than the page.
    if (qint64(box.width()) * page.height() < qint64(box.height()) * page.width())
        return {std::max(box.width(), 1), page.width()};
    return {std::max(box.height(), 1), page.height()};
}

QSize PreviewGrid(int pages)
{
    switch (pages) {
    case 2:
        return {2, 1};
    case 3:
        return {3, 1};
    case 4:
        return {2, 2};
    case 6:
        return {3, 2};
    case 9:
        return {3, 3};
    default:
        return {1, 1};
    }
}

CPreviewCells PreviewCellGeometry(QSize client, QSize grid, int scrollBarWidth)
{
    const int w = client.width() - scrollBarWidth;
    const int h = client.height();
    const int columns = std::max(grid.width(), 1);
    const int rows = std::max(grid.height(), 1);
    CPreviewCells cells;
    if (rows < 2) {
        cells.cellHeight = h;
        cells.rowPitch = 0;
    } else {
        // Rows are 8 pixels apart. Client 800x600 in a 2x2 grid gives a cell height of
        // (600-16+8)/2 = 296 and a row pitch of 304.
        cells.cellHeight = (h - 8 * rows + 8) / rows;
        cells.rowPitch = cells.cellHeight + 8;
    }
    cells.columnPitch = columns > 2 ? (w - 8) / columns : (w - 8) / 2;
    // Same example: column pitch 792/2 = 396 and a fit box of 388x280.
    cells.fitBox = QSize((w - 8 * columns - 8) / columns, cells.cellHeight - 16);
    return cells;
}

QRect PreviewPageRect(int index, QSize unscaled, CPreviewRatio ratio, bool zoomed, QSize client, QSize grid,
                      const CPreviewCells &cells)
{
    const int width = int(qint64(unscaled.width()) * ratio.num / ratio.den);
    const int height = int(qint64(unscaled.height()) * ratio.num / ratio.den);
    // The rectangle reaches 3 pixels past the scaled page on the right and bottom.
    QRect rect(QPoint(8, 8), QPoint(8 + width + 3, 8 + height + 3));
    if (zoomed)
        return rect;
    const int columns = std::max(grid.width(), 1);
    // The cell's width is the column pitch; one column takes the whole width.
    const int cellWidth = columns == 1 ? client.width() - 16 : cells.columnPitch - 8;
    rect.translate((cellWidth - rect.width()) / 2 - 1, (cells.cellHeight - rect.height()) / 2 - 1);
    // Entry 3 of two columns goes to column 1 and row 1.
    rect.translate((index % columns) * cells.columnPitch, (index / columns) * cells.rowPitch);
    return rect;
}
