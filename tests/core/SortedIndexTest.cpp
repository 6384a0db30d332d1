#include "core/SortedIndex.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> Payloads(const CSortedIndex &index)
{
    std::vector<int> out;
    for (int i = 0; i < index.GetCount(); ++i)
        out.push_back(index.GetAt(i)->payload);
    return out;
}

std::vector<int> BuildOver(const char *xml, int sortField)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    const pugi::xpath_node_set list = doc.select_nodes("/r/*");
    CSortedIndex index;
    EXPECT_TRUE(index.SetNodeList(&list, sortField));
    EXPECT_TRUE(index.Build());
    return Payloads(index);
}

} // namespace

TEST(SortedIndex, NodeListByField)
{
    struct Case
    {
        const char *xml;
        int field;
        std::vector<int> payloads;
    } cases[] = {
        // Missing attributes drop the element; non-numeric text reads as 0.
        {"<r><i order='3'/><i order='1'/><i/><i order='2'/></r>", CSortedIndex::SortOrder, {1, 3, 0}},
        {"<r><i id='20'/><i id='x'/><i id='-5'/><i name='n'/></r>", CSortedIndex::SortId, {2, 1, 0}},
        {"<r><i name='Beta'/><i/><i name='alpha'/><i name='Ceta'/></r>", CSortedIndex::SortName, {2, 0, 3}},
        // Document order keeps every element, with or without attributes.
        {"<r><i order='9'/><i/><j/><i order='1'/></r>", CSortedIndex::SortDocumentOrder, {0, 1, 2, 3}},
        {"<r><i order='1'/><i name='a'/></r>", 7, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildOver(c.xml, c.field), c.payloads) << c.xml;
}

TEST(SortedIndex, EqualKeysGoBeforeTheEqualEntryFound)
{
    struct Case
    {
        const char *xml;
        int field;
        std::vector<int> payloads;
    } cases[] = {
        // A run built one by one against the first entry comes out reversed.
        {"<r><i order='5' n='A'/><i order='5' n='B'/><i order='5' n='C'/></r>", CSortedIndex::SortOrder, {2, 1, 0}},
        // Equal to the last entry: placed just before it, so 2 and 3 keep
        // source order while 0 stays last of the run.
        {"<r><i order='2'/><i order='1'/><i order='2'/><i order='2'/><i order='3'/><i order='1'/></r>",
         CSortedIndex::SortOrder,
         {5, 1, 2, 3, 0, 4}},
        // Met inside the bisection: before the entry at mid.
        {"<r><i order='1'/><i order='9'/><i order='5'/><i order='3'/><i order='5'/></r>",
         CSortedIndex::SortOrder,
         {0, 3, 4, 2, 1}},
        // Names differing only in case are equal keys.
        {"<r><i name='b'/><i name='A'/><i name='a'/><i name='B'/></r>", CSortedIndex::SortName, {2, 1, 3, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildOver(c.xml, c.field), c.payloads) << c.xml;
}

TEST(SortedIndex, MapsSortByValueAndGiveTheirKeys)
{
    const CSortedIndex::IntMap ints{{10, 30}, {11, -4}, {12, 7}};
    const CSortedIndex::DoubleMap doubles{{1, 2.5}, {2, -0.5}, {3, 2.25}};
    const CSortedIndex::TextMap texts{{7, "ceļš"}, {8, "Ābols"}, {9, "ābele"}, {4, "Bite"}};

    CSortedIndex index;
    ASSERT_TRUE(index.SetIntMap(&ints));
    index.Build();
    EXPECT_EQ(Payloads(index), (std::vector<int>{11, 12, 10}));
    EXPECT_EQ(index.GetAt(0)->intValue, -4);

    ASSERT_TRUE(index.SetDoubleMap(&doubles));
    EXPECT_EQ(index.GetCount(), 0);
    index.Build();
    EXPECT_EQ(Payloads(index), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(index.GetAt(2)->keyKind, CSortedIndexEntry::KeyDouble);

    ASSERT_TRUE(index.SetStringMap(&texts));
    index.Build();
    EXPECT_EQ(Payloads(index), (std::vector<int>{4, 7, 9, 8}));
    EXPECT_EQ(index.GetAt(3)->text, QString("Ābols"));
}

TEST(SortedIndex, MissingSourceAndPositionsOutsideTheIndex)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><i order='1'/><i order='2'/></r>"));
    const pugi::xpath_node_set list = doc.select_nodes("/r/i");

    CSortedIndex index;
    EXPECT_TRUE(index.Build());
    EXPECT_EQ(index.GetCount(), 0);

    ASSERT_TRUE(index.SetNodeList(&list, CSortedIndex::SortOrder));
    index.Build();
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.GetAt(-1), nullptr);
    EXPECT_EQ(index.GetAt(2), nullptr);
    ASSERT_NE(index.GetAt(1), nullptr);

    // Replacing the source drops the old entries; a null source builds nothing.
    EXPECT_FALSE(index.SetNodeList(nullptr, CSortedIndex::SortOrder));
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_TRUE(index.Build());
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_FALSE(index.SetIntMap(nullptr));
    EXPECT_TRUE(index.Build());
    EXPECT_EQ(index.GetCount(), 0);
}
