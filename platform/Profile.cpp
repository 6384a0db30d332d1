/*
 * Keeps the user profile in one INI file, Velm.ini, which Settings() opens on first use. Its
 * folder comes from SetProfileFolder, else VELM_PROFILE_DIR, else the generic config location.
 * Every function holds the one mutex while it touches the shared QSettings object, so the folder
 * is fixed when the profile is first used, or when it is first used again after SetProfileFolder.
 */
#include "platform/Profile.h"

#include "platform/Text.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
QMutex g_profileMutex;
QString g_profileFolder;
std::unique_ptr<QSettings> g_profile;

QString DefaultFolder()
{
    const QByteArray env = qgetenv("VELM_PROFILE_DIR");
    // An empty variable counts as unset.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VRolm");
}

QSettings &Settings()
{
    if (!g_profile) {
        if (g_profileFolder.isEmpty())
            g_profileFolder = DefaultFolder();
        // Created first, so a later sync can write the file there.
        QDir().mkpath(g_profileFolder);
        g_profile = std::make_unique<QSettings>(g_profileFolder + QStringLiteral("/Velm.ini"), QSettings::IniFormat);
    }
    return *g_profile;
}

QString Key(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }
} // namespace

int GetProfileInt(const QString &section, const QString &key, int defaultValue)
{
    QMutexLocker lock(&g_profileMutex);
    const QVariant v = Settings().value(Key(section, key));
    if (!v.isValid())
        return defaultValue;
    // Values are kept as text, WriteProfileInt's included, so the number is read from the stored
    // string by LeadingInt.
    return LeadingInt(v.toString());
}

QString GetProfileString(const QString &section, const QString &key, const QString &defaultValue)
{
    QMutexLocker lock(&g_profileMutex);
    const QVariant v = Settings().value(Key(section, key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool WriteProfileInt(const QString &section, const QString &key, int value)
{
    return WriteProfileString(section, key, QString::number(value));
}

bool WriteProfileString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&g_profileMutex);
    QSettings &s = Settings();
    // Written to disk by ProfileFlush, on a change of folder and at exit:
    // saving a page of defaults writes hundreds of values.
    s.setValue(Key(section, key), value);
    // Only the in-memory copy changed, so the status reports errors QSettings met earlier, not a
    // failed write of this value.
    return s.status() == QSettings::NoError;
}

bool ProfileFlush()
{
    QMutexLocker lock(&g_profileMutex);
    QSettings &s = Settings();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ProfileHasValue(const QString &section, const QString &key)
{
    QMutexLocker lock(&g_profileMutex);
    return Settings().contains(Key(section, key));
}

void ProfileRemoveValue(const QString &section, const QString &key)
{
    QMutexLocker lock(&g_profileMutex);
    Settings().remove(Key(section, key));
}

QStringList GetProfileValueNames(const QString &section)
{
    QMutexLocker lock(&g_profileMutex);
    QSettings &s = Settings();
    s.beginGroup(section);
    // childKeys lists only the section's direct values, not its subgroups.
    const QStringList names = s.childKeys();
    s.endGroup();
    return names;
}

QString ProfileFolder()
{
    QMutexLocker lock(&g_profileMutex);
    // Called for its side effect: it fills in the default folder when none was set.
    Settings();
    return g_profileFolder;
}

QString ProfileFilePath()
{
    QMutexLocker lock(&g_profileMutex);
    return Settings().fileName();
}

void SetProfileFolder(const QString &folder)
{
    QMutexLocker lock(&g_profileMutex);
    // Pending values go to the old folder before the object is dropped. The next call opens
    // Velm.ini in the new folder, and an empty folder means the default again.
    if (g_profile)
        g_profile->sync();
    g_profile.reset();
    g_profileFolder = folder;
}
