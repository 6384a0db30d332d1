/*
 * Tests hover timing, the tree drop target and the start of a catalogue drag. A fake clock makes
 * the 2-second expansion and 1-second scroll delays run in steps instead of real waits. Most tests
 * call `OnDragEnter`/`OnDragOver` directly with points in the pane's coordinates. One test builds
 * real Qt drag events and hands them to the target's event filter on the viewport. `PaneFixture`
 * supplies a norms pane, long enough to scroll, with the target registered on it.
 */
#include "catalog/HoverFeedback.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "catalog/gui/TreePrices.h"
#include "core/TreeItemKinds.h"
#include "platform/DocumentNotifier.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Drag events reach widgets only from the platform's drag loop, so they
// are handed to the target's filter as the loop would.
bool Deliver(CTreeDropTarget &target, QWidget *widget, QEvent *event)
{
    // The call goes through the `QObject` base, where `eventFilter` is public. Virtual dispatch
    // still reaches the target's override.
    return static_cast<QObject &>(target).eventFilter(widget, event);
}

// `Get` returns a lambda that captures `this`, so the clock must outlive whatever it is given to.
// Tests move time by assigning `now` directly.
struct FakeClock
{
    qint64 now = 100000;
    CHoverFeedback::Clock Get()
    {
        return [this] { return now; };
    }
};

// Expansion needs more than 2000 ms on the same point: 2000 gives no expansion, 2100 does. A false
// third argument suppresses it. Edge scrolling needs more than 1000 ms.
TEST(HoverFeedback, ExpandsAfterTwoSecondsAndScrollsAfterOne)
{
    FakeClock clock;
    CHoverFeedback hover(clock.Get());
    const QPoint p(10, 10);
    // The first call for a point reports `moved` and starts its timer.
    EXPECT_TRUE(hover.Over(p, true, true, CHoverFeedback::EdgeNone).moved);
    clock.now += 2000;
    EXPECT_FALSE(hover.Over(p, true, true, CHoverFeedback::EdgeNone).expand);
    clock.now += 100;
    EXPECT_TRUE(hover.Over(p, true, true, CHoverFeedback::EdgeNone).expand);
    EXPECT_FALSE(hover.Over(p, true, false, CHoverFeedback::EdgeNone).expand) << "no automatic expansion";

    // A moved pointer restarts the clock.
    EXPECT_TRUE(hover.Over(p + QPoint(1, 0), true, true, CHoverFeedback::EdgeAbove).moved);
    clock.now += 1000;
    EXPECT_EQ(hover.Over(p + QPoint(1, 0), false, true, CHoverFeedback::EdgeAbove).scroll, 0);
    clock.now += 100;
    EXPECT_EQ(hover.Over(p + QPoint(1, 0), false, true, CHoverFeedback::EdgeAbove).scroll, -1);
    clock.now += 10;
    // Once past the delay, each further call scrolls at once: 10 ms later it scrolls again, +1 for
    // the bottom edge.
    EXPECT_EQ(hover.Over(p + QPoint(1, 0), false, true, CHoverFeedback::EdgeBelow).scroll, 1) << "repeats";
}

// The pane with a collapsed section of many norms under "Mani normatīvi".
struct PaneFixture
{
    // Members are initialised in declaration order, so `clock` exists before `target` captures it.
    FakeClock clock;
    CTreeNormativi pane;
    CTreeDropTarget target{clock.Get()};
    QTreeWidgetItem *own = nullptr;
    QTreeWidgetItem *section = nullptr;

