#pragma once

#include <QUuid>
#include <atomic>
#include <cstdint>
#include <utility>

// The object model of our plug-ins: interfaces are abstract classes with
// reference counting and an interface id, found through QueryInterface;
// a plug-in hands out class objects (factories) by class id. Ids are GUIDs,
// written as text in the registration file.

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);
// No registration for the class: the component is not installed.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154);
// Registered, but its library is missing, refused or does not load.
inline constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

class IUnknown
{
public:
    static constexpr QUuid kIid{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

    virtual HRESULT QueryInterface(const QUuid &iid, void **object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Objects end through Release.
    virtual ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    static constexpr QUuid kIid{0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

    virtual HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// A counted reference to an interface.
template <class T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr &other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(ComPtr &&other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr &operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Takes over a reference the caller already owns.
    static ComPtr Attach(T *p)
    {
        ComPtr ptr;
        ptr.m_p = p;
        return ptr;
    }
    void Reset()
    {
        if (T *p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // For functions that hand out a new reference through a void**.
    void **Receive()
    {
        Reset();
        return reinterpret_cast<void **>(&m_p);
    }

    T *Get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    template <class U> HRESULT As(ComPtr<U> &out) const
    {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(U::kIid, out.Receive());
    }

private:
    T *m_p = nullptr;
};

// Reference counting and QueryInterface for an object that implements
// one or more interfaces; IUnknown answers through the first.
template <class Interface, class... More> class CComObject : public Interface, public More...
{
public:
    HRESULT QueryInterface(const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        void *found = nullptr;
        if (iid == IUnknown::kIid || iid == Interface::kIid)
            found = static_cast<Interface *>(this);
        else
            ((found = (!found && iid == More::kIid) ? static_cast<More *>(this) : found), ...);
        *object = found;
        if (!found)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<uint32_t> m_refs{1};
};

// What a plug-in exports, with C linkage:
//   HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid, void **object);
//   HRESULT DllCanUnloadNow();                   S_OK when no object is alive
//   HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context);
//   HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context);
// The registration exports name what the library registers, one call of
// the callback each; the loader keeps the registration file. A name is
// either a class id as GUID text (the value: its description), or
// "<section>/<key>" for an entry of a named section other than CLSID (the
// value: the entry's text). Unregistering names the same entries again and
// removes those that still hold what was written.
extern "C" {
using VelmRegisterClassFn = void (*)(void *context, const char *name, const char *value);
using DllGetClassObjectFn = HRESULT (*)(const QUuid *clsid, const QUuid *iid, void **object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)(VelmRegisterClassFn add, void *context);
using DllUnregisterServerFn = HRESULT (*)(VelmRegisterClassFn remove, void *context);
}
