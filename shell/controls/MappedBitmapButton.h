#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <vector>

// A button drawn from a strip of four images side by side: normal,
// pressed, focused, disabled. The strip's greys follow the button colours
// (black the text, grey 128 the shadow, grey 192 the face, white the
// highlight), mapped again when the palette changes.
class CMappedBitmapButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CMappedBitmapButton(QWidget *parent = nullptr);

    // Takes the place of the placeholder control of that id below the
    // parent (its geometry, its place in the layout and its id) with the
    // program's bitmap; false when any step fails.
    bool AutoLoad(int controlId, QWidget *parent, int bitmapId);
    // The program's bitmap of that id.
    bool LoadBitmaps(int bitmapId);
    bool LoadBitmaps(const QImage &strip);

    int GetImageCount() const { return int(m_images.size()); }
    QSize GetImageSize() const { return m_images.empty() ? QSize() : m_images.front().size(); }
    // 1 pressed, else 2 focused, else 3 disabled, else 0.
    int CurrentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void MapImages();

    QImage m_strip;
    std::vector<QPixmap> m_images;
    int m_bitmapId = -1;
};
