// The customer and estimator lists from the settings document and from the
// SQL tables.
#include "scenarios/dbtables/ContactListReport.h"
#include "DbTablesTestSupport.h"
#include "scenarios/dbtables/DbTablesStrings.h"

namespace {

// Two customers and two operators; for the SQL engines the same people are inserted into the
// tables in SetUp.
constexpr const char *kContactsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<general><settings><clx_types/></settings></general>
	<defaults/>
	<customers>
		<customer id="1" name="Zeltiņi" number="40003" address="Rīga" phone="123"/>
		<customer id="2" name="Apse" bank="Banka"/>
	</customers>
	<operators>
		<operator id="5" name="Jānis Bērziņš" phone="2000"/>
		<operator id="6" name="Anna Kalniņa" sertif="S-1"/>
	</operators>
	<clx_types/>
</settings>
)";

class ContactListReportTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << "no database server";
        ASSERT_EQ(m_env->Load(SourceLoadMain, kContactsXml), QString());
        ASSERT_TRUE(m_strings.IsLoaded());
        // On SQL engines the profile flag is set and the rows are inserted through the main
        // connection, so the reports can read the tables. A failed insert stops the test and
        // prints the database error.
        if (m_env->IsSql()) {
            WriteProfileInt(kLocalSettings, QStringLiteral("sql_customers_operators"), 1);
            CADODatabase *db = g_Settings.GetMainConnection();
            ASSERT_NE(db, nullptr);
            for (const char *sql : {"INSERT INTO [tblCustomers] ([name], [number], [address], [phone]) VALUES "
                                    "('Zeltiņi', '40003', 'Rīga', '123')",
                                    "INSERT INTO [tblCustomers] ([name], [bank]) VALUES ('Apse', 'Banka')",
                                    "INSERT INTO [tblEmployees] ([name], [phone]) VALUES ('Jānis Bērziņš', '2000')",
                                    "INSERT INTO [tblEmployees] ([name], [sertif]) VALUES ('Anna Kalniņa', 'S-1')"})
                ASSERT_TRUE(db->Execute(QString::fromUtf8(sql))) << qPrintable(db->GetLastError());
        }
    }
    // Removes the flag so it does not carry into later tests.
    void TearDown() override { ProfileRemoveValue(kLocalSettings, QStringLiteral("sql_customers_operators")); }

    // Builds one list into a fresh CBuiltTables, and the build must succeed. Judging by the titles
    // checked below, kind 100 gives customers and kind 101 gives operators.
    std::unique_ptr<CBuiltTables> Build(int listKind, int profile)
    {
        auto built = std::make_unique<CBuiltTables>();
        CContactListReport report;
        report.pInParam = &built->param;
        report.profileId = profile;
        report.listKind = listKind;
        EXPECT_TRUE(report.Build());
        return built;
    }

    CStringsScope m_strings{kTableStringsResource};
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(ContactListReportTest, EstimatorsAndCustomers)
{
    const auto operators = Build(101, 0);
    ASSERT_EQ(operators->tables.size(), 2u);
    EXPECT_EQ(operators->Title(), QStringLiteral("Tāmētāji (darbinieki)"));
    EXPECT_EQ(operators->Row(0), QStringList({"Vārds, uzvārds", "Tālrunis", "Papildus (sertifikāts)"}));
    // SQL sorts by name; the settings document keeps its order.
    const QStringList names = m_env->IsSql() ? QStringList({"Anna Kalniņa", "Jānis Bērziņš"})
                                             : QStringList({"Jānis Bērziņš", "Anna Kalniņa"});
    EXPECT_EQ(operators->Column(0), names);

    const auto customers = Build(100, 0);
    ASSERT_EQ(customers->tables.size(), 2u);
    EXPECT_EQ(customers->Title(), QStringLiteral("Pasūtītāji"));
    // Nine columns, those nobody filled in too.
    EXPECT_EQ(customers->Data()->GetColumnCount(), 9);
    EXPECT_EQ(customers->Row(0).value(6), QStringLiteral("Amats"));
    EXPECT_EQ(customers->Column(6), QStringList({"", ""}));
    // SQL lists Apse first because it sorts by name, while the document keeps Zeltiņi first.
    // Either way all nine columns are present, filled or not, with the bank in column 4.
    const QStringList first = m_env->IsSql() ? QStringList({"Apse", "", "", "", "Banka", "", "", "", ""})
                                             : QStringList({"Zeltiņi", "40003", "Rīga", "123", "", "", "", "", ""});
    EXPECT_EQ(customers->Row(2), first);
}

TEST_P(ContactListReportTest, OtherProfilesBuildNothing)
{
    // Profiles other than 0 build no tables, yet Build still returns true.
    EXPECT_TRUE(Build(100, 1)->tables.empty());
    EXPECT_TRUE(Build(101, 7)->tables.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ContactListReportTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
