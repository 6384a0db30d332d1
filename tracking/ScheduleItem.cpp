/*
 * Keeps one element's schedule in memory and mirrors it to and from the element's `sch_itm` XML
 * child. Load finds the child whose type matches and reads workers and budget. For groups 0 and 1
 * it also reads offset, duration, the per-day utilisation runs and the links, which can create
 * further items through the model and queue them for loading. The day array m_days is indexed
 * relative to m_nOfset, and SetDays and Trim grow, fill and shrink it while keeping m_nDur equal
 * to its size. Store writes the chosen parts back, changing only what differs, and Link keeps the
 * successor graph free of cycles.
 */
#include "tracking/ScheduleItem.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "tracking/ScheduleModel.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// A damaged file may name any length: beyond this many days (some 270
// years) the rest is ignored.
constexpr int kMaxDays = 100000;

// Returns the attribute parsed as an integer, or `value` when the attribute is absent; a present
// attribute is always parsed, whatever its text.
int IntAttr(pugi::xml_node node, const char *name, int value)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? ParseIntUtf8(a.value()) : value;
}

// Stores run many times over values that stay: those are compared as the
// DOM holds them before any text is made.
void SetInt(pugi::xml_node node, const char *name, int value)
{
    // 16 bytes hold any int in decimal: at most 11 characters with the sign, plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // Equal text means an equal value, so XmlSetAttr is not called at all.
    if (const pugi::xml_attribute a = node.attribute(name); a && std::strcmp(a.value(), text) == 0)
        return;
    XmlSetAttr(node, name, QString::fromLatin1(text), true);
}

// One stretch of equal consecutive days: start and end are inclusive indexes into m_days, and
// value is their shared utilisation.
struct CRun
{
    int start, end, value;
    bool operator==(const CRun &) const = default;
};

// Collapses the day array into maximal runs of equal values. For example, {100,100,0,50} gives
// {0,1,100}, {2,2,0} and {3,3,50}. Zero runs are kept, so the runs cover every index, and an empty
// array gives no runs.
std::vector<CRun> Runs(const std::vector<int> &days)
{
    std::vector<CRun> runs;
    for (int i = 0; i < int(days.size()); ++i) {
        if (!runs.empty() && runs.back().value == days[i])
            runs.back().end = i;
        else
            runs.push_back({i, i, days[i]});
    }
    return runs;
}

// Whether `to` follows `from` through successor links.
bool Reaches(const CScheduleItem *from, const CScheduleItem *to)
{
    // Iterative depth-first walk. The seen set stops revisits, so shared successors and any cycle
    // already present cannot loop forever. `from == to` counts as reached.
    std::vector<const CScheduleItem *> work{from};
    std::unordered_set<const CScheduleItem *> seen;
    while (!work.empty()) {
        const CScheduleItem *item = work.back();
        work.pop_back();
        if (item == to)
            return true;
        if (!seen.insert(item).second)
            continue;
        for (const CScheduleItem *next : item->m_successors)
            work.push_back(next);
    }
    return false;
}

} // namespace

CScheduleItem::CScheduleItem(int id, int type, TreeItem treeItem, CNodeInfo *node, int group)
    : m_nId(id), m_nType(type), m_hTreeItem(treeItem), m_pNode(node), m_nGroup(group)
{
}

bool CScheduleItem::IsLabourSubitem() const
{
    // Only a CSubitemInfo of type 32 qualifies; any other node kind, or a null node, gives false.
    const auto *subitem = dynamic_cast<const CSubitemInfo *>(m_pNode);
    return subitem && subitem->m_nType == 32;
}

