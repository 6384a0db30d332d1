// The procedures of the reports by accounts, by document name, object and
// partner and of the employees' time, on both engines over one seed.
#include "ActualCostTestSupport.h"
#include "ReportSeed.h"
#include "actualcost/Procedures.h"

#include <string>
#include <vector>

namespace {

using Table = std::vector<std::string>;

// Fixture for the report procedures, run once per engine: SetUp seeds one shared data set into s,
// and Call flattens each result set into comparable strings.
class ReportProceduresTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        // Seeding is skipped when the base class skipped the engine or failed fatally.
        ActualCostDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s = SeedReports(m_db);
    }

    // The named columns of every record, "|" between them; NULL as "~".
    Table Call(const char *procedure, const QVariantList &params, const QStringList &columns)
    {
        CDfRows rows;
        // A failed call is recorded but not fatal. The table then holds whatever rows came back,
        // usually none, so the comparison after it fails as well.
        EXPECT_TRUE(DfCallProcedure(&m_db, QString::fromLatin1(procedure), params, rows))
            << procedure << ": " << qPrintable(m_db.GetLastError());
        Table table;
        for (int r = 0; r < rows.RowCount(); ++r) {
            QStringList cells;
            for (const QString &column : columns) {
                // A column the procedure lacks is reported by name, and its value is still read,
                // so the row keeps its width.
                EXPECT_TRUE(rows.Columns().contains(column)) << procedure << " lacks " << qPrintable(column);
                const QVariant value = rows.Value(r, column);
                // NULL prints as "~", so a NULL is never taken for an empty string.
                cells << (value.isNull() ? QStringLiteral("~") : value.toString());
            }
            // One string per record, with the cells joined in the order given by columns.
            table.push_back(cells.join(QLatin1Char('|')).toStdString());
        }
        return table;
    }
    QStringList ColumnsOf(const char *procedure, const QVariantList &params)
    {
        CDfRows rows;
        // Only the names and their order are returned; the rows are dropped.
        EXPECT_TRUE(DfCallProcedure(&m_db, QString::fromLatin1(procedure), params, rows));
        return rows.Columns();
    }
    // Ids are turned into text so they can be spliced into the expected rows.
    static std::string N(int id) { return std::to_string(id); }

    ReportSeed s;
    // Passed in the date-to place of every parameter list, where the filtered calls put a
    // ReportSeed::Day value instead.
    const int all = 65535;
    // Name, sum, amount sum and min/max of unit, price and discount: the summary columns that the
    // document procedures have in common.
    const QStringList docColumns{"ppr_number",    "ppr_sum",          "ppr_amount_sum",
                                 "ppr_unit_min",  "ppr_unit_max",     "ppr_price_min",
                                 "ppr_price_max", "ppr_discount_min", "ppr_discount_max"};
};

