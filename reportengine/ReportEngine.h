#pragma once

#include "platform/ErrorInfo.h"
#include "print/ReportInterfaces.h"

#include <QHash>
#include <QString>

// The report engine: finds the scenario classes registered in the
// ReportScenarios section of the registration file, lists those of one
// type, creates and keeps the one the caller activates and forwards the
// report calls to it. Everything it passes on is opaque to it.
class CReportEngine : public CComObject<IReportEngine, ISupportErrorInfo, IReportEngineInPieces>
{
public:
    CReportEngine();
    ~CReportEngine() override;

    HRESULT GetScenarios(long lcid, QString *out) override;
    HRESULT SetActiveScenario(long scenarioId, long profileId) override;
    HRESULT InitializeScenario(const QString &in) override;
    HRESULT Initialize(long type) override;
    HRESULT DoScenarioReport(ReportInParam *inParam) override;
    HRESULT DoScenarioReportInPieces(ReportInParam *inParam, IReportPendingRows **pending) override;
    HRESULT ShowScenarioProfileOptions() override;
    HRESULT IsScenarioOptions(long *isOptions) override;

    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override;

private:
    // A scenario of the plug-in folder built for this report contract;
    // E_NOINTERFACE for one built for another.
    static HRESULT CreateScenario(const QUuid &clsid, ComPtr<IReportInterface> &scenario);
    static HRESULT Error(const char *text);

    // Not a reference of its own: the scenario map holds it.
    IReportInterface *m_pActiveScenario = nullptr;
    long m_nActiveProfile = 0;
    // Scenario number to its registration key, from every listing.
    QHash<long, QString> m_mapClsid;
    // Scenarios created, kept until the engine ends.
    QHash<long, ComPtr<IReportInterface>> m_mapScenario;
    long m_nType = 0;
};
