/*
 * Reads and writes the performance entries of estimate items and cost records, and lays out the
 * reporting periods of a grid. Entries are gathered per element and period range through
 * FindMilestones. FormatPerformanceCell and HasPerformance turn them into cell and total texts.
 * SetCellValue and ApplyToTreeItem store a typed value: they settle its mode, clear conflicting
 * entries of the owner item or linked records, and then either update the day's entry in place, in
 * memory and in its XML element, or add one. BuildPeriodEnds produces the sorted end days that
 * PeriodRange turns into the from..to ranges the other functions take.
 */
#include "tracking/PerformanceData.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "tracking/PerformanceStringIds.h"

#include <algorithm>
#include <cmath>

namespace {

// The element name of performance entries, used both under an element's node and under
// general/performance.
constexpr const char *kMilestone = "performance_milestone";

// Collects the element's entries between from and to through FindMilestones with type 0, in the
// order it returns them.
std::vector<CMilestone *> PeriodEntries(const CNodeInfo *element, int from, int to)
{
    std::vector<CMilestone *> list;
    element->FindMilestones(0, &list, from, to);
    return list;
}

const CSubitemInfo *AsRecord(const CNodeInfo *element)
{
    // Casts only when m_bSubitem agrees with the wanted kind, so a null element or one of the
    // other kind yields null; AsItem below is the mirror case.
    return element && element->m_bSubitem ? dynamic_cast<const CSubitemInfo *>(element) : nullptr;
}

const CItemInfo *AsItem(const CNodeInfo *element)
{
    return element && !element->m_bSubitem ? dynamic_cast<const CItemInfo *>(element) : nullptr;
}

// No NaN or infinity ever reaches the document or the grid.
double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

bool Ask(unsigned stringId)
{
    // True only when the user answers Yes to the question with the given string id.
    return VelmMessageBox(stringId, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The type-0 element of the day that the record mirrors.
pugi::xml_node FindDayElement(pugi::xml_node node, int day)
{
    // Entries without an id attribute, or of another day, are skipped; the first entry of the day
    // whose type parses to 0 is returned, and a null node when there is none.
    for (pugi::xml_node m = node.child(kMilestone); m; m = m.next_sibling(kMilestone)) {
        if (ParseIntUtf8(m.attribute("id").value()) != day || !m.attribute("id"))
            continue;
        if (ParseIntUtf8(m.attribute("type").value()) == 0)
            return m;
    }
    return {};
}

bool IsWorkingDay(const QDate &d)
{
    // Qt numbers Monday 1 through Sunday 7, so Monday to Friday count as working days.
    return d.dayOfWeek() <= 5;
}

} // namespace

double SumMilestoneAmounts(const std::vector<CMilestone *> &list, int mode)
{
    double sum = 0.0;
    // A null pointer is skipped; percentage is compared as an int, so mode 1 sums the percentage
    // entries and mode 0 the amount entries.
    for (const CMilestone *m : list)
        if (m && int(m->percentage) == mode)
            sum += m->amount;
    return sum;
}

QString FormatPerformanceCell(const CNodeInfo *element, int from, int to, int periodEnd, double *value, int *mode)
{
    if (!element)
        return {};
    const std::vector<CMilestone *> list = PeriodEntries(element, from, to);
    if (list.empty())
        return {};
    // A single entry keeps its own mode: a percentage gets 4 decimals and a % sign, an amount 10
    // decimals; it is bracketed when it lies on another day than periodEnd.
    if (list.size() == 1) {
        const CMilestone *m = list.front();
        const QString number = FormatNumber(Finite(m->amount), m->percentage ? 4 : 10);
        const QString sign = m->percentage ? QStringLiteral("%") : QString();
        if (value)
            *value = Finite(m->amount);
        if (mode)
            *mode = m->percentage ? 1 : 0;
        return m->id == periodEnd ? number + sign : QStringLiteral("[%1%2]").arg(number, sign);
    }
    // Several entries are summed per mode into "[P% A]"; the value reported is the percentage sum,
    // and the mode is always 1, even when only amounts are present.
    const double p = Finite(SumMilestoneAmounts(list, 1));
    const double a = Finite(SumMilestoneAmounts(list, 0));
    if (value)
        *value = p;
    if (mode)
        *mode = 1;
    return QStringLiteral("[%1% %2]").arg(FormatNumber(p, 4), FormatNumber(a, 4));
}

bool HasPerformance(const CNodeInfo *element, int rowKind, bool averageMode, double &amount, double &percentage)
{
    if (!element)
        return false;
    const int flags = kPerfRelated | (averageMode ? kPerfAverage : 0);
    // A work item sums its own entries over the whole time (0 to -1); any other element, including
    // a record passed with row kind 0, goes down the record path.
    if (rowKind == 0 && !element->m_bSubitem)
        return SumItemPerformance(element, true, 0, 0, -1, flags, amount, percentage);
    const CSubitemInfo *record = AsRecord(element);
    if (!record || !record->m_pOwner)
        return false;
    // The owner item's totals must be computable first, but its numbers are discarded; only the
    // record's sum, flagged kPerfRecordWithout, reaches amount and percentage.
    double a = 0, p = 0;
    if (!SumItemPerformance(record->m_pOwner, true, 0, 0, -1, flags, a, p))
        return false;
    return SumItemPerformance(record, true, 0, 0, -1, flags | kPerfRecordWithout, amount, percentage);
}

bool SetCellValue(CNodeInfo *element, double value, int day, int from, int to, int flags)
{
    if (!element)
        return false;
    const bool interactive = flags & kCellInteractive;
    value = Finite(value);
    std::vector<CMilestone *> list = PeriodEntries(element, from, to);
    // Zero means clear: the period's entries are removed, and false tells that there was nothing
    // to remove.
    if (value == 0.0) {
        if (list.empty())
            return false;
        element->RemoveMilestoneNodes(list, true);
        return true;
    }
    // The row's mode is that of its first entry as the edit found it: an
    // entry replaced below must not turn the row into the other mode.
    const auto &all = element->GetMilestones();
    // A row has a settled mode unless its only entry is the one being edited on this day; one
    // entry on another day, or two entries, make hasMode true, and then the first entry's
    // percentage flag decides rowMode.
    const bool hasMode = all.size() > 1 || (all.size() == 1 && all.front()->id != day);
    const int rowMode = hasMode && all.front()->percentage ? 1 : 0;
    // Entries on other days of the period, or several entries, give way to a single entry on day
    // once the user agrees; declining returns before anything was removed.
    if (list.size() > 1 || (list.size() == 1 && list.front()->id != day)) {
        if (interactive && !Ask(kIdsPerformanceReplacePeriod))
            return false;
        element->RemoveMilestoneNodes(list, true);
        list.clear();
    }
    auto *record = const_cast<CSubitemInfo *>(AsRecord(element));
    auto *item = const_cast<CItemInfo *>(AsItem(element));
    // A record's value and its owner item's value for the same period exclude each other, so the
    // owner's entries in from..to are removed, after asking when interactive.
    if (record && record->m_pOwner) {
        std::vector<CMilestone *> itemList = PeriodEntries(record->m_pOwner, from, to);
        if (!itemList.empty()) {
            if (interactive && !Ask(kIdsPerformanceClearItem))
                return false;
            record->m_pOwner->RemoveMilestoneNodes(itemList, true);
        }
    }
    // Without kCellLabourMachinery every record is chosen; with it, the record's m_nType shifted
    // left by 4 must hit one of the kind bits set in flags, e.g. type 32 gives 0x200, which is
    // kCellKindLabour.
    const auto chosen = [flags](const CSubitemInfo *c) {
        return !(flags & kCellLabourMachinery) || ((c->m_nType << 4) & flags & (kCellKindLabour | kCellKindMachinery));
    };
    // For an item, the chosen linked records lose their entries in the period; the question is
    // asked at most once, before the first removal.
    if (item) {
        bool asked = false;
        for (CSubitemInfo *c : item->m_linked) {
            if (!chosen(c))
                continue;
            std::vector<CMilestone *> recordList = PeriodEntries(c, from, to);
            if (recordList.empty())
                continue;
            if (!asked && interactive && !Ask(kIdsPerformanceClearRecords))
                return false;
            asked = true;
            c->RemoveMilestoneNodes(recordList, true);
        }
    }

    // The typed mode comes from kCellPercentage, but a row with a settled mode keeps it, and the
    // user is told when the two differ.
    const int given = (flags & kCellPercentage) ? 1 : 0;
    int mode = given;
    if (hasMode) {
        mode = rowMode;
        if (mode != given && interactive)
            VelmMessageBox(kIdsPerformanceModeKept, MB_OK | MB_ICONINFORMATION);
    }
    // The quantity a value is a share of: a cost record's whole quantity.
    const double q = element->m_dQuantity;
    // Converting between modes with q 200: an amount of 50 typed into a percentage row stores 25,
    // and 25 percent typed into an amount row stores 50. kCellTimesQuantity instead multiplies by
    // q whatever the modes, and a zero q gives a zero percentage.
    double v = value;
    if (flags & kCellTimesQuantity)
        v = RoundTo(value * q, 4);
    else if (mode == given)
        v = value;
    else if (mode == 1)
        v = q == 0.0 ? 0.0 : RoundTo(value / q * 100.0, 4);
    else
        v = RoundTo(value * q * 0.01, 4);
    v = Finite(v);

    // With kCellLabourMachinery on an item, the value goes to each chosen record: as given for
    // percentages, or times the record's quantity for amounts. Nothing is written on the item
    // itself, hence false.
    if (item && (flags & kCellLabourMachinery)) {
        for (CSubitemInfo *c : item->m_linked) {
            if (!chosen(c))
                continue;
            const double vc = mode == 1 ? value : q == 0.0 ? 0.0 : RoundTo(c->m_dQuantity * q * (value / q), 4);
            c->AddMilestone(0, day, mode == 1, Finite(vc), true);
        }
        return false;
    }
    // A single entry left here can only be the one on day, so it is updated in place, both the
    // cached entry and its XML attributes; a missing XML element leaves both untouched and returns
    // false.
    if (list.size() == 1) {
        const pugi::xml_node node = FindDayElement(element->m_node, day);
        if (!node)
            return false;
        list.front()->amount = v;
        list.front()->percentage = mode == 1;
        XmlSetAttr(node, "amount", FormatNumber(v, 10), true);
        XmlSetAttr(node, "percentage", mode == 1 ? QStringLiteral("1") : QStringLiteral("0"), true);
        return true;
    }
    // Otherwise a new type-0 entry is added on day, and the result is true when AddMilestone
    // returns one.
    return element->AddMilestone(0, day, mode == 1, v, true) != nullptr;
}

namespace {

bool ApplyBelow(const IEstimateTree &tree, TreeItem item, const CVelmDoc &doc, double value, int day, int from, int to,
                int flags)
{
    if (item == kNoTreeItem)
        return false;
    const int kind = tree.GetItemKind(item);
    // A category with children passes the value to each child; the call stands before || so that
    // every child is visited even after one has succeeded.
    if (kind == tikCategory && tree.ItemHasChildren(item)) {
        bool any = false;
        for (TreeItem c = tree.GetChildItem(item); c != kNoTreeItem; c = tree.GetNextSiblingItem(c))
            any = ApplyBelow(tree, c, doc, value, day, from, to, flags) || any;
        return any;
    }
    // Only work items take values; other kinds and childless categories yield false.
    if (kind != tikWork)
        return false;
    CNodeInfo *element = doc.FindCachedNode(tree.GetItemData(item));
    // The elements below get no questions and no tree-level flags, so SetCellValue asks nothing
    // for them.
    const int cellFlags = flags & ~(kCellInteractive | kCellToRecords | kCellProportional);
    // With kCellToRecords, each linked record of the work takes the value in place of the work.
    if (!(flags & kCellToRecords))
        return SetCellValue(element, value, day, from, to, cellFlags);
    const CItemInfo *work = AsItem(element);
    if (!work)
        return false;
    bool any = false;
    for (CSubitemInfo *c : work->m_linked)
        any = SetCellValue(c, value, day, from, to, cellFlags) || any;
    return any;
}

} // namespace

bool ApplyToTreeItem(const IEstimateTree &tree, TreeItem item, const CVelmDoc &doc, double value, int day, int from,
                     int to, int flags)
{
    if (item == kNoTreeItem)
        return false;
    // The flags are settled once for the whole category: a proportional
    // percentage stays a percentage of each work, a proportional quantity
    // is scaled by each work's quantity, at every depth.
    if (flags & kCellProportional) {
        flags &= ~kCellProportional;
        if (flags & kCellPercentage)
            flags &= ~kCellTimesQuantity;
        else
            flags |= kCellTimesQuantity;
    } else {
        // A non-proportional value is stored as typed, so any kCellTimesQuantity passed in is
        // dropped.
        flags &= ~kCellTimesQuantity;
    }
    return ApplyBelow(tree, item, doc, value, day, from, to, flags);
}

bool ClearPerformancePeriod(CNodeInfo *element, int from, int to)
{
    if (!element)
        return false;
    const std::vector<CMilestone *> list = PeriodEntries(element, from, to);
    if (list.empty())
        return false;
    element->RemoveMilestoneNodes(list, true);
    return true;
}

void ClearPerformanceRow(CNodeInfo *element)
{
    // A null element is ignored; DeleteMilestones with type 0 drops every entry of the row.
    if (element)
        element->DeleteMilestones(0, true);
}

std::vector<int> ArbitraryPeriodEnds(pugi::xml_node dataFile)
{
    std::vector<int> ends;
    const pugi::xml_node performance = dataFile.child("general").child("performance");
    // Entries without an id attribute are skipped; duplicates stay, and the sort makes the result
    // ascending whatever the document order.
    for (pugi::xml_node m = performance.child(kMilestone); m; m = m.next_sibling(kMilestone))
        if (m.attribute("id"))
            ends.push_back(ParseIntUtf8(m.attribute("id").value()));
    std::sort(ends.begin(), ends.end());
    return ends;
}

std::vector<int> BuildPeriodEnds(int kind, const QDate &first, const QDate &last, pugi::xml_node dataFile)
{
    if (kind == ppkArbitrary)
        return ArbitraryPeriodEnds(dataFile);
    std::vector<int> ends;
    // An invalid or reversed range gives no periods.
    if (!first.isValid() || !last.isValid() || last < first)
        return ends;
    QDate candidate = first;
    QDate lastWorking = first;
    // ref starts on the day before first, so in month mode, when first is the 1st of a month, the
    // month test fires at once and first itself becomes the first end.
    QDate ref = first.addDays(-1);
    // Weekly periods end on Fridays and daily ones on every day; monthly ones end at a month
    // change on candidate, the last working day seen before it (or first when there was none), and
    // ref then marks the new month.
    for (QDate t = first; t <= last; t = t.addDays(1)) {
        if (IsWorkingDay(t))
            lastWorking = t;
        bool append = false;
        QDate end;
        if (kind == ppkWeek) {
            append = t.dayOfWeek() == 5;
            end = t;
        } else if (kind == ppkDay) {
            append = true;
            end = t;
        } else if (t.month() != ref.month()) {
            append = true;
            end = candidate;
        } else if (IsWorkingDay(t)) {
            candidate = t;
        }
        if (append) {
            ends.push_back(DayNumber(end));
            ref = t;
        }
    }
    // The last period closes on the last working day up to last; it is added only when it lies
    // beyond the last end, so in week mode a range ending on a Friday gets no duplicate.
    const int lastDay = DayNumber(lastWorking);
    if (ends.empty() || lastDay > ends.back())
        ends.push_back(lastDay);
    return ends;
}

bool PeriodRange(const std::vector<int> &ends, int i, int &from, int &to, int &end)
{
    if (i < 0 || i >= int(ends.size()))
        return false;
    // E.g. with ends 10, 20, 30: period 0 is 0..10, period 1 is 11..20, and period 2 is 21..-1,
    // open above, with end 30.
    from = i == 0 ? 0 : ends[size_t(i) - 1] + 1;
    to = i + 1 == int(ends.size()) ? -1 : ends[size_t(i)];
    end = ends[size_t(i)];
    return true;
}

QDate DefaultRealizationEnd(const QDate &today)
{
    // Adds the length of today's month, so the span is one whole month of that month's length.
    return today.addDays(today.daysInMonth());
}

QString RomanMonth(int month)
{
    static const char *const kRoman[] = {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x", "xi", "xii"};
    // Months outside 1..12 give an empty text.
    return month >= 1 && month <= 12 ? QString::fromLatin1(kRoman[month - 1]) : QString();
}

QString PeriodColumnCaption(int end, int previousEnd)
{
    const QDate date = DateFromDayNumber(end);
    QString caption = QString::asprintf("%d.", date.day()) + RomanMonth(date.month());
    // previousEnd 0 means there is no column before, so no year suffix; after a year change the
    // year minus 2000 is appended in two digits, so the 5th of March reads 5.iii followed by .yy.
    if (previousEnd != 0 && DateFromDayNumber(previousEnd).year() != date.year())
        caption += QString::asprintf(".%02d", date.year() - 2000);
    return caption;
}
