#include "document/CalcTestSupport.h"

#include "platform/MessageBox.h"

namespace {
QByteArray Item(int id, int order, int type, const QByteArray &extra = {}, const QByteArray &inner = {})
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) + "\" type=\"" +
           QByteArray::number(type) + "\" amount=\"1\"" + (extra.isEmpty() ? QByteArray() : " " + extra) + ">" + inner +
           "</item>";
}

QByteArray Sub(const char *name)
{
    return QByteArray("subcontractor=\"") + name + "\"";
}

QByteArray Listed(const char *name, const char *description)
{
    return QByteArray("<subcontractor name=\"") + name + "\" description=\"" + description + "\"/>";
}

// A (1, category, subcontractor S with kind of work D) > w1 (11), w2 (12,
// subcontractor T), B (13, category) > w3 (131); C (2, category) > w4 (21,
// subcontractor T), D (22, category listing T as "Darbi") > w5 (221,
// subcontractor T), w6 (222); w7 (3, top level).
const QByteArray kTree = EstimateXml(
    {}, Item(1, 0, 1, Sub("S"),
             Listed("S", "D") + Item(11, 0, 0) + Item(12, 1, 0, Sub("T")) + Item(13, 2, 1, {}, Item(131, 0, 0))) +
            Item(2, 1, 1, {},
                 Item(21, 0, 0, Sub("T")) +
                     Item(22, 1, 1, {}, Listed("T", "Darbi") + Item(221, 0, 0, Sub("T")) + Item(222, 1, 0))) +
            Item(3, 2, 0));

CResourceKey Key(const char *name, const char *work)
{
    return CResourceKey(QString::fromUtf8(name), QString::fromUtf8(work));
}

::testing::AssertionResult HasKey(const CalcFixture &f, int id, const CResourceKey &key)
{
    const CResourceKey &k = f.Record(id)->m_subcontractorKey;
    if (k.SameAs(key) && k.GetKey() == ResourceKeyOf(key.GetName(), key.GetUnit()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "item " << id << " has (" << k.GetName().toStdString() << ", "
                                         << k.GetUnit().toStdString() << ")";
}
} // namespace

TEST(Subcontractors, FullUpdateGivesEveryItemTheHighestSubcontractor)
{
    CalcFixture f(kTree);
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    // Under A everything is S's, also w2 that names T itself.
    for (int id : {1, 11, 12, 13, 131})
        EXPECT_TRUE(HasKey(f, id, Key("S", "D")));
    // T without a listing above is (T, nothing); D lists T with a kind of work.
    EXPECT_TRUE(HasKey(f, 21, Key("T", "")));
    EXPECT_TRUE(HasKey(f, 221, Key("T", "Darbi")));
    for (int id : {2, 22, 222, 3})
        EXPECT_TRUE(HasKey(f, id, CResourceKey()));

    CEstimateCalc loose;
    EXPECT_FALSE(loose.UpdateAllSubcontractors());
}

TEST(Subcontractors, InheritedSubcontractor)
{
    CalcFixture f(kTree);
    QString text;
    EXPECT_FALSE(f.calc.GetInheritedSubcontractor(f.Item(1), &text));
    EXPECT_FALSE(f.calc.GetInheritedSubcontractor(f.Item(3), &text));
    EXPECT_TRUE(f.calc.GetInheritedSubcontractor(f.Item(131), &text));
    EXPECT_EQ(text, QString("{S}"));
    EXPECT_FALSE(f.calc.GetInheritedSubcontractor(f.Item(221), &text)) << "its own does not count";
}

TEST(Subcontractors, PartialUpdatesReachTheWholeSubtree)
{
    CalcFixture f(kTree);
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());

    // C is given subcontractor S, which C lists as "Apdare": the update of C
    // reaches the works in its sub-category D too.
    pugi::xml_node c = f.doc->GetItemById(2);
    XmlSetAttr(c, "subcontractor", QStringLiteral("S"), false);
    c.prepend_copy(f.doc->GetDom()->child("data_file").child("item").child("subcontractor"))
        .attribute("description")
        .set_value("Apdare");
    ASSERT_TRUE(f.doc->CacheSetSubcontractor(2, QStringLiteral("S")));
    f.calc.UpdateSubcontractors(f.Item(2));
    for (int id : {2, 21, 22, 221, 222})
        EXPECT_TRUE(HasKey(f, id, Key("S", "Apdare")));
    EXPECT_TRUE(HasKey(f, 11, Key("S", "D"))) << "outside the subtree nothing changes";

    // A work's own update takes its category's key.
    f.Record(131)->m_subcontractorKey = CResourceKey();
    f.calc.UpdateSubcontractors(f.Item(131));
    EXPECT_TRUE(HasKey(f, 131, Key("S", "D")));

    // Taken away again, the partial update leaves the works as a full one would.
    XmlRemoveAttr(c, "subcontractor", false);
    f.doc->CacheSetSubcontractor(2, QString());
    f.calc.UpdateSubcontractors(f.Item(2));
    EXPECT_TRUE(HasKey(f, 2, CResourceKey()));
    EXPECT_TRUE(HasKey(f, 21, Key("T", "")));
    EXPECT_TRUE(HasKey(f, 221, Key("T", "Darbi")));
    EXPECT_TRUE(HasKey(f, 222, CResourceKey()));
}

