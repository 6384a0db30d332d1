/*
 * Drives a CMultiTree inside a host widget with real mouse, key and wheel events sent through
 * QTest, and checks selection, caret, anchor, band selection, vetoes, change notices and scroll
 * forwarding. The fixture builds the same nine-row tree for every test: categories A and C are
 * expanded with their children, and B, D and E are plain rows. Each item gets a data value, and
 * focus is parked on a line edit, so the first click must pull focus into the tree. Results are
 * read back through Selected(), which walks the tree's own first/next selected items, and through
 * Caret(). Helpers turn item names into viewport points on a row's label.
 */
#include "shell/controls/MultiTree.h"
#include "ShellTestSupport.h"
#include "core/TreeItemKinds.h"
#include "shell/controls/ImageList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>

namespace {

// Images of the estimate tree: works 0-7, subtotals 8-15, categories 16-23.
constexpr int kWork = 0;
// Each item is inserted with the same index as its normal and selected image.
// ItemKindsReadTheTreesModel expects items built from these bases to report groups 0, 1 and 2.
constexpr int kSubtotal = 8;
constexpr int kCategory = 16;

class MultiTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host owns the layout, the line edit and the tree, so none of them needs deleting
        // here.
        auto *layout = new QVBoxLayout(&m_host);
        m_other = new QLineEdit(&m_host);
        m_tree = new CMultiTree(&m_host);
        m_tree->setObjectName(QStringLiteral("1428"));
        layout->addWidget(m_other);
        layout->addWidget(m_tree);
        // This adds 28 images with hues image × 12 (0 to 324 degrees), so kinds are easy to tell
        // apart in screenshots. The count covers every index from 0 to 23 used by the three kinds.
        for (int image = 0; image < 28; ++image) {
            QPixmap pixmap(16, 16);
            pixmap.fill(QColor::fromHsv(image * 12, 160, 220));
            m_images.Add(pixmap);
        }
        m_tree->SetImageList(&m_images);
        // Insertion order is display order: A, A1, A2, A3, B, C, C1, D, E. The expected strings in
        // every test depend on it.
        Add("A", kCategory, 1);
        Add("A1", kWork, 11, "A");
        Add("A2", kWork, 12, "A");
        Add("A3", kWork, 13, "A");
        Add("B", kWork, 2);
        Add("C", kCategory, 3);
        Add("C1", kWork, 31, "C");
        Add("D", kSubtotal, 4);
        Add("E", kWork, 5);
        // With A and C expanded, all nine rows are visible, so clicks, bands and arrow keys can
        // reach each of them.
        m_items["A"]->setExpanded(true);
        m_items["C"]->setExpanded(true);
        m_host.resize(300, 420);
        // A failed ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(ShowActive(&m_host));
        // Focus starts outside the tree, so CtrlAndShiftClicks can check that a click moves focus
        // into it.
        m_other->setFocus();
    }

    // The parent is looked up by name, so parents must be added first. std::map::operator[] on an
    // unknown name would insert a null pointer and make the item top-level.
    void Add(const char *name, int image, qint64 data, const char *parent = nullptr)
    {
        QTreeWidgetItem *item =
            m_tree->InsertItem(QString::fromLatin1(name), image, image, parent ? m_items[parent] : nullptr);
        m_tree->SetItemData(item, data);
        m_items[name] = item;
    }
    // at() throws on an unknown name instead of quietly returning null.
    QTreeWidgetItem *Item(const char *name) { return m_items.at(name); }

    // The selected items in display order, through the tree's own walk.
    std::string Selected() const
    {
        std::string names;
        // The walk follows display order, which is why range results read top to bottom.
        for (QTreeWidgetItem *item = m_tree->GetFirstSelectedItem(); item; item = m_tree->GetNextSelectedItem(item))
            names += (names.empty() ? "" : " ") + item->text(0).toStdString();
        return names;
    }
    // "-" stands for no caret item at all.
    std::string Caret() const { return m_tree->GetCaretItem() ? m_tree->GetCaretItem()->text(0).toStdString() : "-"; }

    QPoint LabelPoint(const char *name)
    {
        const QRect rect = m_tree->visualItemRect(Item(name));
        // The point is 24 pixels in from the row's left edge, past the 16-pixel image, so the
        // click hits the label.
        return {rect.left() + 16 + 8, rect.center().y()};
    }
    // E is the last row, and 60 pixels below it is empty viewport space inside the 420-pixel host.
    QPoint BelowItems() { return {60, m_tree->visualItemRect(Item("E")).bottom() + 60}; }
    QWidget *Viewport() { return m_tree->viewport(); }
    void Click(const char *name, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Viewport(), button, modifiers, LabelPoint(name));
    }
    // A selection rectangle from below the items up to the row of an item.
    void Band(const char *toRow, Qt::KeyboardModifiers modifiers = {})
    {
        // The press lands on empty space, then a short move of (10, -10) comes before the move to
        // the target row's centre. The release happens at that same point, so the band ends on
        // that row.
        QTest::mousePress(Viewport(), Qt::LeftButton, modifiers, BelowItems());
        QTest::mouseMove(Viewport(), BelowItems() + QPoint(10, -10));
        QTest::mouseMove(Viewport(), QPoint(80, m_tree->visualItemRect(Item(toRow)).center().y()));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, modifiers,
                            QPoint(80, m_tree->visualItemRect(Item(toRow)).center().y()));
    }

    // The host is declared first, so it is built before the members that refer to it.
    QWidget m_host;
    QLineEdit *m_other = nullptr;
    CMultiTree *m_tree = nullptr;
    CImageList m_images{16, 16};
    // Maps the name passed to Add to its item.
    std::map<std::string, QTreeWidgetItem *> m_items;
};

} // namespace

