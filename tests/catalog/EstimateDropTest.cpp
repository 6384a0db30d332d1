/*
 * Tests how dropped norms, prices, favourites and grid rows become estimate works, cost records or
 * own norms, each drop as at most one undoable step. DropFixture loads the XML catalogue given by
 * the two string constants and fills the norms and prices panes. It builds QDropEvent objects by
 * hand and passes them to a CTreeDropTarget's eventFilter. The tests then check the document's
 * XML, the grid, the undo history, the feature counters and the catalogue cursor for ids, orders
 * and attributes. The last test repeats a norm drop and a price drop on the program's own sample
 * estimate and undoes both.
 */
#include "CatalogTestEnv.h"
#include "catalog/gui/PriceSync.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "catalog/gui/TreePrices.h"
#include "common/FindControl.h"
#include "core/FeatureCounters.h"
#include "document/DocTestSupport.h"
#include "platform/Profile.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/StyledListCtrl.h"
#include "view/ViewEditFixture.h"
#include "view/ViewResourceIds.h"

#include <QDropEvent>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Prices: materials in a complex section and in a plain one, tool
// amortisation in a complex section, labour in two complex sections (one
// unit, two units); the own norms.
constexpr const char *kDropSettingsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="200" order="0" type="64" name="Materiāli">
			<item id="210" order="0" type="64" clx="1" name="Betoni">
				<subitem id="211" order="0" type="64" name="Betons C25" code="M-1" unit="m3">
					<price id="2111" order="0" amount="85"/>
					<price id="2112" order="1" amount="90" last_selected="1" price_group="2"/>
				</subitem>
			</item>
			<subitem id="220" order="0" type="64" name="Dēlis" unit="m"><price id="2201" order="0" amount="3"/></subitem>
		</item>
		<item id="300" order="0" type="128" subitem_aux="1" clx="1" name="Instrumenti">
			<subitem id="311" order="0" type="128" subitem_aux="1" name="Urbis" unit="h" unit_id="503"><price id="3111" order="0" amount="12.5"/></subitem>
		</item>
		<item id="400" order="0" type="32" clx="1" name="Strādnieki">
			<subitem id="411" order="0" type="32" name="Mūrnieks" unit="h"><price id="4111" order="0" amount="10"/></subitem>
			<subitem id="412" order="1" type="32" name="Apmetējs" unit="H"><price id="4121" order="0" amount="20"/></subitem>
		</item>
		<item id="420" order="1" type="32" clx="1" name="Jaukti">
			<subitem id="421" order="0" type="32" name="Krāvējs" unit="h"><price id="4211" order="0" amount="1"/></subitem>
			<subitem id="422" order="1" type="32" name="Klājējs" unit="m2"><price id="4221" order="0" amount="3"/></subitem>
		</item>
	</defaults>
	<standart>
		<item id="500" name="Mani normatīvi">
			<item id="510" order="0" type="0" name="Krāsošana" code="S-1" unit="m2" amount="1">
				<subitem id="511" order="0" type="32" name="Krāsotājs" count="0.3" price="9"/>
			</item>
			<item id="520" order="1" type="0" name="Līmēšana" code="S-2"/>
			<item id="530" order="2" type="0" name="Tapsēšana" code="S-3"/>
		</item>
	</standart>
</settings>
)";

// A section with a norm of three resources and a nested norm.
constexpr const char *kDropNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi">
	<item id="1100" order="0" type="1" name="Zemes darbi">
		<item id="1110" order="0" type="0" name="Rakšana" code="01-001" unit="m3" amount="1">
			<subitem id="1111" order="0" type="32" name="Strādnieks" count="0.25" price="8.5" unit="c/h"/>
			<subitem id="1112" order="1" type="128" name="Ekskavators" count="0.05" price="45"/>
			<subitem id="1113" order="2" type="64" subitem_aux="1" name="Smiltis" count="1"/>
		</item>
		<item id="1120" order="1" type="0" name="Aizbēršana" code="01-002"/>
	</item>
</item>
)";

// Depth-first search below parent for the first item whose tree data equals data; returns nullptr
// when nothing matches. When data is 0, childless items never match, so only a branch carrying 0
// can be found.
QTreeWidgetItem *FindData(CTreeDragDropCtrl &tree, QTreeWidgetItem *parent, qint64 data)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (tree.GetItemData(child) == data && !(child->childCount() == 0 && data == 0))
            return child;
        if (child->childCount() > 0) {
            // Each branch is expanded before it is searched, so a found item has every ancestor
            // open and visualItemRect gives it a real rectangle.
            child->setExpanded(true);
            if (QTreeWidgetItem *found = FindData(tree, child, data))
                return found;
        }
    }
    return nullptr;
}

// Every id below the element and the element's own.
std::set<int> IdsOf(pugi::xml_node node)
{
    std::set<int> ids;
    if (node.attribute("id"))
        ids.insert(node.attribute("id").as_int());
    for (const pugi::xpath_node &x : XmlSelectNodes(node, ".//*[@id]"))
        ids.insert(x.node().attribute("id").as_int());
    return ids;
}

