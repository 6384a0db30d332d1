#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <map>

class CGlobalSettings;

// The program settings files: the shared settings.bin (read only), the
// user's settings and, for an administrator on the local files, the private
// copy of the catalogue.

// Unit category id -> unit id -> the unit's name in the interface language.
using UnitsTable = std::map<int, std::map<int, QString>>;
const UnitsTable &GetUnitsTable();
void ClearUnitsTable();

// The shared settings document of the last LoadSettings; null before.
XmlDocPtr GetProgramSettingsDom();

// Loads settings.bin, builds the units table, adds the sections the user
// settings of the global settings lack and, when it added one, writes the
// user files at once.
// False when settings.bin cannot be read, the user settings are missing or
// a write fails.
bool LoadSettings(CGlobalSettings &settings);
// From "//units" of the program settings; units and categories without
// their ids (or a unit without a name) are skipped.
bool LoadUnits(pugi::xml_node programSettings);
// Adds every missing section of the ten to the user's "settings" element;
// present sections stay as they are. False without a "settings" element;
// added tells whether any section was added.
bool UpgradeUserSettings(pugi::xml_node userSettings, pugi::xml_node programSettings, bool *added = nullptr);

// Writes the user files by the network user mode: none read only, the user
// settings for a user, those and the private catalogue for an administrator
// on local files. False when a file could not be written; its path in
// failedPath. The old file stays whole then.
bool SaveUserSettings(const CGlobalSettings &settings, QString *failedPath = nullptr);
// The save at exit: a failure is told to the user, and the exit goes on.
void SaveUserSettingsAtExit(const CGlobalSettings &settings);
