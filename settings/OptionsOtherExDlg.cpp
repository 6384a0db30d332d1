/*
 * A settings page for the user's environment, kept as integers and one string in the profile's
 * local settings section. Tables of check boxes and lists drive building, reading and writing, so
 * each value's key, default and place in the write order sit in one entry. The controls are built
 * in the constructor but filled only on the first showing, and leaving the page saves it. Saving
 * checks both minute intervals before any write, then writes checks, intervals and lists in table
 * order. It then warns when the interface or input language changed, reloads the print language
 * module when modules exist and passes the display options to the open estimates' views.
 */
#include "settings/OptionsOtherExDlg.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "settings/SettingsIds.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Page strings are numbered from the page's base id. Text(0) is handed to the base page, and each
// table entry gives its control's offset.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsOtherEx + offset);
}

QString Section()
{
    return QString::fromLatin1(kLocalSettings);
}

int Profile(const char *key, int defaultValue)
{
    return GetProfileInt(Section(), QString::fromLatin1(key), defaultValue);
}

void WriteProfile(const char *key, int value)
{
    WriteProfileInt(Section(), QString::fromLatin1(key), value);
}

// The check boxes that hold one profile value each; no_welcome is stored
// inverted. In the order the page writes them.
struct CheckSpec
{
    int id;
    unsigned text;
    const char *key;
    int defaultValue;
    // Only no_welcome sets this. A checked box, meaning the welcome window is shown, is stored as
    // 0, and a stored 0 checks the box.
    bool inverted;
};
// opt_autosave is also written by the backup list after this table, so the 0 or 1 this box stores
// on saving is replaced. On reading, any nonzero mode checks the box.
const CheckSpec kChecks[] = {
    {kIdcMyNormsAtTop, 23, "my_norms_at_top", 0, false},
    {kIdcIntegrityCheck, 10, "opt_integrity", 1, false},
    {kIdcAutoSavePrices, 11, "opt_auto_save_prices", 1, false},
    {kIdcWelcomeWindow, 9, "no_welcome", 0, true},
    {kIdcSyncPrices, 12, "opt_show_sync_price", 1, false},
    {kIdcSyncMaterials, 15, "sync_prices_mat", 1, false},
    {kIdcSyncLabour, 14, "sync_prices_sal", 1, false},
    {kIdcSyncMachinery, 16, "sync_prices_amo", 1, false},
    {kIdcSyncOther, 17, "sync_prices_oth", 1, false},
    {kIdcSyncNoDefaultName, 18, "sync_prices_no_default_name", 1, false},
    {kIdcItemColours, 19, "opt_use_tree_items_color", 0, false},
    {kIdcCurrencyGrouping, 20, "opt_doc_edit_currency_grouping", 1, false},
    {kIdcGridLines, 21, "opt_doc_edit_gridlines", 0, false},
    {kIdcAutosave, 6, "opt_autosave", 1, false},
    {kIdcAutobackup, 8, "opt_autobackup", 0, false},
};

// The lists and the value each writes, in the order of writing.
struct ComboSpec
{
    int id;
    const char *key;
};
const ComboSpec kCombos[] = {
    {kIdcUiLanguage, "opt_lcid_ui"},       {kIdcInputLanguage, "opt_lcid_ui_input"},
    {kIdcPrintLanguage, "opt_lcid_prn"},   {kIdcDefaultEstimateType, "opt_start_with"},
    {kIdcLocalBackupMode, "opt_autosave"},
};

// Both minute fields accept 1 to 10000 inclusive.
constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 10000;

// A print module is one of the language table's, from the program's folder.
bool IsTableLanguage(int lcid)
{
    return lcid == kLcidLatvian || lcid == kLcidEnglish || lcid == kLcidRussian;
}

