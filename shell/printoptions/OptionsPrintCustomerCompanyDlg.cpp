/*
 * Edits the requisites and signatures of a report's printout. It covers which party requisites
 * print with which titles, and the signature kind: fixed per-party boxes or a user-defined list.
 * The signature list control works on the print element of the settings document in defaults mode,
 * and of the active document otherwise. SaveToRecords reloads the block's list from that element.
 * Changing the kind reruns the enabling rules and the toolbar update, and both read the kind
 * through SelectedKind. EditPrintRequisites shows this page alone in a sheet.
 */
#include "shell/printoptions/OptionsPrintCustomerCompanyDlg.h"

#include "core/DocumentKind.h"
#include "core/gui/ComboHelpers.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "records/PrintSettings.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "shell/printoptions/PrintOptionIds.h"
#include "shell/printoptions/SignatureListCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The page's texts are consecutive strings after kIdsOptionsPrintCustomerCompany. Some offsets
// serve two controls; offset 4, for example, labels both two-column boxes.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrintCustomerCompany + offset);
}

QCheckBox *MakeCheck(int id, unsigned offset, QWidget *parent)
{
    auto *box = new QCheckBox(Text(offset), parent);
    box->setObjectName(QString::number(id));
    return box;
}

} // namespace

COptionsPrintCustomerCompanyDlg::COptionsPrintCustomerCompanyDlg(QWidget *parent)
    : COptionsPrintPage(kIddOptionsPrintCustomerCompany, kIdsOptionsPrintCustomerCompany, parent)
{
    // The company, customer and two-column boxes share row 0, and each title field spans two
    // columns next to its label.
    auto *requisites = new QGroupBox(Text(1), this);
    m_pCompany = MakeCheck(kIdcReqCompany, 2, requisites);
    m_pCustomer = MakeCheck(kIdcReqCustomer, 3, requisites);
    m_pReqTwoColumns = MakeCheck(kIdcReqTwoColumns, 4, requisites);
    m_pTitleCustomer = new QLineEdit(requisites);
    m_pTitleCustomer->setObjectName(QString::number(kIdcReqTitleCustomer));
    m_pTitleCompany = new QLineEdit(requisites);
    m_pTitleCompany->setObjectName(QString::number(kIdcReqTitleCompany));
    auto *titleCustomer = new QLabel(Text(5), requisites);
    titleCustomer->setBuddy(m_pTitleCustomer);
    auto *titleCompany = new QLabel(Text(6), requisites);
    titleCompany->setBuddy(m_pTitleCompany);
    auto *reqLayout = new QGridLayout(requisites);
    reqLayout->addWidget(m_pCompany, 0, 0);
    reqLayout->addWidget(m_pCustomer, 0, 1);
    reqLayout->addWidget(m_pReqTwoColumns, 0, 2);
    reqLayout->addWidget(titleCustomer, 1, 0);
    reqLayout->addWidget(m_pTitleCustomer, 1, 1, 1, 2);
    reqLayout->addWidget(titleCompany, 2, 0);
    reqLayout->addWidget(m_pTitleCompany, 2, 1, 1, 2);

    auto *signatures = new QGroupBox(Text(7), this);
    m_pKind = new QComboBox(signatures);
    m_pKind->setObjectName(QString::number(kIdcSignKind));
    auto *kindLabel = new QLabel(Text(8), signatures);
    kindLabel->setBuddy(m_pKind);
    m_pSignTwoColumns = MakeCheck(kIdcSignTwoColumns, 4, signatures);
    auto *customer = new QGroupBox(Text(9), signatures);
    m_pCustomerResponsible = MakeCheck(kIdcSignCustomerResponsible, 10, customer);
    m_pCustomerHead = MakeCheck(kIdcSignCustomerHead, 11, customer);
    auto *customerLayout = new QVBoxLayout(customer);
    customerLayout->addWidget(m_pCustomerResponsible);
    customerLayout->addWidget(m_pCustomerHead);
    auto *company = new QGroupBox(Text(12), signatures);
    m_pPrepared = MakeCheck(kIdcSignPrepared, 13, company);
    m_pAuditor = MakeCheck(kIdcSignAuditor, 14, company);
    // Offsets 10 and 11 are reused from the customer group for the company's responsible and head
    // boxes.
    m_pCompanyResponsible = MakeCheck(kIdcSignCompanyResponsible, 10, company);
    m_pCompanyHead = MakeCheck(kIdcSignCompanyHead, 11, company);
    auto *companyLayout = new QVBoxLayout(company);
    for (QWidget *box : {m_pPrepared, m_pAuditor, m_pCompanyResponsible, m_pCompanyHead})
        companyLayout->addWidget(box);

    m_pToolbar = new QToolBar(signatures);
    m_pToolbar->setObjectName(QString::number(kIdcSignatureToolbar));
    m_pToolbar->setIconSize(QSize(16, 15));
    // A zero in the button list stands for a separator.
    for (int command : ToolbarButtons(kIdToolbarSignatures)) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(ToolbarCommandImage(kIdToolbarSignatures, command), QString());
        action->setObjectName(QString::number(command));
        // The tooltip is the string whose id equals the command.
        action->setToolTip(LoadString(unsigned(command)));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        // Kept by command so that UpdateToolbar can enable each action.
        m_actions[command] = action;
    }

    // The frame holds the list's place while the list is hidden.
    m_pFrame = new QFrame(signatures);
    m_pFrame->setObjectName(QString::number(kIdcSignatureListFrame));
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    // The list shares the frame's grid cell, and ApplyEnablingRules shows only one of the two.
    m_pList = new CSignatureListCtrl(signatures);
    m_pList->setObjectName(QString::number(kIdcSignatureList));
    connect(m_pList, &CSignatureListCtrl::ListChanged, this, &COptionsPrintCustomerCompanyDlg::UpdateToolbar);
    // Copy and paste are dropped here; OnCommand ignores any other command it does not handle.
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, [this](int command) {
        if (command != kCmdEditCopy && command != kCmdEditPaste)
            OnCommand(command);
    });

    auto *signLayout = new QGridLayout(signatures);
    signLayout->addWidget(kindLabel, 0, 0);
    signLayout->addWidget(m_pKind, 0, 1);
    signLayout->addWidget(m_pSignTwoColumns, 0, 2);
    signLayout->addWidget(customer, 1, 0, 1, 1);
    signLayout->addWidget(company, 1, 1, 1, 2);
    signLayout->addWidget(m_pToolbar, 2, 0, 1, 3);
    signLayout->addWidget(m_pFrame, 3, 0, 1, 3);
    signLayout->addWidget(m_pList, 3, 0, 1, 3);
    signLayout->setRowStretch(3, 1);

    Body()->addWidget(requisites);
    Body()->addWidget(signatures, 1);

    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] {
        ApplyEnablingRules();
        UpdateToolbar();
    });
}

