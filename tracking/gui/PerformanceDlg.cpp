/*
 * Shows a grid of estimate rows against time periods, where the user types performance per period
 * and the values are written into the document. DoModal runs OnInitDialog, which loads the header
 * from the DOM, reads the column count and width from the profile and builds the periods, rows and
 * columns before the dialog opens. Edited cells reach StoreCellText through the model's store
 * function. Date, slider, column, width and settings changes all save the header, then rebuild the
 * periods and refit the columns. The to-acts, print and export commands close the dialog and leave
 * m_bActs, m_bPrint or m_bExport set for the caller.
 */
#include "tracking/gui/PerformanceDlg.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "docdialogs/DialogToolbar.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/controls/ChoiceRadioDlg.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/PerformanceData.h"
#include "tracking/PerformanceGridModel.h"
#include "tracking/PerformanceStringIds.h"
#include "tracking/gui/PerformanceSettingsDlg.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace {

// Widths of the fixed columns before the periods. ApplyWidth indexes this array up to
// CPerformanceGridModel::kLeading, and FitColumns adds up every entry as fixed space.
constexpr int kLeadingWidths[] = {150, 50, 45};
// Width of each of the two columns that follow the shown period columns.
constexpr int kTrailingWidth = 75;
// Upper bound for shown period columns. It is also the top of the columns spin range and of every
// clamp on m_columns.
constexpr int kMaxColumns = 50;

// The column count is kept in the profile per period kind, so kind 2 is stored under "p_period_2".
QString PeriodKey(int kind)
{
    return QStringLiteral("p_period_%1").arg(kind);
}

// Gives 12 columns for months, 8 for weeks and 7 for any other kind.
int DefaultColumns(int kind)
{
    return kind == ppkMonth ? 12 : kind == ppkWeek ? 8 : 7;
}

// The text with its "%s" and "%i" placeholders filled in order.
QString FillPlaceholders(QString text, const QStringList &values)
{
    // Each value replaces the two characters starting at the next '%'. from then skips past the
    // inserted text, so a '%' inside a value is never treated as a placeholder. For example, "%s
    // of %i" with {"Month", "12"} gives "Month of 12". Any character after '%' counts, not only s
    // or i. A '%' in the last position stops the filling, and placeholders without a value stay as
    // they are.
    int from = 0;
    for (const QString &value : values) {
        const int s = text.indexOf(QLatin1Char('%'), from);
        if (s < 0 || s + 1 >= text.size())
            break;
        text.replace(s, 2, value);
        from = s + int(value.size());
    }
    return text;
}

// The grid: its open editor can be committed from the commands.
class CPerformanceGridView : public QTreeView
{
public:
    using QTreeView::QTreeView;
    // True only while a cell editor is open, which the Delete filter and CloseEditor rely on.
    bool IsEditing() const { return state() == EditingState; }
    void CommitEditor()
    {
        // Commits and closes only an editor that is visible inside the viewport, so the cell text
        // is stored before any command runs.
        QWidget *editor = indexWidget(currentIndex());
        if (editor && editor->isVisible() && editor->parentWidget() == viewport()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    // Enter goes on to the next row, in the same period column.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The edited index is taken before the base class closes the editor. On SubmitModelCache,
        // which Enter produces, the current cell moves one row down in the same column. On the
        // last row it stays where it is.
        const QModelIndex edited = currentIndex();
        QTreeView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && edited.isValid() &&
            edited.row() + 1 < model()->rowCount())
            setCurrentIndex(model()->index(edited.row() + 1, edited.column()));
    }
};

// Returns -1 when the choice dialog is cancelled, otherwise the selected option. Option 2 is
// enabled only when recordsShown is true; StoreCellText passes the header's p_subitems flag here.
int DefaultChooser(QWidget *parent, bool recordsShown)
{
    CChoiceRadioDlg choice(parent);
    choice.SetTextId(kIdsPerformanceCategoryChoice);
    choice.EnableOption(2, recordsShown);
    choice.SetSelected(0);
    if (choice.exec() != QDialog::Accepted)
        return -1;
    return choice.GetSelected();
}

