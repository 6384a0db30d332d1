#pragma once

#include "platform/ErrorInfo.h"
#include "print/ReportInterfaces.h"

#include <QUuid>
#include <vector>

class CEstimateTableReport;

// The builder's modes of a scenario.
enum ReportMode : unsigned {
    rmStandard = 0,
    rmAmount = 0x01,
    rmConsumption = 0x02,
    rmPriceProfiles = 0x04,
    rmLbn = 0x08,
    rmDocChanges = 0x10,
    rmLbnSummary = 0x20,
    rmLbnMultiple = 0x40,
};

struct CScenarioProfile
{
    long id;
    unsigned nameId;
};

// One scenario class of the plug-in: its ids, constants, texts, profiles
// and registration.
struct CScenarioClass
{
    const char *className;
    QUuid clsid;
    // The class's own (empty) interface.
    QUuid iid;
    long number;
    long order;
    long type;
    unsigned modes;
    unsigned nameId;
    unsigned descriptionId;
    std::vector<CScenarioProfile> profiles;
    // The value of its entry among the report scenarios; null for a class
    // the engine never lists.
    const char *scenarioEntry;
    // The interface id its errors carry.
    QUuid errorIid;
};

// The classes, in the order of their registration.
const std::vector<CScenarioClass> &ScenarioClasses();
const CScenarioClass *FindScenarioClass(const QUuid &clsid);
// Sets the builder's mode flags of the class.
void SetReportMode(CEstimateTableReport &report, unsigned modes);

inline constexpr const char *kPopulatingError = "Error while populating data.";

// Scenario objects alive.
int LiveScenarioObjects();

// A scenario object: constant answers from its class, and a report built
// by CEstimateTableReport in the class's mode with the active profile.
class CReportScenario : public CComObject<IReportInterface, ISupportErrorInfo, IReportContract, IReportInPieces>
{
public:
    explicit CReportScenario(const CScenarioClass &scenarioClass);
    ~CReportScenario() override;

    // Also answers the class's own interface.
    HRESULT QueryInterface(const QUuid &iid, void **object) override;

    HRESULT DoReport(ReportInParam *inParam) override;
    // The body rows of the report table come later where they may.
    HRESULT DoReportInPieces(ReportInParam *inParam, IReportPendingRows **pending) override;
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
    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override;

    long GetActiveProfile() const { return m_profile; }

private:
    HRESULT Report(ReportInParam *inParam, IReportPendingRows **pending);

    const CScenarioClass &m_class;
    long m_profile = 0;
};
