/*
 * A scroll area that previews a print job, either as a grid of pages or as one enlarged page.
 * SetJob takes ownership of the job, and while the job still paginates a zero-interval timer calls
 * PaginateMore in short steps, which grows the page range and drops stale page images. Unzoomed,
 * the vertical scroll bar's value is the first page shown; zoomed, both scroll bars move over the
 * enlarged page in pixels. PositionPages lays out each entry's rectangle from the viewport, the
 * grid and the paper at screen resolution. paintEvent draws pages from m_nCurrentPage onward with
 * images rendered at printer resolution and cached by page and size.
 */
#include "shell/printing/MultiPagePreviewView.h"

#include "print/PrintJob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Shared by all views. The last page count chosen becomes the count for new views and new jobs.
int s_nDefaultPages = 1;
// The page range of a report "without pages" in the framework's terms.
constexpr int kNoPageRange = 65535;

} // namespace

CMultiPagePreviewView::CMultiPagePreviewView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CMultiPagePreviewView"));
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nPagesNotZoomed = m_nPages = s_nDefaultPages;
    m_grid = PreviewGrid(m_nPages);
    // A zero interval fires once pending events are handled, so pagination runs between user
    // events.
    m_paginateTimer.setInterval(0);
    connect(&m_paginateTimer, &QTimer::timeout, this, &CMultiPagePreviewView::PaginateMore);
}

CMultiPagePreviewView::~CMultiPagePreviewView() = default;

int CMultiPagePreviewView::GetDefaultPageCount()
{
    return s_nDefaultPages;
}

void CMultiPagePreviewView::SetDefaultPageCount(int pages)
{
    s_nDefaultPages = pages;
}

// Resets zoom, the page count and the current page, and drops the cached images of the previous
// job.
void CMultiPagePreviewView::SetJob(std::unique_ptr<CPrintJob> job, QSize paper, int printerDpi)
{
    m_pJob = std::move(job);
    if (m_pJob && m_pJob->IsPaginating())
        m_paginateTimer.start();
    else
        m_paginateTimer.stop();
    m_paper = paper;
    // At least 1, since PositionPages and PageImage divide by it.
    m_nPrinterDpi = std::max(printerDpi, 1);
    m_cache.clear();
    m_nZoomState = 0;
    m_nPagesNotZoomed = m_nPages = s_nDefaultPages;
    m_grid = PreviewGrid(m_nPages);
    m_nCurrentPage = 1;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PositionPages();
    UpdateScrollRange();
    viewport()->update();
    emit StateChanged();
}

// Stops pagination and drops the images; afterwards the view has no job and paints only its
// background.
std::unique_ptr<CPrintJob> CMultiPagePreviewView::ReleaseJob()
{
    m_paginateTimer.stop();
    m_cache.clear();
    return std::move(m_pJob);
}

void CMultiPagePreviewView::SetPaginatedHandler(std::function<void(CPrintJob &job)> handler)
{
    m_paginated = std::move(handler);
}

bool CMultiPagePreviewView::IsPaginating() const
{
    return m_pJob && m_pJob->IsPaginating();
}

// Nothing changed, neither the end reached, nor a relayout, nor a new page, so the layout is left
// alone.
void CMultiPagePreviewView::PaginateMore()
{
    if (!IsPaginating()) {
        m_paginateTimer.stop();
        return;
    }
    const int before = GetLastPage();
    const int relayouts = m_pJob->GetRelayouts();
    // Short steps keep the preview answering the user.
    if (m_pJob->ContinuePaginate(0, 30)) {
        m_paginateTimer.stop();
        if (m_paginated)
            m_paginated(*m_pJob);
        // The pages drawn so far lack the page count.
        m_cache.clear();
    } else if (m_pJob->GetRelayouts() != relayouts) {
        // The pages shown were laid out again.
        m_cache.clear();
    } else if (GetLastPage() == before) {
        return;
    }
    // Keeps the current page within the laid-out pages.
    m_nCurrentPage = std::min(m_nCurrentPage, GetLastPage());
    PositionPages();
    UpdateScrollRange();
    viewport()->update();
    emit StateChanged();
}