// The orders of a parent's item children in document order: "0 1 2".
std::string Orders(pugi::xml_node parent)
{
    // Only item children count, so subitems and other elements are skipped; a missing order
    // attribute adds an empty entry. Three works ordered 0, 1 and 2 give "0 1 2".
    std::string out;
    for (pugi::xml_node child : parent.children("item"))
        out += (out.empty() ? "" : " ") + std::string(child.attribute("order").value());
    return out;
}

// Attribute names in document order, joined by spaces, so a comparison also checks the order in
// which a drop wrote them.
std::string AttrNames(pugi::xml_node node)
{
    std::string out;
    for (pugi::xml_attribute a : node.attributes())
        out += (out.empty() ? "" : " ") + std::string(a.name());
    return out;
}

// Reads the counter stored under the key "sys" plus the number, e.g. "sys544", with 0 when it is
// absent; tests compare it before and after a drop.
int FeatureCount(int key)
{
    return GetProfileInt(QString::fromLatin1(kFeatureUseSection), QStringLiteral("sys%1").arg(key), 0);
}

// The catalogue panes and an estimate view; drops reach the view through
// its drop target, as the platform's drag loop hands them over.
struct DropFixture
{
    CCatalogTestEnv env{CatalogBackend::Xml};
    // Members are built in declaration order, so env exists when Prepare runs in the initialiser
    // list, and the view and panes are built only after the catalogue has loaded.
    bool loaded;
    CViewEditFixture f{kEditItems};
    CTreeNormativi norms;
    CTreePrices prices;
    CTreeDropTarget target;

    // With a provider component serving the catalogue given.
    explicit DropFixture(const char *providerXml = nullptr) : loaded(Prepare(providerXml))
    {
        CTreeDropTarget::RegisterDropHandlers();
        target.Register(f.view);
        // The panes are sized and shown so that item rectangles taken from them are real drop
        // points.
        norms.resize(300, 400);
        norms.FillTree();
        prices.resize(300, 400);
        prices.FillRoots();
        norms.show();
        prices.show();
        f.FocusGrid();
    }
    bool Prepare(const char *providerXml)
    {
        // A provider that fails to install leaves loaded false without loading anything; with a
        // provider, every source is loaded rather than only the main one.
        if (providerXml && !env.InstallProviders(providerXml))
            return false;
        return env.Load(providerXml ? SourceLoadAll : SourceLoadMain, kDropSettingsXml, kDropNormsXml).isEmpty();
    }
    QTreeWidgetItem *Norm(qint64 id) { return FindData(norms, norms.invisibleRootItem(), id); }
    QTreeWidgetItem *Price(qint64 id) { return FindData(prices, prices.invisibleRootItem(), id); }

    bool Deliver(QWidget *widget, QPoint point, const CDragDropItem &record, bool ctrl = false)
    {
        // The record is handed over as the event's mime data; Ctrl maps to ControlModifier, which
        // the copy test uses to ask for a copy rather than a move.
        QDropEvent event(QPointF(point), Qt::CopyAction | Qt::MoveAction, &record, Qt::LeftButton,
                         ctrl ? Qt::ControlModifier : Qt::NoModifier);
        return static_cast<QObject &>(target).eventFilter(widget, &event);
    }
    // Onto a grid row (0: below the last one).
    void DropOnGrid(int rowId, const CDragDropItem &record, bool ctrl = false)
    {
        QWidget *viewport = f.Tree()->viewport();
        // With rowId 0 the point lies 20 px from the left and 4 px above the viewport's bottom,
        // which is blank only while the rows do not fill the viewport.
        const QPoint point =
            rowId ? f.Tree()->visualItemRect(f.Row(rowId)).center() : QPoint(20, viewport->height() - 4);
        Deliver(viewport, point, record, ctrl);
    }
    CListCtrlEx *List() const { return f.view->GetCostRecords()->GetList(); }
    // Always aims at the list's bottom blank area, so the drop goes to the work that is currently
    // selected, not to a list row.
    void DropOnList(const CDragDropItem &record)
    {
        QWidget *viewport = List()->viewport();
        Deliver(viewport, QPoint(20, viewport->height() - 4), record);
    }
    // Norm and Price expand the path to the item first, so IndexOf receives an item that exists in
    // the pane.
    CDragDropItem NormRecord(qint64 id) { return CDragDropItem(DragSourceNorms, &norms, norms.IndexOf(Norm(id))); }
    CDragDropItem PriceRecord(qint64 id) { return CDragDropItem(DragSourcePrices, &prices, prices.IndexOf(Price(id))); }
    const CUndoHistory &History() const { return f.doc->GetUndoHistory(); }
};

