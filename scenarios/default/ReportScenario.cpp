/*
 * Serves the plug-in's report scenario objects. A fixed table of scenario classes supplies each
 * object's constant answers: name, description, id, order, type and profiles. Report then builds
 * the output. A class of the time-sheet type goes to BuildTimeTableReport. Every other class runs
 * a CEstimateTableReport set to the class's mode flags and to the profile last given to
 * SetActiveProfile. When the caller asks for pieces and the builder leaves body rows waiting, the
 * builder moves into a CPendingBodyRows object, and each AddRows call on it makes more rows until
 * none remain.
 */
#include "scenarios/default/ReportScenario.h"

#include "core/PrintDictionary.h"
#include "document/VelmDoc.h"
#include "platform/StringTable.h"
#include "print/ReportInParam.h"
#include "scenarios/default/EstimateTableReport.h"
#include "scenarios/default/ReportDefaultStrings.h"
#include "scenarios/common/ScenarioServer.h"
#include "scenarios/default/ReportServer.h"
#include "scenarios/default/TimeTableReport.h"

#include <QPointer>
#include <atomic>
#include <climits>
#include <memory>

namespace {
// Values of CScenarioClass::type, which GetType returns; Report compares against kTimeTableType to
// pick the time-sheet builder.
constexpr long kEstimateType = 1;
constexpr long kChangeActsType = 302;
constexpr long kTimeTableType = 1002;

// Raised by every CReportScenario constructor and lowered by its destructor, so
// LiveScenarioObjects tells how many scenario objects exist across threads.
std::atomic<int> g_liveScenarios{0};

// Parses a braced UUID text; QUuid::fromString gives a null id when the text does not parse.
QUuid Id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// The body rows of a report that wait, with the builder that makes them
// from its walk. It holds no calculator: the walk has what the rows need.
// The document's nodes it reads stay valid as long as the document lives
// unchanged; otherwise it makes no more rows.
class CPendingBodyRows : public CComObject<IReportPendingRows, IReportContract>
{
public:
    // Takes ownership of the builder and copies the caller's in-parameters. AddRef followed by
    // Attach keeps a reference to the scenario for as long as this object lives.
    CPendingBodyRows(std::unique_ptr<CEstimateTableReport> report, const ReportInParam &in, IReportInterface *scenario)
        : m_in(in), m_report(std::move(report))
    {
        // The module stays while its rows may still come.
        scenario->AddRef();
        m_scenario = ComPtr<IReportInterface>::Attach(scenario);
        // The caller's record lives during its call only: the builder reads
        // a copy from now on, without what belonged to the call.
        m_pageRect = in.pPageRect ? *in.pPageRect : QRect();
        // The copy points at this object's own rectangle, so the builder never reads the caller's
        // after the call returns; a missing rectangle becomes an empty QRect rather than null.
        m_in.pPageRect = &m_pageRect;
        m_in.pCalc = nullptr;
        m_in.pEngine = nullptr;
        m_in.pTables = nullptr;
        m_in.pTotals = nullptr;
        m_in.pPlaceholderRow = nullptr;
        m_in.pSubcontractorFilter = nullptr;
        m_in.pTimeTable = nullptr;
        // Re-points the builder from the caller's record, which Report gave it, to the copy.
        m_report->pInParam = &m_in;
        // Without a document no notifier is kept, so the first AddRows call that still finds rows
        // waiting fails.
        if (m_in.pDoc) {
            m_notifier = &m_in.pDoc->Notifier();
            m_changes = m_in.pDoc->GetChangeCount();
        }
        // The place before any row is added, so AddRows can answer it even when nothing waits.
        m_place = m_report->GetPendingBodyPlace();
    }

    // Null once the builder has been released after finishing or failing; S_OK is returned either
    // way.
    HRESULT GetTable(CPrintTable **table) override
    {
        if (!table)
            return E_POINTER;
        *table = m_report ? m_report->GetPendingBodyTable() : nullptr;
        return S_OK;
    }

