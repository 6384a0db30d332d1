/*
 * Defines the shared actual-cost print state, empty until the pages fill it.
 */
#include "print/DeFactoReport.h"

CDeFactoReportData *g_pDeFactoReportData = nullptr;
QString g_strDeFactoFilterText;
CDeFactoTimeTable *g_pDeFactoTimeTable = nullptr;
int g_nOrderObject = 0;
int g_nOrderPeriod = 0;
