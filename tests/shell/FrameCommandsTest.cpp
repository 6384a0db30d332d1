/*
 * Tests how the main frame handles commands. Update rules enable or check commands according to
 * the user's rights, the actual-cost database and the current template. Dialog commands then lead
 * to print, preview or export. Also covered are the find bar, files handed over from another
 * instance, autosave on the tick and the actual-cost property sheet. CFakeFrameServices is
 * installed before the app is made. It registers handlers for the dialog commands that append to
 * log and return answer as their output, and the frame's resulting print, preview and export calls
 * reach its overrides, which also log. ScopedRights writes rights to the local settings and
 * reloads the global settings under the report-server variant. FrameCommands gives each test a
 * fresh app.
 */
#include "ShellTestSupport.h"
#include "actualcost/DeFactoConnection.h"
#include "common/ScopedCommand.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "print/PrintRequest.h"
#include "records/PrintSettings.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CmdUI.h"
#include "shell/common/FrameServices.h"
#include "shell/common/ViewSettingsTarget.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

// The find bar's form as the catalogue subsystem will make it: its search edit.
class CTestFindForm : public QWidget
{
    Q_OBJECT
public:
    // The Q_INVOKABLE constructor taking a parent lets the frame create this form from its
    // staticMetaObject. The edit is named after kIdcFindBarEdit so findChild can reach it.
    Q_INVOKABLE explicit CTestFindForm(QWidget *parent) : QWidget(parent)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kIdcFindBarEdit));
    }
};

namespace {

// Dialogs that answer as told and output that records what it was asked.
class CFakeFrameServices : public CFrameServices
{
public:
    // Returned as the output of every dialog command. Its print, exportHtml and preview flags
    // decide which of the three overrides the frame calls afterwards.
    Requests answer;
    QStringList log;

    // The dialogs of the frame's commands, in the registry while it lives.
    CFakeFrameServices()
    {
        // Builds one handler per label. Each handler logs its label and returns code 1 with answer
        // as output. Handlers capture this, so they must not outlive the object; m_dialogs removes
        // them from the registry when it is destroyed.
        const auto dialog = [this](const QString &what) {
            return [this, what](const CCommandContext &) {
                log << what;
                CCommandResult result(1);
                result.output = answer;
                return result;
            };
        };
        m_dialogs.push_back(std::make_unique<CScopedCommand>(kCmdEstimators, dialog(QStringLiteral("records 1"))));
        m_dialogs.push_back(std::make_unique<CScopedCommand>(kCmdCustomers, dialog(QStringLiteral("records 2"))));
        m_dialogs.push_back(std::make_unique<CScopedCommand>(kCmdReports, dialog(QStringLiteral("reports"))));
        // One handler per price command, labelled with its kind and aux, for example "prices 32
        // 0".
        for (const CPricesCommand &prices : kPricesCommands)
            m_dialogs.push_back(std::make_unique<CScopedCommand>(
                prices.command, dialog(QStringLiteral("prices %1 %2").arg(prices.kind).arg(prices.aux))));
    }
    void RunSettingsSheet(unsigned captionId, CVelmDoc *doc, int flags) override
    {
        // Logs the caption id, whether a document was passed and the flags, for example "settings
        // 150 none 0".
        log << QStringLiteral("settings %1 %2 %3").arg(captionId).arg(doc ? "doc" : "none").arg(flags);
    }
    void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Record("print", request.kind, owner, command);
    }
    void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Record("preview", request.kind, owner, command);
    }
    void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) override
    {
        Record("export", request.kind, owner, command);
    }

private:
    // Produces lines such as "print 101 frame 32810": the request kind, whether an owner widget
    // was passed, and the command.
    void Record(const char *what, int kind, QWidget *owner, int command)
    {
        log << QStringLiteral("%1 %2 %3 %4").arg(what).arg(kind).arg(owner ? "frame" : "none").arg(command);
    }
    // Each CScopedCommand gives the earlier registration of its command back when destroyed, so
    // the registry is restored when the services go.
    std::vector<std::unique_ptr<CScopedCommand>> m_dialogs;
};

