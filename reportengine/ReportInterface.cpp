/*
 * Constructing and destroying the sample class keeps the module's object count in step, so the
 * engine plug-in reports that it can unload only once every instance is gone.
 */
#include "reportengine/ReportInterface.h"

#include "reportengine/ReportEngineModule.h"

CReportInterface::CReportInterface()
{
    ModuleObjectCreated();
}

CReportInterface::~CReportInterface()
{
    ModuleObjectDestroyed();
}

// Each stub returns S_OK and leaves its output untouched, so a caller sees the value it set before
// the call.
HRESULT CReportInterface::DoReport(ReportInParam *)
{
    return S_OK;
}

HRESULT CReportInterface::GetDescription(long, QString *)
{
    return S_OK;
}

HRESULT CReportInterface::GetID(long *)
{
    return S_OK;
}

HRESULT CReportInterface::GetName(long, QString *)
{
    return S_OK;
}

HRESULT CReportInterface::Initialize(const QString &)
{
    return S_OK;
}

HRESULT CReportInterface::ShowOptions()
{
    return S_OK;
}

HRESULT CReportInterface::SetActiveProfile(long)
{
    return S_OK;
}

HRESULT CReportInterface::GetType(long *)
{
    return S_OK;
}

HRESULT CReportInterface::GetProfiles(long, QString *)
{
    return S_OK;
}

HRESULT CReportInterface::IsOptions(long *)
{
    return S_OK;
}

HRESULT CReportInterface::GetOrder(long *)
{
    return S_OK;
}
