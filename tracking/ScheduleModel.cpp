/*
 * Owns the schedule items of one document and keeps their layout consistent. Attach binds the
 * document, owner and tree, and loads the settings and the working-day calendar. GetItem and
 * GetItemById create items lazily from cached nodes, load them, drain the items their links
 * queued, and can generate a fresh `sch_itm` with a default layout. Moving an item lays its days
 * out again over working days, pushes its successors after it and recomputes each tree ancestor
 * from its children through Reschedule, which in turn places their successors. GetItemValue
 * derives amounts from days, workers, utilisation and budget, summing children where values are
 * automatic.
 */
#include "tracking/ScheduleModel.h"

#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "document/CostAmounts.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "records/PrintSettings.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// 30 December 1899, day 0 of the OLE dates, was a Saturday.
constexpr int kOleDayZeroWeekday = 6;

int Mod7(long long value)
{
    // Remainder in 0..6 even for negative input; for example, Mod7(-1) is 6.
    return int(((value % 7) + 7) % 7);
}

int GroupOf(const IEstimateTree *tree, TreeItem treeItem, const CNodeInfo *node)
{
    // The tree's item kind wins for items in the tree. Otherwise a CItemInfo gives its type when 0
    // or 1 and 2 otherwise, and any other node gives -1.
    if (tree && treeItem != kNoTreeItem)
        return tree->GetItemKind(treeItem);
    if (const auto *item = dynamic_cast<const CItemInfo *>(node))
        return item->m_nType == 0 || item->m_nType == 1 ? item->m_nType : 2;
    return -1;
}

} // namespace

// The weekday of schedule day 0 is the whole part of date_start plus the weekday of OLE day zero,
// taken mod 7.
CScheduleCalendar::CScheduleCalendar(const CScheduleSettings &settings)
    : m_firstWeekday(Mod7(static_cast<long long>(std::floor(settings.date_start)) + kOleDayZeroWeekday))
{
    bool any = false;
    for (int i = 0; i < 7; ++i)
        any |= (m_working[i] = settings.wd[i] != 0);
    // Settings with no working weekday make index 1 working, so FindWorkingDay always finds a day
    // within a week.
    if (!any)
        m_working[1] = true;
}

int CScheduleCalendar::Weekday(int day) const
{
    // Negative day numbers wrap backwards through Mod7.
    return Mod7(static_cast<long long>(m_firstWeekday) + day);
}

// Steps from `day` in the direction of `step` until it reaches a working day; `day` itself is
// returned when it already works.
int CScheduleCalendar::FindWorkingDay(int day, int step) const
{
    // Some weekday works, so a week always holds one.
    for (int i = 0; i < 7 && !IsWorkingDay(day); ++i)
        day += step;
    return day;
}

CScheduleModel::CScheduleModel() = default;
CScheduleModel::~CScheduleModel() = default;

void CScheduleModel::Attach(CVelmDoc *document, IScheduleOwner *owner, const IEstimateTree *tree, int type)
{
    m_pDoc = document;
    m_pOwner = owner;
    m_pTree = tree;
    // An explicit non-negative type wins, then the owner's type, then 0.
    m_nType = type >= 0 ? type : (owner ? owner->GetScheduleType() : 0);
    // The index is rebuilt lazily on the next lookup.
    m_treeIndex.clear();
    m_bTreeIndexed = false;
    if (document && document->GetDom()) {
        const pugi::xml_node dom = *document->GetDom();
        m_settings.Load(dom);
        CPrintSettings print;
        print.Load(dom);
        // Currency decimals from the print settings set the rounding of subitem amounts in
        // CreateItem.
        m_nDecimals = SumDecimals(print.currency_dec_places);
    }
    m_calendar = CScheduleCalendar(m_settings);
}

TreeItem CScheduleModel::FindTreeItem(int id)
{
    if (!m_pTree)
        return kNoTreeItem;
    if (!m_bTreeIndexed) {
        m_bTreeIndexed = true;
        // Indexes the whole tree once; when item data repeats, the first tree item met in the walk
        // is kept.
        WalkTreeBelow(*m_pTree, TVI_ROOT, [&](TreeItem t) {
            const int data = m_pTree->GetItemData(t);
            if (!m_treeIndex.contains(data))
                m_treeIndex.insert(data, t);
            return TreeWalk::Descend;
        });
    }
    return m_treeIndex.value(id, kNoTreeItem);
}

