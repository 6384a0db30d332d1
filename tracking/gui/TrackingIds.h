#pragma once

// Dialogs and controls of the time schedule's windows.

// The schedule settings page (dialog 1592).
inline constexpr int kIddOptionsOtherSchedule = 1592;
inline constexpr int kIdcScheduleDateStart = 1019;
inline constexpr int kIdcScheduleDateEnd = 1020;
inline constexpr int kIdcScheduleViewMode = 1652;
inline constexpr int kIdcScheduleActDuration = 1649;
inline constexpr int kIdcScheduleActWorkers = 1651;
inline constexpr int kIdcScheduleActUtilization = 1655;
inline constexpr int kIdcScheduleWeekdayFirst = 1641; // Sunday; Monday ... Saturday follow
inline constexpr int kIdcScheduleGenerate = 1660;
inline constexpr int kIdcScheduleWorkHours = 1307;
inline constexpr int kIdcScheduleWorkDays = 1308;
inline constexpr int kIdcScheduleDayCost = 1309;
inline constexpr int kIdcScheduleDefaultsNote = 1152;
inline constexpr int kIdcScheduleSetAsDefaults = 1002;
inline constexpr int kIdcScheduleRestoreDefaults = 1003;
// The page's icons.
inline constexpr int kIdbScheduleSettingsIcons = 330;

// The linked items dialog (dialog 355).
inline constexpr int kIddScheduleLinks = 355;
inline constexpr int kIdcScheduleLinksTree = 1626;
inline constexpr int kIdcScheduleLinksUntickAll = 1022;
inline constexpr int kIdcScheduleLinksPrompt = 1088;
// The tree's images.
inline constexpr int kIdbScheduleTreeImages = 160;