pugi::xml_node COptionsPrintCustomerCompanyDlg::PrintElement() const
{
    // Uses the settings document in defaults mode and the active document otherwise. It returns a
    // null node when that document does not exist.
    const XmlDocPtr dom = IsDefaultsMode() ? AppServices().GetSettingsXml() : GetActiveXml();
    return dom ? GeneralPrintElement(dom->document_element()) : pugi::xml_node();
}

void COptionsPrintCustomerCompanyDlg::AddPersonChoices()
{
    CCompanyInfo company;
    // Defaults mode offers only the company's persons. A document first adds its customer's
    // persons, then its operator and auditor on the company side, taking text or the record's
    // name, and then the company's persons.
    if (IsDefaultsMode()) {
        company.LoadFromDomOrSettings();
    } else if (const XmlDocPtr dom = GetActiveXml()) {
        company.LoadFromDom(dom->document_element());
        CDocumentHeader header;
        header.Load(dom->document_element());
        m_pList->AddCompanyPersonChoices(header.customer_record, CSignatureListCtrl::kCustomerSide);
        m_pList->AddPersonChoice(header.operator_is_text ? header.operator_text : header.operator_record.name,
                                 CSignatureListCtrl::kCompanySide);
        m_pList->AddPersonChoice(header.auditor_is_text ? header.auditor_text : header.auditor_record.name,
                                 CSignatureListCtrl::kCompanySide);
    }
    m_pList->AddCompanyPersonChoices(company, CSignatureListCtrl::kCompanySide);
}

