/*
 * Shows a price catalog as a tree of sections and resource records, with the selected record's
 * fields, its price rows in a list and detail tabs beside it. In mode 0 every edit goes straight
 * to the main data source through catalog helpers; any other mode builds a CPricesByCost for an
 * estimate view's document and hands it tree filling, detail refresh, command states and commands.
 * A change of tree selection first stores the fields of the record still shown (SaveExchange,
 * keyed by m_shownId and m_shownPage), then UpdatePage picks the page and list columns,
 * RefreshDetails reads the new record, and tabs and toolbars follow. Toolbar, menu and key
 * commands meet in OnCommand, which mostly ends open in-place editors and stores the fields before
 * it changes the database and the tree items in step. On done the column widths, the window
 * placement under a per-mode key and the user settings are written out.
 */
#include "catalog/gui/PricesDlg.h"

#include "catalog/DropRules.h"
#include "catalog/PriceEditing.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/PricesByCost.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/ProfessionsDlg.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/CatalogCursor.h"
#include "core/ClassifierCache.h"
#include "core/CopyPasteBlock.h"
#include "core/DataSource.h"
#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/ListSort.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/TreeItemKinds.h"
#include "core/gui/ClassifierCacheGui.h"
#include "core/gui/ComboHelpers.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/AppSettings.h"
#include "shell/controls/ChoiceRadioDlg.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/HtmlBrowserWnd.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/SplitterBar.h"
#include "view/PasteSpecialDlg.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Marks a section item that a fill read as stored-expanded but that may only be opened once it
// sits in the tree; FillSectionLevel sets this flag and ExpandMarked acts on it and clears it.
constexpr int kExpandLaterRole = Qt::UserRole + 10;

// Walks depth first over the given items: only flagged items are opened and searched further, so
// flagged children below an unflagged item stay closed. Each flag is cleared on the way, so a
// second call on the same items does nothing.
void ExpandMarked(const QList<QTreeWidgetItem *> &items)
{
    for (QTreeWidgetItem *item : items) {
        if (!item->data(0, kExpandLaterRole).toBool())
            continue;
        // The flag goes before setExpanded, whose itemExpanded signal reaches ExpandPlaceholder
        // and StoreExpandedState; the only caller runs inside FillSectionChildren, so m_filling is
        // set and no expansion is written back.
        item->setData(0, kExpandLaterRole, QVariant());
        item->setExpanded(true);
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < item->childCount(); ++i)
            children << item->child(i);
        ExpandMarked(children);
    }
}

// The dialog's id: it becomes the object name "167" and the number inside the placement key.
constexpr unsigned kIddPrices = 167;
constexpr int kListColumnWidthDefault = 60;
// Profile section that keeps list column widths, one key per column set and table row, built by
// PriceColumnWidthKey.
constexpr const char *kListColumnWidthSectionName = "ListColumnWidth";

// Tab ids of the detail area.
enum { kTabComment = 0, kTabLanguages = 1, kTabExtendedName = 2, kTabDescription = 3 };

// True only when a main data source exists and is in SQL mode; with any other source, print and
// export save the user settings before closing.
bool MainSourceIsSql()
{
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    return source && source->GetMode() == DataSourceSql;
}

// The record id kept under kTreeItemDataRole, narrowed to int. A null item gives 0, which is also
// the parent id used for the top level of the tree.
int ItemId(const QTreeWidgetItem *item)
{
    return item ? int(item->data(0, kTreeItemDataRole).toLongLong()) : 0;
}

// Matches the reading child that FillSectionLevel puts under a collapsed section: id 0 and image
// 0. ExpandPlaceholder tests only the first child with it.
bool IsPlaceholder(const QTreeWidgetItem *item)
{
    return item && ItemId(item) == 0 && item->data(0, kTreeImageRole).toInt() == 0;
}

// Worked example: a 300-character string is cut to 255, then to 79, so a tool tip never has more
// than 79 characters.
QString ToolTipOf(int command)
{
    // The whole text, as far as the tool tip's buffer takes it.
    return LoadString(unsigned(command)).left(255).left(79);
}

} // namespace

// The widgets are built before anything reads them; in a non-zero mode m_byCost must exist before
// OnInitDialog runs, because FillTree, IsCommandEnabled and OnCommand route through it once it is
// set. m_doc keeps the active document when no view with a document is found.
CPricesDlg::CPricesDlg(int mode, int kind, int aux, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_kind(kind), m_aux(aux), m_images(16, 16)
{
    setObjectName(QString::number(kIddPrices));
    setSizeGripEnabled(true);
    m_doc = GetActiveDoc();
    BuildControls();
    if (m_mode != 0) {
        // The estimate view that opened the dialog, else the active one.
        auto *view = qobject_cast<CVelmView *>(parent);
        if (!view)
            view = qobject_cast<CVelmView *>(GetActiveView());
        if (view && view->GetDocument())
            m_doc = view->GetDocument();
        m_byCost = std::make_unique<CPricesByCost>(*this, m_doc, view);
    }
    OnInitDialog();
}

CPricesDlg::~CPricesDlg() = default;

// Worked example: 167 is 0xa7, so mode 0 gives the section "ID=0x000000a7_0_" and every other mode
// "ID=0x000000a7_1_", which keeps a separate size and position for each.
QString CPricesDlg::GetLayoutKey() const
{
    return QString::asprintf("ID=0x%08lx_%i_", static_cast<unsigned long>(kIddPrices), m_mode != 0 ? 1 : 0);
}

// Construction.

QToolBar *CPricesDlg::MakeToolbar(const int *commands, int count, int id)
{
    // Builds a toolbar from a command array in which 0 is a separator. Each other entry becomes an
    // action named "command<N>"; UpdateToolbars and the list's context menu read N back from that
    // name with mid(7), so the name must keep this form.
    auto *bar = new QToolBar(this);
    bar->setObjectName(QString::number(id));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon,
                                            QStyle::SP_DirIcon,
                                            QStyle::SP_DirLinkIcon,
                                            QStyle::SP_FileLinkIcon,
                                            QStyle::SP_FileDialogNewFolder,
                                            QStyle::SP_DirOpenIcon};
    // Counts only the commands that take a generic icon, so separators and commands with their own
    // icon do not shift the cycle: the first three generic commands get the file, folder and
    // folder-link icons, and the seventh starts over with the file icon.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        const int command = commands[i];
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        switch (command) {
        case kCmdPricesDeleteRow:
        case kCmdPricesDeleteItem:
        case kCmdPricesDeleteEstimateRecord:
            icon = style()->standardIcon(QStyle::SP_TrashIcon);
            break;
        case kCmdPricesRowUp:
        case kCmdPricesMoveUp:
            icon = style()->standardIcon(QStyle::SP_ArrowUp);
            break;
        case kCmdPricesRowDown:
        case kCmdPricesMoveDown:
            icon = style()->standardIcon(QStyle::SP_ArrowDown);
            break;
        case kCmdPricesPrint:
            icon = style()->standardIcon(QStyle::SP_DialogSaveButton);
            break;
        case kCmdPricesExport:
            icon = style()->standardIcon(QStyle::SP_DialogOpenButton);
            break;
        case kCmdPricesRecalcGroups:
            icon = style()->standardIcon(QStyle::SP_BrowserReload);
            break;
        default:
            icon = style()->standardIcon(icons[image++ % int(std::size(icons))]);
            break;
        }
        // The command is captured by value, so each action calls OnCommand with its own number.
        QAction *action = bar->addAction(icon, QString(), this, [this, command] { OnCommand(command); });
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setToolTip(ToolTipOf(command));
    }
    return bar;
}

