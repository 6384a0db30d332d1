/*
 * Exercises the tree list's context menu and drag start. It covers which commands the selection
 * and clipboard grey out, opening the menu by mouse and keyboard, its absence in some modes, and
 * when a row drag reaches the catalogue. Clipboard tests put a copied-items block on the system
 * clipboard and clear it afterwards. The drag test installs a fake catalogue drag that records
 * each call. Clicks aim 30 pixels into a row so they land on its label.
 */
#include "TreeListTestSupport.h"
#include "core/gui/Clipboard.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/CatalogDrag.h"
#include "view/treelist/TreeListMenu.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

const QByteArray kItems = R"(
<item id="1" order="0" type="1" name="Kategorija" item_expanded="1">
  <item id="2" order="0" type="0" name="Darbs" amount="3" unit="m"/>
  <item id="3" order="1" type="2" name="Starpsumma"/>
</item>
<item id="4" order="1" type="0" name="Otrs darbs" amount="1" unit="gab."/>)";

// Turns the helper's list into a set, so comparisons ignore order and duplicates.
std::set<int> Disabled(int count, int group, int clipboard)
{
    const std::vector<int> commands = TreeListMenuDisabledCommands(count, group, clipboard);
    return {commands.begin(), commands.end()};
}

// The copied-items block with its first word.
void PutItemBlock(qint32 firstWord)
{
    // The block is 12 zero bytes whose first four hold the given word in host byte order. The
    // clipboard takes ownership of the mime data, so it is not deleted here.
    QByteArray block(12, '\0');
    std::memcpy(block.data(), &firstWord, 4);
    auto *mime = new QMimeData;
    mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

TEST(TreeListMenu, WhatTheSelectionGreys)
{
    const std::set<int> resources = {kCmdNewMaterialRecord,     kCmdNewLabourRecord,    kCmdNewMachineryRecord,
                                     kCmdNewOtherRecord,        kCmdNewAuxLabourRecord, kCmdNewAuxMaterialRecord,
                                     kCmdNewAuxMachineryRecord, kCmdNewAuxOtherRecord};
    const std::set<int> subItems = {kCmdNewSubWork, kCmdNewSubCategory, kCmdNewSubSubtotal};
    const std::set<int> single = {kCmdItemPriceGroups, kCmdPriceSynchronisation, kCmdRenameItem};
    const auto join = [](std::initializer_list<std::set<int>> sets) {
        std::set<int> all;
        for (const auto &s : sets)
            all.insert(s.begin(), s.end());
        return all;
    };
    // Here count is the number of selected rows, group the row kind named in each case, and
    // clipboard the block's first word, with -1 for no block. Cut and paste special are greyed in
    // every case. Resource records stay enabled only for one work, sub-items only for one
    // category, and the single-item commands only for exactly one row.
    struct Case
    {
        const char *what;
        int count, group, clipboard;
        std::set<int> disabled;
    } cases[] = {
        {"no item", 0, -1, 0,
         join({resources, subItems, single, {kCmdDeleteItems, kCmdEditCopy, kCmdEditPasteSpecial, kCmdEditCut}})},
        {"no item, no block", 0, 2, -1,
         join({resources,
               subItems,
               single,
               {kCmdDeleteItems, kCmdEditCopy, kCmdEditPaste, kCmdEditPasteSpecial, kCmdEditCut}})},
        {"a work", 1, 0, 0, join({subItems, {kCmdEditCut}})},
        {"a work, no block", 1, 0, -1, join({subItems, {kCmdEditPaste, kCmdEditPasteSpecial, kCmdEditCut}})},
        {"a work, another block", 1, 0, 7, join({subItems, {kCmdEditPaste, kCmdEditPasteSpecial, kCmdEditCut}})},
        {"a category", 1, 1, 0, join({resources, {kCmdEditPasteSpecial, kCmdEditCut}})},
        {"a subtotal", 1, 2, 0, join({resources, subItems, {kCmdEditPasteSpecial, kCmdEditCut}})},
        {"two items", 2, 0, 0, join({resources, subItems, single, {kCmdEditPasteSpecial, kCmdEditCut}})},
        {"two items, no block", 2, 1, -1,
         join({resources, subItems, single, {kCmdEditPaste, kCmdEditPasteSpecial, kCmdEditCut}})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Disabled(c.count, c.group, c.clipboard), c.disabled) << c.what;
}

TEST(TreeListMenu, RightClickOpensTheMenuForTheRow)
{
    const auto doc = DocFromXml(EstimateWithItems(kItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    ASSERT_TRUE(ShowActive(&host.window));
    PutItemBlock(0);
    // The word put here is what GetClipboardItemId reads back, matching the clipboard value 0 in
    // the table above.
    ASSERT_EQ(GetClipboardItemId(), 0);

    const QRect subtotal = host.tree->visualItemRect(host.Row(3));
    QTest::mouseClick(host.tree->viewport(), Qt::RightButton, {}, QPoint(subtotal.left() + 30, subtotal.center().y()));
    QMenu *menu = host.tree->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->objectName(), QStringLiteral("216"));
    EXPECT_EQ(host.tree->GetFirstSelectedItem(), host.Row(3));
    // Every command is there; the selection greys the ones it should.
    const std::set<int> disabled = Disabled(1, 2, 0);
    for (int command :
         {kCmdNewWork, kCmdNewCategory, kCmdNewSubtotal, kCmdNewSubWork, kCmdNewLabourRecord, kCmdNewAuxOtherRecord,
          kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdEditPasteSpecial, kCmdDeleteItems, kCmdRenameItem,
          kCmdItemPriceGroups, kCmdPriceSynchronisation, kCmdEditTemplates}) {
        const QAction *action = FindMenuCommand(menu, command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_EQ(action->isEnabled(), !disabled.count(command)) << command;
        EXPECT_FALSE(action->text().isEmpty()) << command;
    }
    EXPECT_TRUE(FindMenuCommand(menu, kCmdEditPaste)->isEnabled());

    // A command goes to the host.
    QSignalSpy commands(host.grid, &CTreeListCtrl::Command);
    // Triggering an action emits Command on the grid with the command id as its first argument.
    FindMenuCommand(menu, kCmdNewWork)->trigger();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), kCmdNewWork);
    ClosePopups();

    // From the keyboard, beside the selected row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    // A keyboard context event with position (-1, -1) carries no mouse point, so the menu opens
    // beside the selected row. Its top must lie within one row height of that row's centre.
    QCoreApplication::sendEvent(host.tree->viewport(), &key);
    ASSERT_NE(host.tree->GetContextMenu(), nullptr);
    EXPECT_TRUE(host.tree->GetContextMenu()->isVisible());
    const QRect at = host.tree->GetContextMenu()->geometry();
    const QPoint row = host.tree->viewport()->mapToGlobal(subtotal.center());
    EXPECT_LT(std::abs(at.top() - row.y()), subtotal.height());
    ClosePopups();
    // Clearing the clipboard keeps the block from reaching later tests.
    QGuiApplication::clipboard()->clear();
}

TEST(TreeListMenu, NoMenuOnTheActualCostScreens)
{
    // Calling OnContextMenu with (-1, -1) asks as the keyboard would. A menu must appear exactly
    // when HasContextMenu says the mode has one.
    for (int mode :
         {tlmAccounting, tlmProcurement, tlmChartOfAccounts, tlmMatching, tlmTimeSheet, tlmChangeActs, tlmObjects}) {
        CGridHost host(mode);
        host.EstimateColumns();
        host.tree->InsertItem(QStringLiteral("1."));
        ASSERT_TRUE(ShowActive(&host.window));
        host.tree->SelectItem(host.tree->topLevelItem(0));
        host.tree->OnContextMenu(QPoint(-1, -1));
        EXPECT_EQ(host.tree->GetContextMenu() != nullptr, HasContextMenu(mode)) << mode;
        ClosePopups();
    }
}

namespace {
// The catalogue's drag, as it would start one.
class CFakeCatalogDrag : public ICatalogDrag
{
public:
    // Installing in the constructor and removing in the destructor keeps the global hook from
    // outliving this stack object.
    CFakeCatalogDrag() { InstallCatalogDrag(this); }
    ~CFakeCatalogDrag() override { InstallCatalogDrag(nullptr); }
    // Records each call and reports the drag as started, so the test can check what the tree
    // passed.
    bool BeginCatalogDrag(int sourceKind, const QString &format, CTreeDragDropCtrl *tree, QTreeWidgetItem *item,
                          const QString &) override
    {
        calls.push_back({sourceKind, format, tree, item});
        return true;
    }
    struct Call
    {
        int kind;
        QString format;
        CTreeDragDropCtrl *tree;
        QTreeWidgetItem *item;
    };
    std::vector<Call> calls;
};
} // namespace

TEST(TreeListMenu, DragStartsOnlyForOneRowOfAHostThatCommits)
{
    const auto doc = DocFromXml(EstimateWithItems(kItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    ASSERT_TRUE(ShowActive(&host.window));
    CFakeCatalogDrag catalogue;
    bool commit = true;
    int asked = 0;
    // Counts how often the tree asks the host to commit its fields, and answers with commit.
    QObject::connect(host.grid, &CTreeListCtrl::CommitFields, [&](bool *committed) {
        ++asked;
        *committed = commit;
    });

    // A real drag from a row.
    const QRect work = host.tree->visualItemRect(host.Row(2));
    const QPoint from(work.left() + 30, work.center().y());
    // Press, a 40-pixel move and release go through the view's own drag detection instead of
    // calling OnBeginDrag directly.
    QTest::mousePress(host.tree->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(host.tree->viewport(), from + QPoint(40, 0));
    QTest::mouseRelease(host.tree->viewport(), Qt::LeftButton, {}, from + QPoint(40, 0));
    ASSERT_EQ(catalogue.calls.size(), 1u);
    EXPECT_EQ(catalogue.calls[0].kind, kDragSourceEstimateTree);
    EXPECT_EQ(catalogue.calls[0].format, QStringLiteral("vRolm_Velm_DRAG_DROP_Item"));
    EXPECT_EQ(catalogue.calls[0].tree, host.tree);
    EXPECT_EQ(catalogue.calls[0].item, host.Row(2));
    EXPECT_EQ(asked, 1);

    // Refused: a host that does not commit, no row, two rows.
    commit = false;
    EXPECT_FALSE(host.tree->OnBeginDrag(host.Row(2)));
    commit = true;
    EXPECT_FALSE(host.tree->OnBeginDrag(nullptr));
    host.tree->SelectRange(host.Row(2), host.Row(3));
    ASSERT_EQ(host.tree->GetSelectedCount(), 2);
    EXPECT_FALSE(host.tree->OnBeginDrag(host.Row(2)));
    EXPECT_EQ(catalogue.calls.size(), 1u);
    // The count rises from 1 to 4 because the host is asked on each of the three refused calls,
    // even without a row or with two rows selected. No further catalogue call is made.
    EXPECT_EQ(asked, 4);

    // Without the catalogue no drag starts.
    host.tree->SelectItem(host.Row(4));
    // With no drag installed, OnBeginDrag returns false. Reinstalling the fake makes a one-row
    // drag start again, and the fake's destructor removes it at the end.
    InstallCatalogDrag(nullptr);
    EXPECT_FALSE(host.tree->OnBeginDrag(host.Row(4)));
    InstallCatalogDrag(&catalogue);
    EXPECT_TRUE(host.tree->OnBeginDrag(host.Row(4)));
}
