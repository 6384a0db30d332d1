#pragma once

#include <QRect>
#include <QSize>

// The arithmetic of the multi-page preview, apart from any window: zoom
// ratios, the grid of a page count, the cells and the page rectangles.

struct CPreviewRatio
{
    int num = 1;
    int den = 1;
    bool operator==(const CPreviewRatio &) const = default;
};

inline constexpr int kPreviewZoomStates = 6;

// The ratio of zoom state 0-5 from the fit ratio (the whole page in its cell).
CPreviewRatio PreviewZoomRatio(int state, CPreviewRatio fit);
// The ratio at which a page of that size fits the box: by width or by height.
CPreviewRatio PreviewFitRatio(QSize page, QSize box);
// Columns x rows of a page count of the page-count menu (1, 2, 3, 4, 6, 9).
QSize PreviewGrid(int pages);

struct CPreviewCells
{
    int cellHeight = 0;
    int rowPitch = 0;
    int columnPitch = 0;
    // What a page's fit ratio is computed for.
    QSize fitBox;
};
// The cells of a grid in the client area; the scroll bar's width is taken
// off when not zoomed and the report has a real page range.
CPreviewCells PreviewCellGeometry(QSize client, QSize grid, int scrollBarWidth);
// Page entry i of the grid at the ratio: zoomed, at the top left; else
// centred in its cell.
QRect PreviewPageRect(int index, QSize unscaled, CPreviewRatio ratio, bool zoomed, QSize client, QSize grid,
                      const CPreviewCells &cells);
