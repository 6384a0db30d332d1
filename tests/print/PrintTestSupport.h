#pragma once

// What the print job tests share: an engine that records the calls the job
// makes, small documents of each kind and a device at a round resolution.
#include "common/TestSupport.h"
#include "document/EstimateCalc.h"
#include "document/VelmDoc.h"
#include "platform/ErrorInfo.h"
#include "platform/XmlDom.h"
#include "print/PrintDevice.h"
#include "print/PrintJob.h"
#include "print/ProgramReportEngine.h"
#include "print/ReportInParam.h"

#include <QStringList>
#include <functional>
#include <memory>

// Records each call as "<method>[ <argument>]"; the report call runs the
// test's action (which appends tables) or fails with a text from the call
// named in failAt.
class CRecordingEngine : public CComObject<IReportEngine, ISupportErrorInfo, IReportEngineInPieces>
{
public:
    QStringList calls;
    QString failAt;
    QString failText = QStringLiteral("Kļūda scenārijā.");
    std::function<void(ReportInParam &)> report;
    // The report in pieces, when set: its rows to come (a new reference,
    // or null), in place of `report`.
    std::function<IReportPendingRows *(ReportInParam &)> reportInPieces;

    HRESULT GetScenarios(long lcid, QString *out) override
    {
        *out = QStringLiteral("<scenarios></scenarios>");
        return Call(QStringLiteral("GetScenarios %1").arg(lcid), QStringLiteral("GetScenarios"));
    }
    HRESULT SetActiveScenario(long scenarioId, long profileId) override
    {
        return Call(QStringLiteral("SetActiveScenario %1 %2").arg(scenarioId).arg(profileId),
                    QStringLiteral("SetActiveScenario"));
    }
    HRESULT InitializeScenario(const QString &in) override
    {
        return Call(QStringLiteral("InitializeScenario ") + in, QStringLiteral("InitializeScenario"));
    }
    HRESULT Initialize(long type) override
    {
        return Call(QStringLiteral("Initialize %1").arg(type), QStringLiteral("Initialize"));
    }
    // The report runs before a failure: what it appended stays.
    HRESULT DoScenarioReport(ReportInParam *in) override
    {
        if (report)
            report(*in);
        return Call(QStringLiteral("DoScenarioReport"), QStringLiteral("DoScenarioReport"));
    }
    HRESULT DoScenarioReportInPieces(ReportInParam *in, IReportPendingRows **pending) override
    {
        *pending = nullptr;
        if (!reportInPieces)
            return DoScenarioReport(in);
        *pending = reportInPieces(*in);
        return Call(QStringLiteral("DoScenarioReport"), QStringLiteral("DoScenarioReport"));
    }
    HRESULT ShowScenarioProfileOptions() override { return S_OK; }
    HRESULT IsScenarioOptions(long *isOptions) override
    {
        *isOptions = 0;
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override
    {
        return iid == IReportEngine::kIid ? S_OK : S_FALSE;
    }

private:
    HRESULT Call(const QString &line, const QString &method)
    {
        calls << line;
        if (method != failAt)
            return S_OK;
        return ReportError(IReportEngine::kIid, failText);
    }
};

// Installs the engine as the program's for a test's lifetime.
class CEngineScope
{
public:
    CEngineScope() : engine(ComPtr<CRecordingEngine>::Attach(new CRecordingEngine))
    {
        ComPtr<IReportEngine> program;
        engine.As(program);
        SetProgramReportEngine(program);
    }
    ~CEngineScope() { SetProgramReportEngine(nullptr); }
    CRecordingEngine *operator->() const { return engine.Get(); }

    ComPtr<CRecordingEngine> engine;
};

// A document of the kind ("standart", "multi", "object"), its print block
// holding what is given.
inline XmlDocPtr
MakePrintDom(const char *type, const QString &print = QString(),
             const QString &documentAttributes = QStringLiteral("nr=\"7/24\" customer=\"SIA Klients\""))
{
    XmlDocPtr dom = MakeXmlDoc();
    const QString xml = QStringLiteral("<data_file type=\"%1\"><general><document %2/><print>%3</print>"
                                       "<income vat=\"21\" vat_on=\"0\"/></general></data_file>")
                            .arg(QString::fromLatin1(type), documentAttributes, print);
    dom->load_string(xml.toUtf8().constData(), pugi::parse_default);
    return dom;
}

// 600 dpi, an A4 sheet with a printable area of its own.
inline CPrintDeviceInfo TestPrinter()
{
    CPrintDeviceInfo device;
    device.dpiX = device.dpiY = 600;
    device.physicalWidth = 4961;
    device.physicalHeight = 7016;
    device.offsetX = 100;
    device.offsetY = 120;
    device.horzRes = 4760;
    device.vertRes = 6800;
    return device;
}
