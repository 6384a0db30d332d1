/*
 * Describes every extended print options page as data and builds one generic page from that
 * description. BuildMembers returns a fixed table of members, each a class name, two numbers and a
 * list of control descriptors made by the small builders below; CreateOptionsPrintExDlg looks a
 * member up by name and constructs the page. The page creates one widget per descriptor, keeps it
 * in m_controls and m_labels at the descriptor's index, and reads and writes record fields through
 * each descriptor's member pointer. Every page also has a title, an own-requisites checkbox and a
 * button that opens the signature block editor.
 */
#include "shell/printoptions/OptionsPrintExDlg.h"

#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/printoptions/OptionsPrintCustomerCompanyDlg.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <map>

namespace {

// Texts of the family, after the caption of dialog 164.
enum Text : unsigned {
    // Each text sits at its enumerator's offset past the caption, so this order must match the
    // string table; inserting a name shifts every later text by one.
    tTitle = 1,
    tOwnRequisites,
    tEditRequisites,
    tFirstLevel,
    tNoMoneyData,
    tCategoryTotals,
    tResourcePrice,
    tLabour,
    tMaterials,
    tMachinery,
    tOthers,
    tHideDetailsTotals,
    tFramesOnEmptyLines,
    tCategoryNoUnitData,
    tDetailsGroup,
    tNoHourCost,
    tHourCost,
    tTotalsAtEnd,
    tMaterialsOnly,
    tMaterialsFirst,
    tSortAux,
    tMaterialsFirstF2,
    tSalaryF2,
    tIncludeActive,
    tVisibleOnly,
    tCodesOnly,
    tCalculateDelta,
    tProfile1,
    tProfile2,
    tF2Subitems,
    tNoComments,
    tPercentSign,
    tCategoryData,
    tAmountRounding,
    tF2Positions,
    tActPeriod,
    tSalary,
    tWorkHours,
    tOuterGroup,
    tF3Levels,
    tAmountText,
    tFormulaToNotes,
    tConsumptionText,
    tPercentHeading,
    tScheduleView,
    tPositions,
    tPeriodSummary,
    tRowColours,
};

QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrintEx + offset);
}

using Control = OptionsPrintExControl;
using IntOption = int CPrintOptionsEx::*;

template <class Record> IntOption Opt(int Record::*member)
{
    // Turns a derived record's member pointer into one of CPrintOptionsEx with an unchecked
    // static_cast, so a page must only be given a record of the type its descriptors name.
    return static_cast<IntOption>(member);
}

Control Check(int id, unsigned text, IntOption option)
{
    // Checkboxes carry their own text and get no separate label.
    Control c;
    c.kind = Control::Check;
    c.id = id;
    c.text = text;
    c.option = option;
    return c;
}

Control List(int id, unsigned label, int labelId, unsigned list, IntOption option)
{
    // A combo with a label beside it: list is the resource that fills the combo, and labelId names
    // the label, which stays unnamed when labelId is 0.
    Control c;
    c.kind = Control::List;
    c.id = id;
    c.text = label;
    c.labelId = labelId;
    c.list = list;
    c.option = option;
    return c;
}

Control Integer(int id, unsigned label, int labelId, IntOption option, int minimum = INT_MIN, int maximum = INT_MAX)
{
    // With the default bounds any int is accepted; the salary percentages pass 0 and 100.
    Control c;
    c.kind = Control::Integer;
    c.id = id;
    c.text = label;
    c.labelId = labelId;
    c.option = option;
    c.minimum = minimum;
    c.maximum = maximum;
    return c;
}

Control Static(int id, unsigned text)
{
    // Text only: it has no option and is never read or written.
    Control c;
    c.kind = Control::Static;
    c.id = id;
    c.text = text;
    return c;
}

Control InGroup(Control c, int group, unsigned groupText)
{
    // Controls with the same group share one group box, which is created when the first of them is
    // laid out.
    c.group = group;
    c.groupText = groupText;
    return c;
}

