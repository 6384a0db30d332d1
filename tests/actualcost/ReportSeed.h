#pragma once

// One small actual-cost database for the tests of the reports by accounts,
// by document name, object and partner, and of the employees' time.
//
// Objects: "A-1" Alfa (live) with items 1 Pamati and 2 Sienas; "B-2" Beta
// (deleted) with its item 1 Jumts (deleted).
// Resources of Alfa: Betons (materials, estimate 1000.00), Smiltis
// (materials, no account, 100.00), Plēve (materials), Mūrnieks (labour,
// 160.00), Palīgstrādnieks (labour), one materials resource without a name;
// of Beta: Betons (deleted).
// Chart: Būvdarbi { Materiāli konts (Betons), Darba konts (Mūrnieks) },
// Administrācija { Atgriešana (Plēve) }, Rezerve (empty).
// Partners: SIA Alfa (A1), SIA Beta (B2), a partner with a code only (C3).
// Lines, 2025 (net sums): R-1 of 15 Jan by SIA Alfa: Betons 2 m3 × 2 and
// 3 t × 5 (19.00); R-1 of 15 Jan by SIA Beta: Smiltis 1 m3 × 10 less 10 %
// (9.00); R-2 of 10 Feb without partner: Mūrnieks 4 h × 10 (40.00); R-3 of
// 5 Mar by C3: the materials kind without a name, 1 gab × 7 (7.00); R-4 of
// 20 Feb by SIA Alfa on Beta: Betons 1 m3 × 100 (100.00); R-5 of 20 Mar by
// SIA Beta: other costs 1 as "Transports", 1 × 50 (50.00); R-6 of 25 Mar by
// SIA Alfa: Plēve -1 × 5 (-5.00); and one deleted line.
// Work done: Betons 300.00 (January), 200.00 (February); Mūrnieks 50.00
// (March).
// Employees: Anna Bērziņa (code and comment) on Mūrnieks at 10: 8, 10 and
// 6 hours in January, February and March; Jānis Kalns (comment only) on
// Mūrnieks at 8 (4 h in January) and on Palīgstrādnieks at 12 (5 h in
// March); a deleted hours row and a deleted assignment with hours.
#include "actualcost/DeFactoDb.h"
#include "core/Dates.h"
#include "platform/AdoDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

struct ReportSeed
{
    int alfa = 0, beta = 0;
    int pamati = 0, sienas = 0, jumts = 0;
    int betons = 0, smiltis = 0, plevs = 0, murnieks = 0, paligs = 0, nameless = 0, betonsBeta = 0;
    int buvdarbi = 0, materials = 0, labour = 0, admin = 0, returns = 0, reserve = 0;
    int sia1 = 0, sia2 = 0, codeOnly = 0;
    int l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0, l7 = 0, l8 = 0;
    int anna = 0, janis = 0;

    static int Day(int month, int day) { return DayNumber(QDate(2025, month, day)); }
};

inline int SeedRow(CADODatabase &db, const char *table, const DfValues &values)
{
    const qint64 id = DfInsert(&db, table, values);
    EXPECT_NE(id, 0) << table << ": " << qPrintable(db.GetLastError());
    return int(id);
}

