// The data of the actual-cost documents page on both engines: the tree's
// procedures under their filters, line entry, deletion and import.
#include "actualcost/DocumentsModel.h"
#include "ActualCostTestSupport.h"
#include "DeFactoSeed.h"
#include "DocumentsFixture.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/Procedures.h"
#include "core/GlobalSettings.h"

#include <QDate>

namespace {

// The tests seed through SeedDocuments or Line and then check the page's loaders, checks and
// writers against the fixture's ids.
class DocumentsModelTest : public ActualCostDbTest
{
protected:
    int Line(int object, const char *number, int date, QVariant partner, int section, int expenses, double amount,
             double price, double discount, QVariant nameEx = {})
    {
        return PprSeedLine(m_db, object, number, date, partner, section, expenses, amount, price, discount, nameEx);
    }
    DocumentsFixture Seed() { return SeedDocuments(m_db); }

    // Searches March-style month lists with -1 for both the object and the resource filter; when
    // no document matches, the -1 result and the added failure make the caller's comparison fail
    // visibly.
    double DocumentSum(int year, int month, const QString &number, int partner)
    {
        for (const PprDocumentRow &d : LoadPprDocuments(&m_db, year, month, -1, -1))
            if (d.number == number && d.partnerId == partner)
                return d.sum;
        ADD_FAILURE() << "no document " << qPrintable(number);
        return -1;
    }

    // Keeps the order of the returned lines, so comparing with a vector checks both which lines
    // came back and their order.
    static std::vector<int> Ids(const std::vector<PprLineRow> &lines)
    {
        std::vector<int> ids;
        for (const PprLineRow &line : lines)
            ids.push_back(line.id);
        return ids;
    }

    // A complete entry: the "complete" case expects CheckPprEntry to return 0 for it, and each
    // other case breaks only a field or two of a copy.
    PprEntry Entry(const DocumentsFixture &f)
    {
        PprEntry e;
        e.number = QStringLiteral("N-7");
        e.date = Day(2025, 5, 6);
        e.partnerId = f.partner1;
        e.objectId = f.objectA;
        e.sectionId = f.sectionA;
        e.resourceKind = 11;
        e.resourceId = f.steel;
        e.amount = 3;
        e.price = 10;
        e.unit = QStringLiteral("t");
        return e;
    }
};

// Index 0 ignores both ids, index 1 yields the resource only for kind 11, and index 2 yields the
// object id whenever it is not -1, e.g. {2, 11, 7, 5} gives object 5 and resource -1.
TEST_P(DocumentsModelTest, FilterValuesOfTheProcedures)
{
    const struct
    {
        int index, kind, id, objectId;
        int object, resource;
    } cases[] = {
        {0, 11, 7, 5, -1, -1},  // all
        {1, 11, 7, 5, -1, 7},   // a resource node filters
        {1, 10, 7, 5, -1, -1},  // an account node does not
        {2, 11, 7, 5, 5, -1},   // the object
        {2, 11, 7, 0, 0, -1},   // "{Nenoteikts}" is an object id too
        {2, 11, 7, -1, -1, -1}, // no object chosen
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PprObjectFilter(c.index, c.objectId), c.object) << c.index << " " << c.objectId;
        EXPECT_EQ(PprResourceFilter(c.index, c.kind, c.id), c.resource) << c.index << " " << c.kind;
    }
}

