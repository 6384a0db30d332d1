/*
 * Shows the document's schedule in three panes: the estimate tree with each work's resources added
 * as child rows, a list of schedule values per row, and a day-by-day timeline. The list and the
 * timeline hold only the tree rows now visible, rebuilt by RefreshRows when the tree scrolls,
 * expands, collapses or resizes; each of their rows carries the model's CScheduleItem, whose
 * m_nListRow and m_nTimelineRow point back. Typed values go through CScheduleEditor and timeline
 * clicks add or clear working days, both stored into the document at once. Selection is mirrored
 * across the panes, and print or export close the dialog with a flag the caller reads.
 */
#include "tracking/gui/ScheduleDlg.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/ResourceStrings.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ScheduleEdits.h"
#include "tracking/ScheduleStringIds.h"
#include "tracking/ScheduleTimeline.h"
#include "tracking/gui/OptionsOtherScheduleDlg.h"
#include "tracking/gui/ScheduleLinksDlg.h"
#include "tracking/gui/ScheduleTimelineCtrl.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Width of the timeline's first column, which comes before the day columns.
constexpr int kStateColumnWidth = 16;
// Width of the week header's first section, which sits above that column.
constexpr int kFirstWeekWidth = 17;
// Images of the resource rows: labour, materials, machinery, other; the
// auxiliary ones four further.
constexpr int kFirstResourceImage = 28;

struct ListColumn
{
    int width;
    int format;
};
// Width and alignment of each list column, indexed by the sc column numbers; column 0 gets no
// caption.
constexpr ListColumn kListColumns[scColumnCount] = {
    {20, LVCFMT_CENTER}, {35, LVCFMT_LEFT},  {80, LVCFMT_LEFT},  {80, LVCFMT_LEFT},
    {35, LVCFMT_LEFT},   {60, LVCFMT_LEFT},  {45, LVCFMT_LEFT},  {50, LVCFMT_LEFT},
    {50, LVCFMT_RIGHT},  {50, LVCFMT_RIGHT}, {50, LVCFMT_RIGHT}, {50, LVCFMT_RIGHT},
};

// Types 32, 64 and 128 pick the first three resource images and any other type the fourth;
// subitem_aux 1 moves to the auxiliary set. Type 64 with subitem_aux 1 gives 28 + 1 + 4 = 33.
int ResourceImage(pugi::xml_node subitem)
{
    int kind = 3;
    switch (subitem.attribute("type").as_int()) {
    case 32:
        kind = 0;
        break;
    case 64:
        kind = 1;
        break;
    case 128:
        kind = 2;
        break;
    default:
        break;
    }
    return kFirstResourceImage + kind + (subitem.attribute("subitem_aux").as_int() == 1 ? 4 : 0);
}

// The output buttons look as in the other lists' toolbars; the timeline's
// take the standard pictures nearest to what they do.
QIcon ScheduleToolbarIcon(QStyle *style, int command)
{
    switch (command) {
    case kCmdPrintData:
    case kCmdExportData:
        return ToolbarCommandImage(kIdToolbarRecords, command);
    case CScheduleDlg::kCmdClickNone:
        return style->standardIcon(QStyle::SP_DialogCancelButton);
    case CScheduleDlg::kCmdClickDays:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case CScheduleDlg::kCmdClickRanges:
        return style->standardIcon(QStyle::SP_DialogYesToAllButton);
    case CScheduleDlg::kCmdClearRows:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case CScheduleDlg::kCmdMoveBack:
        return style->standardIcon(QStyle::SP_ArrowLeft);
    default:
        return style->standardIcon(QStyle::SP_ArrowRight);
    }
}

// True when at least one weekday flag is set.
bool HasWorkingWeekday(const CScheduleSettings &settings)
{
    return std::any_of(std::begin(settings.wd), std::end(settings.wd), [](int on) { return on != 0; });
}

// The calendar differs when the whole start day or any weekday flag does; the fraction of the
// start is ignored.
bool CalendarChanged(const CScheduleSettings &a, const CScheduleSettings &b)
{
    return std::floor(a.date_start) != std::floor(b.date_start) || !std::equal(std::begin(a.wd), std::end(a.wd), b.wd);
}

} // namespace

// Pixels per day column for view modes 1 and 2; any other mode gets the widest, 32.
int ScheduleDayWidth(int viewMode)
{
    switch (viewMode) {
    case 1:
        return 12;
    case 2:
        return 4;
    default:
        return 32;
    }
}

