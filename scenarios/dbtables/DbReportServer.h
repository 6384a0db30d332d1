#pragma once

#include <QString>

// The set-up of a database-table plug-in's own copies of the lower
// libraries' state at every Initialize (the module's start is the shared
// one of scenarios/common/ScenarioServer.h).

// The number locale of the user (the plug-in's copy only), the print
// language module, the shared settings.bin with its custom styles and
// print dictionary, the override file and the data sources. False when
// the language module, settings.bin or the override file cannot be read.
bool InitializeDbReportServer(const QString &moduleFile);