// Every control passes through `named`, which sets its object name to its decimal id and records
// it in m_controls; OnInitDialog, UpdatePage, ShowTab and SaveExchange later reach controls by id
// through that map, so a control left out of it cannot be shown, hidden or focused by id.
void CPricesDlg::BuildControls()
{
    const auto named = [this](QWidget *w, int id) {
        w->setObjectName(QString::number(id));
        m_controls[id] = w;
        return w;
    };
    // A text id of 0 leaves the label empty; OnInitDialog, ShowPerDayLabel, ShowRateInfo and the
    // detail code set such texts later.
    const auto label = [&](int id, unsigned textId) {
        auto *l = new QLabel(textId ? LoadString(textId) : QString(), this);
        named(l, id);
        return l;
    };

    // Left: the tree with its label and toolbar.
    m_left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(m_left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Every label is created with the dialog as parent and then moved to the widget that holds it.
    label(kIdcPricesTreeLabel, 0)->setParent(m_left);
    leftLayout->addWidget(m_controls[kIdcPricesTreeLabel]);
    m_tree = new CPricesTreeCtrl(m_left);
    named(m_tree, kIdcPricesTree);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->SetKind(m_kind);
    m_tree->SetAuxiliary(m_aux != 0);
    // The tree gets SaveExchange as its data-exchange callback, which returns false only when the
    // shown fields fail validation.
    m_tree->SetDataExchange([this] { return SaveExchange(); });
    leftLayout->addWidget(m_tree, 1);
    // The label's mnemonic takes the keyboard to the tree.
    static_cast<QLabel *>(m_controls[kIdcPricesTreeLabel])->setBuddy(m_tree);
    if (m_mode == 0)
        m_treeToolbar = MakeToolbar(kPricesTreeToolbar0, int(std::size(kPricesTreeToolbar0)), kIdcPricesTreeToolbar);
    else
        m_treeToolbar = MakeToolbar(kPricesTreeToolbar1, int(std::size(kPricesTreeToolbar1)), kIdcPricesTreeToolbar);
    m_treeToolbar->setParent(m_left);
    leftLayout->addWidget(m_treeToolbar);

    m_splitter = new CSplitterBar(this);
    named(m_splitter, kIdcPricesSplitter);
    m_splitter->setFixedWidth(CSplitterBar::kThickness);
    m_splitter->setMinimumHeight(50);
    // A drag of the bar reaches OnSplitterMoved with the distance, which widens or narrows the
    // left pane.
    connect(m_splitter, &CSplitterBar::Moved, this, &CPricesDlg::OnSplitterMoved);

    // Right: the record's fields, the price list, the tabs.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_groupBox = new QGroupBox(right);
    named(m_groupBox, kIdcPricesGroupBox);
    auto *grid = new QGridLayout(m_groupBox);
    const auto edit = [&](int id) {
        auto *e = new QLineEdit(m_groupBox);
        named(e, id);
        return e;
    };
    const auto combo = [&](int id, bool editable) {
        auto *c = new QComboBox(m_groupBox);
        c->setEditable(editable);
        named(c, id);
        return c;
    };
    // Shared grid row counter: addRow and each block below place their widgets on this row and
    // then advance it.
    int row = 0;
    // Label in column 0, the field across columns 1 to 3.
    const auto addRow = [&](int labelId, unsigned textId, QWidget *field) {
        QLabel *l = label(labelId, textId);
        l->setParent(m_groupBox);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    m_code = edit(kIdcPricesCode);
    m_code->setMaxLength(255);
    addRow(kIdcPricesCodeLabel, kIdsPricesCodeLabel, m_code);
    m_type = combo(kIdcPricesType, false);
    // The "..." button runs kCmdPricesMore, which opens the classifier types editor and refills
    // m_type.
    auto *more = new QPushButton(QStringLiteral("..."), m_groupBox);
    named(more, kCmdPricesMore);
    connect(more, &QPushButton::clicked, this, [this] { OnCommand(kCmdPricesMore); });
    {
        QLabel *l = label(kIdcPricesTypeLabel, kIdsPricesTypeLabel);
        l->setParent(m_groupBox);
        grid->addWidget(l, row, 0);
        grid->addWidget(m_type, row, 1, 1, 2);
        grid->addWidget(more, row, 3);
        ++row;
    }
    m_motive = edit(kIdcPricesMotive);
    addRow(kIdcPricesMotiveLabel, kIdsPricesMotiveLabel, m_motive);
    // Editable: SelectInCombo can leave the index at -1 with a text shown, and SaveExchange then
    // stores that text with unit id 0.
    m_unit = combo(kIdcPricesUnit, true);
    {
        QLabel *l = label(kIdcPricesUnitLabel, kIdsPricesUnitLabel);
        l->setParent(m_groupBox);
        grid->addWidget(l, row, 0);
        grid->addWidget(m_unit, row, 1);
        auto *icon = label(kIdcPricesIcon, 0);
        icon->setParent(m_groupBox);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        grid->addWidget(icon, row, 2);
        m_perDayCheck = new QCheckBox(LoadString(kIdsPricesPerDayCheck), m_groupBox);
        named(m_perDayCheck, kIdcPricesPerDay);
        m_perDayCheck->setChecked(m_perDay);
        // toggled fires on programmatic changes as well, so m_perDay and the per-day label always
        // follow the box; clicked fires only on a user's click, after toggled, and then
        // recalculates through OnPerDayClicked.
        connect(m_perDayCheck, &QCheckBox::toggled, this, [this](bool on) {
            m_perDay = on;
            ShowPerDayLabel();
        });
        connect(m_perDayCheck, &QCheckBox::clicked, this, [this] { OnPerDayClicked(); });
        grid->addWidget(m_perDayCheck, row, 3);
        ++row;
    }
    m_norm = edit(kIdcPricesNorm);
    m_normUnit = edit(kIdcPricesNormUnit);
    m_normUnitCombo = combo(kIdcPricesNormUnitCombo, true);
    {
        QLabel *l = label(kIdcPricesNormLabel, kIdsPricesNormLabel);
        l->setParent(m_groupBox);
        grid->addWidget(l, row, 0);
        grid->addWidget(m_norm, row, 1);
        m_perDayLabel = label(kIdcPricesPerDayLabel, 0);
        m_perDayLabel->setParent(m_groupBox);
        grid->addWidget(m_perDayLabel, row, 2, 1, 2);
        ++row;
        QLabel *u = label(kIdcPricesNormUnitLabel, kIdsPricesNormUnitLabel);
        u->setParent(m_groupBox);
        grid->addWidget(u, row, 0);
        grid->addWidget(m_normUnit, row, 1);
        grid->addWidget(m_normUnitCombo, row, 2);
        QLabel *month = label(kIdcPricesMonthLabel, kIdsPricesMonthLabel);
        month->setParent(m_groupBox);
        grid->addWidget(month, row, 3);
        ++row;
    }
    m_amount = edit(kIdcPricesAmount);
    addRow(kIdcPricesAmountLabel, kIdsPricesAmountLabel, m_amount);
    m_rateInfo = label(kIdcPricesRateInfo, 0);
    m_rateInfo->setParent(m_groupBox);
    m_rateInfo->setWordWrap(true);
    // The rate info spans all four columns and wraps; ShowRateInfo fills it.
    grid->addWidget(m_rateInfo, row++, 0, 1, 4);

    // The list stands in the place of placeholder 1184.
    auto *place = new QWidget(m_groupBox);
    named(place, kIdcPricesListPlace);
    auto *placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new CListCtrlEx(place);
    named(m_list, kIdcPricesList);
    placeLayout->addWidget(m_list, 1);
    if (m_mode == 0)
        m_listToolbar = MakeToolbar(kPricesListToolbar0, int(std::size(kPricesListToolbar0)), kIdcPricesListToolbar);
    else
        m_listToolbar = MakeToolbar(kPricesListToolbar1, int(std::size(kPricesListToolbar1)), kIdcPricesListToolbar);
    m_listToolbar->setParent(place);
    placeLayout->addWidget(m_listToolbar);
    grid->addWidget(place, row++, 0, 1, 4);
    // The row just added, the list's place, takes all spare height in the grid.
    grid->setRowStretch(row - 1, 1);
    // Stretch 2 against the section browser's 1 gives the fields and list two thirds of the spare
    // height.
    rightLayout->addWidget(m_groupBox, 2);

    m_sectionBrowser = new CHtmlBrowserWnd(right);
    named(m_sectionBrowser, kIdcPricesSectionBrowser);
    rightLayout->addWidget(m_sectionBrowser, 1);

    m_tab = new QTabBar(right);
    named(m_tab, kIdcPricesTab);
    rightLayout->addWidget(m_tab);
    // Tabs carry their tab id as data, not their index, because Extended name and Description are
    // inserted and removed; an index of -1 comes when no tab is current and is skipped.
    connect(m_tab, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            ShowTab(m_tab->tabData(index).toInt());
    });
    m_comment = new QPlainTextEdit(right);
    named(m_comment, kIdcPricesComment);
    m_comment->setMaximumHeight(80);
    rightLayout->addWidget(m_comment);
    m_resourceBrowser = new CHtmlBrowserWnd(right);
    named(m_resourceBrowser, kIdcPricesResourceBrowser);
    rightLayout->addWidget(m_resourceBrowser);
    m_extendedName = new QLineEdit(right);
    named(m_extendedName, kIdcPricesExtendedName);
    m_extendedName->setReadOnly(true);
    rightLayout->addWidget(m_extendedName);
    // The three language fields run in this order; ShowTab and OnInitDialog reach their labels as
    // kIdcPricesNameLvLabel + i, so those label ids must be consecutive in the same order.
    auto *names = new QGridLayout;
    const int nameIds[] = {kIdcPricesNameLv, kIdcPricesNameEn, kIdcPricesNameRu};
    const int nameLabels[] = {kIdcPricesNameLvLabel, kIdcPricesNameEnLabel, kIdcPricesNameRuLabel};
    const unsigned nameTexts[] = {kIdsPricesNameLvLabel, kIdsPricesNameEnLabel, kIdsPricesNameRuLabel};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = label(nameLabels[i], nameTexts[i]);
        l->setParent(right);
        m_names[i] = new QLineEdit(right);
        named(m_names[i], nameIds[i]);
        names->addWidget(l, i, 0);
        names->addWidget(m_names[i], i, 1);
    }
    rightLayout->addLayout(names);

    auto *totals = label(kIdcPricesTotals, 0);
    totals->setParent(right);
    rightLayout->addWidget(totals);
    auto *estimateLabel = label(kIdcPricesEstimateLabel, kIdsPricesTreeLabelEstimate);
    estimateLabel->setParent(right);
    // The estimate label goes to the top of the right side; its mnemonic takes the keyboard to the
    // list.
    rightLayout->insertWidget(0, estimateLabel);
    estimateLabel->setBuddy(m_list);

    auto *close = new QPushButton(LoadString(kIdsPricesClose), this);
    close->setObjectName(QStringLiteral("1"));
    // Not auto-default, so Enter in a field does not press Close; keyPressEvent moves the focus
    // instead.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CPricesDlg::OnClose);

    auto *top = new QHBoxLayout;
    top->addWidget(m_left, 2);
    top->addWidget(m_splitter);
    top->addWidget(right, 3);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    // A starting size; RestorePlacement in OnInitDialog replaces it when a valid stored placement
    // exists.
    resize(760, 520);

    // The tree and list are filtered for their shortcut keys and the tree's focus; the norm, norm
    // unit and unit fields for losing the focus, which drives the recalculations.
    m_tree->installEventFilter(this);
    m_list->installEventFilter(this);
    for (QWidget *field :
         {static_cast<QWidget *>(m_norm), static_cast<QWidget *>(m_normUnit), static_cast<QWidget *>(m_unit)})
        field->installEventFilter(this);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int reason) { BeginCellEdit(row, column, reason); });
    // The branch is read first, so the stored state belongs to a section whose children are
    // present; during the read m_filling is set, and only the outer StoreExpandedState call
    // stores.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        ExpandPlaceholder(item);
        StoreExpandedState(item);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) { StoreExpandedState(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                // Set while the handler itself moves the selection back, so that move neither
                // stores nor refreshes.
                if (m_changingSelection)
                    return;
                // The fields of the record left behind are stored first; a
                // refusal keeps it selected.
                if (previous && current != previous) {
                    // Open cell or rename editors end first, so their text is stored before the
                    // record's fields are checked.
                    CommitInPlaceEdits();
                    if (!SaveExchange()) {
                        m_changingSelection = true;
                        m_tree->setCurrentItem(previous);
                        m_changingSelection = false;
                        return;
                    }
                }
                OnTreeSelectionChanged();
            });
    connect(m_list, &CListCtrlEx::CommandTriggered, this, [this](int command) { OnCommand(command); });
    // The list's context menu items are enabled by the same rule as the toolbar buttons, read from
    // their "command<N>" names.
    connect(m_list, &CListCtrlEx::ContextMenuAboutToShow, this, [this](int, QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->objectName().startsWith(QLatin1String("command")))
                action->setEnabled(IsCommandEnabled(action->objectName().mid(7).toInt()));
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateToolbars(); });
}

