/*
 * Reads and writes the schedule settings either as attributes of a document's sch_settings element
 * or as the user's defaults in the profile. Load and Save follow the same order: the two dates,
 * then the kHead table, then the seven weekday flags, then the kTail table, so the attributes are
 * always written in one sequence. Load falls back to the profile when the document has no such
 * element, and Save writes to the profile when no document is given. The dates are never read from
 * or written to the profile, so in that case they keep the constructor's values: the current
 * moment, and that moment plus four times work_days.
 */
#include "records/ScheduleSettings.h"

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
    // Whole days since day zero, plus the time of day as a fraction of a day: 18:00 adds 64800000
    // / 86400000 = 0.75.
    return double(dayZero.daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString WholeDays(double oleDate)
{
    // Truncates toward zero, so 45000.75 is written as "45000" and the time of day is lost.
    return QString::number(static_cast<qint64>(std::trunc(oleDate)));
}

// In write order: the dates come before, the weekdays between the two.
using Schedule = CScheduleSettings;
constexpr RecordField<Schedule> kHead[] = {
    FlagField("generate", &Schedule::generate, 1, kFieldWrittenAsInt),
    IntField("work_days", &Schedule::work_days, 22),
    IntField("work_hours", &Schedule::work_hours, 8),
    NumberField("day_cost", &Schedule::day_cost, 20),
};
constexpr RecordField<Schedule> kTail[] = {
    IntField("view_mode", &Schedule::view_mode, 0),
    IntField("act_duration", &Schedule::act_duration, 2),
    IntField("act_workers", &Schedule::act_workers, 1),
    IntField("act_utilization", &Schedule::act_utilization, 1),
};
const int kWeekdayDefaults[7] = {0, 1, 1, 1, 1, 1, 0};

QByteArray WeekdayName(int i)
{
    // Index 0 gives "wd_1", and the same name serves as both the attribute and the profile key.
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
    // With the default of 22 work days, the end lies 88 days after the start.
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
        ReadFields(*this, kHead, e);
        for (int i = 0; i < 7; ++i) {
            // wd_loaded follows wd only for the weekdays the element holds; an absent attribute
            // leaves both as they were.
            if (ReadFlagAttr(e, WeekdayName(i).constData(), wd[i]))
                wd_loaded[i] = wd[i];
        }
        ReadFields(*this, kTail, e);
        return true;
    }
    ReadProfileFields(*this, kHead);
    for (int i = 0; i < 7; ++i)
        wd[i] = wd_loaded[i] = GetProfileInt(kLocalSettings, QString::fromLatin1(WeekdayName(i)), kWeekdayDefaults[i]);
    ReadProfileFields(*this, kTail);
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
        WriteFields(*this, kHead, e, true);
        for (int i = 0; i < 7; ++i)
            WriteIntAttr(e, WeekdayName(i).constData(), wd[i], true);
        WriteFields(*this, kTail, e, true);
        return true;
    }
    WriteProfileFields(*this, kHead);
    for (int i = 0; i < 7; ++i)
        WriteProfileInt(kLocalSettings, QString::fromLatin1(WeekdayName(i)), wd[i]);
    WriteProfileFields(*this, kTail);
    return false;
}
