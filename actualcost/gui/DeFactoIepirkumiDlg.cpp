/*
 * For the object chosen in the combo, shows a tree of cost-kind groups, resources and item uses
 * (alphabetical) or of estimate items with their resources (by estimate). Beside it is a list
 * whose rows match the tree rows in view, one column per order plus an accounted column. Child
 * rows load when a placeholder row is expanded. Procured amounts are read in batches as rows come
 * into view and kept in m_pAmounts. Editing a list cell stores one order's quantity; commands add,
 * rename or delete added materials, close or reopen orders, and print or export closed ones.
 * ReloadObject frees every record before loading anew.
 */
#include "actualcost/gui/DeFactoIepirkumiDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ProcurementModel.h"
#include "actualcost/gui/DeFactoItemSelectDlg.h"
#include "actualcost/gui/DeFactoNewMaterialDlg.h"
#include "actualcost/gui/DeFactoOrderPeriodsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "actualcost/gui/ProcurementIds.h"
#include "core/CatalogFields.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/TreeItemKinds.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "print/PrintRequest.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ProgressPopup.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <vector>

namespace {

// Record kinds this page gives tree rows: groups (cost-kind groups and estimate items), item uses
// under a resource, resources, and materials added here.
constexpr int kKindGroup = 4;
constexpr int kKindItemUse = 5;
constexpr int kKindResource = 6;
constexpr int kKindAdded = 7;
// A load of more rows than this shows a progress window; 50 rows or fewer show none.
constexpr int kProgressAbove = 50;
constexpr unsigned kIdsProgramTitle = 128;
// The resource kinds loaded as groups in alphabetical mode, in this order.
constexpr int kKinds[] = {32, 64, 128, 256};
// The kind filter's entries after the empty one.
constexpr struct
{
    // String id of the entry's text; kind is stored as the entry's data and compared with a
    // resource row's type.
    unsigned text;
    int kind;
} kFilterKinds[] = {{10002, 32}, {10001, 64}, {10003, 128}, {10005, 256}};
// Format and width of each of the eight tree columns.
constexpr int kTreeFormats[] = {0, 1, 0, 1, 1, 1, 1, 1};
constexpr int kTreeWidths[] = {150, 50, 50, 50, 50, 50, 50, 50};

// The kinds whose rows carry procured amounts and accept quantity edits; a null record is none of
// them.
bool IsResourceKind(const CDeFactoTreeItem *record)
{
    return record &&
           (record->m_nKind == kKindItemUse || record->m_nKind == kKindResource || record->m_nKind == kKindAdded);
}

// Null when there is no record, or its m_pAmounts is null or not a CProcuredAmounts.
CProcuredAmounts *Amounts(const CDeFactoTreeItem *record)
{
    return record ? dynamic_cast<CProcuredAmounts *>(record->m_pAmounts) : nullptr;
}

QString ItemCaption(bool withCodes, const QString &npk, const QString &code, const QString &name)
{
    return withCodes ? QStringLiteral("%1 [%2] %3").arg(npk, code, name) : QStringLiteral("%1 %2").arg(npk, name);
}

// A progress window for loads of many rows.
std::unique_ptr<CProgressPopup> LoadProgress(size_t rows, const QString &caption)
{
    // Small loads get null, so callers test the pointer before each StepIt.
    if (rows <= size_t(kProgressAbove))
        return nullptr;
    auto popup = std::make_unique<CProgressPopup>(nullptr, LoadString(kIdsProgramTitle));
    // The "%s" in the loaded string is replaced with the caption.
    popup->SetText(LoadString(kIdsReadingData).replace(QStringLiteral("%s"), caption));
    // One step per row, from 0 to the row count.
    popup->SetRange(0, int(rows), 1);
    return popup;
}

// The order to print. It lives in the actual-cost module's database, which
// need not be the main source's.
CPrintRequest OrderPrintRequest(int object, int order)
{
    CPrintRequest request = ActivePrintRequest(pkProcurementOrder);
    request.orderObject = object;
    // The order is the zero-based order index, one less than its list column.
    request.orderPeriod = order;
    request.database = DeFactoConnection();
    return request;
}

} // namespace

