#pragma once

#include <QColor>
#include <vector>

class CScheduleCalendar;
class QPainter;

// Flags of a day in the timeline's day map.
enum ScheduleDayFlag : int { sdfWeekend = 1, sdfNotWorking = 2, sdfSunday = 16 };
int ScheduleDayFlags(const CScheduleCalendar &calendar, int day);

// Rectangles and lines as the timeline draws them: right and bottom, and a
// line's end, lie just outside what is painted.
struct CTimelineRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CTimelineRect &) const = default;
};
struct CTimelineLine
{
    int x = 0, y1 = 0, y2 = 0;
    bool operator==(const CTimelineLine &) const = default;
};

// One day cell of a timeline row and what the row's item has on that day.
struct CTimelineDay
{
    CTimelineRect cell;
    int group = 0;             // the row's: 0 work, 1 category, 2 other, -1 resource
    int flags = 0;             // ScheduleDayFlag
    bool inDays = false;       // the day lies within the item's days
    int value = 0;             // its utilisation
    bool first = false;        // the item's first day
    bool last = false;         // and its last
    bool linkedBefore = false; // the item has predecessors
    bool linkedAfter = false;  // and successors
};

// What a day cell shows: background, Sunday line, bar and its marks.
struct CTimelineDrawing
{
    QColor background;
    bool sundayLine = false;
    bool hasBar = false;
    CTimelineRect bar;
    QColor barColour;
    std::vector<CTimelineLine> barLines; // in the bar's colour
    std::vector<CTimelineLine> greenLines;
};

CTimelineDrawing LayoutTimelineDay(const CTimelineDay &day, const QColor &listBackground);
// Paints the drawing clipped to its cell.
void PaintTimelineDay(QPainter &painter, const CTimelineDay &day, const CTimelineDrawing &drawing);

namespace timeline_colours {
inline const QColor kGreen{0, 255, 0};
inline const QColor kBlue{148, 148, 252};
inline const QColor kDarkGrey{95, 95, 95};
inline const QColor kLightGrey{213, 213, 213};
inline const QColor kReadOnly{240, 240, 240};
inline const QColor kResourceRow{252, 253, 223};
inline const QColor kNotWorking{249, 227, 223};
inline const QColor kWorkedWeekend{235, 235, 235};
} // namespace timeline_colours