CScheduleItem *CScheduleModel::GetItem(TreeItem treeItem, bool generate)
{
    // The root and the empty handle have no item.
    if (treeItem == kNoTreeItem || treeItem == TVI_ROOT || !m_pTree)
        return nullptr;
    return GetItemById(m_pTree->GetItemData(treeItem), treeItem, generate);
}

CScheduleItem *CScheduleModel::GetItemById(int id, TreeItem treeItem, bool generate)
{
    CScheduleItem *item = nullptr;
    if (const auto found = m_items.find(id); found != m_items.end())
        item = found->second.get();
    else
        item = CreateItem(id, treeItem);
    if (!item)
        return nullptr;
    // Load returns at once after the first time. Items queued by its links are loaded straight
    // after it, and generation happens only when no matching `sch_itm` exists and `generate` is
    // set.
    const bool loaded = item->Load(*this);
    LoadPending();
    if (!loaded && generate)
        GenerateItem(item);
    return item;
}

void CScheduleModel::LoadPending()
{
    // Loading a queued item can queue more, so the loop runs until none remain; m_bLoaded stops an
    // item from loading twice.
    while (!m_pendingLoads.empty()) {
        CScheduleItem *item = m_pendingLoads.back();
        m_pendingLoads.pop_back();
        item->Load(*this);
    }
}

CScheduleItem *CScheduleModel::CreateItem(int id, TreeItem treeItem)
{
    // Only ids with a cached node become items; the others return null and are not stored.
    CNodeInfo *node = m_pDoc ? m_pDoc->FindCachedNode(id) : nullptr;
    if (!node)
        return nullptr;
    if (treeItem == kNoTreeItem)
        treeItem = FindTreeItem(id);
    auto item = std::make_unique<CScheduleItem>(id, m_nType, treeItem, node, GroupOf(m_pTree, treeItem, node));
    // A work record takes its four amounts from the plain totals. A subitem with an owner gets one
    // amount: quantity times price, rounded to the currency decimals, times the owner's quantity
    // unless GetSpecial() is 2, then rounded to 2 places. For example, 3 × 12.5 with owner
    // quantity 2 gives 75.
    if (const auto *record = dynamic_cast<const CItemInfo *>(node)) {
        if (record->m_pCalc) {
            const CCostAmounts &a = record->m_pCalc->plainTotal;
            item->m_amounts[saLabour] = a[ccLabour];
            item->m_amounts[saMaterials] = a[ccMaterials];
            item->m_amounts[saMachinery] = a[ccMachinery];
            item->m_amounts[saOther] = a[ccOther];
        }
    } else if (const auto *subitem = dynamic_cast<const CSubitemInfo *>(node); subitem && subitem->m_pOwner) {
        const double f = subitem->GetSpecial() == 2 ? 1.0 : subitem->m_pOwner->m_dQuantity;
        const double amount = RoundTo(RoundTo(subitem->m_dQuantity * subitem->m_dPrice, m_nDecimals) * f, 2);
        // Subitem types other than these four leave every amount at 0.
        switch (subitem->m_nType) {
        case 32:
            item->m_amounts[saLabour] = amount;
            break;
        case 64:
            item->m_amounts[saMaterials] = amount;
            break;
        case 128:
            item->m_amounts[saMachinery] = amount;
            break;
        case 256:
            item->m_amounts[saOther] = amount;
            break;
        }
    }
    CScheduleItem *raw = item.get();
    // The map owns the item; the raw pointer stays valid until RemoveAll or until the entry is
    // replaced.
    m_items[id] = std::move(item);
    return raw;
}

CScheduleItem *CScheduleModel::ParentOf(CScheduleItem *item)
{
    if (!item)
        return nullptr;
    // Items in the tree take their tree parent, and top-level items have none.
    if (item->m_hTreeItem != kNoTreeItem && m_pTree) {
        const TreeItem parent = m_pTree->GetParentItem(item->m_hTreeItem);
        return parent != kNoTreeItem && parent != TVI_ROOT ? GetItem(parent, false) : nullptr;
    }
    // A labour record outside the tree belongs to its work item.
    if (const auto *subitem = dynamic_cast<const CSubitemInfo *>(item->m_pNode); subitem && subitem->m_pOwner)
        return GetItemById(subitem->m_pOwner->m_nId, kNoTreeItem, false);
    return nullptr;
}