// Runs once from the constructor after the widgets exist: placement, texts, fonts and columns are
// set before the tree is filled, and the tree is filled last so that the first selection finds
// labels, columns and combos ready. With no tree items, OnTreeSelectionChanged is called directly
// so the page and fields are still set up.
void CPricesDlg::OnInitDialog()
{
    // 1. The placement under the layout key of the mode.
    RestorePlacement();

    // 2. Caption and the tree's label.
    unsigned caption = kIdsPricesCaptionOther;
    // A non-zero mode wins over the kind; a kind outside labour, materials and machinery keeps the
    // general caption.
    if (m_mode != 0)
        caption = kIdsPricesEstimateCaption;
    else if (m_kind == ResourceLabour)
        caption = kIdsPricesCaptionLabour;
    else if (m_kind == ResourceMaterials)
        caption = kIdsPricesCaptionMaterials;
    else if (m_kind == ResourceMachinery)
        caption = kIdsPricesCaptionMachinery;
    setWindowTitle(LoadString(caption));
    static_cast<QLabel *>(m_controls[kIdcPricesTreeLabel])
        ->setText(LoadString(m_mode != 0                   ? kIdsPricesTreeLabelEstimate
                             : m_kind == ResourceMaterials ? kIdsPricesTreeLabelMaterials
                                                           : kIdsPricesTreeLabelOther));

    // 3. Labels by kind, or the estimate's layout.
    const auto setLabel = [this](int id, unsigned text) {
        static_cast<QLabel *>(m_controls[id])->setText(LoadString(text));
    };
    // Mode 0 renames fields by kind; auxiliary machinery changes only the norm label, plain
    // machinery only the type label.
    if (m_mode == 0) {
        if (m_kind == ResourceLabour) {
            setLabel(kIdcPricesTypeLabel, kIdsPricesProfession);
        } else if (m_kind == ResourceMaterials) {
            setLabel(kIdcPricesNormUnitLabel, kIdsPricesInPackage);
            setLabel(kIdcPricesAmountLabel, kIdsPricesConsumption);
        } else if (m_kind == ResourceMachinery && m_aux) {
            setLabel(kIdcPricesNormLabel, kIdsPricesServiceLife);
        } else if (m_kind == ResourceMachinery) {
            setLabel(kIdcPricesTypeLabel, kIdsPricesMachine);
        }
        m_controls[kIdcPricesEstimateLabel]->hide();
        m_controls[kIdcPricesTotals]->hide();
    } else {
        // In an estimate mode every control placed directly in the group box is hidden except the
        // list's place, which leaves only the list and its toolbar; both sit inside that place and
        // so keep their visibility.
        for (auto &[id, widget] : m_controls)
            if (widget->parentWidget() == m_groupBox && id != kIdcPricesListPlace)
                widget->hide();
        m_groupBox->setTitle(QString());
        m_tab->hide();
        m_comment->hide();
        m_extendedName->hide();
        m_sectionBrowser->hide();
        m_resourceBrowser->hide();
        for (int i = 0; i < 3; ++i) {
            m_names[i]->hide();
            m_controls[kIdcPricesNameLvLabel + i]->hide();
        }
    }

    // 5. The input language's font.
    QFont font;
    int special = 0;
    // CreateInputFont reports through `special` whether a font for the input language applies;
    // only then do the listed controls take it.
    CreateInputFont(font, special);
    if (special)
        for (int id : {int(kIdcPricesTree), int(kIdcPricesCode), int(kIdcPricesComment), int(kIdcPricesNameLv),
                       int(kIdcPricesNameEn), int(kIdcPricesNameRu), int(kIdcPricesUnit), int(kIdcPricesAmount),
                       int(kIdcPricesList), int(kIdcPricesGroupBox)})
            m_controls[id]->setFont(font);

    // 6. The list's style and columns.
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->setAlternatingRowColors(true);
    // The sort starts on column 1 in an estimate mode and on column 0 otherwise.
    m_list->SetSortColumn(true, m_mode != 0 ? 1 : 0);
    // Mode 0 sets up the resource page's columns now; a later SetupListColumns with the same set
    // returns at once and keeps them.
    if (m_mode == 0)
        SetupListColumns(PricePageResource);

    // 7, 8. The page, empty texts, menus and the kind's classifier types.
    m_page = m_mode != 0 ? 0x3000 : PricePageResource;
    if (m_mode == 0) {
        m_list->SetEmptyText(kIdsListEmptyHint);
        m_list->SetContextMenu(210);
        m_tree->SetEmptyText(kIdsPricesTreeEmpty);
        m_tree->SetContextMenuId(209);
        m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
        // A right click first selects the item under the cursor, so the menu's states describe it;
        // the menu deletes itself once closed.
        connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
            if (QTreeWidgetItem *item = m_tree->itemAt(point))
                m_tree->SelectItem(item);
            QMenu *menu = CreateTreeMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(m_tree->viewport()->mapToGlobal(point));
        });
        // The type combo gets the classifier types of this kind and auxiliary flag.
        FillCombo(g_ClassifierCache, m_type, m_kind, m_aux != 0, 0, 0, true);
    }

    // 9. Images and the splitter's range.
    AddCatalogImages(m_images, kIdbCatalogNodes);
    m_tree->SetImageList(&m_images);
    SetSplitterRange();

    // 10. Unit lists and the drop target.
    if (m_mode == 0) {
        if (m_kind == ResourceMachinery && m_aux) {
            // Auxiliary machinery gets four fixed units from consecutive string ids, carrying 503
            // to 506 as data; other kinds take the general unit list.
            for (int i = 0; i < 4; ++i)
                m_unit->addItem(LoadString(kIdsPricesToolUnits + unsigned(i)), 503 + i);
        } else {
            FillUnitsCombo(0, m_unit, 0, 0, false);
        }
        FillUnitsCombo(0, m_normUnitCombo, 0, 0, false);
        // Only mode 0 takes drops onto the tree.
        m_dropTarget = std::make_unique<CTreeDropTarget>();
        m_dropTarget->Register(this);
    }

    // 11. The tree, the first item, the page and the toolbars.
    FillTree();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->SelectItem(m_tree->topLevelItem(0));
    else
        OnTreeSelectionChanged();
    UpdatePage();
    UpdateToolbars();
}

// The record id goes in as qint64 and ItemId reads it back as int; the image is kept for the
// normal and selected state and as the icon.
QTreeWidgetItem *CPricesDlg::NewItem(const QString &text, int image, qint64 data)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kTreeItemDataRole, data);
    item->setData(0, kTreeImageRole, image);
    item->setData(0, kTreeSelectedImageRole, image);
    item->setIcon(0, m_images.GetIcon(image));
    return item;
}

// The tree.

void CPricesDlg::FillTree()
{
    // Estimate modes leave the tree to m_byCost; without one the tree is left as it is.
    if (m_mode != 0) {
        if (m_byCost)
            m_byCost->FillTree();
        return;
    }
    // The wait cursor is tied to m_busyDepth, which the nested waits during a fill share.
    CWaitCursor wait(m_busyDepth);
    m_tree->clear();
    FillSectionChildren(nullptr, 0);
}

void CPricesDlg::FillSectionChildren(QTreeWidgetItem *parent, int parentId)
{
    // m_filling is restored, not cleared, so a nested fill of a stored-expanded section keeps it
    // set until the outermost fill returns; StoreExpandedState writes nothing while it is set.
    const bool wasFilling = m_filling;
    m_filling = true;
    FillSectionLevel(parent, parentId);
    m_filling = wasFilling;
}

// Reads one level under parentId and adds it in one batch. A section stored as expanded is read at
// once, recursively; a collapsed one gets a single reading child, so it shows an expander and
// ExpandPlaceholder reads it on first opening.
void CPricesDlg::FillSectionLevel(QTreeWidgetItem *parent, int parentId)
{
    QList<QTreeWidgetItem *> items;
    std::vector<QTreeWidgetItem *> expand;
    for (const PriceNodeEntry &entry :
         ReadPriceLevel(g_Settings.GetSource(DataSourceMain), m_kind, m_aux != 0, parentId, nullptr, false)) {
        QTreeWidgetItem *item = NewItem(entry.name, entry.image, entry.id);
        if (entry.section) {
            if (entry.expanded) {
                FillSectionChildren(item, entry.id);
                expand.push_back(item);
            } else {
                item->addChild(NewItem(LoadString(kIdsPleaseWaitReading), 0, 0));
            }
        }
        items << item;
    }
    if (parent)
        parent->addChildren(items);
    else
        m_tree->addTopLevelItems(items);
    // Worked example: top-level A holds B, both stored expanded. The call for B's level adds B's
    // children while B is outside the tree and opens nothing; A's level adds B and flags it, A
    // still outside the tree; the top level adds A, flags it and, having no parent, runs
    // ExpandMarked, which opens A and then B.
    for (QTreeWidgetItem *item : expand)
        item->setData(0, kExpandLaterRole, true);
    // Branches filled before their parent joined the tree open once it has.
    if (parent ? parent->treeWidget() != nullptr : true)
        ExpandMarked(items);
}

// Acts only when the first child is the reading child: the real children are appended after it,
// then it is deleted. Returns whether a read took place, so a second call on the same section does
// nothing.
bool CPricesDlg::ExpandPlaceholder(QTreeWidgetItem *item)
{
    if (!item || item->childCount() == 0 || !IsPlaceholder(item->child(0)))
        return false;
    CWaitCursor wait(m_busyDepth);
    QTreeWidgetItem *placeholder = item->child(0);
    FillSectionChildren(item, ItemId(item));
    delete placeholder;
    return true;
}

// Decided by the item's tree kind, not by the page.
bool CPricesDlg::IsSectionItem(QTreeWidgetItem *item) const
{
    return item && IsSectionKind(GetTreeItemKind(m_tree->IndexOf(item)));
}

// Pages and columns.

bool CPricesDlg::IsSectionPage() const
{
    return IsPriceSectionPage(m_page);
}

bool CPricesDlg::IsResourcePage() const
{
    return IsPriceResourcePage(m_page);
}

int CPricesDlg::ColumnOfId(int columnId) const
{
    return PriceColumnOfId(m_columnSet, columnId);
}

int CPricesDlg::IdOfColumn(int column) const
{
    return PriceIdOfColumn(m_columnSet, column);
}

// Nothing is written when m_columnSet is not positive. The loop stops at the shorter of the list's
// columns and the set's table rows, and each width goes under a key of set and row, so every set
// keeps its own widths.
void CPricesDlg::SaveListWidths()
{
    if (m_columnSet <= 0)
        return;
    const std::vector<int> rows = PriceColumnRows(m_columnSet, m_kind, m_aux);
    const QString section = QString::fromLatin1(kListColumnWidthSectionName);
    for (int column = 0; column < m_list->GetColumnCount() && column < int(rows.size()); ++column)
        WriteProfileInt(section, PriceColumnWidthKey(0, kIdcPricesList, m_columnSet, rows[size_t(column)]),
                        m_list->GetColumnWidth(column));
}

// The same set again changes nothing, which keeps widths the user has dragged. Otherwise the old
// set's widths are stored, all columns removed and the new set built from its table rows.
void CPricesDlg::SetupListColumns(int set)
{
    if (set == m_columnSet)
        return;
    SaveListWidths();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    m_columnSet = set;
    const auto &table = PriceColumnTable();
    for (const int row : PriceColumnRows(set, m_kind, m_aux)) {
        const PriceColumnRow &r = table[size_t(row)];
        int width = GetProfileInt(QString::fromLatin1(kListColumnWidthSectionName),
                                  PriceColumnWidthKey(0, kIdcPricesList, set, row), r.width);
        // A stored width below kPriceColumnMinWidth, such as 0, comes back at that minimum.
        if (width < kPriceColumnMinWidth)
            width = kPriceColumnMinWidth;
        // A caption id of 0 gets a single space as caption; each column takes its flags from the
        // table, which BeginCellEdit reads later.
        const int column = m_list->InsertColumn(
            m_list->GetColumnCount(), r.captionId ? LoadString(r.captionId) : QStringLiteral(" "), LVCFMT_LEFT, width);
        m_list->SetColumnFlags(column, r.flags);
    }
}

// Estimate modes show and enable the list only for items with a parent; page and controls stay as
// OnInitDialog left them.
void CPricesDlg::UpdatePage()
{
    if (m_mode != 0) {
        QTreeWidgetItem *item = m_tree->currentItem();
        const bool group = item && item->parent();
        m_list->setEnabled(group);
        m_list->setVisible(group);
        return;
    }
    // Mode 0 takes the page from the selected item; SetupListColumns rebuilds the columns only
    // when the page's set differs from the one shown.
    m_page = m_tree->GetItemPage(m_tree->currentItem());
    SetupListColumns(m_page);
    // Each page control's visibility and enabled state comes from PricesPageControlState; ids not
    // in m_controls are skipped.
    for (const int id : kPricesPageControls) {
        auto it = m_controls.find(id);
        if (it == m_controls.end())
            continue;
        const PricesControlState state = PricesPageControlState(m_page, m_kind, m_aux != 0, id);
        it->second->setVisible(state.shown);
        it->second->setEnabled(state.enabled);
    }
    m_controls[kIdcPricesListPlace]->setVisible(IsResourcePage());
    // Leaving a section page hides the section browser; RefreshDetails shows it again only on a
    // section page whose record has HTML text.
    if (!IsSectionPage())
        m_sectionBrowser->hide();
    if (m_page == PricePageNone) {
        m_comment->hide();
        m_resourceBrowser->hide();
        m_extendedName->hide();
        for (int i = 0; i < 3; ++i) {
            m_names[i]->hide();
            m_controls[kIdcPricesNameLvLabel + i]->hide();
        }
        // -1 makes the next UpdateTabs find no remembered tab and fall back to the comment tab.
        m_currentTab = -1;
    }
}

// The record.

void CPricesDlg::SelectInCombo(QComboBox *combo, int id, const QString &text)
{
    // The id is tried first when positive; otherwise, or when no entry carries it, the text is
    // looked up. Worked example: unit id 0 and a text that no entry holds give index -1, and an
    // editable combo still shows that text.
    const int index = id > 0 ? combo->findData(id) : -1;
    if (index >= 0) {
        combo->setCurrentIndex(index);
        return;
    }
    const int byText = combo->findText(text);
    combo->setCurrentIndex(byText);
    if (combo->isEditable())
        combo->setEditText(text);
}