bool CScheduleItem::Load(CScheduleModel &model)
{
    // An item already loaded, or one that takes no part, reports success without reading XML, so
    // repeated calls from GetItemById cost nothing.
    if (m_bLoaded || !TakesPart()) {
        m_bLoaded = true;
        return true;
    }
    if (!m_pNode)
        return false;
    pugi::xml_node found;
    // The first `sch_itm` whose type attribute equals this item's type wins; a child without a
    // type reads as -1.
    for (pugi::xml_node e = m_pNode->m_node.child("sch_itm"); e; e = e.next_sibling("sch_itm")) {
        if (IntAttr(e, "type", -1) == m_nType) {
            found = e;
            break;
        }
    }
    // m_bLoaded stays false here, so a later Load tries again and GetItemById may generate the
    // child.
    if (!found)
        return false;
    m_node = found;
    m_bLoaded = true;
    // Absent attributes keep the current field values, so the defaults (0 workers, automatic on)
    // survive.
    m_nWorkers = IntAttr(found, "wkrs", m_nWorkers);
    m_bWorkersAuto = IntAttr(found, "wkrs_auto", m_bWorkersAuto ? 1 : 0) == 1;
    bool present = false;
    // Presence is tracked apart from the value, so a stored 0 and no budget stay distinct.
    const double budget = XmlAttrNumber(found, "bdg", &present);
    m_bHasBudget = present;
    m_dBudget = present ? budget : 0.0;
    m_bBudgetAuto = IntAttr(found, "bdg_auto", m_bBudgetAuto ? 1 : 0) == 1;
    // Items outside groups 0 and 1 keep only workers and budget; days and links are read for the
    // other groups alone.
    if (m_nGroup != 0 && m_nGroup != 1)
        return true;
    m_nOfset = IntAttr(found, "ofset", 0);
    m_nDur = std::clamp(IntAttr(found, "dur", 0), 0, kMaxDays);
    m_nOfsetEx = IntAttr(found, "ofset_ex", -1);
    m_nDurEx = IntAttr(found, "dur_ex", -1);
    // Every day starts at 0, and days that no run covers stay 0.
    m_days.assign(m_nDur, 0);
    LoadUtilisation();
    // Links come last because they may create other items that the model loads afterwards.
    LoadLinks(model);
    return true;
}

void CScheduleItem::LoadUtilisation()
{
    if (!m_node)
        return;
    for (pugi::xml_node e = m_node.child("sch_utl"); e; e = e.next_sibling("sch_utl")) {
        const pugi::xml_attribute st = e.attribute("sch_utl_st");
        const pugi::xml_attribute en = e.attribute("sch_utl_en");
        const pugi::xml_attribute utl = e.attribute("sch_utl_utl");
        if (!st || !en || !utl)
            continue;
        // Run bounds are clipped to the array. With dur 5, a run 3..9 fills days 3 and 4, and a
        // run starting past the end fills nothing. Later runs overwrite earlier ones where they
        // overlap.
        const int from = std::max(ParseIntUtf8(st.value()), 0);
        const int to = std::min(ParseIntUtf8(en.value()), m_nDur - 1);
        const int value = ParseIntUtf8(utl.value());
        for (int i = from; i <= to; ++i)
            m_days[i] = value;
    }
}

void CScheduleItem::LoadLinks(CScheduleModel &model)
{
    if (!m_node)
        return;
    // Both link kinds are read in one pass in document order, so the lists follow the file's
    // order.
    for (pugi::xml_node e = m_node.first_child(); e; e = e.next_sibling()) {
        const bool before = std::strcmp(e.name(), "sch_ref_p") == 0;
        if (!before && std::strcmp(e.name(), "sch_ref_n") != 0)
            continue;
        const int id = IntAttr(e, "id", 0);
        CScheduleItem *other = nullptr;
        // A linked item not yet in the model is created and queued on m_pendingLoads instead of
        // being loaded at once, and GetItemById drains that queue after its own Load. An id with
        // no cached node is skipped.
        if (const auto found = model.m_items.find(id); found != model.m_items.end()) {
            other = found->second.get();
        } else if ((other = model.CreateItem(id, kNoTreeItem))) {
            model.m_pendingLoads.push_back(other);
        }
        if (!other)
            continue;
        // A link that would close a loop is damage: it goes, the rest stays.
        if (before)
            Link(other, this);
        else
            Link(this, other);
    }
}

bool CScheduleItem::Link(CScheduleItem *before, CScheduleItem *after)
{
    // Null ends, self links and links already present are refused.
    if (!before || !after || before == after)
        return false;
    if (std::find(before->m_successors.begin(), before->m_successors.end(), after) != before->m_successors.end())
        return false;
    // If `before` is already reachable from `after`, the new edge would close a cycle.
    if (Reaches(after, before))
        return false;
    before->m_successors.push_back(after);
    // Guarded on its own so the predecessor list never gains a duplicate.
    if (std::find(after->m_predecessors.begin(), after->m_predecessors.end(), before) == after->m_predecessors.end())
        after->m_predecessors.push_back(before);
    return true;
}

void CScheduleItem::Unlink(CScheduleItem *before, CScheduleItem *after)
{
    // Removes every occurrence on both sides; a link that is absent changes nothing.
    std::erase(before->m_successors, after);
    std::erase(after->m_predecessors, before);
}

