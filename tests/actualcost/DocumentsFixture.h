/*
 * Seeds the actual-cost tables for the documents tests through DfInsert and returns the new ids in
 * a DocumentsFixture, so tests compare against real ids instead of fixed numbers. SeedDocuments
 * inserts in dependency order: objects, then sections that point at them, then resources under
 * those sections, then partners, and only then the tblPPR lines that refer to all of these. Day
 * turns a calendar date into the day number the date columns hold. An insert that yields id 0 adds
 * a non-fatal failure and seeding goes on.
 */
#pragma once

// The actual-cost documents fixture: two objects with sections; two
// partners whose documents share a date and a number; a discounted line, a
// line without partner and a deleted one.
#include "actualcost/DeFactoDb.h"
#include "actualcost/DocumentsModel.h"
#include "platform/AdoDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

// Counts days from 30 December 1899, so 31 December 1899 gives 1, 1 January 1900 gives 2 and
// earlier dates are negative.
inline int Day(int year, int month, int day)
{
    return int(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Ids of the seeded rows as SeedDocuments returns them; a field left at 0 means its insert gave no
// id.
struct DocumentsFixture
{
    int objectA = 0, objectB = 0;
    int sectionA = 0, sectionB = 0;
    int steel = 0, cement = 0, sand = 0; // resources: steel and cement in A, sand in B
    int partner1 = 0, partner2 = 0;
    // Lines l1 to l5 in insertion order: l1 and l2 are partner1's R-1 on object A, l3 is
    // partner2's R-1 on the same day, l4 has no partner, l5 falls in January 2026.
    int l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
};

// An id of 0 adds a non-fatal failure naming the table and the database's last error, so the
// seeding goes on and later expectations show which rows are missing.
inline qint64 PprSeedRow(CADODatabase &db, const char *table, const DfValues &values)
{
    const qint64 id = DfInsert(&db, table, values);
    EXPECT_NE(id, 0) << table << ": " << qPrintable(db.GetLastError());
    return id;
}

// Partner and nameEx are QVariant so that a caller can store NULL; the unit is always "gab".
inline int PprSeedLine(CADODatabase &db, int object, const char *number, int date, QVariant partner, int section,
                       int expenses, double amount, double price, double discount, QVariant nameEx = {})
{
    return int(PprSeedRow(db, "tblPPR",
                          {{"doc_id", object},
                           {"number", number},
                           {"date", date},
                           {"partner_id", partner},
                           {"doc_item_id", section},
                           {"expenses_id", expenses},
                           {"expenses_name_ex", nameEx},
                           {"amount", amount},
                           {"unit", "gab"},
                           {"price", price},
                           {"discount", discount}}));
}

inline DocumentsFixture SeedDocuments(CADODatabase &db)
{
    DocumentsFixture f;
    const auto row = [&](const char *table, const DfValues &values) { return int(PprSeedRow(db, table, values)); };
    f.objectA = row("tblDocs", {{"number", "A-1"}, {"name_object", "Alfa"}, {"visible", 1}});
    f.objectB = row("tblDocs", {{"number", "B-2"}, {"name_object", "Beta"}, {"visible", 1}});
    // A chapter without a name is the parent of section A, so the section's "1.1." sits under it;
    // only the section's id is kept.
    const int chapter = row("tblDocsItems", {{"doc_id", f.objectA}, {"parent_id", 0}, {"npk", "1."}});
    f.sectionA =
        row("tblDocsItems",
            {{"doc_id", f.objectA}, {"parent_id", chapter}, {"npk", "1.1."}, {"name", "Pamati"}, {"code", "K-01"}});
    f.sectionB = row("tblDocsItems", {{"doc_id", f.objectB}, {"parent_id", 0}, {"npk", "2."}, {"name", "Sienas"}});
    // Each resource is a type 64 row under a section of the same object, given only a name.
    const auto resource = [&](int object, int section, const char *name) {
        return row("tblDocsItemsExpenses",
                   {{"doc_id", object}, {"parent_id", section}, {"type", 64}, {"name_clx", name}});
    };
    f.steel = resource(f.objectA, f.sectionA, "Tērauds");
    f.cement = resource(f.objectA, f.sectionA, "Cements");
    f.sand = resource(f.objectB, f.sectionB, "Smiltis");
    f.partner1 = row("tblPPR_Partners", {{"name", "SIA Koks"}, {"code", "K1"}});
    f.partner2 = row("tblPPR_Partners", {{"name", "SIA Akmens"}, {"code", "A2"}});
    // Both partners' R-1 share this one day, so the two documents differ only by partner.
    const int march = Day(2025, 3, 4);
    f.l1 = PprSeedLine(db, f.objectA, "R-1", march, f.partner1, f.sectionA, f.steel, 2, 10, 0, "Stiegra");
    // Cement is 1 at 100 with discount 10 and counts 90, so with steel's 2 × 10 partner1's R-1
    // sums to 110.
    f.l2 = PprSeedLine(db, f.objectA, "R-1", march, f.partner1, f.sectionA, f.cement, 1, 100, 10);
    f.l3 = PprSeedLine(db, f.objectB, "R-1", march, f.partner2, f.sectionB, f.sand, 3, 5, 0);
    // An empty QVariant stores the partner as NULL; the document lists report such a document with
    // partner 0.
    f.l4 = PprSeedLine(db, f.objectA, "R-2", Day(2025, 11, 2), QVariant(), f.sectionA, f.steel, 1, 1, 0);
    // Expenses -64 instead of a resource id, so this is the only line that the resource filter -64
    // finds.
    f.l5 = PprSeedLine(db, f.objectB, "R-3", Day(2026, 1, 15), f.partner1, f.sectionB, -64, 4, 2, 0);
    // Inserted and then deleted through DeletePprLine: the 2024 row stays in the table, but no
    // list or duplicate check is expected to find it.
    const int gone = PprSeedLine(db, f.objectA, "R-0", Day(2024, 6, 1), f.partner1, f.sectionA, f.steel, 1, 1, 0);
    EXPECT_TRUE(DeletePprLine(&db, gone));
    return f;
}
