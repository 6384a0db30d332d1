#pragma once

#include "document/EstimateCalc.h"
#include "platform/DocumentBase.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/DocView.h"
#include "shell/common/ViewSettingsTarget.h"
#include "shell/controls/ImageList.h"
#include "view/CostRecordList.h"
#include "view/QuantityFormulas.h"
#include "view/ViewLayoutMap.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CListCtrlEx;
class CNoPaintEdit;
class CSplitterBar;
class CStyledListCtrl;
class CThemedStatic;
class CTreeListCtrl;
class CTreeListItemsCtrl;
class CVelmDoc;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidgetItem;

// The time schedule over a document and its grid, as far as the view keeps
// its links right after items move; the schedule subsystem installs it.
class IScheduleItem
{
public:
    virtual ~IScheduleItem() = default;
    virtual bool IsScheduled() const = 0;
    virtual QTreeWidgetItem *GetTreeItem() const = 0;
    virtual std::vector<IScheduleItem *> GetPredecessors() const = 0;
    virtual std::vector<IScheduleItem *> GetSuccessors() const = 0;
    // Removes the link between the two items on this side only.
    virtual void RemoveLink(IScheduleItem *other) = 0;
    // Days from the schedule's start; the second offset is negative when unused.
    virtual int GetOffset() const = 0;
    virtual int GetSecondOffset() const = 0;
    virtual void SetSecondOffset(int days) = 0;
    virtual bool Store() = 0;
};
class IScheduleModel
{
public:
    virtual ~IScheduleModel() = default;
    // The item's schedule item; null when it has none.
    virtual IScheduleItem *GetItem(QTreeWidgetItem *item) = 0;
    virtual void MoveItem(IScheduleItem *item, int days) = 0;
    // Reschedules the tree item and its ancestors (nothing for null).
    virtual void Reschedule(QTreeWidgetItem *from) = 0;
};
using ScheduleModelFactory = std::function<std::unique_ptr<IScheduleModel>(CVelmDoc &doc, CTreeListItemsCtrl &tree)>;
void SetScheduleModelFactory(ScheduleModelFactory factory);

// Where catalogue entries dropped on the view go; the catalogue panes
// register theirs.
class ITreeDropTarget
{
public:
    virtual ~ITreeDropTarget() = default;
    virtual bool Register(QWidget *view) = 0;
};
using TreeDropTargetFactory = std::function<std::unique_ptr<ITreeDropTarget>()>;
void SetTreeDropTargetFactory(TreeDropTargetFactory factory);

// Fills a unit combo: the units of the category (with flag 1 also those of
// category 0), then unless flag 2 is set only those, else the settings
// document's units; with select, selects the unit id, or the first entry.
// The units of the categories come from the units table when one is
// installed.
struct CUnitEntry
{
    int category = 0;
    int id = 0;
    QString name;
};
using UnitsTableSource = std::function<std::vector<CUnitEntry>()>;
void SetUnitsTableSource(UnitsTableSource source);
void FillUnitsCombo(int selectId, QComboBox *combo, int category, int flags, bool select);
// Fills a combo with the catalogue prices of a cost record (item data the
// price's id); one empty entry when no catalogue resource matches it.
void FillPriceCombo(pugi::xml_node record, QComboBox *combo);
// A price entry's text: the amount with 2 decimals, then "|" and the group
// label (I to X) when the group is one, and "|" and the source when there is one.
QString PriceComboText(double amount, int priceGroup, const QString &source);

