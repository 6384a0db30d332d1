// The test scenarios (see TestScenarios.h). VELM_TEST_SCENARIOS_BAD_ENTRY
// set makes the registration also name an entry no plug-in may write.
#include "TestScenarios.h"

#include "core/Startup.h"
#include "platform/ErrorInfo.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "print/ReportInterfaces.h"
#include "records/PrintStyles.h"

#include <QRect>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

using namespace TestScenarios;

namespace {

QStringList g_calls;
std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};
int g_serial = 0;
bool g_started = false;

struct ScenarioInfo
{
    QUuid clsid;
    long id;
    long type;
    long order;
    const char *name;
    const char *description;
    std::vector<std::pair<long, QString>> profiles;
    long options;
};

const ScenarioInfo &Info(const QUuid &clsid)
{
    static const ScenarioInfo infos[] = {
        {kAwkward,
         3,
         1,
         10,
         "Akts 'A' & <B> \"C\"",
         "Apraksts & <x>",
         {{0, QStringLiteral("Profils 'viens'")}, {1, QStringLiteral("Divi & <trīs> \"x\"")}},
         0},
        {kOtherVersion, 40, 1, 0, "Cita versija", "Cita versija.", {{0, QStringLiteral("Viens")}}, 0},
        {kEstimate,
         7,
         1,
         20,
         "Tāmes izdruka",
         "Tāmes izdruka.",
         {{0, QStringLiteral("Pilna")}, {1, QStringLiteral("Īsa")}, {2, QStringLiteral("Ar resursiem")}},
         1},
        {kFailing,
         12,
         302,
         5,
         "Būvniecības izmaiņu akti",
         "Būvniecības izmaiņu akti.",
         {{0, QStringLiteral("Viens")}},
         0},
        {kSummary, 1, 1, 15, "Kopsavilkums", "Kopsavilkums.", {{0, QStringLiteral("Viens")}}, 0},
    };
    for (const ScenarioInfo &info : infos)
        if (info.clsid == clsid)
            return info;
    return infos[0];
}

// The marker of a contract version that is not ours.
class IOtherReportContract : public IUnknown
{
public:
    static constexpr QUuid kIid{0xBC0D2ED7, 0xE03A, 0x4E18, 0x8B, 0x76, 0x86, 0xB0, 0x8A, 0x50, 0x31, 0x30};
};

