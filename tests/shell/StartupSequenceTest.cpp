/*
 * Drives the start-up and shutdown sequences through recording fakes of their step interfaces and
 * checks the order of calls, the state flags and the message boxes shown. CRecordingSteps appends
 * each step name to a log and answers from fields that a test sets before calling RunStartup.
 * CRecordingShutdown logs in the same way for RunShutdown, which takes the CStartupState that
 * start-up left behind. The fixture pins the profile switches for the welcome, what's-new,
 * info-message and provider-check screens, and holds a CScriptedMessages so each test can count
 * the message boxes. Tests that need a second independent run build their own steps and state.
 */
#include "common/ScopedProfileValue.h"
#include "core/GlobalSettings.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/app/StartupSequence.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

// Steps that record their order and answer as told.
class CRecordingSteps : public IStartupSteps
{
public:
    QStringList log;
    // First lets this start own the instance, so the whole sequence runs unless a test changes it.
    CSingleInstance::Start claim = CSingleInstance::Start::First;
    // Read with operator[], so a name that was never set reads false and its step succeeds.
    std::map<QString, bool> fails; // step name -> fails
    CStartupServices::Welcome welcome;
    // Returned for every file by ProbeDocumentKind. The welcome test sets it to choose which
    // template id a recent file opens with.
    int probedKind = 1;
    // Zero-initialised, so every right reads 0 until a test sets it. GetUserRight indexes the
    // array directly, so a right must lie below UR_COUNT.
    int rights[UR_COUNT] = {};
    // These three decide the answers of the web, info-message and provider probes. Each probe
    // still logs its name when the answer is false.
    bool webReachable = false;
    bool infoMessage = false;
    bool providerData = false;
    CStartupServices::InternetData wizard;

    // Logs the name before answering, so a failing step is still the last log entry, which the
    // failure test relies on.
    bool Step(const QString &name)
    {
        log << name;
        return !fails[name];
    }

    CSingleInstance::Start ClaimInstance(const QStringList &) override
    {
        log << QStringLiteral("claim");
        return claim;
    }
    void CreateInputFont() override { Step(QStringLiteral("font")); }
    void LoadLanguageModules() override { Step(QStringLiteral("languages")); }
    void LoadLaunchState() override { Step(QStringLiteral("launch")); }
    void CreateSplash() override { Step(QStringLiteral("splash")); }
    // Logs the numeric id, so the expected lists build these entries with the same format.
    void SetSplashText(unsigned id) override { log << QStringLiteral("text %1").arg(id); }
    bool ProbeXml() override { return Step(QStringLiteral("xml")); }
    bool CreateReportEngine() override { return Step(QStringLiteral("report")); }
    void LoadGroupSeparator() override { Step(QStringLiteral("separator")); }
    void BackupUserSettings() override { Step(QStringLiteral("backup")); }
    bool LoadGlobalSettings() override { return Step(QStringLiteral("global")); }
    void ReloadClassifierCache() override { Step(QStringLiteral("classifiers")); }
    bool LoadSettings() override { return Step(QStringLiteral("settings")); }
    bool LoadResourceOverrides() override { return Step(QStringLiteral("overrides")); }
    void LoadPrintStylesAndDictionary() override { Step(QStringLiteral("styles")); }
    // Always answers false after logging, so the import branch of start-up never runs in these
    // tests.
    bool HasImportComponent() override { return Step(QStringLiteral("import")) && false; }
    bool IsWebServiceReachable() override { return Step(QStringLiteral("web")) && webReachable; }
    void SelectDefaultPrinter() override { Step(QStringLiteral("printer")); }
    void AddDocTemplates() override { Step(QStringLiteral("templates")); }
    bool CreateMainFrame() override { return Step(QStringLiteral("frame")); }
    void AttachInstanceReceiver() override { Step(QStringLiteral("receiver")); }
    void RegisterShellTypes() override { Step(QStringLiteral("register")); }
    void HideSplash() override { Step(QStringLiteral("hide splash")); }
    bool OpenFile(const QString &file) override { return Step(QStringLiteral("open ") + file); }
    void NewDocument() override { Step(QStringLiteral("new")); }
    void ShowMainFrame() override { Step(QStringLiteral("show")); }
    void RecoverAutosaved() override { Step(QStringLiteral("recover")); }
    void DestroySplash() override { Step(QStringLiteral("destroy splash")); }
    // The mode is logged. The tests expect 0 for the what's-new screen and 1 when an information
    // message comes.
    void RunWhatsNew(int mode) override { log << QStringLiteral("whats new %1").arg(mode); }
    CStartupServices::Welcome RunWelcome() override
    {
        log << QStringLiteral("welcome");
        return welcome;
    }
    // The file name is ignored, and every file gets the same kind.
    int ProbeDocumentKind(const QString &) override { return probedKind; }
    void OpenWithTemplate(int id, const QString &file) override
    {
        log << QStringLiteral("open %1 with %2").arg(file).arg(id);
    }
    void FileOpen() override { Step(QStringLiteral("file open")); }
    bool FetchInfoMessage() override { return Step(QStringLiteral("info?")) && infoMessage; }
    bool HasNewProviderData() override { return Step(QStringLiteral("providers?")) && providerData; }
    CStartupServices::InternetData RunInternetDataWizard() override
    {
        log << QStringLiteral("wizard");
        return wizard;
    }
    void RefreshPriceKind(int kind, int aux) override { log << QStringLiteral("refresh %1 %2").arg(kind).arg(aux); }
    void LaunchUpdater(bool flag) override { log << QStringLiteral("updater %1").arg(int(flag)); }
    int GetUserRight(int right) override { return rights[right]; }
    void ShowDeFactoSheet() override { Step(QStringLiteral("defacto")); }
};

