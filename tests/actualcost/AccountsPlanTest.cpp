// The chart of accounts' changes and the resources' accounts, on both
// engines: orders stay 0..n-1, a failed change leaves what was stored.
#include "actualcost/AccountsPlan.h"
#include "actualcost/AccountsSeed.h"
#include "actualcost/ActualCostTestSupport.h"
#include "actualcost/DeFactoSeed.h"
#include "actualcost/ResourceAccounts.h"

#include <QStringList>

namespace {

// Fixture run on both engines, with helpers that add an account and list a parent's children.
class AccountsPlanTest : public ActualCostDbTest
{
protected:
    // Add appends after the live siblings: the position is the count read just before, so the
    // fourth top-level account gets order 3.
    int Add(int parent, const char *name)
    {
        std::vector<DfAccountRecord> siblings;
        ReadDfAccounts(&m_db, parent, siblings);
        const int id = AddDfAccount(&m_db, parent, int(siblings.size()), QString::fromUtf8(name));
        EXPECT_NE(id, 0) << qPrintable(m_db.GetLastError());
        return id;
    }
    // "name:order" of the live children, in their stored order.
    QStringList Children(int parent)
    {
        std::vector<DfAccountRecord> accounts;
        EXPECT_TRUE(ReadDfAccounts(&m_db, parent, accounts));
        QStringList names;
        for (const DfAccountRecord &a : accounts)
            names << QStringLiteral("%1:%2").arg(a.name).arg(a.order);
        return names;
    }
};

// Adds at positions 0 and 2, then deletes; the sibling orders must close up, and deletion must
// only mark rows.
TEST_P(AccountsPlanTest, AddAndDeleteKeepSiblingOrders)
{
    const int a = Add(0, "a");
    const int b = Add(0, "b");
    Add(0, "c");
    Add(0, "d");
    const int b1 = Add(b, "b1");
    Add(b1, "b1x");
    // Nothing selected: the new account goes first at the top level.
    const int first = AddDfAccount(&m_db, 0, 0, QStringLiteral("nenosaukts"));
    ASSERT_NE(first, 0);
    EXPECT_EQ(Children(0), (QStringList{"nenosaukts:0", "a:1", "b:2", "c:3", "d:4"}));
    // After a selected account: just after it.
    ASSERT_NE(AddDfAccount(&m_db, 0, 2, QStringLiteral("x")), 0);
    EXPECT_EQ(Children(0), (QStringList{"nenosaukts:0", "a:1", "x:2", "b:3", "c:4", "d:5"}));

    // The second of four siblings deleted with its branch.
    ASSERT_TRUE(DeleteDfAccountBranch(&m_db, first));
    // The id of x is looked up by its name.
    ASSERT_TRUE(DeleteDfAccountBranch(&m_db, Field("SELECT [id] FROM [tblAccountsPlan] WHERE [name]=?", {"x"}, "id")
                                                   .toInt()));
    ASSERT_TRUE(DeleteDfAccountBranch(&m_db, b));
    EXPECT_EQ(Children(0), (QStringList{"a:0", "c:1", "d:2"}));
    // Deleting b marks its whole branch, b1 and b1x included; with nenosaukts and x, that makes
    // five marked rows, each with a deletion date.
    EXPECT_EQ(Count("tblAccountsPlan", "[deleted]=1 AND [id] IN (?, ?)", {b, b1}), 2);
    EXPECT_EQ(Count("tblAccountsPlan", "[deleted]=1 AND [name]=?", {"b1x"}), 1);
    EXPECT_EQ(Count("tblAccountsPlan", "[deleted]=1 AND [deleted_date] IS NOT NULL"), 5);
    std::vector<DfAccountRecord> all;
    ASSERT_TRUE(ReadAllDfAccounts(&m_db, all));
    // Only a, c and d remain readable.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_FALSE(DeleteDfAccountBranch(&m_db, b)); // gone already
    EXPECT_NE(a, 0);
}

TEST_P(AccountsPlanTest, MovesRenumberBothParentsAndRefuseWhereThereIsNoPlace)
{
    const int a = Add(0, "a");
    const int b = Add(0, "b");
    const int c = Add(0, "c");
    const int b1 = Add(b, "b1");
    const int b2 = Add(b, "b2");

    // None of these has a target: a is the first top-level account, b1 is b's first child, a has
    // no parent to leave, a and b1 are already first, and c and b2 are already last.
    const struct
    {
        int id;
        DfAccountMove move;
    } refused[] = {{a, DfAccountMove::In},    {b1, DfAccountMove::In}, {a, DfAccountMove::Out},
                   {a, DfAccountMove::Up},    {b1, DfAccountMove::Up}, {c, DfAccountMove::Down},
                   {b2, DfAccountMove::Down}};
    for (const auto &r : refused)
        EXPECT_FALSE(MoveDfAccount(&m_db, r.id, r.move)) << r.id << " " << int(r.move);
    // The refused moves leave both levels as they were.
    EXPECT_EQ(Children(0), (QStringList{"a:0", "b:1", "c:2"}));
    EXPECT_EQ(Children(b), (QStringList{"b1:0", "b2:1"}));

    ASSERT_TRUE(MoveDfAccount(&m_db, c, DfAccountMove::Up));
    EXPECT_EQ(Children(0), (QStringList{"a:0", "c:1", "b:2"}));
    ASSERT_TRUE(MoveDfAccount(&m_db, a, DfAccountMove::Down));
    EXPECT_EQ(Children(0), (QStringList{"c:0", "a:1", "b:2"}));
    // In: the last child of the previous sibling.
    ASSERT_TRUE(MoveDfAccount(&m_db, b, DfAccountMove::In));
    // b now sits under a with its own children intact.
    EXPECT_EQ(Children(0), (QStringList{"c:0", "a:1"}));
    EXPECT_EQ(Children(a), (QStringList{"b:0"}));
    EXPECT_EQ(Children(b), (QStringList{"b1:0", "b2:1"}));
    // Out: just after the old parent.
    ASSERT_TRUE(MoveDfAccount(&m_db, b1, DfAccountMove::Out));
    EXPECT_EQ(Children(a), (QStringList{"b:0", "b1:1"}));
    EXPECT_EQ(Children(b), (QStringList{"b2:0"}));
    // b leaves a and lands just after it at the top level.
    ASSERT_TRUE(MoveDfAccount(&m_db, b, DfAccountMove::Out));
    EXPECT_EQ(Children(0), (QStringList{"c:0", "a:1", "b:2"}));
    EXPECT_EQ(Children(a), (QStringList{"b1:0"}));
}

TEST_P(AccountsPlanTest, AFailingStatementLeavesTheStoredOrder)
{
    const int a = Add(0, "a");
    const int b = Add(0, "b");
    const int c = Add(0, "c");
    Add(a, "a1");
    // The second statement of each change fails: nothing of it stays.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblAccountsPlan", c));
    EXPECT_FALSE(MoveDfAccount(&m_db, c, DfAccountMove::Up));
    EXPECT_FALSE(MoveDfAccount(&m_db, b, DfAccountMove::Down));
    EXPECT_FALSE(MoveDfAccount(&m_db, b, DfAccountMove::In));
    EXPECT_FALSE(DeleteDfAccountBranch(&m_db, b));
    // AddDfAccount reports failure as 0.
    EXPECT_EQ(AddDfAccount(&m_db, 0, 0, QStringLiteral("new")), 0);
    EXPECT_EQ(Children(0), (QStringList{"a:0", "b:1", "c:2"}));
    // No mark and no new row stayed: the table still holds a, b, c and a1.
    EXPECT_EQ(Count("tblAccountsPlan", "[deleted]=1"), 0);
    EXPECT_EQ(Count("tblAccountsPlan"), 4);
    // Properties and the details text.
    ASSERT_TRUE(UpdateDfAccountProperties(&m_db, a, true, "6110", "", "it's a note"));
    const std::optional<DfAccountRecord> stored = ReadDfAccount(&m_db, a);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->active);
    // The apostrophe in the note checks that the text is stored intact.
    EXPECT_EQ(DfAccountDetails(*stored), "D:6110; it's a note");
    EXPECT_EQ(DfAccountDetails(DfAccountRecord{}), "");
    // c is still the account whose updates fail, so its property update reports false.
    EXPECT_FALSE(UpdateDfAccountProperties(&m_db, c, true, "", "", ""));
}

