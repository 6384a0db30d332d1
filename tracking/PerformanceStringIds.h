#pragma once

// String ids of the work performance grid, its settings dialog and the
// storing of typed values; the tracking tests check each against the
// Latvian table.

inline constexpr unsigned kIdsPerformanceDeleteOne = 139;
inline constexpr unsigned kIdsPerformanceDeleteSeveral = 140;
inline constexpr unsigned kIdsPerformanceGridEmpty = 233;
inline constexpr unsigned kIdsPerformanceEndsEmpty = 234;
inline constexpr unsigned kIdsPerformanceNoRealization = 249;
inline constexpr unsigned kIdsPerformanceCaption = 250;
inline constexpr unsigned kIdsPerformanceReplacePeriod = 251;
inline constexpr unsigned kIdsPerformancePeriodKinds = 310;
inline constexpr unsigned kIdsPerformanceClearItem = 318;
inline constexpr unsigned kIdsPerformanceModeKept = 319;
inline constexpr unsigned kIdsPerformanceClearRecords = 320;
inline constexpr unsigned kIdsPerformanceCategoryChoice = 321;
inline constexpr unsigned kIdsPerformanceClearColumn = 322;
inline constexpr unsigned kIdsPerformanceClearRow = 323;
inline constexpr unsigned kIdsPerformanceColumnTotal = 2090;
inline constexpr unsigned kIdsPerformanceColumnRemainder = 2095;
inline constexpr unsigned kIdsPerformanceColumnQuantity = 2151;
inline constexpr unsigned kIdsPerformanceColumnUnit = 2152;
inline constexpr unsigned kIdsPerformanceColumnItem = 2194;
inline constexpr unsigned kIdsPerformanceColumnDate = 2200;
inline constexpr unsigned kIdsPerformanceDateExists = 4230;
inline constexpr unsigned kIdsPerformanceTodayExists = 4231;

// The grid's caption, labels and buttons, in the order of their ids.
inline constexpr unsigned kIdsPerformanceDlg = 2021300;
inline constexpr unsigned kPerformanceDlgTextCount = 8;
// The settings dialog's caption, labels, radio buttons and check boxes.
inline constexpr unsigned kIdsPerformanceSettingsDlg = 2026200;
inline constexpr unsigned kPerformanceSettingsTextCount = 14;

inline constexpr unsigned kPerformanceNamedStringIds[] = {
    kIdsPerformanceDeleteOne,       kIdsPerformanceDeleteSeveral,  kIdsPerformanceGridEmpty,
    kIdsPerformanceEndsEmpty,       kIdsPerformanceNoRealization,  kIdsPerformanceCaption,
    kIdsPerformanceReplacePeriod,   kIdsPerformancePeriodKinds,    kIdsPerformanceClearItem,
    kIdsPerformanceModeKept,        kIdsPerformanceClearRecords,   kIdsPerformanceCategoryChoice,
    kIdsPerformanceClearColumn,     kIdsPerformanceClearRow,       kIdsPerformanceColumnTotal,
    kIdsPerformanceColumnRemainder, kIdsPerformanceColumnQuantity, kIdsPerformanceColumnUnit,
    kIdsPerformanceColumnItem,      kIdsPerformanceColumnDate,     kIdsPerformanceDateExists,
    kIdsPerformanceTodayExists,
};
