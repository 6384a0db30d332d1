// The exports of the default report scenarios plug-in: its scenario
// classes and their registration, all but the price profiles as report scenarios.
#include "platform/ComObject.h"
#include "print/ReportInterfaces.h"
#include "scenarios/default/ReportScenario.h"
#include "scenarios/default/ReportServer.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

std::atomic<int> g_locks{0};
std::atomic<int> g_factories{0};
std::once_flag g_started;

constexpr const char *kProgIdPrefix = "ProgID/VelmReport_Default.";

void EnsureModuleStarted()
{
    std::call_once(g_started, [] { StartReportServerModule(ReportServerModuleFile()); });
}

class CFactory : public CComObject<IClassFactory>
{
public:
    explicit CFactory(const CScenarioClass &scenarioClass) : m_class(scenarioClass) { ++g_factories; }
    ~CFactory() override { --g_factories; }

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *scenario = new (std::nothrow) CReportScenario(m_class);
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
    const CScenarioClass &m_class;
};

QByteArray Braced(const QUuid &clsid)
{
    return clsid.toString(QUuid::WithBraces).toUpper().toLatin1();
}

// Each class under its id (described by its name and " Class"), under its
// program id, and all but the price profiles among the report scenarios.
void NameEverything(VelmRegisterClassFn call, void *context, bool registering)
{
    for (const CScenarioClass &c : ScenarioClasses()) {
        const QByteArray clsid = Braced(c.clsid);
        const QByteArray description = QByteArray(c.className) + " Class";
        call(context, clsid.constData(), registering ? description.constData() : nullptr);
        const QByteArray progId = QByteArray(kProgIdPrefix) + c.className;
        call(context, progId.constData(), clsid.constData());
        if (c.scenarioEntry) {
            const QByteArray entry = QByteArray(kReportScenariosSection) + '/' + clsid;
            call(context, entry.constData(), c.scenarioEntry);
        }
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    const CScenarioClass *scenarioClass = FindScenarioClass(*clsid);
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
    return LiveScenarioObjects() == 0 && g_factories == 0 && g_locks == 0 ? S_OK : S_FALSE;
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