    // Forty norms directly under the expanded "Mani normatīvi" overflow the 240×120 pane, so it
    // can scroll. The section with its three norms stays collapsed.
    PaneFixture()
    {
        pane.resize(240, 120);
        own = pane.InsertItem(QStringLiteral("Mani normatīvi"), 24, 24);
        section = pane.InsertItem(QStringLiteral("Sadaļa"), 16, 16, own);
        pane.SetItemData(section, 7);
        for (int i = 0; i < 3; ++i)
            pane.SetItemData(pane.InsertItem(QStringLiteral("N%1").arg(i), 0, 0, section), 70 + i);
        for (int i = 0; i < 40; ++i)
            pane.SetItemData(pane.InsertItem(QStringLiteral("M%1").arg(i), 0, 0, own), 100 + i);
        own->setExpanded(true);
        pane.show();
        target.Register(&pane);
    }
    QPoint PointOf(QTreeWidgetItem *item) const
    {
        // `visualItemRect` is in viewport coordinates. It is mapped to the pane because the
        // target's `OnDrag…` calls take pane points.
        return pane.viewport()->mapTo(&pane, pane.visualItemRect(item).center());
    }
};

TEST(TreeDropTarget, HoverOverThePaneWithTheInjectedClock)
{
    PaneFixture f;
    CDragDropItem record(DragSourceFavourites, nullptr, QModelIndex());
    const QPoint onSection = f.PointOf(f.section);
    EXPECT_EQ(f.target.OnDragEnter(&record, Qt::NoModifier, onSection), DropEffectMove);
    EXPECT_EQ(f.target.OnDragOver(&record, Qt::NoModifier, onSection), DropEffectCopy) << "a favourite is copied";
    EXPECT_EQ(f.pane.GetDropHighlight(), f.section);
    f.clock.now += 2000;
    f.target.OnDragOver(&record, Qt::NoModifier, onSection);
    EXPECT_FALSE(f.section->isExpanded());
    f.clock.now += 100;
    f.target.OnDragOver(&record, Qt::NoModifier, onSection);
    EXPECT_TRUE(f.section->isExpanded());

    // Resting at the top edge of a scrolled tree scrolls it up after 1 s.
    QScrollBar *bar = f.pane.verticalScrollBar();
    bar->setValue(bar->maximum());
    const int before = bar->value();
    // Without a scrolled tree the upward scroll below could not be seen.
    ASSERT_GT(before, 0);
    // y = 1 in the viewport lies in the top edge band.
    const QPoint top = f.pane.viewport()->mapTo(&f.pane, QPoint(20, 1));
    f.target.OnDragOver(&record, Qt::NoModifier, top);
    f.clock.now += 1000;
    f.target.OnDragOver(&record, Qt::NoModifier, top);
    EXPECT_EQ(bar->value(), before);
    f.clock.now += 100;
    f.target.OnDragOver(&record, Qt::NoModifier, top);
    EXPECT_LT(bar->value(), before);

    // Leaving clears the drop highlight.
    f.target.OnDragLeave();
    EXPECT_EQ(f.pane.GetDropHighlight(), nullptr);
}