// The user's rights for a scope, through the report servers' reading of
// the profile.
class ScopedRights
{
public:
    // Each right's name comes from kUserRightNames, indexed by the enum value. The value is
    // written as an int under the local settings, and a single reload follows once all rights are
    // written.
    explicit ScopedRights(std::initializer_list<std::pair<UserRight, int>> rights)
    {
        for (const auto &[right, value] : rights) {
            m_names << QLatin1String(kUserRightNames[right]);
            WriteProfileInt(QString::fromLatin1(kLocalSettings), m_names.constLast(), value);
        }
        Reload();
    }
    // Removes every written right and reloads, then sets the variant back to Program. Later code
    // therefore reads with the program's variant, though the settings were last loaded under the
    // report-server one.
    ~ScopedRights()
    {
        for (const QString &name : std::as_const(m_names))
            ProfileRemoveValue(QString::fromLatin1(kLocalSettings), name);
        Reload();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }

private:
    // The variant is set before Load so that this load reads the rights through the report
    // server's reading of the profile.
    static void Reload()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    QStringList m_names;
};

class FrameCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Services are installed before the app is created, so the frame can reach them from its
        // first command.
        InstallFrameServices(&services);
        app = std::make_unique<CVelmApp>();
        ASSERT_TRUE(app->InitInstance({}, true));
        frame = app->GetMainFrame();
    }
    void TearDown() override
    {
        // Modified flags are cleared first, so ExitInstance does not meet documents with unsaved
        // edits.
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        app->ExitInstance();
        app.reset();
        // Uninstalled only after the app is gone, since the app may call the services until then.
        InstallFrameServices(nullptr);
    }
    // OnCmdMsg with a CCmdUI returns whether the frame handles the command. The filled enabled and
    // checked states come back by value, and a failure message names the command.
    CCmdUI Update(int command)
    {
        CCmdUI ui;
        EXPECT_TRUE(frame->OnCmdMsg(command, &ui)) << command;
        return ui;
    }
    // A copy of a sample document, opened.
    CVelmDoc *OpenSample(const QString &sample, const QString &name)
    {
        // Copies from the samples folder next to the executable. The owner read and write
        // permissions let the copy be saved over. Returns the document, or null when the open
        // fails.
        const QString path = MakeTestDir(QStringLiteral("frame-docs")) + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/samples/") + sample, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return app->OpenDocumentFile(path);
    }

    // Declared before app, so the services outlive the app even if TearDown does not run to the
    // end.
    CFakeFrameServices services;
    std::unique_ptr<CVelmApp> app;
    CMainFrame *frame = nullptr;
};

} // namespace

TEST_F(FrameCommands, UpdateRulesFollowTheUsersRights)
{
    const int mainPrices[] = {kCmdPricesMaterials, kCmdPricesLabour, kCmdPricesMachinery, kCmdPricesOther};
    const int auxPrices[] = {kCmdPricesAuxMaterials, kCmdPricesAuxLabour, kCmdPricesAuxMachinery, kCmdPricesAuxOther};
    for (const int command : mainPrices)
        EXPECT_TRUE(Update(command).enabled) << command;
    for (const int command : auxPrices)
        EXPECT_TRUE(Update(command).enabled) << command;
    // The actual-cost sheet follows its database: offered while it opens.
    {
        // An SQLite path that cannot be opened. After ResetDeFactoConnection the sheet command is
        // disabled. Leaving the scope and resetting again enables it with the default connection.
        const ScopedProfileValue nowhere(QStringLiteral("de_facto_connection"),
                                         QStringLiteral("driver=sqlite;database=/nonexistent/velm/x.sqlite"));
        ResetDeFactoConnection();
        EXPECT_FALSE(Update(kCmdDeFactoSheet).enabled);
    }
    ResetDeFactoConnection();
    EXPECT_TRUE(Update(kCmdDeFactoSheet).enabled);
    for (const int command : {kCmdInternetData, kCmdEstimators, kCmdCustomers, kCmdReports, kCmdSettings,
                              kCmdAdminSettings, kCmdFocusFindEdit, kCmdFileNew, kCmdFileOpen, kCmdFileNewChoose})
        EXPECT_TRUE(Update(command).enabled) << command;
    {
        // A value of 2 for prices and document editing disables every price command and new and
        // open. Internet data stays enabled.
        const ScopedRights none({{UR_PRICES, 2}, {UR_DOC_EDIT, 2}});
        for (const int command : mainPrices)
            EXPECT_FALSE(Update(command).enabled) << command;
        for (const int command : auxPrices)
            EXPECT_FALSE(Update(command).enabled) << command;
        for (const int command : {kCmdFileNew, kCmdFileOpen, kCmdFileNewChoose})
            EXPECT_FALSE(Update(command).enabled) << command;
        EXPECT_TRUE(Update(kCmdInternetData).enabled);
    }
    {
        // A value of 1 for prices keeps the materials prices command enabled.
        const ScopedRights readOnly({{UR_PRICES, 1}});
        EXPECT_TRUE(Update(kCmdPricesMaterials).enabled);
    }
}

