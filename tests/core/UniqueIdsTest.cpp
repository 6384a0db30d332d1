/*
 * Tests the id generator and the functions built on it. The generator's draws are checked against
 * std::mt19937 with the same seed. XmlNewUniqueId, XmlNewCatalogUniqueId and XmlAppendNodeCopy are
 * checked to hand out ids that are absent from the documents they consult and that lie outside
 * -15..15. Each test reseeds g_IdGenerator before the draws it predicts, because the generator is
 * global state shared by every test. ScopedAppState supplies the settings and active document that
 * the id and mark functions fall back on.
 */
#include "common/TestSupport.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"

#include <QSet>
#include <gtest/gtest.h>
#include <random>

namespace {
// Records a test failure when the bytes do not parse but still returns the document, so the caller
// goes on with an empty tree.
XmlDocPtr Parse(const QByteArray &xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

// The XPath .//@id takes the node's own id as well as every descendant's, in document order; a
// value that is not a number comes back as 0 from toInt.
QList<int> IdsOf(pugi::xml_node node)
{
    QList<int> ids;
    for (const pugi::xpath_node &x : XmlSelectNodes(node, ".//@id"))
        ids << QString::fromUtf8(x.attribute().value()).toInt();
    return ids;
}
} // namespace

TEST(IdGenerator, MatchesTheMt19937ReferenceOutputs)
{
    // Published reference values: seed 5489, outputs 1 and 10000; seed 1, output 1.
    g_IdGenerator.Seed(5489);
    EXPECT_EQ(g_IdGenerator.Draw(), 3499211612u);
    for (int i = 2; i < 10000; ++i)
        g_IdGenerator.Draw();
    EXPECT_EQ(g_IdGenerator.Draw(), 4123659995u);
    g_IdGenerator.Seed(1);
    EXPECT_EQ(g_IdGenerator.Draw(), 1791095845u);
}

TEST(IdGenerator, StartUpSeedFoldsTimeAndClock)
{
    // Bytes 04 03 02 01 fold to ((4*257+3)*257+2)*257+1.
    EXPECT_EQ(IdSeedFrom(0x01020304u, 0, 0), 68097034u);
    // The third argument raises the result by exactly 5 here: 68097034 + 5 = 68097039.
    EXPECT_EQ(IdSeedFrom(0x01020304u, 0, 5), 68097039u);
    EXPECT_EQ(IdSeedFrom(0, 0x01020304u, 0), 68097034u);
    // The same value as first and second argument gives 0, so the two cancel rather than add up.
    EXPECT_EQ(IdSeedFrom(0x01020304u, 0x01020304u, 0), 0u);
}

TEST(XmlNewUniqueId, SkipsIdsInUseInTheTargetDocument)
{
    const uint32_t seed = 20261212;
    std::mt19937 reference(seed);
    // These are the first three draws the generator makes after reseeding with the same value; the
    // first two are put into the document as ids, so XmlNewUniqueId must pass over both and return
    // the third.
    const int first = int(reference()), second = int(reference()), third = int(reference());

    XmlDocPtr doc = Parse(QByteArray("<data_file><item id='") + QByteArray::number(first) +
                          "'><subitem id='" + QByteArray::number(second) + "'/></item></data_file>");
    g_IdGenerator.Seed(seed);
    EXPECT_EQ(XmlNewUniqueId(*doc), third);

    // With no active estimate, a null document means the program settings.
    ScopedAppState state;
    state.SetSettingsXml(Parse(QByteArray("<settings><unit id='") + QByteArray::number(first) + "'/></settings>"));
    g_IdGenerator.Seed(seed);
    // The settings hold only the first draw, so the second draw is free and returned.
    EXPECT_EQ(XmlNewUniqueId(), second);

    // The catalogue variant checks both documents.
    XmlDocPtr settings = Parse(QByteArray("<s id='") + QByteArray::number(second) + "'/>");
    XmlDocPtr catalog = Parse(QByteArray("<c id='") + QByteArray::number(first) + "'/>");
    g_IdGenerator.Seed(seed);
    // The catalogue holds the first draw and the settings the second, so only the third is free.
    EXPECT_EQ(XmlNewCatalogUniqueId(*catalog, *settings), third);
    SetCatalogIdDocuments([&] { return catalog; }, [&] { return settings; });
    g_IdGenerator.Seed(seed);
    EXPECT_EQ(XmlNewCatalogUniqueId(), third);
    // Clears the getters, which capture catalog and settings by reference and would refer to
    // destroyed locals once this test returns.
    SetCatalogIdDocuments({}, {});
}

TEST(XmlNewUniqueId, NeverInTheReservedRange)
{
    XmlDocPtr doc = Parse("<r/>");
    // The draws here are not predicted, so the range check is repeated 2000 times to sample many
    // of them.
    SeedUniqueIds();
    for (int i = 0; i < 2000; ++i) {
        const int id = XmlNewUniqueId(*doc);
        ASSERT_TRUE(id <= -16 || id >= 16) << id;
    }
}

TEST(XmlAppendNodeCopy, DeepCopyGetsFreshIdsAndLeavesTheSource)
{
    ScopedAppState state;
    XmlDocPtr doc = Parse("<data_file><item id='100' name='A'><item id='101'><subitem id='102'/></item>"
                          "<subitem id='103'/><note>t</note></item><target id='200'/></data_file>");
    state.SetActive(doc);
    const QByteArray sourceBefore = XmlToUtf8(XmlSelectFirst(*doc, "/data_file/item"));
    pugi::xml_node source = XmlSelectFirst(*doc, "/data_file/item");
    pugi::xml_node target = XmlSelectFirst(*doc, "//target");

    pugi::xml_node copy = XmlAppendNodeCopy(source, target, false, true, false, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy, target.last_child());
    EXPECT_EQ(XmlToUtf8(source), sourceBefore);
    // Appending the copy marks the active document.
    EXPECT_GT(state.MarkCount(), 0);

    const QList<int> copied = IdsOf(copy);
    // Four ids are copied, from 100, 101, 102 and 103; target's 200 lies outside the copied
    // subtree.
    ASSERT_EQ(copied.size(), 4);
    const QSet<int> old = {100, 101, 102, 103, 200};
    QSet<int> seen;
    // Each copied id must differ from every original id and from the other copies.
    for (int id : copied) {
        EXPECT_FALSE(old.contains(id)) << id;
        EXPECT_FALSE(seen.contains(id)) << id;
        seen.insert(id);
    }
    // Every id in the document is unique.
    const QList<int> all = IdsOf(*doc);
    // The set is as large as the list only if no id repeats anywhere in the document.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(XmlGetText(copy, "note"), QString("t"));
}

TEST(XmlAppendNodeCopy, MoveAndShallowCopy)
{
    XmlDocPtr doc = Parse("<r><a id='50'><b id='51'/></a><c id='60'/><d/></r>");
    pugi::xml_node a = XmlSelectFirst(*doc, "//a");
    pugi::xml_node d = XmlSelectFirst(*doc, "//d");

    // With the last flag set only the element itself is copied, without children, and the copy
    // gets a new id while b stays inside a with 51.
    pugi::xml_node shallow = XmlAppendNodeCopy(a, d, false, false, false, true);
    ASSERT_TRUE(shallow);
    EXPECT_FALSE(shallow.first_child());
    EXPECT_NE(XmlAttr(shallow, "id"), QString("50"));
    EXPECT_EQ(XmlAttr(XmlSelectFirst(*doc, "//a/b"), "id"), QString("51"));

    // Moving keeps the ids: a, still holding b, becomes d's last child after the shallow copy.
    pugi::xml_node moved = XmlAppendNodeCopy(a, d, true, false, false, false);
    EXPECT_EQ(moved, d.last_child());
    EXPECT_EQ(XmlAttr(moved, "id"), QString("50"));
    EXPECT_EQ(XmlAttr(moved.first_child(), "id"), QString("51"));
    EXPECT_EQ(XmlSelectNodes(*doc, "/r/a").size(), 0u);

    // A node cannot move under its own descendant.
    EXPECT_FALSE(XmlAppendNodeCopy(d, moved, true, false, false, false));
    // A null source gives a null result.
    EXPECT_FALSE(XmlAppendNodeCopy(pugi::xml_node(), d, false, false, false, false));

    // Between documents a move takes the node out of its old document.
    XmlDocPtr other = Parse("<o/>");
    pugi::xml_node c = XmlSelectFirst(*doc, "//c");
    // The moved node keeps id 60 in the other document.
    pugi::xml_node there = XmlAppendNodeCopy(c, other->first_child(), true, false, false, false);
    EXPECT_EQ(XmlAttr(there, "id"), QString("60"));
    EXPECT_FALSE(XmlSelectFirst(*doc, "//c"));
}
