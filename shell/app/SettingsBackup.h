#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// Three duties of each start: a backup of the user's settings files before
// anything can change them, the offer to reopen what the autosave left
// behind, and the registration of the document types with the desktop.
// Each fails silently: a refused copy or write leaves things as they were.

// Copies the user settings (and, for an administrator, the private
// catalogue) into "KQNBackup/" of the user settings folder by the mode in
// opt_autosave: 1 one copy a day, 2 one a month, 3 one per start numbered
// by opt_autosave_counter. An existing copy is never overwritten.
void BackupUserSettings(int netUserMode, const QDate &today = QDate::currentDate());

// When autosaved documents lie in the autosave folder and no other instance
// of this user runs, asks whether to reopen them: Yes opens each through
// the callback, No deletes them all. The instance that asked keeps its
// claim (a lock in the lock folder) until the process ends. Returns how
// many copies were found (0 when another instance holds the claim).
int RecoverAutosaved(const std::function<void(const QString &)> &openDocument, const QString &lockFolder = QString());

// Where the registration writes: the XDG data home (applications/ and
// mime/packages/ below it), the templates folder of the desktop (used only
// when it exists) and the program's folder with templates/ and the program.
struct CShellTypeFolders
{
    QString dataHome;
    QString templatesFolder;
    QString programFile;
    QString programFolder;

    // The running program under the user's XDG folders.
    static CShellTypeFolders Current();
};

// A desktop entry that opens the four document types with this program, a
// MIME package for their extensions and, in the templates folder, new
// estimates from the program's templates. Files are written only when their
// content differs; the desktop's caches are refreshed after a change when
// their tools are installed. Returns the files written.
QStringList RegisterShellTypes(const CShellTypeFolders &folders = CShellTypeFolders::Current());