class CRecordingShutdown : public IShutdownSteps
{
public:
    QStringList log;
    // True by default, so shutdown saves the user settings unless start-up aborted.
    bool settingsDocument = true;
    void SaveLaunchState() override { log << QStringLiteral("launch"); }
    bool HasSettingsDocument() override { return settingsDocument; }
    void SaveUserSettings() override { log << QStringLiteral("save"); }
    void ClearUnits() override { log << QStringLiteral("units"); }
    void ClearResourceOverrides() override { log << QStringLiteral("overrides"); }
    void FreePrintLanguageModule() override { log << QStringLiteral("print language"); }
    void ReleaseReportEngine() override { log << QStringLiteral("report"); }
    void RemoveAutosaveFolder() override { log << QStringLiteral("autosave folder"); }
};

// The switches of the start-up screens, cleared for each test.
class StartupSequence : public ::testing::Test
{
protected:
    // With 0 in the three no_welcome switches and 1 in the provider auto-check, a run reaches
    // every screen that the step answers allow.
    ScopedProfileValue noWelcome{QStringLiteral("no_welcome"), 0};
    ScopedProfileValue noWhatsNew{QStringLiteral("no_welcome_whats_new"), 0};
    ScopedProfileValue noInfo{QStringLiteral("no_welcome_info_msg"), 0};
    ScopedProfileValue autoCheck{QStringLiteral("providers_auto_check"), 1, QStringLiteral("INetDataProviders")};
    // Declared before the steps, so every message box shown in a fixture run is counted here. A
    // count of 0 means start-up showed nothing.
    CScriptedMessages messages;
    CRecordingSteps steps;
    CStartupState state;
};

} // namespace

TEST_F(StartupSequence, RunsEveryStepInItsOrder)
{
    // No step fails and the claim is First, so this is the full run. The probes answer false, so
    // no information message, wizard or file open appears, and the splash texts are logged between
    // the steps they announce.
    ASSERT_TRUE(RunStartup(steps, state));
    // clang-format off
    const QStringList expected = {
        "claim", "font", "languages", "launch", "splash", "xml", "report", "separator", "backup", "global",
        QStringLiteral("text %1").arg(kIdsSplashLoadingNorms), "classifiers",
        QStringLiteral("text %1").arg(kIdsSplashLoadingSettings), "settings", "overrides", "styles",
        QStringLiteral("text %1").arg(kIdsSplashPreparing), "import",
        QStringLiteral("text %1").arg(kIdsSplashConnecting), "web", "printer", "templates", "frame", "receiver",
        "register", "hide splash", "show", "recover", "destroy splash", "whats new 0", "welcome", "new",
        "updater 1"};
    // clang-format on
    EXPECT_EQ(steps.log, expected);
    // Aborted stays false on success. The shutdown tests show that this flag decides whether the
    // user settings are saved.
    EXPECT_FALSE(state.aborted);
    EXPECT_EQ(messages.Count(), 0);
}

