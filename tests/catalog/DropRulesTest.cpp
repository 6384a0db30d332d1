/*
 * Checks the catalogue's drop and menu rules as tables. Each row sets the inputs a tree would
 * gather during a drag or a right-click, and the test compares the rule function's effect, page,
 * expansion or menu flags with the expected values. The functions take plain values, so the tables
 * run without widgets. `DropRefusal` is the exception: it needs real model indices, so it gets a
 * small item model. The file also fixes the byte layout of the copy-paste block, and checks that a
 * drag record is found only in this process and only while its source still exists.
 */
#include "catalog/DropRules.h"
#include "catalog/DragDropItem.h"
#include "catalog/NormsCatalog.h"
#include "platform/StringIds.h"

#include "core/CopyPasteBlock.h"
#include <QStandardItemModel>

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Short aliases keep each table row on one line. The expected effect is compared as an int with
// what the rule function returns.
constexpr int N = DropEffectNone, C = DropEffectCopy, M = DropEffectMove;

// Each row is one drop state of the price dialog. `mode` goes to `netUserMode`; the rows with mode
// 1 or 3 expect `N` whatever the target is.
TEST(DropRules, PricesDialogTable)
{
    struct Row
    {
        int mode;
        bool hasTarget, below;
        int targetKind, targetPage, draggedPage;
        // `kind64` feeds `kind64View`. On a complex target it decides resource drags:
        // `{0,…,204,PricePageComplex,PricePageResource,false,true}` is refused, while the same row
        // with `kind64` false moves.
        bool hasSubComplex, kind64;
        int effect;
    };
    const Row rows[] = {
        // read-only users never drop
        {1, true, false, 101, PricePageSection, PricePageResource, false, true, N},
        {3, true, false, 101, PricePageSection, PricePageResource, false, true, N},
        // no item: only below the last one
        {0, false, true, -1, PricePageNone, PricePageResource, false, true, M},
        {0, false, false, -1, PricePageNone, PricePageResource, false, true, N},
        // provider data
        {0, true, false, 201, PricePageSection, PricePageResource, false, true, N},
        {0, true, false, 202, PricePageResource, PricePageResource, false, true, N},
        {0, true, false, 205, PricePageComplex, PricePageResource, false, true, N},
        {2, true, false, 206, PricePageSection, PricePageResource, false, true, N},
        // section pages
        {0, true, false, 101, PricePageSection, PricePageResource, false, true, M},
        {0, true, false, 101, PricePageSection, PricePageSubComplex, false, true, N},
        {0, true, false, 101, PricePageSection, PricePageSubComplex, false, false, M},
        // complex, kind-64 view
        {0, true, false, 204, PricePageComplex, PricePageSubComplex, false, true, M},
        {0, true, false, 204, PricePageComplex, PricePageComplex, false, true, M},
        {0, true, false, 204, PricePageComplex, PricePageComplex, true, true, N},
        {0, true, false, 204, PricePageComplex, PricePageNone, false, true, M},
        {0, true, false, 204, PricePageComplex, PricePageResource, false, true, N},
        {0, true, false, 204, PricePageComplex, PricePageSection, false, true, N},
        // complex, other views
        {0, true, false, 204, PricePageComplex, PricePageResource, false, false, M},
        {0, true, false, 204, PricePageComplex, PricePageSubResource, false, false, M},
        {0, true, false, 204, PricePageComplex, PricePageSection, false, false, N},
        // sub-complex
        {0, true, false, 204, PricePageSubComplex, PricePageResource, false, true, M},
        {0, true, false, 204, PricePageSubComplex, PricePageResource, false, false, N},
        // resource targets never
        {0, true, false, 102, PricePageResource, PricePageResource, false, true, N},
        {0, true, false, 102, PricePageSubResource, PricePageResource, false, true, N},
    };
    for (const Row &r : rows) {
        PricesDropInput in;
        in.netUserMode = r.mode;
        in.hasTarget = r.hasTarget;
        in.belowLastItem = r.below;
        in.targetKind = r.targetKind;
        in.targetPage = r.targetPage;
        in.draggedPage = r.draggedPage;
        in.draggedHasSubComplex = r.hasSubComplex;
        in.kind64View = r.kind64;
        // `std::hex` stays set on the stream for the rest of the message, so both the target page
        // and the dragged page print in hex.
        EXPECT_EQ(PricesDropEffect(in), r.effect) << "mode " << r.mode << " kind " << r.targetKind << " page "
                                                  << std::hex << r.targetPage << " dragged " << r.draggedPage;
    }
}

