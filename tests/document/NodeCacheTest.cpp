/*
 * Tests how CVelmDoc keeps its node cache of item and subitem records in step with the pugixml
 * DOM: loading samples, creating, deleting, copying and moving nodes, duplicate ids, full
 * rebuilds, cache setters, fresh id generation, record loading and milestone editing. Most tests
 * change the document and then call ExpectCacheMatchesDom to compare every record with its
 * element. Item and Subitem look records up by id, and CachedInSubtree counts the records that lie
 * under an element. Some tests reseed the global id generator so the ids handed out can be
 * predicted from its draws.
 */
#include "document/DocTestSupport.h"

#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/Progress.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// dynamic_cast gives null both for a missing id and for a record of the other kind, so one check
// covers presence and kind.
CItemInfo *Item(CVelmDoc &doc, int id)
{
    return dynamic_cast<CItemInfo *>(doc.FindCachedNode(id));
}
CSubitemInfo *Subitem(CVelmDoc &doc, int id)
{
    return dynamic_cast<CSubitemInfo *>(doc.FindCachedNode(id));
}

// as_int yields 0 when the element has no id attribute.
int IdOf(pugi::xml_node node)
{
    return node.attribute("id").as_int();
}

// Records of the cache whose element lies in the subtree.
int CachedInSubtree(const CVelmDoc &doc, pugi::xml_node root)
{
    // Walks each record's parent chain up to the document; the root itself counts, and the break
    // stops a record being counted twice.
    int n = 0;
    doc.GetNodeCache().ForEach([&](int, const CNodeInfo *record) {
        for (pugi::xml_node p = record->m_node; p; p = p.parent())
            if (p == root) {
                ++n;
                break;
            }
    });
    return n;
}

constexpr int kCategory = -2094461185; // demolition: two works
constexpr int kRoofCategory = 733519380;
constexpr int kWorkWithMilestones = 1174306011;
constexpr int kWorkWithOffer = 1059224789;

} // namespace

TEST(NodeCache, SamplesAreCachedAsTheirDomHolds)
{
    for (const char *name : {"sample_estimate.vrv", "sample_object.vrk"}) {
        SCOPED_TRACE(name);
        auto doc = OpenDoc(SamplePath(name));
        ASSERT_TRUE(doc);
        ExpectCacheMatchesDom(*doc);
    }
    auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    // Offer resources are cached, but are not the work's own records.
    const CItemInfo *offered = Item(*doc, kWorkWithOffer);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->m_linked.size(), 4u);
    // The offered resource is found by id even though no work owns it.
    ASSERT_TRUE(Subitem(*doc, 552143896));
    EXPECT_EQ(Subitem(*doc, 552143896)->m_pOwner, nullptr);
    EXPECT_EQ(offered->m_dQuantity, 240.0);
    EXPECT_EQ(offered->m_strUnit, QString("m2"));
    // A subtotal has no cost records; a category keeps its items apart.
    EXPECT_EQ(Item(*doc, -1424305522)->m_nType, 2);
    EXPECT_TRUE(Item(*doc, -1424305522)->m_linked.empty());
    EXPECT_TRUE(Item(*doc, kCategory)->m_linked.empty());
    // A record without a price is flagged.
    EXPECT_TRUE(Subitem(*doc, 1152042468)->m_bPriceMissing);
    EXPECT_FALSE(Subitem(*doc, -1839227707)->m_bPriceMissing);
    EXPECT_EQ(Subitem(*doc, -1839227707)->m_dPrice, 7.2);
    EXPECT_EQ(Subitem(*doc, -1839227707)->m_nType, 32);
    EXPECT_EQ(Subitem(*doc, 648153302)->GetSubitemAux(), 1);
    EXPECT_EQ(Subitem(*doc, -557103839)->GetSpecial(), 2);
}