bool CScheduleItem::Store(bool attributes, bool runs, bool links)
{
    if (!m_node)
        return false;
    if (attributes) {
        // Labour subitems always write offset and duration 0 and -1 for the user-fixed pair,
        // whatever their fields hold.
        const bool labour = IsLabourSubitem();
        SetInt(m_node, "ofset", labour ? 0 : m_nOfset);
        SetInt(m_node, "ofset_ex", labour ? -1 : m_nOfsetEx);
        SetInt(m_node, "dur", labour ? 0 : m_nDur);
        SetInt(m_node, "dur_ex", labour ? -1 : m_nDurEx);
        SetInt(m_node, "wkrs", m_nWorkers);
        SetInt(m_node, "wkrs_auto", m_bWorkersAuto ? 1 : 0);
        // The budget is written with two decimals, without SetInt's unchanged-text check. With no
        // budget, the attribute is removed only if it exists.
        if (m_bHasBudget)
            XmlSetAttr(m_node, "bdg", FormatNumber(m_dBudget, 2), true);
        else if (m_node.attribute("bdg"))
            XmlRemoveAttr(m_node, "bdg", true);
        SetInt(m_node, "bdg_auto", m_bBudgetAuto ? 1 : 0);
    }
    // Runs are written for groups 0 and 1 only, matching what Load reads.
    if (runs && (m_nGroup == 0 || m_nGroup == 1))
        StoreUtilisation();
    if (links)
        StoreLinks();
    return true;
}

void CScheduleItem::StoreUtilisation()
{
    if (!m_node)
        return;
    // Runs derived from m_days are compared with the existing `sch_utl` elements in order; a
    // missing attribute reads as -1.
    const std::vector<CRun> wanted = Runs(m_days);
    std::vector<CRun> present;
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node e = m_node.child("sch_utl"); e; e = e.next_sibling("sch_utl")) {
        elements.push_back(e);
        present.push_back({IntAttr(e, "sch_utl_st", -1), IntAttr(e, "sch_utl_en", -1), IntAttr(e, "sch_utl_utl", -1)});
    }
    // Unchanged runs are left alone: a document is marked only for a change,
    // and the elements there are rewritten in place before any is added.
    if (present == wanted)
        return;
    // Existing elements are reused in order, extra runs are appended and surplus elements removed.
    // With 3 present and 5 wanted runs, 3 are rewritten and 2 added.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const CRun &run = wanted[i];
        if (i >= elements.size()) {
            AddUtilisationRun(run.start, run.end, run.value);
            continue;
        }
        SetInt(elements[i], "sch_utl_st", run.start);
        SetInt(elements[i], "sch_utl_en", run.end);
        SetInt(elements[i], "sch_utl_utl", run.value);
    }
    for (std::size_t i = wanted.size(); i < elements.size(); ++i)
        XmlRemoveChild(m_node, elements[i], true);
}

void CScheduleItem::StoreLinks()
{
    if (!m_node)
        return;
    // The wanted order is all predecessors, then all successors, each in list order; any
    // difference in kind, id or order rewrites the whole set.
    std::vector<std::pair<bool, int>> wanted, present;
    for (const CScheduleItem *p : m_predecessors)
        wanted.push_back({true, p->m_nId});
    for (const CScheduleItem *n : m_successors)
        wanted.push_back({false, n->m_nId});
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node e = m_node.first_child(); e; e = e.next_sibling()) {
        const bool before = std::strcmp(e.name(), "sch_ref_p") == 0;
        if (!before && std::strcmp(e.name(), "sch_ref_n") != 0)
            continue;
        elements.push_back(e);
        present.push_back({before, IntAttr(e, "id", 0)});
    }
    if (present == wanted)
        return;
    // Every existing link element is removed before the new ones are created.
    for (const pugi::xml_node &e : elements)
        XmlRemoveChild(m_node, e, true);
    for (const auto &[before, id] : wanted) {
        const pugi::xml_node e = XmlCreateElement(m_node, before ? "sch_ref_p" : "sch_ref_n", QString(), true, true);
        SetInt(e, "id", id);
    }
}

void CScheduleItem::AddUtilisationRun(int start, int end, int value)
{
    // Does no m_node check, so callers need an existing `sch_itm`.
    const pugi::xml_node e = XmlCreateElement(m_node, "sch_utl", QString(), true, true);
    SetInt(e, "sch_utl_st", start);
    SetInt(e, "sch_utl_en", end);
    SetInt(e, "sch_utl_utl", value);
}

void CScheduleItem::ShiftStart(int delta)
{
    // Moves only the start: the day array is unchanged, and only the `ofset` attribute is written.
    m_nOfset += delta;
    if (m_node)
        SetInt(m_node, "ofset", m_nOfset);
}

