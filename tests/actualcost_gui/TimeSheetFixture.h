/*
 * Seeds the time-sheet data on top of SeedDeFacto and returns the new row ids in a
 * TimeSheetFixture. The rows go in the order their references need: the two objects, the works,
 * their resources, the employees, the object's periods, the assignments of employees to a resource
 * and the hours of one assignment. Every insert goes through ProcurementInsert, whose returned id
 * is kept so that the tests can name each row. A failed Execute of the employee update is reported
 * as a non-fatal test failure.
 */
#pragma once

// One object for the time-sheet tests with five periods: the works 1
// (amount 2) and 2 (amount 3), each with a labour resource of the
// estimate; work 1 also has labour added in the module and machinery.
// Employees Anna Bērziņa (rate 7), Jānis Kalniņš (rate 5) and the deleted
// Pēteris Ozols (rate 4); Anna and Pēteris work on the mason, Anna with 3
// hours in period 1 and 9 in period 7, beyond the five.
#include "actualcost/ProcurementFixture.h"

// Row ids of the seeded data; each stays 0 until SeedTimeSheet has inserted its row.
struct TimeSheetFixture
{
    // doc is the object with five periods; bare has no period count at all.
    int doc = 0, bare = 0;
    int work1 = 0, work2 = 0;
    int labour1 = 0, labour2 = 0, addedLabour = 0, machinery = 0;
    int anna = 0, janis = 0, peteris = 0;
    // Assignment rows of tblDocsItemsExpensesTimeTablePersons, which is what the hours point to.
    int annaOnLabour1 = 0, peterisOnLabour1 = 0;
};

inline TimeSheetFixture SeedTimeSheet(CADODatabase &db)
{
    TimeSheetFixture f;
    SeedDeFacto(db);
    // Returns the id of the inserted row, which the later inserts use as their references.
    const auto insert = [&](const QString &table, const QStringList &columns, const QVariantList &values) {
        return ProcurementInsert(db, table, columns, values);
    };
    f.doc = insert("tblDocs", {"number", "name_object", "date", "visible", "timetable_periods"},
                   {QStringLiteral("T-1"), QStringLiteral("Darba laiks"), 45000, 1, 5});
    // The timetable_periods column is left out here, so bare gets whatever the table gives an
    // unset column.
    f.bare = insert("tblDocs", {"number", "name_object", "date", "visible"},
                    {QStringLiteral("T-2"), QStringLiteral("Bez periodiem"), 45000, 1});
    // Top-level works of doc (parent 0), with kqn ids 500 and 501 taken from their order and the
    // unit m2.
    const auto item = [&](int order, const char *npk, const QString &name, const QVariant &code, double amount) {
        return insert(
            "tblDocsItems", {"doc_id", "kqn_id", "parent_id", "type", "order", "npk", "code", "name", "amount", "unit"},
            {f.doc, 500 + order, 0, 0, order, QString::fromLatin1(npk), code, name, amount, QStringLiteral("m2")});
    };
    f.work1 = item(0, "1", QStringLiteral("Mūrēšana"), QStringLiteral("K-1"), 2);
    f.work2 = item(1, "2", QStringLiteral("Krāsošana"), QVariant(), 3);
    // Each resource hangs from its work through both parent columns, with unit h and price 6.5.
    const auto resource = [&](int item, int kqn, int type, const QString &name, double amount) {
        return insert("tblDocsItemsExpenses",
                      {"doc_id", "kqn_id", "parent_id", "parent_id_w_code", "order", "type", "subitem_aux", "name",
                       "name_clx", "amount", "unit", "price"},
                      {f.doc, kqn, item, item, 0, type, 0, name, name, amount, QStringLiteral("h"), 6.5});
    };
    // The three labour rows use type 32 and the mixer 128; the helper is the only resource with
    // kqn id 0.
    f.labour1 = resource(f.work1, 11, 32, QStringLiteral("Mūrnieks"), 4);
    f.addedLabour = resource(f.work1, 0, 32, QStringLiteral("Palīgs"), 1);
    f.machinery = resource(f.work1, 12, 128, QStringLiteral("Maisītājs"), 1);
    f.labour2 = resource(f.work2, 13, 32, QStringLiteral("Krāsotājs"), 2);
    const auto person = [&](const QString &name, const QString &surname, double rate) {
        // All employees share the same code and are added by the same user.
        return insert("tblTimeTablePersons", {"name", "surname", "code", "rate", "added_user"},
                      {name, surname, QStringLiteral("010101-10101"), rate, QStringLiteral("tester")});
    };
    f.anna = person(QStringLiteral("Anna"), QStringLiteral("Bērziņa"), 7);
    f.janis = person(QStringLiteral("Jānis"), QStringLiteral("Kalniņš"), 5);
    f.peteris = person(QStringLiteral("Pēteris"), QStringLiteral("Ozols"), 4);
    // Pēteris is inserted live and only then marked deleted, so his assignment still points to an
    // existing row.
    EXPECT_TRUE(db.Execute("UPDATE [tblTimeTablePersons] SET [deleted]=1 WHERE [id]=?", {f.peteris}));
    for (int period = 0; period < 5; ++period)
        insert("tblTimeTablePeriods", {"doc_id", "period", "caption", "date", "visible", "locked"},
               {f.doc, period, QStringLiteral("P%1").arg(period), 45000 + period, period < 3 ? 1 : 0, 0});
    // Each assignment carries its own rate, copied here from the employee's rate.
    const auto assign = [&](int resource, int person, double rate) {
        return insert("tblDocsItemsExpensesTimeTablePersons", {"doc_id", "parent_id", "person_id", "rate"},
                      {f.doc, resource, person, rate});
    };
    f.annaOnLabour1 = assign(f.labour1, f.anna, 7);
    f.peterisOnLabour1 = assign(f.labour1, f.peteris, 4);
    // Both hour rows belong to Anna's mason assignment; period 7 lies outside the object's periods
    // 0 to 4.
    for (const auto &[period, hours] : {std::pair{1, 3.0}, std::pair{7, 9.0}})
        insert("tblDocsItemsExpensesTimeTable", {"doc_id", "parent_id", "period", "amount"},
               {f.doc, f.annaOnLabour1, period, hours});
    return f;
}