TEST_F(MultiTreeTest, CtrlAndShiftClicks)
{
    // Every left click emits Click once, so the six clicks below give six entries.
    QSignalSpy clicks(m_tree, &CMultiTree::Click);
    Click("B");
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(Caret(), "B");
    EXPECT_TRUE(m_tree->hasFocus());
    Click("D", Qt::ControlModifier);
    EXPECT_EQ(Selected(), "B D");
    EXPECT_EQ(Caret(), "D");
    // The anchor is the caret: D.
    Click("E", Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "D E");
    EXPECT_EQ(Caret(), "E");
    // It stays for further Shift clicks, upwards too.
    Click("A2", Qt::ShiftModifier);
    // The range D..A2 replaces the selection, so E, which lies outside it, is dropped.
    EXPECT_EQ(Selected(), "A2 A3 B C C1 D");
    // With Ctrl the rest stays selected.
    Click("E", Qt::ControlModifier);
    Click("A", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "A A1 A2 A3 B C C1 D E");
    EXPECT_EQ(clicks.size(), 6);
    EXPECT_EQ(clicks.last().at(0).value<QTreeWidgetItem *>(), Item("A"));
    SaveScreenshot(&m_host, QStringLiteral("MultiTree_selection"));
}

TEST_F(MultiTreeTest, ShiftClickWithoutAnchorSelectsFromTheCaret)
{
    // FocusItem moves the caret without selecting anything.
    m_tree->FocusItem(Item("B"));
    EXPECT_EQ(Selected(), "");
    Click("D", Qt::ShiftModifier);
    // With no anchor set, the Shift range runs from the caret. B then becomes the anchor, and the
    // caret follows the click to D.
    EXPECT_EQ(Selected(), "B C C1 D");
    EXPECT_EQ(m_tree->GetAnchorItem(), Item("B"));
    EXPECT_EQ(Caret(), "D");
}

TEST_F(MultiTreeTest, ClickOnASelectedItemSelectsItAloneOnRelease)
{
    m_tree->SelectRange(Item("B"), Item("D"));
    // The press on an already selected row keeps the whole selection, so a drag could still carry
    // it. Only the caret moves.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, LabelPoint("C"));
    EXPECT_EQ(Selected(), "B C C1 D");
    EXPECT_EQ(Caret(), "C");
    // The release without movement narrows the selection to the pressed row.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, LabelPoint("C"));
    EXPECT_EQ(Selected(), "C");
}