std::vector<CScheduleItem *> CScheduleModel::ScheduledChildren(CScheduleItem *item, bool withLabour)
{
    std::vector<CScheduleItem *> children;
    if (!item || !m_pTree)
        return children;
    // Only tree children of kinds 0 and 1 count. They are fetched without generating, so children
    // without a `sch_itm` are still returned.
    if (item->m_hTreeItem != kNoTreeItem) {
        for (TreeItem t = m_pTree->GetChildItem(item->m_hTreeItem); t != kNoTreeItem;
             t = m_pTree->GetNextSiblingItem(t)) {
            const int kind = m_pTree->GetItemKind(t);
            if (kind != 0 && kind != 1)
                continue;
            if (CScheduleItem *child = GetItem(t, false))
                children.push_back(child);
        }
    }
    // With withLabour, a work item also gets its linked subitems of type 32, after the tree
    // children.
    if (withLabour && item->m_nGroup == 0) {
        if (const auto *record = dynamic_cast<const CItemInfo *>(item->m_pNode)) {
            for (const CSubitemInfo *subitem : record->m_linked) {
                if (subitem->m_nType != 32)
                    continue;
                if (CScheduleItem *child = GetItemById(subitem->m_nId, kNoTreeItem, false))
                    children.push_back(child);
            }
        }
    }
    return children;
}

void CScheduleModel::Refresh(CScheduleItem *item)
{
    if (m_pOwner && item)
        m_pOwner->RefreshScheduleItem(*item);
}

void CScheduleModel::GenerateItem(CScheduleItem *item)
{
    // Does nothing when the element already has a `sch_itm`; a new one gets the model's type and
    // counts as loaded.
    if (!item || !item->m_pNode || item->m_node)
        return;
    pugi::xml_node e = XmlCreateElement(item->m_pNode->m_node, "sch_itm", QString(), true, true);
    if (!e)
        return;
    XmlSetAttr(e, "type", QString::number(m_nType), true);
    item->m_node = e;
    item->m_bLoaded = true;
    // Labour subitems, other groups, and settings with generation off get only the bare element.
    if (!m_settings.generate || item->IsLabourSubitem() || (item->m_nGroup != 0 && item->m_nGroup != 1))
        return;
    const TreeItem parent =
        item->m_hTreeItem != kNoTreeItem && m_pTree ? m_pTree->GetParentItem(item->m_hTreeItem) : kNoTreeItem;
    if (item->m_nGroup == 0) {
        const auto *record = dynamic_cast<const CItemInfo *>(item->m_pNode);
        int n = 0;
        double total = 0.0;
        const double amount = record ? record->m_dQuantity : 1.0;
        // Person-days for each labour line: hour units divide count by work hours, day units take
        // count as it is, and other units divide price × count by the day cost. Each is scaled by
        // the work quantity and rounded to 2 places, and a zero setting gives 0.
        for (pugi::xml_node s = item->m_pNode->m_node.child("subitem"); s; s = s.next_sibling("subitem")) {
            if (ParseIntUtf8(s.attribute("type").value()) != 32)
                continue;
            ++n;
            const QString unit = QString::fromUtf8(s.attribute("unit").value());
            const double count = XmlAttrNumber(s, "count");
            const double price = XmlAttrNumber(s, "price");
            double personDays;
            if (IsHourUnit(unit))
                personDays = m_settings.work_hours != 0 ? count / m_settings.work_hours : 0.0;
            else if (IsDayUnit(unit))
                personDays = count;
            else
                personDays = m_settings.day_cost != 0 ? RoundTo(price * count / m_settings.day_cost, 2) : 0.0;
            total += RoundTo(personDays * amount, 2);
        }
        // For example, two labour lines totalling 45.6 person-days give 45 whole days, so the
        // duration is 45 / 2 = 22 days with 2 workers.
        n = std::max(n, 1);
        total = std::max(total, 1.0);
        const double whole = std::min(std::trunc(total), 1e9);
        // Labour shared by several lines still takes a day: a work never ends up without a bar.
        int duration = std::max(int(whole) / n, 1);
        int workers = n;
        // A duration over three times work_days is spread over more workers. With work_days 5 the
        // cap is 15, so 22 days become 15 days with 2 × (22 / 15) = 2 workers.
        const int cap = 3 * std::max(m_settings.work_days, 1);
        if (duration > cap) {
            workers = n * (duration / cap);
            duration = cap;
        }
        item->m_nWorkers = workers;
        item->m_bWorkersAuto = false;
        // Laid out from the current end onto working days, then trimmed and stored without links.
        AppendWorkDays(item, duration, 100);
        item->Trim();
        item->Store(true, true, false);
        int start = 0;
        // The start is the offset of the nearest ancestor that has days, or day 0 if none has.
        for (CScheduleItem *up = ParentOf(item); up; up = ParentOf(up)) {
            if (up->HasDays()) {
                start = up->m_nOfset;
                break;
            }
        }
        // Laid out from a working day already: only a real move changes anything.
        if (start != item->m_nOfset)
            MoveItem(item, start - item->m_nOfset, false, nullptr);
        // The parent chain is recomputed so categories take in the new bar.
        Reschedule(parent);
        return;
    }
    // A category with children of kind 0 or 1 gets its days from them in Reschedule, so none are
    // set here.
    if (m_pTree && item->m_hTreeItem != kNoTreeItem) {
        for (TreeItem t = m_pTree->GetChildItem(item->m_hTreeItem); t != kNoTreeItem;
             t = m_pTree->GetNextSiblingItem(t)) {
            const int kind = m_pTree->GetItemKind(t);
            if (kind == 0 || kind == 1)
                return;
        }
    }
    item->m_nWorkers = 1;
    item->m_bWorkersAuto = false;
    // Otherwise the item gets a one-day bar at day 0 with one worker, trimmed and stored by
    // SetDays.
    item->SetDays(0, 0, 100, true, true);
    Reschedule(parent);
}

