// The estimate view: construction, form 101, the initial update, the
// layout with its splitters, the grid's columns and keyboard navigation.

#include "view/VelmView.h"

#include "core/Language.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/NoPaintEdit.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/StyledListCtrl.h"
#include "shell/controls/ThemedStatic.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace {

// Built on first use as a function-local static, so SetTreeDropTargetFactory can fill it before
// any view exists. While it stays empty, OnInitialUpdate registers no drop target.
TreeDropTargetFactory &DropTargetFactory()
{
    static TreeDropTargetFactory factory;
    return factory;
}

// Form 101 in dialog units: 431 x 235.
constexpr QSize kFormSize(431, 235);

// Object names carry the resource or command id as decimal text. ApplyGridColumns reads the
// labels' ids back with toInt, and the radio handler turns a button's name back into the command
// it runs.
QString Id(int id)
{
    return QString::number(id);
}

// The text of form 101 with the index (1-based, in form order).
QString FormText(int index)
{
    // The string id is the base id plus the index. FormText(1) is the amount label and
    // FormText(10) to FormText(12) are the three radio captions.
    return LoadString(kIdsFormEstimateView + unsigned(index));
}

} // namespace

// Only views whose OnInitialUpdate runs after this call use the new factory, because the factory
// is called there and nowhere else.
void SetTreeDropTargetFactory(TreeDropTargetFactory factory)
{
    DropTargetFactory() = std::move(factory);
}

const std::vector<CLayoutShare> &CVelmView::GetLayoutMap()
{
    // Each entry is a control id with four shares from 0 to 100, which place() hands to the layout
    // as the left, top, right and bottom values. The grid and its frame, for example, get 0, 0,
    // 50, 100. An id missing from the table is added with four zeros.
    static const std::vector<CLayoutShare> map = {
        {kIdcGridFrame, 0, 0, 50, 100},
        {kIdcTreeList, 0, 0, 50, 100},
        {kIdcItemTab, 50, 0, 100, 100},
        {kIdcCostsLabel, 50, 0, 50, 0},
        {kIdcAmountLabel, 50, 0, 50, 0},
        {kIdcCostRecordsPlace, 50, 0, 100, 100},
        {kIdcItemName, 50, 0, 100, 0},
        {kIdcDisplayStandard, 100, 0, 100, 0},
        {kIdcDisplayExtended, 100, 0, 100, 0},
        {kIdcDisplaySimplified, 100, 0, 100, 0},
        {kIdcOverheads, 100, 0, 100, 0},
        {kIdcGeneralSettings, 100, 0, 100, 0},
        {kIdcCostSummary, 90, 0, 100, 0},
        {kIdcAmountFormula, 50, 0, 90, 0},
        {kIdcAmount, 90, 0, 90, 0},
        {kIdcUnitsLabel, 50, 0, 50, 0},
        {kIdcCodeLabel, 50, 0, 50, 0},
        {kIdcCommentLabel, 50, 0, 50, 0},
        {kIdcUnits, 50, 0, 70, 0},
        {kIdcCode, 50, 0, 70, 0},
        {kIdcBasisLabel, 70, 0, 70, 0},
        {kIdcCodeNormsLabel, 70, 0, 70, 0},
        {kIdcBasis, 70, 0, 90, 0},
        {kIdcCodeNorms, 70, 0, 90, 0},
        {kIdcComment, 50, 0, 90, 0},
        {kIdcInfoList, 0, 0, 100, 0},
        // The windows the initial update adds.
        {kIdrItemsToolbar, 0, 100, 50, 100},
        {kIdrItemFormatToolbar, 90, 0, 100, 0},
        {kIdrCostRecordsToolbar, 50, 100, 100, 100},
        {kIdcVertSplitter, 50, 0, 50, 100},
        {kIdcHorzSplitter, 50, 0, 100, 0},
        {kIdcCostRecords, 50, 0, 100, 100},
    };
    return map;
}

CVelmView::CVelmView(QWidget *parent) : CDocView(parent)
{
    setObjectName(Id(kIdFormView));
    // The profile defaults mean currency grouping is on and grid lines are off while the keys are
    // unset. Both are read before BuildForm, and the grid lines are applied later in
    // OnInitialUpdate and ApplyGridColumns.
    m_bCurrencyGrouping =
        GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_doc_edit_currency_grouping"), 1) != 0;
    m_bGridLines = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_doc_edit_gridlines"), 0) != 0;
    m_formulas = std::make_unique<CQuantityFormulas>();
    // The form is built before ConnectSignals because every connection there needs the widgets
    // BuildForm creates.
    BuildForm();
    ConnectSignals();
}