TEST(EstimateDrop, ANormLandsAfterAWorkInACategoryOrLast)
{
    // Row 3 gets the new work right after it at top-level index 2; category row 1 takes it as its
    // child at index 2; the blank area puts it last, at top-level index 6.
    const struct
    {
        int targetId; // 0: the blank area
        int parentId;
        int index;
    } cases[] = {{3, 0, 2}, {1, 1, 2}, {0, 0, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.targetId);
        DropFixture d;
        ASSERT_TRUE(d.loaded);
        const std::string before = d.f.Saved();
        const int steps = d.History().GetCurrent();
        const int counted = FeatureCount(544);
        d.DropOnGrid(c.targetId, d.NormRecord(1110));
        // A norm drop raises counter 544 by exactly one.
        EXPECT_EQ(FeatureCount(544), counted + 1);

        QTreeWidgetItem *parent = c.parentId ? d.f.Row(c.parentId) : d.f.Tree()->invisibleRootItem();
        ASSERT_GT(parent->childCount(), c.index);
        QTreeWidgetItem *row = parent->child(c.index);
        const pugi::xml_node work = d.f.doc->GetItemById(int(d.f.Tree()->GetItemData(row)));
        ASSERT_TRUE(work);
        EXPECT_EQ(XmlAttr(work, "name"), "Rakšana");
        EXPECT_EQ(XmlSelectNodes(work, "subitem").size(), 3u);
        EXPECT_EQ(XmlAttr(XmlSelectNode(work, "subitem[@name='Strādnieks']"), "price"), "8.5");
        // The norms catalogue uses ids 1000 to 1113, so any id in that band would mean the work
        // kept a catalogue id instead of receiving a fresh one.
        for (int id : IdsOf(work))
            EXPECT_TRUE(id < 1000 || id > 1200) << "a catalogue id came along: " << id;
        // The order attribute must equal the row's position among its siblings.
        EXPECT_EQ(XmlAttr(work, "order"), QString::number(c.index));
        EXPECT_EQ(d.f.SelectedId(), XmlAttr(work, "id").toInt());
        ExpectCacheMatchesDom(*d.f.doc);

        // One step of its own, undone to the saved text.
        ASSERT_EQ(d.History().GetCurrent(), steps + 1);
        EXPECT_EQ(d.History().GetLastAction(), int(uaDragItems));
        // The step's first datum is the parent's id, 0 for the top level.
        EXPECT_EQ(d.History().GetData1(d.History().GetCurrent()), c.parentId);
        // Undoing that one step must give back the saved text exactly, so the drop leaves nothing
        // behind outside its undo record.
        ASSERT_TRUE(d.f.view->UndoRedo(true, 1));
        EXPECT_EQ(d.f.Saved(), before);
    }
}

// Records which grid items the view asks the time schedule about.
class CAskedSchedule : public IScheduleModel
{
public:
    // Pushes the tree data of each item passed to GetItem (0 for null) and returns nullptr;
    // MoveItem and Reschedule do nothing.
    explicit CAskedSchedule(std::vector<int> &asked, CTreeListItemsCtrl &tree) : m_asked(asked), m_tree(tree) {}
    IScheduleItem *GetItem(QTreeWidgetItem *item) override
    {
        m_asked.push_back(item ? int(m_tree.GetItemData(item)) : 0);
        return nullptr;
    }
    void MoveItem(IScheduleItem *, int) override {}
    void Reschedule(QTreeWidgetItem *) override {}

private:
    // Held by reference, so the vector and the tree must outlive the model.
    std::vector<int> &m_asked;
    CTreeListItemsCtrl &m_tree;
};

TEST(EstimateDrop, AMoveKeepsIdsAndClosesTheOrders)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    std::vector<int> asked;
    SetScheduleModelFactory([&](CVelmDoc &, CTreeListItemsCtrl &tree) -> std::unique_ptr<IScheduleModel> {
        return std::make_unique<CAskedSchedule>(asked, tree);
    });
    // Row 12 sits inside category 1, which is expanded so that row 12 has a rectangle to aim at.
    d.f.Row(1)->setExpanded(true);
    const CDragDropItem record(DragSourceTree, d.f.Tree(), d.f.Tree()->IndexOf(d.f.Row(3)));
    d.DropOnGrid(12, record);
    // The empty factory is restored right after the drop, so later code gets no recording model.
    SetScheduleModelFactory({});
    // The schedule is asked about the moved item to keep its links right.
    EXPECT_EQ(asked, std::vector<int>{3});
    // Work 3 leaves the top level for category 1, where it follows row 12, and brings cost record
    // 30 and milestone 77 along with unchanged ids.
    const pugi::xml_node moved = d.f.doc->GetItemById(3);
    ASSERT_TRUE(moved);
    EXPECT_EQ(XmlAttr(moved.parent(), "id"), "1");
    EXPECT_TRUE(d.f.doc->GetItemById(30)) << "the cost record keeps its id";
    EXPECT_TRUE(XmlSelectNode(moved, "performance_milestone[@id='77']"));
    EXPECT_EQ(d.f.ChildIds(1), (std::vector<int>{11, 12, 3}));
    // Both levels are renumbered from 0 with no gap, the source level as well as the target level.
    EXPECT_EQ(Orders(d.f.doc->GetItemById(1)), "0 1 2");
    EXPECT_EQ(d.f.ChildIds(0), (std::vector<int>{2, 4, 5, 6, 1}));
    EXPECT_EQ(Orders(d.f.doc->GetDom()->document_element()), "0 1 2 3 4");
    EXPECT_EQ(d.History().GetLastAction(), int(uaDragItems));
    ExpectCacheMatchesDom(*d.f.doc);
}

