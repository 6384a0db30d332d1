#pragma once

#include "core/CatalogProvider.h"
#include "platform/XmlDom.h"

#include <QHash>
#include <QString>
#include <memory>

class CADODatabase;
class CGlobalSettings;
class IProgress;

enum DataSourceMode { DataSourceXml = 0, DataSourceSql = 1 };

enum CatalogFieldType {
    CatalogFieldId = 0,
    CatalogFieldText = 1,
    CatalogFieldInteger = 2,
    CatalogFieldQuantity = 3,
    CatalogFieldPrice = 4,
};

// One place where catalogue data lies: the local XML catalogue with the
// user settings document (the main source), or what a provider component
// serves (an XML catalogue or a database).
class CDataSource
{
public:
    explicit CDataSource(CGlobalSettings &settings);
    virtual ~CDataSource();
    CDataSource(const CDataSource &) = delete;
    CDataSource &operator=(const CDataSource &) = delete;

    // Mode 1: a database connection description; any other: an XML catalogue file.
    bool Open(int mode, const QString &source);
    // The main source: the catalogue, the user settings and, in the report
    // servers when the profile asks for it, the database.
    bool OpenLocalFiles(bool thisModule);
    void ReadProviderTexts();
    void PrepareSettings();
    void ConvertDefaults();
    // Gives the named nodes of the list an `order` by name from firstOrder
    // on, their item and subitem children likewise; returns how many were named.
    int RenumberByName(const pugi::xpath_node_set &nodes, int firstOrder, IProgress *progress, int *counter);

    // The settings object that owns the source (user name, interface language).
    CGlobalSettings &Settings() const { return m_settings; }
    bool IsOpened() const { return m_opened; }
    int GetMode() const { return m_mode; }
    QString GetConnectionString() const { return m_connectionString; }
    QString GetUserSettingsFolder() const { return m_userSettingsFolder; }
    QString GetProviderText1() const { return m_providerText1; }
    QString GetProviderText2() const { return m_providerText2; }
    ICatalogProvider *GetProvider() const { return m_provider.Get(); }
    void SetProvider(ComPtr<ICatalogProvider> provider) { m_provider = std::move(provider); }
    CADODatabase *GetConnection() const { return m_connection.get(); }
    XmlDocPtr GetSettingsDom() const { return m_settingsDom; }
    XmlDocPtr GetCatalogDom() const { return m_catalogDom; }
    const QHash<QString, int> &GetItemAttrTypes() const { return m_itemAttrTypes; }
    const QHash<QString, int> &GetSubitemAttrTypes() const { return m_subitemAttrTypes; }

private:
    bool OpenConnection(const QString &connection, bool mainSource);

    CGlobalSettings &m_settings;
    bool m_opened = false;
    int m_mode = DataSourceXml;
    QString m_connectionString;
    QString m_userSettingsFolder;
    QString m_providerText1;
    QString m_providerText2;
    ComPtr<ICatalogProvider> m_provider;
    std::unique_ptr<CADODatabase> m_connection;
    XmlDocPtr m_settingsDom;
    XmlDocPtr m_catalogDom;
    QHash<QString, int> m_itemAttrTypes;
    QHash<QString, int> m_subitemAttrTypes;
};

// The connection description of the main source's database: the profile's
// sql_connection_string, or an SQLite file in the user data folder when it
// is empty; a relative SQLite file lies in the user data folder too.
QString MainConnectionString(const QString &profileValue);
