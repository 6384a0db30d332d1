/*
 * Builds the general print options page and moves its values between the widgets and a
 * CPrintSettings record. The constructor lays out the checkboxes, three combos and three group
 * boxes. FillLists fills the date, numbering and zero-mode combos, and CopyFromRecords and
 * RestoreInitial show a record's values. ApplyEnablingRules greys out what the document kind and
 * printout kind rule out, and SaveToRecords writes everything back, with checkbox fields stored as
 * 0 or 1. The additional-information button calls one browser shared by every page, installed
 * beforehand through SetRecordsBrowser.
 */
#include "shell/printoptions/OptionsPrintDlg.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One browser shared by all pages, held in a function-local static so it exists before the first
// SetRecordsBrowser call; it stays empty until one is installed.
COptionsPrintDlg::RecordsBrowser &InstalledBrowser()
{
    static COptionsPrintDlg::RecordsBrowser browser;
    return browser;
}

// Texts of dialog 193 by their place after the caption.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrint + offset);
}

// Any nonzero value checks the box, and Checked below gives back only 0 or 1, so a stored 2 is
// saved back as 1.
void SetCheck(QCheckBox *box, int value)
{
    box->setChecked(value != 0);
}

int Checked(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace

void COptionsPrintDlg::SetRecordsBrowser(RecordsBrowser browser)
{
    // Replaces any browser installed before; installing an empty function makes the button do
    // nothing again.
    InstalledBrowser() = std::move(browser);
}

// The checkbox carries its numeric control id as its object name, and its text is the dialog text
// at textId past the caption.
QCheckBox *COptionsPrintDlg::AddCheck(int id, unsigned textId, QWidget *parent)
{
    auto *box = new QCheckBox(Text(textId), parent);
    box->setObjectName(QString::number(id));
    return box;
}

COptionsPrintDlg::COptionsPrintDlg(QWidget *parent) : COptionsPrintPage(kIddOptionsPrint, kIdsOptionsPrint, parent)
{
    // Text offsets follow the order of the controls, from 4 to 21, with the group captions taking
    // 9, 11 and 14.
    m_pHeader = AddCheck(kIdcPrintHeader, 4, this);
    m_pColor = AddCheck(kIdcPrintColor, 5, this);
    m_pTitlePage = AddCheck(kIdcPrintTitlePage, 6, this);
    m_pGrouping = AddCheck(kIdcPrintCurrencyGrouping, 7, this);
    m_pDateFormat = new QComboBox(this);
    m_pDateFormat->setObjectName(QString::number(kIdcPrintDateFormat));
    auto *dateLabel = new QLabel(Text(8), this);
    dateLabel->setBuddy(m_pDateFormat);

    auto *numberingGroup = new QGroupBox(Text(9), this);
    m_pNumbering = new QComboBox(numberingGroup);
    m_pNumbering->setObjectName(QString::number(kIdcPrintNumbering));
    m_pNoNumbersOnFirstLevel = AddCheck(kIdcPrintNoNumbersOnFirstLevel, 10, numberingGroup);
    auto *numberingLayout = new QVBoxLayout(numberingGroup);
    numberingLayout->addWidget(m_pNumbering);
    numberingLayout->addWidget(m_pNoNumbersOnFirstLevel);

    auto *approvalGroup = new QGroupBox(Text(11), this);
    m_pApprovedBottom = AddCheck(kIdcPrintApprovedBottom, 12, approvalGroup);
    m_pApprovedTop = AddCheck(kIdcPrintApprovedTop, 13, approvalGroup);
    auto *approvalLayout = new QVBoxLayout(approvalGroup);
    approvalLayout->addWidget(m_pApprovedBottom);
    approvalLayout->addWidget(m_pApprovedTop);

    auto *overheadsGroup = new QGroupBox(Text(14), this);
    m_pNullPercentage = AddCheck(kIdcPrintNullPercentage, 15, overheadsGroup);
    m_pAutoPercentageValue = AddCheck(kIdcPrintAutoPercentageValue, 16, overheadsGroup);
    auto *overheadsLayout = new QVBoxLayout(overheadsGroup);
    overheadsLayout->addWidget(m_pNullPercentage);
    overheadsLayout->addWidget(m_pAutoPercentageValue);

    m_pZeroMode = new QComboBox(this);
    m_pZeroMode->setObjectName(QString::number(kIdcPrintZeroMode));
    auto *zeroLabel = new QLabel(Text(17), this);
    zeroLabel->setBuddy(m_pZeroMode);
    m_pNoNulls = AddCheck(kIdcPrintNoNulls, 18, this);
    m_pRepeatTableHeader = AddCheck(kIdcPrintRepeatTableHeader, 19, this);
    m_pEmptyLines = AddCheck(kIdcPrintEmptyLines, 20, this);
    auto *customInfo = new QPushButton(Text(21), this);
    customInfo->setObjectName(QString::number(kIdcPrintCustomInfo));
    customInfo->setAutoDefault(false);
    connect(customInfo, &QPushButton::clicked, this, &COptionsPrintDlg::OnCustomInfo);

    // Two columns: the four general checks fill the left of rows 0 to 3 with the date label and
    // combo beside them, the numbering and approval groups sit side by side in row 4, and the rest
    // take full-width rows; the stretch keeps everything packed at the top.
    auto *grid = new QGridLayout;
    grid->addWidget(m_pHeader, 0, 0);
    grid->addWidget(m_pColor, 1, 0);
    grid->addWidget(m_pTitlePage, 2, 0);
    grid->addWidget(m_pGrouping, 3, 0, 1, 2);
    grid->addWidget(dateLabel, 0, 1);
    grid->addWidget(m_pDateFormat, 1, 1);
    grid->addWidget(numberingGroup, 4, 0);
    grid->addWidget(approvalGroup, 4, 1);
    grid->addWidget(overheadsGroup, 5, 0, 1, 2);
    grid->addWidget(zeroLabel, 6, 0);
    grid->addWidget(m_pZeroMode, 6, 1);
    grid->addWidget(m_pNoNulls, 7, 0, 1, 2);
    grid->addWidget(m_pRepeatTableHeader, 8, 0, 1, 2);
    grid->addWidget(m_pEmptyLines, 9, 0, 1, 2);
    grid->addWidget(customInfo, 10, 0, Qt::AlignLeft);
    Body()->addLayout(grid);
    Body()->addStretch(1);
}

void COptionsPrintDlg::CopyFromRecords()
{
    // Without a settings record the widgets keep whatever they show.
    if (!m_pSettings)
        return;
    const CPrintSettings &s = *m_pSettings;
    SetCheck(m_pHeader, s.header);
    SetCheck(m_pColor, s.prn_color);
    SetCheck(m_pTitlePage, s.title_page);
    SetCheck(m_pGrouping, s.opt_currency_grouping);
    SetCheck(m_pNoNumbersOnFirstLevel, s.no_numbers_on_first_level);
    SetCheck(m_pApprovedBottom, s.approved_bottom);
    SetCheck(m_pApprovedTop, s.approved_top);
    SetCheck(m_pNullPercentage, s.null_percentage);
    SetCheck(m_pAutoPercentageValue, s.auto_percentage_value);
    SetCheck(m_pNoNulls, s.no_nulls);
    SetCheck(m_pRepeatTableHeader, s.opt_prn_repeat_table_header);
    SetCheck(m_pEmptyLines, s.empty_lines);
    // The combos are selected only once they hold items, so a call before FillLists sets the
    // checkboxes alone; findData gives -1 for an unknown date mode, which clears the selection.
    if (m_pDateFormat->count() > 0) {
        m_pDateFormat->setCurrentIndex(m_pDateFormat->findData(s.opt_prn_date));
        SelectComboByData(m_pNumbering, s.numbering);
        SelectComboByData(m_pZeroMode, s.opt_currency_zero_mode);
    }
}

void COptionsPrintDlg::FillLists()
{
    // The current date mode is read before the combo is cleared; with no record, the combos
    // preselect date mode 0, numbering 2 and zero mode 0.
    const int date = m_pSettings ? m_pSettings->opt_prn_date : 0;
    m_pDateFormat->clear();
    QStringList patterns;
    SplitResString(kIdsPrintDateFormats, patterns);
    const QDateTime now = QDateTime::currentDateTime();
    // Each item shows its pattern with %s replaced by today's date formatted in that mode, and
    // keeps the mode, its index in the list, as data; the third pattern, for example, gets data 2.
    for (int mode = 0; mode < patterns.size(); ++mode)
        m_pDateFormat->addItem(QString(patterns[mode]).replace(QStringLiteral("%s"), FormatDate(now, mode)), mode);
    // A format of a later version is left unselected rather than taken for another.
    m_pDateFormat->setCurrentIndex(m_pDateFormat->findData(date));

    m_pNumbering->clear();
    FillComboFromResource(kIdsPrintNumberings, m_pSettings ? m_pSettings->numbering : 2, m_pNumbering, false, true);
    m_pZeroMode->clear();
    FillComboFromResource(kIdsPrintZeroModes, m_pSettings ? m_pSettings->opt_currency_zero_mode : 0, m_pZeroMode, false,
                          true);
}

void COptionsPrintDlg::ApplyEnablingRules()
{
    // The program defaults serve every kind of document and printout.
    if (IsDefaultsMode())
        return;
    // These rules only disable controls or set their checks; nothing here enables a control again.
    const int kind = GetDocumentKind();
    // The title page stays editable only for the document printout of an estimate; any other
    // printout or kind greys it out, and it keeps its current check.
    if (m_nPrintKind != pkDocument || kind != dkEstimate)
        m_pTitlePage->setEnabled(false);
    // For example, an object document printed as the document gets its title page checked and
    // greyed out, and loses the numbering controls and both overhead percentage checks.
    if (kind == dkMulti || kind == dkObject) {
        m_pNoNumbersOnFirstLevel->setEnabled(false);
        m_pNoNulls->setEnabled(false);
        m_pNumbering->setEnabled(false);
        m_pTitlePage->setChecked(true);
    }
    if (kind == dkObject) {
        m_pNullPercentage->setEnabled(false);
        m_pAutoPercentageValue->setEnabled(false);
    }
    // After the document kinds, so that acceptance acts never get a title page.
    if (m_nPrintKind == pkAcceptanceAct) {
        m_pApprovedBottom->setEnabled(false);
        m_pApprovedTop->setEnabled(false);
        m_pTitlePage->setChecked(false);
        m_pApprovedTop->setChecked(false);
        m_pApprovedBottom->setChecked(false);
    }
}

bool COptionsPrintDlg::SaveToRecords()
{
    // With no record nothing is written and the page still reports success; this page never
    // refuses to save.
    if (!m_pSettings)
        return true;
    CPrintSettings &s = *m_pSettings;
    s.header = Checked(m_pHeader);
    s.prn_color = Checked(m_pColor);
    s.title_page = Checked(m_pTitlePage);
    s.opt_currency_grouping = Checked(m_pGrouping);
    s.no_numbers_on_first_level = Checked(m_pNoNumbersOnFirstLevel);
    s.approved_bottom = Checked(m_pApprovedBottom);
    s.approved_top = Checked(m_pApprovedTop);
    s.null_percentage = Checked(m_pNullPercentage);
    s.auto_percentage_value = Checked(m_pAutoPercentageValue);
    s.no_nulls = Checked(m_pNoNulls);
    s.opt_prn_repeat_table_header = Checked(m_pRepeatTableHeader);
    s.empty_lines = Checked(m_pEmptyLines);
    // The combos' item data, which FillLists set to the modes, goes back into the three mode
    // fields.
    TakeListValue(m_pDateFormat, s.opt_prn_date);
    TakeListValue(m_pNumbering, s.numbering);
    TakeListValue(m_pZeroMode, s.opt_currency_zero_mode);
    return true;
}

void COptionsPrintDlg::RestoreInitial(const CPrintSettings &initial)
{
    // Shows the initial settings again without touching the record; unlike CopyFromRecords it also
    // selects the combos while they are empty, which leaves them with no selection.
    SetCheck(m_pHeader, initial.header);
    SetCheck(m_pColor, initial.prn_color);
    SetCheck(m_pTitlePage, initial.title_page);
    SetCheck(m_pGrouping, initial.opt_currency_grouping);
    SetCheck(m_pNoNumbersOnFirstLevel, initial.no_numbers_on_first_level);
    SetCheck(m_pApprovedBottom, initial.approved_bottom);
    SetCheck(m_pApprovedTop, initial.approved_top);
    SetCheck(m_pNullPercentage, initial.null_percentage);
    SetCheck(m_pAutoPercentageValue, initial.auto_percentage_value);
    SetCheck(m_pNoNulls, initial.no_nulls);
    SetCheck(m_pRepeatTableHeader, initial.opt_prn_repeat_table_header);
    SetCheck(m_pEmptyLines, initial.empty_lines);
    m_pDateFormat->setCurrentIndex(m_pDateFormat->findData(initial.opt_prn_date));
    SelectComboByData(m_pNumbering, initial.numbering);
    SelectComboByData(m_pZeroMode, initial.opt_currency_zero_mode);
}

void COptionsPrintDlg::OnCustomInfo()
{
    // The browser gets the page and whether it edits the program defaults; with none installed the
    // click is ignored.
    if (InstalledBrowser())
        InstalledBrowser()(this, IsDefaultsMode());
}