void CScheduleModel::AppendWorkDays(CScheduleItem *item, int days, int value)
{
    if (!item || days <= 0)
        return;
    // Appending starts right after the current last day, and only working days count toward
    // `days`.
    int day = item->m_nOfset + item->m_nDur;
    int counted = 0;
    // Runs of working days get the value, the days between them 0.
    while (counted < days) {
        // For example, with days 3, days 5 and 6 not working, and a start at day 4: day 4 gets the
        // value, days 5–6 get 0 and days 7–8 get the value.
        const int workStart = m_calendar.FindWorkingDay(day, 1);
        if (workStart > day) {
            // Indexes are relative once the item has days and absolute day numbers before that,
            // matching SetDays.
            const int from = item->HasDays() ? day - item->m_nOfset : day;
            item->SetDays(from, from + (workStart - day) - 1, 0, false, false);
        }
        int workEnd = workStart;
        ++counted;
        while (counted < days && m_calendar.IsWorkingDay(workEnd + 1)) {
            ++workEnd;
            ++counted;
        }
        const int from = item->HasDays() ? workStart - item->m_nOfset : workStart;
        item->SetDays(from, from + (workEnd - workStart), value, false, false);
        day = workEnd + 1;
    }
}

int CScheduleModel::EarliestStart(CScheduleItem *item, bool withAncestors, bool withChildren)
{
    if (!item)
        return 0;
    // The first working day after the latest predecessor end, or 0 without predecessors.
    const auto afterPredecessors = [this](const CScheduleItem *of) {
        int start = 0;
        for (const CScheduleItem *p : of->m_predecessors) {
            const int end = p->m_nOfset + p->m_nDur;
            if (end > start)
                start = m_calendar.FindWorkingDay(end, 1);
        }
        return start;
    };
    int start = afterPredecessors(item);
    // Predecessors of every ancestor also bound the start.
    if (withAncestors)
        for (CScheduleItem *up = ParentOf(item); up; up = ParentOf(up))
            start = std::max(start, afterPredecessors(up));
    // Each child's own earliest start is reduced by the child's distance from this item's offset,
    // so a child sitting d days later lets the parent start d days before the child's bound.
    if (withChildren) {
        for (CScheduleItem *child : ScheduledChildren(item, false)) {
            const int d = child->HasDays() ? child->m_nOfset - item->m_nOfset : 0;
            start = std::max(start, EarliestStart(child, false, true) - d);
        }
    }
    return start;
}

