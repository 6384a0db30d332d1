// The Internet-data wizard offscreen against the loopback service: the
// provider list, the downloads with their row texts, colours and images,
// Stop, and the summary with its restart warning.
#include "CatalogTestEnv.h"
#include "UrlCatcher.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/StoredRar.h"
#include "common/WebServiceScript.h"
#include "core/Files.h"
#include "core/gui/ComboHelpers.h"
#include "exchange/DownloadEngine.h"
#include "exchange/WebStringIds.h"
#include "exchange/WebSync.h"
#include "exchange/gui/ImportWizard.h"
#include "exchange/gui/WebSyncPages.h"
#include "exchange/gui/WhatsNewDlg.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/app/AppStartupSteps.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/HtmlBrowserWnd.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// This component catalogue is passed in SetUp as both the first and the third argument of
// InstallProviders.
constexpr const char *kComponentXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="301000" name="Piegādātāja katalogs"/>
)";

const char *kProviderData = R"(<item_root><item name="top">
  <item category="1" name="Betona maisījumi">
    <item name="Betons B20" code="P-1" unit="m3"><price amount="70,5"/></item>
    <item name="Smiltis" unit="t" amount="12"/>
  </item>
</item></item_root>)";

// The archive is a stored RAR4 with one entry named after the id. For example, id 310003 gives
// provider_310003.xml.
QByteArray PriceArchive(uint32_t id)
{
    return BuildStoredRar4({{QStringLiteral("provider_%1.xml").arg(id).toUtf8(), kProviderData}});
}

ServedProvider PriceProvider(uint32_t id, int chunks, const QString &name)
{
    ServedProvider p;
    p.id = id;
    p.name = name;
    p.descriptionLt = name + QStringLiteral(" cenas");
    // The archive is split into the given number of chunks, and each chunk costs one
    // GetProviderData call, which is how the tests count requests.
    p.chunks = CWebServiceScript::Chunks(PriceArchive(id), chunks);
    return p;
}

ServedProvider UpdatePackage(uint32_t id)
{
    // The date of update packages lasts for the process.
    static int date = 45300;
    ServedProvider p;
    p.id = id;
    p.name = QStringLiteral("Programmas atjauninājums");
    p.type = 0;
    // Each call gives a date one higher than the last, so the first package gets 45301 and the
    // second 45302.
    p.date = ++date;
    p.chunks = CWebServiceScript::Chunks(BuildStoredRar4({{"velm-update.deb", "package"}, {"readme.txt", "lasi"}}), 2);
    return p;
}

