/*
 * Resolves where the program's files live: the executable, or the shared library holding this
 * code, a per-user data folder, backup folders under the user-settings folder, and the shared and
 * per-user settings files, whose folders profile values can override. Every path is normalised to
 * '/' separators. The per-user settings file is created as an empty settings document the first
 * time it is asked for.
 */
#include "core/Files.h"

#include "core/XmlHelpers.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <dlfcn.h>

namespace {
QString ProgramFile()
{
    // Before a QCoreApplication exists, the executable path is read through /proc/self/exe.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ThisModuleFile()
{
    Dl_info info{};
    // dladdr on a function of this file names the object that contains it, which is the library
    // when this code is linked into one.
    if (dladdr(reinterpret_cast<void *>(&ThisModuleFile), &info) && info.dli_fname && *info.dli_fname) {
        const QString name = QString::fromLocal8Bit(info.dli_fname);
        // The main executable may report its bare name.
        if (name.contains(QLatin1Char('/')))
            return QFileInfo(name).absoluteFilePath();
    }
    return ProgramFile();
}

QString ModuleFile(bool thisModule) { return thisModule ? ThisModuleFile() : ProgramFile(); }

QString BackupFolder(const char *leaf)
{
    // The backup root follows the same profile value as the user settings file and defaults to the
    // user data folder.
    QString folder = WithTrailingSeparator(
        NormalizeSeparators(GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"),
                                             GetUserDataPath())));
    folder += QStringLiteral("KQNBackup");
    // mkdir creates one level only, so the parent is made first; failures are not reported, and
    // the path is returned anyway.
    QDir().mkdir(folder);
    folder += QLatin1Char('/') + QLatin1String(leaf);
    QDir().mkdir(folder);
    return folder;
}

bool HasRoot(const QString &path)
{
    // A '\\server' prefix has become '//' after NormalizeSeparators and is caught by this test.
    if (path.startsWith(QLatin1Char('/')))
        return true;
    // A drive letter, as paths written on other systems carry.
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
}
} // namespace

QString NormalizeSeparators(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetUserDataPath(const QString &path)
{
    // The first writable location among generic data, documents and home.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = WithTrailingSeparator(base) + QStringLiteral("Velm/");
    // Created on every call, and a failure is not reported.
    QDir().mkpath(folder);
    // Only the file name is kept, so 'a\b\c.bin' gives 'c.bin'; an empty argument gives the folder
    // itself.
    const QString name = QFileInfo(NormalizeSeparators(path)).fileName();
    return folder + name;
}

QString GetModuleFolderPath(const QString &relativeName, bool thisModule)
{
    const QString folder = WithTrailingSeparator(QFileInfo(ModuleFile(thisModule)).absolutePath());
    return folder + NormalizeSeparators(relativeName);
}

QString GetModuleBaseName(const QString &fileName, bool thisModule)
{
    QString name = fileName.isNull() ? QFileInfo(ModuleFile(thisModule)).completeBaseName() : fileName;
    // 'Tool_nt' gives 'Tool'; a name that is passed in keeps its extension.
    if (name.size() >= 3 && name.right(3).toUpper() == QLatin1String("_NT"))
        name.chop(3);
    return name;
}

QString GetAutosaveFolder() { return BackupFolder("Autosave"); }
QString GetOnlineBackupFolder() { return BackupFolder("Online"); }
QString GetSetupBackupFolder() { return BackupFolder("Setup"); }

QString GetSharedSettingsFile(bool thisModule)
{
    const QString folder = NormalizeSeparators(
        GetProfileString(kLocalSettings, QStringLiteral("file_path_settings"), GetModuleFolderPath(QString(), thisModule)));
    return WithTrailingSeparator(folder) + QStringLiteral("settings.bin");
}

QString GetUserSettingsFile()
{
    const QString folder = NormalizeSeparators(
        GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), GetUserDataPath()));
    const QString path = WithTrailingSeparator(folder) + QStringLiteral("velm_settings_user.bin");
    // An existing file is returned as it is, without its content being checked.
    if (QFileInfo::exists(path))
        return path;
    XmlDocPtr doc = XmlNewDocument();
    if (!doc)
        return {};
    pugi::xml_node settings = doc->append_child("settings");
    if (!settings || !XmlSetAttr(settings, "version", QStringLiteral("1.0"), false))
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    // If the document cannot be saved, the result is empty.
    if (!XmlSaveFile(*doc, path))
        return {};
    return path;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    // close flushes the file, so a failed flush shows up in error() only after close.
    return ok && f.error() == QFileDevice::NoError;
}

bool WriteFileText(const QString &path, const QString &text) { return WriteFileBytes(path, text.toUtf8()); }

QString MakeAbsolutePath(const QString &path)
{
    const QString p = NormalizeSeparators(path);
    if (HasRoot(p))
        return p;
    // 'data\x.xml' becomes '<module folder>/data/x.xml'.
    return GetModuleFolderPath(QString(), true) + p;
}
