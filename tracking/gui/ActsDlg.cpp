/*
 * Shows and edits the acts of one document, read from an acts header node of the document's XML
 * DOM. The list's columns depend on the data type, schedule or sum: in sum mode column 6 holds
 * each act's sum and column 7 a read-only running remainder, in schedule mode column 6 holds a
 * special mark. Cells are edited in place and written to the act nodes at once by StoreEdit, while
 * the agreement, body text and person fields reach the header only through StoreFields, which
 * every leaving action and each Enter in a field call. Print, export and work performance close
 * the dialog and leave a flag; financial documents and additions run callbacks on the header.
 */
#include "tracking/gui/ActsDlg.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DialogToolbar.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "shell/controls/InPlaceCheckList.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ActsStringIds.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace {

// Id counted by CountFeatureUse for each new act.
constexpr int kFeatureNewAct = 1152;

// Columns by meaning; column 6 is the special mark or the sum by mode.
enum ActColumn : int { acNum, acDate, acFrom, acTo, acFinDocs, acVat, acSixth, acRemainder };

struct ColumnSpec
{
    // String id of the column caption.
    unsigned caption;
    int mode; // -1 both
    // List alignment, also used for the in-place edit's alignment.
    int format;
    int width;
};
// Schedule mode shows the six common columns plus the special mark, seven in all; sum mode skips
// the special mark and shows sum and remainder at positions 6 and 7.
const ColumnSpec kColumns[] = {
    {kIdsActColumns + 0, -1, LVCFMT_LEFT, 50},      {kIdsActColumns + 1, -1, LVCFMT_LEFT, 80},
    {kIdsActColumns + 2, -1, LVCFMT_LEFT, 80},      {kIdsActColumns + 3, -1, LVCFMT_LEFT, 80},
    {kIdsActFinDocsColumn, -1, LVCFMT_LEFT, 90},    {kIdsActVatColumn, -1, LVCFMT_RIGHT, 60},
    {kIdsColSpecial, adtSchedule, LVCFMT_LEFT, 80}, {kIdsActColumns + 4, adtSum, LVCFMT_LEFT, 80},
    {kIdsActColumns + 5, adtSum, LVCFMT_LEFT, 80},
};

const char *DatePrefix(int column)
{
    // Any column other than date and period start maps to the period end prefix.
    return column == acDate ? "date" : column == acFrom ? "period_from" : "period_to";
}

QString SpecialText(int special)
{
    QStringList pieces;
    // Special marks come as pairs from one resource string; an unknown value shows as empty text.
    SplitResString(kIdsActSpecialMarks, pieces);
    return FindPairIndex(pieces, special) >= 0 ? GetPairText(pieces, special) : QString();
}

// Both stored forms of a line break show as one.
QString BodyForEdit(QString text)
{
    // CR LF is replaced first, otherwise it would become two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString BodyForStore(QString text)
{
    // Every break is stored as CR LF.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString Attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

CActsDlg::CActsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsActsDlg));
    setSizeGripEnabled(true);
    BuildControls();
}

CActsDlg::~CActsDlg()
{
    if (m_editor)
        m_editor->disconnect(this);
}

