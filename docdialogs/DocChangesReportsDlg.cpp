/*
 * The construction change acts dialog. On the left is a tree of the doc_changes_report elements
 * under data_file/doc_changes_reports; on the right are the selected act's three dates and its
 * signature list. Each listed act has a DocChangesReportItem record owned by m_records, whose
 * address is the tree row's item data, and m_pLoaded is the record the right pane shows. Before
 * the selection moves, a command runs or the dialog closes, EndEdits finishes running edits and
 * StoreFields writes the dates back as day numbers. m_bLoading keeps the pickers' change signals
 * from storing while a record is loaded, and print and export close the dialog with a flag the
 * command handler returns.
 */
#include "docdialogs/DocChangesReportsDlg.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/XmlHelpers.h"
#include "docdialogs/ChangeActsIds.h"
#include "docdialogs/DialogToolbar.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "records/Signatures.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/SignatureListCtrl.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Offset 0 is the caption, 1 the group, 2 to 4 the date labels, 5 the signatures label and 6 the
// close button.
QString Text(unsigned offset)
{
    return LoadString(kIdsChangeActsDlg + offset);
}

// Year, month and day without leading zeros: 2009.3.5.
QString DateText(const QDate &date)
{
    return QStringLiteral("%1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day());
}

// A missing day number reads as today.
QDate StoredDate(pugi::xml_node act, const char *name)
{
    // The attribute holds a day number, which DateFromDayNumber turns back into a date.
    const pugi::xml_attribute attribute = act.attribute(name);
    return attribute ? DateFromDayNumber(attribute.as_int()) : QDate::currentDate();
}

QDateEdit *MakeDatePicker(QWidget *parent, int id)
{
    // The picker starts at today and shows zero-padded fields, unlike the tree's DateText.
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::number(id));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    return picker;
}

} // namespace

CDocChangesReportsDlg::CDocChangesReportsDlg(QWidget *parent) : QDialog(parent)
{
    // The dialog and its controls take their numeric ids as object names.
    setObjectName(QString::number(kIddChangeActs));
    setWindowTitle(Text(0));
    BuildControls();
}

CDocChangesReportsDlg::~CDocChangesReportsDlg()
{
    // The rows point at the records: they go first.
    if (m_pGrid)
        m_pGrid->GetTree()->clear();
}

void CDocChangesReportsDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcChangeActsSplitter));
    splitter->setChildrenCollapsible(false);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_pGrid = new CTreeListCtrl(left, kIdcChangeActsTree);
    m_pGrid->setObjectName(QString::number(kIdcChangeActsTree));
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // tlmChangeActs makes the tree show change-act records, with the four captioned columns
    // inserted below.
    tree->SetMode(tlmChangeActs);
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    for (unsigned column = 0; column < 4; ++column)
        tree->InsertColumn(int(column), LoadString(kIdsChangeActsColumns + column), 0, 80);
    // The acts toolbar holds new, delete, a separator, print and export. Export borrows the
    // records toolbar's export-data image and has no tip. Both toolbars fill the one m_actions
    // map.
    QToolBar *acts =
        MakeDialogToolbar(left, kIdChangeActsToolbar,
                          {{kCmdNewRecord, kIdToolbarRecords, kCmdNewRecord, unsigned(kCmdNewRecord)},
                           {kCmdDeleteRecord, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdDeleteRecord)},
                           {},
                           {kCmdPrintData, kIdToolbarRecords, kCmdPrintData, unsigned(kCmdPrintData)},
                           {kCmdChangeActsExport, kIdToolbarRecords, kCmdExportData, 0}},
                          m_actions, [this](int command) { OnCommand(command); });
    leftLayout->addWidget(m_pGrid, 1);
    leftLayout->addWidget(acts);

    m_pGroup = new QGroupBox(Text(1), splitter);
    m_pGroup->setObjectName(QString::number(kIdcChangeActsGroup));
    auto *groupLayout = new QVBoxLayout(m_pGroup);
    auto *dates = new QFormLayout;
    m_pDate = MakeDatePicker(m_pGroup, kIdcChangeActsDate);
    m_pFrom = MakeDatePicker(m_pGroup, kIdcChangeActsPeriodFrom);
    m_pTo = MakeDatePicker(m_pGroup, kIdcChangeActsPeriodTo);
    dates->addRow(Text(2), m_pDate);
    auto *period = new QHBoxLayout;
    period->addWidget(m_pFrom);
    period->addWidget(new QLabel(Text(4), m_pGroup));
    period->addWidget(m_pTo);
    period->addStretch(1);
    auto *periodLabel = new QLabel(Text(3), m_pGroup);
    // The buddy lets the label's mnemonic move the focus to the start date.
    periodLabel->setBuddy(m_pFrom);
    dates->addRow(periodLabel, period);
    groupLayout->addLayout(dates);
    auto *signaturesLabel = new QLabel(Text(5), m_pGroup);
    m_pSignatures = new CSignatureListCtrl(m_pGroup);
    m_pSignatures->setObjectName(QString::number(kIdcChangeActsSignatures));
    signaturesLabel->setBuddy(m_pSignatures);
    QToolBar *signatures = MakeDialogToolbar(
        m_pGroup, kIdChangeActsSignatureToolbar,
        {{kCmdNewCustomerSignature, kIdToolbarSignatures, kCmdNewCustomerSignature, unsigned(kCmdNewCustomerSignature)},
         {kCmdNewCompanySignature, kIdToolbarSignatures, kCmdNewCompanySignature, unsigned(kCmdNewCompanySignature)},
         {},
         {kCmdDeleteSignatures, kIdToolbarSignatures, kCmdDeleteSignatures, unsigned(kCmdDeleteSignatures)},
         {},
         {kCmdSignatureUp, kIdToolbarSignatures, kCmdSignatureUp, unsigned(kCmdSignatureUp)},
         {kCmdSignatureDown, kIdToolbarSignatures, kCmdSignatureDown, unsigned(kCmdSignatureDown)}},
        m_actions, [this](int command) { OnCommand(command); });
    groupLayout->addWidget(signaturesLabel);
    groupLayout->addWidget(m_pSignatures, 1);
    groupLayout->addWidget(signatures);
    splitter->addWidget(left);
    splitter->addWidget(m_pGroup);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({340, 380});
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    m_pClose = new QPushButton(Text(6), this);
    m_pClose->setObjectName(QStringLiteral("1"));
    // The button is not made the default when it has the focus, so Enter inside the dialog does
    // not close it.
    m_pClose->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    // Close ends running edits and stores the loaded act; when storing fails, the dialog stays
    // open.
    connect(m_pClose, &QPushButton::clicked, this, [this] {
        EndEdits();
        if (StoreFields())
            accept();
    });

    connect(tree, &QTreeWidget::currentItemChanged, this, &CDocChangesReportsDlg::OnCurrentChanged);
    connect(tree, &CTreeListItemsCtrl::BeginLabelEdit, this, &CDocChangesReportsDlg::OnBeginRename);
    connect(tree, &CTreeListItemsCtrl::EndLabelEdit, this, &CDocChangesReportsDlg::OnEndRename);
    // Delete removes the selected act and F2 renames it, the same as the commands.
    connect(tree, &CTreeListItemsCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            OnDeleteReport();
        else if (key == Qt::Key_F2)
            OnRename();
    });
    // A date change stores the fields at once; the event filter handles Enter in each picker.
    for (QDateEdit *picker : {m_pDate, m_pFrom, m_pTo}) {
        connect(picker, &QDateEdit::dateChanged, this, &CDocChangesReportsDlg::OnDateChanged);
        picker->installEventFilter(this);
    }
    connect(m_pSignatures, &CSignatureListCtrl::ListChanged, this, &CDocChangesReportsDlg::UpdateToolbars);
    // Ctrl+P prints, the same as the toolbar button.
    auto *print = new QAction(this);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &CDocChangesReportsDlg::OnPrint);
    addAction(print);
    resize(720, 360);
}

