#include "tracking/ScheduleTimeline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace timeline_colours;

TEST(ScheduleTimeline, BarAndMarksAreLaidOutFromTheCell)
{
    using R = CTimelineRect;
    using L = CTimelineLine;
    const struct
    {
        const char *name;
        CTimelineDay day;
        R bar;
        std::vector<L> barLines, greenLines;
    } cases[] = {
        // h = 16: inset 16 - 8 - 3 = 5 at the top, 6 at the bottom.
        {"a worked middle day", {{100, 20, 116, 36}, 0, 0, true, 100}, {100, 25, 116, 30}, {}, {}},
        {"a day at 0 is a thin line", {{100, 20, 116, 36}, 0, 0, true, 0}, {100, 27, 116, 28}, {}, {}},
        {"a work's first day", {{100, 20, 116, 36}, 0, 0, true, 100, true}, {101, 25, 116, 30}, {{100, 26, 29}}, {}},
        {"a category's last day",
         {{100, 20, 116, 36}, 1, 0, true, 100, false, true},
         {100, 25, 115, 30},
         {{115, 26, 32}, {114, 26, 32}},
         {}},
        {"a one-day work linked on both sides",
         {{0, 0, 20, 16}, 0, 0, true, 100, true, true, true, true},
         {1, 5, 19, 10},
         {{0, 6, 9}, {19, 6, 9}, {3, 2, 13}, {4, 3, 12}, {5, 4, 11}, {12, 2, 13}, {13, 3, 12}, {14, 4, 11}},
         {{4, 4, 11}, {5, 5, 10}, {6, 6, 9}, {7, 7, 8}, {13, 4, 11}, {14, 5, 10}, {15, 6, 9}, {16, 7, 8}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CTimelineDrawing d = LayoutTimelineDay(c.day, Qt::white);
        ASSERT_TRUE(d.hasBar);
        EXPECT_EQ(d.bar, c.bar);
        EXPECT_EQ(d.barLines, c.barLines);
        EXPECT_EQ(d.greenLines, c.greenLines);
        EXPECT_EQ(d.barColour, c.day.group == 1 ? kDarkGrey : kBlue);
    }
    // Outside the days, and on a row of group 2, only the background.
    EXPECT_FALSE(LayoutTimelineDay({{0, 0, 16, 16}, 0, 0, false}, Qt::white).hasBar);
    EXPECT_FALSE(LayoutTimelineDay({{0, 0, 16, 16}, 2, 0, true, 100}, Qt::white).hasBar);
}

TEST(ScheduleTimeline, DayColoursPaintAsTheCalendarSays)
{
    // Friday worked, Saturday not working, Sunday a working day, in 16-pixel cells.
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const CTimelineDay days[] = {
        {{0, 0, 16, 16}, 0, 0, true, 100, true, true},
        {{16, 0, 32, 16}, 0, sdfWeekend | sdfNotWorking},
        {{32, 0, 48, 16}, 0, sdfWeekend | sdfSunday},
    };
    for (const CTimelineDay &day : days)
        PaintTimelineDay(painter, day, LayoutTimelineDay(day, Qt::white));
    painter.end();
    EXPECT_EQ(QColor(image.pixel(8, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(8, 7)), kBlue) << "the bar";
    EXPECT_EQ(QColor(image.pixel(24, 7)), kNotWorking);
    EXPECT_EQ(QColor(image.pixel(40, 7)), kWorkedWeekend);
    EXPECT_EQ(QColor(image.pixel(47, 7)), kLightGrey) << "the Sunday line";
    // Narrow columns clip: nothing of a cell's marks reaches the next one.
    QImage narrow(8, 16, QImage::Format_RGB32);
    narrow.fill(Qt::black);
    QPainter p(&narrow);
    const CTimelineDay thin{{0, 0, 4, 16}, 0, 0, true, 100, true, true, true, true};
    PaintTimelineDay(p, thin, LayoutTimelineDay(thin, Qt::white));
    p.end();
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(QColor(narrow.pixel(5, y)), QColor(Qt::black)) << y;
}
