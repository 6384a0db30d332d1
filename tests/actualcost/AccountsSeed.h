#pragma once

// An object for the chart of accounts, the accounts page and the account
// and resource tree: section 1.1 with resources in two accounts and one
// without, a resource with two order rows and three booked lines, and a
// work 1.10 whose resources section 1.1 must not take in.
#include "actualcost/DeFactoDb.h"
#include "platform/AdoDatabase.h"

#include <gtest/gtest.h>

struct AccountsSeed
{
    int doc = 0;
    int section = 0;  // 1.1
    int work = 0;     // 1.1.1 (amount 2)
    int work110 = 0;  // 1.10
    int accountA = 0; // "Alfa konts" (code A1), top level, order 0
    int accountB = 0; // "Beta konts", top level, order 1
    int betons = 0;   // materials "Betons" in 1.1.1: 2 × 1.3 at 2.00; ordered 4 + 6; booked 1×10, 2×20, 3×30
    int betonsMachine = 0; // machinery "Betons" in 1.1.1: 2 × 0.5 at 4.00
    int smiltis = 0;  // materials "Smiltis" in 1.1.1, account B: 2 × 0.2 at 5.00
    int darbs = 0;    // labour "Darbs" in 1.1.1, no account: 2 × 1.3 at 7.5
};

inline qint64 SeedRow(CADODatabase &db, const char *table, const DfValues &values)
{
    const qint64 id = DfInsert(&db, table, values);
    EXPECT_NE(id, 0) << table << ": " << qPrintable(db.GetLastError());
    return id;
}

inline AccountsSeed SeedAccounts(CADODatabase &db)
{
    AccountsSeed s;
    s.doc = int(SeedRow(db, "tblDocs", {{"number", "K-1"}, {"name_object", "Konti"}, {"visible", 1}}));
    const auto item = [&](const char *npk, int parent, double amount) {
        return int(SeedRow(db, "tblDocsItems",
                           {{"doc_id", s.doc}, {"parent_id", parent}, {"npk", npk}, {"name", npk}, {"amount", amount}}));
    };
    const int chapter = item("1.", 0, 1);
    s.section = item("1.1.", chapter, 1);
    s.work = item("1.1.1.", s.section, 2);
    s.work110 = item("1.10.", chapter, 1);
    const auto resource = [&](int parent, int type, const char *name, double amount, double price) {
        return int(SeedRow(db, "tblDocsItemsExpenses",
                           {{"doc_id", s.doc},
                            {"parent_id", parent},
                            {"type", type},
                            {"subitem_aux", 0},
                            {"name_clx", QString::fromUtf8(name)},
                            {"amount", amount},
                            {"price", price}}));
    };
    s.betons = resource(s.work, 64, "Betons", 1.3, 2.0);
    s.betonsMachine = resource(s.work, 128, "Betons", 0.5, 4.0);
    s.smiltis = resource(s.work, 64, "Smiltis", 0.2, 5.0);
    s.darbs = resource(s.work, 32, "Darbs", 1.3, 7.5);
    // 1.10's own resources: one of a name of 1.1, one of its own.
    const int betons110 = resource(s.work110, 64, "Betons", 100, 100);
    resource(s.work110, 64, "Ķieģeļi", 10, 1);

    s.accountA = int(SeedRow(db, "tblAccountsPlan",
                             {{"parent_id", 0}, {"order", 0}, {"name", "Alfa konts"}, {"code", "A1"}, {"active", 1}}));
    s.accountB = int(SeedRow(db, "tblAccountsPlan",
                             {{"parent_id", 0}, {"order", 1}, {"name", "Beta konts"}, {"code", ""}, {"active", 1}}));
    SeedRow(db, "tblAccounts", {{"doc_id", s.doc}, {"expenses_name", "Betons"}, {"account_id", s.accountA}});
    SeedRow(db, "tblAccounts", {{"doc_id", s.doc}, {"expenses_name", "Smiltis"}, {"account_id", s.accountB}});

    for (const auto &[order, amount] : {std::pair{0, 4.0}, std::pair{1, 6.0}})
        SeedRow(db, "tblDocsItemsExpensesIepirkumi",
                {{"doc_id", s.doc}, {"parent_id", s.betons}, {"zidezarir", order}, {"amount", amount}});
    const auto line = [&](int item, int expenses, double amount, double price) {
        SeedRow(db, "tblPPR",
                {{"doc_id", s.doc},
                 {"doc_item_id", item},
                 {"expenses_id", expenses},
                 {"amount", amount},
                 {"price", price}});
    };
    line(s.work, s.betons, 1, 10);
    line(s.work, s.betons, 2, 20);
    line(s.work, s.betons, 3, 30);
    line(s.work110, betons110, 7, 7);
    // Whole kinds booked on the section's work and on 1.10.
    line(s.work, -64, 5, 3);
    line(s.work110, -64, 100, 1);
    line(s.work, -2816, 1, 0.25);
    return s;
}