QAction *CDocChangesReportsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CDocChangesReportsDlg::OnInitDialog()
{
    // A document given through SetDocument is used; otherwise the active document is used.
    if (!m_dom)
        m_dom = GetActiveXml();
    if (!m_dom)
        return false;
    const pugi::xml_node root = m_dom->child("data_file");
    m_reports = root.child("doc_changes_reports");
    // A missing container is created and the document marked modified. Without a data_file
    // element, opening fails and DoModal returns IDCANCEL without showing the dialog.
    if (!m_reports && root)
        m_reports = XmlCreateElement(root, "doc_changes_reports", QString(), true, true);
    if (!m_reports)
        return false;

    // The signature list starts unbound; the person choices are added after Initialize.
    m_pSignatures->SetScenario(kChangeActsScenario, pugi::xml_node());
    m_pSignatures->Initialize();
    AddPersonChoices();
    FillTree();
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // The first act is selected if there is one; LoadSelectedReport then loads it, or disables the
    // pane when the tree is empty.
    if (QTreeWidgetItem *first = tree->topLevelItem(0))
        tree->SelectItem(first);
    LoadSelectedReport();
    return true;
}

int CDocChangesReportsDlg::DoModal()
{
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDocChangesReportsDlg::AddPersonChoices()
{
    // Customer-side choices are the customer's persons. Company-side choices are the operator and
    // the auditor, each as free text or record name, then the company's persons.
    const pugi::xml_node document = m_dom->document_element();
    CDocumentHeader header;
    header.Load(document);
    m_pSignatures->AddCompanyPersonChoices(header.customer_record, CSignatureListCtrl::kCustomerSide);
    m_pSignatures->AddPersonChoice(header.operator_is_text ? header.operator_text : header.operator_record.name,
                                   CSignatureListCtrl::kCompanySide);
    m_pSignatures->AddPersonChoice(header.auditor_is_text ? header.auditor_text : header.auditor_record.name,
                                   CSignatureListCtrl::kCompanySide);
    CCompanyInfo company;
    company.LoadFromDom(document);
    m_pSignatures->AddCompanyPersonChoices(company, CSignatureListCtrl::kCompanySide);
}

std::unique_ptr<DocChangesReportItem> CDocChangesReportsDlg::MakeRecord(pugi::xml_node act) const
{
    // Text1 is the number and Text2 to Text4 the three dates as the tree shows them.
    auto record = std::make_unique<DocChangesReportItem>();
    record->m_node = act;
    record->m_strId = XmlAttr(act, "id");
    record->m_strText1 = XmlAttr(act, "number");
    record->m_strText2 = DateText(StoredDate(act, "date"));
    record->m_strText3 = DateText(StoredDate(act, "period_from"));
    record->m_strText4 = DateText(StoredDate(act, "period_to"));
    return record;
}

void CDocChangesReportsDlg::FillTree()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    tree->clear();
    // m_pLoaded is cleared before the records are freed, so it never points at a freed record.
    m_pLoaded = nullptr;
    m_records.clear();
    for (pugi::xml_node act : m_reports.children("doc_changes_report")) {
        // Acts without an id stay in the document but are not listed.
        if (!act.attribute("id"))
            continue;
        m_records.push_back(MakeRecord(act));
        QTreeWidgetItem *item = tree->InsertItem(QString());
        // The record's address stored as item data is what ReportOf reads back for the row.
        tree->SetItemData(item, qint64(quintptr(m_records.back().get())));
    }
    m_pGrid->RecalcLayout();
    QApplication::restoreOverrideCursor();
    UpdateToolbars();
}

DocChangesReportItem *CDocChangesReportsDlg::ReportOf(QTreeWidgetItem *item) const
{
    // The tree hands out its rows' records as read-only; they are ours.
    return const_cast<DocChangesReportItem *>(
        static_cast<const DocChangesReportItem *>(m_pGrid->GetTree()->GetChangeActRow(item)));
}