// A mime object that only carries the record's format, without being a record, is not accepted,
// and the target's effect stays `DropEffectNone`.
TEST(TreeDropTarget, DragEventsWithoutARecordGetNone)
{
    PaneFixture f;
    QMimeData plain;
    plain.setText(QStringLiteral("text"));
    plain.setData(CDragDropItem::MimeType(), QByteArray(20, '\0'));
    const QPointF at = f.pane.visualItemRect(f.section).center();
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &plain, Qt::LeftButton, Qt::NoModifier);
    Deliver(f.target, f.pane.viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_EQ(f.target.GetEffect(), DropEffectNone);

    // A record is answered through the same events; a drop without a
    // handler changes nothing and is taken.
    CDragDropItem record(DragSourceFavourites, nullptr, QModelIndex());
    QDragMoveEvent over(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &record, Qt::LeftButton, Qt::NoModifier);
    Deliver(f.target, f.pane.viewport(), &over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    const int count = f.own->childCount();
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &record, Qt::LeftButton, Qt::NoModifier);
    Deliver(f.target, f.pane.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop is accepted but the tree keeps its child count.
    EXPECT_EQ(f.own->childCount(), count);
}

// The highlight follows the pointer over each item, yet every answer is `DropEffectNone`, even
// with Ctrl held.
TEST(TreeDropTarget, PricePaneMovesItsHighlightButRefuses)
{
    FakeClock clock;
    CTreePrices prices;
    prices.resize(200, 100);
    QTreeWidgetItem *a = prices.InsertItem(QStringLiteral("a"), 1, 1);
    QTreeWidgetItem *b = prices.InsertItem(QStringLiteral("b"), 1, 1);
    prices.show();
    CTreeDropTarget target(clock.Get());
    target.Register(&prices);
    CDragDropItem record(DragSourceTree, nullptr, QModelIndex());
    const auto at = [&](QTreeWidgetItem *item) {
        return prices.viewport()->mapTo(&prices, prices.visualItemRect(item).center());
    };
    EXPECT_EQ(target.OnDragOver(&record, Qt::NoModifier, at(a)), DropEffectNone);
    EXPECT_EQ(prices.GetDropHighlight(), a);
    EXPECT_EQ(target.OnDragOver(&record, Qt::ControlModifier, at(b)), DropEffectNone);
    EXPECT_EQ(prices.GetDropHighlight(), b);
}

// The dragged norm is the section's second child. It is refused onto itself and onto its parent
// section, but moves onto a sibling under "Mani normatīvi".
TEST(TreeDropTarget, OwnDragOntoItselfOrItsParentIsRefused)
{
    PaneFixture f;
    f.section->setExpanded(true);
    QTreeWidgetItem *norm = f.section->child(1);
    CDragDropItem record(DragSourceNorms, &f.pane, f.pane.IndexOf(norm));
    EXPECT_EQ(f.target.OnDragOver(&record, Qt::NoModifier, f.PointOf(norm)), DropEffectNone);
    EXPECT_EQ(f.target.OnDragOver(&record, Qt::ControlModifier, f.PointOf(f.section)), DropEffectNone)
        << "the pane's own drags always move";
    EXPECT_EQ(f.target.OnDragOver(&record, Qt::NoModifier, f.PointOf(f.own->child(3))), DropEffectMove);
}

// `SetNode` ties the record to the document through the notifier. Once `domReplaced` is emitted,
// `FromMime` no longer returns the record.
TEST(DragRecord, ReplacedDomMakesTheRecordStale)
{
    CDocumentNotifier notifier;
    XmlDocPtr doc = MakeXmlDoc();
    pugi::xml_node item = doc->append_child("item");
    CDragDropItem record(DragSourceFavourites, nullptr, QModelIndex());
    record.SetNode(doc, item, &notifier);
    EXPECT_EQ(CDragDropItem::FromMime(&record), &record);
    EXPECT_EQ(record.Node(), item);
    emit notifier.domReplaced();
    EXPECT_EQ(CDragDropItem::FromMime(&record), nullptr);
}

// Both calls return 1, but the drag runner runs only for the item that still has its icon: `bare`
// had its icon cleared.
TEST(CatalogDrag, StartsOnlyWithAnImage)
{
    CTreeNormativi pane;
    QTreeWidgetItem *own = pane.InsertItem(QStringLiteral("Mani normatīvi"), 24, 24);
    QTreeWidgetItem *bare = pane.InsertItem(QStringLiteral("x"), 0, 0, own);
    bare->setIcon(0, QIcon());
    int drags = 0;
    int kind = -1;
    SetDragRunner([&](QDrag *drag) {
        ++drags;
        kind = CDragDropItem::FromMime(drag->mimeData())->SourceKind();
        return Qt::IgnoreAction;
    });
    EXPECT_EQ(BeginCatalogDrag(DragSourceNorms, &pane, bare), 1);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(BeginCatalogDrag(DragSourceNorms, &pane, own), 1);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(kind, DragSourceNorms);
    // Restores the default runner for later tests. `EXPECT` failures above do not stop the test,
    // so this line still runs.
    SetDragRunner({});
}

} // namespace

#include "DropTargetTest.moc"
