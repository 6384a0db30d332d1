#pragma once

#include "catalog/EstimateByCost.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

class CCostRecordList;
class CListCtrlEx;
class CPricesDlg;
class CTreeListItemsCtrl;
class CVelmDoc;
class CVelmView;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
struct InPlaceEditNotify;

// Mode 1 of the price database dialog: the active estimate's resources
// grouped by cost kind in the dialog's tree, the uses of the selected
// group in its list with the estimate's cost-record cells, the totals
// below, and the commands that rename, delete, fill, find and edit.
class CPricesByCost : public QObject
{
    Q_OBJECT
public:
    CPricesByCost(CPricesDlg &dialog, CVelmDoc *doc, CVelmView *view);
    ~CPricesByCost() override;

    void FillTree();
    void RefreshDetails();
    void ShowGroupTotals();
    bool IsCommandEnabled(int command) const;
    bool OnCommand(int command);

    // The group of a tree item; null for a root or none.
    ResourceGroup *GroupOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *RootOf(int kindKey) const;
    const CResourceGroups &GetGroups() const { return m_groups; }
    CCostRecordList *GetCostList() const { return m_costList.get(); }

    // The commands, over the selected group and rows; chosen lists the
    // entries the choice dialog would offer (null: ask the user).
    bool FindInEstimate();
    bool RenameGroup(QTreeWidgetItem *item, const QString &name, const std::vector<int> *chosen = nullptr);
    bool DeleteResource(const std::vector<int> *chosen = nullptr);
    // Command 32991: one price row of the database takes a price of these uses.
    bool StorePrice();
    bool FillColumn();
    // The sort by a clicked column: the same column again reverses.
    void SortByColumn(int column);

protected:
    // The list taking the focus shows its row in the language bar.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ResourceGroup *SelectedGroup() const;
    int SelectedKindKey() const;
    bool HasRows() const;
    // The entries of the group the user keeps ticked in choice dialog 306.
    bool ChooseEntries(const ResourceGroup &group, unsigned messageId, std::vector<int> &chosen);
    const ResourceEntry *EntryOfRow(int row) const;
    QTreeWidgetItem *GridItemOf(const ResourceEntry &entry) const;
    void AddEstimateRow(const ResourceEntry &entry);
    void SortList(int keepData);
    void StartRename();
    void OnBeginCellEdit(int row, int column, const QString &text, int reason);
    void OnEndCellEdit(const InPlaceEditNotify &notify);
    void MarkEstimateChanged();
    void UpdateLanguageBar();

    CPricesDlg &m_dialog;
    CVelmDoc *m_doc;
    QPointer<CVelmView> m_view;
    QTreeWidget *m_tree;
    CListCtrlEx *m_list;
    QLabel *m_totals;
    CResourceGroups m_groups;
    std::map<QTreeWidgetItem *, ResourceGroup *> m_itemGroups;
    std::map<int, QTreeWidgetItem *> m_roots;
    std::unique_ptr<CCostRecordList> m_costList;
    QTreeWidgetItem *m_renaming = nullptr;
    int m_sortColumn = 1; // +n ascending by column n-1, -n descending
};