// The estimate window: the grid of categories, works and subtotals on the
// left; on the right, on a tab page, the current item's fields, its cost
// records and the summary of its costs; the document line and the grand
// total at the top. Every edit is one undo step, and the fields are stored
// before the selection moves.
class CVelmView : public CDocView, public ICostRecordHost, public IViewSettingsTarget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CVelmView(QWidget *parent = nullptr);
    ~CVelmView() override;

    void OnInitialUpdate() override;
    bool UpdateData(bool saveAndValidate) override;
    QWidget *GetFocusControl() override;
    // The view's commands and their states (ui set).
    bool OnCmdMsg(int command, CCmdUI *ui) override;

    // The edges' shares of the view's growth.
    static const std::vector<CLayoutShare> &GetLayoutMap();
    CViewLayoutMap *GetLayout() const { return m_layout; }

    // Item fields and lists.
    void OnItemSelChanged(QTreeWidgetItem *newItem, QTreeWidgetItem *oldItem);
    void OnItemSelChanging(QTreeWidgetItem *newItem, QTreeWidgetItem *oldItem, bool *cancel);
    void EnableItemFields();
    void UpdateCostSummary();
    int FillCostRecordList();
    // Bit 1 the document line, bit 4 the total lines.
    void UpdateInfoList(int flags) override;
    void OnOverheads();
    // Writes the estimate into the actual-cost database (32967), through the
    // command the actual-cost pages register.
    void OnSaveToDatabase();
    bool OnUpdateSaveToDatabase() const;
    void OnTotalCorrection();
    // The document tools: printing, the settings sheet, the execution
    // tracking, favourites, costs, price groups and synchronisation, integrity.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileExport();
    void OnGeneralSettings();
    void OnWorkPerformance();
    void OnAcceptanceActs();
    void OnAddToFavorites();
    void OnPriceSynchronisation();
    void OnCheckIntegrity();
    void RefreshCostRecords() override;
    void OnRequisites();
    void OnDocumentProcessing();
    // The estimate by cost (32860) and the price-group change (32920 for
    // the document, 32922 for the current item).
    void OnByCosts();
    void OnPriceGroups(bool currentItem);
    bool OnUpdateDeleteItem() const;
    bool OnUpdateNewSubItem() const;

    // Items.
    void NewItem(int type, bool child);
    void OnDeleteItem();
    // Whether the item or one of its ancestors is in the list.
    static bool IsItemOrAncestorInList(QTreeWidgetItem *item, const std::vector<QTreeWidgetItem *> &list);
    // The item moves of the grid: kind 0 one level out, 1 one level in
    // (under the category before), 2 up, 3 down.
    void OnMoveItemUp();
    void OnMoveItemDown();
    bool OnUpdateMoveItem(int direction) const;
    int MoveItems(int kind);
    bool CanMove(int kind) const;
    bool SelectionHasCommonParent() const;
    // Renaming in the grid; true when the name was written.
    bool SetItemName(const QString &name, QTreeWidgetItem *item);
    void OnRenameItem();

    // Quantity formulas: the item's formulas evaluated and written (default
    // the selected item), and the amount field of any item.
    void RecalcItem(QTreeWidgetItem *item = nullptr);
    bool RecalcNode(CItemInfo *info, bool silent);
    double EvaluateAmountText(const QString &text);
    void EvaluateAmountField();
    CQuantityFormulas &GetFormulas() { return *m_formulas; }

    // Grid columns, layout and the view's operations.
    void ApplyGridColumns();
    void EndInPlaceEdits();
    void ShowInLanguageBar(pugi::xml_node node, int kind);
    // Flags: 0x01 quantity, 0x02 unit from the element, 0x04 unit from the
    // combo, 0x10 subcontractor, 0x20 reload the records, 0x40 type.
    bool StoreItemFields(int flags, bool redraw, QTreeWidgetItem *item = nullptr);
    void UpdateCostRecordTotals();
    // The environment's display options (item print colours in the grid,
    // currency grouping, grid lines), applied and shown at once.
    void SetDisplayOptions(bool itemColours, bool currencyGrouping, bool gridLines);
    void ApplyCostListColumns();
    void SetCurrencyDecimals(int value) override;
    void SetAmountDecimals(int value) override;
    void SetProfitType(int value) override;
    void SetNoAmount(int value) override;
    int GetCurrencyDecimals() const { return m_nCurrencyDecPlaces; }
    int GetAmountDecimals() const { return m_nEntriesDecPlaces; }
    int GetProfitType() const { return m_nProfitType; }
    int GetNoAmount() const { return m_nNoAmount; }

    // Item formats.
    void SetItemFormat(int bit, unsigned value);
    void OnColourPickerSelEndOk(unsigned colour, int bit);
    void OnColourPickerIgnore() {}
    void OnItemExpanded(QTreeWidgetItem *item, bool expanded);
    bool OnUpdateTrackingCommand() const;
    // The toggled format bits of the three commands.
    static int FormatBitOfCommand(int command);
    void OnItemFormatCommand(int command);
    // Shows the colour picker for the text (4) or background (8) colour.
    void OnColourCommand(int bit);

    // The cost records of the current item.
    int InsertCostRecordRow(pugi::xml_node node, int row);
    int FindCostRecordInsertRow(int type, bool auxiliary);
    pugi::xml_node CreateCostRecordNode(int type, bool auxiliary, pugi::xml_node item);
    CCostRecordList *GetCostRecords() const { return m_pCostRecords.get(); }
    // Adds a record of the kind to the current work and opens its first
    // cell; the new row, or -1.
    int AddCostRecord(int type, bool auxiliary);
    // Moves the one selected record within its kind's block.
    void MoveCostRecord(bool down);
    bool CanMoveCostRecord(bool down) const;
    void OnDeleteCostRecords();
    // The cost-record list's edit requests and the editors' results.
    bool BeginCostRecordEdit(int row, int column, const QString &text, int reason);
    bool EndCostRecordEdit(const InPlaceEditNotify &notify);
    QWidget *GetCellEditor() const { return m_pCellEdit; }
    // The item's own print parameters.
    void OnItemPrintFormats();

    // Undo and redo: the document goes back or forward by the steps and the
    // grid, the fields and the lists follow; false when nothing was restored
    // (fields that fail their check, no such step).
    bool UndoRedo(bool undo, int steps);
    // The clipboard commands: on a text field they act on its text, in the
    // grid on whole items.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    bool OnUpdateEditCopy() const;
    bool OnUpdateEditCut() const;
    bool OnUpdateEditPaste() const;
    bool OnUpdateEditPasteSpecial() const;
    // Pastes the items of a copy-paste block after the grid's anchor; the
    // number of items pasted.
    int PasteItemsBlock(const QByteArray &block);
    // The wrapper of a copy-paste block's items, null when the block holds
    // none. The block read last is kept read: pasting the same clipboard
    // again copies from it without reading the block a second time.
    pugi::xml_node ReadPastedItems(const QByteArray &block);
    // Adds the cost records of the copied items, of the kinds chosen in the
    // paste special dialog, to the current work.
    void OnEditPasteSpecial();
    // The same with the block given; the number of records added, -1 when
    // nothing was pasted (no usable block, cancelled).
    int PasteSpecialBlock(const QByteArray &block);
    // After the document variables changed: the items whose formulas use
    // them are recalculated, those that fail named in one message.
    void RecalcVariableFormulas();
    // A work found in the norms catalogues, added after the grid's anchor
    // (32995), and the record's insertion; false when nothing was added.
    void OnAddWorkFromNorms();
    bool AddWorkFromCatalogue(int kind, int sourceId, int recordId);
    // Keeps the time-schedule links of a moved, pasted or deleted item
    // right, the item already under its new parent. Kind 1: the item goes
    // away; 2: it moved one level out; 3: one level in; the old parent is
    // rescheduled unless the kind is 2, the new one unless it is 3.
    void UpdateScheduleLinksAfterMove(QTreeWidgetItem *item, QTreeWidgetItem *oldParent, int kind);
    // Whether a link of the moved item with the other one survives the move
    // under the parent: 0 when it would make an item wait for a summary
    // that holds it (Up: a predecessor, Down: a successor).
    static int ScheduleLinkSearchUp(QTreeWidgetItem *parent, IScheduleItem *other, IScheduleModel &model);
    static int ScheduleLinkSearchDown(QTreeWidgetItem *parent, IScheduleItem *other, IScheduleModel &model);

    // The remaining commands of the view.
    void OnFilePageSetup();
    // The cost-record list's display: 0 standard, 1 extended, 2 simplified.
    void OnCostListDisplay(int display);
    void OnFieldKillFocus();
    bool OnUpdateSaveResources() const;
    void OnEditTemplates();
    void OnSelectTemplate(int command);
    void OnChangeActs();
    void OnSchedule();
    void OnInvoices();
    void OnPriceOffers();
    bool OnUpdatePriceOffers() const;
    // The splitters' ranges; with a nonzero flag also that of the one
    // between the item description and the cost records.
    void UpdateSplitterRange(int flag = 1);
    CSplitterBar *GetDescriptionSplitter() const { return m_splitHorz; }

    // Runs one of the view's commands; false when the view has none by that id.
    bool RunCommand(int command);
    // Whether the command is enabled now; nullopt for a command the view does not handle.
    std::optional<bool> CommandEnabled(int command) const;
    // What a command that another library registered runs on when the view
    // hands it over: the view, its document, the current item and its id,
    // the calculator.
    CCommandContext CommandContext();

    // ICostRecordHost.
    int GetCurrentItemType() const override { return m_nCurrentType; }
    int GetCostListDisplay() const override { return m_nCostListDisplay; }
    void OnCostRecordChanged(QTreeWidgetItem *item) override;
    void OnCostRecordsDeleted(QTreeWidgetItem *item) override;
    void RecalcCostItem(QTreeWidgetItem *item) override;
    void OnCostRecordEdited(QTreeWidgetItem *item, bool ownItem) override;
    void OnCostRecordAdded(QTreeWidgetItem *item) override;
    bool SetCostItemName(const QString &name, QTreeWidgetItem *item) override;

    // State, for the view's neighbours and tests.
    CTreeListCtrl *GetGrid() const { return m_grid; }
    CTreeListItemsCtrl *GetTree() const;
    CEstimateCalc &GetCalc() { return m_calc; }
    QTreeWidgetItem *GetCurrentItem() const { return m_hCurrentItem; }
    pugi::xml_node GetCurrentNode() const { return m_pCurrentNode; }
    bool AreFieldsDirty() const { return m_bFieldsDirty; }

