// On SQLite and on the throwaway PostgreSQL server.
#include "platform/AdoDatabase.h"
#include "common/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Adds a probe table to the scratch database m_db, with an identity key and text, integer, real
// and date columns. Each case starts with that table empty.
class AdoDatabaseTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        // The base may have skipped this engine or failed to open it, and creating the table then
        // would only add a second, misleading failure.
        if (IsSkipped() || HasFatalFailure())
            return;
        const CSqlDialect &d = m_db.Dialect();
        // Column types that differ between engines come from the dialect. [order] is bracketed
        // because it is an SQL keyword.
        ASSERT_TRUE(m_db.Execute("CREATE TABLE [tblProbe] ([id] " + d.ColumnTypeSql(SqlColumnType::Identity) +
                                 ", [name] TEXT NOT NULL, [order] INTEGER, [amount] " +
                                 d.ColumnTypeSql(SqlColumnType::Real) + ", [date_modified] " +
                                 d.ColumnTypeSql(SqlColumnType::DateTime) + ")"))
            << qPrintable(m_db.GetLastError());
    }
    void TearDown() override { m_db.Close(); }

    // Counts rows with a fresh recordset and returns -1 when the count query does not open; n also
    // starts at -1.
    int CountRows()
    {
        CADORecordset rs(&m_db);
        if (!rs.Open("SELECT COUNT(*) AS [n] FROM [tblProbe]", CADORecordset::openQuery))
            return -1;
        int n = -1;
        rs.GetFieldValue("n", n);
        return n;
    }
};

// Texts that need care in SQL: a quote, LIKE wildcards, non-Latin letters, statement-like text and
// the placeholder mark itself. Each must come back exactly as written.
const QString kAwkwardNames[] = {
    QStringLiteral("O'Brien"),
    QStringLiteral("100% tīrs_"),
    QStringLiteral("Ģirts Ķēniņš: ĀČĒĢĪĶĻŅŠŪŽ āčēģīķļņšūž"),
    QStringLiteral("x'); DROP TABLE tblProbe; --"),
    QStringLiteral("?"),
};

TEST_P(AdoDatabaseTest, AwkwardTextsRoundTripAsBoundValues)
{
    // Through the recordset's edit cycle and through a command.
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open("tblProbe", CADORecordset::openTable));
    // The two AddParameter calls create the slots that SetParameter later fills by index: 0 for
    // name and 1 for order.
    CADOCommand insert(&m_db, "INSERT INTO [tblProbe] ([name], [order]) VALUES (?, ?)");
    insert.AddParameter(QString());
    insert.AddParameter(0);
    int order = 0;
    // Each name is written twice. The recordset takes the even orders 0, 2, 4, 6 and 8, and the
    // command takes the odd ones 1, 3, 5, 7 and 9, so five names give the ten rows counted below.
    for (const QString &name : kAwkwardNames) {
        ASSERT_TRUE(rs.AddNew());
        ASSERT_TRUE(rs.SetFieldValue("name", name));
        ASSERT_TRUE(rs.SetFieldValue("order", order++));
        ASSERT_TRUE(rs.Update()) << qPrintable(rs.GetLastError());
        insert.SetParameter(0, name);
        insert.SetParameter(1, order++);
        ASSERT_TRUE(insert.Execute()) << qPrintable(insert.GetLastError());
        EXPECT_EQ(insert.GetRecordsAffected(), 1);
    }
    ASSERT_EQ(CountRows(), 10);

    for (const QString &name : kAwkwardNames) {
        CADORecordset found(&m_db);
        // The name is bound, so each lookup must find exactly its own two rows. ORDER BY [order]
        // puts the recordset's copy first.
        ASSERT_TRUE(
            found.Open("SELECT * FROM [tblProbe] WHERE [name]=? ORDER BY [order]", CADORecordset::openQuery, {name}));
        ASSERT_EQ(found.GetRecordCount(), 2) << qPrintable(name);
        QString read;
        // The upper-case field name must still resolve to the name column.
        ASSERT_TRUE(found.GetFieldValue("NAME", read));
        EXPECT_EQ(read, name);
    }
    // LIKE with the percent sign as data matches only the row that has it.
    CADORecordset like(&m_db);
    ASSERT_TRUE(like.Open("SELECT [name] FROM [tblProbe] WHERE [name] LIKE ?", CADORecordset::openQuery,
                          {QStringLiteral("100%")}));
    // Both copies of the 100% name match, and no other name starts with 100.
    EXPECT_EQ(like.GetRecordCount(), 2);
}