CDeFactoIepirkumiDlg::CDeFactoIepirkumiDlg(QWidget *parent, bool inView)
    : CDeFactoTreeGridPage(LoadString(kIdsProcurementPage), parent), m_bInView(inView)
{
    setObjectName(QString::number(kDialogId));
    // Read before anything loads, since captions and amount groupings depend on it.
    ReadWithCodes();

    auto *objectLabel = new QLabel(LoadString(kIdsProcurementPage + 1), this);
    m_objectCombo = new CAutoCompleteCombo(this);
    m_objectCombo->setObjectName(QString::number(kIdcProcObjectCombo));
    m_objectCombo->setMinimumWidth(200);
    objectLabel->setBuddy(m_objectCombo);
    m_filterButton = new QPushButton(this);
    m_filterButton->setObjectName(QString::number(kIdcProcObjectFilter));
    m_filterButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_alphabetical = new QRadioButton(LoadString(kIdsProcurementPage + 2), this);
    m_alphabetical->setObjectName(QString::number(kIdcProcAlphabetical));
    m_alphabetical->setChecked(true);
    m_byEstimate = new QRadioButton(LoadString(kIdsProcurementPage + 3), this);
    m_byEstimate->setObjectName(QString::number(kIdcProcByEstimate));
    m_filterLabel = new QLabel(LoadString(kIdsProcurementPage + 4), this);
    m_filterLabel->setObjectName(QString::number(kIdcProcFilterLabel));
    m_kindFilter = new QComboBox(this);
    m_kindFilter->setObjectName(QString::number(kIdcProcKindFilter));
    // Index 0 is an empty entry with kind 0; LoadItemResources treats it as no filter.
    m_kindFilter->addItem(QString(), 0);
    for (const auto &entry : kFilterKinds)
        m_kindFilter->addItem(LoadString(entry.text), entry.kind);
    m_kindFilter->setCurrentIndex(0);
    // The kind filter shows only in by-estimate mode; SetViewMode toggles it.
    m_filterLabel->setVisible(false);
    m_kindFilter->setVisible(false);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcProcToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    const auto add = [this](int command, QStyle::StandardPixmap icon, void (CDeFactoIepirkumiDlg::*slot)()) {
        QAction *action = m_toolbar->addAction(style()->standardIcon(icon), QString(), this, slot);
        action->setObjectName(QStringLiteral("command%1").arg(command));
        // The tooltip is the command's string, empty when it has none.
        action->setToolTip(LoadString(unsigned(command)));
        return action;
    };
    add(kCmdAddMaterial, QStyle::SP_FileDialogNewFolder, &CDeFactoIepirkumiDlg::OnAddMaterial);
    add(kCmdDeleteMaterial, QStyle::SP_TrashIcon, &CDeFactoIepirkumiDlg::OnDeleteMaterial);
    m_toolbar->addSeparator();
    add(kCmdRefreshObjects, QStyle::SP_BrowserReload, &CDeFactoIepirkumiDlg::OnRefreshObjects);
    m_toolbar->addSeparator();
    // Checkable: UpdateToolbar checks it when the current column's order is closed.
    add(kCmdClosePeriod, QStyle::SP_DialogApplyButton, &CDeFactoIepirkumiDlg::OnClosePeriod)->setCheckable(true);
    m_toolbar->addSeparator();
    add(kCmdPrintOrder, QStyle::SP_FileDialogDetailedView, &CDeFactoIepirkumiDlg::OnPrintOrder);
    add(kCmdExportOrder, QStyle::SP_DialogSaveButton, &CDeFactoIepirkumiDlg::ExportProcurementOrder);
    // Rename has no toolbar button; it is reached through F2 in the tree and right after a
    // material is added.
    auto *rename = new QAction(this);
    rename->setObjectName(QStringLiteral("command%1").arg(kCmdRenameMaterial));
    connect(rename, &QAction::triggered, this, &CDeFactoIepirkumiDlg::OnRenameMaterial);
    addAction(rename);

    m_treeList = new CTreeListCtrl(nullptr, kIdcProcTree);
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    tree->SetMode(tlmProcurement);
    tree->SetRows(&DeFactoTreeRows());
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    for (int column = 0; column < 8; ++column)
        tree->InsertColumn(column, LoadString(kIdsProcurementTreeColumns + unsigned(column)), kTreeFormats[column],
                           kTreeWidths[column]);
    m_treeList->RecalcLayout();

    m_list = new CListCtrlEx(nullptr);
    m_list->setObjectName(QString::number(kIdcProcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetEmptyText(kIdsListEmptyHint);

    m_periodButton = new QPushButton(LoadString(kIdsProcurementPage + 5), this);
    m_periodButton->setObjectName(QString::number(kIdcProcPeriodSettings));
    m_settingsButton = new QPushButton(LoadString(kIdsProcurementPage + 6), this);
    m_settingsButton->setObjectName(QString::number(kIdcProcModuleSettings));

    auto *top = new QHBoxLayout;
    top->addWidget(objectLabel);
    top->addWidget(m_objectCombo, 1);
    top->addWidget(m_filterButton);
    top->addSpacing(12);
    top->addWidget(m_alphabetical);
    top->addWidget(m_byEstimate);
    top->addSpacing(12);
    top->addWidget(m_filterLabel);
    top->addWidget(m_kindFilter);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcProcSplitter));
    splitter->addWidget(m_treeList);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_periodButton);
    bottom->addWidget(m_settingsButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_toolbar);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    // Only activated fires here, so the object reloads on a user's choice, not on programmatic
    // changes.
    connect(m_objectCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnObjectChosen(); });
    connect(m_filterButton, &QPushButton::clicked, this, &CDeFactoIepirkumiDlg::OnShowObjectFilter);
    connect(m_alphabetical, &QRadioButton::clicked, this, [this] { SetViewMode(Alphabetical); });
    connect(m_byEstimate, &QRadioButton::clicked, this, [this] { SetViewMode(ByEstimate); });
    // The filter affects only by-estimate loads, so in alphabetical mode its changes reload
    // nothing.
    connect(m_kindFilter, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_nViewMode == ByEstimate)
            ReloadObject();
    });
    connect(m_periodButton, &QPushButton::clicked, this, &CDeFactoIepirkumiDlg::OnPeriodSettings);
    connect(m_settingsButton, &QPushButton::clicked, this, &CDeFactoIepirkumiDlg::OnModuleSettings);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // Expansion first swaps the placeholder for real rows; clearing m_pFirstVisible then
        // forces a rebuild, since the rows below have shifted.
        ExpandPlaceholder(item);
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this] {
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Selection leaves m_pFirstVisible alone, so the list is rebuilt only if the top row
        // changed.
        SyncListWithTree();
        UpdateToolbar();
    });
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &CTreeListItemsCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { OnTreeKey(key); });
    connect(tree, &CTreeListItemsCtrl::BeginLabelEdit, this, &CDeFactoIepirkumiDlg::OnTreeLabelEditBegin);
    connect(tree, &CTreeListItemsCtrl::EndLabelEdit, this, &CDeFactoIepirkumiDlg::OnTreeLabelEditEnd);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginEditAmount(row, column); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    // The view reads the module settings again only after its own dialog.
    if (!m_bInView)
        connect(&CDeFactoSettingsNotifier::Instance(), &CDeFactoSettingsNotifier::SettingsClosed, this,
                &CDeFactoIepirkumiDlg::OnSettingsClosed);

    // A positive count from FillObjectCombo loads the chosen object at once; with no objects the
    // period settings stay unavailable.
    if (FillObjectCombo(m_objectCombo, 0, true, false, true) > 0)
        OnObjectChosen();
    else
        m_periodButton->setEnabled(false);
    UpdateToolbar();
}

