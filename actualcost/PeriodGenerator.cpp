/*
 * Turns a start date into a list of dated, captioned time-sheet periods. GeneratePeriods walks
 * forward day by day and asks Accepts whether each day starts a period of the requested kind. Each
 * accepted day is captioned by Caption, which FormatPeriodCaption also uses for a single date. The
 * month names come as one "/"-separated text, split once per call and indexed by MonthName.
 */
#include "actualcost/PeriodGenerator.h"

#include "platform/StringTable.h"

#include <QStringList>

namespace {

constexpr unsigned kIdsPeriodMonths = 10033;

QString MonthName(const QStringList &pieces, int month)
{
    // January reads piece 1 and December piece 23; an index past the end of the list gives an
    // empty name.
    const int index = 2 * month - 1;
    return index >= 0 && index < pieces.size() ? pieces.at(index) : QString();
}

bool Accepts(const QDate &day, int kind, int previousMonth)
{
    switch (kind) {
    case int(PeriodKind::Months):
        // previousMonth starts at 0, so the first day is always taken; after that, only a day in a
        // new month is taken.
        return day.month() != previousMonth;
    case int(PeriodKind::Weeks):
        return day.dayOfWeek() == Qt::Friday;
    case int(PeriodKind::WorkingDays):
        return day.dayOfWeek() <= Qt::Friday;
    default:
        return true;
    }
}

QString Caption(const QDate &day, int format, const QStringList &months)
{
    const int d = day.day(), m = day.month(), y = day.year();
    const QByteArray name = MonthName(months, m).toUtf8();
    switch (format) {
    case 1:
        return QString::asprintf("%02i.%02i.%04i", d, m, y);
    case 2:
        // Two-digit years are the year minus 2000: 5 March 2024 in format 2 gives "05.<name>.24".
        return QString::asprintf("%02i.%s.%02i", d, name.constData(), y - 2000);
    case 3:
        return QString::asprintf("%02i.%s.%04i", d, name.constData(), y);
    case 4:
        return QString::asprintf("%02i.%02i", d, m);
    case 5:
        return QString::asprintf("%02i.%s", d, name.constData());
    case 6:
        return QString::asprintf("%02i.%02i", m, y - 2000);
    case 7:
        return QString::asprintf("%02i.%04i", m, y);
    case 8:
        return QString::asprintf("%s.%02i", name.constData(), y - 2000);
    case 9:
        return QString::asprintf("%s.%02i", name.constData(), y);
    default:
        return QString::asprintf("%02i.%02i.%02i", d, m, y - 2000);
    }
}

} // namespace

QString FormatPeriodCaption(const QDate &day, int format, const QString &monthNames)
{
    return Caption(day, format, monthNames.split(QLatin1Char('/')));
}

std::vector<GeneratedPeriod> GeneratePeriods(const QDate &start, int count, int kind, int format,
                                             const QString &monthNames)
{
    std::vector<GeneratedPeriod> periods;
    if (count < 1 || !start.isValid())
        return periods;
    periods.reserve(size_t(count));
    const QStringList months = monthNames.split(QLatin1Char('/'));
    int previousMonth = 0;
    for (QDate day = start; int(periods.size()) < count; day = day.addDays(1)) {
        if (!Accepts(day, kind, previousMonth))
            continue;
        previousMonth = day.month();
        // After the push, Months jumps to the month's last day so that the loop's addDays(1) lands
        // on the 1st. A start of 15 January 2024 yields 15 Jan, 1 Feb, 1 Mar. Weeks adds 6, so the
        // loop's extra day reaches the next Friday.
        periods.push_back({day, Caption(day, format, months)});
        // Months and weeks jump to the next candidate instead of walking
        // every day in between.
        if (kind == int(PeriodKind::Months))
            day = QDate(day.year(), day.month(), 1).addMonths(1).addDays(-1);
        else if (kind == int(PeriodKind::Weeks))
            day = day.addDays(6);
    }
    return periods;
}

QString PeriodMonthNames()
{
    return LoadString(kIdsPeriodMonths);
}
