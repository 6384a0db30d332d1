// The report engine plug-in with the test scenarios, both registered into
// a registration file of the test's own.
#include "common/TestSupport.h"
#include "platform/ErrorInfo.h"
#include "platform/PluginLoader.h"
#include "plugins/TestScenarios.h"
#include "print/ReportInParam.h"
#include "print/ReportInterfaces.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace TestScenarios;

namespace {

const QString kEngineLibrary = QStringLiteral("libVelmReportEngine.so");

// Formats a class id as it appears as a key under ReportScenarios: with braces, in upper case.
// Class entries under CLSID use `.mid(1, 36)` of this text, which is the 36 characters between the
// braces.
QString Key(const QUuid &clsid)
{
    return clsid.toString(QUuid::WithBraces).toUpper();
}

// One <scenario> element of a listing, with its profiles kept as (id, name) pairs in document
// order.
struct Listed
{
    long id;
    QString clsid;
    long order;
    QString name;
    QString description;
    std::vector<std::pair<long, QString>> profiles;
};

// A parse failure or a child other than <scenario> is only a non-fatal expectation, so the loop
// still collects every child it finds. Attributes that are absent read as 0 or as empty text,
// through pugixml's defaults.
std::vector<Listed> Parse(const QString &list)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(list.toUtf8().constData())) << list.toStdString();
    std::vector<Listed> out;
    // An empty <scenarios></scenarios> has no children, so the result is an empty vector.
    for (pugi::xml_node s : doc.child("scenarios").children()) {
        EXPECT_STREQ(s.name(), "scenario");
        Listed item{s.attribute("id").as_int(),
                    QString::fromUtf8(s.attribute("clsid").value()),
                    s.attribute("order").as_int(),
                    QString::fromUtf8(s.attribute("name").value()),
                    QString::fromUtf8(s.attribute("description").value()),
                    {}};
        // Only <profile> children count; any other child element of a scenario is ignored.
        for (pugi::xml_node p : s.children("profile"))
            item.profiles.emplace_back(p.attribute("id").as_int(), QString::fromUtf8(p.attribute("name").value()));
        out.push_back(item);
    }
    return out;
}

// Keeps the listing's order, so a comparison against a literal vector also checks the order the
// engine produced.
std::vector<long> Ids(const std::vector<Listed> &listed)
{
    std::vector<long> ids;
    for (const Listed &item : listed)
        ids.push_back(item.id);
    return ids;
}