TEST(Subcontractors, SubtreeKeyWithAMatch)
{
    CalcFixture f(kTree);
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    // Only the items holding (T, "Darbi") take the new kind of work.
    const CResourceKey match = Key("T", "Darbi");
    const CResourceKey renamed = Key("T", "Jumti");
    f.calc.SetSubtreeSubcontractor(f.Item(2), &renamed, &match);
    EXPECT_TRUE(HasKey(f, 221, renamed));
    EXPECT_TRUE(HasKey(f, 21, Key("T", "")));
    EXPECT_TRUE(HasKey(f, 222, CResourceKey()));
}

TEST(Subcontractors, WalksGoPastRowsWithoutAnItemRecord)
{
    // Row 6 comes first, but the cache holds id 6 for the cost record of
    // item 5 (a damaged document): the walk passes it and reaches item 7.
    const QByteArray items =
        R"(<item id="6" order="0" type="0" amount="1"/>)"
        R"(<item id="5" order="2" type="0" amount="1"><subitem id="6" type="32" count="1" price="1"/></item>)"
        R"(<item id="7" order="1" type="0" amount="1" subcontractor="T"/>)";
    CalcFixture f(EstimateXml({}, items));
    ASSERT_TRUE(f.doc->FindCachedNode(6)->m_bSubitem);
    ASSERT_TRUE(f.calc.UpdateAllSubcontractors());
    EXPECT_TRUE(HasKey(f, 7, Key("T", "")));
}

TEST(Subcontractors, NestedSubcontractors)
{
    CalcFixture f(kTree);
    EXPECT_TRUE(f.calc.ClearNestedSubcontractors(f.Item(2), false)) << "two levels down";
    EXPECT_FALSE(f.calc.ClearNestedSubcontractors(f.Item(13), false));
    EXPECT_FALSE(f.calc.ClearNestedSubcontractors(f.Item(3), false)) << "no children";
    EXPECT_TRUE(f.doc->GetItemById(221).attribute("subcontractor")) << "looking changes nothing";
}

TEST(Subcontractors, CheckRemovesWhatACategoryAboveOverrides)
{
    CScriptedMessages messages;
    CalcFixture f(kTree);

    // A work naming T under A, which has S.
    f.calc.CheckSubcontractors(f.Item(12), true);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().contains(QStringLiteral("(T)")));
    EXPECT_TRUE(messages.LastText().startsWith(QString::fromUtf8("Postenim bija uzrādīts apakšuzņēmējs")));
    EXPECT_FALSE(f.Record(12)->m_bSubcontractor);
    EXPECT_TRUE(f.Record(12)->m_strSubcontractor.isEmpty());
    EXPECT_FALSE(f.doc->GetItemById(12).attribute("subcontractor"));

    // Category C, moved under A: everything below loses its subcontractor,
    // at every depth, with D's listing.
    pugi::xml_node a = f.doc->GetItemById(1);
    pugi::xml_node c = f.doc->GetItemById(2);
    a.append_move(c);
    f.tree->Reload();
    f.calc.CheckSubcontractors(f.Item(2), true);
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_TRUE(messages.LastText().startsWith(QString::fromUtf8("Posteņa apakšposteņiem")));
    for (int id : {21, 221}) {
        EXPECT_FALSE(f.Record(id)->m_bSubcontractor) << id;
        EXPECT_FALSE(f.doc->GetItemById(id).attribute("subcontractor")) << id;
    }
    EXPECT_FALSE(f.doc->GetItemById(22).child("subcontractor"));
    EXPECT_TRUE(f.doc->GetItemById(1).child("subcontractor")) << "the category above keeps its own";

    // Without a category above nothing changes.
    CalcFixture g(kTree);
    g.calc.CheckSubcontractors(g.Item(2), true);
    g.calc.CheckSubcontractors(g.Item(21), true);
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_TRUE(g.Record(21)->m_bSubcontractor);
    EXPECT_TRUE(g.doc->GetItemById(22).child("subcontractor"));

    // Silently when asked so.
    CalcFixture h(kTree);
    h.calc.CheckSubcontractors(h.Item(12), false);
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_FALSE(h.Record(12)->m_bSubcontractor);
}
