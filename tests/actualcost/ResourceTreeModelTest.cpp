// The account and resource tree's values: which accounts and cost targets
// a section shows and their sums, on both engines.
#include "actualcost/AccountsSeed.h"
#include "actualcost/ActualCostTestSupport.h"
#include "actualcost/DocProperties.h"
#include "actualcost/ResourceTreeModel.h"

#include <QStringList>

namespace {

class ResourceTreeModelTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed = SeedAccounts(m_db);
    }
    // "account/caption" of every cost target, in tree order.
    static QStringList Paths(const std::vector<DfResourceTreeAccount> &accounts)
    {
        QStringList paths;
        for (const DfResourceTreeAccount &account : accounts)
            for (const DfResourceTreeRow &row : account.rows)
                paths << account.caption + QLatin1Char('/') + row.caption;
        return paths;
    }
    static const DfResourceTreeRow *Find(const std::vector<DfResourceTreeAccount> &accounts, const QString &caption)
    {
        for (const DfResourceTreeAccount &account : accounts)
            for (const DfResourceTreeRow &row : account.rows)
                if (row.caption == caption)
                    return &row;
        return nullptr;
    }
    AccountsSeed seed;
};

const QStringList kBasicKinds{"{nenoteikts}/{Materiāli}", "{nenoteikts}/{Darba algas}", "{nenoteikts}/{Mehanizācija}",
                              "{nenoteikts}/{Citi}"};

TEST_P(ResourceTreeModelTest, SectionShowsAccountsKindsAndOnlyItsOwnResources)
{
    std::vector<DfResourceTreeAccount> accounts;
    ASSERT_TRUE(ReadResourceTree(&m_db, seed.doc, seed.section, nullptr, accounts));
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0].id, 0);
    EXPECT_EQ(accounts[1].id, seed.accountA);
    EXPECT_EQ(accounts[2].id, seed.accountB);
    QStringList expected = kBasicKinds;
    for (int group = 1; group <= 10; ++group)
        expected << QStringLiteral("{nenoteikts}/{Citi %1}").arg(group);
    expected << "{nenoteikts}/Darbs" << "Alfa konts/Betons" << "Beta konts/Smiltis";
    // 1.10's "Ķieģeļi" (and its "Betons" amounts) stay out of 1.1.
    EXPECT_EQ(Paths(accounts), expected);

    // id, estimate quantity, ordered, booked quantity, estimate sum, booked sum.
    const struct
    {
        const char *caption;
        int id;
        double values[6];
    } cases[] = {
        // Two kinds of one name; 2 order rows and 3 lines summed each on its own.
        {"Betons", seed.betons, {3.6, 10, 6, 0, 9.2, 140}},
        {"Smiltis", seed.smiltis, {0.4, 0, 0, 0, 2, 0}},
        {"Darbs", seed.darbs, {2.6, 0, 0, 0, 19.5, 0}},
        // Whole kinds: only what was booked on the section's items.
        {"{Materiāli}", -64, {0, 0, 5, 0, 0, 15}},
        {"{Citi 10}", -2816, {0, 0, 1, 0, 0, 0.25}},
        {"{Darba algas}", -32, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const DfResourceTreeRow *row = Find(accounts, QString::fromUtf8(c.caption));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, kDfCostTargetNode);
        EXPECT_EQ(row->id, c.id);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(row->value[i], c.values[i], 1e-9) << "amount " << i;
    }

    // One account alone, as FillAccount reads it.
    std::vector<DfResourceTreeRow> rows;
    ASSERT_TRUE(ReadResourceTreeAccount(&m_db, seed.accountA, seed.doc, seed.section, nullptr, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].caption, "Betons");
    EXPECT_NEAR(rows[0].value[5], 140, 1e-9);
    rows.clear();
    ASSERT_TRUE(ReadResourceTreeAccount(&m_db, 0, seed.doc, seed.section, nullptr, rows));
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.back().caption, "Darbs");

    // The whole chapter takes in 1.10 as well.
    const int chapter = Field(QStringLiteral("SELECT [id] FROM [tblDocsItems] WHERE [npk]=?"), {"1."}, "id").toInt();
    accounts.clear();
    ASSERT_TRUE(ReadResourceTree(&m_db, seed.doc, chapter, nullptr, accounts));
    EXPECT_TRUE(Paths(accounts).contains("{nenoteikts}/Ķieģeļi"));
    EXPECT_NEAR(Find(accounts, "{Materiāli}")->value[5], 115, 1e-9);
}

TEST_P(ResourceTreeModelTest, PropertiesChooseAndNameTheOtherCostGroups)
{
    // Group 1 named, group 3 offered without a name, the rest not offered.
    for (const auto &[property, value, text] :
         {std::tuple{20102, 1, ""}, std::tuple{30103, 0, "Transports"}, std::tuple{20302, 1, ""}})
        ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocsProperties] ([doc_id], [property_id], [property_value], "
                                 "[property_value_txt]) VALUES (?, ?, ?, ?)",
                                 {seed.doc, property, value, QString::fromUtf8(text)}));
    CDocPropertiesCache cache(&m_db);
    std::vector<DfResourceTreeAccount> accounts;
    ASSERT_TRUE(ReadResourceTree(&m_db, seed.doc, seed.section, &cache, accounts));
    QStringList expected = kBasicKinds;
    expected << "{nenoteikts}/Transports" << "{nenoteikts}/{Citi 3}" << "{nenoteikts}/Darbs"
             << "Alfa konts/Betons" << "Beta konts/Smiltis";
    EXPECT_EQ(Paths(accounts), expected);
    EXPECT_EQ(Find(accounts, "Transports")->id, -512);
}

TEST_P(ResourceTreeModelTest, ResourcesWithoutLiveAccountAreUndetermined)
{
    // Account B deleted in the chart, Betons' assignment taken away.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblAccountsPlan] SET [deleted]=1 WHERE [id]=?", {seed.accountB}));
    ASSERT_TRUE(m_db.Execute("UPDATE [tblAccounts] SET [deleted]=1 WHERE [expenses_name]=?", {"Betons"}));
    std::vector<DfResourceTreeAccount> accounts;
    ASSERT_TRUE(ReadResourceTree(&m_db, seed.doc, seed.section, nullptr, accounts));
    ASSERT_EQ(accounts.size(), 1u);
    const QStringList paths = Paths(accounts);
    EXPECT_EQ(paths.mid(14), (QStringList{"{nenoteikts}/Betons", "{nenoteikts}/Darbs", "{nenoteikts}/Smiltis"}));

    // A section that is not there: only the kinds.
    accounts.clear();
    ASSERT_TRUE(ReadResourceTree(&m_db, seed.doc, 999999, nullptr, accounts));
    EXPECT_EQ(Paths(accounts).size(), 14);
}

INSTANTIATE_TEST_SUITE_P(Engines, ResourceTreeModelTest, BothEngines(), EngineParamName);

} // namespace
