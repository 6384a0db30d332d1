#pragma once

#include "shell/printing/PreviewGeometry.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class CPrintJob;
class CViewPRN;

// The multi-page print preview: the job's pages, laid out for the printer,
// drawn scaled to the screen in a grid of 1 to 9 pages or zoomed in five
// steps. Zooming and the page count redraw from the laid-out job; only a
// new orientation builds the report again (through the print view).
class CMultiPagePreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CMultiPagePreviewView(QWidget *parent = nullptr);
    ~CMultiPagePreviewView() override;

    // The job to show, its paper in printer pixels and the printer's
    // resolution; the current page and zoom start again. A job whose
    // pagination is under way is paginated on while the event loop idles,
    // its pages shown as they are laid out.
    void SetJob(std::unique_ptr<CPrintJob> job, QSize paper, int printerDpi);
    // Called once the job's pagination is over, before its pages are drawn
    // again with their page count.
    void SetPaginatedHandler(std::function<void(CPrintJob &job)> handler);
    bool IsPaginating() const;
    CPrintJob *GetJob() const { return m_pJob.get(); }
    std::unique_ptr<CPrintJob> ReleaseJob();

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPagesShown() const { return m_nPages; }
    QSize GetGrid() const { return m_grid; }
    int GetZoomState() const { return m_nZoomState; }
    int GetLastPage() const;
    QRect GetPageRect(int entry) const { return m_entries[size_t(entry)].rect; }
    // How many page images were drawn from the job so far.
    int GetRenderCount() const { return m_nRenders; }

    // The page-count menu's choice (1, 2, 3, 4, 6, 9); anything but one
    // page returns to the grid first. Stored as the run's default.
    void SetPageCount(int pages);
    static int GetDefaultPageCount();
    static void SetDefaultPageCount(int pages);

    // Zoom state s about page entry k and the point (view coordinates).
    void SetZoomState(int state, int entry, QPoint point);
    bool CanZoomIn() const { return m_nZoomState < kPreviewZoomStates - 1; }
    bool CanZoomOut() const { return m_nZoomState > 0; }
    void ZoomIn();
    void ZoomOut();
    void NextPage();
    void PrevPage();
    void SetCurrentPage(int page);

    // The wheel, from the view or forwarded by the bar.
    void HandleWheel(QWheelEvent *event);

signals:
    void StateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Entry
    {
        QRect rect;
        QSize unscaled;
        CPreviewRatio ratio;
        CPreviewRatio fit;
    };

    void PositionPages();
    void UpdateScrollRange();
    bool HasRealRange() const;
    int EntryAt(QPoint point) const;
    QImage PageImage(int page, QSize size);
    void PaginateMore();

    std::unique_ptr<CPrintJob> m_pJob;
    QSize m_paper;
    int m_nPrinterDpi = 600;
    int m_nCurrentPage = 1;
    int m_nPages = 1;
    int m_nPagesNotZoomed = 1;
    QSize m_grid{1, 1};
    int m_nZoomState = 0;
    std::array<Entry, 9> m_entries;
    QHash<quint64, QImage> m_cache;
    int m_nRenders = 0;
    bool m_bUpdatingScroll = false;
    QTimer m_paginateTimer;
    std::function<void(CPrintJob &job)> m_paginated;
};
