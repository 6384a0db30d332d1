/*
 * Edits the calculation and currency print settings on one options page. FillLists fills the combo
 * boxes from string-table lists. CopyFromRecords and RestoreInitial put values into the controls.
 * ApplyEnablingRules disables what the mode and the document kind do not allow. SaveToRecords
 * validates the rate, writes the values back and records whether a value the estimate view shows
 * has changed. Without bound m_pSettings, the copy and save steps do nothing.
 */
#include "shell/printoptions/OptionsPrintCalcDlg.h"

#include "core/DocumentKind.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/printoptions/PrintOptionIds.h"
#include "shell/printoptions/VersionCompatDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// The page's texts are consecutive strings that follow kIdsOptionsPrintCalc.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrintCalc + offset);
}

// Accepts a comma or a dot as the decimal separator and ignores surrounding spaces, so " 1,25 "
// reads as 1.25. Empty or non-numeric text fails.
bool ReadRate(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}

} // namespace

// The widgets are named by their numeric control ids.
QComboBox *COptionsPrintCalcDlg::AddList(int id)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    return combo;
}

COptionsPrintCalcDlg::COptionsPrintCalcDlg(QWidget *parent)
    : COptionsPrintPage(kIddOptionsPrintCalc, kIdsOptionsPrintCalc, parent)
{
    m_pProfitType = AddList(kIdcCalcProfitType);
    m_pCurrencyDecimals = AddList(kIdcCalcCurrencyDecimals);
    m_pEntryDecimals = AddList(kIdcCalcEntryDecimals);
    m_pSubitemAmounts = AddList(kIdcCalcSubitemAmounts);
    m_pNoAmount = AddList(kIdcCalcNoAmount);
    // The rounding lists are created with the page as parent; adding them to the group's grid
    // below moves them into the group box.
    auto *rounding = new QGroupBox(Text(6), this);
    m_pRoundAmount = AddList(kIdcCalcRoundAmount);
    m_pRoundPerUnit = AddList(kIdcCalcRoundPerUnit);
    m_pRoundPerAmount = AddList(kIdcCalcRoundPerAmount);
    // The template keeps these two disabled.
    m_pRoundPerUnit->setEnabled(false);
    m_pRoundPerAmount->setEnabled(false);
    m_pCurrencyCode = new QLineEdit(this);
    m_pCurrencyCode->setObjectName(QString::number(kIdcCalcCurrencyCode));
    m_pUseRate = new QCheckBox(Text(11), this);
    m_pUseRate->setObjectName(QString::number(kIdcCalcUseRate));
    m_pRate = new QLineEdit(this);
    m_pRate->setObjectName(QString::number(kIdcCalcRate));
    m_pVersionCompat = new QPushButton(Text(12), this);
    m_pVersionCompat->setObjectName(QString::number(kIdcCalcVersionCompat));
    m_pVersionCompat->setAutoDefault(false);

    // Grid rows: the five lists take 0 to 4, the rounding group row 5, the currency code row 6,
    // the rate row 7 and the compatibility button row 8.
    auto *grid = new QGridLayout;
    const struct
    {
        unsigned text;
        QComboBox *combo;
    } lists[] = {
        {1, m_pProfitType}, {2, m_pCurrencyDecimals}, {3, m_pEntryDecimals}, {4, m_pSubitemAmounts}, {5, m_pNoAmount}};
    int row = 0;
    for (const auto &list : lists) {
        auto *label = new QLabel(Text(list.text), this);
        label->setWordWrap(true);
        label->setBuddy(list.combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(list.combo, row++, 1);
    }
    auto *roundingGrid = new QGridLayout(rounding);
    const struct
    {
        unsigned text;
        QComboBox *combo;
    } roundings[] = {{7, m_pRoundAmount}, {8, m_pRoundPerUnit}, {9, m_pRoundPerAmount}};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(Text(roundings[i].text), rounding);
        label->setBuddy(roundings[i].combo);
        roundingGrid->addWidget(label, i, 0);
        roundingGrid->addWidget(roundings[i].combo, i, 1);
    }
    grid->addWidget(rounding, row++, 0, 1, 2);
    auto *codeLabel = new QLabel(Text(10), this);
    codeLabel->setBuddy(m_pCurrencyCode);
    grid->addWidget(codeLabel, row, 0);
    grid->addWidget(m_pCurrencyCode, row++, 1);
    grid->addWidget(m_pUseRate, row, 0);
    grid->addWidget(m_pRate, row++, 1);
    grid->addWidget(m_pVersionCompat, row++, 0, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    Body()->addLayout(grid);
    Body()->addStretch(1);

    // clicked fires only on user clicks, not on setChecked, so OnInitDialog and RestoreInitial
    // call EnableRate themselves.
    connect(m_pUseRate, &QCheckBox::clicked, this, &COptionsPrintCalcDlg::EnableRate);
    connect(m_pVersionCompat, &QPushButton::clicked, this, &COptionsPrintCalcDlg::OnVersionCompat);
}

void COptionsPrintCalcDlg::OnInitDialog()
{
    COptionsPrintPage::OnInitDialog();
    EnableRate();
}

void COptionsPrintCalcDlg::CopyFromRecords()
{
    if (!m_pSettings)
        return;
    const CPrintSettings &s = *m_pSettings;
    m_pCurrencyCode->setText(s.currency_code);
    m_pUseRate->setChecked(s.currency_use_rate != 0);
    // Written in the C locale with up to 15 significant digits, a form that ReadRate reads back.
    m_pRate->setText(QLocale::c().toString(s.currency_rate, 'g', 15));
    // The lists are selected only once they have entries; FillLists receives each setting's value
    // when it fills them.
    if (m_pProfitType->count() > 0) {
        SelectComboByData(m_pProfitType, s.profit_type);
        SelectComboByData(m_pCurrencyDecimals, s.currency_dec_places);
        SelectComboByData(m_pEntryDecimals, s.entries_dec_places);
        SelectComboByData(m_pSubitemAmounts, s.mul_subitems);
        SelectComboByData(m_pNoAmount, s.no_amount);
        SelectComboByData(m_pRoundAmount, s.round_amount);
        SelectComboByData(m_pRoundPerUnit, s.round_per_unit);
        SelectComboByData(m_pRoundPerAmount, s.round_per_amount);
    }
}

void COptionsPrintCalcDlg::FillLists()
{
    // Default settings are used when none are bound, so the lists still have values to fill with.
    const CPrintSettings initial;
    const CPrintSettings &s = m_pSettings ? *m_pSettings : initial;
    const struct
    {
        QComboBox *combo;
        unsigned list;
        int value;
    } lists[] = {{m_pProfitType, kIdsProfitTypes, s.profit_type},
                 {m_pCurrencyDecimals, kIdsCurrencyDecimals, s.currency_dec_places},
                 {m_pEntryDecimals, kIdsEntryDecimals, s.entries_dec_places},
                 {m_pSubitemAmounts, kIdsSubitemAmounts, s.mul_subitems},
                 {m_pNoAmount, kIdsNoAmountModes, s.no_amount},
                 {m_pRoundAmount, kIdsPrintRoundings, s.round_amount},
                 {m_pRoundPerUnit, kIdsPrintRoundings, s.round_per_unit},
                 {m_pRoundPerAmount, kIdsPrintRoundings, s.round_per_amount}};
    for (const auto &list : lists) {
        // Cleared first so that refilling does not append a second copy. The three rounding lists
        // share one string list.
        list.combo->clear();
        FillComboFromResource(list.list, list.value, list.combo, false, true);
    }
}

void COptionsPrintCalcDlg::ApplyEnablingRules()
{
    // The compatibility options belong to a document.
    if (IsDefaultsMode())
        m_pVersionCompat->hide();
    // Shown for reference: the overheads mode is chosen elsewhere.
    m_pProfitType->setEnabled(false);
    // Outside defaults mode, only an estimate document keeps its lists enabled. Nothing here
    // re-enables a list, so the profit type and the two lists disabled in the constructor stay
    // disabled.
    if (!IsDefaultsMode() && GetDocumentKind() != dkEstimate) {
        for (QComboBox *combo : {m_pProfitType, m_pCurrencyDecimals, m_pEntryDecimals, m_pSubitemAmounts, m_pNoAmount,
                                 m_pRoundAmount, m_pRoundPerUnit, m_pRoundPerAmount})
            combo->setEnabled(false);
    }
}

void COptionsPrintCalcDlg::EnableRate()
{
    m_pRate->setEnabled(m_pUseRate->isChecked());
}

bool COptionsPrintCalcDlg::SaveToRecords()
{
    // Cleared first, so an exchange that fails or has no settings reports no change.
    m_bChanged = false;
    if (!m_pSettings)
        return true;
    double rate = 0;
    // The rate is checked whether or not its checkbox is on. Invalid text keeps the page open with
    // the field selected.
    if (!ReadRate(m_pRate->text(), rate)) {
        VelmMessageBox(LoadString(kIdsEnterNumber), MB_OK | MB_ICONWARNING);
        m_pRate->setFocus();
        m_pRate->selectAll();
        return false;
    }
    CPrintSettings &s = *m_pSettings;
    s.currency_code = m_pCurrencyCode->text();
    s.currency_use_rate = m_pUseRate->isChecked() ? 1 : 0;
    s.currency_rate = rate;

    // These are the values before the exchange, kept for the change test below. noAmount is taken
    // before no_amount is reset.
    const int profitType = s.profit_type;
    const int currencyDecimals = s.currency_dec_places;
    const int entryDecimals = s.entries_dec_places;
    const int noAmount = s.no_amount;
    // These two start from 0 and 1 before their lists are read.
    s.mul_subitems = 0;
    s.no_amount = 1;
    // Starts from the stored mode. After "Restore initial" the flag still forces SetProfitType,
    // for example when restoring mode 0 over a stored 0.
    int chosenProfitType = s.profit_type;
    TakeListValue(m_pProfitType, chosenProfitType);
    // A plain assignment of the loaded mode would leave the stored one in place.
    if (chosenProfitType != s.profit_type || m_bProfitTypeChosen)
        s.SetProfitType(chosenProfitType);
    TakeListValue(m_pCurrencyDecimals, s.currency_dec_places);
    TakeListValue(m_pEntryDecimals, s.entries_dec_places);
    TakeListValue(m_pSubitemAmounts, s.mul_subitems);
    TakeListValue(m_pNoAmount, s.no_amount);
    // The subitem and rounding lists do not count as a change.
    m_bChanged = profitType != s.profit_type || currencyDecimals != s.currency_dec_places ||
                 entryDecimals != s.entries_dec_places || noAmount != s.no_amount;

    TakeListValue(m_pRoundAmount, s.round_amount);
    TakeListValue(m_pRoundPerUnit, s.round_per_unit);
    TakeListValue(m_pRoundPerAmount, s.round_per_amount);

    // This only warns; the values have already been written.
    if (s.profit_type == 2 && s.currency_dec_places == 0)
        VelmMessageBox(kIdsRoundingWarning, MB_OK | MB_ICONWARNING);
    return true;
}

void COptionsPrintCalcDlg::RestoreInitial(const CPrintSettings &initial)
{
    m_pCurrencyCode->setText(initial.currency_code);
    m_pUseRate->setChecked(initial.currency_use_rate != 0);
    m_pRate->setText(QLocale::c().toString(initial.currency_rate, 'g', 15));
    SelectComboByData(m_pProfitType, initial.profit_type);
    SelectComboByData(m_pCurrencyDecimals, initial.currency_dec_places);
    SelectComboByData(m_pEntryDecimals, initial.entries_dec_places);
    SelectComboByData(m_pSubitemAmounts, initial.mul_subitems);
    SelectComboByData(m_pNoAmount, initial.no_amount);
    SelectComboByData(m_pRoundAmount, initial.round_amount);
    SelectComboByData(m_pRoundPerUnit, initial.round_per_unit);
    SelectComboByData(m_pRoundPerAmount, initial.round_per_amount);
    // Makes the next save apply the restored overheads mode through SetProfitType.
    m_bProfitTypeChosen = true;
    EnableRate();
}

void COptionsPrintCalcDlg::OnVersionCompat()
{
    // The compatibility dialog works on the bound settings themselves.
    if (!m_pSettings)
        return;
    CVersionCompatDlg dialog(m_pSettings, this);
    dialog.exec();
}
