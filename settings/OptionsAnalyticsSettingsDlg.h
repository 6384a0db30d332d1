#pragma once

#include "shell/controls/PropertyPageVelm.h"

class CCalcResult;
class CIncomeLines;
class CListCtrlEx;

// "Struktūrvienības (pašu darbi)": the estimate's subcontractors with a
// check box each; a checked one is a unit of the estimator's own company
// and counts as own work. The page follows the overheads page of its sheet,
// whose income lines hold the flags and whose result lists the
// subcontractors; the check boxes are its only state.
class COptionsAnalyticsSettingsDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit COptionsAnalyticsSettingsDlg(QWidget *parent = nullptr);

    bool OnSetActive() override;
    bool OnKillActive() override;
    // Stores the check boxes into the income lines and writes them into the
    // first page's document; nothing before the page was shown.
    void StoreFlags();

    CListCtrlEx *GetList() const { return m_pList; }

private:
    void Fill();

    CListCtrlEx *m_pList = nullptr;
    CIncomeLines *m_pLines = nullptr;
    CCalcResult *m_pResult = nullptr;
};