// Copies the edited values back into s only when the dialog is accepted. On cancel, s is left as
// it was and false is returned.
bool DefaultSettings(QWidget *parent, const XmlDocPtr &dom, CPerformanceDlg::Settings &s)
{
    CPerformanceSettingsDlg dialog(dom, s.subitems, s.byAmount, s.period, s.quantities, s.matMeh, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    s.subitems = dialog.m_bSubitems;
    s.byAmount = dialog.m_bByAmount;
    s.period = dialog.m_nPeriod;
    s.quantities = dialog.m_bQuantities;
    s.matMeh = dialog.m_bMatMeh;
    return true;
}

} // namespace

// The DOM is taken from doc, so a null doc leaves m_dom empty and OnInitDialog then refuses to
// run. m_chooser and m_settingsRunner start as the two dialogs above and can be replaced.
CPerformanceDlg::CPerformanceDlg(CVelmDoc *doc, const IEstimateTree *tree, std::function<QString(TreeItem)> caption,
                                 QWidget *parent)
    : QDialog(parent), m_doc(doc), m_dom(doc ? doc->GetDom() : XmlDocPtr()), m_tree(tree),
      m_caption(std::move(caption)), m_chooser(&DefaultChooser), m_settingsRunner(&DefaultSettings),
      m_today(QDate::currentDate())
{
    // Like every control named in BuildControls, the dialog's object name is its numeric id.
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsPerformanceDlg));
    setSizeGripEnabled(true);
    BuildControls();
}

CPerformanceDlg::~CPerformanceDlg()
{
    // The base class still hides the grid, which asks for icons and cells.
    m_model->SetImageProvider({});
    m_model->SetStoreFunction({});
}