// Estimate modes leave the details to m_byCost. In mode 0 the list is rebuilt from the record and
// the fields reloaded, while m_shownId stays 0 until the end.
void CPricesDlg::RefreshDetails()
{
    if (m_mode != 0) {
        if (m_byCost)
            m_byCost->RefreshDetails();
        return;
    }
    CWaitCursor wait(m_busyDepth);
    // Nothing is stored while the fields are being filled.
    m_shownId = 0;
    m_list->DeleteAllItems();
    QTreeWidgetItem *item = m_tree->currentItem();
    const QString boxFormat = LoadString(kIdsPricesGroupBox);
    // Without a selection only the box title is reset, with three empty parts, after the list has
    // been emptied.
    if (!item) {
        m_groupBox->setTitle(FillPercentS(boxFormat, {QString(), QString(), QString()}));
        return;
    }
    m_type->setCurrentIndex(-1);
    for (QLineEdit *e : m_names)
        e->clear();
    m_code->clear();
    m_comment->clear();
    m_hasDescription = false;

    const PriceRecordDetails d =
        ReadPriceRecordDetails(g_Settings.GetSource(DataSourceMain), m_page, m_kind, m_aux != 0, ItemId(item));
    // Only a complex section of labour or non-auxiliary machinery shows its classifier type.
    if (d.found && IsSectionPage()) {
        if (m_page == PricePageComplex && (m_kind == ResourceLabour || (m_kind == ResourceMachinery && !m_aux)))
            m_type->setCurrentIndex(m_type->findData(d.clxType));
    }
    // On a resource page the title carries the item's name in parentheses, and each price row
    // keeps its record id as item data, which the row commands and cell edits read back.
    if (d.found && IsResourcePage()) {
        m_groupBox->setTitle(FillPercentS(boxFormat, {QStringLiteral(" ("), item->text(0), QStringLiteral(")")}));
        for (const PriceRecordDetails::Row &row : d.rows) {
            const int at = m_list->InsertItem(m_list->GetItemCount(), d.rows.empty() ? QString() : row.cells.value(0));
            m_list->SetItemData(at, row.id);
            for (int column = 1; column < row.cells.size(); ++column)
                m_list->SetItemText(at, column, row.cells.at(column));
            m_list->EnsureVisible(at, false);
        }
        m_amount->setText(d.amountFormula);
        SelectInCombo(m_unit, d.unitId, d.unit);
        if (m_page == PricePageSubResource) {
            m_norm->setText(FormatNumber(d.norm, 10));
            m_normUnit->setText(FormatNumber(d.normUnit, 10));
            m_motive->setText(d.motive);
            m_normUnitCombo->setCurrentIndex(-1);
            SelectInCombo(m_normUnitCombo, d.normUnitUnitId, d.normUnitUnit);
        }
        ShowExtendedName();
    }
    if (d.found) {
        m_code->setText(d.code);
        // The edit shows line feeds; the record keeps CR LF pairs.
        m_comment->setPlainText(QString(d.comment).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_names[0]->setText(d.nameLv);
        m_names[1]->setText(d.nameEn);
        m_names[2]->setText(d.nameRu);
        // HTML text goes to the section browser on a section page; elsewhere it goes to the
        // resource browser and sets m_hasDescription, which makes UpdateTabs add the Description
        // tab.
        if (!d.commentHtml.isEmpty()) {
            if (IsSectionPage()) {
                m_sectionBrowser->Write(d.commentHtml);
                m_sectionBrowser->show();
            } else {
                m_resourceBrowser->Write(d.commentHtml);
                m_hasDescription = true;
            }
        } else if (IsSectionPage()) {
            m_sectionBrowser->hide();
        } else {
            m_resourceBrowser->Clear();
        }
    }
    // Off a sub-resource page the norm fields are cleared; on one, materials clear the norm,
    // auxiliary machinery clears the norm unit, and labour and machine kinds show the per-day
    // label and rate info. Those two call SaveExchange, which stores nothing here since m_shownId
    // is still 0.
    if (m_page != PricePageSubResource) {
        m_norm->clear();
        m_normUnit->clear();
    } else if (m_kind == ResourceLabour || (m_kind == ResourceMachinery && !m_aux)) {
        ShowPerDayLabel();
        ShowRateInfo();
    } else if (m_kind == ResourceMaterials) {
        m_norm->clear();
    } else if (m_kind == ResourceMachinery) {
        m_normUnit->clear();
        ShowRateInfo();
    }
    // The record whose fields the exchange stores from now on.
    m_shownId = d.found ? ItemId(item) : 0;
    m_shownPage = m_page;
    m_shownNorm = d.norm;
    m_shownNormUnit = d.normUnit;
    m_shownUnitId = d.unitId;
}

// Only a sub-resource item with a parent gets a name; the parent's and, if present, grandparent's
// texts go to PriceExtendedName with a flag for a grandparent of kind 204 or 205. Without a
// grandparent the kind is -1 and the flag false.
void CPricesDlg::ShowExtendedName()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_page != PricePageSubResource || !item || !item->parent()) {
        m_extendedName->clear();
        return;
    }
    QTreeWidgetItem *parent = item->parent();
    QTreeWidgetItem *grandparent = parent->parent();
    const int grandKind = grandparent ? GetTreeItemKind(m_tree->IndexOf(grandparent)) : -1;
    m_extendedName->setText(PriceExtendedName(m_kind, grandKind == 204 || grandKind == 205,
                                              grandparent ? grandparent->text(0) : QString(), parent->text(0),
                                              item->text(0)));
}

// Acts only on a sub-resource page of labour or machinery. It stores the fields first, then shows
// the label for the current unit text while per day is on, and clears it otherwise.
void CPricesDlg::ShowPerDayLabel()
{
    if (m_page != PricePageSubResource || !(m_kind == ResourceLabour || m_kind == ResourceMachinery))
        return;
    SaveExchange();
    m_perDayLabel->setText(m_perDay ? PricePerDayLabel(m_unit->currentText()) : QString());
}

// The rate comes from the classifier type of the item's parent section: its clx_type field is
// looked up in g_ClassifierCache and that type's norm passed to PriceRateInfo. Auxiliary records,
// top-level items and any failed step leave the info empty.
void CPricesDlg::ShowRateInfo()
{
    if (m_page != PricePageSubResource || !(m_kind == ResourceLabour || m_kind == ResourceMachinery))
        return;
    SaveExchange();
    QTreeWidgetItem *item = m_tree->currentItem();
    double norm = 0;
    bool known = false;
    if (item && item->parent() && !m_aux) {
        CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
        QString type;
        if (cursor.Query(CatalogClassifier, QueryById, ItemId(item->parent())) && !cursor.IsEof() &&
            cursor.GetField("clx_type", type))
            if (const ClassifierType *found = g_ClassifierCache.FindType(type.toInt())) {
                norm = found->norm;
                known = true;
            }
    }
    m_rateInfo->setText(known ? PriceRateInfo(m_kind, m_aux != 0, norm) : QString());
}

// Tabs.

int CPricesDlg::FindTab(int tabId) const
{
    // Position of the tab whose data is tabId, or -1 when none carries it.
    for (int i = 0; i < m_tab->count(); ++i)
        if (m_tab->tabData(i).toInt() == tabId)
            return i;
    return -1;
}

// Signals are blocked while tabs change, so intermediate current indexes do not reach ShowTab; it
// is called explicitly where needed. Comment and Languages are created once and stay first,
// Extended name sits at index 2 only on a sub-resource page, and Description is appended only for
// a record with HTML text.
void CPricesDlg::UpdateTabs()
{
    if (m_mode != 0)
        return;
    if (m_page == PricePageNone) {
        ShowTab(-1);
        return;
    }
    const QSignalBlocker block(m_tab);
    if (m_tab->count() == 0) {
        m_tab->setTabData(m_tab->addTab(LoadString(kIdsPricesTabComment)), kTabComment);
        m_tab->setTabData(m_tab->addTab(LoadString(kIdsPricesTabLanguages)), kTabLanguages);
    }
    const int extended = FindTab(kTabExtendedName);
    if (m_page == PricePageSubResource && extended < 0)
        m_tab->setTabData(m_tab->insertTab(2, LoadString(kIdsPricesTabExtendedName)), kTabExtendedName);
    else if (m_page != PricePageSubResource && extended >= 0)
        m_tab->removeTab(extended);
    const int description = FindTab(kTabDescription);
    if (m_hasDescription && description < 0)
        m_tab->setTabData(m_tab->addTab(LoadString(kIdsPricesTabDescription)), kTabDescription);
    else if (!m_hasDescription && description >= 0)
        m_tab->removeTab(description);
    // Worked example: moving from a sub-resource record with Extended name open to a plain
    // resource record removes that tab, FindTab finds no tab 2, and the comment tab is shown.
    const int current = FindTab(m_currentTab);
    if (current < 0) {
        m_tab->setCurrentIndex(0);
        ShowTab(kTabComment);
    } else {
        m_tab->setCurrentIndex(current);
    }
}

// A negative id hides every detail widget. Otherwise exactly the widget of the tab is shown: the
// comment edit, the description browser, the extended name, or the three language fields with
// their labels.
void CPricesDlg::ShowTab(int tabId)
{
    const auto languages = [this](bool on) {
        for (int i = 0; i < 3; ++i) {
            m_names[i]->setVisible(on);
            m_controls[kIdcPricesNameLvLabel + i]->setVisible(on);
        }
    };
    if (tabId < 0) {
        m_comment->hide();
        m_resourceBrowser->hide();
        m_extendedName->hide();
        languages(false);
        m_currentTab = -1;
        return;
    }
    // The early return is taken only when the tab is unchanged and the comment edit's visibility
    // within the dialog already fits it; otherwise the widgets are set again even for the same
    // tab.
    if (tabId == m_currentTab && m_comment->isVisibleTo(this) == (tabId == kTabComment))
        return;
    m_currentTab = tabId;
    m_comment->setVisible(tabId == kTabComment);
    m_resourceBrowser->setVisible(tabId == kTabDescription);
    m_extendedName->setVisible(tabId == kTabExtendedName);
    languages(tabId == kTabLanguages);
}

// Selection.

void CPricesDlg::CommitInPlaceEdits()
{
    // The editors end, storing what they hold, when they lose the focus.
    QWidget *focus = QApplication::focusWidget();
    // Ends open editors by moving the focus away: a cell editor lives in the list's viewport, so
    // the list takes the focus; the rename editor gives it to the tree, and its editingFinished
    // link then stores the name.
    if (focus && focus->parentWidget() == m_list->viewport())
        m_list->setFocus();
    else if (focus && focus == m_labelEdit)
        m_tree->setFocus();
}

// Estimate modes pass at once. In mode 0 the fields are gathered, checked for the page they were
// shown on and stored into m_shownId's record. A false result makes callers stop: the selection
// change reverts, Close keeps the dialog open and commands do nothing.
bool CPricesDlg::SaveExchange()
{
    if (m_mode != 0)
        return true;
    PriceRecordInput in;
    in.code = m_code->text();
    // The reverse of RefreshDetails' conversion, so a comment read and stored unchanged keeps its
    // line ends.
    in.comment = m_comment->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    in.amountFormula = m_amount->text();
    in.motive = m_motive->text();
    for (int i = 0; i < 3; ++i)
        in.names[i] = m_names[i]->text();
    in.norm = m_norm->text();
    in.normUnit = m_normUnit->text();
    in.unit = m_unit->currentText();
    // An empty selection gives id 0 for the unit, the norm unit's unit and the type alike.
    in.unitId = m_unit->currentIndex() >= 0 ? m_unit->currentData().toInt() : 0;
    in.normUnitUnit = m_normUnitCombo->currentText();
    in.normUnitUnitId = m_normUnitCombo->currentIndex() >= 0 ? m_normUnitCombo->currentData().toInt() : 0;
    in.clxType = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    if (const int failed = ValidatePriceRecordInput(in, m_shownPage, m_kind, m_aux)) {
        // Code and comment failures name the length limit; all other failures ask for a number.
        // The failed control then takes the focus.
        VelmMessageBox(failed == kIdcPricesCode || failed == kIdcPricesComment
                           ? LoadString(kIdsEnterAtMostChars).arg(kPriceTextLimit)
                           : LoadString(kIdsEnterNumber),
                       MB_OK | MB_ICONWARNING);
        // count() is checked first because operator[] on a missing id would insert a null entry.
        if (QWidget *control = m_controls.count(failed) ? m_controls[failed] : nullptr)
            control->setFocus();
        return false;
    }
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    // Read-only users pass the checks but store nothing. The fields are those
    // of the record shown: the tree may have moved on already.
    if (!m_shownId || m_shownPage == PricePageNone || IsPriceDatabaseReadOnly(source))
        return true;
    StorePriceRecordFields(source, m_shownPage, m_kind, m_aux, m_shownId, in);
    return true;
}

