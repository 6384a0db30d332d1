#include "TreeListTestSupport.h"
#include "common/FindControl.h"
#include "document/EditScope.h"
#include "view/treelist/ChangeActRow.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Top-level items by order 3, 1, 2; a category whose works carry the
// letter bit 64 between plain ones; a category whose first child carries
// it; items without a type or an id, with children that go with them.
const QByteArray kNumberingItems = R"(
<item id="30" order="2" type="1" name="Trešā" item_expanded="2">
  <item id="31" order="0" type="0" name="Pirmais darbs" item_fmt="64" amount="1" unit="m"/>
  <item id="32" order="1" type="0" name="Otrais darbs" amount="2" unit="m"/>
</item>
<item id="10" order="0" type="0" name="Pirmā" amount="5" unit="m2"/>
<item id="20" order="1" type="1" name="Otrā" item_expanded="1">
  <item id="21" order="1" type="0" name="B" item_fmt="64"/>
  <item id="22" order="3" type="0" name="D"/>
  <item id="23" order="0" type="0" name="A"/>
  <item id="24" order="2" type="0" name="C" item_fmt="64"/>
  <item id="25" order="4" name="Bez tipa"><item id="26" order="0" type="0" name="Zem bez tipa"/></item>
  <item order="5" type="0" name="Bez id"/>
</item>
<item id="40" order="3" type="1" name="Ceturtā" item_expanded="1">
  <item id="41" order="0" type="0" name="Darbs" item_fmt="0"/>
  <item id="42" order="1" type="0" name="Burts" item_fmt="64"/>
  <item id="43" order="2" type="0" name="Burts" item_fmt="64"/>
  <item id="44" order="3" type="2" name="Starpsumma" item_fmt="0"/>
</item>
<item id="50" order="4" type="0" name="Piektā"/>
<item id="60" type="0" name="Bez kārtas"/>
)";

} // namespace

