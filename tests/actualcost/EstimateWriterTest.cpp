// Saving an estimate into the actual-cost tables, on both engines.
#include "actualcost/EstimateWriter.h"
#include "ActualCostTestSupport.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/TotalLine.h"
#include "platform/MessageBox.h"

#include <map>

namespace {

// Each constant is the id attribute of a node in sample_estimate.vrv. Node() looks it up through
// the document's node cache, the writer stores it as kqn_id, and the performance callback matches
// it against element.attribute("id").
constexpr int kDemolition = -2094461185; // a category
constexpr int kOldRoof = 1174306011;     // a work with a code and four records
constexpr int kGutters = -1166021093;    // a work without a code in that category
constexpr int kRoofer = -1731205646;     // the first record of kOldRoof

// Each test opens a fresh copy of the sample estimate and builds its tree and calculator. The base
// class supplies the database and runs the suite once per engine.
class EstimateWriterTest : public ActualCostDbTest
{
protected:
    // The document must exist before the tree is built from it, and the calculator is attached to
    // both. Save() and Refresh() rely on that order.
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        // When the base class has skipped the engine or failed fatally, there is no database to
        // work with, so the document is not opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_doc = OpenDoc(SamplePath("sample_estimate.vrv"));
        ASSERT_TRUE(m_doc);
        m_tree = std::make_unique<CDomEstimateTree>(*m_doc);
        ASSERT_TRUE(m_calc.Attach(m_doc.get(), m_tree.get()));
    }
    // Edits made through the returned node change the document's DOM directly. The tree and the
    // calculator see them only after Refresh().
    pugi::xml_node Node(int id) { return m_doc->FindCachedNode(id)->m_node; }
    // After a change of the tree.
    void Refresh()
    {
        // The order matters. The cache is rebuilt from the changed DOM before the tree reloads
        // from it, and the calculator is invalidated last so that its plain-mode totals are
        // recomputed over the reloaded tree.
        m_doc->RebuildNodeCache(nullptr);
        m_tree->Reload();
        m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    }
    // A new writer is built on every call, so two saves share nothing but the database and the
    // document.
    CEstimateWriter::Result Save()
    {
        CEstimateWriter writer(&m_db, *m_doc, *m_tree, m_calc);
        // Item numbers are the tree's item data as text. For kOldRoof this gives the npk that the
        // first test expects, QString::number(kOldRoof).
        writer.SetItemNumbers([this](TreeItem item) { return QString::number(m_tree->GetItemData(item)); });
        const CEstimateWriter::Result result = writer.Save();
        // Kept so that later steps can insert rows that belong to the saved document.
        m_docId = writer.GetDocumentId();
        return result;
    }
    // kqn_id -> row id of the live rows of a table.
    std::map<qint64, qint64> Rows(const QString &table)
    {
        std::map<qint64, qint64> rows;
        CADORecordset rs(&m_db);
        // If the query fails to open, the result is an empty map. Rows marked deleted are left
        // out, so the map shows only what a save left live.
        if (!rs.Open("SELECT [id], [kqn_id] FROM [" + table + "] WHERE [deleted]=0", CADORecordset::openQuery))
            return rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QVariant id, kqn;
            rs.GetFieldValue("id", id);
            rs.GetFieldValue("kqn_id", kqn);
            // A kqn_id seen twice keeps the id of the row read last.
            rows[kqn.toLongLong()] = id.toLongLong();
        }
        return rows;
    }
    QVariant ItemField(int kqn, const char *column)
    {
        // Only the column name is spliced into the SQL text; the kqn value is passed as a
        // parameter.
        return Field(QStringLiteral("SELECT [%1] FROM [tblDocsItems] WHERE [kqn_id]=? AND [deleted]=0")
                         .arg(QLatin1String(column)),
                     {kqn}, column);
    }

    // Members are destroyed in reverse order, so the calculator and the tree go before the
    // document they refer to.
    std::unique_ptr<CVelmDoc> m_doc;
    std::unique_ptr<CDomEstimateTree> m_tree;
    CEstimateCalc m_calc;
    qint64 m_docId = 0;
};

