#pragma once

// The reports page and the cost-document lines dialog: string ids.

inline constexpr unsigned kIdsReportsWait = 142; // "Pagaidiet, kamēr tiek ielasīts faila saturs..."
inline constexpr unsigned kIdsDefaultTextColour = 326;
inline constexpr unsigned kIdsCustomTextColour = 327;
// The page's caption; its labels and texts follow, one id each.
inline constexpr unsigned kIdsReportsPage = 2900310;
inline constexpr unsigned kIdsReportsExportTip = 2900322;
inline constexpr unsigned kIdsReportsDetailsTip = 2900323;
inline constexpr unsigned kIdsReportsColourTip = 2900324;
inline constexpr unsigned kIdsReportsPeriodFilter = 2900325; // "Laika intervāls: "

// The cost-document lines dialog.
inline constexpr unsigned kIdsLinesActiveTab = 504;
inline constexpr unsigned kIdsLinesDeletedTab = 505;
inline constexpr unsigned kIdsLinesOtherSection = 506;
inline constexpr unsigned kIdsLinesUpdateFailed = 333;
inline constexpr unsigned kIdsLinesDialog = 2900330; // the caption; "&Aizvērt" follows
inline constexpr unsigned kIdsLinesColumnId = 2404; // "ID"