// The actual-cost entry is offered without opening the database; a server
// that does not answer is told when the entry is picked, and the entry is
// no longer offered.
TEST_F(FrameCommands, TheActualCostEntryTellsADatabaseThatDoesNotOpen)
{
    // Nothing listens on port 1: the connection is refused at once.
    const ScopedProfileValue server(QStringLiteral("de_facto_connection"),
                                    QStringLiteral("driver=postgresql;host=127.0.0.1;port=1;dbname=velm;user=nobody"));
    ResetDeFactoConnection();
    EXPECT_TRUE(Update(kCmdDeFactoSheet).enabled);
    // The message box is scripted, so picking the command shows exactly one message without
    // blocking. No sheet is created, and the command is disabled afterwards.
    CScriptedMessages messages;
    frame->OnCommand(kCmdDeFactoSheet);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(frame->GetDeFactoSheet(), nullptr);
    EXPECT_FALSE(Update(kCmdDeFactoSheet).enabled);
    // Reset so later tests start from the default connection.
    ResetDeFactoConnection();
}

TEST_F(FrameCommands, TheTemplateInUseIsChecked)
{
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    ASSERT_TRUE(settings);
    pugi::xml_node templates = XmlSelectNode(*settings, "settings/templates");
    ASSERT_TRUE(templates);
    // A template item with id 7001 and order 2. The command kCmdTemplateFirst plus its order is
    // checked when g_nCurrentTemplateId equals its id, and kCmdTemplateNone is checked when the id
    // is 0.
    pugi::xml_node item = templates.append_child("item");
    item.append_attribute("id") = "7001";
    item.append_attribute("name") = "A";
    item.append_attribute("order") = "2";
    item.append_attribute("active") = "1";

    g_nCurrentTemplateId = 0;
    EXPECT_TRUE(Update(kCmdTemplateNone).checked);
    EXPECT_FALSE(Update(kCmdTemplateFirst + 2).checked);
    g_nCurrentTemplateId = 7001;
    EXPECT_FALSE(Update(kCmdTemplateNone).checked);
    EXPECT_TRUE(Update(kCmdTemplateFirst + 2).checked);
    // kCmdTemplateFirst + 1 matches no item's order here: it is unchecked yet still enabled.
    EXPECT_FALSE(Update(kCmdTemplateFirst + 1).checked);
    EXPECT_TRUE(Update(kCmdTemplateFirst + 1).enabled);
    // The current id and the added item are removed again so that later tests see the settings
    // unchanged.
    g_nCurrentTemplateId = 0;
    templates.remove_child(item);
}

TEST_F(FrameCommands, DialogsLeadToTheirPrintExportAndPreview)
{
    // Every flag is set. The estimator and customer dialogs lead to print then export, and the
    // reports dialog leads to print then preview.
    services.answer.print = true;
    services.answer.exportHtml = true;
    services.answer.preview = true;
    frame->OnCommand(kCmdEstimators);
    frame->OnCommand(kCmdCustomers);
    frame->OnCommand(kCmdReports);
    EXPECT_EQ(services.log, QStringList({"records 1", "print 101 frame 32810", "export 101 frame 32810", "records 2",
                                         "print 100 frame 32811", "export 100 frame 32811", "reports",
                                         "print 200 frame 32871", "preview 200 frame 32871"}));
    // The price databases: export first, then print, with nobody to come back to.
    const struct
    {
        int kind;
        int printKind;
    } prices[] = {{32, 103}, {64, 102}, {128, 104}, {256, 105}};
    for (const auto &row : prices) {
        services.log.clear();
        // Price dialogs log export before print, with no owner and command 0. With aux 1 the print
        // kind is 4 higher, for example 103 becomes 107.
        frame->OpenPricesDlg(row.kind, 0);
        EXPECT_EQ(services.log, QStringList({QStringLiteral("prices %1 0").arg(row.kind),
                                             QStringLiteral("export %1 none 0").arg(row.printKind),
                                             QStringLiteral("print %1 none 0").arg(row.printKind)}));
        services.log.clear();
        frame->OpenPricesDlg(row.kind, 1);
        EXPECT_EQ(services.log.value(1), QStringLiteral("export %1 none 0").arg(row.printKind + 4));
    }
    services.log.clear();
    frame->OnCommand(kCmdSettings);
    EXPECT_EQ(services.log, QStringList{"settings 150 none 0"});

    services.log.clear();
    QWidget owner;
    // Print from preview uses the owner, command and kind set here, so it logs the same line as
    // the reports dialog's print.
    frame->SetPrintViewOwner(&owner, kCmdReports, 200);
    frame->OnCommand(kCmdPrintFromPreview);
    EXPECT_EQ(services.log, QStringList{"print 200 frame 32871"});
}

