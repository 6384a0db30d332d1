/*
 * Tests dropping items in the prices dialog tree without a real drag. Each test loads a catalog,
 * registers the drop handlers, shows the dialog, and registers a CTreeDropTarget on it. It then
 * builds a QDropEvent carrying a CDragDropItem for the dragged item's index and passes it straight
 * to the target's eventFilter, at the centre of the item dropped on. Results are checked both in
 * the tree's child lists and in the "order" fields stored in the catalog.
 */
#include "CatalogTestEnv.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/TreeDropTarget.h"

#include <QApplication>
#include <QDropEvent>
#include <gtest/gtest.h>

namespace {

// Two sections, each with two subsections and resources.
constexpr const char *kMoveXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="100" order="0" type="64" name="A">
			<item id="110" order="0" type="64" name="A1"/>
			<item id="120" order="1" type="64" name="A2"/>
			<subitem id="130" order="0" type="64" name="a-res"><price id="1301" order="0" amount="1"/></subitem>
		</item>
		<item id="200" order="1" type="64" name="B">
			<item id="210" order="0" type="64" name="B1"/>
			<item id="220" order="1" type="64" name="B2"/>
			<subitem id="230" order="0" type="64" name="b-res1"/>
			<subitem id="240" order="1" type="64" name="b-res2"/>
		</item>
	</defaults>
</settings>
)";

// Depth-first search by item data, returning the first item found or nullptr.
QTreeWidgetItem *Find(CPricesTreeCtrl *tree, QTreeWidgetItem *parent, qint64 id)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (tree->GetItemData(parent->child(i)) == id)
            return parent->child(i);
        if (QTreeWidgetItem *found = Find(tree, parent->child(i), id))
            return found;
    }
    return nullptr;
}

// Returns "-" when the record or its order field is missing.
QString Order(CDataSource *source, int kind, int id)
{
    CCatalogCursor cursor(source);
    QString value;
    if (!cursor.Query(kind, QueryById, id) || cursor.IsEof() || !cursor.GetField("order", value))
        return QStringLiteral("-");
    return value;
}

// Sections go after the target's leading sections, resources last; the
// old parent's orders close.
TEST(PricesDlgDrop, SectionsBeforeResourcesAndTheGapClosed)
{
    CCatalogTestEnv env(CatalogBackend::Xml);
    ASSERT_TRUE(env.Load(SourceLoadMain, kMoveXml).isEmpty());
    CTreeDropTarget::RegisterDropHandlers();
    CPricesDlg dialog(0, 64, 0);
    dialog.show();
    // Drops reach the dialog's target as the platform's drag loop hands them over.
    CTreeDropTarget target;
    target.Register(&dialog);
    CPricesTreeCtrl *tree = dialog.GetTree();
    QTreeWidgetItem *a = Find(tree, tree->invisibleRootItem(), 100);
    QTreeWidgetItem *b = Find(tree, tree->invisibleRootItem(), 200);
    ASSERT_TRUE(a && b);
    // A and B are expanded and events processed so their children are shown as rows, which makes
    // visualItemRect meaningful.
    a->setExpanded(true);
    b->setExpanded(true);
    QApplication::processEvents();

    const auto drop = [&](qint64 draggedId) {
        QTreeWidgetItem *dragged = Find(tree, tree->invisibleRootItem(), draggedId);
        ASSERT_NE(dragged, nullptr);
        // Scrolling first keeps A's rectangle inside the viewport before its centre is used as the
        // drop point.
        tree->scrollToItem(a);
        const CDragDropItem record(DragSourceTree, tree, tree->IndexOf(dragged));
        QDropEvent event(QPointF(tree->visualItemRect(a).center()), Qt::MoveAction, &record, Qt::LeftButton,
                         Qt::NoModifier);
        // The cast calls eventFilter through QObject's public virtual declaration, so the target's
        // override runs even where it is not public.
        static_cast<QObject &>(target).eventFilter(tree->viewport(), &event);
    };
    // B1 dropped on A lands at index 2, after A1 and A2 but before the resource a-res, so A has 4
    // children. B1's order becomes 2, and B2 closes the gap from order 1 to 0.
    drop(210);
    ASSERT_EQ(a->childCount(), 4);
    EXPECT_EQ(tree->GetItemData(a->child(2)), 210) << "after the leading sections";
    EXPECT_EQ(Order(env.Main(), CatalogClassifier, 210), "2");
    EXPECT_EQ(Order(env.Main(), CatalogClassifier, 220), "0") << "the old place closed";

    // A resource dropped on A goes last, at index 4. It gets order 1 after a-res's order 0, and
    // b-res2 moves down from 1 to 0.
    drop(230);
    ASSERT_EQ(a->childCount(), 5);
    EXPECT_EQ(tree->GetItemData(a->child(4)), 230) << "a resource goes last";
    EXPECT_EQ(Order(env.Main(), CatalogResources, 230), "1");
    EXPECT_EQ(Order(env.Main(), CatalogResources, 240), "0");
}