QTreeWidgetItem *CDocChangesReportsDlg::SelectedItem() const
{
    // The current row counts only while it is also selected.
    QTreeWidgetItem *current = m_pGrid->GetTree()->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

const DocChangesReportItem *CDocChangesReportsDlg::SelectedReport() const
{
    return ReportOf(SelectedItem());
}

void CDocChangesReportsDlg::EndEdits()
{
    // The signature editor ends first, then any running rename.
    m_pSignatures->EndEdit();
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // A running rename ends as Enter ends it: the text is taken.
    if (QLineEdit *editor = tree->GetEditControl()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &enter);
    }
}

bool CDocChangesReportsDlg::StoreFields()
{
    // With no act loaded there is nothing to store, which counts as success.
    DocChangesReportItem *record = m_pLoaded;
    if (!record)
        return true;
    const pugi::xml_node act = record->m_node;
    const QDate dates[] = {m_pDate->date(), m_pFrom->date(), m_pTo->date()};
    const char *names[] = {"date", "period_from", "period_to"};
    for (int i = 0; i < 3; ++i) {
        // Each date is stored as a day number and marked modified. A failure stops here, leaving
        // the dates before it written.
        if (!XmlSetAttr(act, names[i], QString::number(DayNumber(dates[i])), true))
            return false;
    }
    // The row texts follow the stored dates, for example 2009.3.5.
    record->m_strText2 = DateText(dates[0]);
    record->m_strText3 = DateText(dates[1]);
    record->m_strText4 = DateText(dates[2]);
    // The container remembers the id of the act last stored.
    if (!XmlSetAttr(m_reports, "last_selected", record->m_strId, true))
        return false;
    // The viewport is repainted so the row shows its new date texts.
    m_pGrid->GetTree()->viewport()->update();
    return true;
}

void CDocChangesReportsDlg::OnCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Selection changes made while a record loads are ignored.
    if (m_bLoading)
        return;
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    // The act being left keeps its fields; when they cannot be stored the
    // selection goes back to it.
    if (m_pLoaded && ReportOf(current) != m_pLoaded) {
        if (!tree->hasFocus())
            tree->setFocus();
        EndEdits();
        if (!StoreFields() && previous) {
            // Signals are blocked so that moving back does not call this handler again.
            const QSignalBlocker block(tree);
            tree->setCurrentItem(previous);
            return;
        }
    }
    // The pane is reloaded only when the selection now points at another record than the one
    // shown.
    if (SelectedReport() != m_pLoaded)
        LoadSelectedReport();
    UpdateToolbars();
}

void CDocChangesReportsDlg::EnableRightPane(bool enable)
{
    for (QWidget *control : {static_cast<QWidget *>(m_pDate), static_cast<QWidget *>(m_pFrom),
                             static_cast<QWidget *>(m_pTo), static_cast<QWidget *>(m_pSignatures)})
        control->setEnabled(enable);
}

void CDocChangesReportsDlg::LoadSelectedReport()
{
    // SelectedReport gives the record as const, but the record is owned by m_records.
    DocChangesReportItem *record = const_cast<DocChangesReportItem *>(SelectedReport());
    m_pLoaded = record;
    EnableRightPane(record != nullptr);
    // setDate fires dateChanged; while m_bLoading is set, OnDateChanged does not write half-loaded
    // dates into the act.
    m_bLoading = true;
    if (record) {
        m_pDate->setDate(StoredDate(record->m_node, "date"));
        m_pFrom->setDate(StoredDate(record->m_node, "period_from"));
        m_pTo->setDate(StoredDate(record->m_node, "period_to"));
        // The signature list is bound to the act's node, and the first signature is selected and
        // focused.
        m_pSignatures->SetScenario(kChangeActsScenario, record->m_node);
        m_pSignatures->Reload();
        if (m_pSignatures->GetItemCount() > 0)
            m_pSignatures->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        // With no act, the list is bound to a null node.
        m_pSignatures->SetScenario(kChangeActsScenario, pugi::xml_node());
        m_pSignatures->Reload();
    }
    m_bLoading = false;
    UpdateToolbars();
}

