/*
 * Edits the performance grid's settings and, in the document, its list of arbitrary period ends.
 * Start-up finds or creates the data_file/general/performance node; each performance_milestone
 * child with an id is one end, its id a day number, and the list shows them sorted by day. Adding,
 * redating and removing ends change the document at once, whichever button closes the dialog,
 * while the five option values reach the public fields only in accept. The end list and its
 * toolbar work only while the fourth period kind is checked.
 */
#include "tracking/gui/PerformanceSettingsDlg.h"

#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "docdialogs/DialogToolbar.h"
#include "document/NodeInfo.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/PerformanceStringIds.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Element name of one period end under the performance node; its id attribute holds the end's day
// number.
constexpr const char *kEnd = "performance_milestone";

} // namespace

// The period is clamped to 0..3 because it indexes the four radio buttons; today starts as the
// current date and SetToday can replace it.
CPerformanceSettingsDlg::CPerformanceSettingsDlg(XmlDocPtr dom, bool subitems, bool byAmount, int period,
                                                 bool quantities, bool matMeh, QWidget *parent)
    : QDialog(parent), m_bSubitems(subitems), m_bByAmount(byAmount), m_nPeriod(std::clamp(period, 0, 3)),
      m_bQuantities(quantities), m_bMatMeh(matMeh), m_dom(std::move(dom)), m_today(QDate::currentDate())
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsPerformanceSettingsDlg));
    BuildControls();
}

CPerformanceSettingsDlg::~CPerformanceSettingsDlg()
{
    // Cuts an editor that is still open off from this dialog, so its end-of-edit signal cannot
    // reach StoreDate on an object being destroyed.
    if (m_editor)
        m_editor->disconnect(this);
}

void CPerformanceSettingsDlg::BuildControls()
{
    auto text = [](int n) { return LoadString(kIdsPerformanceSettingsDlg + unsigned(n)); };
    auto named = [](QWidget *w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    auto *periodBox = new QGroupBox(text(1), this);
    named(periodBox, kIdcPeriodBox);
    auto *periodLayout = new QVBoxLayout(periodBox);
    m_periods = new QButtonGroup(this);
    const int kinds[] = {kIdcMonth, kIdcWeek, kIdcDay, kIdcArbitrary};
    for (int kind = 0; kind < 4; ++kind) {
        auto *radio = new QRadioButton(text(2 + kind), periodBox);
        named(radio, kinds[kind]);
        // Button ids 0 to 3 equal m_nPeriod values, so checking, reading and OnPeriodKind's test
        // for the arbitrary kind (3) all go through the id.
        m_periods->addButton(radio, kind);
        periodLayout->addWidget(radio);
    }
    connect(m_periods, &QButtonGroup::idClicked, this, [this] { OnPeriodKind(); });

    m_pList = new CListCtrlEx(this);
    named(m_pList, kIdcList);
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_pList->EnableOwnerDraw(true);
    m_pList->SetEmptyText(kIdsPerformanceEndsEmpty);
    m_pList->SetLayoutId(kLayoutId);
    m_pList->InsertColumn(0, LoadString(kIdsPerformanceColumnDate), LVCFMT_LEFT, 250);
    m_pList->SetColumnFlags(0, 0x0A00);
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int, const QString &, int) { EditDate(row); });

    m_toolbar = MakeDialogToolbar(this, kIdToolbar,
                                  {{kCmdNewRecord, kIdToolbarRecords, kCmdNewRecord, unsigned(kCmdNewRecord)},
                                   {kCmdDeleteRecord, kIdToolbarRecords, kCmdDeleteRecord, unsigned(kCmdDeleteRecord)},
                                   {},
                                   {kCmdPrintData, kIdToolbarRecords, kCmdPrintData, unsigned(kCmdPrintData)},
                                   {kCmdExportData, kIdToolbarRecords, kCmdExportData, unsigned(kCmdExportData)}},
                                  m_actions, [this](int command) { OnCommand(command); });
    // Stands in for the toolbar while it is hidden; with the toolbar's height as its minimum,
    // switching period kinds keeps the list side's height.
    m_placeholder = new QGroupBox(this);
    named(m_placeholder, kIdcToolbarPlace);
    m_placeholder->setMinimumHeight(m_toolbar->sizeHint().height());

    m_subitems = new QCheckBox(text(6), this);
    named(m_subitems, kIdcSubitems);
    m_byAmount = new QCheckBox(text(7), this);
    named(m_byAmount, kIdcByAmount);
    auto *unitsLabel = new QLabel(text(8), this);
    named(unitsLabel, kIdcUnitsLabel);
    m_units = new QButtonGroup(this);
    auto *percentages = new QRadioButton(text(9), this);
    named(percentages, kIdcPercentages);
    auto *quantities = new QRadioButton(text(10), this);
    named(quantities, kIdcQuantities);
    unitsLabel->setBuddy(percentages);
    m_units->addButton(percentages, 0);
    m_units->addButton(quantities, 1);
    m_matMeh = new QCheckBox(text(11), this);
    named(m_matMeh, kIdcMatMeh);

    auto *ok = new QPushButton(text(12), this);
    named(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(text(13), this);
    named(cancel, 2);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CPerformanceSettingsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *listSide = new QVBoxLayout;
    listSide->addWidget(m_pList, 1);
    listSide->addWidget(m_toolbar);
    listSide->addWidget(m_placeholder);
    auto *top = new QHBoxLayout;
    top->addWidget(periodBox);
    top->addLayout(listSide, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_subitems);
    layout->addWidget(m_byAmount);
    layout->addWidget(unitsLabel);
    layout->addWidget(percentages);
    layout->addWidget(quantities);
    layout->addWidget(m_matMeh);
    layout->addLayout(buttons);
    resize(480, 420);
}

