/*
 * Edits how many time-sheet periods one object has and each period's caption, date and visibility,
 * then saves them on OK. SetObject reads the stored count and calls BuildRows, which rebuilds the
 * list from the count edit and the stored setup. m_dates keeps dates by row index across rebuilds,
 * in-place edits and generation, so the list text is never read back for dates. BuildRows,
 * OnBeginEdit, OnGenerate and accept each end any open in-place editor before touching the rows.
 * accept checks the count, rebuilds if the list no longer matches it, and writes every row.
 */
#include "actualcost/gui/DeFactoTimeTablePeriodsDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/PeriodGenerator.h"
#include "actualcost/TimeSheetModel.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/TimeSheetIds.h"
#include "core/Dates.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column 0 holds the 1-based row number and is made read-only below.
constexpr int kColCaption = 1;
constexpr int kColDate = 2;

// The dialog's strings are numbered consecutively from kIdsTimeSheetPeriodsDlg, so offset 0 is the
// title and the rest follow the controls in order.
QString Text(unsigned offset)
{
    return LoadString(kIdsTimeSheetPeriodsDlg + offset);
}

} // namespace

CDeFactoTimeTablePeriodsDlg::CDeFactoTimeTablePeriodsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));
    // Starts at "1" until SetObject puts in the stored count.
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setObjectName(QString::number(kIdcTpCount));
    auto *countLabel = new QLabel(Text(1), this);
    countLabel->setBuddy(m_count);
    auto *listLabel = new QLabel(Text(2), this);
    listLabel->setObjectName(QStringLiteral("1651"));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcTpList));
    m_list->SetLayoutId(1);
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS);
    const int widths[] = {50, 120, 120};
    // Column 0 carries kColumnReadOnly, which OnBeginEdit checks before it opens an editor.
    const quint32 flags[] = {kColumnReadOnly, 0x102, 0xA02};
    for (int column = 0; column < 3; ++column) {
        m_list->InsertColumn(column, LoadString(kIdsPeriodListColumns[column]), LVCFMT_LEFT, widths[column]);
        m_list->SetColumnFlags(column, flags[column]);
    }
    listLabel->setBuddy(m_list);

    auto *group = new QGroupBox(Text(3), this);
    group->setObjectName(QStringLiteral("1650"));
    m_start = new QDateEdit(QDate::currentDate(), group);
    m_start->setObjectName(QString::number(kIdcTpStart));
    m_start->setCalendarPopup(true);
    m_kind = new QComboBox(group);
    m_kind->setObjectName(QString::number(kIdcTpKind));
    m_format = new QComboBox(group);
    m_format->setObjectName(QString::number(kIdcTpFormat));
    // OnGenerate passes the item data of these combos on as the generation kind and caption
    // format.
    FillComboFromResource(kIdsCaptionKinds, 0, m_kind, false, true);
    FillComboFromResource(kIdsCaptionFormats, 0, m_format, false, true);
    auto *generate = new QPushButton(Text(7), group);
    generate->setObjectName(QString::number(kIdcTpGenerate));
    // Without this, Enter in the dialog could press Generate instead of OK.
    generate->setAutoDefault(false);
    auto *form = new QFormLayout(group);
    form->addRow(Text(4), m_start);
    form->addRow(Text(5), m_kind);
    form->addRow(Text(6), m_format);
    form->addRow(QString(), generate);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Text(8), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = buttons->addButton(Text(9), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    // OK goes to the overridden accept, which validates and saves before closing; Cancel closes
    // without saving.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeFactoTimeTablePeriodsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(countLabel);
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(group);
    layout->addWidget(buttons);
    resize(360, 480);

    // Finishing the count edit resizes the list at once, so the rows follow the typed count.
    connect(m_count, &QLineEdit::editingFinished, this, &CDeFactoTimeTablePeriodsDlg::BuildRows);
    connect(generate, &QPushButton::clicked, this, &CDeFactoTimeTablePeriodsDlg::OnGenerate);
    // The editor is opened by OnBeginEdit; its result is not used here.
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginEdit(row, column); });
}

void CDeFactoTimeTablePeriodsDlg::SetObject(int objectId)
{
    m_nObjectId = objectId;
    // BuildRows reads the setup again for the captions, dates and checks of each row.
    m_count->setText(QString::number(LoadPeriodSetup(DeFactoConnection(), objectId).count));
    BuildRows();
}

int CDeFactoTimeTablePeriodsDlg::GetPeriodDate(int row) const
{
    // Rows without an entry give 0, which the callers replace with today's date.
    const auto it = m_dates.find(row);
    return it == m_dates.end() ? 0 : it->second;
}

void CDeFactoTimeTablePeriodsDlg::BuildRows()
{
    // Ends the edit first, because DeleteAllItems below removes the row it belongs to.
    EndInPlaceEdit(m_editor);
    // The count is clamped to 0..kMaxPeriods, so text that is not a number gives an empty list
    // rather than a warning.
    const int count = qBound(0, m_count->text().trimmed().toInt(), kMaxPeriods);
    const PeriodSetup setup = LoadPeriodSetup(DeFactoConnection(), m_nObjectId);
    // Stored dates overwrite m_dates for their periods; dates of other rows, such as generated
    // ones, survive the rebuild.
    for (const auto &[period, row] : setup.rows)
        if (row.date != 0)
            m_dates[period] = row.date;
    // Captions and checks come back from the stored setup, not from the old list rows.
    m_list->DeleteAllItems();
    const int today = DayNumber(QDate::currentDate());
    for (int i = 0; i < count; ++i) {
        const auto stored = setup.rows.find(i);
        const bool has = stored != setup.rows.end();
        const int row = m_list->InsertItem(i, QString::number(i + 1));
        // A period with no stored row is captioned by its number, e.g. row index 4 shows "#5".
        m_list->SetItemText(row, kColCaption, has ? stored->second.caption : QStringLiteral("#%1").arg(i + 1));
        const int date = GetPeriodDate(i);
        // An undated row shows today without an entry in m_dates; accept stores today for it too.
        m_list->SetItemText(row, kColDate, FormatDateFromDays(date ? date : today, dsFromProfile));
        // The stored visibility, so that OK keeps it.
        m_list->SetCheck(row, has && stored->second.visible);
    }
}