// Splits the schedule's days into weeks, the first and last cut at the schedule's ends. last is
// the last day's index: date_start 100.5 and date_end 110.2 give 9, so ten days are split.
std::vector<ScheduleWeek> ScheduleWeeks(const CScheduleSettings &settings, int viewMode)
{
    std::vector<ScheduleWeek> weeks;
    const int start = int(std::floor(settings.date_start));
    const int last = int(std::trunc(settings.date_end - settings.date_start));
    const CScheduleCalendar calendar(settings);
    int number = 1;
    for (int day = 0; day <= last; ++number) {
        ScheduleWeek week;
        week.firstDay = day;
        // To the next Sunday, inclusive.
        const int toSunday = (7 - calendar.Weekday(day)) % 7;
        week.days = std::min(toSunday + 1, last - day + 1);
        const QDate date = DateFromDayNumber(start + day);
        const QString month = GetResListTextByValue(kIdsScheduleMonths, date.month() - 1);
        // A caption is written only when the week is wide enough: more than 6 days in mode 1
        // (two-digit year), more than 4 in mode 2 (number only), more than 2 otherwise (full
        // year). Narrower weeks keep an empty caption.
        if (viewMode == 1 && week.days > 6)
            week.caption =
                QString::asprintf("%02i.%s.%02i (%i)", date.day(), qPrintable(month), date.year() - 2000, number);
        else if (viewMode == 2 && week.days > 4)
            week.caption = QString::number(number);
        else if (viewMode != 1 && viewMode != 2 && week.days > 2)
            week.caption = QString::asprintf("%02i.%s.%i (%i)", date.day(), qPrintable(month), date.year(), number);
        weeks.push_back(week);
        day += week.days;
    }
    return weeks;
}

CScheduleDlg::CScheduleDlg(CVelmDoc *doc, QWidget *parent) : QDialog(parent), m_pDoc(doc)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsScheduleDlg));
    BuildControls();
}

CScheduleDlg::~CScheduleDlg()
{
    // Ends an open edit before the model's items are removed.
    EndEdit();
    m_model.RemoveAll();
}

void CScheduleDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *toolbars = new QHBoxLayout;
    // Each command gets one action kept in m_actions, with 0 standing for a separator; tooltips
    // are the command's string cut to 79 characters.
    const auto makeToolbar = [this](int id, std::initializer_list<int> commands) {
        auto *toolbar = new QToolBar(this);
        toolbar->setObjectName(QString::number(id));
        toolbar->setIconSize(QSize(16, 15));
        for (int command : commands) {
            if (!command) {
                toolbar->addSeparator();
                continue;
            }
            QAction *action = toolbar->addAction(ScheduleToolbarIcon(style(), command), QString());
            action->setObjectName(QString::number(command));
            action->setToolTip(LoadString(unsigned(command)).left(79));
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            m_actions[command] = action;
        }
        return toolbar;
    };
    toolbars->addWidget(makeToolbar(kIdToolbarOutput, {kCmdPrintData, kCmdExportData}));
    toolbars->addWidget(makeToolbar(kIdToolbarTimeline, {kCmdClickNone, kCmdClickDays, kCmdClickRanges, 0,
                                                         kCmdClearRows, 0, kCmdMoveBack, kCmdMoveForward}));
    toolbars->addStretch(1);
    // The three click modes are checkable; UpdateToolbar keeps the one matching m_nClickMode
    // checked.
    for (int command : {kCmdClickNone, kCmdClickDays, kCmdClickRanges})
        m_actions[command]->setCheckable(true);
    layout->addLayout(toolbars);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcSplitter));
    splitter->setChildrenCollapsible(false);
    m_pGrid = new CTreeListCtrl(splitter, kIdcTree);
    m_pGrid->setObjectName(QString::number(kIdcTree));
    m_pList = new CListCtrlEx(splitter);
    m_pList->setObjectName(QString::number(kIdcList));
    m_pList->SetListStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pList->SetEmptyText(kIdsScheduleDlg + 3);
    m_pList->header()->setSectionsMovable(false);
    for (int column = 0; column < scColumnCount; ++column)
        m_pList->InsertColumn(column, column ? LoadString(kIdsScheduleColumns + unsigned(column) - 1) : QString(),
                              kListColumns[column].format, kListColumns[column].width);
    // Derived columns and column 0 are read only, and EditCell refuses them.
    for (int column : {int(scEnd), int(scPersonDays), int(scDayCost), int(scLabour), int(scBudgetTotal), 0})
        m_pList->SetColumnFlags(column, kColumnReadOnly);
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // A separate header over the timeline, with fixed sections sized in BuildTimelineColumns and
    // its offset following the timeline's horizontal scroll.
    m_pWeekHeader = new QHeaderView(Qt::Horizontal, right);
    m_pWeekHeader->setObjectName(QString::number(kIdcWeekHeader));
    m_pWeekModel = new QStandardItemModel(this);
    m_pWeekHeader->setModel(m_pWeekModel);
    m_pWeekHeader->setSectionsMovable(false);
    m_pWeekHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_pWeekHeader->setMinimumSectionSize(1);
    m_pWeekHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTimeline = new CScheduleTimelineCtrl(right);
    m_pTimeline->setObjectName(QString::number(kIdcTimeline));
    m_pTimeline->SetListStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pTimeline->header()->setSectionsMovable(false);
    m_pTimeline->header()->setMinimumSectionSize(1);
    m_pWeekHeader->setFixedHeight(QFontMetrics(m_pTimeline->font()).height() + 6);
    rightLayout->addWidget(m_pWeekHeader);
    rightLayout->addWidget(m_pTimeline);
    splitter->addWidget(m_pGrid);
    splitter->addWidget(m_pList);
    splitter->addWidget(right);
    // Extra width goes to tree, list and timeline in the proportion 1:2:3.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    auto *settings = new QPushButton(LoadString(kIdsScheduleDlg + 1), this);
    settings->setObjectName(QString::number(kIdcSettings));
    settings->setAutoDefault(false);
    auto *close = new QPushButton(LoadString(kIdsScheduleDlg + 2), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    buttons->addWidget(settings);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(settings, &QPushButton::clicked, this, &CScheduleDlg::OnSettings);
    connect(close, &QPushButton::clicked, this, [this] {
        EndEdit();
        accept();
    });

    // The items list's context menu: automatic or user-defined starts.
    m_pList->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (int command : {kCmdAutomatic, kCmdUserDefined}) {
        auto *action = new QAction(LoadString(unsigned(command)), m_pList);
        action->setObjectName(QString::number(command));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_pList->addAction(action);
        m_actions[command] = action;
    }

    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // Expanding or collapsing changes which rows are visible, so both panes are rebuilt; scrolling
    // rebuilds only when the first visible row changed.
    connect(m_pGrid, &CTreeListCtrl::ItemExpanded, this, [this](QTreeWidgetItem *) { RefreshRows(true); });
    connect(m_pGrid, &CTreeListCtrl::ItemCollapsed, this, [this](QTreeWidgetItem *) { RefreshRows(true); });
    connect(m_pGrid, &CTreeListCtrl::SelChanged, this,
            [this](QTreeWidgetItem *item, QTreeWidgetItem *) { SyncFromTree(item); });
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { RefreshRows(false); });
    connect(m_pList, &CListCtrlEx::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { EditCell(row, column); });
    // Selecting in the list or the timeline selects the same item in the other two panes; a
    // timeline selection also updates the move buttons.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SyncFromList(m_pList->GetFirstSelectedItem(), false); });
    connect(m_pTimeline->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        SyncFromList(m_pTimeline->GetFirstSelectedItem(), true);
        UpdateToolbar();
    });
    connect(m_pTimeline->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { m_pWeekHeader->setOffset(position); });
    // The timeline's cells are never edited as text.
    connect(m_pTimeline, &CListCtrlEx::BeginLabelEdit, this, [](int, int, const QString &, int) {});
    // The filter takes mouse moves and presses on the timeline's days, keys on the timeline and
    // resizes of the tree's viewport; mouse tracking lets moves arrive without a pressed button.
    m_pTimeline->viewport()->installEventFilter(this);
    m_pTimeline->viewport()->setMouseTracking(true);
    m_pTimeline->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    resize(1000, 480);
}