TEST_F(MultiTreeTest, DragKeepsTheSelectionAndBeginsADrag)
{
    m_tree->SelectRange(Item("B"), Item("D"));
    QSignalSpy drags(m_tree, &CMultiTree::BeginDrag);
    QSignalSpy clicks(m_tree, &CMultiTree::Click);
    const QPoint press = LabelPoint("C");
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, press);
    // Within the drag distance it is still a click.
    QTest::mouseMove(Viewport(), press + QPoint(QApplication::startDragDistance(), 0));
    EXPECT_EQ(drags.size(), 0);
    // This offset goes beyond the start-drag distance, so exactly one BeginDrag is emitted.
    QTest::mouseMove(Viewport(), press + QPoint(QApplication::startDragDistance() + 3, 4));
    ASSERT_EQ(drags.size(), 1);
    // The signal carries the pressed item and the press point, not where the mouse is now.
    EXPECT_EQ(drags[0].at(0).value<QTreeWidgetItem *>(), Item("C"));
    EXPECT_EQ(drags[0].at(1).toPoint(), press);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, press + QPoint(40, 40));
    EXPECT_EQ(Selected(), "B C C1 D");
    // A release after a drag emits no Click and leaves the selection as it was.
    EXPECT_EQ(clicks.size(), 0);
}

TEST_F(MultiTreeTest, CtrlClickTwiceLeavesTheCaretOnAnUnselectedItem)
{
    Click("A1");
    Click("C", Qt::ControlModifier);
    EXPECT_EQ(Selected(), "A1 C");
    // The second Ctrl click toggles C off, but the caret stays on it.
    Click("C", Qt::ControlModifier);
    EXPECT_EQ(Selected(), "A1");
    EXPECT_EQ(Caret(), "C");
    // Only the focused bit comes back under the mask: C is the caret, but it is unselected.
    EXPECT_EQ(m_tree->GetItemState(Item("C"), TVIS_SELECTED | TVIS_FOCUSED), TVIS_FOCUSED);
}

TEST_F(MultiTreeTest, RightClicks)
{
    QSignalSpy rclicks(m_tree, &CMultiTree::RClick);
    Click("B");
    Click("D", Qt::ControlModifier);
    // A right click on a selected item keeps the selection.
    Click("D", {}, Qt::RightButton);
    EXPECT_EQ(Selected(), "B D");
    // On an unselected one it selects only that.
    Click("E", {}, Qt::RightButton);
    EXPECT_EQ(Selected(), "E");
    EXPECT_EQ(Caret(), "E");
    // Ctrl sets the anchor, Shift does nothing.
    Click("A1", Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(m_tree->GetAnchorItem(), Item("A1"));
    Click("C", Qt::ShiftModifier, Qt::RightButton);
    EXPECT_EQ(Selected(), "E");
    // Each of the four right clicks emits RClick, including the Shift one that changes nothing.
    ASSERT_EQ(rclicks.size(), 4);
    EXPECT_EQ(rclicks.last().at(0).value<QTreeWidgetItem *>(), Item("C"));
}

TEST_F(MultiTreeTest, BandSelection)
{
    QSignalSpy clicks(m_tree, &CMultiTree::Click);
    // Without modifiers the band replaces the selection.
    Click("A");
    // A band from below E up to C1's row covers C1, D and E. The earlier A is dropped.
    Band("C1");
    EXPECT_EQ(Selected(), "C1 D E");
    ASSERT_EQ(clicks.size(), 2);
    // The band started on empty space, so its Click carries a null item. The two entries are the
    // click on A and the band.
    EXPECT_EQ(clicks.last().at(0).value<QTreeWidgetItem *>(), nullptr);

    // With Ctrl it turns selected items off and others on.
    m_tree->SelectAll(false);
    Click("B");
    Click("D", Qt::ControlModifier);
    // The band covers C, C1, D and E. D was selected, so it goes off; C, C1 and E go on; B,
    // outside the band, stays.
    Band("C", Qt::ControlModifier);
    EXPECT_EQ(Selected(), "B C C1 E");

    // With Shift it adds.
    m_tree->SelectAll(false);
    Click("B");
    Click("D", Qt::ControlModifier);
    // The band's rows C through E are added to B and D.
    Band("C", Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "B C C1 D E");

    // By text, a band right of the labels touches nothing.
    m_tree->SelectAll(false);
    m_tree->SetBandByText(true);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(250, BelowItems().y()));
    QTest::mouseMove(Viewport(), QPoint(240, BelowItems().y() - 10));
    QTest::mouseMove(Viewport(), QPoint(200, m_tree->visualItemRect(Item("B")).center().y()));
    EXPECT_EQ(Selected(), "");
    // Moving the band's left edge to x = 30 reaches the labels of every row from B down, C1
    // included. The selection updates while the button is still held.
    QTest::mouseMove(Viewport(), QPoint(30, m_tree->visualItemRect(Item("B")).center().y()));
    EXPECT_EQ(Selected(), "B C C1 D E");
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(30, 30));

    // A press on empty space that never moved clears the selection.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, BelowItems());
    EXPECT_EQ(Selected(), "");
}