// WaitFor polls done and processes events 20 ms at a time until done is true or the deadline (20 s
// by default) passes. It returns done() once more, so a condition met at the last moment still
// counts.
bool WaitFor(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

int RowImage(CListCtrlEx *list, int row)
{
    const std::optional<ListCellRecord> cell = list->AllocItemText(row, 0);
    // The result is -1 when column 0 of the row has no cell record.
    return cell ? cell->image : -1;
}

// The colour in the status column of a row, as the list paints it.
QColor RowColor(CListCtrlEx *list, int row)
{
    QRect cell;
    list->GetCellRect(row, 1, 0, cell);
    // The colour is sampled just inside the top-left corner of column 1, clear of the row's text.
    return PixelOf(list->viewport(), QPoint(cell.left() + 2, cell.top() + 1));
}

class WebSyncWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_service is a member, so it is already listening when SetUp starts.
        ASSERT_TRUE(m_service.IsListening());
        m_env = std::make_unique<CCatalogTestEnv>(CatalogBackend::Xml);
        ASSERT_TRUE(m_env->Available());
        ASSERT_TRUE(m_env->InstallProviders(kComponentXml, nullptr, kComponentXml));
        const QString error = m_env->Load(SourceLoadAll);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        // Both backup folders are emptied so that the checks for velm-update.deb see only what the
        // current test downloaded.
        for (const QString &folder : {GetOnlineBackupFolder(), GetSetupBackupFolder()})
            QDir(folder).removeRecursively();
        m_sheet = std::make_unique<CPropertySheetVelm>(kIdsWebSyncWelcomeCaption);
        m_sheet->SetWizardMode();
        m_welcome = new CWebSyncWelcomeDlg;
        m_download = new CWebSyncDownloadDlg;
        m_summary = new CWebSyncSummaryDlg;
        m_sheet->AddPage(m_welcome);
        m_sheet->AddPage(m_download);
        // The page order fixes the indexes that the tests check with GetActiveIndex: welcome is 0,
        // download is 1 and summary is 2.
        m_sheet->AddPage(m_summary);
    }
    void TearDown() override
    {
        // The sheet is destroyed before the catalogue environment it worked against.
        m_sheet.reset();
        m_env.reset();
    }

    QPushButton *Button(int id) const { return m_sheet->GetButton(id); }
    void Click(int id)
    {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    CProviderListCtrl *List() const { return m_download->GetList(); }
    QString RowText(int row) const { return List()->GetItemText(row, 1); }
    // Runs the wizard; the steps run inside its modal loop.
    int Run(const std::function<void()> &steps)
    {
        QTimer::singleShot(0, [&] {
            // If the steps leave the sheet open, for example after an ASSERT returned early, the
            // sheet is rejected so that DoModal returns instead of waiting forever.
            steps();
            if (m_sheet->isVisible())
                m_sheet->reject();
        });
        return m_sheet->DoModal();
    }
    // Next on the download page, then the whole pass.
    bool DownloadPass()
    {
        bool finished = false;
        QMetaObject::Connection c =
            QObject::connect(m_download->GetEngine(), &CDownloadEngine::PassFinished, [&] { finished = true; });
        Click(kIdWizNext);
        const bool ok = WaitFor([&] { return finished; });
        // Disconnecting keeps the lambda, which refers to the local finished, from running after
        // this method returns.
        QObject::disconnect(c);
        return ok;
    }

    CWebServiceScript m_service;
    std::unique_ptr<CCatalogTestEnv> m_env;
    std::unique_ptr<CPropertySheetVelm> m_sheet;
    CWebSyncWelcomeDlg *m_welcome = nullptr;
    CWebSyncDownloadDlg *m_download = nullptr;
    CWebSyncSummaryDlg *m_summary = nullptr;
};

