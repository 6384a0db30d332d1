/*
 * Tests how the view repairs schedule links after a row is moved, how it skips rows that are not
 * scheduled, and whether pasted rows reach the schedule. A fake item keeps its links, offsets and
 * a count of Store calls in plain fields. A fake schedule installs a model factory whose model
 * maps grid rows to fake items by row id and logs every GetItem, MoveItem and Reschedule call; the
 * tests compare that log. Items must be created with Item before Install, which looks up each
 * item's row, and the destructor clears the factory so no later view gets this model.
 */
#include "ViewEditFixture.h"
#include "core/CopyPasteBlock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

// Stands in for a schedule entry: a test sets its links, offsets and flag beforehand and reads
// them, and the Store count, afterwards.
struct CFakeScheduleItem : IScheduleItem
{
    // Set by Install from the grid; it stays null for any item created after Install has run.
    QTreeWidgetItem *row = nullptr;
    bool scheduled = true;
    std::vector<IScheduleItem *> before, after;
    int offset = 0;
    int second = -1;
    // Counts Store calls, so a test can tell which items had their links written back.
    int stored = 0;

    bool IsScheduled() const override { return scheduled; }
    QTreeWidgetItem *GetTreeItem() const override { return row; }
    std::vector<IScheduleItem *> GetPredecessors() const override { return before; }
    std::vector<IScheduleItem *> GetSuccessors() const override { return after; }
    void RemoveLink(IScheduleItem *other) override
    {
        // std::erase drops every occurrence of other, so one call cuts the link in either
        // direction.
        std::erase(before, other);
        std::erase(after, other);
    }
    int GetOffset() const override { return offset; }
    int GetSecondOffset() const override { return second; }
    void SetSecondOffset(int days) override { second = days; }
    bool Store() override
    {
        ++stored;
        return true;
    }
};

// The items by their grid rows; what the view asked of the model is logged.
struct CFakeSchedule
{
    // std::map never moves its elements, so references from Item and pointers kept in before and
    // after stay valid as more ids are added.
    std::map<int, CFakeScheduleItem> items;
    QStringList log;
    CTreeListItemsCtrl *tree = nullptr;

    // operator[] default-constructs an item for an unknown id, so asking for an id is how a test
    // gives that row a schedule entry.
    CFakeScheduleItem &Item(int id) { return items[id]; }
    void Install(CTreeListItemsCtrl *grid)
    {
        tree = grid;
        for (auto &[id, item] : items)
            item.row = grid->FindItem(id);
        // The model keeps a raw pointer back to this fake, so the fake must outlive every model
        // the view creates; the destructor clears the factory for that reason.
        SetScheduleModelFactory([this](CVelmDoc &, CTreeListItemsCtrl &) {
            struct Model : IScheduleModel
            {
                CFakeSchedule *owner;
                IScheduleItem *GetItem(QTreeWidgetItem *row) override
                {
                    // The id comes from the row's item data, and a null row counts as id 0; each
                    // lookup is logged before the search, whether it finds an item or not.
                    const int id = row ? int(owner->tree->GetItemData(row)) : 0;
                    owner->log << QStringLiteral("item %1").arg(id);
                    const auto found = owner->items.find(id);
                    // A row without a fake gives nullptr, which the view is expected to treat as a
                    // row outside the schedule.
                    return found == owner->items.end() ? nullptr : &found->second;
                }
                void MoveItem(IScheduleItem *item, int days) override
                {
                    // Every item the tests hand out is a CFakeScheduleItem, which this cast relies
                    // on; a move adds days to offset, e.g. 3 plus 7 gives 10.
                    auto *fake = static_cast<CFakeScheduleItem *>(item);
                    fake->offset += days;
                    owner->log << QStringLiteral("move %1").arg(days);
                }
                void Reschedule(QTreeWidgetItem *from) override
                {
                    // A null row logs as 0, so "reschedule 0" stands for a null row or for a row
                    // whose item data is 0.
                    owner->log << QStringLiteral("reschedule %1").arg(from ? owner->tree->GetItemData(from) : 0);
                }
            };
            auto model = std::make_unique<Model>();
            model->owner = this;
            return std::unique_ptr<IScheduleModel>(std::move(model));
        });
    }
    ~CFakeSchedule() { SetScheduleModelFactory({}); }
    // The prefix is anchored at the start and the log's order is kept, so joining the result
    // compares the exact sequence of calls of one kind.
    QStringList Calls(const QString &prefix) const { return log.filter(QRegularExpression(QLatin1Char('^') + prefix)); }
};

} // namespace