TEST_F(MultiTreeTest, EscDuringABandClearsTheSelection)
{
    Click("A2");
    Click("E", Qt::ControlModifier);
    // A Shift band keeps A2 and E and adds D, the only row it covers so far.
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::ShiftModifier, BelowItems());
    QTest::mouseMove(Viewport(), QPoint(80, m_tree->visualItemRect(Item("D")).center().y()));
    ASSERT_TRUE(m_tree->IsBandActive());
    EXPECT_EQ(Selected(), "A2 D E");
    SaveScreenshot(&m_host, QStringLiteral("MultiTree_band"));
    // Esc ends the band and clears the whole selection, not only the rows the band added.
    QTest::keyClick(m_tree, Qt::Key_Escape);
    EXPECT_FALSE(m_tree->IsBandActive());
    EXPECT_EQ(Selected(), "");
    // Once cancelled, later moves and the release bring back no band and no selection.
    QTest::mouseMove(Viewport(), QPoint(80, m_tree->visualItemRect(Item("A")).center().y()));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(Selected(), "");
}

TEST_F(MultiTreeTest, CollapseDeselectsHiddenItems)
{
    Click("A2");
    Click("B", Qt::ControlModifier);
    Click("C1", Qt::ControlModifier);
    // The caret moves to A3, which is unselected; A2 stays selected.
    m_tree->FocusItem(Item("A3"));
    EXPECT_EQ(m_tree->GetSelectedCount(), 3);
    // The caret inside an unselected node goes with it.
    m_tree->collapseItem(Item("A"));
    EXPECT_EQ(Caret(), "-");
    EXPECT_EQ(Selected(), "B C1");
    EXPECT_EQ(m_tree->GetSelectedCount(), 2);
    // Expanding again does not restore A2's lost selection.
    m_tree->expandItem(Item("A"));
    EXPECT_EQ(Selected(), "B C1");

    // Inside a selected node it moves up to the node.
    Click("C", Qt::ControlModifier);
    m_tree->FocusItem(Item("C1"));
    m_tree->collapseItem(Item("C"));
    EXPECT_EQ(Caret(), "C");
    EXPECT_EQ(Selected(), "B C");
}

// A row chosen by the program (a find hit, the row after a deletion) under
// collapsed parents is shown, and is then the one selected row.
TEST_F(MultiTreeTest, SelectingAHiddenItemShowsIt)
{
    m_tree->collapseItem(Item("A"));
    // SelectItem reports success. It expands the collapsed parent A and leaves A2 as the only
    // selected row.
    ASSERT_TRUE(m_tree->SelectItem(Item("A2")));
    EXPECT_TRUE(Item("A")->isExpanded());
    EXPECT_EQ(m_tree->GetSelectedCount(), 1);
    EXPECT_EQ(Selected(), "A2");
    EXPECT_EQ(Caret(), "A2");
}