// A price provider in three chunks and an update package: listed, fetched
// one after the other with the page locked meanwhile, and summarised.
TEST_F(WebSyncWizardTest, DownloadsTheProvidersAndSummarises)
{
    const ServedProvider update = UpdatePackage(100001);
    // Three providers are served: 310003 in three chunks, the update package 100001, and 250000 in
    // one chunk.
    m_service.SetProviders({PriceProvider(310003, 3, QStringLiteral("Būvnieks SIA")), update,
                            PriceProvider(250000, 1, QStringLiteral("Nepiedāvātais"))});
    const int result = Run([&] {
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncWelcome"));
        EXPECT_FALSE(Button(kIdWizBack)->isEnabled());
        Click(kIdWizNext);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 1);
        ASSERT_EQ(List()->GetItemCount(), 3);
        EXPECT_EQ(List()->GetItemText(0, 0), QStringLiteral("Būvnieks SIA"));
        EXPECT_TRUE(RowText(0).startsWith(QStringLiteral("Ieskaties! Pieejami jaunāki dati")));
        EXPECT_EQ(RowText(2), QStringLiteral("Dati nav pieejami"));
        // Images 5 and 13 and the green colour match the WebSyncRows cases for a type-64 provider
        // without a local date and for a type-0 package of class 100001.
        EXPECT_EQ(RowImage(List(), 0), 5);
        EXPECT_EQ(RowImage(List(), 1), 13);
        EXPECT_EQ(RowColor(List(), 0), QColor(200, 255, 200));
        EXPECT_EQ(RowColor(List(), 2), QColor(200, 200, 200));
        // The description: the page's hint, then the chosen provider's.
        QTextDocument *description = m_download->GetDescription()->GetDocument();
        EXPECT_TRUE(description->toPlainText().startsWith(QStringLiteral("Nospiežot \"Next\"")));
        // Selecting row 0 replaces the page's hint with the row's descriptionLt, "<name> cenas" as
        // PriceProvider sets it.
        ListCtrlSelectItem(List(), 0, true);
        EXPECT_EQ(description->toPlainText().trimmed(), QStringLiteral("Būvnieks SIA cenas"));
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncDownload"));

        bool finished = false;
        QObject::connect(m_download->GetEngine(), &CDownloadEngine::PassFinished, [&] { finished = true; });
        // Right after this Next starts the pass, the page is locked: Next, Back and Cancel are
        // disabled, button 1022 is enabled, and label 1658 names the provider in work.
        Click(kIdWizNext);
        // Locked while the first provider is in work.
        EXPECT_FALSE(Button(kIdWizNext)->isEnabled());
        EXPECT_FALSE(Button(kIdWizBack)->isEnabled());
        EXPECT_FALSE(Button(IDCANCEL)->isEnabled());
        EXPECT_TRUE(FindControl<QPushButton>(m_download, 1022)->isEnabled());
        EXPECT_EQ(FindControl<QLabel>(m_download, 1658)->text(), QStringLiteral("Šobrīd apstrādē:\n  Būvnieks SIA"));
        ASSERT_TRUE(WaitFor([&] { return finished; }));
        // When the pass ends, the wizard stays on page 1 with Next enabled again, button 1022
        // disabled and label 1658 empty.
        EXPECT_EQ(m_sheet->GetActiveIndex(), 1);
        EXPECT_TRUE(Button(kIdWizNext)->isEnabled());
        EXPECT_FALSE(FindControl<QPushButton>(m_download, 1022)->isEnabled());
        EXPECT_TRUE(FindControl<QLabel>(m_download, 1658)->text().isEmpty());
        EXPECT_EQ(RowText(0), LoadString(kIdsProviderSynchronised));
        EXPECT_EQ(RowText(1), LoadString(kIdsProviderSynchronised));
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncDownloaded"));

        Click(kIdWizNext);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 2);
        CListCtrlEx *rows = m_summary->GetList();
        ASSERT_EQ(rows->GetItemCount(), 3);
        EXPECT_EQ(rows->GetItemText(0, 1), QStringLiteral("Dati sekmīgi sinhronizēti"));
        EXPECT_EQ(rows->GetItemText(1, 1), QStringLiteral("Dati sekmīgi sinhronizēti"));
        EXPECT_EQ(rows->GetItemText(2, 1), LoadString(kIdsProviderNotSynchronised));
        // Image 9 marks the two synchronised rows and image 0 the row left out, as ResultImage
        // gives for a selected row in state 1 and for an unselected row.
        EXPECT_EQ(RowImage(rows, 0), 9);
        EXPECT_EQ(RowImage(rows, 1), 9);
        EXPECT_EQ(RowImage(rows, 2), 0);
        // Both warning labels stay hidden. In SummaryWarnsOfARestartForComponentCataloguesOnly,
        // ids 310003 and 100001 in state 1 give no warning either.
        EXPECT_FALSE(FindControl<QLabel>(m_summary, 1628)->isVisible());
        EXPECT_FALSE(FindControl<QLabel>(m_summary, 1273)->isVisible());
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncSummary"));
        Click(kIdWizFinish);
    });
    EXPECT_EQ(result, kIdWizFinish);
    // Five calls are expected: three chunks of 310003 plus two of the package. Provider 250000 is
    // never requested.
    EXPECT_EQ(m_service.Calls("GetProviderData"), 5);
    // Kind 64 is reported as touched. This is the same kind that the start-up test sees refreshed
    // as "refresh 64 0".
    EXPECT_TRUE(m_download->GetTouchedKinds().contains(64));
    EXPECT_TRUE(m_download->GetUpdateDownloaded());
    EXPECT_TRUE(FindProviderRoot(310003));
    EXPECT_EQ(GetProviderDate(310003), 45200);
    EXPECT_EQ(GetProviderDate(100001), update.date);
    // The package's velm-update.deb entry ends up in the setup backup folder.
    EXPECT_TRUE(QFile::exists(QDir(GetSetupBackupFolder()).filePath(QStringLiteral("velm-update.deb"))));
}