// `PricesItemPage` turns a user mode, an item kind and its parent's kind into the page the dialog
// shows. Kind 102 gives a resource page under 101 but a sub-resource page under 204. Modes 1 and 3
// give `PricePageNone` for the resource and section rows, yet keep the complex and sub-resource
// pages. Kind -1 gives `PricePageNone`.
TEST(DropRules, PricesItemPage)
{
    struct Row
    {
        // Kind -1 stands for "no item" in the rows, as in the `PricePageNone` row.
        int mode, kind, parentKind, page;
    };
    const Row rows[] = {
        {0, -1, -1, PricePageNone},         {0, 102, 101, PricePageResource},    {0, 202, 201, PricePageResource},
        {0, 101, -1, PricePageSection},     {0, 206, -1, PricePageSection},      {0, 204, 101, PricePageComplex},
        {0, 205, 204, PricePageSubComplex}, {0, 102, 204, PricePageSubResource}, {1, 102, 101, PricePageNone},
        {3, 101, -1, PricePageNone},        {1, 204, -1, PricePageComplex},      {3, 102, 205, PricePageSubResource},
    };
    for (const Row &r : rows)
        EXPECT_EQ(PricesItemPage(r.mode, r.kind, r.parentKind), r.page) << r.mode << " " << r.kind;
}

// Each row also expects `autoExpand`. Hovering may expand the tree even where the drop is refused,
// as in the mode-1 row on root 101. Expansion is off only for the root-202 rows and for mode 2
// with no item.
TEST(DropRules, NormsPaneMatrix)
{
    struct Row
    {
        int sourceKind, root, group, mode;
        bool fromOwn;
        int effect;
        bool expand;
    };
    const Row rows[] = {
        // provider roots and read-only users refuse
        {1, 202, 0, 0, false, N, false},
        {0, 202, 1, 0, false, N, false},
        {1, 101, 1, 1, true, N, true},
        // own norms: any record or the root itself
        {1, 101, 0, 2, true, M, true},
        {1, 101, 1, 3, true, M, true},
        {1, 101, 2, 2, true, M, true},
        {1, 101, 101, 2, true, M, true},
        {0, 101, 1, 2, false, C, true},
        {2, 101, 0, 3, false, C, true},
        {1, 101, -1, 0, true, N, true},
        // a user's pane drag must start below "Mani normatīvi"
        {1, 101, 1, 2, false, N, true},
        {1, 101, 1, 0, false, M, true},
        // no item: the administrator only
        {1, -1, -1, 0, false, M, true},
        {0, -1, -1, 2, false, N, false},
        // main catalogue: the administrator onto a section
        {1, 1, 1, 0, false, M, true},
        {1, 1, 0, 0, false, N, true},
        {0, 1, 1, 2, false, N, true},
        {0, 0, 0, 3, false, N, true},
    };
    for (const Row &r : rows) {
        NormsDropInput in;
        in.sourceKind = r.sourceKind;
        in.rootGroup = r.root;
        in.itemGroup = r.group;
        in.netUserMode = r.mode;
        in.dragFromOwnNorms = r.fromOwn;
        const NormsDropResult result = NormsDropEffect(in);
        // As an example, `{1,101,1,2,false}` is refused, while `{1,101,1,0,false}` moves. The same
        // drag from outside the user's own norms depends on the mode alone.
        EXPECT_EQ(result.effect, r.effect) << "kind " << r.sourceKind << " root " << r.root << " group " << r.group
                                           << " mode " << r.mode << " own " << r.fromOwn;
        EXPECT_EQ(result.autoExpand, r.expand) << "root " << r.root << " group " << r.group;
    }
}

// `sourceKind` 3 with dragged kind 202 drops onto a grid item or onto a visible list. With `ctrl`,
// the drop copies instead of moving. A drag into an inactive view copies even without Ctrl.
TEST(DropRules, EstimateRules)
{
    struct Row
    {
        int sourceKind, draggedKind;
        bool onItem, below, listVisible, onList, active, ctrl;
        int effect;
    };
    const Row rows[] = {
        // a price: over the grid, or over a visible list
        {3, 202, true, false, false, false, true, false, M},
        {3, 202, false, true, true, false, true, true, C},
        {3, 202, false, false, true, true, true, false, M},
        {3, 202, false, false, false, true, true, false, N},
        {3, 202, false, false, true, false, true, false, N},
        // a complex section only over the list
        {3, 204, true, false, true, false, true, false, N},
        {3, 205, true, false, true, true, true, false, M},
        {3, 204, true, false, false, true, true, false, N},
        // other kinds: over the grid; between views always a copy
        {1, -1, true, false, false, false, true, false, M},
        {0, -1, true, false, false, false, true, true, C},
        {0, -1, false, true, false, false, false, false, C},
        {2, -1, false, false, true, true, true, false, N},
    };
    for (const Row &r : rows) {
        EstimateDropInput in;
        in.sourceKind = r.sourceKind;
        in.draggedKind = r.draggedKind;
        in.onGridItem = r.onItem;
        in.belowLastGridItem = r.below;
        in.listVisible = r.listVisible;
        in.onListRowOrEmpty = r.onList;
        in.activeView = r.active;
        in.ctrl = r.ctrl;
        EXPECT_EQ(EstimateDropEffect(in), r.effect)
            << "kind " << r.sourceKind << " dragged " << r.draggedKind << " item " << r.onItem << " list " << r.onList;
    }
    // The price pane takes no inputs and answers no drop at all.
    EXPECT_EQ(PricePaneDropEffect(), N);
}