CVelmView::~CVelmView()
{
    // Fields that lose the focus while the children go store nothing.
    m_bInitialised = false;
    // A running rename ends first, discarded: without the delegate's filter
    // the editor reports nothing as the focus leaves it, and the tree
    // forgets an editor that is deleted.
    if (CTreeListItemsCtrl *tree = GetTree(); tree && tree->GetEditControl()) {
        QLineEdit *editor = tree->GetEditControl();
        editor->removeEventFilter(tree->itemDelegate());
        delete editor;
    }
    // The document's calculator is cleared only while it still points at this view's own
    // calculator, which OnInitialUpdate registered. A calculator belonging to any other view stays
    // in place.
    if (GetDocument() && GetDocument()->GetCalculator() == &m_calc)
        GetDocument()->SetCalculator(nullptr);
    m_pCostRecords.reset();
}

CTreeListItemsCtrl *CVelmView::GetTree() const
{
    // Null until BuildForm has created the grid; every caller in this file checks for that.
    return m_grid ? m_grid->GetTree() : nullptr;
}

// --- form 101 ----------------------------------------------------------------

void CVelmView::BuildForm()
{
    const QFontMetrics metrics(font());
    // Clamped to 1 so that a font reporting zero metrics still yields non-empty rectangles.
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    // Dialog units: x counts quarters of the average character width and y counts eighths of the
    // font height. With a width of 6 and a height of 16, du(144, 38, 284, 194) gives the rectangle
    // 216, 76, 426 by 388.
    auto du = [&](int x, int y, int w, int h) {
        return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
    };
    m_layout = new CViewLayoutMap(this);
    // The form's size in pixels becomes the layout's base size. With the metrics above, 431 x 235
    // units give 646 x 470, since 431 * 6 / 4 truncates.
    m_layout->SetBaseSize(du(0, 0, kFormSize.width(), kFormSize.height()).size());
    // Names the widget by its id, then registers it with the shares of the first matching table
    // entry.
    auto place = [&](QWidget *w, int id, QRect rect) {
        w->setObjectName(Id(id));
        for (const CLayoutShare &s : GetLayoutMap()) {
            if (s.id == id) {
                m_layout->AddWidget(w, rect, s.left, s.top, s.right, s.bottom);
                return;
            }
        }
        m_layout->AddWidget(w, rect, 0, 0, 0, 0);
    };

    // Back to front: the tab control lies under the item fields.
    m_tabItem = new QTabWidget(this);
    m_tabItem->addTab(new QWidget(m_tabItem), LoadString(kIdsItemDataTab));
    place(m_tabItem, kIdcItemTab, du(144, 38, 284, 194));

    m_wndGridFrame = new CNoPaintEdit(this);
    // A disabled edit sits at the grid's rectangle and is added before the grid. ApplyGridColumns
    // calls lower() on it so that it stays behind the grid.
    m_wndGridFrame->setEnabled(false);
    place(m_wndGridFrame, kIdcGridFrame, du(3, 38, 136, 178));
    m_grid = new CTreeListCtrl(this, kIdcTreeList);
    place(m_grid, kIdcTreeList, du(3, 38, 136, 178));

    m_editName = new QPlainTextEdit(this);
    m_editName->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With this set, Tab leaves the description instead of typing a tab character.
    // HandleNavigationKey leaves Enter to the editor here, so the description can still take new
    // lines.
    m_editName->setTabChangesFocus(true);
    place(m_editName, kIdcItemName, du(150, 54, 270, 27));

    // Every label goes into m_labels. OnInitialUpdate hands them the tab control, both splitters
    // shift them, and ApplyGridColumns sets their visibility from their ids.
    auto label = [&](int id, int textIndex, QRect rect, bool hidden = false) {
        auto *l = new CThemedStatic(this);
        l->setText(FormText(textIndex));
        l->setVisible(!hidden);
        place(l, id, rect);
        m_labels.push_back(l);
        return l;
    };
    auto edit = [&](int id, QRect rect) {
        auto *e = new QLineEdit(this);
        place(e, id, rect);
        return e;
    };
    QLabel *amountLabel = label(kIdcAmountLabel, 1, du(150, 87, 44, 8));
    m_editAmountFormula = edit(kIdcAmountFormula, du(201, 87, 47, 12));
    // Formulas longer than 1024 characters are cut off at input.
    m_editAmountFormula->setMaxLength(1024);
    m_editAmount = edit(kIdcAmount, du(249, 87, 69, 12));
    // Disabled, so it takes no input; only the formula field beside it is edited.
    m_editAmount->setEnabled(false);
    QLabel *unitsLabel = label(kIdcUnitsLabel, 2, du(150, 101, 50, 8));
    m_comboUnits = new QComboBox(this);
    m_comboUnits->setEditable(true);
    // Text typed into the editable combo stays as its edit text and is never added to the list of
    // units.
    m_comboUnits->setInsertPolicy(QComboBox::NoInsert);
    place(m_comboUnits, kIdcUnits, du(201, 101, 40, 12));
    QLabel *basisLabel = label(kIdcBasisLabel, 3, du(243, 101, 50, 8));
    m_editBasis = edit(kIdcBasis, du(294, 101, 24, 12));
    // The code and norms labels and fields start hidden. ApplyGridColumns keeps both labels
    // hidden, and keyboard navigation steps over the hidden fields.
    QLabel *codeLabel = label(kIdcCodeLabel, 4, du(150, 115, 50, 8), true);
    m_editCode = edit(kIdcCode, du(201, 115, 40, 12));
    m_editCode->setVisible(false);
    QLabel *normsLabel = label(kIdcCodeNormsLabel, 5, du(243, 115, 50, 8), true);
    m_editCodeNorms = edit(kIdcCodeNorms, du(294, 115, 24, 12));
    m_editCodeNorms->setVisible(false);
    QLabel *commentLabel = label(kIdcCommentLabel, 6, du(150, 129, 50, 8));
    m_editComment = edit(kIdcComment, du(201, 129, 117, 12));
    QLabel *costsLabel = label(kIdcCostsLabel, 7, du(150, 155, 149, 8));
    amountLabel->setBuddy(m_editAmountFormula);
    unitsLabel->setBuddy(m_comboUnits);
    basisLabel->setBuddy(m_editBasis);
    codeLabel->setBuddy(m_editCode);
    normsLabel->setBuddy(m_editCodeNorms);
    commentLabel->setBuddy(m_editComment);

    m_placeholder = new QLabel(this);
    // The hidden placeholder shares the list's rectangle. The horizontal splitter moves it
    // together with the list.
    m_placeholder->setVisible(false);
    place(m_placeholder, kIdcCostRecordsPlace, du(150, 165, 270, 47));
    // The list takes the placeholder's place.
    m_listCostRecords = new CListCtrlEx(this);
    m_listCostRecords->ModifyStyle(0, LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    place(m_listCostRecords, kIdcCostRecords, du(150, 165, 270, 47));
    costsLabel->setBuddy(m_listCostRecords);

    m_listInfo = new CStyledListCtrl(this);
    m_listInfo->ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    m_listInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(m_listInfo, kIdcInfoList, du(3, 3, 317, 32));
    m_listSummary = new CStyledListCtrl(this);
    m_listSummary->ModifyStyle(0, LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    m_listSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(m_listSummary, kIdcCostSummary, du(320, 87, 100, 54));

    // The two buttons are connected to a slot and to RunCommand with the control id as the
    // command. They are not kept in members, so the splitter code never moves them.
    auto *overheads = new QPushButton(FormText(8), this);
    place(overheads, kIdcOverheads, du(323, 18, 105, 14));
    connect(overheads, &QPushButton::clicked, this, &CVelmView::OnOverheads);
    auto *general = new QPushButton(FormText(9), this);
    place(general, kIdcGeneralSettings, du(323, 3, 105, 14));
    connect(general, &QPushButton::clicked, this, [this] { RunCommand(kIdcGeneralSettings); });

    m_radioDisplay = new QButtonGroup(this);
    const struct
    {
        int id;
        QRect rect;
    } radios[] = {{kIdcDisplayStandard, du(311, 156, 53, 8)},
                  {kIdcDisplayExtended, du(367, 156, 61, 8)},
                  {kIdcDisplaySimplified, du(261, 143, 53, 8)}};
    // Group ids 0 to 2 follow the table order and the captions FormText(10) to FormText(12). The
    // idClicked handler maps a group id back to the control id through the button's object name.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(FormText(10 + i), this);
        place(radio, radios[i].id, radios[i].rect);
        m_radioDisplay->addButton(radio, i);
    }
    // The simplified display is hidden and disabled, so only standard and extended can be chosen.
    // Standard is checked at the start.
    m_radioDisplay->button(2)->setVisible(false);
    m_radioDisplay->button(2)->setEnabled(false);
    m_radioDisplay->button(0)->setChecked(true);

    // The splitters' places.
    m_splitVert = new CSplitterBar(this);
    m_splitVert->Create(du(140, 38, 1, 193), this, kIdcVertSplitter);
    // place() receives the geometry Create gave the bar, so the layout starts from the same
    // rectangle as the splitter.
    place(m_splitVert, kIdcVertSplitter, m_splitVert->geometry());
    m_splitHorz = new CSplitterBar(this);
    m_splitHorz->Create(du(150, 81, 270, 1), this, kIdcHorzSplitter);
    place(m_splitHorz, kIdcHorzSplitter, m_splitHorz->geometry());

    BuildToolbars();
    m_barItems->setObjectName(Id(kIdrItemsToolbar));
    place(m_barItems, kIdrItemsToolbar, du(3, 218, 135, 14));
    place(m_barItemFormat, kIdrItemFormatToolbar, du(320, 141, 100, 12));
    place(m_barCostRecords, kIdrCostRecordsToolbar, du(150, 213, 270, 14));

    // Tab order: grid, the fields, the list.
    setTabOrder(m_grid, m_editName);
    setTabOrder(m_editName, m_editAmountFormula);
    setTabOrder(m_editAmountFormula, m_comboUnits);
    setTabOrder(m_comboUnits, m_editBasis);
    setTabOrder(m_editBasis, m_editCode);
    setTabOrder(m_editCode, m_editCodeNorms);
    setTabOrder(m_editCodeNorms, m_editComment);
    setTabOrder(m_editComment, m_listCostRecords);
    // The view opens at the form's base size, which the layout then scales from.
    resize(m_layout->GetBaseSize());
}

QToolBar *CVelmView::MakeToolbar(int id, const std::vector<int> &commands)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(Id(id));
    bar->setIconSize(QSize(16, 15));
    bar->setFloatable(false);
    bar->setMovable(false);
    CImageList images(16, 15);
    // The strip resource is named after the toolbar id, and magenta marks its transparent pixels.
    images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/toolbar%1.png").arg(id)), QColor(255, 0, 255));
    // Only real commands advance the image index; separators use none. The items toolbar's eight
    // entries with two zeros therefore use images 0 to 5.
    int image = 0;
    for (int command : commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // The status text names the command: its first line is the tooltip.
        const QString status = LoadString(unsigned(command));
        QAction *action = bar->addAction(images.GetIcon(image++), status.section(QLatin1Char('\n'), 0, 0));
        action->setObjectName(Id(command));
        // The tooltip is the first line cut to 80 characters, while the button text and status tip
        // keep the whole first line.
        action->setToolTip(status.section(QLatin1Char('\n'), 0, 0).left(80));
        action->setStatusTip(status.section(QLatin1Char('\n'), 0, 0));
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    return bar;
}

void CVelmView::BuildToolbars()
{
    // Each zero in a command list becomes a separator.
    m_barItems = MakeToolbar(kIdrItemsToolbar, {kCmdNewWork, kCmdNewCategory, kCmdNewSubtotal, 0, kCmdDeleteItems, 0,
                                                kCmdMoveItemUp, kCmdMoveItemDown});
    m_barCostRecords =
        MakeToolbar(kIdrCostRecordsToolbar,
                    {kCmdNewLabourRecord, kCmdNewMaterialRecord, kCmdNewMachineryRecord, kCmdNewOtherRecord, 0,
                     kCmdDeleteCostRecords, 0, kCmdCostRecordUp, kCmdCostRecordDown, 0, kCmdSaveResourcesToDatabase});
    m_barItemFormat =
        MakeToolbar(kIdrItemFormatToolbar, {kCmdFormatNewPage, kCmdFormatMarker, kCmdFormatTextColour,
                                            kCmdFormatBackColour, kCmdFormatDividing, kCmdItemPrintFormats});
}

void CVelmView::ConnectSignals()
{
    ConnectCostRecordCommands();
    connect(m_grid, &CTreeListCtrl::SelChanging, this, &CVelmView::OnItemSelChanging);
    connect(m_grid, &CTreeListCtrl::SelChanged, this, &CVelmView::OnItemSelChanged);
    connect(m_grid, &CTreeListCtrl::ItemExpanded, this, [this](QTreeWidgetItem *item) { OnItemExpanded(item, true); });
    connect(m_grid, &CTreeListCtrl::ItemCollapsed, this,
            [this](QTreeWidgetItem *item) { OnItemExpanded(item, false); });
    connect(m_grid, &CTreeListCtrl::Command, this, [this](int command) { RunCommand(command); });
    connect(m_grid, &CTreeListCtrl::BeginLabelEdit, this, &CVelmView::OnBeginLabelEdit);
    connect(m_grid, &CTreeListCtrl::EndLabelEdit, this, &CVelmView::OnEndLabelEdit);
    // The grid asks through the pointer whether the fields were committed, and the lambda writes
    // UpdateData's result back into it.
    connect(m_grid, &CTreeListCtrl::CommitFields, this, [this](bool *committed) { *committed = UpdateData(true); });
    connect(m_grid, &CTreeListCtrl::SetFocus, this, [this] { ShowInLanguageBar(m_pCurrentNode, 2); });
    connect(m_grid, &CTreeListCtrl::Reloaded, this, [this] {
        // Every row handle is void: the calculator walks the new rows.
        m_hCurrentItem = nullptr;
        m_pCurrentNode = pugi::xml_node();
        if (GetDocument() && GetTree())
            m_calc.Attach(GetDocument(), GetTree()->GetEstimateTree());
        m_calc.UpdateAllSubcontractors();
        if (m_pCostRecords)
            m_pCostRecords->SetCurrentItem(nullptr);
    });
    connect(m_splitVert, &CSplitterBar::Moved, this, [this](int d) { OnSplitterMoved(m_splitVert, d); });
    connect(m_splitHorz, &CSplitterBar::Moved, this, [this](int d) { OnSplitterMoved(m_splitHorz, d); });
    connect(m_radioDisplay, &QButtonGroup::idClicked, this,
            [this](int id) { RunCommand(m_radioDisplay->button(id)->objectName().toInt()); });

    // textEdited is not emitted for setText, so filling these fields from code never calls
    // OnFieldChanged. The name's textChanged and the combo's two signals below also fire on
    // changes made by code.
    for (QLineEdit *e : {m_editAmountFormula, m_editBasis, m_editCode, m_editCodeNorms, m_editComment})
        connect(e, &QLineEdit::textEdited, this, &CVelmView::OnFieldChanged);
    connect(m_editName, &QPlainTextEdit::textChanged, this, &CVelmView::OnFieldChanged);
    connect(m_comboUnits, &QComboBox::currentIndexChanged, this, &CVelmView::OnFieldChanged);
    connect(m_comboUnits, &QComboBox::editTextChanged, this, &CVelmView::OnFieldChanged);
    // editingFinished comes on Return or when the focus leaves, so a formula is also processed
    // when the user clicks away.
    connect(m_editAmountFormula, &QLineEdit::editingFinished, this, &CVelmView::OnAmountFormulaDone);
    connect(m_listCostRecords->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A cost record's node goes to the language bar only for a work item with exactly one
        // record selected. The row's item data is used as the key into the document's node cache,
        // and a failed lookup shows nothing.
        if (m_nCurrentType != 0 || m_listCostRecords->GetSelectedCount() != 1 || !GetDocument())
            return;
        const CNodeInfo *record = GetDocument()->FindCachedNode(
            int(m_listCostRecords->GetItemData(m_listCostRecords->GetFirstSelectedItem())));
        if (record)
            ShowInLanguageBar(record->m_node, 3);
    });

    // The filter goes on the inner tree, which is what holds the focus, rather than on the
    // CTreeListCtrl wrapper. This matters because eventFilter and HandleNavigationKey compare
    // against GetTree().
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_grid->GetTree(), m_editName, m_editAmountFormula, m_comboUnits, m_editBasis,
                                          m_editCode, m_editCodeNorms, m_editComment, m_listCostRecords})
        w->installEventFilter(this);
}

