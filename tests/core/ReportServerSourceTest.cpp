// The report servers' main source on a database: SQLite and the throwaway
// PostgreSQL server.
#include "SettingsTestEnv.h"
#include "common/TestDatabase.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Fixture run once per SQL engine: each test gets a scratch database, a fresh settings environment
// and settings switched to the report-server variant before any load.
class ReportServerSourceTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    void SetUp() override
    {
        // The scratch database is made first, so an engine that cannot be reached skips the test
        // before the profile and user folder are touched.
        m_scratch = std::make_unique<CScratchDatabase>(GetParam());
        if (!m_scratch->Available())
            GTEST_SKIP() << EngineName(GetParam()) << " is not available (VELM_TEST_PG_HOST unset)";
        // Made only after the skip check; its constructor points the user settings folder at a new
        // test directory and clears the data-source profile values that the tests then set.
        m_env = std::make_unique<CSettingsTestEnv>();
        // Set before any Load call in the tests, so every load below runs as the report-server
        // variant.
        m_settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    }
    // Releases the sources Load opened before the members are destroyed; members go in reverse
    // order, so the settings go first, then the environment, then the scratch database.
    void TearDown() override { m_settings.RemoveAllSources(); }

    std::unique_ptr<CScratchDatabase> m_scratch;
    std::unique_ptr<CSettingsTestEnv> m_env;
    CGlobalSettings m_settings;
};

TEST_P(ReportServerSourceTest, OpensTheMainSourceOnTheDatabase)
{
    // These two profile values select the SQL main source and name the scratch database it should
    // open.
    WriteProfileInt(kLocalSettings, "use_sql_server", 1);
    WriteProfileString(kLocalSettings, "sql_connection_string", m_scratch->ConnectionString());
    ASSERT_TRUE(m_settings.Load(SourceLoadMain, false, false));
    CDataSource *main = m_settings.GetSource(DataSourceMain);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetMode(), DataSourceSql);
    EXPECT_EQ(main->GetConnectionString(), m_scratch->ConnectionString());
    CADODatabase *db = m_settings.GetMainConnection();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->IsOpen());
    // Checks that the connection opened on the engine this run is parameterised with.
    EXPECT_EQ(db->Engine(), GetParam());
    // The XML files are there as well.
    EXPECT_TRUE(m_settings.GetSettingsDom() && m_settings.GetCatalogDom());

    // The tables were made; names with awkward letters survive a round trip.
    const QString name = QStringLiteral("SIA \"Ēķis & Co\" 50% O'Hara");
    // Bound parameters carry the quotes, ampersand and percent sign of the name, so the round trip
    // tests binding rather than SQL escaping.
    ASSERT_TRUE(db->Execute("INSERT INTO dbo.[tblCustomers] ([name], [added_user]) VALUES (?, ?)",
                            {name, m_settings.GetNetUserName()}));
    CADORecordset rs(db);
    ASSERT_TRUE(rs.Open("SELECT * FROM dbo.[tblCustomers] WHERE [name]=?", CADORecordset::openQuery, {name}));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    QString user;
    rs.GetFieldValue("added_user", user);
    // The environment cleared net_user_name, so the user written at insert time reads back as
    // master.
    EXPECT_EQ(user, "master");

    // The answer follows the profile value at each call, not at Load: it changes right after the
    // profile is written, with no reload.
    EXPECT_FALSE(m_settings.IsContactsInSql());
    WriteProfileInt(kLocalSettings, "sql_customers_operators", 1);
    EXPECT_TRUE(m_settings.IsContactsInSql());

    // Loading again reuses the tables.
    ASSERT_TRUE(m_settings.Load(SourceLoadMain, false, true));
    // A new recordset on the connection left by the second Load, opened by bare table name; one
    // row means the table and its row were kept, not recreated.
    CADORecordset again(m_settings.GetMainConnection());
    ASSERT_TRUE(again.Open("tblCustomers"));
    EXPECT_EQ(again.GetRecordCount(), 1);
}

// The source still reports SQL mode, yet no connection opens, and Load succeeds because the XML
// files serve the settings.
TEST_P(ReportServerSourceTest, ADatabaseThatDoesNotOpenLeavesTheXmlSource)
{
    WriteProfileInt(kLocalSettings, "use_sql_server", 1);
    // A password in the profile is refused, never used.
    WriteProfileString(kLocalSettings, "sql_connection_string",
                       m_scratch->ConnectionString() + QStringLiteral(";password=Secr3t"));
    ASSERT_TRUE(m_settings.Load(SourceLoadMain, false, false));
    CDataSource *main = m_settings.GetSource(DataSourceMain);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetMode(), DataSourceSql);
    EXPECT_EQ(m_settings.GetMainConnection(), nullptr);

    // With the XML files gone as well, nothing opens.
    QFile::remove(m_env->UserSettingsFile());
    // A folder that cannot exist makes the user settings unreachable as well, so the next load has
    // no source to fall back on.
    WriteProfileString(kLocalSettings, "file_path_user_settings", "/proc/no/such/folder/");
    EXPECT_FALSE(m_settings.Load(SourceLoadMain, false, true));
    // A failed load leaves no main source at all rather than keeping the earlier one.
    EXPECT_EQ(m_settings.GetSource(DataSourceMain), nullptr);
}

} // namespace

// Runs each parameterised test once for every engine BothEngines gives, with names from
// EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, ReportServerSourceTest, BothEngines(), EngineParamName);

// An empty description means the embedded database in the user data folder.
TEST(ReportServerSource, EmptyDescriptionMeansTheEmbeddedDatabase)
{
    // With use_sql_server set and no connection string written, Load opens the embedded SQLite
    // file in the user data folder and creates its tables there.
    CSettingsTestEnv env;
    WriteProfileInt(kLocalSettings, "use_sql_server", 1);
    CGlobalSettings settings;
    settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, false));
    ASSERT_NE(settings.GetMainConnection(), nullptr);
    EXPECT_EQ(settings.GetMainConnection()->Engine(), SqlEngine::SQLite);
    EXPECT_TRUE(QFile::exists(GetUserDataPath("velm.sqlite")));
    EXPECT_TRUE(settings.GetMainConnection()->TableExists("tblExpenses"));
    // Closes the SQLite connection while the environment is still alive.
    settings.RemoveAllSources();

    // A relative SQLite database path is resolved against the user data folder; a PostgreSQL
    // string comes back as given.
    EXPECT_EQ(MainConnectionString("driver=sqlite;database=sub/x.sqlite"),
              "driver=sqlite;database=" + GetUserDataPath() + "sub/x.sqlite");
    EXPECT_EQ(MainConnectionString("driver=postgresql;host=h;dbname=d"), "driver=postgresql;host=h;dbname=d");
}