void COptionsPrintCustomerCompanyDlg::OnInitDialog()
{
    // Alone in a sheet, the caption keeps only the text after its last colon: "A: B" becomes " B".
    if (m_bSinglePage)
        SetCaption(GetCaption().section(QLatin1Char(':'), -1));
    COptionsPrintPage::OnInitDialog();
    // The list works on the block's report, or on the general report when there is no block.
    // Person choices are added after its reload.
    m_pList->SetScenario(m_pBlock ? m_pBlock->reportId : kGeneralReportId, PrintElement());
    m_pList->Initialize();
    m_pList->Reload();
    AddPersonChoices();
    UpdateToolbar();
}

void COptionsPrintCustomerCompanyDlg::CopyFromRecords()
{
    if (!m_pBlock)
        return;
    const CSignatureBlock &b = *m_pBlock;
    m_pCompany->setChecked(b.properties != 0);
    m_pCustomer->setChecked(b.properties_customer != 0);
    m_pReqTwoColumns->setChecked(b.prop_par != 0);
    m_pTitleCustomer->setText(b.title_cust);
    m_pTitleCompany->setText(b.title_comp);
    m_pSignTwoColumns->setChecked(b.sign_par != 0);
    m_pCustomerResponsible->setChecked(b.responsible_customer != 0);
    m_pCustomerHead->setChecked(b.signature_customer != 0);
    m_pPrepared->setChecked(b.prepared != 0);
    m_pAuditor->setChecked(b.auditor != 0);
    m_pCompanyResponsible->setChecked(b.responsible != 0);
    m_pCompanyHead->setChecked(b.signature != 0);
    // A stored mode out of range leaves no selection, which SelectedKind reads as 2.
    if (m_pKind->count() > 0)
        m_pKind->setCurrentIndex(b.sign_mode >= 0 && b.sign_mode < m_pKind->count() ? b.sign_mode : -1);
}

void COptionsPrintCustomerCompanyDlg::FillLists()
{
    // Signals are blocked so that clearing and refilling do not run the kind-change handler.
    const QSignalBlocker block(m_pKind);
    m_pKind->clear();
    FillComboFromResource(kIdsSignatureKinds, 0, m_pKind, false, false);
    // Kept by index: the entries stay in their order.
    const int kind = m_pBlock ? m_pBlock->sign_mode : 0;
    m_pKind->setCurrentIndex(kind >= 0 && kind < m_pKind->count() ? kind : -1);
}

int COptionsPrintCustomerCompanyDlg::SelectedKind() const
{
    // No selection counts as kind 2, which enables neither the person boxes nor the list.
    return m_pKind->currentIndex() < 0 ? 2 : m_pKind->currentData().toInt();
}

void COptionsPrintCustomerCompanyDlg::ApplyEnablingRules()
{
    // Kind 0 enables all seven boxes. Kind 1 keeps prepared, auditor and two columns and shows the
    // list in place of the frame. Any other kind disables them all and shows the frame.
    const int kind = SelectedKind();
    for (QWidget *box : {m_pCustomerResponsible, m_pCustomerHead, m_pCompanyResponsible, m_pCompanyHead})
        box->setEnabled(kind == 0);
    for (QWidget *box : {m_pPrepared, m_pAuditor, m_pSignTwoColumns})
        box->setEnabled(kind == 0 || kind == 1);
    m_pList->setEnabled(kind == 1);
    m_pList->setVisible(kind == 1);
    m_pFrame->setVisible(kind != 1);
}

void COptionsPrintCustomerCompanyDlg::UpdateToolbar()
{
    const bool userDefined = SelectedKind() == 1;
    const int selected = m_pList->GetSelectedCount();
    const int row = m_pList->GetFirstSelectedItem();
    // Commands that have no toolbar action are skipped.
    const auto enable = [this](int command, bool on) {
        if (QAction *action = m_actions.count(command) ? m_actions[command] : nullptr)
            action->setEnabled(on);
    };
    enable(kCmdNewCompanySignature, userDefined);
    enable(kCmdNewCustomerSignature, userDefined);
    enable(kCmdDeleteSignatures, userDefined && selected > 0);
    // Up and down each need a single selection that is not already at that end. With 3 items and
    // row 2 selected, 2 < 2 fails and down is disabled.
    enable(kCmdSignatureUp, userDefined && selected == 1 && row > 0);
    enable(kCmdSignatureDown, userDefined && selected == 1 && row < m_pList->GetItemCount() - 1);
}

void COptionsPrintCustomerCompanyDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdNewCompanySignature:
        // AddSignature(1) adds a company-side signature and AddSignature(0) a customer-side one.
        m_pList->AddSignature(1);
        break;
    case kCmdNewCustomerSignature:
        m_pList->AddSignature(0);
        break;
    case kCmdDeleteSignatures:
        m_pList->DeleteSelected();
        break;
    case kCmdSignatureUp:
        m_pList->MoveSelectedUp();
        break;
    case kCmdSignatureDown:
        m_pList->MoveSelectedDown();
        break;
    default:
        // Unknown commands leave the toolbar as it is.
        return;
    }
    UpdateToolbar();
}

bool COptionsPrintCustomerCompanyDlg::SaveToRecords()
{
    if (!m_pBlock)
        return true;
    CSignatureBlock &b = *m_pBlock;
    b.properties = m_pCompany->isChecked() ? 1 : 0;
    b.properties_customer = m_pCustomer->isChecked() ? 1 : 0;
    b.prop_par = m_pReqTwoColumns->isChecked() ? 1 : 0;
    b.title_cust = m_pTitleCustomer->text();
    b.title_comp = m_pTitleCompany->text();
    b.sign_par = m_pSignTwoColumns->isChecked() ? 1 : 0;
    b.responsible_customer = m_pCustomerResponsible->isChecked() ? 1 : 0;
    b.signature_customer = m_pCustomerHead->isChecked() ? 1 : 0;
    b.prepared = m_pPrepared->isChecked() ? 1 : 0;
    b.auditor = m_pAuditor->isChecked() ? 1 : 0;
    b.responsible = m_pCompanyResponsible->isChecked() ? 1 : 0;
    b.signature = m_pCompanyHead->isChecked() ? 1 : 0;
    // With no selection the stored mode is kept.
    if (m_pKind->currentIndex() >= 0)
        b.sign_mode = m_pKind->currentIndex();
    // The record carries what the list changed in the DOM.
    b.list.Load(PrintElement(), b.reportId);
    return true;
}

void COptionsPrintCustomerCompanyDlg::RestoreInitial(const CPrintSettings &initial)
{
    // A temporary block carries the initial values. The signature list is not copied, so the list
    // stays as it is.
    CSignatureBlock restored(m_pBlock ? m_pBlock->reportId : kGeneralReportId);
    const CSignatureBlock &source = initial.signatures;
    restored.properties = source.properties;
    restored.prepared = source.prepared;
    restored.auditor = source.auditor;
    restored.responsible = source.responsible;
    restored.signature = source.signature;
    restored.properties_customer = source.properties_customer;
    restored.responsible_customer = source.responsible_customer;
    restored.signature_customer = source.signature_customer;
    restored.title_comp = source.title_comp;
    restored.title_cust = source.title_cust;
    restored.sign_mode = source.sign_mode;
    restored.prop_par = source.prop_par;
    restored.sign_par = source.sign_par;
    // CopyFromRecords reads m_pBlock, so it points at the temporary only for the copy and is reset
    // before the temporary goes out of scope. The bound block changes only on the next save.
    CSignatureBlock *bound = m_pBlock;
    m_pBlock = &restored;
    CopyFromRecords();
    m_pBlock = bound;
    ApplyEnablingRules();
    UpdateToolbar();
}

void COptionsPrintCustomerCompanyDlg::StoreDefaults()
{
    // Only a bound block is saved, and Save is given a null node.
    if (m_pBlock)
        m_pBlock->Save(pugi::xml_node());
}

namespace {

// The sheet of one report's requisites: its changes take effect with OK only.
class CRequisitesSheet : public CTreePropSheet
{
public:
    using CTreePropSheet::CTreePropSheet;

protected:
    // The Apply button is hidden once the base sheet has finished its own initialisation.
    void OnInitDialog() override
    {
        CTreePropSheet::OnInitDialog();
        if (QPushButton *apply = GetButton(kIdApplyNow))
            apply->hide();
    }
};

} // namespace

// The page edits the given block in single-page mode, which trims its caption; the sheet's modal
// result is returned.
int EditPrintRequisites(CSignatureBlock *block, QWidget *parent)
{
    CRequisitesSheet sheet(kIdsDocumentSettingsCaption, parent);
    auto *page = new COptionsPrintCustomerCompanyDlg;
    page->SetSignatureBlock(block);
    page->SetSinglePage(true);
    sheet.AddPage(page);
    return sheet.DoModal();
}
