#pragma once

#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/DeFactoTreeGridPage.h"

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
class CDeFactoTimeTableDlg : public CDeFactoTreeGridPage
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1587;
    enum Kind { kItem = 4, kResource = 6, kPlaceholder = kPlaceholderKind, kEmployee = 12 };

    explicit CDeFactoTimeTableDlg(QWidget *parent = nullptr);
    ~CDeFactoTimeTableDlg() override;

    const TimeSheetPeriods &GetPeriods() const { return m_periods; }
    // How many hour queries the page ran (one per batch of rows).
    int GetHourQueries() const { return m_nHourQueries; }
    // How many item queries expanding rows ran.
    int GetItemQueries() const { return m_nItemQueries; }

    void OnObjectChosen();
    void ExpandPlaceholder(QTreeWidgetItem *item);
    void LoadPeriods();
    void BuildPeriodColumns();
    void SyncListWithTree();
    void ShowHours();
    void UpdateToolbar() override;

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
    void resizeEvent(QResizeEvent *event) override;

private:
    void LoadItems(CDeFactoTreeItem *parent, QTreeWidgetItem *item);
    void LoadResources(CDeFactoTreeItem *item, QTreeWidgetItem *row);
    void LoadEmployees(CDeFactoTreeItem *resource, QTreeWidgetItem *row);
    CDeFactoTreeItem *MakeEmployee(int assignmentId, int personId, double rate, const QString &caption);
    // Reads the hours of the employee records in one query.
    void LoadHours(const std::vector<CDeFactoTreeItem *> &employees);
    void SumResource(QTreeWidgetItem *resourceRow);
    void ReloadObject();
    void EndEdits();
    void StartPrint(bool exportHtml);

    TimeSheetPeriods m_periods;
    int m_nHourQueries = 0;
    int m_nItemQueries = 0;

    QPushButton *m_filterButton = nullptr;
    QPushButton *m_periodButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_personsButton = nullptr;
};
