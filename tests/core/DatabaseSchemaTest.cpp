// On SQLite and on the throwaway PostgreSQL server.
#include "core/DatabaseSchema.h"
#include "common/TestDatabase.h"
#include "platform/AdoDatabase.h"

#include <gtest/gtest.h>

namespace {

using DatabaseSchemaTest = ScratchDatabaseTest;

TEST_P(DatabaseSchemaTest, CreatesTablesOnceAndTheirQueriesRun)
{
    // A fresh scratch database has no schema yet, so the version reads 0 before EnsureSchema runs.
    EXPECT_EQ(DatabaseSchemaVersion(m_db), 0);
    QString error;
    ASSERT_TRUE(EnsureSchema(m_db, &error)) << qPrintable(error);
    EXPECT_EQ(DatabaseSchemaVersion(m_db), kSchemaVersion);
    // A second call on an up-to-date database must succeed too, so EnsureSchema can run on every
    // start.
    ASSERT_TRUE(EnsureSchema(m_db, &error)) << qPrintable(error);
    for (const char *table : {"tblExpenses", "tblExpensesPrices", "tblNorms", "tblNormsExpenses", "tblClxType",
                              "tblAdmin", "tblCustomers", "tblEmployees"})
        EXPECT_TRUE(m_db.TableExists(table)) << table;

    // A classifier folder with a resource and a price, written through the layer.
    CADORecordset expenses(&m_db);
    ASSERT_TRUE(expenses.Open("tblExpenses"));
    ASSERT_TRUE(expenses.AddNew());
    expenses.SetFieldValue("name", QStringLiteral("Būvstrādnieks"));
    expenses.SetFieldValue("category", 1);
    expenses.SetFieldValue("clx", 1);
    expenses.SetFieldValue("type", 32);
    expenses.SetFieldValue("code_KQN_global", 4711);
    // The id is read only after Update succeeds, once the row is written and its identity value
    // assigned.
    ASSERT_TRUE(expenses.Update()) << qPrintable(expenses.GetLastError());
    int folder = 0;
    ASSERT_TRUE(expenses.GetFieldValue("id", folder));
    // Defaults of the standard columns come from the database.
    int deleted = -1;
    ASSERT_TRUE(expenses.GetFieldValue("deleted", deleted));
    EXPECT_EQ(deleted, 0);
    QDateTime added;
    ASSERT_TRUE(expenses.GetFieldValue("added_date", added));
    // The server's clock zone may differ from ours.
    ASSERT_TRUE(added.isValid());
    // The tolerance is 14 * 3600 = 50400 seconds either way.
    EXPECT_LE(std::abs(added.secsTo(QDateTime::currentDateTime())), 14 * 3600);

    ASSERT_TRUE(m_db.Execute("INSERT INTO dbo.[tblExpensesPrices] ([parent_id], [order], [amount]) VALUES (?, ?, ?)",
                             {folder, 0, 7.5}));
    // No type is given here, yet the tblAdmin query below filters on type 0 and expects one row,
    // so the column's default has to be 0.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblAdmin] ([value], [added_user]) VALUES (?, ?)",
                             {QStringLiteral("<data_file version='1.0'/>"), QStringLiteral("master")}));
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblNorms] ([name], [user], [order]) VALUES (?, ?, ?)",
                             {QStringLiteral("Sava norma"), QStringLiteral("master"), 0}));

    // Statements of the catalogue code, in their own form.
    struct Query
    {
        const char *sql;
        QVariantList params;
        int rows;
    } queries[] = {
        {"SELECT E.* FROM dbo.[tblExpenses] AS E LEFT OUTER JOIN dbo.[tblExpenses] AS E1 ON E.parent_id=E1.id "
         "WHERE E.[category]=1 AND E.[clx]=1 AND E.[type]=? AND (E1.[clx] IS NULL OR E1.[clx]=0) AND "
         "(E.[subitem_aux]=0 OR E.[subitem_aux] IS NULL)",
         {32},
         1},
        {"SELECT * FROM [tblExpenses] WHERE [code_KQN_global]=?", {4711}, 1},
        {"SELECT * FROM [tblExpensesPrices] WHERE [parent_id]=? ORDER BY [order]", {folder}, 1},
        {"SELECT TOP 1 [value] FROM dbo.tblAdmin WHERE [type]=0 ORDER BY [added_date] DESC", {}, 1},
        {"SELECT * FROM [tblNorms] WHERE ([parent_id] IS NULL) AND [user]=? ORDER BY [order]",
         {QStringLiteral("master")},
         1},
        {"SELECT * FROM [tblNorms] WHERE ([parent_id] IS NULL) AND [user] IS NULL ORDER BY [order]", {}, 0},
        {"SELECT * FROM [tblClxType] WHERE [type]=? AND [subitem_aux]=1 ORDER BY [order]", {128}, 0},
    };
    // The bracketed names, dbo. prefixes and TOP 1 must run on both engines as written. In the
    // first query the folder has no parent, so the joined E1 columns are NULL and E1.clx IS NULL
    // matches; subitem_aux was never set, so its NULL passes too, giving 1 row.
    for (const Query &q : queries) {
        CADORecordset rs(&m_db);
        ASSERT_TRUE(rs.Open(QString::fromUtf8(q.sql), CADORecordset::openQuery, q.params))
            << q.sql << ": " << qPrintable(rs.GetLastError());
        // Expected counts: 1 norm whose user is master, 0 for the same query with a NULL user, and
        // 0 from tblClxType, where nothing was written.
        EXPECT_EQ(rs.GetRecordCount(), q.rows) << q.sql;
    }
}

TEST_P(DatabaseSchemaTest, UpgradesOlderDatabasesAndRefusesNewerOnes)
{
    // A database of an older version: the employees table without sertif.
    ASSERT_TRUE(m_db.Execute("CREATE TABLE [tblEmployees] ([id] " +
                             m_db.Dialect().ColumnTypeSql(SqlColumnType::Identity) + ", [name] TEXT)"));
    // The row put into the old table must survive the upgrade: exactly one row is read back
    // afterwards.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblEmployees] ([name]) VALUES (?)", {QStringLiteral("Jānis")}));
    QString error;
    // EnsureSchema adds the missing sertif and deleted columns to the existing table, keeping its
    // row.
    ASSERT_TRUE(EnsureSchema(m_db, &error)) << qPrintable(error);
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open("SELECT * FROM [tblEmployees]", CADORecordset::openQuery));
    ASSERT_EQ(rs.GetRecordCount(), 1);
    EXPECT_TRUE(rs.HasField("sertif"));
    EXPECT_TRUE(rs.HasField("deleted"));
    // The added column is writable through the recordset on the old row.
    ASSERT_TRUE(rs.SetFieldValue("sertif", QStringLiteral("S-1")));
    EXPECT_TRUE(rs.Update());

    // A version row above kSchemaVersion marks the database as newer than this code; EnsureSchema
    // then returns false with an error that says so.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblSchemaVersion] ([version]) VALUES (?)", {kSchemaVersion + 1}));
    EXPECT_FALSE(EnsureSchema(m_db, &error));
    EXPECT_TRUE(error.contains("newer")) << qPrintable(error);
}

} // namespace

// Runs every test above once for each engine that BothEngines yields, with test names made by
// EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, DatabaseSchemaTest, BothEngines(), EngineParamName);
