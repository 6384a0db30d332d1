#include "TreeListTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/TotalLine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The rows of a tree in pre-order: each handle with its id, kind and depth.
struct CWalkedRow
{
    TreeItem item;
    int id, kind, depth;
};
std::vector<CWalkedRow> Walk(const IEstimateTree &tree)
{
    std::vector<CWalkedRow> rows;
    WalkTreeBelow(tree, TVI_ROOT, 0, [&](TreeItem t, int &depth) {
        rows.push_back({t, tree.GetItemData(t), tree.GetItemKind(t), depth});
        ++depth;
        return TreeWalk::Descend;
    });
    return rows;
}

::testing::AssertionResult SameAmounts(const CCostAmounts &a, const CCostAmounts &b)
{
    for (int i = 0; i < kCostComponents; ++i) {
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << "component " << i << ": " << a[i] << " against " << b[i];
    }
    return ::testing::AssertionSuccess();
}

// A calculator as the program attaches one.
void Attach(CEstimateCalc &calc, CVelmDoc &doc, IEstimateTree *tree)
{
    calc.Attach(&doc, tree);
    calc.UpdateAllSubcontractors();
}

// Same rows, same per-row totals, same total lines: the grid's calculator
// against the one over the document's own tree (each on its own copy of
// the estimate, so that neither reads what the other cached).
void ExpectSameCalculation(CEstimateCalc &grid, CEstimateCalc &dom)
{
    const std::vector<CWalkedRow> gridRows = Walk(*grid.GetTree());
    const std::vector<CWalkedRow> domRows = Walk(*dom.GetTree());
    ASSERT_EQ(gridRows.size(), domRows.size());
    ASSERT_FALSE(gridRows.empty());
    ASSERT_TRUE(grid.Calculate());
    ASSERT_TRUE(dom.Calculate());
    for (size_t i = 0; i < gridRows.size(); ++i) {
        const CWalkedRow &g = gridRows[i];
        const CWalkedRow &d = domRows[i];
        ASSERT_EQ(g.id, d.id) << i;
        EXPECT_EQ(g.kind, d.kind) << g.id;
        EXPECT_EQ(g.depth, d.depth) << g.id;
        const CItemInfo *gridTotals = grid.GetItemTotals(g.item, CEstimateCalc::kPlainMode);
        const CItemInfo *domTotals = dom.GetItemTotals(d.item, CEstimateCalc::kPlainMode);
        ASSERT_EQ(gridTotals != nullptr, domTotals != nullptr) << g.id;
        if (!gridTotals)
            continue;
        ASSERT_TRUE(gridTotals->m_pCalc && domTotals->m_pCalc) << g.id;
        EXPECT_TRUE(SameAmounts(gridTotals->m_pCalc->plainTotal, domTotals->m_pCalc->plainTotal)) << g.id;
        EXPECT_TRUE(SameAmounts(gridTotals->m_pCalc->raisedTotal, domTotals->m_pCalc->raisedTotal)) << g.id;
        EXPECT_TRUE(SameAmounts(gridTotals->m_pCalc->raised2Total, domTotals->m_pCalc->raised2Total)) << g.id;
    }
    const auto &gridLines = grid.GetTotalLines();
    const auto &domLines = dom.GetTotalLines();
    ASSERT_EQ(gridLines.size(), domLines.size());
    for (size_t i = 0; i < gridLines.size(); ++i) {
        EXPECT_EQ(gridLines[i]->m_nKind, domLines[i]->m_nKind) << i;
        EXPECT_EQ(gridLines[i]->m_strCaption, domLines[i]->m_strCaption) << i;
        EXPECT_TRUE(SameAmounts(gridLines[i]->m_a, domLines[i]->m_a)) << gridLines[i]->m_strCaption.toStdString();
        EXPECT_TRUE(SameAmounts(gridLines[i]->m_b, domLines[i]->m_b)) << gridLines[i]->m_strCaption.toStdString();
    }
}