TEST(EstimateDrop, ACopyToAnotherViewGetsFreshIds)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    std::unique_ptr<CVelmDoc> other = DocFromXml(EstimateWithItems("<item id=\"900\" type=\"0\" order=\"0\" "
                                                                   "name=\"Cits\" amount=\"1\"/>"));
    other->RecordUndo(uaOpenDocument);
    // The view is the frame's child and is destroyed with it; other was declared earlier, so the
    // document outlives its view.
    QWidget frame;
    auto *view = new CVelmView(&frame);
    frame.resize(view->GetLayout()->GetBaseSize());
    view->resize(frame.size());
    view->SetDocument(other.get());
    view->OnInitialUpdate();
    CTreeDropTarget target;
    target.Register(view);

    const CDragDropItem record(DragSourceTree, d.f.Tree(), d.f.Tree()->IndexOf(d.f.Row(1)));
    // A Ctrl drop of row 1 from the fixture's grid onto work 900 of a second view, so it copies
    // across documents instead of moving.
    QDropEvent event(QPointF(view->GetTree()->visualItemRect(view->GetTree()->FindItem(900)).center()),
                     Qt::CopyAction | Qt::MoveAction, &record, Qt::LeftButton, Qt::ControlModifier);
    static_cast<QObject &>(target).eventFilter(view->GetTree()->viewport(), &event);

    // The copy follows work 900 at top-level index 1; all four of its ids are new, and none
    // matches ids 1, 11, 12 or 110 from the source.
    ASSERT_EQ(view->GetTree()->topLevelItemCount(), 2);
    const pugi::xml_node copy = other->GetItemById(int(view->GetTree()->GetItemData(view->GetTree()->topLevelItem(1))));
    ASSERT_TRUE(copy);
    EXPECT_EQ(XmlAttr(copy, "name"), "Mūris");
    const std::set<int> ids = IdsOf(copy);
    EXPECT_EQ(ids.size(), 4u);
    for (int id : {1, 11, 12, 110})
        EXPECT_EQ(ids.count(id), 0u) << id;
    EXPECT_TRUE(d.f.doc->GetItemById(1)) << "the source stays";
    EXPECT_EQ(other->GetUndoHistory().GetLastAction(), int(uaDragItems));
    ExpectCacheMatchesDom(*other);
}

// A provider's norms: one whose name and resource are enciphered (the
// test provider writes them backwards), one whose name gives nothing.
constexpr const char *kProviderNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="301000" name="Piegādātāja katalogs">
	<item id="301110" order="0" type="0" crypted="1" name="sakšeS" code="P-1" unit="m2">
		<subitem id="301111" order="0" type="64" crypted="5" name="sdrākS" count="1.1" price="05.7" unit="m2"/>
	</item>
	<item id="301120" order="1" type="0" crypted="1" name="" code="P-2"/>
</item>
)";

TEST(EstimateDrop, AProviderNormArrivesDecodedOrNotAtAll)
{
    DropFixture d(kProviderNormsXml);
    ASSERT_TRUE(d.loaded);
    const std::string before = d.f.Saved();
    const int steps = d.History().GetCurrent();
    // Norm 301120 carries an empty name; dropping it must fail as a whole.
    QTreeWidgetItem *broken = d.Norm(301120);
    ASSERT_NE(broken, nullptr);
    d.DropOnGrid(3, CDragDropItem(DragSourceNorms, &d.norms, d.norms.IndexOf(broken)));
    // The failed drop leaves both the text and the undo position unchanged.
    EXPECT_EQ(d.f.Saved(), before) << "a failed decoding changes nothing";
    EXPECT_EQ(d.History().GetCurrent(), steps) << "and records nothing";

    d.DropOnGrid(3, d.NormRecord(301110));
    // The accepted norm lands after row 3 at top-level index 2, like any norm dropped on a work;
    // its name and record name arrive in plain form and the crypted attribute is removed.
    const pugi::xml_node work = d.f.doc->GetItemById(int(d.f.Tree()->GetItemData(d.f.Tree()->topLevelItem(2))));
    EXPECT_EQ(XmlAttr(work, "name"), "Seškas");
    EXPECT_FALSE(work.attribute("crypted"));
    const pugi::xml_node rec = XmlSelectNode(work, "subitem");
    EXPECT_EQ(XmlAttr(rec, "name"), "Skārds");
    // The price is compared as written text, including its two decimals.
    EXPECT_EQ(XmlAttr(rec, "price"), "7.50");
    EXPECT_EQ(d.History().GetCurrent(), steps + 1);
}

