#pragma once

#include <pugixml.hpp>

// Settings of the time schedule: `data_file/general/sch_settings` of a
// document, or the user's defaults in the profile.
class CScheduleSettings
{
public:
    CScheduleSettings();

    // TRUE when read from the document's element, FALSE from the profile.
    bool Load(pugi::xml_node document);
    // TRUE when written into the document (its element made when missing);
    // with no document given, into the profile, FALSE.
    bool Save(pugi::xml_node document) const;

    // Dates as OLE dates (days since 30 December 1899); stored as whole days.
    double date_start;
    double date_end;
    int generate = 1;
    int work_days = 22;
    int work_hours = 8;
    double day_cost = 20.0;
    int wd[7] = {0, 1, 1, 1, 1, 1, 0}; // wd_1 Sunday ... wd_7 Saturday
    int wd_loaded[7] = {0, 1, 1, 1, 1, 1, 0};
    int view_mode = 0;       // 0 days, 1 weeks, 2 months
    int act_duration = 2;    // on a duration change also change: 0 nothing, 2 workers, 3 utilisation
    int act_workers = 1;     // on a workers change: 0 nothing, 1 duration, 3 utilisation
    int act_utilization = 1; // on a utilisation change: 0 nothing, 1 duration, 2 workers
};
