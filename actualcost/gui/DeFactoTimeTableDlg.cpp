/*
 * Shows the labour hours of one chosen object as a tree of items, their labour resources and the
 * employees assigned to them, with a list beside the tree that has one row per visible tree row
 * and one column per period. Child items and resources are read when a placeholder row is
 * expanded, and hours are read only for employee rows coming into view. SyncListWithTree rebuilds
 * the list whenever the first visible tree row changes, and callers clear m_pFirstVisible to force
 * that. Edits, lock changes and employee changes are written to the database first, and the
 * affected rows are then read again.
 */
#include "actualcost/gui/DeFactoTimeTableDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoAddPersonDlg.h"
#include "actualcost/gui/DeFactoPersonsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTimeTablePeriodsDlg.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "print/DeFactoTimeTable.h"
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

namespace {

// A resource load shows a progress popup only above this count: 51 resources show one, 50 do not.
constexpr int kProgressAbove = 50;
constexpr unsigned kIdsProgramTitle = 128;
constexpr unsigned kIdsReadingData = 210;
constexpr unsigned kIdsListEmptyHint = 233;
// The format and width of each of the six tree columns, by column index.
constexpr int kTreeFormats[] = {0, 1, 1, 0, 1, 1};
constexpr int kTreeWidths[] = {150, 50, 50, 50, 50, 50};
// The images after the tree-list's own: labour, then the employee.
constexpr int kLabourImage = 2;
constexpr int kEmployeeImage = 6;

// The hours of a resource or employee row; the record owns it.
class CTimeSheetAmounts : public CDeFactoAmounts
{
public:
    // The hours of one row: the values by period index and their total.
    TimeSheetHours hours;
};

// Yields nullptr for a null record and for a record whose amounts are not time-sheet hours.
CTimeSheetAmounts *Hours(const CDeFactoTreeItem *record)
{
    return record ? dynamic_cast<CTimeSheetAmounts *>(record->m_pAmounts) : nullptr;
}

bool IsKind(const CDeFactoTreeItem *record, int kind)
{
    return record && record->m_nKind == kind;
}

// Page strings are numbered from kIdsTimeSheetPage; offset 0 is the page title handed to the base
// class.
QString Text(unsigned offset)
{
    return LoadString(kIdsTimeSheetPage + offset);
}

} // namespace

