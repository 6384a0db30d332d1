/*
 * Builds a property page that runs cost reports and shows their results as a tree expanded on
 * demand. The user picks a report type and sets filters for object, partner, period and options.
 * OnRun creates the report, has it Prepare and Expand into m_data, then rebuilds the tree's
 * columns and top rows from m_data. Each later expansion asks the report to Expand that row before
 * its children are added. m_records maps each tree item to a record holding its report row and
 * colour, and the toolbar's Details and Colour actions use the record of the selected item. Print
 * and Export hand the report data and the period text to the frame services.
 */
#include "actualcost/gui/DeFactoReportsDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoReport.h"
#include "actualcost/gui/ColumnTreeCtrl.h"
#include "actualcost/gui/DeFactoPartnersDlg.h"
#include "actualcost/gui/DeFactoReportsIds.h"
#include "actualcost/gui/DeFactoServices.h"
#include "core/Dates.h"
#include "platform/AppServices.h"
#include "platform/StringTable.h"
#include "print/PrintRequest.h"
#include "records/PrintSettings.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/AutoCompleteCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Reads a 0x00BBGGRR value: 0x123456 gives red 0x56, green 0x34, blue 0x12.
QColor ColourOf(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// Inverse of ColourOf; alpha is dropped.
quint32 ColorRefOf(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

// A 16x16 icon filled with one colour, used for the popup entries.
QIcon Swatch(quint32 colorRef)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(ColourOf(colorRef));
    return QIcon(pixmap);
}

// Text colours the popup offers besides the default and the custom one.
constexpr quint32 kSwatches[] = {0x0000FF, 0x0080FF, 0x008000, 0x808000, 0xFF0000, 0x800080, 0x808080, 0x000080};

} // namespace

