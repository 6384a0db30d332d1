#pragma once

#include <QString>

// The set-up of a database-table plug-in's own copies of the lower
// libraries' state: once when the module starts, and at every Initialize.

// The plug-in file, whose folder and base name locate its language
// modules and override file.
QString DbReportModuleFile();

// Module start: the plug-in's own string table (a resource path), its
// language modules and override file, the digit-group separator and the
// report-server variant of the settings.
void StartDbReportModule(const QString &moduleFile, const char *stringsResource);

// The number locale of the user (the plug-in's copy only), the print
// language module, the shared settings.bin with its custom styles and
// print dictionary, the override file and the data sources. False when
// the language module, settings.bin or the override file cannot be read.
bool InitializeDbReportServer(const QString &moduleFile);
