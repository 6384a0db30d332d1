/*
 * Tests CTreeDragDropCtrl, a tree widget with item data, images and moves. The fixture hosts the
 * tree in a widget and gives it an image list of three solid 16×16 images, red, green and blue at
 * indexes 0 to 2. The tests cover MoveItem carrying a whole subtree and refusing a move into
 * itself, a right press that moves the caret only over an item's icon or label, an empty-tree hint
 * that shows only while there are no items, and the drag MIME type.
 */
#include "shell/controls/TreeDragDropCtrl.h"
#include "ShellTestSupport.h"
#include "core/TreeItemKinds.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TreeDragDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_host);
        m_tree = new CTreeDragDropCtrl(&m_host);
        layout->addWidget(m_tree);
        for (const QColor color : {Qt::red, Qt::green, Qt::blue}) {
            QPixmap pixmap(16, 16);
            pixmap.fill(color);
            m_images.Add(pixmap);
        }
        m_tree->SetImageList(&m_images);
        m_host.resize(300, 300);
    }

    // Passes the same image index for both of InsertItem's image arguments, then stores data on
    // the item so that it can be found again by value.
    QTreeWidgetItem *Add(const QString &text, QTreeWidgetItem *parent, qint64 data, int image)
    {
        QTreeWidgetItem *item = m_tree->InsertItem(text, image, image, parent);
        m_tree->SetItemData(item, data);
        return item;
    }

    QWidget m_host;
    CTreeDragDropCtrl *m_tree = nullptr;
    CImageList m_images{16, 16};
};

} // namespace

// MoveItem(parent, item, after, flag) returns the moved item. Moving X under P2 after Z makes it
// P2's second child, and its data, image, expansion and children all go with it; with the flag set
// it also becomes the current item.
TEST_F(TreeDragDrop, MoveItemTakesTheSubtreeAlong)
{
    QTreeWidgetItem *p1 = Add("P1", nullptr, 1, 2);
    QTreeWidgetItem *x = Add("X", p1, 10, 1);
    QTreeWidgetItem *x1 = Add("X1", x, 11, 0);
    Add("X1a", x1, 111, 0);
    QTreeWidgetItem *y = Add("Y", p1, 20, 0);
    QTreeWidgetItem *p2 = Add("P2", nullptr, 2, 2);
    QTreeWidgetItem *z = Add("Z", p2, 30, 0);
    x->setExpanded(true);
    x1->setExpanded(true);
    EXPECT_EQ(m_tree->GetChildCount(nullptr), 2);
    EXPECT_EQ(m_tree->GetChildCount(p1), 2);
    EXPECT_EQ(m_tree->GetChildCount(z), 0);
    EXPECT_EQ(m_tree->GetItemIndex(y), 1);

    EXPECT_EQ(m_tree->MoveItem(p2, x, z, true), x);
    EXPECT_EQ(x->parent(), p2);
    EXPECT_EQ(m_tree->GetItemIndex(x), 1);
    EXPECT_EQ(m_tree->GetItemData(x), 10);
    EXPECT_EQ(m_tree->GetItemImage(x), 1);
    EXPECT_EQ(x->child(0), x1);
    EXPECT_EQ(x1->child(0)->text(0), QStringLiteral("X1a"));
    EXPECT_TRUE(x->isExpanded());
    EXPECT_TRUE(x1->isExpanded());
    EXPECT_EQ(m_tree->currentItem(), x);
    EXPECT_EQ(m_tree->GetChildCount(p1), 1);
    EXPECT_EQ(m_tree->GetItemIndex(y), 0);

    // To the front of the top level, and never into its own subtree.
    EXPECT_EQ(m_tree->MoveItem(nullptr, z, TVI_FIRST, false), z);
    EXPECT_EQ(m_tree->GetItemIndex(z), 0);
    EXPECT_EQ(m_tree->GetChildCount(nullptr), 3);
    // X1 lies inside X, so moving X under it is refused and returns nullptr, and X keeps its
    // parent.
    EXPECT_EQ(m_tree->MoveItem(x1, x, TVI_LAST, false), nullptr);
    EXPECT_EQ(x->parent(), p2);
    // A recursive search by data from the root still finds X1a under X1, so the subtree moved as
    // one piece.
    EXPECT_EQ(FindTreeItemByData(m_tree->model(), {}, 111, -1, true), m_tree->IndexOf(x1->child(0)));
}

// A right press on an item moves the current item to it only when the press lands on the icon or
// the label, not on the rest of the row.
TEST_F(TreeDragDrop, RightPressOnAnItemMovesTheCaret)
{
    QTreeWidgetItem *a = Add("Alfa", nullptr, 1, 0);
    QTreeWidgetItem *b = Add("Bravo", nullptr, 2, 0);
    ASSERT_TRUE(ShowActive(&m_host));
    m_tree->setCurrentItem(a);
    const QRect rect = m_tree->visualItemRect(b);
    // Right of the label nothing happens.
    QTest::mouseClick(m_tree->viewport(), Qt::RightButton, {}, QPoint(rect.right() - 5, rect.center().y()));
    EXPECT_EQ(m_tree->currentItem(), a);
    unsigned flags = 0;
    // The icon starts at the row's left edge, so 8 pixels in reports TVHT_ONITEMICON, and 30
    // pixels in lies past the 16-pixel icon, over the label.
    EXPECT_EQ(m_tree->HitTest(QPoint(rect.left() + 8, rect.center().y()), &flags), b);
    EXPECT_EQ(flags, TVHT_ONITEMICON);
    QTest::mouseClick(m_tree->viewport(), Qt::RightButton, {}, QPoint(rect.left() + 30, rect.center().y()));
    EXPECT_EQ(m_tree->currentItem(), b);
    EXPECT_TRUE(b->isSelected());
}

// Id 0 clears the hint. The text shows only on an empty tree, so once an item exists, clearing it
// changes nothing on screen.
TEST_F(TreeDragDrop, EmptyTextOnlyOnAnEmptyTree)
{
    ASSERT_TRUE(ShowActive(&m_host));
    const QImage plain = m_tree->viewport()->grab().toImage();
    m_tree->SetEmptyText(kIdsListEmptyHint);
    EXPECT_EQ(m_tree->GetEmptyTextId(), kIdsListEmptyHint);
    EXPECT_EQ(m_tree->GetEmptyText(), LoadString(kIdsListEmptyHint));
    EXPECT_NE(m_tree->viewport()->grab().toImage(), plain);
    SaveScreenshot(&m_host, QStringLiteral("TreeDragDropCtrl_empty"));
    Add("Alfa", nullptr, 1, 0);
    const QImage withText = m_tree->viewport()->grab().toImage();
    m_tree->SetEmptyText(0);
    EXPECT_EQ(m_tree->viewport()->grab().toImage(), withText);
}

// The control's own drag format is one of the MIME types it accepts.
TEST(TreeDragDropFormat, DragFormatHasItsMimeType)
{
    EXPECT_EQ(CTreeDragDropCtrl::DragMimeType(), QStringLiteral("application/x-vrolm-velm-drag-drop-item"));
    CTreeDragDropCtrl tree;
    EXPECT_TRUE(tree.mimeTypes().contains(CTreeDragDropCtrl::DragMimeType()));
}
