#pragma once

#include <QString>

// The set-up of the plug-in's own copies of the lower libraries' state
// before every report (the module's start is the shared one of
// scenarios/common/ScenarioServer.h).

// Before every report: the number locale of the user (the plug-in's copy
// only), the print language module, the settings document with the custom
// styles and the print dictionary, and the override file. False, with a
// text naming what could not be loaded, when one of those fails.
bool InitializeReportServer(const QString &moduleFile, QString *error);

// The resource path of the plug-in's own string table.
inline constexpr const char *kReportStringsResource = ":/velm_report_default/strings_1062.txt";