TEST_F(StartupSequence, EachFailureRowShowsItsMessageAndAborts)
{
    // Each row names the step that fails and the message expected for it. The component rows fill
    // the %s placeholder, so the XML row turns the init-failed text into one that names "XML".
    const struct
    {
        const char *step;
        QString message;
    } rows[] = {
        {"xml", LoadString(kIdsComponentInitFailed).replace("%s", "XML")},
        {"report", LoadString(kIdsComponentInitFailed).replace("%s", "Report")},
        {"global", LoadString(kIdsNetworkInitFailed)},
        {"settings", LoadString(kIdsSettingsLoadFailed)},
        {"overrides", LoadString(kIdsUserResourcesFailed)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.step);
        // Made inside the loop, so Count covers only this row's run.
        CScriptedMessages shown;
        CRecordingSteps failing;
        failing.fails[QLatin1String(row.step)] = true;
        CStartupState failed;
        EXPECT_FALSE(RunStartup(failing, failed));
        EXPECT_TRUE(failed.aborted);
        ASSERT_EQ(shown.Count(), 1);
        EXPECT_EQ(shown.LastText(), row.message);
        // Only the icon bits of the type are compared, so other flags do not matter.
        EXPECT_EQ(shown.Messages().front().type & MB_ICONMASK, unsigned(MB_ICONWARNING));
        // Because Step logs before failing, the failed step's name is the last entry only if
        // start-up stopped right there.
        EXPECT_EQ(failing.log.constLast(), QLatin1String(row.step)) << "nothing runs after the failed step";

        // Nothing of the user's files is written at exit; the launch state is.
        CRecordingShutdown shutdown;
        // With aborted set, shutdown writes the launch state first and skips saving the user
        // settings.
        RunShutdown(shutdown, failed);
        EXPECT_FALSE(shutdown.log.contains("save"));
        EXPECT_EQ(shutdown.log.constFirst(), "launch");
    }
}

TEST_F(StartupSequence, AFrameThatCannotBeMadeEndsSilentlyWithoutTheFlag)
{
    // The frame step fails. Unlike the failure rows above, start-up then shows no message and
    // leaves aborted false.
    steps.fails[QStringLiteral("frame")] = true;
    EXPECT_FALSE(RunStartup(steps, state));
    EXPECT_FALSE(state.aborted);
    EXPECT_EQ(messages.Count(), 0);
    CRecordingShutdown shutdown;
    RunShutdown(shutdown, state);
    // Without the abort flag, shutdown runs its full list in this order: launch state, user
    // settings, units, overrides, print language, report engine and autosave folder.
    EXPECT_EQ(shutdown.log,
              QStringList({"launch", "save", "units", "overrides", "print language", "report", "autosave folder"}));
}

TEST_F(StartupSequence, ASecondStartHandsOverAndSavesNothing)
{
    // HandedOver ends start-up right after the claim with both handedOver and aborted set, so
    // nothing else is logged.
    steps.claim = CSingleInstance::Start::HandedOver;
    EXPECT_FALSE(RunStartup(steps, state));
    EXPECT_TRUE(state.handedOver);
    EXPECT_TRUE(state.aborted);
    EXPECT_EQ(steps.log, QStringList{"claim"});
    EXPECT_EQ(messages.Count(), 0);

    // A first that does not answer: this start goes on as a program of its own.
    CRecordingSteps alone;
    // Alone lets start-up succeed without aborting, as First does.
    alone.claim = CSingleInstance::Start::Alone;
    CStartupState own;
    EXPECT_TRUE(RunStartup(alone, own));
    EXPECT_FALSE(own.aborted);
}

TEST_F(StartupSequence, AFileOnTheCommandLineSuppressesTheScreensForThisRunOnly)
{
    steps.webReachable = true;
    steps.infoMessage = true;
    steps.providerData = true;
    // One name has a space and one has a non-ASCII letter, to show that each name is passed whole
    // and in command-line order.
    state.files = QStringList{"a b.vrv", "ā.vrk"};
    ASSERT_TRUE(RunStartup(steps, state));
    EXPECT_TRUE(steps.log.contains("open a b.vrv"));
    EXPECT_LT(steps.log.indexOf("open a b.vrv"), steps.log.indexOf("open ā.vrk"));
    EXPECT_FALSE(steps.log.contains("welcome"));
    EXPECT_FALSE(steps.log.contains("whats new 0"));
    EXPECT_FALSE(steps.log.contains("providers?"));
    EXPECT_FALSE(steps.log.contains("new"));
    // The information message may still come.
    EXPECT_TRUE(steps.log.contains("whats new 1"));
    EXPECT_EQ(steps.log.constLast(), "updater 1");
    // Nothing was written back.
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("no_welcome"), -1), 0);

    // No file opens: start-up ends, silently and without the flag.
    CRecordingSteps failing;
    // The logged step name is "open " plus the file name, so this key makes OpenFile fail for
    // x.vrv.
    failing.fails[QStringLiteral("open x.vrv")] = true;
    CStartupState failed;
    failed.files = QStringList{"x.vrv"};
    EXPECT_FALSE(RunStartup(failing, failed));
    EXPECT_FALSE(failed.aborted);
}

