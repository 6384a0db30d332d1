/*
 * Checks that the view's incremental calculator stays in step with a full calculation through long
 * random sequences of edits. Estimate builds the same sample on every run from a fixed seed.
 * RandomEdits applies one of nine kinds of edit through the view at each step. After each step,
 * ExpectAsFromScratch reparses the saved text, calculates it in a fresh calculator with the view's
 * modes, and compares row totals, subcontractor entries and total lines exactly. The grand totals
 * seen along the way are collected to show that the edits did move the totals.
 */
#include "ViewEditFixture.h"
#include "common/FindControl.h"
#include "core/CopyPasteBlock.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/CalcResult.h"
#include "document/EditScope.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/TotalLine.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/CostRecordList.h"
#include "view/ViewResourceIds.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

// Nested categories; works of several subcontractors, two of them with the
// kind of work their category lists and one of them own; a switched-off
// work and a switched-off category; a category valued by its own price;
// income lines with a fixed sum shared out over the subcontractors' entries,
// a line for the other subcontractors only, and VAT. Prices and counts with
// odd cents, so that every sum rounds.
QByteArray Estimate()
{
    // A fixed seed gives the same sample on every run, so any failure can be repeated.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // All items and subitems draw from one counter starting at 1000, so ids are unique across the
    // whole sample.
    int id = 1000;
    const auto work = [&](int order, const QByteArray &attrs) -> QByteArray {
        QByteArray xml = "<item id=\"" + QByteArray::number(id++) + "\" type=\"0\" order=\"" +
                         QByteArray::number(order) + "\" name=\"Darbs\" amount=\"" +
                         QByteArray::number(1 + pick(40) / 8.0) + "\" " + attrs + ">";
        // Each work gets one to three records.
        const int records = 1 + pick(3);
        // Counts are quarters from 0.25 to 2.25, and prices run from 1.01 to 51.00 in cents; the
        // type is 32 shifted by 0 to 3 places.
        for (int r = 0; r < records; ++r)
            xml += "<subitem id=\"" + QByteArray::number(id++) + "\" order=\"" + QByteArray::number(r) + "\" type=\"" +
                   QByteArray::number(32 << pick(4)) + "\" name=\"Resurss\" count=\"" +
                   QByteArray::number(0.25 * (1 + pick(9))) + "\" price=\"" +
                   QByteArray::number(0.01 * (101 + pick(5000))) + "\"/>";
        return xml + "</item>";
    };
    const auto category = [&](int order, const QByteArray &attrs, const QByteArray &inner) -> QByteArray {
        return "<item id=\"" + QByteArray::number(id++) + "\" type=\"1\" order=\"" + QByteArray::number(order) +
               "\" name=\"Kategorija\" " + attrs + ">" + inner + "</item>";
    };
    // nested goes inside roof, with one work assigned to subcontractor S, whom roof declares.
    const QByteArray nested = category(3, {}, work(0, "subcontractor=\"S\"") + work(1, {}) + work(2, {}));
    const QByteArray roof =
        category(0, {},
                 "<subcontractor name=\"S\" description=\"Jumta darbi\"/>" + work(0, "subcontractor=\"S\"") +
                     work(1, {}) + work(2, "subcontractor=\"A\"") + nested);
    // item_fmt 32 marks the switched-off category, which walls holds next to its switched-off
    // work.
    const QByteArray offNested = category(2, "item_fmt=\"32\"", work(0, {}) + work(1, {}));
    const QByteArray walls =
        category(1, "subcontractor=\"Z\"", work(0, {}) + work(1, "item_fmt=\"32\"") + offNested + work(3, {}));
    // priced carries its own subitem with a price of 1234.56, as well as two works.
    const QByteArray priced =
        category(2, {},
                 "<subitem id=\"" + QByteArray::number(id++) +
                     "\" order=\"0\" type=\"64\" name=\"Komplekts\" count=\"1\" price=\"1234.56\"/>" + work(0, {}) +
                     work(1, {}));
    const QByteArray top = work(3, {}) + work(4, "subcontractor=\"A\"") + work(5, "item_fmt=\"32\"") + work(6, {});
    // The key of S with roof's description is listed under subcontractors with the own flag.
    const uint32_t own = ResourceKeyOf(QStringLiteral("S"), QStringLiteral("Jumta darbi"));
    // One percentage is written with a decimal comma, and the fixed line's amounts have odd cents.
    const QByteArray general =
        "<income vat=\"21\" vat_on=\"0\">"
        "<percentage id=\"1\" order=\"0\" name=\"Virsizdevumi\" type=\"0\" sal=\"12,5\" mat=\"7\" amo=\"3\" oth=\"9\"/>"
        "<percentage id=\"2\" order=\"1\" name=\"Starpsumma\" type=\"1\"/>"
        "<percentage id=\"3\" order=\"2\" name=\"Fiksēta\" type=\"2\" sal=\"100.01\" amo=\"33.33\" "
        "subcontractor_type=\"-2\"/>"
        "<percentage id=\"4\" order=\"3\" name=\"Peļņa\" type=\"0\" sal=\"5\" mat=\"5\" amo=\"5\" oth=\"5\" "
        "subcontractor_type=\"-4\"/></income>"
        "<subcontractors><subcontractor id=\"" +
        QByteArray::number(int(own)) + "\" own=\"1\"/></subcontractors>";
    // Roof, walls and priced take orders 0 to 2, and the top-level works take orders 3 to 6 after
    // them.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>" + general +
           "</general>" + roof + walls + priced + top + "</data_file>";
}

