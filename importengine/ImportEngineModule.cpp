// The exports of the import plug-in: its one class, the import engine.
#include "importengine/ImportEngineModule.h"

#include "importengine/ImportEngine.h"

#include <atomic>
#include <new>

namespace {

// Counts live factories, live engines and server locks; DllCanUnloadNow allows unloading only at
// zero.
std::atomic<int> g_moduleCount{0};

class CEngineFactory : public CComObject<IClassFactory>
{
public:
    CEngineFactory() { ModuleObjectCreated(); }
    ~CEngineFactory() override { ModuleObjectDestroyed(); }

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Aggregation is refused; each call creates a separate engine.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *instance = new (std::nothrow) CImportEngine;
        if (!instance)
            return E_OUTOFMEMORY;
        const HRESULT hr = instance->QueryInterface(iid, object);
        // Drops the reference held here, so the object lives on only through the one
        // QueryInterface gave the caller, and is freed when that failed.
        instance->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        // A lock counts like a live object, so the library is kept loaded until it is unlocked.
        lock ? ModuleObjectCreated() : ModuleObjectDestroyed();
        return S_OK;
    }
};

// The class id string handed to the registration callbacks.
const char *const kEngineClass = "{B3D86F10-27C4-4A9B-8E52-D14F6A0C9E73}";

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
    // Only the engine's class is served; each successful call makes a new factory.
    if (*clsid != kClsidImportEngine)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new (std::nothrow) CEngineFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    add(context, kEngineClass, "ImportEngine Class");
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    // Unregistering passes the same class id with no display name.
    remove(context, kEngineClass, nullptr);
    return S_OK;
}