// m_destroyed, set in done, makes selection changes during closing do nothing. The page is chosen
// before the details since RefreshDetails reads by m_page, and tabs follow since they depend on
// m_hasDescription.
void CPricesDlg::OnTreeSelectionChanged()
{
    if (m_destroyed)
        return;
    UpdatePage();
    RefreshDetails();
    // The first price row starts selected and focused.
    if (m_list->GetItemCount() > 0)
        m_list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateTabs();
    UpdateToolbars();
    ShowRecordInLanguageBar();
}

// Mode 0 only, with language modules and a frame. Kinds 102 and 202 are queried as resource
// records, all others as classifier records; the record found goes to the frame's language
// display.
void CPricesDlg::ShowRecordInLanguageBar()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || !HasLanguageModules())
        return;
    IVelmFrame *frame = VelmFrameOf(parentWidget());
    if (!frame)
        return;
    const int kind = GetTreeItemKind(m_tree->IndexOf(item));
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    const int recordKind = kind == 102 || kind == 202 ? CatalogResourcesAny : CatalogClassifier;
    if (cursor.Query(recordKind, QueryById, ItemId(item)) && !cursor.IsEof())
        frame->ShowLanguageRecord(cursor, 3);
}

// Toolbars and commands.

bool CPricesDlg::IsCommandEnabled(int command) const
{
    // Estimate modes ask m_byCost. Mode 0 gathers the net user mode and print right, the item's
    // kind, page and parent and neighbour kinds, and the list selection, and lets
    // PricesToolbarEnabled decide.
    if (m_byCost)
        return m_byCost->IsCommandEnabled(command);
    PricesToolbarInput in;
    in.mode = m_mode;
    in.netUserMode = g_Settings.GetNetUserMode();
    in.printRight = g_Settings.GetUserRight(UR_PRINT_PRICES);
    in.resourceKind = m_kind;
    in.auxiliary = m_aux != 0;
    QTreeWidgetItem *item = m_tree->currentItem();
    in.hasItem = item != nullptr;
    if (item) {
        const QModelIndex index = m_tree->IndexOf(item);
        in.kind = GetTreeItemKind(index);
        in.page = m_tree->GetItemPage(item);
        // A top-level item has parent kind -1; the neighbours' indexes at either end of a level
        // are invalid and go to GetTreeItemKind as they are.
        in.parentKind = index.parent().isValid() ? GetTreeItemKind(index.parent()) : -1;
        in.previousKind = GetTreeItemKind(index.sibling(index.row() - 1, 0));
        in.nextKind = GetTreeItemKind(index.sibling(index.row() + 1, 0));
    }
    in.selectedRows = m_list->GetSelectedCount();
    in.rowCount = m_list->GetItemCount();
    in.selectedRow = m_list->GetFirstSelectedItem();
    return PricesToolbarEnabled(in, command);
}

void CPricesDlg::UpdateToolbars()
{
    // Worked example: an action named "command42" is enabled by IsCommandEnabled(42); mid(7) skips
    // the seven letters of "command". Actions without that prefix keep their state.
    for (QToolBar *bar : {m_treeToolbar, m_listToolbar})
        for (QAction *action : bar->actions())
            if (action->objectName().startsWith(QLatin1String("command")))
                action->setEnabled(IsCommandEnabled(action->objectName().mid(7).toInt()));
}

// Built afresh for each right click; the states are fixed at creation. Item texts come from
// consecutive string ids after kIdsMenuPricesTree, so the array's order must match theirs.
QMenu *CPricesDlg::CreateTreeMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu209"));
    const int commands[] = {kCmdPricesNewCostUnit,    kCmdPricesNewSection,    kCmdPricesNewComplex,
                            kCmdPricesNewSubCostUnit, kCmdPricesNewSubsection, kCmdPricesNewSubComplex,
                            kCmdPricesRename,         kCmdPricesDeleteItem,    kCmdPricesMoveUp,
                            kCmdPricesMoveDown,       kCmdPricesSort,          kCmdPricesPasteSpecial};
    for (size_t i = 0; i < std::size(commands); ++i) {
        // Separators fall before rename, move up and sort, which groups the new commands, rename
        // with delete, the two moves, and sort with paste special.
        if (i == 6 || i == 8 || i == 10)
            menu->addSeparator();
        const int command = commands[i];
        QAction *action = menu->addAction(LoadString(kIdsMenuPricesTree + 1 + unsigned(i)), this,
                                          [this, command] { OnCommand(command); });
        action->setObjectName(QStringLiteral("command%1").arg(command));
        bool enabled = false;
        // Sort needs only a selection, paste special is always enabled, rename follows the tree's
        // menu flags, and the rest follow IsCommandEnabled.
        if (command == kCmdPricesSort)
            enabled = m_tree->currentItem() != nullptr;
        else if (command == kCmdPricesPasteSpecial)
            enabled = true;
        else if (command == kCmdPricesRename)
            enabled = m_tree->GetMenuFlags().renameDelete;
        else
            enabled = IsCommandEnabled(command);
        action->setEnabled(enabled);
    }
    return menu;
}

// Returns whether the command acted. Estimate modes hand every command to m_byCost. Most cases end
// open in-place editors first so their text is stored before the database changes.
bool CPricesDlg::OnCommand(int command)
{
    if (m_byCost)
        return m_byCost->OnCommand(command);
    switch (command) {
    case kCmdPricesPrint:
    case kCmdPricesExport:
        // Print and export store the fields and close with accept, leaving m_printRequested or
        // m_exportRequested set. User settings are saved here only for a non-SQL source; done
        // saves them again on closing.
        if (m_mode != 0 || !IsCommandEnabled(command))
            return false;
        CommitInPlaceEdits();
        if (!SaveExchange())
            return false;
        if (!MainSourceIsSql())
            SaveUserSettings(g_Settings);
        (command == kCmdPricesPrint ? m_printRequested : m_exportRequested) = true;
        accept();
        return true;
    case kCmdPricesNewCostUnit:
    case kCmdPricesNewSubCostUnit: {
        CommitInPlaceEdits();
        QTreeWidgetItem *selected = m_tree->currentItem();
        // A sub cost unit needs a selected item to hold it; the new record then opens for
        // renaming.
        if (command == kCmdPricesNewSubCostUnit && !selected)
            return false;
        if (!AddResourceRecord(command == kCmdPricesNewSubCostUnit ? selected : nullptr))
            return false;
        BeginRename();
        return true;
    }
    case kCmdPricesNewSection:
    case kCmdPricesNewComplex:
    case kCmdPricesNewSubsection:
    case kCmdPricesNewSubComplex:
        CommitInPlaceEdits();
        // The sub commands add below the selection, the complex commands add a complex section.
        if (!AddSection(command == kCmdPricesNewSubsection || command == kCmdPricesNewSubComplex,
                        command == kCmdPricesNewComplex || command == kCmdPricesNewSubComplex))
            return false;
        BeginRename();
        return true;
    case kCmdPricesDeleteItem:
        return DeleteSelectedRecord();
    case kCmdPricesRename:
        CommitInPlaceEdits();
        return BeginRename();
    case kCmdPricesPasteSpecial:
        CommitInPlaceEdits();
        return PasteSpecial();
    case kCmdPricesRecalcGroups:
        CommitInPlaceEdits();
        return RecalcPriceGroups();
    case kCmdPricesMore:
        // EditClassifierTypes ends editors and stores the fields itself.
        return EditClassifierTypes();
    case kCmdPricesMoveUp:
    case kCmdPricesMoveDown:
        CommitInPlaceEdits();
        return MoveSelectedRecord(command == kCmdPricesMoveUp);
    case kCmdPricesSort:
        CommitInPlaceEdits();
        return SortSelectedLevel();
    case kCmdPricesNewRow:
        CommitInPlaceEdits();
        return NewPriceRow();
    case kCmdPricesDeleteRow:
        CommitInPlaceEdits();
        return DeleteSelectedPriceRows();
    case kCmdPricesRowUp:
    case kCmdPricesRowUpKey:
    case kCmdPricesRowDown:
    case kCmdPricesRowDownKey:
        CommitInPlaceEdits();
        // The key variants move the row the same way as the toolbar commands.
        return MoveSelectedPriceRow(command == kCmdPricesRowUp || command == kCmdPricesRowUpKey);
    default:
        return false;
    }
}

// The dialog closes only when the fields pass validation.
void CPricesDlg::OnClose()
{
    CommitInPlaceEdits();
    if (!SaveExchange())
        return;
    accept();
}

// m_destroyed makes the saving run once even if done is reached twice, and stops
// OnTreeSelectionChanged while the widgets go. Column widths, placement, the shared sort helper
// and user settings are handled before QDialog::done closes.
void CPricesDlg::done(int result)
{
    if (!m_destroyed) {
        m_destroyed = true;
        SaveListWidths();
        SavePlacement();
        g_ListSortHelper.Reset();
        SaveUserSettings(g_Settings);
    }
    QDialog::done(result);
}

// Keys.

void CPricesDlg::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+P goes through OnCommand, so the print command's enabled state applies; estimate modes
    // swallow the key.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && event->key() == Qt::Key_P) {
        // Printing follows the command's state, and so the user's right.
        if (m_mode == 0)
            OnCommand(kCmdPricesPrint);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = QApplication::focusWidget();
        // Enter in the comment edit or the list is left alone here; in any other control it moves
        // the focus on, and Shift+Enter back.
        if (focus == m_comment || focus == m_list)
            return;
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape closes through reject, which skips SaveExchange; done still stores widths and
        // placement.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Focus in on the tree shows its record in the language display; focus out of norm, norm unit or
