#pragma once

#include "core/XmlHelpers.h"

#include <QString>

// The set-up that every scenario plug-in makes of its own copies of the
// lower libraries' state (string tables, languages, settings variant,
// number locale) and the services of a server without windows.

// The plug-in file, whose folder and base name locate its language
// modules and override file.
QString ScenarioModuleFile();

// Module start: the plug-in's own string table (a resource path), its
// language modules and override file, the digit-group separator, the
// report-server variant of the settings and the services of a server
// without windows.
void StartScenarioModule(const QString &moduleFile, const char *stringsResource);

// The settings document that the services answer with, once a report's
// Initialize has read it.
void SetScenarioSettingsDom(const XmlDocPtr &settings);
