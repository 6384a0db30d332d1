#pragma once

#include <QPointer>
#include <QWidget>

// A bar of 5 pixels that the user drags to move the border between two
// controls: vertical (moving sideways) when made narrower than high, else
// horizontal (moving up and down). While it is dragged a tracker shows
// where it goes, within the limits; on release it moves there and
// announces the signed distance. Hosts move their controls with
// ChangeWidth and ChangeHeight.
class CSplitterBar : public QWidget
{
    Q_OBJECT
public:
    enum Orientation { kVertical = 1, kHorizontal = 2 };
    static constexpr int kThickness = 5;

    explicit CSplitterBar(QWidget *parent = nullptr);

    // The rectangle (of a placeholder, in the parent's coordinates) is cut
    // to the thickness; the bar cannot move until a range is set.
    bool Create(const QRect &rect, QWidget *parent, int id);
    // Limits around a centre (the bar's own when negative).
    void SetRange(int before, int after, int centre = -1);
    void SetLimits(int lowest, int highest);

    int GetOrientation() const { return m_orientation; }
    int GetLowest() const { return m_lowest; }
    int GetHighest() const { return m_highest; }
    bool IsDragging() const { return m_dragging; }
    // The bar's centre across its length, in the parent's coordinates.
    int GetCentre() const;

    // Kind 1: right edge + amount; 2: left edge - amount; 5: moved sideways by amount.
    static void ChangeWidth(QWidget *control, int amount, int kind, bool repaint = true);
    // Kind 3: bottom edge + amount; 4: top edge - amount; 6: moved up or down by amount.
    static void ChangeHeight(QWidget *control, int amount, int kind, bool repaint = true);

signals:
    // After a drag: where the bar went less where it was.
    void Moved(int distance);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ShowTracker();

    bool m_dragging = false;
    int m_orientation = kVertical;
    int m_tracking = 0;
    int m_lowest = 0;
    int m_highest = 0;
    int m_start = 0;
    QPointer<QWidget> m_tracker;
};