TEST(FrameCommandsFind, CtrlFShowsTheFindBarWithTheKeyboardInItsEdit)
{
    // The catalog pane classes are swapped before the app is made, so the main frame builds its
    // find bar from the test form. The old classes are restored after the app is gone.
    const CCatalogPaneClasses before = CMainFrame::GetCatalogPaneClasses();
    CCatalogPaneClasses classes = before;
    classes.findForm = &CTestFindForm::staticMetaObject;
    CMainFrame::SetCatalogPaneClasses(classes);
    {
        CVelmApp app;
        ASSERT_TRUE(app.InitInstance({}, true));
        CMainFrame *frame = app.GetMainFrame();
        ASSERT_TRUE(ShowActive(frame));
        // Hidden first when shown, so that kCmdFocusFindEdit is seen to show the bar.
        if (frame->IsFindBarVisible())
            frame->ToggleFindBar();
        ASSERT_FALSE(frame->IsFindBarVisible());
        frame->OnCommand(kCmdFocusFindEdit);
        EXPECT_TRUE(frame->IsFindBarVisible());
        QWidget *edit = frame->GetFindBar()->findChild<QWidget *>(QString::number(kIdcFindBarEdit));
        ASSERT_NE(edit, nullptr);
        // Focus moves through the event loop, so the test waits up to 2000 ms for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
        app.ExitInstance();
    }
    CMainFrame::SetCatalogPaneClasses(before);
}

