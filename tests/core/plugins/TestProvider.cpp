// A stand-in catalogue provider. It serves the catalogue named by
// VELM_TEST_PROVIDER_SOURCE in the mode VELM_TEST_PROVIDER_MODE (default 0);
// its "enciphering" is writing a value backwards. VELM_TEST_PROVIDER_FAIL
// names methods that fail: "texts", "source", "mode". When
// VELM_TEST_PROVIDER2_SOURCE names an XML catalogue, the library also
// serves provider component 2 with it.
#include "core/CatalogProvider.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <atomic>

namespace {

// {CE1A8D4B-1E54-44CE-8C46-E93AF497007E}, the class of provider component 1.
constexpr QUuid kProviderClass{0xCE1A8D4B, 0x1E54, 0x44CE, 0x8C, 0x46, 0xE9, 0x3A, 0xF4, 0x97, 0x00, 0x7E};
// {17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F}, provider component 2.
constexpr QUuid kProvider2Class{0x17AF81C1, 0xDD8E, 0x4B6D, 0xBE, 0x60, 0xEB, 0x32, 0xDB, 0x7D, 0x79, 0x4F};
constexpr const char *kProvider2Clsid = "{17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F}";

bool ServesSecond()
{
    return !qEnvironmentVariableIsEmpty("VELM_TEST_PROVIDER2_SOURCE");
}

std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};

bool Failing(const char *what)
{
    return qEnvironmentVariable("VELM_TEST_PROVIDER_FAIL").contains(QLatin1String(what));
}

class CTestProvider : public CComObject<ICatalogProvider>
{
public:
    explicit CTestProvider(bool second) : m_second(second) { ++g_objects; }
    ~CTestProvider() override { --g_objects; }

    HRESULT GetSourceString(QString *source) override
    {
        if (!source)
            return E_POINTER;
        if (Failing("source"))
            return E_FAIL;
        *source = qEnvironmentVariable(m_second ? "VELM_TEST_PROVIDER2_SOURCE" : "VELM_TEST_PROVIDER_SOURCE");
        return S_OK;
    }
    HRESULT GetSourceMode(long *mode) override
    {
        if (!mode)
            return E_POINTER;
        if (Failing("mode"))
            return E_FAIL;
        *mode = m_second ? 0 : qEnvironmentVariableIntValue("VELM_TEST_PROVIDER_MODE");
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
        *text = m_second ? QStringLiteral("Otrais piegādātājs") : QStringLiteral("Testa piegādātājs");
        return S_OK;
    }
    HRESULT GetText2(QString *text) override
    {
        if (!text || Failing("texts"))
            return E_FAIL;
        *text = QStringLiteral("1.0");
        return S_OK;
    }

private:
    bool m_second;
};

class CTestProviderFactory : public CComObject<IClassFactory>
{
public:
    explicit CTestProviderFactory(bool second) : m_second(second) {}

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *provider = new CTestProvider(m_second);
        const HRESULT hr = provider->QueryInterface(iid, object);
        provider->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

private:
    bool m_second;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    const bool second = *clsid == kProvider2Class && ServesSecond();
    if (*clsid != kProviderClass && !second)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new CTestProviderFactory(second);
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
    if (ServesSecond())
        add(context, kProvider2Clsid, "Velm second test catalogue provider");
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    remove(context, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}", nullptr);
    remove(context, kProvider2Clsid, nullptr);
    return S_OK;
}
