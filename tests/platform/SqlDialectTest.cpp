/*
 * Checks how the bracketed statement form is translated into SQLite and PostgreSQL text, which
 * inputs the translation must refuse, name quoting, and the builder for inserts that return the
 * new id. It then checks the parsing of connection descriptions. Each case translates the same
 * input for both engines. The outputs differ only where PostgreSQL lower-cases bracketed names and
 * in the current-time function.
 */
#include "platform/SqlDialect.h"
#include "platform/AdoDatabase.h"

#include <gtest/gtest.h>

TEST(SqlDialect, TranslatesTheSystemsStatementForm)
{
    struct Case
    {
        const char *sql;
        const char *sqlite;
        const char *postgres;
    } cases[] = {
        {"SELECT * FROM [tblExpenses] WHERE [type]=? AND ([subitem_aux]=0 OR [subitem_aux] IS NULL) ORDER BY [order]",
         R"(SELECT * FROM "tblExpenses" WHERE "type"=? AND ("subitem_aux"=0 OR "subitem_aux" IS NULL) ORDER BY "order")",
         R"(SELECT * FROM "tblexpenses" WHERE "type"=? AND ("subitem_aux"=0 OR "subitem_aux" IS NULL) ORDER BY "order")"},
        {"SELECT TOP 1 [value] FROM dbo.tblAdmin WHERE [type]=0 ORDER BY [added_date] DESC;",
         R"(SELECT "value" FROM tblAdmin WHERE "type"=0 ORDER BY "added_date" DESC LIMIT 1)",
         R"(SELECT "value" FROM tblAdmin WHERE "type"=0 ORDER BY "added_date" DESC LIMIT 1)"},
        {"SELECT DISTINCT TOP (5) E.[code_KQN_global] FROM dbo.[tblExpenses] AS E",
         R"(SELECT DISTINCT E."code_KQN_global" FROM "tblExpenses" AS E LIMIT 5)",
         R"(SELECT DISTINCT E."code_kqn_global" FROM "tblexpenses" AS E LIMIT 5)"},
        // Literals and quoted names pass untouched; N'' loses its prefix.
        {"UPDATE [t] SET [a]=N'[x] dbo.y TOP 3 GETDATE()', [b]=GETDATE( ) WHERE \"Q\"='it''s'",
         R"(UPDATE "t" SET "a"='[x] dbo.y TOP 3 GETDATE()', "b"=datetime('now', 'localtime') WHERE "Q"='it''s')",
         R"(UPDATE "t" SET "a"='[x] dbo.y TOP 3 GETDATE()', "b"=LOCALTIMESTAMP(0) WHERE "Q"='it''s')"},
        {"SELECT [a] FROM t WHERE [name]=N'Ģirts' OR [code]=n'x' OR [c]=?",
         R"(SELECT "a" FROM t WHERE "name"='Ģirts' OR "code"='x' OR "c"=?)",
         R"(SELECT "a" FROM t WHERE "name"='Ģirts' OR "code"='x' OR "c"=?)"},
    };
    // Brackets become double quotes. PostgreSQL lower-cases bracketed names, so tblExpenses
    // becomes tblexpenses, while unbracketed names stay as written. TOP n or TOP (n) moves to a
    // LIMIT at the end, dbo. and a trailing semicolon are dropped, and GETDATE() becomes each
    // engine's local time.
    const CSqlDialect sqlite(SqlEngine::SQLite), pg(SqlEngine::PostgreSQL);
    for (const Case &c : cases) {
        QString out;
        ASSERT_TRUE(sqlite.Translate(QString::fromUtf8(c.sql), out)) << c.sql;
        EXPECT_EQ(out.toStdString(), c.sqlite);
        ASSERT_TRUE(pg.Translate(QString::fromUtf8(c.sql), out)) << c.sql;
        EXPECT_EQ(out.toStdString(), c.postgres);
    }
}

