// The actual-cost tables on SQLite and on the throwaway PostgreSQL server.
#include "ActualCostTestSupport.h"

#include <QDate>

namespace {

using ActualCostSchemaTest = ActualCostDbTest;

// Inserts rows that give only a few columns and checks what the schema fills in for the rest:
// visible stays NULL, deleted starts at 0, used starts at 1, and a cost line's added_date starts
// at today's day number.
TEST_P(ActualCostSchemaTest, DefaultsOfNewRows)
{
    // The item and the cost line both point at doc_id 1, the id the fresh scratch table gives its
    // first document.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocs] ([number], [date]) VALUES (?, ?)", {QStringLiteral("T-1"), 45000}));
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocsItems] ([doc_id], [name]) VALUES (?, ?)", {1, QStringLiteral("A")}));
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblPPR] ([doc_id], [number]) VALUES (?, ?)", {1, QStringLiteral("P-1")}));
    // visible has no default, so an object inserted without it is neither shown (1) nor hidden (0)
    // but NULL.
    EXPECT_TRUE(Field("SELECT [visible] FROM [tblDocs]", {}, "visible").isNull());
    EXPECT_EQ(Field("SELECT [deleted] FROM [tblDocs]", {}, "deleted").toInt(), 0);
    EXPECT_EQ(Field("SELECT [used] FROM [tblDocsItems]", {}, "used").toInt(), 1);
    // Cost-document lines keep the day they were added as a day number.
    const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    // Day numbers count from 30 Dec 1899, so 1 Jan 1900 is day 2; the tolerance of one day covers
    // a run that crosses midnight between the insert and this read.
    EXPECT_NEAR(Field("SELECT [added_date] FROM [tblPPR]", {}, "added_date").toInt(), today, 1);
}

// Each key may have only one row with deleted=0; a soft-deleted row no longer holds its key, and
// blank partner codes are not keys at all.
TEST_P(ActualCostSchemaTest, UniqueLiveKeys)
{
    const struct
    {
        const char *insert;
        QVariantList first;
        // For partners only the name differs, so the code alone is what clashes.
        QVariantList second; // the same key
    } keys[] = {
        {"INSERT INTO [tblIepirkumiPeriods] ([doc_id], [period]) VALUES (?, ?)", {1, 0}, {1, 0}},
        {"INSERT INTO [tblTimeTablePeriods] ([doc_id], [period]) VALUES (?, ?)", {1, 2}, {1, 2}},
        {"INSERT INTO [tblDocsItemsExpensesIepirkumi] ([doc_id], [parent_id], [zidezarir]) VALUES (?, ?, ?)",
         {1, 5, 0},
         {1, 5, 0}},
        {"INSERT INTO [tblDocsItemsExpensesTimeTable] ([doc_id], [parent_id], [period]) VALUES (?, ?, ?)",
         {1, 5, 0},
         {1, 5, 0}},
        {"INSERT INTO [tblAccounts] ([doc_id], [expenses_name]) VALUES (?, ?)",
         {1, QStringLiteral("Smilts")},
         {1, QStringLiteral("Smilts")}},
        {"INSERT INTO [tblDocsProperties] ([doc_id], [property_id]) VALUES (?, ?)", {1, 20102}, {1, 20102}},
        {"INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
         {QStringLiteral("A"), QStringLiteral("LV400")},
         {QStringLiteral("B"), QStringLiteral("LV400")}},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.insert);
        ASSERT_TRUE(m_db.Execute(key.insert, key.first)) << qPrintable(m_db.GetLastError());
        EXPECT_FALSE(m_db.Execute(key.insert, key.second)) << "a second live row of one key";
        // Once the first is deleted, the key is free again.
        const QString table = QString::fromLatin1(key.insert).section('[', 1, 1).section(']', 0, 0);
        // Without a WHERE this marks every row of the table; each table appears once in the list,
        // so that includes the row just inserted.
        ASSERT_TRUE(m_db.Execute("UPDATE [" + table + "] SET [deleted]=1"));
        // After this insert the table holds one deleted and one live row with the same key.
        EXPECT_TRUE(m_db.Execute(key.insert, key.second)) << qPrintable(m_db.GetLastError());
    }
    // Blank partner codes are many.
    for (const char *code : {" ", " ", ""})
        EXPECT_TRUE(m_db.Execute("INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
                                 {QStringLiteral("Bez koda"), QString::fromLatin1(code)}));
}

// A database of the previous version: the module's tables made apart
// (as the report tests made them), with rows; the upgrade keeps the rows
// and adds what is missing.
TEST_P(ActualCostSchemaTest, UpgradesAVersion2Database)
{
    // Leaves the fixture's database and opens a new scratch database of the same engine, so the
    // older tables can be built by hand.
    m_db.Close();
    m_scratch = std::make_unique<CScratchDatabase>(GetParam());
    ASSERT_TRUE(m_db.Open(m_scratch->ConnectionString()));
    // Identity column SQL differs between the engines, so the dialect supplies it.
    const QString id = m_db.Dialect().ColumnTypeSql(SqlColumnType::Identity);
    ASSERT_TRUE(m_db.Execute("CREATE TABLE [tblSchemaVersion] ([id] " + id + ", [version] INTEGER)"));
    // Version 2 in this table is what tells EnsureSchema which upgrade to run.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblSchemaVersion] ([version]) VALUES (?)", {2}));
    // The old table has no deleted or used columns; the upgrade must add them and give the
    // existing row 0 and 1, as checked below.
    ASSERT_TRUE(m_db.Execute("CREATE TABLE [tblDocsItemsExpenses] ([id] " + id +
                             ", [doc_id] INTEGER, [parent_id] INTEGER, [name] TEXT)"));
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocsItemsExpenses] ([doc_id], [parent_id], [name]) VALUES (?, ?, ?)",
                             {7, 2, QStringLiteral("Cements")}));
    QString error;
    ASSERT_TRUE(EnsureSchema(m_db, &error)) << qPrintable(error);
    EXPECT_EQ(DatabaseSchemaVersion(m_db), kSchemaVersion);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[name]=? AND [deleted]=0 AND [used]=1", {QStringLiteral("Cements")}), 1);
    // None of these tables exist in the hand-built database, so each must be created by the
    // upgrade.
    for (const char *table :
         {"tblDocs", "tblDocsItems", "tblPPR", "tblAccountsPlan", "tblDocsItemsExpensesTimeTablePersons",
          "tblVisualize_Highlight"})
        EXPECT_TRUE(m_db.TableExists(table)) << table;
}

} // namespace

// Runs every test once on SQLite and once on PostgreSQL, each instance named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, ActualCostSchemaTest, BothEngines(), EngineParamName);
