/*
 * Paints the schedule timeline: the base list paints each row first, then DrawDays paints over it
 * one cell per visible day column. A cell takes its flags from the day map set by SetDayMap. When
 * the row has a CScheduleItem, the cell also shows whether the day falls inside the item's worked
 * days, its value there and whether the item has links. LayoutTimelineDay and PaintTimelineDay
 * turn that into the drawing.
 */
#include "tracking/gui/ScheduleTimelineCtrl.h"

#include "tracking/ScheduleItem.h"
#include "tracking/ScheduleTimeline.h"

#include <QHeaderView>
#include <QPainter>
#include <algorithm>

CScheduleTimelineCtrl::CScheduleTimelineCtrl(QWidget *parent) : CListCtrlEx(parent) {}

void CScheduleTimelineCtrl::DrawItem(QPainter *painter, const QRect &rowRect, int row) const
{
    CListCtrlEx::DrawItem(painter, rowRect, row);
    DrawDays(painter, rowRect, row);
}

void CScheduleTimelineCtrl::DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const
{
    CListCtrlEx::DrawCustomItem(painter, rowRect, row);
    DrawDays(painter, rowRect, row);
}

void CScheduleTimelineCtrl::DrawDays(QPainter *painter, const QRect &rowRect, int row) const
{
    // Only the columns that show: a period of years has thousands.
    const QHeaderView *columns = header();
    const int width = viewport()->width();
    // logicalIndexAt returns -1 past the last section, so last falls back to the final column.
    // Column 0 is not a day, hence first is at least 1.
    int first = columns->logicalIndexAt(0);
    const int last = columns->logicalIndexAt(width - 1) < 0 ? columns->count() - 1 : columns->logicalIndexAt(width - 1);
    first = std::max(first, 1);
    const CScheduleItem *item = GetRowItem(row);
    const QColor base = palette().color(QPalette::Base);
    painter->save();
    for (int column = first; column <= last; ++column) {
        const int left = columns->sectionViewportPosition(column);
        const int size = columns->sectionSize(column);
        // Zero-width sections and sections outside the viewport are skipped.
        if (size <= 0 || left + size < 0 || left > width)
            continue;
        const int d = column - 1;
        CTimelineDay day;
        day.cell = {left, rowRect.top(), left + size, rowRect.bottom() + 1};
        day.flags = GetDayFlags(d);
        // A row without an item draws only the day's flags.
        if (item) {
            day.group = item->m_nGroup;
            // Example: an offset of 5 and a duration of 3 put days 5 to 7 in the bar, with i
            // running 0 to 2; day 5 is first and day 7 is last.
            const int i = d - item->m_nOfset;
            day.inDays = item->HasDays() && i >= 0 && i < item->m_nDur;
            day.value = day.inDays ? item->m_days[i] : 0;
            day.first = day.inDays && i == 0;
            day.last = day.inDays && i == item->m_nDur - 1;
            day.linkedBefore = !item->m_predecessors.empty();
            day.linkedAfter = !item->m_successors.empty();
        }
        PaintTimelineDay(*painter, day, LayoutTimelineDay(day, base));
    }
    painter->restore();
}

void CScheduleTimelineCtrl::SetDayMap(std::vector<int> flags)
{
    m_dayMap = std::move(flags);
    viewport()->update();
}

int CScheduleTimelineCtrl::GetDayFlags(int day) const
{
    // Days outside the map, including negative days, have no flags.
    return day >= 0 && day < int(m_dayMap.size()) ? m_dayMap[day] : 0;
}

CScheduleItem *CScheduleTimelineCtrl::GetRowItem(int row) const
{
    return reinterpret_cast<CScheduleItem *>(quintptr(GetItemData(row)));
}
