#pragma once

#include "print/ReportInterfaces.h"

// The sample scenario class of the engine plug-in: every method succeeds
// and writes nothing, not even its outputs. It is registered as a class,
// never as a scenario.
class CReportInterface : public CComObject<IReportInterface, IReportContract>
{
public:
    CReportInterface();
    ~CReportInterface() override;

    HRESULT DoReport(ReportInParam *inParam) override;
    HRESULT GetDescription(long lcid, QString *out) override;
    HRESULT GetID(long *id) override;
    HRESULT GetName(long lcid, QString *out) override;
    HRESULT Initialize(const QString &in) override;
    HRESULT ShowOptions() override;
    HRESULT SetActiveProfile(long profileId) override;
    HRESULT GetType(long *type) override;
    HRESULT GetProfiles(long lcid, QString *out) override;
    HRESULT IsOptions(long *isOptions) override;
    HRESULT GetOrder(long *order) override;
};
