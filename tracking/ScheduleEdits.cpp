/*
 * Turns typed cell text into changes on one schedule item and formats the text of the items list.
 * The public Edit and Set methods check that the item can be edited, ask any cascade question,
 * apply the change through the Apply helpers, and then call Finish. Finish reschedules the tree
 * parent and refreshes the owner. Any Yes/No question is asked before the first write, so a No
 * answer leaves everything untouched. The settings act_duration, act_workers and act_utilization
 * choose which second value follows an edit. That value is scaled by the ratio of the new value to
 * the old one.
 */
#include "tracking/ScheduleEdits.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tracking/ScheduleModel.h"
#include "tracking/ScheduleStringIds.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The integer a cell's text starts with; none when it has no digits there.
std::optional<int> LeadingInteger(const QString &text)
{
    // Only leading digits count, with optional spaces and sign. For example "  12 days" gives 12,
    // "-3x" gives -3 and "abc" gives none.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    // Digits too long for an int make toInt fail, so the text is treated as having no number.
    return ok ? std::optional<int>(value) : std::nullopt;
}

int ActiveDays(const CScheduleItem *item)
{
    return item->CountActiveDays(-1, -1);
}

// The value divided by the ratio of a change, cut to a whole number.
int Scaled(int value, double ratio)
{
    // Dividing by the ratio makes the follower move the opposite way. If days double from 10 to 20
    // (ratio 2), 4 workers become 2 and utilisation 80 becomes 40. The ratio must be nonzero;
    // every caller checks ratio > 0 first.
    return int(std::trunc(double(value) / ratio));
}

// Edits on items that IsResource accepts get no following value in EditWorkers and
// EditUtilisation.
bool IsResource(const CScheduleItem *item)
{
    return item->m_nGroup != 0 && item->m_nGroup != 1;
}

} // namespace

QString ScheduleRowText(CScheduleModel &model, CScheduleItem *item, int column,
                        const std::function<QString(CScheduleItem *)> &caption)
{
    if (!item)
        return {};
    // Offsets are day counts from the floored schedule start. For example, a start of 45000.7 with
    // m_nOfset 3 gives day 45003.
    const int start = int(std::floor(model.GetSettings().date_start));
    switch (column) {
    case scDays:
        // Days, start and end stay blank for an item without duration.
        return item->m_nDur > 0 ? QString::number(ActiveDays(item)) : QString();
    case scStart:
        return item->m_nDur > 0 ? FormatDateFromDays(start + item->m_nOfset, dsFromProfile) : QString();
    case scEnd:
        return item->m_nDur > 0 ? FormatDateFromDays(start + item->LastDay(), dsFromProfile) : QString();
    case scWorkers:
        if (item->m_nWorkers == 0)
            return {};
        // Workers set automatically are shown in brackets, for example "[3]". Explicit counts are
        // shown bare, and zero is shown blank.
        return item->m_bWorkersAuto ? QStringLiteral("[%1]").arg(item->m_nWorkers) : QString::number(item->m_nWorkers);
    case scPredecessors: {
        QStringList names;
        for (CScheduleItem *before : item->m_predecessors)
            names << (caption ? caption(before) : QString());
        return names.join(QLatin1Char(';'));
    }
    case scUtilisation: {
        const int average = item->AverageUtilisation(&model);
        return average > 0 ? QString::number(average) : QString();
    }
    case scPersonDays: {
        const double value = model.GetItemValue(item, 6, -1, -1);
        return value > 0 ? FormatNumber(value, 2) : QString();
    }
    case scDayCost: {
        const double value = model.GetItemValue(item, 4, -1, -1);
        return value > 0 ? FormatFixed(value, 2) : QString();
    }
    case scLabour:
        // Labour is always shown, even at zero, unlike the other figures.
        return FormatFixed(item->m_amounts[saLabour], 2);
    case scBudget:
        return item->m_bHasBudget ? FormatNumber(item->m_dBudget, 2) : QString();
    case scBudgetTotal: {
        const double value = model.GetItemValue(item, 5, -1, -1);
        return value > 0 ? FormatFixed(value, 2) : QString();
    }
    default:
        return {};
    }
}

bool CScheduleEditor::Editable(CScheduleItem *item) const
{
    return item && item->m_node;
}

