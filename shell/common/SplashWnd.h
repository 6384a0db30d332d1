#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>

class QLabel;
class QProgressBar;

// The picture of the splash window: kind 0 the program's picture, kind 1
// the small one. It sizes itself to its picture.
class CSplashBitmapButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CSplashBitmapButton(int kind, QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_bitmap.size(); }
    const QPixmap &GetBitmap() const { return m_bitmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_bitmap;
};

// The borderless window of start-up (dialog 351): the picture, one line of
// progress text on white, the year and the program's name.
class CSplashWnd : public QDialog
{
    Q_OBJECT
public:
    explicit CSplashWnd(QWidget *parent = nullptr);

    // Shows the window centred on the screen and paints it at once.
    bool Create(QWidget *parent = nullptr);
    // The progress line from the string table, painted at once: start-up
    // handles no events while it works.
    void SetStatusText(unsigned stringId);
    QString GetStatusText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
};