::testing::AssertionResult Same(const CCostAmounts &a, const CCostAmounts &b)
{
    // Compares every component exactly, with no tolerance; the first component that differs is
    // named in the failure.
    for (int i = 0; i < kCostComponents; ++i)
        if (a[i] != b[i])
            return ::testing::AssertionFailure() << "component " << i << ": " << a[i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

std::map<int, CCostAmounts> RowTotals(CEstimateCalc &calc)
{
    // Walks every row below the root and maps its id to the plain total. Rows without totals are
    // left out, so comparing map sizes also compares which rows were calculated.
    std::map<int, CCostAmounts> totals;
    const IEstimateTree &tree = *calc.GetTree();
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        if (const CItemInfo *r = calc.GetItemTotals(t, CEstimateCalc::kPlainMode))
            totals[tree.GetItemData(t)] = r->m_pCalc->plainTotal;
        return TreeWalk::Descend;
    });
    return totals;
}

// The view's calculator, after whatever edits, against one that calculates
// the saved text from scratch: the same rows' totals, the same entries by
// subcontractor and the same total lines, to the cent.
void ExpectAsFromScratch(CViewEditFixture &f, double &grandTotal)
{
    CEstimateCalc &calc = f.view->GetCalc();
    // Reparses the saved text into an independent document and tree, so the scratch calculator
    // shares nothing with the view's.
    const auto doc = DocFromXml(QByteArray::fromStdString(f.Saved()));
    ASSERT_TRUE(doc);
    CDomEstimateTree tree(*doc);
    CEstimateCalc scratch;
    ASSERT_TRUE(scratch.Attach(doc.get(), &tree));
    // The scratch calculator copies the view's calculation, fixed-sum and precision modes, so only
    // the incremental path can differ.
    scratch.Reset(nullptr, calc.GetCalcMode(), calc.GetFixedSumMode());
    scratch.SetPrecisionMode(calc.GetPrecisionMode());
    ASSERT_TRUE(scratch.UpdateAllSubcontractors());

    // The view's calculator calculates on top of whatever edits came before; the scratch one
    // calculates once from nothing.
    ASSERT_TRUE(calc.Calculate());
    ASSERT_TRUE(scratch.Calculate());
    const std::map<int, CCostAmounts> rows = RowTotals(calc), scratchRows = RowTotals(scratch);
    ASSERT_EQ(rows.size(), scratchRows.size());
    for (const auto &[id, total] : rows) {
        ASSERT_TRUE(scratchRows.count(id)) << id;
        EXPECT_TRUE(Same(total, scratchRows.at(id))) << "row " << id;
    }

    // Subcontractor entries are compared in order: key, own flag, and the plain block plus both
    // raised blocks.
    CCalcResult result, scratchResult;
    result.Attach(f.doc->GetDom(), &calc);
    scratchResult.Attach(doc->GetDom(), &scratch);
    ASSERT_TRUE(result.CollectSubcontractorTotals(false));
    ASSERT_TRUE(scratchResult.CollectSubcontractorTotals(false));
    ASSERT_EQ(result.Entries().size(), scratchResult.Entries().size());
    for (size_t i = 0; i < result.Entries().size(); ++i) {
        const CKindTotals &e = *result.Entries()[i];
        const CKindTotals &s = *scratchResult.Entries()[i];
        SCOPED_TRACE(e.m_key.GetName().toStdString());
        EXPECT_TRUE(e.m_key.SameAs(s.m_key)) << s.m_key.GetName().toStdString();
        EXPECT_EQ(e.m_nOwn, s.m_nOwn);
        for (int kind : {akPlain, akRaised, akRaised2})
            EXPECT_TRUE(Same(e.Block(kind), s.Block(kind))) << "kind " << kind;
    }

    // Total lines are compared in order by kind, caption and all four amount sets.
    const auto &lines = calc.GetTotalLines();
    const auto &scratchLines = scratch.GetTotalLines();
    ASSERT_EQ(lines.size(), scratchLines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const CTotalLine &l = *lines[i];
        const CTotalLine &s = *scratchLines[i];
        SCOPED_TRACE(s.m_strCaption.toStdString());
        EXPECT_EQ(l.m_nKind, s.m_nKind);
        EXPECT_EQ(l.m_strCaption, s.m_strCaption);
        EXPECT_TRUE(Same(l.m_a, s.m_a));
        EXPECT_TRUE(Same(l.m_b, s.m_b));
        EXPECT_TRUE(Same(l.m_c, s.m_c));
        EXPECT_TRUE(Same(l.m_d, s.m_d));
    }
    // The grand total goes back to the caller, which counts how many distinct values it has seen.
    const CTotalLine *grand = calc.FindTotalLine(tlkGrandTotal);
    ASSERT_TRUE(grand);
    grandTotal = grand->m_a.Total();
}

} // namespace

