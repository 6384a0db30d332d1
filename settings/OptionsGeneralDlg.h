#pragma once

#include "platform/XmlDom.h"
#include "records/CompanyInfo.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QDialog>
#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;

// The requisites of the estimator's own company: the defaults that new
// estimates take (the settings document) or one estimate's (its DOM). The
// bank accounts are edited in the saved-records editor.
class COptionsGeneralDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    // Without a DOM the page edits the defaults.
    explicit COptionsGeneralDlg(XmlDocPtr dom = nullptr, bool defaults = true, QWidget *parent = nullptr);
    ~COptionsGeneralDlg() override;

    bool IsDefaultsMode() const { return m_bDefaults; }
    const CCompanyInfo &GetCompany() const { return m_company; }
    QComboBox *GetBankCombo() const { return m_pBank; }

    bool OnKillActive() override;
    // The bank editor as button 1001 runs it.
    void EditBanks();
    // Tests run the editor themselves; null restores the modal run.
    using BanksEditorRunner = std::function<void(QDialog &editor)>;
    static void SetBanksEditorRunner(BanksEditorRunner runner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The company element's document this page writes to.
    XmlDocPtr TargetDom() const;
    void Load();
    void FillBanks();
    void Store();
    // The combo's text and choice into the record.
    void TakeBankChoice();

    XmlDocPtr m_dom;
    bool m_bDefaults;
    bool m_loaded = false;
    CCompanyInfo m_company;
    std::map<int, QLineEdit *> m_edits;
    QComboBox *m_pBank = nullptr;
    QLabel *m_pNote = nullptr;
};