// Counts what the drop asks of the synchronisation dialog.
struct FakeSync : IPriceSync
{
    // FindPriceDifferences returns this value, which decides whether the dialog appears at all.
    int differences = 0;
    int *shown = nullptr;
    bool *enabled = nullptr;
    // What the dialog writes into the norms when its box is ticked.
    std::function<void()> saveInNorms;
    int FindPriceDifferences(pugi::xml_node) override { return differences; }
    void DoModal(QWidget *, bool saveInNormsEnabled) override
    {
        // shown and enabled are dereferenced without a check, so both must be set before any
        // DoModal call.
        ++*shown;
        *enabled = saveInNormsEnabled;
        if (saveInNorms)
            saveInNorms();
    }
    // True only while a saveInNorms callback is set.
    bool SaveInNorms() const override { return bool(saveInNorms); }
};

TEST(EstimateDrop, TheSyncDialogShowsOnlyDifferences)
{
    // The fixed pairs: (0, false), (2, true) and (3, true) allow saving into the norms; (1, true)
    // and (2, false) do not.
    EXPECT_TRUE(PriceSyncSaveEnabled(0, false));
    EXPECT_TRUE(PriceSyncSaveEnabled(2, true));
    EXPECT_TRUE(PriceSyncSaveEnabled(3, true));
    EXPECT_FALSE(PriceSyncSaveEnabled(1, true));
    EXPECT_FALSE(PriceSyncSaveEnabled(2, false));

    // Clears the sync factory at scope exit, even when an ASSERT ends the test early.
    struct Restore
    {
        ~Restore() { SetPriceSyncFactory({}); }
    } restore;
    // With 0 differences the dialog must stay hidden; with 2 it must appear once.
    for (int differences : {0, 2}) {
        DropFixture d;
        ASSERT_TRUE(d.loaded);
        int shown = 0;
        bool enabled = false;
        SetPriceSyncFactory([&]() -> std::unique_ptr<IPriceSync> {
            auto sync = std::make_unique<FakeSync>();
            sync->differences = differences;
            sync->shown = &shown;
            sync->enabled = &enabled;
            // The fake dialog's save writes price 11 into expense 511 of own norm 510 through the
            // catalogue cursor.
            sync->saveInNorms = [&] {
                CCatalogCursor expense(d.env.Main());
                ASSERT_TRUE(expense.Query(CatalogNormExpenses, QueryById, 511) && !expense.IsEof());
                expense.Edit();
                ASSERT_TRUE(expense.SetField("price", QStringLiteral("11")) && expense.Update());
            };
            return sync;
        });
        d.norms.OwnNormsRoot()->setExpanded(true);
        QTreeWidgetItem *norm = d.Norm(510);
        ASSERT_NE(norm, nullptr);
        norm->setExpanded(true);
        // Row 511 is found before the drop, so the check afterwards shows whether the pane
        // refreshed its text.
        QTreeWidgetItem *row = FindData(d.norms, norm, 511);
        ASSERT_NE(row, nullptr);
        d.DropOnGrid(3, d.NormRecord(510));
        EXPECT_EQ(shown, differences ? 1 : 0);
        if (differences) {
            EXPECT_TRUE(enabled) << "an own norm of a user who may write";
            EXPECT_TRUE(row->text(0).contains(QStringLiteral("11"))) << "the pane shows the prices saved in the norm";
        }
        const pugi::xml_node work = XmlSelectNode(d.f.doc->GetDom()->document_element(), "item[@name='Krāsošana']");
        ASSERT_TRUE(work);
        // The estimate keeps the price 9 that the norm had when it was dropped, even after the
        // dialog saved 11 into the catalogue.
        EXPECT_EQ(XmlAttr(XmlSelectNode(work, "subitem"), "price"), "9");
    }
}

TEST(EstimateDrop, AFavouriteIsCopiedIn)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    // Favourites come from a separate XML document, not from a pane.
    XmlDocPtr favourites = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(favourites.get(), "<root><item id=\"4\" type=\"0\" name=\"Izlase\" amount=\"2\">"
                                             "<subitem id=\"41\" type=\"32\" name=\"Alga\" count=\"1\" price=\"3\"/>"
                                             "</item></root>"));
    // No source widget and an empty index; SetNode supplies the document and the node to copy
    // instead.
    CDragDropItem record(DragSourceFavourites, nullptr, QModelIndex());
    record.SetNode(favourites, favourites->document_element().first_child());
    d.DropOnGrid(0, record);
    QTreeWidgetItem *row = d.f.Tree()->topLevelItem(d.f.Tree()->topLevelItemCount() - 1);
    const pugi::xml_node copy = d.f.doc->GetItemById(int(d.f.Tree()->GetItemData(row)));
    EXPECT_EQ(XmlAttr(copy, "name"), "Izlase");
    // The estimate already holds a work with id 4, so the copy must take another id and leave work
    // 4 as it was.
    EXPECT_NE(XmlAttr(copy, "id"), "4") << "the estimate's own work 4 keeps its id";
    EXPECT_EQ(XmlAttr(d.f.doc->GetItemById(4), "name"), "Darbs D");
    EXPECT_EQ(d.History().GetLastAction(), int(uaDragItems));
}

