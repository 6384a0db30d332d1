#pragma once

#include "shell/controls/ListCtrlEx.h"

#include <vector>

class CScheduleItem;

// The timeline list of the schedule: one row per item (its CScheduleItem
// as row data), one column per day (day d in column d + 1), the worked days
// drawn as a bar with its end and link marks.
class CScheduleTimelineCtrl : public CListCtrlEx
{
    Q_OBJECT
public:
    explicit CScheduleTimelineCtrl(QWidget *parent = nullptr);

    // ScheduleDayFlags of each day number from day 0.
    void SetDayMap(std::vector<int> flags);
    int GetDayFlags(int day) const;
    void SetRowItem(int row, CScheduleItem *item) { SetItemData(row, qint64(reinterpret_cast<quintptr>(item))); }
    CScheduleItem *GetRowItem(int row) const;

protected:
    // The list paints the row as usual; the day cells that show are then
    // painted over with their colours and the bar.
    void DrawItem(QPainter *painter, const QRect &rowRect, int row) const override;
    void DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const override;

private:
    void DrawDays(QPainter *painter, const QRect &rowRect, int row) const;

    std::vector<int> m_dayMap;
};
