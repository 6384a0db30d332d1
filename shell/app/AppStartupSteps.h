/*
 * Declares one object that serves as both the start-up steps and the shutdown steps, so state
 * gathered during start-up is still there when shutdown runs. It refers to the application but
 * does not own it. It owns the single-instance guard and the splash, and exposes both, together
 * with the failed-file count, to whoever drives the sequence.
 */
#pragma once

#include "shell/app/StartupSequence.h"

#include <QFont>
#include <memory>

class CSplashWnd;
class CVelmApp;

// The application's own steps of start-up and shutdown. Unattended (no one
// at the screen: a picture or a printout is all that is wanted) the program
// neither takes part in the single-instance guard nor registers with the
// desktop, recovers autosaved copies or shows start-up screens.
class CAppStartupSteps : public IStartupSteps, public IShutdownSteps
{
public:
    CAppStartupSteps(CVelmApp &app, bool unattended);
    ~CAppStartupSteps() override;

    // Returns null in an unattended run, and before ClaimInstance has run.
    CSingleInstance *GetInstanceGuard() const { return m_instance.get(); }
    // Returns null before CreateSplash and after DestroySplash.
    CSplashWnd *GetSplash() const { return m_splash.get(); }
    int GetFailedFileCount() const { return m_nFailedFiles; }

    CSingleInstance::Start ClaimInstance(const QStringList &files) override;
    void CreateInputFont() override;
    void LoadLanguageModules() override;
    void LoadLaunchState() override;
    void CreateSplash() override;
    void SetSplashText(unsigned stringId) override;
    bool ProbeXml() override;
    bool CreateReportEngine() override;
    void LoadGroupSeparator() override;
    void BackupUserSettings() override;
    bool LoadGlobalSettings() override;
    void ReloadClassifierCache() override;
    bool LoadSettings() override;
    bool LoadResourceOverrides() override;
    void LoadPrintStylesAndDictionary() override;
    bool HasImportComponent() override;
    bool IsWebServiceReachable() override;
    void SelectDefaultPrinter() override;
    void AddDocTemplates() override;
    bool CreateMainFrame() override;
    void AttachInstanceReceiver() override;
    void RegisterShellTypes() override;
    void HideSplash() override;
    bool OpenFile(const QString &file) override;
    void NewDocument() override;
    void ShowMainFrame() override;
    void RecoverAutosaved() override;
    void DestroySplash() override;
    void RunWhatsNew(int mode) override;
    CStartupServices::Welcome RunWelcome() override;
    int ProbeDocumentKind(const QString &file) override;
    void OpenWithTemplate(int templateId, const QString &file) override;
    void FileOpen() override;
    bool FetchInfoMessage() override;
    bool HasNewProviderData() override;
    CStartupServices::InternetData RunInternetDataWizard() override;
    void RefreshPriceKind(int kind, int aux) override;
    void LaunchUpdater(bool flag) override;
    int GetUserRight(int right) override;
    void ShowDeFactoSheet() override;

    void SaveLaunchState() override;
    bool HasSettingsDocument() override;
    void SaveUserSettings() override;
    void ClearUnits() override;
    void ClearResourceOverrides() override;
    void FreePrintLanguageModule() override;
    void ReleaseReportEngine() override;
    void RemoveAutosaveFolder() override;

private:
    // Must outlive this object, since every forwarding step goes through it.
    CVelmApp &m_app;
    bool m_unattended;
    // Stays empty when the run is unattended, because ClaimInstance then returns before creating
    // it.
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CSplashWnd> m_splash;
    QFont m_inputFont;
    // Filled in, together with m_inputFont, by CreateInputFont.
    int m_inputFontInUse = 0;
    // Goes up by one for each OpenFile call that returns false.
    int m_nFailedFiles = 0;
};