void CPerformanceDlg::BuildControls()
{
    // text(n) loads the string n places after the dialog's title string id.
    auto text = [](int n) { return LoadString(kIdsPerformanceDlg + unsigned(n)); };
    auto named = [](QWidget *w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    m_captionLabel = new QLabel(this);
    named(m_captionLabel, kIdcCaption);
    m_from = new QDateEdit(this);
    named(m_from, kIdcDateFrom);
    m_to = new QDateEdit(this);
    named(m_to, kIdcDateTo);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto *fromLabel = new QLabel(text(1), this);
    named(fromLabel, 1070);
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(text(2), this);
    named(toLabel, 1071);
    toLabel->setBuddy(m_to);
    // The flag tells OnDateChanged which edit the user moved, so only that edit is corrected when
    // the range becomes inverted.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { OnDateChanged(true); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { OnDateChanged(false); });

    m_slider = new QSlider(Qt::Horizontal, this);
    named(m_slider, kIdcSlider);
    // Page step and single step are both 1, so each slider move shifts the shown window by one
    // period.
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    connect(m_slider, &QSlider::valueChanged, this, &CPerformanceDlg::OnSliderMoved);

    m_model = new CPerformanceGridModel(this);
    m_model->Attach(m_doc, m_tree, m_caption);
    // Cost-record icons first, then eight per item kind.
    m_images = std::make_unique<CImageList>(16, 16);
    m_images->AddStrip(QImage(QStringLiteral(":/velm/bitmaps/cost_records_159.png")), QColor(255, 0, 255));
    // The tree-item images come after the record strip in the list. If the record strip holds 10
    // images, tree image 3 becomes index 13. An index outside the list yields an empty QVariant,
    // so the cell shows no icon.
    const int recordImages = m_images->GetImageCount();
    m_images->AddStrip(QImage(QStringLiteral(":/velm/bitmaps/tree_items_160.png")), QColor(255, 0, 255));
    m_model->SetImageProvider([this, recordImages](bool record, int image) -> QVariant {
        const int index = record ? image : recordImages + image;
        return index >= 0 && index < m_images->GetImageCount() ? QVariant(m_images->GetIcon(index)) : QVariant();
    });
    // The model hands each edited cell's text back here instead of storing it itself.
    m_model->SetStoreFunction([this](int row, int column, const QString &t) { StoreCellText(row, column, t); });
    m_grid = new CPerformanceGridView(this);
    // The caption's mnemonic takes the user into the grid.
    m_captionLabel->setBuddy(m_grid);
    named(m_grid, kIdcGrid);
    m_grid->setRootIsDecorated(false);
    m_grid->setUniformRowHeights(true);
    m_grid->setAllColumnsShowFocus(false);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // AnyKeyPressed lets typing on a selected cell start editing at once.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setModel(m_model);
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionsMovable(false);
    // The filter lets Delete on the grid clear cells; see eventFilter.
    m_grid->installEventFilter(this);

    // Empty entries separate the toolbar groups. Command later looks up the created actions in
    // m_actions, and a click calls OnCommand with the entry's command id.
    QToolBar *toolbar =
        MakeDialogToolbar(this, kIdToolbar,
                          {{kCmdToActs, kIdToolbarRecords, kCmdNewRecord, unsigned(kCmdToActs)},
                           {},
                           {kCmdClearCells, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdClearCells)},
                           {kCmdClearRows, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdClearRows)},
                           {kCmdClearColumn, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdClearColumn)},
                           {},
                           {kCmdPrintData, kIdToolbarRecords, kCmdPrintData, unsigned(kCmdPrintData)},
                           {kCmdExportData, kIdToolbarRecords, kCmdExportData, unsigned(kCmdExportData)}},
                          m_actions, [this](int command) { OnCommand(command); });
    auto *toolbarPlace = new QWidget(this);
    named(toolbarPlace, kIdcToolbarPlace);
    auto *toolbarLayout = new QHBoxLayout(toolbarPlace);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(toolbar);

    auto *settings = new QPushButton(text(3), this);
    named(settings, kIdcSettings);
    // Not auto-default, so Enter never presses it; keyPressEvent swallows Enter as well.
    settings->setAutoDefault(false);
    connect(settings, &QPushButton::clicked, this, &CPerformanceDlg::OnSettings);

    m_columnsEdit = new QLineEdit(this);
    named(m_columnsEdit, kIdcColumns);
    m_columnsSpin = new QSpinBox(this);
    named(m_columnsSpin, kIdcColumnsSpin);
    m_widthEdit = new QLineEdit(this);
    named(m_widthEdit, kIdcWidth);
    m_widthSpin = new QSpinBox(this);
    named(m_widthSpin, kIdcWidthSpin);
    m_columnsSpin->setRange(1, kMaxColumns);
    m_widthSpin->setRange(1, 100);
    for (QLineEdit *e : {m_columnsEdit, m_widthEdit})
        e->setMaximumWidth(50);
    for (QSpinBox *s : {m_columnsSpin, m_widthSpin}) {
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        s->setMaximumWidth(18);
        // With keyboard tracking off, valueChanged fires only when the arrows are used or the spin
        // loses focus, not on each typed digit.
        s->setKeyboardTracking(false);
    }
    // A spin applies at once; a typed value when the edit is left.
    connect(m_columnsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        // Skips the update when the edit already shows this number, so the same value is not
        // applied twice.
        if (m_columnsEdit->text() == QString::number(v))
            return;
        m_columnsEdit->setText(QString::number(v));
        OnColumnsChanged();
    });
    connect(m_widthSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_widthEdit->text() == QString::number(v))
            return;
        m_widthEdit->setText(QString::number(v));
        OnWidthChanged(true);
    });
    // A typed column count is applied only when editing of the line edit finishes.
    connect(m_columnsEdit, &QLineEdit::editingFinished, this, &CPerformanceDlg::OnColumnsChanged);
    connect(m_widthEdit, &QLineEdit::editingFinished, this, [this] { OnWidthChanged(false); });
    auto *columnsLabel = new QLabel(text(4), this);
    columnsLabel->setBuddy(m_columnsEdit);
    auto *widthLabel = new QLabel(text(5), this);
    widthLabel->setBuddy(m_widthEdit);

    auto *close = new QPushButton(text(6), this);
    named(close, 1);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CPerformanceDlg::OnClose);

    auto *top = new QHBoxLayout;
    top->addWidget(m_captionLabel, 1);
    top->addWidget(fromLabel);
    top->addWidget(m_from);
    top->addWidget(toLabel);
    top->addWidget(m_to);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(toolbarPlace);
    bottom->addStretch(1);
    bottom->addWidget(settings);
    bottom->addWidget(columnsLabel);
    bottom->addWidget(m_columnsEdit);
    bottom->addWidget(m_columnsSpin);
    bottom->addWidget(widthLabel);
    bottom->addWidget(m_widthEdit);
    bottom->addWidget(m_widthSpin);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_slider);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(760, 480);
}

