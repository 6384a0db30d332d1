#pragma once

#include <QDate>
#include <QString>
#include <vector>

// Captions and dates of time-sheet periods generated from a start date.
// No widgets.

// Which days become periods.
enum class PeriodKind {
    Months = 0,      // the start date, then the 1st of every following month
    Weeks = 1,       // Fridays, the first on or after the start date
    WorkingDays = 2, // Monday to Friday
    AllDays = 3,
};

// The caption formats 0..9 (0: dd.mm.yy ... 9: MMM.yyyy); any other value
// formats like 0. Month names are the "/"-separated "0/jan/1/feb/..." text,
// the name of month m at piece 2m - 1 (empty when there is none).
QString FormatPeriodCaption(const QDate &day, int format, const QString &monthNames);

struct GeneratedPeriod
{
    QDate date;
    QString caption;
};

// count periods of the kind from the start date on (an unknown kind takes
// every day); an empty list for a count below 1 or an invalid start.
std::vector<GeneratedPeriod> GeneratePeriods(const QDate &start, int count, int kind, int format,
                                             const QString &monthNames);

// The month names of the interface language.
QString PeriodMonthNames();
