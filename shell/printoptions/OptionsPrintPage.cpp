/*
 * Builds the frame shared by all print option pages and runs their life cycle. Each page puts its
 * own controls in the body, and a row with the defaults note and the two common buttons sits under
 * it. The first OnSetActive runs OnInitDialog once, which reads the document kind, copies records
 * into the controls, fills lists and applies enabling rules in that order. Leaving the page saves
 * through UpdateData(true) and SaveToRecords. Until that first activation UpdateData does nothing
 * and reports success, so the records of a page never shown stay as loaded.
 */
#include "shell/printoptions/OptionsPrintPage.h"

#include "core/DocumentKind.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

COptionsPrintPage::COptionsPrintPage(int dialogId, unsigned captionId, QWidget *parent)
    : CPropertyPageVelm(LoadString(captionId), parent)
{
    setObjectName(QString::number(dialogId));
    auto *layout = new QVBoxLayout(this);
    m_pBody = new QVBoxLayout;
    // Stretch 1 gives spare height to the page's own controls; the bottom row of note and buttons
    // keeps its natural height.
    layout->addLayout(m_pBody, 1);

    m_pNote = new QLabel(LoadString(kIdsOptionsPrintDefaultsNote), this);
    m_pNote->setObjectName(QString::number(kIdcPrintDefaultsNote));
    m_pNote->setWordWrap(true);
    m_pSetAsDefaults = new QPushButton(LoadString(kIdsOptionsPrintSetAsDefaults), this);
    m_pSetAsDefaults->setObjectName(QString::number(kIdcPrintSetAsDefaults));
    // Not auto-default, so taking focus does not make this button the page's default button.
    m_pSetAsDefaults->setAutoDefault(false);
    // Shown once the page knows it edits a document.
    m_pSetAsDefaults->hide();
    m_pRestore = new QPushButton(LoadString(kIdsOptionsPrintRestoreInitial), this);
    m_pRestore->setObjectName(QString::number(kIdcPrintRestoreInitial));
    m_pRestore->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_pNote, 1);
    bottom->addWidget(m_pSetAsDefaults);
    bottom->addWidget(m_pRestore);
    layout->addLayout(bottom);

    connect(m_pSetAsDefaults, &QPushButton::clicked, this, &COptionsPrintPage::OnSetAsDefaults);
    connect(m_pRestore, &QPushButton::clicked, this, &COptionsPrintPage::OnRestoreInitial);
}

bool COptionsPrintPage::OnSetActive()
{
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    return true;
}

bool COptionsPrintPage::OnKillActive()
{
    return UpdateData(true);
}

bool COptionsPrintPage::UpdateData(bool save)
{
    // Before the first activation the controls hold no record values, so neither direction may
    // run; true lets the sheet go on.
    if (!m_bInitialized)
        return true;
    if (!save) {
        CopyFromRecords();
        return true;
    }
    return SaveToRecords();
}

void COptionsPrintPage::OnInitDialog()
{
    // Defaults mode edits no document, so the kind stays 0; otherwise it is read with an empty
    // node.
    m_nDocumentKind = m_bDefaultsMode ? 0 : int(::GetDocumentKind(pugi::xml_node()));
    CopyFromRecords();
    FillLists();
    // With a document the note is swapped for the "Set as defaults" button, which the constructor
    // left hidden.
    if (!m_bDefaultsMode) {
        m_pNote->hide();
        m_pSetAsDefaults->show();
    }
    ApplyEnablingRules();
}

void COptionsPrintPage::TakeListValue(const QComboBox *combo, int &option)
{
    // With no selection (index -1) the option keeps its value; otherwise the item's data is taken,
    // not its position in the list.
    if (combo && combo->currentIndex() >= 0)
        option = combo->currentData().toInt();
}

void COptionsPrintPage::StoreDefaults()
{
    if (m_pSettings)
        m_pSettings->Save();
}

void COptionsPrintPage::OnSetAsDefaults()
{
    if (VelmMessageBox(kIdsSaveAsDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The controls go into the records first, so the stored defaults match the screen; a refused
    // value stops before anything is stored.
    if (!UpdateData(true))
        return;
    StoreDefaults();
    VelmMessageBox(kIdsSavedAsDefaults, MB_OK);
}

void COptionsPrintPage::OnRestoreInitial()
{
    if (VelmMessageBox(kIdsRestoreInitialQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The built-in values, not the profile's.
    const CPrintSettings initial;
    // Only the controls change here; the records take these values when the page is next saved, on
    // leaving it or on OK.
    RestoreInitial(initial);
}