// unit runs their handlers and still passes on. Key presses map to commands per widget and are
// consumed once a command runs.
bool CPricesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_tree) {
        ShowRecordInLanguageBar();
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_norm)
            OnNormKillFocus();
        else if (watched == m_normUnit)
            OnNormUnitKillFocus();
        else if (watched == m_unit)
            OnUnitKillFocus();
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool alt = key->modifiers() & Qt::AltModifier;
    int command = 0;
    if (watched == m_tree) {
        // Enter on the tree moves to the price list.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_list->setFocus();
            return true;
        }
        // Delete removes the tree record in mode 0 and goes to m_byCost's estimate-record delete
        // otherwise.
        if (key->key() == Qt::Key_Delete)
            command = m_mode == 0 ? kCmdPricesDeleteItem : kCmdPricesDeleteEstimateRecord;
        else if (key->key() == Qt::Key_F2)
            command = kCmdPricesRename;
        else if (ctrl && key->key() == Qt::Key_Up)
            command = kCmdPricesMoveUp;
        else if (ctrl && key->key() == Qt::Key_Down)
            command = kCmdPricesMoveDown;
        else if (ctrl && (key->modifiers() & Qt::ShiftModifier) && key->key() == Qt::Key_V && m_mode == 0)
            command = kCmdPricesPasteSpecial;
    } else if (watched == m_list) {
        // Enter on the list is consumed, so it neither moves the focus nor presses a button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        if (key->key() == Qt::Key_Delete)
            command = kCmdPricesDeleteRow;
        else if (alt && key->key() == Qt::Key_Up)
            command = kCmdPricesRowUp;
        else if (alt && key->key() == Qt::Key_Down)
            command = kCmdPricesRowDown;
    }
    // Ctrl+P from the tree or list takes the dialog's print path.
    if (ctrl && key->key() == Qt::Key_P) {
        keyPressEvent(key);
        return true;
    }
    if (command) {
        OnCommand(command);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Placement: the two modes keep their own size and position.

void CPricesDlg::SavePlacement()
{
    // normalGeometry keeps the restored rectangle even while maximized. It is stored as edges,
    // Right being left + width, with "(valid)" marking a complete entry.
    const QString section = GetLayoutKey();
    const QRect area = normalGeometry();
    WriteProfileInt(section, QStringLiteral("Left"), area.left());
    WriteProfileInt(section, QStringLiteral("Top"), area.top());
    WriteProfileInt(section, QStringLiteral("Right"), area.left() + area.width());
    WriteProfileInt(section, QStringLiteral("Bottom"), area.top() + area.height());
    WriteProfileInt(section, QStringLiteral("(valid)"), 1);
}

// Without the marker nothing changes. Worked example: Left 100 and Right 250 give width 150, under
// 200, so the stored rectangle is ignored and the starting size stays.
void CPricesDlg::RestorePlacement()
{
    const QString section = GetLayoutKey();
    if (GetProfileInt(section, QStringLiteral("(valid)"), 0) != 1)
        return;
    const int left = GetProfileInt(section, QStringLiteral("Left"), 0);
    const int top = GetProfileInt(section, QStringLiteral("Top"), 0);
    const int right = GetProfileInt(section, QStringLiteral("Right"), 0);
    const int bottom = GetProfileInt(section, QStringLiteral("Bottom"), 0);
    if (right - left >= 200 && bottom - top >= 150)
        setGeometry(left, top, right - left, bottom - top);
}

// Splitter.

void CPricesDlg::SetSplitterRange()
{
    // Worked example: a tree 200 wide in a dialog 760 wide gives a range from 150 to 570.
    m_splitter->SetRange(m_tree->width() * 3 / 4, width() * 3 / 4);
}

void CPricesDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SetSplitterRange();
}

void CPricesDlg::OnSplitterMoved(int distance)
{
    // The left pane's fixed width changes by the drag distance, never below 20: width 250 dragged
    // by -300 gives 20.
    m_left->setFixedWidth(qMax(20, m_left->width() + distance));
    SetSplitterRange();
}

// Editing in mode 0.

namespace {

// A null parent stands for the top level in these helpers.
int ChildCount(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

QTreeWidgetItem *ChildAt(QTreeWidget *tree, QTreeWidgetItem *parent, int row)
{
    return parent ? parent->child(row) : tree->topLevelItem(row);
}

int RowOf(QTreeWidget *tree, QTreeWidgetItem *item)
{
    return item->parent() ? item->parent()->indexOfChild(item) : tree->indexOfTopLevelItem(item);
}

// Records of these kinds are refused for delete and rename, and no sibling resource is added next
// to one.
bool IsProviderRecordKind(int kind)
{
    return kind == 201 || kind == 202 || kind == 205;
}

CDataSource *MainSource()
{
    return g_Settings.GetSource(DataSourceMain);
}

} // namespace

// Inserting selects the new item with the tree focused, so the selection handler stores the old
// record's fields and shows the new one.
QTreeWidgetItem *CPricesDlg::InsertRecordItem(QTreeWidgetItem *parent, int row, const QString &name, int image, int id)
{
    QTreeWidgetItem *item = NewItem(name, image, id);
    if (parent)
        parent->insertChild(row, item);
    else
        m_tree->insertTopLevelItem(row, item);
    m_tree->setFocus();
    m_tree->SelectItem(item);
    UpdateToolbars();
    return item;
}

// The 0-based position of the item among its siblings of the same class;
// sections come before resources in the tree.
int CPricesDlg::ClassPosition(QTreeWidgetItem *item) const
{
    const int row = RowOf(m_tree, item);
    if (IsSectionItem(item))
        return row;
    // Worked example: among [S, S, R, R], the resource at row 3 counts two leading sections and
    // gets 1; a section's position is its row.
    int sections = 0;
    for (QTreeWidgetItem *parent = item->parent(); sections < ChildCount(m_tree, parent); ++sections)
        if (!IsSectionItem(ChildAt(m_tree, parent, sections)))
            break;
    return row - sections;
}

QTreeWidgetItem *CPricesDlg::AddResourceRecord(QTreeWidgetItem *parentSection)
{
    return AddResourceRecord(parentSection, PriceResourceFields());
}

// Estimate modes and read-only sources add nothing. With a parent section the record goes last in
// it, otherwise beside the selection; an id of 0 from the database means failure and returns null.
QTreeWidgetItem *CPricesDlg::AddResourceRecord(QTreeWidgetItem *parentSection, const PriceResourceFields &fields)
{
    CDataSource *source = MainSource();
    if (m_mode != 0 || IsPriceDatabaseReadOnly(source))
        return nullptr;
    QTreeWidgetItem *selected = m_tree->currentItem();
    QTreeWidgetItem *parent = parentSection;
    int row = 0;
    int order = 0;
    if (parentSection) {
        // An unread branch is read first, so that the new record shows once.
        ExpandPlaceholder(parentSection);
        row = parentSection->childCount();
    } else {
        parent = selected ? selected->parent() : nullptr;
        if (selected && IsProviderRecordKind(GetTreeItemKind(m_tree->IndexOf(selected))))
            return nullptr;
        // With no selection the record goes last on the top level.
        if (!selected) {
            row = ChildCount(m_tree, nullptr);
        } else if (IsSectionItem(selected)) {
            // After the last section: the first resource.
            for (row = RowOf(m_tree, selected); row < ChildCount(m_tree, parent); ++row)
                if (!IsSectionItem(ChildAt(m_tree, parent, row)))
                    break;
            // The row found is the first non-section after the selected section, so the new record
            // becomes the first resource, order 0.
            order = 0;
        } else {
            // Worked example: among [S, S, R, R] with the resource at row 2 selected, the record
            // goes to row 3 with order 1.
            row = RowOf(m_tree, selected) + 1;
            order = ClassPosition(selected) + 1;
        }
    }
    const int parentId = ItemId(parent);
    // Appending at the end of a section or of the top level takes the database's count of resource
    // siblings as order.
    if (parentSection || !selected)
        order = CountPriceSiblings(source, m_kind, m_aux != 0, false, parentId);
    CWaitCursor wait(m_busyDepth);
    const int id = AddPriceResource(source, m_kind, m_aux != 0, parentId, order, fields);
    if (!id)
        return nullptr;
    // An empty name shows the "unnamed" text.
    return InsertRecordItem(parent, row, fields.name.isEmpty() ? LoadString(kIdsUnnamed) : fields.name,
                            TreeImageFor(false, false, false, 0, false), id);
}

// Below needs a selection. A section below the selection goes after its leading sections, once an
// unread branch is read; beside the selection it goes after the nearest section at or above it, or
// first when there is none. The row doubles as the database order.
QTreeWidgetItem *CPricesDlg::AddSection(bool below, bool complex)
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *selected = m_tree->currentItem();
    if (m_mode != 0 || IsPriceDatabaseReadOnly(source) || (below && !selected))
        return nullptr;
    QTreeWidgetItem *parent = below ? selected : (selected ? selected->parent() : nullptr);
    int row = 0;
    if (below) {
        ExpandPlaceholder(parent);
        while (row < parent->childCount() && IsSectionItem(parent->child(row)))
            ++row;
    } else if (selected) {
        // After the nearest section at or above the selection.
        for (int r = RowOf(m_tree, selected); r >= 0; --r)
            if (IsSectionItem(ChildAt(m_tree, parent, r))) {
                // Worked example: among [S, R, R] with row 2 selected, the search reaches the
                // section at row 0 and the new section goes to row 1.
                row = r + 1;
                break;
            }
    }
    CWaitCursor wait(m_busyDepth);
    const int id = AddPriceSection(source, m_kind, m_aux != 0, ItemId(parent), row, complex);
    if (!id)
        return nullptr;
    // A complex section counts one feature use.
    if (complex)
        CountFeatureUse(1552);
    return InsertRecordItem(parent, row, LoadString(kIdsUnnamed), TreeImageFor(true, false, complex, 0, false), id);
}

// Estimate mode, no selection, a read-only source or a record of a kind in IsProviderRecordKind
// refuse. The user confirms with a text for sections or for records.
bool CPricesDlg::DeleteSelectedRecord()
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || IsPriceDatabaseReadOnly(source) ||
        IsProviderRecordKind(GetTreeItemKind(m_tree->IndexOf(item))))
        return false;
    const bool section = IsSectionItem(item);
    if (VelmMessageBox(section ? kIdsDeletePriceSection : kIdsDeletePriceRecord, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    CWaitCursor wait(m_busyDepth);
    if (!DeletePriceRecord(source, m_kind, m_aux != 0, section, ItemId(item)))
        return false;
    QTreeWidgetItem *parent = item->parent();
    const int row = RowOf(m_tree, item);
    // The next selection is the following sibling, else the previous one, else the parent. It is
    // selected before the item is deleted so the current item never points at a deleted one; with
    // none left, OnTreeSelectionChanged resets the page afterwards.
    QTreeWidgetItem *next = ChildAt(m_tree, parent, row + 1);
    if (!next)
        next = row > 0 ? ChildAt(m_tree, parent, row - 1) : parent;
    if (next)
        m_tree->SelectItem(next);
    delete item;
    if (!next)
        OnTreeSelectionChanged();
    UpdateToolbars();
    return true;
}

// Only kinds 101, 102, 204 and 206 move, only past a neighbour of the same class, and not inside a
// parent of kind 206.
bool CPricesDlg::MoveSelectedRecord(bool up)
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || IsPriceDatabaseReadOnly(source))
        return false;
    QTreeWidgetItem *parent = item->parent();
    const int row = RowOf(m_tree, item);
    QTreeWidgetItem *other = ChildAt(m_tree, parent, up ? row - 1 : row + 1);
    const int kind = GetTreeItemKind(m_tree->IndexOf(item));
    const bool movable = kind == 101 || kind == 102 || kind == 204 || kind == 206;
    if (!other || !movable || IsSectionItem(other) != IsSectionItem(item) ||
        (parent && GetTreeItemKind(m_tree->IndexOf(parent)) == 206))
        return false;
    QTreeWidgetItem *upper = up ? other : item;
    QTreeWidgetItem *lower = up ? item : other;
    const int position = ClassPosition(upper);
    // The two orders are swapped: the lower item gets the upper's class position and the upper one
    // that plus 1. Worked example: moving B up over A at position 0 gives B 0 and A 1, then B is
    // taken from row 1 and put back at row 0.
    if (!StorePriceOrders(source, IsSectionItem(item), ItemId(lower), position, ItemId(upper), position + 1))
        return false;
    // The item's expansion is read before the take and set again after it.
    const bool expanded = item->isExpanded();
    const int lowerRow = RowOf(m_tree, lower);
    QTreeWidgetItem *taken = parent ? parent->takeChild(lowerRow) : m_tree->takeTopLevelItem(lowerRow);
    if (parent)
        parent->insertChild(lowerRow - 1, taken);
    else
        m_tree->insertTopLevelItem(lowerRow - 1, taken);
    item->setExpanded(expanded);
    m_tree->SelectItem(item);
    UpdateToolbars();
    return true;
}

