#pragma once

struct ReportInParam;

// The time sheet's printout: a title, the object and one table of the rows
// the page handed over. False without a sheet.
bool BuildTimeTableReport(ReportInParam *param);