TEST(NodeCache, CreateAndDeleteKeepCacheAndDomInStep)
{
    auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    CDocAppState state;
    state.Activate(doc.get());
    const int before = doc->GetNodeCacheCount();

    const pugi::xml_node category = doc->GetItemById(kRoofCategory);
    // CreateNode without a name gives the default name and marks the document as edited with an
    // autosave pending.
    pugi::xml_node work = doc->CreateNode(category, "item");
    ASSERT_TRUE(work);
    EXPECT_EQ(XmlAttr(work, "name"), QString("nenosaukts"));
    EXPECT_EQ(doc->GetEditedCode(), 1);
    EXPECT_EQ(doc->GetAutosavePending(), 1);
    work.append_attribute("type") = 0;
    // The type attribute was written straight into the DOM, so the cached record is set by hand to
    // match it.
    doc->CacheSetItemValue(IdOf(work), 0);
    const pugi::xml_node record = doc->CreateNode(work, "subitem", QStringLiteral("Krāsa"));
    ASSERT_TRUE(record);
    EXPECT_EQ(XmlAttr(record, "name"), QString("Krāsa"));
    const int id = IdOf(record);
    // Fresh ids never take 0 or -1.
    EXPECT_NE(id, 0);
    EXPECT_NE(id, -1);
    ASSERT_TRUE(Subitem(*doc, id));
    EXPECT_EQ(Subitem(*doc, id)->m_pOwner, Item(*doc, IdOf(work)));
    // Two new records: the work and its subitem.
    EXPECT_EQ(doc->GetNodeCacheCount(), before + 2);
    ExpectCacheMatchesDom(*doc);

    // A cost record goes from its work's records as well.
    ASSERT_TRUE(doc->DeleteNode(-1731205646));
    EXPECT_EQ(Item(*doc, kWorkWithMilestones)->m_linked.size(), 3u);
    ExpectCacheMatchesDom(*doc);

    // A category goes with every record below it.
    ASSERT_TRUE(doc->DeleteNode(kRoofCategory));
    EXPECT_EQ(doc->FindCachedNode(id), nullptr);
    EXPECT_EQ(doc->FindCachedNode(552143896), nullptr);
    ExpectCacheMatchesDom(*doc);

    // Failure cases return false or a null node: an id already deleted, an unknown id, a null
    // parent and an empty element name.
    EXPECT_FALSE(doc->DeleteNode(kRoofCategory));
    EXPECT_FALSE(doc->DeleteNode(123));
    EXPECT_FALSE(doc->CreateNode(pugi::xml_node(), "item"));
    EXPECT_FALSE(doc->CreateNode(category.parent(), ""));
}

TEST(NodeCache, SubitemUnderAnUncachedItemHasNoOwner)
{
    // The first item has no id, so only item 9 is cached.
    auto doc = DocFromXml("<data_file><item type=\"0\"/><item id=\"9\" type=\"0\"/></data_file>");
    ASSERT_TRUE(doc);
    const pugi::xml_node uncached = doc->GetDom()->child("data_file").child("item");
    // CreateNode still caches the new subitem under a fresh id, but with no owner, and item 9
    // gains no linked record.
    const pugi::xml_node subitem = doc->CreateNode(uncached, "subitem");
    ASSERT_TRUE(Subitem(*doc, IdOf(subitem)));
    EXPECT_EQ(Subitem(*doc, IdOf(subitem))->m_pOwner, nullptr);
    EXPECT_TRUE(Item(*doc, 9)->m_linked.empty());
    // Deleting an uncached subitem by id finds nothing: the lookup falls back to items only.
    doc->FreeNodeCache();
    EXPECT_FALSE(doc->DeleteNode(IdOf(subitem)));
    EXPECT_EQ(doc->GetItemById(9), uncached.next_sibling());
    // A count of one shows that only item 9 is cached afterwards; the subitem below the item
    // without an id is not.
    EXPECT_EQ(doc->GetNodeCacheCount(), 1);
}

