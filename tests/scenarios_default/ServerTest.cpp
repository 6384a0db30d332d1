// The default scenarios plug-in as the report engine and the print job
// meet it: its classes and their registration, the report call's
// failure, what Initialize sets up and what it leaves alone, and its own
// string table.
#include "PluginTestSupport.h"
#include "ReportTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "print/DeFactoTimeTable.h"
#include "print/PrintJob.h"
#include "print/ProgramReportEngine.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <clocale>
#include <pugixml.hpp>

namespace {

using Profiles = std::vector<std::pair<long, QString>>;

// What one scenario class must answer: its class and interface ids, the numbers its getters
// return, the name that GetName gives, and its profiles as (id, name) pairs in the order they are
// listed.
struct Expected
{
    const char *clsid;
    const char *iid;
    // The type is the document type under which the engine's Initialize lists the class; the
    // registration test expects 1, 302 and 1002 to be used and 3 and 5 to list nothing.
    long id, order, type;
    QString name;
    Profiles profiles;
    // The interface id its errors carry, when not its own.
    const char *errorIid = nullptr;
};

// Profile names as the plug-in's string table gives them; several classes share them, so one
// change to the table shows up in each of those classes' expected lists.
const QString kItemsOnly = QStringLiteral("Tikai posteņi");
const QString kDetailed = QStringLiteral("Detalizēti (iekļaujot resursus)");
const QString kSummed = QStringLiteral("Tikai posteņi (neizdalot izmaksu veidus)");
const QString kCategories = QStringLiteral("Tikai kategorijas");
const QString kCategoriesSummed = QStringLiteral("Tikai kategorijas (neizdalot izmaksu veidus)");

// Nine classes, built once on first call and shared by every test below. Two have id 0 and differ
// only by type (1 and 1002). The price profiles, with id 2 and order 400, are the one class that
// is not registered as a scenario. The LBN summary estimate carries the interface id of the LBN
// local estimate as its errorIid.
const std::vector<Expected> &Classes()
{
    // The order matters: the detailed profile, id 1, comes first. ParseProfiles keeps document
    // order, so the comparison checks the listing order as well as the content.
    static const Profiles five = {
        {1, kDetailed}, {0, kItemsOnly}, {2, kSummed}, {3, kCategories}, {4, kCategoriesSummed}};
    static const std::vector<Expected> classes = {
        {"{F621BE60-A331-4673-97FE-BC8D47554526}", "{DC9EBCFD-AB07-478D-A207-1EF57C24F497}", 0, 100, 1,
         QStringLiteral("Pamata izdrukas"), five},
        {"{8491AE38-0CE9-48BD-AD5E-B4E0DF15FC92}",
         "{27696321-B55E-41C6-8A42-21B1B16BA4FA}",
         8,
         300,
         1,
         QStringLiteral("Apjomu izdruka"),
         {{0, kItemsOnly}, {1, kDetailed}}},
        {"{F40B7BDA-F51F-40F1-9747-987704DE5DF6}",
         "{86A719D5-1DC0-4C69-BBF6-E1B5DAAA41E9}",
         9,
         200,
         1,
         QStringLiteral("Resursu patēriņa izdrukas"),
         {{0, kItemsOnly}, {1, kDetailed}}},
        {"{E915ABDD-79B0-4E17-A701-5111335355F5}",
         "{3BF2DFD3-641D-4F05-974A-B4DED2372528}",
         2,
         400,
         1,
         QStringLiteral("Cenu profili"),
         {{0, kItemsOnly}}},
        {"{6E54676E-6476-4193-95C4-A09D251FAA4F}", "{17309E78-19D9-4CEC-870D-759F41936109}", 10, 120, 1,
         QStringLiteral("LBN 501-06 Lokālā tāme (5. pielikums)"), five},
        {"{55C6A8E7-7BF3-45C2-8F1B-0AFB6924CFA8}", "{4A464951-EF15-4257-AABF-24C534668B4C}", 11, 100, 302,
         QStringLiteral("Pamata izdrukas (būvdarbu izmaiņas)"), five},
        {"{858A717D-E6B3-434C-A94C-092994AFC15E}",
         "{4BEB4F4C-DC2C-460D-B25B-F1CC9C9CC44C}",
         12,
         130,
         1,
         QStringLiteral("LBN 501-06 Kopsavilkums (6. pielikums)"),
         {{0, QStringLiteral("Visi posteņi")}, {3, kCategories}}},
        {"{8737C140-D119-4D4C-8F65-38B718297185}",
         "{AF062118-1A92-4B8B-B184-13EB244EA3E1}",
         13,
         140,
         1,
         QStringLiteral("LBN 501-06 Koptāme (7. pielikums)"),
         {{4, QStringLiteral("Tikai pirmā līmeņa kategorijas")}},
         "{17309E78-19D9-4CEC-870D-759F41936109}"},
        {"{50DD25F1-C3EA-4916-8B5C-3D47E5DEE905}",
         "{703BC6FE-DAEB-4CBB-8D22-616949EAFA77}",
         0,
         100,
         1002,
         QStringLiteral("Darba laika uzskaite"),
         {{0, QStringLiteral("Visas rindas")}}},
    };
    return classes;
}

QUuid Id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// GetProfiles returns sibling profile elements with no single root, so the text is wrapped in a
// list element before parsing. A parse failure is reported as a test failure and yields an empty
// list. A missing id attribute reads as 0.
Profiles ParseProfiles(const QString &list)
{
    pugi::xml_document doc;
    const QByteArray xml = "<list>" + list.toUtf8() + "</list>";
    EXPECT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size()))) << xml.constData();
    Profiles profiles;
    for (pugi::xml_node p : doc.child("list").children("profile"))
        profiles.emplace_back(p.attribute("id").as_int(), QString::fromUtf8(p.attribute("name").value()));
    return profiles;
}

