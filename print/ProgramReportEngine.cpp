/*
 * Keeps one report engine for the run in a slot that is never freed. The getter makes the engine
 * through the plug-in loader only while that slot is empty, and the setter replaces the engine or
 * clears it.
 */
#include "print/ProgramReportEngine.h"

#include "platform/PluginLoader.h"

namespace {
ComPtr<IReportEngine> &Engine()
{
    // Never destroyed: at exit the plug-ins' code may already be gone.
    static auto *engine = new ComPtr<IReportEngine>;
    return *engine;
}
} // namespace

HRESULT GetProgramReportEngine(ComPtr<IReportEngine> &engine, QString *error)
{
    if (!Engine()) {
        CPluginLoader &loader = CPluginLoader::Instance();
        const HRESULT hr = loader.CreateInstance(kClsidReportEngine, Engine());
        if (FAILED(hr)) {
            // The slot is emptied on failure, so the next call tries to create the engine again.
            Engine().Reset();
            if (error)
                *error = loader.GetLastError();
            return hr;
        }
    }
    engine = Engine();
    return S_OK;
}

void SetProgramReportEngine(ComPtr<IReportEngine> engine)
{
    Engine() = std::move(engine);
}
