#pragma once

#include "shell/controls/ImageList.h"
#include "shell/controls/LabelEdit.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class CHtmlBrowserWnd;
struct InPlaceEditNotify;
struct PriceResourceFields;
struct PriceRowRate;
class CPricesByCost;
class CListCtrlEx;
class CPricesTreeCtrl;
class CSplitterBar;
class CTreeDropTarget;
class CVelmDoc;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolBar;
class QTreeWidgetItem;

// The price database dialog (167): in mode 0 the sections, resources and
// price rows of one resource kind of the main source, with the fields of
// the selected record; mode 1 shows the current estimate's resources by
// cost. The opener reads the result flags after it closes.
class CPricesDlg : public QDialog
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CPricesDlg(int mode = 0, int kind = 64, int aux = 0, QWidget *parent = nullptr);
    ~CPricesDlg() override;

    // The dialogs the commands open (the recalculation choice, paste
    // special, the professions) run through this; exec by default.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    static void SetDialogRunner(DialogRunner runner);
    // The price-group recalculation dialog of a record of the kind and
    // variant; without a factory the command opens nothing.
    using GroupRecalcFactory =
        std::function<std::unique_ptr<QDialog>(QWidget *parent, int recordId, int kind, int aux)>;
    static void SetGroupRecalcFactory(GroupRecalcFactory factory);

    int GetMode() const { return m_mode; }
    int GetKind() const { return m_kind; }
    int GetAux() const { return m_aux; }
    int GetPage() const { return m_page; }
    int GetColumnSet() const { return m_columnSet; }
    int GetCurrentTab() const { return m_currentTab; }
    bool HasDescription() const { return m_hasDescription; }

    bool IsPrintRequested() const { return m_printRequested; }
    bool IsExportRequested() const { return m_exportRequested; }
    bool ArePricesChanged() const { return m_pricesChanged; }
    bool IsEstimateChanged() const { return m_estimateChanged; }
    void SetEstimateChanged() { m_estimateChanged = true; }
    void SetPricesChanged() { m_pricesChanged = true; }
    // Mode 1's groups and commands; null in mode 0.
    CPricesByCost *GetByCost() const { return m_byCost.get(); }

    CPricesTreeCtrl *GetTree() const { return m_tree; }
    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetListToolbar() const { return m_listToolbar; }
    QToolBar *GetTreeToolbar() const { return m_treeToolbar; }
    QTabBar *GetTab() const { return m_tab; }
    // The placement key of the dialog's size and position.
    QString GetLayoutKey() const;

    // Tree and detail display.
    void FillTree();
    void FillSectionChildren(QTreeWidgetItem *parent, int parentId);
    bool ExpandPlaceholder(QTreeWidgetItem *item);
    void UpdatePage();
    void SetupListColumns(int set);
    void RefreshDetails();
    int ColumnOfId(int columnId) const;
    int IdOfColumn(int column) const;
    bool IsSectionPage() const;
    bool IsResourcePage() const;
    bool IsSectionItem(QTreeWidgetItem *item) const;
    void ShowExtendedName();
    void ShowPerDayLabel();
    void ShowRateInfo();
    void UpdateTabs();
    void ShowTab(int tabId);
    int FindTab(int tabId) const;
    void UpdateToolbars();
    bool IsCommandEnabled(int command) const;

    // Ends open in-place edits; the save exchange of the record fields
    // (false when a field fails; read-only users store nothing).
    void CommitInPlaceEdits();
    virtual bool SaveExchange();

    // The editing commands of mode 0, each over one operation of the
    // catalogue library; false when nothing changed.
    QTreeWidgetItem *AddResourceRecord(QTreeWidgetItem *parentSection);
    QTreeWidgetItem *AddResourceRecord(QTreeWidgetItem *parentSection, const PriceResourceFields &fields);
    QTreeWidgetItem *AddSection(bool below, bool complex);
    bool DeleteSelectedRecord();
    bool MoveSelectedRecord(bool up);
    bool SortSelectedLevel();
    bool NewPriceRow();
    bool DeleteSelectedPriceRows();
    bool MoveSelectedPriceRow(bool up);

    // In-place editing of the price list's cells.
    bool BeginCellEdit(int row, int column, int reason);
    void EndCellEdit(const InPlaceEditNotify &notify);
    QWidget *GetCellEditor() const { return m_cellEditor; }
    // The norm fields leaving the focus, the per-day check clicked.
    void OnNormKillFocus();
    void OnNormUnitKillFocus();
    void OnPerDayClicked();
    void OnUnitKillFocus();
    // After a norm changed: the other price of every row, from the price
    // the user chooses.
    void RecalcPricesForNorm();
    // Renaming through the tree's label editor.
    bool BeginRename();
    bool EndRename(QTreeWidgetItem *item, const QString &text);
    CLabelEdit *GetLabelEdit() const { return m_labelEdit; }
    // Resources with their prices from the copied items on the clipboard.
    bool PasteSpecial();
    bool RecalcPriceGroups();
    // Button 1022: the professions (or machines) and their rates.
    bool EditClassifierTypes();