CDeFactoTimeTableDlg::CDeFactoTimeTableDlg(QWidget *parent) : CDeFactoTreeGridPage(Text(0), parent)
{
    setObjectName(QString::number(kDialogId));

    auto *objectLabel = new QLabel(Text(1), this);
    m_objectCombo = new CAutoCompleteCombo(this);
    m_objectCombo->setObjectName(QString::number(kIdcTsObjectCombo));
    m_objectCombo->setMinimumWidth(200);
    objectLabel->setBuddy(m_objectCombo);
    m_filterButton = new QPushButton(this);
    m_filterButton->setObjectName(QString::number(kIdcTsObjectFilter));
    m_filterButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The page always shows the data by estimate; the switches stay hidden.
    auto *byPersons = new QRadioButton(Text(2), this);
    byPersons->setObjectName(QString::number(kIdcTsByPersons));
    byPersons->setEnabled(false);
    byPersons->setVisible(false);
    auto *byEstimate = new QRadioButton(Text(3), this);
    byEstimate->setObjectName(QString::number(kIdcTsByEstimate));
    byEstimate->setChecked(true);
    byEstimate->setVisible(false);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcTsToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    // Each command's action carries the command number in its object name, so it can be looked up
    // again, and uses the string of the same number as its tooltip.
    const auto add = [this](int command, QStyle::StandardPixmap icon, void (CDeFactoTimeTableDlg::*slot)()) {
        QAction *action = m_toolbar->addAction(style()->standardIcon(icon), QString(), this, slot);
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setToolTip(LoadString(unsigned(command)));
        return action;
    };
    add(kCmdAddEmployee, QStyle::SP_FileDialogNewFolder, &CDeFactoTimeTableDlg::OnAddEmployee);
    add(kCmdChangeEmployee, QStyle::SP_FileDialogDetailedView, &CDeFactoTimeTableDlg::OnChangeEmployee);
    add(kCmdRemoveEmployee, QStyle::SP_TrashIcon, &CDeFactoTimeTableDlg::OnRemoveEmployee);
    m_toolbar->addSeparator();
    add(kCmdTimeSheetRefresh, QStyle::SP_BrowserReload, &CDeFactoTimeTableDlg::OnRefresh);
    m_toolbar->addSeparator();
    // The lock action is checkable; UpdateToolbar checks it when the current period is locked.
    add(kCmdLockPeriod, QStyle::SP_DialogApplyButton, &CDeFactoTimeTableDlg::OnLockPeriod)->setCheckable(true);
    m_toolbar->addSeparator();
    add(kCmdTimeSheetPrint, QStyle::SP_FileDialogInfoView, &CDeFactoTimeTableDlg::OnPrint);
    add(kCmdTimeSheetExport, QStyle::SP_DialogSaveButton, &CDeFactoTimeTableDlg::OnExport);

    m_treeList = new CTreeListCtrl(nullptr, kIdcTsTree);
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    tree->SetMode(tlmTimeSheet);
    tree->SetRows(&DeFactoTreeRows());
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    // Column captions are consecutive strings from kIdsTimeSheetTreeColumns.
    for (int column = 0; column < 6; ++column)
        tree->InsertColumn(column, LoadString(kIdsTimeSheetTreeColumns + unsigned(column)), kTreeFormats[column],
                           kTreeWidths[column]);
    m_treeList->RecalcLayout();

    m_list = new CListCtrlEx(nullptr);
    m_list->setObjectName(QString::number(kIdcTsList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetEmptyText(kIdsListEmptyHint);

    m_periodButton = new QPushButton(Text(4), this);
    m_periodButton->setObjectName(QString::number(kIdcTsPeriods));
    m_settingsButton = new QPushButton(Text(5), this);
    m_settingsButton->setObjectName(QString::number(kIdcTsModuleSettings));
    m_personsButton = new QPushButton(Text(6), this);
    m_personsButton->setObjectName(QString::number(kIdcTsPersons));

    auto *top = new QHBoxLayout;
    top->addWidget(objectLabel);
    top->addWidget(m_objectCombo, 1);
    top->addWidget(m_filterButton);
    top->addWidget(byPersons);
    top->addWidget(byEstimate);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcTsSplitter));
    splitter->addWidget(m_treeList);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_periodButton);
    bottom->addWidget(m_settingsButton);
    bottom->addWidget(m_personsButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_toolbar);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(m_objectCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnObjectChosen(); });
    connect(m_filterButton, &QPushButton::clicked, this, &CDeFactoTimeTableDlg::OnShowObjectFilter);
    connect(m_periodButton, &QPushButton::clicked, this, &CDeFactoTimeTableDlg::OnPeriodSettings);
    connect(m_settingsButton, &QPushButton::clicked, this, &CDeFactoTimeTableDlg::OnModuleSettings);
    connect(m_personsButton, &QPushButton::clicked, this, &CDeFactoTimeTableDlg::OnPersons);
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        // Changing the splitter moves no tree row, so the cache is cleared to force the list to be
        // rebuilt.
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        // An expanded row's placeholder is replaced by its real children before the list is
        // rebuilt, so the new rows get list rows of their own.
        ExpandPlaceholder(item);
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this] {
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        SyncListWithTree();
        UpdateToolbar();
    });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnChangeEmployee(); });
    // Scrolling only changes the first visible row, so the cache check in SyncListWithTree decides
    // whether the list is rebuilt.
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SyncListWithTree(); });
    connect(tree, &CTreeListItemsCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            OnRemoveEmployee();
    });
    // The captions never change: every label edit is refused.
    connect(tree, &CTreeListItemsCtrl::EndLabelEdit, this,
            [](QTreeWidgetItem *, const QString &, bool *accept) { *accept = false; });
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginEditHours(row, column); });
    connect(&CDeFactoSettingsNotifier::Instance(), &CDeFactoSettingsNotifier::SettingsClosed, this, [this] {
        // With no object chosen there is nothing to refresh; otherwise the combo is refilled and
        // the object reloaded, since the settings may change what the combo offers.
        if (!GetChosenObject())
            return;
        RefillObjectCombo(m_objectCombo);
        OnObjectChosen();
    });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    tree->installEventFilter(this);

    // A combo that received no objects leaves the page empty, with the period button disabled.
    if (FillObjectCombo(m_objectCombo, 0, true, false, true) > 0)
        OnObjectChosen();
    else
        m_periodButton->setEnabled(false);
    UpdateToolbar();
}

CDeFactoTimeTableDlg::~CDeFactoTimeTableDlg()
{
    // The records belong to the page and are freed here, not by the tree.
    FreeRecords();
}

void CDeFactoTimeTableDlg::resizeEvent(QResizeEvent *event)
{
    CPropertyPageVelm::resizeEvent(event);
    // Another height shows another number of rows, once the tree has its size.
    QTimer::singleShot(0, this, [this] {
        m_pFirstVisible = nullptr;
        SyncListWithTree();
    });
}

