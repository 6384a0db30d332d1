/*
 * Holds same-sized pixmaps cut from bitmap strips or scaled from single images, hands them out as
 * pixmaps or icons, and draws them clipped and optionally tinted. LoadBitmapResource maps a
 * resource id to an image in the program's Qt resources for AddStrip to cut.
 */
#include "shell/controls/ImageList.h"

#include "shell/controls/ResourceIds.h"

#include <QIcon>
#include <QPainter>

CImageList::CImageList(int width, int height) : m_size(width, height) {}

int CImageList::AddStrip(const QImage &strip, const QColor &mask)
{
    if (strip.isNull() || m_size.width() <= 0 || strip.width() < m_size.width())
        return -1;
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    // Only RGB is compared and alpha is ignored; a matching pixel becomes 0, which is fully
    // transparent.
    const QRgb maskRgb = mask.rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == maskRgb)
                line[x] = 0;
        }
    }
    const int first = GetImageCount();
    // Only whole images are cut: a 50-pixel strip at width 16 gives three images at x 0, 16 and
    // 32, and the last 2 columns are dropped.
    for (int x = 0; x + m_size.width() <= image.width(); x += m_size.width())
        m_images.push_back(QPixmap::fromImage(image.copy(x, 0, m_size.width(), m_size.height())));
    return first;
}

int CImageList::Add(const QPixmap &image)
{
    // The image is stretched to the list size without keeping its aspect ratio.
    m_images.push_back(image.scaled(m_size));
    return GetImageCount() - 1;
}

QPixmap CImageList::GetPixmap(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return {};
    return m_images[size_t(index)];
}

QIcon CImageList::GetIcon(int index) const
{
    const QPixmap pixmap = GetPixmap(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

void CImageList::Draw(QPainter *painter, int index, const QPoint &point, const QSize &clip, bool selected,
                      const QColor &highlight) const
{
    if (index < 0 || index >= GetImageCount() || clip.width() <= 0 || clip.height() <= 0)
        return;
    // A clip smaller than the image shows its top-left part: a 16x16 image with clip 10x20 draws
    // 10x16.
    const QSize size = m_size.boundedTo(clip);
    QPixmap pixmap = m_images[size_t(index)].copy(0, 0, size.width(), size.height());
    if (selected) {
        // Half the highlight over the image's own pixels only.
        QPainter blend(&pixmap);
        // SourceAtop paints only where the copy is already opaque, so transparent pixels stay
        // clear; tinting the copy leaves the stored image untouched.
        blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor tint = highlight;
        tint.setAlpha(128);
        blend.fillRect(pixmap.rect(), tint);
    }
    painter->drawPixmap(point, pixmap);
}

QImage LoadBitmapResource(int id)
{
    // The bitmaps lie under resources/bitmaps, named by their role and id.
    static const struct
    {
        int id;
        const char *path;
    } kBitmaps[] = {
        {kIdbSortDown, ":/velm/bitmaps/sort_down_165.png"},
        {kIdbSortUp, ":/velm/bitmaps/sort_up_166.png"},
        {kIdToolbarRecords, ":/velm/bitmaps/toolbar152.png"},
        {kIdToolbarOverheadLines, ":/velm/bitmaps/toolbar246.png"},
        {kIdToolbarSignatures, ":/velm/bitmaps/toolbar285.png"},
        {kIdToolbarNameLayout, ":/velm/bitmaps/toolbar282.png"},
        {kIdToolbarMain, ":/velm/bitmaps/toolbar128.png"},
        {kIdToolbarSummaryParts, ":/velm/bitmaps/toolbar157.png"},
        {kIdbSummaryParts, ":/velm/bitmaps/summary_parts_174.png"},
        {kIdbSettingsPages, ":/velm/bitmaps/settings_pages_330.png"},
        {kIdbCatalogTabs, ":/velm/bitmaps/catalog_tabs_142.png"},
        {kIdbNewDocument, ":/velm/bitmaps/new_document_173.png"},
        {kIdbNewDocumentIcons, ":/velm/bitmaps/new_document_icons_175.png"},
        {kIdiFindButton, ":/velm/bitmaps/find_250.png"},
    };
    // Linear lookup; an unknown id, or a path with no resource behind it, gives a null image.
    for (const auto &bitmap : kBitmaps) {
        if (bitmap.id == id)
            return QImage(QString::fromLatin1(bitmap.path));
    }
    return {};
}
