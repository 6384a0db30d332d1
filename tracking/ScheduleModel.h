#pragma once

#include "document/EstimateTree.h"
#include "records/ScheduleSettings.h"
#include "tracking/ScheduleItem.h"

#include <QHash>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CVelmDoc;

// The working days of a schedule: day 0 is the start date's calendar day.
// A calendar without any working weekday counts Monday as one, so every
// walk for a working day ends within a week.
class CScheduleCalendar
{
public:
    CScheduleCalendar() = default;
    explicit CScheduleCalendar(const CScheduleSettings &settings);

    // 0 Sunday ... 6 Saturday.
    int Weekday(int day) const;
    bool IsWorkingDay(int day) const { return m_working[Weekday(day)]; }
    // The first working day at or after the day (step +1) or at or before it (-1).
    int FindWorkingDay(int day, int step) const;

private:
    int m_firstWeekday = 0;
    bool m_working[7] = {false, true, true, true, true, true, false};
};

// Who shows the schedule: told which rows to refresh.
class IScheduleOwner
{
public:
    virtual ~IScheduleOwner() = default;
    // The schedule kind the owner shows.
    virtual int GetScheduleType() const { return 0; }
    virtual void RefreshScheduleItem(CScheduleItem &item) = 0;
};

// The time schedule of one document over the tree that shows it: items
// made, loaded and (when asked) generated lazily, kept consistent between
// categories and their works, moved over the working-day calendar.
class CScheduleModel
{
public:
    CScheduleModel();
    ~CScheduleModel();
    CScheduleModel(const CScheduleModel &) = delete;
    CScheduleModel &operator=(const CScheduleModel &) = delete;

    // A negative type is the owner's.
    void Attach(CVelmDoc *document, IScheduleOwner *owner, const IEstimateTree *tree, int type);

    CScheduleItem *GetItem(TreeItem treeItem, bool generate);
    CScheduleItem *GetItemById(int id, TreeItem treeItem, bool generate);
    CScheduleItem *CreateItem(int id, TreeItem treeItem);
    void GenerateItem(CScheduleItem *item);
    // The tree item and every ancestor: categories summed from their
    // children, fixed starts kept after their predecessors.
    void Reschedule(TreeItem treeItem);
    int EarliestStart(CScheduleItem *item, bool withAncestors, bool withChildren);
    void AppendWorkDays(CScheduleItem *item, int days, int value);
    // False, nothing changed, for an item without days and for a move
    // before day 0 or, to earlier days, before what its links allow.
    bool MoveItem(CScheduleItem *item, int delta, bool fixAsUser, const CScheduleSettings *oldSettings);
    void UpdateSuccessors(CScheduleItem *item);
    void PlaceAfterPredecessors(CScheduleItem *item);
    // 4 cost per person-day, 5 budget total, 6 person-days.
    double GetItemValue(CScheduleItem *item, int kind, int fromDay, int toDay);
    void RemoveAll();

    CVelmDoc *GetDocument() const { return m_pDoc; }
    const IEstimateTree *GetTree() const { return m_pTree; }
    IScheduleOwner *GetOwner() const { return m_pOwner; }
    int GetType() const { return m_nType; }
    const CScheduleSettings &GetSettings() const { return m_settings; }
    const CScheduleCalendar &GetCalendar() const { return m_calendar; }
    int GetItemCount() const { return int(m_items.size()); }
    // Children that take part in the schedule: work items and categories
    // of the tree, and a work item's labour cost records.
    std::vector<CScheduleItem *> ScheduledChildren(CScheduleItem *item, bool withLabour);
    CScheduleItem *ParentOf(CScheduleItem *item);
    // The tree row of an element id, none when the tree has none.
    TreeItem FindTreeItem(int id);

private:
    friend class CScheduleItem;
    // Loads what links named while an item loaded, without recursing.
    void LoadPending();
    void RescheduleOne(CScheduleItem *q);
    void Refresh(CScheduleItem *item);

    int m_nType = -1;
    CVelmDoc *m_pDoc = nullptr;
    const IEstimateTree *m_pTree = nullptr;
    IScheduleOwner *m_pOwner = nullptr;
    CScheduleSettings m_settings;
    CScheduleCalendar m_calendar;
    int m_nDecimals = 2;
    std::unordered_map<int, std::unique_ptr<CScheduleItem>> m_items;
    std::vector<CScheduleItem *> m_pendingLoads;
    // Rows by element id, filled on the first look-up.
    QHash<int, TreeItem> m_treeIndex;
    bool m_bTreeIndexed = false;
    // The items being placed after their predecessors: a link chain that
    // comes back to one of them (a damaged file) stops there.
    std::unordered_set<CScheduleItem *> m_placing;
};
