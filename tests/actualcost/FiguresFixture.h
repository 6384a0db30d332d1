#pragma once

// One object whose figures are worked by hand, for the tests that every
// page and report of the module counts them alike.
//
// Gamma (G-1), section 1 "Būvdarbi" (mat 17.01, sal 61.25) with the works
// 1.1 "Mūrēšana" (K-1, amount 2.5; mat 14.55, sal 61.25) and 1.2
// "Apmešana" (K-2, amount 3; mat 2.46). Resources of 1.1, per unit of the
// work: Ķieģeļi 4 × 1.23 (normal: 10 and 12.30), Java 2 × 3.00 (special 1,
// no sum: 5 and 0.00), Sastatnes 1 × 2.25 (special 2, fixed: 1 and 2.25),
// Mūrnieks 3 h × 5.50 (labour: 7.5 and 41.25), Brigadieris 2 h × 10
// (labour, special 2: 2 and 20.00); of 1.2: Ķieģeļi 2 × 1.23 (special 2: 2
// and 2.46).
// Chart: Būve { Materiāli (Ķieģeļi, Java), Darbs (Mūrnieks) }; Sastatnes
// and Brigadieris have no account.
// Lines of 2025 (net sums): D-1 of 15 January by SIA Alfa: Ķieģeļi of 1.1
// 6 × 1.20 (7.20) and Sastatnes 1 × 50 less 10 % (45.00), and a deleted
// line; D-5 of 20 January by SIA Beta: Mūrnieks 4 h × 5 (20.00); D-2 of 3
// February by SIA Beta: Java 5 × 2 (10.00) and Ķieģeļi of 1.2 2 × 1.25
// (2.50); D-3 of 10 February by SIA Alfa: other costs of 1.1, 1 × 8
// (8.00); D-4 of 20 February by SIA Beta: materials of no item, 1 × 4
// (4.00).
// Procured: Ķieģeļi of 1.1, 5 in order 0. Time sheet: Anna (rate 6) on
// Mūrnieks, 5 h in period 0 (15 January) and 3 h in period 1 (10
// February), and a deleted hours row. The object counts the time sheet's
// labour (property 10102).
#include "ReportSeed.h"

struct FiguresFixture
{
    int gamma = 0;
    int section = 0, walls = 0, plaster = 0;
    int bricks = 0, mortar = 0, scaffold = 0, mason = 0, foreman = 0, plasterBricks = 0;
    int building = 0, materials = 0, labour = 0;
    int alfa = 0, beta = 0;
    int anna = 0, annaOnMason = 0;

    static int Day(int month, int day) { return ReportSeed::Day(month, day); }
};