// The parameters are account, object, partner, date from and date to. An account of 0 asks for the
// top level, and -1 for the group without an account.
TEST_P(ReportProceduresTest, AccountsAddUpTheirSubtreeAndTheGroupWithoutAccount)
{
    const QStringList sums{"id", "name", "doc_sum", "ppr_sum", "done_sum"};
    // Top level in the chart's order; sums of the accounts below included;
    // the deleted object's estimate left out, its lines kept.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {0, 0, 0, 0, all}, sums),
              (Table{N(s.buvdarbi) + "|Būvdarbi|1160|159|550", N(s.admin) + "|Administrācija|10|-5|0",
                     N(s.reserve) + "|Rezerve|0|0|0"}));
    // Asking for Būvdarbi returns its child accounts, in the chart's order.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {s.buvdarbi, 0, 0, 0, all}, sums),
              (Table{N(s.materials) + "|Materiāli konts|1000|119|500", N(s.labour) + "|Darba konts|160|40|50"}));
    // Everything without an account: Smiltis, the whole kinds, the unnamed
    // resource and the unassigned labour.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {-1, 0, 0, 0, all}, sums), (Table{"-1|~|128|66|0"}));
    // Rezerve has no accounts below it, so the result has no rows.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {s.reserve, 0, 0, 0, all}, sums), Table{});

    // Filters: February only (work done of February), one partner, one object.
    EXPECT_EQ(
        Call("spDF_Rep_ByAccounts_Accounts", {s.buvdarbi, 0, 0, ReportSeed::Day(2, 1), ReportSeed::Day(2, 28)}, sums),
        (Table{N(s.materials) + "|Materiāli konts|1000|100|200", N(s.labour) + "|Darba konts|160|40|0"}));
    // The partner filter removes 66 - 59 = 7 of booked costs from the group without an account.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {-1, 0, s.sia2, 0, all}, sums), (Table{"-1|~|128|59|0"}));
    // Filtering to Beta zeroes the estimates, yet Beta's booked 100 stays on Materiāli konts.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {s.buvdarbi, s.beta, 0, 0, all}, sums),
              (Table{N(s.materials) + "|Materiāli konts|0|100|0", N(s.labour) + "|Darba konts|0|0|0"}));
    // No line without an account in the filter: no group.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Accounts", {-1, s.beta, 0, 0, all}, sums), Table{});

    // Counts of the account itself.
    const QStringList count{"count"};
    // A count covers only the lines of the account itself. Būvdarbi gives 0 even though the
    // accounts below it have lines.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Count", {s.materials, 0, 0, 0, all}, count), Table{"3"});
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Count", {s.buvdarbi, 0, 0, 0, all}, count), Table{"0"});
    // The group without an account counts 3 lines.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Count", {-1, 0, 0, 0, all}, count), Table{"3"});
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Count", {s.materials, 0, s.sia2, 0, all}, count), Table{"0"});
}

TEST_P(ReportProceduresTest, AccountResourcesDocumentsAndLines)
{
    const QStringList resource{"type", "name", "doc_sum", "ppr_sum", "done_sum"};
    // The resources of an account, with their kind, name and the three sums.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources", {s.materials, 0, 0, 0, all}, resource),
              Table{"64|Betons|1000|119|500"});
    // Without account: the nameless kinds first, then the names.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources", {-1, 0, 0, 0, all}, resource),
              (Table{"64|~|0|7|0", "512|~|0|50|0", "32|Palīgstrādnieks|24|0|0", "64|Smiltis|100|9|0"}));

    // Documents of the account itself: R-1 without the other partner's
    // Smiltis line; mixed units and a price range.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR", {s.materials, 0, 0, 0, all}, docColumns + QStringList{"partner_name"}),
              (Table{"R-1|19|5|m3|t|2|5|0|0|SIA Alfa", "R-4|100|1|m3|m3|100|100|0|0|SIA Alfa"}));
    // The group without an account lists its documents, and R-3 has no partner name.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR", {-1, 0, 0, 0, all}, {"ppr_number", "ppr_sum", "partner_name"}),
              (Table{"R-1|9|SIA Beta", "R-3|7|~", "R-5|50|SIA Beta"}));
    // The column order is checked as well; ppr_date and partner_name come before the summary
    // columns.
    EXPECT_EQ(ColumnsOf("spDF_Rep_ByAccounts_PPR", {s.materials, 0, 0, 0, all}),
              (QStringList{"ppr_number", "ppr_date", "partner_name", "ppr_sum", "ppr_amount_sum", "ppr_unit_min",
                           "ppr_unit_max", "ppr_price_min", "ppr_price_max", "ppr_discount_min", "ppr_discount_max"}));
    // A resource's documents whatever the account: by name, or by kind.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources_PPR", {"Betons", 0, 0, 0, 0, all}, {"ppr_number", "ppr_date"}),
              (Table{"R-1|" + N(ReportSeed::Day(1, 15)), "R-4|" + N(ReportSeed::Day(2, 20))}));
    // An empty name with kind 64 picks the nameless line of that kind.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources_PPR", {"", 64, 0, 0, 0, all}, {"ppr_number"}), Table{"R-3"});
    // R-5 belongs to SIA Beta, so the SIA Alfa filter leaves nothing.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources_PPR", {"", 512, 0, s.sia1, 0, all}, {"ppr_number"}), Table{});

    const QStringList line{"id",       "ppr_amount",       "ppr_unit",      "ppr_price", "ppr_discount",
                           "ppr_sum",  "expenses_name_ex", "expenses_type", "doc_id",    "doc_number",
                           "doc_name", "doc_item_npk",     "doc_item_name"};
    // The parameters are account, document number, document date, object, partner, date from and
    // date to.
    EXPECT_EQ(ColumnsOf("spDF_Rep_ByAccounts_PPR_Lines", {s.materials, "R-1", ReportSeed::Day(1, 15), 0, 0, 0, all}),
              line);
    // Each line's sum is amount x price: 2 x 2 = 4 and 3 x 5 = 15.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Lines", {s.materials, "R-1", ReportSeed::Day(1, 15), 0, 0, 0, all}, line),
              (Table{N(s.l1) + "|2|m3|2|0|4|Betons B20|64|" + N(s.alfa) + "|A-1|Alfa|1|Pamati",
                     N(s.l2) + "|3|t|5|0|15|Betons B30|64|" + N(s.alfa) + "|A-1|Alfa|1|Pamati"}));
    // Under the group without an account, the same R-1 yields only l3.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_PPR_Lines", {-1, "R-1", ReportSeed::Day(1, 15), 0, 0, 0, all}, {"id"}),
              Table{N(s.l3)});
    // The parameters are number, date, name, kind, object, partner, date from and date to. The
    // nameless line of kind 512 in R-5 is l7.
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources_PPR_Lines", {"R-5", ReportSeed::Day(3, 20), "", 512, 0, 0, 0, all},
                   {"id", "expenses_type"}),
              Table{N(s.l7) + "|512"});
    EXPECT_EQ(Call("spDF_Rep_ByAccounts_Resources_PPR_Lines",
                   {"R-1", ReportSeed::Day(1, 15), "Betons", 0, 0, 0, 0, all}, {"id"}),
              (Table{N(s.l1), N(s.l2)}));
}

