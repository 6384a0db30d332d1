/*
 * Checks the prices tree in four ways: the context-menu flags computed from the selected record,
 * its parent, the user's mode and the neighbouring records; how the tree control derives a
 * record's page from its image and its parent's image; when a drag may start; and how the
 * drag-drop base control copies a whole subtree. Drags go through a replaceable runner, so no real
 * drag loop starts during the tests.
 */
#include "catalog/DropRules.h"
#include "catalog/PricesTreeRules.h"
#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/TreeItemKinds.h"
#include "shell/controls/ImageList.h"

#include <QDrag>
#include <gtest/gtest.h>

namespace {

TEST(PricesTreeMenu, EnablingByUserItemAndSiblings)
{
    struct Row
    {
        const char *name;
        PricesMenuInput in;
        // cost unit, section, complex, sub cost unit, subsection, complex sub, rename/delete, up, down
        bool f[9];
    };
    // Builds a menu input for a user of net mode 2. The prev and next flags say whether the
    // neighbouring records are of the same class, which decides moving up and down.
    const auto item = [](int kind, int page, int parentKind, int resourceKind = 64, bool prev = false,
                         bool next = false, bool aux = false) {
        PricesMenuInput in;
        in.netUserMode = 2;
        in.hasItem = true;
        in.kind = kind;
        in.page = page;
        in.parentKind = parentKind;
        in.resourceKind = resourceKind;
        in.auxiliary = aux;
        in.previousSameClass = prev;
        in.nextSameClass = next;
        return in;
    };
    // Mode 3 gets no entries even for a section between sections, as the empty flag list of the
    // first row shows.
    PricesMenuInput readOnly = item(101, PricePageSection, -1, 64, true, true);
    readOnly.netUserMode = 3;
    PricesMenuInput none;
    none.resourceKind = 256;
    // In these rows, provider resources and provider sections allow only a new section, and the
    // provider root keeps the moves and top-level creations. A labour complex offers sub cost
    // units, while materials and auxiliary machinery complexes offer sub-complexes. A sub-complex
    // cannot create a cost unit or a section.
    const Row rows[] = {
        {"read-only user", readOnly, {}},
        {"no item, other costs", none, {true, true, false, false, false, false, false, false, false}},
        {"own section between sections",
         item(101, PricePageSection, -1, 64, true, true),
         {true, true, true, true, true, true, true, true, true}},
        {"own section, the previous one a resource",
         item(101, PricePageSection, -1, 32, false, true),
         {true, true, true, true, true, true, true, false, true}},
        {"own resource",
         item(102, PricePageResource, 101, 64, true, false),
         {true, true, true, false, false, false, true, true, false}},
        {"resource in a complex",
         item(102, PricePageSubResource, 204),
         {true, false, false, false, false, false, true, false, false}},
        {"complex, materials",
         item(204, PricePageComplex, 101),
         {true, true, true, false, false, true, true, false, false}},
        {"complex, labour",
         item(204, PricePageComplex, 101, 32),
         {true, true, true, true, false, false, true, false, false}},
        {"complex, auxiliary machinery",
         item(204, PricePageComplex, 101, 128, false, false, true),
         {true, true, true, false, false, true, true, false, false}},
        {"sub-complex",
         item(204, PricePageSubComplex, 204),
         {false, false, true, true, false, false, true, false, false}},
        {"provider resource",
         item(202, PricePageResource, 201, 64, true, true),
         {false, true, false, false, false, false, false, false, false}},
        {"provider section",
         item(201, PricePageSection, 206, 64, true, true),
         {false, true, false, false, false, false, false, false, false}},
        {"provider root",
         item(206, PricePageSection, -1, 64, true, true),
         {true, true, true, false, false, false, true, true, true}},
    };
    for (const Row &r : rows) {
        const PricesMenuFlags f = PricesTreeMenuFor(r.in);
        // Flags are read in the same order as each row's f array, so the flag index in a failure
        // message points into the list in the Row comment.
        const bool got[9] = {f.newCostUnit,    f.newSection,    f.newComplexSection,
                             f.newSubCostUnit, f.newSubsection, f.newComplexSubsection,
                             f.renameDelete,   f.moveUp,        f.moveDown};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(got[i], r.f[i]) << r.name << ", flag " << i;
    }
}

TEST(PricesTreeCtrl, PagesAndDragStarts)
{
    CPricesTreeCtrl tree;
    CImageList images(16, 16);
    AddCatalogImages(images, kIdbCatalogNodes);
    tree.SetImageList(&images);
    // Images: 10 own section (101), 9 own resource (102), 15 complex (204), 13 provider section (201).
    QTreeWidgetItem *section = tree.InsertItem(QStringLiteral("s"), 10, 10);
    QTreeWidgetItem *complex = tree.InsertItem(QStringLiteral("c"), 15, 15, section);
    QTreeWidgetItem *sub = tree.InsertItem(QStringLiteral("sc"), 15, 15, complex);
    QTreeWidgetItem *resource = tree.InsertItem(QStringLiteral("r"), 9, 9, complex);
    QTreeWidgetItem *provider = tree.InsertItem(QStringLiteral("p"), 13, 13);
    // Pages come from images: a top-level section gives the section page, a complex under a
    // section the complex page, a complex under a complex the sub-complex page, and a resource
    // under a complex the sub-resource page.
    EXPECT_EQ(tree.GetItemPage(nullptr), PricePageNone);
    EXPECT_EQ(tree.GetItemPage(section), PricePageSection);
    EXPECT_EQ(tree.GetItemPage(complex), PricePageComplex);
    EXPECT_EQ(tree.GetItemPage(sub), PricePageSubComplex);
    EXPECT_EQ(tree.GetItemPage(resource), PricePageSubResource);

    bool exchangePasses = false;
    // A drag first runs the dialog's data exchange. The runner counts drags and returns
    // IgnoreAction, so nothing is dropped.
    tree.SetDataExchange([&] { return exchangePasses; });
    int drags = 0;
    SetDragRunner([&](QDrag *) {
        ++drags;
        return Qt::IgnoreAction;
    });
    EXPECT_FALSE(tree.BeginDrag(section)) << "the dialog's fields did not pass";
    exchangePasses = true;
    EXPECT_TRUE(tree.BeginDrag(section));
    EXPECT_TRUE(tree.BeginDrag(resource));
    // A provider section (image 13) never starts a drag, so only two of the four calls reach the
    // runner.
    EXPECT_FALSE(tree.BeginDrag(provider));
    EXPECT_EQ(drags, 2);
    // The runner is cleared because it holds a reference to drags, which goes out of scope when
    // the test ends.
    SetDragRunner({});
}

TEST(TreeDragDropCtrl, CopyItemKeepsTheSubtree)
{
    CTreeDragDropCtrl tree;
    QTreeWidgetItem *a = tree.InsertItem(QStringLiteral("a"), 16, 17);
    tree.SetItemData(a, 1);
    QTreeWidgetItem *b = tree.InsertItem(QStringLiteral("b"), 0, 0, a);
    tree.SetItemData(b, 2);
    tree.SetItemData(tree.InsertItem(QStringLiteral("c"), 8, 8, a), 3);
    tree.SetItemData(tree.InsertItem(QStringLiteral("d"), 0, 0, b), 4);
    QTreeWidgetItem *target = tree.InsertItem(QStringLiteral("t"), 16, 16);

    // Copies a with its subtree under target, appended last. The copy keeps the item data, normal
    // image 16, selected image 17, child order b then c, and the grandchild's data 4. It becomes
    // the current item, and the source subtree stays in place.
    QTreeWidgetItem *copy = tree.CopyItem(target, a, TVI_LAST, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), target);
    EXPECT_EQ(tree.GetItemData(copy), 1);
    EXPECT_EQ(tree.GetItemImage(copy), 16);
    EXPECT_EQ(copy->data(0, kTreeSelectedImageRole).toInt(), 17);
    ASSERT_EQ(copy->childCount(), 2);
    EXPECT_EQ(copy->child(0)->text(0), QStringLiteral("b"));
    EXPECT_EQ(copy->child(1)->text(0), QStringLiteral("c"));
    EXPECT_EQ(tree.GetItemData(copy->child(0)->child(0)), 4);
    EXPECT_EQ(tree.currentItem(), copy);
    EXPECT_EQ(a->childCount(), 2) << "the source stays";
}

} // namespace
