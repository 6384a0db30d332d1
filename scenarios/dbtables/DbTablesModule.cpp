// The exports of a database-table scenario plug-in; built twice, once per
// server (VELM_DBTABLES_SERVER 0: the catalogue tables, 1: the contact
// lists), each with its own classes and string table.
#include "platform/ComObject.h"
#include "scenarios/dbtables/DbReportServer.h"
#include "scenarios/dbtables/DbTableScenario.h"
#include "scenarios/dbtables/DbTablesStrings.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

#if VELM_DBTABLES_SERVER == 0
constexpr DbTableServer kServer = DbTableServer::Subitems;
constexpr const char *kStrings = kSubitemsStringsResource;
constexpr const char *kProgIdPrefix = "ProgID/VelmReport_DBSubitems.";
#else
constexpr DbTableServer kServer = DbTableServer::Table;
constexpr const char *kStrings = kTableStringsResource;
constexpr const char *kProgIdPrefix = "ProgID/VelmReport_DBTable.";
#endif

std::atomic<int> g_locks{0};
std::atomic<int> g_factories{0};
std::once_flag g_started;

void EnsureModuleStarted()
{
    std::call_once(g_started, [] { StartDbReportModule(DbReportModuleFile(), kStrings); });
}

const CDbScenarioClass *FindOwnClass(const QUuid &clsid)
{
    const CDbScenarioClass *found = FindDbScenarioClass(clsid);
    return found && found->server == kServer ? found : nullptr;
}

class CFactory : public CComObject<IClassFactory>
{
public:
    explicit CFactory(const CDbScenarioClass &scenarioClass) : m_class(scenarioClass) { ++g_factories; }
    ~CFactory() override { --g_factories; }

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *scenario = new (std::nothrow) CDbTableScenario(m_class);
        if (!scenario)
            return E_OUTOFMEMORY;
        const HRESULT hr = scenario->QueryInterface(iid, object);
        scenario->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

private:
    const CDbScenarioClass &m_class;
};

// Each class under its id and program id, and under the NT subgroup of the
// report scenarios, which the engine's listing does not read.
void NameEverything(VelmRegisterClassFn call, void *context, bool registering)
{
    for (const CDbScenarioClass &c : DbScenarioClasses()) {
        if (c.server != kServer)
            continue;
        const QByteArray clsid = c.clsid.toString(QUuid::WithBraces).toUpper().toLatin1();
        const QByteArray description = QByteArray(c.className) + " Class";
        call(context, clsid.constData(), registering ? description.constData() : nullptr);
        const QByteArray progId = QByteArray(kProgIdPrefix) + c.className;
        call(context, progId.constData(), clsid.constData());
        const QByteArray entry = QByteArray(kReportScenariosNtSection) + '/' + clsid;
        call(context, entry.constData(), c.description);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    const CDbScenarioClass *scenarioClass = FindOwnClass(*clsid);
    if (!scenarioClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    EnsureModuleStarted();
    auto *factory = new (std::nothrow) CFactory(*scenarioClass);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return LiveDbScenarioObjects() == 0 && g_factories == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    NameEverything(add, context, true);
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    NameEverything(remove, context, false);
    return S_OK;
}