// Each test gets a fresh registration file with the engine and test scenario libraries registered
// into it, plus an engine and the scenarios' shared call log, both made from that file.
class ReportEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
        CPluginLoader &loader = CPluginLoader::Instance();
        // This must come before RegisterServer and CreateInstance, because both of them write or
        // read the file set here.
        loader.SetRegistryFile(m_registry);
        // An ASSERT in SetUp keeps the test body from running; GetLastError supplies the loader's
        // reason.
        ASSERT_TRUE(loader.RegisterServer(kEngineLibrary)) << qPrintable(loader.GetLastError());
        ASSERT_TRUE(loader.RegisterServer(QString::fromLatin1(kLibrary))) << qPrintable(loader.GetLastError());
        ASSERT_EQ(loader.CreateInstance(kClsidReportEngine, m_engine), S_OK) << qPrintable(loader.GetLastError());
        ASSERT_EQ(loader.CreateInstance(kCallLog, m_log), S_OK) << qPrintable(loader.GetLastError());
        // Calls made during registration and creation are dropped, so a test sees only its own
        // calls.
        m_log->Clear();
        // Reading with null arguments discards any error record left on the thread, so ExpectError
        // sees only errors the test itself caused.
        GetErrorInfo(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The engine and log are released before the registration file is reset, so no object made
        // from this test's file outlives it.
        m_engine.Reset();
        m_log.Reset();
        CPluginLoader::Instance().SetRegistryFile(QString());
    }

    // Reading also clears the log, so each check sees only the calls made since the previous read.
    QStringList Calls()
    {
        QStringList calls;
        m_log->GetCalls(&calls);
        m_log->Clear();
        return calls;
    }
    QString List(long type)
    {
        // The engine lists only after Initialize(type). The lcid 1062 passed below is the one the
        // scenarios' GetName calls are later checked for.
        EXPECT_EQ(m_engine->Initialize(type), S_OK);
        QString list;
        EXPECT_EQ(m_engine->GetScenarios(1062, &list), S_OK);
        return list;
    }
    void SetRegistryValue(const QString &key, const QString &value)
    {
        // QSettings writes the value back when it goes out of scope at the end of this call,
        // before the engine next reads the file.
        QSettings ini(m_registry, QSettings::IniFormat);
        ini.setValue(key, value);
    }
    // The failure and the thread's error record it left.
    static void ExpectError(HRESULT hr, const QString &text, const QUuid &iid = IReportEngine::kIid)
    {
        // Every engine failure checked here is E_FAIL, with its text and interface id left in the
        // thread's error record.
        EXPECT_EQ(hr, E_FAIL);
        QUuid errorIid;
        QString errorText;
        // An ASSERT inside this void helper returns only from the helper; the calling test goes
        // on.
        ASSERT_TRUE(GetErrorInfo(&errorIid, &errorText));
        EXPECT_EQ(errorText, text);
        EXPECT_EQ(errorIid, iid);
        // A second read finds nothing, so reading the record also cleared it and nothing leaks
        // into the next check.
        EXPECT_FALSE(GetErrorInfo(nullptr, nullptr));
    }

    QString m_registry;
    ComPtr<IReportEngine> m_engine;
    ComPtr<ITestCallLog> m_log;
};

} // namespace

TEST_F(ReportEngineTest, ListsTheScenariosOfOneTypeInTheOrderTheyAreRead)
{
    const std::vector<Listed> listed = Parse(List(1));
    // Keys read in the file's order: neither by number nor by order, and
    // without the class built for another contract version.
    ASSERT_EQ(Ids(listed), (std::vector<long>{3, 7, 1}));
    // listed[1] is id 7, the kEstimate class. Its order 20 sits between id 3 and id 1, whose order
    // is 15, so the listing is not sorted by order.
    const Listed &estimate = listed[1];
    EXPECT_EQ(estimate.clsid, Key(kEstimate));
    EXPECT_EQ(estimate.order, 20);
    EXPECT_EQ(estimate.name, QStringLiteral("Tāmes izdruka"));
    EXPECT_EQ(estimate.description, QStringLiteral("Tāmes izdruka."));
    EXPECT_EQ(estimate.profiles,
              (std::vector<std::pair<long, QString>>{
                  {0, QStringLiteral("Pilna")}, {1, QStringLiteral("Īsa")}, {2, QStringLiteral("Ar resursiem")}}));
    EXPECT_EQ(listed[2].order, 15);

    // Every registered class was made and released; only the listed ones
    // were asked for texts; none was initialised or given a profile.
    const QStringList calls = Calls();
    // Five made and five ended balance each other. The GetName count of 3 matches the three listed
    // ids, so the other two made objects were dropped before any text was read.
    EXPECT_EQ(calls.filter(QStringLiteral(" made")).size(), 5);
    EXPECT_EQ(calls.filter(QStringLiteral(" ended")).size(), 5);
    EXPECT_EQ(calls.filter(QStringLiteral(" GetName 1062")).size(), 3);
    EXPECT_TRUE(calls.filter(QStringLiteral("40#")).filter(QStringLiteral("Get")).isEmpty())
        << qPrintable(calls.join('\n'));
    EXPECT_TRUE(calls.filter(QStringLiteral("Initialize")).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("SetActiveProfile")).isEmpty());
    // Starting at -1 makes the check fail if GetLiveObjects writes nothing; 0 means every object
    // made while listing is gone.
    long live = -1;
    m_log->GetLiveObjects(&live);
    EXPECT_EQ(live, 0);

    // Type 302 lists only its own scenario. An unknown type gives the empty element and still
    // returns S_OK through List.
    EXPECT_EQ(Ids(Parse(List(302))), (std::vector<long>{12}));
    EXPECT_EQ(List(999), QStringLiteral("<scenarios></scenarios>"));
}