void CActsDlg::BuildControls()
{
    // Dialog texts are kIdsActsDlg + n.
    auto text = [](int n) { return LoadString(kIdsActsDlg + unsigned(n)); };
    auto named = [](QWidget *w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    QFont inputFont = font();
    int specialFont = 0;
    // Only when CreateInputFont reports a special font do the input widgets get it.
    CreateInputFont(inputFont, specialFont);
    auto field = [&](int id, int maxLength) {
        auto *edit = new QLineEdit(this);
        named(edit, id);
        if (maxLength > 0)
            edit->setProperty("maxText", maxLength);
        if (specialFont)
            edit->setFont(inputFont);
        // The filter lets Enter in a field store the fields and move focus.
        edit->installEventFilter(this);
        return edit;
    };
    auto person = [&](int id) {
        auto *combo = new QComboBox(this);
        named(combo, id);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (specialFont)
            combo->setFont(inputFont);
        combo->installEventFilter(this);
        // An editable combo's key presses arrive at its line edit, so that widget is filtered too.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        return combo;
    };

    m_pList = new CListCtrlEx(this);
    named(m_pList, kIdcList);
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_pList->EnableOwnerDraw(true);
    m_pList->SetSortColumn(true, acDate + 1);
    m_pList->SetEmptyText(kIdsListEmptyHint);
    m_pList->SetContextMenu(kIdMenuRecords);
    m_pList->SetLayoutId(kLayoutId);
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginEdit(row, column); });
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, &CActsDlg::OnCommand);

    QToolBar *toolbar =
        MakeDialogToolbar(this, kIdToolbar,
                          {{kCmdNewRecord, kIdToolbarRecords, kCmdNewRecord, unsigned(kCmdNewRecord)},
                           {kCmdDeleteRecord, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdDeleteRecord)},
                           {},
                           {kCmdPrintData, kIdToolbarRecords, kCmdPrintData, unsigned(kCmdPrintData)},
                           {kCmdExportAct, kIdToolbarRecords, kCmdExportData, kIdsActsToolbarExport}},
                          m_actions, [this](int command) { OnCommand(command); });

    // The agreement box: number and date on one row, a description across the row below.
    auto *agreementBox = new QGroupBox(text(1), this);
    auto *agreementLayout = new QGridLayout(agreementBox);
    m_agreement = field(kIdcAgreement, kMaxText);
    m_agreementDate = field(kIdcAgreementDate, kMaxText);
    m_agreementDescription = field(kIdcAgreementDescription, 0);
    agreementLayout->addWidget(new QLabel(text(2), agreementBox), 0, 0);
    agreementLayout->addWidget(m_agreement, 0, 1);
    agreementLayout->addWidget(new QLabel(text(3), agreementBox), 0, 2);
    agreementLayout->addWidget(m_agreementDate, 0, 3);
    agreementLayout->addWidget(new QLabel(text(4), agreementBox), 1, 0);
    agreementLayout->addWidget(m_agreementDescription, 1, 1, 1, 3);

    auto *bodyBox = new QGroupBox(text(5), this);
    auto *bodyLayout = new QVBoxLayout(bodyBox);
    m_body = new QPlainTextEdit(bodyBox);
    named(m_body, kIdcBodyText);
    if (specialFont)
        m_body->setFont(inputFont);
    m_body->setMinimumHeight(50);
    bodyLayout->addWidget(m_body);
    bodyLayout->addWidget(new QLabel(text(6), bodyBox));

    auto *persons = new QGridLayout;
    m_fromPerson = person(kIdcFromPerson);
    m_fromTitle = field(kIdcFromTitle, kMaxText);
    m_fromDate = field(kIdcFromDate, 0);
    m_toPerson = person(kIdcToPerson);
    m_toTitle = field(kIdcToTitle, kMaxText);
    m_toDate = field(kIdcToDate, 0);
    persons->addWidget(new QLabel(text(7), this), 0, 0);
    persons->addWidget(m_fromPerson, 0, 1);
    persons->addWidget(new QLabel(text(9), this), 0, 2);
    persons->addWidget(m_fromTitle, 0, 3);
    // The date labels reuse the act list's date column caption.
    persons->addWidget(new QLabel(LoadString(kIdsActColumns + 1), this), 0, 4);
    persons->addWidget(m_fromDate, 0, 5);
    persons->addWidget(new QLabel(text(8), this), 1, 0);
    persons->addWidget(m_toPerson, 1, 1);
    persons->addWidget(new QLabel(text(9), this), 1, 2);
    persons->addWidget(m_toTitle, 1, 3);
    persons->addWidget(new QLabel(LoadString(kIdsActColumns + 1), this), 1, 4);
    persons->addWidget(m_toDate, 1, 5);
    m_dateFromAct = new QCheckBox(text(15), this);
    named(m_dateFromAct, kIdcDateFromAct);
    persons->addWidget(m_dateFromAct, 2, 5);
    persons->setColumnStretch(1, 2);
    persons->setColumnStretch(3, 2);
    persons->setColumnStretch(5, 1);
    connect(m_dateFromAct, &QCheckBox::clicked, this, &CActsDlg::OnDateFromAct);
    connect(m_fromPerson, &QComboBox::activated, this,
            [this](int index) { m_fromTitle->setText(m_fromPerson->itemData(index).toString()); });
    connect(m_toPerson, &QComboBox::activated, this,
            [this](int index) { m_toTitle->setText(m_toPerson->itemData(index).toString()); });

    m_dataType = new QButtonGroup(this);
    auto *schedule = new QRadioButton(text(10), this);
    named(schedule, kIdcScheduleMode);
    auto *sum = new QRadioButton(text(11), this);
    named(sum, kIdcSumMode);
    // Button ids are the data type values, so idClicked hands the type to OnDataTypeChanged.
    m_dataType->addButton(schedule, adtSchedule);
    m_dataType->addButton(sum, adtSum);
    connect(m_dataType, &QButtonGroup::idClicked, this, &CActsDlg::OnDataTypeChanged);

    auto button = [&](int id, int textIndex, void (CActsDlg::*slot)()) {
        auto *b = new QPushButton(text(textIndex), this);
        named(b, id);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton *performance = button(kIdcWorkPerformance, 12, &CActsDlg::OnWorkPerformance);
    QPushButton *financial = button(kIdcFinancialDocuments, 13, &CActsDlg::OnFinancialDocuments);
    QPushButton *additions = button(kIdcAdditions, 14, &CActsDlg::OnAdditions);
    m_close = new QPushButton(text(16), this);
    named(m_close, 1);
    m_close->setAutoDefault(false);
    // Close stores the fields first and stays open if a field is too long.
    connect(m_close, &QPushButton::clicked, this, [this] {
        EndCellEdit();
        if (StoreFields())
            accept();
    });

    auto *modes = new QHBoxLayout;
    modes->addWidget(schedule);
    modes->addWidget(sum);
    modes->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(performance);
    buttons->addWidget(financial);
    buttons->addWidget(additions);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    // The list takes most of the added height, the body text the rest.
    layout->addWidget(m_pList, 3);
    layout->addWidget(toolbar);
    layout->addWidget(agreementBox);
    layout->addWidget(bodyBox, 1);
    layout->addLayout(persons);
    layout->addLayout(buttons);
    resize(640, 620);
}

