/*
 * Provides a thin bar that the user drags to move the edge between neighbouring controls, with a
 * short-lived tracker widget that shows where the bar would land. Create picks the orientation
 * from the placeholder's shape and sets a zero range, so SetRange or SetLimits must widen the
 * limits before a drag can go anywhere. A left press records the start centre. Each move clamps
 * the tracked position into the limits and moves the tracker. Release deletes the tracker,
 * recentres the bar on the tracked position and emits the signed distance.
 */
#include "shell/controls/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kTrackerColor(200, 200, 200);

// Two lines, one either side of the point where the bar will go.
class CSplitterTracker : public QWidget
{
public:
    CSplitterTracker(QWidget *parent, bool vertical) : QWidget(parent), m_vertical(vertical)
    {
        // Mouse input passes through the tracker to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(kTrackerColor);
        if (m_vertical) {
            // The tracker is 3 pixels across, so lines at columns 0 and 2 leave column 1, the
            // tracked position, open between them.
            painter.drawLine(0, 0, 0, height() - 1);
            painter.drawLine(2, 0, 2, height() - 1);
        } else {
            painter.drawLine(0, 0, width() - 1, 0);
            painter.drawLine(0, 2, width() - 1, 2);
        }
    }

private:
    bool m_vertical;
};

} // namespace

CSplitterBar::CSplitterBar(QWidget *parent) : QWidget(parent) {}

bool CSplitterBar::Create(const QRect &rect, QWidget *parent, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QString::number(id));
    // A 100 by 4 placeholder is wider than high and gives a horizontal bar that moves up and down;
    // a square placeholder is also horizontal.
    m_orientation = rect.width() < rect.height() ? kVertical : kHorizontal;
    QRect area = rect;
    if (m_orientation == kVertical) {
        area.setWidth(kThickness);
        setCursor(Qt::SizeHorCursor);
    } else {
        area.setHeight(kThickness);
        setCursor(Qt::SizeVerCursor);
    }
    setGeometry(area);
    show();
    // A zero range around the bar's own centre makes lowest equal highest, so a drag is clamped
    // back to where it started.
    SetRange(0, 0);
    return true;
}

int CSplitterBar::GetCentre() const
{
    const QRect area = geometry();
    // Integer halving: a vertical bar at left 10 and width 5 has its centre at 12.
    return m_orientation == kVertical ? area.left() + area.width() / 2 : area.top() + area.height() / 2;
}

void CSplitterBar::SetRange(int before, int after, int centre)
{
    if (centre < 0)
        centre = GetCentre();
    // Example: centre 100, before 30 and after 50 give limits of 70 to 150.
    m_lowest = centre - before;
    m_highest = centre + after;
}

void CSplitterBar::SetLimits(int lowest, int highest)
{
    m_lowest = lowest;
    m_highest = highest;
}

void CSplitterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    const QPalette &colors = palette();
    painter.setPen(colors.color(QPalette::Light));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    const QRect inner = area.adjusted(1, 1, -1, -1);
    if (inner.width() > 0 && inner.height() > 0) {
        painter.setPen(QColor(200, 200, 200));
        painter.setBrush(QColor(200, 220, 220));
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
    }
}

void CSplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // The tracked and start positions both begin at the current centre, so a click with no
    // movement emits Moved(0).
    m_tracking = m_start = GetCentre();
    ShowTracker();
    event->accept();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The cursor is mapped into the parent's coordinates, where the centre and the limits are
    // kept.
    const QPoint point = mapToParent(event->position().toPoint());
    const int along = m_orientation == kVertical ? point.x() : point.y();
    // The upper bound is lifted to at least the lower one, so reversed limits pin the position at
    // m_lowest.
    m_tracking = qBound(m_lowest, along, qMax(m_lowest, m_highest));
    ShowTracker();
    event->accept();
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // QPointer clears itself when the tracker is deleted, so the next press creates a new one.
    delete m_tracker.data();
    m_dragging = false;
    // Recentres on the tracked position: with width 5 and a tracked position of 140, the bar's
    // left edge becomes 138.
    if (m_orientation == kVertical)
        move(m_tracking - width() / 2, y());
    else
        move(x(), m_tracking - height() / 2);
    event->accept();
    // Example: a drag that starts at 100 and ends at 140 emits 40; hosts move their controls by
    // this amount.
    emit Moved(m_tracking - m_start);
}

void CSplitterBar::ShowTracker()
{
    QWidget *parent = parentWidget();
    // Without a parent there is nowhere to place the tracker, and the drag runs with nothing
    // shown.
    if (!parent)
        return;
    if (!m_tracker) {
        m_tracker = new CSplitterTracker(parent, m_orientation == kVertical);
        m_tracker->show();
    }
    // The 3-pixel tracker starts one pixel before the tracked position, so its middle column marks
    // that position, and it spans the bar's own length.
    if (m_orientation == kVertical)
        m_tracker->setGeometry(m_tracking - 1, y(), 3, height());
    else
        m_tracker->setGeometry(x(), m_tracking - 1, width(), 3);
    // Raised so that sibling controls do not cover it.
    m_tracker->raise();
}

void CSplitterBar::ChangeWidth(QWidget *control, int amount, int kind, bool repaint)
{
    // Only controls that have a parent are changed, because their geometry is relative to that
    // parent.
    if (!control || !control->parentWidget())
        return;
    QRect area = control->geometry();
    // Kind 2 grows the control leftward: an amount of 10 moves the left edge from 50 to 40. Any
    // other kind leaves the control untouched.
    if (kind == 1)
        area.setRight(area.right() + amount);
    else if (kind == 2)
        area.setLeft(area.left() - amount);
    else if (kind == 5)
        area.translate(amount, 0);
    else
        return;
    control->setGeometry(area);
    if (repaint)
        control->update();
}

void CSplitterBar::ChangeHeight(QWidget *control, int amount, int kind, bool repaint)
{
    if (!control || !control->parentWidget())
        return;
    QRect area = control->geometry();
    // Kind 4 moves the top edge up by a positive amount; any kind other than 3, 4 or 6 changes
    // nothing.
    if (kind == 3)
        area.setBottom(area.bottom() + amount);
    else if (kind == 4)
        area.setTop(area.top() - amount);
    else if (kind == 6)
        area.translate(0, amount);
    else
        return;
    control->setGeometry(area);
    if (repaint)
        control->update();
}