bool CPricesDlg::SortSelectedLevel()
{
    // After the user confirms, the database sorts the selected item's class on its level and the
    // tree level is read again.
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || !source || IsPriceDatabaseReadOnly(source))
        return false;
    if (VelmMessageBox(kIdsSortPricesAlphabetically, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    CWaitCursor wait(m_busyDepth);
    QTreeWidgetItem *parent = item->parent();
    if (!SortPriceLevel(source, m_kind, m_aux != 0, IsSectionItem(item), ItemId(parent)))
        return false;
    if (parent) {
        // The parent is selected before its children are deleted, so the current item is never one
        // of them; the level is then refilled and opened.
        m_tree->SelectItem(parent);
        qDeleteAll(parent->takeChildren());
        FillSectionChildren(parent, ItemId(parent));
        parent->setExpanded(true);
    } else {
        FillTree();
        if (m_tree->topLevelItemCount() > 0)
            m_tree->SelectItem(m_tree->topLevelItem(0));
    }
    UpdateToolbars();
    return true;
}

// Fields are stored first, so the rate taken from them has passed validation. The row goes after
// the last selected row, or at the end. Worked example: three rows and none selected give after =
// 2 and a new row at position 3, which is then selected with its first displayed cell open for
// editing.
bool CPricesDlg::NewPriceRow()
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || !IsResourcePage() || IsPriceDatabaseReadOnly(source) || !SaveExchange())
        return false;
    const QList<int> selected = m_list->GetSelectedItems();
    const int after = selected.isEmpty() ? m_list->GetItemCount() - 1 : selected.last();
    const PriceRowRate rate = RowRate(item);
    if (!AddPriceRow(source, ItemId(item), after + 1, 0.0, -2, &rate))
        return false;
    RefreshDetails();
    m_list->SetEditColumn(0);
    m_list->setFocus();
    ListCtrlSelectItem(m_list, after + 1, true);
    UpdateToolbars();
    BeginListCellEdit(m_list, after + 1, m_list->OrderToIndex(0));
    return true;
}

bool CPricesDlg::DeleteSelectedPriceRows()
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    const QList<int> selected = m_list->GetSelectedItems();
    if (m_mode != 0 || !item || selected.isEmpty() || IsPriceDatabaseReadOnly(source) || !SaveExchange())
        return false;
    if (VelmMessageBox(selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Ids are read before RefreshDetails rebuilds the list.
    std::vector<int> ids;
    for (int row : selected)
        ids.push_back(int(m_list->GetItemData(row)));
    CWaitCursor wait(m_busyDepth);
    if (!DeletePriceRows(source, ItemId(item), ids))
        return false;
    RefreshDetails();
    const int count = m_list->GetItemCount();
    // Worked example: five rows with rows 3 and 4 deleted, the last being 4, leave three, so row
    // min(4, 2) = 2 is selected.
    if (count > 0)
        ListCtrlSelectItem(m_list, std::min(selected.last(), count - 1), true);
    UpdateToolbars();
    return true;
}

// Exactly one row must be selected and have a neighbour in the chosen direction; the two rows'
// orders are swapped, the list rebuilt and the selection follows the moved row to its new place.
bool CPricesDlg::MoveSelectedPriceRow(bool up)
{
    CDataSource *source = MainSource();
    const QList<int> selected = m_list->GetSelectedItems();
    if (m_mode != 0 || selected.size() != 1 || IsPriceDatabaseReadOnly(source) || !SaveExchange())
        return false;
    const int row = selected.first();
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= m_list->GetItemCount())
        return false;
    if (!SwapPriceOrder(source, int(m_list->GetItemData(row)), int(m_list->GetItemData(other))))
        return false;
    RefreshDetails();
    ListCtrlSelectItem(m_list, other, true);
    UpdateToolbars();
    return true;
}

void CPricesDlg::StoreExpandedState(QTreeWidgetItem *item)
{
    CDataSource *source = MainSource();
    // Read-only users leave the stored state alone; a fill expands branches
    // that are stored expanded already.
    if (m_mode != 0 || m_filling || !IsSectionItem(item) || IsPriceDatabaseReadOnly(source))
        return;
    // Only section items store their open state.
    StoreSectionExpanded(source, ItemId(item), item->isExpanded());
}

// Sub-dialogs.

namespace {

// Function-local statics, empty until set; one runner and one factory serve every dialog of this
// class in the process.
CPricesDlg::DialogRunner &DialogRunnerHook()
{
    static CPricesDlg::DialogRunner runner;
    return runner;
}

CPricesDlg::GroupRecalcFactory &GroupRecalcFactoryHook()
{
    static CPricesDlg::GroupRecalcFactory factory;
    return factory;
}

} // namespace

void CPricesDlg::SetDialogRunner(DialogRunner runner)
{
    DialogRunnerHook() = std::move(runner);
}

void CPricesDlg::SetGroupRecalcFactory(GroupRecalcFactory factory)
{
    GroupRecalcFactoryHook() = std::move(factory);
}

// With a runner set, it replaces exec for every sub-dialog this class shows.
int CPricesDlg::RunDialog(QDialog &dialog)
{
    if (const DialogRunner &runner = DialogRunnerHook())
        return runner(dialog);
    return dialog.exec();
}

// The field's text parsed by ParseNumber.
double CPricesDlg::FieldNumber(QLineEdit *edit) const
{
    return ParseNumber(edit->text());
}

// Rate input for new price rows: kind, auxiliary flag, the resource's parent section id (0 on the
// top level), the unit and both norm fields as they stand.
PriceRowRate CPricesDlg::RowRate(QTreeWidgetItem *resource) const
{
    PriceRowRate rate;
    rate.kind = m_kind;
    rate.aux = m_aux;
    rate.sectionId = resource ? ItemId(resource->parent()) : 0;
    rate.unitId = SelectedUnitId();
    rate.norm = FieldNumber(m_norm);
    rate.normUnit = FieldNumber(m_normUnit);
    return rate;
}

// 0 when no unit entry is selected.
int CPricesDlg::SelectedUnitId() const
{
    return m_unit->currentIndex() >= 0 ? m_unit->currentData().toInt() : 0;
}

// Cell editing.

bool CPricesDlg::BeginCellEdit(int row, int column, int reason)
{
    // Refuses in estimate mode, for a row out of range, for a read-only column or source and when
    // the fields fail validation. The editor type comes from bits 8 to 15 of the column flags: 4
    // gives a drop-down list, 2 an editable drop-down, anything else a line edit aligned like the
    // column.
    CDataSource *source = MainSource();
    const quint32 flags = m_list->GetColumnFlags(column);
    if (m_mode != 0 || row < 0 || row >= m_list->GetItemCount() || (flags & kPriceColumnReadOnly) ||
        IsPriceDatabaseReadOnly(source) || !SaveExchange())
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    if (m_cellEditor) {
        // An editor still open goes without storing.
        m_cellEditor->disconnect(this);
        delete m_cellEditor;
    }
    // Tab and Enter move on from the edited cell.
    m_list->SetEditColumn(m_list->IndexToOrder(column));
    const QString text = m_list->GetItemText(row, column);
    // A start by a typed character passes 0 as first key, any other start VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    // Worked example: flags 0x0401 give editor kind 4, a fixed drop-down list.
    const int editorKind = int((flags >> 8) & 0xFF);
    if (editorKind == 4 || editorKind == 2) {
        auto *editor = new CInPlaceList(m_list->viewport(), rect, editorKind == 4 ? CBS_DROPDOWNLIST : CBS_DROPDOWN,
                                        kIdcPricesList, row, column, text, firstKey);
        if (IdOfColumn(column) == PriceColumnGroup) {
            CCatalogCursor price(source);
            QString group;
            if (price.Query(CatalogPrices, QueryById, int(m_list->GetItemData(row))) && !price.IsEof())
                price.GetField("price_group", group);
            // The group column's list comes from kIdsPriceGroups with the row's stored group
            // selected by its leading number, or -1 when the row has none.
            FillComboFromResource(kIdsPriceGroups, group.isEmpty() ? -1 : LeadingInt(group), editor, false, true);
        }
        connect(editor, &CInPlaceList::EditEnded, this, &CPricesDlg::EndCellEdit);
        m_cellEditor = editor;
        // A start by typing opens the drop-down at once.
        if (reason == kEditStartChar)
            editor->DropDown(false);
    } else {
        const int format = m_list->GetColumn(column).format;
        const unsigned align = format == LVCFMT_RIGHT ? ES_RIGHT : format == LVCFMT_CENTER ? ES_CENTER : ES_LEFT;
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, align, kIdcPricesList, row, column, text, firstKey);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CPricesDlg::EndCellEdit);
        m_cellEditor = editor;
    }
    return true;
}

// Escape, an estimate mode or a row no longer in the list end without storing. Amount columns
// store a checked number, the group column a chosen entry, the source column its text; after any
// store the cell, the date column when present and the selection are updated.
void CPricesDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    CDataSource *source = MainSource();
    const int row = notify.item;
    if (notify.endKey == VK_ESCAPE || m_mode != 0 || row < 0 || row >= m_list->GetItemCount())
        return;
    const int rowId = int(m_list->GetItemData(row));
    const int columnId = IdOfColumn(notify.subItem);
    QString shown = notify.text;
    bool stored = false;
    switch (columnId) {
    case PriceColumnAmount:
    case PriceColumnAmountUnit: {
        PriceCellInput in;
        in.kind = m_kind;
        in.aux = m_aux;
        in.subResource = m_page == PricePageSubResource;
        in.unitColumn = columnId == PriceColumnAmountUnit;
        in.unitId = SelectedUnitId();
        in.norm = FieldNumber(m_norm);
        in.normUnit = FieldNumber(m_normUnit);
        PriceCellResult result;
        // A text that is not a price number is refused; the message is shown only when the source
        // is writable.
        if (!IsPriceNumber(notify.text)) {
            // The cell keeps its old price.
            if (!IsPriceDatabaseReadOnly(source))
                VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
            return;
        }
        stored = StorePriceCell(source, rowId, notify.text, in, &result);
        if (!stored)
            break;
        // The stored value is shown with two decimals; on a sub-resource page the paired amount
        // column shows the value computed for it.
        shown = FormatFixed(result.value, 2);
        const int other = ColumnOfId(in.unitColumn ? PriceColumnAmount : PriceColumnAmountUnit);
        if (in.subResource && other >= 0)
            m_list->SetItemText(row, other, FormatFixed(result.other, 2));
        m_pricesChanged = true;
        break;
    }
    case PriceColumnGroup: {
        // Without a parameter no group was chosen, and nothing is stored.
        if (!(notify.mask & InPlaceEditNotify::MaskParam))
            return;
        const int group = notify.param;
        stored = StorePriceGroup(source, ItemId(m_tree->currentItem()), rowId, group);
        if (!stored)
            break;
        QStringList labels;
        SplitResString(kIdsPriceGroups, labels);
        shown = PriceGroupLabel(labels, group);
        // The rows that gave the group up show none.
        for (int other = 0; other < m_list->GetItemCount(); ++other) {
            if (other == row)
                continue;
            CCatalogCursor price(source);
            QString held;
            if (price.Query(CatalogPrices, QueryById, int(m_list->GetItemData(other))) && !price.IsEof() &&
                price.GetField("price_group", held) && !held.isEmpty() && LeadingInt(held) == -1)
                m_list->SetItemText(other, notify.subItem, QString());
        }
        break;
    }
    case PriceColumnSource:
        stored = StorePriceSource(source, rowId, notify.text);
        break;
    default:
        break;
    }
    if (!stored)
        return;
    m_list->SetItemText(row, notify.subItem, shown);
    const int date = ColumnOfId(PriceColumnDate);
    if (date >= 0)
        m_list->SetItemText(row, date, FormatDate(QDateTime::currentDateTime(), dsDayMonthYear0));
    ListCtrlSelectItem(m_list, row, true);
    // Tab and Enter move the edit column on by one, so the next cell edit starts there.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