TEST_P(AdoDatabaseTest, RecordsetEditCycle)
{
    CADORecordset rs(&m_db);
    // The recordset is opened by table name alone. On the empty table it is both before the first
    // row and after the last.
    ASSERT_TRUE(rs.Open("tblProbe"));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(rs.GetTable(), "tblProbe");

    const QDateTime when(QDate(2010, 1, 1), QTime(18, 0, 0));
    int ids[3] = {};
    // Rows get orders 2, 1 and 0 and amounts 12.35, 24.70 and 37.05, so ordering by [order] later
    // reverses the insertion order.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rs.AddNew());
        EXPECT_FALSE(rs.IsEOF());
        ASSERT_TRUE(rs.SetFieldValue("name", QStringLiteral("row %1").arg(i)));
        ASSERT_TRUE(rs.SetFieldValue("order", 2 - i));
        ASSERT_TRUE(rs.SetFieldValue("amount", 12.35 * (i + 1)));
        ASSERT_TRUE(rs.SetFieldValue("date_modified", when));
        ASSERT_TRUE(rs.Update()) << qPrintable(rs.GetLastError());
        // After Update the recordset still stands on the new row, so the identity the engine
        // assigned can be read at once.
        ASSERT_TRUE(rs.GetFieldValue("id", ids[i]));
        EXPECT_GT(ids[i], 0);
    }
    EXPECT_LT(ids[0], ids[1]);
    // An added row reads back whole, typed values included.
    double amount = 0;
    ASSERT_TRUE(rs.GetFieldValue("amount", amount));
    EXPECT_DOUBLE_EQ(amount, 12.35 * 3);
    QDateTime read;
    ASSERT_TRUE(rs.GetFieldValue("date_modified", read));
    EXPECT_EQ(read, when);
    QString text;
    // Reading the real column into a string must give text that parses back to 37.05, the third
    // row's amount.
    ASSERT_TRUE(rs.GetFieldValue("amount", text));
    EXPECT_EQ(text.toDouble(), 37.05);
    // An unknown field is refused rather than ignored.
    EXPECT_FALSE(rs.SetFieldValue("no_such_field", 1));

    // Edit one row, empty a field of another, delete the third.
    CADORecordset ordered(&m_db);
    // Ordered by [order], the rows come as row 2, row 1, row 0.
    ASSERT_TRUE(ordered.Open("SELECT * FROM [tblProbe] ORDER BY [order]", CADORecordset::openQuery));
    ASSERT_EQ(ordered.GetRecordCount(), 3);
    ASSERT_TRUE(ordered.GetFieldValue("name", text));
    EXPECT_EQ(text, "row 2");
    ASSERT_TRUE(ordered.Edit());
    ASSERT_TRUE(ordered.SetFieldValue("name", QStringLiteral("renamed")));
    ASSERT_TRUE(ordered.MoveNext()); // stores the pending edit, as ADO does
    // No Edit precedes this. Setting a field on row 1 starts the change that Update stores.
    ASSERT_TRUE(ordered.SetFieldEmpty("amount"));
    ASSERT_TRUE(ordered.Update());
    EXPECT_TRUE(ordered.IsFieldNull("amount"));
    ASSERT_TRUE(ordered.MoveNext());
    // This deletes row 0, the last in this order. Moving on leaves the recordset at its end, where
    // field reads and writes fail.
    ASSERT_TRUE(ordered.Delete());
    ASSERT_TRUE(ordered.MoveNext());
    EXPECT_TRUE(ordered.IsEOF());
    EXPECT_FALSE(ordered.GetFieldValue("name", text));
    EXPECT_FALSE(ordered.SetFieldValue("name", QStringLiteral("x")));

    CADORecordset check(&m_db);
    ASSERT_TRUE(check.Open("SELECT * FROM [tblProbe] ORDER BY [order]", CADORecordset::openQuery));
    // Two rows remain: the renamed one at order 0, and row 1 with its amount empty.
    ASSERT_EQ(check.GetRecordCount(), 2);
    check.GetFieldValue("name", text);
    EXPECT_EQ(text, "renamed");
    ASSERT_TRUE(check.MoveNext());
    EXPECT_TRUE(check.IsFieldNull("amount"));
    EXPECT_FALSE(check.IsFieldNull("name"));
    ASSERT_TRUE(check.MoveNext());
    EXPECT_TRUE(check.IsEOF());
    ASSERT_TRUE(check.MoveFirst());
    EXPECT_FALSE(check.IsEOF());
    // Moving before the first row sets BOF, the mirror of the EOF check above.
    ASSERT_TRUE(check.MovePrevious());
    EXPECT_TRUE(check.IsBOF());

    // TOP works on both engines.
    CADORecordset top(&m_db);
    // The highest remaining order is row 1's 1, because row 0 with order 2 was deleted. The dbo.
    // prefix must be accepted as well.
    ASSERT_TRUE(top.Open("SELECT TOP 1 [name] FROM dbo.[tblProbe] ORDER BY [order] DESC", CADORecordset::openQuery));
    ASSERT_EQ(top.GetRecordCount(), 1);
    top.GetFieldValue("name", text);
    EXPECT_EQ(text, "row 1");
}