TEST(NodeCache, InsertedCopyIsRenumberedAndMovedSubtreeIsCachedOnce)
{
    auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->GetDom()->child("data_file");
    const int before = doc->GetNodeCacheCount();

    // A copy: every item and subitem gets a new id, milestone periods stay.
    const pugi::xml_node original = doc->GetItemById(kRoofCategory);
    // Counted before copying, because the copy must add exactly this many records.
    const int inSubtree = CachedInSubtree(*doc, original);
    const pugi::xml_node copy = doc->InsertNodeCopy(original, root, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(doc->GetNodeCacheCount(), before + inSubtree);
    std::vector<int> oldIds, newIds;
    // Ids are collected in document order, so the same index pairs an original element with its
    // copy.
    for (const pugi::xpath_node &x : XmlSelectNodes(original, "descendant-or-self::*[@id]"))
        oldIds.push_back(IdOf(x.node()));
    for (const pugi::xpath_node &x : XmlSelectNodes(copy, "descendant-or-self::*[@id]"))
        newIds.push_back(IdOf(x.node()));
    ASSERT_EQ(oldIds.size(), newIds.size());
    for (size_t i = 0; i < oldIds.size(); ++i) {
        const bool milestone = std::strcmp(XmlSelectNodes(copy, "descendant-or-self::*[@id]")[i].node().name(),
                                           "performance_milestone") == 0;
        if (milestone)
            EXPECT_EQ(newIds[i], oldIds[i]);
        else
            EXPECT_NE(newIds[i], oldIds[i]);
    }
    // Two milestone elements in the copy keep this same id, since milestone ids are not
    // renumbered.
    EXPECT_EQ(XmlSelectNodes(copy, ".//performance_milestone[@id=45413]").size(), 2u);
    ExpectCacheMatchesDom(*doc);

    // A move: the same elements under new ids, nothing left under the old ones.
    const int count = doc->GetNodeCacheCount();
    const pugi::xml_node work = doc->GetItemById(kWorkWithMilestones);
    // Moving within the document returns the same element, now under the copy, keeping the record
    // count but with new ids for the element and its records.
    const pugi::xml_node moved = doc->InsertNodeCopy(work, copy, false);
    ASSERT_EQ(moved, work);
    EXPECT_EQ(moved.parent(), copy);
    EXPECT_EQ(doc->GetNodeCacheCount(), count);
    EXPECT_EQ(doc->FindCachedNode(kWorkWithMilestones), nullptr);
    EXPECT_EQ(doc->FindCachedNode(-1731205646), nullptr);
    ASSERT_TRUE(Item(*doc, IdOf(moved)));
    // The moved work keeps all four linked records and both milestones under its new id.
    EXPECT_EQ(Item(*doc, IdOf(moved))->m_linked.size(), 4u);
    EXPECT_EQ(Item(*doc, IdOf(moved))->GetMilestones().size(), 2u);
    ExpectCacheMatchesDom(*doc);

    // A subitem moved to another work changes owner.
    const pugi::xml_node subitem = moved.child("subitem");
    const pugi::xml_node target = doc->GetItemById(-1166021093);
    // The subitem leaves the moved work for the target, so each work ends with three linked
    // records.
    ASSERT_TRUE(doc->InsertNodeCopy(subitem, target, false));
    EXPECT_EQ(Item(*doc, IdOf(moved))->m_linked.size(), 3u);
    EXPECT_EQ(Item(*doc, -1166021093)->m_linked.size(), 3u);
    ExpectCacheMatchesDom(*doc);

    // A move into its own subtree is refused and changes nothing.
    EXPECT_FALSE(doc->InsertNodeCopy(copy, moved, false));
    EXPECT_EQ(doc->GetNodeCacheCount(), count);
    ExpectCacheMatchesDom(*doc);

    // From another document the node is copied; its own document keeps it.
    auto other = OpenDoc(SamplePath("sample_object.vrk"));
    ASSERT_TRUE(other);
    const pugi::xml_node foreign = other->GetItemById(877213460);
    // A node from another document is copied even with false, and the other document keeps its
    // node and its cache.
    const pugi::xml_node arrived = doc->InsertNodeCopy(foreign, root, false);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(other->GetItemById(877213460), foreign);
    EXPECT_EQ(foreign.parent().attribute("id").as_int(), -88112233);
    ExpectCacheMatchesDom(*doc);
    ExpectCacheMatchesDom(*other);
}

TEST(NodeCache, ACopyGivesIdsToWorksAndCostRecordsThatCameWithoutWhenAsked)
{
    auto doc = DocFromXml("<data_file/>");
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->GetDom()->child("data_file");
    pugi::xml_document rows;
    // Neither the category, the work, nor the two cost records carry an id, and the note is
    // neither an item nor a subitem.
    ASSERT_TRUE(rows.load_string("<item type=\"1\" name=\"K\"><item type=\"0\" amount=\"2\">"
                                 "<subitem type=\"32\" count=\"1\" price=\"2.5\"/><note/>"
                                 "<subitem type=\"64\" count=\"1\" price=\"3\"/></item></item>"));
    const pugi::xml_node source = rows.first_child();

    // Both passes copy into the same document, so counts are taken relative to before.
    for (const bool give : {false, true}) {
        SCOPED_TRACE(give);
        const int before = doc->GetNodeCacheCount();
        const pugi::xml_node copy = doc->InsertNodeCopy(source, root, true, -1, give);
        ASSERT_TRUE(copy);
        const pugi::xml_node work = copy.child("item");
        // The copied element itself gets an id either way.
        EXPECT_NE(IdOf(copy), 0);
        EXPECT_EQ(bool(work.attribute("id")), give);
        EXPECT_FALSE(work.child("note").attribute("id"));
        // Without the flag, only the copied category gets an id and a record; with it, the
        // category, the work and both subitems make four, and the note never does.
        EXPECT_EQ(doc->GetNodeCacheCount(), before + (give ? 4 : 1));
        if (give) {
            ASSERT_TRUE(Item(*doc, IdOf(work)));
            EXPECT_EQ(Item(*doc, IdOf(work))->m_linked.size(), 2u);
            for (pugi::xml_node s = work.child("subitem"); s; s = s.next_sibling("subitem"))
                EXPECT_EQ(Subitem(*doc, IdOf(s))->m_pOwner, Item(*doc, IdOf(work)));
        }
        ExpectCacheMatchesDom(*doc);
    }
    // The rows copied from stay as they were.
    EXPECT_FALSE(source.attribute("id"));
    EXPECT_FALSE(source.child("item").attribute("id"));
}

TEST(NodeCache, DuplicateIdsCacheTheLaterElementAndLeaveNoDanglingRecord)
{
    // Id 10 is used by two items and a subitem, and id 11 by two subitems; the later element in
    // document order is the one kept in the cache.
    auto doc = DocFromXml("<data_file>"
                          "<item id=\"10\" type=\"0\"><subitem id=\"11\"/><subitem id=\"12\"/></item>"
                          "<item id=\"20\" type=\"1\"><subitem id=\"10\"/><item id=\"10\" type=\"0\"><subitem "
                          "id=\"11\" price=\"3\"/></item></item>"
                          "</data_file>");
    ASSERT_TRUE(doc);
    ExpectCacheMatchesDom(*doc);
    const pugi::xml_node later = doc->GetDom()->child("data_file").child("item").next_sibling().child("item");
    EXPECT_EQ(doc->FindCachedNode(10)->m_node, later);
    EXPECT_EQ(Subitem(*doc, 11)->m_dPrice, 3.0);
    // Subitem 12's owner was the first item 10, whose record the later item 10 replaced.
    EXPECT_EQ(Subitem(*doc, 12)->m_pOwner, nullptr) << "its item record was replaced";

    // Rebuilding over a filled cache replaces every record cleanly.
    doc->RebuildNodeCache(nullptr);
    ExpectCacheMatchesDom(*doc);
    // Deleting the later element leaves the earlier one uncached until a rebuild.
    ASSERT_TRUE(doc->DeleteNode(20));
    ASSERT_EQ(doc->GetNodeCacheCount(), 1);
    EXPECT_EQ(Subitem(*doc, 12)->m_node, doc->GetDom()->child("data_file").child("item").last_child());
    // Freeing and rebuilding caches the remaining elements again.
    doc->FreeNodeCache();
    doc->RebuildNodeCache(nullptr);
    ExpectCacheMatchesDom(*doc);
}

// The rebuild walks the DOM itself; it must cache exactly the items that
// the selections name (elements only, nested ones too, for a template
// holder only those below a templates element, each once) and report
// progress over that many items.
TEST(NodeCache, RebuildCachesWhatTheSelectionsSelect)
{
    struct Case
    {
        const char *what;
        bool templateHolder;
        const char *xml;
        // records is how many records SetDom must cache for the case.
        int records;
    } cases[] = {
        {"items in items and in subitems; instructions named item", false,
         "<data_file><?item id=\"9\"?><item id=\"1\" type=\"0\"><subitem id=\"2\">"
         "<item id=\"3\" type=\"1\"><subitem id=\"4\"/></item></subitem>"
         "<performance_milestone id=\"7\" amount=\"1\"/><subitem id=\"5\"/>"
         "<performance_milestone id=\"8\" amount=\"2\"/></item>"
         "<group><!-- item --><item id=\"6\" type=\"2\"><subitem id=\"10\"/></item></group></data_file>",
         6},
        {"no items", false, "<data_file><general/><subitem id=\"1\"/></data_file>", 0},
        {"templates nested, before, between and after", true,
         "<settings><item id=\"1\"/><templates><item id=\"2\" type=\"1\"><subitem id=\"3\"/>"
         "<performance_milestone id=\"5\" amount=\"1\"/></item><templates><item id=\"4\"/></templates>"
         "</templates><item id=\"6\"/><group><templates><g><item id=\"7\"/></g></templates>"
         "<item id=\"8\"/></group><?templates?><item id=\"9\"/><templates/></settings>",
         4},
        {"a template holder without templates", true, "<settings><item id=\"1\"/></settings>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocPtr dom = MakeXmlDoc();
        ASSERT_TRUE(XmlLoadXml(dom.get(), c.xml));
        CVelmDoc doc;
        doc.SetTemplateHolder(c.templateHolder);
        // SetDom builds the cache itself, so the count is checked without a rebuild call.
        doc.SetDom(dom);
        EXPECT_EQ(doc.GetNodeCacheCount(), c.records);
        ExpectCacheMatchesDom(doc);

        CSilentProgress progress;
        doc.FreeNodeCache();
        doc.RebuildNodeCache(&progress);
        ExpectCacheMatchesDom(doc);
        // Progress is set over the item elements alone, for example items 2, 4 and 7 in the
        // template case give an upper bound of 3 and a final position of 2; with no items the
        // position stays 0.
        const int items = int(XmlSelectNodes(*dom, c.templateHolder ? "//templates//item" : "//item").size());
        EXPECT_EQ(progress.Upper(), items);
        EXPECT_EQ(progress.Pos(), std::max(items - 1, 0));
    }
}

TEST(NodeCache, SettersChangeOnlyWhatDiffers)
{
    auto doc = OpenDoc(SamplePath("sample_estimate.vrv"));
    ASSERT_TRUE(doc);
    const int work = kWorkWithOffer, subitem = 1320177561, unknown = 42;
    struct Case
    {
        const char *what;
        std::function<bool()> call;
        bool changed;
    } cases[] = {
        {"same type", [&] { return doc->CacheSetItemValue(work, 0); }, false},
        {"new type", [&] { return doc->CacheSetItemValue(work, 1); }, true},
        {"type of a subitem", [&] { return doc->CacheSetItemValue(subitem, 1); }, false},
        {"type of unknown", [&] { return doc->CacheSetItemValue(unknown, 1); }, false},
        {"same quantity", [&] { return doc->CacheSetQuantity(subitem, 1.12); }, false},
        {"new quantity", [&] { return doc->CacheSetQuantity(subitem, 1.2); }, true},
        {"quantity of unknown", [&] { return doc->CacheSetQuantity(unknown, 1.2); }, false},
        {"same unit", [&] { return doc->CacheSetUnit(work, "m2"); }, false},
        {"unit in other case", [&] { return doc->CacheSetUnit(work, "M2"); }, true},
        {"subcontractor as loaded", [&] { return doc->CacheSetSubcontractor(work, "SIA Jumiķi"); }, false},
        {"subcontractor", [&] { return doc->CacheSetSubcontractor(work, "SIA Krāsotāji"); }, true},
        {"subcontractor in other case", [&] { return doc->CacheSetSubcontractor(work, "sia krāsotāji"); }, false},
        {"subcontractor of a subitem", [&] { return doc->CacheSetSubcontractor(subitem, "X"); }, false},
        {"no subcontractor", [&] { return doc->CacheSetSubcontractor(work, ""); }, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.changed) << c.what;
    // After all the cases, the type and unit hold the last values set, and the empty subcontractor
    // cleared the flag.
    EXPECT_EQ(Item(*doc, work)->m_nType, 1);
    EXPECT_EQ(Item(*doc, work)->m_strUnit, QString("M2"));
    EXPECT_FALSE(Item(*doc, work)->m_bSubcontractor);

    doc->CacheSetSubcontractor(work, "SIA Jumiķi");
    doc->CacheSetSubcontractor(work, "SIA JUMIĶI");
    // The stored text takes the later spelling even though it differs from the earlier one only in
    // case.
    EXPECT_EQ(Item(*doc, work)->m_strSubcontractor, QString("SIA JUMIĶI"));
    EXPECT_TRUE(Item(*doc, work)->m_bSubcontractor);

    // Reloading the linked records reports an edit made around the cache once.
    EXPECT_TRUE(doc->CacheReloadLinked(work)) << "the quantity set above differs from the DOM";
    EXPECT_FALSE(doc->CacheReloadLinked(work));
    // The price is written with a comma decimal directly into the DOM, bypassing the cache.
    XmlSetAttr(doc->GetItemById(subitem), "price", QStringLiteral("12,5"), false);
    EXPECT_TRUE(doc->CacheReloadLinked(work));
    EXPECT_EQ(Subitem(*doc, subitem)->m_dPrice, 12.5);
    // A subitem id returns false here.
    EXPECT_FALSE(doc->CacheReloadLinked(subitem));
}

TEST(NodeCache, FreshIdsAvoidCachedIdsZeroAndMinusOne)
{
    // Reseeding replays the same draws; the document already holds the first two, so NewUniqueId
    // must skip both and return the third.
    g_IdGenerator.Seed(2024);
    const int first = int(g_IdGenerator.Draw()), second = int(g_IdGenerator.Draw()), third = int(g_IdGenerator.Draw());
    auto doc = DocFromXml(
        QStringLiteral("<data_file><item id=\"%1\"/><item id=\"%2\"/></data_file>").arg(first).arg(second).toUtf8());
    ASSERT_TRUE(doc);
    g_IdGenerator.Seed(2024);
    EXPECT_EQ(doc->NewUniqueId(), third);
}

// Drawn a run ahead, ids come in the generator's order all the same: those
// in the cache are passed over, and none is handed out twice, also across
// more runs than one and after the scope closed.
TEST(NodeCache, FreshIdsDrawnAheadKeepTheGeneratorsOrder)
{
    g_IdGenerator.Seed(77);
    std::vector<int> drawn(200);
    for (int &v : drawn)
        v = int(g_IdGenerator.Draw());
    auto doc = DocFromXml(QStringLiteral("<data_file><item id=\"%1\"/><item id=\"%2\"/></data_file>")
                              .arg(drawn[1])
                              .arg(drawn[70])
                              .toUtf8());
    ASSERT_TRUE(doc);
    std::vector<int> expected;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (i != 1 && i != 70)
            expected.push_back(drawn[i]);
    // 150 ids come from draws 0 to 151 with indices 1 and 70 removed, since those are already in
    // the document.
    expected.resize(150);
    g_IdGenerator.Seed(77);
    std::vector<int> given;
    {
        // The draw-ahead object lives only in this block, and ids handed out inside it must still
        // follow the generator's order.
        const CVelmDoc::CIdDrawAhead ahead(*doc, 150);
        const pugi::xml_node root = doc->GetDom()->document_element();
        for (int i = 0; i < 150; ++i) {
            const pugi::xml_node item = doc->CreateNode(root, "item");
            ASSERT_TRUE(item);
            given.push_back(item.attribute("id").as_int());
        }
    }
    EXPECT_EQ(given, expected);
    // The 150 ids took 152 draws; the next draw made ahead was not taken
    // and is passed over.
    const int after = doc->NewUniqueId();
    // After draws 0 to 151, the next fresh id must come from an index above 152, since draw 152
    // was made ahead but not taken.
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), after) - drawn.begin(), 152);
    // Two records from the loaded XML plus 150 created items.
    EXPECT_EQ(doc->GetNodeCacheCount(), 152);
}

