#pragma once

#include <QString>
#include <QStringList>

// The user profile: named values in sections, kept in an INI file.
// VELM_PROFILE_DIR moves the file's folder (tests never touch the real home).
inline constexpr const char *kLocalSettings = "LocalSettings";

int GetProfileInt(const QString &section, const QString &key, int defaultValue);
QString GetProfileString(const QString &section, const QString &key, const QString &defaultValue = QString());
bool WriteProfileInt(const QString &section, const QString &key, int value);
bool WriteProfileString(const QString &section, const QString &key, const QString &value);
bool ProfileHasValue(const QString &section, const QString &key);
void ProfileRemoveValue(const QString &section, const QString &key);
// Writes pending values to the file (another process reads them there).
bool ProfileFlush();
// Names of the values of a section, in the profile's order; empty when the
// section does not exist.
QStringList GetProfileValueNames(const QString &section);

// Folder that holds the profile file, and a way to move it (tests, portable use).
QString ProfileFolder();
QString ProfileFilePath();
void SetProfileFolder(const QString &folder);