TEST_P(AdoDatabaseTest, OnlySingleTableRecordsetsCanBeEdited)
{
    // One row with order 1 is added for the aliased query to edit.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblProbe] ([name], [order]) VALUES (?, ?)", {QStringLiteral("a"), 1}));
    CADORecordset aliased(&m_db);
    // Neither the alias nor the dbo. prefix stops the recordset from finding its single base
    // table, so the row can be updated.
    ASSERT_TRUE(aliased.Open("SELECT E.* FROM dbo.[tblProbe] AS E WHERE E.[order]=?", CADORecordset::openQuery, {1}));
    EXPECT_EQ(aliased.GetTable(), "tblProbe");
    ASSERT_TRUE(aliased.SetFieldValue("order", 5));
    EXPECT_TRUE(aliased.Update());

    CADORecordset joined(&m_db);
    // A self-join has no single table behind it, so GetTable is empty and every change is refused.
    ASSERT_TRUE(joined.Open("SELECT E.* FROM [tblProbe] AS E LEFT OUTER JOIN [tblProbe] AS E1 ON E.[order]=E1.[id]",
                            CADORecordset::openQuery));
    EXPECT_TRUE(joined.GetTable().isEmpty());
    EXPECT_FALSE(joined.AddNew());
    EXPECT_FALSE(joined.Edit());
    EXPECT_FALSE(joined.Delete());

    CADORecordset bad(&m_db);
    // A query on a missing table fails and leaves the recordset at its end.
    EXPECT_FALSE(bad.Open("SELECT * FROM [tblMissing]", CADORecordset::openQuery));
    EXPECT_TRUE(bad.IsEOF());
    // A table name that carries a second statement is refused. The probe table still holds its one
    // row afterwards.
    EXPECT_FALSE(bad.Open("tblProbe; DROP TABLE tblProbe", CADORecordset::openTable));
    EXPECT_EQ(CountRows(), 1);
}

TEST_P(AdoDatabaseTest, FailedStatementLeavesNoHalfWrittenRows)
{
    // Inside one transaction come a row by recordset, a row by plain statement, and then a row
    // missing its required name.
    ASSERT_TRUE(m_db.BeginTransaction());
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open("tblProbe"));
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("name", QStringLiteral("first"));
    ASSERT_TRUE(rs.Update());
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblProbe] ([name]) VALUES (?)", {QStringLiteral("second")}));
    // name is NOT NULL: this one fails.
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("order", 3);
    EXPECT_FALSE(rs.Update());
    // SQLite would happily commit the first two; the layer refuses.
    EXPECT_FALSE(m_db.CommitTransaction());
    EXPECT_FALSE(m_db.InTransaction());
    // Both good rows are gone along with the failed one.
    EXPECT_EQ(CountRows(), 0);

    // The connection stays usable, and a clean transaction commits.
    ASSERT_TRUE(m_db.BeginTransaction());
    // Two begins need two commits. After both, the row is stored.
    ASSERT_TRUE(m_db.BeginTransaction());
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblProbe] ([name]) VALUES (?)", {QStringLiteral("kept")}));
    ASSERT_TRUE(m_db.CommitTransaction());
    ASSERT_TRUE(m_db.CommitTransaction());
    EXPECT_EQ(CountRows(), 1);

    // An explicit rollback drops everything since the begin.
    ASSERT_TRUE(m_db.BeginTransaction());
    ASSERT_TRUE(m_db.Execute("DELETE FROM [tblProbe]"));
    ASSERT_TRUE(m_db.RollbackTransaction());
    EXPECT_EQ(CountRows(), 1);
}