using Standard = CPrintOptionsExStandard;

// The estimate pages' options; the local estimate may change 1569, the standard page may not.
std::vector<Control> StandardSet(bool categoryNoUnitEditable)
{
    Control noUnit = Check(kIdcExCategoryNoUnitData, tCategoryNoUnitData, Opt(&Standard::category_no_unit_data));
    // ApplyEnablingRules applies the flag; the greyed checkbox still shows and saves its value.
    noUnit.disabled = !categoryNoUnitEditable;
    return {
        Check(kIdcExFirstLevel, tFirstLevel, Opt(&Standard::first_level)),
        Check(kIdcExNoMoneyData, tNoMoneyData, Opt(&Standard::no_money_data)),
        List(kIdcExCategoryTotals, tCategoryTotals, 1571, kIdsCategoryTotalsModes,
             Opt(&Standard::category_totals_mode)),
        List(kIdcExResourcePrice, tResourcePrice, 229, kIdsResourcePriceModes, Opt(&Standard::resource_price_mode)),
        InGroup(List(kIdcExDetailsSal, tLabour, 214, kIdsCostRecordPrintModes, Opt(&Standard::details_print_mode_sal)),
                kIdcExDetailsGroup, tDetailsGroup),
        InGroup(
            List(kIdcExDetailsMat, tMaterials, 215, kIdsCostRecordPrintModes, Opt(&Standard::details_print_mode_mat)),
            kIdcExDetailsGroup, tDetailsGroup),
        InGroup(
            List(kIdcExDetailsAmo, tMachinery, 216, kIdsCostRecordPrintModes, Opt(&Standard::details_print_mode_amo)),
            kIdcExDetailsGroup, tDetailsGroup),
        InGroup(List(kIdcExDetailsOth, tOthers, 217, kIdsCostRecordPrintModes, Opt(&Standard::details_print_mode_oth)),
                kIdcExDetailsGroup, tDetailsGroup),
        Check(kIdcExHideDetailsTotals, tHideDetailsTotals, Opt(&Standard::hide_details_totals)),
        Check(kIdcExFramesOnEmptyLines, tFramesOnEmptyLines, Opt(&Standard::use_frames_on_empty_lines)),
        noUnit,
    };
}

std::vector<Control> LocalEstimateSet()
{
    using LBN = CPrintOptionsExLBN501;
    std::vector<Control> controls = StandardSet(true);
    controls.push_back(Check(kIdcExNoHourCost, tNoHourCost, Opt(&LBN::lbn_no_hour_cost)));
    // None of the builders makes a double field, so the hour cost is filled in by hand with the
    // Number kind and a double member pointer.
    Control hourCost;
    hourCost.kind = Control::Number;
    hourCost.id = kIdcExHourCost;
    hourCost.text = tHourCost;
    hourCost.labelId = 233;
    hourCost.number = static_cast<double CPrintOptionsEx::*>(&LBN::lbn_hour_cost);
    controls.push_back(hourCost);
    return controls;
}

std::vector<Control> ResourcesSet(bool workPerformance)
{
    using R = CPrintOptionsExBySubitems;
    std::vector<Control> controls = {
        Check(kIdcExTotalsAtEnd, tTotalsAtEnd, Opt(&R::by_subitems_totals_at_end)),
        Check(kIdcExMaterialsOnly, tMaterialsOnly, Opt(&R::by_subitems_expenses_mat)),
        Check(kIdcExMaterialsFirst, workPerformance ? tMaterialsFirstF2 : tMaterialsFirst,
              Opt(&R::by_subitems_expenses_mat_first)),
        Check(kIdcExSortAux, tSortAux, Opt(&R::by_subitems_expenses_sort_aux)),
    };
    // The work performance variant swaps the materials-first text and adds a salary percentage
    // from 0 to 100, read from the F2 record's own field.
    if (workPerformance)
        controls.push_back(Integer(kIdcExSalaryPercent, tSalaryF2, 1348,
                                   Opt(&CPrintOptionsExBySubitemsF2::by_subitems_f2_salary), 0, 100));
    return controls;
}

