#include "tracking/gui/ScheduleTimelineCtrl.h"

#include "tracking/ScheduleItem.h"
#include "tracking/ScheduleTimeline.h"

#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

// Day cells are drawn here; column 0 and everything else stay the list's.
class CTimelineDelegate : public QStyledItemDelegate
{
public:
    CTimelineDelegate(CScheduleTimelineCtrl *list, QAbstractItemDelegate *base)
        : QStyledItemDelegate(list), m_list(list), m_base(base)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0 || !m_list) {
            if (m_base)
                m_base->paint(painter, option, index);
            else
                QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int d = index.column() - 1;
        const CScheduleItem *item = m_list->GetRowItem(index.row());
        CTimelineDay day;
        const QRect &r = option.rect;
        day.cell = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        day.flags = m_list->GetDayFlags(d);
        if (item) {
            day.group = item->m_nGroup;
            const int i = d - item->m_nOfset;
            day.inDays = item->HasDays() && i >= 0 && i < item->m_nDur;
            day.value = day.inDays ? item->m_days[i] : 0;
            day.first = day.inDays && i == 0;
            day.last = day.inDays && i == item->m_nDur - 1;
            day.linkedBefore = !item->m_predecessors.empty();
            day.linkedAfter = !item->m_successors.empty();
        }
        PaintTimelineDay(*painter, day, LayoutTimelineDay(day, option.palette.base().color()));
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_base ? m_base->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QPointer<CScheduleTimelineCtrl> m_list;
    QPointer<QAbstractItemDelegate> m_base;
};

} // namespace

CScheduleTimelineCtrl::CScheduleTimelineCtrl(QWidget *parent) : CListCtrlEx(parent)
{
    setItemDelegate(new CTimelineDelegate(this, itemDelegate()));
}

void CScheduleTimelineCtrl::SetDayMap(std::vector<int> flags)
{
    m_dayMap = std::move(flags);
    viewport()->update();
}

int CScheduleTimelineCtrl::GetDayFlags(int day) const
{
    return day >= 0 && day < int(m_dayMap.size()) ? m_dayMap[day] : 0;
}

CScheduleItem *CScheduleTimelineCtrl::GetRowItem(int row) const
{
    return reinterpret_cast<CScheduleItem *>(quintptr(GetItemData(row)));
}