CDeFactoIepirkumiDlg::~CDeFactoIepirkumiDlg()
{
    // Frees every row record still attached to the tree.
    FreeRecords();
}

void CDeFactoIepirkumiDlg::ReadWithCodes()
{
    // Any nonzero profile value turns codes on.
    m_bWithCodes = GetProfileInt(kLocalSettings, QStringLiteral("de_facto_items_with_codes"), 0) != 0;
}

bool CDeFactoIepirkumiDlg::OnSetActive()
{
    // Outside a view, a change of the codes setting made elsewhere causes a full refresh when the
    // page becomes active, so captions and groupings follow it.
    if (!m_bInView) {
        const bool before = m_bWithCodes;
        ReadWithCodes();
        if (before != m_bWithCodes)
            OnRefreshObjects();
    }
    return CPropertyPageVelm::OnSetActive();
}

void CDeFactoIepirkumiDlg::OnObjectChosen()
{
    // The period settings need an object; id 0 means none is chosen.
    m_periodButton->setEnabled(GetChosenObject() != 0);
    ReloadObject();
}

void CDeFactoIepirkumiDlg::SetViewMode(int mode)
{
    // Any value other than ByEstimate becomes Alphabetical.
    m_nViewMode = mode == ByEstimate ? ByEstimate : Alphabetical;
    m_alphabetical->setChecked(m_nViewMode == Alphabetical);
    m_byEstimate->setChecked(m_nViewMode == ByEstimate);
    ReloadObject();
    m_filterLabel->setVisible(m_nViewMode == ByEstimate);
    m_kindFilter->setVisible(m_nViewMode == ByEstimate);
}

void CDeFactoIepirkumiDlg::ReloadObject()
{
    const int object = GetChosenObject();
    // The previous object's rows never stay behind another choice.
    FreeRecords();
    if (!object) {
        // With no object, the list is left with no order columns, only the blank and accounted
        // ones.
        m_nOrderCount = 0;
        m_visibleOrders.clear();
        m_closedOrders.clear();
        BuildPeriodColumns();
        UpdateToolbar();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // By estimate loads the top-level estimate items; alphabetical loads one non-auxiliary group
    // per kind in kKinds.
    if (m_nViewMode == ByEstimate)
        LoadEstimateItems(nullptr, nullptr);
    else
        for (const int kind : kKinds)
            LoadResourceGroup(kind, false);
    m_treeList->RecalcLayout();
    // Periods are read after the tree, so the columns use the new order count before the list is
    // filled.
    LoadPeriods();
    BuildPeriodColumns();
    SyncListWithTree();
    UpdateToolbar();
    QApplication::restoreOverrideCursor();
}

void CDeFactoIepirkumiDlg::LoadResourceGroup(int kind, bool auxiliary)
{
    const int object = GetChosenObject();
    auto *group = new CDeFactoTreeItem;
    group->m_nKind = kKindGroup;
    // The group's id is its kind, which OnAddMaterial passes on as the new material's kind.
    group->m_nId = kind;
    group->m_strCaption = LoadString(GetCostKindCaptionId(kind, false, auxiliary));
    QTreeWidgetItem *groupRow = AddRow(group, NodeKindIndex(1) * 8, nullptr);
    const std::vector<ProcurementResourceRow> rows = ::LoadResourceGroup(DeFactoConnection(), object, kind, auxiliary);
    const std::unique_ptr<CProgressPopup> progress = LoadProgress(rows.size(), group->m_strCaption);
    // Resource rows take image indexes counted from the tree's current image count, by kind, with
    // 4 added for auxiliary resources.
    const int imageBase = GetTree()->GetImages().GetImageCount();
    for (const ProcurementResourceRow &row : rows) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = row.custom ? kKindAdded : kKindResource;
        record->m_strName = row.name;
        // Custom rows get a trailing "*"; m_strName keeps the bare name, used for renaming and
        // matching.
        record->m_strCaption = row.name + (row.custom ? QStringLiteral("*") : QString());
        record->m_nId = row.idMin;
        record->m_dAmount = row.amount;
        // Slots 3 and 4 of m_dValue hold unit price and planned sum; slot 0 is set to the order
        // sum by ShowProcuredAmounts.
        record->m_dValue[3] = row.unitPrice;
        record->m_dValue[4] = row.plannedSum;
        record->m_strUnit = row.unit;
        // Each resource gets a placeholder, so its item uses load only when it is expanded.
        AddPlaceholder(AddRow(record, imageBase + SubitemTypeFromMask(kind) + (auxiliary ? 4 : 0), groupRow));
        if (progress)
            progress->StepIt();
    }
}

void CDeFactoIepirkumiDlg::LoadResourceUses(CDeFactoTreeItem *resource, QTreeWidgetItem *item)
{
    for (const ProcurementUseRow &row :
         ::LoadResourceUses(DeFactoConnection(), GetChosenObject(), resource->m_nId, m_bWithCodes)) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kKindItemUse;
        record->m_strName = row.name;
        record->m_strCaption = ItemCaption(m_bWithCodes, row.npk, row.code, row.name);
        if (m_bWithCodes)
            record->m_strCode = row.code;
        record->m_nId = row.id;
        record->m_dAmount = row.amount;
        // The link id keys this use's amounts and stores in alphabetical mode.
        record->m_nLinkId = row.linkId;
        record->m_strUnit = resource->m_strUnit;
        // Item uses get no placeholder; they have no children.
        AddRow(record, NodeKindIndex(row.type) * 8, item);
    }
}