bool CScheduleModel::MoveItem(CScheduleItem *item, int delta, bool fixAsUser, const CScheduleSettings *oldSettings)
{
    if (!item || !item->HasDays())
        return false;
    const int oldOfset = item->m_nOfset;
    // The target is snapped to a working day in the direction of the move, and f is the real
    // shift.
    const int newStart = m_calendar.FindWorkingDay(oldOfset + delta, delta >= 0 ? 1 : -1);
    const int f = newStart - oldOfset;
    if (newStart < 0)
        return false;
    // A backward move before the start allowed by predecessors, ancestors and children is refused.
    if (delta < 0 && oldOfset + delta < EarliestStart(item, true, true))
        return false;

    // Days are kept if they were working days under the old calendar or hold a positive value, so
    // non-working gaps are dropped and AppendWorkDays recreates them for the current calendar.
    const CScheduleCalendar oldCalendar = oldSettings ? CScheduleCalendar(*oldSettings) : m_calendar;
    std::vector<int> kept;
    kept.reserve(item->m_days.size());
    for (int i = 0; i < int(item->m_days.size()); ++i)
        if (oldCalendar.IsWorkingDay(oldOfset + i) || item->m_days[i] > 0)
            kept.push_back(item->m_days[i]);

    // Stored once laid out again below.
    item->SetDays(0, item->m_nDur - 1, 0, false, true);
    // The trim has left the array empty at offset 0, so shifting by f + oldOfset puts the offset
    // at newStart.
    item->ShiftStart(f + oldOfset);
    // Kept days are laid out again run by run: each run of equal values covers that many working
    // days from the current end.
    for (std::size_t i = 0; i < kept.size();) {
        std::size_t j = i;
        while (j < kept.size() && kept[j] == kept[i])
            ++j;
        AppendWorkDays(item, int(j - i), kept[i]);
        i = j;
    }
    item->Trim();
    item->Store(true, true, false);
    // Successors are pushed past the new end and the ancestors recomputed before the user-fixed
    // pair is recorded.
    UpdateSuccessors(item);
    if (item->m_hTreeItem != kNoTreeItem && m_pTree)
        Reschedule(m_pTree->GetParentItem(item->m_hTreeItem));
    // The new offset and duration become the fixed values that RescheduleOne and
    // PlaceAfterPredecessors honour.
    if (fixAsUser) {
        item->m_nOfsetEx = item->m_nOfset;
        item->m_nDurEx = item->m_nDur;
    }
    Refresh(item);
    item->Store(true, false, false);
    // A category moves its children by the same delta.
    if (item->m_nGroup == 1)
        for (CScheduleItem *child : ScheduledChildren(item, false))
            MoveItem(child, delta, fixAsUser, oldSettings);
    return true;
}

void CScheduleModel::UpdateSuccessors(CScheduleItem *item)
{
    if (!item)
        return;
    // Placing may relink nothing, but walk a copy all the same.
    const std::vector<CScheduleItem *> successors = item->m_successors;
    for (CScheduleItem *next : successors)
        PlaceAfterPredecessors(next);
}

void CScheduleModel::PlaceAfterPredecessors(CScheduleItem *item)
{
    // m_placing stops re-entry into an item already being placed through a chain of successor
    // moves.
    if (!item || !m_placing.insert(item).second)
        return;
    // A fixed offset earlier than the current one is the target, otherwise the current offset, and
    // either is raised to the earliest allowed start. For example, fixed 3, current 8 and earliest
    // 5 give a move to 5.
    const int a = item->m_nOfsetEx >= 0 && item->m_nOfsetEx < item->m_nOfset ? item->m_nOfsetEx : item->m_nOfset;
    MoveItem(item, std::max(a, EarliestStart(item, true, true)) - item->m_nOfset, false, nullptr);
    m_placing.erase(item);
}

void CScheduleModel::Reschedule(TreeItem treeItem)
{
    if (!m_pTree)
        return;
    // Walks up to the top, generating missing items; an id with no item stops the walk.
    for (TreeItem t = treeItem; t != kNoTreeItem && t != TVI_ROOT; t = m_pTree->GetParentItem(t)) {
        CScheduleItem *q = GetItem(t, true);
        if (!q)
            return;
        RescheduleOne(q);
    }
}

