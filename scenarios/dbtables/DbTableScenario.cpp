/*
 * Defines the ten scenario classes of the database-table plug-ins and the COM-style object that
 * serves one of them. DbScenarioClasses builds the table once, and FindDbScenarioClass looks a
 * class up by clsid. Each CDbTableScenario keeps a reference to its entry for its whole life and
 * answers the identity queries from it. SetActiveProfile stores the profile that DoReport later
 * passes to the catalogue or contact-list builder, chosen by the class's server. A process-wide
 * counter of live objects lets the module see whether instances remain.
 */
#include "scenarios/dbtables/DbTableScenario.h"

#include "platform/StringTable.h"
#include "scenarios/common/ScenarioServer.h"
#include "scenarios/dbtables/CatalogTableReport.h"
#include "scenarios/dbtables/ContactListReport.h"
#include "scenarios/dbtables/DbReportServer.h"
#include "scenarios/dbtables/DbTablesStrings.h"

#include <atomic>

namespace {
constexpr long kOrder = 100;
// Incremented in every constructor and decremented in every destructor. It is atomic so that
// counts from several threads are not lost.
std::atomic<int> g_live{0};

QUuid Id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}
} // namespace

int LiveDbScenarioObjects()
{
    return g_live;
}

const std::vector<CDbScenarioClass> &DbScenarioClasses()
{
    // Built once on first use as a function-local static, so the references and pointers handed
    // out into it stay valid for the rest of the program.
    static const std::vector<CDbScenarioClass> classes = [] {
        const std::vector<std::pair<long, unsigned>> catalogue = {{0, kIdsCatalogProfileBasic},
                                                                  {1, kIdsCatalogProfileExtended}};
        const std::vector<std::pair<long, unsigned>> contacts = {{0, kIdsContactProfileBasic}};
        // Builds a catalogue class with the Subitems server, list kind 0, the shared catalogue
        // name and description strings and the two catalogue profiles. Only the names, ids, type,
        // resource kind and auxiliary flag differ between catalogue classes.
        const auto c = [&](const char *name, const char *clsid, const char *iid, const char *description, long id,
                           long type, int kind, int aux) {
            return CDbScenarioClass{DbTableServer::Subitems,
                                    name,
                                    Id(clsid),
                                    Id(iid),
                                    description,
                                    id,
                                    type,
                                    kind,
                                    aux,
                                    0,
                                    kIdsCatalogName,
                                    kIdsCatalogDescription,
                                    catalogue};
        };
        // The first eight entries are the catalogue classes: four resource kinds, each with and
        // without the auxiliary flag. The last two are the contact classes, with resource kind 0,
        // list kind 101 or 100 and the single contact profile.
        std::vector<CDbScenarioClass> all = {
            c("ReportMat", "{D10A4BFF-0B49-4B2B-A2AC-99A794B74584}", "{4E43384E-0422-47C1-8268-FD57368306FE}",
              "DataBase table - Materials", 101, 102, 64, 0),
            c("ReportSal", "{D2DF9D7B-87CB-41AA-A93B-EAC0EE7CB3CE}", "{05820CBA-0899-4C4B-A0E6-167DD8984F3E}",
              "DataBase table - Salary", 102, 103, 32, 0),
            c("ReportAmo", "{C3DA937D-23A8-46F4-8F35-CBC4CD52534D}", "{104B33A6-5F15-4F56-B641-44C2360BE765}",
              "DataBase table - Amortization", 103, 104, 128, 0),
            c("ReportOth", "{456DF871-276D-478D-8271-675245D875BF}", "{68A2BBE6-0B3A-4F89-9254-A13E522981C5}",
              "DataBase table - Other expenses", 104, 105, 256, 0),
            c("ReportAmoAux", "{7B0CA923-C994-4A73-986B-43071F6F4E8E}", "{58552B65-1467-469C-AFFF-B8426C41685A}",
              "DataBase table - Amortization Aux", 113, 108, 128, 1),
            c("ReportMatAux", "{32396E53-D31C-4A24-A8A0-54D2393C592C}", "{AE30C715-91E4-4347-8FA3-05E534103594}",
              "DataBase table - Materials Aux", 111, 106, 64, 1),
            c("ReportOthAux", "{55F14696-5E30-40DB-BEDB-09A770713ED8}", "{E2CE3901-B4F0-4AA3-9B85-B15CE6EAC052}",
              "DataBase table - Other expenses Aux", 114, 109, 256, 1),
            c("ReportSalAux", "{C4C1BFC1-B0FF-47F0-931A-7D31C2C7F8C1}", "{7A00A4F9-61E8-4577-AFEE-923D20FCC219}",
              "DataBase table - Salary Aux", 112, 107, 32, 1),
            {DbTableServer::Table, "ReportOperators", Id("{C41C4FB8-B98B-4380-8D30-94258E97315F}"),
             Id("{EB04788A-CDB9-4FDD-8097-33EB1EA1F5EE}"), "DataBase table - Operators", 202, 101, 0, 0, 101,
             kIdsOperatorsName, kIdsOperatorsDescription, contacts},
            {DbTableServer::Table, "ReportCustomers", Id("{88FD405A-A089-4C24-B6AE-1B4663997583}"),
             Id("{130AC7CC-2B7C-4DB3-B41B-FF44AE0C8852}"), "DataBase table - Customers", 201, 100, 0, 0, 100,
             kIdsCustomersName, kIdsCustomersDescription, contacts},
        };
        return all;
    }();
    return classes;
}