inline ReportSeed SeedReports(CADODatabase &db)
{
    ReportSeed s;
    const auto day = &ReportSeed::Day;
    s.alfa = SeedRow(db, "tblDocs", {{"number", "A-1"}, {"name_object", "Alfa"}, {"date", day(1, 2)}, {"visible", 1}});
    s.beta = SeedRow(db, "tblDocs", {{"number", "B-2"}, {"name_object", "Beta"}, {"date", day(1, 3)}, {"deleted", 1}});
    const auto item = [&](int doc, const char *npk, const char *name, double amount, int deleted) {
        return SeedRow(db, "tblDocsItems",
                       {{"doc_id", doc}, {"npk", npk}, {"name", name}, {"amount", amount}, {"deleted", deleted}});
    };
    s.pamati = item(s.alfa, "1", "Pamati", 10, 0);
    s.sienas = item(s.alfa, "2", "Sienas", 4, 0);
    s.jumts = item(s.beta, "1", "Jumts", 1, 1);
    const auto resource = [&](int doc, int parent, int type, QVariant name, double amount, double price, int deleted) {
        return SeedRow(db, "tblDocsItemsExpenses",
                       {{"doc_id", doc},
                        {"parent_id", parent},
                        {"type", type},
                        {"name", name},
                        {"name_clx", name},
                        {"amount", amount},
                        {"price", price},
                        {"deleted", deleted}});
    };
    s.betons = resource(s.alfa, s.pamati, 64, "Betons", 2, 50, 0);
    s.smiltis = resource(s.alfa, s.pamati, 64, "Smiltis", 1, 10, 0);
    s.plevs = resource(s.alfa, s.pamati, 64, "Plēve", 1, 1, 0);
    s.murnieks = resource(s.alfa, s.sienas, 32, "Mūrnieks", 5, 8, 0);
    s.paligs = resource(s.alfa, s.sienas, 32, "Palīgstrādnieks", 1, 6, 0);
    s.nameless = resource(s.alfa, s.sienas, 64, QVariant(), 1, 1, 0);
    s.betonsBeta = resource(s.beta, s.jumts, 64, "Betons", 1, 100, 1);

    const auto account = [&](int parent, int order, const char *name) {
        return SeedRow(db, "tblAccountsPlan", {{"parent_id", parent}, {"order", order}, {"name", name}, {"active", 1}});
    };
    // Stored out of order: the chart's order decides.
    s.admin = account(0, 1, "Administrācija");
    s.buvdarbi = account(0, 0, "Būvdarbi");
    s.reserve = account(0, 2, "Rezerve");
    s.labour = account(s.buvdarbi, 1, "Darba konts");
    s.materials = account(s.buvdarbi, 0, "Materiāli konts");
    s.returns = account(s.admin, 0, "Atgriešana");
    const auto assign = [&](int doc, const char *name, int accountId) {
        SeedRow(db, "tblAccounts", {{"doc_id", doc}, {"expenses_name", name}, {"account_id", accountId}});
    };
    assign(s.alfa, "Betons", s.materials);
    assign(s.alfa, "Mūrnieks", s.labour);
    assign(s.alfa, "Plēve", s.returns);
    assign(s.beta, "Betons", s.materials);

    s.sia1 = SeedRow(db, "tblPPR_Partners", {{"name", "SIA Alfa"}, {"code", "A1"}});
    s.sia2 = SeedRow(db, "tblPPR_Partners", {{"name", "SIA Beta"}, {"code", "B2"}});
    s.codeOnly = SeedRow(db, "tblPPR_Partners", {{"code", "C3"}});

    const auto line = [&](int doc, const char *number, int date, int partner, int item, int expenses, QVariant nameEx,
                          double amount, const char *unit, double price, double discount, int deleted = 0) {
        return SeedRow(db, "tblPPR",
                       {{"doc_id", doc},
                        {"number", number},
                        {"date", date},
                        {"partner_id", partner},
                        {"doc_item_id", item},
                        {"expenses_id", expenses},
                        {"expenses_name_ex", nameEx},
                        {"amount", amount},
                        {"unit", unit},
                        {"price", price},
                        {"discount", discount},
                        {"deleted", deleted}});
    };
    s.l1 = line(s.alfa, "R-1", day(1, 15), s.sia1, s.pamati, s.betons, "Betons B20", 2, "m3", 2, 0);
    s.l2 = line(s.alfa, "R-1", day(1, 15), s.sia1, s.pamati, s.betons, "Betons B30", 3, "t", 5, 0);
    s.l3 = line(s.alfa, "R-1", day(1, 15), s.sia2, s.pamati, s.smiltis, "Smiltis", 1, "m3", 10, 10);
    s.l4 = line(s.alfa, "R-2", day(2, 10), -1, s.sienas, s.murnieks, QVariant(), 4, "h", 10, 0);
    s.l5 = line(s.alfa, "R-3", day(3, 5), s.codeOnly, s.sienas, -64, QVariant(), 1, "gab", 7, 0);
    s.l6 = line(s.beta, "R-4", day(2, 20), s.sia1, s.jumts, s.betonsBeta, "Betons", 1, "m3", 100, 0);
    s.l7 = line(s.alfa, "R-5", day(3, 20), s.sia2, s.pamati, -512, "Transports", 1, "", 50, 0);
    s.l8 = line(s.alfa, "R-6", day(3, 25), s.sia1, s.pamati, s.plevs, "Plēve", -1, "m2", 5, 0);
    line(s.alfa, "R-1", day(1, 15), s.sia1, s.pamati, s.betons, "Dzēsta", 1, "m3", 1000, 0, 1);

    const auto done = [&](int resourceId, int from, int to, double sum) {
        SeedRow(
            db, "tblDocsItemsExpensesPerf",
            {{"doc_id", s.alfa}, {"parent_id", resourceId}, {"date_from", from}, {"date_to", to}, {"done_sum", sum}});
    };
    done(s.betons, day(1, 1), day(1, 31), 300);
    done(s.betons, day(2, 1), day(2, 28), 200);
    done(s.murnieks, day(3, 1), day(3, 31), 50);

    s.anna = SeedRow(db, "tblTimeTablePersons",
                     {{"name", "Anna"},
                      {"surname", "Bērziņa"},
                      {"code", "010101-11111"},
                      {"comment", "brigadiere"},
                      {"rate", 10.0}});
    s.janis = SeedRow(db, "tblTimeTablePersons",
                      {{"name", "Jānis"}, {"surname", "Kalns"}, {"comment", "nakts"}, {"rate", 8.0}});
    const int periods[] = {day(1, 15), day(2, 10), day(3, 5)};
    for (int p = 0; p < 3; ++p)
        SeedRow(db, "tblTimeTablePeriods", {{"doc_id", s.alfa}, {"period", p}, {"date", periods[p]}, {"visible", 1}});
    const auto assignment = [&](int person, int resourceId, double rate, int deleted = 0) {
        return SeedRow(db, "tblDocsItemsExpensesTimeTablePersons",
                       {{"doc_id", s.alfa},
                        {"parent_id", resourceId},
                        {"person_id", person},
                        {"rate", rate},
                        {"deleted", deleted}});
    };
    const auto hours = [&](int assignmentId, int period, double amount, int deleted = 0) {
        SeedRow(db, "tblDocsItemsExpensesTimeTable",
                {{"doc_id", s.alfa},
                 {"parent_id", assignmentId},
                 {"period", period},
                 {"amount", amount},
                 {"deleted", deleted}});
    };
    const int anna = assignment(s.anna, s.murnieks, 10);
    hours(anna, 0, 8);
    hours(anna, 1, 10);
    hours(anna, 2, 6);
    hours(anna, 3, 100, 1);
    const int janis1 = assignment(s.janis, s.murnieks, 8);
    hours(janis1, 0, 4);
    const int janis2 = assignment(s.janis, s.paligs, 12);
    hours(janis2, 2, 5);
    const int gone = assignment(s.anna, s.paligs, 10, 1);
    hours(gone, 0, 50);
    return s;
}