    // Fills ready with the place reached and done with 1 when no rows wait. rows is capped for the
    // builder's int parameter: with a 64-bit long, rows = 5000000000 is passed as INT_MAX.
    HRESULT AddRows(long rows, long *ready, long *done) override
    {
        if (!ready || !done)
            return E_POINTER;
        *ready = m_place;
        *done = 1;
        // Nothing waits or the builder is gone: the last place is answered with done 1, and the
        // document is not touched.
        if (!m_report || !m_report->HasPendingBody())
            return S_OK;
        // A notifier that has been destroyed or a changed change count means the document nodes
        // the builder holds may be stale. The builder is dropped and an error reported; later
        // calls then return done 1.
        if (!m_notifier || m_in.pDoc->GetChangeCount() != m_changes) {
            m_report.reset();
            return ReportError(IReportPendingRows::kIid, QString::fromLatin1(kPopulatingError));
        }
        try {
            // Held for the whole AddPendingBody call and released on return or exception.
            const CInterfaceLanguageScope interfaceLanguage;
            m_report->AddPendingBody(int(std::min<long>(rows, INT_MAX)));
        } catch (...) {
            m_report.reset();
            return ReportError(IReportPendingRows::kIid, QString::fromLatin1(kPopulatingError));
        }
        m_place = m_report->GetPendingBodyPlace();
        *ready = m_place;
        *done = m_report->HasPendingBody() ? 0 : 1;
        // Finished: the builder is freed at once, and later calls take the early return with done
        // 1.
        if (*done)
            m_report.reset();
        return S_OK;
    }

private:
    ComPtr<IReportInterface> m_scenario;
    ReportInParam m_in;
    QRect m_pageRect;
    std::unique_ptr<CEstimateTableReport> m_report;
    QPointer<CDocumentNotifier> m_notifier;
    // The document's change count at construction; AddRows checks it before every batch.
    quint64 m_changes = 0;
    int m_place = 0;
};
} // namespace

int LiveScenarioObjects()
{
    return g_liveScenarios;
}

