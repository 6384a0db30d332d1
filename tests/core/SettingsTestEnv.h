#pragma once

#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "platform/PluginLoader.h"
#include "platform/Profile.h"

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// What the settings load reads, made fresh for one test: a user folder with
// the sample user settings, the profile values of the data sources cleared,
// and a registration file of our own (no provider registered).
class CSettingsTestEnv
{
public:
    CSettingsTestEnv()
    {
        m_userFolder = MakeTestDir(QStringLiteral("user")) + QLatin1Char('/');
        WriteProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), m_userFolder);
        for (const char *key :
             {"net_user_mode", "net_user_name", "use_sql_server", "sql_connection_string", "sql_customers_operators"})
            ProfileRemoveValue(kLocalSettings, QLatin1String(key));
        for (const char *right : kUserRightNames)
            ProfileRemoveValue(kLocalSettings, QLatin1String(right));
        QFile::copy(SampleUserSettings(), UserSettingsFile());
        QFile::setPermissions(UserSettingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
        Live().push_back(this);
        CPluginLoader::Instance().SetRegistryFile(m_registry);
        ClearProviderEnvironment();
    }
    ~CSettingsTestEnv()
    {
        // Environments may end in any order (a fixture's replaced one ends
        // after its successor began): the newest one alive keeps its
        // registration file; the program's own comes back only when none is.
        std::vector<CSettingsTestEnv *> &live = Live();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        CPluginLoader::Instance().SetRegistryFile(live.empty() ? QString() : live.back()->m_registry);
        ClearProviderEnvironment();
    }
    CSettingsTestEnv(const CSettingsTestEnv &) = delete;
    CSettingsTestEnv &operator=(const CSettingsTestEnv &) = delete;

    static QString SampleUserSettings()
    {
        return QStringLiteral(VELM_SOURCE_DIR) + QStringLiteral("/resources/velm_settings_user.bin");
    }
    QString UserFolder() const { return m_userFolder; }
    QString UserSettingsFile() const { return m_userFolder + QStringLiteral("velm_settings_user.bin"); }
    QString RegistryFile() const { return m_registry; }

    // Registers the test provider (as component 1, as component 2 when a
    // second XML catalogue is named, as component 5 for an edition's)
    // serving these catalogues.
    bool InstallProvider(const QString &catalogue, const QString &second = QString(),
                         const QString &edition = QString())
    {
        qputenv("VELM_TEST_PROVIDER_SOURCE", catalogue.toUtf8());
        if (!second.isEmpty())
            qputenv("VELM_TEST_PROVIDER2_SOURCE", second.toUtf8());
        if (!edition.isEmpty())
            qputenv("VELM_TEST_PROVIDER5_SOURCE", edition.toUtf8());
        return CPluginLoader::Instance().RegisterServer(QStringLiteral("libvelm_test_provider.so"));
    }

private:
    static std::vector<CSettingsTestEnv *> &Live()
    {
        static std::vector<CSettingsTestEnv *> live;
        return live;
    }

    static void ClearProviderEnvironment()
    {
        for (const char *name : {"VELM_TEST_PROVIDER_SOURCE", "VELM_TEST_PROVIDER2_SOURCE", "VELM_TEST_PROVIDER5_SOURCE",
                                 "VELM_TEST_PROVIDER_MODE",
                                 "VELM_TEST_PROVIDER_FAIL"})
            qunsetenv(name);
    }

    QString m_userFolder;
    QString m_registry;
};
