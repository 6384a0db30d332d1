#pragma once

#include "exchange/ImportParamsModel.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>

class CListCtrlEx;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct InPlaceEditNotify;

// "Importēšanas parametri": the worksheet, the scenario of the wizard's
// type and its parameters (column mapping, rows, switches, presets). The
// page owns the import component, which outlives the wizard until the page
// goes, so that the caller can still import. It must be the sheet's second
// page, after the file page.
class CImportPage2Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CImportPage2Dlg(long scenarioType, QWidget *parent = nullptr);

    CImportParamsModel &Model() { return m_model; }
    // Null when the component could not be made.
    IImportEngine *GetEngine() const { return m_model.Engine(); }

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

    // Writes the controls into the parameters and hands them over; false
    // (with the range message) when a row number is out of range.
    bool UpdateData();
    long SelectedScenario() const;
    long SelectedPreset() const;

private:
    QString FilePath() const;
    long SelectedSheet() const;
    void OnSelchangeScenario();
    void OnSelchangePreset();
    void LoadScenario(long scenarioId);
    void FillFields();
    void FillPresetCombo(long presetId);
    void ShowValues();
    void OnSaveSettings();
    void OnPresets();
    void OnBeginLabelEdit(int row, int column, const QString &text, int reason);
    void OnEndLabelEdit(const InPlaceEditNotify &notify);

    CImportParamsModel m_model;
    bool m_bEngineTried = false;
    bool m_bFilling = false;
    QComboBox *m_pSheet = nullptr;
    QComboBox *m_pScenario = nullptr;
    QComboBox *m_pPreset = nullptr;
    CListCtrlEx *m_pFields = nullptr;
    QCheckBox *m_pMerge = nullptr;
    QCheckBox *m_pDivide = nullptr;
    QLineEdit *m_pFrom = nullptr;
    QLineEdit *m_pTo = nullptr;
    QLabel *m_pDescription = nullptr;
    QPointer<QWidget> m_editor;
};