void CDeFactoIepirkumiDlg::LoadEstimateItems(CDeFactoTreeItem *parent, QTreeWidgetItem *item)
{
    const int object = GetChosenObject();
    // A null parent loads the top-level items, id 0.
    for (const ProcurementItemRow &row :
         ::LoadEstimateItems(DeFactoConnection(), object, parent ? parent->m_nId : 0, m_bWithCodes)) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kKindGroup;
        record->m_strName = row.name;
        record->m_strCaption = ItemCaption(m_bWithCodes, row.npk, row.code, row.name);
        record->m_strCode = row.code;
        record->m_nId = row.id;
        record->m_dAmount = row.amount;
        record->m_strUnit = row.unit;
        record->m_nCodeItemId = row.codeItemId;
        AddPlaceholder(AddRow(record, NodeKindIndex(row.type) * 8, item));
    }
    // Under an expanded item, its child items come first, then its resources.
    if (parent)
        LoadItemResources(parent->m_nId, item, parent->m_strCode);
}

void CDeFactoIepirkumiDlg::LoadItemResources(int itemId, QTreeWidgetItem *item, const QString &itemCode)
{
    const std::vector<ProcurementItemResourceRow> rows =
        ::LoadItemResources(DeFactoConnection(), GetChosenObject(), itemId, m_bWithCodes);
    const std::unique_ptr<CProgressPopup> progress =
        LoadProgress(rows.size(), GetRecord(item) ? GetRecord(item)->m_strCaption : QString());
    // Example: the entry at index 2 holds kind 64, so only rows of type 64 are kept; index 0 keeps
    // every row.
    const int filterKind = m_kindFilter->currentIndex() > 0 ? m_kindFilter->currentData().toInt() : 0;
    const int imageBase = GetTree()->GetImages().GetImageCount();
    for (const ProcurementItemResourceRow &row : rows) {
        // The progress steps for filtered-out rows too, so it still reaches its full range.
        if (progress)
            progress->StepIt();
        if (filterKind && row.type != filterKind)
            continue;
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = row.custom ? kKindAdded : kKindResource;
        record->m_strName = row.name;
        const QString mark = row.custom ? QStringLiteral("*") : QString();
        // With codes, a resource from another item code shows that code: name "Sand", parent code
        // "B2", custom gives "Sand [B2] *"; with matching codes it is "Sand*".
        record->m_strCaption = m_bWithCodes && row.parentCode != itemCode
                                   ? QStringLiteral("%1 [%2] %3").arg(row.name, row.parentCode, mark)
                                   : row.name + mark;
        record->m_nId = row.minId;
        record->m_dAmount = row.totalAmount;
        record->m_strUnit = row.unit;
        record->m_dValue[3] = row.unitPrice;
        record->m_dValue[4] = row.plannedSum;
        AddRow(record, imageBase + SubitemTypeFromMask(row.type) + (row.auxiliary ? 4 : 0), item);
    }
}

void CDeFactoIepirkumiDlg::ExpandPlaceholder(QTreeWidgetItem *item)
{
    QTreeWidgetItem *first = item ? item->child(0) : nullptr;
    const CDeFactoTreeItem *placeholder = GetRecord(first);
    // Anything other than a placeholder as the first child means the rows are already loaded, so a
    // later expansion reloads nothing.
    if (!placeholder || placeholder->m_nKind != kPlaceholderKind)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The placeholder's record is freed before its row is deleted.
    FreeTreeItemRecord(GetTree(), first);
    delete first;
    if (CDeFactoTreeItem *record = GetRecord(item)) {
        if (m_nViewMode == ByEstimate)
            LoadEstimateItems(record, item);
        else
            LoadResourceUses(record, item);
    }
    QApplication::restoreOverrideCursor();
}

void CDeFactoIepirkumiDlg::LoadPeriods()
{
    // Cleared first, so no object leaves zero orders and none closed.
    m_visibleOrders.clear();
    m_closedOrders.clear();
    m_nOrderCount = 0;
    const int object = GetChosenObject();
    if (!object)
        return;
    const ProcurementPeriods periods = ::LoadPeriods(DeFactoConnection(), object);
    m_nOrderCount = periods.count;
    m_visibleOrders = periods.visible;
    m_closedOrders = periods.closed;
}

void CDeFactoIepirkumiDlg::BuildPeriodColumns()
{
    // The editor is ended before the columns it sits in are removed.
    EndInPlaceEdit(m_editor);
    m_list->DeleteAllItems();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    // A narrow read-only column 0, then orders as columns 1 to count titled #1 onward, then the
    // accounted column; with 3 orders the accounted column is 4.
    m_list->InsertColumn(0, QString(), LVCFMT_LEFT, 10);
    m_list->SetColumnFlags(0, kColumnReadOnly);
    for (int order = 1; order <= m_nOrderCount; ++order)
        m_list->InsertColumn(order, QStringLiteral("#%1").arg(order), LVCFMT_LEFT, 50);
    m_list->InsertColumn(m_nOrderCount + 1, LoadString(kIdsAccountedColumn), LVCFMT_RIGHT, 100);
    m_list->SetColumnFlags(m_nOrderCount + 1, kColumnReadOnly);
    // The edit cursor starts at the first order, or -1 when there are no orders.
    m_list->SetEditColumn(m_nOrderCount > 0 ? 1 : -1);
}