CScheduleEditor::Answer CScheduleEditor::AskWorkers(CScheduleItem *item)
{
    const std::vector<CScheduleItem *> children = m_model.ScheduledChildren(item, true);
    // The question is skipped when no scheduled child has a worker count of its own to override.
    if (std::none_of(children.begin(), children.end(), [](const CScheduleItem *c) { return c->m_nWorkers > 0; }))
        return Answer::NotAsked;
    return VelmMessageBox(kIdsScheduleWorkersQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES ? Answer::Yes : Answer::No;
}

CScheduleEditor::Answer CScheduleEditor::AskUtilisation(CScheduleItem *item, int utilisation)
{
    const std::vector<CScheduleItem *> children = m_model.ScheduledChildren(item, false);
    // The question is skipped when every scheduled child already averages the requested
    // utilisation.
    if (std::none_of(children.begin(), children.end(),
                     [&](const CScheduleItem *c) { return c->AverageUtilisation(&m_model) != utilisation; }))
        return Answer::NotAsked;
    return VelmMessageBox(kIdsScheduleWorkersQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES ? Answer::Yes : Answer::No;
}

CScheduleEditor::Answer CScheduleEditor::AskBudget(CScheduleItem *item)
{
    const std::vector<CScheduleItem *> children = m_model.ScheduledChildren(item, true);
    if (std::none_of(children.begin(), children.end(), [](const CScheduleItem *c) { return c->m_bHasBudget; }))
        return Answer::NotAsked;
    return VelmMessageBox(kIdsScheduleBudgetQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES ? Answer::Yes : Answer::No;
}

void CScheduleEditor::ClearDays(CScheduleItem *item)
{
    // For group 1 items the children are cleared first, depth first, before the item itself.
    if (item->m_nGroup == 1)
        for (CScheduleItem *child : m_model.ScheduledChildren(item, false))
            ClearDays(child);
    if (item->HasDays())
        item->SetDays(0, item->m_nDur - 1, 0, false, true);
    item->Store(true, true, false);
}

void CScheduleEditor::ApplyWorkingDays(CScheduleItem *item, int days)
{
    const int active = ActiveDays(item);
    // Zero or a negative count clears every day.
    if (days < 1) {
        ClearDays(item);
    } else if (days > active) {
        const int average = item->AverageUtilisation(&m_model);
        // Added days take the item's current average utilisation. An item with no days, or an
        // average of 0, gets 100.
        m_model.AppendWorkDays(item, days - active, item->HasDays() && average > 0 ? average : 100);
    } else if (days < active) {
        int left = active;
        // Walks back from the last day and zeroes entries until only the requested number of
        // positive days remain. Zero entries passed on the way are cleared but not counted. For
        // example, with 5 active days and a request for 3, the last two positive days and any gaps
        // after them become 0.
        for (int i = item->m_nDur - 1; i >= 0 && left > days; --i) {
            if (item->m_days[i] > 0)
                --left;
            item->m_days[i] = 0;
        }
        item->Trim();
    }
    // The Ex copies take the new offset and duration, so later moves start from the edited extent.
    item->m_nOfsetEx = item->m_nOfset;
    item->m_nDurEx = item->m_nDur;
    item->Store(true, true, false);
    // Successors are updated after the store, so they see the new end.
    m_model.UpdateSuccessors(item);
}

void CScheduleEditor::ApplyWorkers(CScheduleItem *item, int workers, bool clearDescendants)
{
    if (clearDescendants) {
        // An explicit stack walks all scheduled descendants. Each one is reset to zero automatic
        // workers, so only this item keeps an explicit count.
        std::vector<CScheduleItem *> pending = m_model.ScheduledChildren(item, true);
        while (!pending.empty()) {
            CScheduleItem *next = pending.back();
            pending.pop_back();
            next->m_nWorkers = 0;
            next->m_bWorkersAuto = true;
            next->Store(true, false, false);
            const std::vector<CScheduleItem *> more = m_model.ScheduledChildren(next, true);
            pending.insert(pending.end(), more.begin(), more.end());
        }
    }
    item->m_nWorkers = workers;
    item->m_bWorkersAuto = false;
    item->Store(true, false, false);
}

void CScheduleEditor::ApplyUtilisation(CScheduleItem *item, int utilisation, bool setDescendants)
{
    const auto setPositive = [utilisation](CScheduleItem *of) {
        for (int &value : of->m_days)
            if (value > 0)
                value = utilisation;
        of->Store(false, true, false);
    };
    if (setDescendants) {
        std::vector<CScheduleItem *> pending = m_model.ScheduledChildren(item, false);
        while (!pending.empty()) {
            CScheduleItem *next = pending.back();
            pending.pop_back();
            setPositive(next);
            const std::vector<CScheduleItem *> more = m_model.ScheduledChildren(next, false);
            pending.insert(pending.end(), more.begin(), more.end());
        }
    }
    setPositive(item);
}

void CScheduleEditor::Finish(CScheduleItem *item)
{
    const IEstimateTree *tree = m_model.GetTree();
    if (tree && item->m_hTreeItem != kNoTreeItem)
        m_model.Reschedule(tree->GetParentItem(item->m_hTreeItem));
    if (IScheduleOwner *owner = m_model.GetOwner())
        owner->RefreshScheduleItem(*item);
}

bool CScheduleEditor::SetWorkingDays(CScheduleItem *item, int days)
{
    if (!Editable(item))
        return false;
    // Working days have no cascade question, so only an item that cannot be edited returns false.
    ApplyWorkingDays(item, days);
    return true;
}

bool CScheduleEditor::SetWorkers(CScheduleItem *item, int workers)
{
    if (!Editable(item))
        return false;
    const Answer answer = AskWorkers(item);
    if (answer == Answer::No)
        return false;
    ApplyWorkers(item, workers, answer == Answer::Yes);
    return true;
}

bool CScheduleEditor::SetUtilisation(CScheduleItem *item, int utilisation)
{
    if (!Editable(item))
        return false;
    const Answer answer = AskUtilisation(item, utilisation);
    if (answer == Answer::No)
        return false;
    ApplyUtilisation(item, utilisation, answer == Answer::Yes);
    return true;
}

bool CScheduleEditor::SetBudget(CScheduleItem *item, std::optional<double> budget)
{
    if (!Editable(item))
        return false;
    const Answer answer = AskBudget(item);
    if (answer == Answer::No)
        return false;
    if (answer == Answer::Yes) {
        // On Yes, every scheduled descendant loses its budget and goes back to automatic, before
        // this item's value is written.
        std::vector<CScheduleItem *> pending = m_model.ScheduledChildren(item, true);
        while (!pending.empty()) {
            CScheduleItem *next = pending.back();
            pending.pop_back();
            next->m_bHasBudget = false;
            next->m_dBudget = 0.0;
            next->m_bBudgetAuto = true;
            next->Store(true, false, false);
            const std::vector<CScheduleItem *> more = m_model.ScheduledChildren(next, true);
            pending.insert(pending.end(), more.begin(), more.end());
        }
    }
    item->m_bHasBudget = budget.has_value();
    item->m_dBudget = budget.value_or(0.0);
    item->m_bBudgetAuto = false;
    item->Store(true, false, false);
    return true;
}

bool CScheduleEditor::EditDays(CScheduleItem *item, const QString &text)
{
    const std::optional<int> days = LeadingInteger(text);
    if (!days || !Editable(item))
        return false;
    const int active = ActiveDays(item);
    const double ratio = active > 0 ? double(*days) / active : 0.0;
    // A second value follows only when the item had active days and the typed count is positive.
    // Mode 2 scales workers, mode 3 scales utilisation, and other modes change the days alone.
    const int follow = ratio > 0 ? m_model.GetSettings().act_duration : 0;
    const int workers = std::max(1, follow == 2 ? Scaled(item->m_nWorkers, ratio) : 0);
    const int utilisation = std::max(0, follow == 3 ? Scaled(item->AverageUtilisation(&m_model), ratio) : 0);
    Answer answer = Answer::NotAsked;
    // The scaled utilisation is what AskUtilisation compares against the children, because that is
    // the value that would be applied to them.
    if (follow == 2)
        answer = AskWorkers(item);
    else if (follow == 3)
        answer = AskUtilisation(item, utilisation);
    if (answer == Answer::No)
        return false;
    // The days are applied first, so ApplyUtilisation only rewrites the positive days that remain
    // after the resize.
    ApplyWorkingDays(item, *days);
    if (follow == 2)
        ApplyWorkers(item, workers, answer == Answer::Yes);
    else if (follow == 3)
        ApplyUtilisation(item, utilisation, answer == Answer::Yes);
    Finish(item);
    return true;
}

bool CScheduleEditor::EditWorkers(CScheduleItem *item, const QString &text)
{
    const std::optional<int> workers = LeadingInteger(text);
    if (!workers || !Editable(item))
        return false;
    const double ratio = item->m_nWorkers > 0 ? double(*workers) / item->m_nWorkers : 0.0;
    // A typed 0 workers, or an item that IsResource accepts, turns following off.
    const int follow = !IsResource(item) && *workers != 0 ? m_model.GetSettings().act_workers : 0;
    // For example, 10 active days going from 2 to 4 workers (ratio 2) gives 5 days. When the old
    // worker count was 0, the ratio is 0 and days falls back to 1.
    const int days = ratio > 0 ? std::max(1, Scaled(ActiveDays(item), ratio)) : 1;
    const bool followUtilisation = follow == 3 && ratio > 0;
    const int utilisation = followUtilisation ? std::max(0, Scaled(item->AverageUtilisation(&m_model), ratio)) : 0;
    const Answer answer = AskWorkers(item);
    if (answer == Answer::No)
        return false;
    // Both questions are answered before ApplyWorkers, so a No to the second still leaves the
    // workers unchanged.
    const Answer utilisationAnswer = followUtilisation ? AskUtilisation(item, utilisation) : Answer::NotAsked;
    if (utilisationAnswer == Answer::No)
        return false;
    ApplyWorkers(item, *workers, answer == Answer::Yes);
    if (follow == 1)
        ApplyWorkingDays(item, days);
    else if (followUtilisation)
        ApplyUtilisation(item, utilisation, utilisationAnswer == Answer::Yes);
    Finish(item);
    return true;
}

bool CScheduleEditor::EditUtilisation(CScheduleItem *item, const QString &text)
{
    const std::optional<int> utilisation = LeadingInteger(text);
    if (!utilisation || !Editable(item))
        return false;
    const int average = item->AverageUtilisation(&m_model);
    const double ratio = average > 0 ? double(*utilisation) / average : 0.0;
    // Mode 1 resizes the days, and mode 2 scales workers when the old average was positive.
    const int follow = IsResource(item) ? 0 : m_model.GetSettings().act_utilization;
    const int days = ratio > 0 ? std::max(1, Scaled(ActiveDays(item), ratio)) : 1;
    const bool followWorkers = follow == 2 && ratio > 0;
    const int workers = followWorkers ? std::max(1, Scaled(item->m_nWorkers, ratio)) : 0;
    const Answer answer = AskUtilisation(item, *utilisation);
    if (answer == Answer::No)
        return false;
    const Answer workersAnswer = followWorkers ? AskWorkers(item) : Answer::NotAsked;
    if (workersAnswer == Answer::No)
        return false;
    ApplyUtilisation(item, *utilisation, answer == Answer::Yes);
    if (follow == 1)
        ApplyWorkingDays(item, days);
    else if (followWorkers)
        ApplyWorkers(item, workers, workersAnswer == Answer::Yes);
    Finish(item);
    // For group 0 items the scheduled children are refreshed too, since their utilisation shown in
    // the grid may have changed.
    if (IScheduleOwner *owner = m_model.GetOwner(); owner && item->m_nGroup == 0)
        for (CScheduleItem *child : m_model.ScheduledChildren(item, true))
            owner->RefreshScheduleItem(*child);
    return true;
}

bool CScheduleEditor::EditBudget(CScheduleItem *item, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!Editable(item))
        return false;
    // Blank text removes the budget; any other text is parsed as a number.
    if (!SetBudget(item, trimmed.isEmpty() ? std::nullopt : std::optional<double>(ParseNumber(trimmed))))
        return false;
    Finish(item);
    return true;
}

bool CScheduleEditor::EditStart(CScheduleItem *item, int day)
{
    if (!Editable(item))
        return false;
    if (day < 0) {
        VelmMessageBox(kIdsScheduleStartBeforeSchedule, MB_OK | MB_ICONINFORMATION);
        day = 0;
    }
    // Clamping comes first, so a negative day on an item that already starts at day 0 returns
    // false after the message.
    if (day == item->m_nOfset)
        return false;
    const int kept = item->m_nOfsetEx;
    item->m_nOfsetEx = day;
    // MoveItem takes the shift, not the target. For example, moving from offset 5 to day 8 passes
    // 3. m_nOfsetEx is set beforehand and restored when the move is refused.
    if (!m_model.MoveItem(item, day - item->m_nOfset, true, nullptr)) {
        VelmMessageBox(kIdsScheduleMoveRefused, MB_OK | MB_ICONWARNING);
        item->m_nOfsetEx = kept;
        return false;
    }
    Finish(item);
    return true;
}