TEST_P(ReportProceduresTest, DocumentsByName)
{
    // The parameters are object, partner, date from and date to, and the sums are grouped by kind.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_Types", {0, 0, 0, all}, {"type", "ppr_sum"}),
              (Table{"32|40", "64|130", "512|50"}));
    // The SIA Beta filter drops kind 32 completely and cuts kind 64 down to 9.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_Types", {0, s.sia2, 0, all}, {"type", "ppr_sum"}), (Table{"64|9", "512|50"}));
    // The resource's name, else the line's own; the nameless ones first.
    EXPECT_EQ(
        Call("spDF_Rep_DocsByName_Names", {64, 0, 0, 0, all},
             {"name", "ppr_sum", "ppr_amount_sum", "ppr_unit_min", "ppr_unit_max", "ppr_price_min", "ppr_price_max"}),
        (Table{"~|7|1|gab|gab|7|7", "Betons|119|6|m3|t|2|100", "Plēve|-5|-1|m2|m2|5|5", "Smiltis|9|1|m3|m3|10|10"}));
    EXPECT_EQ(Call("spDF_Rep_DocsByName_Names", {512, 0, 0, 0, all}, {"name"}), Table{"Transports"});
    // Limited to Alfa in January, only Betons (19) and Smiltis (9) are left.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_Names", {64, s.alfa, 0, ReportSeed::Day(1, 1), ReportSeed::Day(1, 31)},
                   {"name", "ppr_sum"}),
              (Table{"Betons|19", "Smiltis|9"}));

    // The nameless row passes the empty name and its kind.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR", {"", 64, 0, 0, 0, all}, {"ppr_number", "ppr_sum"}), Table{"R-3|7"});
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR", {"Betons", 0, 0, 0, 0, all}, docColumns),
              (Table{"R-1|19|5|m3|t|2|5|0|0", "R-4|100|1|m3|m3|100|100|0|0"}));
    // Smiltis carries a discount, and both its minimum and maximum are 10.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR", {"Smiltis", 0, 0, 0, 0, all}, {"ppr_number", "ppr_discount_min"}),
              Table{"R-1|10"});

    const QStringList line{"id",           "ppr_amount",       "ppr_unit",         "ppr_price", "ppr_discount",
                           "ppr_sum",      "expenses_name_ex", "doc_number",       "doc_name",  "doc_deleted",
                           "doc_item_npk", "doc_item_name",    "doc_item_deleted", "color"};
    // The document's name and the deleted flags sit among the columns of a line.
    EXPECT_EQ(ColumnsOf("spDF_Rep_DocsByName_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), "Betons", 0, 0, 0, 0, all}),
              line);
    // Equal date and number of another partner's Smiltis stay out.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), "Betons", 0, 0, 0, 0, all},
                   {"id", "ppr_sum", "doc_deleted", "doc_item_deleted"}),
              (Table{N(s.l1) + "|4|0|0", N(s.l2) + "|15|0|0"}));
    // The deleted object and item keep their lines, flagged.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR_Lines", {"R-4", ReportSeed::Day(2, 20), "Betons", 0, 0, 0, 0, all}, line),
              Table{N(s.l6) + "|1|m3|100|0|100|Betons|B-2|Beta|1|1|Jumts|1|~"});
    // The nameless line of kind 64 in R-3 is l5.
    EXPECT_EQ(Call("spDF_Rep_DocsByName_PPR_Lines", {"R-3", ReportSeed::Day(3, 5), "", 64, 0, 0, 0, all}, {"id"}),
              Table{N(s.l5)});
}