namespace {

// Every kind of edit the view makes, at random, each followed by the view's
// own (incremental) calculation and one from scratch.
void RandomEdits(unsigned seed)
{
    CViewEditFixture f(DocFromXml(Estimate()));
    ASSERT_TRUE(f.doc);
    std::mt19937 random(seed);
    // pick(0) returns 0, which avoids a modulo by zero.
    const auto pick = [&](int n) { return n > 0 ? int(random() % unsigned(n)) : 0; };
    // Returns the ids of the nodes that match an XPath and also have a row in the tree.
    const auto rows = [&](const char *xpath) {
        std::vector<int> ids;
        for (const pugi::xpath_node &x : XmlSelectNodes(*f.doc->GetDom(), xpath)) {
            const int id = LeadingInt(x.node().attribute("id").value());
            if (f.Row(id))
                ids.push_back(id);
        }
        return ids;
    };
    const auto select = [&](int id) {
        f.Select({id});
        // Pending events are flushed so the view's panes follow the new selection before the edit.
        QApplication::processEvents();
    };
    // Edits one cell of a random record of a random work that has records. The view receives the
    // notification an in-place editor sends when it ends with new text and Return.
    const auto editRecord = [&](int field, const QString &text) {
        const std::vector<int> works = rows("//item[@type='0' and subitem]");
        if (works.empty())
            return;
        select(works[size_t(pick(int(works.size())))]);
        CCostRecordList *records = f.view->GetCostRecords();
        auto *list = FindControl<CListCtrlEx>(f.view, kIdcCostRecords);
        if (!records || !list || list->GetItemCount() == 0)
            return;
        InPlaceEditNotify notify;
        notify.mask = InPlaceEditNotify::MaskText;
        notify.item = pick(list->GetItemCount());
        // The column comes from the record list's mapping of fields to columns.
        notify.subItem = records->ColumnOfField(field);
        notify.endKey = VK_RETURN;
        notify.text = text;
        f.view->EndCostRecordEdit(notify);
    };

    std::set<double> totalsSeen;
    double grandTotal = 0;
    ExpectAsFromScratch(f, grandTotal);
    // The loop stops at 240 steps or at the first failure, so one divergence is not reported again
    // at every later step.
    for (int step = 0; step < 240 && !::testing::Test::HasFailure(); ++step) {
        const int what = pick(9);
        SCOPED_TRACE("step " + std::to_string(step) + ", edit " + std::to_string(what));
        switch (what) {
        case 0: { // the amount of a work or a category
            const std::vector<int> items = rows("//item[@type='0' or @type='1']");
            if (items.empty())
                break;
            select(items[size_t(pick(int(items.size())))]);
            auto *formula = FindControl<QLineEdit>(f.view, kIdcAmountFormula);
            if (!formula || !formula->isEnabled())
                break;
            // Amounts run from 0.25 to 5.75 in quarters.
            const QString text = QString::number(0.25 * (1 + pick(23)));
            formula->setText(text);
            // Both signals are emitted by hand because setText emits neither; UpdateData(true)
            // then reads the fields into the document.
            emit formula->textEdited(text);
            emit formula->editingFinished();
            f.view->UpdateData(true);
            break;
        }
        case 1:
            // Counts run from 0.5 to 5 in halves.
            editRecord(CCostRecordList::fCount, QString::number(0.5 * (1 + pick(9))));
            break;
        case 2:
            // Prices run from 0.99 to 30.98, written with two decimals.
            editRecord(CCostRecordList::fPrice, QString::number(0.01 * (99 + pick(3000)), 'f', 2));
            break;
        case 3: { // a copy of a work pasted after a row
            const std::vector<int> works = rows("//item[@type='0']");
            const std::vector<int> any = rows("//item");
            if (works.empty() || any.empty())
                break;
            const pugi::xml_node copied = f.doc->GetItemById(works[size_t(pick(int(works.size())))]);
            const QString xml = QString::fromUtf8(XmlToUtf8(copied));
            select(any[size_t(pick(int(any.size())))]);
            // The copied work is pasted as a one-item block at the selected row.
            f.view->PasteItemsBlock(MakeItemsCopyPasteBlock(1, xml));
            break;
        }
        case 4: { // a row deleted, while enough are left
            const std::vector<int> any = rows("//item");
            // Deleting is skipped below 12 rows; the scripted Yes answers the confirmation prompt.
            if (any.size() < 12)
                break;
            select(any[size_t(pick(int(any.size())))]);
            f.messages.Answer(IDYES);
            f.view->OnDeleteItem();
            break;
        }
        case 5:
            // Undoes one or two steps; a count beyond the history's start returns false and
            // changes nothing.
            f.view->UndoRedo(true, 1 + pick(2));
            break;
        case 6:
            f.view->UndoRedo(false, 1);
            break;
        case 7: { // out of, into, up or down
            const std::vector<int> any = rows("//item");
            if (any.empty())
                break;
            select(any[size_t(pick(int(any.size())))]);
            // The kind picks one of four moves; CanMove screens out the moves the selection cannot
            // make.
            const int kind = pick(4);
            if (f.view->CanMove(kind))
                f.view->MoveItems(kind);
            break;
        }
        case 8: { // switched off or on again, as the item's format dialog does it
            const std::vector<int> items = rows("//item[@type='0' or @type='1']");
            if (items.empty())
                break;
            const pugi::xml_node node = f.doc->GetItemById(items[size_t(pick(int(items.size())))]);
            // The edit scope records the toggle as one item-edit undo step, committed after the
            // attribute changes.
            CEditScope scope(*f.doc, uaItemEdit, LeadingInt(node.attribute("id").value()));
            if (node.attribute("item_fmt"))
                XmlRemoveAttr(node, "item_fmt", true);
            else
                XmlSetAttr(node, "item_fmt", QStringLiteral("32"), true);
            scope.Commit();
            break;
        }
        default:
            break;
        }
        QApplication::processEvents();
        // Every kind of step, including those that changed nothing, is checked against a
        // calculation from scratch.
        ExpectAsFromScratch(f, grandTotal);
        totalsSeen.insert(grandTotal);
    }
    // The edits did change the totals, many times over.
    EXPECT_GT(totalsSeen.size(), 60u);
}

} // namespace

// The second run selects works under collapsed categories, where the view
// has no current item and its record list still shows the last one's.
TEST(ViewTotals, RandomEditsKeepTheTotalsOfAFullCalculation)
{
    for (const unsigned seed : {75u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed builds its own fixture and history from the same sample estimate.
        RandomEdits(seed);
    }
}