void CDeFactoTimeTableDlg::EndEdits()
{
    // Closes the hours editor, then finishes any open caption edit, which the EndLabelEdit handler
    // refuses anyway.
    EndInPlaceEdit(m_editor);
    CTreeListItemsCtrl *tree = GetTree();
    if (tree->GetEditControl())
        tree->FinishLabelEdit(tree->currentItem(), tree->GetEditControl()->text());
}

void CDeFactoTimeTableDlg::OnObjectChosen()
{
    m_periodButton->setEnabled(GetChosenObject() != 0);
    ReloadObject();
}

void CDeFactoTimeTableDlg::ReloadObject()
{
    // Old records are freed first, so no pointer to them is left in the list or the tree.
    FreeRecords();
    if (!GetChosenObject()) {
        // Without an object the columns shrink to the read-only first column and nothing is read.
        m_periods = TimeSheetPeriods();
        BuildPeriodColumns();
        UpdateToolbar();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A null parent reads the object's top-level items (parent id 0) and no resources.
    LoadItems(nullptr, nullptr);
    m_treeList->RecalcLayout();
    // The periods must be read before the columns are built, and the columns before the list is
    // filled, because both use m_periods.count.
    LoadPeriods();
    BuildPeriodColumns();
    SyncListWithTree();
    UpdateToolbar();
    QApplication::restoreOverrideCursor();
}

void CDeFactoTimeTableDlg::LoadItems(CDeFactoTreeItem *parent, QTreeWidgetItem *item)
{
    const int object = GetChosenObject();
    // Counts the item queries made; the count is only incremented here.
    ++m_nItemQueries;
    for (const TimeSheetItemRow &row : LoadTimeSheetItems(DeFactoConnection(), object, parent ? parent->m_nId : 0)) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kItem;
        record->m_nId = row.id;
        record->m_dValue[0] = row.amount;
        record->m_strUnit = row.unit;
        record->m_strName = row.name;
        record->m_strCode = row.code;
        record->m_strCaption = row.Caption();
        record->m_nCodeItemId = row.codeItemId;
        // Each item row gets a placeholder child from AddPlaceholder, and its children are read
        // only when it is expanded.
        AddPlaceholder(AddRow(record, NodeKindIndex(0) * 8, item));
    }
    // Only an expanded item has resources; they follow its child items under the same row.
    if (parent)
        LoadResources(parent, item);
}

void CDeFactoTimeTableDlg::LoadResources(CDeFactoTreeItem *item, QTreeWidgetItem *row)
{
    const std::vector<TimeSheetResourceRow> rows =
        LoadLabourResources(DeFactoConnection(), GetChosenObject(), item->m_nId);
    std::unique_ptr<CProgressPopup> progress;
    if (rows.size() > size_t(kProgressAbove)) {
        progress = std::make_unique<CProgressPopup>(nullptr, LoadString(kIdsProgramTitle));
        // The reading message has its "%s" replaced by the caption of the expanded item.
        progress->SetText(LoadString(kIdsReadingData).replace(QStringLiteral("%s"), item->m_strCaption));
        progress->SetRange(0, int(rows.size()), 1);
    }
    // The resource and employee images come after the tree's own images: with 10 own images a
    // labour resource uses image 12, and an auxiliary one 16.
    const int imageBase = GetTree()->GetImages().GetImageCount();
    for (const TimeSheetResourceRow &resource : rows) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kResource;
        record->m_nId = resource.id;
        record->m_dValue[0] = resource.totalAmount;
        record->m_dValue[3] = resource.unitPrice;
        record->m_strUnit = resource.unit;
        record->m_strCaption = resource.name;
        record->m_strName = resource.name;
        // The employees of each resource are read together with it, but their hours are not.
        LoadEmployees(record, AddRow(record, imageBase + kLabourImage + (resource.auxiliary ? 4 : 0), row));
        if (progress)
            progress->StepIt();
    }
}

CDeFactoTreeItem *CDeFactoTimeTableDlg::MakeEmployee(int assignmentId, int personId, double rate,
                                                     const QString &caption)
{
    auto *record = new CDeFactoTreeItem;
    record->m_nKind = kEmployee;
    record->m_nId = assignmentId;
    record->m_nLinkId = personId;
    record->m_dValue[3] = rate;
    // Employee rows are always measured in hours; value 3 holds the rate and value 0 later holds
    // the hours shown.
    record->m_strUnit = QStringLiteral("h");
    record->m_strCaption = caption;
    return record;
}

void CDeFactoTimeTableDlg::LoadEmployees(CDeFactoTreeItem *resource, QTreeWidgetItem *row)
{
    // The deleted-person text is passed to each caption, so assignments of removed persons still
    // get a row.
    const QString deleted = LoadString(kIdsPersonDeleted);
    const int image = GetTree()->GetImages().GetImageCount() + kEmployeeImage;
    for (const TimeSheetAssignmentRow &assignment :
         LoadAssignments(DeFactoConnection(), GetChosenObject(), resource->m_nId))
        AddRow(MakeEmployee(assignment.id, assignment.personId, assignment.rate, assignment.Caption(deleted)), image,
               row);
}