TEST_P(AdoDatabaseTest, CommandReturnsNewIdsAndSurvivesStatementCacheTurnover)
{
    // The dialect adds the engine's way of returning the new identity, and GetResult yields it
    // after Execute.
    CADOCommand insert(&m_db, m_db.Dialect().InsertReturningId("tblProbe", {"name"}));
    insert.AddParameter(QStringLiteral("a"));
    ASSERT_TRUE(insert.Execute()) << qPrintable(insert.GetLastError());
    const qlonglong first = insert.GetResult().toLongLong();
    EXPECT_GT(first, 0);
    // Many one-off prepared statements push the command's out of the cache.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(
            m_db.Execute(QString(i, u' ') + QStringLiteral("UPDATE [tblProbe] SET [order]=? WHERE [id]=?"), {i, -1}));
    // Each of the 300 texts has a different count of leading spaces, so none repeats. The UPDATE
    // matches no row because no id is -1. The command must still run after them, and its second id
    // follows the first by one.
    insert.SetParameter(0, QStringLiteral("b"));
    ASSERT_TRUE(insert.Execute()) << qPrintable(insert.GetLastError());
    EXPECT_EQ(insert.GetResult().toLongLong(), first + 1);
    EXPECT_EQ(CountRows(), 2);

    // A statement on a missing table fails at Execute and leaves its reason in GetLastError.
    CADOCommand broken(&m_db, "UPDATE [tblMissing] SET [x]=?");
    broken.AddParameter(1);
    EXPECT_FALSE(broken.Execute());
    EXPECT_FALSE(broken.GetLastError().isEmpty());
}

} // namespace

// Runs each AdoDatabaseTest case for every engine BothEngines() yields, naming each run with
// EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, AdoDatabaseTest, BothEngines(), EngineParamName);

// A PostgreSQL server of the test's own, listening only on a socket in a
// folder of its own: the shared throwaway server serves tests that run at
// the same time, which a restart would cut off.
class CPrivatePostgres
{
public:
    // Picks the newest installed server, makes the folder private and starts a fresh cluster in
    // it. On any failure m_error says why and m_running stays false.
    CPrivatePostgres()
    {
        // Version folders sort by number, not as text. With 9 and 16 installed, text order would
        // end at 9, while numeric order ends at 16, which is the one used.
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        if (versions.isEmpty()) {
            m_error = QStringLiteral("no PostgreSQL server binaries");
            return;
        }
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("no folder");
            return;
        }
        // Only the owner may enter the folder that holds the data, the log and the socket.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // When running as root, the folder is given to the postgres user, because Run starts the
        // tools as that user.
        if (geteuid() == 0) {
            const passwd *postgres = getpwnam("postgres");
            if (!postgres ||
                chown(QFile::encodeName(m_dir.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
                m_error = QStringLiteral("the folder cannot be given to the postgres user");
                return;
            }
        }
        // initdb creates a cluster whose superuser is velm with trust login. pg_ctl then starts
        // it, waiting up to 30 seconds, with TCP listening off, the socket in the folder on port
        // 5432, and fsync off. pg_ctl runs only if initdb succeeded.
        m_running =
            Run(QStringLiteral("initdb"), {QStringLiteral("-D"), Data(), QStringLiteral("-U"), QStringLiteral("velm"),
                                           QStringLiteral("-A"), QStringLiteral("trust")}) &&
            Run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), Data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"),
                 QStringLiteral("-c listen_addresses='' -k %1 -p 5432 -c fsync=off").arg(m_dir.path()),
                 QStringLiteral("start")});
    }
    // Stops the server at once in immediate mode. The temporary folder, destroyed after this body,
    // then takes the cluster with it.
    ~CPrivatePostgres()
    {
        if (m_running)
            Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), Data(), QStringLiteral("-w"), QStringLiteral("-m"),
                                           QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    // Each object owns one running server and its folder, which a copy would stop and remove a
    // second time.
    CPrivatePostgres(const CPrivatePostgres &) = delete;
    CPrivatePostgres &operator=(const CPrivatePostgres &) = delete;

    bool IsRunning() const { return m_running; }
    QString Error() const { return m_error; }
    QString ConnectionString() const
    {
        // The host is the folder path, which sends the connection to the socket in that folder.
        return QStringLiteral("driver=postgresql;host=%1;port=5432;user=velm;dbname=postgres").arg(m_dir.path());
    }
    // As an administrator restarts it: every connection is cut.
    bool Restart()
    {
        // Fast restart cuts every open connection, then waits up to 30 seconds for the server to
        // take new ones.
        return Run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), Data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-m"),
                    QStringLiteral("fast"), QStringLiteral("restart")});
    }

