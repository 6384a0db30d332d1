/*
 * Provides a property page that edits one document's schedule settings or the user's defaults, and
 * EditScheduleSettings, which shows that page alone in a sheet with no Apply button. Attach must
 * come before the page is shown: it chooses defaults mode (forced when there is no DOM) and loads
 * the record. The first show runs OnInitDialog, which fills the controls from the record and locks
 * the dates in defaults mode. SaveData validates the numeric fields, copies every control back
 * into the record and saves it to the document or to the defaults. The two buttons store the
 * fields as defaults, or refill the controls from the saved defaults with a fresh period.
 */
#include "tracking/gui/OptionsOtherScheduleDlg.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "tracking/gui/TrackingIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>

namespace {

// Text(n) loads the n-th string counted from kIdsOptionsOtherSchedule; the caption, labels,
// weekday names and button texts are all taken this way.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsOtherSchedule + offset);
}

// The default period always starts today.
constexpr int kDefaultPeriodDays = 88;

// Stored dates are fractional day numbers; floor drops the time of day, so 45000.75 becomes day
// 45000 before conversion.
QDate DateOf(double oleDate)
{
    return DateFromDayNumber(int(std::floor(oleDate)));
}

// A comma is accepted as the decimal separator, so "7,5" reads as 7.5 in number mode, while
// integer mode rejects it. On failure the user sees a message, the field gets focus with its text
// selected, and false is returned.
bool ReadNumber(QLineEdit *edit, bool integer, double &value)
{
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = integer ? double(text.toInt(&ok)) : text.toDouble(&ok);
    if (ok)
        return true;
    VelmMessageBox(LoadString(integer ? kIdsEnterInteger : kIdsEnterNumber), MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

// With no item selected (index -1) the stored value is left as it was.
void ReadCombo(const QComboBox *combo, int &value)
{
    if (combo->currentIndex() >= 0)
        value = combo->currentData().toInt();
}

// The sheet of one document's settings: OK and Cancel, no Apply.
class CScheduleSettingsSheet : public CTreePropSheet
{
public:
    using CTreePropSheet::CTreePropSheet;

protected:
    void OnInitDialog() override
    {
        // The base set-up runs first so the Apply button exists to be looked up; a sheet without
        // one is left unchanged.
        CTreePropSheet::OnInitDialog();
        if (QPushButton *apply = GetButton(kIdApplyNow)) {
            apply->setEnabled(false);
            apply->hide();
        }
    }
};

} // namespace

COptionsOtherScheduleDlg::COptionsOtherScheduleDlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    // The page and each control carry their numeric resource id as the object name.
    setObjectName(QString::number(kIddOptionsOtherSchedule));
    BuildControls();
}