std::vector<Control> PriceProfilesSet()
{
    using P = CPrintOptionsExPriceProfiles;
    Control first =
        List(kIdcExProfile1, tProfile1, kIdcExProfile1Label, kIdsPriceProfileChoices, Opt(&P::price_profiles_delta_1));
    Control second =
        List(kIdcExProfile2, tProfile2, kIdcExProfile2Label, kIdsPriceProfileChoices, Opt(&P::price_profiles_delta_2));
    // Both profile lists are enabled only while the calculate-delta checkbox is checked; see
    // UpdateDependents.
    first.dependsOn = second.dependsOn = kIdcExCalculateDelta;
    return {
        Check(kIdcExIncludeActive, tIncludeActive, Opt(&P::price_profiles_include_active)),
        Check(kIdcExVisibleOnly, tVisibleOnly, Opt(&P::price_profiles_include_visible_only)),
        Check(kIdcExCodesOnly, tCodesOnly, Opt(&P::price_profiles_with_codes_only)),
        Check(kIdcExCalculateDelta, tCalculateDelta, Opt(&P::price_profiles_calculate_delta)),
        first,
        second,
    };
}

// Form 2; the external act frames the options that its form does not use.
std::vector<Control> WorkPerformanceSet(bool outer)
{
    using F = CPrintOptionsExF2;
    // When outer, six controls go into one group box; the box is placed at its first member, so it
    // follows the three plain checks and the work-hours list comes after it.
    const auto framed = [outer](Control c) { return outer ? InGroup(c, kIdcExF2OuterGroup, tOuterGroup) : c; };
    return {
        Check(kIdcExF2Subitems, tF2Subitems, Opt(&F::form_2_subitems)),
        Check(kIdcExF2NoComments, tNoComments, Opt(&F::form_2_no_comments)),
        Check(kIdcExPercentSign, tPercentSign, Opt(&F::form_2_add_percentage_sign)),
        framed(Check(kIdcExF2CategoryData, tCategoryData, Opt(&F::form_2_print_category_data))),
        framed(Check(kIdcExF2Frames, tFramesOnEmptyLines, Opt(&F::form_2_use_frames_on_empty_lines))),
        framed(Check(kIdcExF2AmountRounding, tAmountRounding, Opt(&F::form_2_amount_rounding))),
        framed(List(kIdcExF2Positions, tF2Positions, 0, kIdsForm2Positions, Opt(&F::form_2_print_no_null_data_only))),
        framed(List(kIdcExF2Period, tActPeriod, 0, kIdsActPeriodModes, Opt(&F::form_2_no_period))),
        framed(Integer(kIdcExSalaryPercent, tSalary, 1348, Opt(&F::form_2_salary), 0, 100)),
        List(kIdcExF2WorkHours, tWorkHours, 0, kIdsWorkHourModes, Opt(&F::form_2_work_hours)),
    };
}

std::vector<Control> AmountSet()
{
    using A = CPrintOptionsExAmount;
    Control formula = Check(kIdcExFormulaToNotes, tFormulaToNotes, Opt(&A::amount_add_formula_to_notes));
    // Hidden, but still loaded and saved like any other control, so its stored value is kept.
    formula.hidden = true;
    return {
        Static(kIdcExCostRecordsText, tAmountText),
        List(kIdcExDetailsSal, tLabour, 214, kIdsCostRecordPrintModes, Opt(&A::amount_details_print_mode_sal)),
        List(kIdcExDetailsMat, tMaterials, 215, kIdsCostRecordPrintModes, Opt(&A::amount_details_print_mode_mat)),
        List(kIdcExDetailsAmo, tMachinery, 216, kIdsCostRecordPrintModes, Opt(&A::amount_details_print_mode_amo)),
        List(kIdcExDetailsOth, tOthers, 217, kIdsCostRecordPrintModes, Opt(&A::amount_details_print_mode_oth)),
        formula,
    };
}

