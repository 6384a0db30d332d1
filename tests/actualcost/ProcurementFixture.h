/*
 * Seeds one procurement object on top of SeedDeFacto and returns the ids the tests use to find its
 * rows. Every row goes through ProcurementInsert, which reports a failed insert as a non-fatal
 * gtest failure, so seeding carries on. The inserts run in dependency order: document, estimate
 * items, resources under the items, the order row, procured quantities, then accounted lines. Each
 * table refers to ids returned by the inserts before it.
 */
#pragma once

// One object for the procurement tests, on top of the objects and partners
// of the seed: category 1 with the works 1.1, 1.2 and 1.10 (each with its
// code), then the work 2. Cement is used by 1.1 (10 kg) and 1.2 (5 kg);
// sand by 1.10; paint of the estimate by 1.1 and paint added in the module
// (unit l) by 1.2. Orders: 5, order 0 shown. Procured: cement 1.1 order 0
// 5, order 1 1; cement 1.2 order 0 2, order 1 3. Accounted: cement 1.1 4,
// cement 1.2 1.5, sand 2.
#include "actualcost/DeFactoSeed.h"
#include "platform/AdoDatabase.h"

#include <QString>
#include <QStringList>

// Ids of the seeded rows. They stay zero until SeedProcurement fills them, which is why the model
// test asserts that doc is non-zero.
struct ProcurementFixture
{
    int doc = 0;
    int section = 0, work11 = 0, work12 = 0, work110 = 0, work2 = 0;
    int cement11 = 0, cement12 = 0, sand = 0, paintEstimate = 0, paintAdded = 0;
    int partner = 0;
};

// Parameters are bound in order, so values must match columns one to one. Returns the new row's id
// through GetResult.
inline int ProcurementInsert(CADODatabase &db, const QString &table, const QStringList &columns,
                             const QVariantList &values)
{
    CADOCommand insert(&db, db.Dialect().InsertReturningId(table, columns));
    for (const QVariant &value : values)
        insert.AddParameter(value);
    EXPECT_TRUE(insert.Execute()) << qPrintable(db.GetLastError());
    return insert.GetResult().toInt();
}

inline ProcurementFixture SeedProcurement(CADODatabase &db)
{
    ProcurementFixture f;
    f.partner = SeedDeFacto(db).partner;
    // An iepirkumi_periods of 5 is what the model tests read back as the object's five orders.
    f.doc = ProcurementInsert(db, "tblDocs", {"number", "name_object", "date", "visible", "iepirkumi_periods"},
                              {QStringLiteral("P-1"), QStringLiteral("Sagādes objekts"), 45000, 1, 5});
    // Each item gets kqn_id 1000 plus its order and the unit m2. Parent 0 makes it top level. Type
    // 1 is used only for the section.
    const auto item = [&](int parent, int type, int order, const char *npk, const QString &name, const QVariant &code,
                          double amount) {
        const int id = ProcurementInsert(
            db, "tblDocsItems",
            {"doc_id", "kqn_id", "parent_id", "type", "order", "npk", "code", "name", "amount", "unit"},
            {f.doc, 1000 + order, parent, type, order, QString::fromLatin1(npk), code, name, amount,
             QStringLiteral("m2")});
        // A coded item points parent_id_w_code at its own id, which exists only after the insert.
        // The section and work 2 have no code and leave it unset, so the top-level load with codes
        // returns nothing.
        if (!code.isNull()) {
            EXPECT_TRUE(db.Execute("UPDATE [tblDocsItems] SET [parent_id_w_code]=? WHERE [id]=?", {id, id}));
        }
        return id;
    };
    f.section = item(0, 1, 0, "1", QStringLiteral("Sienas"), QVariant(), 0);
    f.work11 = item(f.section, 0, 0, "1.1", QStringLiteral("Mūrēšana"), QStringLiteral("K-11"), 2);
    f.work12 = item(f.section, 0, 1, "1.2", QStringLiteral("Krāsošana"), QStringLiteral("K-12"), 5);
    // "1.10" must sort after "1.2" and must not be treated as part of 1.1 by text prefix.
    f.work110 = item(f.section, 0, 2, "1.10", QStringLiteral("Bēršana"), QStringLiteral("K-110"), 1);
    f.work2 = item(0, 0, 1, "2", QStringLiteral("Uzkopšana"), QVariant(), 1);
    // Both parent columns point at the item. Each resource has type 64 and subitem_aux 0, and its
    // name is copied into name_clx.
    const auto resource = [&](int item, int kqn, const QString &name, const char *unit, double amount, double price) {
        return ProcurementInsert(
            db, "tblDocsItemsExpenses",
            {"doc_id", "kqn_id", "parent_id", "parent_id_w_code", "order", "type", "subitem_aux", "name", "name_clx",
             "amount", "unit", "price"},
            {f.doc, kqn, item, item, 0, 64, 0, name, name, amount, QString::fromLatin1(unit), price});
    };
    f.cement11 = resource(f.work11, 101, QStringLiteral("Cements"), "kg", 5, 0.2);
    f.cement12 = resource(f.work12, 102, QStringLiteral("Cements"), "kg", 1, 0.2);
    f.sand = resource(f.work110, 103, QStringLiteral("Smilts"), "t", 3, 12);
    f.paintEstimate = resource(f.work11, 104, QStringLiteral("Krāsa"), "kg", 1, 3);
    // Unlike the estimate rows, this row has kqn_id 0, and the tests expect it to be custom. Same
    // name as the estimate paint but unit l, so it forms a group of its own.
    f.paintAdded = resource(f.work12, 0, QStringLiteral("Krāsa"), "l", 2, 0);
    // The one saved order row, order 0 and visible, gives the visible map {0: 1}.
    ProcurementInsert(db, "tblIepirkumiPeriods", {"doc_id", "period", "visible", "locked"}, {f.doc, 0, 1, 0});
    const struct
    {
        int parent, order;
        double amount;
    } quantities[] = {{f.cement11, 0, 5}, {f.cement11, 1, 1}, {f.cement12, 0, 2}, {f.cement12, 1, 3}};
    for (const auto &q : quantities)
        ProcurementInsert(db, "tblDocsItemsExpensesIepirkumi", {"doc_id", "parent_id", "zidezarir", "amount"},
                          {f.doc, q.parent, q.order, q.amount});
    const struct
    {
        int expenses;
        double amount;
    } lines[] = {{f.cement11, 4}, {f.cement12, 1.5}, {f.sand, 2}};
    for (const auto &line : lines)
        ProcurementInsert(db, "tblPPR", {"doc_id", "expenses_id", "amount", "date"},
                          {f.doc, line.expenses, line.amount, 45001});
    // A deleted line counts nowhere.
    const int gone =
        ProcurementInsert(db, "tblPPR", {"doc_id", "expenses_id", "amount", "date"}, {f.doc, f.sand, 100.0, 45001});
    // The deleted flag is set after the insert; the sand total of 2 shows that this 100 is
    // ignored.
    EXPECT_TRUE(db.Execute("UPDATE [tblPPR] SET [deleted]=1 WHERE [id]=?", {gone}));
    return f;
}
