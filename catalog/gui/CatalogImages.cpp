/*
 * Draws the catalogue's 16 x 16 node images at run time and appends them to an image list, one
 * strip per bitmap id. AddCatalogImages picks the strip by id, notes the list's count before
 * adding so the caller learns the strip's first index, and adds nothing for an unknown id. Each
 * strip builder calls Draw, which paints one shape through DrawShape on a transparent antialiased
 * image. The order of the Add calls fixes the indices the header documents, so reordering or
 * inserting one shifts every index after it.
 */
#include "catalog/gui/CatalogImages.h"

#include "shell/controls/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The images are drawn rather than shipped: plain shapes in the colours of
// what they stand for, each variant a little lighter.
enum Shape { Sheet, Sum, Folder, OpenFolder, Person, Cylinder, Box, Dot };

// The outline is the fill colour darkened by a factor of 160, so each variant's border follows its
// fill.
void DrawShape(QPainter &p, Shape shape, const QColor &colour)
{
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    switch (shape) {
    case Sheet:
        p.drawRect(3, 1, 10, 13);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        p.drawLine(5, 11, 9, 11);
        break;
    case Sum:
        // The sum shape is an open stroke with no fill, drawn two pixels wide in a less darkened
        // colour.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour.darker(130), 2));
        p.drawPolyline(QPolygon({QPoint(12, 2), QPoint(4, 2), QPoint(9, 8), QPoint(4, 14), QPoint(12, 14)}));
        break;
    case Folder:
    case OpenFolder: {
        QPainterPath path;
        path.moveTo(1, 4);
        path.lineTo(6, 4);
        path.lineTo(7, 6);
        path.lineTo(15, 6);
        path.lineTo(15, 14);
        path.lineTo(1, 14);
        path.closeSubpath();
        p.drawPath(path);
        // The open folder is the closed outline with a second polygon over its lower half as the
        // front flap.
        if (shape == OpenFolder)
            p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)}));
        break;
    }
    case Person:
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
        break;
    case Cylinder:
        p.drawRect(2, 3, 12, 10);
        p.drawEllipse(2, 1, 12, 4);
        p.drawEllipse(2, 11, 12, 4);
        break;
    case Box:
        p.drawRect(2, 2, 12, 12);
        break;
    case Dot:
        p.drawEllipse(4, 4, 8, 8);
        break;
    }
}

QPixmap Draw(Shape shape, const QColor &colour)
{
    // Premultiplied ARGB filled with transparent leaves only the shape opaque; the painter is
    // ended before the conversion so all painting is done.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawShape(p, shape, colour);
    p.end();
    return QPixmap::fromImage(image);
}

// Three blocks of eight variants give indices 0-7, 8-15 and 16-23, then two persons at 24-25 and
// two cylinders at 26-27, 28 images in all.
void AddGroups(CImageList &images)
{
    const struct
    {
        Shape shape;
        QColor colour;
    } blocks[] = {{Sheet, QColor(240, 240, 250)}, {Sum, QColor(40, 110, 40)}, {Folder, QColor(240, 200, 90)}};
    for (const auto &block : blocks)
        for (int variant = 0; variant < 8; ++variant)
            images.Add(Draw(block.shape, block.colour.lighter(100 + 5 * variant)));
    images.Add(Draw(Person, QColor(90, 150, 220)));
    images.Add(Draw(Person, QColor(120, 180, 240)));
    images.Add(Draw(Cylinder, QColor(170, 120, 200)));
    images.Add(Draw(Cylinder, QColor(200, 150, 230)));
}

void AddNodes(CImageList &images)
{
    // 0 none; kind roots: materials, labour, machinery, other, then their
    // auxiliary variants; then own resource, section, price, provider
    // resource, section, price, complex sections and a provider's root.
    const QColor kinds[] = {QColor(90, 160, 90), QColor(220, 140, 60), QColor(100, 120, 200), QColor(150, 150, 150)};
    // The transparent dot fills index 0 so the resource-kind roots start at 1: open folders 1-4,
    // lighter folders 5-8, then the nine record images 9-17.
    images.Add(Draw(Dot, Qt::transparent));
    for (const QColor &c : kinds)
        images.Add(Draw(OpenFolder, c));
    for (const QColor &c : kinds)
        images.Add(Draw(Folder, c.lighter(130)));
    images.Add(Draw(Box, QColor(90, 160, 90)));
    images.Add(Draw(Folder, QColor(240, 200, 90)));
    images.Add(Draw(Dot, QColor(220, 180, 40)));
    images.Add(Draw(Box, QColor(170, 120, 200)));
    images.Add(Draw(Folder, QColor(200, 160, 230)));
    images.Add(Draw(Dot, QColor(170, 120, 200)));
    images.Add(Draw(OpenFolder, QColor(230, 120, 120)));
    images.Add(Draw(OpenFolder, QColor(200, 120, 200)));
    images.Add(Draw(Cylinder, QColor(170, 120, 200)));
}

void AddDocuments(CImageList &images)
{
    // Index 0 is blank so a document kind of -1 maps to 0 under the kind + 1 indexing.
    images.Add(Draw(Dot, Qt::transparent));
    images.Add(Draw(Sheet, QColor(190, 190, 190)));
    images.Add(Draw(Sheet, QColor(240, 240, 250)));
    images.Add(Draw(Sheet, QColor(220, 245, 220)));
}

} // namespace

int AddCatalogImages(CImageList &images, int bitmapId)
{
    // Taken before adding: with 20 images already in the list, the node strip takes 20-37 and 20
    // is returned.
    const int first = images.GetImageCount();
    if (bitmapId == kIdbNormsGroups)
        AddGroups(images);
    else if (bitmapId == kIdbCatalogNodes)
        AddNodes(images);
    else if (bitmapId == kIdbDocuments)
        AddDocuments(images);
    else
        return -1;
    return first;
}