// A list and its percentage per kind of cost record; "never" disables the percentage.
std::vector<Control> ConsumptionSet()
{
    using C = CPrintOptionsExAmountConsumption;
    // One row per kind of cost record: the combo's id, its label's name, the percentage edit's id,
    // the label text and the two fields.
    struct Row
    {
        int list, label, edit;
        unsigned text;
        int C::*mode;
        int C::*coef;
    };
    const Row rows[] = {
        {kIdcExDetailsSal, 214, kIdcExCoefSal, tLabour, &C::amount_consumption_details_print_mode_sal,
         &C::amount_consumption_coef_sal},
        {kIdcExDetailsMat, 215, kIdcExCoefMat, tMaterials, &C::amount_consumption_details_print_mode_mat,
         &C::amount_consumption_coef_mat},
        {kIdcExDetailsAmo, 216, kIdcExCoefAmo, tMachinery, &C::amount_consumption_details_print_mode_amo,
         &C::amount_consumption_coef_amo},
        {kIdcExDetailsOth, 217, kIdcExCoefOth, tOthers, &C::amount_consumption_details_print_mode_oth,
         &C::amount_consumption_coef_oth},
    };
    std::vector<Control> controls = {Static(kIdcExCostRecordsText, tConsumptionText),
                                     Static(kIdcExPercentHeading, tPercentHeading)};
    for (const Row &row : rows) {
        controls.push_back(List(row.list, row.text, row.label, kIdsCostRecordPrintModes, Opt(row.mode)));
        // The percentage edit has no label (text 0) and no bounds, sits in the third column of its
        // combo's row and depends on that combo; after the two statics, labour takes row 2,
        // materials row 3, and so on.
        Control percent = Integer(row.edit, 0, 0, Opt(row.coef));
        percent.dependsOn = row.list;
        percent.sameRow = true;
        controls.push_back(percent);
    }
    return controls;
}

