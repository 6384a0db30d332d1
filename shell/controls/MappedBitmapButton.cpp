/*
 * Draws a button from a horizontal strip of four equal-width images. LoadBitmaps takes the strip
 * from the program's bitmap resource or a given image and keeps it as RGB32 in m_strip. MapImages
 * then recolours its black, grey 128, grey 192 and white pixels to palette colours and cuts it
 * into four pixmaps, and paintEvent draws the one CurrentImage picks. A palette change rebuilds
 * the pixmaps from the kept strip, so the unmapped original is never lost. AutoLoad puts the
 * button in place of an existing child widget.
 */
#include "shell/controls/MappedBitmapButton.h"

#include "shell/controls/ImageList.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

CMappedBitmapButton::CMappedBitmapButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool CMappedBitmapButton::AutoLoad(int controlId, QWidget *parent, int bitmapId)
{
    if (!parent)
        return false;
    // The placeholder is found recursively by an object name equal to the decimal control id.
    QWidget *placeholder = parent->findChild<QWidget *>(QString::number(controlId));
    if (!placeholder || placeholder == this || !LoadBitmaps(bitmapId))
        return false;
    QWidget *owner = placeholder->parentWidget();
    setParent(owner);
    // The layout hands back the placeholder's item for the caller to free.
    QLayoutItem *replaced = owner && owner->layout() ? owner->layout()->replaceWidget(placeholder, this) : nullptr;
    const bool inLayout = replaced != nullptr;
    delete replaced;
    // Outside a layout, the button takes the placeholder's position and the size of one image.
    if (!inLayout)
        setGeometry(QRect(placeholder->pos(), GetImageSize()));
    setObjectName(QString::number(controlId));
    placeholder->hide();
    // The placeholder is hidden at once and freed later from the event loop.
    placeholder->deleteLater();
    show();
    return true;
}

bool CMappedBitmapButton::LoadBitmaps(int bitmapId)
{
    const QImage strip = LoadBitmapResource(bitmapId);
    if (!LoadBitmaps(strip))
        return false;
    m_bitmapId = bitmapId;
    return true;
}

bool CMappedBitmapButton::LoadBitmaps(const QImage &strip)
{
    // Each image is a quarter of the width, so at least 4 pixels are needed. A 10-pixel strip
    // gives 2-pixel images, and its last 2 columns are never shown.
    if (strip.isNull() || strip.width() < 4)
        return false;
    m_strip = strip.convertToFormat(QImage::Format_RGB32);
    MapImages();
    resize(GetImageSize());
    updateGeometry();
    update();
    return true;
}

void CMappedBitmapButton::MapImages()
{
    m_images.clear();
    if (m_strip.isNull())
        return;
    const QPalette &colors = palette();
    const QRgb map[][2] = {
        {qRgb(0, 0, 0), colors.color(QPalette::ButtonText).rgb()},
        {qRgb(128, 128, 128), colors.color(QPalette::Dark).rgb()},
        {qRgb(192, 192, 192), colors.color(QPalette::Button).rgb()},
        {qRgb(255, 255, 255), colors.color(QPalette::Light).rgb()},
    };
    QImage mapped = m_strip;
    for (int y = 0; y < mapped.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(mapped.scanLine(y));
        for (int x = 0; x < mapped.width(); ++x) {
            for (const auto &pair : map) {
                // Only the RGB bits are compared, and the pixel takes the palette colour's full
                // value.
                if ((line[x] & 0xFFFFFF) == (pair[0] & 0xFFFFFF)) {
                    line[x] = pair[1];
                    break;
                }
            }
        }
    }
    const int width = mapped.width() / 4;
    for (int i = 0; i < 4; ++i)
        m_images.push_back(QPixmap::fromImage(mapped.copy(i * width, 0, width, mapped.height())));
}

int CMappedBitmapButton::CurrentImage() const
{
    if (isDown())
        return 1;
    if (hasFocus())
        return 2;
    if (!isEnabled())
        return 3;
    return 0;
}

QSize CMappedBitmapButton::sizeHint() const
{
    return m_images.empty() ? QSize(16, 16) : GetImageSize();
}

void CMappedBitmapButton::paintEvent(QPaintEvent *)
{
    // Nothing is drawn until a strip has been loaded.
    if (m_images.size() != 4)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_images[size_t(CurrentImage())]);
}

void CMappedBitmapButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_images.size() == 4) {
        MapImages();
        update();
    }
}