void CDeFactoIepirkumiDlg::SyncListWithTree()
{
    QTreeWidgetItem *first = FirstVisibleRow();
    // An unchanged top row means the list already matches; callers clear m_pFirstVisible to force
    // a rebuild.
    if (m_pFirstVisible && first == m_pFirstVisible)
        return;
    m_pFirstVisible = first;
    const int object = GetChosenObject();
    if (!object)
        return;
    EndInPlaceEdit(m_editor);
    // The edit column is kept across the rebuild.
    const int editColumn = m_list->GetEditCursor();
    m_list->DeleteAllItems();
    CTreeListItemsCtrl *tree = GetTree();
    const int height = tree->viewport()->height();
    std::vector<CDeFactoTreeItem *> unloaded;
    for (QTreeWidgetItem *item = first; item; item = tree->itemBelow(item)) {
        const QRect rect = tree->visualItemRect(item);
        // The rows the tree shows whole; the first one always.
        if (item != first && rect.bottom() > height)
            break;
        CDeFactoTreeItem *record = GetRecord(item);
        if (!record)
            continue;
        // The sum is reset, then set again by ShowProcuredAmounts for resource rows; m_hItem lets
        // ReloadAmountsAfterEdit reach the row's parent and children.
        record->m_dValue[0] = 0;
        record->m_hItem = item;
        const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
        m_list->SetItemData(row, qint64(quintptr(record)));
        m_list->SetCellFlags(row, 0, kColumnReadOnly);
        // Resource rows without amounts are queued for one batch load; other rows get every order
        // cell read-only.
        if (IsResourceKind(record)) {
            if (!record->m_pAmounts)
                unloaded.push_back(record);
        } else {
            for (int column = 1; column <= m_nOrderCount; ++column)
                m_list->SetCellFlags(row, column, kColumnReadOnly);
        }
    }
    LoadProcuredAmounts(unloaded);
    m_list->SetEditColumn(editColumn);
    ShowProcuredAmounts();
}

ProcurementGroup CDeFactoIepirkumiDlg::AmountsGroup(const CDeFactoTreeItem *record, int *rowId) const
{
    *rowId = record->m_nId;
    // By estimate, amounts are keyed by the record's own id, grouped by item code when codes are
    // on. In alphabetical mode an item use is keyed by its link id, and a resource sums over the
    // whole group.
    if (m_nViewMode == ByEstimate)
        return m_bWithCodes ? ProcurementGroup::SameCodeItem : ProcurementGroup::Single;
    if (record->m_nKind == kKindItemUse) {
        *rowId = record->m_nLinkId;
        return m_bWithCodes ? ProcurementGroup::SameCodeItem : ProcurementGroup::SameItem;
    }
    return ProcurementGroup::Whole;
}

void CDeFactoIepirkumiDlg::LoadProcuredAmounts(CDeFactoTreeItem *record)
{
    LoadProcuredAmounts(std::vector<CDeFactoTreeItem *>{record});
}

void CDeFactoIepirkumiDlg::LoadProcuredAmounts(const std::vector<CDeFactoTreeItem *> &records)
{
    // One batch per grouping: the rows a list shows take two statements each.
    std::map<ProcurementGroup, std::vector<ProcuredTarget>> batches;
    for (CDeFactoTreeItem *record : records) {
        // Any previous amounts are replaced, so a reload always reads fresh values.
        delete record->m_pAmounts;
        auto *amounts = new CProcuredAmounts;
        record->m_pAmounts = amounts;
        int rowId = 0;
        const ProcurementGroup group = AmountsGroup(record, &rowId);
        // Each target pairs the key id with the amounts that the loader fills through the pointer.
        batches[group].push_back({rowId, amounts});
    }
    for (const auto &[group, targets] : batches)
        ::LoadProcuredAmounts(DeFactoConnection(), GetChosenObject(), targets, group, m_nOrderCount);
}

void CDeFactoIepirkumiDlg::ShowProcuredAmounts()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        CDeFactoTreeItem *record = GetListRecord(row);
        const CProcuredAmounts *amounts = IsResourceKind(record) ? Amounts(record) : nullptr;
        if (!amounts)
            continue;
        m_list->SetItemText(row, m_nOrderCount + 1, FormatNumber(amounts->m_dAccounted, 10));
        double sum = 0;
        for (int column = 1; column <= m_nOrderCount; ++column) {
            // Amounts are keyed by zero-based order: with 3 orders and {0: 5, 2: 3} the cells show
            // "5", blank, "3" and the sum is 8.
            const auto it = amounts->m_amounts.find(column - 1);
            if (it == amounts->m_amounts.end()) {
                m_list->SetItemText(row, column, QString());
                continue;
            }
            sum += it->second;
            m_list->SetItemText(row, column, FormatNumber(it->second, 10));
        }
        record->m_dValue[0] = sum;
    }
    // The tree is repainted after the sums change.
    GetTree()->viewport()->update();
}

void CDeFactoIepirkumiDlg::UpdateToolbar()
{
    const CDeFactoTreeItem *selected = GetRecord(SelectedRow());
    const int kind = selected ? selected->m_nKind : -1;
    // Adding needs a resource or added material selected; deletion needs an added material.
    GetAction(kCmdAddMaterial)->setEnabled(kind == kKindResource || kind == kKindAdded);
    GetAction(kCmdDeleteMaterial)->setEnabled(kind == kKindAdded);
    const int column = GetCurrentColumn();
    // Closed only while the list is active and the current column is an order whose zero-based
    // index is in m_closedOrders; print and export follow it.
    const bool closed = m_bListActive && column >= 1 && column <= m_nOrderCount && m_closedOrders.count(column - 1);
    QAction *close = GetAction(kCmdClosePeriod);
    close->setEnabled(m_bListActive);
    close->setChecked(closed);
    GetAction(kCmdPrintOrder)->setEnabled(closed);
    GetAction(kCmdExportOrder)->setEnabled(closed);
}

