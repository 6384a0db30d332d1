// The two database-table plug-ins through the loader: the constants of
// their ten classes, the out-pointer checks, registration under the NT
// subgroup, and Initialize.
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "platform/PluginLoader.h"
#include "platform/Profile.h"
#include "print/ReportInParam.h"
#include "scenarios/dbtables/DbTableScenario.h"

#include <QDir>
#include <QSettings>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// Unregistering the table plug-in leaves eight of the ten NT keys, namely those of the classes
// whose server is the subitems one, so the two files split the classes eight to two.
const QString kSubitems = QStringLiteral("VelmReport_DBSubitems.so");
const QString kTable = QStringLiteral("VelmReport_DBTable.so");

class DbTablesPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration writes to this file instead of the loader's default, and the NT key counts
        // below are read back from it.
        m_registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
        CPluginLoader::Instance().SetRegistryFile(m_registry);
        ASSERT_TRUE(CPluginLoader::Instance().RegisterServer(kSubitems))
            << qPrintable(CPluginLoader::Instance().GetLastError());
        ASSERT_TRUE(CPluginLoader::Instance().RegisterServer(kTable))
            << qPrintable(CPluginLoader::Instance().GetLastError());
    }
    // The loader is one instance for the whole process, so its registry file is reset here and
    // each test's SetUp sets it again.
    void TearDown() override { CPluginLoader::Instance().SetRegistryFile(QString()); }

    // A failed creation is only reported here, so callers assert on the returned pointer before
    // using it.
    static ComPtr<IReportInterfaceNT> Create(const QUuid &clsid)
    {
        ComPtr<IReportInterfaceNT> scenario;
        EXPECT_EQ(CPluginLoader::Instance().CreateInstance(clsid, scenario), S_OK)
            << qPrintable(CPluginLoader::Instance().GetLastError());
        return scenario;
    }

    // A fresh QSettings on each call sees whatever RegisterServer and UnregisterServer wrote since
    // the last read.
    QStringList NtKeys() const
    {
        QSettings ini(m_registry, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("ReportScenarios/NT"));
        return ini.childKeys();
    }

    QString m_registry;
};

TEST_F(DbTablesPluginTest, ConstantsOfTheTenClasses)
{
    struct Expected
    {
        const char *name;
        long id, type;
        const char *title;
    };
    // The first eight classes offer a basic and an extended profile, while the two contact classes
    // offer only the basic one.
    const QString catalogue =
        QStringLiteral("<profile id='0' name='Pamata izdruka'/><profile id='1' name='Paplašinātā izdruka'/>");
    const QString contacts = QStringLiteral("<profile id='0' name='Pamata izdruka'/>");
    // Rows follow the order of DbScenarioClasses, and ids and types do not run in step: the Aux
    // rows carry ids 113, 111, 114 and 112 against types 108, 106, 109 and 107.
    const std::vector<Expected> expected = {
        {"ReportMat", 101, 102, "DataBase table - Materials"},
        {"ReportSal", 102, 103, "DataBase table - Salary"},
        {"ReportAmo", 103, 104, "DataBase table - Amortization"},
        {"ReportOth", 104, 105, "DataBase table - Other expenses"},
        {"ReportAmoAux", 113, 108, "DataBase table - Amortization Aux"},
        {"ReportMatAux", 111, 106, "DataBase table - Materials Aux"},
        {"ReportOthAux", 114, 109, "DataBase table - Other expenses Aux"},
        {"ReportSalAux", 112, 107, "DataBase table - Salary Aux"},
        {"ReportOperators", 202, 101, "DataBase table - Operators"},
        {"ReportCustomers", 201, 100, "DataBase table - Customers"},
    };
    // Equal sizes keep the indexed loop below inside both lists.
    ASSERT_EQ(DbScenarioClasses().size(), expected.size());
    QSettings ini(m_registry, QSettings::IniFormat);
    for (size_t i = 0; i < expected.size(); ++i) {
        const CDbScenarioClass &c = DbScenarioClasses()[i];
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.className, expected[i].name);
        const ComPtr<IReportInterfaceNT> scenario = Create(c.clsid);
        ASSERT_TRUE(scenario);
        // Starting at -1 makes it visible when a getter returns S_OK without writing its out
        // value.
        long value = -1;
        EXPECT_EQ(scenario->GetID(&value), S_OK);
        EXPECT_EQ(value, expected[i].id);
        EXPECT_EQ(scenario->GetType(&value), S_OK);
        EXPECT_EQ(value, expected[i].type);
        EXPECT_EQ(scenario->GetOrder(&value), S_OK);
        // Every class reports order 100, reports no options, and answers E_NOTIMPL for the options
        // dialog.
        EXPECT_EQ(value, 100);
        EXPECT_EQ(scenario->IsOptions(&value), S_OK);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(scenario->ShowOptions(), E_NOTIMPL);
        QString text;
        // Every class answers 1062 with the same name and description texts.
        EXPECT_EQ(scenario->GetName(1062, &text), S_OK);
        EXPECT_EQ(text, QStringLiteral("Pamata izdrukas"));
        EXPECT_EQ(scenario->GetDescription(1062, &text), S_OK);
        EXPECT_EQ(text, QStringLiteral("Pamata izdrukas."));
        EXPECT_EQ(scenario->GetProfiles(1062, &text), S_OK);
        // Indices 0 to 7 are the catalogue classes, and 8 and 9 are the operators and customers.
        EXPECT_EQ(text, i < 8 ? catalogue : contacts);
        // Its own interface and the error interface; never the engine's.
        ComPtr<IUnknown> other;
        EXPECT_EQ(scenario->QueryInterface(c.iid, other.Receive()), S_OK);
        EXPECT_EQ(scenario->QueryInterface(IReportInterface::kIid, other.Receive()), E_NOINTERFACE);
        ComPtr<ISupportErrorInfo> errors;
        ASSERT_EQ(scenario.As(errors), S_OK);
        EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IReportInterfaceNT::kIid), S_OK);
        // Error info is offered for the NT interface only, and S_FALSE marks the engine's
        // interface as one without error info.
        EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IReportInterface::kIid), S_FALSE);
        // Null outs are refused.
        EXPECT_EQ(scenario->GetID(nullptr), E_POINTER);
        EXPECT_EQ(scenario->GetType(nullptr), E_POINTER);
        EXPECT_EQ(scenario->GetName(0, nullptr), E_POINTER);
        // Registry keys use the class id in braces and upper case, the same form NtKeys returns
        // and the lookups below use.
        const QString clsid = c.clsid.toString(QUuid::WithBraces).toUpper();
        EXPECT_EQ(ini.value(QStringLiteral("ReportScenarios/NT/") + clsid).toString(),
                  QString::fromLatin1(expected[i].title));
        // The engine's listing reads only the direct entries.
        EXPECT_FALSE(ini.contains(QStringLiteral("ReportScenarios/") + clsid));
    }
}