TEST_P(DocumentsModelTest, YearsMonthsAndDocumentsUnderFilters)
{
    const DocumentsFixture f = Seed();
    const struct
    {
        int object, resource;
        std::vector<int> years, months2025;
        int marchDocuments;
    } cases[] = {
        {-1, -1, {2025, 2026}, {3, 11}, 2},
        {f.objectA, -1, {2025}, {3, 11}, 1},
        {f.objectB, -1, {2025, 2026}, {3}, 1},
        {-1, f.sand, {2025}, {3}, 1},
        {-1, -64, {2026}, {}, 0},
        {f.objectA, f.sand, {}, {}, 0},
    };
    // With the fixture, object A has lines in March and November 2025, object B in March 2025 and
    // January 2026, and the deleted 2024 line never adds a year; object A with sand matches
    // nothing.
    for (const auto &c : cases) {
        bool ok = false;
        EXPECT_EQ(LoadPprYears(&m_db, c.object, c.resource, &ok), c.years) << c.object << " " << c.resource;
        // The flag is expected to be true even when the list of years is empty.
        EXPECT_TRUE(ok);
        EXPECT_EQ(LoadPprMonths(&m_db, 2025, c.object, c.resource), c.months2025) << c.object << " " << c.resource;
        EXPECT_EQ(int(LoadPprDocuments(&m_db, 2025, 3, c.object, c.resource).size()), c.marchDocuments)
            << c.object << " " << c.resource;
    }

    // Two documents R-1 of one day, one per partner, each with its own sum
    // (the discounted line counts at its net price).
    const std::vector<PprDocumentRow> march = LoadPprDocuments(&m_db, 2025, 3, -1, -1);
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[0].date, Day(2025, 3, 4));
    EXPECT_EQ(march[0].number, "R-1");
    EXPECT_EQ(march[0].partner, "SIA Koks");
    EXPECT_EQ(march[0].partnerId, f.partner1);
    // Steel's 2 × 10 plus cement's 100 less 10 percent, i.e. 20 + 90.
    EXPECT_DOUBLE_EQ(march[0].sum, 2 * 10 + 90);
    EXPECT_EQ(march[1].partner, "SIA Akmens");
    EXPECT_DOUBLE_EQ(march[1].sum, 15);
    // A document without partner reads as empty and 0.
    const std::vector<PprDocumentRow> november = LoadPprDocuments(&m_db, 2025, 11, -1, -1);
    ASSERT_EQ(november.size(), 1u);
    // Here the missing partner comes back as 0 and an empty name.
    EXPECT_EQ(november[0].partner, QString());
    EXPECT_EQ(november[0].partnerId, 0);
    // December's last day belongs to it; the next day is the next year's.
    Line(f.objectA, "R-9", Day(2025, 12, 31), QVariant(), f.sectionA, f.steel, 1, 1, 0);
    Line(f.objectA, "R-9", Day(2026, 1, 1), QVariant(), f.sectionA, f.steel, 1, 1, 0);
    EXPECT_EQ(LoadPprDocuments(&m_db, 2025, 12, -1, -1).size(), 1u);
    EXPECT_EQ(LoadPprDocuments(&m_db, 2026, 1, -1, -1).size(), 2u);
}

TEST_P(DocumentsModelTest, LinesOfOneDocumentOnly)
{
    const DocumentsFixture f = Seed();
    const std::vector<PprDocumentRow> march = LoadPprDocuments(&m_db, 2025, 3, -1, -1);
    ASSERT_EQ(march.size(), 2u);
    const std::vector<PprLineRow> lines = LoadPprLines(&m_db, march[0], -1, -1);
    // Lines are selected by the document's date, number and partner, so partner2's R-1 on the same
    // day stays out.
    EXPECT_EQ(Ids(lines), (std::vector<int>{f.l1, f.l2})) << "not the other partner's R-1";
    EXPECT_EQ(Ids(LoadPprLines(&m_db, march[1], -1, -1)), std::vector<int>{f.l3});
    // The resource and object filters narrow the lines within the document: cement keeps only l2,
    // and object B removes both of partner1's lines.
    EXPECT_EQ(Ids(LoadPprLines(&m_db, march[0], -1, f.cement)), std::vector<int>{f.l2});
    EXPECT_TRUE(LoadPprLines(&m_db, march[0], f.objectB, -1).empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].expensesName, "Tērauds");
    EXPECT_EQ(lines[0].expensesNameEx, "Stiegra");
    EXPECT_EQ(lines[0].docName, "Alfa");
    EXPECT_EQ(lines[0].docNum, "A-1");
    EXPECT_EQ(lines[0].docItemNpk, "1.1.");
    EXPECT_EQ(lines[0].docItemName, "Pamati");
    EXPECT_EQ(lines[0].docItemCode, "K-01");
    // l2 was seeded with an empty QVariant for this column.
    EXPECT_EQ(lines[1].expensesNameEx, QString()) << "NULL reads as empty";
    EXPECT_DOUBLE_EQ(lines[1].discount, 10);
    // 1 × 100 with a discount of 10 gives 90.
    EXPECT_DOUBLE_EQ(PprLineSum(lines[1].price, lines[1].discount, lines[1].amount), 90);
    // The document without partner: its lines by partner 0.
    const std::vector<PprDocumentRow> november = LoadPprDocuments(&m_db, 2025, 11, -1, -1);
    ASSERT_EQ(november.size(), 1u);
    // Partner 0 in the document row finds l4, whose partner is stored NULL.
    EXPECT_EQ(Ids(LoadPprLines(&m_db, november[0], -1, -1)), std::vector<int>{f.l4});

    PprLineRow one;
    ASSERT_TRUE(LoadPprLine(&m_db, f.l3, one));
    EXPECT_EQ(one.number, "R-1");
    EXPECT_EQ(one.partnerId, f.partner2);
    EXPECT_EQ(one.partnerName, "SIA Akmens");
    EXPECT_EQ(one.docId, f.objectB);
    EXPECT_EQ(one.docItemId, f.sectionB);
    EXPECT_EQ(one.expensesId, f.sand);
    EXPECT_EQ(one.expensesName, "Smiltis");
    // Section B was seeded without a code.
    EXPECT_EQ(one.docItemCode, QString());
    EXPECT_DOUBLE_EQ(one.amount, 3);
    // An id that does not exist gives false.
    EXPECT_FALSE(LoadPprLine(&m_db, 999999, one));
    // Procedures called by name take the partner with the document.
    CDfRows rows;
    // Without the partner argument the call is expected to fail; with partner2 it finds only l3.
    EXPECT_FALSE(DfCallProcedure(&m_db, "spDF_PPR_PPRLines", {Day(2025, 3, 4), "R-1", -1, -1}, rows));
    EXPECT_TRUE(DfCallProcedure(&m_db, "spDF_PPR_PPRLines", {Day(2025, 3, 4), "R-1", f.partner2, -1, -1}, rows));
    EXPECT_EQ(rows.RowCount(), 1);
}

