// A stand-in catalogue provider. It serves the catalogue named by
// VELM_TEST_PROVIDER_SOURCE in the mode VELM_TEST_PROVIDER_MODE (default 0);
// its "enciphering" is writing a value backwards. VELM_TEST_PROVIDER_FAIL
// names methods that fail: "texts", "source", "mode". When
// VELM_TEST_PROVIDER2_SOURCE names an XML catalogue, the library also
// serves provider component 2 with it, and VELM_TEST_PROVIDER5_SOURCE
// component 5 (the catalogue edition).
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
// The same class in string form, as passed to the registration callbacks.
constexpr const char *kProvider2Clsid = "{17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F}";
// {CF498F14-1B5D-4E0A-9C45-B6B450F7403B}, provider component 5.
constexpr QUuid kProvider5Class{0xCF498F14, 0x1B5D, 0x4E0A, 0x9C, 0x45, 0xB6, 0xB4, 0x50, 0xF7, 0x40, 0x3B};
constexpr const char *kProvider5Clsid = "{CF498F14-1B5D-4E0A-9C45-B6B450F7403B}";

// Components 2 and 5 exist only while their source variable is set, and both class lookup and
// registration check this.
bool ServesSecond()
{
    return !qEnvironmentVariableIsEmpty("VELM_TEST_PROVIDER2_SOURCE");
}

bool ServesFifth()
{
    return !qEnvironmentVariableIsEmpty("VELM_TEST_PROVIDER5_SOURCE");
}

// The component a provider object serves: 1, 2 or 5.
const char *SourceVariable(int component)
{
    // Any number other than 5 or 2 falls to component 1's variable.
    return component == 5   ? "VELM_TEST_PROVIDER5_SOURCE"
           : component == 2 ? "VELM_TEST_PROVIDER2_SOURCE"
                            : "VELM_TEST_PROVIDER_SOURCE";
}

// These count live provider objects and server locks. DllCanUnloadNow allows unloading only when
// both are zero, and factories are not counted.
std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};

bool Failing(const char *what)
{
    // A substring test, so a list such as "texts,mode" makes both groups of methods fail.
    return qEnvironmentVariable("VELM_TEST_PROVIDER_FAIL").contains(QLatin1String(what));
}

class CTestProvider : public CComObject<ICatalogProvider>
{
public:
    explicit CTestProvider(int component) : m_component(component) { ++g_objects; }
    ~CTestProvider() override { --g_objects; }

    HRESULT GetSourceString(QString *source) override
    {
        if (!source)
            return E_POINTER;
        if (Failing("source"))
            return E_FAIL;
        *source = qEnvironmentVariable(SourceVariable(m_component));
        return S_OK;
    }
    HRESULT GetSourceMode(long *mode) override
    {
        if (!mode)
            return E_POINTER;
        if (Failing("mode"))
            return E_FAIL;
        *mode = m_component != 1 ? 0 : qEnvironmentVariableIntValue("VELM_TEST_PROVIDER_MODE");
        return S_OK;
    }
    HRESULT DecodeValue(const QString &stored, QString *plain) override
    {
        if (!plain)
            return E_POINTER;
        // Reversing twice gives back the original, so a value stored reversed decodes to its plain
        // form; this method has no failure switch.
        QString text = stored;
        std::reverse(text.begin(), text.end());
        *plain = text;
        return S_OK;
    }
    HRESULT GetText1(QString *text) override
    {
        if (!text || Failing("texts"))
            return E_FAIL;
        *text = m_component == 5   ? QStringLiteral("Izdevuma piegādātājs")
                : m_component == 2 ? QStringLiteral("Otrais piegādātājs")
                                   : QStringLiteral("Testa piegādātājs");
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
    int m_component;
};

class CTestProviderFactory : public CComObject<IClassFactory>
{
public:
    explicit CTestProviderFactory(int component) : m_component(component) {}

    // Aggregation is refused. The new object is released right after QueryInterface, so the
    // reference handed to the caller is the one that keeps it.
    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto *provider = new CTestProvider(m_component);
        const HRESULT hr = provider->QueryInterface(iid, object);
        provider->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        // Lock calls count up and unlock calls count down, feeding DllCanUnloadNow.
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

private:
    int m_component;
};

} // namespace

// Maps the class to a component, where 2 and 5 are unknown unless their variables are set. *object
// is cleared first so that every failure leaves the caller with null.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    int component = 0;
    if (*clsid == kProviderClass)
        component = 1;
    else if (*clsid == kProvider2Class && ServesSecond())
        component = 2;
    else if (*clsid == kProvider5Class && ServesFifth())
        component = 5;
    if (!component)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new CTestProviderFactory(component);
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// Component 1 is always registered, and 2 and 5 only while their variables are set, matching what
// DllGetClassObject will serve.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    add(context, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}", "Velm test catalogue provider");
    if (ServesSecond())
        add(context, kProvider2Clsid, "Velm second test catalogue provider");
    if (ServesFifth())
        add(context, kProvider5Clsid, "Velm catalogue edition test provider");
    return S_OK;
}

// Removes all three classes whatever the environment, so a registration made under other settings
// is undone too.
extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    remove(context, "{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}", nullptr);
    remove(context, kProvider2Clsid, nullptr);
    remove(context, kProvider5Clsid, nullptr);
    return S_OK;
}