void CDeFactoTimeTableDlg::ExpandPlaceholder(QTreeWidgetItem *item)
{
    QTreeWidgetItem *first = item ? item->child(0) : nullptr;
    // Acts only when the first child is a placeholder, so a second expansion reads nothing again.
    if (!IsKind(GetRecord(first), kPlaceholder))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The placeholder's record is freed before its row is deleted.
    FreeTreeItemRecord(GetTree(), first);
    delete first;
    if (CDeFactoTreeItem *record = GetRecord(item))
        LoadItems(record, item);
    QApplication::restoreOverrideCursor();
}

void CDeFactoTimeTableDlg::LoadPeriods()
{
    const int object = GetChosenObject();
    m_periods = object ? LoadTimeSheetPeriods(DeFactoConnection(), object) : TimeSheetPeriods();
}

void CDeFactoTimeTableDlg::BuildPeriodColumns()
{
    EndInPlaceEdit(m_editor);
    m_list->DeleteAllItems();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    m_list->InsertColumn(0, QString(), LVCFMT_LEFT, 10);
    m_list->SetColumnFlags(0, kColumnReadOnly);
    // Column 0 is a narrow read-only column; period n takes list column n + 1.
    for (int period = 0; period < m_periods.count; ++period)
        m_list->InsertColumn(period + 1, m_periods.Caption(period), LVCFMT_LEFT, 50);
    // With no periods there is no editable column (-1).
    m_list->SetEditColumn(m_periods.count > 0 ? 1 : -1);
    // Hours read for another number of periods are read again.
    for (QTreeWidgetItemIterator it(GetTree()); *it; ++it)
        if (CDeFactoTreeItem *record = GetRecord(*it); record && record->m_pAmounts) {
            delete record->m_pAmounts;
            record->m_pAmounts = nullptr;
        }
    // Every loaded amount is dropped, since the columns have changed, and the cleared cache makes
    // the next SyncListWithTree read them again for the new periods.
    m_pFirstVisible = nullptr;
}

void CDeFactoTimeTableDlg::LoadHours(const std::vector<CDeFactoTreeItem *> &employees)
{
    // An empty request makes no query.
    if (employees.empty())
        return;
    std::vector<int> ids;
    ids.reserve(employees.size());
    for (const CDeFactoTreeItem *record : employees)
        ids.push_back(record->m_nId);
    ++m_nHourQueries;
    // One query for all the ids; an id the query does not return gets an empty TimeSheetHours
    // through map operator[].
    std::map<int, TimeSheetHours> hours = ::LoadHours(DeFactoConnection(), GetChosenObject(), ids, m_periods.count);
    for (CDeFactoTreeItem *record : employees) {
        // The record owns its amounts, so the old ones are deleted before being replaced.
        delete record->m_pAmounts;
        auto *amounts = new CTimeSheetAmounts;
        amounts->hours = hours[record->m_nId];
        record->m_pAmounts = amounts;
        // m_dExtra keeps the total over all periods; printing multiplies it by the rate.
        record->m_dExtra = amounts->hours.total;
    }
}

void CDeFactoTimeTableDlg::SumResource(QTreeWidgetItem *resourceRow)
{
    CDeFactoTreeItem *resource = GetRecord(resourceRow);
    if (!IsKind(resource, kResource))
        return;
    // Only children whose hours are loaded count: a resource of employees A (8 h) and B (not yet
    // loaded) sums to 8.
    std::vector<const TimeSheetHours *> children;
    for (int i = 0; i < resourceRow->childCount(); ++i)
        if (const CTimeSheetAmounts *amounts = Hours(GetRecord(resourceRow->child(i))))
            children.push_back(&amounts->hours);
    delete resource->m_pAmounts;
    auto *amounts = new CTimeSheetAmounts;
    amounts->hours = SumHours(children);
    resource->m_pAmounts = amounts;
    resource->m_dExtra = amounts->hours.total;
}

