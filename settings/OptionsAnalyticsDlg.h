#pragma once

#include "settings/AnalyticsGrid.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>
#include <map>

class CListCtrlEx;
class QAction;
class QLabel;
class QPushButton;
class QToolBar;
struct InPlaceEditNotify;

// The analytics form of an estimate's subcontractors: the grid of
// CAnalyticsGrid with the performer, the budget and the alternative offers
// typed per subcontractor, and free rows. Every edit is written at once
// into the document's subcontractors element. The page follows the
// overheads page, the first of its sheet, whose income lines, print
// settings and calculation result it takes each time it becomes active.
class COptionsAnalyticsDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsAnalyticsDlg(QWidget *parent = nullptr);
    ~COptionsAnalyticsDlg() override;

    bool OnSetActive() override;
    bool OnKillActive() override;

    void OnNewRow();
    void OnDeleteRow();
    void OnMoveUp() { MoveRow(-1); }
    void OnMoveDown() { MoveRow(1); }
    void OnPrint();
    void OnExport();
    void OnParameters();
    void UpdateToolbar();

    // Starts the cell editor as a click would; false when the cell refuses.
    bool EditCell(int row, int column);
    void EndCellEdit();
    // Stores a cell's new text as the editor's end does; false when the
    // row's element has gone.
    bool CommitCell(int row, int column, const QString &text);

    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }
    CAnalyticsGrid &GetGrid() { return m_grid; }
    CListCtrlEx *GetList() const { return m_pList; }
    QLabel *GetModeLabel() const { return m_pMode; }
    QAction *GetToolbarAction(int command) const;
    QWidget *GetCellEditor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitDialog();
    // Rebuilds the grid and shows its rows.
    void Refill(int select = -1);
    pugi::xml_node RowElement(int row) const;
    void MoveRow(int step);
    void OnEditEnded(const InPlaceEditNotify &notify);
    void OnCommand(int command);
    bool CloseWithOk();

    CAnalyticsGrid m_grid;
    bool m_bInitialized = false;
    bool m_bPrint = false;
    bool m_bExport = false;
    CListCtrlEx *m_pList = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QLabel *m_pMode = nullptr;
    QPushButton *m_pParameters = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
