#pragma once

#include "platform/StringIds.h"

// String ids of the schedule dialog and its edits; the tracking tests
// check each against the Latvian table.

// Caption, then the settings and close buttons and the empty list's text.
inline constexpr unsigned kIdsScheduleDlg = 2155400;
inline constexpr unsigned kScheduleDlgTextCount = 3;
// Captions of the items list's columns 1 to 11.
inline constexpr unsigned kIdsScheduleColumns = 2155410;
inline constexpr unsigned kScheduleColumnCount = 11;
inline constexpr unsigned kIdsScheduleStartBeforeSchedule = 2155430;
inline constexpr unsigned kIdsScheduleMoveRefused = 2155431;
inline constexpr unsigned kIdsScheduleWorkersQuestion = 2155432;
inline constexpr unsigned kIdsScheduleBudgetQuestion = 2155433;
inline constexpr unsigned kIdsScheduleNonWorkingDayQuestion = 2155434;
inline constexpr unsigned kIdsScheduleClearRowQuestion = 2155435;
inline constexpr unsigned kIdsScheduleClearRowsQuestion = 2155436;
// "0/S/1/P/..." weekday letters from Sunday; "0/jan/..." month abbreviations.
inline constexpr unsigned kIdsScheduleWeekdayLetters = 2155437;
inline constexpr unsigned kIdsScheduleMonths = 2155438;

inline constexpr unsigned kScheduleNamedStringIds[] = {
    kIdsScheduleDlg,
    kIdsScheduleStartBeforeSchedule,
    kIdsScheduleMoveRefused,
    kIdsScheduleWorkersQuestion,
    kIdsScheduleBudgetQuestion,
    kIdsScheduleNonWorkingDayQuestion,
    kIdsScheduleClearRowQuestion,
    kIdsScheduleClearRowsQuestion,
    kIdsScheduleWeekdayLetters,
    kIdsScheduleMonths,
};
inline constexpr StringIdRange kScheduleNamedStringIdRanges[] = {
    {kIdsScheduleDlg + 1, kScheduleDlgTextCount},
    {kIdsScheduleColumns, kScheduleColumnCount},
};
