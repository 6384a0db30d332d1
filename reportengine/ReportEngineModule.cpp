// The exports of the report engine plug-in: its two classes, ReportEngine
// and the sample ReportInterface.
#include "reportengine/ReportEngineModule.h"

#include "reportengine/ReportEngine.h"
#include "reportengine/ReportInterface.h"

#include <atomic>
#include <new>

namespace {

// Counts this module's live objects, factories and server locks included; DllCanUnloadNow answers
// S_OK only while the count is zero.
std::atomic<int> g_moduleCount{0};

// A factory counts toward the module count for as long as it exists, so the plug-in cannot be
// unloaded while a caller still holds one.
template <class T> class CClassFactory : public CComObject<IClassFactory>
{
public:
    CClassFactory() { ModuleObjectCreated(); }
    ~CClassFactory() override { ModuleObjectDestroyed(); }

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T *instance = new (std::nothrow) T;
        if (!instance)
            return E_OUTOFMEMORY;
        // The creation reference is dropped right after QueryInterface, so what keeps the instance
        // alive is the interface handed to the caller; when QueryInterface fails, *object stays
        // null.
        const HRESULT hr = instance->QueryInterface(iid, object);
        instance->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        // A lock counts like a live object, so each LockServer(true) keeps the module loaded until
        // a matching LockServer(false).
        lock ? ModuleObjectCreated() : ModuleObjectDestroyed();
        return S_OK;
    }
};

template <class T> HRESULT GiveFactory(const QUuid &iid, void **object)
{
    auto *factory = new (std::nothrow) CClassFactory<T>;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// These are the strings given to the registration callback; DllGetClassObject compares against
// kClsidReportEngine and kClsidReportInterface instead.
const char *const kEngineClass = "{E67475DB-D850-4CE9-84AC-B9E2969AEFE9}";
const char *const kInterfaceClass = "{71F9E105-7EEC-4A48-82F2-CFB6E82889A5}";

} // namespace

void ModuleObjectCreated()
{
    ++g_moduleCount;
}

void ModuleObjectDestroyed()
{
    --g_moduleCount;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_moduleCount == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    if (*clsid == kClsidReportEngine)
        return GiveFactory<CReportEngine>(*iid, object);
    if (*clsid == kClsidReportInterface)
        return GiveFactory<CReportInterface>(*iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Neither class is a scenario: nothing goes into the scenario section.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    add(context, kEngineClass, "ReportEngine Class");
    add(context, kInterfaceClass, "ReportInterface Class");
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    // Unregistering passes the same keys with a null value.
    remove(context, kEngineClass, nullptr);
    remove(context, kInterfaceClass, nullptr);
    return S_OK;
}