TEST_F(ReportEngineTest, NamesWithQuotesAmpersandsAndBracketsComeBackIntact)
{
    const QString list = List(1);
    const std::vector<Listed> listed = Parse(list);
    ASSERT_FALSE(listed.empty());
    // Quotes, ampersands and angle brackets survive the engine's output and pugixml's parsing, so
    // the engine must escape attribute values when it builds the listing.
    EXPECT_EQ(listed[0].name, QStringLiteral("Akts 'A' & <B> \"C\""));
    EXPECT_EQ(listed[0].description, QStringLiteral("Apraksts & <x>"));
    EXPECT_EQ(listed[0].profiles, (std::vector<std::pair<long, QString>>{{0, QStringLiteral("Profils 'viens'")},
                                                                         {1, QStringLiteral("Divi & <trīs> \"x\"")}}));
}

TEST_F(ReportEngineTest, ForwardsToTheActiveScenarioAndReusesIt)
{
    List(1);
    // The second listing, of another type, comes between the first listing and the activation of
    // one of its ids.
    List(302);
    // A number of the first listing stays valid after the second.
    Calls();
    ASSERT_EQ(m_engine->SetActiveScenario(7, 0), S_OK);
    QStringList calls = Calls();
    ASSERT_EQ(calls.size(), 2) << qPrintable(calls.join('\n'));
    // The log line's first word names the object; later expectations prefix it to show every
    // forwarded call reaches that same instance.
    const QString object = calls[0].section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(calls, (QStringList{object + " made", object + " SetActiveProfile 0"}));

    // Made once: a new profile reaches the same object, and nothing else does.
    ASSERT_EQ(m_engine->SetActiveScenario(7, 2), S_OK);
    EXPECT_EQ(Calls(), QStringList{object + " SetActiveProfile 2"});

    EXPECT_EQ(m_engine->InitializeScenario(QStringLiteral("<param akts_lt='1'/>")), S_OK);
    // A null QString is logged as "(null)", which tells it apart from the XML given just before.
    EXPECT_EQ(m_engine->InitializeScenario(QString()), S_OK);
    long options = -1;
    EXPECT_EQ(m_engine->IsScenarioOptions(&options), S_OK);
    EXPECT_EQ(options, 1);
    EXPECT_EQ(m_engine->ShowScenarioProfileOptions(), S_OK);
    EXPECT_EQ(Calls(), (QStringList{object + " Initialize <param akts_lt='1'/>", object + " Initialize (null)",
                                    object + " IsOptions", object + " ShowOptions"}));

    // The report: tables made in the plug-in, owned and deleted here.
    QRect page(0, 0, 4000, 6000);
    CPrintTableArray tables;
    // Five zeroed totals; the scenario adds 10.5 to the first of them.
    double totals[5] = {};
    ReportInParam param;
    param.pPageRect = &page;
    param.pTables = &tables;
    param.pTotals = totals;
    param.pEngine = m_engine.Get();
    ASSERT_EQ(m_engine->DoScenarioReport(&param), S_OK);
    ASSERT_EQ(tables.size(), 1u);
    CPrintTable &table = *tables[0];
    EXPECT_EQ(table.m_width, 4000);
    EXPECT_EQ(table.GetRowCount(), 2 + 3);
    // The scenario hands back its first row as the placeholder row, which the program fills in
    // later, as the SetCellText below does.
    EXPECT_EQ(param.pPlaceholderRow, table.GetRow(0));
    EXPECT_EQ(table.GetRow(0)->GetCell(0)->m_text, QStringLiteral("Tāmes izdruka / 2"));
    EXPECT_EQ(totals[0], 10.5);
    // Edited and deleted by the program.
    table.GetRow(0)->SetCellText(0, QStringLiteral("Lapa 1 no 3"));
    table.GetRow(2)->DeleteCell(1);
    tables.clear();

    // An unknown number leaves the active scenario as it was.
    Calls();
    // 555 is in neither listing.
    ExpectError(m_engine->SetActiveScenario(555, 1), QString::fromLatin1(kReportErrorScenarioNotFound));
    // The report still reaches the object made for id 7, so the failed activation did not clear
    // it.
    EXPECT_EQ(m_engine->DoScenarioReport(&param), S_OK);
    EXPECT_EQ(Calls(), QStringList{object + " DoReport"});
    tables.clear();

    // Asked for a report in pieces, a scenario that has none reports whole.
    ComPtr<IReportEngineInPieces> pieces;
    // The engine also answers IReportEngineInPieces.
    ASSERT_EQ(m_engine.As(pieces), S_OK);
    IReportPendingRows *pending = nullptr;
    EXPECT_EQ(pieces->DoScenarioReportInPieces(&param, &pending), S_OK);
    // A null pending with one table filled means the whole report arrived at once.
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(tables.size(), 1u);
    EXPECT_EQ(Calls(), QStringList{object + " DoReport"});
    tables.clear();
}