std::vector<OptionsPrintExMember> BuildMembers()
{
    using S = CPrintOptionsExSchedule;
    using B = CPrintOptionsExScheduleBudget;
    // Entries with an empty control list show only the common title and own-requisites controls.
    // Lookups take the first entry with a matching class name, so a repeated name would make the
    // later entry unreachable.
    return {
        {"COptionsPrintExStandardDlg", 164, 0, StandardSet(false)},
        {"COptionsPrintExLBN501Dlg", 1571, 10, LocalEstimateSet()},
        {"COptionsPrintExLBN501_6Dlg", 1597, 12, {}},
        {"COptionsPrintExLBN501_7Dlg", 1598, 13, {}},
        {"COptionsPrintExBySubitemsDlg", 201, 1, ResourcesSet(false)},
        {"COptionsPrintExPriceProfilesDlg", 204, 2, PriceProfilesSet()},
        {"COptionsPrintExF2Dlg", 1569, 3, WorkPerformanceSet(false)},
        {"COptionsPrintExF2OuterDlg", 1579, 4, WorkPerformanceSet(true)},
        {"COptionsPrintExF3Dlg",
         1570,
         5,
         {Integer(kIdcExF3Levels, tF3Levels, 207, Opt(&CPrintOptionsExF3::f3_opt_categories_levels_to_include), 1,
                  1000)}},
        {"COptionsPrintExBySubitemsF2Dlg", 1568, 6, ResourcesSet(true)},
        {"COptionsPrintExAmountDlg", 1566, 8, AmountSet()},
        {"COptionsPrintExAmountConsumptionDlg", 1567, 9, ConsumptionSet()},
        {"COptionsPrintExDocChangesDlg", 1578, 11, {}},
        {"COptionsPrintExPerformanceDlg",
         1588,
         14,
         {Check(kIdcExPercentSign, tPercentSign, Opt(&CPrintOptionsExPerformance::performance_add_percentage_sign))}},
        {"COptionsPrintExScheduleDlg",
         1585,
         15,
         {Check(kIdcExPercentSign, tPercentSign, Opt(&S::schedule_add_percentage_sign)),
          List(kIdcExScheduleView, tScheduleView, 0, kIdsScheduleViews, Opt(&S::schedule_period_type)),
          List(kIdcExSchedulePositions, tPositions, 0, kIdsSchedulePositions, Opt(&S::schedule_detail_type))}},
        {"COptionsPrintExScheduleBudgetDlg",
         1591,
         16,
         {Check(kIdcExPercentSign, tPercentSign, Opt(&B::schedule_budget_add_percentage_sign)),
          List(kIdcExPeriodSummary, tPeriodSummary, 0, kIdsPeriodSummaries, Opt(&B::schedule_budget_summary_type)),
          List(kIdcExSchedulePositions, tPositions, 0, kIdsSchedulePositions, Opt(&B::schedule_budget_detail_type))}},
        {"COptionsPrintExAlternativesDlg",
         1594,
         17,
         {Check(kIdcExRowColours, tRowColours, Opt(&CPrintOptionsExAlternatives::schedule_add_use_color))}},
        {"COptionsPrintExMultiple", 1580, 50, {}},
        {"COptionsPrintExMultipleObject", 1581, 51, {}},
        {"COptionsPrintExMultipleLBN501_7", 1596, 52, {}},
        {"COptionsPrintExMultipleLBN501", 1582, 53, {}},
        {"COptionsPrintExMultipleObjectLBN501_6", 1599, 54, {}},
        {"COptionsPrintExAnalyticsDlg", 1577, 10000, {}},
    };
}

// Text as the user typed it, with a decimal comma or point.
bool ReadNumber(const QString &text, double &value)
{
    bool ok = false;
    // Reads in the C locale after swapping commas for points, so 12,5 and 12.5 both give 12.5
    // whatever the user's locale; 1,234.5 becomes 1.234.5 and is refused.
    value = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}

QString NumberText(double value)
{
    // Up to 15 significant digits in the C locale, which ReadNumber reads back; 0.1 shows as 0.1
    // and 1e20 as 1e+20.
    return QLocale::c().toString(value, 'g', 15);
}

void Refuse(QLineEdit *edit, const QString &message)
{
    VelmMessageBox(message, MB_OK | MB_ICONWARNING);
    // After the warning, the offending edit gets focus with its text selected, ready to be
    // retyped.
    edit->setFocus();
    edit->selectAll();
}

} // namespace

const std::vector<OptionsPrintExMember> &OptionsPrintExMembers()
{
    // Built once on first use and kept for the program's life, so the returned reference and
    // pointers into it stay valid.
    static const std::vector<OptionsPrintExMember> members = BuildMembers();
    return members;
}

const OptionsPrintExMember *FindOptionsPrintExMember(const QString &className)
{
    // Linear search: the first entry with the name wins, and an unknown name gives nullptr.
    for (const OptionsPrintExMember &member : OptionsPrintExMembers())
        if (className == QLatin1String(member.className))
            return &member;
    return nullptr;
}

COptionsPrintExDlg *CreateOptionsPrintExDlg(const QString &className, QWidget *parent)
{
    const OptionsPrintExMember *member = FindOptionsPrintExMember(className);
    // An unknown class name yields nullptr rather than a page.
    return member ? new COptionsPrintExDlg(*member, parent) : nullptr;
}

COptionsPrintExDlg::COptionsPrintExDlg(const OptionsPrintExMember &member, QWidget *parent)
    : COptionsPrintPage(member.dialog, DialogStringId(member.dialog), parent), m_member(member)
{
    BuildControls();
}

