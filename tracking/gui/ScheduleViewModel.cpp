/*
 * Adapts CScheduleModel to the IScheduleModel interface used by the estimate view. The model is
 * attached to the document and to the view's estimate tree. Each CScheduleItem is handed out
 * through a CItem wrapper, and Wrap caches one wrapper per item. The same item therefore yields
 * the same IScheduleItem pointer for the life of this object, including in the link lists an item
 * reports. RegisterScheduleViewModel installs a factory that builds a new view model per request.
 */
#include "tracking/gui/ScheduleViewModel.h"

#include "document/VelmDoc.h"
#include "view/treelist/TreeListItemsCtrl.h"

class CScheduleViewModel::CItem : public IScheduleItem
{
public:
    CItem(CScheduleViewModel &owner, CScheduleItem &item) : m_owner(owner), m_item(item) {}

    // An item counts as scheduled when it has a document node and its group is 0 or 1.
    bool IsScheduled() const override { return m_item.m_node && (m_item.m_nGroup == 0 || m_item.m_nGroup == 1); }
    QTreeWidgetItem *GetTreeItem() const override { return CTreeListItemsCtrl::FromTreeItem(m_item.m_hTreeItem); }
    std::vector<IScheduleItem *> GetPredecessors() const override { return Wrapped(m_item.m_predecessors); }
    std::vector<IScheduleItem *> GetSuccessors() const override { return Wrapped(m_item.m_successors); }
    // Removes other from this item's lists only; other's own lists are left unchanged. other must
    // be a wrapper from this view model for the cast to hold.
    void RemoveLink(IScheduleItem *other) override
    {
        if (!other)
            return;
        CScheduleItem *inner = &static_cast<CItem *>(other)->m_item;
        std::erase(m_item.m_predecessors, inner);
        std::erase(m_item.m_successors, inner);
    }
    int GetOffset() const override { return m_item.m_nOfset; }
    int GetSecondOffset() const override { return m_item.m_nOfsetEx; }
    void SetSecondOffset(int days) override { m_item.m_nOfsetEx = days; }
    // The flags passed to Store are fixed here for every store made through the view.
    bool Store() override { return m_item.Store(true, false, true); }

    CScheduleItem &Inner() { return m_item; }

private:
    std::vector<IScheduleItem *> Wrapped(const std::vector<CScheduleItem *> &items) const
    {
        std::vector<IScheduleItem *> out;
        for (CScheduleItem *i : items)
            out.push_back(m_owner.Wrap(i));
        return out;
    }

    CScheduleViewModel &m_owner;
    CScheduleItem &m_item;
};

CScheduleViewModel::CScheduleViewModel(CVelmDoc &doc, CTreeListItemsCtrl &tree)
{
    m_model.Attach(&doc, nullptr, tree.GetEstimateTree(), 0);
}

CScheduleViewModel::~CScheduleViewModel() = default;

IScheduleItem *CScheduleViewModel::Wrap(CScheduleItem *item)
{
    if (!item)
        return nullptr;
    // operator[] inserts an empty slot for an item not seen before, and the slot is filled once
    // below.
    std::unique_ptr<CItem> &wrapped = m_items[item];
    if (!wrapped)
        wrapped = std::make_unique<CItem>(*this, *item);
    return wrapped.get();
}

IScheduleItem *CScheduleViewModel::GetItem(QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    // The view's tree item is converted to the model's tree handle; Wrap turns a null model item
    // into null.
    return Wrap(m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(item), false));
}

void CScheduleViewModel::MoveItem(IScheduleItem *item, int days)
{
    // The wrapper is cast back to reach its CScheduleItem; days is passed through unchanged.
    if (item)
        m_model.MoveItem(&static_cast<CItem *>(item)->Inner(), days, false, nullptr);
}

void CScheduleViewModel::Reschedule(QTreeWidgetItem *from)
{
    if (from)
        m_model.Reschedule(CTreeListItemsCtrl::ToTreeItem(from));
}

void RegisterScheduleViewModel()
{
    SetScheduleModelFactory([](CVelmDoc &doc, CTreeListItemsCtrl &tree) -> std::unique_ptr<IScheduleModel> {
        return std::make_unique<CScheduleViewModel>(doc, tree);
    });
}