// The norm fields of a resource in a complex section.

void CPricesDlg::OnNormKillFocus()
{
    // Sub-resource pages in mode 0 only. With per day on, labour and non-auxiliary machinery fill
    // the norm unit from the norm and refresh the rate. For labour and machinery the fields are
    // then stored, and a norm that differs from the baseline becomes the new baseline and offers a
    // recalculation. Worked example: baseline 8 and a typed 8 ask nothing; a typed 6 asks.
    if (m_mode != 0 || m_page != PricePageSubResource)
        return;
    const bool perDayKind = m_kind == ResourceLabour || (m_kind == ResourceMachinery && !m_aux);
    if (m_perDay && perDayKind) {
        m_normUnit->setText(FormatNumber(PerDayCounterpart(FieldNumber(m_norm)), 10));
        ShowRateInfo();
    }
    if (m_kind != ResourceLabour && m_kind != ResourceMachinery)
        return;
    if (!SaveExchange())
        return;
    const double norm = FieldNumber(m_norm);
    if (norm != m_shownNorm) {
        m_shownNorm = norm;
        m_shownNormUnit = FieldNumber(m_normUnit);
        RecalcPricesForNorm();
    }
}

// The mirror of OnNormKillFocus: per day fills the norm from the norm unit, and only materials
// compare the norm unit with its baseline to offer a recalculation.
void CPricesDlg::OnNormUnitKillFocus()
{
    if (m_mode != 0 || m_page != PricePageSubResource)
        return;
    if (m_perDay && (m_kind == ResourceLabour || (m_kind == ResourceMachinery && !m_aux))) {
        m_norm->setText(FormatNumber(PerDayCounterpart(FieldNumber(m_normUnit)), 10));
        ShowRateInfo();
    }
    if (m_kind != ResourceMaterials || !SaveExchange())
        return;
    const double normUnit = FieldNumber(m_normUnit);
    if (normUnit != m_shownNormUnit) {
        m_shownNormUnit = normUnit;
        RecalcPricesForNorm();
    }
}

// Reuses the norm path, so switching per day at once fills the paired field and may offer a
// recalculation.
void CPricesDlg::OnPerDayClicked()
{
    m_perDay = m_perDayCheck->isChecked();
    if (!SaveExchange())
        return;
    OnNormKillFocus();
}

// Labour and non-auxiliary machinery refresh the per-day label; the remaining machinery case,
// auxiliary, refreshes the rate.
void CPricesDlg::OnUnitKillFocus()
{
    if (m_mode != 0 || m_page != PricePageSubResource)
        return;
    if (m_kind == ResourceLabour || (m_kind == ResourceMachinery && !m_aux)) {
        ShowPerDayLabel();
    } else if (m_kind == ResourceMachinery) {
        ShowRateInfo();
        // The unit sets the tool's price factor; leaving the combo
        // unchanged asks nothing.
        const int unitId = SelectedUnitId();
        if (unitId != m_shownUnitId) {
            m_shownUnitId = unitId;
            RecalcPricesForNorm();
        }
    }
}

// Needs mode 0, price rows, a selection, a resource page and a writable source. The question
// depends on the kind; any other kind asks nothing.
void CPricesDlg::RecalcPricesForNorm()
{
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || m_list->GetItemCount() == 0 || !item || !IsResourcePage() || IsPriceDatabaseReadOnly(source))
        return;
    unsigned textId = 0;
    if (m_kind == ResourceMaterials)
        textId = kIdsRecalcPricesPackage;
    else if (m_kind == ResourceLabour)
        textId = kIdsRecalcPricesLabour;
    else if (m_kind == ResourceMachinery)
        textId = m_aux ? kIdsRecalcPricesTool : kIdsRecalcPricesMachine;
    else
        return;
    CChoiceRadioDlg choice(this);
    choice.SetTextId(textId);
    choice.SetSelected(0);
    // The texts offer two choices; the blank ones stay hidden.
    choice.EnableOption(2, false);
    choice.EnableOption(3, false);
    // The dialog offers choices 0 and 1; choice 1 works from the amount-unit column and rewrites
    // the amount column, choice 0 the reverse.
    if (RunDialog(choice) != QDialog::Accepted || choice.GetSelected() < 0)
        return;
    const bool fromAmountUnit = choice.GetSelected() == 1;
    std::vector<int> ids;
    // Ids go in list order, so the values coming back line up with the rows by index.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ids.push_back(int(m_list->GetItemData(row)));
    PriceCellInput in;
    in.kind = m_kind;
    in.aux = m_aux;
    in.unitId = SelectedUnitId();
    in.norm = FieldNumber(m_norm);
    in.normUnit = FieldNumber(m_normUnit);
    std::vector<double> values;
    CWaitCursor wait(m_busyDepth);
    if (!RecalcPriceRows(source, ids, fromAmountUnit, in, &values))
        return;
    m_pricesChanged = true;
    const int column = ColumnOfId(fromAmountUnit ? PriceColumnAmount : PriceColumnAmountUnit);
    // With no target column shown nothing is written to the list; the database is changed either
    // way.
    for (size_t row = 0; column >= 0 && row < values.size(); ++row)
        m_list->SetItemText(int(row), column, FormatFixed(values[row], 2));
}

// Renaming.

bool CPricesDlg::BeginRename()
{
    // Refused in estimate mode, without selection, on a read-only source and for kinds in
    // IsProviderRecordKind. A line editor is laid over the item's rectangle, and the persistent
    // index lets the end find the item even if rows moved meanwhile.
    CDataSource *source = MainSource();
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || IsPriceDatabaseReadOnly(source) ||
        IsProviderRecordKind(GetTreeItemKind(m_tree->IndexOf(item))))
        return false;
    if (m_labelEdit) {
        // An editor left open by an earlier rename goes without storing.
        m_labelEdit->disconnect(this);
        delete m_labelEdit;
    }
    m_tree->scrollToItem(item);
    m_labelEdit = new CLabelEdit(item->text(0), m_tree->viewport());
    m_labelEdit->setObjectName(QStringLiteral("pricesLabelEdit"));
    m_labelEdit->setText(item->text(0));
    m_labelEdit->setGeometry(m_tree->visualItemRect(item));
    m_labelEdit->show();
    m_labelEdit->setFocus();
    m_labelEdit->selectAll();
    const QPersistentModelIndex index(m_tree->IndexOf(item));
    // finish runs at most once per editor: Closing and editingFinished can both fire, and the
    // "ended" property stops the second. Escape ends without storing; the editingFinished path
    // passes key 0 and leaves the focus where it went. deleteLater is used since finish runs
    // inside the editor's own signal.
    const auto finish = [this, index](int key) {
        QPointer<CLabelEdit> edit = m_labelEdit;
        if (!edit || edit->property("ended").toBool())
            return;
        edit->setProperty("ended", true);
        if (key != VK_ESCAPE && index.isValid())
            EndRename(m_tree->ItemOf(index), edit->text());
        edit->deleteLater();
        if (key != 0)
            m_tree->setFocus();
    };
    connect(m_labelEdit, &CLabelEdit::Closing, this, finish);
    // Leaving the editor ends the edit as Enter does.
    connect(m_labelEdit, &QLineEdit::editingFinished, this, [finish] { finish(0); });
    return true;
}

// Blank or unchanged names and kinds other than 101, 102 and 204 are refused; the text is trimmed
// before both the compare and the store.
bool CPricesDlg::EndRename(QTreeWidgetItem *item, const QString &text)
{
    CDataSource *source = MainSource();
    const QString trimmed = text.trimmed();
    if (m_mode != 0 || !item || trimmed.isEmpty() || trimmed == item->text(0))
        return false;
    const int kind = GetTreeItemKind(m_tree->IndexOf(item));
    if (kind != 101 && kind != 102 && kind != 204)
        return false;
    if (!RenamePriceRecord(source, IsSectionItem(item), ItemId(item), trimmed))
        return false;
    item->setText(0, trimmed);
    // For the current item the language display, extended name and language fields are read again.
    if (item == m_tree->currentItem()) {
        ShowRecordInLanguageBar();
        ShowExtendedName();
        // The language fields follow the new name.
        const PriceRecordDetails d = ReadPriceRecordDetails(source, m_page, m_kind, m_aux != 0, ItemId(item));
        if (d.found) {
            m_names[0]->setText(d.nameLv);
            m_names[1]->setText(d.nameEn);
            m_names[2]->setText(d.nameRu);
        }
    }
    return true;
}

// Paste special, the group recalculation and the classifier types.

bool CPricesDlg::PasteSpecial()
{
    // Needs a selection, a writable source, stored fields and a block of the copy-paste item
    // format on the clipboard; the user then chooses whether amounts are added.
    CDataSource *source = MainSource();
    if (m_mode != 0 || !m_tree->currentItem() || IsPriceDatabaseReadOnly(source) || !SaveExchange())
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QString text;
    if (!data || !ReadItemsCopyPasteBlock(data->data(ClipboardFormatMimeType(kCopyPasteItemFormat)), &text))
        return false;
    CPasteSpecialDbDlg ask(this);
    if (RunDialog(ask) != QDialog::Accepted)
        return false;
    CWaitCursor wait(m_busyDepth);
    QTreeWidgetItem *last = nullptr;
    for (const PastedPriceResource &pasted : PastedPriceResources(text, m_kind, m_aux, ask.GetAddAmounts())) {
        // Each goes after the one before it: the block's order stays.
        QTreeWidgetItem *added = AddResourceRecord(nullptr, pasted.fields);
        // AddResourceRecord with no parent places the record after the current item, and
        // InsertRecordItem selects it, which is how the next one lands after it; a refused record
        // is skipped.
        if (!added)
            continue;
        last = added;
        const PriceRowRate rate = RowRate(added);
        // Each pasted record gets one price row at position 0 with its price and group.
        AddPriceRow(source, ItemId(added), 0, pasted.price, pasted.group, &rate);
    }
    // false when no record was added.
    if (!last)
        return false;
    m_tree->setFocus();
    m_tree->SelectItem(last);
    RefreshDetails();
    UpdateToolbars();
    return true;
}

// Without a factory, or when it returns no dialog, nothing runs. The dialog gets the selected
// item's id, kind and auxiliary flag, and the details are read again whatever it returns.
bool CPricesDlg::RecalcPriceGroups()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (m_mode != 0 || !item || !SaveExchange())
        return false;
    const GroupRecalcFactory &factory = GroupRecalcFactoryHook();
    std::unique_ptr<QDialog> dialog = factory ? factory(this, ItemId(item), m_kind, m_aux) : nullptr;
    if (!dialog)
        return false;
    RunDialog(*dialog);
    RefreshDetails();
    return true;
}

// The selected type id is kept across the edit; the professions dialog lives in its own scope, so
// it is gone before the cache reloads types and the combo refills. A type no longer present leaves
// the combo with no selection.
bool CPricesDlg::EditClassifierTypes()
{
    if (m_mode != 0)
        return false;
    CommitInPlaceEdits();
    if (!SaveExchange())
        return false;
    const int selected = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    {
        CProfessionsDlg professions(this);
        professions.SetKind(m_kind, m_aux);
        RunDialog(professions);
    }
    g_ClassifierCache.Reload(CClassifierCache::ReloadTypes);
    m_type->clear();
    FillCombo(g_ClassifierCache, m_type, m_kind, m_aux != 0, 0, 0, true);
    m_type->setCurrentIndex(selected ? m_type->findData(selected) : -1);
    return true;
}
