/*
 * Carries out each start-up and shutdown step that the sequence interface asks for. Most steps
 * pass straight on to the application object, to global singletons such as g_Settings and
 * g_ClassifierCache, or to free functions of the same name. The unattended flag, fixed at
 * construction, turns off every step that would ask the user, touch the desktop or the network, or
 * record window placement. Three pieces of state link the steps. The single-instance guard is
 * created by ClaimInstance and later given receivers by AttachInstanceReceiver. The splash is
 * created by CreateSplash, written to and hidden by the text and hide steps, and freed by
 * DestroySplash. OpenFile keeps a count of the files it failed to open.
 */
#include "shell/app/AppStartupSteps.h"

#include "core/ClassifierCache.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/PrintDictionary.h"
#include "core/Startup.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ProgramReportEngine.h"
#include "printer/AppPrinter.h"
#include "records/PrintStyles.h"
#include "shell/app/SettingsBackup.h"
#include "shell/app/Updater.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/AppSettings.h"
#include "shell/common/SplashWnd.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QDir>
#include <QPointer>
#include <pugixml.hpp>

CAppStartupSteps::CAppStartupSteps(CVelmApp &app, bool unattended) : m_app(app), m_unattended(unattended) {}

CAppStartupSteps::~CAppStartupSteps() = default;

CSingleInstance::Start CAppStartupSteps::ClaimInstance(const QStringList &files)
{
    // A run for a picture or a printout is one of its own.
    if (m_unattended)
        return CSingleInstance::Start::Alone;
    m_instance = std::make_unique<CSingleInstance>();
    // The names become absolute against this process's current directory, so a relative name on
    // the command line still points at the same file in whichever process receives it.
    QStringList absolute;
    for (const QString &file : files)
        absolute << QDir::current().absoluteFilePath(file);
    // The guard is kept after the claim so that AttachInstanceReceiver can later find out whether
    // this process came first and register its callbacks.
    return m_instance->Claim(absolute);
}

void CAppStartupSteps::CreateInputFont()
{
    ::CreateInputFont(m_inputFont, m_inputFontInUse);
}

void CAppStartupSteps::LoadLanguageModules()
{
    CStartupOptions options;
    // An unattended run never stops to ask for a language.
    options.askLanguage = !m_unattended;
    VelmStartup(options);
}

void CAppStartupSteps::LoadLaunchState()
{
    m_app.LoadLaunchState();
}

void CAppStartupSteps::CreateSplash()
{
    m_splash = std::make_unique<CSplashWnd>();
    m_splash->Create();
}

void CAppStartupSteps::SetSplashText(unsigned stringId)
{
    // Text sent before CreateSplash or after DestroySplash is dropped without error.
    if (m_splash)
        m_splash->SetStatusText(stringId);
}

bool CAppStartupSteps::ProbeXml()
{
    // This is a smoke test of the XML library: it fails if the one-element document does not parse
    // or ends up without a root element.
    pugi::xml_document probe;
    return probe.load_string("<velm/>") && probe.document_element();
}

bool CAppStartupSteps::CreateReportEngine()
{
    ComPtr<IReportEngine> engine;
    // The step counts as successful only when the HRESULT reports success and a non-null engine
    // comes back. The local ComPtr drops its own reference when the function returns.
    return SUCCEEDED(GetProgramReportEngine(engine)) && engine;
}

void CAppStartupSteps::LoadGroupSeparator()
{
    ::LoadGroupSeparator();
}

void CAppStartupSteps::BackupUserSettings()
{
    ::BackupUserSettings(g_Settings.GetNetUserMode());
}

bool CAppStartupSteps::LoadGlobalSettings()
{
    // What is loaded stays, unless it has lost its main source.
    return g_Settings.Load(SourceLoadAll, true, g_Settings.GetSource(DataSourceMain) == nullptr);
}

void CAppStartupSteps::ReloadClassifierCache()
{
    g_ClassifierCache.Reload(CClassifierCache::ReloadResources | CClassifierCache::ReloadTypes);
    // Indexing comes after the reload, so the index is built from the resources just reloaded.
    g_ClassifierCache.IndexResources();
}

bool CAppStartupSteps::LoadSettings()
{
    return ::LoadSettings(g_Settings);
}

bool CAppStartupSteps::LoadResourceOverrides()
{
    return ::LoadResourceOverrides();
}

void CAppStartupSteps::LoadPrintStylesAndDictionary()
{
    // The program settings document can be null. The styles are given the null pointer as it is,
    // while the dictionary receives an empty pugi node.
    const XmlDocPtr program = GetProgramSettingsDom();
    thePrintStyles.LoadCustomStyles(program, false);
    thePrintDictionary.Load(program ? pugi::xml_node(*program) : pugi::xml_node());
}

bool CAppStartupSteps::HasImportComponent()
{
    return StartupServices().HasImportComponent();
}

bool CAppStartupSteps::IsWebServiceReachable()
{
    // A run for a picture or a printout shows no Internet screen: the
    // network is not asked.
    if (m_unattended)
        return false;
    return StartupServices().IsWebServiceReachable();
}

void CAppStartupSteps::SelectDefaultPrinter()
{
    ::SelectDefaultPrinter();
}