void CDeFactoTimeTableDlg::SyncListWithTree()
{
    QTreeWidgetItem *first = FirstVisibleRow();
    // A null cache never matches, so clearing m_pFirstVisible always forces a rebuild.
    if (m_pFirstVisible && first == m_pFirstVisible)
        return;
    m_pFirstVisible = first;
    if (!GetChosenObject())
        return;
    EndInPlaceEdit(m_editor);
    // The edit column is saved here because DeleteAllItems precedes the refill, and it is restored
    // afterwards.
    const int editColumn = m_list->GetEditCursor();
    m_list->DeleteAllItems();
    CTreeListItemsCtrl *tree = GetTree();
    const int height = tree->viewport()->height();
    std::vector<QTreeWidgetItem *> shown;
    std::vector<CDeFactoTreeItem *> unloaded;
    std::vector<QTreeWidgetItem *> resources;
    // Collects each employee without hours once, even when it is reached both as a visible row and
    // as a child of a visible resource.
    const auto want = [&](CDeFactoTreeItem *record) {
        if (IsKind(record, kEmployee) && !record->m_pAmounts &&
            std::find(unloaded.begin(), unloaded.end(), record) == unloaded.end())
            unloaded.push_back(record);
    };
    for (QTreeWidgetItem *item = first; item; item = tree->itemBelow(item)) {
        // The rows the tree shows whole; the first one always.
        if (item != first && tree->visualItemRect(item).bottom() > height)
            break;
        CDeFactoTreeItem *record = GetRecord(item);
        if (!record)
            continue;
        shown.push_back(item);
        if (IsKind(record, kEmployee)) {
            want(record);
            // The parent resource is summed again because this employee's hours may have just been
            // read.
            resources.push_back(item->parent());
        } else if (IsKind(record, kResource)) {
            // A resource sums all its employees, shown or not.
            for (int i = 0; i < item->childCount(); ++i)
                want(GetRecord(item->child(i)));
            resources.push_back(item);
        }
    }
    // The hours of every row coming into view in one query.
    LoadHours(unloaded);
    for (QTreeWidgetItem *resource : resources)
        SumResource(resource);
    for (QTreeWidgetItem *item : shown) {
        CDeFactoTreeItem *record = GetRecord(item);
        // Links the record to its tree row; OnEndEditHours uses this link to reach the parent
        // resource.
        record->m_hItem = item;
        const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
        // The list row carries the record pointer, so the list must be emptied before any record
        // or row is deleted.
        m_list->SetItemData(row, qint64(quintptr(record)));
        m_list->SetCellFlags(row, 0, kColumnReadOnly);
        // Only employee rows have editable period cells; item and resource rows are read-only in
        // every column.
        if (!IsKind(record, kEmployee))
            for (int column = 1; column <= m_periods.count; ++column)
                m_list->SetCellFlags(row, column, kColumnReadOnly);
    }
    m_list->SetEditColumn(editColumn);
    ShowHours();
}

void CDeFactoTimeTableDlg::ShowHours()
{
    // Rows without loaded hours keep blank cells.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        CDeFactoTreeItem *record = GetListRecord(row);
        const CTimeSheetAmounts *amounts = Hours(record);
        if (!amounts)
            continue;
        double shown = 0;
        for (int period = 0; period < m_periods.count; ++period) {
            const auto it = amounts->hours.byPeriod.find(period);
            if (it == amounts->hours.byPeriod.end()) {
                m_list->SetItemText(row, period + 1, QString());
                continue;
            }
            // For byPeriod {0: 8, 2: 4} over three periods the cells read 8, blank, 4, and the
            // shown sum is 12.
            shown += it->second;
            m_list->SetItemText(row, period + 1, FormatNumber(it->second, 10));
        }
        if (IsKind(record, kEmployee))
            record->m_dValue[0] = shown;
    }
    // Repaints the tree because its columns draw the values just changed.
    GetTree()->viewport()->update();
}

void CDeFactoTimeTableDlg::UpdateToolbar()
{
    const CDeFactoTreeItem *selected = GetRecord(SelectedRow());
    // Adding needs a resource, either selected or the parent of a selected employee; change and
    // remove need a selected employee.
    GetAction(kCmdAddEmployee)->setEnabled(IsKind(selected, kResource) || IsKind(selected, kEmployee));
    GetAction(kCmdChangeEmployee)->setEnabled(IsKind(selected, kEmployee));
    GetAction(kCmdRemoveEmployee)->setEnabled(IsKind(selected, kEmployee));
    QAction *lock = GetAction(kCmdLockPeriod);
    lock->setEnabled(m_bListActive);
    // Period index is the current list column minus one; the lock is enabled only while the list
    // is active.
    lock->setChecked(m_bListActive && m_periods.IsLocked(GetCurrentColumn() - 1));
}