TEST_F(StartupSequence, TheWelcomeDialogDecidesWhatOpens)
{
    struct Row
    {
        int choice;
        int kind;
        QString expected;
    };
    // Each row sets the welcome answer and the probed kind, and the entry right after "welcome"
    // must match the row. For a recent file, kinds 3 and 5 both open with template 207, and kind 1
    // opens with 129.
    const Row rows[] = {
        {CStartupServices::WelcomeClosed, 1, "new"},
        {CStartupServices::WelcomeNewEstimate, 1, "new"},
        {CStartupServices::WelcomeOpenRecent, 3, "open last.vrk with 207"},
        {CStartupServices::WelcomeOpenRecent, 5, "open last.vrk with 207"},
        {CStartupServices::WelcomeOpenRecent, 1, "open last.vrk with 129"},
        {CStartupServices::WelcomeOpenOther, 1, "file open"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        CRecordingSteps run;
        // Sets the dialog's choice and the recent file name that it returns.
        run.welcome = {row.choice, QStringLiteral("last.vrk")};
        run.probedKind = row.kind;
        CStartupState runState;
        ASSERT_TRUE(RunStartup(run, runState));
        const int welcome = int(run.log.indexOf("welcome"));
        ASSERT_GE(welcome, 0);
        // QStringList::value returns an empty string past the end, so a missing entry fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(run.log.value(welcome + 1), row.expected);
        // No empty document opened before the welcome decision.
        EXPECT_EQ(run.log.indexOf("new"), row.expected == "new" ? welcome + 1 : -1);
    }
}

TEST_F(StartupSequence, SwitchesAndRightsChooseTheScreens)
{
    {
        // Without the welcome dialog an empty estimate opens at once.
        ScopedProfileValue off(QStringLiteral("no_welcome"), 1);
        CRecordingSteps run;
        CStartupState runState;
        ASSERT_TRUE(RunStartup(run, runState));
        // With no_welcome at 1, the empty estimate opens directly after the main frame is shown.
        EXPECT_EQ(run.log.indexOf("new"), run.log.indexOf("show") + 1);
        EXPECT_FALSE(run.log.contains("welcome"));
    }
    {
        // No document editing: no welcome, the actual-cost sheet opens at once.
        CRecordingSteps run;
        // Only these three rights are 2 and the rest stay 0, so start-up skips the welcome and
        // ends with the defacto sheet. With every right at 2 the sheet does not open, so some
        // other right's value also decides this.
        run.rights[UR_DOC_EDIT] = 2;
        run.rights[UR_DEFACTO_PPR] = 2;
        run.rights[UR_DEFACTO_SAGADE] = 2;
        CStartupState runState;
        ASSERT_TRUE(RunStartup(run, runState));
        EXPECT_FALSE(run.log.contains("welcome"));
        EXPECT_EQ(run.log.constLast(), "defacto");

        CRecordingSteps none;
        std::fill(std::begin(none.rights), std::end(none.rights), 2);
        CStartupState noneState;
        ASSERT_TRUE(RunStartup(none, noneState));
        EXPECT_FALSE(none.log.contains("defacto"));
    }
    {
        // New provider data: the wizard, its refreshed kinds, and the updater it asks for.
        steps.webReachable = true;
        steps.providerData = true;
        // Worked example: 64 | (1 << 16) is 65600. Start-up splits it into kind 64 and aux 1, and
        // splits 32 into 32 and 0, as the refresh entries show.
        steps.wizard.refreshedKinds = {64u | (1u << 16), 32u};
        // A received update turns the closing updater call into "updater 0" instead of the default
        // "updater 1".
        steps.wizard.updateReceived = true;
        ASSERT_TRUE(RunStartup(steps, state));
        const int wizard = int(steps.log.indexOf("wizard"));
        ASSERT_GE(wizard, 0);
        // Taking the rest of the log from after the wizard shows that these are the last entries.
        EXPECT_EQ(steps.log.mid(wizard + 1), QStringList({"refresh 64 1", "refresh 32 0", "updater 0"}));
    }
}

TEST_F(StartupSequence, UnattendedNoScreenShowsAndOnlyTheFilesOpen)
{
    steps.webReachable = true;
    steps.infoMessage = true;
    steps.providerData = true;
    // Unattended suppresses every screen and the probes behind them, even with every probe set to
    // answer yes.
    state.unattended = true;
    ASSERT_TRUE(RunStartup(steps, state));
    for (const char *screen : {"whats new 0", "whats new 1", "welcome", "new", "info?", "providers?", "wizard"})
        EXPECT_FALSE(steps.log.contains(screen)) << screen;
    EXPECT_EQ(steps.log.constLast(), "updater 1");

    CRecordingSteps withFile;
    CStartupState fileState;
    fileState.unattended = true;
    fileState.files = QStringList{"x.vrv"};
    ASSERT_TRUE(RunStartup(withFile, fileState));
    // In an unattended run the file takes the place of the empty estimate and opens right after
    // the main frame is shown.
    EXPECT_EQ(withFile.log.indexOf("open x.vrv"), withFile.log.indexOf("show") + 1);
}
