#pragma once

#include <QByteArray>
#include <QString>

// Where the system's files live. Folders are returned with a trailing '/'
// where noted. Relative names may use '\' as separator (the form stored in
// documents and settings); it is read as '/'.

// The user data folder (XDG data home + "Velm/"), created on demand, joined
// with the file name of the argument (its folder part is ignored).
QString GetUserDataPath(const QString &path = QString());
// Folder of the program (thisModule false) or of the library this code is
// linked into (true), with a trailing '/', + the relative name.
QString GetModuleFolderPath(const QString &relativeName = QString(), bool thisModule = false);
// File title without extension and without a trailing "_NT" (any case).
QString GetModuleBaseName(const QString &fileName = QString(), bool thisModule = false);

QString GetAutosaveFolder();
QString GetOnlineBackupFolder();
QString GetSetupBackupFolder();

QString GetSharedSettingsFile(bool thisModule = false);
// The per-user settings file, created when missing; empty when it cannot be.
QString GetUserSettingsFile();

// Write helpers; they return whether the whole content was written.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);
bool WriteFileText(const QString &path, const QString &text);

// A path with a root (or a drive, or a network prefix) stays as it is; any
// other path is put below the folder of this module.
QString MakeAbsolutePath(const QString &path);

// '\' separators to '/'.
QString NormalizeSeparators(QString path);
// The folder with exactly one trailing '/' (an empty folder stays empty).
QString WithTrailingSeparator(const QString &folder);
