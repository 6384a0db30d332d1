#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Updates never run downloaded code: a package that waits in the setup
// folder (KQNBackup/Setup/ of the user settings folder) is only pointed
// out, to be installed with the system's package manager. With no package
// there nothing happens. The flag (a package was just received) changes
// nothing now. The folder is opened through the callback (the desktop's
// handler when none is given). True when the user was told.
bool LaunchUpdater(bool flag, const std::function<bool(const QUrl &)> &openFolder = {});
// The packages waiting in the setup folder.
QStringList WaitingUpdatePackages();

// Starts a program on its own; a failure is ignored (false).
bool RunProgram(const QString &program, const QStringList &arguments = QStringList());
