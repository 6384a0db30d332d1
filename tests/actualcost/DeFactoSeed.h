#pragma once

// A few objects and partners of the actual-cost database for the tests of
// its lists and pages: a named object, one without a name, one without a
// number, a hidden one and a deleted one; a partner with a code and one
// without. Failures are injected with a trigger on one table.
#include "platform/AdoDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

struct DeFactoSeed
{
    int named = 0;   // "A-1" "Alfa", day 45000, visible NULL
    int unnamed = 0; // "B-2", no name, visible 1
    int hidden = 0;  // "D-4" "Delta", visible 0
    int partner = 0; // "SIA Koks" (K1)
};

inline int SeedId(CADODatabase &db, const char *table, const char *column, const QString &value)
{
    CADORecordset rs(&db);
    int id = 0;
    if (rs.Open(QStringLiteral("SELECT [id] FROM [%1] WHERE [%2]=?").arg(QLatin1String(table), QLatin1String(column)),
                CADORecordset::openQuery, {value}) &&
        !rs.IsEOF())
        rs.GetFieldValue(QStringLiteral("id"), id);
    return id;
}

inline DeFactoSeed SeedDeFacto(CADODatabase &db)
{
    const struct
    {
        QVariant number, name, date, visible;
        int deleted;
    } objects[] = {
        {QStringLiteral("D-4"), QStringLiteral("Delta"), 45010, 0, 0},
        {QStringLiteral("A-1"), QStringLiteral("Alfa"), 45000, QVariant(), 0},
        {QVariant(), QStringLiteral("Bez numura"), 45000, 1, 0},
        {QStringLiteral("B-2"), QVariant(), QVariant(), 1, 0},
        {QStringLiteral("E-5"), QStringLiteral("Dzēsts"), 45000, 1, 1},
    };
    for (const auto &o : objects)
        EXPECT_TRUE(db.Execute("INSERT INTO [tblDocs] ([number], [name_object], [date], [visible], [deleted], "
                               "[added_user]) VALUES (?, ?, ?, ?, ?, ?)",
                               {o.number, o.name, o.date, o.visible, o.deleted, QStringLiteral("anna")}))
            << qPrintable(db.GetLastError());
    DeFactoSeed seed;
    seed.named = SeedId(db, "tblDocs", "number", QStringLiteral("A-1"));
    seed.unnamed = SeedId(db, "tblDocs", "number", QStringLiteral("B-2"));
    seed.hidden = SeedId(db, "tblDocs", "number", QStringLiteral("D-4"));
    for (const int doc : {seed.named, seed.unnamed}) {
        EXPECT_TRUE(
            db.Execute("INSERT INTO [tblDocsItems] ([doc_id], [name]) VALUES (?, ?)", {doc, QStringLiteral("Darbs")}));
        EXPECT_TRUE(db.Execute("INSERT INTO [tblDocsItemsExpenses] ([doc_id], [name_clx]) VALUES (?, ?)",
                               {doc, QStringLiteral("Betons")}));
    }
    EXPECT_TRUE(db.Execute("INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
                           {QStringLiteral("SIA Koks"), QStringLiteral("K1")}));
    EXPECT_TRUE(db.Execute("INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
                           {QStringLiteral("SIA Bez koda"), QVariant()}));
    seed.partner = SeedId(db, "tblPPR_Partners", "code", QStringLiteral("K1"));
    return seed;
}

// Every update (or another event) of the table's rows (of one row, when
// given; or of the rows matching a condition on OLD or NEW) fails from now on. SQLite's trigger body needs a statement
// separator, which the connection refuses: it is made over a plain connection to the file.
inline bool FailUpdatesOf(CADODatabase &db, const QString &table, int id = 0,
                          const QString &event = QStringLiteral("UPDATE"), const QString &condition = {})
{
    const QString when = !condition.isEmpty() ? condition
                         : id                 ? QStringLiteral("OLD.id = %1").arg(id)
                                              : QStringLiteral("1 = 1");
    if (db.Engine() == SqlEngine::PostgreSQL)
        return db.Execute(QStringLiteral("CREATE OR REPLACE FUNCTION velm_injected_failure() RETURNS trigger AS "
                                         "'BEGIN RAISE EXCEPTION ''injected''; END' LANGUAGE plpgsql")) &&
               db.Execute(QStringLiteral("CREATE TRIGGER velm_fail_%3_%1 BEFORE %3 ON %1 FOR EACH ROW WHEN (%2) "
                                         "EXECUTE FUNCTION velm_injected_failure()")
                              .arg(table.toLower(), when, event));
    const QString connection = db.GetConnectionString();
    const QString path = connection.mid(connection.indexOf(QStringLiteral("database=")) + 9);
    bool ok = false;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("velm_inject"));
        file.setDatabaseName(path);
        ok = file.open() &&
             QSqlQuery(file).exec(QStringLiteral("CREATE TRIGGER velm_fail_%3_%1 BEFORE %3 ON %1 WHEN %2 BEGIN "
                                                 "SELECT RAISE(ABORT, 'injected'); END")
                                      .arg(table, when, event));
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("velm_inject"));
    return ok;
}