TEST(NodeRecords, LoadReportsChangesButNotMilestones)
{
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(),
                           "<item id=\"1\" type=\"0\" amount=\"2,5\" unit=\"m\">"
                           "<subitem id=\"2\" type=\"64\" count=\"3\" price=\"1.5\" subitem_aux=\"2\" special=\"1\">"
                           "<performance_milestone id=\"4\" amount=\"1\"/></subitem></item>"));
    pugi::xml_node itemNode = dom->child("item");
    pugi::xml_node subNode = itemNode.child("subitem");
    // Passing true makes the constructor read the attributes at once; the comma in "2,5" still
    // reads as 2.5.
    CItemInfo item(1, itemNode, true);
    CSubitemInfo sub(2, subNode, true);
    EXPECT_EQ(item.m_dQuantity, 2.5);
    EXPECT_EQ(sub.m_dQuantity, 3.0);
    EXPECT_EQ(sub.m_dPrice, 1.5);
    EXPECT_EQ(sub.GetSubitemAux(), 0);
    EXPECT_EQ(sub.GetSpecial(), 1);
    // Load returns false when nothing it reads has changed since the last read.
    EXPECT_FALSE(item.Load());
    EXPECT_FALSE(sub.Load());

    subNode.child("performance_milestone").attribute("amount") = "7";
    subNode.append_child("performance_milestone"); // no id: ignored
    // The milestone's new amount is picked up and the milestone without an id is skipped, yet Load
    // still reports no change.
    EXPECT_FALSE(sub.Load());
    ASSERT_EQ(sub.GetMilestones().size(), 1u);
    EXPECT_EQ(sub.GetMilestones()[0]->amount, 7.0);

    subNode.remove_attribute("price");
    // With the price removed, Load reports a change, flags the price as missing and reads it as 0.
    EXPECT_TRUE(sub.Load());
    EXPECT_TRUE(sub.m_bPriceMissing);
    EXPECT_EQ(sub.m_dPrice, 0.0);
    itemNode.remove_attribute("type");
    EXPECT_TRUE(item.Load());
    // A missing type reads as -1.
    EXPECT_EQ(item.m_nType, -1);
    itemNode.attribute("unit") = "M";
    EXPECT_TRUE(item.Load());
    // A record with an empty node reports no change.
    EXPECT_FALSE(CNodeInfo(3, pugi::xml_node(), true).Load());
}