int CMultiPagePreviewView::GetLastPage() const
{
    // At least 1, even with no job or before any page is laid out.
    return m_pJob ? std::max(m_pJob->GetPagesLaidOut(), 1) : 1;
}

// False for a single page or for kNoPageRange; the scroll bar is reserved and shown only when this
// is true.
bool CMultiPagePreviewView::HasRealRange() const
{
    const int last = GetLastPage();
    return last != kNoPageRange && last != 1;
}

void CMultiPagePreviewView::PositionPages()
{
    const QSize client = viewport()->size();
    const bool zoomed = m_nZoomState > 0;
    // Room for the scroll bar is kept only unzoomed with a real range, so the grid does not jump
    // when the bar appears.
    const int scrollWidth = !zoomed && HasRealRange() ? verticalScrollBar()->sizeHint().width() : 0;
    // The viewport already lacks a visible scroll bar's width.
    const int taken = verticalScrollBar()->isVisible() ? 0 : scrollWidth;
    const CPreviewCells cells = PreviewCellGeometry(client, m_grid, taken);
    // The page in screen pixels: the printer's paper at the screen's resolution.
    const int screenDpi = logicalDpiX();
    // 64-bit products avoid overflow. For example 4960 paper pixels at 600 dpi on a 96 dpi screen
    // give 4960 * 96 / 600 = 793 pixels.
    const QSize unscaled(int(qint64(m_paper.width()) * screenDpi / m_nPrinterDpi),
                         int(qint64(m_paper.height()) * screenDpi / m_nPrinterDpi));
    for (int i = 0; i < m_nPages; ++i) {
        Entry &entry = m_entries[size_t(i)];
        // Zoomed, entry 0 keeps the size and fit copied from the clicked entry in SetZoomState, so
        // each zoom level scales from that page's fit in the grid.
        if (!zoomed || i > 0 || entry.unscaled.isEmpty()) {
            entry.unscaled = unscaled;
            entry.fit = PreviewFitRatio(unscaled, cells.fitBox);
        }
        entry.ratio = PreviewZoomRatio(m_nZoomState, entry.fit);
        entry.rect = PreviewPageRect(i, entry.unscaled, entry.ratio, zoomed, client, m_grid, cells);
    }
    if (zoomed) {
        // Zoomed, the scroll bars cover the page plus a 16-pixel margin in pixels; only the
        // unzoomed layout uses page numbers.
        const QSize scroll = m_entries[0].rect.size() + QSize(16, 16);
        horizontalScrollBar()->setRange(0, std::max(0, scroll.width() - client.width()));
        horizontalScrollBar()->setPageStep(client.width());
        verticalScrollBar()->setRange(0, std::max(0, scroll.height() - client.height()));
        verticalScrollBar()->setPageStep(client.height());
        verticalScrollBar()->setSingleStep(20);
    }
}

void CMultiPagePreviewView::UpdateScrollRange()
{
    if (m_nZoomState > 0)
        return;
    // Guards against scrollContentsBy taking the value set below for a user scroll.
    m_bUpdatingScroll = true;
    const int last = GetLastPage();
    const bool usable = last < 32768;
    setVerticalScrollBarPolicy(usable && HasRealRange() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QScrollBar *bar = verticalScrollBar();
    // The value is the first page shown. With 20 pages and 4 per view the range is 1 to 17 and the
    // page step is (20 - 1 + 9) / 10 = 2.
    bar->setRange(1, std::max(1, last - m_nPages + 1));
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, (last - 1 + 9) / 10));
    bar->setValue(m_nCurrentPage);
    m_bUpdatingScroll = false;
}

void CMultiPagePreviewView::SetCurrentPage(int page)
{
    // Clamped to 1..last; zoomed, the scroll bars measure pixels and are left alone.
    m_nCurrentPage = std::clamp(page, 1, GetLastPage());
    if (m_nZoomState == 0) {
        m_bUpdatingScroll = true;
        verticalScrollBar()->setValue(m_nCurrentPage);
        m_bUpdatingScroll = false;
    }
    viewport()->update();
    emit StateChanged();
}