// A failed list leaves Finish alone; the option is stored at the click.
TEST_F(WebSyncWizardTest, WelcomePageFailureAndTheAutoCheckOption)
{
    // The option is stored as 1 first, so the check box starts ticked.
    WriteProfileInt(QStringLiteral("INetDataProviders"), QStringLiteral("providers_auto_check"), 1);
    m_service.SetProviders({}, 1);
    const int result = Run([&] {
        auto *check = FindControl<QCheckBox>(m_welcome, 1627);
        EXPECT_TRUE(check->isChecked());
        // The click lands at x = 5 and half the height, on the box itself. The option is stored as
        // 0 at once, before any Next or Finish.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        EXPECT_EQ(GetProfileInt(QStringLiteral("INetDataProviders"), QStringLiteral("providers_auto_check"), 1), 0);
        // A list without providers is a success: an empty download page.
        Click(kIdWizNext);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 1);
        EXPECT_EQ(List()->GetItemCount(), 0);
        Click(kIdWizBack);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 0);
        EXPECT_TRUE(FindControl<QLabel>(m_welcome, 1353)->text().isEmpty());
        // A GetProviders failure with status 500 keeps the wizard on page 0, puts the error text
        // in label 1353, and shows an enabled Finish in place of Next.
        m_service.SetFailure("GetProviders", 500);
        Click(kIdWizNext);
        EXPECT_EQ(m_sheet->GetActiveIndex(), 0);
        EXPECT_EQ(FindControl<QLabel>(m_welcome, 1353)->text(),
                  QStringLiteral("Kļūda pieslēgumā vai autentifikācijā!"));
        EXPECT_TRUE(Button(kIdWizFinish)->isVisible());
        EXPECT_TRUE(Button(kIdWizFinish)->isEnabled());
        EXPECT_FALSE(Button(kIdWizNext)->isVisible());
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncWelcomeFailed"));
    });
    // The sheet is still open when the steps end, so Run rejects it, which gives IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
    // Cancelled: the option stays as clicked.
    EXPECT_EQ(GetProfileInt(QStringLiteral("INetDataProviders"), QStringLiteral("providers_auto_check"), 1), 0);
}

// Stop during the second of three: the second unticked, the third stopped
// and red with its tick; Next takes the third alone.
TEST_F(WebSyncWizardTest, StopDuringTheSecondOfThree)
{
    m_service.SetProviders({PriceProvider(310007, 1, QStringLiteral("Pirmais")),
                            PriceProvider(310008, 2, QStringLiteral("Otrais")),
                            PriceProvider(310009, 1, QStringLiteral("Trešais"))});
    m_service.SetChunkHook([](uint32_t id, int chunk, HttpScript &a) {
        // Provider 310008's chunk 1, its second and last, gets no answer, so the pass hangs there
        // until Stop.
        if (id == 310008 && chunk == 1)
            a.send = HttpScript::Send::NoAnswer;
    });
    CScriptedMessages messages;
    // The scripted messages answer IDYES to the question that Stop asks.
    messages.Answer(IDYES);
    Run([&] {
        Click(kIdWizNext);
        bool finished = false;
        QObject::connect(m_download->GetEngine(), &CDownloadEngine::PassFinished, [&] { finished = true; });
        Click(kIdWizNext);
        const auto second = [&] {
            int n = 0;
            for (const HttpRecorded &r : m_service.Server().Requests())
                n += CWebServiceScript::Element(r.body, "ProviderID") == "310008";
            return n;
        };
        // Two requests for 310008 mean that chunk 0 was answered and chunk 1 is hanging, so Stop
        // is pressed during the second provider.
        ASSERT_TRUE(WaitFor([&] { return second() == 2; }));
        QTest::mouseClick(FindControl<QPushButton>(m_download, 1022), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return finished; }));
        EXPECT_EQ(messages.LastText(), LoadString(kIdsStopDownloadQuestion));
        // Row 0 was finished and stays ticked. Row 1 is unticked, and row 2 keeps its tick but is
        // marked stopped in red.
        EXPECT_TRUE(List()->GetCheck(0));
        EXPECT_FALSE(List()->GetCheck(1));
        EXPECT_TRUE(List()->GetCheck(2));
        EXPECT_EQ(RowText(1), LoadString(kIdsProviderStopped));
        EXPECT_EQ(RowText(2), LoadString(kIdsProviderStopped));
        EXPECT_EQ(RowColor(List(), 2), QColor(255, 200, 200));
        SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncStopped"));

        m_service.SetChunkHook({});
        // The request log is cleared so that a count of 0 afterwards proves the second pass
        // skipped 310008.
        m_service.Server().ClearRequests();
        ASSERT_TRUE(DownloadPass());
        EXPECT_EQ(second(), 0);
        EXPECT_EQ(RowText(2), LoadString(kIdsProviderSynchronised));
        Click(kIdWizNext);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 2);
        EXPECT_EQ(RowImage(m_summary->GetList(), 0), 9);
        EXPECT_EQ(RowImage(m_summary->GetList(), 1), 0);
        EXPECT_EQ(RowImage(m_summary->GetList(), 2), 9);
    });
    // Unticking 310008 stored 0 under its selected key, and none of its data was kept.
    EXPECT_EQ(GetProfileInt(QStringLiteral("INetDataProviders"), ProviderSelectedKey(310008), 1), 0);
    EXPECT_FALSE(FindProviderRoot(310008));
    EXPECT_TRUE(FindProviderRoot(310009));
}