bool CDeFactoIepirkumiDlg::OnBeginEditAmount(int row, int column)
{
    EndInPlaceEdit(m_editor);
    // A tree label edit still open is finished with its current text first.
    if (GetTree()->GetEditControl())
        GetTree()->FinishLabelEdit(GetTree()->currentItem(), GetTree()->GetEditControl()->text());
    const CDeFactoTreeItem *record = GetListRecord(row);
    // Refused for a column out of range, a read-only column or cell, or a row that isn't a
    // resource kind.
    if (column < 0 || column >= m_list->GetColumnCount() || (m_list->GetColumnFlags(column) & kColumnReadOnly) ||
        (m_list->GetCellFlags(row, column) & kCellReadOnlyMask) == kColumnReadOnly || !IsResourceKind(record))
        return false;
    // The current column is set even when the order is closed, before the refusal.
    SetCurrentColumn(column);
    if (m_closedOrders.count(column - 1)) {
        VelmMessageBox(kIdsOrderClosed, MB_OK | MB_ICONWARNING);
        m_list->setFocus();
        return false;
    }
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    // The editor aligns text as its column does.
    const bool left = m_list->GetColumn(column).format == LVCFMT_LEFT;
    auto *editor = new CInPlaceEdit(m_list->viewport(), rect, left ? ES_LEFT : ES_RIGHT, kIdcProcList, row, column,
                                    m_list->GetItemText(row, column), 1);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoIepirkumiDlg::OnEndEditAmount);
    m_editor = editor;
    return true;
}

void CDeFactoIepirkumiDlg::OnEndEditAmount(const InPlaceEditNotify &notify)
{
    CDeFactoTreeItem *record = GetListRecord(notify.item);
    const int object = GetChosenObject();
    const int column = notify.subItem;
    // Only order columns of resource rows are stored, and only while an object is chosen.
    if (notify.endKey == VK_ESCAPE || !IsResourceKind(record) || !object || column < 1 || column > m_nOrderCount)
        return;
    const double newValue = ParseNumber(notify.text);
    // The old value is the cell's shown text, parsed.
    const double oldValue = ParseNumber(m_list->GetItemText(notify.item, column));
    // The check uses the row's amount, its current order sum and the old and new values; on
    // refusal the row is reselected and nothing is stored.
    if (ExceedsProcurementLimit(record->m_dAmount, record->m_dValue[0], oldValue, newValue)) {
        VelmMessageBox(kIdsOrderLimitExceeded, MB_OK | MB_ICONWARNING);
        ListCtrlSelectItem(m_list, notify.item, true);
        return;
    }
    const int order = column - 1;
    const bool alphabetical = m_nViewMode == Alphabetical;
    const bool itemUse = record->m_nKind == kKindItemUse;
    const int targetId = itemUse && alphabetical ? record->m_nLinkId : record->m_nId;
    // The group's other rows lose this order's quantity when the row
    // stands for the whole group.
    ProcurementGroup group = ProcurementGroup::Single;
    // Without codes, an alphabetical resource uses Whole and other rows Single. With codes, a
    // by-estimate row or item use uses SameCodeItem, and an alphabetical resource uses Whole.
    if (m_bWithCodes || (alphabetical && !itemUse))
        group = !alphabetical || itemUse ? ProcurementGroup::SameCodeItem : ProcurementGroup::Whole;
    const int rowId = itemUse ? record->m_nLinkId : record->m_nId;
    // Empty text stores 0.
    const double value = notify.text.trimmed().isEmpty() ? 0 : newValue;
    if (!StoreProcuredAmount(DeFactoConnection(), object, rowId, group, targetId, order, value))
        DfShowFailure(DfFailure::Insert);
    // Amounts are read back even after a failed store, so the list shows what is stored.
    ReloadAmountsAfterEdit(record);
    ShowProcuredAmounts();
    const int row = ListRowOf(record);
    // Enter moves the selection to the next row when there is one; otherwise the edited row stays
    // selected.
    if (notify.endKey == VK_RETURN && row + 1 < m_list->GetItemCount())
        ListCtrlSelectItem(m_list, row + 1, true);
    else if (row >= 0)
        ListCtrlSelectItem(m_list, row, true);
    if (notify.endKey == VK_TAB && row >= 0) {
        m_list->MoveEditColumn(1);
        const int next = m_list->GetEditCursor();
        // The next editor opens on the next event-loop turn, after this one has finished ending.
        QTimer::singleShot(0, this, [this, row, next] { OnBeginEditAmount(row, next); });
    }
}

void CDeFactoIepirkumiDlg::ReloadAmountsAfterEdit(CDeFactoTreeItem *record)
{
    std::vector<CDeFactoTreeItem *> affected{record};
    // By estimate with codes, every listed resource row of the same name also changes. In
    // alphabetical mode, an item use changes its parent resource and a resource changes its
    // item-use children.
    if (m_nViewMode == ByEstimate && m_bWithCodes) {
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            CDeFactoTreeItem *other = GetListRecord(row);
            if (other != record && IsResourceKind(other) && other->m_strName == record->m_strName)
                affected.push_back(other);
        }
    } else if (m_nViewMode == Alphabetical && record->m_hItem) {
        if (record->m_nKind == kKindItemUse) {
            if (CDeFactoTreeItem *resource = GetRecord(record->m_hItem->parent()); IsResourceKind(resource))
                affected.push_back(resource);
        } else {
            for (int i = 0; i < record->m_hItem->childCount(); ++i)
                if (CDeFactoTreeItem *use = GetRecord(record->m_hItem->child(i)); use && use->m_nKind == kKindItemUse)
                    affected.push_back(use);
        }
    }
    LoadProcuredAmounts(affected);
}

