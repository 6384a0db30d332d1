/*
 * Edits the own company's requisites, either in one estimate's DOM or in the defaults document,
 * through twelve line edits and a bank combo. The record is read on the first showing, or when the
 * bank editor is opened first, and is written back when the page is left, but only once it has
 * been read; TargetDom picks the document to write on each call. The bank button stores the
 * current bank choice and accounts, runs the records browser over that same document, then reloads
 * the accounts and refills the combo. A static runner, when set, takes the place of the modal run
 * of that editor.
 */
#include "settings/OptionsGeneralDlg.h"

#include "core/GlobalSettings.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/AppServices.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsGeneral + offset);
}

COptionsGeneralDlg::BanksEditorRunner &BanksRunner()
{
    // A function-local static, so one runner serves every page and is built on first use.
    static COptionsGeneralDlg::BanksEditorRunner runner;
    return runner;
}

// Control, label (text offset; 0 none) and record field of each edit, in
// the order of the page's rows: the left column of persons, the right of titles.
struct EditSpec
{
    int id;
    QString CCompanyInfo::*field;
};
// The order matters to the layout: the first four fill the single rows, then person and title
// alternate, read as 4 + 2*i and 5 + 2*i for the four person rows.
const EditSpec kEdits[] = {
    {kIdcCompanyName, &CCompanyInfo::name},
    {kIdcCompanyNumber, &CCompanyInfo::number},
    {kIdcCompanyAddress, &CCompanyInfo::address},
    {kIdcCompanyPhone, &CCompanyInfo::phone},
    {kIdcBoss, &CCompanyInfo::boss},
    {kIdcBossTitle, &CCompanyInfo::bosstitle},
    {kIdcResponsible, &CCompanyInfo::responsible},
    {kIdcResponsibleTitle, &CCompanyInfo::responsibletitle},
    {kIdcResponsible2, &CCompanyInfo::responsible2},
    {kIdcResponsibleTitle2, &CCompanyInfo::responsibletitle2},
    {kIdcResponsible3, &CCompanyInfo::responsible3},
    {kIdcResponsibleTitle3, &CCompanyInfo::responsibletitle3},
};

} // namespace

void COptionsGeneralDlg::SetBanksEditorRunner(BanksEditorRunner runner)
{
    BanksRunner() = std::move(runner);
}

