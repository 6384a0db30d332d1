#pragma once

#include "shell/controls/PropertyPageVelm.h"

#include <QString>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The user's environment: languages, automatic saving and backups, the
// welcome window, the integrity check, saving and synchronising prices and
// the estimate grid's display options, all kept in the profile.
class COptionsOtherExDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsOtherExDlg(QWidget *parent = nullptr);
    ~COptionsOtherExDlg() override;

    // Reads the profile into the controls; the first showing does it.
    void OnInitDialog();
    bool IsInitialized() const { return m_bInitialized; }
    // Validates the minutes and writes the profile; false (after the
    // message) when a value is refused. A page never shown writes nothing.
    bool SaveData();
    bool OnKillActive() override;

    // After a save with language modules: the print language's module
    // when it is not the interface's, only one of the language table and
    // only from the program's folder.
    static void ReloadPrintLanguageModule(int uiLcid, int printLcid);

    QCheckBox *GetCheck(int id) const;
    QComboBox *GetCombo(int id) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateEnabled();
    void FillLanguages(QComboBox *combo, unsigned countId);
    // The open estimates' views take the three display options at once.
    void RefreshEstimateViews();

    bool m_bInitialized = false;
    std::map<int, QCheckBox *> m_checks;
    std::map<int, QComboBox *> m_combos;
    QLineEdit *m_pAutosaveMinutes = nullptr;
    QLineEdit *m_pBackupMinutes = nullptr;
    QLineEdit *m_pMotive = nullptr;
};
