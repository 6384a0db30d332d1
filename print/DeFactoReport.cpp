#include "print/DeFactoReport.h"

CDeFactoReport *g_pDeFactoReport = nullptr;
QString g_strDeFactoFilterText;
CDeFactoTimeTable *g_pDeFactoTimeTable = nullptr;
int g_nOrderObject = 0;
int g_nOrderPeriod = 0;

CDeFactoReportColumn CDeFactoReport::GetColumn(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[size_t(index)] : CDeFactoReportColumn();
}
