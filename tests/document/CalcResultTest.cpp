/*
 * Checks CCalcResult and its per-entry CKindTotals against fixed numbers. It covers which kinds
 * are working slots and which are collected blocks, how the negative and zero selections of
 * GetTotals pick entries, and how an entry filter narrows that pick. It also covers how
 * CollectRootItems and CollectSubcontractorTotals fill the entries from a document built by
 * CalcFixture. A result must be attached with Attach or AttachFrom before collecting; a fresh one
 * answers false to both collectors.
 */
#include "document/CalcTestSupport.h"

namespace {
// Builds one heap entry whose key comes from the given name and an empty second text, with the
// given own flag and a plain labour amount; the tests push these into Entries in order.
std::unique_ptr<CKindTotals> Entry(const char *name, int own, double plain)
{
    auto e = std::make_unique<CKindTotals>();
    e->m_key.Set(QString::fromUtf8(name), QString());
    e->m_nOwn = own;
    e->Block(akPlain)[ccLabour] = plain;
    return e;
}
} // namespace

TEST(KindTotals, WorkingKindsLiveInTheirOwnSlots)
{
    CKindTotals e;
    const CCostAmounts a = Amounts(1, 2, 3, 4, 5);
    EXPECT_EQ(e.GetAmounts(akBase), CCostAmounts());
    e.SetAmounts(akBase, a);
    EXPECT_EQ(e.GetAmounts(akBase), a);
    EXPECT_EQ(e.GetAmounts(akStoredA, 0), a) << "kind 3 is the slot of key 0 of the first map";
    // Key 7 of the same kind was never set, so it reads as an empty record.
    EXPECT_EQ(e.GetAmounts(akStoredA, 7), CCostAmounts());

    // AddToAmounts accumulates rather than replaces: adding (1,2,3,4,5) twice gives (2,4,6,8,10).
    e.AddToAmounts(akRunning, a);
    e.AddToAmounts(akRunning, a);
    EXPECT_EQ(e.GetAmounts(akRunning), Amounts(2, 4, 6, 8, 10));

    e.SetAmounts(akStoredD, a, 7);
    EXPECT_EQ(e.GetAmounts(akStoredD, 7), a);
    // Each working kind has its own slot: writing akStoredD under key 7 leaves akBaseD empty, as
    // akRunningC leaves akRunningB.
    EXPECT_EQ(e.GetAmounts(akBaseD), CCostAmounts());
    e.SetAmounts(akRunningC, a);
    EXPECT_EQ(e.GetAmounts(akRunningC), a);
    EXPECT_EQ(e.GetAmounts(akRunningB), CCostAmounts());

    // The collected blocks are not working kinds.
    e.SetAmounts(akPlain, a);
    // SetAmounts on a collected kind is ignored, so both the block and GetAmounts stay empty.
    EXPECT_EQ(e.Block(akPlain), CCostAmounts());
    EXPECT_EQ(e.GetAmounts(akPlain), CCostAmounts());
}