std::unique_ptr<CVelmDoc> OpenSample(const char *name)
{
    auto doc = std::make_unique<CVelmDoc>();
    if (!doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + QLatin1String(name)))
        return nullptr;
    return doc;
}

double GrandTotal(const CEstimateCalc &calc)
{
    const CTotalLine *line = calc.FindTotalLine(tlkGrandTotal);
    return line ? line->m_a.Total() : -1;
}

} // namespace

TEST(TreeListCalc, TheSampleEstimateInTheGrid)
{
    const auto doc = OpenSample("sample_estimate.vrv");
    const auto domDoc = OpenSample("sample_estimate.vrv");
    ASSERT_TRUE(doc && domDoc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    EXPECT_EQ(Listing(*host.tree), "1. Demontāžas darbi\n"
                                   "  1.1.   Vecā jumta seguma demontāža \n"
                                   "  1.2. Skārda notekcauruļu demontāža\n"
                                   "2. Jumta seguma ieklāšana\n"
                                   "  2.1. Latojuma izbūve\n"
                                   "  2.2. Metāla jumta seguma ieklāšana\n"
                                   "  2.3. Starpsumma\n"
                                   "  2.4. Lietus ūdens sistēmas montāža\n"
                                   "3. Būvlaukuma sakārtošana\n");
    ASSERT_TRUE(ShowActive(&host.window));
    SaveScreenshot(&host.window, QStringLiteral("treelist_sample_estimate"));

    CDomEstimateTree domTree(*domDoc);
    CEstimateCalc grid, dom;
    Attach(grid, *doc, host.tree->GetEstimateTree());
    Attach(dom, *domDoc, &domTree);
    ExpectSameCalculation(grid, dom);
    EXPECT_NEAR(GrandTotal(grid), 10593.33, 0.005);

    // Undo takes back only what the step changed (here nothing): the grid
    // keeps its rows and the calculator walks them as before; were the DOM
    // replaced, the grid would load again and the host attach anew.
    int reloads = 0;
    QObject::connect(host.grid, &CTreeListCtrl::Reloaded, [&] {
        ++reloads;
        Attach(grid, *doc, host.tree->GetEstimateTree());
    });
    const QTreeWidgetItem *before = host.Row(1174306011);
    ASSERT_TRUE(doc->RecordUndo(0x2002));
    ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
    EXPECT_EQ(host.Row(1174306011), before);
    EXPECT_EQ(reloads, 0);
    ExpectSameCalculation(grid, dom);
    EXPECT_NEAR(GrandTotal(grid), 10593.33, 0.005);
}

TEST(TreeListCalc, SameTreeAndTotalsAsTheDocumentsOwn)
{
    const QByteArray trimmed = EstimateWithItems(R"(
<item id="1" order="1" type="1" name="Otrā">
  <item id="11" order="1" type="0" name="B" amount="2"><subitem id="111" order="0" type="32" count="3" price="4"/></item>
  <item id="12" order="0" type="0" name="A" amount="5"><subitem id="121" order="0" type="64" count="1" price="10"/></item>
  <item id="13" order="2" name="Bez tipa" amount="7"><subitem id="131" order="0" type="64" count="1" price="99"/></item>
  <item id="14" type="0" name="Bez kārtas" amount="7"><subitem id="141" order="0" type="64" count="1" price="99"/></item>
</item>
<item id="2" order="0" type="0" name="Pirmā" amount="1"><subitem id="21" order="0" type="128" count="2" price="8"/></item>
<item id="3" order="1" type="0" name="Arī otrā" amount="3"><subitem id="31" order="0" type="32" count="1" price="6"/></item>)");
    struct Sample
    {
        const char *name;
        std::function<std::unique_ptr<CVelmDoc>()> open;
    } samples[] = {
        {"sample_estimate.vrv", [] { return OpenSample("sample_estimate.vrv"); }},
        {"sample_object.vrk", [] { return OpenSample("sample_object.vrk"); }},
        {"items left out", [&] { return DocFromXml(trimmed); }},
    };
    for (const Sample &sample : samples) {
        SCOPED_TRACE(sample.name);
        const auto doc = sample.open();
        const auto domDoc = sample.open();
        ASSERT_TRUE(doc && domDoc);
        CGridHost host;
        host.Load(doc.get());
        CDomEstimateTree domTree(*domDoc);
        CEstimateCalc grid, dom;
        Attach(grid, *doc, host.tree->GetEstimateTree());
        Attach(dom, *domDoc, &domTree);
        ExpectSameCalculation(grid, dom);
        // Loaded again from scratch.
        host.tree->Reload();
        Attach(grid, *doc, host.tree->GetEstimateTree());
        ExpectSameCalculation(grid, dom);
    }
}

// The calculator's walk over the grid links again only what changed: after
// rows come, go and move, in a batch or not, and after rows whose links
// were still to be laid go away, it meets the rows the grid holds.
TEST(TreeListCalc, TheWalkFollowsTheRowsAsTheyChange)
{
    const auto doc = OpenSample("sample_estimate.vrv");
    ASSERT_TRUE(doc);
    CGridHost host;
    host.Load(doc.get());
    CTreeListItemsCtrl *tree = host.tree;
    const IEstimateTree &estimate = *tree->GetEstimateTree();
    const auto expectSameRows = [&](const char *step) {
        SCOPED_TRACE(step);
        std::vector<std::pair<int, int>> rows;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            rows.emplace_back(int(tree->GetItemData(*it)), depth);
        }
        std::vector<std::pair<int, int>> walked;
        for (const CWalkedRow &row : Walk(estimate))
            walked.emplace_back(row.id, row.depth);
        EXPECT_EQ(walked, rows);
    };
    expectSameRows("loaded");
    ASSERT_GE(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *first = tree->topLevelItem(0);
    QTreeWidgetItem *second = tree->topLevelItem(1);
    ASSERT_GE(second->childCount(), 3);
    const pugi::xml_node work = doc->GetItemById(int(tree->GetItemData(second->child(1))));
    const pugi::xml_node secondNode = doc->GetItemById(int(tree->GetItemData(second)));

    // Copies placed in the middle of a category and numbered once, as a
    // paste does.
    tree->BeginBatch();
    QTreeWidgetItem *after = second->child(0);
    for (int i = 0; i < 3; ++i) {
        const pugi::xml_node copy = doc->InsertNodeCopy(work, secondNode, true);
        after = tree->InsertItemNode(copy, second, after);
        ASSERT_NE(after, nullptr);
    }
    tree->EndBatch();
    expectSameRows("pasted in the middle");
    for (int i = 0; i < second->childCount(); ++i)
        EXPECT_EQ(second->child(i)->text(0).toStdString(), "2." + std::to_string(i + 1) + ".");

    // Rows come under a category, then the category goes before any walk.
    const pugi::xml_node firstNode = doc->GetItemById(int(tree->GetItemData(first)));
    ASSERT_TRUE(doc->InsertNodeCopy(work, firstNode, true));
    ASSERT_TRUE(doc->DeleteNode(int(tree->GetItemData(first))));
    expectSameRows("a category gone with its new rows");

    // A category taken out, changed while out and put back elsewhere.
    QTreeWidgetItem *taken = tree->takeTopLevelItem(0);
    ASSERT_NE(taken, nullptr);
    ASSERT_GE(taken->childCount(), 2);
    delete taken->takeChild(0);
    tree->addTopLevelItem(taken);
    expectSameRows("taken out, changed and put back");
    tree->MoveItem(nullptr, taken->child(0), TVI_FIRST, false);
    expectSameRows("a row moved to the top level");
}