// Built once on the first call and never changed afterwards, so the pointers FindScenarioClass
// returns and the references CReportScenario keeps as m_class stay valid for the program's life.
const std::vector<CScenarioClass> &ScenarioClasses()
{
    // Profiles in the order GetProfiles lists them.
    static const std::vector<CScenarioClass> classes = [] {
        // Each pair is a profile id and the string id of its name; the ids are not in numeric
        // order, and GetProfiles lists them in this order.
        const std::vector<CScenarioProfile> fiveProfiles = {{1, kIdsProfileDetailed},
                                                            {0, kIdsProfileItemsOnly},
                                                            {2, kIdsProfileItemsSummed},
                                                            {3, kIdsProfileCategories},
                                                            {4, kIdsProfileCategoriesSummed}};
        const std::vector<CScenarioProfile> twoProfiles = {{0, kIdsProfileItemsOnly}, {1, kIdsProfileDetailed}};
        // One id used twice: it is ReportLBN's own interface and the error interface of
        // ReportLBNMultiple, so the latter's errors carry ReportLBN's id.
        const QUuid lbnIid = Id("{17309E78-19D9-4CEC-870D-759F41936109}");
        // Fields in CScenarioClass order: class name, clsid, iid, number (GetID), order
        // (GetOrder), type, mode flags, name and description string ids, profiles, scenario entry
        // and error iid.
        std::vector<CScenarioClass> all = {
            {"Report",
             Id("{F621BE60-A331-4673-97FE-BC8D47554526}"),
             Id("{DC9EBCFD-AB07-478D-A207-1EF57C24F497}"),
             0,
             100,
             kEstimateType,
             rmStandard,
             kIdsStandardName,
             kIdsStandardDescription,
             fiveProfiles,
             "Default Report Scenario",
             {}},
            {"ReportAmount",
             Id("{8491AE38-0CE9-48BD-AD5E-B4E0DF15FC92}"),
             Id("{27696321-B55E-41C6-8A42-21B1B16BA4FA}"),
             8,
             300,
             kEstimateType,
             rmAmount,
             kIdsAmountName,
             kIdsAmountDescription,
             twoProfiles,
             "Default Report Scenario (Amount)",
             {}},
            {"ReportConsumption",
             Id("{F40B7BDA-F51F-40F1-9747-987704DE5DF6}"),
             Id("{86A719D5-1DC0-4C69-BBF6-E1B5DAAA41E9}"),
             9,
             200,
             kEstimateType,
             rmAmount | rmConsumption,
             kIdsConsumptionName,
             kIdsConsumptionDescription,
             twoProfiles,
             "Amount - resource consumption",
             {}},
            {"ReportPriceProfiles",
             Id("{E915ABDD-79B0-4E17-A701-5111335355F5}"),
             Id("{3BF2DFD3-641D-4F05-974A-B4DED2372528}"),
             2,
             400,
             kEstimateType,
             rmPriceProfiles,
             kIdsPriceProfilesName,
             kIdsPriceProfilesDescription,
             {{0, kIdsProfileItemsOnly}},
             nullptr,
             {}},
            {"ReportLBN",
             Id("{6E54676E-6476-4193-95C4-A09D251FAA4F}"),
             lbnIid,
             10,
             120,
             kEstimateType,
             rmLbn,
             kIdsLbnName,
             kIdsLbnDescription,
             fiveProfiles,
             "LBN Report Scenario",
             {}},
            {"ReportDocChanges",
             Id("{55C6A8E7-7BF3-45C2-8F1B-0AFB6924CFA8}"),
             Id("{4A464951-EF15-4257-AABF-24C534668B4C}"),
             11,
             100,
             kChangeActsType,
             rmDocChanges,
             kIdsDocChangesName,
             kIdsDocChangesDescription,
             fiveProfiles,
             "Document changes report",
             {}},
            {"ReportLBNSummary",
             Id("{858A717D-E6B3-434C-A94C-092994AFC15E}"),
             Id("{4BEB4F4C-DC2C-460D-B25B-F1CC9C9CC44C}"),
             12,
             130,
             kEstimateType,
             rmLbnSummary,
             kIdsLbnSummaryName,
             kIdsLbnSummaryDescription,
             {{0, kIdsProfileAllItems}, {3, kIdsProfileCategories}},
             "LBN Summary Report Scenario",
             {}},
            {"ReportLBNMultiple",
             Id("{8737C140-D119-4D4C-8F65-38B718297185}"),
             Id("{AF062118-1A92-4B8B-B184-13EB244EA3E1}"),
             13,
             140,
             kEstimateType,
             rmLbnMultiple,
             kIdsLbnMultipleName,
             kIdsLbnMultipleDescription,
             {{4, kIdsProfileFirstLevelCategories}},
             "LBN Multiple Report Scenario",
             lbnIid},
            // The employees' time sheet: the one scenario of its type, so
            // that the default layout finds it.
            {"ReportTimeTable",
             Id("{50DD25F1-C3EA-4916-8B5C-3D47E5DEE905}"),
             Id("{703BC6FE-DAEB-4CBB-8D22-616949EAFA77}"),
             0,
             100,
             kTimeTableType,
             rmStandard,
             kIdsTimeTableName,
             kIdsTimeTableDescription,
             {{0, kIdsProfileTimeTable}},
             "Time Table Report Scenario",
             {}},
        };
        // Errors carry the class's own interface, unless the table says otherwise.
        for (CScenarioClass &c : all)
            if (c.errorIid.isNull())
                c.errorIid = c.iid;
        // After the fill-in above, ReportLBNMultiple is the only class whose errorIid differs from
        // its own iid.
        return all;
    }();
    return classes;
}

// Linear search by clsid; returns null when no class matches, otherwise a pointer into the static
// table.
const CScenarioClass *FindScenarioClass(const QUuid &clsid)
{
    for (const CScenarioClass &c : ScenarioClasses())
        if (c.clsid == clsid)
            return &c;
    return nullptr;
}

// Each builder flag becomes 1 or 0 from its own mode bit, and rmStandard clears them all. Example:
// ReportConsumption's rmAmount | rmConsumption (0x03) sets amount and consumption to 1 and the
// other five to 0.
void SetReportMode(CEstimateTableReport &report, unsigned modes)
{
    report.amount = (modes & rmAmount) ? 1 : 0;
    report.consumption = (modes & rmConsumption) ? 1 : 0;
    report.price_profiles = (modes & rmPriceProfiles) ? 1 : 0;
    report.lbn = (modes & rmLbn) ? 1 : 0;
    report.doc_changes = (modes & rmDocChanges) ? 1 : 0;
    report.lbn_summary = (modes & rmLbnSummary) ? 1 : 0;
    report.lbn_multiple = (modes & rmLbnMultiple) ? 1 : 0;
}

// Keeps a reference to an entry of the static class table, which outlives every object.
CReportScenario::CReportScenario(const CScenarioClass &scenarioClass) : m_class(scenarioClass)
{
    ++g_liveScenarios;
}