TEST_P(ReportProceduresTest, DocumentsByObject)
{
    const QStringList object{"id", "doc_number", "doc_name", "ppr_sum"};
    // The parameters are object, partner, date from and date to. Alfa books 120 and Beta 100.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_Objects", {0, 0, 0, all}, object),
              (Table{N(s.alfa) + "|A-1|Alfa|120", N(s.beta) + "|B-2|Beta|100"}));
    // With the SIA Alfa filter, Beta's full 100 remains.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_Objects", {0, s.sia1, 0, all}, object),
              (Table{N(s.alfa) + "|A-1|Alfa|14", N(s.beta) + "|B-2|Beta|100"}));
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_Objects", {s.beta, 0, 0, all}, object), Table{N(s.beta) + "|B-2|Beta|100"});
    // Each object's date comes back, and color is NULL when nothing is stored.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_Objects", {0, 0, 0, all}, {"doc_date", "color"}),
              (Table{N(ReportSeed::Day(1, 2)) + "|~", N(ReportSeed::Day(1, 3)) + "|~"}));

    // One date and number of two partners is one document naming both.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR", {s.alfa, 0, 0, all}, {"ppr_number", "partner_name", "ppr_sum"}),
              (Table{"R-1|SIA Alfa, SIA Beta|28", "R-2|~|40", "R-3|~|7", "R-5|SIA Beta|50", "R-6|SIA Alfa|-5"}));
    // With a partner filter, only that partner's part of R-1, 9, remains.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR", {s.alfa, s.sia2, 0, all}, {"ppr_number", "partner_name", "ppr_sum"}),
              (Table{"R-1|SIA Beta|9", "R-5|SIA Beta|50"}));

    const QStringList line{
        "id",           "ppr_amount",    "ppr_unit",         "ppr_price",     "ppr_discount",     "ppr_sum",
        "expenses_id",  "expenses_name", "expenses_name_ex", "expenses_type", "expenses_deleted", "doc_id",
        "doc_item_npk", "doc_item_name", "doc_item_deleted", "color"};
    EXPECT_EQ(ColumnsOf("spDF_Rep_DocsByObject_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), s.alfa, 0, 0, all}), line);
    // The parameters are number, date, object, partner, date from and date to. All three R-1 lines
    // of Alfa come back.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), s.alfa, 0, 0, all}, {"id"}),
              (Table{N(s.l1), N(s.l2), N(s.l3)}));
    // Filtering to SIA Beta leaves its single Smiltis line.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), s.alfa, s.sia2, 0, all}, {"id"}),
              Table{N(s.l3)});
    // A nameless line gets the negative of its kind as expenses_id (-64) and a NULL name.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR_Lines", {"R-3", ReportSeed::Day(3, 5), s.alfa, 0, 0, all},
                   {"expenses_id", "expenses_name", "expenses_type", "expenses_deleted"}),
              Table{"-64|~|64|0"});
    // A deleted resource, object and item keep their line, each flagged 1.
    EXPECT_EQ(
        Call("spDF_Rep_DocsByObject_PPR_Lines", {"R-4", ReportSeed::Day(2, 20), s.beta, 0, 0, all},
             {"expenses_name", "expenses_deleted", "doc_id", "doc_item_npk", "doc_item_name", "doc_item_deleted"}),
        Table{"Betons|1|" + N(s.beta) + "|1|Jumts|1"});
    // The document of another object is not this one's.
    EXPECT_EQ(Call("spDF_Rep_DocsByObject_PPR_Lines", {"R-4", ReportSeed::Day(2, 20), s.alfa, 0, 0, all}, {"id"}),
              Table{});
}