void CAppStartupSteps::AddDocTemplates()
{
    m_app.AddDocTemplates();
}

bool CAppStartupSteps::CreateMainFrame()
{
    return m_app.CreateMainFrame();
}

void CAppStartupSteps::AttachInstanceReceiver()
{
    // Only the first instance listens. An unattended run never creates a guard, and a later
    // instance has already handed its files over.
    if (!m_instance || !m_instance->IsFirst())
        return;
    // The QPointer becomes null if the main frame is destroyed. A file name or activation request
    // that arrives from another instance after that point is then ignored, and nothing reaches a
    // freed frame.
    QPointer<CMainFrame> frame = m_app.GetMainFrame();
    m_instance->SetReceiver(
        [frame](const QString &file) {
            if (frame)
                frame->OnOpenFileFromInstance(file);
        },
        [frame] {
            if (frame)
                frame->OnActivateFromInstance();
        });
}

void CAppStartupSteps::RegisterShellTypes()
{
    // A run without anyone at the screen leaves the desktop alone.
    if (!m_unattended)
        ::RegisterShellTypes();
}

void CAppStartupSteps::HideSplash()
{
    if (m_splash)
        m_splash->hide();
}

bool CAppStartupSteps::OpenFile(const QString &file)
{
    const bool opened = m_app.OpenDocumentFile(file) != nullptr;
    // Each failure adds one to the count that GetFailedFileCount reports; a file that opens adds
    // nothing.
    m_nFailedFiles += opened ? 0 : 1;
    return opened;
}

void CAppStartupSteps::NewDocument()
{
    m_app.NewDocument(QString(), false);
}

void CAppStartupSteps::ShowMainFrame()
{
    m_app.ShowMainFrame();
}

void CAppStartupSteps::RecoverAutosaved()
{
    // Unattended, nobody could answer: the copies wait for the next start.
    if (!m_unattended)
        ::RecoverAutosaved([this](const QString &path) { m_app.OpenDocumentFile(path); });
}

void CAppStartupSteps::DestroySplash()
{
    m_splash.reset();
}

void CAppStartupSteps::RunWhatsNew(int mode)
{
    StartupServices().RunWhatsNew(m_app.GetMainFrame(), mode);
}

CStartupServices::Welcome CAppStartupSteps::RunWelcome()
{
    return StartupServices().RunWelcome(m_app.GetMainFrame());
}

int CAppStartupSteps::ProbeDocumentKind(const QString &file)
{
    return ::ProbeDocumentKind(file);
}

void CAppStartupSteps::OpenWithTemplate(int templateId, const QString &file)
{
    // An unknown template id opens nothing and reports nothing.
    if (CMultiDocTemplate *docTemplate = m_app.GetDocTemplate(templateId))
        docTemplate->OpenDocumentFile(file);
}

void CAppStartupSteps::FileOpen()
{
    m_app.OnFileOpen();
}

bool CAppStartupSteps::FetchInfoMessage()
{
    return StartupServices().FetchInfoMessage();
}

bool CAppStartupSteps::HasNewProviderData()
{
    return StartupServices().HasNewProviderData();
}

CStartupServices::InternetData CAppStartupSteps::RunInternetDataWizard()
{
    return StartupServices().RunInternetDataWizard(m_app.GetMainFrame());
}

void CAppStartupSteps::RefreshPriceKind(int kind, int aux)
{
    StartupServices().RefreshPriceKind(kind, aux);
}

void CAppStartupSteps::LaunchUpdater(bool flag)
{
    // Unattended, the updater receives a URL callback that returns false for every URL.
    if (m_unattended)
        ::LaunchUpdater(flag, [](const QUrl &) { return false; });
    else
        ::LaunchUpdater(flag);
}

int CAppStartupSteps::GetUserRight(int right)
{
    return g_Settings.GetUserRight(right);
}

void CAppStartupSteps::ShowDeFactoSheet()
{
    // Before the main frame exists, this step does nothing.
    if (CMainFrame *frame = m_app.GetMainFrame())
        frame->ShowDeFactoSheet();
}

void CAppStartupSteps::SaveLaunchState()
{
    // Unattended, nobody placed the windows.
    if (!m_unattended)
        m_app.SaveLaunchState();
}

bool CAppStartupSteps::HasSettingsDocument()
{
    return g_Settings.GetSettingsDom() != nullptr;
}

void CAppStartupSteps::SaveUserSettings()
{
    SaveUserSettingsAtExit(g_Settings);
}

void CAppStartupSteps::ClearUnits()
{
    ClearUnitsTable();
}

void CAppStartupSteps::ClearResourceOverrides()
{
    g_ResOverrides.clear();
}

void CAppStartupSteps::FreePrintLanguageModule()
{
    g_hPrintLangModule.reset();
}

void CAppStartupSteps::ReleaseReportEngine()
{
    // Passing nullptr clears the program-wide engine that CreateReportEngine obtained through
    // GetProgramReportEngine.
    SetProgramReportEngine(nullptr);
}

void CAppStartupSteps::RemoveAutosaveFolder()
{
    // Only an empty folder goes: copies still in it belong to open documents.
    QDir().rmdir(GetAutosaveFolder());
}
