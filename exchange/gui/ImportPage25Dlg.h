#pragma once

#include "exchange/EstimateImport.h"
#include "shell/controls/PropertyPageVelm.h"

class QLineEdit;

// "Importējamo datu korekcija": a price coefficient per cost kind and an
// optional wanted total for the estimate import; the import applies them
// after the wizard.
class CImportPage25Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CImportPage25Dlg(QWidget *parent = nullptr);

    CImportCorrection GetCorrection() const { return m_correction; }

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

private:
    bool Store();

    CImportCorrection m_correction;
    QLineEdit *m_pEdits[5] = {};
};