// m_dom is declared before m_bDefaults, so it is already moved in when tested here; a null DOM
// turns on defaults mode whatever is passed.
COptionsGeneralDlg::COptionsGeneralDlg(XmlDocPtr dom, bool defaults, QWidget *parent)
    : CPropertyPageVelm(Text(0), parent), m_dom(std::move(dom)), m_bDefaults(defaults || !m_dom)
{
    setObjectName(QString::number(kIddOptionsGeneral));
    for (const EditSpec &spec : kEdits) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::number(spec.id));
        m_edits[spec.id] = edit;
    }
    m_pBank = new QComboBox(this);
    m_pBank->setObjectName(QString::number(kIdcCompanyBank));
    m_pBank->setEditable(true);
    m_pBank->setInsertPolicy(QComboBox::NoInsert);
    auto *editBanks = new QPushButton(Text(6), this);
    editBanks->setObjectName(QString::number(kIdcEditBanks));
    connect(editBanks, &QPushButton::clicked, this, &COptionsGeneralDlg::EditBanks);
    auto *useProgram = new QCheckBox(Text(13), this);
    useProgram->setObjectName(QString::number(kIdcUseProgramSettings));
    useProgram->hide();
    m_pNote = new QLabel(LoadString(kIdsDefaultsNote), this);
    m_pNote->setObjectName(QString::number(kIdcDefaultsNote));
    m_pNote->setWordWrap(true);

    auto *grid = new QGridLayout(this);
    const auto label = [this](unsigned offset, QWidget *buddy) {
        auto *l = new QLabel(Text(offset), this);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    // Rows 0 to 3 take label texts 1 to 4, each edit spanning columns 1 and 2.
    for (int i = 0; i < 4; ++i, ++row) {
        grid->addWidget(label(unsigned(i + 1), m_edits[kEdits[i].id]), row, 0);
        grid->addWidget(m_edits[kEdits[i].id], row, 1, 1, 2);
    }
    grid->addWidget(label(5, m_pBank), row, 0);
    grid->addWidget(m_pBank, row, 1);
    grid->addWidget(editBanks, row++, 2);
    // Headings over the person column (1) and the title column (2) of the rows below.
    grid->addWidget(new QLabel(Text(8), this), row, 1);
    grid->addWidget(new QLabel(Text(9), this), row++, 2);
    // Label texts for the boss row and the three responsible rows, in the order of kEdits' pairs.
    const unsigned personLabels[] = {7, 10, 11, 12};
    for (int i = 0; i < 4; ++i, ++row) {
        grid->addWidget(label(personLabels[i], m_edits[kEdits[4 + 2 * i].id]), row, 0);
        grid->addWidget(m_edits[kEdits[4 + 2 * i].id], row, 1);
        grid->addWidget(m_edits[kEdits[5 + 2 * i].id], row, 2);
    }
    grid->addWidget(useProgram, row++, 0, 1, 3);
    grid->addWidget(m_pNote, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

COptionsGeneralDlg::~COptionsGeneralDlg() = default;

XmlDocPtr COptionsGeneralDlg::TargetDom() const
{
    // An estimate page writes into its own DOM; defaults go to the global settings DOM when one is
    // loaded, otherwise to the application's settings XML. A null result makes Store and EditBanks
    // skip writing.
    if (!m_bDefaults)
        return m_dom;
    if (XmlDocPtr settings = g_Settings.GetSettingsDom())
        return settings;
    return AppServices().GetSettingsXml();
}

void COptionsGeneralDlg::showEvent(QShowEvent *event)
{
    // Loading waits for the first showing, so a page never shown leaves m_loaded false and
    // OnKillActive writes nothing.
    if (!m_loaded)
        Load();
    CPropertyPageVelm::showEvent(event);
}

void COptionsGeneralDlg::Load()
{
    m_loaded = true;
    // In defaults mode the record comes through LoadFromDomOrSettings; otherwise from the
    // estimate's DOM.
    if (m_bDefaults)
        m_company.LoadFromDomOrSettings();
    else if (m_dom)
        m_company.LoadFromDom(*m_dom);
    m_pNote->setVisible(m_bDefaults);
    for (const EditSpec &spec : kEdits)
        m_edits[spec.id]->setText(m_company.*spec.field);
    FillBanks();
}

void COptionsGeneralDlg::FillBanks()
{
    m_pBank->clear();
    for (const auto &account : m_company.bankAccounts) {
        // An account without its number is no choice.
        if (!account || account->account.isEmpty())
            continue;
        // Each "%s" of the format is filled in turn with name, code and account. Example: "%s (%s)
        // %s" with "Bank", "X1", "0001" shows "Bank (X1) 0001"; a format with fewer markers leaves
        // the later pieces out.
        QString shown = LoadString(kIdsBankAccountFormat);
        for (const QString *piece : {&account->name, &account->code, &account->account}) {
            const qsizetype at = shown.indexOf(QLatin1String("%s"));
            if (at >= 0)
                shown.replace(at, 2, *piece);
        }
        // The account id is the item data, which findData and TakeBankChoice use to map items back
        // to accounts.
        m_pBank->addItem(shown, account->id);
    }
    // Items are kept sorted, as the combo always did.
    m_pBank->model()->sort(0);
    // With no id set, or an id no listed account has, the combo shows no item and the stored bank
    // text goes into the edit field, so a free-typed bank name is kept.
    const int found = m_company.bankIdUnset ? -1 : m_pBank->findData(m_company.bank_id);
    if (found >= 0) {
        m_pBank->setCurrentIndex(found);
    } else {
        m_pBank->setCurrentIndex(-1);
        m_pBank->setEditText(m_company.bank);
    }
}

void COptionsGeneralDlg::TakeBankChoice()
{
    // The text is always kept; the id only when the current item's text equals the shown text.
    // Example: picking an item and then editing its text keeps the index but not the text, so the
    // id becomes unset and -1.
    m_company.bank = m_pBank->currentText();
    const int index = m_pBank->currentIndex();
    // Typed text that is no item's is no choice.
    if (index < 0 || m_pBank->itemText(index) != m_pBank->currentText()) {
        m_company.bankIdUnset = true;
        m_company.bank_id = -1;
    } else {
        m_company.bankIdUnset = false;
        m_company.bank_id = m_pBank->itemData(index).toInt();
    }
}

void COptionsGeneralDlg::Store()
{
    for (const EditSpec &spec : kEdits)
        m_company.*spec.field = m_edits[spec.id]->text();
    TakeBankChoice();
    if (XmlDocPtr target = TargetDom())
        m_company.SaveToDom(*target, !m_bDefaults);
}

bool COptionsGeneralDlg::OnKillActive()
{
    if (m_loaded)
        Store();
    // Always true: nothing on this page can refuse leaving it.
    return true;
}

void COptionsGeneralDlg::EditBanks()
{
    // Loading first keeps TakeBankChoice from reading an empty combo over the stored bank.
    if (!m_loaded)
        Load();
    TakeBankChoice();
    XmlDocPtr target = TargetDom();
    if (!target)
        return;
    // The page's current accounts and choice go into the target document before the editor reads
    // it.
    m_company.SaveBanksToDom(*target, !m_bDefaults);
    // The records kind picks the defaults bank list or the document's.
    const int kind = m_bDefaults ? kRecordsBanks : kRecordsDocBanks;
    // The store works on the same target document, so the reload below reads what the editor left
    // there.
    CRecordsBrowserDlg editor(kind, this, std::make_unique<CXmlRecordStore>(kind, target, !m_bDefaults));
    editor.EnablePrintExport(false);
    if (BanksRunner())
        BanksRunner()(editor);
    else
        editor.exec();
    // Reloaded however the editor closed; FillBanks then reselects by id and falls back to the
    // bank text when the chosen account is gone.
    m_company.LoadBanksFromDom(*target);
    FillBanks();
}