QAction *CScheduleDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CScheduleDlg::OnInitDialog()
{
    // Without a document or its DOM the dialog is not shown and DoModal returns IDCANCEL.
    if (!m_pDoc || !m_pDoc->GetDom())
        return false;
    const pugi::xml_node dom = *m_pDoc->GetDom();
    // The settings are saved straight after loading, so the document holds them in the form Load
    // produced.
    m_settings.Load(dom);
    m_settings.Save(dom);

    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    tree->SetDocument(m_pDoc);
    tree->SetColumns(true);
    tree->SetMode(tlmSchedule);
    tree->SetMultiSelect(false);
    tree->InsertColumn(0, LoadString(kIdsGridColumnItem), 0, 150);
    tree->InsertColumn(1, LoadString(kIdsGridColumnAmount), 0, 50);
    tree->InsertColumn(2, LoadString(kIdsGridColumnUnit), 0, 50);
    tree->LoadFromDocument();
    // Resource rows are added before the model is attached and every tree row is looked up, so
    // they take part in that pass.
    AddResources();
    m_pGrid->RecalcLayout();
    m_model.Attach(m_pDoc, this, tree->GetEstimateTree(), -1);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(*it), false);

    BuildTimelineColumns();
    // Selecting the first tree row before RefreshRows gives both panes a selected row from the
    // start.
    if (QTreeWidgetItem *first = tree->topLevelItem(0))
        tree->setCurrentItem(first);
    RefreshRows(true);
    UpdateToolbar();
    return true;
}

int CScheduleDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CScheduleDlg::AddResources()
{
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // Works (image group 0) are collected first, so the rows inserted below are not visited by the
    // same iterator.
    std::vector<QTreeWidgetItem *> works;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TreeImageToGroup(tree->GetItemImage(*it)) == 0)
            works.push_back(*it);
    for (QTreeWidgetItem *work : works) {
        const CNodeInfo *info = tree->GetNodeInfo(work);
        if (!info)
            continue;
        for (pugi::xml_node subitem : info->m_node.children("subitem")) {
            const int id = subitem.attribute("id").as_int();
            // Subitems without a name or id, or whose id has no cached node in the document, get
            // no row; a row's data is the subitem id.
            if (!subitem.attribute("name") || !subitem.attribute("id") || !m_pDoc->FindCachedNode(id))
                continue;
            const int image = ResourceImage(subitem);
            QTreeWidgetItem *row = tree->InsertItem(XmlAttr(subitem, "name"), image, image, work);
            tree->SetItemData(row, id);
        }
    }
}