TEST_F(MultiTreeTest, AVetoingHostKeepsItemsUnselected)
{
    // The handler vetoes every change that proposes a new item. Changes with a null new item, that
    // is deselections, still pass.
    QObject::connect(m_tree, &CMultiTree::SelChanging, [](QTreeWidgetItem *itemNew, QTreeWidgetItem *, bool *cancel) {
        if (itemNew)
            *cancel = true;
    });
    QSignalSpy changed(m_tree, &CMultiTree::SelChanged);
    Click("C");
    Click("D", Qt::ControlModifier);
    Click("E", Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "");
    Band("A");
    EXPECT_EQ(Selected(), "");
    m_tree->SelectAll();
    EXPECT_EQ(m_tree->GetSelectedCount(), 0);
    // SetItemState returns false when the host vetoes the change.
    EXPECT_FALSE(m_tree->SetItemState(Item("B"), TVIS_SELECTED, TVIS_SELECTED));
    const std::string caret = Caret();
    // Asking for selection and focus together fails as a whole: the caret stays where it was.
    EXPECT_FALSE(m_tree->SetItemState(Item("A1"), TVIS_SELECTED | TVIS_FOCUSED, TVIS_SELECTED | TVIS_FOCUSED));
    EXPECT_EQ(Caret(), caret);
    // No vetoed change produces a SelChanged notice.
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(MultiTreeTest, SelectionNoticesCarryTheItem)
{
    std::vector<std::pair<QTreeWidgetItem *, QTreeWidgetItem *>> changes;
    QObject::connect(m_tree, &CMultiTree::SelChanged, [&](QTreeWidgetItem *itemNew, QTreeWidgetItem *itemOld) {
        changes.push_back({itemNew, itemOld});
    });
    Click("B");
    // A plain click on D sends two notices: B deselected (null, B), then D selected (D, null).
    Click("D");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], std::make_pair(Item("B"), static_cast<QTreeWidgetItem *>(nullptr)));
    EXPECT_EQ(changes[1], std::make_pair(static_cast<QTreeWidgetItem *>(nullptr), Item("B")));
    EXPECT_EQ(changes[2], std::make_pair(Item("D"), static_cast<QTreeWidgetItem *>(nullptr)));
}

TEST_F(MultiTreeTest, ItemStatesAndRanges)
{
    Click("B");
    // Moving the caret leaves the selection as it was.
    EXPECT_TRUE(m_tree->SetItemState(Item("D"), TVIS_FOCUSED, TVIS_FOCUSED));
    EXPECT_EQ(Caret(), "D");
    EXPECT_EQ(Selected(), "B");
    EXPECT_TRUE(m_tree->SetItemState(Item("C"), TVIS_FOCUSED | TVIS_SELECTED, TVIS_FOCUSED | TVIS_SELECTED));
    EXPECT_EQ(Selected(), "B C");
    // Taking the caret away selects nothing, even when asked to.
    EXPECT_TRUE(m_tree->SetItemState(Item("C"), TVIS_SELECTED, TVIS_FOCUSED | TVIS_SELECTED));
    EXPECT_EQ(Caret(), "-");
    EXPECT_EQ(Selected(), "B C");
    // With only the selected bit in the mask and a zero state, C is deselected.
    EXPECT_TRUE(m_tree->SetItemState(Item("C"), 0, TVIS_SELECTED));
    EXPECT_EQ(Selected(), "B");

    // The ends may come in either order. With the last argument false, B is kept.
    m_tree->SelectRange(Item("E"), Item("C"), false);
    EXPECT_EQ(Selected(), "B C C1 D E");
    // By default the range replaces the selection, so B, C, C1, D and E go.
    m_tree->SelectRange(Item("A3"), Item("A1"));
    EXPECT_EQ(Selected(), "A1 A2 A3");
    // GetPrevSelectedItem walks backwards in display order and returns null before the first
    // selected item.
    EXPECT_EQ(m_tree->GetPrevSelectedItem(Item("A3")), Item("A2"));
    EXPECT_EQ(m_tree->GetPrevSelectedItem(Item("A1")), nullptr);
    m_tree->SelectAllExcept(true, Item("B"));
    EXPECT_EQ(Selected(), "A A1 A2 A3 C C1 D E");
    m_tree->SelectItem(Item("C1"));
    EXPECT_EQ(Selected(), "C1");
    EXPECT_EQ(Caret(), "C1");
    m_tree->FocusItem(Item("A2"));
    // With these flags the call returns true and leaves A's three children selected next to C1.
    EXPECT_TRUE(m_tree->DeselectChildren(Item("A"), true, true));
    EXPECT_EQ(Selected(), "A1 A2 A3 C1");
    // With both flags false on C, the call returns false, yet C1 ends up deselected.
    EXPECT_FALSE(m_tree->DeselectChildren(Item("C"), false, false));
    EXPECT_EQ(Selected(), "A1 A2 A3");

    // Back to a plain tree: the caret item alone stays selected.
    EXPECT_TRUE(m_tree->SetMultiSelect(false));
    EXPECT_EQ(Selected(), "A2");
    EXPECT_FALSE(m_tree->SetMultiSelect(true));
}

