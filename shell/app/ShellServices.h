#pragma once

#include "platform/AppServices.h"

class CVelmApp;

// The services of the running program: the active document of the main
// frame, the settings document of the main data source, progress popups,
// messages over the main frame, the save questions with a message box and
// a file dialog, the busy cursor. Unattended (no one at the screen), the
// messages go to stderr with their default answers, nothing asks where to
// save and progress stays silent.
class CShellServices : public CAppServices
{
public:
    explicit CShellServices(CVelmApp *app) : m_pApp(app) {}

    void SetUnattended(bool unattended) { m_bUnattended = unattended; }
    bool IsUnattended() const { return m_bUnattended; }

    CDocumentBase *GetActiveDocument() override;
    XmlDocPtr GetSettingsXml() override;
    std::unique_ptr<IProgress> CreateProgress(const QString &caption) override;
    int ShowMessage(const QString &text, const QString &caption, unsigned type) override;
    int AskSaveChanges(const CDocumentBase &document) override;
    QString AskSavePath(const CDocumentBase &document) override;
    void SetBusy(bool busy) override;

private:
    CVelmApp *m_pApp;
    bool m_bUnattended = false;
};
