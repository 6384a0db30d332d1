/*
 * Shows the estimate tree on the left and, beside it, a list whose rows mirror only the tree rows
 * now on screen, each filled with the offers' prices from a CPriceOffersData model. The
 * constructor only builds widgets; the first show runs OnInitDialog, which attaches the model,
 * loads the tree, builds the model's entries and the columns, then fills the rows. Scrolling,
 * expanding, collapsing and resizing refill the list, and selection is mirrored both ways under
 * the m_bSyncing guard. An edited cell is written through the item's SetValue into the document;
 * the item and its ancestors are then refilled, and if the estimate's own prices changed, the
 * cached nodes and the view's totals follow. Print and export only close the dialog with a flag
 * set, and the settings page runs through a replaceable hook.
 */
#include "docdialogs/PriceOffersDlg.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/PriceOffersListCtrl.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One runner shared by every dialog; it stays empty until SetPriceOffersSettingsRunner sets it,
// and while empty OnSettings does nothing.
PriceOffersSettingsRunner &SettingsHook()
{
    static PriceOffersSettingsRunner runner;
    return runner;
}

// Only works (group 0) and categories (group 1) carry offers; a null entry or a subtotal row is
// left blank and ends the upward walk in FillEntryAndAncestors.
bool ShowsOffers(const CPriceOfferItem *entry)
{
    return entry && (entry->m_nGroup == 0 || entry->m_nGroup == 1);
}

} // namespace

// Replaces the hook for all later settings calls; an empty runner turns the settings button into a
// no-op.
void SetPriceOffersSettingsRunner(PriceOffersSettingsRunner runner)
{
    SettingsHook() = std::move(runner);
}

// The model is not attached here but on the first show, so building the dialog needs no document.
CPriceOffersDlg::CPriceOffersDlg(CVelmDoc *doc, CVelmView *view, int selectedId, QWidget *parent)
    : QDialog(parent), m_pDoc(doc), m_pView(view), m_nSelectedId(selectedId)
{
    setObjectName(QString::number(kIddPriceOffers));
    setWindowTitle(LoadString(kIdsPriceOffersDlg));
    setSizeGripEnabled(true);
    BuildControls();
    new CDialogPlacement(this, kIddPriceOffers);
}

// Dropping the look callback stops the list from calling Look, which reads m_model and m_layout,
// while the dialog's members are being destroyed.
CPriceOffersDlg::~CPriceOffersDlg()
{
    // The list's rows point into the model's entries.
    if (m_pList)
        m_pList->SetLookProvider({});
}

void CPriceOffersDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdcOffersToolbar));
    // Each command's action is named after its command id and kept in m_actions, so
    // GetToolbarAction and OnInitDialog can find it; the tip text is cut to 79 characters.
    const auto toolAction = [this](int command, unsigned tipId, auto slot) {
        QAction *action = m_pToolbar->addAction(LoadString(tipId).left(79));
        action->setObjectName(QString::number(command));
        connect(action, &QAction::triggered, this, slot);
        m_actions[command] = action;
        return action;
    };
    toolAction(kCmdPrintData, kCmdPrintData, &CPriceOffersDlg::OnPrint);
    m_pToolbar->addSeparator();
    toolAction(kCmdExportData, kCmdExportData, &CPriceOffersDlg::OnExport);
    // The import button's text is a string counted from the dialog's title string id.
    toolAction(kCmdImportOffers, kIdsPriceOffersDlg + 6, &CPriceOffersDlg::OnImport);
    layout->addWidget(m_pToolbar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcOffersSplitter));
    m_pGrid = new CTreeListCtrl(splitter, kIdcOffersGrid);
    m_pGrid->setObjectName(QString::number(kIdcOffersGrid));
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // A disabled header above the list shows one section per column group; each section is kept at
    // the summed width of its columns and scrolls with the list.
    m_pGroupHeader = new QHeaderView(Qt::Horizontal, right);
    m_pGroupHeader->setObjectName(QString::number(kIdcOffersGroupHeader));
    m_pGroupModel = new QStandardItemModel(this);
    m_pGroupHeader->setModel(m_pGroupModel);
    m_pGroupHeader->setSectionsMovable(false);
    m_pGroupHeader->setDefaultAlignment(Qt::AlignCenter);
    m_pGroupHeader->setEnabled(false);
    m_pList = new CPriceOffersListCtrl(right);
    m_pList->setObjectName(QString::number(kIdcOffersList));
    m_pGroupHeader->setFont(m_pList->font());
    // The text height of the list's font and a margin, as a header row.
    m_pGroupHeader->setFixedHeight(QFontMetrics(m_pList->font()).height() + 6);
    rightLayout->addWidget(m_pGroupHeader);
    rightLayout->addWidget(m_pList);
    splitter->addWidget(m_pGrid);
    splitter->addWidget(right);
    // The grid takes one part and the list three parts of any extra width.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    m_pSettings = new QPushButton(LoadString(kIdsPriceOffersDlg + 4), this);
    m_pSettings->setObjectName(QString::number(kIdcOffersSettings));
    m_pClose = new QPushButton(LoadString(kIdsPriceOffersDlg + 5), this);
    m_pClose->setObjectName(QString::number(IDOK));
    m_pClose->setDefault(true);
    buttons->addWidget(m_pSettings);
    buttons->addStretch(1);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    connect(m_pSettings, &QPushButton::clicked, this, &CPriceOffersDlg::OnSettings);
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);

    // Report view with gridlines and a single selection kept visible; each cell's look comes from
    // Look through the provider.
    m_pList->SetListStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    m_pList->EnableOwnerDraw(true);
    m_pList->header()->setSectionsMovable(false);
    m_pList->SetLookProvider([this](int row, int column, const QString &text) { return Look(row, column, text); });
    // A label-edit request opens the in-place editor for that cell; the other arguments are
    // ignored.
    connect(m_pList, &CListCtrlEx::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { EditCell(row, column); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CPriceOffersDlg::OnListSelChanged);
    connect(m_pList->header(), &QHeaderView::sectionResized, this, &CPriceOffersDlg::OnListColumnResized);
    // The group header follows the list's horizontal scroll so captions stay over their columns.
    connect(m_pList->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { m_pGroupHeader->setOffset(position); });
    // Ctrl+P prints, as the toolbar's button does.
    auto *print = new QAction(this);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &CPriceOffersDlg::OnPrint);
    addAction(print);

    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // Expanding or collapsing changes which rows lie below the top one, so the list is rebuilt
    // even when the top row is unchanged.
    connect(m_pGrid, &CTreeListCtrl::ItemExpanded, this, [this](QTreeWidgetItem *) { RefreshRows(true); });
    connect(m_pGrid, &CTreeListCtrl::ItemCollapsed, this, [this](QTreeWidgetItem *) { RefreshRows(true); });
    connect(m_pGrid, &CTreeListCtrl::SelChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *) { OnTreeSelChanged(item); });
    // Scrolling rebuilds the list only when the top visible row changes.
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { RefreshRows(false); });
    // The filter catches resizes of the tree's viewport, which change how many rows fit.
    tree->viewport()->installEventFilter(this);
}