TEST(CalcResult, KindsAndSelections)
{
    // A null entry yields an empty record rather than failing.
    EXPECT_EQ(CCalcResult::GetKindAmounts(akPlain, nullptr), CCostAmounts());
    CCalcResult r;
    r.Entries().push_back(Entry("", 0, 1));
    r.Entries().push_back(Entry("own", 1, 10));
    r.Entries().push_back(Entry("other", 0, 100));
    r.Entries()[1]->Block(akBudget)[ccOther] = 5;
    r.Entries()[2]->SetAmounts(akBase, Amounts(0, 0, 7, 0));

    // An unknown kind such as 99 falls back to the plain block.
    EXPECT_EQ(CCalcResult::GetKindAmounts(99, r.Entries()[1].get()), r.Entries()[1]->Block(akPlain));
    // The budget block holds only the 5 written into ccOther above.
    EXPECT_EQ(CCalcResult::GetKindAmounts(akBudget, r.Entries()[1].get()), Amounts(0, 0, 0, 5));
    // GetKindAmounts also reads the working slots, here the akBase amounts of the third entry.
    EXPECT_EQ(CCalcResult::GetKindAmounts(akBase, r.Entries()[2].get()), Amounts(0, 0, 7, 0));

    // Each case gives a selection, the key used by selection 0, and the expected plain labour.
    // With labour 1, 10 and 100: -1 and -2 sum all entries (111), -3 keeps the own entry (10), -4
    // keeps the others (1+100=101), 0 picks the entry by key, and an unknown key or selection 5
    // gives 0.
    struct Case
    {
        int selection;
        uint32_t key;
        double labour;
    } cases[] = {
        {-1, 0, 111},
        {-2, 0, 111},
        {-3, 0, 10},
        {-4, 0, 101}, // the entry of key 0 is no one's own
        {0, r.Entries()[2]->m_key.GetKey(), 100},
        {0, 12345, 0},
        {5, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(r.GetTotals(akPlain, c.selection, c.key)[ccLabour], c.labour) << c.selection;

    // A filter leaves out the entries it lacks, except for selection 0.
    SubcontractorSelection filter;
    // The filter names the own entry and key 0 but not "other".
    filter.insert(r.Entries()[1]->m_key.GetKey(), QStringLiteral("own"));
    filter.insert(0, QString());
    r.SetEntryFilter(&filter);
    // With "other" filtered out, -2 sums 1+10=11.
    EXPECT_EQ(r.GetTotals(akPlain, -2)[ccLabour], 11.0);
    // Of the entries that are not own, only the key-0 one passes the filter, so -4 gives 1.
    EXPECT_EQ(r.GetTotals(akPlain, -4)[ccLabour], 1.0);
    // Selection 0 ignores the filter and still finds "other" by key.
    EXPECT_EQ(r.GetTotals(akPlain, 0, r.Entries()[2]->m_key.GetKey())[ccLabour], 100.0);
    // The only akBase amounts sit on "other", which the filter drops.
    EXPECT_EQ(r.GetTotals(akBase, -1), CCostAmounts());
}

TEST(CalcResult, RootItemsMakeOneEntry)
{
    // One work item of amount 2 with a single type-64 subitem of count 1, so its materials are 2 ×
    // price. The cases expect 20 for one item, 20+5=25 for two, and 20 when the second carries
    // item_fmt="64".
    const auto work = [](int id, int order, const char *fmt, const char *price) -> QByteArray {
        return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) +
               "\" type=\"0\" amount=\"2\" " + fmt + "><subitem id=\"" + QByteArray::number(id * 10) +
               "\" type=\"64\" count=\"1\" price=\"" + price + "\"/></item>";
    };
    struct Case
    {
        const char *what;
        QByteArray items;
        double materials;
    } cases[] = {
        {"one root item", work(1, 0, "", "10"), 20},
        {"two root items", work(1, 0, "", "10") + work(2, 1, "", "2.5"), 25},
        {"a root item with a format flag adds nothing", work(1, 0, "", "10") + work(2, 1, R"(item_fmt="64")", "2.5"),
         20},
        {"no root items", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CalcFixture f(EstimateXml({}, c.items));
        ASSERT_TRUE(f.doc);
        CCalcResult r;
        // The filter names only key 42, yet the single key-0 entry below is still produced.
        SubcontractorSelection nobody;
        nobody.insert(42, QString());
        r.SetEntryFilter(&nobody);
        r.Attach(f.doc->GetDom(), &f.calc);
        ASSERT_TRUE(r.CollectRootItems());
        // Even with no root items exactly one entry exists, holding zeros.
        ASSERT_EQ(r.Entries().size(), 1u);
        const CKindTotals &e = *r.Entries()[0];
        EXPECT_EQ(e.m_key.GetKey(), 0u);
        EXPECT_EQ(e.m_nOwn, 0);
        // In this estimate with an empty general block, the plain and both raised blocks carry the
        // same materials and nothing else.
        for (int kind : {akPlain, akRaised, akRaised2})
            EXPECT_TRUE(SameAmounts(e.Block(kind), Amounts(c.materials, 0, 0, 0))) << kind;
    }
    CCalcResult none;
    EXPECT_FALSE(none.CollectRootItems());
    EXPECT_FALSE(none.CollectSubcontractorTotals(false));
}

TEST(CalcResult, SubcontractorTotalsOfASubtree)
{
    const QByteArray items =
        R"(<item id="1" order="0" type="1"><item id="11" order="0" type="0" amount="1" subcontractor="S">)"
        R"(<subitem id="111" type="32" count="1" price="5"/></item></item>)"
        R"(<item id="2" order="1" type="0" amount="1"><subitem id="21" type="32" count="1" price="7"/></item>)";
    CalcFixture f(EstimateXml({}, items));
    // Subcontractors are refreshed before collecting.
    f.calc.UpdateAllSubcontractors();
    CCalcResult r;
    r.Attach(f.doc->GetDom(), &f.calc);
    // Only item 1 and its work 11 for "S" are collected; item 2 with labour 7 lies outside the
    // subtree.
    r.SetSubtreeItem(f.Item(1));
    ASSERT_TRUE(r.CollectSubcontractorTotals(false));
    ASSERT_EQ(r.Entries().size(), 1u);
    EXPECT_EQ(r.Entries()[0]->m_key.GetName(), QString("S"));
    EXPECT_EQ(r.GetTotals(akPlain, -1)[ccLabour], 5.0);

    // Recalculating drops the cached totals first, so edits made around the
    // calculator show.
    XmlSetAttr(f.doc->GetItemById(111), "price", QStringLiteral("6"), false);
    // Refreshes the cached record of work 11 from the edited DOM.
    f.doc->CacheReloadLinked(11);
    ASSERT_TRUE(r.CollectSubcontractorTotals(false));
    // With false the cached totals are reused, so the old labour 5 remains.
    EXPECT_EQ(r.GetTotals(akPlain, -1)[ccLabour], 5.0);
    ASSERT_TRUE(r.CollectSubcontractorTotals(true));
    // With true the cached totals are dropped first, so the new price 6 shows.
    EXPECT_EQ(r.GetTotals(akPlain, -1)[ccLabour], 6.0);

    CCalcResult copy;
    // AttachFrom takes the document and calculator but not the subtree item.
    copy.AttachFrom(r);
    EXPECT_EQ(copy.GetCalc(), &f.calc);
    EXPECT_EQ(copy.GetDocument(), f.doc->GetDom());
    ASSERT_TRUE(copy.CollectSubcontractorTotals(false));
    EXPECT_EQ(copy.Entries().size(), 2u) << "the whole tree without a subtree item";
}