const CDbScenarioClass *FindDbScenarioClass(const QUuid &clsid)
{
    // Linear search over the ten entries. The returned pointer refers into the static table, and
    // it is null when no class has that clsid.
    for (const CDbScenarioClass &c : DbScenarioClasses())
        if (c.clsid == clsid)
            return &c;
    return nullptr;
}

CDbTableScenario::CDbTableScenario(const CDbScenarioClass &scenarioClass) : m_class(scenarioClass)
{
    ++g_live;
}

CDbTableScenario::~CDbTableScenario()
{
    --g_live;
}

HRESULT CDbTableScenario::QueryInterface(const QUuid &iid, void **object)
{
    // Only the class's own iid is answered here, as IReportInterfaceNT. A null out pointer or any
    // other iid goes to the base implementation.
    if (object && iid == m_class.iid) {
        *object = static_cast<IReportInterfaceNT *>(this);
        // The reference is counted before returning, since the caller now owns one.
        AddRef();
        return S_OK;
    }
    return CComObject::QueryInterface(iid, object);
}

HRESULT CDbTableScenario::DoReport(ReportInParam *inParam)
{
    try {
        // The builders are local objects, so each DoReport reads the data sources anew and keeps
        // nothing between calls.
        if (m_class.server == DbTableServer::Subitems) {
            CCatalogTableReport report;
            report.pInParam = inParam;
            // The profile comes from SetActiveProfile, and is 0 if that was never called.
            report.profileId = int(m_profile);
            report.resourceKind = m_class.resourceKind;
            report.auxiliary = m_class.auxiliary;
            report.Build();
        } else {
            CContactListReport report;
            report.pInParam = inParam;
            report.profileId = int(m_profile);
            report.listKind = m_class.listKind;
            report.Build();
        }
    } catch (...) {
        // The builders report success whatever they could read.
    }
    // The caller always gets S_OK, so a failed build shows only as missing or partial tables.
    return S_OK;
}

HRESULT CDbTableScenario::GetDescription(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    *out = LoadString(m_class.descriptionId);
    return S_OK;
}

HRESULT CDbTableScenario::GetID(long *id)
{
    if (!id)
        return E_POINTER;
    *id = m_class.id;
    return S_OK;
}

HRESULT CDbTableScenario::GetName(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    *out = LoadString(m_class.nameId);
    return S_OK;
}

HRESULT CDbTableScenario::Initialize(const QString &in)
{
    Q_UNUSED(in);
    // The input string is ignored. Each call repeats the whole set-up and returns E_FAIL when any
    // step of it fails.
    return InitializeDbReportServer(ScenarioModuleFile()) ? S_OK : E_FAIL;
}

HRESULT CDbTableScenario::ShowOptions()
{
    // There is no options dialog, which matches IsOptions reporting 0.
    return E_NOTIMPL;
}

HRESULT CDbTableScenario::SetActiveProfile(long profileId)
{
    // The id is not checked against the class's profiles. For a contact class, any id other than 0
    // then finds no layout and builds nothing.
    m_profile = profileId;
    return S_OK;
}

HRESULT CDbTableScenario::GetType(long *type)
{
    if (!type)
        return E_POINTER;
    *type = m_class.type;
    return S_OK;
}

HRESULT CDbTableScenario::GetProfiles(long lcid, QString *out)
{
    Q_UNUSED(lcid);
    if (!out)
        return E_POINTER;
    std::vector<std::pair<long, QString>> profiles;
    // Example: a catalogue class turns {0, basic id} and {1, extended id} into two pairs of an id
    // and its loaded name before formatting.
    for (const auto &[id, nameId] : m_class.profiles)
        profiles.emplace_back(id, LoadString(nameId));
    *out = FormatProfileList(profiles);
    return S_OK;
}

HRESULT CDbTableScenario::IsOptions(long *isOptions)
{
    if (!isOptions)
        return E_POINTER;
    *isOptions = 0;
    return S_OK;
}

HRESULT CDbTableScenario::GetOrder(long *order)
{
    if (!order)
        return E_POINTER;
    *order = kOrder;
    return S_OK;
}

HRESULT CDbTableScenario::InterfaceSupportsErrorInfo(const QUuid &iid)
{
    // Only the shared IReportInterfaceNT id counts here, not the class's own iid.
    return iid == IReportInterfaceNT::kIid ? S_OK : S_FALSE;
}