inline FiguresFixture SeedFigures(CADODatabase &db)
{
    FiguresFixture f;
    const auto day = &FiguresFixture::Day;
    f.gamma = SeedRow(
        db, "tblDocs",
        {{"number", "G-1"}, {"name_object", "Gamma"}, {"date", day(1, 2)}, {"visible", 1}, {"iepirkumi_periods", 2}});
    SeedRow(db, "tblDocsProperties", {{"doc_id", f.gamma}, {"property_id", 10102}, {"property_value", 1}});
    const auto item = [&](int parent, int type, int order, const char *npk, const char *code, const char *name,
                          double amount, double mat, double sal) {
        return SeedRow(db, "tblDocsItems",
                       {{"doc_id", f.gamma},
                        {"parent_id", parent},
                        {"type", type},
                        {"order", order},
                        {"npk", npk},
                        {"code", code},
                        {"name", name},
                        {"amount", amount},
                        {"unit", "m2"},
                        {"mat", mat},
                        {"sal", sal},
                        {"amo", 0.0},
                        {"oth", 0.0}});
    };
    f.section = item(0, 1, 0, "1", "", "Būvdarbi", 0, 17.01, 61.25);
    f.walls = item(f.section, 0, 0, "1.1", "K-1", "Mūrēšana", 2.5, 14.55, 61.25);
    f.plaster = item(f.section, 0, 1, "1.2", "K-2", "Apmešana", 3, 2.46, 0);
    const auto resource = [&](int work, int type, int order, const char *name, const char *unit, double amount,
                              double price, int special) {
        return SeedRow(db, "tblDocsItemsExpenses",
                       {{"doc_id", f.gamma},
                        {"parent_id", work},
                        {"parent_id_w_code", work},
                        {"kqn_id", 100 + order},
                        {"order", order},
                        {"type", type},
                        {"subitem_aux", 0},
                        {"name", name},
                        {"name_clx", name},
                        {"unit", unit},
                        {"amount", amount},
                        {"price", price},
                        {"special", special}});
    };
    f.bricks = resource(f.walls, 64, 0, "Ķieģeļi", "gab", 4, 1.23, 0);
    f.mortar = resource(f.walls, 64, 1, "Java", "m3", 2, 3, 1);
    f.scaffold = resource(f.walls, 64, 2, "Sastatnes", "kompl", 1, 2.25, 2);
    f.mason = resource(f.walls, 32, 3, "Mūrnieks", "h", 3, 5.5, 0);
    f.foreman = resource(f.walls, 32, 4, "Brigadieris", "h", 2, 10, 2);
    f.plasterBricks = resource(f.plaster, 64, 5, "Ķieģeļi", "gab", 2, 1.23, 2);

    const auto account = [&](int parent, int order, const char *name) {
        return SeedRow(db, "tblAccountsPlan", {{"parent_id", parent}, {"order", order}, {"name", name}, {"active", 1}});
    };
    f.building = account(0, 0, "Būve");
    f.materials = account(f.building, 0, "Materiāli");
    f.labour = account(f.building, 1, "Darbs");
    for (const auto &[name, id] : {std::pair{"Ķieģeļi", f.materials}, {"Java", f.materials}, {"Mūrnieks", f.labour}})
        SeedRow(db, "tblAccounts", {{"doc_id", f.gamma}, {"expenses_name", name}, {"account_id", id}});

    f.alfa = SeedRow(db, "tblPPR_Partners", {{"name", "SIA Alfa"}, {"code", "A1"}});
    f.beta = SeedRow(db, "tblPPR_Partners", {{"name", "SIA Beta"}, {"code", "B2"}});
    const auto line = [&](const char *number, int date, int partner, int item, int expenses, const char *nameEx,
                          double amount, double price, double discount, int deleted = 0) {
        return SeedRow(db, "tblPPR",
                       {{"doc_id", f.gamma},
                        {"number", number},
                        {"date", date},
                        {"partner_id", partner},
                        {"doc_item_id", item},
                        {"expenses_id", expenses},
                        {"expenses_name_ex", nameEx},
                        {"amount", amount},
                        {"unit", "gab"},
                        {"price", price},
                        {"discount", discount},
                        {"deleted", deleted}});
    };
    line("D-1", day(1, 15), f.alfa, f.walls, f.bricks, "Ķieģeļi M100", 6, 1.2, 0);
    line("D-1", day(1, 15), f.alfa, f.walls, f.scaffold, "Sastatņu noma", 1, 50, 10);
    line("D-1", day(1, 15), f.alfa, f.walls, f.bricks, "Dzēsta", 100, 10, 0, 1);
    line("D-5", day(1, 20), f.beta, f.walls, f.mason, "Mūrēšana", 4, 5, 0);
    line("D-2", day(2, 3), f.beta, f.walls, f.mortar, "Java M5", 5, 2, 0);
    line("D-2", day(2, 3), f.beta, f.plaster, f.plasterBricks, "Ķieģeļi", 2, 1.25, 0);
    line("D-3", day(2, 10), f.alfa, f.walls, -256, "Transports", 1, 8, 0);
    line("D-4", day(2, 20), f.beta, 0, -64, "Naglas", 1, 4, 0);

    SeedRow(db, "tblDocsItemsExpensesIepirkumi",
            {{"doc_id", f.gamma}, {"parent_id", f.bricks}, {"zidezarir", 0}, {"amount", 5.0}});

    f.anna = SeedRow(db, "tblTimeTablePersons", {{"name", "Anna"}, {"surname", "Ozola"}, {"rate", 6.0}});
    SeedRow(db, "tblTimeTablePeriods", {{"doc_id", f.gamma}, {"period", 0}, {"date", day(1, 15)}, {"visible", 1}});
    SeedRow(db, "tblTimeTablePeriods", {{"doc_id", f.gamma}, {"period", 1}, {"date", day(2, 10)}, {"visible", 1}});
    f.annaOnMason = SeedRow(db, "tblDocsItemsExpensesTimeTablePersons",
                            {{"doc_id", f.gamma}, {"parent_id", f.mason}, {"person_id", f.anna}, {"rate", 6.0}});
    for (const auto &[period, hours, deleted] : {std::tuple{0, 5.0, 0}, {1, 3.0, 0}, {1, 40.0, 1}})
        SeedRow(db, "tblDocsItemsExpensesTimeTable",
                {{"doc_id", f.gamma},
                 {"parent_id", f.annaOnMason},
                 {"period", period},
                 {"amount", hours},
                 {"deleted", deleted}});
    return f;
}