// --- initial update ----------------------------------------------------------

void CVelmView::OnInitialUpdate()
{
    // Runs once per view. Setting the flag here also lets ApplyGridColumns fill the cost records
    // and lets fields that lose the focus store again.
    if (!GetDocument() || m_bInitialised)
        return;
    m_bInitialised = true;
    // A recovered document is the document's business: it already carries
    // its title and deletes its autosave copy only once saved or discarded.

    // The toolbars and the labels on the tab page.
    for (CThemedStatic *l : m_labels)
        l->SetTabControl(m_tabItem);

    // The grid.
    CTreeListItemsCtrl *tree = GetTree();
    // The document is set before LoadFromDocument, and the layout is recalculated after the rows
    // are in.
    tree->SetDocument(GetDocument());
    tree->SetColumns(true);
    tree->SetGridLines(m_bGridLines);
    tree->SetMode(tlmEstimate);
    tree->LoadFromDocument();
    m_grid->RecalcLayout();

    // The splitters' ranges.
    UpdateSplitterRange();

    // The cost-record list with its images.
    m_imgCostRecords = std::make_unique<CImageList>(16, 16);
    m_imgCostRecords->AddStrip(QImage(QStringLiteral(":/velm/bitmaps/cost_records_159.png")), QColor(255, 0, 255));
    m_listCostRecords->SetImageList(m_imgCostRecords.get(), LVSIL_SMALL);
    m_listCostRecords->EnableOwnerDraw(true);
    // The cost-record list exists only from this point on. Before it, SetCostContext and
    // ApplyCostListColumns do nothing.
    m_pCostRecords =
        std::make_unique<CCostRecordList>(CCostRecordList::kModeView, GetDocument(), this, m_listCostRecords);

    FillUnitsCombo(1, m_comboUnits, 0, 0, true);
    ApplyCostListColumns();

    // Information list and cost summary.
    m_listInfo->SetExtendedStyle(m_listInfo->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_listInfo->InsertColumn(0, QString(), LVCFMT_LEFT, 50);
    // The second column fills the viewport minus a scroll bar and the first column, with a floor
    // of 50. A 475-pixel viewport with a 17-pixel scroll bar gives 408.
    m_listInfo->InsertColumn(1, QString(), LVCFMT_LEFT,
                             std::max(50, m_listInfo->viewport()->width() - scrollWidth - 50));
    const unsigned captions[] = {kIdsInfoEstimate, kIdsInfoTotal, kIdsInfoIncluding};
    for (int row = 0; row < 3; ++row) {
        m_listInfo->InsertItem(row, LoadString(captions[row]));
        if (row == 1)
            m_listInfo->SetItemData(row, 2);
    }
    m_listSummary->SetExtendedStyle(m_listSummary->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_listSummary->InsertColumn(0, QString(), LVCFMT_LEFT, 70);
    // The second column gets what is left after 73 pixels, with a floor of 50. A viewport of 150
    // gives 77, and any viewport under 123 gives 50.
    m_listSummary->InsertColumn(1, QString(), LVCFMT_RIGHT, std::max(50, m_listSummary->viewport()->width() - 73));

    // The input font, where the program uses one.
    QFont inputFont = font();
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    // The fonts are replaced only when CreateInputFont reports a special font; otherwise every
    // widget keeps the view's font.
    if (specialFont) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_listInfo, m_tabItem, m_editName, m_listCostRecords,
                                                           m_editAmount, m_comboUnits, m_editBasis, m_editComment,
                                                           m_listSummary, tree, m_grid, m_editCode, m_editCodeNorms})
            w->setFont(inputFont);
    }

    // The fields are filled from the data before the print options and the calculator are set up
    // below.
    DoDataExchange(false);

    // The document's print options that the calculator follows.
    CPrintSettings print;
    // Without a DOM, the options keep the defaults of a default-constructed CPrintSettings.
    if (GetDocument()->GetDom())
        print.Load(*GetDocument()->GetDom());
    m_nProfitType = print.profit_type;
    m_nCurrencyDecPlaces = print.currency_dec_places;
    m_nEntriesDecPlaces = print.entries_dec_places;
    m_nNoAmount = print.no_amount;

    // The factory is called only when it is set, and a null result leaves the view without a drop
    // target.
    if (DropTargetFactory()) {
        m_dropTarget = DropTargetFactory()();
        if (m_dropTarget)
            m_dropTarget->Register(this);
    }

    // The calculator is attached to the tree, reset with the profit type and the no-amount option,
    // and given the currency precision. Only then is it handed to the document, which the
    // destructor undoes.
    m_calc.Attach(GetDocument(), tree->GetEstimateTree());
    m_calc.Reset(nullptr, static_cast<CalcMode>(m_nProfitType), m_nNoAmount);
    m_calc.SetPrecisionMode(m_nCurrencyDecPlaces);
    m_calc.UpdateAllSubcontractors();
    GetDocument()->SetCalculator(&m_calc);

    SetCostContext();
    tree->SetEmptyText(kIdsGridEmpty);
    tree->setFocus();

    EnableItemFields();
    UpdateInfoList(1 | 4);
    UpdateCostSummary();
    ApplyGridColumns();
}

