/*
 * Finds update packages waiting in the setup folder and points the user to them instead of running
 * anything.
 */
#include "shell/app/Updater.h"

#include "core/Files.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>

QStringList WaitingUpdatePackages()
{
    const QDir setup(GetSetupBackupFolder());
    return setup.entryList({QStringLiteral("*.deb")}, QDir::Files, QDir::Name);
}

// Returns false, with no message, when no .deb waits. Otherwise it shows the absolute folder in
// the message and opens it through the callback or the desktop's handler.
bool LaunchUpdater(bool flag, const std::function<bool(const QUrl &)> &openFolder)
{
    if (WaitingUpdatePackages().isEmpty())
        return false;
    const QString folder = QDir(GetSetupBackupFolder()).absolutePath();
    VelmMessageBox(LoadString(kIdsUpdatePackageWaiting).replace(QLatin1String("%s"), folder),
                   MB_OK | MB_ICONINFORMATION);
    const QUrl url = QUrl::fromLocalFile(folder);
    if (openFolder)
        openFolder(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

bool RunProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}