// Work 11 names its own category 1 as a predecessor, and its successor 5 leads on to that
// category; both links must go for every kind, storing the category and 5 once each. Kinds other
// than 1 also move work 11 by 7 days, from offset 3 to the category's 10, and shift its second
// offset by the same 7, from 7 to 14.
TEST(VelmViewSchedule, LinksThatWouldWaitForTheItemsOwnSummaryGoAndTheItemFollowsItsAncestor)
{
    const struct
    {
        int kind;
        const char *moves;
        const char *reschedules;
    } cases[] = {{0, "move 7", "reschedule 0,reschedule 1"},
                 {1, "", "reschedule 0,reschedule 1"},
                 {2, "move 7", "reschedule 1"},
                 {3, "move 7", "reschedule 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh fixture and schedule for each case keep logs and Store counts from carrying over
        // between kinds.
        CViewEditFixture f(kEditItems);
        CFakeSchedule schedule;
        // Work 11 now lies in category 1, which starts on day 10.
        CFakeScheduleItem &moved = schedule.Item(11);
        CFakeScheduleItem &category = schedule.Item(1);
        CFakeScheduleItem &sibling = schedule.Item(12);
        CFakeScheduleItem &unrelated = schedule.Item(2);
        CFakeScheduleItem &chain = schedule.Item(5);
        category.offset = 10;
        moved.offset = 3;
        moved.second = 7;
        moved.before = {&category, &sibling};
        moved.after = {&unrelated, &chain};
        chain.after = {&category};
        // Install comes after every Item call, since it is what gives each fake its grid row.
        schedule.Install(f.Tree());

        f.view->UpdateScheduleLinksAfterMove(f.Row(11), nullptr, c.kind);
        EXPECT_EQ(moved.before, std::vector<IScheduleItem *>{&sibling}) << "the category itself may not precede it";
        EXPECT_EQ(moved.after, std::vector<IScheduleItem *>{&unrelated}) << "5 leads on to the category";
        EXPECT_EQ(category.stored, 1);
        EXPECT_EQ(chain.stored, 1);
        EXPECT_EQ(sibling.stored, 0);
        EXPECT_EQ(schedule.Calls(QStringLiteral("move")).join(QLatin1Char(',')), QLatin1String(c.moves));
        EXPECT_EQ(schedule.Calls(QStringLiteral("reschedule")).join(QLatin1Char(',')), QLatin1String(c.reschedules));
        // Kind 1 issues no move, so the offsets are left unchecked for it.
        if (c.kind != 1) {
            EXPECT_EQ(moved.offset, 10);
            EXPECT_EQ(moved.second, 14);
        }
    }
}

// Work 4 has a fake that is not scheduled, row 3 has no fake, and a null row is passed: only the
// two rows are expected to be looked up, with no move, reschedule or store.
TEST(VelmViewSchedule, AnItemWithoutAScheduleIsLeftAlone)
{
    CViewEditFixture f(kEditItems);
    CFakeSchedule schedule;
    schedule.Item(4).scheduled = false;
    schedule.Item(4).offset = 5;
    schedule.Install(f.Tree());
    f.view->UpdateScheduleLinksAfterMove(f.Row(4), nullptr, 0);
    f.view->UpdateScheduleLinksAfterMove(f.Row(3), nullptr, 0);
    f.view->UpdateScheduleLinksAfterMove(nullptr, nullptr, 0);
    EXPECT_EQ(schedule.log, (QStringList{QStringLiteral("item 4"), QStringLiteral("item 3")}));
}

TEST(VelmViewSchedule, PastedItemsAreBroughtIntoTheSchedule)
{
    CViewEditFixture f(kEditItems);
    CFakeSchedule schedule;
    schedule.Install(f.Tree());
    f.Select({3});
    // Items 4 and 5 are serialized and pasted as one block of two while 3 is selected; the return
    // value counts the items pasted.
    const QString xml =
        QString::fromUtf8(XmlToUtf8(f.doc->GetItemById(4))) + QString::fromUtf8(XmlToUtf8(f.doc->GetItemById(5)));
    ASSERT_EQ(f.view->PasteItemsBlock(MakeItemsCopyPasteBlock(2, xml)), 2);
    // The pasted rows are expected at top-level positions 2 and 3, and the view must ask the
    // schedule about each of them, in that order.
    const std::vector<int> ids = f.ChildIds(0);
    EXPECT_EQ(schedule.Calls(QStringLiteral("item")),
              (QStringList{QStringLiteral("item %1").arg(ids[2]), QStringLiteral("item %1").arg(ids[3])}));
}