TEST_F(ReportEngineTest, FailsWithItsThreeErrorTexts)
{
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(m_engine.As(support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IReportEngine::kIid), S_OK);
    // Only IReportEngine is reported as supporting error info.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IReportInterface::kIid), S_FALSE);

    const QString noActive = QString::fromLatin1(kReportErrorNoActiveScenario);
    long options = 0;
    ReportInParam param;
    // These four calls forward to the active scenario; with none active, each one fails with the
    // same text.
    const std::function<HRESULT()> forwarding[] = {
        [&] { return m_engine->InitializeScenario(QString()); },
        [&] { return m_engine->DoScenarioReport(&param); },
        [&] { return m_engine->ShowScenarioProfileOptions(); },
        [&] { return m_engine->IsScenarioOptions(&options); },
    };
    for (const auto &call : forwarding)
        ExpectError(call(), noActive);

    // Not listed yet.
    ExpectError(m_engine->SetActiveScenario(7, 0), QString::fromLatin1(kReportErrorScenarioNotFound));
    List(1);
    // Id 3 becomes active before the failing activation below, so the loop after it shows that a
    // failed creation also drops the scenario that was active.
    ASSERT_EQ(m_engine->SetActiveScenario(3, 0), S_OK);
    // The class of a listed number can no longer be made: no active scenario.
    SetRegistryValue(QStringLiteral("CLSID/") + Key(kEstimate).mid(1, 36) + QStringLiteral("/Library"),
                     QStringLiteral("libnot_there.so"));
    // Id 7 is still in the listing from List(1), so the failure comes from creating its class, not
    // from looking it up.
    ExpectError(m_engine->SetActiveScenario(7, 0), QString::fromLatin1(kReportErrorCreateFailed));
    for (const auto &call : forwarding)
        ExpectError(call(), noActive);
}

TEST_F(ReportEngineTest, AScenarioErrorComesBackUnchanged)
{
    // Type 302 lists id 12, the failing scenario.
    List(302);
    ASSERT_EQ(m_engine->SetActiveScenario(12, 0), S_OK);
    CPrintTableArray tables;
    ReportInParam param;
    param.pTables = &tables;
    // The error record keeps the scenario's own text and interface id, and its failure left
    // nothing in tables.
    ExpectError(m_engine->DoScenarioReport(&param), QString::fromLatin1(kFailureText), kFailingErrorIid);
    EXPECT_TRUE(tables.empty());
}

