#pragma once

#include "actualcost/gui/DeFactoTreeGridPage.h"

#include <QPointer>
#include <map>
#include <vector>

enum class ProcurementGroup;
class CListCtrlEx;
class CTreeListCtrl;
class CTreeListItemsCtrl;
struct CDeFactoTreeItem;
struct InPlaceEditNotify;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidgetItem;

// The procurement page of the actual-cost sheet (1562): an object's
// resources by cost kind or under the estimate's items in a tree, and a
// list that mirrors the tree's visible rows with one column per order (the
// quantity procured in it) and the quantity accounted on actual-cost
// lines. Quantities are edited within 110 % of the estimate, orders are
// closed, materials the estimate lacks are added, renamed and deleted, and
// the order of a closed column is printed or exported. The procurement-
// order view hosts the same page (inView: no re-reading on activation).
class CDeFactoIepirkumiDlg : public CDeFactoTreeGridPage
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1562;
    enum ViewMode { Alphabetical = 0, ByEstimate = 1 };

    explicit CDeFactoIepirkumiDlg(QWidget *parent = nullptr, bool inView = false);
    ~CDeFactoIepirkumiDlg() override;

    QComboBox *GetKindFilter() const { return m_kindFilter; }
    int GetViewMode() const { return m_nViewMode; }
    int GetOrderCount() const { return m_nOrderCount; }
    bool WithCodes() const { return m_bWithCodes; }
    const std::map<int, int> &GetClosedOrders() const { return m_closedOrders; }


    void OnObjectChosen();
    void SetViewMode(int mode);
    void ReloadObject();
    void ExpandPlaceholder(QTreeWidgetItem *item);
    void LoadPeriods();
    void BuildPeriodColumns();
    void SyncListWithTree();
    void ShowProcuredAmounts();
    void UpdateToolbar() override;

    bool OnBeginEditAmount(int row, int column);
    void OnEndEditAmount(const InPlaceEditNotify &notify);
    void OnClosePeriod();
    void OnAddMaterial();
    void OnRenameMaterial();
    void OnDeleteMaterial();
    void OnRefreshObjects();
    void OnPeriodSettings();
    void OnModuleSettings();
    void OnPrintOrder();
    void ExportProcurementOrder();
    void OnShowObjectFilter();

    // Activation of the page: the with-codes setting is read again.
    bool OnSetActive() override;

private:
    void LoadResourceGroup(int kind, bool auxiliary);
    void LoadResourceUses(CDeFactoTreeItem *resource, QTreeWidgetItem *item);
    void LoadEstimateItems(CDeFactoTreeItem *parent, QTreeWidgetItem *item);
    void LoadItemResources(int itemId, QTreeWidgetItem *item, const QString &itemCode);
    void LoadProcuredAmounts(CDeFactoTreeItem *record);
    void LoadProcuredAmounts(const std::vector<CDeFactoTreeItem *> &records);
    // How a record's amounts are read: the grouping and the row it is built on.
    ProcurementGroup AmountsGroup(const CDeFactoTreeItem *record, int *rowId) const;
    void ReloadAmountsAfterEdit(CDeFactoTreeItem *record);
    void ReadWithCodes();
    void OnTreeLabelEditBegin(QTreeWidgetItem *item, QString *text, bool *cancel);
    void OnTreeLabelEditEnd(QTreeWidgetItem *item, const QString &text, bool *accept);
    void OnTreeKey(int key);
    void OnSettingsClosed();
    // A tree row's record whose parent row is of kind 4; the selected one.

    bool m_bInView = false;
    int m_nViewMode = Alphabetical;
    bool m_bWithCodes = false;
    int m_nOrderCount = 5;
    std::map<int, int> m_visibleOrders;
    std::map<int, int> m_closedOrders;
    bool m_bSettingsOpen = false;

    QPushButton *m_filterButton = nullptr;
    QRadioButton *m_alphabetical = nullptr;
    QRadioButton *m_byEstimate = nullptr;
    QLabel *m_filterLabel = nullptr;
    QComboBox *m_kindFilter = nullptr;
    QPushButton *m_periodButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
};