CReportScenario::~CReportScenario()
{
    --g_liveScenarios;
}

// A null object pointer skips the own-iid branch and gets the base class's answer.
HRESULT CReportScenario::QueryInterface(const QUuid &iid, void **object)
{
    if (object && iid == m_class.iid) {
        // An empty interface: any of the object's pointers answers it.
        *object = static_cast<IReportInterface *>(this);
        AddRef();
        return S_OK;
    }
    return CComObject::QueryInterface(iid, object);
}

HRESULT CReportScenario::DoReport(ReportInParam *inParam)
{
    return Report(inParam, nullptr);
}

// Cleared first so the out pointer is null when Report fails or leaves no rows waiting.
HRESULT CReportScenario::DoReportInPieces(ReportInParam *inParam, IReportPendingRows **pending)
{
    if (!pending)
        return E_POINTER;
    *pending = nullptr;
    return Report(inParam, pending);
}

HRESULT CReportScenario::Report(ReportInParam *inParam, IReportPendingRows **pending)
{
    int built = 0;
    // Time-sheet classes never hand out a pending object, so pending stays null for them.
    if (m_class.type == kTimeTableType) {
        if (!BuildTimeTableReport(inParam))
            return ReportError(m_class.errorIid, QString::fromLatin1(kPopulatingError));
        return S_OK;
    }
    auto report = std::make_unique<CEstimateTableReport>();
    try {
        report->pInParam = inParam;
        report->profileId = int(m_profile);
        // The builder may leave its body waiting only when the caller can take pending rows.
        report->bodyMayWait = pending != nullptr;
        SetReportMode(*report, m_class.modes);
        // A zero result from Run or any exception it throws counts as a failed build.
        built = report->Run();
    } catch (...) {
        built = 0;
    }
    if (!built)
        return ReportError(m_class.errorIid, QString::fromLatin1(kPopulatingError));
    // The builder moves into the pending object only if rows really wait; otherwise it is
    // destroyed on return and pending stays null.
    if (pending && report->HasPendingBody())
        *pending = new CPendingBodyRows(std::move(report), *inParam, this);
    return S_OK;
}

// lcid is ignored; the text is the string table's entry for the class's description id.
HRESULT CReportScenario::GetDescription(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    *out = LoadString(m_class.descriptionId);
    return S_OK;
}

HRESULT CReportScenario::GetID(long *id)
{
    if (!id)
        return E_POINTER;
    *id = m_class.number;
    return S_OK;
}

HRESULT CReportScenario::GetName(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    *out = LoadString(m_class.nameId);
    return S_OK;
}

// The init string is ignored; each call runs the server set-up again for this module's file and
// reports its failure text through the class's error interface.
HRESULT CReportScenario::Initialize(const QString &in)
{
    Q_UNUSED(in);
    QString error;
    if (!InitializeReportServer(ScenarioModuleFile(), &error))
        return ReportError(m_class.errorIid, error);
    return S_OK;
}

HRESULT CReportScenario::ShowOptions()
{
    return S_OK;
}

// Any value is accepted without checking it against the class's profiles; Report passes it to the
// builder as an int.
HRESULT CReportScenario::SetActiveProfile(long profileId)
{
    m_profile = profileId;
    return S_OK;
}

HRESULT CReportScenario::GetType(long *type)
{
    if (!type)
        return E_POINTER;
    *type = m_class.type;
    return S_OK;
}

HRESULT CReportScenario::GetProfiles(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    std::vector<std::pair<long, QString>> profiles;
    for (const CScenarioProfile &profile : m_class.profiles)
        profiles.emplace_back(profile.id, LoadString(profile.nameId));
    *out = FormatProfileList(profiles);
    return S_OK;
}

// Reports 1 for every class.
HRESULT CReportScenario::IsOptions(long *isOptions)
{
    if (!isOptions)
        return E_POINTER;
    *isOptions = 1;
    return S_OK;
}

HRESULT CReportScenario::GetOrder(long *order)
{
    if (!order)
        return E_POINTER;
    *order = m_class.order;
    return S_OK;
}

HRESULT CReportScenario::InterfaceSupportsErrorInfo(const QUuid &iid)
{
    return iid == IReportInterface::kIid ? S_OK : S_FALSE;
}