bool CDeFactoTimeTableDlg::OnBeginEditHours(int row, int column)
{
    EndEdits();
    const CDeFactoTreeItem *record = GetListRecord(row);
    // Refuses column 0, columns past the last period, read-only columns and rows that are not
    // employees; a false return leaves the cell unedited.
    if (column < 1 || column > m_periods.count || (m_list->GetColumnFlags(column) & kColumnReadOnly) ||
        !IsKind(record, kEmployee))
        return false;
    SetCurrentColumn(column);
    // A locked period is refused with a warning before any editor opens.
    if (m_periods.IsLocked(column - 1)) {
        VelmMessageBox(kIdsPeriodLocked, MB_OK | MB_ICONWARNING);
        m_list->setFocus();
        return false;
    }
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcTsList, row, column,
                                    m_list->GetItemText(row, column), 1);
    // The editor's end notification stores the value; m_editor lets EndEdits close it early.
    connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoTimeTableDlg::OnEndEditHours);
    m_editor = editor;
    return true;
}

void CDeFactoTimeTableDlg::OnEndEditHours(const InPlaceEditNotify &notify)
{
    CDeFactoTreeItem *record = GetListRecord(notify.item);
    const int object = GetChosenObject();
    const int column = notify.subItem;
    // Escape discards the text; the record must still be an employee under a resource and the
    // column must be within the periods.
    if (notify.endKey == VK_ESCAPE || !IsKind(record, kEmployee) || !record->m_hItem ||
        !IsKind(GetRecord(record->m_hItem->parent()), kResource) || !object || column < 1 || column > m_periods.count)
        return;
    const HoursStore stored =
        StoreHours(DeFactoConnection(), m_periods, object, record->m_nId, column - 1, notify.text);
    if (stored == HoursStore::Locked) {
        VelmMessageBox(kIdsPeriodLocked, MB_OK | MB_ICONWARNING);
    } else if (stored == HoursStore::Failed) {
        DfShowFailure(DfFailure::Insert);
        // The cell shows what is stored.
        LoadPeriods();
    }
    // The stored value is read back whatever the outcome, then the resource is summed again and
    // the cells redrawn.
    LoadHours({record});
    SumResource(record->m_hItem->parent());
    ShowHours();
    const int row = ListRowOf(record);
    // Return moves the selection to the next list row when there is one; otherwise the edited row
    // stays selected.
    if (notify.endKey == VK_RETURN && row + 1 < m_list->GetItemCount())
        ListCtrlSelectItem(m_list, row + 1, false);
    else if (row >= 0)
        ListCtrlSelectItem(m_list, row, true);
    if (notify.endKey == VK_TAB && row >= 0) {
        m_list->MoveEditColumn(1);
        const int next = m_list->GetEditCursor();
        // Tab opens the editor in the next edit column on the next event-loop turn, after the
        // ended editor has finished.
        QTimer::singleShot(0, this, [this, row, next] { OnBeginEditHours(row, next); });
    }
}

void CDeFactoTimeTableDlg::OnAddEmployee()
{
    EndEdits();
    QTreeWidgetItem *selectedRow = SelectedRow();
    CDeFactoTreeItem *selected = GetRecord(selectedRow);
    const int object = GetChosenObject();
    if (!selected || !object)
        return;
    // A selected employee adds to its parent resource; a resource with id 0 is refused.
    QTreeWidgetItem *resourceRow = IsKind(selected, kResource) ? selectedRow : selectedRow->parent();
    const CDeFactoTreeItem *resource = GetRecord(resourceRow);
    if (!IsKind(resource, kResource) || resource->m_nId == 0)
        return;
    CDeFactoAddPersonDlg dialog(this);
    dialog.SetContext(object, 0);
    dialog.m_nCurrentPeriod = GetCurrentColumn();
    if (RunDeFactoDialog(dialog) != QDialog::Accepted || dialog.m_nPersonId == 0)
        return;
    // The assignment is stored first; id 0 means the insert failed and no row is added.
    const int id = AddAssignment(DeFactoConnection(), object, resource->m_nId, dialog.m_nPersonId, dialog.m_dRate);
    if (id == 0) {
        DfShowFailure(DfFailure::Insert);
        return;
    }
    CDeFactoTreeItem *record = MakeEmployee(id, dialog.m_nPersonId, dialog.m_dRate,
                                            QStringLiteral("%1 %2").arg(dialog.m_strName, dialog.m_strSurname));
    // A selected employee is passed as the position for the new row, and nullptr is passed when
    // the resource itself was selected.
    QTreeWidgetItem *row = AddRow(record, GetTree()->GetImages().GetImageCount() + kEmployeeImage, resourceRow,
                                  selectedRow != resourceRow ? selectedRow : nullptr);
    GetTree()->expandItem(resourceRow);
    GetTree()->SelectItem(row);
    // The cache is cleared so the new row gets a list row and its hours are read.
    m_pFirstVisible = nullptr;
    SyncListWithTree();
    UpdateToolbar();
}