// Records read the first attribute of each name, an item its amount and
// subcontractor, a subitem its count and price; as loaded on their own
// and as a rebuild caches them.
TEST(NodeRecords, ReadTheFirstOfEachAttributeTheirKindReads)
{
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(),
                           "<data_file><item id=\"1\" type=\"0\" amount=\"2\" unit=\"m\" count=\"9\" price=\"9\" "
                           "subcontractor=\"SIA A\" amount=\"3\" unit=\"kg\" type=\"1\" subcontractor=\"SIA B\">"
                           "<subitem id=\"2\" amount=\"9\" type=\"64\" count=\"4\" unit=\"t\" price=\"5\" "
                           "subcontractor=\"SIA C\" type=\"32\" count=\"6\" price=\"7\" unit=\"h\" id=\"3\"/>"
                           "<subitem id=\"4\" amount=\"9\"/></item></data_file>"));
    // An attribute without a name, as code can make one, is passed over.
    pugi::xml_node itemNode = dom->child("data_file").child("item");
    // pugixml lets code add attributes with an empty name, which a parser would never produce.
    itemNode.insert_attribute_after("", itemNode.attribute("id")).set_value("x");
    itemNode.first_child().prepend_attribute("").set_value("x");

    struct Expected
    {
        int id;
        double quantity;
        const char *unit;
        int type;
        double price;
        bool priceMissing;
    } expected[] = {
        {1, 2.0, "m", 0, 0.0, false},
        {2, 4.0, "t", 64, 5.0, false},
        {4, 0.0, "", 0, 0.0, true},
    };
    CVelmDoc doc;
    doc.SetDom(dom);
    // Items 1 and subitems 2 and 4 are cached; the subitem's second id attribute does not add
    // record 3.
    EXPECT_EQ(doc.GetNodeCacheCount(), 3) << "the second id of a subitem is not its id";
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.id);
        const CNodeInfo *cached = doc.FindCachedNode(e.id);
        ASSERT_TRUE(cached);
        std::unique_ptr<CNodeInfo> loaded;
        // A record of the same kind is loaded freshly from the cached node, so the stand-alone
        // read and the rebuild's read are checked against the same expected values.
        if (cached->m_bSubitem)
            loaded = std::make_unique<CSubitemInfo>(e.id, cached->m_node, true);
        else
            loaded = std::make_unique<CItemInfo>(e.id, cached->m_node, true);
        for (const CNodeInfo *record : {cached, static_cast<const CNodeInfo *>(loaded.get())}) {
            // The item reads amount but not count, and the subitem reads count but not amount,
            // which is why subitem 4 has quantity 0 and a missing price.
            EXPECT_EQ(record->m_dQuantity, e.quantity);
            EXPECT_EQ(record->m_strUnit, QString::fromUtf8(e.unit));
            if (const auto *sub = dynamic_cast<const CSubitemInfo *>(record)) {
                EXPECT_EQ(sub->m_nType, e.type);
                EXPECT_EQ(sub->m_dPrice, e.price);
                EXPECT_EQ(sub->m_bPriceMissing, e.priceMissing);
            } else {
                const auto *item = dynamic_cast<const CItemInfo *>(record);
                ASSERT_TRUE(item);
                EXPECT_EQ(item->m_nType, e.type);
                EXPECT_EQ(item->m_strSubcontractor, QString("SIA A"));
            }
        }
    }
}