QAction *CActsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CActsDlg::OnInitDialog()
{
    if (!m_dom)
        return false;
    // Without a DOM or an acts header the dialog is not shown.
    m_header = ActsData::OpenHeader(*m_dom, true);
    if (!m_header)
        return false;
    // Any data type other than sum counts as schedule.
    m_nDataType = m_header.attribute("data_type").as_int() == adtSum ? adtSum : adtSchedule;
    m_agreement->setText(Attr(m_header, "agreement"));
    m_agreementDate->setText(Attr(m_header, "agreement_date"));
    m_agreementDescription->setText(Attr(m_header, "agreement_description"));
    m_body->setPlainText(BodyForEdit(Attr(m_header, "body_text")));
    m_fromTitle->setText(Attr(m_header, "from_person_title"));
    m_toTitle->setText(Attr(m_header, "to_person_title"));
    m_fromDate->setText(Attr(m_header, "from_person_date"));
    m_toDate->setText(Attr(m_header, "to_person_date"));
    const pugi::xml_attribute fromAct = m_header.attribute("t_o_date_from_akts");
    // A missing attribute counts as checked.
    m_dateFromAct->setChecked(!fromAct || fromAct.as_int() == 1);
    m_dataType->button(m_nDataType)->setChecked(true);

    // Columns come before the list, as FillActsList writes into the mode's columns.
    SetupColumns();
    FillActsList(m_header.attribute("last_selected").as_int(), false);

    CCompanyInfo company;
    company.LoadFromDom(*m_dom);
    CDocumentHeader document;
    document.Load(*m_dom);
    // Each combo offers the boss and the responsible person with their titles, skips empty names,
    // sorts by name and starts unselected.
    const auto fill = [](QComboBox *combo, const CCompanyInfo &block) {
        combo->clear();
        const std::pair<QString, QString> people[] = {{block.boss, block.bosstitle},
                                                      {block.responsible, block.responsibletitle}};
        for (const auto &[name, title] : people)
            if (!name.isEmpty())
                combo->addItem(name, title);
        combo->model()->sort(0);
        combo->setCurrentIndex(-1);
    };
    fill(m_fromPerson, company);
    fill(m_toPerson, document.customer_record);
    // The stored names are set as edit text, so they show even when not among the offered people.
    m_fromPerson->setEditText(Attr(m_header, "from_person"));
    m_toPerson->setEditText(Attr(m_header, "to_person"));
    // Applies the check box's state to the two date fields.
    OnDateFromAct();
    return true;
}

int CActsDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

void CActsDlg::SetupColumns()
{
    // Every column is removed before the list is rebuilt for the current mode.
    while (m_pList->GetColumnCount() > 0)
        m_pList->DeleteColumn(0);
    int position = 0;
    for (const ColumnSpec &spec : kColumns) {
        if (spec.mode >= 0 && spec.mode != m_nDataType)
            continue;
        m_pList->InsertColumn(position, LoadString(spec.caption), spec.format, spec.width);
        // Position 7 exists only in sum mode, where it is the remainder, so only that column turns
        // read-only.
        m_pList->SetColumnFlags(position, position == acRemainder ? kColumnReadOnly : 0);
        ++position;
    }
}

void CActsDlg::FillActsList(int selectId, bool startEdit)
{
    m_pList->DeleteAllItems();
    const CFinancialDocCaptions captions(*m_dom);
    // m_grandTotal is passed with the rows' reading; UpdateRemainders later starts its running
    // remainder from it.
    const std::vector<CActRow> rows = ActsData::ReadRows(m_header, captions, m_nDataType, m_grandTotal);
    // An id found in no row leaves the first row selected.
    int selectRow = 0;
    for (const CActRow &act : rows) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), act.num);
        m_pList->SetItemData(row, act.id);
        m_pList->SetItemText(row, acDate, ActsData::DateText(act.date));
        m_pList->SetItemText(row, acFrom, ActsData::DateText(act.periodFrom));
        m_pList->SetItemText(row, acTo, ActsData::DateText(act.periodTo));
        m_pList->SetItemText(row, acFinDocs, act.finDocs);
        m_pList->SetItemText(row, acVat, act.vat);
        if (m_nDataType == adtSum) {
            m_pList->SetItemText(row, acSixth, FormatFixed(act.sum, 2));
            m_pList->SetItemText(row, acRemainder, FormatFixed(act.remainder, 2));
        } else if (act.special >= 0) {
            m_pList->SetItemText(row, acSixth, SpecialText(act.special));
        }
        if (act.id == selectId)
            selectRow = row;
    }
    // An empty list gets no selection and no edit.
    if (m_pList->GetItemCount() == 0)
        return;
    const int row = ListCtrlSelectItem(m_pList, selectRow, true);
    m_pList->EnsureVisible(row, false);
    if (startEdit) {
        m_pList->SetEditColumn(acNum);
        EditCell(row, acNum);
    }
}

void CActsDlg::UpdateRemainders()
{
    if (m_nDataType != adtSum)
        return;
    // Remainders run down the rows in list order: with a total of 1000 and sums 300 and 200 the
    // rows show 700 and 500; a row without a sum repeats the remainder above it.
    double remainder = m_grandTotal;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        const pugi::xml_node act = RowAct(row);
        if (!act)
            continue;
        if (const pugi::xml_attribute sum = act.attribute("sum"))
            remainder -= ParseNumberBstr(QString::fromUtf8(sum.value()));
        m_pList->SetItemText(row, acRemainder, FormatFixed(remainder, 2));
    }
}

