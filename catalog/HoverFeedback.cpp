/*
 * Measures how long the pointer has rested at one point during a drag, and turns that rest time
 * into expand and scroll steps on each Over call. Reset forgets the point, so the next Over counts
 * as a move.
 */
#include "catalog/HoverFeedback.h"

#include <QDeadlineTimer>

CHoverFeedback::CHoverFeedback(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDeadlineTimer::current().deadline(); };
}

CHoverFeedback::Step CHoverFeedback::Over(const QPoint &point, bool collapsedWithChildren, bool autoExpand, Edge edge)
{
    Step step;
    const qint64 now = m_clock();
    if (!m_hasPoint || point != m_lastPoint) {
        m_hasPoint = true;
        m_lastPoint = point;
        m_lastMove = now;
        step.moved = true;
        return step;
    }
    // Example: resting since 0, a call at 1500 scrolls at an edge but does not expand; a call at
    // 2001 does both.
    const qint64 rested = now - m_lastMove;
    if (autoExpand && collapsedWithChildren && rested > kExpandDelayMs)
        step.expand = true;
    if (edge != EdgeNone && rested > kScrollDelayMs)
        step.scroll = edge == EdgeAbove ? -1 : 1;
    return step;
}

void CHoverFeedback::Reset()
{
    m_hasPoint = false;
}