CDeFactoReportsDlg::CDeFactoReportsDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsReportsPage), parent), m_data(std::make_unique<CDeFactoReportData>())
{
    setObjectName(QString::number(kDialogId));
    // Sets a control id as the widget's object name.
    const auto named = [](QWidget *widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };

    auto *listLabel = new QLabel(LoadString(kIdsReportsPage + 1), this);
    m_reportList = new QComboBox(this);
    named(m_reportList, kIdcReportList);
    listLabel->setBuddy(m_reportList);
    m_description = new QLabel(QStringLiteral(" "), this);
    named(m_description, kIdcDescription);
    m_description->setWordWrap(true);

    auto *objectLabel = new QLabel(LoadString(kIdsReportsPage + 2), this);
    m_objectCombo = new CAutoCompleteCombo(this);
    named(m_objectCombo, kIdcObject);
    objectLabel->setBuddy(m_objectCombo);
    auto *objectFilter = new QPushButton(LoadString(kIdsReportsPage + 3), this);
    named(objectFilter, kIdcObjectFilter);
    objectFilter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    objectFilter->setAutoDefault(false);
    auto *partnerLabel = new QLabel(LoadString(kIdsReportsPage + 4), this);
    m_partnerCombo = new CAutoCompleteCombo(this);
    named(m_partnerCombo, kIdcPartner);
    partnerLabel->setBuddy(m_partnerCombo);
    auto *partners = new QPushButton(LoadString(kIdsReportsPage + 5), this);
    named(partners, kIdcPartners);
    partners->setAutoDefault(false);

    m_period = new QCheckBox(LoadString(kIdsReportsPage + 6), this);
    named(m_period, kIdcPeriod);
    m_dateFrom = new QDateEdit(QDate::currentDate(), this);
    named(m_dateFrom, kIdcDateFrom);
    m_dateFrom->setCalendarPopup(true);
    m_dateTo = new QDateEdit(QDate::currentDate(), this);
    named(m_dateTo, kIdcDateTo);
    m_dateTo->setCalendarPopup(true);
    m_split = new QCheckBox(LoadString(kIdsReportsPage + 7), this);
    named(m_split, kIdcSplitByMonths);
    m_short = new QCheckBox(LoadString(kIdsReportsPage + 8), this);
    named(m_short, kIdcShortReport);
    m_workPerformance = new QCheckBox(LoadString(kIdsReportsPage + 9), this);
    named(m_workPerformance, kIdcWorkPerformance);
    auto *run = new QPushButton(LoadString(kIdsReportsPage + 10), this);
    named(run, kIdcRun);
    run->setAutoDefault(false);

    m_toolbar = new QToolBar(this);
    named(m_toolbar, kIdcToolbar);
    m_toolbar->setIconSize(QSize(16, 15));
    // Adds a toolbar action named command<id>, which GetAction later finds by that name. Tooltips
    // are cut to 80 characters.
    const auto add = [this](int command, QStyle::StandardPixmap icon, unsigned tooltip, void (CDeFactoReportsDlg::*slot)()) {
        QAction *action = m_toolbar->addAction(style()->standardIcon(icon), QString(), this, slot);
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setToolTip(LoadString(tooltip).left(80));
        return action;
    };
    // The print tooltip uses the command id as its string id.
    add(kCmdPrint, QStyle::SP_FileDialogDetailedView, unsigned(kCmdPrint), &CDeFactoReportsDlg::OnPrint);
    add(kCmdExport, QStyle::SP_DialogSaveButton, kIdsReportsExportTip, &CDeFactoReportsDlg::OnExport);
    m_toolbar->addSeparator();
    add(kCmdDetails, QStyle::SP_FileDialogInfoView, kIdsReportsDetailsTip, &CDeFactoReportsDlg::OnDetails);
    m_toolbar->addSeparator();
    add(kCmdColour, QStyle::SP_DesktopIcon, kIdsReportsColourTip, &CDeFactoReportsDlg::OnColour);

    auto *frame = new QGroupBox(LoadString(kIdsReportsPage + 11), this);
    named(frame, kIdcFrame);
    m_tree = new CColumnTreeCtrl(frame);
    named(m_tree, kIdcTree);
    // The row icons by image index: object, item, -, section, materials,
    // labour, machinery, other, linked documents, -, line, -.
    const QStyle::StandardPixmap images[] = {
        QStyle::SP_DirIcon,          QStyle::SP_FileIcon,         QStyle::SP_FileIcon,
        QStyle::SP_DirOpenIcon,      QStyle::SP_DriveHDIcon,      QStyle::SP_ComputerIcon,
        QStyle::SP_DriveFDIcon,      QStyle::SP_DriveNetIcon,     QStyle::SP_FileLinkIcon,
        QStyle::SP_FileLinkIcon,     QStyle::SP_FileDialogListView, QStyle::SP_FileIcon};
    // The order of m_images is the image index that FillTree looks up for each row.
    for (QStyle::StandardPixmap image : images)
        m_images.push_back(style()->standardIcon(image));

    auto *grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_reportList, 0, 1, 1, 2);
    grid->addWidget(m_description, 1, 1, 1, 2);
    grid->addWidget(objectLabel, 2, 0);
    grid->addWidget(m_objectCombo, 2, 1);
    grid->addWidget(objectFilter, 2, 2);
    grid->addWidget(partnerLabel, 3, 0);
    grid->addWidget(m_partnerCombo, 3, 1);
    grid->addWidget(partners, 3, 2);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_dateFrom);
    dates->addWidget(m_dateTo);
    dates->addWidget(m_split, 1);
    grid->addWidget(m_period, 4, 0);
    grid->addLayout(dates, 4, 1, 1, 2);
    auto *options = new QHBoxLayout;
    options->addWidget(m_short);
    options->addWidget(m_workPerformance);
    options->addStretch(1);
    options->addWidget(run);
    grid->addLayout(options, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->addWidget(m_toolbar);
    inFrame->addWidget(m_tree, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(frame, 1);

    connect(run, &QPushButton::clicked, this, &CDeFactoReportsDlg::OnRun);
    connect(m_reportList, &QComboBox::currentIndexChanged, this, [this](int) { OnReportChosen(); });
    connect(m_period, &QCheckBox::clicked, this, [this](bool) { OnPeriodCheck(); });
    connect(objectFilter, &QPushButton::clicked, this, &CDeFactoReportsDlg::OnObjectFilter);
    connect(partners, &QPushButton::clicked, this, &CDeFactoReportsDlg::OnPartners);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CDeFactoReportsDlg::OnItemExpanding);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateToolbar(); });

    // The combos, currency grouping, date enabling and toolbar state are set up before the report
    // list is filled.
    FillPartnerCombo(m_partnerCombo, 0, true);
    FillObjectCombo(m_objectCombo, 0, false, true, true);
    SetCurrencyGroupingFromSettings();
    OnPeriodCheck();
    UpdateToolbar();

    // The list is sorted by name; each entry keeps its report's type id.
    QSignalBlocker quiet(m_reportList);
    // The blocker above lasts to the end of the constructor, so neither inserting entries nor
    // clearing the selection calls OnReportChosen.
    for (const DeFactoReportEntry &entry : DeFactoReportTypes()) {
        // Each report type is created only to read its name.
        const std::unique_ptr<CDeFactoReport> report = entry.create(nullptr);
        const QString name = report->GetName();
        int at = 0;
        // Insertion in locale order: a name goes before the first entry it does not sort after.
        while (at < m_reportList->count() && m_reportList->itemText(at).localeAwareCompare(name) < 0)
            ++at;
        m_reportList->insertItem(at, name, entry.type);
    }
    // No report is chosen at first, so CreateReport returns null until the user picks one.
    m_reportList->setCurrentIndex(-1);
}