// CheckPprEntry is expected to report the first failing check: each broken case also breaks a
// later field, e.g. "number" also drops the object and "unknown partner" also drops the section,
// and the earlier message still wins.
TEST_P(DocumentsModelTest, EntryMessagesInOrder)
{
    const DocumentsFixture f = Seed();
    const PprEntry good = Entry(f);
    PprEntry empty;
    empty.partnerText = QStringLiteral("Nezināms");
    const struct
    {
        const char *what;
        PprEntry entry;
        bool autoAddPartners;
        unsigned message;
    } cases[] = {
        {"all missing", empty, false, 345},
        {"number",
         [&] {
             PprEntry e = good;
             e.number.clear();
             e.objectId = -1;
             return e;
         }(),
         false, 345},
        {"object",
         [&] {
             PprEntry e = good;
             e.objectId = -1;
             e.sectionId = -1;
             return e;
         }(),
         false, 346},
        {"unknown partner",
         [&] {
             PprEntry e = good;
             e.partnerId = -1;
             e.partnerText = "X";
             e.sectionId = -1;
             return e;
         }(),
         false, 386},
        {"unknown partner added",
         [&] {
             PprEntry e = good;
             e.partnerId = -1;
             e.partnerText = "X";
             return e;
         }(),
         true, 0},
        {"empty partner",
         [&] {
             PprEntry e = good;
             e.partnerId = -1;
             return e;
         }(),
         false, 0},
        {"section",
         [&] {
             PprEntry e = good;
             e.sectionId = -1;
             e.resourceId = 0;
             return e;
         }(),
         false, 347},
        {"account node",
         [&] {
             PprEntry e = good;
             e.resourceKind = 10;
             return e;
         }(),
         false, 348},
        {"resource 0",
         [&] {
             PprEntry e = good;
             e.resourceId = 0;
             return e;
         }(),
         false, 348},
        {"complete", good, false, 0},
    };
    // An unknown partner passes only with autoAddPartners, and an empty partner text with partner
    // -1 passes either way.
    for (const auto &c : cases)
        EXPECT_EQ(CheckPprEntry(c.entry, c.autoAddPartners), c.message) << c.what;
}