TEST(EstimateDrop, APriceOntoTheListNeedsASelectedWork)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    // Row 1 is a category; a price dropped on the list while it is selected must change nothing
    // and record no step.
    d.f.Select({1});
    const std::string before = d.f.Saved();
    const int steps = d.History().GetCurrent();
    d.DropOnList(d.PriceRecord(211));
    EXPECT_EQ(d.f.Saved(), before) << "a category takes no cost record";
    EXPECT_EQ(d.History().GetCurrent(), steps);

    d.f.Select({3});
    ASSERT_TRUE(d.List()->isVisible());
    const int counted = FeatureCount(800);
    d.DropOnList(d.PriceRecord(211));
    EXPECT_EQ(FeatureCount(800), counted + 1);
    // The new record points to resource 211 through id_db_exp, while id_db names the chosen price
    // row.
    const pugi::xml_node rec = XmlSelectNode(d.f.doc->GetItemById(3), "subitem[@id_db_exp='211']");
    ASSERT_TRUE(rec);
    EXPECT_EQ(AttrNames(rec), "id name id_db_exp type code unit id_db price price_group order count");
    EXPECT_EQ(XmlAttr(rec, "name"), "Betons C25");
    // Of prices 85 and 90, the one marked last_selected gives price 90, id_db 2112 and price_group
    // 2.
    EXPECT_EQ(XmlAttr(rec, "price"), "90") << "the last selected price";
    EXPECT_EQ(XmlAttr(rec, "id_db"), "2112");
    EXPECT_EQ(XmlAttr(rec, "count"), "1");
    // Work 3 already has one record at order 0, so the new one takes order 1 and the list shows
    // two rows.
    EXPECT_EQ(XmlAttr(rec, "order"), "1") << "after the materials record";
    EXPECT_EQ(d.List()->GetItemCount(), 2);
    EXPECT_EQ(d.History().GetCurrent(), steps + 1);
    EXPECT_EQ(d.History().GetLastAction(), int(uaDragItems));
    ExpectCacheMatchesDom(*d.f.doc);
}

TEST(EstimateDrop, APriceOntoTheGridMakesOneWorkNamedAfterItsSection)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    const int before = d.f.doc->GetNodeCacheCount();
    // Price 220 sits directly in section 200 rather than in a complex subsection, so a grid drop
    // wraps it in a new work.
    d.DropOnGrid(0, d.PriceRecord(220));
    QTreeWidgetItem *row = d.f.Tree()->topLevelItem(d.f.Tree()->topLevelItemCount() - 1);
    const pugi::xml_node work = d.f.doc->GetItemById(int(d.f.Tree()->GetItemData(row)));
    ASSERT_TRUE(work);
    EXPECT_EQ(XmlAttr(work, "name"), "Materiāli");
    EXPECT_EQ(XmlAttr(work, "type"), "0");
    EXPECT_EQ(XmlAttr(work, "amount"), "1");
    EXPECT_EQ(XmlAttr(XmlSelectNode(work, "subitem"), "name"), "Dēlis");
    // The work takes the section's name, type 0 and amount 1; the section itself is not copied
    // into the document as another item.
    EXPECT_EQ(XmlSelectNodes(d.f.doc->GetDom()->document_element(), "//item[@name='Materiāli']").size(), 1u);
    // The node cache grows by exactly two: the work and its one record.
    EXPECT_EQ(d.f.doc->GetNodeCacheCount(), before + 2) << "one work, one record";
    ExpectCacheMatchesDom(*d.f.doc);
    EXPECT_EQ(d.History().GetLastAction(), int(uaDragItems));
}

TEST(EstimateDrop, ComplexSectionsGiveClassifierAttributes)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    d.f.Select({4});
    // Resource 311 of complex section 300 brings subitem_aux, and its unit and unit_id come out as
    // clx_unit and clx_unit_id.
    d.DropOnList(d.PriceRecord(311));
    pugi::xml_node rec = XmlSelectNode(d.f.doc->GetItemById(4), "subitem[@id_db_exp='311']");
    ASSERT_TRUE(rec);
    EXPECT_EQ(XmlAttr(rec, "subitem_aux"), "1");
    EXPECT_EQ(XmlAttr(rec, "clx_norm"), "1");
    // The price is written as an expression of the amount 12.5 and n.
    EXPECT_EQ(XmlAttr(rec, "price_ex"), "12.5*n");
    EXPECT_EQ(XmlAttr(rec, "clx_unit"), "h");
    EXPECT_EQ(XmlAttr(rec, "clx_unit_id"), "503");

    // Whole complex sections dropped onto the list: each expected price is the mean of the
    // section's two prices, (10+20)/2 = 15 and (1+3)/2 = 2. Units that differ only in case ("h",
    // "H") give "h"; "h" with "m2" gives an empty unit.
    const struct
    {
        int section;
        const char *price, *unit;
    } sections[] = {{400, "15", "h"}, {420, "2", ""}};
    for (const auto &s : sections) {
        // Each section's record is found by id_db_exp equal to the section's id, which clx_cat_id
        // repeats.
        d.DropOnList(d.PriceRecord(s.section));
        rec = XmlSelectNode(d.f.doc->GetItemById(4),
                            QStringLiteral("subitem[@id_db_exp='%1']").arg(s.section).toUtf8().constData());
        ASSERT_TRUE(rec) << s.section;
        EXPECT_EQ(XmlAttr(rec, "price"), s.price);
        EXPECT_EQ(XmlAttr(rec, "unit", QStringLiteral("-")), s.unit);
        EXPECT_EQ(XmlAttr(rec, "clx_cat_id"), QString::number(s.section));
        EXPECT_EQ(XmlAttr(rec, "count"), "1");
    }
    // A complex section makes no work on the grid.
    const int rows = d.f.Tree()->topLevelItemCount();
    // A complex section dropped onto the grid adds no row.
    d.DropOnGrid(0, d.PriceRecord(400));
    EXPECT_EQ(d.f.Tree()->topLevelItemCount(), rows);
}