// Sections below B never opened: B1 with a resource, B2 empty.
constexpr const char *kClosedXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="100" order="0" type="64" name="A">
			<subitem id="130" order="0" type="64" name="a-res1"/>
			<subitem id="140" order="1" type="64" name="a-res2"/>
			<subitem id="150" order="2" type="64" name="a-res3"/>
		</item>
		<item id="200" order="1" type="64" name="B">
			<item id="210" order="0" type="64" name="B1">
				<subitem id="215" order="0" type="64" name="b1-res"/>
			</item>
			<item id="220" order="1" type="64" name="B2"/>
		</item>
	</defaults>
</settings>
)";

class PricesDlgDropTest : public ::testing::TestWithParam<CatalogBackend>
{
};

// A resource dropped on a section never opened shows there once, after the
// section's own records, and every sibling list keeps its orders 0..n-1.
TEST_P(PricesDlgDropTest, ADropOnASectionNeverOpenedShowsTheResourceOnce)
{
    // Runs once per backend and is skipped where the backend is not available.
    CCatalogTestEnv env(GetParam());
    if (!env.Available())
        GTEST_SKIP() << BackendName(GetParam()) << " is not available";
    ASSERT_TRUE(env.Load(SourceLoadMain, kClosedXml).isEmpty());
    CTreeDropTarget::RegisterDropHandlers();
    CPricesDlg dialog(0, 64, 0);
    dialog.show();
    CTreeDropTarget target;
    target.Register(&dialog);
    CPricesTreeCtrl *tree = dialog.GetTree();
    // Only A and B are expanded. B1 and B2 stay closed, which the drop lambda asserts.
    for (const qint64 id : {100, 200})
        Find(tree, tree->invisibleRootItem(), id)->setExpanded(true);
    QApplication::processEvents();

    const auto drop = [&](qint64 draggedId, qint64 targetId) {
        QTreeWidgetItem *dragged = Find(tree, tree->invisibleRootItem(), draggedId);
        QTreeWidgetItem *section = Find(tree, tree->invisibleRootItem(), targetId);
        ASSERT_TRUE(dragged && section);
        ASSERT_FALSE(section->isExpanded());
        tree->scrollToItem(section);
        const CDragDropItem record(DragSourceTree, tree, tree->IndexOf(dragged));
        QDropEvent event(QPointF(tree->visualItemRect(section).center()), Qt::MoveAction, &record, Qt::LeftButton,
                         Qt::NoModifier);
        static_cast<QObject &>(target).eventFilter(tree->viewport(), &event);
    };
    const auto children = [&](qint64 id) {
        std::vector<qint64> ids;
        QTreeWidgetItem *item = Find(tree, tree->invisibleRootItem(), id);
        for (int i = 0; item && i < item->childCount(); ++i)
            ids.push_back(tree->GetItemData(item->child(i)));
        return ids;
    };
    // Each stored order is reduced to its leading integer and joined with spaces, so a whole
    // sibling list compares as one string such as "0 1".
    const auto orders = [&](const std::vector<qint64> &ids) {
        QStringList found;
        for (const qint64 id : ids)
            found << QString::number(LeadingInt(Order(env.Main(), CatalogResources, int(id))));
        return found.join(u' ');
    };

    // a-res2 dropped on the empty B2 becomes its only child with order 0. A keeps 130 and 150,
    // renumbered to 0 and 1 (150 was 2).
    drop(140, 220);
    EXPECT_EQ(children(220), std::vector<qint64>({140}));
    EXPECT_EQ(orders({140}), "0");
    EXPECT_EQ(children(100), std::vector<qint64>({130, 150}));
    EXPECT_EQ(orders({130, 150}), "0 1");

    // B1 already holds 215, so a-res1 appears once, after it, with order 1. A is left with 150 at
    // order 0.
    drop(130, 210);
    EXPECT_EQ(children(210), std::vector<qint64>({215, 130}));
    EXPECT_EQ(orders({215, 130}), "0 1");
    EXPECT_EQ(children(100), std::vector<qint64>({150}));
    EXPECT_EQ(orders({150}), "0");
}

INSTANTIATE_TEST_SUITE_P(Backends, PricesDlgDropTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