TEST_P(DocumentsModelTest, AddLineWithPartnersAndMaterialsOnTheWay)
{
    const DocumentsFixture f = Seed();
    // An empty partner text: partner -1, nothing added.
    PprEntry e = Entry(f);
    e.partnerId = -1;
    e.nameEx = QStringLiteral("Stiegra 12");
    // Default options add neither partners nor materials.
    PprAddResult r = AddPprLine(&m_db, e, {});
    ASSERT_EQ(r.failure, 0u) << qPrintable(m_db.GetLastError());
    PprLineRow line;
    ASSERT_TRUE(LoadPprLine(&m_db, int(r.id), line));
    // A line entered without a partner stores -1, unlike the 0 that a document without partner
    // reports.
    EXPECT_EQ(line.partnerId, -1);
    EXPECT_EQ(line.number, "N-7");
    EXPECT_EQ(line.date, Day(2025, 5, 6));
    EXPECT_EQ(line.unit, "t");
    EXPECT_EQ(line.expensesNameEx, "Stiegra 12");
    EXPECT_EQ(Count("tblPPR_Partners"), 2);
    // The entry's nameEx is set, so only the setting keeps a material row from being added.
    EXPECT_EQ(Count("tblPPR_Materials"), 0) << "materials are added only when the setting is on";

    // An unknown partner without the setting adds nothing at all.
    e.partnerText = QStringLiteral("SIA Jauns");
    r = AddPprLine(&m_db, e, {});
    // The check fails before anything is written: no id, and the live lines stay at the fixture's
    // five plus the line added above, six.
    EXPECT_EQ(r.failure, 386u);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(Count("tblPPR", "[deleted]=0"), 6);

    // With both settings on: the partner with code " ", the material name.
    PprAddOptions on;
    // The new partner's code is a single space, and the material takes its name from nameEx.
    on.autoAddPartners = on.autoAddMaterials = true;
    r = AddPprLine(&m_db, e, on);
    ASSERT_EQ(r.failure, 0u) << qPrintable(m_db.GetLastError());
    EXPECT_GT(r.addedPartnerId, 0);
    EXPECT_EQ(r.partnerId, r.addedPartnerId);
    EXPECT_EQ(Field("SELECT [code] FROM [tblPPR_Partners] WHERE [id]=?", {r.addedPartnerId}, "code").toString(), " ");
    EXPECT_EQ(Field("SELECT [name] FROM [tblPPR_Materials] WHERE [id]=?", {r.addedMaterialId}, "name").toString(),
              "Stiegra 12");
    ASSERT_TRUE(LoadPprLine(&m_db, int(r.id), line));
    EXPECT_EQ(line.partnerName, "SIA Jauns");
    // A name chosen from the list is not added again.
    e.partnerId = f.partner2;
    e.materialId = r.addedMaterialId;
    r = AddPprLine(&m_db, e, on);
    ASSERT_EQ(r.failure, 0u);
    EXPECT_EQ(r.addedMaterialId, 0);
    EXPECT_EQ(Count("tblPPR_Materials"), 1);
}