// Esc while a provider is in work: the wizard closes only after the worker
// ended, the provider stopped and undated.
TEST_F(WebSyncWizardTest, EscapeDuringADownloadWaitsForTheWorker)
{
    m_service.SetProviders({PriceProvider(310011, 2, QStringLiteral("Gaidītais"))});
    // Only chunk 1 of the two is held back, so the worker is still running after two calls.
    m_service.SetChunkHook([](uint32_t, int chunk, HttpScript &a) {
        if (chunk == 1)
            a.send = HttpScript::Send::NoAnswer;
    });
    const int result = Run([&] {
        Click(kIdWizNext);
        Click(kIdWizNext);
        ASSERT_TRUE(WaitFor([&] { return m_service.Calls("GetProviderData") == 2; }));
        EXPECT_TRUE(m_download->IsRunning());
        // The wizard closes only after the worker ended: right after the key press, the download
        // is no longer running and the sheet is already hidden.
        QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(m_download->IsRunning());
        EXPECT_FALSE(m_sheet->isVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_welcome->GetProviders()[0].state, ProviderStateStopped);
    // The stopped provider is left with date 0 and no root in the catalogue.
    EXPECT_EQ(GetProviderDate(310011), 0);
    EXPECT_FALSE(FindProviderRoot(310011));
}

// Nothing ticked: Next goes straight to the summary, every row with
// nothing done; Back and a new pass start from fresh states.
TEST_F(WebSyncWizardTest, NothingTickedGoesToTheSummary)
{
    m_service.SetProviders(
        {PriceProvider(310005, 1, QStringLiteral("A")), PriceProvider(310006, 1, QStringLiteral("B"))});
    Run([&] {
        Click(kIdWizNext);
        List()->SetCheck(0, false);
        List()->SetCheck(1, false);
        // With both rows unticked, Next goes to the summary without any GetProviderData request.
        Click(kIdWizNext);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 2);
        EXPECT_EQ(m_summary->GetList()->GetItemText(0, 1), LoadString(kIdsProviderNotSynchronised));
        EXPECT_EQ(m_summary->GetList()->GetItemText(1, 1), LoadString(kIdsProviderNotSynchronised));
        EXPECT_EQ(RowImage(m_summary->GetList(), 0), 0);
        Click(kIdWizBack);
        ASSERT_EQ(m_sheet->GetActiveIndex(), 1);
        EXPECT_FALSE(List()->GetCheck(0));
        // Back restores the download page with the ticks as left and with the provider's state
        // reset to none.
        EXPECT_EQ(m_welcome->GetProviders()[0].state, ProviderStateNone);
    });
    EXPECT_EQ(m_service.Calls("GetProviderData"), 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("INetDataProviders"), ProviderSelectedKey(310005), 1), 0);
    // Both keys are written back to 1 because the profile outlasts the test, and later tests
    // expect these providers ticked.
    WriteProfileInt(QStringLiteral("INetDataProviders"), ProviderSelectedKey(310005), 1);
    WriteProfileInt(QStringLiteral("INetDataProviders"), ProviderSelectedKey(310006), 1);
}

