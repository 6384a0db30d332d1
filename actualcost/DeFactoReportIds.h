#pragma once

// String ids of the actual-cost reports and their page.

inline constexpr unsigned kIdsMonthShortNames = 10033; // "0/jan/1/feb/.../11/dec/"
inline constexpr unsigned kIdsReportUnnamed = 10040;   // "nenosaukts"
inline constexpr unsigned kIdsBudgetColumns = 417;     // the budget report's column definitions

// The budget report: list name, title, description, the linked-documents row.
inline constexpr unsigned kIdsBudgetReportName = 2900300;
inline constexpr unsigned kIdsBudgetReportTitle = 2900301;
inline constexpr unsigned kIdsBudgetReportDescription = 2900302;
inline constexpr unsigned kIdsLinkedDocuments = 2900303;
