/*
 * The global settings object owns the data sources by id. Load opens the main source from local
 * files and, unless the scope stops at the main source, each installed provider component as an
 * extra source; the getters then hand out sources, the main connection and its DOMs. Rights and
 * the network user come from the profile only on a report server; elsewhere the user mode is
 * forced to the plain user and written back. Load runs once unless forced, and each run destroys
 * every source first, so pointers obtained earlier become invalid.
 */
#include "core/GlobalSettings.h"

#include "core/Startup.h"
#include "core/UniqueIds.h"
#include "platform/AdoDatabase.h"
#include "platform/PluginLoader.h"
#include "platform/Profile.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSettings, "velm.settings")
}

// Profile names of the user rights, in the order of the right indexes.
const char *const kUserRightNames[UR_COUNT] = {
    "ur_doc_edit",     "ur_f2",          "ur_norms",          "ur_prices",
    "ur_save_db",      "ur_defacto_ppr", "ur_defacto_sagade", "ur_defacto_reports",
    "ur_print_prices",
};

// Component ids paired with the class ids the plugin loader creates them from, tried in this
// order.
const ProviderComponent kProviderComponents[5] = {
    {DataSourceProvider1, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}"},
    {DataSourceProvider2, "{17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F}"},
    {DataSourceProvider3, "{EFCCA279-7D13-466F-9E11-8152D7831BB0}"},
    {DataSourceProvider4, "{23849D98-7E95-44F8-98BB-199D04C60DA8}"},
    {DataSourceProvider5, "{CF498F14-1B5D-4E0A-9C45-B6B450F7403B}"},
};

CGlobalSettings g_Settings;

CGlobalSettings::CGlobalSettings() = default;

CGlobalSettings::~CGlobalSettings()
{
    RemoveAllSources();
}

void CGlobalSettings::RemoveAllSources()
{
    m_sources.clear();
}

bool CGlobalSettings::Load(int scope, bool thisModule, bool force)
{
    // A second call returns true without regard to whether the first call succeeded.
    if (!force && m_loaded)
        return true;
    RemoveAllSources();
    m_componentErrors.clear();
    // Only the global instance registers the settings documents.
    if (this == &g_Settings)
        RegisterSettingsDocuments();

    if (IsReportServer()) {
        for (int i = 0; i < UR_COUNT; ++i)
            m_rights[i] = GetProfileInt(kLocalSettings, QLatin1String(kUserRightNames[i]), 0);
        m_netUserMode = GetProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), NetUserUser);
        m_netUserName = GetProfileString(kLocalSettings, QStringLiteral("net_user_name"), QStringLiteral("master"));
    } else {
        m_netUserMode = NetUserUser;
        WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), NetUserUser);
    }

    bool result = true;
    if (scope != SourceLoadNone) {
        auto main = std::make_unique<CDataSource>(*this);
        // The main source is stored before PrepareSettings runs, so it can already be reached by
        // id during that call.
        if (main->OpenLocalFiles(thisModule)) {
            CDataSource *source = main.get();
            m_sources[DataSourceMain] = std::move(main);
            source->PrepareSettings();
            // Components load only when the scope asks for more than the main source, and only
            // after the main source has opened.
            if (scope != SourceLoadMain)
                LoadComponents();
        } else {
            // Even on failure the object is marked loaded, so a later call without force does not
            // retry.
            result = false;
        }
    }
    m_loaded = true;
    return result;
}

void CGlobalSettings::LoadComponents()
{
    for (const ProviderComponent &component : kProviderComponents) {
        const QUuid clsid = QUuid::fromString(QLatin1String(component.clsid));
        ComPtr<ICatalogProvider> provider;
        CPluginLoader &loader = CPluginLoader::Instance();
        const HRESULT hr = loader.CreateInstance(clsid, provider);
        // A class that is not registered is skipped silently; any other failure is recorded.
        if (hr == REGDB_E_CLASSNOTREG)
            continue; // not installed: nothing to say
        QString problem;
        if (FAILED(hr) || !provider) {
            problem = loader.GetLastError();
        } else {
            auto source = std::make_unique<CDataSource>(*this);
            source->SetProvider(provider);
            long mode = 0;
            QString text;
            if (FAILED(provider->GetSourceMode(&mode)) || FAILED(provider->GetSourceString(&text)))
                problem =
                    QStringLiteral("provider component %1 names no catalogue").arg(QLatin1String(component.clsid));
            else if (!source->Open(int(mode), text))
                problem = QStringLiteral("the catalogue of provider component %1 does not open")
                              .arg(QLatin1String(component.clsid));
            else
                m_sources[component.id] = std::move(source);
        }
        if (!problem.isEmpty()) {
            // An optional component never stops the program; it is left out.
            m_componentErrors << problem;
            qCWarning(lcSettings).noquote() << problem;
        }
    }
}

CDataSource *CGlobalSettings::GetSource(uint32_t id) const
{
    const auto it = m_sources.find(id);
    return it == m_sources.end() ? nullptr : it->second.get();
}

CDataSource *CGlobalSettings::GetSourceOrMain(uint32_t id) const
{
    // An unknown id falls back to the main source; the result is null only when the main source is
    // missing too.
    if (CDataSource *source = GetSource(id))
        return source;
    return GetSource(DataSourceMain);
}

CADODatabase *CGlobalSettings::GetMainConnection() const
{
    const CDataSource *main = GetSource(DataSourceMain);
    return main ? main->GetConnection() : nullptr;
}

XmlDocPtr CGlobalSettings::GetCatalogDom() const
{
    const CDataSource *main = GetSource(DataSourceMain);
    return main ? main->GetCatalogDom() : XmlDocPtr();
}

XmlDocPtr CGlobalSettings::GetSettingsDom() const
{
    const CDataSource *main = GetSource(DataSourceMain);
    return main ? main->GetSettingsDom() : XmlDocPtr();
}

int CGlobalSettings::GetUserRight(int index) const
{
    // An out-of-range index gives 2 instead of a stored value.
    if (index < 0 || index >= UR_COUNT)
        return 2;
    return m_rights[index];
}

bool CGlobalSettings::IsContactsInSql() const
{
    const CDataSource *main = GetSource(DataSourceMain);
    if (!main)
        return false;
    // Needs both an SQL main source and the profile switch.
    return main->GetMode() == DataSourceSql &&
           GetProfileInt(kLocalSettings, QStringLiteral("sql_customers_operators"), 0) != 0;
}
