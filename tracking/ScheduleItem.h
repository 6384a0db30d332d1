#pragma once

#include "document/EstimateTree.h"

#include <pugixml.hpp>
#include <vector>

class CNodeInfo;
class CScheduleModel;

// Resource kinds of the four amounts a schedule item keeps.
enum ScheduleAmount : int { saLabour = 0, saMaterials = 1, saMachinery = 2, saOther = 3 };

// The schedule data of one element (an estimate item, or a labour cost
// record) as its `sch_itm` child holds it: the worked days with their
// utilisation, workers, budget and the links to the items before and after.
class CScheduleItem
{
public:
    CScheduleItem(int id, int type, TreeItem treeItem, CNodeInfo *node, int group);

    // False only when the element has no `sch_itm` of the model's type.
    bool Load(CScheduleModel &model);
    void LoadUtilisation();
    void LoadLinks(CScheduleModel &model);

    // Each flag selects a part; nothing is written without an `sch_itm`.
    bool Store(bool attributes, bool runs, bool links);
    void StoreUtilisation();
    void StoreLinks();
    // Days start..end (relative to `ofset`) get the value.
    void AddUtilisationRun(int start, int end, int value);
    void ShiftStart(int delta);

    // Relative indexes while the item has days; without days `from` is a
    // day number and the array starts there.
    bool SetDays(int from, int to, int value, bool store, bool trim);
    bool Trim();
    int CountActiveDays(int fromDay, int toDay) const;
    int AverageUtilisation(CScheduleModel *model) const;

    bool IsLabourSubitem() const;
    // Work items and categories carry days; labour cost records workers only.
    bool TakesPart() const { return m_nGroup == 0 || m_nGroup == 1 || IsLabourSubitem(); }
    bool HasDays() const { return !m_days.empty(); }
    // The value of a day number, 0 outside the item's days.
    int DayValue(int day) const;
    int LastDay() const { return m_nOfset + m_nDur - 1; }

    // Both sides of a link; false when it was there already.
    static bool Link(CScheduleItem *before, CScheduleItem *after);
    static void Unlink(CScheduleItem *before, CScheduleItem *after);

    int m_nId;
    int m_nType;
    TreeItem m_hTreeItem;
    CNodeInfo *m_pNode;
    // 0 work, 1 category, 2/101/202 other rows, -1 cost records.
    int m_nGroup;
    bool m_bLoaded = false;
    int m_nListRow = -1;
    int m_nTimelineRow = -1;
    pugi::xml_node m_node;
    std::vector<int> m_days;
    int m_nOfset = 0;
    int m_nDur = 0;
    int m_nOfsetEx = -1;
    int m_nDurEx = -1;
    int m_nWorkers = 0;
    bool m_bWorkersAuto = true;
    double m_amounts[4] = {};
    double m_dBudget = 0.0;
    bool m_bHasBudget = false;
    bool m_bBudgetAuto = true;
    // In the order they were linked.
    std::vector<CScheduleItem *> m_predecessors;
    std::vector<CScheduleItem *> m_successors;
};
