/*
 * Drives start-up and shutdown through the step interfaces, deciding the order, which failures end
 * start-up and which screens a run shows. A hand-over marks the state aborted, so RunShutdown
 * later skips saving user settings. Screen switches read from the profile are then overridden for
 * runs with named files or with nobody at the screen. The welcome, info and provider screens come
 * after the frame and the files.
 */
#include "shell/app/StartupSequence.h"

#include "core/GlobalSettings.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

namespace {

// Shows the warning and marks the run aborted so that shutdown skips user settings. It returns
// false for RunStartup to pass straight on.
bool Abort(CStartupState &state, const QString &text)
{
    VelmMessageBox(text, MB_OK | MB_ICONWARNING);
    state.aborted = true;
    return false;
}

QString ComponentFailure(const char *component)
{
    // The text's %s is replaced by the component name, for example XML or Report.
    return LoadString(kIdsComponentInitFailed).replace(QLatin1String("%s"), QLatin1String(component));
}

constexpr int kNoAccess = 2;

} // namespace

bool RunStartup(IStartupSteps &steps, CStartupState &state)
{
    switch (steps.ClaimInstance(state.files)) {
    case CSingleInstance::Start::HandedOver:
        state.handedOver = true;
        state.aborted = true;
        return false;
    case CSingleInstance::Start::First:
    case CSingleInstance::Start::Alone:
        break;
    }
    steps.CreateInputFont();
    steps.LoadLanguageModules();
    steps.LoadLaunchState();
    steps.CreateSplash();
    if (!steps.ProbeXml())
        return Abort(state, ComponentFailure("XML"));
    if (!steps.CreateReportEngine())
        return Abort(state, ComponentFailure("Report"));
    steps.LoadGroupSeparator();
    steps.BackupUserSettings();
    if (!steps.LoadGlobalSettings())
        return Abort(state, LoadString(kIdsNetworkInitFailed));
    steps.SetSplashText(kIdsSplashLoadingNorms);
    steps.ReloadClassifierCache();
    steps.SetSplashText(kIdsSplashLoadingSettings);
    if (!steps.LoadSettings())
        return Abort(state, LoadString(kIdsSettingsLoadFailed));
    if (!steps.LoadResourceOverrides())
        return Abort(state, LoadString(kIdsUserResourcesFailed));
    steps.LoadPrintStylesAndDictionary();
    steps.SetSplashText(kIdsSplashPreparing);
    state.importComponent = steps.HasImportComponent();
    steps.SetSplashText(kIdsSplashConnecting);
    state.webServiceReachable = steps.IsWebServiceReachable();
    steps.SelectDefaultPrinter();
    steps.AddDocTemplates();
    // A frame failure returns false without setting aborted, so shutdown still saves user
    // settings.
    if (!steps.CreateMainFrame())
        return false;
    steps.AttachInstanceReceiver();
    steps.RegisterShellTypes();

    state.noWelcome = GetProfileInt(kLocalSettings, QStringLiteral("no_welcome"), 0);
    state.noWhatsNew = GetProfileInt(kLocalSettings, QStringLiteral("no_welcome_whats_new"), 0);
    state.noInfoMessage = GetProfileInt(kLocalSettings, QStringLiteral("no_welcome_info_msg"), 0);
    state.providersAutoCheck =
        GetProfileInt(QStringLiteral("INetDataProviders"), QStringLiteral("providers_auto_check"), 1);
    // Named files suppress the welcome and what's-new screens and the provider check for this run
    // only. The info message keeps its profile setting.
    if (!state.files.isEmpty()) {
        // For this run only: the files are what the user came for.
        state.noWelcome = 1;
        state.noWhatsNew = 1;
        state.providersAutoCheck = 0;
    }
    if (state.unattended) {
        // Nobody could answer a screen, and nothing opens but the files.
        state.noWelcome = 1;
        state.noWhatsNew = 1;
        state.noInfoMessage = 1;
        state.providersAutoCheck = 0;
    }

    steps.HideSplash();
    // Shown first, so that the document windows take the final size of
    // the frame's area.
    steps.ShowMainFrame();
    // Start-up fails only if every named file fails; one success out of three is enough. With no
    // files, a run that skips the welcome dialog gets a new document, unless it is unattended, in
    // which case nothing opens.
    if (!state.files.isEmpty()) {
        int opened = 0;
        for (const QString &file : std::as_const(state.files))
            opened += steps.OpenFile(file) ? 1 : 0;
        if (opened == 0)
            return false;
    } else if (state.noWelcome != 0 && !state.unattended) {
        steps.NewDocument();
    }
    // Without files and with the welcome dialog to come, it decides what opens.
    steps.RecoverAutosaved();
    steps.DestroySplash();
    if (state.noWhatsNew == 0)
        steps.RunWhatsNew(CStartupServices::WhatsNew);
    // The welcome dialog needs an edit right other than none. A recent file of kind 3 or 5 opens
    // with the summary template and any other kind with the estimate template. Any choice but the
    // two open ones makes a new document.
    if (state.noWelcome == 0 && steps.GetUserRight(UR_DOC_EDIT) != kNoAccess) {
        const CStartupServices::Welcome welcome = steps.RunWelcome();
        if (welcome.choice == CStartupServices::WelcomeOpenRecent) {
            const int kind = steps.ProbeDocumentKind(welcome.file);
            steps.OpenWithTemplate(kind == 3 || kind == 5 ? kTemplateSummary : kTemplateEstimate, welcome.file);
        } else if (welcome.choice == CStartupServices::WelcomeOpenOther) {
            steps.FileOpen();
        } else {
            steps.NewDocument();
        }
    }
    if (state.noInfoMessage == 0 && state.webServiceReachable && steps.FetchInfoMessage())
        steps.RunWhatsNew(CStartupServices::InfoMessage);
    // The wizard runs only when auto-check is on, the service answered and new data exists;
    // otherwise the updater is called with true. Each key packs two values: the low 16 bits are
    // the kind and the high 16 bits the second argument, so 0x00020007 gives kind 7 and 2.
    if (state.providersAutoCheck != 0 && state.webServiceReachable && steps.HasNewProviderData()) {
        const CStartupServices::InternetData data = steps.RunInternetDataWizard();
        for (const uint32_t key : data.refreshedKinds)
            steps.RefreshPriceKind(int(key & 0xFFFF), int(key >> 16));
        if (data.updateReceived)
            steps.LaunchUpdater(false);
    } else {
        steps.LaunchUpdater(true);
    }
    // Users who cannot edit documents but hold any of the three other rights get the sheet at the
    // end of start-up.
    if (steps.GetUserRight(UR_DOC_EDIT) == kNoAccess &&
        (steps.GetUserRight(UR_DEFACTO_PPR) != kNoAccess || steps.GetUserRight(UR_DEFACTO_SAGADE) != kNoAccess ||
         steps.GetUserRight(UR_DEFACTO_REPORTS) != kNoAccess))
        steps.ShowDeFactoSheet();
    return true;
}

void RunShutdown(IShutdownSteps &steps, const CStartupState &state)
{
    steps.SaveLaunchState();
    // Launch state is saved on every exit. User settings are saved only after a start-up that was
    // not aborted, and only when a settings document exists.
    if (!state.aborted && steps.HasSettingsDocument())
        steps.SaveUserSettings();
    steps.ClearUnits();
    steps.ClearResourceOverrides();
    steps.FreePrintLanguageModule();
    steps.ReleaseReportEngine();
    steps.RemoveAutosaveFolder();
}
