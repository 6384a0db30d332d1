#pragma once

#include <QDialog>
#include <functional>

class QComboBox;

// The print parameters of one estimate item: whether the items below a
// category or subtotal are printed, and for detailed printouts whether the
// cost records of each kind are. The caller sets the members, runs the
// dialog and reads them back; OK stores the chosen entries' values.
class CItemPrintParamsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CItemPrintParamsDlg(QWidget *parent = nullptr);

    // Runs the dialog: the controls are loaded, and after OK their values
    // go into the members. Returns QDialog::Accepted or Rejected.
    int DoModal();
    // Replaces the modal loop (tests); the runner acts on the loaded
    // dialog and returns what exec() would. Empty restores exec().
    using Runner = std::function<int(CItemPrintParamsDlg &dialog)>;
    static void SetRunner(Runner runner);

    void OnInitDialog();
    // Save: each combo's chosen value into its member; a combo without a
    // choice leaves its member alone.
    void DoDataExchange(bool save);
    // The record combos are disabled while the items below are not printed.
    void OnSubitemsModeChange();

    // 0 disables the subordinate-items combo (a work).
    int m_nSubitemsEnabled = 0;
    int m_nSubitemsMode = 0;
    int m_nLabourMode = 0;
    int m_nMaterialsMode = 0;
    int m_nMachineryMode = 0;
    int m_nOtherMode = 0;

private:
    QComboBox *m_comboSubitems = nullptr;
    QComboBox *m_comboLabour = nullptr;
    QComboBox *m_comboMaterials = nullptr;
    QComboBox *m_comboMachinery = nullptr;
    QComboBox *m_comboOther = nullptr;
};