pugi::xml_node CActsDlg::RowAct(int row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return {};
    return ActsData::FindAct(m_header, int(m_pList->GetItemData(row)));
}

bool CActsDlg::StoreFields()
{
    // Only these four fields have a length limit; a longer one is selected with a warning and
    // nothing is stored.
    QLineEdit *limited[] = {m_agreement, m_fromTitle, m_toTitle, m_agreementDate};
    for (QLineEdit *edit : limited) {
        if (edit->text().size() > kMaxText) {
            VelmMessageBox(LoadString(kIdsEnterAtMostChars).arg(kMaxText), MB_ICONWARNING);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // The length check comes first, so too long a field blocks leaving even when there is no
    // header.
    if (!m_header)
        return false;
    XmlSetAttr(m_header, "data_type", QString::number(m_nDataType), true);
    XmlSetAttr(m_header, "agreement", m_agreement->text(), true);
    XmlSetAttr(m_header, "agreement_date", m_agreementDate->text(), true);
    XmlSetAttr(m_header, "agreement_description", m_agreementDescription->text(), true);
    // The stored form with CR LF is kept while the text is the same.
    if (BodyForEdit(Attr(m_header, "body_text")) != m_body->toPlainText() || !m_header.attribute("body_text"))
        XmlSetAttr(m_header, "body_text", BodyForStore(m_body->toPlainText()), true);
    XmlSetAttr(m_header, "from_person", m_fromPerson->currentText(), true);
    XmlSetAttr(m_header, "from_person_title", m_fromTitle->text(), true);
    XmlSetAttr(m_header, "from_person_date", m_fromDate->text(), true);
    XmlSetAttr(m_header, "to_person", m_toPerson->currentText(), true);
    XmlSetAttr(m_header, "to_person_title", m_toTitle->text(), true);
    XmlSetAttr(m_header, "to_person_date", m_toDate->text(), true);
    XmlSetAttr(m_header, "t_o_date_from_akts", m_dateFromAct->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
               true);
    const QList<int> selected = m_pList->GetSelectedItems();
    // The last selected act is stored only for exactly one selected row; otherwise the old value
    // stays.
    if (selected.size() == 1)
        XmlSetAttr(m_header, "last_selected", QString::number(m_pList->GetItemData(selected.front())), true);
    return true;
}

void CActsDlg::OnCommand(int command)
{
    if (command == kCmdNewRecord)
        OnNewAct();
    else if (command == kCmdDeleteRecord)
        OnDeleteAct();
    else if (command == kCmdPrintData)
        OnPrint();
    else if (command == kCmdExportAct)
        OnExport();
}

void CActsDlg::OnNewAct()
{
    EndCellEdit();
    // A new act takes today's date, and the day from DocChangesDay for the current time.
    const pugi::xml_node act =
        ActsData::NewAct(m_header, QDate::currentDate(), ActsData::DocChangesDay(*m_dom, QDateTime::currentDateTime()));
    if (!act)
        return;
    // The list is rebuilt with the new act selected and its number cell opened for editing.
    FillActsList(act.attribute("id").as_int(), true);
    CountFeatureUse(kFeatureNewAct);
}

void CActsDlg::OnDeleteAct()
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Acts are removed by their nodes, found before anything is deleted.
    for (int row : selected)
        if (const pugi::xml_node act = RowAct(row))
            XmlRemoveChild(m_header, act, true);
    // Worked out before refilling: with rows 2 to 4 selected, 4 - 2 = 2 selects the row that
    // followed them, clamped to the last row.
    const int position = selected.back() - int(selected.size() - 1);
    // Id 0 selects the first row unless an act has id 0; the selection is then set explicitly.
    FillActsList(0, false);
    if (m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, std::min(position, m_pList->GetItemCount() - 1), true);
}

void CActsDlg::OnDataTypeChanged(int dataType)
{
    EndCellEdit();
    const int before = m_nDataType;
    m_nDataType = dataType;
    // Fields are stored under the new type; if that fails, both the type and its radio button go
    // back.
    if (!StoreFields()) {
        m_nDataType = before;
        m_dataType->button(before)->setChecked(true);
        return;
    }
    SetupColumns();
    FillActsList(m_header.attribute("last_selected").as_int(), false);
}

void CActsDlg::OnDateFromAct()
{
    const bool fromAct = m_dateFromAct->isChecked();
    m_fromDate->setEnabled(!fromAct);
    m_toDate->setEnabled(!fromAct);
}

void CActsDlg::OnPrint()
{
    EndCellEdit();
    if (!StoreFields())
        return;
    // Print and export leave through reject, work performance through accept; each sets its flag
    // first.
    m_bPrint = true;
    reject();
}

void CActsDlg::OnExport()
{
    EndCellEdit();
    if (!StoreFields())
        return;
    m_bExport = true;
    reject();
}

void CActsDlg::OnWorkPerformance()
{
    EndCellEdit();
    if (!StoreFields())
        return;
    m_bWorkPerformance = true;
    accept();
}

void CActsDlg::OnFinancialDocuments()
{
    EndCellEdit();
    // Nothing happens when the fields cannot be stored or no runner is set.
    if (!StoreFields() || !m_financialRunner)
        return;
    m_financialRunner(nullptr, m_dom, m_header);
    // The list is read again from the XML after the runner returns, keeping the last stored
    // selection.
    FillActsList(m_header.attribute("last_selected").as_int(), false);
}

void CActsDlg::OnAdditions()
{
    EndCellEdit();
    // Unlike the other buttons, additions run without storing the fields first.
    if (m_additionsRunner)
        m_additionsRunner(nullptr, m_dom, m_header);
}

void CActsDlg::EditCell(int row, int column)
{
    EndCellEdit();
    OnBeginEdit(row, column);
}

void CActsDlg::EndCellEdit()
{
    if (!m_editor)
        return;
    m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

void CActsDlg::OnBeginEdit(int row, int column)
{
    // Columns out of range and read-only columns, the remainder, open no editor.
    if (column < 0 || column >= m_pList->GetColumnCount() || (m_pList->GetColumnFlags(column) & kColumnReadOnly))
        return;
    const pugi::xml_node act = RowAct(row);
    if (!act)
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    const QString text = m_pList->GetItemText(row, column);
    // The three date columns get a date editor seeded from the act's stored date.
    if (column >= acDate && column <= acTo) {
        auto *editor = new CInPlaceDateTime(m_pList->viewport(), rect, 0, kIdcList, row, column,
                                            XmlGetDate(act, DatePrefix(column)).date());
        connect(editor, &CInPlaceDateTime::EditEnded, this, &CActsDlg::StoreEdit);
        m_editor = editor;
    } else if (column == acFinDocs) {
        auto *editor =
            new CInPlaceCheckList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column, text, VK_RETURN);
        // The editor writes check states into m_checks by document id; StoreEdit reads them from
        // there.
        m_checks.clear();
        editor->SetCheckMap(&m_checks);
        const CFinancialDocCaptions captions(*m_dom);
        QSet<int> linked;
        for (pugi::xml_node link : act.children("t_o_certificate_fin_doc"))
            linked.insert(link.attribute("id").as_int());
        // Documents of both kinds are offered, each checked when the act already links it.
        for (int kind = 0; kind < 2; ++kind) {
            for (const CFinancialDocCaptions::Entry &doc : captions.Documents(kind)) {
                editor->addItem(doc.caption, doc.id);
                editor->SetCheck(editor->count() - 1, linked.contains(doc.id) ? 1 : 0);
            }
        }
        connect(editor, &CInPlaceCheckList::EditEnded, this, &CActsDlg::StoreEdit);
        m_editor = editor;
        editor->DropDown(true);
    } else if (column == acSixth && m_nDataType == adtSchedule) {
        auto *editor =
            new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column, text, VK_RETURN);
        FillComboFromResource(kIdsActSpecialMarks, act.attribute("special").as_int(), editor, false, true);
        connect(editor, &CInPlaceList::EditEnded, this, &CActsDlg::StoreEdit);
        m_editor = editor;
        editor->DropDown(true);
    } else {
        // Right-aligned columns, such as VAT, edit right-aligned.
        const unsigned style = m_pList->GetColumn(column).format == LVCFMT_RIGHT ? ES_RIGHT : ES_LEFT;
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, style, kIdcList, row, column, text, VK_RETURN);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CActsDlg::StoreEdit);
        m_editor = editor;
    }
}