void CDeFactoTimeTableDlg::OnChangeEmployee()
{
    EndEdits();
    QTreeWidgetItem *row = SelectedRow();
    CDeFactoTreeItem *record = GetRecord(row);
    const int object = GetChosenObject();
    if (!IsKind(record, kEmployee) || !object)
        return;
    const CDeFactoTreeItem *resource = GetRecord(row->parent());
    if (!IsKind(resource, kResource) || resource->m_nId == 0)
        return;
    CDeFactoAddPersonDlg dialog(this);
    // The dialog opens with the current person, and its result replaces both person and rate.
    dialog.SetContext(object, record->m_nLinkId);
    dialog.m_nCurrentPeriod = GetCurrentColumn();
    if (RunDeFactoDialog(dialog) != QDialog::Accepted || dialog.m_nPersonId == 0)
        return;
    if (!ChangeAssignment(DeFactoConnection(), record->m_nId, dialog.m_nPersonId, dialog.m_dRate)) {
        // The page shows what is stored.
        DfShowFailure(DfFailure::Connect);
        ReloadObject();
        return;
    }
    // On success only the record is updated; its hours stay loaded.
    record->m_nLinkId = dialog.m_nPersonId;
    record->m_dValue[3] = dialog.m_dRate;
    record->m_strCaption = QStringLiteral("%1 %2").arg(dialog.m_strName, dialog.m_strSurname);
    m_treeList->RecalcLayout();
    GetTree()->viewport()->update();
}

