/*
 * Describes a device in its own pixels. Any device counts as wholly printable with no offset. A
 * paged device also gets its whole sheet size from its page layout and, unless it paints from the
 * sheet's corner, the offset of its printable area.
 */
#include "print/PrintDevice.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

CPrintDeviceInfo DescribePrintDevice(const QPaintDevice &device)
{
    CPrintDeviceInfo info;
    info.horzRes = device.width();
    info.vertRes = device.height();
    info.dpiX = device.logicalDpiX();
    info.dpiY = device.logicalDpiY();
    // Without a page layout the sheet is the printable area itself.
    info.physicalWidth = info.horzRes;
    info.physicalHeight = info.vertRes;
    const auto *paged = dynamic_cast<const QPagedPaintDevice *>(&device);
    if (!paged)
        return info;
    const QPageLayout layout = paged->pageLayout();
    const QRectF sheet = layout.fullRect(QPageLayout::Inch);
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    // Inches times dots per inch: an 8.27 inch sheet at 600 dpi gives 4962 pixels.
    info.physicalWidth = qRound(sheet.width() * info.dpiX);
    info.physicalHeight = qRound(sheet.height() * info.dpiY);
    // A device painted from the sheet's corner (a full-page printer) has
    // no unprintable strip before its origin.
    if (info.horzRes < info.physicalWidth - 1) {
        // The paint rectangle's top-left corner, in inches from the sheet's corner, becomes the
        // offset.
        info.offsetX = qRound(paint.left() * info.dpiX);
        info.offsetY = qRound(paint.top() * info.dpiY);
    }
    return info;
}