// Builds a tree a→b→c with d beside a, plus a second model holding x. `DropRefusal` returns the
// string id of the reason for a refusal, or 0 when the drop is allowed.
TEST(DropRules, CanDropHere)
{
    QStandardItemModel model;
    auto *a = new QStandardItem(QStringLiteral("a"));
    auto *b = new QStandardItem(QStringLiteral("b"));
    auto *c = new QStandardItem(QStringLiteral("c"));
    auto *d = new QStandardItem(QStringLiteral("d"));
    model.appendRow(a);
    model.appendRow(d);
    a->appendRow(b);
    b->appendRow(c);
    QStandardItemModel other;
    auto *x = new QStandardItem(QStringLiteral("x"));
    other.appendRow(x);

    // The first index is the dragged item and the second is the target, as the subtree rows show:
    // dragging a onto its grandchild c is refused.
    EXPECT_EQ(DropRefusal(M, b->index(), b->index()), kIdsDropOntoItself);
    EXPECT_EQ(DropRefusal(C, b->index(), b->index()), kIdsDropOntoItself);
    // A move onto the item's own parent would change nothing, so only the move is refused. The
    // copy on the next line is allowed.
    EXPECT_EQ(DropRefusal(M, b->index(), a->index()), kIdsDropMoveOntoParent);
    EXPECT_EQ(DropRefusal(C, b->index(), a->index()), 0u);
    EXPECT_EQ(DropRefusal(M, a->index(), c->index()), kIdsDropIntoSubtree);
    EXPECT_EQ(DropRefusal(C, a->index(), c->index()), kIdsDropIntoSubtree);
    EXPECT_EQ(DropRefusal(M, b->index(), d->index()), 0u);
    // An invalid target index, meaning empty space, is never refused.
    EXPECT_EQ(DropRefusal(M, c->index(), QModelIndex()), 0u);
    // Across trees the handles never meet.
    EXPECT_EQ(DropRefusal(M, a->index(), x->index()), 0u);
}

// `NormsMenuFor` gives the six context-menu flags for a mode, a root group and an item group.
// `clip` goes in last. Every row with `clip` false expects `paste` off, but `clip` true alone does
// not turn paste on.
TEST(NormsRules, MenuMatrix)
{
    struct Row
    {
        int mode, root, group;
        bool clip;
        // new section, new subsection, rename/delete, moves, copy, paste
        bool s, sub, rd, mv, cp, ps;
    };
    const Row rows[] = {
        {0, 1, -1, true, false, false, false, false, false, false}, // a resource row
        {1, 101, 1, true, false, false, false, false, false, false},
        {0, 202, 202, true, true, false, false, false, false, false}, // the provider root
        {2, 202, 202, true, false, false, false, false, false, false},
        {0, 202, 0, true, false, false, false, false, true, false},
        {0, 202, 1, true, false, false, false, false, false, false},
        {0, 101, 101, true, true, true, false, false, false, true},
        {2, 101, 101, false, false, true, false, false, false, false},
        {2, 101, 1, true, true, true, true, true, true, true},
        {3, 101, 0, false, true, false, true, true, true, false},
        {2, 101, 2, true, true, false, true, true, true, true},
        {0, 1, 1, true, true, true, true, true, true, true},
        {0, 1, 0, false, true, false, true, true, true, false},
        {2, 1, 1, true, false, false, false, false, true, false},
        {3, 0, 0, true, false, false, false, false, true, false},
    };
    for (const Row &r : rows) {
        const NormsMenuState s = NormsMenuFor(r.mode, r.root, r.group, r.clip);
        const auto row = QStringLiteral("mode %1 root %2 group %3").arg(r.mode).arg(r.root).arg(r.group);
        EXPECT_EQ(s.newSection, r.s) << qPrintable(row);
        EXPECT_EQ(s.newSubsection, r.sub) << qPrintable(row);
        EXPECT_EQ(s.renameDelete, r.rd) << qPrintable(row);
        EXPECT_EQ(s.moves, r.mv) << qPrintable(row);
        EXPECT_EQ(s.copy, r.cp) << qPrintable(row);
        EXPECT_EQ(s.paste, r.ps) << qPrintable(row);
    }
}

