#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What the actual-cost pages leave for the print job before they print
// through it: the current actual-cost report with its filter text, the
// time-sheet data and the chosen procurement. The actual-cost pages fill
// them; the print job only reads them.

// A column of an actual-cost report: its caption and the caption of the
// group above it (empty when none).
struct CDeFactoReportColumn
{
    QString caption;
    QString groupCaption;
};

// A result row: its style, one text per column, one style per column (0:
// none of its own) and the rows below it.
struct CDeFactoReportRow
{
    quint16 style = 0;
    QStringList texts;
    std::vector<quint16> styles;
    std::vector<std::unique_ptr<CDeFactoReportRow>> children;
};

class CDeFactoReport
{
public:
    int GetColumnCount() const { return int(m_columns.size()); }
    // A copy of the column record; an empty one out of range.
    CDeFactoReportColumn GetColumn(int index) const;

    QString m_title;
    // 1: only captions; 2: group captions above them.
    int m_headerLevels = 1;
    std::vector<CDeFactoReportColumn> m_columns;
    std::vector<std::unique_ptr<CDeFactoReportRow>> m_rows;
};

// The current actual-cost report; null when none has been run.
extern CDeFactoReport *g_pDeFactoReport;
// The data filter applied to it; empty when none.
extern QString g_strDeFactoFilterText;

// The time-sheet data that a time-table scenario reads; opaque here.
class CDeFactoTimeTable;
extern CDeFactoTimeTable *g_pDeFactoTimeTable;

// The procurement order to print: the object and the order (numbered from
// 0), set by the procurement page and the procurement-order view.
extern int g_nOrderObject;
extern int g_nOrderPeriod;