void CVelmView::SetCostContext()
{
    // Hands the current item and the display options to the cost-record list. This does nothing
    // until OnInitialUpdate has created that list.
    if (m_pCostRecords)
        m_pCostRecords->SetContext(m_hCurrentItem, m_bPriceProfiles, m_nCostListDisplay, m_bCurrencyGrouping,
                                   m_nCurrencyDecPlaces);
}

// --- grid columns, layout ---------------------------------------------------

void CVelmView::ApplyGridColumns()
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree)
        return;
    // The grid lines are applied here as well, so calling this again picks up a changed
    // m_bGridLines.
    tree->SetGridLines(m_bGridLines);
    const struct
    {
        unsigned heading;
        int format;
        int width;
    } columns[] = {{kIdsGridColumnItem, 0, 200}, {kIdsGridColumnAmount, 0, 50}, {kIdsGridColumnUnit, 0, 50}};
    // Stored widths may go down to 5 pixels.
    if (QHeaderView *header = tree->GetHeader())
        header->setMinimumSectionSize(5);
    // The view keeps display mode 0: its columns are made once.
    if (tree->GetColumnCount() == 0) {
        for (int column = 0; column < 3; ++column) {
            // The profile key joins the form id and the tree id in eight hex digits with the
            // display mode and the column in two decimal digits. Column 2 in mode 0 ends in
            // _00_02.
            const QString key =
                QString::asprintf("0x%08lx_0x%08lx_%02i_%02i", static_cast<unsigned long>(kIdFormView),
                                  static_cast<unsigned long>(kIdcTreeListItems), m_nGridDisplayMode, column);
            int width = GetProfileInt(QString::fromLatin1(kListColumnWidthSection), key, columns[column].width);
            // A stored width below 5 is raised to 5, the header's minimum section size.
            width = std::max(width, 5);
            tree->InsertColumn(column, LoadString(columns[column].heading), columns[column].format, width);
        }
    }
    // The item panel; the fields' enabling decides the rest.
    for (QWidget *w : std::initializer_list<QWidget *>{m_editName, m_listSummary, m_editAmountFormula, m_editAmount,
                                                       m_comboUnits, m_editBasis, m_editComment, m_barItems,
                                                       m_barCostRecords, m_barItemFormat, m_splitVert, m_splitHorz})
        w->setVisible(true);
    // Every label is shown except the code and norms labels, whose fields stay hidden.
    for (CThemedStatic *l : m_labels) {
        const int id = l->objectName().toInt();
        l->setVisible(id != kIdcCodeLabel && id != kIdcCodeNormsLabel);
    }
    // Before the initial update there is no cost-record list to fill and no document bound to the
    // grid.
    if (GetDocument() && m_bInitialised) {
        FillCostRecordList();
        EnableItemFields();
    }
    // The frame stays around the grid.
    m_wndGridFrame->lower();
    // The tab control is lowered as well, so the fields that lie on it stay above it.
    m_tabItem->lower();
    m_grid->RecalcLayout();
}

