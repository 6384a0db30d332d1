#pragma once

#include <QPoint>
#include <functional>

// What a drop target does while the pointer rests over a tree: the clock
// restarts whenever the pointer moves; after more than 2 s at one place a
// collapsed item with children opens, after more than 1 s at the top or the
// bottom edge the tree scrolls a line, again on every later drag-over.
class CHoverFeedback
{
public:
    // Milliseconds of any monotonic clock; tests give their own.
    using Clock = std::function<qint64()>;
    explicit CHoverFeedback(Clock clock = {});

    enum Edge { EdgeNone = 0, EdgeAbove = 1, EdgeBelow = 2 };
    struct Step
    {
        bool moved = false;  // the highlight follows the new point
        bool expand = false; // open the item under the pointer
        int scroll = 0;      // -1 a line up, +1 a line down
    };
    // One drag-over: the point, whether the hit item has children and is
    // collapsed, whether the target expands automatically, and the edge the
    // pointer lies at when no item is hit.
    Step Over(const QPoint &point, bool collapsedWithChildren, bool autoExpand, Edge edge);
    void Reset();

    static constexpr qint64 kExpandDelayMs = 2000;
    static constexpr qint64 kScrollDelayMs = 1000;

private:
    Clock m_clock;
    bool m_hasPoint = false;
    QPoint m_lastPoint;
    qint64 m_lastMove = 0;
};