signals:
    // The element the language bar shows: kind 2 an item, 3 a cost record.
    void LanguageBarElement(pugi::xml_node node, int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildForm();
    void BuildToolbars();
    QToolBar *MakeToolbar(int id, const std::vector<int> &commands);
    void ConnectSignals();
    void ConnectCostRecordCommands();
    bool RunCostRecordCommand(int command);
    std::optional<bool> CostRecordCommandEnabled(int command) const;
    // Loads the controls from the members, or checks them and moves them
    // into the members; false when a value fails its check.
    bool DoDataExchange(bool save);
    bool WriteBackFields();
    void ClearFields();
    void SetCostContext();
    void OnFieldChanged();
    void OnAmountFormulaDone();
    void OnBeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel);
    void OnEndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept);
    // The grid's keys: true when one was taken.
    bool OnGridKeyDown(QKeyEvent *event);
    void OnSplitterMoved(CSplitterBar *bar, int distance);
    // Tab and Enter: true when the key was taken.
    bool HandleNavigationKey(QWidget *focus, QKeyEvent *event);
    QWidget *FirstField() const;
    QWidget *LastField() const;
    int CurrentId() const;

    // Form 101.
    CViewLayoutMap *m_layout = nullptr;
    CNoPaintEdit *m_wndGridFrame = nullptr;
    QTabWidget *m_tabItem = nullptr;
    CStyledListCtrl *m_listSummary = nullptr;
    CStyledListCtrl *m_listInfo = nullptr;
    QComboBox *m_comboUnits = nullptr;
    CListCtrlEx *m_listCostRecords = nullptr;
    QLabel *m_placeholder = nullptr;
    QPlainTextEdit *m_editName = nullptr;
    QLineEdit *m_editAmountFormula = nullptr;
    QLineEdit *m_editAmount = nullptr;
    QLineEdit *m_editBasis = nullptr;
    QLineEdit *m_editCode = nullptr;
    QLineEdit *m_editCodeNorms = nullptr;
    QLineEdit *m_editComment = nullptr;
    QButtonGroup *m_radioDisplay = nullptr;
    std::vector<CThemedStatic *> m_labels;

    QString m_strComment;
    double m_dAmount = 0.0;
    QString m_strBasis;
    QString m_strAmountFormula;
    int m_nGridDisplayMode = 0;
    int m_nCostListDisplay = 0;
    QString m_strCode;
    QString m_strCodeNorms;
    QString m_strName;
    CTreeListCtrl *m_grid = nullptr;
    CEstimateCalc m_calc;
    std::unique_ptr<CCostRecordList> m_pCostRecords;
    std::unique_ptr<CQuantityFormulas> m_formulas;
    QToolBar *m_barItems = nullptr;
    QToolBar *m_barCostRecords = nullptr;
    QToolBar *m_barItemFormat = nullptr;
    bool m_bCurrencyGrouping = true;
    bool m_bGridLines = false;
    bool m_bPrinting = false;
    std::unique_ptr<ITreeDropTarget> m_dropTarget;
    int m_nProfitType = 0;
    int m_nCurrencyDecPlaces = 0;
    int m_nEntriesDecPlaces = 0;
    int m_nNoAmount = 0;
    bool m_bPriceProfiles = false;
    QTreeWidgetItem *m_hCurrentItem = nullptr;
    pugi::xml_node m_pCurrentNode;
    int m_nCurrentType = -1;
    std::unique_ptr<CImageList> m_imgCostRecords;
    // The running cell editor of the cost-record list; it deletes itself.
    QPointer<QWidget> m_pCellEdit;
    CSplitterBar *m_splitVert = nullptr;
    CSplitterBar *m_splitHorz = nullptr;
    bool m_bLockSelection = false;
    bool m_bKeepUndoItem = false;
    // Set while a command selects rows and loads the fields itself after.
    bool m_bHoldSelectionNotices = false;
    // The copy-paste block pasted last and its items as read.
    QByteArray m_pastedBlock;
    std::unique_ptr<pugi::xml_document> m_pastedItems;
    bool m_bFieldsDirty = false;
    // Set while the controls are loaded, so that their change signals do
    // not count as edits.
    bool m_bLoading = false;
    // Set from a refused selection change until the events are handled.
    bool m_bVetoingSelection = false;
    bool m_bInitialised = false;
    // Depth of the view's long operations, for the busy cursor.
    int m_nBusy = 0;
};
