#pragma once

#include <QString>

// The set-up of the plug-in's own copies of the lower libraries' state
// (string tables, languages, profile, settings, number locale, print
// styles): once when the module starts, and before every report.

// The plug-in file, whose folder and base name locate its language
// modules and override file.
QString ReportServerModuleFile();

// Module start: the plug-in's string table, its language modules and
// override file, the digit-group separator, the report-server variant of
// the settings and the services of a server without windows.
void StartReportServerModule(const QString &moduleFile);

// Before every report: the number locale of the user (the plug-in's copy
// only), the print language module, the settings document with the custom
// styles and the print dictionary, and the override file. False, with a
// text naming what could not be loaded, when one of those fails.
bool InitializeReportServer(const QString &moduleFile, QString *error);

// The resource path of the plug-in's own string table.
inline constexpr const char *kReportStringsResource = ":/velm_report_default/strings_1062.txt";
