// A stand-in catalogue provider. It serves the catalogue named by
// VELM_TEST_PROVIDER_SOURCE in the mode VELM_TEST_PROVIDER_MODE (default 0);
// its "enciphering" is writing a value backwards. VELM_TEST_PROVIDER_FAIL
// names methods that fail: "texts", "source", "mode".
#include "core/CatalogProvider.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <atomic>

namespace {

// {CE1A8D4B-1E54-44CE-8C46-E93AF497007E}, the class of provider component 1.
constexpr QUuid kProviderClass{0xCE1A8D4B, 0x1E54, 0x44CE, 0x8C, 0x46, 0xE9, 0x3A, 0xF4, 0x97, 0x00, 0x7E};

std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};

bool Failing(const char *what)
{
    return qEnvironmentVariable("VELM_TEST_PROVIDER_FAIL").contains(QLatin1String(what));
}

class CTestProvider : public CComObject<ICatalogProvider>
{
public:
    CTestProvider() { ++g_objects; }
    ~CTestProvider() override { --g_objects; }

    HRESULT GetSourceString(QString *source) override
    {
        if (!source)
            return E_POINTER;
        if (Failing("source"))
            return E_FAIL;
        *source = qEnvironmentVariable("VELM_TEST_PROVIDER_SOURCE");
        return S_OK;
    }
    HRESULT GetSourceMode(long *mode) override
    {
        if (!mode)
            return E_POINTER;
        if (Failing("mode"))
            return E_FAIL;
        *mode = qEnvironmentVariableIntValue("VELM_TEST_PROVIDER_MODE");
        return S_OK;
    }
    HRESULT DecodeValue(const QString &stored, QString *plain) override
    {
        if (!plain)
            return E_POINTER;
        QString text = stored;
        std::reverse(text.begin(), text.end());
        *plain = text;
        return S_OK;
    }
    HRESULT GetText1(QString *text) override
    {
        if (!text || Failing("texts"))
            return E_FAIL;
        *text = QStringLiteral("Testa piegādātājs");
        return S_OK;
    }
    HRESULT GetText2(QString *text) override
    {
        if (!text || Failing("texts"))
            return E_FAIL;
        *text = QStringLiteral("1.0");
        return S_OK;
    }
};

class CTestProviderFactory : public CComObject<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *provider = new CTestProvider;
        const HRESULT hr = provider->QueryInterface(iid, object);
        provider->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    if (*clsid != kProviderClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new CTestProviderFactory;
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    add(context, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}", "Velm test catalogue provider");
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    remove(context, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}", nullptr);
    return S_OK;
}