void COptionsPrintExDlg::BuildControls()
{
    // Common controls: the title edit with its label, the own-requisites checkbox, the edit button
    // beside it (hidden until UpdateEditButton shows it) and a separator across three columns.
    auto *common = new QGridLayout;
    auto *titleLabel = new QLabel(Text(tTitle), this);
    titleLabel->setObjectName(QString::number(kIdcExTitleLabel));
    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName(QString::number(kIdcExTitle));
    titleLabel->setBuddy(m_pTitle);
    m_pOwnRequisites = new QCheckBox(Text(tOwnRequisites), this);
    m_pOwnRequisites->setObjectName(QString::number(kIdcExOwnRequisites));
    auto *edit = new QPushButton(Text(tEditRequisites), this);
    edit->setObjectName(QString::number(kIdcExEditRequisites));
    edit->setAutoDefault(false);
    edit->hide();
    m_pEditRequisites = edit;
    auto *line = new QFrame(this);
    line->setObjectName(QString::number(kIdcExSeparator));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    common->addWidget(titleLabel, 0, 0);
    common->addWidget(m_pTitle, 0, 1, 1, 2);
    common->addWidget(m_pOwnRequisites, 1, 0, 1, 2);
    common->addWidget(edit, 1, 2);
    common->addWidget(line, 2, 0, 1, 3);
    Body()->addLayout(common);

    auto *grid = new QGridLayout;
    std::map<int, QGridLayout *> groups;
    std::map<QGridLayout *, int> rows;
    int lastRow = 0;
    // Each descriptor goes to the outer grid or its group's inner grid. rows holds the next free
    // row of each layout, starting at 0, and a sameRow control reuses the row of the control
    // placed just before it, whichever layout that was.
    for (const Control &c : m_member.controls) {
        QGridLayout *target = grid;
        if (c.group) {
            auto found = groups.find(c.group);
            if (found == groups.end()) {
                auto *box = new QGroupBox(Text(c.groupText), this);
                box->setObjectName(QString::number(c.group));
                auto *inner = new QGridLayout(box);
                grid->addWidget(box, rows[grid]++, 0, 1, 3);
                found = groups.emplace(c.group, inner).first;
            }
            target = found->second;
        }
        // A reference into the map stays valid as other keys are added, so row++ advances this
        // layout's own counter.
        int &row = rows[target];
        const int at = c.sameRow ? lastRow : row++;
        lastRow = at;
        QWidget *control = nullptr;
        QLabel *label = nullptr;
        // Lists and edits with a nonzero text get a label in column 0; the control then takes
        // column 1, or column 2 when it shares a row.
        if ((c.kind == Control::List || c.kind == Control::Integer || c.kind == Control::Number) && c.text) {
            label = new QLabel(Text(c.text), this);
            if (c.labelId)
                label->setObjectName(QString::number(c.labelId));
            target->addWidget(label, at, 0);
        }
        switch (c.kind) {
        case Control::Check:
            control = new QCheckBox(Text(c.text), this);
            target->addWidget(control, at, 0, 1, 3);
            break;
        case Control::Static: {
            auto *text = new QLabel(Text(c.text), this);
            text->setWordWrap(true);
            control = text;
            // The heading of the percentages stands over their column.
            if (c.id == kIdcExPercentHeading)
                target->addWidget(control, at, 2);
            else
                target->addWidget(control, at, 0, 1, 3);
            break;
        }
        case Control::List:
            control = new QComboBox(this);
            target->addWidget(control, at, 1);
            break;
        case Control::Integer:
        case Control::Number:
            control = new QLineEdit(this);
            target->addWidget(control, at, c.sameRow ? 2 : 1);
            break;
        }
        control->setObjectName(QString::number(c.id));
        if (label)
            label->setBuddy(control);
        if (c.hidden)
            control->hide();
        // Pushed for every descriptor, with a null label where none was made, so index i in
        // m_controls, m_labels and the descriptors always names the same control.
        m_controls.push_back(control);
        m_labels.push_back(label);
    }
    grid->setColumnStretch(1, 1);
    Body()->addLayout(grid);
    Body()->addStretch(1);

    // Checkboxes react only to clicks, which setChecked does not emit, so loading a record never
    // re-runs the dependencies; combos react to any index change, including those made while
    // filling.
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        if (auto *box = qobject_cast<QCheckBox *>(m_controls[i]))
            connect(box, &QCheckBox::clicked, this, &COptionsPrintExDlg::UpdateDependents);
        else if (auto *combo = qobject_cast<QComboBox *>(m_controls[i]))
            connect(combo, &QComboBox::currentIndexChanged, this, &COptionsPrintExDlg::UpdateDependents);
    }
    connect(m_pOwnRequisites, &QCheckBox::clicked, this, &COptionsPrintExDlg::UpdateEditButton);
    connect(edit, &QPushButton::clicked, this, &COptionsPrintExDlg::OnEditRequisites);
}

