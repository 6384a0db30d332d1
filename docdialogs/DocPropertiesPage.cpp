/*
 * Builds the estimate header page: a grid of labelled fields, whose object names are their dialog
 * ids, filled from the header read out of the DOM when the page is first shown. TakeData copies
 * every control back into the header, saves it into the DOM and remembers the ids of chosen
 * parties as local settings. The customer, estimator and checker combos list saved records; a
 * party is either a chosen record (its id) or typed text (id -1), and typing a party removes its
 * copied record block from the DOM. The Edit buttons run the records editor, then either refill
 * the combos or, when a print or export was asked for, save the page and close the sheet.
 */
#include "docdialogs/DocPropertiesPage.h"

#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/PropertySheetBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Print kinds handed to RunEditor and reported through GetRequestedPrintKind once the editor asked
// for a print or export.
constexpr int kPrintKindCustomers = 100;
constexpr int kPrintKindEstimators = 101;

// Page strings are a run of ids from kIdsDocProperties; offset 0 is the page title and 3 the
// "unknown" checkbox text.
QString Text(unsigned offset)
{
    return LoadString(kIdsDocProperties + offset);
}

// One runner shared by every page; while it is empty, RunEditor shows the editor modally.
CDocPropertiesPage::EditorRunner &Runner()
{
    static CDocPropertiesPage::EditorRunner runner;
    return runner;
}