// Lists the scenario ids that the engine offers for one document type, sorted so that the
// comparison does not depend on the order the engine lists them in. For type 1 this gives 0, 8, 9,
// 10, 12 and 13: class 2 is not registered and class 11 is of type 302.
std::vector<long> ListedIds(IReportEngine *engine, long type)
{
    EXPECT_EQ(engine->Initialize(type), S_OK);
    QString list;
    EXPECT_EQ(engine->GetScenarios(1062, &list), S_OK);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(list.toUtf8().constData()));
    std::vector<long> ids;
    for (pugi::xml_node s : doc.child("scenarios").children("scenario"))
        ids.push_back(s.attribute("id").as_int());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Adds nothing of its own; Scenario, m_registry and GetErrorInfo used below come from its base.
class ServerTest : public CPluginTest
{
};

} // namespace

// For each class, checks every numeric getter, that IsOptions is 1, that the description is the
// name plus a full stop, and that the profile list matches in order. The null out-pointer case is
// tried on GetID only.
TEST_F(ServerTest, EveryClassAnswersItsConstantsAndProfiles)
{
    for (const Expected &c : Classes()) {
        ComPtr<IReportInterface> scenario = Scenario(Id(c.clsid));
        ASSERT_TRUE(scenario) << c.clsid;
        long value = -1;
        EXPECT_EQ(scenario->GetID(&value), S_OK);
        EXPECT_EQ(value, c.id);
        EXPECT_EQ(scenario->GetOrder(&value), S_OK);
        EXPECT_EQ(value, c.order);
        EXPECT_EQ(scenario->GetType(&value), S_OK);
        EXPECT_EQ(value, c.type);
        EXPECT_EQ(scenario->IsOptions(&value), S_OK);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(scenario->GetID(nullptr), E_POINTER);
        QString text;
        EXPECT_EQ(scenario->GetName(1033, &text), S_OK);
        EXPECT_EQ(text, c.name);
        EXPECT_EQ(scenario->GetDescription(1033, &text), S_OK);
        EXPECT_EQ(text, c.name + QLatin1Char('.'));
        EXPECT_EQ(scenario->GetProfiles(1062, &text), S_OK);
        EXPECT_EQ(ParseProfiles(text), c.profiles) << c.clsid;

        // QueryInterface for the class's own interface must succeed; the reference it adds is
        // released at once so the count stays balanced.
        void *own = nullptr;
        EXPECT_EQ(scenario->QueryInterface(Id(c.iid), &own), S_OK) << c.clsid;
        if (own)
            static_cast<IUnknown *>(own)->Release();
        // Errors are reported against the shared IReportInterface, so the class's own interface
        // answers S_FALSE to InterfaceSupportsErrorInfo.
        ComPtr<ISupportErrorInfo> errors;
        ASSERT_EQ(scenario.As(errors), S_OK);
        EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IReportInterface::kIid), S_OK);
        EXPECT_EQ(errors->InterfaceSupportsErrorInfo(Id(c.iid)), S_FALSE);
    }
}