// The restart warning follows the catalogues of the provider components only.
TEST_F(WebSyncWizardTest, SummaryWarnsOfARestartForComponentCataloguesOnly)
{
    const struct
    {
        uint32_t id;
        int state;
        bool warning;
    } cases[] = {{0, 1, true},       {300001, 1, true},  {309999, 1, true},
                 {300001, 5, false}, {310003, 1, false}, {100001, 1, false}};
    Run([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.id);
            CWebProvider p;
            p.id = c.id;
            p.name = QStringLiteral("P");
            p.state = c.state;
            // The provider list is replaced and OnSetActive is called directly, without any
            // download.
            m_welcome->GetProviders() = {p};
            m_summary->OnSetActive();
            // isVisibleTo is used because the summary is not the page shown, so isVisible would
            // report false whatever the label's own state.
            EXPECT_EQ(FindControl<QLabel>(m_summary, 1628)->isVisibleTo(m_summary), c.warning);
            EXPECT_EQ(FindControl<QLabel>(m_summary, 1273)->isVisibleTo(m_summary), c.warning);
            if (c.id == 0) {
                // Only the id-0 case makes the summary the active page, to take its screenshot.
                m_sheet->SetActivePage(2);
                SaveScreenshot(m_sheet.get(), QStringLiteral("WebSyncSummaryRestart"));
            }
        }
    });
}

// Start-up as the program runs it, with the application's own steps for
// the Internet screens and everything else left out: the service answers,
// the information message comes first, then the wizard opens by itself;
// afterwards the touched kind is refreshed and the update package pointed
// out, nothing started.
class CInternetStartupSteps : public CAppStartupSteps
{
public:
    using CAppStartupSteps::CAppStartupSteps;
    // Each step that delegates to the base appends its name here. The test compares the whole log
    // to check which steps ran and in what order.
    QStringList log;

    // Every other step is stubbed to a fixed answer, so only the Internet screens and the new
    // document take part in the start-up.
    CSingleInstance::Start ClaimInstance(const QStringList &) override { return CSingleInstance::Start::First; }
    void CreateInputFont() override {}
    void LoadLanguageModules() override {}
    void LoadLaunchState() override {}
    void CreateSplash() override {}
    void SetSplashText(unsigned) override {}
    bool ProbeXml() override { return true; }
    bool CreateReportEngine() override { return true; }
    void LoadGroupSeparator() override {}
    void BackupUserSettings() override {}
    bool LoadGlobalSettings() override { return true; }
    void ReloadClassifierCache() override {}
    bool LoadSettings() override { return true; }
    bool LoadResourceOverrides() override { return true; }
    void LoadPrintStylesAndDictionary() override {}
    bool HasImportComponent() override { return false; }
    // Each logging override records its name first, then runs the base step unchanged.
    bool IsWebServiceReachable() override
    {
        log << QStringLiteral("reachable?");
        return CAppStartupSteps::IsWebServiceReachable();
    }
    void SelectDefaultPrinter() override {}
    void AddDocTemplates() override {}
    bool CreateMainFrame() override { return true; }
    void AttachInstanceReceiver() override {}
    void RegisterShellTypes() override {}
    void HideSplash() override {}
    bool OpenFile(const QString &) override { return false; }
    void NewDocument() override { log << QStringLiteral("new document"); }
    void ShowMainFrame() override {}
    void RecoverAutosaved() override {}
    void DestroySplash() override {}
    void RunWhatsNew(int mode) override
    {
        log << QStringLiteral("whats new %1").arg(mode);
        CAppStartupSteps::RunWhatsNew(mode);
    }
    CStartupServices::Welcome RunWelcome() override { return {}; }
    bool FetchInfoMessage() override
    {
        log << QStringLiteral("info?");
        return CAppStartupSteps::FetchInfoMessage();
    }
    bool HasNewProviderData() override
    {
        log << QStringLiteral("providers?");
        return CAppStartupSteps::HasNewProviderData();
    }
    CStartupServices::InternetData RunInternetDataWizard() override
    {
        log << QStringLiteral("wizard");
        return CAppStartupSteps::RunInternetDataWizard();
    }
    void RefreshPriceKind(int kind, int aux) override
    {
        log << QStringLiteral("refresh %1 %2").arg(kind).arg(aux);
        CAppStartupSteps::RefreshPriceKind(kind, aux);
    }
    void LaunchUpdater(bool flag) override
    {
        log << QStringLiteral("updater %1").arg(int(flag));
        CAppStartupSteps::LaunchUpdater(flag);
    }
    // The user right is fixed at 0 for every right asked for.
    int GetUserRight(int) override { return 0; }
    void ShowDeFactoSheet() override {}
};