void CScheduleModel::RescheduleOne(CScheduleItem *q)
{
    bool hasStart = false, hasEnd = false;
    int start = 0, end = 0;
    // A fixed start, raised to the earliest allowed start, seeds the range, and a fixed duration
    // seeds its end.
    if (q->m_nOfsetEx >= 0) {
        const int s = std::max(q->m_nOfsetEx, EarliestStart(q, true, true));
        if (s >= 0) {
            start = s;
            hasStart = true;
        }
    }
    if (q->m_nDurEx >= 0) {
        end = (hasStart ? start : q->m_nOfset) + q->m_nDurEx - 1;
        hasEnd = true;
    }
    int workers = 0;
    bool anyWorkers = false;
    double budget = 0.0;
    bool anyBudget = false;
    const std::vector<CScheduleItem *> children = ScheduledChildren(q, true);
    std::vector<CScheduleItem *> dayChildren;
    // Every child adds its workers and budget and widens the range with its days; labour subitems
    // stay out of the daily values.
    for (CScheduleItem *child : children) {
        if (child->m_nWorkers > 0) {
            workers += child->m_nWorkers;
            anyWorkers = true;
        }
        if (child->m_bHasBudget) {
            budget += child->m_dBudget;
            anyBudget = true;
        }
        if (child->m_nDur > 0) {
            start = hasStart ? std::min(start, child->m_nOfset) : child->m_nOfset;
            end = hasEnd ? std::max(end, child->LastDay()) : child->LastDay();
            hasStart = hasEnd = true;
        }
        if (!child->IsLabourSubitem())
            dayChildren.push_back(child);
    }
    // A category's day value is the integer mean of its children's positive values on that day;
    // for example, 100 and 50 give 75, and days on which no child works are 0.
    if (q->m_nGroup == 1) {
        if (hasStart && hasEnd && end >= start) {
            std::vector<int> sum(end - start + 1, 0), count(end - start + 1, 0);
            for (const CScheduleItem *child : dayChildren) {
                for (int i = 0; i < int(child->m_days.size()); ++i) {
                    const int at = child->m_nOfset + i - start;
                    if (at < 0 || at >= int(sum.size()))
                        continue;
                    sum[at] += child->m_days[i];
                    count[at] += child->m_days[i] > 0;
                }
            }
            q->m_days.assign(sum.size(), 0);
            for (std::size_t i = 0; i < sum.size(); ++i)
                q->m_days[i] = count[i] > 0 ? sum[i] / count[i] : 0;
        } else {
            q->m_days.clear();
        }
        q->m_nDur = int(q->m_days.size());
    }
    if (anyWorkers) {
        q->m_nWorkers = workers;
        q->m_bWorkersAuto = true;
    }
    if (anyBudget) {
        q->m_dBudget = budget;
        q->m_bHasBudget = true;
        q->m_bBudgetAuto = true;
    }
    // With no start found, the offset falls to 0.
    q->m_nOfset = hasStart ? start : 0;
    // Days are stored for categories only.
    q->Store(true, q->m_nGroup == 1, true);
    UpdateSuccessors(q);
    Refresh(q);
}

double CScheduleModel::GetItemValue(CScheduleItem *item, int kind, int fromDay, int toDay)
{
    if (!item || !m_pTree || !item->TakesPart())
        return 0.0;
    const bool fromChildren = item->m_nGroup == 0 || item->m_nGroup == 1;
    // With the automatic flag for the kind (budget for 5, workers otherwise), a work item sums its
    // labour subitems and a category sums its children that have days and workers; kind 4 averages
    // instead of summing.
    if (fromChildren && (kind == 5 ? item->m_bBudgetAuto : item->m_bWorkersAuto)) {
        std::vector<CScheduleItem *> counted;
        if (item->m_nGroup == 0) {
            for (CScheduleItem *child : ScheduledChildren(item, true))
                if (child->IsLabourSubitem())
                    counted.push_back(child);
        } else {
            for (CScheduleItem *child : ScheduledChildren(item, false))
                if (child->m_nDur >= 1 && child->m_nWorkers >= 1)
                    counted.push_back(child);
        }
        if (!counted.empty()) {
            double sum = 0.0;
            for (CScheduleItem *child : counted)
                sum += GetItemValue(child, kind, fromDay, toDay);
            return kind == 4 ? sum / double(counted.size()) : sum;
        }
    }
    // Otherwise the value comes from active days and average utilisation as a fraction. Kind 4
    // divides the labour amount by days × workers × utilisation, kind 5 multiplies the budget by
    // that product, and kind 6 is the product itself. For example, 10 days, 2 workers and 50% give
    // 10 for kind 6.
    const double days = item->CountActiveDays(fromDay, toDay);
    const double u = item->AverageUtilisation(this) / 100.0;
    switch (kind) {
    case 4: {
        const double divisor = days * item->m_nWorkers * u;
        const double amount = item->m_amounts[saLabour];
        return divisor > 0 && amount > 0 ? amount / divisor : 0.0;
    }
    case 5:
        return item->m_dBudget * item->m_nWorkers * days * u;
    case 6:
        return days * item->m_nWorkers * u;
    default:
        return 0.0;
    }
}

void CScheduleModel::RemoveAll()
{
    // The pending and placing sets hold raw pointers into m_items, so they are cleared with it.
    m_pendingLoads.clear();
    m_placing.clear();
    m_items.clear();
}