QAction *CPerformanceSettingsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

QWidget *CPerformanceSettingsDlg::GetToolbar() const
{
    return m_toolbar;
}

bool CPerformanceSettingsDlg::OnInitDialog()
{
    // Without a document nothing is shown and DoModal returns Rejected without opening the dialog.
    if (!m_dom)
        return false;
    const pugi::xml_node dataFile = m_dom->child("data_file");
    pugi::xml_node general = dataFile.child("general");
    // A missing general node is made only when data_file exists; otherwise general stays null, so
    // does performance, and start-up fails below.
    if (!general && dataFile)
        general = XmlCreateElement(dataFile, "general", QString(), true, true);
    m_performance = general.child("performance");
    // Older files have no list of ends: it is made here rather than the
    // dialog closing with nothing said.
    if (!m_performance && general)
        m_performance = XmlCreateElement(general, "performance", QString(), true, true);
    if (!m_performance)
        return false;
    ShowValues();
    if (QAction *print = Command(kCmdPrintData))
        print->setEnabled(false);
    // Asking for day 0 leaves the first row selected unless an end has day 0. OnPeriodKind runs
    // after ShowValues so the list's enabled state follows the checked kind.
    FillList(0, false);
    OnPeriodKind();
    return true;
}

int CPerformanceSettingsDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

void CPerformanceSettingsDlg::ShowValues()
{
    m_periods->button(m_nPeriod)->setChecked(true);
    m_subitems->setChecked(m_bSubitems);
    m_byAmount->setChecked(m_bByAmount);
    m_units->button(m_bQuantities ? 1 : 0)->setChecked(true);
    m_matMeh->setChecked(m_bMatMeh);
}

void CPerformanceSettingsDlg::accept()
{
    if (m_editor)
        m_pList->setFocus();
    // With no period button checked, checkedId gives -1, which max turns into 0, the first kind.
    m_nPeriod = std::max(0, m_periods->checkedId());
    m_bSubitems = m_subitems->isChecked();
    m_bByAmount = m_byAmount->isChecked();
    m_bQuantities = m_units->checkedId() == 1;
    m_bMatMeh = m_matMeh->isChecked();
    QDialog::accept();
}

void CPerformanceSettingsDlg::OnPeriodKind()
{
    // Only id 3, the last radio button, enables the end list; its background is white then and the
    // button colour otherwise, and exactly one of toolbar and placeholder is visible.
    const bool arbitrary = m_periods->checkedId() == 3;
    m_pList->setEnabled(arbitrary);
    QPalette palette = m_pList->palette();
    palette.setColor(QPalette::Base, arbitrary ? QColor(Qt::white) : palette.color(QPalette::Button));
    m_pList->setPalette(palette);
    m_toolbar->setVisible(arbitrary);
    m_placeholder->setVisible(!arbitrary);
}

pugi::xml_node CPerformanceSettingsDlg::EndElement(int day) const
{
    // Returns the first end whose id parses to the day, or a null node; ends without an id never
    // match.
    for (pugi::xml_node m = m_performance.child(kEnd); m; m = m.next_sibling(kEnd))
        if (m.attribute("id") && ParseIntUtf8(m.attribute("id").value()) == day)
            return m;
    return {};
}