QAction *CPerformanceDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CPerformanceDlg::OnInitDialog()
{
    // Both the document and its DOM are needed. Returning false makes DoModal return Rejected
    // without showing anything.
    if (!m_doc || !m_dom)
        return false;
    m_header.Load(*m_dom);
    // With an unknown cycle time the user is asked first, and No cancels the dialog. Yes sets the
    // range from today to DefaultRealizationEnd(today) and saves it before anything reads the
    // dates.
    if (m_header.cycle_time_unknown) {
        if (VelmMessageBox(kIdsPerformanceNoRealization, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        m_header.cycle_time_unknown = false;
        m_header.date_from = QDateTime(m_today, QTime());
        m_header.date_to = QDateTime(DefaultRealizationEnd(m_today), QTime());
        m_header.Save(*m_dom);
    }
    CPrintSettings print;
    print.Load(*m_dom);
    // Four decimals are used only when the print settings' stored profit type is 1.
    m_fourDecimals = print.StoredProfitType() == 1;
    m_model->SetOptions(m_header.p_subitems, m_header.p_subitems_by_amount, m_header.p_period, m_fourDecimals);
    // The order matters. ShowValues displays the profile values read here. ApplyShownColumns
    // clamps against the period count, which RebuildPeriods sets, so periods must be built first.
    ReadProfile();
    ShowValues();
    RebuildPeriods();
    m_model->FillRows();
    ApplyShownColumns(m_columns);
    ApplyWidth();
    UpdateCaption();
    SelectRow(0);
    return true;
}

int CPerformanceDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

void CPerformanceDlg::ReadProfile()
{
    // A stored width outside 1..100 falls back to 70. The column count is read under the current
    // period kind's key and clamped to 1..kMaxColumns.
    m_width = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("p_col_width_"), 70);
    if (m_width < 1 || m_width > 100)
        m_width = 70;
    m_columns = GetProfileInt(QString::fromLatin1(kLocalSettings), PeriodKey(m_header.p_period),
                              DefaultColumns(m_header.p_period));
    m_columns = std::clamp(m_columns, 1, kMaxColumns);
}

void CPerformanceDlg::ShowValues()
{
    // Signals are blocked so that setting the values does not call OnDateChanged or the spin
    // handlers, which would store and rebuild everything again.
    const QSignalBlocker a(m_from), b(m_to), c(m_columnsSpin), d(m_widthSpin);
    m_from->setDate(m_header.date_from.date());
    m_to->setDate(m_header.date_to.date());
    m_columnsEdit->setText(QString::number(m_columns));
    m_widthEdit->setText(QString::number(m_width));
    m_columnsSpin->setValue(m_columns);
    m_widthSpin->setValue(m_width);
}

void CPerformanceDlg::RebuildPeriods()
{
    // Period ends come from the period kind, the header's dates and the DOM's data_file node; the
    // slider range then follows the new count.
    m_model->SetPeriodEnds(BuildPeriodEnds(m_header.p_period, m_header.date_from.date(), m_header.date_to.date(),
                                           m_dom->child("data_file")));
    UpdateSlider();
}

void CPerformanceDlg::UpdateSlider()
{
    const QSignalBlocker block(m_slider);
    // For example, 24 periods give a range of 0..24. With no periods the range is still 0..1, so
    // the slider never has an empty range.
    m_slider->setRange(0, std::max(1, m_model->GetPeriodCount()));
    m_slider->setValue(m_model->GetFirstPeriod());
}

void CPerformanceDlg::ApplyShownColumns(int count)
{
    const int periods = m_model->GetPeriodCount();
    // Keeps the count between 1 and min(kMaxColumns, periods). For example, 60 with 30 periods
    // becomes 30. With no periods the count is clamped to 0..1, and the min with periods on the
    // next line makes it 0. The first shown period is kept.
    count = std::clamp(count, periods > 0 ? 1 : 0, std::max(1, std::min(kMaxColumns, periods)));
    m_model->SetShownPeriods(m_model->GetFirstPeriod(), std::min(count, periods));
    UpdateSlider();
    ApplyWidth();
}

void CPerformanceDlg::ApplyWidth()
{
    QHeaderView *header = m_grid->header();
    // The leading columns get their fixed widths and each shown period gets m_width. The two
    // columns after the periods get kTrailingWidth.
    for (int i = 0; i < CPerformanceGridModel::kLeading; ++i)
        header->resizeSection(i, kLeadingWidths[i]);
    for (int n = 0; n < m_model->GetShownCount(); ++n)
        header->resizeSection(CPerformanceGridModel::kLeading + n, m_width);
    const int trailing = CPerformanceGridModel::kLeading + m_model->GetShownCount();
    header->resizeSection(trailing, kTrailingWidth);
    header->resizeSection(trailing + 1, kTrailingWidth);
}

QString CPerformanceDlg::GetCaptionText() const
{
    // The placeholders are filled in order with the period kind's name, the number of periods and
    // the first shown period counted from 1, so first period 0 shows as 1.
    return FillPlaceholders(LoadString(kIdsPerformanceCaption),
                            {GetResListTextByValue(kIdsPerformancePeriodKinds, m_header.p_period),
                             QString::number(m_model->GetPeriodCount()),
                             QString::number(m_model->GetFirstPeriod() + 1)});
}

void CPerformanceDlg::UpdateCaption()
{
    m_captionLabel->setText(GetCaptionText());
}

void CPerformanceDlg::SelectRow(int row)
{
    // With no rows nothing is selected. Otherwise the row is clamped into range, so SelectRow(0)
    // and SelectRow(rows.back()) are always valid.
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    m_grid->selectionModel()->clearSelection();
    const QModelIndex current = m_grid->currentIndex();
    // Keeps the current column, so moving to another row does not jump back to the first column.
    const int column = current.isValid() ? current.column() : 0;
    const QModelIndex index = m_model->index(row, column);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void CPerformanceDlg::CloseEditor()
{
    // The cast holds because BuildControls creates m_grid as a CPerformanceGridView.
    auto *grid = static_cast<CPerformanceGridView *>(m_grid);
    if (grid->IsEditing())
        grid->CommitEditor();
}

int CPerformanceDlg::ColumnCountValue() const
{
    // A value of zero or below becomes 1, and the result is capped by kMaxColumns and by the
    // period count. For example, 80 with 30 periods gives min(80, 50) = 50, then min(50, 30) = 30.
    // With no periods the result is 1.
    const int value = int(ParseNumber(m_columnsEdit->text()));
    int count = value <= 0 ? 1 : std::min(value, kMaxColumns);
    return std::min(count, std::max(1, m_model->GetPeriodCount()));
}

bool CPerformanceDlg::StoreValues()
{
    // The normalized count is written back to the edit even when the width check below fails.
    m_columns = ColumnCountValue();
    m_columnsEdit->setText(QString::number(m_columns));
    bool ok = false;
    const int width = m_widthEdit->text().trimmed().toInt(&ok);
    // Unlike OnWidthChanged, an invalid width is rejected here, not clamped. The message gets "1"
    // and "100" as its range, focus goes back to the width edit, and the dates are not saved.
    if (!ok || width < 1 || width > 100) {
        VelmMessageBox(
            FillPlaceholders(LoadString(kIdsPerformanceDlg + 7), {QStringLiteral("1"), QStringLiteral("100")}),
            MB_OK | MB_ICONWARNING);
        m_widthEdit->setFocus();
        return false;
    }
    m_width = width;
    // The dates are saved at midnight, and the header goes into the DOM on every successful call.
    m_header.date_from = QDateTime(m_from->date(), QTime());
    m_header.date_to = QDateTime(m_to->date(), QTime());
    m_header.Save(*m_dom);
    return true;
}

void CPerformanceDlg::StoreCellText(int row, int column, const QString &typed)
{
    // Text typed into a fixed column, into a column without a date range or into a non-editable
    // row is dropped.
    const int period = m_model->PeriodOfColumn(column);
    int from = 0, to = 0, end = 0;
    if (period < 0 || !m_model->ColumnRange(column, from, to, end))
        return;
    const int kind = m_model->GetRowKind(row);
    if (!m_model->IsRowEditable(row))
        return;
    QString text = typed;
    // Trailing spaces are removed first so a closing '%' can be found. For example, "15% " becomes
    // "15%", then "15", with percentage set even when the header expects quantities.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    bool percentage = m_header.p_enter_percentage;
    if (text.endsWith(QLatin1Char('%'))) {
        while (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        percentage = true;
    }
    const double value = ParseNumber(text);
    // The labour and machinery bits are added only when the header's p_apply_on_mat_meh option is
    // on.
    const int matMeh = m_header.p_apply_on_mat_meh ? kCellLabourMachinery | kCellKindLabour | kCellKindMachinery : 0;
    const int pct = percentage ? kCellPercentage : 0;
    // Plain rows and record rows are written straight to their node. Only kind 0 also takes the
    // labour and machinery bits.
    if (kind == 0 || kind == CPerformanceGridModel::kRecordRow) {
        SetCellValue(m_model->GetRowNode(row), value, end, from, to, kCellInteractive | pct | (kind == 0 ? matMeh : 0));
    } else if (kind == 1) {
        // Tree-item rows ask how to spread the value: 0 adds no extra flag, 1 is proportional and
        // 2 goes to the records. A cancelled chooser or a missing one stores nothing.
        const int option = m_chooser ? m_chooser(this, m_header.p_subitems) : -1;
        if (option < 0 || option > 2)
            return;
        const int flags = option == 1 ? kCellProportional : option == 2 ? kCellToRecords : 0;
        ApplyToTreeItem(*m_tree, m_model->GetRowTreeItem(row), *m_doc, value, end, from, to, flags | pct | matMeh);
    }
    m_model->RefreshColumn(column, true);
}

// Returns -1 when no period column is shown, so the clear commands then do nothing.
int CPerformanceDlg::CurrentColumn() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid() && m_model->PeriodOfColumn(current.column()) >= 0)
        return current.column();
    // On a fixed column the commands take the first shown period.
    return m_model->GetShownCount() > 0 ? CPerformanceGridModel::kLeading : -1;
}

void CPerformanceDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdClearCells:
        OnClearCells();
        break;
    case kCmdClearRows:
        OnClearRows();
        break;
    case kCmdClearColumn:
        OnClearColumn();
        break;
    case kCmdToActs:
        // These commands close the dialog only after the open editor is committed and StoreValues
        // succeeds. A rejected width keeps the dialog open with no flag set.
        CloseEditor();
        if (StoreValues()) {
            m_bActs = true;
            accept();
        }
        break;
    case kCmdPrintData:
    case kCmdExportData:
        CloseEditor();
        if (StoreValues()) {
            (command == kCmdPrintData ? m_bPrint : m_bExport) = true;
            accept();
        }
        break;
    default:
        break;
    }
}

