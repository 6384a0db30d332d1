#pragma once

#include "actualcost/DeFactoReportData.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What the actual-cost pages leave for the print job before they print
// through it: the current actual-cost report with its filter text, the
// time-sheet data and the chosen procurement. The actual-cost pages fill
// them; the print job only reads them.

// The result of the reports page's last run; null when none has been run.
extern CDeFactoReportData *g_pDeFactoReportData;
// The data filter applied to it; empty when none.
extern QString g_strDeFactoFilterText;

// The time-sheet data that a time-table scenario reads; opaque here.
class CDeFactoTimeTable;
extern CDeFactoTimeTable *g_pDeFactoTimeTable;

// The procurement order to print: the object and the order (numbered from
// 0), set by the procurement page and the procurement-order view.
extern int g_nOrderObject;
extern int g_nOrderPeriod;