TEST_P(ReportProceduresTest, DocumentsByPartner)
{
    // Lines without a partner form partner 0; the code-only partner has no name.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_Partners", {0, 0, 0, all},
                   {"partner_id", "partner_name", "partner_code", "ppr_sum", "color"}),
              (Table{"0|~|~|40|~", N(s.codeOnly) + "|~|C3|7|~", N(s.sia1) + "|SIA Alfa|A1|114|~",
                     N(s.sia2) + "|SIA Beta|B2|59|~"}));
    // Of Beta's costs, only SIA Alfa's 100 appears.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_Partners", {s.beta, 0, 0, all}, {"partner_id", "ppr_sum"}),
              Table{N(s.sia1) + "|100"});
    // A partner filter keeps only that partner's row.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_Partners", {0, s.sia2, 0, all}, {"partner_id"}), Table{N(s.sia2)});

    EXPECT_EQ(ColumnsOf("spDF_Rep_DocsByPartner_PPR", {0, s.sia1, 0, all}),
              (QStringList{"ppr_number", "ppr_date", "ppr_sum", "ppr_amount_sum", "ppr_unit_min", "ppr_unit_max",
                           "ppr_price_min", "ppr_price_max", "ppr_discount_min", "ppr_discount_max"}));
    // SIA Alfa's documents add up to its row: 19 + 100 - 5 = 114.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR", {0, s.sia1, 0, all}, {"ppr_number", "ppr_sum"}),
              (Table{"R-1|19", "R-4|100", "R-6|-5"}));
    // SIA Beta's documents give 9 + 50 = 59.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR", {0, s.sia2, 0, all}, {"ppr_number", "ppr_sum"}),
              (Table{"R-1|9", "R-5|50"}));
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR", {s.alfa, s.sia1, 0, all}, {"ppr_number"}), (Table{"R-1", "R-6"}));
    // A partner of 0 picks the lines without a partner, here only R-2; it does not list every
    // partner.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR", {0, 0, 0, all}, {"ppr_number"}), Table{"R-2"});

    const QStringList line{
        "id",          "ppr_amount",    "ppr_unit",         "ppr_price",     "ppr_discount",     "ppr_sum",
        "expenses_id", "expenses_name", "expenses_name_ex", "expenses_type", "expenses_deleted", "doc_id",
        "doc_number",  "doc_name",      "doc_deleted",      "doc_item_npk",  "doc_item_name",    "doc_item_deleted",
        "color"};
    EXPECT_EQ(ColumnsOf("spDF_Rep_DocsByPartner_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), 0, s.sia1, 0, all}), line);
    // The parameters are number, date, object, partner, date from and date to. For SIA Beta, R-1
    // holds only l3, on document A-1.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR_Lines", {"R-1", ReportSeed::Day(1, 15), 0, s.sia2, 0, all},
                   {"id", "expenses_name", "ppr_sum", "doc_number"}),
              Table{N(s.l3) + "|Smiltis|9|A-1"});
    // R-4 reports the deleted document, item and resource, each flagged 1.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR_Lines", {"R-4", ReportSeed::Day(2, 20), 0, s.sia1, 0, all},
                   {"doc_number", "doc_name", "doc_deleted", "doc_item_deleted", "expenses_deleted"}),
              Table{"B-2|Beta|1|1|1"});
    // R-4 belongs to Beta, so filtering to Alfa leaves nothing.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR_Lines", {"R-4", ReportSeed::Day(2, 20), s.alfa, s.sia1, 0, all}, {"id"}),
              Table{});
    // The partnerless R-2 is reached with partner 0.
    EXPECT_EQ(Call("spDF_Rep_DocsByPartner_PPR_Lines", {"R-2", ReportSeed::Day(2, 10), 0, 0, 0, all}, {"id"}),
              Table{N(s.l4)});
}