void CVelmView::ApplyCostListColumns()
{
    if (!m_pCostRecords)
        return;
    SetCostContext();
    // The argument is true only when there is a current node and its type is 1.
    m_pCostRecords->SetupColumns(m_pCurrentNode && m_nCurrentType == 1);
}

void CVelmView::UpdateSplitterRange(int flag)
{
    if (!m_splitVert || !m_grid || !m_listSummary)
        return;
    // The tree's width is preferred; the wrapper's width is used only when there is no tree.
    const int gridWidth = GetTree() ? GetTree()->width() : m_grid->width();
    // The vertical splitter's limits: three quarters of the grid's width, truncated before
    // multiplying, and the summary's width less 32, never below 0. A grid 301 wide gives 225.
    m_splitVert->SetRange(gridWidth / 4 * 3, std::max(0, m_listSummary->width() - 32));
    // The description keeps a line of text, the records a few rows.
    if (flag && m_splitHorz && m_editName && m_listCostRecords)
        m_splitHorz->SetRange(std::max(0, m_editName->height() - 16), std::max(0, m_listCostRecords->height() - 64));
}

void CVelmView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The ranges are recomputed after the base handler, from the new sizes.
    UpdateSplitterRange();
    if (m_listInfo && m_listInfo->GetColumnCount() > 1) {
        // The list's own width: the document line never needs a scroll bar.
        const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        m_listInfo->SetColumnWidth(1, std::max(50, m_listInfo->width() - scrollWidth - 50));
    }
}