TEST_P(EstimateWriterTest, SavesTheSampleAndSavesAgainOnTheSameRows)
{
    // Captures the message boxes shown during the test and answers them with the replies queued
    // through Answer(), in order.
    CScriptedMessages messages;
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written) << qPrintable(messages.LastText());
    EXPECT_EQ(messages.LastText(), QStringLiteral("Dati saglabāti datu bāzē!"));
    EXPECT_EQ(messages.Count(), 1) << "a first save asks nothing";
    EXPECT_EQ(Count("tblDocs"), 1);
    EXPECT_EQ(Field("SELECT [name_object] FROM [tblDocs]", {}, "name_object").toString(),
              QStringLiteral("Dzīvojamā ēka"));
    // The first save writes one tblDocsItems row per tree item.
    EXPECT_EQ(Count("tblDocsItems"), m_tree->GetCount());
    EXPECT_EQ(Count("tblDocsItemsExpenses"), 19) << "the works' records, not the offers'";
    // One tblDocsPercentage row for each of type_result 100 to 103.
    for (int kind : {100, 101, 102, 103})
        EXPECT_EQ(Count("tblDocsPercentage", "[type_result]=?", {kind}), 1) << kind;

    // Totals as the calculator has them, the number from the caller.
    const CItemInfo *totals = m_calc.GetItemTotals(m_tree->FindItem(733519380), CEstimateCalc::kPlainMode);
    ASSERT_TRUE(totals && totals->m_pCalc);
    // Item sums are stored rounded to 2 decimals, while the total lines at 103 are compared at 10
    // decimals.
    EXPECT_DOUBLE_EQ(ItemField(733519380, "mat").toDouble(), RoundTo(totals->m_pCalc->plainTotal[ccMaterials], 2));
    EXPECT_DOUBLE_EQ(ItemField(733519380, "sal").toDouble(), RoundTo(totals->m_pCalc->plainTotal[ccLabour], 2));
    EXPECT_EQ(ItemField(kOldRoof, "npk").toString(), QString::number(kOldRoof));
    // A work's parent_id is the database id of its category row, not the category's kqn_id.
    EXPECT_EQ(ItemField(kOldRoof, "parent_id").toLongLong(), ItemField(kDemolition, "id").toLongLong());
    EXPECT_DOUBLE_EQ(
        Field("SELECT [price] FROM [tblDocsItemsExpenses] WHERE [kqn_id]=?", {kRoofer}, "price").toDouble(), 9.5);
    const CTotalLine *works = m_calc.FindTotalLine(100);
    ASSERT_TRUE(works);
    EXPECT_DOUBLE_EQ(Field("SELECT [sal] FROM [tblDocsPercentage] WHERE [type_result]=100", {}, "sal").toDouble(),
                     RoundTo(works->m_a[ccLabour], 10));
    EXPECT_DOUBLE_EQ(Field("SELECT [mat] FROM [tblDocsPercentage] WHERE [type_result]=100", {}, "mat").toDouble(),
                     RoundTo(works->m_a[ccMaterials], 10));

    // Snapshots of the ids before the second save, used to show that it updates the same rows
    // instead of inserting new ones.
    const auto items = Rows("tblDocsItems");
    const auto records = Rows("tblDocsItemsExpenses");
    const auto lines = Rows("tblDocsPercentage");
    // The second save asks whether to continue with a document already saved, so the reply is
    // queued before Save().
    messages.Answer(IDYES);
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written);
    EXPECT_EQ(messages.Messages()[1].text,
              QStringLiteral("Šis dokuments datu bāzē jau ir saglabāts.\nVai vēlaties turpināt?"));
    EXPECT_EQ(Rows("tblDocsItems"), items);
    EXPECT_EQ(Rows("tblDocsItemsExpenses"), records);
    // Only the count of percentage lines is compared, so their row ids may differ between saves.
    EXPECT_EQ(Rows("tblDocsPercentage").size(), lines.size());
    EXPECT_EQ(Count("tblDocsItems", "[deleted]=1") + Count("tblDocsItemsExpenses", "[deleted]=1"), 0);
    EXPECT_EQ(Count("tblDocs"), 1);
}