void COptionsOtherScheduleDlg::BuildControls()
{
    const auto named = [](QWidget *w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    m_pStart = new QDateEdit(this);
    m_pEnd = new QDateEdit(this);
    for (QDateEdit *date : {m_pStart, m_pEnd}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    named(m_pStart, kIdcScheduleDateStart);
    named(m_pEnd, kIdcScheduleDateEnd);
    const auto combo = [&](int id) {
        auto *c = new QComboBox(this);
        named(c, id);
        return c;
    };
    m_pViewMode = combo(kIdcScheduleViewMode);
    m_pActDuration = combo(kIdcScheduleActDuration);
    m_pActWorkers = combo(kIdcScheduleActWorkers);
    m_pActUtilization = combo(kIdcScheduleActUtilization);
    auto *weekdays = new QGroupBox(Text(7), this);
    auto *weekdayLayout = new QGridLayout(weekdays);
    for (int i = 0; i < 7; ++i) {
        m_pWeekdays[i] = new QCheckBox(Text(8 + i), weekdays);
        named(m_pWeekdays[i], kIdcScheduleWeekdayFirst + i);
        // Monday first, as a week is read.
        const int at = (i + 6) % 7;
        // Four boxes per row: index 1 lands at cell 0 (row 0, column 0) and index 0 at cell 6 (row
        // 1, column 2).
        weekdayLayout->addWidget(m_pWeekdays[i], at / 4, at % 4);
    }
    m_pGenerate = new QCheckBox(Text(15), this);
    named(m_pGenerate, kIdcScheduleGenerate);
    const auto edit = [&](int id) {
        auto *e = new QLineEdit(this);
        named(e, id);
        e->setMaximumWidth(90);
        return e;
    };
    m_pWorkHours = edit(kIdcScheduleWorkHours);
    m_pWorkDays = edit(kIdcScheduleWorkDays);
    m_pDayCost = edit(kIdcScheduleDayCost);
    m_pNote = new QLabel(LoadString(kIdsDefaultsNote), this);
    named(m_pNote, kIdcScheduleDefaultsNote);
    m_pNote->setWordWrap(true);
    m_pSetAsDefaults = new QPushButton(Text(19), this);
    named(m_pSetAsDefaults, kIdcScheduleSetAsDefaults);
    // Starts hidden; OnInitDialog shows it only when a document's settings are edited.
    m_pSetAsDefaults->hide();
    connect(m_pSetAsDefaults, &QPushButton::clicked, this, &COptionsOtherScheduleDlg::OnSetAsDefaults);
    auto *restore = new QPushButton(Text(20), this);
    named(restore, kIdcScheduleRestoreDefaults);
    connect(restore, &QPushButton::clicked, this, &COptionsOtherScheduleDlg::OnRestoreDefaults);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // A single field spans columns 1 to 3; a pair puts field, second label and second field in
    // columns 1, 2 and 3. Each call moves to the next row.
    const auto labelled = [&](unsigned text, QWidget *field, QWidget *second = nullptr, unsigned secondText = 0) {
        auto *label = new QLabel(Text(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        if (!second) {
            grid->addWidget(field, row++, 1, 1, 3);
            return;
        }
        grid->addWidget(field, row, 1);
        grid->addWidget(new QLabel(Text(secondText), this), row, 2);
        grid->addWidget(second, row++, 3);
    };
    labelled(1, m_pStart, m_pEnd, 2);
    labelled(3, m_pViewMode);
    labelled(4, m_pActDuration);
    labelled(5, m_pActWorkers);
    labelled(6, m_pActUtilization);
    grid->addWidget(weekdays, row++, 0, 1, 4);
    grid->addWidget(m_pGenerate, row++, 0, 1, 4);
    labelled(16, m_pWorkHours);
    labelled(17, m_pWorkDays);
    labelled(18, m_pDayCost);
    // This row takes the spare height, so the note and buttons stay at the bottom.
    grid->setRowStretch(row++, 1);
    grid->addWidget(m_pNote, row++, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pSetAsDefaults);
    buttons->addWidget(restore);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

void COptionsOtherScheduleDlg::Attach(bool defaults, XmlDocPtr dom)
{
    // A missing DOM forces defaults mode, so Load and Save never touch m_dom when it is null. The
    // record is reset first, so nothing from an earlier Attach survives.
    m_bDefaults = defaults || !dom;
    m_dom = std::move(dom);
    m_record = CScheduleSettings();
    m_record.Load(m_bDefaults ? pugi::xml_node() : pugi::xml_node(*m_dom));
}

void COptionsOtherScheduleDlg::showEvent(QShowEvent *event)
{
    // The controls are filled only on the first show, after Attach; later shows keep what the user
    // typed.
    if (!m_bInitialized)
        OnInitDialog();
    CPropertyPageVelm::showEvent(event);
}

void COptionsOtherScheduleDlg::ShowRecord(const CScheduleSettings &record)
{
    m_pStart->setDate(DateOf(record.date_start));
    m_pEnd->setDate(DateOf(record.date_end));
    const struct
    {
        QComboBox *combo;
        unsigned list;
        int value;
    } combos[] = {{m_pViewMode, kIdsScheduleViews, record.view_mode},
                  {m_pActDuration, kIdsOptionsOtherSchedule + 21, record.act_duration},
                  {m_pActWorkers, kIdsOptionsOtherSchedule + 22, record.act_workers},
                  {m_pActUtilization, kIdsOptionsOtherSchedule + 23, record.act_utilization}};
    for (const auto &c : combos) {
        c.combo->clear();
        // Each combo is cleared and refilled from its string list with the record's value
        // selected, so the method serves both the first display and the restore.
        FillComboFromResource(c.list, c.value, c.combo, false, true);
    }
    for (int i = 0; i < 7; ++i)
        m_pWeekdays[i]->setChecked(record.wd[i] != 0);
    m_pGenerate->setChecked(record.generate != 0);
    m_pWorkHours->setText(QString::number(record.work_hours));
    m_pWorkDays->setText(QString::number(record.work_days));
    m_pDayCost->setText(FormatNumber(record.day_cost, 2));
}

void COptionsOtherScheduleDlg::OnInitDialog()
{
    m_bInitialized = true;
    ShowRecord(m_record);
    // The defaults' period is always today onwards: its dates are not edited.
    m_pStart->setEnabled(!m_bDefaults);
    m_pEnd->setEnabled(!m_bDefaults);
    m_pNote->setVisible(m_bDefaults);
    m_pSetAsDefaults->setVisible(!m_bDefaults);
    // The button shown while the page shows takes its place at once.
    if (layout())
        layout()->activate();
}

bool COptionsOtherScheduleDlg::SaveData()
{
    // Before the first show the controls were never filled, so nothing is read or saved and the
    // sheet may close.
    if (!m_bInitialized)
        return true;
    double hours = 0, days = 0, cost = 0;
    // Checking stops at the first bad field, before the record changes, so an invalid number saves
    // nothing.
    if (!ReadNumber(m_pWorkHours, true, hours) || !ReadNumber(m_pWorkDays, true, days) ||
        !ReadNumber(m_pDayCost, false, cost))
        return false;
    CScheduleSettings &r = m_record;
    // In defaults mode the loaded dates are kept, since the date fields are disabled.
    if (!m_bDefaults) {
        r.date_start = DayNumber(m_pStart->date());
        r.date_end = DayNumber(m_pEnd->date());
    }
    ReadCombo(m_pViewMode, r.view_mode);
    ReadCombo(m_pActDuration, r.act_duration);
    ReadCombo(m_pActWorkers, r.act_workers);
    ReadCombo(m_pActUtilization, r.act_utilization);
    for (int i = 0; i < 7; ++i)
        r.wd[i] = m_pWeekdays[i]->isChecked() ? 1 : 0;
    r.generate = m_pGenerate->isChecked() ? 1 : 0;
    r.work_hours = int(hours);
    r.work_days = int(days);
    r.day_cost = cost;
    r.Save(m_bDefaults ? pugi::xml_node() : pugi::xml_node(*m_dom));
    return true;
}

void COptionsOtherScheduleDlg::OnSetAsDefaults()
{
    if (VelmMessageBox(kIdsSaveAsDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // SaveData first writes the fields to this page's target; the same record, dates included, is
    // then saved again as the defaults.
    if (!SaveData())
        return;
    m_record.Save(pugi::xml_node());
    VelmMessageBox(kIdsSavedAsDefaults, MB_OK | MB_ICONINFORMATION);
}

void COptionsOtherScheduleDlg::OnRestoreDefaults()
{
    if (VelmMessageBox(kIdsRestoreInitialQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The user's saved defaults over the built-in ones; the period from today.
    CScheduleSettings record;
    record.Load(pugi::xml_node());
    // The start is a newly built record's start date cut to a whole day, and the end comes 88 days
    // later (day 45000 gives day 45088). Only the controls change until SaveData runs.
    record.date_start = std::floor(CScheduleSettings().date_start);
    record.date_end = record.date_start + kDefaultPeriodDays;
    ShowRecord(record);
}

// Attach with false edits the document, or the defaults when the DOM is null. The icon is set only
// if the bitmap strip loads, and the sheet's DoModal result is returned.
int EditScheduleSettings(XmlDocPtr dom, QWidget *parent)
{
    CScheduleSettingsSheet sheet(kIdsDocumentSettingsCaption, parent);
    auto *page = new COptionsOtherScheduleDlg;
    page->Attach(false, std::move(dom));
    CImageList icons(16, 16);
    if (icons.AddStrip(LoadBitmapResource(kIdbScheduleSettingsIcons), QColor(0, 128, 128)) >= 0)
        page->SetIcon(icons.GetIcon(0));
    sheet.AddPage(page);
    return sheet.DoModal();
}