TEST(SqlDialect, RefusesWhatItCannotTranslateSafely)
{
    const CSqlDialect d(SqlEngine::PostgreSQL);
    // Refused are a second statement, TOP inside a subquery, a bracketed name with a space, an
    // unclosed bracket or literal, and TOP without a number. Each refusal must carry a reason.
    for (const char *sql : {"DELETE FROM t; DROP TABLE u", "SELECT * FROM t WHERE id IN (SELECT TOP 1 id FROM u)",
                            "SELECT * FROM [t x]", "SELECT * FROM [t", "SELECT 'open", "SELECT TOP x FROM t"}) {
        QString out, error;
        EXPECT_FALSE(d.Translate(QString::fromUtf8(sql), out, &error)) << sql;
        EXPECT_FALSE(error.isEmpty()) << sql;
    }
    // Names that are not plain identifiers quote to an empty string.
    EXPECT_TRUE(d.QuoteName("a-b").isEmpty());
    EXPECT_TRUE(d.QuoteName("a\"b").isEmpty());
    EXPECT_TRUE(d.QuoteName("1a").isEmpty());
    // The PostgreSQL form lower-cases the table, gives one ? per column and returns the id column.
    EXPECT_EQ(d.InsertReturningId("tblExpenses", {"name", "order"}).toStdString(),
              R"(INSERT INTO "tblexpenses" ("name", "order") VALUES (?, ?) RETURNING "id")");
    // A table name that is not an identifier yields no statement.
    EXPECT_TRUE(d.InsertReturningId("tbl;x", {"name"}).isEmpty());
}

TEST(ConnectionInfo, ParsesDescriptionsAndRefusesPasswords)
{
    CConnectionInfo info;
    // Keys match in any case, spaces after semicolons are dropped, and a quoted value may hold a
    // semicolon.
    ASSERT_TRUE(info.Parse(R"(Driver=PostgreSQL; Host=db.local; Port=5433; DbName=velm; User ID="anna; b")"));
    EXPECT_EQ(info.engine, SqlEngine::PostgreSQL);
    EXPECT_EQ(info.host, "db.local");
    EXPECT_EQ(info.port, 5433);
    EXPECT_EQ(info.database, "velm");
    EXPECT_EQ(info.user, "anna; b");
    // The canonical form reads back the same.
    CConnectionInfo again;
    // ToString must quote the user again so that Parse reads back the same values.
    ASSERT_TRUE(again.Parse(info.ToString())) << qPrintable(info.ToString());
    EXPECT_EQ(again.user, "anna; b");
    EXPECT_EQ(again.port, 5433);

    // A SQLite description needs only the database path, with its spaces kept.
    ASSERT_TRUE(info.Parse("driver=sqlite;database=/tmp/a b/velm.sqlite"));
    EXPECT_EQ(info.engine, SqlEngine::SQLite);
    EXPECT_EQ(info.database, "/tmp/a b/velm.sqlite");

    struct Bad
    {
        const char *text;
    } bad[] = {{"driver=postgresql;host=h;password=Secr3t"},
               {"driver=postgresql;host=h;PWD=Secr3t"},
               {"driver=oracle;database=x"},
               {"driver=sqlite"},
               {"driver=postgresql;port=99999"},
               {"driver=sqlite;database=x;colour=blue"},
               {"driver=sqlite;database=\"x"}};
    // Refused are either password key, an unknown driver, SQLite without a database, port 99999,
    // an unknown key and an unclosed quote. The error must never repeat the secret.
    for (const Bad &b : bad) {
        QString error;
        EXPECT_FALSE(info.Parse(QString::fromUtf8(b.text), &error)) << b.text;
        EXPECT_FALSE(error.contains("Secr3t")) << qPrintable(error);
    }

    // Opening with a password in the description fails without showing it.
    CADODatabase db;
    // Open fails by the same rule, leaves the database closed and keeps the secret out of its
    // error.
    EXPECT_FALSE(db.Open("driver=postgresql;host=127.0.0.1;password=Secr3t"));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.GetLastError().isEmpty());
    EXPECT_FALSE(db.GetLastError().contains("Secr3t"));
}
