#pragma once

#include "core/DataSource.h"
#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>

class CADODatabase;

enum DataSourceId : uint32_t {
    DataSourceMain = 0,
    DataSourceProvider1 = 0x1000,
    DataSourceProvider2 = 0x2010,
    DataSourceProvider3 = 0x2020,
    DataSourceProvider4 = 0x2030,
    DataSourceProvider5 = 0x3000,
};

enum SourceLoadScope { SourceLoadNone = 0, SourceLoadMain = 1, SourceLoadAll = 2 };

// 3: a user who may change only the own norms.
enum NetUserMode { NetUserAdmin = 0, NetUserReadOnly = 1, NetUserUser = 2, NetUserOwnOnly = 3 };

enum UserRight {
    UR_DOC_EDIT = 0,
    UR_F2 = 1,
    UR_NORMS = 2,
    UR_PRICES = 3,
    UR_SAVE_DB = 4,
    UR_DEFACTO_PPR = 5,
    UR_DEFACTO_SAGADE = 6,
    UR_DEFACTO_REPORTS = 7,
    UR_PRINT_PRICES = 8,
    UR_COUNT = 9,
};

// Profile names of the rights, by UserRight.
extern const char *const kUserRightNames[UR_COUNT];

// A provider component: the source id it fills and its class id.
struct ProviderComponent
{
    uint32_t id;
    const char *clsid;
};
extern const ProviderComponent kProviderComponents[5];

// Where the catalogue data lies and who is working. Each deliverable has
// its own g_Settings: the program (always network user mode 2, never a
// database for the main source) or a report server (user model from the
// profile, the main source optionally on the database).
class CGlobalSettings
{
public:
    enum class Variant { Program, ReportServer };

    CGlobalSettings();
    virtual ~CGlobalSettings();
    CGlobalSettings(const CGlobalSettings &) = delete;
    CGlobalSettings &operator=(const CGlobalSettings &) = delete;

    // Set once by a deliverable before its first Load.
    void SetVariant(Variant variant) { m_variant = variant; }
    Variant GetVariant() const { return m_variant; }
    bool IsReportServer() const { return m_variant == Variant::ReportServer; }

    // TRUE when the main source (if the scope asks for it) opened. Optional
    // provider components that are installed but fail are left out and
    // reported through ComponentErrors; they never fail the load.
    bool Load(int scope, bool thisModule, bool force);
    void RemoveAllSources();
    bool IsLoaded() const { return m_loaded; }

    CDataSource *GetSource(uint32_t id) const;
    CDataSource *GetSourceOrMain(uint32_t id) const;
    CADODatabase *GetMainConnection() const;
    XmlDocPtr GetCatalogDom() const;
    XmlDocPtr GetSettingsDom() const;

    int GetNetUserMode() const { return m_netUserMode; }
    QString GetNetUserName() const { return m_netUserName; }
    // 2 (no access) for an index out of range.
    int GetUserRight(int index) const;
    bool IsContactsInSql() const;

    // Interface language: the language-module loader writes it, the
    // catalogue cursor reads it to pick localized names.
    int GetUiLanguage() const { return m_uiLanguage; }
    void SetUiLanguage(int lcid) { m_uiLanguage = lcid; }

    // What went wrong with installed provider components at the last Load.
    QStringList ComponentErrors() const { return m_componentErrors; }

private:
    void LoadComponents();

    Variant m_variant = Variant::Program;
    std::map<uint32_t, std::unique_ptr<CDataSource>> m_sources;
    bool m_loaded = false;
    int m_netUserMode = NetUserUser;
    QString m_netUserName;
    int m_rights[UR_COUNT] = {};
    int m_uiLanguage = 1062;
    QStringList m_componentErrors;
};

extern CGlobalSettings g_Settings;