void CActsDlg::StoreEdit(const InPlaceEditNotify &notify)
{
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    const int column = notify.subItem;
    const pugi::xml_node act = RowAct(row);
    if (!act)
        return;
    const int id = act.attribute("id").as_int();
    bool refill = false;
    switch (column) {
    case acNum:
        XmlSetAttr(act, "num", notify.text, true);
        m_pList->SetItemText(row, column, notify.text);
        break;
    case acDate:
    case acFrom:
    case acTo:
        // An invalid date stores nothing and keeps the edit chain where it is.
        if (!notify.date.isValid())
            return;
        XmlSetDate(notify.date, act, DatePrefix(column));
        m_pList->SetItemText(row, column, ActsData::DateText(notify.date));
        // The list is rebuilt when the act's date changes, or its period end in sum mode; other
        // date changes only update the cell.
        refill = column == acDate || (column == acTo && m_nDataType == adtSum);
        break;
    case acFinDocs: {
        std::vector<int> ids;
        const CFinancialDocCaptions captions(*m_dom);
        for (int kind = 0; kind < 2; ++kind)
            for (const CFinancialDocCaptions::Entry &doc : captions.Documents(kind))
                if (m_checks.value(doc.id))
                    ids.push_back(doc.id);
        // Links are replaced by the checked documents, in the order the captions list them.
        ActsData::SetLinks(act, ids);
        m_pList->SetItemText(row, column, captions.ActCaption(act));
        break;
    }
    case acVat:
        m_pList->SetItemText(row, column, ActsData::StoreVat(act, notify.text));
        break;
    case acSixth:
        if (m_nDataType == adtSum) {
            // StoreSum writes the sum and returns its shown text; the list is rebuilt so every
            // remainder follows.
            m_pList->SetItemText(row, column, ActsData::StoreSum(act, notify.text));
            refill = true;
        } else {
            XmlStoreListItem(act, nullptr, "special", notify);
            m_pList->SetItemText(row, column, SpecialText(act.attribute("special").as_int()));
        }
        break;
    default:
        return;
    }
    if (refill)
        FillActsList(id, false);
    else
        UpdateRemainders();
    // The act is found again by id, since a rebuild can reorder the rows.
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        if (m_pList->GetItemData(r) == id)
            ListCtrlSelectItem(m_pList, r, false);
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

bool CActsDlg::HandleEnter(QWidget *field, bool backwards)
{
    // Enter stores every field and, when that succeeds, moves focus on, or back with Shift; the
    // key is always consumed.
    if (StoreFields())
        focusNextPrevChild(!backwards);
    Q_UNUSED(field);
    return true;
}

bool CActsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (watched == m_pList) {
            if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Insert) {
                OnNewAct();
                return true;
            }
            if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete) {
                OnDeleteAct();
                return true;
            }
        } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<QWidget *>(watched)) {
            return HandleEnter(static_cast<QWidget *>(watched), modifiers & Qt::ShiftModifier);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CActsDlg::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+P prints from anywhere in the dialog.
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)) {
        OnPrint();
        return;
    }
    // Enter is no default button here: the fields and the list take it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