private:
    QString Data() const { return m_dir.filePath(QStringLiteral("data")); }
    // As the postgres user when the tests run as root, as the servers must.
    bool Run(const QString &tool, const QStringList &args)
    {
        QProcess process;
        // Output and errors share one channel, so a failure message holds both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                                 QStringLiteral("--"), m_bin + tool} +
                                                         args);
        else
            process.start(m_bin + tool, args);
        // Success needs the tool to finish within 60 seconds, exit normally and return 0. A
        // timeout counts as failure.
        const bool ok =
            process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!ok)
            m_error = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return ok;
    }

    QString m_bin;
    // XXXXXX becomes a unique suffix. The folder is created with the object and removed when the
    // object goes.
    QTemporaryDir m_dir{QStringLiteral("/tmp/velm-pg-own-XXXXXX")};
    // True only after initdb and start both succeeded, and only then does the destructor stop the
    // server.
    bool m_running = false;
    QString m_error;
};

// The connection of a server that restarts.
class AdoReconnectTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    void SetUp() override
    {
        // Skipped when the shared PostgreSQL settings are absent, even though the test starts a
        // server of its own.
        if (!PgAvailable())
            GTEST_SKIP() << "PostgreSQL is not available (VELM_TEST_PG_HOST unset)";
    }

    // Reads all ids in ascending order. A failed open is reported as a non-fatal failure.
    static QList<int> Ids(CADODatabase &db)
    {
        QList<int> ids;
        CADORecordset rs(&db);
        EXPECT_TRUE(rs.Open("SELECT [id] FROM [tblProbe] ORDER BY [id]", CADORecordset::openQuery))
            << qPrintable(rs.GetLastError());
        for (; !rs.IsEOF(); rs.MoveNext()) {
            int id = 0;
            rs.GetFieldValue("id", id);
            ids << id;
        }
        return ids;
    }
};

TEST_P(AdoReconnectTest, ARestartedServerIsUsedAgainAndNoTransactionReplayed)
{
    CPrivatePostgres server;
    ASSERT_TRUE(server.IsRunning()) << qPrintable(server.Error());
    CADODatabase db;
    ASSERT_TRUE(db.Open(server.ConnectionString())) << qPrintable(db.GetLastError());
    ASSERT_TRUE(db.Execute("CREATE TABLE [tblProbe] ([id] INTEGER NOT NULL, [name] TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO [tblProbe] ([id], [name]) VALUES (?, ?)");
    // The command is prepared before any restart and must still run after one.
    CADOCommand command(&db, insert);
    command.AddParameter(1);
    command.AddParameter(QStringLiteral("pirms"));
    ASSERT_TRUE(command.Execute()) << qPrintable(command.GetLastError());

    // The write that meets the cut connection fails and says so; the next
    // one, and the command prepared before, go through again.
    ASSERT_TRUE(server.Restart()) << qPrintable(server.Error());
    // Row 2 meets the cut connection and fails, then row 3 goes through on a new one.
    EXPECT_FALSE(db.Execute(insert, {2, QStringLiteral("pārtraukts")}));
    EXPECT_FALSE(db.GetLastError().isEmpty());
    EXPECT_TRUE(db.Execute(insert, {3, QStringLiteral("pēc")})) << qPrintable(db.GetLastError());
    // Only the id changes, so row 4 reuses the name bound for row 1.
    command.SetParameter(0, 4);
    EXPECT_TRUE(command.Execute()) << qPrintable(command.GetLastError());

    // A transaction under way when the server restarts is lost whole: its
    // later statements do not run on a new connection outside it.
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.Execute(insert, {5, QStringLiteral("darījumā")}));
    ASSERT_TRUE(server.Restart()) << qPrintable(server.Error());
    // Rows 6 and 7 fail rather than run outside the lost transaction, and the commit fails too.
    EXPECT_FALSE(db.Execute(insert, {6, QStringLiteral("darījumā")}));
    EXPECT_FALSE(db.Execute(insert, {7, QStringLiteral("darījumā")}));
    EXPECT_FALSE(db.CommitTransaction());
    EXPECT_FALSE(db.InTransaction());
    EXPECT_TRUE(db.Execute(insert, {8, QStringLiteral("pēc darījuma")})) << qPrintable(db.GetLastError());
    // Row 2 failed, row 5 was lost with its transaction, and rows 6 and 7 never ran, which leaves
    // 1, 3, 4 and 8.
    EXPECT_EQ(Ids(db), (QList<int>{1, 3, 4, 8}));
}

// Only PostgreSQL, the engine whose server this test can restart.
INSTANTIATE_TEST_SUITE_P(Engine, AdoReconnectTest, ::testing::Values(SqlEngine::PostgreSQL), EngineParamName);