// Records share the text of a unit they have in common; units past the
// shared table's size, met twice over in turn, must each keep their own.
TEST(NodeRecords, EachRecordHasItsOwnUnitAmongManyDistinctUnits)
{
    XmlDocPtr dom = MakeXmlDoc();
    pugi::xml_node item = dom->append_child("data_file").append_child("item");
    item.append_attribute("id") = 1;
    item.append_attribute("type") = 0;
    constexpr int kUnits = 700;
    int id = 2;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < kUnits; ++k) {
            pugi::xml_node s = item.append_child("subitem");
            s.append_attribute("id") = id++;
            s.append_attribute("unit") = ("vienība " + std::to_string(k)).c_str();
        }
    CVelmDoc doc;
    doc.SetDom(dom);
    // One item plus two subitems for each of the 700 units.
    ASSERT_EQ(doc.GetNodeCacheCount(), 1 + 2 * kUnits);
    for (int i = 2; i < id; ++i) {
        const CNodeInfo *record = doc.FindCachedNode(i);
        ASSERT_TRUE(record) << i;
        // Each record's unit must match the text of its own element's unit attribute.
        EXPECT_EQ(record->m_strUnit, QString::fromUtf8(record->m_node.attribute("unit").value())) << i;
    }
}

TEST(Milestones, FindAddDeleteAndRemove)
{
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(), "<item id=\"1\" type=\"0\">"
                                      "<performance_milestone id=\"5\" type=\"0\" amount=\"1\"/>"
                                      "<performance_milestone id=\"5\" amount=\"2\" percentage=\"2\"/>"
                                      "<performance_milestone id=\"-3\" type=\"1\" amount=\"3\" percentage=\"0\"/>"
                                      "<performance_milestone id=\"7\" type=\"1\"/>"
                                      "<performance_milestone id=\"0\" type=\"0\"/>"
                                      "</item>"));
    pugi::xml_node node = dom->child("item");
    CItemInfo item(1, node, true);
    // All five milestone elements are loaded, including the repeated id 5, the one without an
    // amount and id 0.
    ASSERT_EQ(item.GetMilestones().size(), 5u);
    EXPECT_TRUE(item.GetMilestones()[0]->percentage);
    EXPECT_FALSE(item.GetMilestones()[1]->percentage);
    EXPECT_EQ(item.GetMilestones()[1]->type, 0);

    std::vector<CMilestone *> found;
    // With no output vector the call returns -1.
    EXPECT_EQ(item.FindMilestones(1, nullptr, 0, -1), -1);
    EXPECT_EQ(item.FindMilestones(1, &found, 5, 3), 0);
    // The pair 0, -1 takes type-1 milestones of every id, here -3 and 7, while 5, 3 matches none
    // of them.
    EXPECT_EQ(item.FindMilestones(1, &found, 0, -1), 2) << "every id, negative ones too";
    // 5, 5 picks both type-0 entries with id 5, one of them typed by default, and 0, 4 finds only
    // id 0.
    EXPECT_EQ(item.FindMilestones(0, &found, 5, 5), 2);
    EXPECT_EQ(item.FindMilestones(0, &found, 0, 4), 1) << "period 0 is a period";

    CScriptedMessages quiet;
    // The new milestone is appended to both the DOM and the cached list.
    CMilestone *added = item.AddMilestone(2, 11, false, 12.5, false);
    ASSERT_TRUE(added);
    EXPECT_EQ(item.GetMilestones().back().get(), added);
    EXPECT_EQ(QString::fromUtf8(XmlToUtf8(node.last_child())),
              QString("<performance_milestone id=\"11\" type=\"2\" amount=\"12.5\" percentage=\"0\"/>"));

    // Type 0 takes the entries without a type along.
    item.DeleteMilestones(0, false);
    EXPECT_EQ(XmlSelectNodes(node, "performance_milestone").size(), 3u);
    EXPECT_EQ(item.GetMilestones().size(), 3u);
    EXPECT_EQ(item.FindMilestones(0, &found, 0, -1), 0);

    // The list may hold the same pair twice; each removal takes one element.
    item.FindMilestones(1, &found, 0, -1);
    found.push_back(found.front());
    // found holds -3, 7 and -3 again; both elements go, leaving only id 11.
    item.RemoveMilestoneNodes(found, false);
    EXPECT_EQ(XmlSelectNodes(node, "performance_milestone").size(), 1u);
    ASSERT_EQ(item.GetMilestones().size(), 1u);
    EXPECT_EQ(item.GetMilestones()[0]->id, 11);

    node.append_child("performance_milestone");
    // Type -1 removes every milestone, including the element added by hand without an id.
    item.DeleteMilestones(-1, false);
    EXPECT_FALSE(node.child("performance_milestone"));
    EXPECT_TRUE(item.GetMilestones().empty());
}
