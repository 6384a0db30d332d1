/*
 * Finds report scenarios listed as class ids in the plug-in registry file, creates them through
 * the plug-in loader, and forwards report calls to the one made active. Initialize sets the report
 * type that GetScenarios filters by, and GetScenarios fills m_mapClsid, which maps scenario ids to
 * class id text. SetActiveScenario resolves an id through that map, creates the scenario once,
 * caches it in m_mapScenario, and keeps a plain pointer to it in m_pActiveScenario. The scenario
 * calls return an error until a scenario is active, so the order is Initialize, GetScenarios,
 * SetActiveScenario, then the rest.
 */
#include "reportengine/ReportEngine.h"

#include "platform/PluginLoader.h"
#include "reportengine/ReportEngineModule.h"

#include <QSettings>
#include <new>

CReportEngine::CReportEngine()
{
    ModuleObjectCreated();
}

CReportEngine::~CReportEngine()
{
    // The active pointer does not own its scenario, so it is cleared before the map holding the
    // reference is emptied.
    m_pActiveScenario = nullptr;
    m_mapScenario.clear();
    m_mapClsid.clear();
    ModuleObjectDestroyed();
}

HRESULT CReportEngine::Error(const char *text)
{
    return ReportError(IReportEngine::kIid, QString::fromLatin1(text));
}

HRESULT CReportEngine::InterfaceSupportsErrorInfo(const QUuid &iid)
{
    return iid == IReportEngine::kIid ? S_OK : S_FALSE;
}

HRESULT CReportEngine::CreateScenario(const QUuid &clsid, ComPtr<IReportInterface> &scenario)
{
    // The loader takes libraries of the program's plug-in folder only.
    HRESULT hr = CPluginLoader::Instance().CreateInstance(clsid, scenario);
    if (hr != S_OK) {
        scenario.Reset();
        // A success code other than S_OK, such as S_FALSE, becomes E_FAIL, so callers can test for
        // S_OK alone.
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Nothing but IUnknown is called before the contract is confirmed.
    ComPtr<IReportContract> contract;
    if (scenario.As(contract) != S_OK) {
        scenario.Reset();
        return E_NOINTERFACE;
    }
    return S_OK;
}

HRESULT CReportEngine::Initialize(long type)
{
    m_nType = type;
    return S_OK;
}

HRESULT CReportEngine::GetScenarios(long lcid, QString *out)
{
    QString list = QStringLiteral("<scenarios>");
    try {
        QSettings keys(CPluginLoader::Instance().RegistryFile(), QSettings::IniFormat);
        keys.beginGroup(QLatin1String(kReportScenariosSection));
        // Keys in the order they are read; subgroups are not scenarios.
        const QStringList names = keys.childKeys();
        keys.endGroup();
        for (const QString &name : names) {
            const QUuid clsid = QUuid::fromString(name);
            if (clsid.isNull())
                continue;
            ComPtr<IReportInterface> scenario;
            if (CreateScenario(clsid, scenario) != S_OK)
                continue;
            long id = 0, type = 0, order = 0;
            scenario->GetID(&id);
            scenario->GetType(&type);
            scenario->GetOrder(&order);
            // A scenario of another type is created only to be queried and is released at the end
            // of this iteration; no scenario is cached here.
            if (type != m_nType)
                continue;
            QString scenarioName, description, profiles;
            scenario->GetName(lcid, &scenarioName);
            scenario->GetDescription(lcid, &description);
            scenario->GetProfiles(lcid, &profiles);
            list += FormatScenarioEntry(id, name, order, scenarioName, description, profiles);
            m_mapClsid.insert(id, name);
        }
    } catch (const std::bad_alloc &) {
        // A list that cannot be built is an empty one.
        list = QStringLiteral("<scenarios>");
    }
    list += QStringLiteral("</scenarios>");
    if (out)
        *out = list;
    // The call returns S_OK even when no scenario was found or the list could not be built.
    return S_OK;
}

HRESULT CReportEngine::SetActiveScenario(long scenarioId, long profileId)
{
    const auto clsid = m_mapClsid.constFind(scenarioId);
    if (clsid == m_mapClsid.cend())
        return Error(kReportErrorScenarioNotFound);
    if (const auto created = m_mapScenario.constFind(scenarioId); created != m_mapScenario.cend()) {
        // A cached scenario is reused with whatever state earlier calls left in it.
        m_pActiveScenario = created->Get();
    } else {
        ComPtr<IReportInterface> scenario;
        if (CreateScenario(QUuid::fromString(*clsid), scenario) != S_OK) {
            // A failed creation leaves no scenario active, rather than keeping the previous one.
            m_pActiveScenario = nullptr;
            return Error(kReportErrorCreateFailed);
        }
        m_pActiveScenario = scenario.Get();
        m_mapScenario.insert(scenarioId, scenario);
    }
    m_pActiveScenario->SetActiveProfile(profileId);
    m_nActiveProfile = profileId;
    return S_OK;
}

HRESULT CReportEngine::InitializeScenario(const QString &in)
{
    if (!m_pActiveScenario)
        return Error(kReportErrorNoActiveScenario);
    return m_pActiveScenario->Initialize(in);
}

HRESULT CReportEngine::DoScenarioReport(ReportInParam *inParam)
{
    if (!m_pActiveScenario)
        return Error(kReportErrorNoActiveScenario);
    return m_pActiveScenario->DoReport(inParam);
}

HRESULT CReportEngine::DoScenarioReportInPieces(ReportInParam *inParam, IReportPendingRows **pending)
{
    if (!pending)
        return E_POINTER;
    *pending = nullptr;
    // pending is already null here, so every failure below leaves the caller with no rows object.
    if (!m_pActiveScenario)
        return Error(kReportErrorNoActiveScenario);
    ComPtr<IReportInPieces> pieces;
    if (m_pActiveScenario->QueryInterface(IReportInPieces::kIid, pieces.Receive()) != S_OK || !pieces)
        return m_pActiveScenario->DoReport(inParam);
    return pieces->DoReportInPieces(inParam, pending);
}

HRESULT CReportEngine::ShowScenarioProfileOptions()
{
    if (!m_pActiveScenario)
        return Error(kReportErrorNoActiveScenario);
    return m_pActiveScenario->ShowOptions();
}

HRESULT CReportEngine::IsScenarioOptions(long *isOptions)
{
    if (!m_pActiveScenario)
        return Error(kReportErrorNoActiveScenario);
    return m_pActiveScenario->IsOptions(isOptions);
}