TEST_F(DbTablesPluginTest, UnregisteringTakesOnlyItsOwnEntries)
{
    // SetUp registered both servers, giving one entry per class.
    EXPECT_EQ(NtKeys().size(), 10);
    ASSERT_TRUE(CPluginLoader::Instance().UnregisterServer(kTable));
    const QStringList left = NtKeys();
    EXPECT_EQ(left.size(), 8);
    for (const CDbScenarioClass &c : DbScenarioClasses())
        EXPECT_EQ(left.contains(c.clsid.toString(QUuid::WithBraces).toUpper()), c.server == DbTableServer::Subitems);
    // Registering again brings back the two removed entries and adds no duplicates of the eight
    // that stayed.
    EXPECT_TRUE(CPluginLoader::Instance().RegisterServer(kTable));
    EXPECT_EQ(NtKeys().size(), 10);
}

TEST_F(DbTablesPluginTest, InitializeNeedsSettingsBinAndLeavesTheLocale)
{
    const CDbScenarioClass &mat = DbScenarioClasses().front();
    const ComPtr<IReportInterfaceNT> scenario = Create(mat.clsid);
    ASSERT_TRUE(scenario);
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by later calls.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    {
        ScopedProfileValue folder(QStringLiteral("file_path_settings"), MakeTestDir(QStringLiteral("nosettings")));
        // A folder without the settings file makes Initialize fail.
        EXPECT_EQ(scenario->Initialize(QString()), E_FAIL);
    }
    // This value is set after the inner scope has closed, so undoing the first value does not
    // affect it.
    ScopedProfileValue folder(QStringLiteral("file_path_settings"),
                              QStringLiteral(VELM_SOURCE_DIR) + QStringLiteral("/resources/program"));
    EXPECT_EQ(scenario->Initialize(QString()), S_OK);
    // Initialize must leave the C locale as it found it.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);

    // Profile 7: the catalogue prints its basic layout, a contact list nothing.
    QRect page(0, 0, 4000, 6000);
    CPrintTableArray tables;
    ReportInParam param;
    // The page and the table array live on this stack frame, and DoReport fills the tables through
    // the pointer.
    param.pPageRect = &page;
    param.pTables = &tables;
    EXPECT_EQ(scenario->SetActiveProfile(7), S_OK);
    EXPECT_EQ(scenario->DoReport(&param), S_OK);
    ASSERT_FALSE(tables.empty());
    // Seven is neither of the listed profiles, yet the first table's first cell still holds the
    // title text.
    EXPECT_EQ(tables[0]->GetRow(0)->GetCell(0)->m_text, QStringLiteral("Izmaksu datu bāze"));

    // The array is emptied so the contact class's result is judged on its own; param still points
    // at the same array and page.
    tables.clear();
    // The last class in the list, ReportCustomers in the constants test, needs its own Initialize
    // before it reports.
    const ComPtr<IReportInterfaceNT> customers = Create(DbScenarioClasses().back().clsid);
    ASSERT_TRUE(customers);
    EXPECT_EQ(customers->Initialize(QString()), S_OK);
    EXPECT_EQ(customers->SetActiveProfile(7), S_OK);
    EXPECT_EQ(customers->DoReport(&param), S_OK);
    EXPECT_TRUE(tables.empty());
}

} // namespace