TEST_F(FrameCommands, HandedOverFilesOpenAndAnEmptyNameDoesNothing)
{
    // An empty name opens nothing. The path with spaces and non-ASCII letters then opens as given.
    frame->OnOpenFileFromInstance(QString());
    EXPECT_TRUE(app->GetOpenDocuments().empty());
    const QString path = MakeTestDir(QStringLiteral("handed")) + QStringLiteral("/Tāme ar atstarpēm.vrv");
    ASSERT_TRUE(
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/samples/sample_estimate.vrv"), path));
    frame->OnOpenFileFromInstance(path);
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(app->GetOpenDocuments().front()->GetPathName(), path);
    // A missing file is reported by the document; nothing opens.
    CScriptedMessages messages;
    frame->OnOpenFileFromInstance(path + QStringLiteral(".missing"));
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(app->GetOpenDocuments().size(), 1u);
}

TEST_F(FrameCommands, OnlyEstimatesAreAutosavedOnTheTick)
{
    // Interval 1 with autosave on, so the first tick is due and saves.
    const ScopedProfileValue interval(QStringLiteral("opt_autosave_interval"), 1);
    const ScopedProfileValue on(QStringLiteral("opt_autosave"), 1);
    const QDir autosave(GetAutosaveFolder());
    // Old .VQX copies are removed so that the count below reflects this tick alone.
    for (const QString &old : autosave.entryList({QStringLiteral("*.VQX")}, QDir::Files))
        QFile::remove(autosave.filePath(old));
    CVelmDoc *estimate = OpenSample(QStringLiteral("sample_estimate.vrv"), QStringLiteral("a.vrv"));
    CVelmDoc *summary = OpenSample(QStringLiteral("sample_object.vrk"), QStringLiteral("b.vrk"));
    ASSERT_TRUE(estimate && summary);
    ASSERT_EQ(app->FindTemplateOf(summary)->GetResourceId(), kIdrSummary);
    // Setting an attribute makes both documents modified. Only the estimate is copied, not the
    // summary, whose template resource is kIdrSummary.
    XmlSetAttr(estimate->GetDom()->document_element(), "velm_test", QStringLiteral("1"), true);
    XmlSetAttr(summary->GetDom()->document_element(), "velm_test", QStringLiteral("1"), true);
    ASSERT_TRUE(summary->IsModified());

    const int before = frame->GetTickCount();
    // OnTick returns true when it saves and raises the frame's tick count by one.
    EXPECT_TRUE(frame->GetAutosaveTicker().OnTick());
    EXPECT_EQ(frame->GetTickCount(), before + 1);
    const QStringList copies = autosave.entryList({QStringLiteral("*.VQX")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().startsWith(QStringLiteral("a")));
}

TEST(ApplyViewSettings, PassesTheDisplayOptionsInOrder)
{
    struct CRecordingView : IViewSettingsTarget
    {
        QStringList log;
        void SetCurrencyDecimals(int v) override { log << QStringLiteral("currency %1").arg(v); }
        void SetAmountDecimals(int v) override { log << QStringLiteral("amount %1").arg(v); }
        void SetProfitType(int v) override { log << QStringLiteral("profit %1").arg(v); }
        void SetNoAmount(int v) override { log << QStringLiteral("no amount %1").arg(v); }
        void UpdateInfoList(int v) override { log << QStringLiteral("info %1").arg(v); }
        void RefreshCostRecords() override { log << QStringLiteral("records"); }
    } view;
    CPrintSettings settings;
    settings.currency_dec_places = 1;
    settings.entries_dec_places = 3;
    settings.profit_type = 2;
    settings.no_amount = 1;
    // With a null target nothing is recorded. The call must simply return.
    ApplyViewSettings(settings, nullptr);
    ApplyViewSettings(settings, &view);
    // The options arrive in the order the settings are applied, ending with the cost records
    // refresh.
    EXPECT_EQ(view.log, QStringList({"currency 1", "amount 3", "profit 2", "no amount 1", "info 4", "records"}));
}

// On the database, the actual-cost sheet opens with the pages the user's
// rights allow, once; closed, it is made afresh.
TEST(FrameCommandsDeFacto, TheSheetHoldsThePagesTheRightsAllow)
{
    // Records each page number asked for and returns a plain titled page, so the sheet's page
    // count can be checked against the calls.
    struct CPageMaker : CFrameServices
    {
        QStringList made;
        CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *) override
        {
            made << QString::number(page);
            return new CPropertyPageVelm(QStringLiteral("page %1").arg(page));
        }
    } pages;
    InstallFrameServices(&pages);
    {
        // With use_sql_server set and these rights, the command is enabled and the sheet gets
        // pages 1, 2, 3 and 5.
        const ScopedProfileValue sql(QStringLiteral("use_sql_server"), 1);
        const ScopedRights rights({{UR_DEFACTO_SAGADE, 2}, {UR_DEFACTO_REPORTS, 2}});
        CVelmApp app;
        ASSERT_TRUE(app.InitInstance({}, true));
        CMainFrame *frame = app.GetMainFrame();
        CCmdUI ui;
        ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, &ui));
        EXPECT_TRUE(ui.enabled);
        frame->OnCommand(kCmdDeFactoSheet);
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->GetPageCount(), 4);
        EXPECT_EQ(pages.made, QStringList({"1", "2", "3", "5"}));
        // While the sheet is open, showing it again returns the same sheet and makes no new pages.
        frame->ShowDeFactoSheet();
        EXPECT_EQ(frame->GetDeFactoSheet(), sheet);
        EXPECT_EQ(pages.made.size(), 4);
        sheet->close();
        // After close, a new sheet is built, asking for the four pages again, for 8 in all.
        frame->ShowDeFactoSheet();
        EXPECT_EQ(pages.made.size(), 8);
        EXPECT_TRUE(frame->GetDeFactoSheet()->isVisible());
        app.ExitInstance();
    }
    // Uninstalled once the app is gone. ScopedRights last loaded the settings under the
    // report-server variant, so they are reloaded under Program here.
    InstallFrameServices(nullptr);
    // The main source back on the local files for the tests that follow.
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    g_Settings.Load(SourceLoadMain, false, true);
}

#include "FrameCommandsTest.moc"