// A move of d pixels changes the layout's base rectangles, given as left, top, right and bottom
// deltas, and then lays the view out again from them.
void CVelmView::OnSplitterMoved(CSplitterBar *bar, int d)
{
    if (d == 0)
        return;
    if (bar == m_splitVert) {
        // With the vertical splitter, the grid side widens by d, the right panel's left edge moves
        // by d, and the fields, labels and splitter shift whole. For d = 20, the grid grows 20
        // pixels wider and the amount field moves 20 pixels right at the same width.
        for (QWidget *w : std::initializer_list<QWidget *>{m_grid, m_wndGridFrame, m_barItems})
            m_layout->AdjustBaseRect(w, 0, 0, d, 0);
        for (QWidget *w : std::initializer_list<QWidget *>{m_editName, m_listSummary, m_listCostRecords, m_placeholder,
                                                           m_tabItem, m_splitHorz, m_barCostRecords, m_barItemFormat})
            m_layout->AdjustBaseRect(w, d, 0, 0, 0);
        for (QWidget *w : std::initializer_list<QWidget *>{m_editAmountFormula, m_editAmount, m_comboUnits, m_editBasis,
                                                           m_editCode, m_editCodeNorms, m_editComment})
            m_layout->AdjustBaseRect(w, d, 0, d, 0);
        for (CThemedStatic *l : m_labels)
            m_layout->AdjustBaseRect(l, d, 0, d, 0);
        m_layout->AdjustBaseRect(m_splitVert, d, 0, d, 0);
    } else if (bar == m_splitHorz) {
        // With the horizontal splitter, the description grows by d at its bottom, the list and
        // placeholder lose d at the top, and the fields, labels and radios move down by d.
        m_layout->AdjustBaseRect(m_editName, 0, 0, 0, d);
        m_layout->AdjustBaseRect(m_listCostRecords, 0, d, 0, 0);
        m_layout->AdjustBaseRect(m_placeholder, 0, d, 0, 0);
        for (QWidget *w : std::initializer_list<QWidget *>{m_listSummary, m_editAmount, m_editAmountFormula, m_editCode,
                                                           m_editCodeNorms, m_comboUnits, m_editBasis, m_editComment,
                                                           m_barItemFormat, m_splitHorz})
            m_layout->AdjustBaseRect(w, 0, d, 0, d);
        for (CThemedStatic *l : m_labels)
            m_layout->AdjustBaseRect(l, 0, d, 0, d);
        for (QAbstractButton *radio : m_radioDisplay->buttons())
            m_layout->AdjustBaseRect(radio, 0, d, 0, d);
    }
    // The changed base rectangles only take effect once the layout is applied to the view's
    // current rectangle again.
    m_layout->setGeometry(rect());
    m_grid->RecalcLayout();
    UpdateSplitterRange();
    update();
}

