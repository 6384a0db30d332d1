#pragma once

#include "document/CostAmounts.h"

#include <QDialog>
#include <memory>

class CDomEstimateTree;
class CEstimateCalc;
class CListCtrlEx;
class CStyledListCtrl;
class CVelmDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Brings the grand total of the open estimate to a wanted value by
// rescaling the ticked cost components: first on a private copy of the
// estimate, whose totals before and after it shows, then, confirmed, on
// the estimate itself as one undo step.
class CTotalCorrectionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTotalCorrectionDlg(QWidget *parent = nullptr);
    ~CTotalCorrectionDlg() override;

    // The view's calculator, attached to the open estimate; set before the dialog opens.
    void SetCalculator(CEstimateCalc *calc) { m_pCalc = calc; }
    // The data of the undo step a confirmed correction records.
    void SetUndoData(int data) { m_nUndoData = data; }

    // IDOK when the correction was applied to the estimate; IDCANCEL when
    // closed, or when the run on the estimate failed and was taken back.
    int DoModal();
    void setVisible(bool visible) override;

    // The wanted total from its field into the member; false (after a
    // message) when the text is no number.
    bool UpdateData();
    // The value a calculation and a confirmation use.
    double GetWantedTotal() const { return m_dWantedTotal; }
    void SetWantedTotal(double total) { m_dWantedTotal = total; }
    const CCostAmounts &GetOpeningAmounts() const { return m_opening; }
    // Ticks or unticks a row of the check list (materials, labour, machinery, other).
    void SetComponentAllowed(int row, bool allowed);

    void OnCalculate();
    // "A&pstiprināt": the correction on the estimate itself.
    void OnConfirm();

    CVelmDoc *GetCopyDocument() const { return m_pCopyDoc.get(); }
    CEstimateCalc *GetCopyCalculator() const { return m_pCopyCalc.get(); }

private:
    void OnInitDialog();
    void BuildControls();
    void ShowResult(const CCostAmounts &after);
    void OnWantedTotalEdited();
    bool Ticked(int row) const;
    bool AnyTicked() const;
    int SelectedMode() const;

    CEstimateCalc *m_pCalc = nullptr;
    int m_nUndoData = 0;
    double m_dWantedTotal = 0.0;
    CCostAmounts m_opening;
    bool m_bInitialized = false;
    std::unique_ptr<CVelmDoc> m_pCopyDoc;
    std::unique_ptr<CDomEstimateTree> m_pCopyTree;
    std::unique_ptr<CEstimateCalc> m_pCopyCalc;

    QLineEdit *m_pWanted = nullptr;
    QComboBox *m_pMode = nullptr;
    CListCtrlEx *m_pComponents = nullptr;
    CStyledListCtrl *m_pResult = nullptr;
    QPushButton *m_pConfirm = nullptr;
    QPushButton *m_pViewModified = nullptr;
    QLabel *m_pWarningIcon = nullptr;
    QLabel *m_pWarningText = nullptr;
};
