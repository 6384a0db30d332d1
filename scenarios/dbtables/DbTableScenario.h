#pragma once

#include "platform/ErrorInfo.h"
#include "print/ReportInterfaces.h"

#include <QUuid>
#include <utility>
#include <vector>

// The scenario interface of the database-table plug-ins: the slots of
// IReportInterface under an id of their own, so the report engine, which
// asks for IReportInterface, never drives them. A host creates them through
// the loader from their entries under ReportScenarios/NT.
class IReportInterfaceNT : public IReportInterface
{
public:
    // {45E9CA7A-80CF-4F9D-B174-D2D4DB76D1A7}
    static constexpr QUuid kIid{0x45E9CA7A, 0x80CF, 0x4F9D, 0xB1, 0x74, 0xD2, 0xD4, 0xDB, 0x76, 0xD1, 0xA7};
};

// The registration subgroup of the report scenarios these classes use.
inline constexpr const char *kReportScenariosNtSection = "ReportScenarios/NT";

enum class DbTableServer { Subitems, Table };

// One scenario class: ids, constants, texts and which builder it runs.
struct CDbScenarioClass
{
    DbTableServer server;
    const char *className;
    QUuid clsid;
    // The class's own (empty) interface.
    QUuid iid;
    // Its entry under ReportScenarios/NT.
    const char *description;
    long id;
    long type;
    // Catalogue classes: resource kind and auxiliary flag; contact
    // classes: list kind (resource kind 0).
    int resourceKind;
    int auxiliary;
    int listKind;
    unsigned nameId;
    unsigned descriptionId;
    // Profile id and the string id of its name.
    std::vector<std::pair<long, unsigned>> profiles;
};

// The ten classes, the catalogue's eight first, in registration order.
const std::vector<CDbScenarioClass> &DbScenarioClasses();
const CDbScenarioClass *FindDbScenarioClass(const QUuid &clsid);

int LiveDbScenarioObjects();

class CDbTableScenario : public CComObject<IReportInterfaceNT, ISupportErrorInfo, IReportContract>
{
public:
    explicit CDbTableScenario(const CDbScenarioClass &scenarioClass);
    ~CDbTableScenario() override;

    // Also answers the class's own interface.
    HRESULT QueryInterface(const QUuid &iid, void **object) override;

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
    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override;

private:
    const CDbScenarioClass &m_class;
    long m_profile = 0;
};