CDeFactoReportsDlg::~CDeFactoReportsDlg()
{
    ClearRecords();
}

void CDeFactoReportsDlg::SetCurrencyGroupingFromSettings()
{
    // GetActiveXml is read only when there is an active document; without one the settings load
    // from an empty node.
    const XmlDocPtr active = AppServices().GetActiveDocument() ? GetActiveXml() : XmlDocPtr();
    CPrintSettings settings;
    settings.Load(active ? pugi::xml_node(*active) : pugi::xml_node());
    m_currencyGrouping = settings.opt_currency_grouping;
}

// Finds an action by the command<id> name it was given when added.
QAction *CDeFactoReportsDlg::GetAction(int command) const
{
    return m_toolbar->findChild<QAction *>(QStringLiteral("command%1").arg(command));
}

const CDeFactoReportItemRecord *CDeFactoReportsDlg::GetRecord(QTreeWidgetItem *item) const
{
    const auto it = m_records.find(item);
    return it == m_records.end() ? nullptr : it->second.get();
}

// Null when nothing is current or when the current item is a placeholder without a record.
CDeFactoReportItemRecord *CDeFactoReportsDlg::SelectedRecord() const
{
    const auto it = m_records.find(m_tree->currentItem());
    return it == m_records.end() ? nullptr : it->second.get();
}

// Returns a fresh report of the selected type on each call, or null when none is selected. Callers
// that only query filters drop it at once.
std::unique_ptr<CDeFactoReport> CDeFactoReportsDlg::CreateReport() const
{
    if (m_reportList->currentIndex() < 0)
        return nullptr;
    return CreateDeFactoReport(m_reportList->currentData().toInt());
}

// Enables each filter control according to what the report supports; splitting by months also
// needs the period box.
void CDeFactoReportsDlg::OnReportChosen()
{
    const std::unique_ptr<CDeFactoReport> report = CreateReport();
    if (!report)
        return;
    m_description->setText(report->GetDescription());
    m_partnerCombo->setEnabled(report->SupportsFilter(drfPartner));
    m_workPerformance->setEnabled(report->SupportsFilter(drfWorkPerformance));
    m_split->setEnabled(m_period->isChecked() && report->SupportsFilter(drfSplitByMonths));
}

// With the period off, the dates and the split are disabled. With it on and no report chosen, the
// split stays enabled.
void CDeFactoReportsDlg::OnPeriodCheck()
{
    const bool on = m_period->isChecked();
    m_dateFrom->setEnabled(on);
    m_dateTo->setEnabled(on);
    if (!on) {
        m_split->setEnabled(false);
        return;
    }
    const std::unique_ptr<CDeFactoReport> report = CreateReport();
    m_split->setEnabled(!report || report->SupportsFilter(drfSplitByMonths));
}

void CDeFactoReportsDlg::OnObjectFilter()
{
    ShowObjectFilter(m_objectCombo);
}

void CDeFactoReportsDlg::OnPartners()
{
    const int chosen = ComboChosenData(m_partnerCombo);
    CDeFactoPartnersDlg dialog(this);
    RunDeFactoDialog(dialog);
    FillPartnerCombo(m_partnerCombo, chosen, true);
}

// Without a period the range runs from day 0 to 65535 and splitting is off, so an unchecked period
// with split checked still sends splitByMonths 0.
CDeFactoReportParams CDeFactoReportsDlg::GetParams() const
{
    CDeFactoReportParams params;
    const bool period = m_period->isChecked();
    params.dateFrom = period ? DayNumber(m_dateFrom->date()) : 0;
    params.dateTo = period ? DayNumber(m_dateTo->date()) : 65535;
    params.splitByMonths = period && m_split->isChecked() ? 1 : 0;
    // Passed as they stand, also where the report does not use them.
    params.objectId = ComboChosenData(m_objectCombo);
    params.partnerId = ComboChosenData(m_partnerCombo);
    params.reserved1 = 0;
    params.reserved2 = 65535;
    params.shortReport = m_short->isChecked() ? 1 : 0;
    params.workPerformance = m_workPerformance->isChecked() ? 1 : 0;
    return params;
}