void CDeFactoTimeTableDlg::OnRemoveEmployee()
{
    EndEdits();
    QTreeWidgetItem *item = SelectedRow();
    CDeFactoTreeItem *record = GetRecord(item);
    const int object = GetChosenObject();
    if (!IsKind(record, kEmployee) || !object)
        return;
    QTreeWidgetItem *parent = item->parent();
    const CDeFactoTreeItem *resource = GetRecord(parent);
    if (!IsKind(resource, kResource))
        return;
    if (VelmMessageBox(kIdsDeleteCurrentRecord, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Deletion is by resource and person, not by assignment id.
    if (!RemoveEmployee(DeFactoConnection(), object, resource->m_nId, record->m_nLinkId)) {
        DfShowFailure(DfFailure::Delete);
        return;
    }
    // Every row of the employee under the resource is gone from the database.
    const int person = record->m_nLinkId;
    // Matches every employee row of the same person under this resource, so duplicates disappear
    // with the selected row.
    const auto removed = [&](QTreeWidgetItem *row) {
        const CDeFactoTreeItem *other = GetRecord(row);
        return IsKind(other, kEmployee) && other->m_nLinkId == person;
    };
    const int index = parent->indexOfChild(item);
    QTreeWidgetItem *next = parent;
    // The next selection is the first surviving sibling after the row, then the nearest one before
    // it, else the resource: of A(p1), B(p2), C(p1), removing A removes A and C and selects B.
    for (int i = index + 1; i < parent->childCount() && next == parent; ++i)
        if (!removed(parent->child(i)))
            next = parent->child(i);
    for (int i = index - 1; i >= 0 && next == parent; --i)
        if (!removed(parent->child(i)))
            next = parent->child(i);
    // The list holds record pointers, so it is emptied before any record is freed.
    m_list->DeleteAllItems();
    // Deleted from the back so the indices still to visit stay valid.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *row = parent->child(i);
        if (!removed(row))
            continue;
        FreeTreeItemData(GetTree(), row);
        delete row;
    }
    // The resource sum drops the removed hours.
    SumResource(parent);
    GetTree()->SelectItem(next);
    GetTree()->setFocus();
    m_pFirstVisible = nullptr;
    SyncListWithTree();
    UpdateToolbar();
}

void CDeFactoTimeTableDlg::OnLockPeriod()
{
    EndEdits();
    const int object = GetChosenObject();
    const int column = GetCurrentColumn();
    // Without an object or a period column only the toolbar state is refreshed.
    if (!object || column < 1 || column > m_periods.count) {
        UpdateToolbar();
        return;
    }
    const int period = column - 1;
    // Locking asks for confirmation; unlocking does not.
    if (!m_periods.IsLocked(period) && VelmMessageBox(kIdsLockPeriodQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        UpdateToolbar();
        m_list->setFocus();
        return;
    }
    // The lock is toggled with the user's network mode, which decides whether unlocking is
    // refused.
    switch (TogglePeriodLock(DeFactoConnection(), m_periods, object, period, g_Settings.GetNetUserMode())) {
    case LockChange::Refused:
        VelmMessageBox(kIdsOnlyAdminUnlocks, MB_OK | MB_ICONWARNING);
        break;
    case LockChange::Failed:
        // The page shows what is stored.
        DfShowFailure(DfFailure::Insert);
        LoadPeriods();
        break;
    case LockChange::Locked:
    case LockChange::Unlocked:
        break;
    }
    // The list stays active so the lock action remains enabled for the same column.
    m_bListActive = true;
    UpdateToolbar();
    m_list->setFocus();
}

void CDeFactoTimeTableDlg::OnRefresh()
{
    EndEdits();
    // The combo is refilled keeping the chosen object, and the object is then reloaded.
    FillObjectCombo(m_objectCombo, GetChosenObject(), true, false, true);
    OnObjectChosen();
}

void CDeFactoTimeTableDlg::OnShowObjectFilter()
{
    // Reloads only when the filter reports a change.
    if (ShowObjectFilter(m_objectCombo))
        OnObjectChosen();
}

void CDeFactoTimeTableDlg::OnPeriodSettings()
{
    EndEdits();
    const int object = GetChosenObject();
    if (!object)
        return;
    CDeFactoTimeTablePeriodsDlg dialog(this);
    dialog.SetObject(object);
    if (RunDeFactoDialog(dialog) != QDialog::Accepted)
        return;
    // Accepted period settings may change the periods, so periods, columns and list are rebuilt in
    // that order.
    LoadPeriods();
    BuildPeriodColumns();
    SyncListWithTree();
    UpdateToolbar();
}

void CDeFactoTimeTableDlg::OnModuleSettings()
{
    EndEdits();
    RunDeFactoSettings(this);
}

void CDeFactoTimeTableDlg::OnPersons()
{
    EndEdits();
    CDeFactoPersonsDlg dialog(this);
    RunDeFactoDialog(dialog);
}

std::unique_ptr<CDeFactoTimeTable> CDeFactoTimeTableDlg::BuildPrintData()
{
    auto data = std::make_unique<CDeFactoTimeTable>();
    data->m_title = LoadString(kIdsTimeSheetPrint);
    data->m_object = m_objectCombo->currentText();
    data->m_nCurrentPeriod = GetCurrentColumn() - 1;
    // The print columns are the caption and rate headers, one per period, and a final total
    // header.
    data->m_columns << LoadString(kIdsTimeSheetPrint + 1) << LoadString(kIdsTimeSheetPrint + 2);
    for (int period = 0; period < m_periods.count; ++period)
        data->m_columns << m_periods.Caption(period);
    data->m_columns << LoadString(kIdsTimeSheetPrint + 3);

    // Every loaded row, its hours read first where they are not yet.
    CTreeListItemsCtrl *tree = GetTree();
    std::vector<CDeFactoTreeItem *> unloaded;
    // Only rows already in the tree are printed; an unexpanded item contributes only its
    // placeholder, which is skipped.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CDeFactoTreeItem *record = GetRecord(*it); IsKind(record, kEmployee) && !record->m_pAmounts)
            unloaded.push_back(record);
    LoadHours(unloaded);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (IsKind(GetRecord(*it), kResource))
            SumResource(*it);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const CDeFactoTreeItem *record = GetRecord(*it);
        if (!record || record->m_nKind == kPlaceholder)
            continue;
        CDeFactoTimeTable::Row row;
        // Items print at level 0, resources at 1 and employees at 2.
        row.level = record->m_nKind == kItem ? 0 : record->m_nKind == kResource ? 1 : 2;
        const bool employee = record->m_nKind == kEmployee;
        row.texts << record->m_strCaption << (employee ? FormatFixed(record->m_dValue[3], 2) : QString());
        const CTimeSheetAmounts *amounts = Hours(record);
        for (int period = 0; period < m_periods.count; ++period) {
            QString hours;
            if (amounts)
                if (const auto found = amounts->hours.byPeriod.find(period); found != amounts->hours.byPeriod.end())
                    hours = FormatNumber(found->second, 10);
            row.texts << hours;
        }
        // The total is hours times rate: 12 h at 7.50 prints 90.00.
        row.texts << (employee ? FormatFixed(record->m_dExtra * record->m_dValue[3], 2) : QString());
        data->m_rows.push_back(std::move(row));
    }
    return data;
}

void CDeFactoTimeTableDlg::StartPrint(bool exportHtml)
{
    EndEdits();
    // Without a chosen object nothing is printed or exported.
    if (!GetChosenObject())
        return;
    CPrintRequest request = ActivePrintRequest(pkTimeTable);
    // The print data is built after EndEdits, so any open edit is stored first.
    request.timeTable = BuildPrintData();
    if (exportHtml)
        FrameServices().ExportReportHtml(request, nullptr, 0);
    else
        FrameServices().PrintReportView(request, nullptr, 0);
}

void CDeFactoTimeTableDlg::OnPrint()
{
    StartPrint(false);
}

void CDeFactoTimeTableDlg::OnExport()
{
    StartPrint(true);
}