void CDeFactoIepirkumiDlg::OnClosePeriod()
{
    EndInPlaceEdit(m_editor);
    const int object = GetChosenObject();
    const int column = GetCurrentColumn();
    if (!object || column < 1 || column > m_nOrderCount)
        return;
    const int order = column - 1;
    const bool closed = m_closedOrders.count(order) > 0;
    // Reopening needs a user mode MayReopenOrder accepts; closing asks for confirmation first.
    if (closed && !MayReopenOrder(g_Settings.GetNetUserMode())) {
        VelmMessageBox(kIdsOnlyAdminReopens, MB_OK | MB_ICONWARNING);
        // Refreshes the checkable action, whose check state no longer matches the order after a
        // refused toggle.
        UpdateToolbar();
        return;
    }
    if (!closed && VelmMessageBox(kIdsCloseOrderQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        UpdateToolbar();
        return;
    }
    // m_closedOrders changes only after the stored flag has changed.
    if (!SetOrderClosed(DeFactoConnection(), object, order, !closed)) {
        DfShowFailure(DfFailure::Insert);
        UpdateToolbar();
        return;
    }
    if (closed)
        m_closedOrders.erase(order);
    else
        m_closedOrders[order] = 1;
    // The list counts as active, so the close action stays enabled.
    m_bListActive = true;
    UpdateToolbar();
    m_list->setFocus();
}

void CDeFactoIepirkumiDlg::OnAddMaterial()
{
    EndInPlaceEdit(m_editor);
    QTreeWidgetItem *item = SelectedRow();
    QTreeWidgetItem *parentRow = item ? item->parent() : nullptr;
    CDeFactoTreeItem *selected = GetRecord(item);
    CDeFactoTreeItem *parent = GetRecord(parentRow);
    const int object = GetChosenObject();
    // The selected row needs a group row as parent, and an object must be chosen.
    if (!selected || !parent || parent->m_nKind != kKindGroup || !object)
        return;
    // Kind stays 64 in by-estimate mode; alphabetical mode takes the parent group's id.
    int itemId = 0, codeItemId = 0, kind = 64;
    double total = 0, itemAmount = 0;
    QString unit;
    // By estimate, the item is the parent estimate item. In alphabetical mode it is picked in the
    // item selection dialog, under a resource row only.
    if (m_nViewMode == ByEstimate) {
        CDeFactoNewMaterialDlg dialog(this);
        if (RunDeFactoDialog(dialog) != QDialog::Accepted)
            return;
        itemId = parent->m_nId;
        codeItemId = parent->m_nCodeItemId;
        itemAmount = parent->m_dAmount;
        total = dialog.m_dQuantity;
        unit = dialog.m_strUnit;
    } else {
        if (selected->m_nKind != kKindResource && selected->m_nKind != kKindAdded)
            return;
        CDeFactoItemSelectDlg dialog(object, this);
        if (RunDeFactoDialog(dialog) != QDialog::Accepted || !dialog.m_nItemId)
            return;
        itemId = dialog.m_nItemId;
        codeItemId = dialog.m_nCodeItemId;
        itemAmount = dialog.m_dItemAmount;
        kind = parent->m_nId;
        total = dialog.m_dQuantity;
        unit = dialog.m_strUnit;
    }
    const QString name = LoadString(kIdsUnnamedMaterial);
    // Stored as a per-unit amount from the total and the item amount; id 0 means the insert
    // failed.
    const int id = InsertAddedMaterial(DeFactoConnection(), object, itemId, codeItemId, kind,
                                       AddedMaterialPerUnit(total, itemAmount), unit, name);
    if (!id) {
        DfShowFailure(DfFailure::Insert);
        return;
    }
    auto *record = new CDeFactoTreeItem;
    record->m_nKind = kKindAdded;
    record->m_strCaption = name;
    record->m_strName = name;
    record->m_nId = id;
    // The row keeps the total, not the per-unit amount.
    record->m_dAmount = total;
    record->m_strUnit = unit;
    QTreeWidgetItem *row =
        AddRow(record, GetTree()->GetImages().GetImageCount() + SubitemTypeFromMask(kind), parentRow, item);
    GetTree()->SelectItem(row);
    m_pFirstVisible = nullptr;
    SyncListWithTree();
    UpdateToolbar();
    // Renaming starts at once, since the material carries the unnamed placeholder name.
    OnRenameMaterial();
}

void CDeFactoIepirkumiDlg::OnRenameMaterial()
{
    QTreeWidgetItem *item = SelectedRow();
    const CDeFactoTreeItem *record = GetRecord(item);
    if (record && record->m_nKind == kKindAdded)
        GetTree()->EditLabel(item);
}

void CDeFactoIepirkumiDlg::OnTreeLabelEditBegin(QTreeWidgetItem *item, QString *text, bool *cancel)
{
    const CDeFactoTreeItem *record = GetRecord(item);
    if (!record || record->m_nKind != kKindAdded) {
        *cancel = true;
        return;
    }
    QString caption = record->m_strCaption;
    // The "*" mark isn't part of the edited text.
    if (caption.endsWith(QLatin1Char('*')))
        caption.chop(1);
    *text = caption;
}

// The tree never takes the edited text itself; on success the record's caption is set, with its
// mark.
void CDeFactoIepirkumiDlg::OnTreeLabelEditEnd(QTreeWidgetItem *item, const QString &text, bool *accept)
{
    *accept = false;
    CDeFactoTreeItem *record = GetRecord(item);
    const int object = GetChosenObject();
    if (!record || record->m_nKind != kKindAdded || text.trimmed().isEmpty() || !object)
        return;
    // Alphabetical renames across the whole group; by estimate, across the same code item with
    // codes, else the same item.
    const ProcurementGroup group = m_nViewMode == Alphabetical ? ProcurementGroup::Whole
                                   : m_bWithCodes              ? ProcurementGroup::SameCodeItem
                                                               : ProcurementGroup::SameItem;
    if (!RenameAddedMaterial(DeFactoConnection(), object, record->m_nId, group, text)) {
        DfShowFailure(DfFailure::Connect);
        return;
    }
    record->m_strName = text;
    record->m_strCaption = text + QStringLiteral("*");
    m_treeList->RecalcLayout();
    GetTree()->viewport()->update();
    m_pFirstVisible = nullptr;
    SyncListWithTree();
}

void CDeFactoIepirkumiDlg::OnTreeKey(int key)
{
    if (key == Qt::Key_Delete)
        OnDeleteMaterial();
    else if (key == Qt::Key_F2)
        OnRenameMaterial();
}

void CDeFactoIepirkumiDlg::OnDeleteMaterial()
{
    EndInPlaceEdit(m_editor);
    QTreeWidgetItem *item = SelectedRow();
    CDeFactoTreeItem *record = GetRecord(item);
    const int object = GetChosenObject();
    if (!record || record->m_nKind != kKindAdded || !object)
        return;
    // Amounts are read for rows never in view, so the procured check covers them.
    if (!record->m_pAmounts)
        LoadProcuredAmounts(record);
    // Any stored order quantity blocks deletion; the database call can still report Procured.
    if (const CProcuredAmounts *amounts = Amounts(record); amounts && !amounts->m_amounts.empty()) {
        VelmMessageBox(LoadString(kIdsMaterialProcured), MB_OK | MB_ICONWARNING);
        return;
    }
    if (VelmMessageBox(kIdsDeleteRecordQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const ProcurementGroup group = m_nViewMode == Alphabetical ? ProcurementGroup::Whole
                                   : m_bWithCodes              ? ProcurementGroup::SameCodeItem
                                                               : ProcurementGroup::SameItem;
    switch (DeleteAddedMaterial(DeFactoConnection(), object, record->m_nId, group)) {
    case MaterialDelete::Procured:
        VelmMessageBox(LoadString(kIdsMaterialProcured), MB_OK | MB_ICONWARNING);
        return;
    case MaterialDelete::Failed:
        DfShowFailure(DfFailure::Delete);
        return;
    case MaterialDelete::Deleted:
        break;
    }
    QTreeWidgetItem *parent = item->parent();
    CTreeListItemsCtrl *tree = GetTree();
    const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    const int siblings = parent ? parent->childCount() : tree->topLevelItemCount();
    const auto sibling = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
    // The next selection is the next sibling, else the previous one, else the parent; deleting the
    // last of three siblings selects the second.
    QTreeWidgetItem *next = index + 1 < siblings ? sibling(index + 1) : index > 0 ? sibling(index - 1) : parent;
    // List rows point at records, so they are cleared before the record is freed.
    m_list->DeleteAllItems();
    FreeTreeItemData(tree, item);
    delete item;
    if (next)
        tree->SelectItem(next);
    tree->setFocus();
    m_pFirstVisible = nullptr;
    SyncListWithTree();
    UpdateToolbar();
}

void CDeFactoIepirkumiDlg::OnRefreshObjects()
{
    EndInPlaceEdit(m_editor);
    const int chosen = GetChosenObject();
    // The combo is refilled keeping the chosen object, which is then reloaded.
    FillObjectCombo(m_objectCombo, chosen, true, false, true);
    OnObjectChosen();
}

void CDeFactoIepirkumiDlg::OnShowObjectFilter()
{
    if (ShowObjectFilter(m_objectCombo))
        OnObjectChosen();
}

void CDeFactoIepirkumiDlg::OnPeriodSettings()
{
    EndInPlaceEdit(m_editor);
    const int object = GetChosenObject();
    if (!object)
        return;
    CDeFactoOrderPeriodsDlg dialog(object, this);
    RunDeFactoDialog(dialog);
    m_pFirstVisible = nullptr;
    // Periods are read again after the dialog, whatever its result.
    LoadPeriods();
    // Amounts loaded for the old order count are read again.
    for (QTreeWidgetItemIterator it(GetTree()); *it; ++it)
        if (CDeFactoTreeItem *record = GetRecord(*it); record && record->m_pAmounts) {
            // Amounts loaded for the old order count are freed, to be read again as rows come into
            // view.
            delete record->m_pAmounts;
            record->m_pAmounts = nullptr;
        }
    BuildPeriodColumns();
    SyncListWithTree();
    UpdateToolbar();
}

void CDeFactoIepirkumiDlg::OnModuleSettings()
{
    EndInPlaceEdit(m_editor);
    RunDeFactoSettings(this);
    // In a view the notifier isn't connected, so the settings are applied here.
    if (m_bInView)
        OnSettingsClosed();
}

void CDeFactoIepirkumiDlg::OnSettingsClosed()
{
    ReadWithCodes();
    RefillObjectCombo(m_objectCombo);
    OnObjectChosen();
}

void CDeFactoIepirkumiDlg::OnPrintOrder()
{
    EndInPlaceEdit(m_editor);
    const int object = GetChosenObject();
    const int column = GetCurrentColumn();
    // Only closed orders print or export; the order is the column minus one.
    if (!object || !m_closedOrders.count(column - 1))
        return;
    FrameServices().PrintReportView(OrderPrintRequest(object, column - 1), nullptr, 0);
}

void CDeFactoIepirkumiDlg::ExportProcurementOrder()
{
    EndInPlaceEdit(m_editor);
    const int object = GetChosenObject();
    const int column = GetCurrentColumn();
    if (!object || !m_closedOrders.count(column - 1))
        return;
    FrameServices().ExportReportHtml(OrderPrintRequest(object, column - 1), nullptr, 0);
}