TEST_F(WebSyncWizardTest, StartUpFindsNewerDataAndRunsTheWizard)
{
    RegisterExchangeLibrary(Commands());
    const ServedProvider update = UpdatePackage(100003);
    m_service.SetProviders({PriceProvider(310003, 3, QStringLiteral("Būvnieks SIA")), update});
    ServedInfoMessage message;
    message.message = QStringLiteral("<p>Jauna ziņa lietotājiem</p>");
    m_service.SetInfoMessage(message);
    // No earlier info message is left on disk, so the served one has to be fetched.
    QFile::remove(GetInfoMessagePath());
    const ScopedProfileValue noWelcome(QStringLiteral("no_welcome"), 1);
    const ScopedProfileValue noWhatsNew(QStringLiteral("no_welcome_whats_new"), 1);
    const ScopedProfileValue noInfo(QStringLiteral("no_welcome_info_msg"), 0);
    const ScopedProfileValue infoId(QStringLiteral("info_msg_id"), 0);
    // The welcome and what's-new screens are suppressed and info messages allowed, info_msg_id
    // starts at 0, and the automatic check of providers is on.
    const ScopedProfileValue autoCheck(QStringLiteral("providers_auto_check"), 1, QStringLiteral("INetDataProviders"));

    CVelmApp app;
    CInternetStartupSteps steps(app, false);
    CScriptedMessages messages;
    UrlCatcher folders;
    // File URLs go to UrlCatcher::Open, so opening the backup folder is recorded rather than
    // passed to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "Open");

    // The screens as a person would answer them.
    QString shownMessage;
    QStringList listed, summary;
    bool warning = true;
    int stage = 0;
    QTimer driver;
    driver.setInterval(20);
    // Every 20 ms the driver inspects the active modal widget. It closes the info dialog, then
    // moves through the stages. At stage 0 it presses Next. On page 1 it records the rows and
    // moves to stage 1. Once the pass is done and row 1 reads synchronised, it moves to stage 2.
    // On the summary it records the rows and the warning, then presses Finish.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *info = qobject_cast<CWhatsNewDlg *>(modal)) {
            shownMessage = info->GetBrowser()->GetDocument()->toPlainText();
            // Button 1691 closes the info dialog after its text has been captured.
            QTest::mouseClick(FindControl<QPushButton>(info, 1691), Qt::LeftButton);
            return;
        }
        auto *sheet = qobject_cast<CPropertySheetVelm *>(modal);
        if (!sheet)
            return;
        auto *download = qobject_cast<CWebSyncDownloadDlg *>(sheet->GetPage(1));
        auto *last = qobject_cast<CWebSyncSummaryDlg *>(sheet->GetPage(2));
        if (stage == 0 && sheet->GetActiveIndex() == 0) {
            QTest::mouseClick(sheet->GetButton(kIdWizNext), Qt::LeftButton);
        } else if (stage == 0 && sheet->GetActiveIndex() == 1) {
            for (int r = 0; r < download->GetList()->GetItemCount(); ++r)
                listed << download->GetList()->GetItemText(r, 0);
            stage = 1;
            QTest::mouseClick(sheet->GetButton(kIdWizNext), Qt::LeftButton);
        } else if (stage == 1 && !download->IsRunning() && sheet->GetButton(kIdWizNext)->isEnabled() &&
                   download->GetList()->GetItemText(1, 1) == LoadString(kIdsProviderSynchronised)) {
            stage = 2;
            QTest::mouseClick(sheet->GetButton(kIdWizNext), Qt::LeftButton);
        } else if (stage == 2 && sheet->GetActiveIndex() == 2) {
            for (int r = 0; r < last->GetList()->GetItemCount(); ++r)
                summary << last->GetList()->GetItemText(r, 1);
            warning = FindControl<QLabel>(last, 1628)->isVisible();
            stage = 3;
            QTest::mouseClick(sheet->GetButton(kIdWizFinish), Qt::LeftButton);
        }
    });
    driver.start();
    CStartupState state;
    // RunStartup returns after all the steps, so the driver is stopped only once the wizard and
    // its follow-up are over.
    EXPECT_TRUE(RunStartup(steps, state));
    driver.stop();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // The info message is shown through RunWhatsNew with mode 1 before the provider check. After
    // the wizard, kind 64 is refreshed and the updater is called with flag 0.
    EXPECT_EQ(steps.log,
              (QStringList{QStringLiteral("reachable?"), QStringLiteral("new document"), QStringLiteral("info?"),
                           QStringLiteral("whats new 1"), QStringLiteral("providers?"), QStringLiteral("wizard"),
                           QStringLiteral("refresh 64 0"), QStringLiteral("updater 0")}));
    EXPECT_TRUE(shownMessage.contains(QStringLiteral("Jauna ziņa lietotājiem"))) << qPrintable(shownMessage);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Būvnieks SIA"), update.name}));
    EXPECT_EQ(summary,
              (QStringList{QStringLiteral("Dati sekmīgi sinhronizēti"), QStringLiteral("Dati sekmīgi sinhronizēti")}));
    EXPECT_FALSE(warning);
    EXPECT_EQ(m_service.Calls("GetProviderData"), 5);
    // The price catalogue holds the provider's root; the package waits,
    // pointed out and not started.
    EXPECT_TRUE(FindProviderRoot(310003));
    EXPECT_TRUE(QFile::exists(QDir(GetSetupBackupFolder()).filePath(QStringLiteral("velm-update.deb"))));
    // The one message box names the setup backup folder, and that folder is opened once as a
    // local-file URL.
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().contains(QDir(GetSetupBackupFolder()).absolutePath()))
        << qPrintable(messages.LastText());
    EXPECT_EQ(folders.urls, QList<QUrl>{QUrl::fromLocalFile(QDir(GetSetupBackupFolder()).absolutePath())});
}