// --- keyboard ---------------------------------------------------------------

QWidget *CVelmView::FirstField() const
{
    // For a current work item, type 0, the formula field opens the fields and the cost-record list
    // closes them. In every other case the hidden code field opens them, and go() steps past it to
    // the next field that can take the focus.
    return m_nCurrentType == 0 && m_pCurrentNode ? static_cast<QWidget *>(m_editAmountFormula) : m_editCode;
}

QWidget *CVelmView::LastField() const
{
    return m_nCurrentType == 0 && m_pCurrentNode ? static_cast<QWidget *>(m_listCostRecords) : m_editComment;
}

bool CVelmView::HandleNavigationKey(QWidget *focus, QKeyEvent *event)
{
    QWidget *tree = GetTree();
    // Shift reverses both Enter and Tab.
    const bool back = event->modifiers() & Qt::ShiftModifier;
    auto go = [&](bool forward) {
        // From the tree, go() jumps into the fields. From the last field, or the first one when
        // going backwards, it returns to the tree. Anywhere else it follows the focus chain.
        QWidget *target = nullptr;
        if (focus == tree)
            target = forward ? FirstField() : LastField();
        else if ((forward && focus == LastField()) || (!forward && focus == FirstField()))
            target = tree;
        else
            target = forward ? focus->nextInFocusChain() : focus->previousInFocusChain();
        // The code fields are hidden: step over what cannot take the focus.
        for (int guard = 0; target && guard < 32 && target != tree &&
                            (!target->isVisible() || !target->isEnabled() || target->focusPolicy() == Qt::NoFocus);
             ++guard)
            target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
        if (target)
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    };
    const int key = event->key();
    // Enter in the description stays a new line. In the combo, the list or any other widget it is
    // passed on.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focus == m_editName)
            return false;
        const bool field = focus == m_editAmountFormula || focus == m_editComment || focus == m_editBasis ||
                           focus == m_editCode || focus == m_editCodeNorms || focus == tree;
        if (!field)
            return false;
        // The formula is processed before the commit, so UpdateData sees its result.
        if (focus == m_editAmountFormula)
            OnAmountFormulaDone();
        // The key is consumed even when the commit fails, and the focus stays put so that the
        // value can be corrected.
        if (UpdateData(true))
            go(!back);
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool forward = key == Qt::Key_Tab && !back;
        // Tab commits only when it leaves the group of fields: from the tree, or past either end.
        // Inside the fields it just moves the focus.
        if (focus == tree || (forward && focus == LastField()) || (!forward && focus == FirstField())) {
            if (UpdateData(true))
                go(forward);
            return true;
        }
        go(forward);
        return true;
    }
    return false;
}