TEST_P(EstimateWriterTest, ADeletedWorkIsMarkedDeletedAndTheModulesOwnRowsStay)
{
    CScriptedMessages messages;
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written);
    // The database id of the roofer's expense row, used as the parent of the row inserted below.
    const qint64 roofer = Rows("tblDocsItemsExpenses").at(kRoofer);
    const qint64 category = ItemField(kDemolition, "id").toLongLong();
    // These three rows are written outside the writer: a consumption row under the roofer, an
    // expense row with kqn_id 0 under the category, and a tblPPR row. The next save has to deal
    // with rows the tree does not hold.
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocsItemsExpensesIepirkumi] ([doc_id], [parent_id], [zidezarir], "
                             "[amount]) VALUES (?, ?, ?, ?)",
                             {m_docId, roofer, 0, 3.0}));
    ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocsItemsExpenses] ([doc_id], [parent_id], [kqn_id], [name]) VALUES "
                             "(?, ?, ?, ?)",
                             {m_docId, category, 0, QStringLiteral("Pašu pievienots")}));
    ASSERT_TRUE(
        m_db.Execute("INSERT INTO [tblPPR] ([doc_id], [number]) VALUES (?, ?)", {m_docId, QStringLiteral("1")}));

    // Removes the work with its four records from the DOM. Refresh then makes the tree and
    // calculator match.
    Node(kOldRoof).parent().remove_child(Node(kOldRoof));
    Refresh();
    // Declining the question about consumption records writes nothing.
    messages.Answer(IDYES);
    // The first reply confirms the already-saved question, and this one declines the second
    // question, so Save returns Declined.
    messages.Answer(IDNO);
    EXPECT_EQ(Save(), CEstimateWriter::Result::Declined);
    // After the decline, nothing is marked deleted.
    EXPECT_EQ(Count("tblDocsItems", "[deleted]=1"), 0);

    messages.Answer(IDYES);
    messages.Answer(IDYES);
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written) << qPrintable(messages.LastText());
    EXPECT_EQ(Count("tblDocsItems", "[deleted]=1 AND [kqn_id]=?", {kOldRoof}), 1);
    // The work's own row and all four of its records are marked deleted, not removed.
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[deleted]=1"), 4) << "the work's four records";
    // The consumption row under the deleted roofer record follows its parent into deleted.
    EXPECT_EQ(Count("tblDocsItemsExpensesIepirkumi", "[deleted]=1"), 1);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[deleted]=0 AND [kqn_id]=0"), 1) << "the module's own row stays";
    // With the work gone, the live item rows again equal the tree's smaller count.
    EXPECT_EQ(Count("tblDocsItems", "[deleted]=0"), m_tree->GetCount());
}

// A reference that is not a number is refused before anything is kept.
TEST_P(EstimateWriterTest, ABadReferenceWritesNothing)
{
    // A non-numeric id_db on the roofer record.
    Node(kRoofer).append_attribute("id_db") = "1; DROP TABLE tblDocs";
    CScriptedMessages messages;
    EXPECT_EQ(Save(), CEstimateWriter::Result::Failed);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Nesekmīga pievienošana datu bāzei!"));
    // Neither the document row nor any item row exists afterwards, and no transaction is left
    // open. A failed save keeps nothing it had written.
    EXPECT_EQ(Count("tblDocs"), 0);
    EXPECT_EQ(Count("tblDocsItems"), 0);
    EXPECT_FALSE(m_db.InTransaction());
}

TEST_P(EstimateWriterTest, CodeRowsClassifiedNamesProfilesAndCategoryRecords)
{
    // Giving the category a code makes works without a code (kGutters) point parent_id_w_code at
    // the category row. A work with its own code (kOldRoof) points at itself, and its records
    // point at their work.
    Node(kDemolition).append_attribute("code") = "01";
    pugi::xml_node roofer = Node(kRoofer);
    // name_clx joins clx_type, clx_cat and the record's own name with spaces, giving "Strādnieki
    // Jumiķi Jumiķis".
    roofer.append_attribute("clx_type") = "Strādnieki";
    roofer.append_attribute("clx_cat") = "Jumiķi";
    roofer.append_attribute("id_db") = "42";
    pugi::xml_node profile = roofer.append_child("price_profile");
    profile.append_attribute("profile_id") = "7";
    // The price is written with a decimal comma in the document and is stored as the number 9.75.
    profile.append_attribute("price") = "9,75";
    // A subitem directly under the category becomes an expense row whose parent is the category
    // row, stored with type 256.
    pugi::xml_node categoryRecord = Node(kDemolition).append_child("subitem");
    categoryRecord.append_attribute("id") = "555";
    categoryRecord.append_attribute("price") = "12,5";
    Refresh();
    CScriptedMessages messages;
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written) << qPrintable(messages.LastText());

    const qint64 category = ItemField(kDemolition, "id").toLongLong();
    const qint64 oldRoof = ItemField(kOldRoof, "id").toLongLong();
    EXPECT_EQ(ItemField(kGutters, "parent_id_w_code").toLongLong(), category) << "the category's code";
    EXPECT_EQ(ItemField(kOldRoof, "parent_id_w_code").toLongLong(), oldRoof) << "its own code";
    EXPECT_EQ(
        Field("SELECT [parent_id_w_code] FROM [tblDocsItemsExpenses] WHERE [kqn_id]=?", {kRoofer}, "parent_id_w_code")
            .toLongLong(),
        oldRoof);
    EXPECT_EQ(Field("SELECT [name_clx] FROM [tblDocsItemsExpenses] WHERE [kqn_id]=?", {kRoofer}, "name_clx").toString(),
              QStringLiteral("Strādnieki Jumiķi Jumiķis"));
    EXPECT_EQ(Field("SELECT [id_db] FROM [tblDocsItemsExpenses] WHERE [kqn_id]=?", {kRoofer}, "id_db").toInt(), 42);
    EXPECT_DOUBLE_EQ(
        Field("SELECT [price] FROM [tblDocsItemsExpensesProfiles] WHERE [kqn_id]=7", {}, "price").toDouble(), 9.75);
    EXPECT_DOUBLE_EQ(
        Field("SELECT [price] FROM [tblDocsItemsExpenses] WHERE [kqn_id]=555 AND [parent_id]=?", {category}, "price")
            .toDouble(),
        12.5);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[kqn_id]=555 AND [type]=256"), 1);

    // Saved again: the category's record and the profile are written anew, once.
    messages.Answer(IDYES);
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written);
    EXPECT_EQ(Count("tblDocsItemsExpenses", "[kqn_id]=555"), 1);
    EXPECT_EQ(Count("tblDocsItemsExpensesProfiles"), 1);
}

