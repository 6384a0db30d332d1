#pragma once

#include "tracking/ScheduleModel.h"
#include "view/VelmView.h"

#include <memory>
#include <unordered_map>

class CTreeListItemsCtrl;

// The schedule as the estimate view keeps its links right after items
// moved: a short-lived model over the view's grid that generates nothing.
class CScheduleViewModel : public IScheduleModel
{
public:
    CScheduleViewModel(CVelmDoc &doc, CTreeListItemsCtrl &tree);
    ~CScheduleViewModel() override;

    IScheduleItem *GetItem(QTreeWidgetItem *item) override;
    void MoveItem(IScheduleItem *item, int days) override;
    void Reschedule(QTreeWidgetItem *from) override;

    CScheduleModel &GetModel() { return m_model; }
    IScheduleItem *Wrap(CScheduleItem *item);

private:
    class CItem;
    CScheduleModel m_model;
    std::unordered_map<CScheduleItem *, std::unique_ptr<CItem>> m_items;
};

void RegisterScheduleViewModel();