TEST(NormsDrop, AWorkBecomesANormAfterTheTarget)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    // A second target registered on the norms pane, so drops onto that pane are handled there.
    CTreeDropTarget target;
    target.Register(&d.norms);
    QTreeWidgetItem *own = d.norms.OwnNormsRoot();
    own->setExpanded(true);
    QTreeWidgetItem *norm = d.Norm(520);
    ASSERT_NE(norm, nullptr);
    // Grid row 2 dropped onto own norm 520, which sits at index 1, becomes a new own norm at index
    // 2.
    const CDragDropItem record(DragSourceTree, d.f.Tree(), d.f.Tree()->IndexOf(d.f.Row(2)));
    QDropEvent event(QPointF(d.norms.visualItemRect(norm).center()), Qt::CopyAction | Qt::MoveAction, &record,
                     Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject &>(target).eventFilter(d.norms.viewport(), &event);
    ASSERT_EQ(own->childCount(), 4);
    EXPECT_TRUE(own->child(2)->text(0).contains(QStringLiteral("Darbs B"))) << own->child(2)->text(0).toStdString();
    CCatalogCursor cursor(d.env.Main());
    ASSERT_TRUE(cursor.Query(CatalogOwnNorms, QueryById, int(d.norms.GetItemData(own->child(2)))) && !cursor.IsEof());
    QString order;
    cursor.GetField("order", order);
    // The catalogue row stores order 2, matching the pane position.
    EXPECT_EQ(order, "2");
}

TEST(NormsDrop, ANormDraggedOntoItselfIsRefused)
{
    DropFixture d;
    ASSERT_TRUE(d.loaded);
    d.norms.OwnNormsRoot()->setExpanded(true);
    QTreeWidgetItem *norm = d.Norm(520);
    ASSERT_NE(norm, nullptr);
    const CDragDropItem record(DragSourceNorms, &d.norms, d.norms.IndexOf(norm));
    // DropOnNorms is called directly; the point is mapped from the viewport to the pane's
    // coordinates.
    CTreeDropTarget::DropOnNorms(&d.norms, record, DropEffectMove,
                                 d.norms.viewport()->mapTo(&d.norms, d.norms.visualItemRect(norm).center()));
    // Dropping norm 520 onto itself shows exactly one message, text 4202.
    ASSERT_EQ(d.f.messages.Count(), 1);
    EXPECT_EQ(d.f.messages.LastText(), LoadString(4202));

    // Onto a later norm: right after it, the orders closed.
    QTreeWidgetItem *first = d.Norm(510);
    // Norm 510 moved onto 530 goes right after it, and the pane keeps three own norms.
    const CDragDropItem moving(DragSourceNorms, &d.norms, d.norms.IndexOf(first));
    CTreeDropTarget::DropOnNorms(&d.norms, moving, DropEffectMove,
                                 d.norms.viewport()->mapTo(&d.norms, d.norms.visualItemRect(d.Norm(530)).center()));
    QTreeWidgetItem *own = d.norms.OwnNormsRoot();
    ASSERT_EQ(own->childCount(), 3);
    EXPECT_EQ(d.norms.GetItemData(own->child(2)), 510);
    CCatalogCursor cursor(d.env.Main());
    std::string orders;
    // Orders are read in the new pane order, 520, 530 and 510, and must read 0, 1 and 2.
    for (int id : {520, 530, 510}) {
        QString order;
        ASSERT_TRUE(cursor.Query(CatalogOwnNorms, QueryById, id) && !cursor.IsEof());
        cursor.GetField("order", order);
        orders += order.toStdString() + " ";
    }
    EXPECT_EQ(orders, "0 1 2 ") << "contiguous again";
}