// The rows' images and colours by class, kind, status and state.
TEST(WebSyncRows, ImagesAndColours)
{
    // An invalid QColor stands for rows painted with no colour of their own.
    const QColor none;
    const QColor green(200, 255, 200), red(255, 200, 200), grey(200, 200, 200);
    const struct
    {
        uint32_t id;
        int type, status, state, localDate, date;
        int image;
        QColor color;
    } cases[] = {
        {0, 0, 1, 0, 0, 10, 11, green},        {300001, 0, 300, 0, 0, 10, 10, grey},
        {100001, 0, 1, 0, 5, 5, 13, none},     {310001, 64, 1, 0, 0, 10, 5, green},
        {310001, 64, 1, 0, 3, 10, 1, green},   {310001, 32, 1, 3, 0, 10, 6, red},
        {310001, 128, 200, 0, 0, 10, 3, grey}, {310001, 256, 1, 1, 10, 10, 4, none},
        {310001, 512, 1, 0, 0, 10, 0, green},
    };
    // For type 64, a local date of 0 gives image 5, while a local date of 3 below the date of 10
    // gives image 1. Both rows are green.
    for (const auto &c : cases) {
        CWebProvider p;
        p.id = c.id;
        p.type = c.type;
        p.status = c.status;
        p.state = c.state;
        p.localDate = c.localDate;
        p.date = c.date;
        SCOPED_TRACE(QStringLiteral("%1 type %2 status %3 state %4")
                         .arg(c.id)
                         .arg(c.type)
                         .arg(c.status)
                         .arg(c.state)
                         .toStdString());
        EXPECT_EQ(CProviderListCtrl::ProviderImage(p), c.image);
        EXPECT_EQ(CProviderListCtrl::ProviderColor(p), c.color);
    }
    CWebProvider p;
    // ResultImage gives 9 for a selected row in state 1, 10 for states 4 to 6, and 0 for states 2
    // and 3 and for any unselected row.
    for (const auto &[selected, state, image] : {std::tuple{true, 1, 9},
                                                 {true, 4, 10},
                                                 {true, 5, 10},
                                                 {true, 6, 10},
                                                 {true, 3, 0},
                                                 {true, 2, 0},
                                                 {false, 1, 0}}) {
        p.selected = selected;
        p.state = state;
        EXPECT_EQ(CWebSyncSummaryDlg::ResultImage(p), image) << selected << ' ' << state;
    }
    // The image list must hold 14 images.
    EXPECT_EQ(MakeProviderImages()->GetImageCount(), 14);
}

} // namespace
