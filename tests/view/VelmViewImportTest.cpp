#include "ViewEditFixture.h"

#include "common/ScopedCommand.h"
#include "document/NodeInfo.h"
#include "view/VelmViewImport.h"
#include "view/treelist/TreeListItemsCtrl.h"

namespace {

// Thousands of imported works, some lettered (a work with a letter after
// the number of the one before) and some with cost records: what a large
// spreadsheet gives.
XmlDocPtr ImportedWorks(int count)
{
    XmlDocPtr data = MakeXmlDoc();
    pugi::xml_node rows = data->append_child("import_data");
    for (int i = 0; i < count; ++i) {
        pugi::xml_node work = rows.append_child("item");
        work.append_attribute("type").set_value(0);
        work.append_attribute("name").set_value(QStringLiteral("Darbs %1").arg(i).toUtf8().constData());
        work.append_attribute("amount").set_value(1 + i % 5);
        if (i % 7 == 3)
            work.append_attribute("item_fmt").set_value(kItemFmtLettered);
        if (i % 3 == 0) {
            pugi::xml_node record = work.append_child("subitem");
            record.append_attribute("type").set_value(32);
            record.append_attribute("count").set_value(1);
            record.append_attribute("price").set_value(2.5);
        }
    }
    return data;
}

} // namespace

// An import of thousands of rows, under a category and at the top: the
// grid shows them after the rows there were, in the document's order and
// numbered as a fresh load of the document shows them; the orders count
// on from the rows before; undo and redo give back the grid of before and
// after.
TEST(VelmViewImport, ThousandsOfRowsComeInOrderAndNumberedAsALoadShowsThem)
{
    constexpr int kRows = 3000;
    const XmlDocPtr data = ImportedWorks(kRows);
    for (const int target : {1, 0}) {
        SCOPED_TRACE(target ? "under a category" : "at the top");
        CViewEditFixture f(kEditItems);
        const CScopedCommand wizard(kCmdImport, [&](const CCommandContext &) {
            CCommandResult result(1);
            result.data = data;
            result.targetId = target;
            return result;
        });
        const std::vector<int> before = f.ChildIds(target);
        const std::string listingBefore = Listing(*f.Tree());
        ASSERT_TRUE(RunViewImport(*f.view));

        const std::vector<int> after = f.ChildIds(target);
        ASSERT_EQ(after.size(), before.size() + kRows);
        EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + std::ptrdiff_t(before.size())), before);
        const pugi::xml_node parent =
            target ? f.doc->GetItemById(target) : f.doc->GetDom()->document_element();
        size_t i = 0;
        for (pugi::xml_node item : parent.children("item")) {
            ASSERT_LT(i, after.size());
            ASSERT_EQ(NoticeId(item), after[i]) << i;
            ASSERT_EQ(f.Order(after[i]), QString::number(i)) << i;
            if (i >= before.size())
                ASSERT_EQ(XmlAttr(item, "name"), QStringLiteral("Darbs %1").arg(i - before.size())) << i;
            ++i;
        }
        EXPECT_EQ(i, after.size());
        const std::string listingAfter = [&] {
            CGridHost fresh;
            fresh.Load(f.doc.get());
            return Listing(*fresh.tree);
        }();
        EXPECT_EQ(Listing(*f.Tree()), listingAfter);

        ASSERT_TRUE(f.view->UndoRedo(true, 1));
        EXPECT_EQ(Listing(*f.Tree()), listingBefore);
        ASSERT_TRUE(f.view->UndoRedo(false, 1));
        EXPECT_EQ(Listing(*f.Tree()), listingAfter);
    }
}

// Imported rows carry no ids: their works and cost records are still
// cached and count in the view's totals, each work its amount times its
// record's count and price.
TEST(VelmViewImport, ImportedCostRecordsCountInTheTotals)
{
    constexpr int kRows = 30;
    const XmlDocPtr data = ImportedWorks(kRows);
    CViewEditFixture f(kEditItems);
    const CScopedCommand wizard(kCmdImport, [&](const CCommandContext &) {
        CCommandResult result(1);
        result.data = data;
        result.targetId = 1;
        return result;
    });
    const size_t before = f.ChildIds(1).size();
    ASSERT_TRUE(RunViewImport(*f.view));
    const std::vector<int> after = f.ChildIds(1);
    ASSERT_EQ(after.size(), before + kRows);

    CEstimateCalc &calc = f.view->GetCalc();
    ASSERT_TRUE(calc.Calculate());
    double imported = 0;
    for (int i = 0; i < kRows; ++i) {
        const pugi::xml_node work = f.doc->GetItemById(after[before + size_t(i)]);
        ASSERT_TRUE(work) << i;
        for (pugi::xml_node record : work.children("subitem"))
            EXPECT_NE(record.attribute("id").as_llong(), 0) << i;
        const CItemInfo *totals =
            calc.GetItemTotals(CTreeListItemsCtrl::ToTreeItem(f.Row(after[before + size_t(i)])), CEstimateCalc::kPlainMode);
        ASSERT_TRUE(totals && totals->m_pCalc) << i;
        const double expected = i % 3 == 0 ? (1 + i % 5) * 2.5 : 0.0;
        EXPECT_NEAR(totals->m_pCalc->plainTotal.Total(), expected, 0.005) << i;
        imported += expected;
    }
    EXPECT_GT(imported, 0);
}