void CPerformanceSettingsDlg::FillList(int selectDay, bool startEdit)
{
    // Rebuilds the whole list from the document, so its rows always follow the ends' day order.
    m_pList->DeleteAllItems();
    std::vector<int> days;
    for (pugi::xml_node m = m_performance.child(kEnd); m; m = m.next_sibling(kEnd))
        if (m.attribute("id"))
            days.push_back(ParseIntUtf8(m.attribute("id").value()));
    std::sort(days.begin(), days.end());
    const int mode = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_prn_date"), 0);
    // Row 0 is selected unless an end's day equals selectDay; with duplicate days the last
    // matching row wins.
    int select = 0;
    for (int day : days) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), FormatDateFromDays(day, mode));
        m_pList->SetItemData(row, day);
        if (day == selectDay)
            select = row;
    }
    m_pList->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (!days.empty()) {
        m_pList->SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->EnsureVisible(select, false);
        if (startEdit)
            EditDate(select);
    }
    if (QAction *remove = Command(kCmdDeleteRecord))
        remove->setEnabled(!days.empty());
}

void CPerformanceSettingsDlg::OnCommand(int command)
{
    if (command == kCmdNewRecord)
        OnNewEnd();
    else if (command == kCmdDeleteRecord)
        OnDeleteEnds();
}

void CPerformanceSettingsDlg::OnNewEnd()
{
    // A new end always starts at today's day number, so a second one is refused while today's
    // exists, and the existing row is selected instead.
    const int today = DayNumber(m_today);
    if (EndElement(today)) {
        VelmMessageBox(kIdsPerformanceTodayExists, MB_OK | MB_ICONINFORMATION);
        FillList(today, false);
        return;
    }
    // The new end is created, given today's number and opened for editing at once, so its real
    // date is picked in place.
    const pugi::xml_node end = XmlCreateElement(m_performance, kEnd, QString(), true, true);
    if (!end)
        return;
    XmlSetAttr(end, "id", QString::number(today), true);
    FillList(today, true);
}

void CPerformanceSettingsDlg::OnDeleteEnds()
{
    QList<int> rows = m_pList->GetSelectedItems();
    if (rows.isEmpty())
        return;
    // The question's wording depends on one or several rows; anything but Yes leaves the ends
    // untouched.
    if (VelmMessageBox(rows.size() == 1 ? kIdsPerformanceDeleteOne : kIdsPerformanceDeleteSeveral,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Rows are removed from the bottom up so the indexes still to go do not shift. last is the row
    // that follows a contiguous removed block: removing rows 2 to 4 gives 4 - 3 + 1 = 2, which
    // then holds the old row 5.
    std::sort(rows.begin(), rows.end());
    const int last = rows.back() - int(rows.size()) + 1;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // Each row's data is its day; the row is removed from the list even when no element
        // matched.
        const pugi::xml_node end = EndElement(int(m_pList->GetItemData(*it)));
        if (end)
            XmlRemoveChild(m_performance, end, true);
        m_pList->DeleteItem(*it);
    }
    const int count = m_pList->GetItemCount();
    if (count > 0) {
        // The selection is clamped into the rows left, so removing the last rows selects the new
        // last one.
        const int row = std::min(std::max(last, 0), count - 1);
        m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (QAction *remove = Command(kCmdDeleteRecord))
        remove->setEnabled(count > 0);
}

void CPerformanceSettingsDlg::EditDate(int row)
{
    // Editing needs a listed row whose day still has an element and a cell rectangle from the
    // list.
    if (row < 0 || row >= m_pList->GetItemCount())
        return;
    const int day = int(m_pList->GetItemData(row));
    if (!EndElement(day))
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, 0))
        return;
    auto *editor = new CInPlaceDateTime(m_pList->viewport(), rect, 0, kIdcList, row, 0, DateFromDayNumber(day));
    connect(editor, &CInPlaceDateTime::EditEnded, this, &CPerformanceSettingsDlg::StoreDate);
    m_editor = editor;
}

void CPerformanceSettingsDlg::StoreDate(const InPlaceEditNotify &notify)
{
    // The editor counts as ended whatever follows. Nothing changes for end key 27, a row that is
    // gone or an invalid date.
    m_editor = nullptr;
    if (notify.endKey == 27 || notify.item < 0 || notify.item >= m_pList->GetItemCount() || !notify.date.isValid())
        return;
    const int oldDay = int(m_pList->GetItemData(notify.item));
    const int newDay = DayNumber(notify.date);
    // An unchanged date writes nothing; a date another end already has is refused with a message
    // and the end keeps its day.
    if (newDay == oldDay)
        return;
    if (EndElement(newDay)) {
        VelmMessageBox(kIdsPerformanceDateExists, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const pugi::xml_node end = EndElement(oldDay);
    if (!end)
        return;
    // Only the id changes; rebuilding the list moves the end to its sorted place and keeps it
    // selected.
    XmlSetAttr(end, "id", QString::number(newDay), true);
    FillList(newDay, false);
}

bool CPerformanceSettingsDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the list removes the selected ends with the same confirmation as the toolbar, and
    // the key goes no further.
    if (watched == m_pList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        OnDeleteEnds();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
