#pragma once

#include "shell/app/SingleInstance.h"
#include "shell/common/StartupServices.h"

#include <QString>
#include <QStringList>

// The program's start-up and shutdown as ordered lists of steps. The order,
// the failures that end start-up and what each start shows are decided
// here; the steps themselves (the application object's, or a test's fakes
// that record their order) do the work.

// What start-up settles and shutdown reads.
struct CStartupState
{
    QStringList files;       // named on the command line, opened in turn
    bool unattended = false; // nobody at the screen: no start-up screens
    bool aborted = false;    // start-up ended early: nothing is saved at exit
    bool handedOver = false; // a running instance took the request
    bool importComponent = false;
    bool webServiceReachable = false;
    // The start-up screens' switches of this run.
    int noWelcome = 0;
    int noWhatsNew = 0;
    int noInfoMessage = 0;
    int providersAutoCheck = 1;
};

// The document templates by their resource ids.
inline constexpr int kTemplateEstimate = 129;
inline constexpr int kTemplateSummary = 207;

class IStartupSteps
{
public:
    virtual ~IStartupSteps() = default;

    virtual CSingleInstance::Start ClaimInstance(const QStringList &files) = 0;
    virtual void CreateInputFont() = 0;
    virtual void LoadLanguageModules() = 0;
    virtual void LoadLaunchState() = 0;
    virtual void CreateSplash() = 0;
    virtual void SetSplashText(unsigned stringId) = 0;
    // The XML layer can make a document.
    virtual bool ProbeXml() = 0;
    virtual bool CreateReportEngine() = 0;
    virtual void LoadGroupSeparator() = 0;
    virtual void BackupUserSettings() = 0;
    virtual bool LoadGlobalSettings() = 0;
    virtual void ReloadClassifierCache() = 0;
    virtual bool LoadSettings() = 0;
    virtual bool LoadResourceOverrides() = 0;
    virtual void LoadPrintStylesAndDictionary() = 0;
    virtual bool HasImportComponent() = 0;
    virtual bool IsWebServiceReachable() = 0;
    virtual void SelectDefaultPrinter() = 0;
    virtual void AddDocTemplates() = 0;
    // The main frame with its menus and bars; false when it cannot be made.
    virtual bool CreateMainFrame() = 0;
    // From now on requests of later starts reach the frame.
    virtual void AttachInstanceReceiver() = 0;
    virtual void RegisterShellTypes() = 0;
    virtual void HideSplash() = 0;
    virtual bool OpenFile(const QString &file) = 0;
    // A new document through a template (the estimate template's default).
    virtual void NewDocument() = 0;
    virtual void ShowMainFrame() = 0;
    virtual void RecoverAutosaved() = 0;
    virtual void DestroySplash() = 0;
    virtual void RunWhatsNew(int mode) = 0;
    virtual CStartupServices::Welcome RunWelcome() = 0;
    virtual int ProbeDocumentKind(const QString &file) = 0;
    virtual void OpenWithTemplate(int templateId, const QString &file) = 0;
    virtual void FileOpen() = 0;
    virtual bool FetchInfoMessage() = 0;
    virtual bool HasNewProviderData() = 0;
    virtual CStartupServices::InternetData RunInternetDataWizard() = 0;
    virtual void RefreshPriceKind(int kind, int aux) = 0;
    virtual void LaunchUpdater(bool flag) = 0;
    // 0 full, 1 read, 2 none.
    virtual int GetUserRight(int right) = 0;
    virtual void ShowDeFactoSheet() = 0;
};

// Runs start-up in its order. False when it ended early: after a hand-over
// or a failure that sets the aborted flag (with its message), or when the
// main frame cannot be made or no named file opens (silently).
bool RunStartup(IStartupSteps &steps, CStartupState &state);

class IShutdownSteps
{
public:
    virtual ~IShutdownSteps() = default;

    virtual void SaveLaunchState() = 0;
    virtual bool HasSettingsDocument() = 0;
    // Tells the user when a file could not be written; the exit goes on.
    virtual void SaveUserSettings() = 0;
    virtual void ClearUnits() = 0;
    virtual void ClearResourceOverrides() = 0;
    virtual void FreePrintLanguageModule() = 0;
    virtual void ReleaseReportEngine() = 0;
    // Removed only when empty.
    virtual void RemoveAutosaveFolder() = 0;
};

void RunShutdown(IShutdownSteps &steps, const CStartupState &state);