CPrintOptionsEx *COptionsPrintExDlg::GetRecord() const
{
    // A record set directly on the page comes first; otherwise the settings are asked for this
    // member's report, and with neither there is no record.
    if (m_pRecord)
        return m_pRecord;
    return m_pSettings ? m_pSettings->GetPrintOptionsEx(m_member.reportId) : nullptr;
}

QWidget *COptionsPrintExDlg::GetControl(int id) const
{
    // The first descriptor with the id wins; the result is nullptr when no control has it.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_member.controls[i].id == id)
            return m_controls[i];
    return nullptr;
}

void COptionsPrintExDlg::ShowRecord(const CPrintOptionsEx &record, bool selectLists)
{
    // Lists are selected by item data, checkboxes show any nonzero field as checked, integer edits
    // show the decimal number, and number edits show NumberText's form.
    m_pTitle->setText(record.title);
    m_pOwnRequisites->setChecked(record.ccc_settings != 0);
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        const Control &c = m_member.controls[i];
        switch (c.kind) {
        case Control::Check:
            static_cast<QCheckBox *>(m_controls[i])->setChecked(record.*c.option != 0);
            break;
        case Control::List:
            if (selectLists)
                SelectComboByData(static_cast<QComboBox *>(m_controls[i]), record.*c.option);
            break;
        case Control::Integer:
            static_cast<QLineEdit *>(m_controls[i])->setText(QString::number(record.*c.option));
            break;
        case Control::Number:
            static_cast<QLineEdit *>(m_controls[i])->setText(NumberText(record.*c.number));
            break;
        case Control::Static:
            break;
        }
    }
}

void COptionsPrintExDlg::CopyFromRecords()
{
    if (const CPrintOptionsEx *record = GetRecord())
        ShowRecord(*record, true);
}

void COptionsPrintExDlg::FillLists()
{
    // Every combo is cleared and refilled from its resource, preselecting the record's value, or 0
    // when there is no record.
    const CPrintOptionsEx *record = GetRecord();
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        const Control &c = m_member.controls[i];
        if (c.kind != Control::List)
            continue;
        auto *combo = static_cast<QComboBox *>(m_controls[i]);
        combo->clear();
        FillComboFromResource(c.list, record ? record->*c.option : 0, combo, false, true);
    }
}

void COptionsPrintExDlg::ApplyEnablingRules()
{
    // The descriptor flags only disable controls; the dependents and the edit button then follow
    // what the page shows.
    for (size_t i = 0; i < m_member.controls.size(); ++i)
        if (m_member.controls[i].disabled)
            m_controls[i]->setEnabled(false);
    UpdateDependents();
    UpdateEditButton();
}