// `CanChangeNormsItem` refuses mode 1, root 202, an item group equal to its root, and group -1.
TEST(NormsRules, PermissionAndLabels)
{
    EXPECT_TRUE(CanChangeNormsItem(2, 101, 0));
    EXPECT_TRUE(CanChangeNormsItem(0, 1, 1));
    EXPECT_FALSE(CanChangeNormsItem(2, 1, 1));
    EXPECT_FALSE(CanChangeNormsItem(1, 101, 0));
    EXPECT_FALSE(CanChangeNormsItem(0, 202, 0));
    EXPECT_FALSE(CanChangeNormsItem(0, 101, 101));
    EXPECT_FALSE(CanChangeNormsItem(0, 101, -1));

    struct Row
    {
        const char *price, *count, *unit, *label;
    };
    // The label adds a parenthesis only when something is given. The price carries the currency, "
    // | " separates it from the count and unit, and the count and unit are joined by a space.
    const Row rows[] = {
        {"", "", "", "Krāsa"},
        {"6.4", "", "", "Krāsa (6.4 EUR)"},
        {"6.4", "0.25", "", "Krāsa (6.4 EUR | 0.25)"},
        {"6.4", "0.25", "l", "Krāsa (6.4 EUR | 0.25 l)"},
        {"6.4", "", "l", "Krāsa (6.4 EUR | l)"},
        {"", "0.25", "l", "Krāsa (0.25 l)"},
        {"", "", "l", "Krāsa (l)"},
        {"", "0.25", "", "Krāsa (0.25)"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FormatResourceLabel(QStringLiteral("Krāsa"), QString::fromUtf8(r.price), QStringLiteral("EUR"),
                                      QString::fromUtf8(r.count), QString::fromUtf8(r.unit)),
                  QString::fromUtf8(r.label));
}

// The block is a 12-byte header, then the UTF-16 text, then a 2-byte zero. For this input the
// whole text is 51 characters, so the size word is 104 and the block is 116 bytes.
TEST(NormsRules, CopyPasteBlock)
{
    const QString xml = QStringLiteral("<item name=\"Ā\"/>");
    const QByteArray block = MakeCopyPasteBlock(xml);
    const QString whole = QStringLiteral("<copy_paste_data>") + xml + QStringLiteral("</copy_paste_data>");
    // The third word is the text's size in bytes with its zero, as every
    // reader of the block takes it.
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 8), 2 * whole.size() + 2);
    EXPECT_EQ(block.size(), 2 * whole.size() + 14);
    QString text;
    int count = 0;
    // The item reader also counts the `item` elements: one here.
    ASSERT_TRUE(ReadItemsCopyPasteBlock(block, &text, &count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(ReadCopyPasteBlock(block, text));
    EXPECT_EQ(text, whole);
    QByteArray wrongId = block;
    // A block whose first byte differs is not read.
    wrongId[0] = 1;
    EXPECT_FALSE(ReadCopyPasteBlock(wrongId, text));
    // A block cut short at 20 bytes is refused rather than read partly.
    EXPECT_FALSE(ReadCopyPasteBlock(block.left(20), text));
    // A zero character inside the text ends what is read.
    QByteArray inner = block;
    // Offset 12 + 2·5 is the sixth UTF-16 unit of the text, so zeroing both of its bytes leaves
    // five characters.
    inner[12 + 2 * 5] = 0;
    inner[12 + 2 * 5 + 1] = 0;
    ASSERT_TRUE(ReadCopyPasteBlock(inner, text));
    EXPECT_EQ(text, whole.left(5));
}

// `FromMime` hands back the record only when the `QMimeData` really is a `CDragDropItem` from this
// process. Matching the format string is not enough.
TEST(DragRecord, LivesOnlyInThisProcess)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("a")));
    auto tree = std::make_unique<QObject>();
    CDragDropItem record(DragSourceNorms, tree.get(), model.index(0, 0));
    EXPECT_EQ(CDragDropItem::FromMime(&record), &record);
    EXPECT_TRUE(record.hasFormat(CDragDropItem::MimeType()));
    EXPECT_FALSE(record.text().isEmpty());

    // Another process's data with the same format carries no record.
    QMimeData foreign;
    foreign.setData(CDragDropItem::MimeType(), QByteArray(20, '\0'));
    EXPECT_EQ(CDragDropItem::FromMime(&foreign), nullptr);

    // A record whose source went away is never followed.
    tree.reset();
    // Either destroying the source object or removing the row behind the record's index makes
    // `FromMime` return null.
    EXPECT_EQ(CDragDropItem::FromMime(&record), nullptr);
    CDragDropItem other(DragSourceNorms, nullptr, model.index(0, 0));
    model.removeRow(0);
    EXPECT_EQ(CDragDropItem::FromMime(&other), nullptr);
}

} // namespace