// Only classes that load from the plug-in folder, answer the report
// interface of this contract and have a class id are listed.
TEST_F(ReportEngineTest, SkipsWhatCannotBeCreatedAndWhatIsNoClass)
{
    const QUuid missing = QUuid::fromString(QLatin1String("{26FCCE7D-C68A-495E-B915-C178A96A3410}"));
    // The class's library does not exist; the ReportScenarios entry on the next line makes the
    // engine try to create it anyway.
    SetRegistryValue(QStringLiteral("CLSID/") + Key(missing).mid(1, 36) + QStringLiteral("/Library"),
                     QStringLiteral("libnot_there.so"));
    SetRegistryValue(QStringLiteral("ReportScenarios/") + Key(missing), QStringLiteral("missing"));
    // The summary's library named by its full path: refused.
    SetRegistryValue(QStringLiteral("CLSID/") + Key(kSummary).mid(1, 36) + QStringLiteral("/Library"),
                     CPluginLoader::PluginFolder() + QString::fromLatin1(kLibrary));
    // A key under ReportScenarios that is not a class id.
    SetRegistryValue(QStringLiteral("ReportScenarios/NotAClass"), QStringLiteral("x"));
    // An entry for the summary's class in the NT subsection of ReportScenarios.
    SetRegistryValue(QStringLiteral("ReportScenarios/NT/") + Key(kSummary), QStringLiteral("wide"));
    // Only id 1 drops out, which follows from the summary's full-path library; the missing class,
    // the non-class key and the NT entry add nothing.
    EXPECT_EQ(Ids(Parse(List(1))), (std::vector<long>{3, 7}));

    // Without the section at all: an empty list.
    QFile::remove(m_registry);
    EXPECT_EQ(List(1), QStringLiteral("<scenarios></scenarios>"));
}