TEST_P(DocumentsModelTest, AddDuringAnEdit)
{
    const DocumentsFixture f = Seed();
    PprLineRow old;
    ASSERT_TRUE(LoadPprLine(&m_db, f.l1, old));
    // Only the edited line's id, date, number and partner are kept; PprHeaderChanged compares the
    // entry with these three header fields.
    const PprEditedLine edited{old.id, old.date, old.number, old.partnerId};
    PprEntry e = Entry(f);
    e.number = old.number;
    e.date = old.date;
    e.partnerId = old.partnerId;
    e.amount = 5;
    EXPECT_FALSE(PprHeaderChanged(e, edited)) << "only the amount changed: no question 388";
    // The number compares case by case, so "r-1" against "R-1" counts as a change.
    for (const auto &[changed, expected] : {std::pair{"date", true}, {"number", true}, {"partner", true}}) {
        PprEntry c = e;
        if (QLatin1String(changed) == QLatin1String("date"))
            c.date += 1;
        else if (QLatin1String(changed) == QLatin1String("number"))
            c.number = "r-1"; // an exact comparison
        else
            c.partnerId = f.partner2;
        EXPECT_EQ(PprHeaderChanged(c, edited), expected) << changed;
    }

    // No: a second line beside the old one.
    PprAddOptions keep;
    // With an edited line but no deleteEdited, the old line stays and the new one joins the same
    // document.
    keep.edited = &edited;
    PprAddResult r = AddPprLine(&m_db, e, keep);
    ASSERT_EQ(r.failure, 0u);
    // The sum and partner name are left empty; the test expects the lines to be found by date,
    // number and partner id alone.
    PprDocumentRow document{old.date, old.number, {}, old.partnerId, 0};
    EXPECT_EQ(Ids(LoadPprLines(&m_db, document, -1, -1)), (std::vector<int>{f.l1, f.l2, int(r.id)}));
    // Yes: the new line replaces the edited one.
    PprAddOptions replace;
    replace.edited = &edited;
    replace.deleteEdited = true;
    e.amount = 6;
    r = AddPprLine(&m_db, e, replace);
    ASSERT_EQ(r.failure, 0u);
    const std::vector<PprLineRow> lines = LoadPprLines(&m_db, document, -1, -1);
    // l1 is deleted and the new line takes its place: l2 and the two added lines, three.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(Count("tblPPR", "[id]=? AND [deleted]=1", {f.l1}), 1);

    // Moving the document: its own lines only, the other partner's R-1 stays.
    PprAddOptions move;
    PprLineRow l2;
    ASSERT_TRUE(LoadPprLine(&m_db, f.l2, l2));
    const PprEditedLine edited2{l2.id, l2.date, l2.number, l2.partnerId};
    move.edited = &edited2;
    // Moving renames the whole document of the edited line: l2 and the two lines added earlier
    // become R-1b, and the new R-1b line makes four.
    move.moveDocument = true;
    e.number = QStringLiteral("R-1b");
    ASSERT_EQ(AddPprLine(&m_db, e, move).failure, 0u);
    EXPECT_TRUE(LoadPprLines(&m_db, document, -1, -1).empty());
    document.number = QStringLiteral("R-1b");
    EXPECT_EQ(LoadPprLines(&m_db, document, -1, -1).size(), 4u);
    // partner2's R-1 on the same day keeps its number and stays live.
    EXPECT_EQ(Count("tblPPR", "[id]=? AND [number]='R-1' AND [deleted]=0", {f.l3}), 1);
}

TEST_P(DocumentsModelTest, AFailedInsertLeavesEverythingAsStored)
{
    const DocumentsFixture f = Seed();
    PprLineRow old;
    ASSERT_TRUE(LoadPprLine(&m_db, f.l1, old));
    const PprEditedLine edited{old.id, old.date, old.number, old.partnerId};
    PprEntry e = Entry(f);
    e.partnerId = -1;
    e.partnerText = QStringLiteral("SIA Jauns");
    e.nameEx = QStringLiteral("Jauns materiāls");
    PprAddOptions all;
    all.autoAddPartners = all.autoAddMaterials = true;
    all.edited = &edited;
    // Every option is on, so a partner, a material, the header move and the deletion all come
    // before the line's insert.
    all.moveDocument = all.deleteEdited = true;
    // The header update and the deletion pass; the insert of the line fails.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblPPR"), 0, QStringLiteral("INSERT")));
    const PprAddResult r = AddPprLine(&m_db, e, all);
    EXPECT_EQ(r.failure, 335u);
    EXPECT_EQ(r.id, 0);
    // No partner, no material, the three R-1 lines of that day still live and l1 not deleted:
    // every earlier step is expected to be undone along with the failed insert.
    EXPECT_EQ(Count("tblPPR_Partners"), 2);
    EXPECT_EQ(Count("tblPPR_Materials"), 0);
    EXPECT_EQ(Count("tblPPR", "[deleted]=0 AND [number]='R-1' AND [date]=?", {old.date}), 3);
    EXPECT_EQ(Count("tblPPR", "[id]=? AND [deleted]=0", {f.l1}), 1);
}

TEST_P(DocumentsModelTest, DeletingADocumentLeavesTheOtherPartners)
{
    const DocumentsFixture f = Seed();
    // Only partner1's lines of that date and number are marked deleted; the rows stay in the
    // table.
    ASSERT_TRUE(DeletePprDocument(&m_db, Day(2025, 3, 4), QStringLiteral("R-1"), f.partner1));
    EXPECT_EQ(Count("tblPPR", "[deleted]=1 AND [id] IN (?, ?)", {f.l1, f.l2}), 2);
    const std::vector<PprDocumentRow> march = LoadPprDocuments(&m_db, 2025, 3, -1, -1);
    ASSERT_EQ(march.size(), 1u);
    EXPECT_EQ(march[0].partnerId, f.partner2);
    EXPECT_EQ(Ids(LoadPprLines(&m_db, march[0], -1, -1)), std::vector<int>{f.l3});
    // A document without partner is deleted by partner 0.
    ASSERT_TRUE(DeletePprDocument(&m_db, Day(2025, 11, 2), QStringLiteral("R-2"), 0));
    EXPECT_EQ(Count("tblPPR", "[id]=? AND [deleted]=1", {f.l4}), 1);
    // The deletion records the user name from g_Settings.
    EXPECT_EQ(Field("SELECT [deleted_user] FROM [tblPPR] WHERE [id]=?", {f.l4}, "deleted_user").toString(),
              g_Settings.GetNetUserName());
}

