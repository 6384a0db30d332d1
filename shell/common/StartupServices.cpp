/*
 * Keeps the installed startup and frame services as pointers it does not own. Each accessor falls
 * back to a default-constructed instance, so installing null brings back the absent answers.
 */
#include "shell/common/StartupServices.h"
#include "shell/common/FrameServices.h"

namespace {
CStartupServices g_absentStartup;
CStartupServices *g_startup = nullptr;
CFrameServices g_absentFrame;
CFrameServices *g_frame = nullptr;
} // namespace

CStartupServices &StartupServices()
{
    return g_startup ? *g_startup : g_absentStartup;
}

void InstallStartupServices(CStartupServices *services)
{
    g_startup = services;
}

CFrameServices &FrameServices()
{
    return g_frame ? *g_frame : g_absentFrame;
}

void InstallFrameServices(CFrameServices *services)
{
    g_frame = services;
}