void COptionsPrintExDlg::UpdateDependents()
{
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        const Control &c = m_member.controls[i];
        if (!c.dependsOn)
            continue;
        // For example, with calculate delta unchecked both profile lists and their labels grey
        // out, and a percentage edit greys out while its combo has no selection or holds the item
        // with data 2. A master id that has no control leaves the dependent disabled.
        bool enabled = false;
        QWidget *master = GetControl(c.dependsOn);
        if (auto *box = qobject_cast<QCheckBox *>(master))
            enabled = box->isChecked();
        else if (auto *combo = qobject_cast<QComboBox *>(master))
            enabled = combo->currentIndex() >= 0 && combo->currentData().toInt() != 2;
        m_controls[i]->setEnabled(enabled);
        if (m_labels[i])
            m_labels[i]->setEnabled(enabled);
    }
}

void COptionsPrintExDlg::UpdateEditButton()
{
    // Unchecking own requisites only hides the button; the block itself is left as it is.
    m_pEditRequisites->setVisible(m_pOwnRequisites->isChecked());
}

void COptionsPrintExDlg::OnEditRequisites()
{
    // The signature block is edited in place in the record, before the page is saved; with no
    // record nothing opens.
    if (CPrintOptionsEx *record = GetRecord())
        EditPrintRequisites(&record->signatures, this);
}

bool COptionsPrintExDlg::SaveToRecords()
{
    CPrintOptionsEx *record = GetRecord();
    if (!record)
        return true;
    // Every field is checked before anything is written.
    std::vector<int> integers(m_member.controls.size());
    std::vector<double> numbers(m_member.controls.size());
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        const Control &c = m_member.controls[i];
        // qobject_cast gives null for controls that are not edits, but the edit is used only for
        // the Integer and Number kinds.
        auto *edit = qobject_cast<QLineEdit *>(m_controls[i]);
        if (c.kind == Control::Integer) {
            bool ok = false;
            integers[i] = edit->text().trimmed().toInt(&ok);
            if (!ok) {
                Refuse(edit, LoadString(kIdsEnterInteger));
                return false;
            }
            // Out-of-range input is refused with the bounds in the message; for a salary
            // percentage, 150 is refused with 0 and 100 shown. Any refusal returns false and
            // leaves the record untouched.
            if (integers[i] < c.minimum || integers[i] > c.maximum) {
                Refuse(edit, LoadString(kIdsEnterIntegerInRange).arg(c.minimum).arg(c.maximum));
                return false;
            }
        } else if (c.kind == Control::Number && !ReadNumber(edit->text(), numbers[i])) {
            Refuse(edit, LoadString(kIdsEnterNumber));
            return false;
        }
    }
    // Reached only when every edit has parsed, so the values kept in integers and numbers are
    // written as they are.
    record->title = m_pTitle->text();
    record->ccc_settings = m_pOwnRequisites->isChecked() ? 1 : 0;
    for (size_t i = 0; i < m_member.controls.size(); ++i) {
        const Control &c = m_member.controls[i];
        switch (c.kind) {
        case Control::Check:
            record->*c.option = static_cast<QCheckBox *>(m_controls[i])->isChecked() ? 1 : 0;
            break;
        case Control::List:
            TakeListValue(static_cast<QComboBox *>(m_controls[i]), record->*c.option);
            break;
        case Control::Integer:
            record->*c.option = integers[i];
            break;
        case Control::Number:
            record->*c.number = numbers[i];
            break;
        case Control::Static:
            break;
        }
    }
    return true;
}

void COptionsPrintExDlg::RestoreInitial(const CPrintSettings &initial)
{
    // When the initial settings hold no record for this report, the controls keep what they show.
    // The dependents and the edit button are refreshed either way, because setChecked emits no
    // clicked signal.
    if (const CPrintOptionsEx *record = initial.GetPrintOptionsEx(m_member.reportId))
        ShowRecord(*record, true);
    UpdateDependents();
    UpdateEditButton();
}
