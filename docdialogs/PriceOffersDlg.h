#pragma once

#include "docdialogs/PriceOffersColumns.h"
#include "docdialogs/PriceOffersData.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

class CPriceOffersListCtrl;
class CTreeListCtrl;
class CVelmDoc;
class CVelmView;
class QAction;
class QHeaderView;
class QPushButton;
class QStandardItemModel;
class QToolBar;
class QTreeWidgetItem;
struct InPlaceEditNotify;

// The offers display page run over the comparison's model: true for OK.
// The settings library installs it; without it the settings button does
// nothing.
using PriceOffersSettingsRunner = std::function<bool(QWidget *parent, CPriceOffersData &model)>;
void SetPriceOffersSettingsRunner(PriceOffersSettingsRunner runner);
// The spreadsheet import of offers is the command (33052) that the data
// exchange registers; without it the import button is disabled.

// The subcontractors' offers item by item beside the estimate's own
// prices: the estimate's tree on the left, and on the right a list whose
// rows follow the tree's visible rows, with columns per offer and cost
// kind. Prices typed into an offer's cell are written into the document
// at once; the view records the undo step after the dialog ends and prints
// or exports when the dialog asked for it.
class CPriceOffersDlg : public QDialog
{
    Q_OBJECT
public:
    // The view (may be null) and the id of the item selected in it.
    CPriceOffersDlg(CVelmDoc *doc, CVelmView *view, int selectedId, QWidget *parent = nullptr);
    ~CPriceOffersDlg() override;

    int DoModal();
    // The first showing opens the dialog (model, grid, columns, rows).
    void setVisible(bool visible) override;
    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }

    // The commands.
    void OnSettings();
    void OnPrint();
    void OnExport();
    void OnImport();

    void BuildColumns();
    // Rows for the tree's visible rows; forced, even when the first
    // visible row is the one shown last.
    void RefreshRows(bool force);
    // Starts the cell editor as a click would; false when the cell refuses.
    bool EditCell(int row, int column);
    // Ends an open cell editor, which reports its edit.
    void EndCellEdit();
    // Writes a typed price as the editor's end does.
    void CommitCell(int row, int column, const QString &text);

    CPriceOffersData &GetModel() { return m_model; }
    CTreeListCtrl *GetGrid() const { return m_pGrid; }
    CPriceOffersListCtrl *GetList() const { return m_pList; }
    QHeaderView *GetGroupHeader() const { return m_pGroupHeader; }
    const std::vector<CPriceOfferColumn> &GetColumns() const { return m_layout.columns; }
    QWidget *GetCellEditor() const { return m_editor; }
    QAction *GetToolbarAction(int command) const;
    // The entry a list row shows, or null.
    CPriceOfferItem *RowEntry(int row) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitDialog();
    void BuildControls();
    void FillRow(CPriceOfferItem *entry);
    void FillEntryAndAncestors(CPriceOfferItem *entry);
    void OnTreeSelChanged(QTreeWidgetItem *item);
    void OnListSelChanged();
    void OnEditEnded(const InPlaceEditNotify &notify);
    void OnListColumnResized(int column, int oldWidth, int newWidth);
    void DefaultPricesWritten(CPriceOfferItem *entry);
    bool EndEditAndValidate();
    CPriceOfferCellLook Look(int row, int column, const QString &text) const;

    CVelmDoc *m_pDoc = nullptr;
    CVelmView *m_pView = nullptr;
    int m_nSelectedId = 0;
    CPriceOffersData m_model;
    CPriceOffersLayout m_layout;
    QTreeWidgetItem *m_pFirstShown = nullptr;
    bool m_bBuilding = false;
    bool m_bSyncing = false;
    bool m_bPrint = false;
    bool m_bExport = false;
    bool m_bInitialized = false;

    CTreeListCtrl *m_pGrid = nullptr;
    CPriceOffersListCtrl *m_pList = nullptr;
    QHeaderView *m_pGroupHeader = nullptr;
    QStandardItemModel *m_pGroupModel = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QPushButton *m_pSettings = nullptr;
    QPushButton *m_pClose = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