TEST_P(AccountsPlanTest, ResourceAccountRowsAreSharedKeptAndRevived)
{
    const AccountsSeed seed = SeedAccounts(m_db);
    // Formats each row as name/type|account text|comment.
    const auto rows = [&] {
        std::vector<DfResourceAccountRow> read;
        EXPECT_TRUE(ReadResourceAccountRows(&m_db, seed.doc, read));
        QStringList shown;
        for (const DfResourceAccountRow &row : read)
            shown << QStringLiteral("%1/%2|%3|%4").arg(row.name).arg(row.type).arg(DfResourceAccountText(row),
                                                                                     row.comment);
        return shown;
    };
    // By kind, then name; the two kinds of Betons share the row.
    EXPECT_EQ(rows(), (QStringList{"Darbs/32||", "Betons/64|Alfa konts (A1)|", "Smiltis/64|Beta konts|", "Ķieģeļi/64||",
                                   "Betons/128|Alfa konts (A1)|"}));
    // The Betons row is found by its expenses name.
    const int betonsRow =
        Field("SELECT [id] FROM [tblAccounts] WHERE [expenses_name]=?", {"Betons"}, "id").toInt();

    // None chosen: the row is kept (deleted) with its note; an account
    // again revives the same row.
    EXPECT_EQ(SetResourceAccountComment(&m_db, seed.doc, "Betons", "piezīme"), betonsRow);
    // Assigning account 0 returns the same row id, and the row keeps no account.
    EXPECT_EQ(AssignResourceAccount(&m_db, seed.doc, "Betons", 0), betonsRow);
    EXPECT_EQ(ReadAssignedAccount(&m_db, betonsRow), 0);
    EXPECT_EQ(rows()[1], "Betons/64||piezīme");
    EXPECT_EQ(AssignResourceAccount(&m_db, seed.doc, "Betons", seed.accountB), betonsRow);
    EXPECT_EQ(ReadAssignedAccount(&m_db, betonsRow), seed.accountB);
    // There is still one Betons row: the reassignment reused it.
    EXPECT_EQ(Count("tblAccounts", "[expenses_name]=?", {"Betons"}), 1);

    // A note without account makes the row, without account.
    const int darbsRow = SetResourceAccountComment(&m_db, seed.doc, "Darbs", "O'Brien");
    ASSERT_NE(darbsRow, 0);
    EXPECT_EQ(rows()[0], "Darbs/32||O'Brien");
    EXPECT_EQ(ReadAssignedAccount(&m_db, darbsRow), 0);
    EXPECT_EQ(AssignResourceAccount(&m_db, seed.doc, "Darbs", seed.accountA), darbsRow);

    // An account deleted in the chart is marked.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblAccountsPlan] SET [deleted]=1 WHERE [id]=?", {seed.accountA}));
    // The row shows the account in its deleted form and keeps its note.
    EXPECT_EQ(rows()[0], "Darbs/32|[Alfa konts (A1)] - dzēsts|O'Brien");

    // A failing write stores nothing.
    ASSERT_TRUE(FailUpdatesOf(m_db, "tblAccounts"));
    // AssignResourceAccount reports the failure as 0, and no Ķieģeļi row is left.
    EXPECT_EQ(AssignResourceAccount(&m_db, seed.doc, "Ķieģeļi", seed.accountB), 0);
    EXPECT_EQ(Count("tblAccounts", "[expenses_name]=?", {"Ķieģeļi"}), 0);
}

// Every test runs once for each engine from BothEngines.
INSTANTIATE_TEST_SUITE_P(Engines, AccountsPlanTest, BothEngines(), EngineParamName);

} // namespace