// Work done per act period: a record done in full books its whole total, one
// done in part its share; the work's row sums them by kind.
TEST_P(EstimateWriterTest, WorkDonePerActPeriod)
{
    // One act covering 1 to 30 April 2024. The writer asks the callback about work done between
    // those two day numbers.
    pugi::xml_node acts = m_doc->GetDom()->document_element().child("general").append_child("t_o_certificates");
    pugi::xml_node act = acts.append_child("t_o_certificate");
    for (const auto &[name, value] : std::vector<std::pair<const char *, int>>{{"period_from_day", 1},
                                                                               {"period_from_month", 4},
                                                                               {"period_from_year", 2024},
                                                                               {"period_to_day", 30},
                                                                               {"period_to_month", 4},
                                                                               {"period_to_year", 2024}})
        act.append_attribute(name) = value;
    std::vector<int> modes;
    // The writer is built here instead of through Save(), because the performance callback must be
    // set before saving.
    CEstimateWriter writer(&m_db, *m_doc, *m_tree, m_calc);
    // The callback receives an element, the act's period as day numbers and a mode, and fills
    // amount and percentage. Returning false means nothing was done for that element.
    writer.SetPerformance([&](pugi::xml_node element, int from, int to, int mode, double &amount, double &percentage) {
        EXPECT_EQ(from, DayNumber(QDate(2024, 4, 1)));
        EXPECT_EQ(to, DayNumber(QDate(2024, 4, 30)));
        const int id = element.attribute("id").as_int();
        modes.push_back(mode);
        if (id == kRoofer) {
            amount = 84;
            percentage = 100;
        } else if (id == 648153302) {
            amount = 24;
            percentage = 50;
        } else if (id == kOldRoof) {
            amount = 120;
            percentage = 50;
        } else {
            return false;
        }
        return true;
    });
    CScriptedMessages messages;
    ASSERT_EQ(writer.Save(), CEstimateWriter::Result::Written) << qPrintable(messages.LastText());
    // 9.50 x 0.35 = 3.33 a unit, x 240 = 799.20 in full; 7.20 x 0.2 x 240 = 345.60, half of it 172.80.
    EXPECT_DOUBLE_EQ(Field("SELECT [done_sum] FROM [tblDocsItemsExpensesPerf] WHERE [parent_id]=(SELECT [id] FROM "
                           "[tblDocsItemsExpenses] WHERE [kqn_id]=?)",
                           {kRoofer}, "done_sum")
                         .toDouble(),
                     799.2);
    EXPECT_DOUBLE_EQ(Field("SELECT [done_sum] FROM [tblDocsItemsExpensesPerf] WHERE [parent_id]=(SELECT [id] FROM "
                           "[tblDocsItemsExpenses] WHERE [kqn_id]=?)",
                           {648153302}, "done_sum")
                         .toDouble(),
                     172.8);
    // Only the two records the callback answered for get a performance row.
    EXPECT_EQ(Count("tblDocsItemsExpensesPerf"), 2);
    EXPECT_EQ(Count("tblDocsItemsPerf"), 1) << "only the work with work done";
    // 972.00 = 799.20 + 172.80: both records are summed into the labour column, and nothing goes
    // into materials.
    EXPECT_DOUBLE_EQ(Field("SELECT [done_sum_sal] FROM [tblDocsItemsPerf]", {}, "done_sum_sal").toDouble(), 972.0);
    EXPECT_DOUBLE_EQ(Field("SELECT [done_sum_mat] FROM [tblDocsItemsPerf]", {}, "done_sum_mat").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Field("SELECT [done_percentage] FROM [tblDocsItemsPerf]", {}, "done_percentage").toDouble(), 50.0);
    // The callback is asked about records with mode 5 and about works with mode 1.
    EXPECT_TRUE(std::find(modes.begin(), modes.end(), 5) != modes.end()) << "records asked with mode 5";
    EXPECT_TRUE(std::find(modes.begin(), modes.end(), 1) != modes.end()) << "the work asked with mode 1";
}

