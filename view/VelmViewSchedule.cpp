// The estimate view: the time-schedule links of items that moved.

#include "view/VelmView.h"

#include "document/VelmDoc.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QTreeWidgetItem>
#include <set>
#include <utility>
#include <vector>

namespace {

ScheduleModelFactory &ModelFactory()
{
    static ScheduleModelFactory factory;
    return factory;
}

} // namespace

void SetScheduleModelFactory(ScheduleModelFactory factory)
{
    ModelFactory() = std::move(factory);
}

// A predecessor chain that reaches the parent makes the parent end before
// the item inside it starts. Climbing from the other item to the parent is
// no conflict (both lie inside it), but the predecessors of its ancestors
// count as its own.
int CVelmView::ScheduleLinkSearchUp(QTreeWidgetItem *parent, IScheduleItem *other, IScheduleModel &model)
{
    if (!parent || !other)
        return 1;
    std::vector<std::pair<QTreeWidgetItem *, bool>> work{{other->GetTreeItem(), false}};
    std::set<std::pair<QTreeWidgetItem *, bool>> seen;
    while (!work.empty()) {
        const auto [item, climbed] = work.back();
        work.pop_back();
        if (!item || !seen.insert({item, climbed}).second)
            continue;
        if (item == parent && !climbed)
            return 0;
        if (item->parent())
            work.push_back({item->parent(), true});
        if (IScheduleItem *scheduled = model.GetItem(item))
            for (IScheduleItem *before : scheduled->GetPredecessors())
                work.push_back({before ? before->GetTreeItem() : nullptr, false});
    }
    return 1;
}

// A successor that is the parent, holds it, or reaches it through its own
// successors would start only after the item inside the parent has ended.
int CVelmView::ScheduleLinkSearchDown(QTreeWidgetItem *parent, IScheduleItem *other, IScheduleModel &model)
{
    if (!parent || !other)
        return 1;
    std::vector<QTreeWidgetItem *> work{other->GetTreeItem()};
    std::set<QTreeWidgetItem *> seen;
    while (!work.empty()) {
        QTreeWidgetItem *item = work.back();
        work.pop_back();
        if (!item || !seen.insert(item).second)
            continue;
        if (item == parent)
            return 0;
        for (int i = 0; i < item->childCount(); ++i)
            work.push_back(item->child(i));
        if (IScheduleItem *scheduled = model.GetItem(item))
            for (IScheduleItem *after : scheduled->GetSuccessors())
                work.push_back(after ? after->GetTreeItem() : nullptr);
    }
    return 1;
}

void CVelmView::UpdateScheduleLinksAfterMove(QTreeWidgetItem *item, QTreeWidgetItem *oldParent, int kind)
{
    if (!item || !GetDocument() || !GetTree() || !ModelFactory())
        return;
    const std::unique_ptr<IScheduleModel> model = ModelFactory()(*GetDocument(), *GetTree());
    IScheduleItem *moved = model ? model->GetItem(item) : nullptr;
    if (!moved || !moved->IsScheduled())
        return;
    QTreeWidgetItem *newParent = item->parent();
    IScheduleItem *ancestor = nullptr;
    for (QTreeWidgetItem *up = newParent; up && !ancestor; up = up->parent()) {
        IScheduleItem *candidate = model->GetItem(up);
        if (candidate && candidate->IsScheduled())
            ancestor = candidate;
    }

    const auto drop = [&](IScheduleItem *other) {
        moved->RemoveLink(other);
        other->RemoveLink(moved);
        other->Store();
    };
    for (IScheduleItem *before : moved->GetPredecessors())
        if (before && ScheduleLinkSearchUp(newParent, before, *model) == 0)
            drop(before);
    for (IScheduleItem *after : moved->GetSuccessors())
        if (after && ScheduleLinkSearchDown(newParent, after, *model) == 0)
            drop(after);

    if (kind != 1) {
        const int days = (ancestor ? ancestor->GetOffset() : 0) - moved->GetOffset();
        model->MoveItem(moved, days);
        if (moved->GetSecondOffset() >= 0)
            moved->SetSecondOffset(moved->GetSecondOffset() + days);
    }
    moved->Store();
    if (kind != 2)
        model->Reschedule(oldParent);
    if (kind != 3)
        model->Reschedule(newParent);
}
