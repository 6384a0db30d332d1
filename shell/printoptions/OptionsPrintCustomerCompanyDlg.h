#pragma once

#include "shell/printoptions/OptionsPrintPage.h"

#include <map>
#include <pugixml.hpp>

class CSignatureBlock;
class CSignatureListCtrl;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QToolBar;

// Which requisites and signatures a printout shows: of the print settings'
// general block in the settings sheet, or of one report's own block
// (EditPrintRequisites). The user-defined signature lines are edited in
// the DOM at once by the signature list.
class COptionsPrintCustomerCompanyDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    explicit COptionsPrintCustomerCompanyDlg(QWidget *parent = nullptr);

    void SetSignatureBlock(CSignatureBlock *block) { m_pBlock = block; }
    CSignatureBlock *GetSignatureBlock() const { return m_pBlock; }
    // The page alone in its sheet: its caption is its last part.
    void SetSinglePage(bool single) { m_bSinglePage = single; }
    CSignatureListCtrl *GetSignatureList() const { return m_pList; }
    QToolBar *GetToolbar() const { return m_pToolbar; }

protected:
    void OnInitDialog() override;
    void CopyFromRecords() override;
    void FillLists() override;
    void ApplyEnablingRules() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;
    void StoreDefaults() override;

private:
    void OnCommand(int command);
    void UpdateToolbar();
    int SelectedKind() const;
    // general//print of the settings DOM in defaults mode, else of the active DOM.
    pugi::xml_node PrintElement() const;
    void AddPersonChoices();

    CSignatureBlock *m_pBlock = nullptr;
    bool m_bSinglePage = false;
    QCheckBox *m_pCompany;
    QCheckBox *m_pCustomer;
    QCheckBox *m_pReqTwoColumns;
    QLineEdit *m_pTitleCustomer;
    QLineEdit *m_pTitleCompany;
    QComboBox *m_pKind;
    QCheckBox *m_pSignTwoColumns;
    QCheckBox *m_pCustomerResponsible;
    QCheckBox *m_pCustomerHead;
    QCheckBox *m_pPrepared;
    QCheckBox *m_pAuditor;
    QCheckBox *m_pCompanyResponsible;
    QCheckBox *m_pCompanyHead;
    QFrame *m_pFrame;
    CSignatureListCtrl *m_pList;
    QToolBar *m_pToolbar;
    std::map<int, QAction *> m_actions;
};

// Edits a report's own signature block in a sheet of this one page; the
// sheet's result (IDOK or IDCANCEL). The block changes in place; storing
// it is left to its owner.
int EditPrintRequisites(CSignatureBlock *block, QWidget *parent = nullptr);