TEST_F(MultiTreeTest, ArrowKeys)
{
    Click("B");
    // A plain arrow moves the caret and selects only the new row.
    QTest::keyClick(m_tree, Qt::Key_Down);
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(Caret(), "C");
    // Shift extends from C, the row where the Shift moves began: C1, then D.
    QTest::keyClick(m_tree, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(m_tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "C C1 D");
    EXPECT_EQ(Caret(), "D");
    // Shift back up shrinks the range and drops D.
    QTest::keyClick(m_tree, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), "C C1");
    // Ctrl scrolls and leaves caret and selection.
    QTest::keyClick(m_tree, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Selected(), "C C1");
    EXPECT_EQ(Caret(), "C1");
    // A plain arrow from the caret at C1 selects only C.
    QTest::keyClick(m_tree, Qt::Key_Up);
    EXPECT_EQ(Selected(), "C");
    // At the top a plain arrow changes nothing.
    Click("A");
    QTest::keyClick(m_tree, Qt::Key_Up);
    EXPECT_EQ(Selected(), "A");
    // Other keys move the caret and the selection with it.
    QTest::keyClick(m_tree, Qt::Key_End);
    EXPECT_EQ(Caret(), "E");
    EXPECT_EQ(Selected(), "E");
}

TEST_F(MultiTreeTest, ItemKindsReadTheTreesModel)
{
    const QAbstractItemModel *model = m_tree->model();
    // Groups follow the image base: category A gives 1, subtotal D gives 2 and work C1 gives 0.
    EXPECT_EQ(GetTreeItemGroup(m_tree->IndexOf(Item("A"))), 1);
    EXPECT_EQ(GetTreeItemGroup(m_tree->IndexOf(Item("D"))), 2);
    EXPECT_EQ(GetTreeItemGroup(m_tree->IndexOf(Item("C1"))), 0);
    // The last argument decides whether children are searched: 31 is found under C with true, but
    // not with false at 406. Passing -1 as the image matches any image here.
    EXPECT_EQ(FindTreeItemByData(model, {}, 31, -1, true), m_tree->IndexOf(Item("C1")));
    EXPECT_EQ(FindTreeItemByData(model, {}, 3, kCategory, false), m_tree->IndexOf(Item("C")));
    // Data 3 belongs to C, a category, so filtering by the work image finds nothing.
    EXPECT_FALSE(FindTreeItemByData(model, {}, 3, kWork, false).isValid());
    EXPECT_FALSE(FindTreeItemByData(model, {}, 31, -1, false).isValid());
    EXPECT_EQ(m_tree->GetItemData(Item("A2")), 12);
}

TEST_F(MultiTreeTest, ScrollingIsForwarded)
{
    // Sixty long rows and a 900-pixel column give both scroll bars a range in the 300-pixel host.
    for (int i = 0; i < 60; ++i)
        m_tree->InsertItem(QStringLiteral("Pozīcija ar ļoti garu nosaukumu numur %1").arg(i));
    m_tree->header()->setStretchLastSection(false);
    m_tree->setColumnWidth(0, 900);
    QApplication::processEvents();
    QSignalSpy vertical(m_tree, &CMultiTree::VerticalScrolled);
    QSignalSpy horizontal(m_tree, &CMultiTree::HorizontalScrolled);
    QSignalSpy wheel(m_tree, &CMultiTree::WheelScrolled);
    m_tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Without forwarding, the step still scrolls but emits nothing.
    EXPECT_EQ(vertical.size(), 0);

    m_tree->SetForwardVScroll(true);
    m_tree->SetForwardHScroll(true);
    m_tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_EQ(vertical[0].at(0).toInt(), 2);
    // The step before forwarding already moved the bar to 1, so this step lands on 2, and the
    // signal carries that new position.
    EXPECT_EQ(m_tree->verticalScrollBar()->value(), 2);
    m_tree->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(horizontal.size(), 1);
    EXPECT_EQ(horizontal[0].at(0).toInt(), m_tree->horizontalScrollBar()->value());

    // An angle delta of -240 is two 120-unit notches downwards. It is reported as -2 through
    // WheelScrolled only, so the vertical count stays at 1.
    QWheelEvent turn(QPointF(50, 50), m_tree->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_tree->viewport(), &turn);
    ASSERT_EQ(wheel.size(), 1);
    EXPECT_EQ(wheel[0].at(0).toInt(), -2);
    EXPECT_EQ(vertical.size(), 1);
}