void CMultiPagePreviewView::NextPage()
{
    // Advances only while pages remain after the view. With 10 pages and 4 per view the first page
    // shown stops at 7, which shows 7 to 10.
    if (m_nCurrentPage <= GetLastPage() - m_nPages)
        SetCurrentPage(m_nCurrentPage + 1);
}

void CMultiPagePreviewView::PrevPage()
{
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1);
}

void CMultiPagePreviewView::SetPageCount(int pages)
{
    // More than one page per view leaves the zoom. With 1 page while zoomed, only the stored
    // counts change and the zoomed page stays.
    if (pages != 1)
        SetZoomState(0, 0, QPoint());
    m_grid = PreviewGrid(pages);
    s_nDefaultPages = pages;
    m_nPagesNotZoomed = pages;
    if (m_nZoomState == 0) {
        m_nPages = pages;
        const int last = GetLastPage();
        // Pulls the current page back so the view ends on a full screen. With 10 pages and 4 per
        // view, page 6 becomes 7.
        if (m_nCurrentPage >= last - pages)
            m_nCurrentPage = std::max(1, last - pages + 1);
    }
    PositionPages();
    UpdateScrollRange();
    SetCurrentPage(m_nCurrentPage);
}

// entry is the index of the clicked grid cell and point is in viewport coordinates. Zooming in
// makes the clicked page current, and zooming out restores the grid's page count.
void CMultiPagePreviewView::SetZoomState(int state, int entry, QPoint point)
{
    if (state == m_nZoomState)
        return;
    if (state > 0) {
        const Entry from = m_entries[size_t(entry)];
        const QPoint offset = point - from.rect.topLeft();
        m_nPages = 1;
        m_entries[0].fit = from.fit;
        m_entries[0].unscaled = from.unscaled;
        m_nCurrentPage = std::min(m_nCurrentPage + entry, GetLastPage());
        const CPreviewRatio old = from.ratio;
        m_nZoomState = state;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        PositionPages();
        // Keep the clicked point of the page under the middle of the view.
        const CPreviewRatio now = m_entries[0].ratio;
        // The click's offset within the page is rescaled from the old ratio to the new one.
        const QPoint scaled(int(qint64(offset.x()) * now.num * old.den / (qint64(now.den) * old.num)),
                            int(qint64(offset.y()) * now.num * old.den / (qint64(now.den) * old.num)));
        horizontalScrollBar()->setValue(8 + scaled.x() - viewport()->width() / 2);
        verticalScrollBar()->setValue(8 + scaled.y() - viewport()->height() / 2);
    } else {
        m_nZoomState = 0;
        m_nPages = m_nPagesNotZoomed;
        m_grid = PreviewGrid(m_nPages);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        horizontalScrollBar()->setValue(0);
        PositionPages();
        UpdateScrollRange();
        SetCurrentPage(m_nCurrentPage);
    }
    viewport()->update();
    emit StateChanged();
}

void CMultiPagePreviewView::ZoomIn()
{
    if (CanZoomIn())
        SetZoomState(m_nZoomState + 1, 0, QPoint());
}

void CMultiPagePreviewView::ZoomOut()
{
    if (CanZoomOut())
        SetZoomState(m_nZoomState - 1, 0, QPoint());
}

int CMultiPagePreviewView::EntryAt(QPoint point) const
{
    // Zoomed, rectangles are in content coordinates, so the scroll offset is added to the point.
    const QPoint shift =
        m_nZoomState > 0 ? QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) : QPoint();
    // Cells after the last page do not count as hits.
    for (int i = 0; i < m_nPages; ++i)
        if (m_nCurrentPage + i <= GetLastPage() && m_entries[size_t(i)].rect.contains(point + shift))
            return i;
    return -1;
}