public slots:
    // Runs a command of the dialog's table; false when it did nothing.
    bool OnCommand(int command);
    void OnClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void BuildControls();
    void OnInitDialog();
    QToolBar *MakeToolbar(const int *commands, int count, int id);
    QMenu *CreateTreeMenu();
    void OnTreeSelectionChanged();
    void ShowRecordInLanguageBar();
    void StoreColumnWidths();
    void SaveListWidths();
    void SavePlacement();
    void RestorePlacement();
    void SetSplitterRange();
    void OnSplitterMoved(int distance);
    QTreeWidgetItem *NewItem(const QString &text, int image, qint64 data);
    void SelectInCombo(QComboBox *combo, int id, const QString &text);
    QTreeWidgetItem *InsertRecordItem(QTreeWidgetItem *parent, int row, const QString &name, int image, int id);
    int ClassPosition(QTreeWidgetItem *item) const;
    void StoreExpandedState(QTreeWidgetItem *item);
    void FillSectionLevel(QTreeWidgetItem *parent, int parentId);
    int RunDialog(QDialog &dialog);
    double FieldNumber(QLineEdit *edit) const;
    int SelectedUnitId() const;
    // The section's type rate that a new price row of the resource takes.
    PriceRowRate RowRate(QTreeWidgetItem *resource) const;

    int m_mode = 0;
    int m_kind = 64;
    int m_aux = 0;
    int m_page = 0;
    int m_columnSet = -1;
    int m_currentTab = -1;
    bool m_hasDescription = false;
    bool m_perDay = true;
    bool m_printRequested = false;
    bool m_exportRequested = false;
    bool m_pricesChanged = false;
    bool m_estimateChanged = false;
    bool m_changingSelection = false;
    bool m_destroyed = false;
    bool m_filling = false;
    int m_shownId = 0; // the record of the detail fields
    int m_shownPage = 0;
    double m_shownNorm = 0; // as stored, to see whether a norm changed
    double m_shownNormUnit = 0;
    int m_shownUnitId = 0;
    int m_busyDepth = 0;
    CVelmDoc *m_doc = nullptr;

    CImageList m_images;
    std::map<int, QWidget *> m_controls; // by control id
    CPricesTreeCtrl *m_tree = nullptr;
    CListCtrlEx *m_list = nullptr;
    QGroupBox *m_groupBox = nullptr;
    QToolBar *m_listToolbar = nullptr;
    QToolBar *m_treeToolbar = nullptr;
    QTabBar *m_tab = nullptr;
    QWidget *m_left = nullptr;
    CSplitterBar *m_splitter = nullptr;
    QLineEdit *m_code = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_extendedName = nullptr;
    QLineEdit *m_names[3] = {};
    QLineEdit *m_motive = nullptr;
    QLineEdit *m_norm = nullptr;
    QLineEdit *m_normUnit = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_normUnitCombo = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_perDayCheck = nullptr;
    QLabel *m_perDayLabel = nullptr;
    QLabel *m_rateInfo = nullptr;
    CHtmlBrowserWnd *m_sectionBrowser = nullptr;
    CHtmlBrowserWnd *m_resourceBrowser = nullptr;
    std::unique_ptr<CTreeDropTarget> m_dropTarget;
    QPointer<QWidget> m_cellEditor;
    QPointer<CLabelEdit> m_labelEdit;
    std::unique_ptr<CPricesByCost> m_byCost;
};