void CDocChangesReportsDlg::OnDateChanged()
{
    if (m_bLoading || !m_pLoaded)
        return;
    // Each date change is stored at once, so the act's attributes and row texts follow the
    // pickers.
    StoreFields();
}

void CDocChangesReportsDlg::UpdateToolbars()
{
    // Act commands and new signatures need a selected act; new act is always available.
    const bool selected = SelectedReport() != nullptr;
    for (int command :
         {kCmdDeleteRecord, kCmdPrintData, kCmdChangeActsExport, kCmdNewCompanySignature, kCmdNewCustomerSignature})
        m_actions[command]->setEnabled(selected);
    m_actions[kCmdNewRecord]->setEnabled(true);
    const int rows = selected ? m_pSignatures->GetItemCount() : 0;
    const int count = selected ? m_pSignatures->GetSelectedCount() : 0;
    // This is the row of the single selected signature, or -1 when none or several are selected.
    const int row = count == 1 ? m_pSignatures->GetFirstSelectedItem() : -1;
    m_actions[kCmdDeleteSignatures]->setEnabled(count > 0);
    // With 3 rows and row 2 selected, up is enabled and down is not, since row 2 is the last.
    m_actions[kCmdSignatureUp]->setEnabled(count == 1 && rows > 1 && row > 0);
    m_actions[kCmdSignatureDown]->setEnabled(count == 1 && rows > 1 && row >= 0 && row < rows - 1);
}

void CDocChangesReportsDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdNewRecord:
        OnNewReport();
        break;
    case kCmdDeleteRecord:
        OnDeleteReport();
        break;
    case kCmdPrintData:
        OnPrint();
        break;
    case kCmdChangeActsExport:
        OnExport();
        break;
    case kCmdChangeActsRename:
        OnRename();
        break;
    case kCmdNewCompanySignature:
        // Type 1 adds a company signature and type 0 a customer signature.
        OnNewSignature(1);
        break;
    case kCmdNewCustomerSignature:
        OnNewSignature(0);
        break;
    case kCmdDeleteSignatures:
        m_pSignatures->DeleteSelected();
        UpdateToolbars();
        break;
    case kCmdSignatureUp:
        m_pSignatures->MoveSelectedUp();
        UpdateToolbars();
        break;
    case kCmdSignatureDown:
        m_pSignatures->MoveSelectedDown();
        UpdateToolbars();
        break;
    default:
        break;
    }
}

void CDocChangesReportsDlg::OnNewReport()
{
    EndEdits();
    // The new act gets the unnamed display name and an empty number, marking the document
    // modified.
    const pugi::xml_node act = XmlCreateElement(m_reports, "doc_changes_report", LoadString(kIdsUnnamed), true);
    if (!act)
        return;
    XmlSetAttr(act, "number", QString(), true);
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    QTreeWidgetItem *selected = SelectedItem();
    // A new act starts with a copy of the selected act's signatures.
    if (const DocChangesReportItem *source = ReportOf(selected)) {
        CSignatureList signatures;
        signatures.Load(source->m_node, kChangeActsScenario);
        signatures.Save(act, kChangeActsScenario, true);
    }
    m_records.push_back(MakeRecord(act));
    // Today in all three columns until the fields are first stored.
    DocChangesReportItem *record = m_records.back().get();
    const QString today = DateText(QDate::currentDate());
    record->m_strText2 = record->m_strText3 = record->m_strText4 = today;
    // The row is placed relative to the selected row, or last when nothing is selected.
    QTreeWidgetItem *item = tree->InsertItem(QString(), 0, 0, nullptr, selected ? selected : TVI_LAST);
    tree->SetItemData(item, qint64(quintptr(record)));
    m_pGrid->RecalcLayout();
    tree->SelectItem(item);
    UpdateToolbars();
    CountFeatureUse(kChangeActsFeature);
    // The rename editor opens at once so the act's number can be typed.
    OnRename();
}

