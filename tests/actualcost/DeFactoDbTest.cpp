// The statement forms and procedures of the actual-cost module, on both engines.
#include "actualcost/DeFactoDb.h"
#include "ActualCostTestSupport.h"
#include "actualcost/DeFactoConnection.h"
#include "actualcost/Procedures.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QDate>
#include <QFile>

namespace {

using DeFactoDbTest = ActualCostDbTest;

// Counts the days from 30 December 1899 to the given date, the serial form the tests write into
// the [date] column: Day(1899, 12, 31) is 1 and Day(1900, 1, 1) is 2.
int Day(int year, int month, int day)
{
    return int(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Checks that DfUpsert finds a live row by its key columns (doc_id, period) and updates it in
// place, and that a soft-deleted row is no longer matched, so the same key gets a fresh row.
TEST_P(DeFactoDbTest, UpsertKeepsOneLiveRowPerKey)
{
    // A positive id means the row was written. On failure the assertion prints the driver's last
    // error text.
    const qint64 first = DfUpsert(&m_db, "tblIepirkumiPeriods", {{"doc_id", 3}, {"period", 1}}, {{"locked", 0}});
    ASSERT_GT(first, 0) << qPrintable(m_db.GetLastError());
    // The same key with a new value returns the first id and updates [locked] to 1, so the table
    // still holds one row.
    const qint64 again = DfUpsert(&m_db, "tblIepirkumiPeriods", {{"doc_id", 3}, {"period", 1}}, {{"locked", 1}});
    EXPECT_EQ(again, first);
    EXPECT_EQ(Count("tblIepirkumiPeriods"), 1);
    EXPECT_EQ(Field("SELECT [locked] FROM [tblIepirkumiPeriods]", {}, "locked").toInt(), 1);
    // Another key, and a soft-deleted row that no longer counts.
    EXPECT_NE(DfUpsert(&m_db, "tblIepirkumiPeriods", {{"doc_id", 3}, {"period", 2}}, {{"locked", 1}}), first);
    // After the soft delete the row stays in the table, only marked [deleted].
    ASSERT_TRUE(DfSoftDelete(&m_db, "tblIepirkumiPeriods", {{"doc_id", 3}, {"period", 1}}));
    // The deleted row is not reused: the key gets a new, higher id, so the table holds three rows,
    // of which two are live (period 2 and the revived period 1).
    const qint64 revived = DfUpsert(&m_db, "tblIepirkumiPeriods", {{"doc_id", 3}, {"period", 1}}, {{"locked", 0}});
    EXPECT_GT(revived, first);
    EXPECT_EQ(Count("tblIepirkumiPeriods", "[deleted]=0"), 2);
    // The soft-deleted row is stamped with the current network user name and a deletion date.
    EXPECT_EQ(
        Field("SELECT [deleted_user] FROM [tblIepirkumiPeriods] WHERE [id]=?", {first}, "deleted_user").toString(),
        g_Settings.GetNetUserName());
    EXPECT_FALSE(
        Field("SELECT [deleted_date] FROM [tblIepirkumiPeriods] WHERE [id]=?", {first}, "deleted_date").isNull());
}

// Checks that values travel as bound parameters and not as SQL text. Texts with a quote, non-Latin
// letters, 2000 characters and an SQL fragment all come back unchanged. The inserts are stamped
// with the user.
TEST_P(DeFactoDbTest, TextsRoundTripAndNamesAreChecked)
{
    // 2000 copies of one non-ASCII letter, compared whole on the way back, so nothing is cut or
    // recoded.
    const QString long2000(2000, QChar(0x0101));
    for (const QString &text :
         {QStringLiteral("O'Brien"), QStringLiteral("ā ж"), long2000, QStringLiteral("x'); DROP TABLE tblPPR; --")}) {
        const qint64 id = DfInsert(&m_db, "tblPPR_Materials", {{"name", text}});
        ASSERT_GT(id, 0) << qPrintable(m_db.GetLastError());
        EXPECT_EQ(Field("SELECT [name] FROM [tblPPR_Materials] WHERE [id]=?", {id}, "name").toString(), text);
        // DfInsert sets [added_user] itself; the caller passes only [name].
        EXPECT_EQ(Field("SELECT [added_user] FROM [tblPPR_Materials] WHERE [id]=?", {id}, "added_user").toString(),
                  g_Settings.GetNetUserName());
    }
    // The stored "DROP TABLE tblPPR" text ran as data only: the table is still there.
    EXPECT_TRUE(m_db.TableExists("tblPPR"));
    // Names outside the schema never reach a statement.
    EXPECT_EQ(DfInsert(&m_db, "tblPPR_Materials", {{"name; DROP", QStringLiteral("x")}}), 0);
    EXPECT_EQ(DfInsert(&m_db, "tblNothing", {{"name", QStringLiteral("x")}}), 0);
    // A column name carrying an SQL fragment is refused. An empty key set (next line) is refused
    // too, so neither delete runs.
    EXPECT_FALSE(DfSoftDelete(&m_db, "tblPPR_Materials", {{"id) OR (1=1", 1}}));
    EXPECT_FALSE(DfSoftDelete(&m_db, "tblPPR_Materials", {}));
    // Four live rows, one per loop text: none of the refused calls added or deleted a row.
    EXPECT_EQ(Count("tblPPR_Materials", "[deleted]=0"), 4);
}

TEST_P(DeFactoDbTest, FailedUpsertLeavesNothing)
{
    // The second value names a column that does not exist in the table:
    // refused before any statement.
    EXPECT_EQ(DfUpsert(&m_db, "tblIepirkumiPeriods", {{"doc_id", 1}, {"period", 0}}, {{"lockedx", 1}}), 0);
    EXPECT_EQ(Count("tblIepirkumiPeriods"), 0);
    // No transaction is left open after the refused upsert.
    EXPECT_FALSE(m_db.InTransaction());
}

// Checks that spDF_PPR_Years and spDF_PPR_Months return the distinct years and months of live
// tblPPR lines in ascending order, narrowed by their parameters. It also checks that unknown
// procedures or wrong parameter counts are refused.
TEST_P(DeFactoDbTest, YearsAndMonthsOfLiveLines)
{
    // Fixture lines: doc 1 has two March lines and one November line in 2025, doc 2 has a January
    // 2026 line, and a deleted doc 2 line falls in June 2024.
    const struct
    {
        int doc, date, expenses, deleted;
    } lines[] = {
        {1, Day(2025, 3, 4), 10, 0},  {1, Day(2025, 3, 30), 11, 0}, {1, Day(2025, 11, 2), 10, 0},
        {2, Day(2026, 1, 15), 10, 0}, {2, Day(2024, 6, 1), 10, 1},
    };
    for (const auto &l : lines)
        ASSERT_TRUE(
            m_db.Execute("INSERT INTO [tblPPR] ([doc_id], [date], [expenses_id], [deleted]) VALUES (?, ?, ?, ?)",
                         {l.doc, l.date, l.expenses, l.deleted}));
    // Gathers one named integer column of every result row, in row order.
    const auto column = [](const CDfRows &rows, const QString &name) {
        QList<int> values;
        for (int i = 0; i < rows.RowCount(); ++i)
            values << rows.Int(i, name);
        return values;
    };
    CDfRows rows;
    // With both parameters -1 the three 2025 lines give one 2025, and the only 2024 line is
    // deleted.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spDF_PPR_Years", {-1, -1}, rows));
    EXPECT_EQ(column(rows, "PPR_Year"), (QList<int>{2025, 2026})) << "the deleted 2024 line is not counted";
    // A first parameter of 2 leaves only doc 2's live line, in 2026.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spDF_PPR_Years", {2, -1}, rows));
    EXPECT_EQ(column(rows, "PPR_Year"), QList<int>{2026});
    // The two March lines collapse into one month 3.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spDF_PPR_Months", {2025, -1, -1}, rows));
    EXPECT_EQ(column(rows, "PPR_Month"), (QList<int>{3, 11}));
    // Of the 2025 lines only the 30 March one has expenses_id 11, so only month 3 remains.
    ASSERT_TRUE(DfCallProcedure(&m_db, "spDF_PPR_Months", {2025, 1, 11}, rows));
    EXPECT_EQ(column(rows, "PPR_Month"), QList<int>{3});
    // Unknown names and wrong parameter counts do not run.
    EXPECT_FALSE(DfCallProcedure(&m_db, "spDF_Nothing", {}, rows));
    // spDF_PPR_Years takes two parameters, so a single one is refused.
    EXPECT_FALSE(DfCallProcedure(&m_db, "spDF_PPR_Years", {-1}, rows));
    EXPECT_TRUE(DfProcedures().contains("spDF_PPR_Months"));
}

} // namespace

// Runs every DeFactoDbTest case once for each engine from BothEngines(), named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, DeFactoDbTest, BothEngines(), EngineParamName);

// Without a database main source the module opens its own SQLite file, as
// the setting names it, brought to the schema.
TEST(DeFactoConnection, OpensTheModulesOwnDatabase)
{
    const QString folder = MakeTestDir(QStringLiteral("defacto"));
    const QString file = folder + QStringLiteral("/costs.sqlite");
    // Points the module's connection setting at a SQLite file in a fresh test folder.
    ScopedProfileValue setting(QStringLiteral("de_facto_connection"), QStringLiteral("driver=sqlite;database=") + file);
    // With no main sources the module must fall back to its own connection setting.
    g_Settings.RemoveAllSources();
    // Drops any cached connection so the next call reads the setting anew.
    ResetDeFactoConnection();
    CADODatabase *db = DeFactoConnection();
    ASSERT_NE(db, nullptr) << qPrintable(DeFactoConnectionError());
    // A second call returns the cached pointer instead of opening again.
    EXPECT_EQ(DeFactoConnection(), db) << "opened once";
    EXPECT_TRUE(QFile::exists(file));
    // A newly created file is brought to the current schema version.
    EXPECT_EQ(DatabaseSchemaVersion(*db), kSchemaVersion);
    // Reset before changing the setting; otherwise the cached connection would still be returned.
    ResetDeFactoConnection();

    ScopedProfileValue bad(QStringLiteral("de_facto_connection"),
                           QStringLiteral("driver=sqlite;database=") + folder + QStringLiteral("/missing/x.sqlite"));
    // The file's folder does not exist, so opening fails with null and a non-empty error text.
    EXPECT_EQ(DeFactoConnection(), nullptr);
    EXPECT_FALSE(DeFactoConnectionError().isEmpty());
    ResetDeFactoConnection();
}

// Whether the module is offered is decided without opening its database: a
// SQLite file while its folder exists (the file stays unmade), a server
// until a connection to it failed, nothing that does not parse.
TEST(DeFactoConnection, OfferedWithoutOpeningTheDatabase)
{
    const QString folder = MakeTestDir(QStringLiteral("defacto-offered"));
    const QString file = folder + QStringLiteral("/costs.sqlite");
    // Removes any earlier file so the check after the loop proves that asking never created it.
    QFile::remove(file);
    g_Settings.RemoveAllSources();
    // Nothing listens on port 1: a connection is refused at once.
    const QString server = QStringLiteral("driver=postgresql;host=127.0.0.1;port=1;dbname=velm;user=nobody");
    const struct
    {
        const char *name;
        QString connection;
        bool offered;
    } cases[] = {
        {"a file in a folder", QStringLiteral("driver=sqlite;database=") + file, true},
        {"a missing folder", QStringLiteral("driver=sqlite;database=") + folder + QStringLiteral("/missing/x.sqlite"),
         false},
        {"a server", server, true},
        {"an unknown driver", QStringLiteral("driver=nothing;database=") + file, false},
    };
    // Each case resets the cached state before asking, so no case sees an earlier one's result.
    for (const auto &c : cases) {
        ScopedProfileValue setting(QStringLiteral("de_facto_connection"), c.connection);
        ResetDeFactoConnection();
        EXPECT_EQ(DeFactoConnectionOffered(), c.offered) << c.name;
    }
    // None of the offered checks opened SQLite, or the file would now exist.
    EXPECT_FALSE(QFile::exists(file)) << "the database was opened";

    ScopedProfileValue setting(QStringLiteral("de_facto_connection"), server);
    ResetDeFactoConnection();
    // A real connection attempt to the refused port fails.
    EXPECT_EQ(DeFactoConnection(), nullptr);
    // Once it has failed, the server is no longer offered until the next reset.
    EXPECT_FALSE(DeFactoConnectionOffered()) << "the server just failed";
    // Clears the remembered failure before the next test.
    ResetDeFactoConnection();
}

// CScriptedMessages captures message boxes, so showing the delete failure records exactly one box
// with its text.
TEST(DeFactoConnection, FailuresShowTheirMessage)
{
    CScriptedMessages messages;
    DfShowFailure(DfFailure::Delete);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Nesekmīga dzēšana no datu bāzes!"));
}