// The program's own catalogue and sample estimate: a norm dropped onto a
// work, a price onto the new work's cost records, both undone.
TEST(SampleDrop, NormAndPriceDroppedThenUndone)
{
    // Uses the program's own settings with a Latvian interface instead of the test catalogue; the
    // sources are removed at scope exit.
    CSettingsTestEnv env;
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    g_Settings.SetUiLanguage(kLcidLatvian);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    struct Cleanup
    {
        ~Cleanup() { g_Settings.RemoveAllSources(); }
    } cleanup;
    CTreeDropTarget::RegisterDropHandlers();
    CViewEditFixture f(OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv"))));
    CTreeDropTarget target;
    target.Register(f.view);
    // Keeps digits, dots and commas from row 1, column 1 of the info list and turns commas into
    // dots, so "10 593,33" becomes "10593.33".
    const auto total = [&] {
        QString text = FindControl<CStyledListCtrl>(f.view, kIdcInfoList)->GetItemText(1, 1);
        return text.remove(QRegularExpression(QStringLiteral("[^0-9.,]"))).replace(QLatin1Char(','), QLatin1Char('.'));
    };
    ASSERT_TRUE(total().startsWith(QStringLiteral("10593.33"))) << total().toStdString();
    const std::string before = f.Saved();

    CTreeNormativi norms;
    norms.resize(320, 480);
    norms.FillTree();
    // The norm is searched by text prefix in the second top-level section.
    QTreeWidgetItem *section = norms.topLevelItem(1);
    section->setExpanded(true);
    QTreeWidgetItem *norm = nullptr;
    for (int i = 0; i < section->childCount() && !norm; ++i)
        if (section->child(i)->text(0).startsWith(QStringLiteral("02-001; LBN 02-001")))
            norm = section->child(i);
    ASSERT_NE(norm, nullptr);
    QWidget *grid = f.Tree()->viewport();
    QTreeWidgetItem *work = f.Row(1174306011);
    ASSERT_NE(work, nullptr);
    // Scrolling brings the work into the viewport, so the centre of its rectangle is a valid drop
    // point.
    f.Tree()->scrollToItem(work);
    const CDragDropItem normRecord(DragSourceNorms, &norms, norms.IndexOf(norm));
    QDropEvent normDrop(QPointF(f.Tree()->visualItemRect(work).center()), Qt::CopyAction | Qt::MoveAction, &normRecord,
                        Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject &>(target).eventFilter(grid, &normDrop);
    // The added norm becomes the current node and arrives with five records.
    const pugi::xml_node added = f.view->GetCurrentNode();
    ASSERT_TRUE(added);
    EXPECT_TRUE(XmlAttr(added, "name").contains(QStringLiteral("Pamatu betonēšana")));
    EXPECT_EQ(XmlSelectNodes(added, "subitem").size(), 5u);
    const QString afterNorm = total();
    EXPECT_NE(afterNorm, QStringLiteral("10593.33")) << "the norm adds its costs";

    // A price of the pane: the first resource with a price row.
    CTreePrices prices;
    prices.resize(320, 480);
    prices.FillRoots();
    QTreeWidgetItem *materials = prices.GetKindRoot(64, false);
    materials->setExpanded(true);
    QTreeWidgetItem *resource = nullptr;
    // Depth-first search for the first item of kind 102 or 202 that has child rows, expanding each
    // other branch before descending into it.
    std::function<void(QTreeWidgetItem *)> seek = [&](QTreeWidgetItem *item) {
        for (int i = 0; i < item->childCount() && !resource; ++i) {
            QTreeWidgetItem *child = item->child(i);
            const int kind = GetTreeItemKind(prices.IndexOf(child));
            if ((kind == 102 || kind == 202) && child->childCount() > 0)
                resource = child;
            else if (child->childCount() > 0) {
                child->setExpanded(true);
                seek(child);
            }
        }
    };
    seek(materials);
    ASSERT_NE(resource, nullptr);
    // The list's blank area receives the price, so it goes to the current work, the norm just
    // added.
    const CDragDropItem priceRecord(DragSourcePrices, &prices, prices.IndexOf(resource));
    CListCtrlEx *list = f.view->GetCostRecords()->GetList();
    ASSERT_TRUE(list->isVisible());
    const int records = list->GetItemCount();
    QDropEvent priceDrop(QPointF(20, list->viewport()->height() - 4), Qt::CopyAction | Qt::MoveAction, &priceRecord,
                         Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject &>(target).eventFilter(list->viewport(), &priceDrop);
    EXPECT_EQ(list->GetItemCount(), records + 1);
    EXPECT_EQ(XmlSelectNodes(added, "subitem").size(), 6u);
    EXPECT_NE(total(), afterNorm) << "the price adds its cost";
    SaveScreenshot(f.view, QStringLiteral("estimate_after_drops"));

    // Undoing the two steps must restore both the saved text and the total.
    ASSERT_TRUE(f.view->UndoRedo(true, 2));
    EXPECT_EQ(f.Saved(), before);
    EXPECT_TRUE(total().startsWith(QStringLiteral("10593.33"))) << total().toStdString();
}

} // namespace