// The rows are sorted so that the highest selected row is selected again after clearing. The
// question asked depends on whether one row or several are selected, and only the current column's
// period range is cleared in each row.
void CPerformanceDlg::OnClearCells()
{
    CloseEditor();
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    const unsigned question = rows.size() == 1 ? kIdsPerformanceDeleteOne : kIdsPerformanceDeleteSeveral;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int column = CurrentColumn();
    int from = 0, to = 0, end = 0;
    if (column < 0 || !m_model->ColumnRange(column, from, to, end))
        return;
    for (int row : rows)
        ClearPerformancePeriod(m_model->GetRowNode(row), from, to);
    m_model->RefreshColumn(column, true);
    SelectRow(rows.back());
}

// Clears the current column's period range in every row, whatever is selected.
void CPerformanceDlg::OnClearColumn()
{
    CloseEditor();
    if (m_model->rowCount() == 0)
        return;
    if (VelmMessageBox(kIdsPerformanceClearColumn, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int column = CurrentColumn();
    int from = 0, to = 0, end = 0;
    if (column < 0 || !m_model->ColumnRange(column, from, to, end))
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        ClearPerformancePeriod(m_model->GetRowNode(row), from, to);
    m_model->RefreshColumn(column, true);
}

// Clears the selected rows across all periods, then refreshes every column (-1). The question is
// asked whenever the grid has rows, even with nothing selected.
void CPerformanceDlg::OnClearRows()
{
    CloseEditor();
    if (m_model->rowCount() == 0)
        return;
    if (VelmMessageBox(kIdsPerformanceClearRow, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        ClearPerformanceRow(m_model->GetRowNode(index.row()));
    m_model->RefreshColumn(-1, true);
}

// The header is stored first, so cancelling the settings still keeps the edited dates. The
// dialog's quantities flag is the inverse of p_enter_percentage.
void CPerformanceDlg::OnSettings()
{
    CloseEditor();
    if (!StoreValues() || !m_settingsRunner)
        return;
    Settings s{m_header.p_period, m_header.p_subitems, m_header.p_subitems_by_amount, !m_header.p_enter_percentage,
               m_header.p_apply_on_mat_meh};
    if (!m_settingsRunner(this, m_dom, s))
        return;
    // The column count is saved under the old period kind before the kind changes, then read back
    // for the new kind.
    WriteProfileInt(QString::fromLatin1(kLocalSettings), PeriodKey(m_header.p_period), m_columns);
    const bool subitemsChanged = s.subitems != m_header.p_subitems;
    const bool averageChanged = s.byAmount != m_header.p_subitems_by_amount;
    m_header.p_period = std::clamp(s.period, 0, 3);
    m_header.p_subitems = s.subitems;
    m_header.p_subitems_by_amount = s.byAmount;
    m_header.p_enter_percentage = !s.quantities;
    m_header.p_apply_on_mat_meh = s.matMeh;
    m_header.Save(*m_dom);
    m_columns = std::clamp(GetProfileInt(QString::fromLatin1(kLocalSettings), PeriodKey(m_header.p_period),
                                         DefaultColumns(m_header.p_period)),
                           1, kMaxColumns);
    m_model->SetOptions(m_header.p_subitems, m_header.p_subitems_by_amount, m_header.p_period, m_fourDecimals);
    // The first period is reset to 0 before rebuilding, because the old position may be beyond the
    // new period count.
    m_model->SetShownPeriods(0, m_model->GetShownCount());
    RebuildPeriods();
    // Rows are refilled only when the subitem setting changed, and all columns are refreshed only
    // when the averaging changed.
    if (subitemsChanged)
        m_model->FillRows();
    if (averageChanged)
        m_model->RefreshColumn(-1, true);
    ApplyShownColumns(m_columns);
    ShowValues();
    UpdateCaption();
    // Forced fitting replaces the column count just read from the profile with what fits the
    // grid's width.
    FitColumns(true);
}

void CPerformanceDlg::OnClose()
{
    CloseEditor();
    // A rejected width keeps the dialog open. Otherwise the column count is saved under the
    // current period kind, together with the width.
    if (!StoreValues())
        return;
    WriteProfileInt(QString::fromLatin1(kLocalSettings), PeriodKey(m_header.p_period), m_columns);
    WriteProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("p_col_width_"), m_width);
    accept();
}

void CPerformanceDlg::OnSliderMoved(int position)
{
    const int periods = m_model->GetPeriodCount();
    // The window is kept inside the periods. For example, with 24 periods, 8 shown and position
    // 20, first becomes min(20, 16) = 16.
    const int first = std::max(0, std::min(position, periods - m_model->GetShownCount()));
    if (first == m_model->GetFirstPeriod())
        return;
    m_model->SetShownPeriods(first, m_model->GetShownCount());
    UpdateCaption();
}

void CPerformanceDlg::OnColumnsChanged()
{
    // StoreValues normalizes m_columns, which then sets the shown columns. The spin is updated
    // with its signals blocked so its handler does not run again.
    if (!StoreValues())
        return;
    ApplyShownColumns(m_columns);
    {
        const QSignalBlocker block(m_columnsSpin);
        m_columnsSpin->setValue(m_columns);
    }
    UpdateCaption();
}

void CPerformanceDlg::OnWidthChanged(bool fromSpin)
{
    bool ok = false;
    // A width that does not parse is ignored, and one out of range is clamped, so 150 becomes 100.
    // Only spin changes refit the column count; a typed width only resizes the columns.
    const int width = m_widthEdit->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    m_width = std::clamp(width, 1, 100);
    ApplyWidth();
    if (fromSpin)
        FitColumns(false);
}

void CPerformanceDlg::OnDateChanged(bool from)
{
    if (!m_dom)
        return;
    // When the range becomes inverted, the edit the user moved is set to the other one's date. For
    // example, moving from past to makes from equal to to. Signals are blocked so this does not
    // call OnDateChanged again.
    if (m_to->date() < m_from->date()) {
        QDateEdit *changed = from ? m_from : m_to;
        const QSignalBlocker block(changed);
        changed->setDate(from ? m_to->date() : m_from->date());
    }
    if (!StoreValues())
        return;
    // The first period is reset before the periods are rebuilt for the new range.
    m_model->SetShownPeriods(0, m_model->GetShownCount());
    RebuildPeriods();
    ApplyShownColumns(m_columns);
    FitColumns(false);
    UpdateCaption();
}

void CPerformanceDlg::FitColumns(bool forced)
{
    if (!m_dom)
        return;
    // fixed is the leading widths plus two trailing columns: 150 + 50 + 45 + 150 = 395.
    int fixed = 0;
    for (int w : kLeadingWidths)
        fixed += w;
    fixed += 2 * kTrailingWidth;
    const int scrollBar = m_grid->verticalScrollBar()->sizeHint().width();
    // space counts the scroll bar's width even when it is visible, and one scroll bar width is
    // then taken off. For example, with a space of 900, a scroll bar of 17 and a width of 70, (900
    // - 395 - 17) / 70 = 6 columns.
    const int space = m_grid->viewport()->width() + (m_grid->verticalScrollBar()->isVisible() ? scrollBar : 0);
    int count = (space - fixed - scrollBar) / std::max(1, m_width);
    count = std::clamp(count, 1, std::max(1, m_model->GetPeriodCount()));
    // Unforced fitting changes nothing when the count that fits is already shown.
    if (!forced && count == m_model->GetShownCount())
        return;
    m_columns = count;
    ApplyShownColumns(count);
    ShowValues();
    UpdateCaption();
}

void CPerformanceDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Columns are fitted only once the model exists and has more than five columns.
    if (m_model && m_model->columnCount() > 5)
        FitColumns(false);
}

void CPerformanceDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the grid's editing, not to the dialog's close button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool CPerformanceDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the grid clears the selected cells only while no editor is open. During editing,
    // the key goes to the editor.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        !static_cast<CPerformanceGridView *>(m_grid)->IsEditing()) {
        OnClearCells();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
