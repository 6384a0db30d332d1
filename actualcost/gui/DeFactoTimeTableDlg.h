#pragma once

#include "actualcost/TimeSheetModel.h"
#include "shell/PropertyPageVelm.h"

#include <QPointer>
#include <memory>
#include <vector>

class CDeFactoTimeTable;
class CListCtrlEx;
class CTreeListCtrl;
class CTreeListItemsCtrl;
struct CDeFactoTreeItem;
struct InPlaceEditNotify;
class QAction;
class QComboBox;
class QPushButton;
class QToolBar;
class QTreeWidgetItem;

// The employees' time sheet of the actual-cost sheet (1587): an object's
// estimate items with their labour resources and the employees assigned to
// them in a tree, and a list that mirrors the tree's visible rows with one
// column per period, in which the employees' hours are typed. Employees are
// assigned, changed and removed, periods locked (the administrator
// unlocks), and the sheet is printed or exported.
class CDeFactoTimeTableDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1587;
    enum Kind { kItem = 4, kResource = 6, kPlaceholder = 8, kEmployee = 12 };

    explicit CDeFactoTimeTableDlg(QWidget *parent = nullptr);
    ~CDeFactoTimeTableDlg() override;

    QComboBox *GetObjectCombo() const { return m_objectCombo; }
    CTreeListCtrl *GetTreeList() const { return m_treeList; }
    CTreeListItemsCtrl *GetTree() const;
    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QAction *GetAction(int command) const;
    QWidget *GetEditor() const { return m_editor; }
    const TimeSheetPeriods &GetPeriods() const { return m_periods; }
    // The object of the combo's selection, else of its type-ahead; 0 for none.
    int GetChosenObject() const;
    CDeFactoTreeItem *GetRecord(const QTreeWidgetItem *item) const;
    CDeFactoTreeItem *GetListRecord(int row) const;
    // The list row of a tree row's record; -1 when not shown.
    int ListRowOf(const CDeFactoTreeItem *record) const;
    // How many hour queries the page ran (one per batch of rows).
    int GetHourQueries() const { return m_nHourQueries; }
    // How many item queries expanding rows ran.
    int GetItemQueries() const { return m_nItemQueries; }

    // The list's edit cursor column; the current period is one less.
    int GetCurrentColumn() const;
    void SetCurrentColumn(int column);
    bool IsListActive() const { return m_bListActive; }
    void SetListActive(bool active);

    void OnObjectChosen();
    void ExpandPlaceholder(QTreeWidgetItem *item);
    void LoadPeriods();
    void BuildPeriodColumns();
    void SyncListWithTree();
    void ShowHours();
    void UpdateToolbar();

    bool OnBeginEditHours(int row, int column);
    void OnEndEditHours(const InPlaceEditNotify &notify);
    void OnAddEmployee();
    void OnChangeEmployee();
    void OnRemoveEmployee();
    void OnLockPeriod();
    void OnRefresh();
    void OnPrint();
    void OnExport();
    void OnPeriodSettings();
    void OnModuleSettings();
    void OnPersons();
    void OnShowObjectFilter();

    // The sheet as the grid shows it, for the printout (every loaded row).
    std::unique_ptr<CDeFactoTimeTable> BuildPrintData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTreeWidgetItem *AddRow(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent,
                            QTreeWidgetItem *after = nullptr);
    void AddPlaceholder(QTreeWidgetItem *parent);
    void LoadItems(CDeFactoTreeItem *parent, QTreeWidgetItem *item);
    void LoadResources(CDeFactoTreeItem *item, QTreeWidgetItem *row);
    void LoadEmployees(CDeFactoTreeItem *resource, QTreeWidgetItem *row);
    CDeFactoTreeItem *MakeEmployee(int assignmentId, int personId, double rate, const QString &caption);
    // Reads the hours of the employee records in one query.
    void LoadHours(const std::vector<CDeFactoTreeItem *> &employees);
    void SumResource(QTreeWidgetItem *resourceRow);
    void ReloadObject();
    void FreeRecords();
    void EndEdits();
    QTreeWidgetItem *FirstVisibleRow() const;
    QTreeWidgetItem *SelectedRow() const;
    void StartPrint(bool exportHtml);

    TimeSheetPeriods m_periods;
    QTreeWidgetItem *m_pFirstVisible = nullptr;
    bool m_bListActive = false;
    int m_nHourQueries = 0;
    int m_nItemQueries = 0;
    QPointer<QWidget> m_editor;

    QComboBox *m_objectCombo = nullptr;
    QPushButton *m_filterButton = nullptr;
    QToolBar *m_toolbar = nullptr;
    CTreeListCtrl *m_treeList = nullptr;
    CListCtrlEx *m_list = nullptr;
    QPushButton *m_periodButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_personsButton = nullptr;
};