// Empty without a period; otherwise the period caption followed by from - to in the profile's date
// format.
QString CDeFactoReportsDlg::GetFilterText() const
{
    if (!m_period->isChecked())
        return QString();
    return LoadString(kIdsReportsPeriodFilter) + FormatDate(QDateTime(m_dateFrom->date(), QTime()), dsFromProfile) +
           QStringLiteral(" - ") + FormatDate(QDateTime(m_dateTo->date(), QTime()), dsFromProfile);
}

void CDeFactoReportsDlg::ClearRecords()
{
    m_records.clear();
}

// The old report is released before the new one is made, so after a run with no report chosen
// m_report stays null.
void CDeFactoReportsDlg::OnRun()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_report.reset();
    m_report = CreateReport();
    if (!m_report) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    const CDeFactoReportParams params = GetParams();
    // Prepare gets m_data and the params, and Expand runs on the root row before the tree reads
    // m_data.
    m_report->Prepare(m_data.get(), &params);
    m_report->SetCurrencyGrouping(m_currencyGrouping);
    m_report->Expand(&m_data->root);

    // Records are cleared before the items they point to, and the old columns are removed so the
    // new report's columns replace them.
    ClearRecords();
    m_tree->clear();
    m_tree->DeleteAllColumns();
    for (const CDeFactoReportColumn &column : m_data->columns)
        m_tree->InsertColumn(column.caption, column.alignment, column.width, column.displayFlags);
    FillTree(nullptr, &m_data->root);
    // The definitions' widths are a minimum: the sums of a large object
    // need more. Hidden columns (width 0) stay hidden.
    for (int column = 1; column < m_tree->GetColumnCount(); ++column)
        if (const int width = m_tree->columnWidth(column); width > 0) {
            // A column defined at 80 whose contents need 120 becomes 120; one whose contents need
            // 50 stays at 80. Column 0 keeps its defined width.
            m_tree->resizeColumnToContents(column);
            m_tree->setColumnWidth(column, std::max(width, m_tree->columnWidth(column)));
        }
    UpdateToolbar();
    QGuiApplication::restoreOverrideCursor();
}

// Puts the record's colour on every column, or clears the foreground role so the default colour
// shows again.
void CDeFactoReportsDlg::ApplyColour(QTreeWidgetItem *item, const CDeFactoReportItemRecord &record)
{
    for (int column = 0; column < m_tree->GetColumnCount(); ++column) {
        if (record.colourSet)
            item->setForeground(column, ColourOf(record.textColour));
        else
            item->setData(column, Qt::ForegroundRole, QVariant());
    }
}

// Adds one tree item per child of parentRow under parentItem, which is null for the top level.
// Nothing happens with no columns, no row or no children.
void CDeFactoReportsDlg::FillTree(QTreeWidgetItem *parentItem, CDeFactoReportRow *parentRow)
{
    if (m_data->columns.empty() || !parentRow || parentRow->children.empty())
        return;
    for (const auto &child : parentRow->children) {
        CDeFactoReportRow *row = child.get();
        // An image index outside m_images gives an empty icon.
        const QIcon icon = row->image >= 0 && size_t(row->image) < m_images.size() ? m_images[size_t(row->image)]
                                                                                    : QIcon();
        QTreeWidgetItem *item = m_tree->InsertItem(parentItem, row->Text(0), icon);
        auto record = std::make_unique<CDeFactoReportItemRecord>();
        record->row = row;
        if (row->colour != kDeFactoDefaultColour) {
            record->colourSet = 1;
            record->textColour = row->colour;
        }
        // The column 0 text went in with the item; texts for columns above 0 fill in the rest.
        for (const auto &[column, text] : row->texts)
            if (column > 0)
                m_tree->SetItemText(item, column, text);
        ApplyColour(item, *record);
        m_records[item] = std::move(record);
        // A non-leaf row gets a placeholder child without a record. It shows the expander and
        // marks the item as not yet expanded.
        if (!row->leaf)
            new QTreeWidgetItem(item, QStringList{LoadString(kIdsReportsWait)});
    }
}

void CDeFactoReportsDlg::OnItemExpanding(QTreeWidgetItem *item)
{
    // A first child that has a record means the real children are already there, so nothing is
    // done.
    if (!item || item->childCount() == 0 || GetRecord(item->child(0)))
        return;
    QTreeWidgetItem *placeholder = item->child(0);
    const CDeFactoReportItemRecord *record = GetRecord(item);
    if (m_report && record && record->row) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_report->Expand(record->row);
        FillTree(item, record->row);
        QGuiApplication::restoreOverrideCursor();
    }
    // The placeholder is deleted even when there is no report or record, which leaves the item
    // with no children. New children were appended after it, so deleting it keeps them.
    delete placeholder;
}