bool CVelmView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = qobject_cast<QWidget *>(watched);
        // Key presses from the combo's line edit count as the combo, so the first and last field
        // checks still match it.
        if (focus == m_comboUnits->lineEdit())
            focus = m_comboUnits;
        // The grid gets its keys first, and only keys OnGridKeyDown leaves unhandled reach
        // navigation.
        if (focus && focus == GetTree() && OnGridKeyDown(key))
            return true;
        // Delete in the cost-record list deletes the work's records.
        if (watched == m_listCostRecords && key->key() == Qt::Key_Delete && m_nCurrentType == 0 &&
            RunCommand(kCmdDeleteCostRecords))
            return true;
        if (focus && HandleNavigationKey(focus, key))
            return true;
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
               (watched == m_editComment || watched == m_editCode || watched == m_editCodeNorms ||
                watched == m_editName)) {
        OnFieldKillFocus();
    } else if (event->type() == QEvent::FocusOut && watched == m_comboUnits && m_bFieldsDirty) {
        // The unit typed goes into the cache at once.
        StoreItemFields(0x04, true);
        // The unit may feed the item's formulas.
        if (m_nCurrentType == 0)
            RecalcItem();
    }
    // Focus events are never consumed, so the field still receives its own focus-out after it has
    // been stored.
    return QWidget::eventFilter(watched, event);
}
