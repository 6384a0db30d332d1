#include "records/ScheduleSettings.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

#include <QDateTime>
#include <cmath>

namespace {

double OleNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate dayZero(1899, 12, 30);
    return double(dayZero.daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString WholeDays(double oleDate)
{
    return QString::number(static_cast<qint64>(std::trunc(oleDate)));
}

struct IntField
{
    const char *name;
    int CScheduleSettings::*member;
    int defaultValue;
};
const IntField kTail[] = {
    {"view_mode", &CScheduleSettings::view_mode, 0},
    {"act_duration", &CScheduleSettings::act_duration, 2},
    {"act_workers", &CScheduleSettings::act_workers, 1},
    {"act_utilization", &CScheduleSettings::act_utilization, 1},
};
const int kWeekdayDefaults[7] = {0, 1, 1, 1, 1, 1, 0};

QByteArray WeekdayName(int i)
{
    return "wd_" + QByteArray::number(i + 1);
}

pugi::xml_node Element(pugi::xml_node document)
{
    return XmlSelectFirst(document, "data_file/general/sch_settings");
}

} // namespace

// The end date needs work_days, which is initialised after the dates.
CScheduleSettings::CScheduleSettings() : date_start(OleNow()), date_end(0)
{
    date_end = date_start + 4 * work_days;
}

bool CScheduleSettings::Load(pugi::xml_node document)
{
    if (const pugi::xml_node e = Element(document)) {
        QString text;
        if (XmlGetAttr(e, "date_start", text))
            date_start = LeadingInt(text);
        if (XmlGetAttr(e, "date_end", text))
            date_end = LeadingInt(text);
        ReadFlagAttr(e, "generate", generate);
        ReadIntAttr(e, "work_days", work_days);
        ReadIntAttr(e, "work_hours", work_hours);
        if (XmlGetAttr(e, "day_cost", text))
            day_cost = ParseNumber(text);
        for (int i = 0; i < 7; ++i) {
            if (ReadFlagAttr(e, WeekdayName(i).constData(), wd[i]))
                wd_loaded[i] = wd[i];
        }
        for (const IntField &f : kTail)
            ReadIntAttr(e, f.name, this->*f.member);
        return true;
    }
    const auto profile = [](const char *name, int defaultValue) {
        return GetProfileInt(kLocalSettings, QLatin1String(name), defaultValue);
    };
    generate = profile("generate", 1);
    work_days = profile("work_days", 22);
    work_hours = profile("work_hours", 8);
    day_cost = ParseNumber(GetProfileString(kLocalSettings, QStringLiteral("day_cost"), FormatNumber(20.0, 10)));
    for (int i = 0; i < 7; ++i)
        wd[i] = wd_loaded[i] = profile(WeekdayName(i).constData(), kWeekdayDefaults[i]);
    for (const IntField &f : kTail)
        this->*f.member = profile(f.name, f.defaultValue);
    return false;
}

bool CScheduleSettings::Save(pugi::xml_node document) const
{
    if (document) {
        // A document's settings go into the document, never into the
        // user's defaults: its element is made when missing.
        pugi::xml_node e = Element(document);
        if (!e)
            e = XmlCreateElement(XmlSelectFirst(document, "data_file/general"), "sch_settings", QString(), true, true);
        if (!e)
            return false;
        XmlSetAttr(e, "date_start", WholeDays(date_start), true);
        XmlSetAttr(e, "date_end", WholeDays(date_end), true);
        WriteIntAttr(e, "generate", generate, true);
        WriteIntAttr(e, "work_days", work_days, true);
        WriteIntAttr(e, "work_hours", work_hours, true);
        XmlSetAttr(e, "day_cost", FormatNumber(day_cost, 10), true);
        for (int i = 0; i < 7; ++i)
            WriteIntAttr(e, WeekdayName(i).constData(), wd[i], true);
        for (const IntField &f : kTail)
            WriteIntAttr(e, f.name, this->*f.member, true);
        return true;
    }
    WriteProfileInt(kLocalSettings, QStringLiteral("generate"), generate);
    WriteProfileInt(kLocalSettings, QStringLiteral("work_days"), work_days);
    WriteProfileInt(kLocalSettings, QStringLiteral("work_hours"), work_hours);
    WriteProfileString(kLocalSettings, QStringLiteral("day_cost"), FormatNumber(day_cost, 10));
    for (int i = 0; i < 7; ++i)
        WriteProfileInt(kLocalSettings, QString::fromLatin1(WeekdayName(i)), wd[i]);
    for (const IntField &f : kTail)
        WriteProfileInt(kLocalSettings, QLatin1String(f.name), this->*f.member);
    return false;
}