void CDeFactoReportsDlg::UpdateToolbar()
{
    // Print and export stay enabled even before a run. Details and colour need a report, a
    // selected row and the report's consent for that row.
    GetAction(kCmdPrint)->setEnabled(true);
    GetAction(kCmdExport)->setEnabled(true);
    const CDeFactoReportItemRecord *record = SelectedRecord();
    CDeFactoReportRow *row = record ? record->row : nullptr;
    GetAction(kCmdDetails)->setEnabled(m_report && row && m_report->CanShowDetails(row));
    GetAction(kCmdColour)->setEnabled(m_report && row && m_report->CanChangeColor(row));
}

CPrintRequest CDeFactoReportsDlg::PrintRequest() const
{
    // Starts from the active request for this report kind and adds the report data and the period
    // text.
    CPrintRequest request = ActivePrintRequest(pkActualCostReport);
    request.treeReport = m_data;
    request.filterText = GetFilterText();
    return request;
}

void CDeFactoReportsDlg::OnPrint()
{
    FrameServices().PrintReportView(PrintRequest(), nullptr, 0);
}

void CDeFactoReportsDlg::OnExport()
{
    FrameServices().ExportReportHtml(PrintRequest(), nullptr, 0);
}

void CDeFactoReportsDlg::OnDetails()
{
    const CDeFactoReportItemRecord *record = SelectedRecord();
    if (!m_report || !record || !record->row)
        return;
    m_report->ShowDetails(record->row);
}

void CDeFactoReportsDlg::OnColour()
{
    const CDeFactoReportItemRecord *record = SelectedRecord();
    if (!record || !record->row)
        return;
    // Only one popup exists at a time: the previous one is deleted later, and the new one deletes
    // itself when closed.
    if (m_popup)
        m_popup->deleteLater();
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("colourPopup"));
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    const auto choose = [this](quint32 colour) { OnColourChosen(colour); };
    QAction *standard = m_popup->addAction(LoadString(kIdsDefaultTextColour));
    standard->setObjectName(QStringLiteral("defaultColour"));
    standard->setCheckable(true);
    // The default entry is checked when the row has the default colour.
    standard->setChecked(record->row->colour == kDeFactoDefaultColour);
    connect(standard, &QAction::triggered, this, [choose] { choose(kDeFactoDefaultColour); });
    for (quint32 colour : kSwatches) {
        QAction *swatch = m_popup->addAction(Swatch(colour), QString());
        swatch->setObjectName(QStringLiteral("colour%1").arg(colour));
        connect(swatch, &QAction::triggered, this, [choose, colour] { choose(colour); });
    }
    QAction *custom = m_popup->addAction(LoadString(kIdsCustomTextColour));
    custom->setObjectName(QStringLiteral("customColour"));
    // The row's colour when the popup opens seeds the custom dialog, or black when the row has the
    // default colour. A cancelled dialog gives an invalid colour and nothing changes.
    const quint32 current = record->row->colour;
    connect(custom, &QAction::triggered, this, [this, choose, current] {
        const QColor colour = QColorDialog::getColor(
            current == kDeFactoDefaultColour ? QColor(Qt::black) : ColourOf(current), this);
        if (colour.isValid())
            choose(ColorRefOf(colour));
    });
    // Opens under the toolbar's bottom-left corner.
    m_popup->popup(m_toolbar->mapToGlobal(m_toolbar->rect().bottomLeft()));
}

// Returns 0 only when there is no report or no selected row, and 1 otherwise, whether or not the
// colour was stored.
int CDeFactoReportsDlg::OnColourChosen(quint32 colour)
{
    CDeFactoReportItemRecord *record = SelectedRecord();
    if (!m_report || !record || !record->row)
        return 0;
    // The procedure gets the report type, the row's kind and id, and the colour as qint32.
    CDfRows none;
    // The stored colour stays on screen unless the new one was stored.
    if (!DfCallProcedure(DeFactoConnection(), QStringLiteral("spSetVisualize_Highlight"),
                         {m_report->GetType(), record->row->kind, record->row->id, qint32(colour)}, none)) {
        DfShowFailure(DfFailure::Connect);
        return 1;
    }
    record->row->colour = colour;
    record->textColour = colour;
    // The default colour clears colourSet, so ApplyColour removes the foreground instead of
    // painting it.
    record->colourSet = colour != kDeFactoDefaultColour ? 1 : 0;
    ApplyColour(m_tree->currentItem(), *record);
    return 1;
}