template <class Contract> class CTestScenario : public CComObject<IReportInterface, ISupportErrorInfo, Contract>
{
public:
    explicit CTestScenario(const QUuid &clsid) : m_info(Info(clsid)), m_serial(++g_serial)
    {
        ++g_objects;
        Log(QStringLiteral("made"));
    }
    ~CTestScenario() override
    {
        Log(QStringLiteral("ended"));
        --g_objects;
    }

    HRESULT DoReport(ReportInParam *in) override
    {
        Log(QStringLiteral("DoReport"));
        if (m_info.clsid == kFailing)
            return ReportError(kFailingErrorIid, QString::fromLatin1(kFailureText));
        if (!in || !in->pTables)
            return ReportError(kFailingErrorIid, QStringLiteral("No table array."));
        // Three columns: a title row spanning them, a header row and one
        // row per profile number plus one.
        const int width = in->pPageRect ? in->pPageRect->width() : 1000;
        auto table = std::make_unique<CPrintTable>(3, width, 1);
        table->m_defaultStyle = PrintStyle::GENERAL;
        table->SetColumnWidth(0, width / 10);
        CPrintTableRow *title = table->AddRow();
        title->SetCellText(0, QString::fromUtf8(m_info.name) + QStringLiteral(" / %1").arg(m_profile));
        CPrintTableRow *header = table->AddRow();
        header->m_isHeader = 1;
        header->SetCellText(0, QStringLiteral("Nr."));
        header->SetCellText(1, QStringLiteral("Nosaukums"));
        header->SetCellText(2, QStringLiteral("Summa"))->m_style = PrintStyle::ITEM_RIGHT;
        for (long i = 0; i <= m_profile; ++i) {
            CPrintTableRow *row = table->AddRow();
            row->m_kind = 2;
            row->SetCellText(0, QString::number(i + 1));
            row->SetCellText(1, QStringLiteral("Darbs %1").arg(i + 1));
            row->SetCellText(2, QStringLiteral("%1,50").arg(10 * (i + 1)))->m_style = PrintStyle::ITEM_RIGHT;
        }
        in->pPlaceholderRow = title;
        if (in->pTotals)
            in->pTotals[0] += 10.5;
        in->pTables->push_back(std::move(table));
        return S_OK;
    }
    HRESULT GetDescription(long lcid, QString *out) override
    {
        Log(QStringLiteral("GetDescription %1").arg(lcid));
        if (out)
            *out = QString::fromUtf8(m_info.description);
        return S_OK;
    }
    HRESULT GetID(long *id) override
    {
        Log(QStringLiteral("GetID"));
        if (id)
            *id = m_info.id;
        return S_OK;
    }
    HRESULT GetName(long lcid, QString *out) override
    {
        Log(QStringLiteral("GetName %1").arg(lcid));
        if (out)
            *out = QString::fromUtf8(m_info.name);
        return S_OK;
    }
    HRESULT Initialize(const QString &in) override
    {
        Log(QStringLiteral("Initialize ") + (in.isNull() ? QStringLiteral("(null)") : in));
        // A plug-in sets up its own copy of the lower libraries.
        if (!g_started) {
            CStartupOptions options;
            options.numberLocale = QLocale::c();
            options.languageModules = false;
            VelmStartup(options);
            g_started = true;
        }
        return S_OK;
    }
    HRESULT ShowOptions() override
    {
        Log(QStringLiteral("ShowOptions"));
        return S_OK;
    }
    HRESULT SetActiveProfile(long profileId) override
    {
        Log(QStringLiteral("SetActiveProfile %1").arg(profileId));
        m_profile = profileId;
        return S_OK;
    }
    HRESULT GetType(long *type) override
    {
        Log(QStringLiteral("GetType"));
        if (type)
            *type = m_info.type;
        return S_OK;
    }
    HRESULT GetProfiles(long lcid, QString *out) override
    {
        Log(QStringLiteral("GetProfiles %1").arg(lcid));
        if (out)
            *out = FormatProfileList(m_info.profiles);
        return S_OK;
    }
    HRESULT IsOptions(long *isOptions) override
    {
        Log(QStringLiteral("IsOptions"));
        if (isOptions)
            *isOptions = m_info.options;
        return S_OK;
    }
    HRESULT GetOrder(long *order) override
    {
        Log(QStringLiteral("GetOrder"));
        if (order)
            *order = m_info.order;
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(const QUuid &iid) override
    {
        return iid == IReportInterface::kIid ? S_OK : S_FALSE;
    }

private:
    void Log(const QString &call) const
    {
        g_calls << QStringLiteral("%1#%2 %3").arg(m_info.id).arg(m_serial).arg(call);
    }

    const ScenarioInfo &m_info;
    const int m_serial;
    long m_profile = 0;
};

class CCallLog : public CComObject<ITestCallLog>
{
public:
    CCallLog() { ++g_objects; }
    ~CCallLog() override { --g_objects; }

    HRESULT GetCalls(QStringList *calls) override
    {
        if (!calls)
            return E_POINTER;
        *calls = g_calls;
        return S_OK;
    }
    HRESULT Clear() override
    {
        g_calls.clear();
        return S_OK;
    }
    HRESULT GetLiveObjects(long *count) override
    {
        if (!count)
            return E_POINTER;
        // Less this log object itself.
        *count = g_objects - 1;
        return S_OK;
    }
};

class CFactory : public CComObject<IClassFactory>
{
public:
    explicit CFactory(const QUuid &clsid) : m_clsid(clsid) {}

    HRESULT CreateInstance(IUnknown *outer, const QUuid &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IUnknown *made = nullptr;
        if (m_clsid == kCallLog)
            made = static_cast<ITestCallLog *>(new CCallLog);
        else if (m_clsid == kOtherVersion)
            made = static_cast<IReportInterface *>(new CTestScenario<IOtherReportContract>(m_clsid));
        else
            made = static_cast<IReportInterface *>(new CTestScenario<IReportContract>(m_clsid));
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

private:
    QUuid m_clsid;
};

const QUuid kScenarioClasses[] = {kAwkward, kOtherVersion, kEstimate, kFailing, kSummary};

QByteArray Braced(const QUuid &clsid)
{
    return clsid.toString(QUuid::WithBraces).toUpper().toLatin1();
}

void NameEverything(VelmRegisterClassFn call, void *context, bool registering)
{
    for (const QUuid &clsid : kScenarioClasses) {
        const QByteArray description = QByteArray(Info(clsid).name) + " (test)";
        call(context, Braced(clsid).constData(), registering ? description.constData() : nullptr);
        const QByteArray entry = QByteArray(kReportScenariosSection) + '/' + Braced(clsid);
        call(context, entry.constData(), description.constData());
    }
    call(context, Braced(kCallLog).constData(), registering ? "Test scenario call log" : nullptr);
    if (qEnvironmentVariableIsSet("VELM_TEST_SCENARIOS_BAD_ENTRY")) {
        const QByteArray entry = "CLSID/" + Braced(kEstimate).mid(1, 36) + "/Library";
        call(context, entry.constData(), "libother.so");
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid *clsid, const QUuid *iid,
                                                                            void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    const bool known = *clsid == kCallLog || std::find(std::begin(kScenarioClasses), std::end(kScenarioClasses),
                                                       *clsid) != std::end(kScenarioClasses);
    if (!known)
        return CLASS_E_CLASSNOTAVAILABLE;
    auto *factory = new CFactory(*clsid);
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(VelmRegisterClassFn add, void *context)
{
    if (!add)
        return E_POINTER;
    NameEverything(add, context, true);
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(VelmRegisterClassFn remove, void *context)
{
    if (!remove)
        return E_POINTER;
    NameEverything(remove, context, false);
    return S_OK;
}