void CDocChangesReportsDlg::FreeRecord(const DocChangesReportItem *record)
{
    // m_pLoaded is cleared when it points at the record, so the pane never points at a freed
    // record.
    if (m_pLoaded == record)
        m_pLoaded = nullptr;
    const auto owned =
        std::find_if(m_records.begin(), m_records.end(), [record](const auto &own) { return own.get() == record; });
    if (owned != m_records.end())
        m_records.erase(owned);
}

void CDocChangesReportsDlg::OnDeleteReport()
{
    EndEdits();
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    QTreeWidgetItem *item = SelectedItem();
    const DocChangesReportItem *record = ReportOf(item);
    if (!record)
        return;
    if (VelmMessageBox(kIdsChangeActsDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The act leaves the document before its row and record go.
    XmlRemoveChild(m_reports, record->m_node, true);
    // The act is gone: nothing of it is stored when the selection moves.
    m_pLoaded = nullptr;
    // The item data is cleared before the row is deleted, and the record is freed only afterwards.
    tree->SetItemData(item, 0);
    delete item;
    FreeRecord(record);
    m_pGrid->RecalcLayout();
    tree->viewport()->update();
    // The row that became current after the deletion is selected and loaded; with none left, the
    // pane is disabled.
    QTreeWidgetItem *next = tree->currentItem();
    if (next && !tree->IsItemSelected(next))
        tree->SelectItem(next);
    LoadSelectedReport();
}

void CDocChangesReportsDlg::OnRename()
{
    EndEdits();
    CTreeListItemsCtrl *tree = m_pGrid->GetTree();
    if (QTreeWidgetItem *item = SelectedItem())
        tree->EditLabel(item);
}

void CDocChangesReportsDlg::OnBeginRename(QTreeWidgetItem *item, QString *text, bool *cancel)
{
    // The editor starts with the act's number; a row without a record cannot be renamed.
    if (const DocChangesReportItem *record = ReportOf(item))
        *text = record->m_strText1;
    else
        *cancel = true;
}

void CDocChangesReportsDlg::OnEndRename(QTreeWidgetItem *item, const QString &text, bool *accept)
{
    // The row's own text stays empty: the grid shows the number beside it.
    *accept = false;
    DocChangesReportItem *record = ReportOf(item);
    // An unchanged number does not mark the document modified.
    if (!record || record->m_strText1 == text)
        return;
    record->m_strText1 = text;
    XmlSetAttr(record->m_node, "number", text, true);
    m_pGrid->RecalcLayout();
    m_pGrid->GetTree()->viewport()->update();
}

void CDocChangesReportsDlg::OnNewSignature(int type)
{
    EndEdits();
    // The dates are stored first; with no act loaded, no signature is added.
    if (!StoreFields() || !m_pLoaded)
        return;
    m_pSignatures->AddSignature(type);
    UpdateToolbars();
}

void CDocChangesReportsDlg::OnPrint()
{
    EndEdits();
    if (!SelectedReport() || !StoreFields())
        return;
    // The dialog closes with the flag set; the caller reads it through IsPrintRequested.
    m_bPrint = true;
    accept();
}

void CDocChangesReportsDlg::OnExport()
{
    EndEdits();
    if (!SelectedReport() || !StoreFields())
        return;
    // The caller reads this flag through IsExportRequested.
    m_bExport = true;
    accept();
}

bool CDocChangesReportsDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a date stores the fields and moves on (Shift: back).
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is consumed even when storing fails, so the focus then stays on the picker.
            if (StoreFields())
                focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterChangeActsDialog(CCommandRegistry &commands)
{
    // With a document, the result code is 1 however the dialog was closed; print and export come
    // from the dialog's flags.
    commands.Register(kCmdChangeActs, [](const CCommandContext &context) {
        CCommandResult result;
        if (!context.document)
            return result;
        // Without a parent window, as the view has always opened it.
        CDocChangesReportsDlg dialog;
        dialog.SetDocument(context.document->GetDom());
        dialog.DoModal();
        result.code = 1;
        result.output.print = dialog.IsPrintRequested();
        result.output.exportHtml = dialog.IsExportRequested();
        return result;
    });
}