void CMultiPagePreviewView::mousePressEvent(QMouseEvent *event)
{
    const int entry = EntryAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || entry < 0)
        return;
    // Each left click on a page zooms one step further; after the last state it wraps to 0 and
    // shows the grid again.
    SetZoomState((m_nZoomState + 1) % kPreviewZoomStates, entry, event->position().toPoint());
    // After returning to the grid, the view is pulled back to end on a full screen.
    if (m_nZoomState == 0 && m_nCurrentPage >= GetLastPage() - m_nPages)
        SetCurrentPage(std::max(1, GetLastPage() - m_nPages + 1));
}

void CMultiPagePreviewView::mouseMoveEvent(QMouseEvent *event)
{
    // The cross cursor shows that a click would zoom further; on the last zoom state a click would
    // return to the grid.
    const bool overPage = EntryAt(event->position().toPoint()) >= 0 && m_nZoomState < kPreviewZoomStates - 1;
    viewport()->setCursor(overPage ? Qt::CrossCursor : Qt::ArrowCursor);
}

void CMultiPagePreviewView::HandleWheel(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (m_nZoomState > 0) {
        // Zoomed, the wheel scrolls by its delta in pixels. Unzoomed, each event moves one page,
        // whatever the delta.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta);
    } else if (delta > 0) {
        PrevPage();
    } else if (delta < 0 && m_nCurrentPage < GetLastPage() - m_nPages + 1) {
        SetCurrentPage(m_nCurrentPage + 1);
    }
    event->accept();
}

void CMultiPagePreviewView::wheelEvent(QWheelEvent *event)
{
    HandleWheel(event);
}

void CMultiPagePreviewView::scrollContentsBy(int dx, int dy)
{
    // Unzoomed, a user-moved scroll bar value is the new first page. Zoomed, only a repaint is
    // needed, since paintEvent reads the scroll offsets.
    if (m_nZoomState == 0 && !m_bUpdatingScroll) {
        m_nCurrentPage = std::clamp(verticalScrollBar()->value(), 1, GetLastPage());
        emit StateChanged();
    }
    viewport()->update();
}

void CMultiPagePreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    PositionPages();
    UpdateScrollRange();
}

QImage CMultiPagePreviewView::PageImage(int page, QSize size)
{
    // Page from bit 40 up, width in bits 20 to 39, height in the low 20 bits, so sizes must stay
    // below 2^20.
    const quint64 key = (quint64(page) << 40) | (quint64(size.width()) << 20) | quint64(size.height());
    auto found = m_cache.constFind(key);
    if (found != m_cache.constEnd())
        return *found;
    // Many sizes of one page are never needed at once: keep the cache small.
    if (m_cache.size() > 32)
        m_cache.clear();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts take the printer's resolution; the painter scales to the screen.
    const int dotsPerMeter = int(m_nPrinterDpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (m_pJob && !m_paper.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The job paints in paper pixels, scaled down to the image size.
        painter.scale(double(size.width()) / m_paper.width(), double(size.height()) / m_paper.height());
        m_pJob->PrintPage(painter, page, true);
    }
    // Counts each render that the cache did not serve.
    ++m_nRenders;
    return *m_cache.insert(key, image);
}

void CMultiPagePreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!m_pJob)
        return;
    const QPoint shift =
        m_nZoomState > 0 ? QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) : QPoint();
    for (int i = 0; i < m_nPages; ++i) {
        const int page = m_nCurrentPage + i;
        // Grid cells after the last page stay empty.
        if (page > GetLastPage())
            break;
        const QRect rect = m_entries[size_t(i)].rect.translated(-shift);
        // The page leaves 3 pixels for the black shadow drawn offset below and to the right.
        const QRect paper = rect.adjusted(0, 0, -3, -3);
        painter.fillRect(paper.translated(3, 3), Qt::black);
        // Only visible pages are rendered; shadow and frame are drawn for all.
        if (paper.intersects(viewport()->rect()))
            painter.drawImage(paper.topLeft(), PageImage(page, paper.size()));
        painter.setPen(Qt::black);
        painter.drawRect(paper.adjusted(0, 0, -1, -1));
    }
}