TEST_F(ReportEngineTest, TheEngineLibraryStaysLoadedWhileItsObjectsLive)
{
    // The canonical path names the same file the loader registered from the plug-in folder.
    QLibrary library(QFileInfo(CPluginLoader::PluginFolder() + kEngineLibrary).canonicalFilePath());
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(library.resolve("DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // S_FALSE while the fixture's engine is alive.
    EXPECT_EQ(canUnload(), S_FALSE);
    // The listing right after still works, so the engine library stayed loaded through
    // FreeUnusedLibraries.
    CPluginLoader::Instance().FreeUnusedLibraries();
    EXPECT_EQ(List(999), QStringLiteral("<scenarios></scenarios>"));

    ComPtr<IReportInterface> sample;
    ASSERT_EQ(CPluginLoader::Instance().CreateInstance(kClsidReportInterface, sample), S_OK);
    m_engine.Reset();
    // With the engine released, the sample object alone keeps the answer at S_FALSE.
    EXPECT_EQ(canUnload(), S_FALSE);
    // The sample class succeeds and writes nothing.
    long number = -77;
    QString text = QStringLiteral("keep");
    EXPECT_EQ(sample->GetID(&number), S_OK);
    EXPECT_EQ(sample->GetType(&number), S_OK);
    EXPECT_EQ(sample->GetOrder(&number), S_OK);
    EXPECT_EQ(sample->IsOptions(&number), S_OK);
    EXPECT_EQ(number, -77);
    EXPECT_EQ(sample->GetName(1062, &text), S_OK);
    EXPECT_EQ(sample->GetDescription(1062, &text), S_OK);
    EXPECT_EQ(sample->GetProfiles(1062, &text), S_OK);
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_EQ(sample->DoReport(nullptr), S_OK);
    EXPECT_EQ(sample->Initialize(QString()), S_OK);
    EXPECT_EQ(sample->SetActiveProfile(3), S_OK);
    EXPECT_EQ(sample->ShowOptions(), S_OK);
    sample.Reset();
    // Once the last object is released, the library reports that it can unload.
    EXPECT_EQ(canUnload(), S_OK);
}

// Registering and unregistering the test scenarios leaves a registration
// file with entries of others as it was; a plug-in cannot write class
// entries through a named section.
TEST(ReportScenarioRegistration, UnregisteringRemovesExactlyWhatWasWritten)
{
    // This test has no fixture, so it makes and resets its own registration file.
    const QString registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
    {
        QSettings ini(registry, QSettings::IniFormat);
        // Another plug-in's entries, in the same sections the test library writes to.
        ini.setValue(QStringLiteral("CLSID/CE1A8D4B-1E54-44CE-8C46-E93AF497007E/Library"),
                     QStringLiteral("libother.so"));
        ini.setValue(QStringLiteral("ReportScenarios/{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}"), QStringLiteral("Cits"));
        ini.setValue(QStringLiteral("ReportScenarios/NT/{19612454-5E9C-454B-AD3B-60D1B385D099}"),
                     QStringLiteral("Plats"));
    }
    QFile file(registry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A byte snapshot of the file, compared after unregistering.
    const QByteArray before = file.readAll();
    file.close();

    CPluginLoader &loader = CPluginLoader::Instance();
    loader.SetRegistryFile(registry);
    ASSERT_TRUE(loader.RegisterServer(QString::fromLatin1(kLibrary))) << qPrintable(loader.GetLastError());
    {
        QSettings ini(registry, QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("ReportScenarios/") + Key(kEstimate)).toString(),
                  QStringLiteral("Tāmes izdruka (test)"));
        EXPECT_EQ(
            ini.value(QStringLiteral("CLSID/") + Key(kEstimate).mid(1, 36) + QStringLiteral("/Library")).toString(),
            QString::fromLatin1(kLibrary));
        // The call log is a registered class but no scenario, so it gets no ReportScenarios entry.
        EXPECT_FALSE(ini.contains(QStringLiteral("ReportScenarios/") + Key(kCallLog)));
    }
    ASSERT_TRUE(loader.UnregisterServer(QString::fromLatin1(kLibrary)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is byte-for-byte equal, so unregistering removed exactly its own keys and the other
    // plug-in's entries came through intact.
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // With this variable set, registration must fail, and kEstimate's class entry must not have
    // been given the other plug-in's library name.
    qputenv("VELM_TEST_SCENARIOS_BAD_ENTRY", "1");
    EXPECT_FALSE(loader.RegisterServer(QString::fromLatin1(kLibrary)));
    qunsetenv("VELM_TEST_SCENARIOS_BAD_ENTRY");
    EXPECT_NE(QSettings(registry, QSettings::IniFormat)
                  .value(QStringLiteral("CLSID/") + Key(kEstimate).mid(1, 36) + QStringLiteral("/Library"))
                  .toString(),
              QStringLiteral("libother.so"));
    // Later tests start from the default registration file again.
    loader.SetRegistryFile(QString());
}

// The build registers the program's plug-ins beside the program.
TEST(ReportScenarioRegistration, TheBuildRegistersTheEngine)
{
    CPluginLoader &loader = CPluginLoader::Instance();
    // This relies on every earlier test having reset the loader's registration file.
    ASSERT_EQ(loader.RegistryFile(), CPluginLoader::DefaultRegistryFile());
    const QSettings ini(CPluginLoader::DefaultRegistryFile(), QSettings::IniFormat);
    // Both engine classes must name the engine library, each with its own description.
    EXPECT_EQ(ini.value(QStringLiteral("CLSID/E67475DB-D850-4CE9-84AC-B9E2969AEFE9/Library")).toString(),
              kEngineLibrary);
    EXPECT_EQ(ini.value(QStringLiteral("CLSID/E67475DB-D850-4CE9-84AC-B9E2969AEFE9/Description")).toString(),
              QStringLiteral("ReportEngine Class"));
    EXPECT_EQ(ini.value(QStringLiteral("CLSID/71F9E105-7EEC-4A48-82F2-CFB6E82889A5/Library")).toString(),
              kEngineLibrary);
    EXPECT_EQ(ini.value(QStringLiteral("CLSID/71F9E105-7EEC-4A48-82F2-CFB6E82889A5/Description")).toString(),
              QStringLiteral("ReportInterface Class"));
    ComPtr<IReportEngine> engine;
    ASSERT_EQ(loader.CreateInstance(kClsidReportEngine, engine), S_OK) << qPrintable(loader.GetLastError());
    // An engine made from the default file must accept Initialize.
    EXPECT_EQ(engine->Initialize(1), S_OK);
}