TEST_P(ReportProceduresTest, EmployeesTime)
{
    const QStringList person{"id",      "amount_sum", "sum",     "color",    "name",
                             "surname", "code",       "comment", "rate_min", "rate_max"};
    // The parameters are object, date from and date to.
    EXPECT_EQ(ColumnsOf("spDF_Rep_Persons_Persons", {0, 0, all}), person);
    // Live hours of live assignments only; one rate, or two.
    EXPECT_EQ(Call("spDF_Rep_Persons_Persons", {0, 0, all}, person),
              (Table{N(s.anna) + "|24|240|~|Anna|Bērziņa|010101-11111|brigadiere|10|10",
                     N(s.janis) + "|9|92|~|Jānis|Kalns|~|nakts|8|12"}));
    // Hours count by their period's date.
    EXPECT_EQ(Call("spDF_Rep_Persons_Persons", {0, ReportSeed::Day(1, 1), ReportSeed::Day(1, 31)},
                   {"id", "amount_sum", "sum", "rate_min", "rate_max"}),
              (Table{N(s.anna) + "|8|80|10|10", N(s.janis) + "|4|32|8|8"}));
    // Only Anna has hours in February.
    EXPECT_EQ(Call("spDF_Rep_Persons_Persons", {0, ReportSeed::Day(2, 1), ReportSeed::Day(2, 28)}, {"id", "sum"}),
              Table{N(s.anna) + "|100"});
    // Beta has no hours booked at all.
    EXPECT_EQ(Call("spDF_Rep_Persons_Persons", {s.beta, 0, all}, {"id"}), Table{});

    // The parameters are person, object, date from and date to, and the result is per document.
    EXPECT_EQ(Call("spDF_Rep_Persons_Doc", {s.anna, 0, 0, all},
                   {"id", "amount_sum", "sum", "doc_number", "doc_date", "doc_name", "rate_min", "rate_max"}),
              Table{N(s.alfa) + "|24|240|A-1|" + N(ReportSeed::Day(1, 2)) + "|Alfa|10|10"});
    // Per item, each role carries its own rate: Mūrnieks 4 h x 8 = 32 and Palīgstrādnieks 5 h x 12
    // = 60.
    EXPECT_EQ(
        Call("spDF_Rep_Persons_DocItem", {s.janis, s.alfa, 0, all},
             {"id", "amount_sum", "sum", "doc_item_npk", "doc_item_name", "expenses_name", "rate_min", "rate_max"}),
        (Table{N(s.murnieks) + "|4|32|2|Sienas|Mūrnieks|8|8", N(s.paligs) + "|5|60|2|Sienas|Palīgstrādnieks|12|12"}));
    // In March, only Palīgstrādnieks's 5 hours remain.
    EXPECT_EQ(Call("spDF_Rep_Persons_DocItem", {s.janis, s.alfa, ReportSeed::Day(3, 1), ReportSeed::Day(3, 31)},
                   {"id", "amount_sum"}),
              Table{N(s.paligs) + "|5"});
}

TEST_P(ReportProceduresTest, WrongCallsFail)
{
    CDfRows rows;
    // Every procedure refuses a parameter too few.
    for (const char *name :
         {"spDF_Rep_ByAccounts_Accounts", "spDF_Rep_ByAccounts_Resources_PPR_Lines", "spDF_Rep_DocsByName_PPR_Lines",
          "spDF_Rep_DocsByObject_Objects", "spDF_Rep_DocsByPartner_PPR", "spDF_Rep_Persons_DocItem"})
        EXPECT_FALSE(DfCallProcedure(&m_db, QString::fromLatin1(name), {0, 0}, rows)) << name;
    // A broken table fails the call rather than giving no rows.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TABLE [tblPPR]")));
    // The table was dropped just before this call, so the procedure has no tblPPR to read.
    EXPECT_FALSE(DfCallProcedure(&m_db, QStringLiteral("spDF_Rep_DocsByName_Types"), {0, 0, 0, all}, rows));
    // The failed call leaves no rows.
    EXPECT_EQ(rows.RowCount(), 0);
}

// Every procedure test runs once for each engine.
INSTANTIATE_TEST_SUITE_P(Engine, ReportProceduresTest, BothEngines(), EngineParamName);

} // namespace