void CScheduleDlg::BuildTimelineColumns()
{
    // m_bBuilding keeps RefreshRows out while the columns are rebuilt.
    m_bBuilding = true;
    const int width = ScheduleDayWidth(m_settings.view_mode);
    // last is at least 0, so the timeline always has one day column even when the end comes before
    // the start.
    const int last = std::max(0, int(std::trunc(m_settings.date_end - m_settings.date_start)));
    const CScheduleCalendar calendar(m_settings);
    // One calendar flag per day is handed to the timeline; day d is column d + 1, after the state
    // column.
    m_dayMap.assign(size_t(last) + 1, 0);
    for (int day = 0; day <= last; ++day)
        m_dayMap[size_t(day)] = ScheduleDayFlags(calendar, day);
    m_pTimeline->SetDayMap(m_dayMap);

    m_pTimeline->DeleteAllItems();
    while (m_pTimeline->GetColumnCount() > 0)
        m_pTimeline->DeleteColumn(0);
    m_pTimeline->InsertColumn(0, QString(), LVCFMT_CENTER, kStateColumnWidth);
    for (int day = 0; day <= last; ++day) {
        const int weekday = calendar.Weekday(day);
        // Weekday letters appear only in view mode 0, where the columns are widest.
        const QString caption =
            m_settings.view_mode == 0 ? GetResListTextByValue(kIdsScheduleWeekdayLetters, weekday) : QString();
        m_pTimeline->InsertColumn(day + 1, caption, LVCFMT_CENTER, width);
    }

    const std::vector<ScheduleWeek> weeks = ScheduleWeeks(m_settings, m_settings.view_mode);
    m_pWeekModel->clear();
    // Section 0 sits above the state column; section i + 1 is week i, its days times the day width
    // wide, so a 7-day week in mode 1 is 84 pixels.
    m_pWeekModel->setColumnCount(int(weeks.size()) + 1);
    m_pWeekModel->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("i")));
    m_pWeekHeader->resizeSection(0, kFirstWeekWidth);
    for (size_t i = 0; i < weeks.size(); ++i) {
        m_pWeekModel->setHorizontalHeaderItem(int(i) + 1, new QStandardItem(weeks[i].caption));
        m_pWeekHeader->resizeSection(int(i) + 1, weeks[i].days * width);
    }
    m_pWeekHeader->setOffset(m_pTimeline->horizontalScrollBar()->value());
    m_bBuilding = false;
}

CScheduleItem *CScheduleDlg::ListRowItem(int row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    // A list row's data is its CScheduleItem pointer, set in RefreshRows; rows without an item
    // hold null.
    return reinterpret_cast<CScheduleItem *>(quintptr(m_pList->GetItemData(row)));
}

CScheduleItem *CScheduleDlg::TimelineRowItem(int row) const
{
    if (row < 0 || row >= m_pTimeline->GetItemCount())
        return nullptr;
    return m_pTimeline->GetRowItem(row);
}

QString CScheduleDlg::Caption(CScheduleItem *item) const
{
    QTreeWidgetItem *row = item ? CTreeListItemsCtrl::FromTreeItem(item->m_hTreeItem) : nullptr;
    return row ? m_pGrid->GetTree()->GetItemCaption(row, false) : QString();
}

