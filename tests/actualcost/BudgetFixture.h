/*
 * Seeds three objects for the budget report: a partner, items, resources, booked lines, a
 * work-performed row and two properties. The ids come back in BudgetFixture so tests can find rows
 * by id. Every booked date passes through BudgetDay, so the dates all fall in the same year.
 */
#pragma once

// Objects for the budget report. Alfa: section 1 "Zemes darbi"
// (estimate mat 100, sal 50) with the work 1.1 "Rakšana" (amount 10; sand
// 2 x 5 = materials 100, worker 1 x 5 = labour 50) and the text line 1.2
// (type 2). Booked in 2025: sand 10 x 4 on 15 January and 5 x 4 on 2 March
// (partner K1), other costs 30 on 10 February and other 3 costs 7 on 12
// February to the work, and 9 on 20 January to no item. Work performed
// on 1.1 until 28 February: materials 60. Beta (B-2) has property 20302
// set and 30303 "Transports": its work (estimate 0) has other 3 costs 80
// booked on 20 January. Celta (C-3): estimate materials 10, nothing booked.
#include "actualcost/ProcurementFixture.h"
#include "core/Dates.h"

#include <QDate>

struct BudgetFixture
{
    int alfa = 0, beta = 0, celta = 0;
    int section = 0, work = 0, text = 0, betaWork = 0;
    int sand = 0, worker = 0;
    int sandJanuary = 0, sandMarch = 0, otherFebruary = 0, other3February = 0, loose = 0, betaLine = 0;
    int partner = 0;
};

// Turns a 2025 date into the day number that the date columns store. For example, BudgetDay(1, 15)
// is the number for 15 January.
inline int BudgetDay(int month, int day)
{
    return DayNumber(QDate(2025, month, day));
}

inline BudgetFixture SeedBudget(CADODatabase &db)
{
    BudgetFixture f;
    // The partner is inserted first and then looked up by its code K1. The lookup therefore relies
    // on the code being unique in tblPPR_Partners.
    EXPECT_TRUE(db.Execute("INSERT INTO [tblPPR_Partners] ([name], [code]) VALUES (?, ?)",
                           {QStringLiteral("SIA Koks"), QStringLiteral("K1")}));
    f.partner = SeedId(db, "tblPPR_Partners", "code", QStringLiteral("K1"));
    const auto object = [&](const char *number, const char *name) {
        return ProcurementInsert(db, "tblDocs", {"number", "name_object", "date", "visible"},
                                 {QString::fromUtf8(number), QString::fromUtf8(name), 45000, 1});
    };
    f.alfa = object("A-1", "Alfa");
    f.beta = object("B-2", "Beta");
    f.celta = object("C-3", "Celta");
    // An item's code is "K-" followed by its order. Alfa's items get K-0, K-1 and K-2, while
    // Beta's and Celta's only items are both K-0, so codes repeat across objects. Every item has
    // unit m3 and zero in amo and oth.
    const auto item = [&](int doc, int parent, int type, int order, const char *npk, const char *name, double amount,
                          double mat, double sal) {
        return ProcurementInsert(db, "tblDocsItems",
                                 {"doc_id", "parent_id", "type", "order", "npk", "code", "name", "amount", "unit",
                                  "mat", "sal", "amo", "oth"},
                                 {doc, parent, type, order, QString::fromUtf8(npk), QStringLiteral("K-%1").arg(order),
                                  QString::fromUtf8(name), amount, QStringLiteral("m3"), mat, sal, 0.0, 0.0});
    };
    // Type 1 is the section, 0 a work and 2 the text line. A parent of 0 puts the row at the top
    // level of its object.
    f.section = item(f.alfa, 0, 1, 0, "1", "Zemes darbi", 0, 100, 50);
    f.work = item(f.alfa, f.section, 0, 1, "1.1", "Rakšana", 10, 100, 50);
    f.text = item(f.alfa, f.section, 2, 2, "1.2", "Piezīme", 0, 0, 0);
    f.betaWork = item(f.beta, 0, 0, 0, "1", "Pārvadājumi", 1, 0, 0);
    // Celta's item id is not kept, because only its estimate matters and nothing is booked to it.
    item(f.celta, 0, 0, 0, "1", "Darbs", 1, 10, 0);
    const auto resource = [&](int type, int order, const char *name, double amount, double price) {
        return ProcurementInsert(db, "tblDocsItemsExpenses",
                                 {"doc_id", "parent_id", "order", "type", "name", "name_clx", "amount", "unit",
                                  "price"},
                                 {f.alfa, f.work, order, type, QString::fromUtf8(name), QString::fromUtf8(name),
                                  amount, QStringLiteral("t"), price});
    };
    f.sand = resource(64, 0, "Smiltis", 2, 5);
    f.worker = resource(32, 1, "Strādnieks", 1, 5);
    const auto line = [&](int doc, int item, int expenses, int day, const char *number, double amount, double price,
                          int partner) {
        return ProcurementInsert(db, "tblPPR",
                                 {"doc_id", "number", "date", "partner_id", "doc_item_id", "expenses_id", "amount",
                                  "unit", "price", "discount", "added_user"},
                                 {doc, QString::fromUtf8(number), day, partner ? QVariant(partner) : QVariant(), item,
                                  expenses, amount, QStringLiteral("t"), price, 0.0, QStringLiteral("anna")});
    };
    f.sandJanuary = line(f.alfa, f.work, f.sand, BudgetDay(1, 15), "R-1", 10, 4, f.partner);
    f.sandMarch = line(f.alfa, f.work, f.sand, BudgetDay(3, 2), "R-3", 5, 4, f.partner);
    // A negative expenses_id books the line to a whole kind of cost rather than to a resource row.
    // Here -256 carries the other costs and -1024 the other 3 costs, as listed in the header.
    f.otherFebruary = line(f.alfa, f.work, -256, BudgetDay(2, 10), "R-2", 1, 30, 0);
    f.other3February = line(f.alfa, f.work, -1024, BudgetDay(2, 12), "R-4", 1, 7, 0);
    // An item id of 0 attaches this 9 to the object but to no item.
    f.loose = line(f.alfa, 0, -256, BudgetDay(1, 20), "R-5", 1, 9, 0);
    f.betaLine = line(f.beta, f.betaWork, -1024, BudgetDay(1, 20), "B-1", 1, 80, 0);
    // A single performance row covers 1 January to 28 February, with only the materials sum of 60
    // filled in.
    ProcurementInsert(db, "tblDocsItemsPerf",
                      {"doc_id", "parent_id", "date_from", "date_to", "done_sum_mat", "done_sum_sal", "done_sum_amo",
                       "done_sum_oth"},
                      {f.alfa, f.work, BudgetDay(1, 1), BudgetDay(2, 28), 60.0, 0.0, 0.0, 0.0});
    // The flag property stores its value in property_value, while 30303 stores its text in
    // property_value_txt.
    ProcurementInsert(db, "tblDocsProperties", {"doc_id", "property_id", "property_value"}, {f.beta, 20302, 1});
    ProcurementInsert(db, "tblDocsProperties", {"doc_id", "property_id", "property_value_txt"},
                      {f.beta, 30303, QStringLiteral("Transports")});
    return f;
}
