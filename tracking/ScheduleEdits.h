#pragma once

#include <QString>
#include <functional>
#include <optional>

class CScheduleItem;
class CScheduleModel;

// Columns of the schedule's items list.
enum ScheduleColumn : int {
    scState = 0,
    scDays = 1,
    scStart = 2,
    scEnd = 3,
    scWorkers = 4,
    scPredecessors = 5,
    scUtilisation = 6,
    scPersonDays = 7,
    scDayCost = 8,
    scLabour = 9,
    scBudget = 10,
    scBudgetTotal = 11,
    scColumnCount = 12
};

// The text of an items-list cell; predecessors are named by the caption.
QString ScheduleRowText(CScheduleModel &model, CScheduleItem *item, int column,
                        const std::function<QString(CScheduleItem *)> &caption);

// The edits the schedule dialog makes on one item. Each asks its questions
// before it writes anything: an edit whose question is answered No leaves
// the item and its descendants as they were, cascade included. Each returns
// false when nothing was changed.
class CScheduleEditor
{
public:
    explicit CScheduleEditor(CScheduleModel &model) : m_model(model) {}

    bool SetWorkingDays(CScheduleItem *item, int days);
    bool SetWorkers(CScheduleItem *item, int workers);
    bool SetUtilisation(CScheduleItem *item, int utilisation);
    // No value removes the budget.
    bool SetBudget(CScheduleItem *item, std::optional<double> budget);

    // Cell edits as typed, with what the settings make follow; the parent is
    // rescheduled after each. Texts without a leading integer are ignored.
    bool EditDays(CScheduleItem *item, const QString &text);
    bool EditWorkers(CScheduleItem *item, const QString &text);
    bool EditUtilisation(CScheduleItem *item, const QString &text);
    bool EditBudget(CScheduleItem *item, const QString &text);
    // The day number relative to the schedule start; a day before it is
    // taken as day 0 after a message, a refused move restores the start.
    bool EditStart(CScheduleItem *item, int day);

private:
    enum class Answer { NotAsked, Yes, No };
    Answer AskWorkers(CScheduleItem *item);
    Answer AskUtilisation(CScheduleItem *item, int utilisation);
    Answer AskBudget(CScheduleItem *item);
    void ApplyWorkingDays(CScheduleItem *item, int days);
    void ApplyWorkers(CScheduleItem *item, int workers, bool clearDescendants);
    void ApplyUtilisation(CScheduleItem *item, int utilisation, bool setDescendants);
    void ClearDays(CScheduleItem *item);
    void Finish(CScheduleItem *item);
    bool Editable(CScheduleItem *item) const;

    CScheduleModel &m_model;
};