bool CScheduleItem::SetDays(int from, int to, int value, bool store, bool trim)
{
    if (to < from)
        return false;
    // With no days, `from` is an absolute day number. Negative starts are clipped to 0, the array
    // is sized to the range (at most kMaxDays) and the offset set to its start. For example,
    // SetDays(5, 8, 100) gives offset 5 and four days of 100.
    if (m_days.empty()) {
        from = std::max(from, 0);
        if (to < from)
            return false;
        m_days.assign(std::min(to - from + 1, kMaxDays), 0);
        m_nOfset = from;
        to = int(m_days.size()) - 1;
        from = 0;
    } else {
        // A negative relative start grows the array at the front and moves the offset back. With
        // offset 10, from -3 inserts three zero days, the offset becomes 7 and `to` shifts by 3.
        if (from < 0) {
            const int grow = -from;
            m_days.insert(m_days.begin(), grow, 0);
            m_nOfset -= grow;
            to += grow;
            from = 0;
        }
        // Growth at the end stops at kMaxDays, and the fill then ends at the last existing day;
        // days between the old end and `from` are zero-filled.
        if (to >= int(m_days.size()))
            m_days.resize(std::min(to + 1, kMaxDays), 0);
        to = std::min(to, int(m_days.size()) - 1);
    }
    m_nDur = int(m_days.size());
    std::fill(m_days.begin() + from, m_days.begin() + to + 1, value);
    // Trim runs before Store, so the stored offset and runs match the trimmed array.
    if (trim)
        Trim();
    if (store)
        Store(true, true, true);
    return true;
}

bool CScheduleItem::Trim()
{
    // Empty or all-zero days collapse the item to offset 0 and duration 0; the result says whether
    // that changed anything.
    const auto first = std::find_if(m_days.begin(), m_days.end(), [](int v) { return v != 0; });
    if (first == m_days.end()) {
        const bool changed = !m_days.empty() || m_nOfset != 0 || m_nDur != 0;
        m_days.clear();
        m_days.shrink_to_fit();
        m_nOfset = 0;
        m_nDur = 0;
        return changed;
    }
    const auto last = std::find_if(m_days.rbegin(), m_days.rend(), [](int v) { return v != 0; });
    const int leading = int(first - m_days.begin());
    const int trailing = int(last - m_days.rbegin());
    if (leading == 0 && trailing == 0)
        return false;
    // Trailing zeros go first so the leading count still indexes correctly. For example,
    // {0,0,50,0} at offset 4 becomes {50} at offset 6 with duration 1.
    m_days.erase(m_days.end() - trailing, m_days.end());
    m_days.erase(m_days.begin(), m_days.begin() + leading);
    m_nOfset += leading;
    m_nDur = int(m_days.size());
    return true;
}

int CScheduleItem::CountActiveDays(int fromDay, int toDay) const
{
    // Any subitem counts as one active day, whatever its days or the window.
    if (m_pNode && m_pNode->m_bSubitem)
        return 1;
    if (!m_pNode || m_days.empty())
        return 0;
    int from = 0;
    int to = int(m_days.size()) - 1;
    // The window applies only with both bounds non-negative and ordered. Day numbers become
    // indexes by subtracting the offset, and a window outside the item counts 0.
    if (fromDay >= 0 && toDay >= 0 && toDay >= fromDay) {
        from = std::max(from, fromDay - m_nOfset);
        to = std::min(to, toDay - m_nOfset);
    }
    int count = 0;
    for (int i = from; i <= to; ++i)
        count += m_days[i] > 0;
    return count;
}

int CScheduleItem::AverageUtilisation(CScheduleModel *model) const
{
    // A subitem uses its owner work item's average, found without generating; without a model or
    // owner the result is 0.
    if (m_pNode && m_pNode->m_bSubitem) {
        const auto *subitem = static_cast<const CSubitemInfo *>(m_pNode);
        if (!model || !subitem->m_pOwner)
            return 0;
        CScheduleItem *work = model->GetItemById(subitem->m_pOwner->m_nId, kNoTreeItem, false);
        return work ? work->AverageUtilisation(nullptr) : 0;
    }
    // Integer mean in which the sum takes every day but the count only positive ones. For example,
    // {100,0,50} gives 150 / 2 = 75.
    int sum = 0;
    int count = 0;
    for (const int v : m_days) {
        sum += v;
        count += v > 0;
    }
    return count > 0 ? sum / count : 0;
}

int CScheduleItem::DayValue(int day) const
{
    const int i = day - m_nOfset;
    return i >= 0 && i < int(m_days.size()) ? m_days[i] : 0;
}