TEST(TreeListLoad, OrderNumberingAndWhatIsLeftOut)
{
    const auto doc = DocFromXml(EstimateWithItems(kNumberingItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    EXPECT_EQ(Listing(*host.tree), "1. Pirmā\n"
                                   "2. Otrā\n"
                                   "  2.1. A\n"
                                   "  2.1A. B\n"
                                   "  2.1B. C\n"
                                   "  2.2. D\n"
                                   "3. Trešā\n"
                                   "  3.0A. Pirmais darbs\n"
                                   "  3.1. Otrais darbs\n"
                                   "4. Ceturtā\n"
                                   "  4.1. Darbs\n"
                                   "  4.1A. Burts\n"
                                   "  4.1B. Burts\n"
                                   "  4.2. Starpsumma\n"
                                   "5. Piektā\n");
    // Nothing of the item without a type, not even its child, nor of the
    // one without an order.
    EXPECT_EQ(host.Row(25), nullptr);
    EXPECT_EQ(host.Row(26), nullptr);
    EXPECT_EQ(host.Row(60), nullptr);
    // item_expanded 1 expands; 2 and none do not.
    EXPECT_TRUE(host.Row(20)->isExpanded());
    EXPECT_TRUE(host.Row(40)->isExpanded());
    EXPECT_FALSE(host.Row(30)->isExpanded());
    EXPECT_FALSE(host.Row(10)->isExpanded());
}

TEST(TreeListLoad, RowsCarryIdsAndImagesThatTheKindHelpersRead)
{
    const auto doc = DocFromXml(EstimateWithItems(R"(
<item id="1" order="0" type="1" name="Kategorija" item_fmt="16">
  <item id="2" order="0" type="0" name="Darbs" item_fmt="4"/>
  <item id="3" order="1" type="2" name="Starpsumma" item_fmt="36"/>
</item>
<item id="4" order="1" type="101" name="Sakne"/>)"));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.Load(doc.get());
    const QAbstractItemModel *model = host.tree->model();
    struct Case
    {
        int id, image, group;
    } cases[] = {{1, 18, 1}, {2, 1, 0}, {3, 11, 2}, {4, 24, 101}};
    for (const Case &c : cases) {
        const QModelIndex row = FindTreeItemByData(model, {}, c.id, -1, true);
        ASSERT_TRUE(row.isValid()) << c.id;
        EXPECT_EQ(host.tree->ItemOf(row), host.Row(c.id));
        EXPECT_EQ(GetTreeItemImage(row), c.image) << c.id;
        EXPECT_EQ(GetTreeItemGroup(row), c.group) << c.id;
        EXPECT_EQ(host.tree->GetItemData(host.Row(c.id)), c.id);
    }
    // The image stands for the row when it is selected too.
    EXPECT_EQ(host.Row(3)->data(0, kTreeSelectedImageRole).toInt(), 11);
}

TEST(TreeListLoad, CaptionsByMode)
{
    const auto doc = DocFromXml(EstimateWithItems(
        R"(<item id="7" order="0" type="1" name="Jumts"><item id="8" order="0" type="0" name="Segums"/></item>)"));
    ASSERT_TRUE(doc);
    // The modes whose rows are elements add the element's name.
    for (int mode : {tlmEstimate, tlmSchedule, tlmOffers}) {
        CGridHost host(mode);
        host.Load(doc.get());
        EXPECT_EQ(host.tree->GetItemCaption(host.Row(8), true).toStdString(), "1.1. Segums") << mode;
        EXPECT_EQ(host.tree->GetItemCaption(host.Row(8), false).toStdString(), "1.1.") << mode;
        // Without the document only the numbers are left.
        host.tree->SetDocument(nullptr);
        EXPECT_EQ(host.tree->GetItemCaption(host.Row(8), true).toStdString(), "1.1.") << mode;
    }

    // The change acts take the host's records (the actual-cost pages give
    // the grid theirs: DeFactoTreeRowsTest).
    CChangeActRow act;
    act.m_strText1 = QStringLiteral("Papildu darbi");
    struct Case
    {
        int mode;
        const void *record;
        const char *number;
        const char *caption;
    } cases[] = {
        {tlmChangeActs, &act, "5.", "5. Papildu darbi"},
        {tlmChangeActs, nullptr, "6.", "6."},
    };
    for (const Case &c : cases) {
        CGridHost host(c.mode);
        QTreeWidgetItem *row = host.tree->InsertItem(QString::fromUtf8(c.number));
        host.tree->SetItemData(row, qint64(quintptr(c.record)));
        EXPECT_EQ(host.tree->GetItemCaption(row, true).toStdString(), c.caption) << c.mode;
        EXPECT_EQ(host.tree->GetItemCaption(row, false).toStdString(), c.number) << c.mode;
    }
}

TEST(TreeListLoad, RenumberingAfterAPrefixOrWithoutRecursion)
{
    const auto doc = DocFromXml(EstimateWithItems(kNumberingItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.Load(doc.get());
    const QString prefix = QStringLiteral("9.");
    host.tree->RenumberChildren(host.Row(20), &prefix, false);
    EXPECT_EQ(host.Row(23)->text(0).toStdString(), "9.1.");
    EXPECT_EQ(host.Row(24)->text(0).toStdString(), "9.1B.");
    // Without a prefix the parent's number leads.
    host.Row(40)->setText(0, QStringLiteral("7."));
    host.tree->RenumberChildren(host.Row(40), nullptr, true);
    EXPECT_EQ(host.Row(44)->text(0).toStdString(), "7.2.");
}

// The rows follow the document: new items get rows where their order puts
// them, removed ones lose theirs, format changes renumber, and a replaced
// DOM reloads the tree.
TEST(TreeListLoad, RowsFollowTheDocumentsNotices)
{
    const auto doc = DocFromXml(EstimateWithItems(kNumberingItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.Load(doc.get());
    QSignalSpy reloaded(host.grid, &CTreeListCtrl::Reloaded);

    // An item made as the view makes one: bare first, then its type and order.
    pugi::xml_node category = doc->GetItemById(20);
    pugi::xml_node made = doc->CreateNode(category, "item", QStringLiteral("Jauns"));
    ASSERT_TRUE(made);
    const int madeId = NoticeId(made);
    EXPECT_EQ(host.Row(madeId), nullptr);
    XmlSetAttr(made, "type", QStringLiteral("0"), true);
    XmlSetAttr(made, "order", QStringLiteral("2"), true);
    ASSERT_NE(host.Row(madeId), nullptr);
    EXPECT_EQ(host.Row(madeId)->parent(), host.Row(20));
    // Order 2 comes after C (order 2) and before D (order 3).
    EXPECT_EQ(host.tree->GetItemIndex(host.Row(madeId)), 3);
    EXPECT_EQ(host.Row(madeId)->text(0).toStdString(), "2.2.");
    EXPECT_EQ(host.Row(22)->text(0).toStdString(), "2.3.");
    // The view's own insert finds the row there and puts it where it says.
    EXPECT_EQ(host.tree->InsertItemNode(made, host.Row(20), TVI_LAST), host.Row(madeId));
    EXPECT_EQ(host.tree->GetItemIndex(host.Row(madeId)), 4);

    // A format change renumbers the siblings and changes the image.
    XmlSetAttr(doc->GetItemById(22), "item_fmt", QStringLiteral("64"), true);
    EXPECT_EQ(host.Row(22)->text(0).toStdString(), "2.1C.");
    EXPECT_EQ(host.tree->GetItemImage(host.Row(22)), 1);

    // A removed item takes its row and its children's along; the rest close up.
    ASSERT_TRUE(doc->DeleteNode(20));
    EXPECT_EQ(host.Row(20), nullptr);
    EXPECT_EQ(host.Row(23), nullptr);
    EXPECT_EQ(host.Row(30)->text(0).toStdString(), "2.");
    EXPECT_EQ(host.Row(31)->text(0).toStdString(), "2.0A.");

    // A pasted copy arrives with its subtree.
    pugi::xml_node pasted = doc->InsertNodeCopy(doc->GetItemById(40), doc->GetDom()->child("data_file"), true);
    ASSERT_TRUE(pasted);
    const int pastedId = NoticeId(pasted);
    QTreeWidgetItem *pastedRow = host.Row(pastedId);
    ASSERT_NE(pastedRow, nullptr);
    EXPECT_EQ(pastedRow->childCount(), 4);
    EXPECT_EQ(reloaded.count(), 0);

    // Undo takes the paste back: the tree follows the removal without
    // loading again.
    ASSERT_TRUE(doc->RecordUndo(0x1105));
    ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_EQ(host.Row(pastedId), nullptr);
    EXPECT_EQ(Listing(*host.tree, false), "1.\n2.\n  2.1.\n  2.1A.\n  2.1B.\n  2.2.\n3.\n  3.0A.\n  3.1.\n"
                                          "4.\n  4.1.\n  4.1A.\n  4.1B.\n  4.2.\n5.\n");
}

TEST(TreeListLoad, LabelEditingByModeWithTheHostsWord)
{
    const auto doc = DocFromXml(EstimateWithItems(R"(<item id="1" order="0" type="0" name="Darbs"/>)"));
    ASSERT_TRUE(doc);
    for (int mode : {tlmEstimate, tlmSchedule, tlmOffers, tlmObjects}) {
        CGridHost host(mode);
        host.EstimateColumns();
        if (IsDocumentMode(mode))
            host.Load(doc.get());
        else
            host.tree->InsertItem(QStringLiteral("1."));
        ASSERT_TRUE(ShowActive(&host.window));
        QTreeWidgetItem *row = host.tree->topLevelItem(0);
        host.tree->SelectItem(row);
        host.tree->setFocus();
        QString offered;
        QObject::connect(host.grid, &CTreeListCtrl::BeginLabelEdit,
                         [&](QTreeWidgetItem *, QString *text, bool *) { *text = offered = QStringLiteral("Darbs"); });
        QTest::keyClick(host.tree, Qt::Key_F2);
        const bool editable = HasLabelEditing(mode);
        EXPECT_EQ(host.tree->GetEditControl() != nullptr, editable) << mode;
        if (QLineEdit *editor = host.tree->GetEditControl()) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(host.tree->EditLabel(row), editable) << mode;
        if (!editable)
            continue;
        QLineEdit *editor = host.tree->GetEditControl();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), offered);
        // The label keeps its number unless the host accepts the text.
        QStringList ended;
        bool accept = false;
        QObject::connect(host.grid, &CTreeListCtrl::EndLabelEdit,
                         [&](QTreeWidgetItem *, const QString &text, bool *ok) {
                             ended << text;
                             *ok = accept;
                         });
        editor->setText(QStringLiteral("Jauns nosaukums"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(host.tree->GetEditControl(), nullptr);
        EXPECT_EQ(ended, QStringList{QStringLiteral("Jauns nosaukums")});
        EXPECT_EQ(row->text(0).toStdString(), "1.");
        accept = true;
        host.tree->FinishLabelEdit(row, QStringLiteral("9."));
        EXPECT_EQ(row->text(0).toStdString(), "9.");
    }
}

TEST(TreeListLoad, TheTreesNotificationsComeFromTheContainer)
{
    const auto doc = DocFromXml(EstimateWithItems(kNumberingItems));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    ASSERT_TRUE(ShowActive(&host.window));
    EXPECT_EQ(host.grid->objectName(), QStringLiteral("1426"));
    EXPECT_EQ(FindControl<QHeaderView>(&host.window, 1427), host.grid->GetHeader());
    EXPECT_EQ(FindControl<CTreeListItemsCtrl>(&host.window, 1428), host.tree);

    // The host may keep the selection where it is.
    bool refuse = true;
    QObject::connect(host.grid, &CTreeListCtrl::SelChanging,
                     [&](QTreeWidgetItem *, QTreeWidgetItem *, bool *cancel) { *cancel = refuse; });
    QSignalSpy changed(host.grid, &CTreeListCtrl::SelChanged);
    QSignalSpy keys(host.grid, &CTreeListCtrl::KeyDown);
    QSignalSpy clicks(host.grid, &CTreeListCtrl::Click);
    const QRect rect = host.tree->visualItemRect(host.Row(10));
    const QPoint label(rect.left() + 30, rect.center().y());
    QTest::mouseClick(host.tree->viewport(), Qt::LeftButton, {}, label);
    EXPECT_EQ(host.tree->GetSelectedCount(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clicks.count(), 1);
    refuse = false;
    QTest::mouseClick(host.tree->viewport(), Qt::LeftButton, {}, label);
    EXPECT_EQ(host.tree->GetFirstSelectedItem(), host.Row(10));
    EXPECT_EQ(changed.count(), 1);
    QTest::keyClick(host.tree, Qt::Key_Down);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_Down));
    EXPECT_EQ(host.tree->GetFirstSelectedItem(), host.Row(20));

    QSignalSpy collapsed(host.grid, &CTreeListCtrl::ItemCollapsed);
    host.Row(20)->setExpanded(false);
    EXPECT_EQ(collapsed.count(), 1);
}