// Stored line breaks of either form show as lines.
QString ShownLines(QString text)
{
    // The pair must be replaced before lone carriage returns: the other order would turn each
    // "\r\n" into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString StoredLines(const QString &shown)
{
    // The text is normalised to "\n" first, so a "\r\n" typed or pasted in does not become
    // "\r\r\n".
    return ShownLines(shown).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

template <class T> T *Control(QWidget *parent, int id)
{
    auto *control = new T(parent);
    // The object name is the numeric control id, so controls can be found by id.
    control->setObjectName(QString::number(id));
    return control;
}

QDateEdit *DatePicker(QWidget *parent, int id)
{
    auto *picker = Control<QDateEdit>(parent, id);
    picker->setCalendarPopup(true);
    // Defaults to today; Load keeps today when the header has no valid date.
    picker->setDate(QDate::currentDate());
    return picker;
}

QComboBox *PartyCombo(QWidget *parent, int id)
{
    auto *combo = Control<QComboBox>(parent, id);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the list, so a typed party stays text and never becomes a
    // fake entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The party of a combo: chosen (an entry's id) or typed (id -1).
void TakeParty(const QComboBox *combo, QString &text, int &id, bool &isText)
{
    text = combo->currentText();
    const int index = combo->currentIndex();
    // Chosen only when the edit text still equals the current entry's text: choosing "Smith" (id
    // 7) and then typing "Smithe" yields id -1 and text "Smithe". An index of -1 always counts as
    // typed.
    if (index >= 0 && combo->itemText(index) == text) {
        id = combo->itemData(index).toInt();
        isText = false;
    } else {
        id = -1;
        isText = true;
    }
}

} // namespace

void CDocPropertiesPage::SetEditorRunner(EditorRunner runner)
{
    // An empty function restores the modal run.
    Runner() = std::move(runner);
}

CDocPropertiesPage::CDocPropertiesPage(XmlDocPtr dom, QWidget *parent)
    : CPropertyPageVelm(Text(0), parent), m_dom(std::move(dom))
{
    setObjectName(QString::number(kIddDocProperties));
    m_pNumber = Control<QLineEdit>(this, kIdcPropNumber);
    m_pDate = DatePicker(this, kIdcPropDate);
    m_pDateUnknown = Control<QCheckBox>(this, kIdcPropDateUnknown);
    m_pDateUnknown->setText(Text(3));
    m_pTitle = Control<QPlainTextEdit>(this, kIdcPropTitle);
    m_pBuilding = Control<QLineEdit>(this, kIdcPropBuilding);
    m_pObject = Control<QLineEdit>(this, kIdcPropObject);
    m_pAddress = Control<QLineEdit>(this, kIdcPropAddress);
    m_pOrder = Control<QLineEdit>(this, kIdcPropOrder);
    m_pDrawingPart = Control<QLineEdit>(this, kIdcPropDrawingPart);
    m_pPriceYear = Control<QLineEdit>(this, kIdcPropPriceYear);
    m_pFrom = DatePicker(this, kIdcPropPeriodFrom);
    m_pTo = DatePicker(this, kIdcPropPeriodTo);
    m_pPeriodUnknown = Control<QCheckBox>(this, kIdcPropPeriodUnknown);
    m_pPeriodUnknown->setText(Text(3));
    m_pCustomer = PartyCombo(this, kIdcPropCustomer);
    m_pOperator = PartyCombo(this, kIdcPropOperator);
    m_pAuditor = PartyCombo(this, kIdcPropAuditor);
    m_pComment = Control<QPlainTextEdit>(this, kIdcPropComment);
    auto *editCustomers = Control<QPushButton>(this, kIdcPropEditCustomers);
    editCustomers->setText(Text(18));
    auto *editEstimators = Control<QPushButton>(this, kIdcPropEditEstimators);
    editEstimators->setText(Text(18));

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Each row puts the label in column 0 and the field in column 1; the field spans three
    // columns, or two when an extra widget takes column 3.
    const auto add = [&](unsigned label, QWidget *field, QWidget *extra = nullptr) {
        auto *l = new QLabel(Text(label), this);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 2 : 3);
        if (extra)
            grid->addWidget(extra, row, 3);
        ++row;
    };
    add(1, m_pNumber);
    add(2, m_pDate, m_pDateUnknown);
    add(4, m_pTitle);
    add(5, m_pBuilding);
    add(6, m_pObject);
    add(7, m_pAddress);
    add(8, m_pOrder);
    add(9, m_pDrawingPart);
    // The extra widget here is a plain label after the price year field, not an input.
    add(10, m_pPriceYear, new QLabel(Text(11), this));
    add(12, m_pFrom, m_pPeriodUnknown);
    add(13, m_pTo);
    add(14, m_pCustomer, editCustomers);
    add(15, m_pOperator, editEstimators);
    add(16, m_pAuditor);
    add(17, m_pComment);
    // Only the field column stretches, so labels and extra widgets keep their natural width.
    grid->setColumnStretch(1, 1);

    // Only user clicks toggle the pickers; Load sets the check state and the enabled state itself.
    connect(m_pDateUnknown, &QCheckBox::clicked, this, [this] { m_pDate->setEnabled(!m_pDateUnknown->isChecked()); });
    connect(m_pPeriodUnknown, &QCheckBox::clicked, this, [this] {
        m_pFrom->setEnabled(!m_pPeriodUnknown->isChecked());
        m_pTo->setEnabled(!m_pPeriodUnknown->isChecked());
    });
    // textEdited fires on user typing only; any edit makes the party typed text, so its copied
    // record block is dropped.
    connect(m_pCustomer->lineEdit(), &QLineEdit::textEdited, this, [this] { OnComboTyped("customer"); });
    connect(m_pOperator->lineEdit(), &QLineEdit::textEdited, this, [this] { OnComboTyped("operator"); });
    connect(m_pAuditor->lineEdit(), &QLineEdit::textEdited, this, [this] { OnComboTyped("auditor"); });
    connect(editCustomers, &QPushButton::clicked, this, &CDocPropertiesPage::EditCustomers);
    connect(editEstimators, &QPushButton::clicked, this, &CDocPropertiesPage::EditEstimators);
}

CDocPropertiesPage::~CDocPropertiesPage() = default;

void CDocPropertiesPage::showEvent(QShowEvent *event)
{
    // Loading waits for the first show so the DOM is read only when the page is opened; TakeData
    // and RunEditor load too, for a page that was never shown.
    if (!m_loaded)
        Load();
    CPropertyPageVelm::showEvent(event);
}

void CDocPropertiesPage::Load()
{
    // Set first, so a repeated call never reloads and overwrites edits made in the controls.
    m_loaded = true;
    // Without a DOM the header keeps its defaults and the controls show those.
    if (m_dom)
        m_header.Load(*m_dom);
    m_pNumber->setText(m_header.number);
    m_pTitle->setPlainText(ShownLines(m_header.title));
    m_pComment->setPlainText(ShownLines(m_header.comment));
    m_pObject->setText(m_header.object);
    m_pAddress->setText(m_header.location);
    m_pBuilding->setText(m_header.building);
    m_pOrder->setText(m_header.order);
    m_pDrawingPart->setText(m_header.drawing_part);
    m_pPriceYear->setText(m_header.price_year);
    if (m_header.date.isValid())
        m_pDate->setDate(m_header.date.date());
    m_pDateUnknown->setChecked(m_header.date_unknown);
    m_pDate->setEnabled(!m_header.date_unknown);
    m_pPeriodUnknown->setChecked(m_header.cycle_time_unknown);
    m_pFrom->setEnabled(!m_header.cycle_time_unknown);
    m_pTo->setEnabled(!m_header.cycle_time_unknown);
    // With an unknown period the pickers keep today's date, disabled.
    if (!m_header.cycle_time_unknown) {
        if (m_header.date_from.isValid())
            m_pFrom->setDate(m_header.date_from.date());
        if (m_header.date_to.isValid())
            m_pTo->setDate(m_header.date_to.date());
    }
    // Parties are filled last; FillCombo raises m_filling, so the text it puts in the combos is
    // not taken as typing.
    FillCombo(m_pOperator, false, m_header.operator_id, m_header.operator_text);
    FillCombo(m_pAuditor, false, m_header.auditor_id, m_header.auditor_text);
    FillCombo(m_pCustomer, true, m_header.customer_id, m_header.customer_text);
}

void CDocPropertiesPage::FillCombo(QComboBox *combo, bool customers, int id, const QString &name)
{
    // Guards OnComboTyped while the combo is cleared and refilled.
    m_filling = true;
    combo->clear();
    // The same storage the records editor works on: the database or the
    // settings document.
    if (auto store = MakeRecordStore(customers ? kRecordsCustomers : kRecordsEstimators, nullptr); store) {
        store->Load();
        for (const SavedRecord &record : store->Records()) {
            // The record's first value is the name shown; an empty name shows as "(noname)", and
            // the record id rides as item data.
            const QString text = record.values.value(0);
            combo->addItem(text.isEmpty() ? QStringLiteral("(noname)") : text, record.id);
        }
    }
    // Sorted by shown text; the ids stay with their items, so findData below still matches.
    combo->model()->sort(0);
    const int found = combo->findData(id);
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else {
        // No entry with the stored id (a typed party, or a record since deleted): nothing is
        // selected and the stored text is shown as typed.
        combo->setCurrentIndex(-1);
        combo->setEditText(name);
    }
    m_filling = false;
}

void CDocPropertiesPage::OnComboTyped(const char *partyTag)
{
    // Skipped while FillCombo is running and when there is no DOM to change.
    if (m_filling || !m_dom)
        return;
    // A typed party keeps no copied record block.
    const QByteArray xpath = QByteArray("//document/") + partyTag;
    // Removes every element the path matches, e.g. each document/customer element for the customer
    // combo.
    XmlRemoveAllSelected(*m_dom, xpath.constData(), true);
}

void CDocPropertiesPage::TakeData()
{
    // Loads first, so taking data from a page never shown does not replace the header with empty
    // controls.
    if (!m_loaded)
        Load();
    m_header.number = m_pNumber->text();
    m_header.title = StoredLines(m_pTitle->toPlainText());
    m_header.comment = StoredLines(m_pComment->toPlainText());
    m_header.object = m_pObject->text();
    m_header.location = m_pAddress->text();
    m_header.building = m_pBuilding->text();
    m_header.order = m_pOrder->text();
    m_header.drawing_part = m_pDrawingPart->text();
    m_header.price_year = m_pPriceYear->text();
    // Dates are stored with no time of day, and are stored even while the matching "unknown" box
    // is checked; the flags carry that state.
    m_header.date = QDateTime(m_pDate->date(), QTime());
    m_header.date_unknown = m_pDateUnknown->isChecked();
    m_header.cycle_time_unknown = m_pPeriodUnknown->isChecked();
    m_header.date_from = QDateTime(m_pFrom->date(), QTime());
    m_header.date_to = QDateTime(m_pTo->date(), QTime());
    TakeParty(m_pCustomer, m_header.customer_text, m_header.customer_id, m_header.customer_is_text);
    TakeParty(m_pOperator, m_header.operator_text, m_header.operator_id, m_header.operator_is_text);
    TakeParty(m_pAuditor, m_header.auditor_text, m_header.auditor_id, m_header.auditor_is_text);
    if (m_dom)
        m_header.Save(*m_dom);
    // The id of each chosen party is kept in local settings under its key, using the same test for
    // a chosen entry as TakeParty; typed parties leave their setting as it was.
    const struct
    {
        QComboBox *combo;
        const char *key;
    } remembered[] = {{m_pCustomer, "CustomerID"}, {m_pOperator, "OperatorID"}, {m_pAuditor, "AuditorID"}};
    for (const auto &r : remembered)
        if (r.combo->count() > 0 && r.combo->currentIndex() >= 0 &&
            r.combo->itemText(r.combo->currentIndex()) == r.combo->currentText())
            SetLocalSettingInt(QLatin1String(r.key), r.combo->currentData().toInt());
}

bool CDocPropertiesPage::OnKillActive()
{
    // Always allows leaving the page, after saving it into the DOM.
    TakeData();
    return true;
}

void CDocPropertiesPage::EditCustomers()
{
    RunEditor(kRecordsCustomers, kPrintKindCustomers);
}

void CDocPropertiesPage::EditEstimators()
{
    RunEditor(kRecordsEstimators, kPrintKindEstimators);
}

void CDocPropertiesPage::RunEditor(int kind, int printKind)
{
    if (!m_loaded)
        Load();
    // The current parties go into the header before the editor runs, so the refill afterwards can
    // reselect the same ids or show the same typed text.
    if (kind == kRecordsCustomers) {
        TakeParty(m_pCustomer, m_header.customer_text, m_header.customer_id, m_header.customer_is_text);
    } else {
        TakeParty(m_pOperator, m_header.operator_text, m_header.operator_id, m_header.operator_is_text);
        TakeParty(m_pAuditor, m_header.auditor_text, m_header.auditor_id, m_header.auditor_is_text);
    }
    // The editor is a local dialog, so the runner must finish with it before returning.
    CRecordsBrowserDlg editor(kind, this);
    if (Runner())
        Runner()(editor);
    else
        editor.exec();
    // A plain edit only refreshes the combos, since records may have been added, renamed or
    // deleted.
    if (!editor.IsPrintRequested() && !editor.IsExportRequested()) {
        if (kind == kRecordsCustomers) {
            FillCombo(m_pCustomer, true, m_header.customer_id, m_header.customer_text);
        } else {
            FillCombo(m_pOperator, false, m_header.operator_id, m_header.operator_text);
            FillCombo(m_pAuditor, false, m_header.auditor_id, m_header.auditor_text);
        }
        return;
    }
    // For a print or export the page is saved and the requests are recorded before the sheet
    // closes.
    TakeData();
    m_requestedPrintKind = printKind;
    m_printRequested = editor.IsPrintRequested();
    m_exportRequested = editor.IsExportRequested();
    // The sheet's builder prints or exports once the sheet is gone.
    if (CPropertySheetBase *sheet = GetSheet())
        sheet->close();
}
