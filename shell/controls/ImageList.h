#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <vector>

class QIcon;
class QPainter;

// Images of one size, addressed by index, as the lists and trees draw them.
class CImageList
{
public:
    CImageList(int width, int height);

    // Cuts a strip into images of the list's size; pixels of the mask colour
    // become transparent. Returns the index of the first image added, -1 when
    // the strip holds none.
    int AddStrip(const QImage &strip, const QColor &mask);
    int Add(const QPixmap &image);
    void RemoveAll() { m_images.clear(); }

    int GetImageCount() const { return int(m_images.size()); }
    QSize GetImageSize() const { return m_size; }
    QPixmap GetPixmap(int index) const;
    QIcon GetIcon(int index) const;

    // Draws an image with its top-left corner at the point, cut to the clip
    // size; selected images are blended with the highlight colour.
    void Draw(QPainter *painter, int index, const QPoint &point, const QSize &clip, bool selected,
              const QColor &highlight) const;

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};

// An image of the program's bitmaps by its resource id (e.g. 166), or a
// null image.
QImage LoadBitmapResource(int id);
