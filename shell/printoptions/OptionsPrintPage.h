#pragma once

#include "shell/controls/PropertyPageVelm.h"

class CPrintSettings;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What every print option page of the settings sheet shares. The page
// edits records that the sheet's builder owns and binds before the sheet
// runs: for a document, or (defaults mode) the program defaults that new
// documents receive. The page reads them when it first shows and writes
// them whenever it is left or the sheet closes with OK; a page never shown
// leaves its part of the records as loaded.
class COptionsPrintPage : public CPropertyPageVelm
{
    Q_OBJECT
public:
    COptionsPrintPage(int dialogId, unsigned captionId, QWidget *parent = nullptr);

    void SetDefaultsMode(bool defaults) { m_bDefaultsMode = defaults; }
    bool IsDefaultsMode() const { return m_bDefaultsMode; }
    // The active document's kind, read when the page initialises; 0 in defaults mode.
    int GetDocumentKind() const { return m_nDocumentKind; }

    void SetPrintSettings(CPrintSettings *settings) { m_pSettings = settings; }
    CPrintSettings *GetPrintSettings() const { return m_pSettings; }

    // Controls into the records (save) or the page's values into the
    // controls; false when a value is refused (the user was told).
    bool UpdateData(bool save = true);

    bool OnSetActive() override;
    bool OnKillActive() override;

    // "Set as defaults" and "Restore initial", callable as the buttons are.
    void OnSetAsDefaults();
    void OnRestoreInitial();

protected:
    // Initialisation in the order every page keeps; a page refines the steps.
    virtual void OnInitDialog();
    // The records' values into the controls.
    virtual void CopyFromRecords() = 0;
    // Lists filled from their strings with the records' values selected.
    virtual void FillLists() {}
    // The page's own enabling rules.
    virtual void ApplyEnablingRules() {}
    // Controls into the records; false when a value is refused.
    virtual bool SaveToRecords() = 0;
    // This page's options from freshly built records into the controls.
    virtual void RestoreInitial(const CPrintSettings &initial) = 0;
    // Stores what "Set as defaults" stores: by default the whole print settings.
    virtual void StoreDefaults();

    // Where the page's own controls go; the common buttons and note are below it.
    QVBoxLayout *Body() const { return m_pBody; }
    QPushButton *SetAsDefaultsButton() const { return m_pSetAsDefaults; }
    QLabel *DefaultsNote() const { return m_pNote; }

    // A list's value into an option; nothing when no entry is selected.
    static void TakeListValue(const QComboBox *combo, int &option);

    CPrintSettings *m_pSettings = nullptr;
    bool m_bDefaultsMode = false;
    int m_nDocumentKind = 0;

private:
    bool m_bInitialized = false;
    QVBoxLayout *m_pBody = nullptr;
    QLabel *m_pNote = nullptr;
    QPushButton *m_pSetAsDefaults = nullptr;
    QPushButton *m_pRestore = nullptr;
};
