#pragma once

// What every scenario plug-in exports: a class factory for each of its
// scenario classes, the unload check and the registration of its classes.
// A plug-in describes itself in a small module type and instantiates the
// exports once, in its module file, with VELM_SCENARIO_MODULE_EXPORTS:
//
//   struct CMyModule {
//       using Class = ...;                 // the plug-in's class record
//       using Scenario = ...;              // constructed from a const Class &
//       static constexpr const char *kProgIdPrefix = "ProgID/...";
//       static constexpr const char *kSection = "ReportScenarios";
//       static const Class *Find(const QUuid &clsid);   // own classes only
//       static int LiveObjects();          // scenario objects alive
//       static void Start();               // once, before the first object
//       template <typename F> static void ForEachClass(F visit);
//                                          // visit(clsid, className, entry)
//   };
//
// Every plug-in has its own copy of the counters below (hidden visibility).
#include "platform/ComObject.h"

#include <QByteArray>
#include <QUuid>

#include <atomic>
#include <mutex>
#include <new>

template <typename Module>
class CScenarioModule
{
public:
    static HRESULT GetClassObject(const QUuid *clsid, const QUuid *iid, void **object)
    {
        if (!clsid || !iid || !object)
            return E_POINTER;
        *object = nullptr;
        const typename Module::Class *scenarioClass = Module::Find(*clsid);
        if (!scenarioClass)
            return CLASS_E_CLASSNOTAVAILABLE;
        std::call_once(s_started, [] { Module::Start(); });
        auto *factory = new (std::nothrow) CFactory(*scenarioClass);
        if (!factory)
            return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(*iid, object);
        factory->Release();
        return hr;
    }

    static HRESULT CanUnloadNow()
    {
        return Module::LiveObjects() == 0 && s_factories == 0 && s_locks == 0 ? S_OK : S_FALSE;
    }

    // Each class under its id (described by its name and " Class"), under
    // its program id, and under the module's section where it has an entry.
    static HRESULT Register(VelmRegisterClassFn call, void *context, bool registering)
    {
        if (!call)
            return E_POINTER;
        Module::ForEachClass([&](const QUuid &id, const char *className, const char *entry) {
            const QByteArray clsid = id.toString(QUuid::WithBraces).toUpper().toLatin1();
            const QByteArray description = QByteArray(className) + " Class";
            call(context, clsid.constData(), registering ? description.constData() : nullptr);
            const QByteArray progId = QByteArray(Module::kProgIdPrefix) + className;
            call(context, progId.constData(), clsid.constData());
            if (entry) {
                const QByteArray key = QByteArray(Module::kSection) + '/' + clsid;
                call(context, key.constData(), entry);
            }
        });
        return S_OK;
    }

private:
    class CFactory : public CComObject<IClassFactory>
    {
    public:
        explicit CFactory(const typename Module::Class &scenarioClass) : m_class(scenarioClass) { ++s_factories; }
        ~CFactory() override { --s_factories; }

        HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
        {
            if (!object)
                return E_POINTER;
            *object = nullptr;
            if (outer)
                return CLASS_E_NOAGGREGATION;
            auto *scenario = new (std::nothrow) typename Module::Scenario(m_class);
            if (!scenario)
                return E_OUTOFMEMORY;
            const HRESULT hr = scenario->QueryInterface(iid, object);
            scenario->Release();
            return hr;
        }
        HRESULT LockServer(bool lock) override
        {
            lock ? ++s_locks : --s_locks;
            return S_OK;
        }

    private:
        const typename Module::Class &m_class;
    };

    static inline std::atomic<int> s_locks{0};
    static inline std::atomic<int> s_factories{0};
    static inline std::once_flag s_started;
};

// The four exports of a scenario plug-in, answered by CScenarioModule<Module>.
#define VELM_SCENARIO_MODULE_EXPORTS(Module)                                                                           \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid, \
                                                                                void **object)                        \
    {                                                                                                                  \
        return CScenarioModule<Module>::GetClassObject(clsid, iid, object);                                            \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()                                        \
    {                                                                                                                  \
        return CScenarioModule<Module>::CanUnloadNow();                                                                \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add,               \
                                                                                void *context)                        \
    {                                                                                                                  \
        return CScenarioModule<Module>::Register(add, context, true);                                                  \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove,          \
                                                                                  void *context)                      \
    {                                                                                                                  \
        return CScenarioModule<Module>::Register(remove, context, false);                                              \
    }