TEST_F(ServerTest, AllButThePriceProfilesAreRegisteredAsScenarios)
{
    // The registry is an INI file whose path comes from the test base.
    QSettings registry(m_registry, QSettings::IniFormat);
    for (const Expected &c : Classes()) {
        // The clsid text has 38 characters; mid(1, 36) drops the braces, and the key is stored
        // without them.
        const QString key = QString::fromLatin1(c.clsid).mid(1, 36);
        EXPECT_EQ(registry.value(QStringLiteral("CLSID/") + key + QStringLiteral("/Library")).toString(),
                  kDefaultScenariosLibrary);
    }
    registry.beginGroup(QStringLiteral("ReportScenarios"));
    QStringList scenarios = registry.childKeys();
    // Eight of the nine classes are listed here; the price profiles class is the one left out.
    EXPECT_EQ(scenarios.size(), 8) << qPrintable(scenarios.join(QLatin1Char(' ')));
    EXPECT_FALSE(scenarios.contains(QStringLiteral("{E915ABDD-79B0-4E17-A701-5111335355F5}")));
    EXPECT_EQ(registry.value(QStringLiteral("{6E54676E-6476-4193-95C4-A09D251FAA4F}")).toString(),
              QStringLiteral("LBN Report Scenario"));
    registry.endGroup();

    ComPtr<IReportEngine> engine;
    ASSERT_EQ(CPluginLoader::Instance().CreateInstance(kClsidReportEngine, engine), S_OK);
    // The engine lists by document type: type 1 leaves out 11 (type 302) and the time sheet (type
    // 1002), even though both share registration.
    EXPECT_EQ(ListedIds(engine.Get(), 1), (std::vector<long>{0, 8, 9, 10, 12, 13}));
    EXPECT_EQ(ListedIds(engine.Get(), 302), (std::vector<long>{11}));
    EXPECT_EQ(ListedIds(engine.Get(), 1002), (std::vector<long>{0}));
    EXPECT_EQ(ListedIds(engine.Get(), 3), (std::vector<long>{}));
    EXPECT_EQ(ListedIds(engine.Get(), 5), (std::vector<long>{}));

    // Unregistering takes every entry back.
    ASSERT_TRUE(CPluginLoader::Instance().UnregisterServer(kDefaultScenariosLibrary));
    QSettings after(m_registry, QSettings::IniFormat);
    EXPECT_TRUE(after.childGroups().contains(QStringLiteral("CLSID")));
    EXPECT_FALSE(after.childGroups().contains(QStringLiteral("ReportScenarios")));
    EXPECT_FALSE(after.childGroups().contains(QStringLiteral("ProgID")));
}

// A report with no input record must fail with E_FAIL and set error info with a fixed text. The
// interface id in that error is the class's own, except for the summary estimate, which reports
// under the local estimate's interface.
TEST_F(ServerTest, AReportWithoutARecordFailsWithTheClassesInterface)
{
    for (const Expected &c : Classes()) {
        ComPtr<IReportInterface> scenario = Scenario(Id(c.clsid));
        ASSERT_TRUE(scenario);
        EXPECT_EQ(scenario->DoReport(nullptr), E_FAIL);
        QUuid iid;
        QString text;
        ASSERT_TRUE(GetErrorInfo(&iid, &text));
        EXPECT_EQ(text, QStringLiteral("Error while populating data."));
        EXPECT_EQ(iid, Id(c.errorIid ? c.errorIid : c.iid)) << c.clsid;
    }
}