// Returns false and opens nothing for a row or column out of range, a read-only column, or a cell
// with no edit rectangle.
bool CDeFactoTimeTablePeriodsDlg::OnBeginEdit(int row, int column)
{
    EndInPlaceEdit(m_editor);
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column > kColDate ||
        (m_list->GetColumnFlags(column) & kColumnReadOnly))
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    if (column == kColDate) {
        const int date = GetPeriodDate(row);
        // The date editor starts on the row's date, else today.
        auto *editor = new CInPlaceDateTime(m_list->viewport(), rect, 0, kIdcTpList, row, column,
                                            date ? DateFromDayNumber(date) : QDate::currentDate());
        connect(editor, &CInPlaceDateTime::EditEnded, this, &CDeFactoTimeTablePeriodsDlg::OnEndEdit);
        m_editor = editor;
    } else {
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcTpList, row, column,
                                        m_list->GetItemText(row, column), VK_END);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoTimeTablePeriodsDlg::OnEndEdit);
        m_editor = editor;
    }
    return true;
}

void CDeFactoTimeTablePeriodsDlg::OnEndEdit(const InPlaceEditNotify &notify)
{
    // The editor is ending, so the pointer is dropped before anything else.
    m_editor = nullptr;
    const int row = notify.item;
    // Escape discards the edit; the row is checked again since the list may have been rebuilt
    // meanwhile.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount())
        return;
    if (notify.subItem == kColCaption) {
        m_list->SetItemText(row, kColCaption, notify.text);
    } else if (notify.subItem == kColDate && notify.date.isValid()) {
        m_dates[row] = DayNumber(notify.date);
        m_list->SetItemText(row, kColDate, FormatDateFromDays(m_dates[row], dsFromProfile));
    }
    // Tab and Return continue editing in the next column via MoveEditColumn(1).
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

// Callers treat 0 as failure: out of range or not a number shows the range warning and puts focus
// on the count.
int CDeFactoTimeTablePeriodsDlg::CheckedCount()
{
    bool ok = false;
    const int count = m_count->text().trimmed().toInt(&ok);
    if (ok && count >= kMinPeriods && count <= kMaxPeriods)
        return count;
    VelmMessageBox(LoadString(kIdsEnterNumberInRange).arg(kMinPeriods).arg(kMaxPeriods), MB_OK | MB_ICONWARNING);
    m_count->setFocus();
    return 0;
}

void CDeFactoTimeTablePeriodsDlg::OnGenerate()
{
    EndInPlaceEdit(m_editor);
    const int count = CheckedCount();
    if (!count)
        return;
    // The count may have changed without editingFinished firing, so the rows are rebuilt to match
    // it.
    if (count != m_list->GetItemCount())
        BuildRows();
    // Exactly one selected row is required; generation starts there and runs to the last row.
    if (m_list->GetSelectedCount() != 1) {
        VelmMessageBox(kIdsSelectFirstPeriod, MB_OK);
        return;
    }
    const int first = m_list->GetFirstSelectedItem();
    if (VelmMessageBox(kIdsGenerateFromSelected, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // An empty combo has currentIndex -1, so kind and format fall back to 0.
    const int kind = m_kind->currentIndex() >= 0 ? m_kind->currentData().toInt() : 0;
    const int format = m_format->currentIndex() >= 0 ? m_format->currentData().toInt() : 0;
    // One period per row from the selection on, e.g. count 12 with row index 3 selected asks for 9
    // periods for rows 3 to 11.
    const std::vector<GeneratedPeriod> periods =
        GeneratePeriods(m_start->date(), count - first, kind, format, PeriodMonthNames());
    // Bounded by what the generator returned, so rows beyond it keep their values.
    for (size_t i = 0; i < periods.size(); ++i) {
        const int row = first + int(i);
        m_dates[row] = DayNumber(periods[i].date);
        m_list->SetItemText(row, kColCaption, periods[i].caption);
        m_list->SetItemText(row, kColDate, FormatDateFromDays(m_dates[row], dsFromProfile));
    }
}

// Stays open when the count is invalid or saving fails, so nothing typed is lost.
void CDeFactoTimeTablePeriodsDlg::accept()
{
    EndInPlaceEdit(m_editor);
    const int count = CheckedCount();
    if (!count)
        return;
    if (count != m_list->GetItemCount())
        BuildRows();
    const int today = DayNumber(QDate::currentDate());
    std::vector<PeriodRow> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        PeriodRow row;
        row.caption = m_list->GetItemText(i, kColCaption);
        const int date = GetPeriodDate(i);
        // Same fallback that BuildRows shows, so the saved date matches what the user saw.
        row.date = date ? date : today;
        row.visible = m_list->GetCheck(i);
        rows.push_back(row);
    }
    if (!SavePeriodSetup(DeFactoConnection(), m_nObjectId, rows)) {
        DfShowFailure(DfFailure::Insert);
        return;
    }
    // Closes only after the save succeeded.
    QDialog::accept();
}