void CScheduleDlg::RefreshRows(bool force)
{
    if (m_bBuilding || !m_pDoc)
        return;
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // The row drawn at the top of the tree's viewport; when none is found there the first
    // top-level row is taken.
    QTreeWidgetItem *first = tree->itemAt(QPoint(1, 1));
    if (!first)
        first = tree->topLevelItem(0);
    // A scroll that keeps the same first row changes nothing unless forced.
    if (!force && first == m_pFirstShown)
        return;
    EndEdit();
    m_pFirstShown = first;
    // Signals are blocked so deleting and inserting rows does not run the selection sync.
    const QSignalBlocker blockList(m_pList->selectionModel());
    const QSignalBlocker blockTimeline(m_pTimeline->selectionModel());
    // Items of the old rows lose their row numbers before the rows go, so FillRow and the
    // selection code skip items no longer shown.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (CScheduleItem *item = ListRowItem(row))
            item->m_nListRow = item->m_nTimelineRow = -1;
    m_pList->DeleteAllItems();
    m_pTimeline->DeleteAllItems();
    if (!first)
        return;
    const int rowHeight = std::max(1, tree->visualItemRect(first).height());
    // One row more than fits covers a partly shown last row: a 400-pixel viewport with 20-pixel
    // rows gives 21.
    const int visible = std::max(1, tree->viewport()->height() / rowHeight + 1);
    std::vector<CScheduleItem *> shown;
    int row = 0;
    // Rows follow the tree's visible order through itemBelow; a tree row without a schedule item
    // still gets an empty row in both panes so they stay aligned.
    for (QTreeWidgetItem *t = first; t && row < visible; t = tree->itemBelow(t), ++row) {
        CScheduleItem *item = m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(t), true);
        m_pList->InsertItem(row, QString());
        m_pList->SetItemData(row, qint64(quintptr(item)));
        m_pTimeline->InsertItem(row, QString());
        m_pTimeline->SetRowItem(row, item);
        if (item) {
            item->m_nListRow = item->m_nTimelineRow = row;
            shown.push_back(item);
        }
    }
    for (CScheduleItem *item : shown)
        FillRow(item);
    // The tree's selected item is selected again in both panes when it is among the shown rows.
    if (QTreeWidgetItem *current = tree->GetFirstSelectedItem())
        if (CScheduleItem *item = m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(current), false);
            item && item->m_nListRow >= 0) {
            m_pList->SetItemState(item->m_nListRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_pTimeline->SetItemState(item->m_nTimelineRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
    m_pTimeline->viewport()->update();
}

void CScheduleDlg::FillRow(CScheduleItem *item)
{
    if (!item || item->m_nListRow < 0 || item->m_nListRow >= m_pList->GetItemCount())
        return;
    const int row = item->m_nListRow;
    // Works of groups 0 and 1 are day rows; only they and labour subitems show values, other rows
    // stay blank.
    const bool dayRow = item->m_nGroup == 0 || item->m_nGroup == 1;
    const bool shows = dayRow || item->IsLabourSubitem();
    const auto caption = [this](CScheduleItem *of) { return Caption(of); };
    for (int column = 1; column < scColumnCount; ++column)
        m_pList->SetItemText(row, column, shows ? ScheduleRowText(m_model, item, column, caption) : QString());
    // Image 1 marks a day row whose offset and duration overrides are both -1, as
    // SetAutomatic(true) leaves them.
    m_pList->SetItemImage(row, dayRow && item->m_nOfsetEx == -1 && item->m_nDurEx == -1 ? 1 : 0);
    if (item->m_nTimelineRow >= 0)
        m_pTimeline->update(m_pTimeline->model()->index(item->m_nTimelineRow, 0));
    m_pTimeline->viewport()->update();
}

void CScheduleDlg::RefreshScheduleItem(CScheduleItem &item)
{
    FillRow(&item);
}

void CScheduleDlg::UpdateToolbar()
{
    for (int command : {kCmdClickNone, kCmdClickDays, kCmdClickRanges})
        m_actions[command]->setChecked((command == kCmdClickNone && m_nClickMode == 0) ||
                                       (command == kCmdClickDays && m_nClickMode == 1) ||
                                       (command == kCmdClickRanges && m_nClickMode == 2));
    const QList<int> selected = m_pTimeline->GetSelectedItems();
    // Moving needs exactly one selected timeline row, and it must be a day row.
    const CScheduleItem *item = selected.size() == 1 ? TimelineRowItem(selected.front()) : nullptr;
    const bool movable = item && (item->m_nGroup == 0 || item->m_nGroup == 1);
    m_actions[kCmdMoveBack]->setEnabled(movable);
    m_actions[kCmdMoveForward]->setEnabled(movable);
}

void CScheduleDlg::SyncFromTree(QTreeWidgetItem *item)
{
    // m_bSyncing stops the selection changes made here from coming back through the other panes'
    // signals.
    if (m_bSyncing || !item)
        return;
    m_bSyncing = true;
    // The selected tree row may have been scrolled into view, so the rows are rebuilt first when
    // the first visible row changed.
    RefreshRows(false);
    if (CScheduleItem *entry = m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(item), false);
        entry && entry->m_nListRow >= 0) {
        m_pList->SetItemState(-1, 0, LVIS_SELECTED);
        m_pTimeline->SetItemState(-1, 0, LVIS_SELECTED);
        m_pList->SetItemState(entry->m_nListRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pTimeline->SetItemState(entry->m_nTimelineRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_bSyncing = false;
    UpdateToolbar();
}

void CScheduleDlg::SyncFromList(int row, bool timeline)
{
    if (m_bSyncing)
        return;
    CScheduleItem *item = timeline ? TimelineRowItem(row) : ListRowItem(row);
    if (!item)
        return;
    m_bSyncing = true;
    CListCtrlEx *other = timeline ? static_cast<CListCtrlEx *>(m_pList) : m_pTimeline;
    const int otherRow = timeline ? item->m_nListRow : item->m_nTimelineRow;
    other->SetItemState(-1, 0, LVIS_SELECTED);
    if (otherRow >= 0)
        other->SetItemState(otherRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // If the tree selection reports back, SyncFromTree returns at once while m_bSyncing is set.
    if (QTreeWidgetItem *t = CTreeListItemsCtrl::FromTreeItem(item->m_hTreeItem))
        m_pGrid->GetTree()->SelectItem(t);
    m_bSyncing = false;
}

void CScheduleDlg::EndEdit()
{
    if (!m_editor)
        return;
    // Taking focus from the in-place editor is what ends the edit; the editor is checked again
    // after the focus moves.
    m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

void CScheduleDlg::EditCell(int row, int column)
{
    CScheduleItem *item = ListRowItem(row);
    // Only cells of a row with a node, in an editable column, open an editor.
    if (!item || !item->m_node || column <= 0 || column >= scColumnCount ||
        (m_pList->GetColumnFlags(column) & kColumnReadOnly))
        return;
    const bool dayRow = item->m_nGroup == 0 || item->m_nGroup == 1;
    const bool labour = item->IsLabourSubitem();
    // Rows other than day rows cannot take days, start, predecessors or utilisation; of these,
    // labour subitems may still take workers and budget.
    if (!dayRow && (column == scDays || column == scStart || column == scPredecessors || column == scUtilisation))
        return;
    if (!dayRow && !labour && (column == scWorkers || column == scBudget))
        return;
    // Predecessors are edited in the links dialog, not in place.
    if (column == scPredecessors) {
        EditLinks(item);
        return;
    }
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    EndEdit();
    // The start editor shows the item's first day, or the schedule's first day when the item has
    // no days yet.
    if (column == scStart) {
        const int start = int(std::floor(m_settings.date_start));
        auto *editor = new CInPlaceDateTime(m_pList->viewport(), rect, 0, kIdcList, row, column,
                                            DateFromDayNumber(start + (item->HasDays() ? item->m_nOfset : 0)));
        connect(editor, &CInPlaceDateTime::EditEnded, this, &CScheduleDlg::StoreEdit);
        m_editor = editor;
    } else {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcList, row, column,
                                        m_pList->GetItemText(row, column), VK_RETURN);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CScheduleDlg::StoreEdit);
        m_editor = editor;
    }
}

void CScheduleDlg::StoreEdit(const InPlaceEditNotify &notify)
{
    if (notify.endKey == VK_ESCAPE)
        return;
    CScheduleItem *item = ListRowItem(notify.item);
    if (!item || !item->m_node)
        return;
    CScheduleEditor editor(m_model);
    QString text = notify.text;
    // Trailing whitespace is dropped before parsing; leading whitespace is kept.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    switch (notify.subItem) {
    case scDays:
        editor.EditDays(item, text);
        break;
    case scStart:
        // The date becomes an offset from the schedule's whole start day: start day 45000 and a
        // picked day 45010 store 10. An invalid date leaves the start alone.
        if (notify.date.isValid())
            editor.EditStart(item, DayNumber(notify.date) - int(std::floor(m_settings.date_start)));
        break;
    case scWorkers:
        editor.EditWorkers(item, text);
        break;
    case scUtilisation:
        editor.EditUtilisation(item, text);
        break;
    case scBudget:
        editor.EditBudget(item, text);
        break;
    default:
        break;
    }
    FillRow(item);
}

void CScheduleDlg::EditLinks(CScheduleItem *item)
{
    EndEdit();
    CScheduleLinksDlg dialog(m_model, item, this);
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    dialog.SetRowSource(
        [tree](TreeItem t) {
            QTreeWidgetItem *row = CTreeListItemsCtrl::FromTreeItem(t);
            return row ? tree->GetItemCaption(row, true) : QString();
        },
        [tree](TreeItem t) {
            QTreeWidgetItem *row = CTreeListItemsCtrl::FromTreeItem(t);
            return row ? tree->GetItemImage(row) : -1;
        });
    if (dialog.DoModal() != IDOK)
        return;
    // Old predecessors stay in touched so their rows are redrawn; the loop walks a copy of the
    // list it unlinks from.
    std::vector<CScheduleItem *> touched = item->m_predecessors;
    for (CScheduleItem *before : std::vector<CScheduleItem *>(item->m_predecessors)) {
        CScheduleItem::Unlink(before, item);
        before->StoreLinks();
    }
    // Links are rebuilt from the dialog's result with each side storing its own, then the item is
    // placed after its new predecessors.
    for (CScheduleItem *before : dialog.GetResult()) {
        CScheduleItem::Link(before, item);
        before->StoreLinks();
        touched.push_back(before);
    }
    item->StoreLinks();
    m_model.PlaceAfterPredecessors(item);
    touched.push_back(item);
    for (CScheduleItem *changed : touched)
        FillRow(changed);
}

void CScheduleDlg::OnCommand(int command)
{
    // Choosing Days or Ranges a second time returns to no click mode; None always does.
    switch (command) {
    case kCmdClickNone:
        m_nClickMode = 0;
        break;
    case kCmdClickDays:
        m_nClickMode = m_nClickMode == 1 ? 0 : 1;
        break;
    case kCmdClickRanges:
        m_nClickMode = m_nClickMode == 2 ? 0 : 2;
        break;
    case kCmdClearRows:
        ClearSelectedRows();
        break;
    case kCmdMoveBack:
        MoveSelected(-1);
        break;
    case kCmdMoveForward:
        MoveSelected(1);
        break;
    case kCmdAutomatic:
        SetAutomatic(true);
        break;
    case kCmdUserDefined:
        SetAutomatic(false);
        break;
    // Print and export close the dialog, so the toolbar is not updated.
    case kCmdPrintData:
        Output(true);
        return;
    case kCmdExportData:
        Output(false);
        return;
    default:
        break;
    }
    UpdateToolbar();
}

void CScheduleDlg::Output(bool print)
{
    EndEdit();
    (print ? m_bPrint : m_bExport) = true;
    accept();
}

void CScheduleDlg::ClearSelectedRows()
{
    std::vector<CScheduleItem *> items;
    for (int row : m_pTimeline->GetSelectedItems())
        if (CScheduleItem *item = TimelineRowItem(row); item && item->m_node)
            items.push_back(item);
    if (items.empty())
        return;
    const unsigned question = items.size() == 1 ? kIdsScheduleClearRowQuestion : kIdsScheduleClearRowsQuestion;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CScheduleEditor editor(m_model);
    for (CScheduleItem *item : items) {
        // Each selected row loses all working days, and its parent is rescheduled when the item
        // has a tree row.
        editor.SetWorkingDays(item, 0);
        if (item->m_hTreeItem != kNoTreeItem)
            m_model.Reschedule(m_model.GetTree()->GetParentItem(item->m_hTreeItem));
        FillRow(item);
    }
}

void CScheduleDlg::MoveSelected(int delta)
{
    const QList<int> selected = m_pTimeline->GetSelectedItems();
    CScheduleItem *item = selected.size() == 1 ? TimelineRowItem(selected.front()) : nullptr;
    if (!item || (item->m_nGroup != 0 && item->m_nGroup != 1))
        return;
    // Feature use is counted only when the model reports a move.
    if (m_model.MoveItem(item, delta, true, nullptr))
        CountFeatureUse(kFeature, 1);
    FillRow(item);
}

void CScheduleDlg::SetAutomatic(bool automatic)
{
    for (int row : m_pList->GetSelectedItems()) {
        CScheduleItem *item = ListRowItem(row);
        if (!item || !item->m_node)
            continue;
        if (automatic) {
            // Automatic resets the overrides to -1, reschedules a group-1 item and trims it;
            // user-defined copies the current offset and duration into the overrides, pinning
            // them.
            item->m_nOfsetEx = item->m_nDurEx = -1;
            if (item->m_nGroup == 1)
                m_model.Reschedule(item->m_hTreeItem);
            item->Trim();
        } else {
            item->m_nOfsetEx = item->m_nOfset;
            item->m_nDurEx = item->m_nDur;
        }
        item->Store(true, automatic, false);
        FillRow(item);
    }
}

// 0 means no action, 1 add one day, 2 add a range, 3 clear one day, 4 clear a range. Ctrl swaps
// one day and range: in Days mode, Ctrl on a worked day gives 4.
int CScheduleDlg::ClickAction(CScheduleItem *item, int day, bool ctrl) const
{
    if (!item || m_nClickMode == 0)
        return 0;
    const bool worked = item->DayValue(day) > 0;
    const bool single = (m_nClickMode == 1) != ctrl;
    if (single)
        return worked ? 3 : 1;
    return worked ? 4 : 2;
}

void CScheduleDlg::AddDays(CScheduleItem *item, int from, int to, int value, bool keepNonWorking)
{
    const CScheduleCalendar &calendar = m_model.GetCalendar();
    for (int day = from; day <= to; ++day) {
        // Non-working days get 0 unless keepNonWorking; zero days outside the item's span are
        // skipped so they do not stretch it, and positions count from m_nOfset once the item has
        // days.
        const int v = keepNonWorking || calendar.IsWorkingDay(day) ? value : 0;
        if (v == 0 && item->DayValue(day) == 0 && (!item->HasDays() || day < item->m_nOfset || day > item->LastDay()))
            continue;
        const int at = item->HasDays() ? day - item->m_nOfset : day;
        item->SetDays(at, at, v, false, false);
    }
}

void CScheduleDlg::OnTimelineClick(int row, int day, bool ctrl)
{
    CScheduleItem *item = TimelineRowItem(row);
    // Only day rows with a node, clicked on an existing day, change.
    if (!item || !item->m_node || (item->m_nGroup != 0 && item->m_nGroup != 1) || day < 0 ||
        day >= int(m_dayMap.size()))
        return;
    const int action = ClickAction(item, day, ctrl);
    if (action == 0)
        return;
    const CScheduleCalendar &calendar = m_model.GetCalendar();
    bool confirmed = false;
    if (action == 1 || action == 2) {
        // Days before the item's earliest start cannot be added; a non-working day needs a Yes,
        // which also keeps the value on the range's non-working days.
        if (day < m_model.EarliestStart(item, true, false))
            return;
        if (!calendar.IsWorkingDay(day)) {
            if (VelmMessageBox(kIdsScheduleNonWorkingDayQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            confirmed = true;
        }
        const int average = item->AverageUtilisation(&m_model);
        // New days take the item's average utilisation, or 100 when it has no days or no average.
        const int value = item->HasDays() && average > 0 ? average : 100;
        int from = day, to = day;
        // A range click after the last day fills the gap up to it: days 10 to 20 and a click on 25
        // add 21 to 25. Before the first day it fills up to that day; inside, it spreads over the
        // empty days around the click.
        if (action == 2 && item->HasDays()) {
            if (day > item->LastDay()) {
                from = item->LastDay() + 1;
            } else if (day < item->m_nOfset) {
                to = item->m_nOfset - 1;
            } else {
                while (from - 1 >= item->m_nOfset && item->DayValue(from - 1) == 0)
                    --from;
                while (to + 1 <= item->LastDay() && item->DayValue(to + 1) == 0)
                    ++to;
            }
        }
        AddDays(item, from, to, value, confirmed);
        item->Trim();
    } else {
        int from = day, to = day;
        // A range clear spreads over neighbouring days of the span that have the clicked day's
        // value, passing through non-working days.
        if (action == 4) {
            const int value = item->DayValue(day);
            const auto joins = [&](int d) {
                return d >= item->m_nOfset && d <= item->LastDay() &&
                       (item->DayValue(d) == value || !calendar.IsWorkingDay(d));
            };
            while (joins(from - 1))
                --from;
            while (joins(to + 1))
                ++to;
        }
        // The cleared days are also removed from the scheduled children of group-1 items, down
        // through every level.
        std::vector<CScheduleItem *> pending{item};
        while (!pending.empty()) {
            CScheduleItem *next = pending.back();
            pending.pop_back();
            if (next->HasDays()) {
                const int a = std::max(from, next->m_nOfset) - next->m_nOfset;
                const int b = std::min(to, next->LastDay()) - next->m_nOfset;
                if (a <= b)
                    next->SetDays(a, b, 0, false, true);
                next->Store(true, true, false);
                FillRow(next);
            }
            if (next->m_nGroup == 1)
                for (CScheduleItem *child : m_model.ScheduledChildren(next, false))
                    pending.push_back(child);
        }
    }
    // After any click the current offset and duration become the overrides, so the item keeps its
    // hand-made placement.
    item->m_nOfsetEx = item->m_nOfset;
    item->m_nDurEx = item->m_nDur;
    item->Store(true, true, false);
    // Action 1 counts 16, 2 counts 32, 3 counts 64 and 4 counts 128.
    CountFeatureUse(kFeature, 16 << (action - 1));
    // The parent is rescheduled and successors updated, so the change spreads to dependent items.
    if (item->m_hTreeItem != kNoTreeItem)
        m_model.Reschedule(m_model.GetTree()->GetParentItem(item->m_hTreeItem));
    m_model.UpdateSuccessors(item);
    FillRow(item);
}

void CScheduleDlg::OnSettings()
{
    EndEdit();
    const pugi::xml_node dom = *m_pDoc->GetDom();
    // The settings from before the dialog are kept; on anything but OK they are saved back,
    // undoing whatever the dialog wrote.
    CScheduleSettings kept;
    kept.Load(dom);
    // m_settingsEditor, when set, replaces the standard settings dialog.
    const int answer =
        m_settingsEditor ? m_settingsEditor(m_pDoc->GetDom(), this) : EditScheduleSettings(m_pDoc->GetDom(), this);
    if (answer != IDOK) {
        kept.Save(dom);
        return;
    }
    CScheduleSettings fresh;
    fresh.Load(dom);
    // With no working weekday left, the second flag is switched on and saved, so the calendar
    // keeps one working day.
    if (!HasWorkingWeekday(fresh)) {
        fresh.wd[1] = 1;
        fresh.Save(dom);
    }
    m_settings = fresh;
    // Columns are rebuilt when the calendar, the whole end day or the view mode changed.
    const bool calendar = CalendarChanged(kept, fresh);
    const bool layout =
        calendar || std::floor(kept.date_end) != std::floor(fresh.date_end) || kept.view_mode != fresh.view_mode;
    // The model is attached again with the new settings; after a calendar change each top-level
    // item is moved by 0 against the old settings, so it is placed again on the new calendar.
    m_model.Attach(m_pDoc, this, m_pGrid->GetTree()->GetEstimateTree(), -1);
    if (calendar) {
        CTreeListItemsCtrl *tree = m_pGrid->GetTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (CScheduleItem *item = m_model.GetItem(CTreeListItemsCtrl::ToTreeItem(tree->topLevelItem(i)), false))
                m_model.MoveItem(item, 0, true, &kept);
    }
    if (layout) {
        BuildTimelineColumns();
        RefreshRows(true);
    }
}

bool CScheduleDlg::eventFilter(QObject *watched, QEvent *event)
{
    // More or fewer tree rows show: both lists follow.
    if (m_pGrid && watched == m_pGrid->GetTree()->viewport() && event->type() == QEvent::Resize)
        RefreshRows(true);
    // The cursor over a day tells what a click would do there.
    if (watched == m_pTimeline->viewport() && event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Column 0 is the state column, so the day is the column minus 1; the cursor shape is
        // indexed by ClickAction's result.
        const QModelIndex index = m_pTimeline->indexAt(mouse->position().toPoint());
        const int action = index.isValid() && index.column() > 0
                               ? ClickAction(TimelineRowItem(index.row()), index.column() - 1,
                                             mouse->modifiers() & Qt::ControlModifier)
                               : 0;
        static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::CrossCursor, Qt::SizeHorCursor,
                                                  Qt::ForbiddenCursor, Qt::SplitHCursor};
        m_pTimeline->viewport()->setCursor(kShapes[action]);
    }
    if (watched == m_pTimeline->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_pTimeline->indexAt(mouse->position().toPoint());
        // A left press on a day in a click mode selects that row alone, applies the click and is
        // consumed, so the timeline does not handle it too.
        if (index.isValid() && index.column() > 0 && m_nClickMode != 0 && mouse->button() == Qt::LeftButton) {
            m_pTimeline->SetItemState(-1, 0, LVIS_SELECTED);
            m_pTimeline->SetItemState(index.row(), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            OnTimelineClick(index.row(), index.column() - 1, mouse->modifiers() & Qt::ControlModifier);
            return true;
        }
    }
    if (watched == m_pTimeline && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete clears the selected rows; Ctrl with Left or Right moves the selected item back or
        // forward.
        if (key->key() == Qt::Key_Delete) {
            OnCommand(kCmdClearRows);
            return true;
        }
        if (key->modifiers() & Qt::ControlModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            OnCommand(key->key() == Qt::Key_Left ? kCmdMoveBack : kCmdMoveForward);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterScheduleDialog(CCommandRegistry &commands)
{
    commands.Register(kCmdSchedule, [](const CCommandContext &context) {
        CCommandResult result;
        // Without a document the command returns a default result; otherwise code 1 with print or
        // export as the dialog asked.
        if (!context.document)
            return result;
        CScheduleDlg dialog(context.document, context.window);
        dialog.DoModal();
        result.code = 1;
        result.output.print = dialog.IsPrintRequested();
        result.output.exportHtml = dialog.IsExportRequested();
        return result;
    });
}