// Null for a command that was never added to the toolbar.
QAction *CPriceOffersDlg::GetToolbarAction(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

// Without a document the dialog is never shown and the result is IDCANCEL; print and export also
// close it with IDOK, leaving m_bPrint or m_bExport set.
int CPriceOffersDlg::DoModal()
{
    if (!m_pDoc)
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Initialization runs once, on the first show.
void CPriceOffersDlg::setVisible(bool visible)
{
    if (visible && !m_bInitialized)
        OnInitDialog();
    QDialog::setVisible(visible);
}

// The order matters: the model is attached before the tree loads, the tree is loaded before Build
// walks it, and columns come from the model's offers before any row is filled.
void CPriceOffersDlg::OnInitDialog()
{
    // Set before the document check, so a dialog without a document does not try again.
    m_bInitialized = true;
    if (!m_pDoc)
        return;
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    m_model.Attach(m_pDoc, this, tree->GetEstimateTree());
    tree->SetDocument(m_pDoc);
    tree->SetColumns(true);
    tree->SetMode(tlmOffers);
    tree->InsertColumn(0, LoadString(kIdsGridColumnItem), 0, 150);
    tree->InsertColumn(1, LoadString(kIdsGridColumnAmount), 0, 50);
    tree->InsertColumn(2, LoadString(kIdsGridColumnUnit), 0, 50);
    tree->LoadFromDocument();
    m_pGrid->RecalcLayout();
    m_model.Build();
    // The action exists because BuildControls added it; it is enabled only when the command
    // registry has the import command.
    m_actions[kCmdImportOffers]->setEnabled(Commands().Has(kCmdImportOffers));

    BuildColumns();
    if (QTreeWidgetItem *first = tree->topLevelItem(0))
        tree->setCurrentItem(first);
    RefreshRows(true);
}

// Rebuilds every list column and group section from the model's layout; m_bBuilding keeps
// RefreshRows and the resize handler from acting on the half-built columns.
void CPriceOffersDlg::BuildColumns()
{
    m_bBuilding = true;
    while (m_pList->GetColumnCount() > 0)
        m_pList->DeleteColumn(0);
    m_pGroupModel->clear();
    m_layout = BuildPriceOfferColumns(m_model);
    for (size_t i = 0; i < m_layout.columns.size(); ++i) {
        const CPriceOfferColumn &c = m_layout.columns[i];
        m_pList->InsertColumn(int(i), PriceOfferColumnCaption(c.type), LVCFMT_RIGHT, c.width);
        // A column without an offer counts as not special.
        const int special = c.offer ? c.offer->m_nSpecial : 0;
        // Read-only columns are flagged so that EditCell refuses them and Look can draw them as
        // read-only.
        if (!IsPriceOfferColumnEditable(c.type, special))
            m_pList->SetColumnFlags(int(i), kColumnReadOnly);
    }
    m_pGroupModel->setColumnCount(int(m_layout.groups.size()));
    for (size_t i = 0; i < m_layout.groups.size(); ++i) {
        m_pGroupModel->setHorizontalHeaderItem(int(i), new QStandardItem(m_layout.groups[i].caption));
        m_pGroupHeader->resizeSection(int(i), m_layout.groups[i].width);
    }
    m_bBuilding = false;
}

// Null for a row out of range; otherwise the entry is looked up by the id stored as the row's item
// data.
CPriceOfferItem *CPriceOffersDlg::RowEntry(int row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    return m_model.FindItemEntry(int(m_pList->GetItemData(row)));
}

// The list holds only as many rows as the tree's viewport shows, starting at its top visible item,
// so list row n stands beside the n-th visible tree row.
void CPriceOffersDlg::RefreshRows(bool force)
{
    if (m_bBuilding || !m_pDoc)
        return;
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // The item at point (1, 1) of the viewport is the topmost visible one.
    QTreeWidgetItem *first = tree->itemAt(QPoint(1, 1));
    if (!force && first == m_pFirstShown)
        return;
    m_pFirstShown = first;
    // Every listed entry's row is reset to -1 first, so FillRow skips entries that scrolled out.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (CPriceOfferItem *entry = RowEntry(row))
            entry->m_nRow = -1;
    m_pList->DeleteAllItems();
    if (!first)
        return;
    // Rows that fit = viewport height / first row's height, both clamped to at least 1 against
    // division by zero; a 400 px viewport with 20 px rows gives 20 list rows.
    const int rowHeight = std::max(1, tree->visualItemRect(first).height());
    const int visible = std::max(1, tree->viewport()->height() / rowHeight);
    int row = 0;
    for (QTreeWidgetItem *item = first; item && row < visible; item = tree->itemBelow(item), ++row) {
        // Entries are made and loaded on first request, so only rows that come into view cost a
        // load.
        CPriceOfferItem *entry = m_model.GetItemEntry(CTreeListItemsCtrl::ToTreeItem(item));
        m_pList->InsertItem(row, QString());
        // Rows without an entry store id 0.
        m_pList->SetItemData(row, entry ? entry->m_nId : 0);
        if (entry)
            entry->m_nRow = row;
    }
    // Rows are filled only after all are inserted, when every m_nRow is final.
    for (int r = 0; r < m_pList->GetItemCount(); ++r) {
        CPriceOfferItem *entry = RowEntry(r);
        if (ShowsOffers(entry))
            FillRow(entry);
    }
}

// Only entries on screen are written; a column for which PriceOfferCellText gives nothing leaves
// its cell as it is.
void CPriceOffersDlg::FillRow(CPriceOfferItem *entry)
{
    if (!entry || entry->m_nRow < 0 || entry->m_nRow >= m_pList->GetItemCount())
        return;
    for (size_t c = 0; c < m_layout.columns.size(); ++c)
        if (const auto text = PriceOfferCellText(*entry, m_layout.columns[c], m_model.GetSettings()))
            m_pList->SetItemText(entry->m_nRow, int(c), *text);
}

// Categories sum their children, so after a write every offer-carrying ancestor is refilled as
// well.
void CPriceOffersDlg::FillEntryAndAncestors(CPriceOfferItem *entry)
{
    for (; ShowsOffers(entry); entry = entry->m_pParent)
        FillRow(entry);
}

CPriceOfferCellLook CPriceOffersDlg::Look(int row, int column, const QString &text) const
{
    const CPriceOfferItem *entry = RowEntry(row);
    if (!entry || column < 0 || column >= int(m_layout.columns.size()))
        return {};
    const bool readOnly = m_pList->GetColumnFlags(column) & kColumnReadOnly;
    return PriceOfferCellLook(*entry, m_layout.columns[size_t(column)], readOnly, text, m_model.GetSettings());
}

// m_bSyncing breaks the loop where selecting the list row would fire OnListSelChanged and set the
// tree's item again.
void CPriceOffersDlg::OnTreeSelChanged(QTreeWidgetItem *item)
{
    if (m_bSyncing || !item)
        return;
    m_bSyncing = true;
    // The rows are refreshed first because the selection may have scrolled the tree, so the
    // entry's m_nRow is current.
    RefreshRows(false);
    // An entry that is off screen (row -1) gets no list selection.
    if (CPriceOfferItem *entry = m_model.GetItemEntry(CTreeListItemsCtrl::ToTreeItem(item));
        entry && entry->m_nRow >= 0)
        m_pList->SetItemState(entry->m_nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_bSyncing = false;
}

void CPriceOffersDlg::OnListSelChanged()
{
    if (m_bSyncing)
        return;
    const CPriceOfferItem *entry = RowEntry(m_pList->GetFirstSelectedItem());
    if (!entry)
        return;
    m_bSyncing = true;
    if (QTreeWidgetItem *item = CTreeListItemsCtrl::FromTreeItem(entry->m_hItem))
        m_pGrid->GetTree()->setCurrentItem(item);
    m_bSyncing = false;
}

// The width change is added to the column's group section: offer columns belong to their offer's
// group, other columns to the last group; resizing a column from 60 to 80 widens its group by 20.
void CPriceOffersDlg::OnListColumnResized(int column, int oldWidth, int newWidth)
{
    if (m_bBuilding || column < 0 || column >= int(m_layout.columns.size()))
        return;
    CPriceOfferColumn &c = m_layout.columns[size_t(column)];
    c.width = newWidth;
    const int group = c.offer ? c.offer->m_nGroupColumn : int(m_layout.groups.size()) - 1;
    if (group >= 0 && group < m_pGroupHeader->count())
        m_pGroupHeader->resizeSection(group, m_pGroupHeader->sectionSize(group) + newWidth - oldWidth);
}

bool CPriceOffersDlg::EditCell(int row, int column)
{
    // Any open editor is closed before another opens.
    EndCellEdit();
    if (column < 0 || column >= int(m_layout.columns.size()))
        return false;
    if ((m_pList->GetColumnFlags(column) & kColumnReadOnly) ||
        (m_pList->GetCellFlags(row, column) & kCellReadOnlyMask) == 1)
        return false;
    const CPriceOfferItem *entry = RowEntry(row);
    // Only works are edited; categories show sums.
    if (!entry || entry->m_nGroup != 0)
        return false;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return false;
    // The editor is right-aligned, starts with the cell's text, ends on Enter, and reports its end
    // through EditEnded.
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_RIGHT, kIdcOffersList, row, column,
                                    m_pList->GetItemText(row, column), VK_RETURN);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CPriceOffersDlg::OnEditEnded);
    m_editor = editor;
    return true;
}

// Ends an open in-place edit by taking focus away from the editor; what is then committed is
// decided in OnEditEnded.
void CPriceOffersDlg::EndCellEdit()
{
    if (m_editor)
        m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

// Escape discards the text; any other end key commits it, and Tab then moves editing to the next
// column.
void CPriceOffersDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    // Cleared first so EndCellEdit does not touch an editor that has ended.
    m_editor = nullptr;
    if (notify.endKey == VK_ESCAPE)
        return;
    CommitCell(notify.item, notify.subItem, notify.text);
    if (notify.endKey == VK_TAB)
        m_pList->MoveEditColumn(1);
}

void CPriceOffersDlg::CommitCell(int row, int column, const QString &text)
{
    CPriceOfferItem *entry = RowEntry(row);
    if (!entry || entry->m_nGroup != 0 || column < 0 || column >= int(m_layout.columns.size()))
        return;
    const CPriceOfferColumn &c = m_layout.columns[size_t(column)];
    // Columns without an offer (such as totals) are not written.
    if (!c.offer)
        return;
    const int offerId = c.offer->GetId();
    // Asks before one value replaces several records or a count other than one; any answer but yes
    // leaves the document as it was.
    if (entry->IsSummedCell(offerId, c.type) &&
        VelmMessageBox(kIdsReplaceSummedCell, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A null node means nothing was written, so nothing is refilled.
    if (!entry->SetValue(offerId, c.type, ParseNumber(text), m_model))
        return;
    // A written value puts the offer in the document, so it no longer counts as added only in the
    // settings.
    c.offer->m_nNew = 0;
    FillEntryAndAncestors(entry);
    const auto written = entry->m_alts.find(offerId);
    // When the written alternative holds the estimate's own prices, the document's cost records
    // changed too.
    if (written != entry->m_alts.end() && written->second.m_nDefault)
        DefaultPricesWritten(entry);
    // Makes the next unforced refresh rebuild the rows even if the top row has not moved.
    m_pFirstShown = nullptr;
}

void CPriceOffersDlg::DefaultPricesWritten(CPriceOfferItem *entry)
{
    // The estimate's own prices changed: the cached records and the view's
    // totals follow.
    if (const pugi::xml_node item = entry->GetNode())
        for (pugi::xml_node s = item.child("subitem"); s; s = s.next_sibling("subitem"))
            if (CNodeInfo *info = m_pDoc->FindCachedNode(s.attribute("id").as_int()))
                info->Load();
    // Without a view only the cached nodes are reloaded.
    if (!m_pView)
        return;
    QTreeWidgetItem *viewItem = m_pView->GetTree()->FindItem(entry->m_nId);
    if (!viewItem)
        return;
    m_pView->GetCalc().InvalidateItem(CTreeListItemsCtrl::ToTreeItem(viewItem), true, false, CEstimateCalc::kPlainMode);
    // Cost records and the summary are shown only for the view's current item.
    if (m_pView->GetCurrentItem() == viewItem) {
        m_pView->RefreshCostRecords();
        m_pView->UpdateCostSummary();
    }
    m_pView->UpdateInfoList(4);
}

// Callers go on only when this returns true.
bool CPriceOffersDlg::EndEditAndValidate()
{
    EndCellEdit();
    return true;
}

// The settings page edits the document's settings in place; its result decides whether those edits
// stay.
void CPriceOffersDlg::OnSettings()
{
    if (!EndEditAndValidate() || !SettingsHook())
        return;
    const XmlDocPtr dom = m_model.GetDom();
    // The settings as the document held them before the page, restored if the page is cancelled.
    CAltSettings kept;
    if (dom)
        kept.Load(*dom);
    if (SettingsHook()(this, m_model)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (dom)
            m_model.GetSettings().Load(*dom);
        // Categories sum their children again under the other rule.
        if (m_model.GetSettings().min_max_indep_cat != kept.min_max_indep_cat)
            m_model.Build();
        // The offers may have been added, renamed, hidden or deleted, so columns and rows are
        // rebuilt.
        BuildColumns();
        RefreshRows(true);
        QApplication::restoreOverrideCursor();
    } else if (dom) {
        // Whatever the page wrote goes back.
        kept.Save(*dom);
    }
}

// Printing is not done here: the dialog closes with IDOK and m_bPrint set.
void CPriceOffersDlg::OnPrint()
{
    if (!EndEditAndValidate())
        return;
    m_bPrint = true;
    accept();
}

void CPriceOffersDlg::OnExport()
{
    if (!EndEditAndValidate())
        return;
    m_bExport = true;
    accept();
}

// The import command runs with this dialog as its window and the dialog's document.
void CPriceOffersDlg::OnImport()
{
    if (!EndEditAndValidate() || !m_pDoc)
        return;
    CCommandContext context;
    context.window = this;
    context.document = m_pDoc;
    Commands().Run(kCmdImportOffers, context);
}

void CPriceOffersDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A different size fits a different number of rows.
    RefreshRows(true);
}

void CPriceOffersDlg::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+P where the window shortcut did not reach (an inactive window).
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier) {
        OnPrint();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Resizes of the tree's viewport refill the list; every event is still passed on.
bool CPriceOffersDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_pGrid->GetTree()->viewport())
        RefreshRows(true);
    return QDialog::eventFilter(watched, event);
}