TEST_P(DocumentsModelTest, ADiscountedLineAddedAndDeletedLeavesTheSum)
{
    const DocumentsFixture f = Seed();
    const double before = DocumentSum(2025, 3, "R-1", f.partner1);
    PprEntry e = Entry(f);
    e.number = QStringLiteral("R-1");
    e.date = Day(2025, 3, 4);
    e.amount = 3;
    e.price = 10.01;
    e.discount = 10;
    const PprAddResult r = AddPprLine(&m_db, e, {});
    ASSERT_EQ(r.failure, 0u);
    const double added = DocumentSum(2025, 3, "R-1", f.partner1);
    // The document sum grows by exactly the line's own sum, and deleting the line brings it back
    // to the previous value.
    EXPECT_NEAR(added - before, PprLineSum(10.01, 10, 3), 1e-9);
    // 3 × 10.01 less 10 percent is 27.027 unrounded, so the expected 27.03 requires the result in
    // whole cents.
    EXPECT_NEAR(PprLineSum(10.01, 10, 3), 27.03, 1e-9);
    ASSERT_TRUE(DeletePprLine(&m_db, int(r.id)));
    EXPECT_NEAR(DocumentSum(2025, 3, "R-1", f.partner1), before, 1e-9);
}

TEST_P(DocumentsModelTest, ImportInsertAndDuplicates)
{
    const DocumentsFixture f = Seed();
    std::vector<PprImportLine> rows(3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].objectId = f.objectB;
        rows[i].partnerId = f.partner2;
        rows[i].sectionId = f.sectionB;
        rows[i].expensesId = f.sand;
        rows[i].number = QStringLiteral("IMP-%1").arg(i);
        rows[i].date = Day(2025, 8, 1);
        rows[i].name = QStringLiteral("Smilts %1").arg(i);
        rows[i].amount = double(i + 1);
        // Three rows IMP-0 to IMP-2 on object B with amounts 1, 2 and 3; the discount is never
        // set.
        rows[i].price = 2;
    }
    // A failure on the last row inserts none.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblPPR"), 0, QStringLiteral("INSERT"),
                              QStringLiteral("NEW.number = 'IMP-2'")));
    // The last row fails, and none of the three stays: the import is all or nothing.
    EXPECT_FALSE(InsertPprLines(&m_db, rows));
    EXPECT_EQ(Count("tblPPR", "[number] LIKE 'IMP-%'"), 0);
    rows.pop_back();
    // The trigger still exists but matches only IMP-2, which is no longer in the list.
    ASSERT_TRUE(InsertPprLines(&m_db, rows));
    // The two rows are stored live, with the discount 0.
    EXPECT_EQ(Count("tblPPR", "[number] LIKE 'IMP-%' AND [deleted]=0 AND [discount]=0"), 2);
    // An empty list is accepted.
    EXPECT_TRUE(InsertPprLines(&m_db, {}));

    // Each key is a number, partner name and line name; l1 matches by its nameEx "Stiegra".
    const std::vector<PprDuplicateKey> keys{
        {"IMP-0", "SIA Akmens", "Smilts 0"}, // just imported
        {"IMP-0", "SIA Koks", "Smilts 0"},   // another partner
        {"R-1", "SIA Koks", "Stiegra"},      // a seeded line
        {"R-0", "SIA Koks", ""},             // deleted
        {"IMP-1", "SIA Akmens", "smilts 1"}, // another name
    };
    bool ok = false;
    // One flag per key in the keys' order: another partner, a deleted line and a name differing
    // only in case all give false.
    EXPECT_EQ(FindExistingPprLines(&m_db, keys, &ok), (std::vector<bool>{true, false, true, false, false}));
    EXPECT_TRUE(ok);
}

} // namespace

// Each test runs once per engine from BothEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, DocumentsModelTest, BothEngines(), EngineParamName);