// Without a stand-in the document's own performance entries count. In May
// 2024 (days 45413-45443) the sample has 40 % on the labour record of
// 1059224789 and 120 of 240 units on 1174306011, whose records share it.
TEST_P(EstimateWriterTest, WorkDoneFromTheDocumentsEntries)
{
    // A May 2024 act, which selects the performance entries the sample already holds for that
    // month.
    pugi::xml_node act = m_doc->GetDom()
                             ->document_element()
                             .child("general")
                             .append_child("t_o_certificates")
                             .append_child("t_o_certificate");
    act.append_attribute("period_from_day") = 1;
    act.append_attribute("period_from_month") = 5;
    act.append_attribute("period_from_year") = 2024;
    act.append_attribute("period_to_day") = 31;
    act.append_attribute("period_to_month") = 5;
    act.append_attribute("period_to_year") = 2024;
    CScriptedMessages messages;
    // No callback is set, so the writer reads the document's entries.
    ASSERT_EQ(Save(), CEstimateWriter::Result::Written) << qPrintable(messages.LastText());
    const auto recordPercentage = [this](int kqn) {
        return Field("SELECT [done_percentage] FROM [tblDocsItemsExpensesPerf] WHERE [parent_id]=(SELECT [id] FROM "
                     "[tblDocsItemsExpenses] WHERE [kqn_id]=?)",
                     {kqn}, "done_percentage")
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(recordPercentage(-1960713024), 40.0);
    // 120 of 240 units on the work gives each of its records a 50 % share.
    EXPECT_DOUBLE_EQ(recordPercentage(kRoofer), 50.0) << "the work's share";
    const QString workRows = "[parent_id]=(SELECT [id] FROM [tblDocsItems] WHERE [kqn_id]=?)";
    EXPECT_EQ(Count("tblDocsItemsPerf", workRows, {1059224789}), 1);
    EXPECT_EQ(Count("tblDocsItemsPerf", workRows, {kOldRoof}), 1);
    // A work with no entries in the period gets no performance row at all.
    EXPECT_EQ(Count("tblDocsItemsPerf", workRows, {kGutters}), 0) << "nothing done";
}

TEST(CollectActPeriods, DayNumbersOfTheFirstActsElement)
{
    const auto doc =
        DocFromXml("<data_file><general><t_o_certificates>"
                   "<t_o_certificate period_from_day=\"1\" period_from_month=\"4\" period_from_year=\"2024\" "
                   "period_to_day=\"30\" period_to_month=\"4\" period_to_year=\"2024\"/>"
                   "</t_o_certificates></general></data_file>");
    ASSERT_TRUE(doc);
    // Both vectors start with a value, to show that CollectActPeriods replaces their contents
    // instead of appending to them.
    std::vector<int> from{9}, to{9};
    CollectActPeriods(doc->GetDom()->document_element(), from, to);
    EXPECT_EQ(from, std::vector<int>{DayNumber(QDate(2024, 4, 1))});
    EXPECT_EQ(to, std::vector<int>{DayNumber(QDate(2024, 4, 30))});
    const auto none = DocFromXml("<data_file/>");
    // A document without acts leaves both vectors empty.
    CollectActPeriods(none->GetDom()->document_element(), from, to);
    EXPECT_TRUE(from.empty() && to.empty());
}

} // namespace

// Runs every test of the fixture once per engine, with test names taken from EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, EstimateWriterTest, BothEngines(), EngineParamName);
