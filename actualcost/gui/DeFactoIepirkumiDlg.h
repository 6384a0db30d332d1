#pragma once

#include "shell/PropertyPageVelm.h"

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
class CDeFactoIepirkumiDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1562;
    enum ViewMode { Alphabetical = 0, ByEstimate = 1 };

    explicit CDeFactoIepirkumiDlg(QWidget *parent = nullptr, bool inView = false);
    ~CDeFactoIepirkumiDlg() override;

    QComboBox *GetObjectCombo() const { return m_objectCombo; }
    QComboBox *GetKindFilter() const { return m_kindFilter; }
    CTreeListCtrl *GetTreeList() const { return m_treeList; }
    CTreeListItemsCtrl *GetTree() const;
    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QAction *GetAction(int command) const;
    QWidget *GetEditor() const { return m_editor; }
    int GetViewMode() const { return m_nViewMode; }
    int GetOrderCount() const { return m_nOrderCount; }
    bool WithCodes() const { return m_bWithCodes; }
    const std::map<int, int> &GetClosedOrders() const { return m_closedOrders; }
    // The object of the combo's selection, else of its type-ahead; 0 for none.
    int GetChosenObject() const;
    CDeFactoTreeItem *GetRecord(const QTreeWidgetItem *item) const;
    CDeFactoTreeItem *GetListRecord(int row) const;
    // The list row of a tree row's record; -1 when not shown.
    int ListRowOf(const CDeFactoTreeItem *record) const;

    // The list's current column, as a click or the edit cursor leaves it;
    // the list becomes the active control.
    int GetCurrentColumn() const;
    void SetCurrentColumn(int column);
    bool IsListActive() const { return m_bListActive; }
    void SetListActive(bool active);

    void OnObjectChosen();
    void SetViewMode(int mode);
    void ReloadObject();
    void ExpandPlaceholder(QTreeWidgetItem *item);
    void LoadPeriods();
    void BuildPeriodColumns();
    void SyncListWithTree();
    void ShowProcuredAmounts();
    void UpdateToolbar();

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *AddRow(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent,
                            QTreeWidgetItem *after = nullptr);
    void AddPlaceholder(QTreeWidgetItem *parent);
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
    void FreeRecords();
    QTreeWidgetItem *FirstVisibleRow() const;
    void OnTreeLabelEditBegin(QTreeWidgetItem *item, QString *text, bool *cancel);
    void OnTreeLabelEditEnd(QTreeWidgetItem *item, const QString &text, bool *accept);
    void OnTreeKey(int key);
    void OnSettingsClosed();
    // A tree row's record whose parent row is of kind 4; the selected one.
    QTreeWidgetItem *SelectedRow() const;

    bool m_bInView = false;
    int m_nViewMode = Alphabetical;
    bool m_bWithCodes = false;
    int m_nOrderCount = 5;
    std::map<int, int> m_visibleOrders;
    std::map<int, int> m_closedOrders;
    QTreeWidgetItem *m_pFirstVisible = nullptr;
    bool m_bListActive = false;
    bool m_bSettingsOpen = false;
    QPointer<QWidget> m_editor;

    QComboBox *m_objectCombo = nullptr;
    QPushButton *m_filterButton = nullptr;
    QRadioButton *m_alphabetical = nullptr;
    QRadioButton *m_byEstimate = nullptr;
    QLabel *m_filterLabel = nullptr;
    QComboBox *m_kindFilter = nullptr;
    QToolBar *m_toolbar = nullptr;
    CTreeListCtrl *m_treeList = nullptr;
    CListCtrlEx *m_list = nullptr;
    QPushButton *m_periodButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
};
