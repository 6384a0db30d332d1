#pragma once

#include "shell/printoptions/OptionsPrintPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// How amounts are calculated and rounded on printouts: overheads, decimal
// places, amounts and unit prices of cost entries, rounding applied only
// when printing, and currency conversion.
class COptionsPrintCalcDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    explicit COptionsPrintCalcDlg(QWidget *parent = nullptr);

    // Set by the last exchange when an option the estimate view shows
    // changed; the sheet's builder then refreshes the view.
    bool IsChanged() const { return m_bChanged; }

protected:
    void OnInitDialog() override;
    void CopyFromRecords() override;
    void FillLists() override;
    void ApplyEnablingRules() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;

private:
    void EnableRate();
    void OnVersionCompat();
    QComboBox *AddList(int id);

    QComboBox *m_pProfitType;
    QComboBox *m_pCurrencyDecimals;
    QComboBox *m_pEntryDecimals;
    QComboBox *m_pSubitemAmounts;
    QComboBox *m_pNoAmount;
    QComboBox *m_pRoundAmount;
    QComboBox *m_pRoundPerUnit;
    QComboBox *m_pRoundPerAmount;
    QLineEdit *m_pCurrencyCode;
    QCheckBox *m_pUseRate;
    QLineEdit *m_pRate;
    QPushButton *m_pVersionCompat;
    bool m_bChanged = false;
    // "Restore initial" chose the overheads mode, 0 included.
    bool m_bProfitTypeChosen = false;
};