// The number locale is set to commas for both decimal and monetary points before Initialize.
// Afterwards the C runtime locale must still be "C" and both commas must remain, so Initialize
// does not touch either.
TEST_F(ServerTest, InitializeLeavesTheProgramsLocalesAlone)
{
    const NumberLocale saved = CurrentNumberLocale();
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    ComPtr<IReportInterface> scenario = Scenario(Id(Classes().front().clsid));
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->Initialize(QString()), S_OK);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(CurrentNumberLocale().decimalPoint, QLatin1Char(','));
    EXPECT_EQ(CurrentNumberLocale().monetaryPoint, QLatin1Char(','));
    // The plug-in formats with the user's locale (C in the tests) all the same.
    CReportFixture fixture(EstimateXml(R"(<item id="1" order="0" type="0" name="Darbs" amount="1.5" unit="m">
        <subitem id="2" order="0" type="32" unit="c/h" count="1" price="2.25"/></item>)"));
    // Profile 0 is items only, so the work prints as a single body row of kind 2 and there are no
    // resource rows.
    EXPECT_EQ(scenario->SetActiveProfile(0), S_OK);
    ASSERT_EQ(scenario->DoReport(&fixture.param), S_OK);
    ASSERT_NE(fixture.ReportTable(), nullptr);
    const auto rows = RowsOfKind(fixture.ReportTable(), 2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(RowTexts(rows[0]).contains(QStringLiteral("1.5")));
    EXPECT_TRUE(RowTexts(rows[0]).contains(QStringLiteral("3.38")));
    SetNumberLocale(saved);
}

// The Latvian name comes from the plug-in's table. The program's table has no entry for the
// plug-in's name id but keeps its own text 10501, so loading the plug-in did not replace the
// program's table.
TEST_F(ServerTest, ThePluginServesItsOwnTable)
{
    ComPtr<IReportInterface> scenario = Scenario(Id(Classes().front().clsid));
    ASSERT_TRUE(scenario);
    QString name;
    EXPECT_EQ(scenario->GetName(1062, &name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Pamata izdrukas"));
    // The program's table is the program's.
    EXPECT_TRUE(LoadString(kIdsStandardName).isEmpty());
    EXPECT_EQ(LoadString(10501), QStringLiteral("Atveru tāmes dokumentu..."));
}

// The table must hold every named id and the four short kind labels. For each listed layout, the
// header id splits into 7 fields: field 2 is the column count and field 3 the number of header
// rows. Each row id after the layout must split into that many fields; for example, a header row
// count of 2 for layout 30010 checks ids 30011 and 30012.
TEST(ServerSetupTest, TheTableHoldsEveryNamedTextAndWholeLayouts)
{
    CStringTable table;
    ASSERT_TRUE(table.LoadFile(QString::fromLatin1(kReportStringsResource)));
    for (unsigned id : kReportNamedStringIds)
        EXPECT_TRUE(table.Contains(id)) << id;
    for (unsigned id : {kIdsLabourShort, kIdsMaterialsShort, kIdsMachineryShort, kIdsOtherCostsShort})
        EXPECT_TRUE(table.Contains(id)) << id;
    // Every layout's header rows have a field per column.
    CPluginStringsScope strings;
    for (unsigned layout : {30001u, 30010u, 30020u, 30030u, 30040u, 30050u, 30060u, 30070u, 30080u, 30090u, 30100u,
                            30110u, 30120u, 30200u, 30210u, 30230u, 30240u, 30250u, 30260u, 30270u, 30280u}) {
        QStringList header;
        ASSERT_EQ(SplitResString(layout, header), 7) << layout;
        for (int row = 1; row <= header[3].toInt(); ++row) {
            QStringList fields;
            EXPECT_EQ(SplitResString(layout + unsigned(row), fields), header[2].toInt()) << layout + unsigned(row);
        }
    }
}

// The items-only profile name is replaced with a text that holds an apostrophe, an ampersand,
// angle brackets and quotes. GetProfiles must escape it so that the list parses back to exactly
// that text.
TEST(ServerSetupTest, ProfileNamesAreEscaped)
{
    CStringTable table;
    ASSERT_TRUE(table.LoadFile(QString::fromLatin1(kReportStringsResource)));
    const QString awkward = QStringLiteral("Tikai 'posteņi' & <citi> \"x\"");
    table.Set(kIdsProfileItemsOnly, awkward);
    const std::shared_ptr<const CStringTable> previous = ResourceStrings();
    SetResourceStrings(std::make_shared<CStringTable>(table));
    // A scenario is built directly from the registered class of the quantity printout, whose
    // profiles are 0 and 1. Release drops the reference taken at creation.
    auto *scenario = new CReportScenario(*FindScenarioClass(Id("{8491AE38-0CE9-48BD-AD5E-B4E0DF15FC92}")));
    QString list;
    EXPECT_EQ(scenario->GetProfiles(1062, &list), S_OK);
    scenario->Release();
    // The previous table is put back before parsing, so the change does not reach later tests even
    // when the comparison fails.
    SetResourceStrings(previous);
    EXPECT_EQ(ParseProfiles(list), (Profiles{{0, awkward}, {1, kDetailed}}));
}

// Each stage makes one thing that Initialize needs unavailable, and checks that the returned error
// names what failed: the missing language module, the settings file, and the broken override file.
TEST(ServerSetupTest, AFailingInitializeNamesWhatItCouldNotLoad)
{
    const QString folder = MakeTestDir(QStringLiteral("server"));
    const QString module = folder + QStringLiteral("/VelmReport_Default.so");
    QString error;

    // All there: nothing to say.
    SetLanguageModuleLocation(folder, QStringLiteral("VelmReport_Default"));
    EXPECT_TRUE(InitializeReportServer(module, &error)) << qPrintable(error);

    // The print language's module is missing beside the plug-in.
    ASSERT_TRUE(QFile::copy(GetModuleFolderPath(QStringLiteral("Velm_1033.lng")),
                            folder + QStringLiteral("/VelmReport_Default_1033.lng")));
    {
        // ScopedProfileValue sets the print language to Russian only for this block. The copied
        // 1033 module does not help, and the error names the expected 1049 file path.
        ScopedProfileValue print(QStringLiteral("opt_lcid_prn"), kLcidRussian);
        SetLanguageModuleLocation(folder, QStringLiteral("VelmReport_Default"));
        EXPECT_FALSE(InitializeReportServer(module, &error));
        EXPECT_TRUE(error.contains(folder + QStringLiteral("/VelmReport_Default_1049.lng"))) << qPrintable(error);
    }
    // This undoes the language stage: print language back to Latvian, the loaded module handle
    // dropped, and the copied file removed, so the next stage fails only for its own reason.
    SetPrintLanguage(kLcidLatvian);
    g_hPrintLangModule.reset();
    QFile::remove(folder + QStringLiteral("/VelmReport_Default_1033.lng"));
    SetLanguageModuleLocation(folder, QStringLiteral("VelmReport_Default"));

    // The user's settings cannot be had.
    const QString blocker = folder + QStringLiteral("/file");
    // A plain file sits where the settings folder would go, so a path beneath it cannot be
    // created.
    ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    {
        ScopedProfileValue settings(QStringLiteral("file_path_user_settings"), blocker + QStringLiteral("/sub"));
        EXPECT_FALSE(InitializeReportServer(module, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("settings file"))) << qPrintable(error);
    }

    // The override file beside it does not read.
    QFile overrides(folder + QStringLiteral("/VelmReport_Default_res.bin"));
    ASSERT_TRUE(overrides.open(QIODevice::WriteOnly));
    // An override file is cut off in the middle of an attribute, so it does not parse as XML.
    overrides.write("<resources><resource key=");
    overrides.close();
    EXPECT_FALSE(InitializeReportServer(module, &error));
    EXPECT_TRUE(error.contains(overrides.fileName())) << qPrintable(error);

    // Resets the module location and the C number locale so that later tests start from them.
    SetLanguageModuleLocation();
    SetNumberLocale(QLocale::c());
}

// Without a time sheet in the record the report fails. With one, it gives two tables: title rows
// holding the sheet's title and object, then a table with one column per sheet column and a header
// row plus one row per sheet row.
TEST_F(ServerTest, TheTimeSheetPrintsTheRowsItIsHanded)
{
    ComPtr<IReportInterface> scenario = Scenario(Id("{50DD25F1-C3EA-4916-8B5C-3D47E5DEE905}"));
    ASSERT_TRUE(scenario);
    ASSERT_EQ(scenario->Initialize(QString()), S_OK);
    CDeFactoTimeTable sheet;
    sheet.m_title = QStringLiteral("Darba laika uzskaite");
    sheet.m_object = QStringLiteral("Objekts 1");
    sheet.m_columns = QStringList{"Nosaukums", "Likme", "P1", "P2", "Kopā"};
    sheet.m_rows.push_back({0, {"1 Mūrēšana", "", "", "", ""}});
    sheet.m_rows.push_back({2, {"Anna Bērziņa", "10.00", "", "8", "80.00"}});
    QRect page(0, 0, 4000, 6000);
    CPrintTableArray tables;
    ReportInParam param;
    param.pPageRect = &page;
    param.pTables = &tables;
    // Without a sheet the report fails.
    EXPECT_EQ(scenario->DoReport(&param), E_FAIL);
    param.pTimeTable = &sheet;
    ASSERT_EQ(scenario->DoReport(&param), S_OK);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(RowTexts(tables[0]->GetRow(0)).value(0), "Darba laika uzskaite");
    EXPECT_EQ(RowTexts(tables[0]->GetRow(1)).value(0), "Objekts 1");
    const CPrintTable &table = *tables[1];
    ASSERT_EQ(table.GetColumnCount(), 5);
    ASSERT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(RowTexts(table.GetRow(0)).value(4), "Kopā");
    // The name is compared trimmed, so any padding the report adds in front of it does not matter.
    EXPECT_EQ(RowTexts(table.GetRow(2)).value(0).trimmed(), "Anna Bērziņa");
    EXPECT_EQ(RowTexts(table.GetRow(2)).value(3), "8");
    EXPECT_EQ(RowTexts(table.GetRow(2)).value(4), "80.00");
}

// The body rows that wait are made from the document's nodes: once the
// document changed or closed, none come, and the table stays as it was.
TEST_F(ServerTest, RowsForLaterEndWithTheirDocumentUnchanged)
{
    // The LBN local estimate with the detailed profile, built in pieces. For each pass, one batch
    // of rows is added; then the document either closes or changes.
    ComPtr<IReportInterface> scenario =
        Scenario(QUuid::fromString(QLatin1String("{6E54676E-6476-4193-95C4-A09D251FAA4F}")));
    ComPtr<IReportInPieces> pieces;
    ASSERT_EQ(scenario.As(pieces), S_OK);
    ASSERT_EQ(scenario->Initialize(QString()), S_OK);
    ASSERT_EQ(scenario->SetActiveProfile(1), S_OK);
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes);
        CReportFixture fixture(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"));
        ASSERT_TRUE(fixture.loaded);
        IReportPendingRows *later = nullptr;
        ASSERT_EQ(pieces->DoReportInPieces(&fixture.param, &later), S_OK);
        // Attach takes over the reference handed out in later without adding one, so it is
        // released exactly once when pending goes out of scope.
        const ComPtr<IReportPendingRows> pending = ComPtr<IReportPendingRows>::Attach(later);
        ASSERT_TRUE(pending);
        long ready = 0, done = 0;
        // The first batch succeeds without finishing, so rows are still waiting when the document
        // goes away.
        ASSERT_EQ(pending->AddRows(1, &ready, &done), S_OK);
        ASSERT_FALSE(done);
        CPrintTable *table = fixture.ReportTable();
        const int rows = table->GetRowCount();
        if (closes) {
            fixture.doc.reset();
        } else {
            // The change count must move, or the pending rows could not tell that the document
            // changed.
            const quint64 changes = fixture.doc->GetChangeCount();
            XmlSetAttr(fixture.Dom().child("data_file").child("general").child("document"), "nr", QStringLiteral("T-2"),
                       true);
            ASSERT_NE(fixture.doc->GetChangeCount(), changes);
        }
        // The next batch must fail, report done, and add no rows. The call after that returns
        // S_OK, still done, with the row count unchanged.
        EXPECT_TRUE(FAILED(pending->AddRows(1, &ready, &done)));
        EXPECT_TRUE(done);
        EXPECT_EQ(table->GetRowCount(), rows);
        // Nothing more comes once it failed.
        EXPECT_EQ(pending->AddRows(1, &ready, &done), S_OK);
        EXPECT_TRUE(done);
        EXPECT_EQ(table->GetRowCount(), rows);
    }
}

// A preview's job of the detailed LBN estimate: page 1 is laid out while
// body rows are still to come, and the pages end as those of the report
// built whole.
TEST_F(ServerTest, APreviewsJobShowsPageOneBeforeTheBodyIsWholeAndEndsAsTheWholeReport)
{
    // Three chapters of 60 works with 8 resources each. Ids run on across all levels: chapter 1,
    // work 2, its resources 3 to 10, next work 11. Resource types cycle 32, 64, 128, 256 through
    // 32 << (r % 4); amounts run 1 to 5 and prices r + w % 7.
    QByteArray items;
    int id = 1;
    for (int c = 0; c < 3; ++c) {
        items +=
            QStringLiteral("<item id=\"%1\" order=\"%2\" type=\"1\" name=\"Nodaļa %2\">").arg(id++).arg(c).toUtf8();
        for (int w = 0; w < 60; ++w) {
            items += QStringLiteral(
                         "<item id=\"%1\" order=\"%2\" type=\"0\" name=\"Darbs %3.%2\" amount=\"%4\" unit=\"m2\">")
                         .arg(id++)
                         .arg(w)
                         .arg(c)
                         .arg(w % 5 + 1)
                         .toUtf8();
            for (int r = 0; r < 8; ++r)
                items += QStringLiteral("<subitem id=\"%1\" order=\"%2\" type=\"%3\" name=\"Resurss %2\" unit=\"gab\" "
                                        "count=\"1.5\" price=\"%4\"/>")
                             .arg(id++)
                             .arg(r)
                             .arg(32 << (r % 4))
                             .arg(r + w % 7)
                             .toUtf8();
            items += "</item>";
        }
        items += "</item>";
    }
    CReportFixture fixture(EstimateXml(items.constData()));
    ASSERT_TRUE(fixture.loaded);
    // The 10 and 1 match the LBN local estimate's id and its detailed profile in Classes().
    SetPrintLayout(fixture.Dom(), pkDocument, 10, 1, false);
    ScopedAppState state;
    state.SetActiveDocument(fixture.doc.get());
    CPrintRequest request = ActivePrintRequest(pkDocument);
    SetProgramReportEngine(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);

    // The reference job is built and paginated in one go; the stepped job must end with the same
    // pages, tables, column widths, row texts and row pages.
    CPrintJob whole;
    whole.Setup(printer);
    ASSERT_TRUE(whole.Build(request)) << qPrintable(whole.GetLastError());
    whole.Paginate();

    CPrintJob steps;
    steps.Setup(printer);
    steps.SetBuildInPieces(true);
    ASSERT_TRUE(steps.Build(request)) << qPrintable(steps.GetLastError());
    ASSERT_TRUE(steps.HasPendingRows());
    steps.BeginPaginate();
    // A step with limits 1 and -1 must return before the job is finished, yet leave at least page
    // one laid out while body rows are still pending.
    EXPECT_FALSE(steps.ContinuePaginate(1, -1));
    EXPECT_GE(steps.GetPagesLaidOut(), 1);
    EXPECT_TRUE(steps.HasPendingRows());
    // Steps with limits 0 and 0 run until ContinuePaginate reports the end; the 100000 cap stops a
    // loop that never ends.
    for (int step = 0; !steps.ContinuePaginate(0, 0); ++step)
        ASSERT_LT(step, 100000);
    EXPECT_FALSE(steps.HasPendingRows());
    EXPECT_TRUE(steps.GetLastError().isEmpty()) << qPrintable(steps.GetLastError());

    // More than ten pages means page one was truly laid out before the body was complete, not at
    // the end of a short job.
    ASSERT_GT(whole.GetPageCount(), 10);
    EXPECT_EQ(steps.GetPageCount(), whole.GetPageCount());
    ASSERT_EQ(steps.GetTables().size(), whole.GetTables().size());
    for (size_t t = 0; t < whole.GetTables().size(); ++t) {
        const CPrintTable &a = *whole.GetTables()[t];
        const CPrintTable &b = *steps.GetTables()[t];
        ASSERT_EQ(b.GetRowCount(), a.GetRowCount()) << t;
        for (int j = 0; j < a.GetColumnCount(); ++j)
            EXPECT_EQ(b.GetColumn(j)->m_width, a.GetColumn(j)->m_width) << t << " " << j;
        for (int i = 0; i < a.GetRowCount(); ++i) {
            ASSERT_EQ(RowTexts(b.GetRow(i)), RowTexts(a.GetRow(i))) << t << " " << i;
            ASSERT_EQ(b.GetRow(i)->m_page, a.GetRow(i)->m_page) << t << " " << i;
        }
    }
    SetProgramReportEngine(nullptr);
}