// Parses the trimmed text as an integer. " 15 " gives 15 and true. "0" or "abc" gets a warning,
// focus and a selected field, and returns false. value holds the parse result either way, which is
// 0 when parsing failed.
bool ReadMinutes(QLineEdit *edit, int &value)
{
    bool ok = false;
    value = edit->text().trimmed().toInt(&ok);
    QString refusal;
    if (!ok)
        refusal = LoadString(kIdsEnterInteger);
    else if (value < kMinMinutes || value > kMaxMinutes)
        refusal = LoadString(kIdsEnterIntegerInRange).arg(kMinMinutes).arg(kMaxMinutes);
    if (refusal.isEmpty())
        return true;
    VelmMessageBox(refusal, MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

} // namespace

COptionsOtherExDlg::COptionsOtherExDlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    setObjectName(QString::number(kIddOptionsOtherEx));
    for (const CheckSpec &spec : kChecks) {
        auto *check = new QCheckBox(Text(spec.text), this);
        check->setObjectName(QString::number(spec.id));
        m_checks[spec.id] = check;
    }
    for (const ComboSpec &spec : kCombos) {
        // An id listed twice keeps its first list, so each id maps to one control.
        if (m_combos.count(spec.id))
            continue;
        auto *combo = new QComboBox(this);
        combo->setObjectName(QString::number(spec.id));
        m_combos[spec.id] = combo;
    }
    const auto edit = [this](int id) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        return e;
    };
    m_pAutosaveMinutes = edit(kIdcAutosaveMinutes);
    m_pBackupMinutes = edit(kIdcBackupMinutes);
    m_pMotive = edit(kIdcDefaultMotive);
    // Document backups are not offered; the option stays as stored.
    m_checks[kIdcAutobackup]->setEnabled(false);
    // Hidden and disabled, but still read and written through kChecks, so a save stores back the
    // value that was read.
    m_checks[kIdcMyNormsAtTop]->hide();
    m_checks[kIdcMyNormsAtTop]->setEnabled(false);

    // Three columns: labels or check boxes, fields, and the minutes unit. Both lambdas advance the
    // shared row counter, so rows follow the order of the calls.
    auto *grid = new QGridLayout(this);
    int row = 0;
    const auto labelled = [&](unsigned text, QWidget *field) {
        auto *label = new QLabel(Text(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1, 1, 2);
    };
    labelled(1, m_combos[kIdcUiLanguage]);
    labelled(2, m_combos[kIdcInputLanguage]);
    labelled(3, m_combos[kIdcPrintLanguage]);
    labelled(4, m_combos[kIdcDefaultEstimateType]);
    labelled(5, m_combos[kIdcLocalBackupMode]);
    // The check box stands where a label would, with the unit text after the field.
    const auto minutes = [&](int check, QLineEdit *field) {
        grid->addWidget(m_checks[check], row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(new QLabel(Text(7), this), row++, 2);
    };
    minutes(kIdcAutosave, m_pAutosaveMinutes);
    minutes(kIdcAutobackup, m_pBackupMinutes);
    for (int id : {kIdcWelcomeWindow, kIdcIntegrityCheck, kIdcAutoSavePrices, kIdcSyncPrices})
        grid->addWidget(m_checks[id], row++, 0, 1, 3);
    auto *syncBox = new QGroupBox(Text(13), this);
    auto *syncLayout = new QGridLayout(syncBox);
    syncLayout->addWidget(m_checks[kIdcSyncLabour], 0, 0);
    syncLayout->addWidget(m_checks[kIdcSyncMaterials], 0, 1);
    syncLayout->addWidget(m_checks[kIdcSyncMachinery], 1, 0);
    syncLayout->addWidget(m_checks[kIdcSyncOther], 1, 1);
    syncLayout->addWidget(m_checks[kIdcSyncNoDefaultName], 2, 0, 1, 2);
    grid->addWidget(syncBox, row++, 0, 1, 3);
    for (int id : {kIdcItemColours, kIdcCurrencyGrouping, kIdcGridLines, kIdcMyNormsAtTop})
        grid->addWidget(m_checks[id], row++, 0, 1, 3);
    labelled(22, m_pMotive);
    // The stretch row after the last control keeps the rows at the top, and column 1 takes the
    // spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // clicked fires only on user clicks, so OnInitDialog calls UpdateEnabled itself after its
    // setChecked calls.
    for (int id : {kIdcSyncPrices, kIdcAutosave, kIdcAutobackup})
        connect(m_checks[id], &QCheckBox::clicked, this, &COptionsOtherExDlg::UpdateEnabled);
}

COptionsOtherExDlg::~COptionsOtherExDlg() = default;

// Returns nullptr for an unknown id, where m_checks[id] would add an empty entry.
QCheckBox *COptionsOtherExDlg::GetCheck(int id) const
{
    const auto found = m_checks.find(id);
    return found == m_checks.end() ? nullptr : found->second;
}

QComboBox *COptionsOtherExDlg::GetCombo(int id) const
{
    const auto found = m_combos.find(id);
    return found == m_combos.end() ? nullptr : found->second;
}

void COptionsOtherExDlg::showEvent(QShowEvent *event)
{
    // OnInitDialog sets the flag first, so later showings do not reload the profile over the
    // user's edits.
    if (!m_bInitialized)
        OnInitDialog();
    CPropertyPageVelm::showEvent(event);
}

void COptionsOtherExDlg::FillLanguages(QComboBox *combo, unsigned countId)
{
    combo->clear();
    // The count string's leading integer n places the entries at countId + 1 through countId + n.
    // An entry with fewer than four pieces adds no item, so the list can hold fewer than n.
    const int count = LeadingInt(LoadString(countId));
    for (int i = 1; i <= count; ++i) {
        QStringList pieces;
        // Locale id, character set, code page, name.
        if (SplitResString(countId + unsigned(i), pieces) > 3)
            combo->addItem(pieces[3], LeadingInt(pieces[0]));
    }
}

void COptionsOtherExDlg::OnInitDialog()
{
    m_bInitialized = true;
    for (const CheckSpec &spec : kChecks) {
        const bool on = Profile(spec.key, spec.defaultValue) != 0;
        m_checks[spec.id]->setChecked(spec.inverted ? !on : on);
    }
    m_pAutosaveMinutes->setText(QString::number(Profile("opt_autosave_interval", 5)));
    m_pBackupMinutes->setText(QString::number(Profile("opt_autobackup_interval", 60)));
    m_pMotive->setText(GetProfileString(Section(), QStringLiteral("opt_default_motive")));
    // Users who may not change the catalogue cannot save prices into it.
    const int mode = g_Settings.GetNetUserMode();
    if (mode == NetUserReadOnly || mode == NetUserOwnOnly) {
        // Saving writes the box's state, so a save by such a user stores 0 for
        // opt_auto_save_prices.
        m_checks[kIdcAutoSavePrices]->setChecked(false);
        m_checks[kIdcAutoSavePrices]->setEnabled(false);
    }

    FillLanguages(m_combos[kIdcUiLanguage], kIdsUiLanguageCount);
    FillLanguages(m_combos[kIdcInputLanguage], kIdsUiLanguageCount);
    FillLanguages(m_combos[kIdcPrintLanguage], kIdsLanguageCount);
    m_combos[kIdcLocalBackupMode]->clear();
    // The backup list selects the stored opt_autosave value, default 1.
    FillComboFromResource(kIdsBackupModes, Profile("opt_autosave", 1), m_combos[kIdcLocalBackupMode], false, true);
    QComboBox *types = m_combos[kIdcDefaultEstimateType];
    types->clear();
    types->addItem(LoadString(kIdsLocalEstimate), 1);
    types->addItem(LoadString(kIdsObjectEstimate), 5);
    types->addItem(LoadString(kIdsSummaryEstimate), 3);
    // The stored choice is not shown: new estimates start as local ones.
    SelectComboByData(types, 1);
    // Index 0 holds 1 and the list is disabled, so every save writes 1 to opt_start_with.
    types->setEnabled(false);

    // Without language modules, the interface and print lists show Latvian and are disabled. The
    // input list follows the profile either way, and it is filled from the interface language
    // table.
    const bool modules = HasLanguageModules();
    SelectComboByData(m_combos[kIdcInputLanguage], Profile("opt_lcid_ui_input", kLcidLatvian));
    SelectComboByData(m_combos[kIdcUiLanguage], modules ? Profile("opt_lcid_ui", kLcidLatvian) : kLcidLatvian);
    SelectComboByData(m_combos[kIdcPrintLanguage], modules ? Profile("opt_lcid_prn", kLcidLatvian) : kLcidLatvian);
    m_combos[kIdcUiLanguage]->setEnabled(modules);
    m_combos[kIdcPrintLanguage]->setEnabled(modules);
    UpdateEnabled();
}

void COptionsOtherExDlg::UpdateEnabled()
{
    const bool sync = m_checks[kIdcSyncPrices]->isChecked();
    for (int id : {kIdcSyncLabour, kIdcSyncMaterials, kIdcSyncMachinery, kIdcSyncOther, kIdcSyncNoDefaultName})
        m_checks[id]->setEnabled(sync);
    m_pAutosaveMinutes->setEnabled(m_checks[kIdcAutosave]->isChecked());
    m_pBackupMinutes->setEnabled(m_checks[kIdcAutobackup]->isChecked());
}

bool COptionsOtherExDlg::SaveData()
{
    if (!m_bInitialized)
        return true;
    int autosaveMinutes = 0;
    int backupMinutes = 0;
    // A refusal comes before any write and leaves the profile as it was. The backup field is
    // checked only when the autosave one passed, and a disabled field is still validated.
    if (!ReadMinutes(m_pAutosaveMinutes, autosaveMinutes) || !ReadMinutes(m_pBackupMinutes, backupMinutes))
        return false;

    for (const CheckSpec &spec : kChecks) {
        if (spec.id == kIdcWelcomeWindow) {
            WriteProfile(spec.key, m_checks[spec.id]->isChecked() ? 0 : 1);
            // The default motive string is written at the welcome entry's turn in the order.
            WriteProfileString(Section(), QStringLiteral("opt_default_motive"), m_pMotive->text());
            continue;
        }
        WriteProfile(spec.key, m_checks[spec.id]->isChecked() ? 1 : 0);
    }
    WriteProfile("opt_autosave_interval", autosaveMinutes);
    WriteProfile("opt_autobackup_interval", backupMinutes);

    const bool modules = HasLanguageModules();
    // Read before the lists write, and compared after them to decide on the language message.
    const int uiBefore = modules ? Profile("opt_lcid_ui", kLcidLatvian) : kLcidLatvian;
    const int inputBefore = modules ? Profile("opt_lcid_ui_input", kLcidLatvian) : kLcidLatvian;
    // The backup list writes opt_autosave last: the stored value is the
    // backup mode, and document autosave is on whenever that is not 0.
    for (const ComboSpec &spec : kCombos) {
        QComboBox *combo = m_combos[spec.id];
        // A list with no current item leaves its key as stored.
        if (combo->currentIndex() >= 0)
            WriteProfile(spec.key, combo->currentData().toInt());
    }
    if (Profile("opt_lcid_ui", kLcidLatvian) != uiBefore || Profile("opt_lcid_ui_input", kLcidLatvian) != inputBefore)
        VelmMessageBox(kIdsInterfaceLanguageChanged, MB_OK);
    if (modules)
        ReloadPrintLanguageModule(Profile("opt_lcid_ui", kLcidLatvian), Profile("opt_lcid_prn", kLcidLatvian));
    RefreshEstimateViews();
    return true;
}

bool COptionsOtherExDlg::OnKillActive()
{
    return SaveData();
}

void COptionsOtherExDlg::ReloadPrintLanguageModule(int ui, int print)
{
    // The old module is dropped first. A print language equal to the interface's, or outside the
    // table, therefore leaves none and skips SetPrintLanguage.
    g_hPrintLangModule.reset();
    // Whatever the profile holds, only a language of the table is loaded,
    // and only from the program's own folder.
    if (print == ui || !IsTableLanguage(print))
        return;
    auto module = std::make_shared<CStringTable>();
    // If the file fails to load, Latvian gets LangModule over the built-in strings, and other
    // languages keep no module. SetPrintLanguage still runs in both cases.
    if (module->LoadFile(LanguageModuleFile(LanguageModuleFolder(), LanguageModuleBaseName(), print)))
        g_hPrintLangModule = std::move(module);
    else if (print == kLcidLatvian)
        g_hPrintLangModule = LangModule(LangModule(), &BuiltinStrings());
    SetPrintLanguage(print);
}

void COptionsOtherExDlg::RefreshEstimateViews()
{
    IVelmFrame *frame = VelmFrame();
    const std::vector<CVelmDoc *> estimates =
        frame ? frame->GetTemplateDocuments(kIdrEstimate) : std::vector<CVelmDoc *>();
    // With no frame or no open estimate document, the function returns before the wait cursor is
    // set.
    if (estimates.empty())
        return;
    // Read back from the profile just written, so every view gets the same three values.
    const bool colours = Profile("opt_use_tree_items_color", 0) != 0;
    const bool grouping = Profile("opt_doc_edit_currency_grouping", 1) != 0;
    const bool gridLines = Profile("opt_doc_edit_gridlines", 0) != 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (CVelmDoc *doc : estimates) {
        // Template documents with no DOM or of another kind are skipped, as are views that are not
        // CVelmView.
        if (!doc->GetDom() || GetDocumentKind(*doc->GetDom()) != dkEstimate)
            continue;
        for (IVelmDocView *view : doc->GetViews())
            if (auto *estimateView = dynamic_cast<CVelmView *>(view))
                estimateView->SetDisplayOptions(colours, grouping, gridLines);
    }
    // The loop has no early exit, so the cursor set above is restored here once.
    QApplication::restoreOverrideCursor();
}
