/*
 * Turns one schedule day into what its timeline cell shows and then paints it. ScheduleDayFlags
 * reads the calendar, LayoutTimelineDay works out the background, the bar rectangle and its mark
 * lines from a CTimelineDay without any painter, and PaintTimelineDay draws that result with a
 * QPainter. Because layout only returns plain values, whose structs compare with ==, the geometry
 * can be checked apart from painting.
 */
#include "tracking/ScheduleTimeline.h"

#include "tracking/ScheduleModel.h"

#include <QPainter>

using namespace timeline_colours;

int ScheduleDayFlags(const CScheduleCalendar &calendar, int day)
{
    const int weekday = calendar.Weekday(day);
    // Saturday and Sunday are weekend by weekday alone, while not working comes from the calendar,
    // so a worked Saturday carries sdfWeekend only and a non-working Wednesday carries
    // sdfNotWorking only.
    int flags = 0;
    if (weekday == 0 || weekday == 6)
        flags |= sdfWeekend;
    if (weekday == 0)
        flags |= sdfSunday;
    if (!calendar.IsWorkingDay(day))
        flags |= sdfNotWorking;
    return flags;
}

CTimelineDrawing LayoutTimelineDay(const CTimelineDay &day, const QColor &listBackground)
{
    CTimelineDrawing d;
    d.background = day.group == -1 ? kResourceRow : day.group == 2 ? kReadOnly : listBackground;
    // Not working wins over weekend, and either one replaces the row group's colour, resource and
    // read-only rows included.
    if (day.flags & sdfNotWorking)
        d.background = kNotWorking;
    else if (day.flags & sdfWeekend)
        d.background = kWorkedWeekend;
    d.sundayLine = (day.flags & sdfSunday) != 0;
    // Read-only rows and days outside the item's days get only the background and the Sunday line.
    if (day.group == 2 || !day.inDays)
        return d;

    const CTimelineRect &c = day.cell;
    const int h = c.bottom - c.top;
    // For h = 20 the inset is 20 - 10 - 3 = 7, so the bar runs from top + 7 to bottom - 8, five
    // pixels high; a day with value 0 gets inset 9 and a bar one pixel high.
    const int inset = h - h / 2 - 3 + (day.value == 0 ? 2 : 0);
    d.hasBar = true;
    // The first and last day pull the bar in by one pixel at that end, so separate items don't run
    // into each other.
    d.bar = {c.left + (day.first ? 1 : 0), c.top + inset, c.right - (day.last ? 1 : 0), c.bottom - inset - 1};
    const bool category = day.group == 1;
    d.barColour = category ? kDarkGrey : kBlue;
    // End marks are ticks in the bar's colour; a category gets two-pixel-wide ticks of 7 instead
    // of a single tick of 4.
    const int markLength = category ? 7 : 4;
    const CTimelineRect &b = d.bar;
    if (day.first) {
        d.barLines.push_back({b.left - 1, b.top + 1, b.top + markLength});
        if (category)
            d.barLines.push_back({b.left, b.top + 1, b.top + markLength});
    }
    if (day.last) {
        d.barLines.push_back({b.right, b.top + 1, b.top + markLength});
        if (category)
            d.barLines.push_back({b.right - 1, b.top + 1, b.top + markLength});
    }
    // A small triangle, its green face inside a border of the bar's colour.
    const auto triangle = [&](int outerX, int innerX) {
        // Each column of the border and the face is one shorter than the last, which gives the
        // triangle shape; the lines start above the bar's top, and the cell clip cuts what falls
        // outside the cell.
        for (int i = 0; i < 3; ++i)
            d.barLines.push_back({outerX + i, b.top + i - 3, b.top + 8 - i});
        for (int i = 0; i < 4; ++i)
            d.greenLines.push_back({innerX + i, b.top + i - 1, b.top + 6 - i});
    };
    if (day.first && day.linkedBefore)
        triangle(b.left + 2, b.left + 3);
    if (day.last && day.linkedAfter)
        triangle(b.right - 7, b.right - 6);
    return d;
}

void PaintTimelineDay(QPainter &painter, const CTimelineDay &day, const CTimelineDrawing &d)
{
    const CTimelineRect &c = day.cell;
    // QRect built from two corners includes both, so right - 1 and bottom - 1 keep the exclusive
    // right and bottom of CTimelineRect.
    const QRect cell(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1));
    painter.save();
    // Narrow columns cut the bar and its marks.
    painter.setClipRect(cell);
    painter.fillRect(cell, d.background);
    const auto line = [&](const CTimelineLine &l, const QColor &colour) {
        // Lines of zero or negative length are skipped; every line is a one-pixel-wide filled
        // rectangle.
        if (l.y2 > l.y1)
            painter.fillRect(QRect(l.x, l.y1, 1, l.y2 - l.y1), colour);
    };
    if (d.sundayLine)
        line({c.right - 1, c.top, c.bottom}, kLightGrey);
    if (d.hasBar) {
        const CTimelineRect &b = d.bar;
        if (b.right > b.left && b.bottom > b.top)
            painter.fillRect(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top), d.barColour);
        for (const CTimelineLine &l : d.barLines)
            line(l, d.barColour);
        for (const CTimelineLine &l : d.greenLines)
            line(l, kGreen);
    }
    painter.restore();
}
