#include "CatalogTestEnv.h"
#include "ViewEditFixture.h"
#include "common/ScopedCommand.h"
#include "common/ScopedProfileValue.h"
#include "core/gui/ComboHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintRequest.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/TemplatesMenu.h"
#include "shell/printoptions/PageSetupDlg.h"
#include "view/ViewResourceIds.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The report output the dialogs ask for, as the frame would be told.
struct CFakeFrameServices : CFrameServices
{
    CFakeFrameServices() { InstallFrameServices(this); }
    ~CFakeFrameServices() override { InstallFrameServices(nullptr); }
    void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) override
    {
        calls << QStringLiteral("print %1 %2 %3").arg(request.kind).arg(owner != nullptr).arg(command);
    }
    void PreviewReportView(const CPrintRequest &request, QWidget *, int command) override
    {
        calls << QStringLiteral("preview %1 %2").arg(request.kind).arg(command);
    }
    void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) override
    {
        calls << QStringLiteral("export %1 %2 %3").arg(request.kind).arg(owner != nullptr).arg(command);
    }
    QStringList calls;
};

// Every dialog hook empty again when the test ends.
struct ScopedDialogHooks
{
    ~ScopedDialogHooks() { CPageSetupDlg::SetRunner({}); }
};

// The user model of a report server, read from the profile for a scope.
class ScopedUserModel
{
public:
    ScopedUserModel(int docEditRight, int netUserMode)
        : m_right(QLatin1String(kUserRightNames[UR_DOC_EDIT]), docEditRight),
          m_mode(QStringLiteral("net_user_mode"), netUserMode)
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadNone, false, true);
    }
    ~ScopedUserModel()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
        g_Settings.Load(SourceLoadNone, false, true);
    }

private:
    ScopedProfileValue m_right;
    ScopedProfileValue m_mode;
};

QByteArray EstimateWithSchedule(const char *scheduleSettings)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>") +
           scheduleSettings + "</general>" + kEditItems + "</data_file>";
}

CCommandResult Asking(bool exportHtml, bool print)
{
    CCommandResult result(1);
    result.output.exportHtml = exportHtml;
    result.output.print = print;
    return result;
}

} // namespace

TEST(VelmViewDialogs, ScheduleAsksForItsParametersFirstAndRecordsItsStep)
{
    ScopedDialogHooks hooks;
    CFakeFrameServices frame;
    int settingsShown = 0, scheduleShown = 0;
    bool settingsOk = false;
    const CScopedCommand settings(kCmdScheduleSettings, [&](const CCommandContext &) {
        ++settingsShown;
        return CCommandResult(settingsOk ? 1 : 0);
    });
    const CScopedCommand schedule(kCmdSchedule, [&](const CCommandContext &) {
        ++scheduleShown;
        return Asking(true, true);
    });

    CViewEditFixture f(DocFromXml(EstimateWithSchedule("<sch_settings/>")));
    f.Select({3});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    f.view->RunCommand(kCmdSchedule);
    ASSERT_EQ(f.messages.Count(), 1);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsScheduleSettingsFirst));
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(scheduleShown, 0) << "cancelled parameters leave the schedule closed";
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);

    settingsOk = true;
    f.view->RunCommand(kCmdSchedule);
    EXPECT_EQ(scheduleShown, 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaSchedule);
    EXPECT_EQ(f.doc->GetUndoHistory().GetData1(f.doc->GetUndoHistory().GetCurrent()), 3);
    EXPECT_EQ(frame.calls, (QStringList{QStringLiteral("export 600 1 33077"), QStringLiteral("print 600 1 33077")}));

    // Parameters already given: no question.
    CViewEditFixture g(DocFromXml(EstimateWithSchedule("<sch_settings start=\"2026-01-01\"/>")));
    g.view->RunCommand(kCmdSchedule);
    EXPECT_EQ(g.messages.Count(), 0);
    EXPECT_EQ(scheduleShown, 2);
}

TEST(VelmViewDialogs, DocumentDialogsRecordTheirStepsWhateverTheResultAndAskForReports)
{
    ScopedDialogHooks hooks;
    CFakeFrameServices frame;
    CViewEditFixture f(kEditItems);
    f.Select({2});
    QStringList shown;
    const CScopedCommand changeActs(kCmdChangeActs, [&](const CCommandContext &) {
        shown << QStringLiteral("acts");
        return Asking(true, false);
    });
    const CScopedCommand offers(kCmdPriceOffers, [&](const CCommandContext &) {
        shown << QStringLiteral("offers");
        return Asking(false, true);
    });
    const CScopedCommand invoices(kCmdInvoices, [&](const CCommandContext &) {
        shown << QStringLiteral("invoices");
        return CCommandResult(1);
    });
    const CScopedCommand templates(kCmdEditTemplates, [&](const CCommandContext &context) {
        shown << QStringLiteral("templates");
        EXPECT_EQ(context.window, nullptr);
        return CCommandResult(1);
    });
    CPageSetupDlg::SetRunner([&](CPageSetupDlg &) {
        shown << QStringLiteral("page setup");
        return false;
    });

    const struct
    {
        int command;
        const char *dialog;
        int action; // 0: no step
        const char *output;
    } cases[] = {
        {kCmdChangeActs, "acts", 0, "export 302 1 33038"},
        {kCmdPriceOffers, "offers", uaOffers, "print 700 1 33099"},
        {kCmdInvoices, "invoices", uaFinanceDocuments, nullptr},
        {kCmdEditTemplates, "templates", 0, nullptr},
        {kCmdFilePageSetup, "page setup", uaPageLayout, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        shown.clear();
        frame.calls.clear();
        const CUndoHistory &history = f.doc->GetUndoHistory();
        const int steps = history.GetCurrent();
        EXPECT_TRUE(f.Enabled(c.command));
        ASSERT_TRUE(f.view->RunCommand(c.command));
        EXPECT_EQ(shown, QStringList{QLatin1String(c.dialog)});
        EXPECT_EQ(history.GetCurrent(), c.action ? steps + 1 : steps);
        if (c.action) {
            EXPECT_EQ(history.GetLastAction(), c.action);
            EXPECT_EQ(history.GetData1(history.GetCurrent()), 2);
        }
        EXPECT_EQ(frame.calls, c.output ? QStringList{QLatin1String(c.output)} : QStringList());
    }

    // A field that fails its check stops the dialogs that store the fields first.
    shown.clear();
    f.view->findChild<QLineEdit *>(QString::number(kIdcAmount))->setText(QStringLiteral("x"));
    f.view->RunCommand(kCmdPriceOffers);
    f.view->RunCommand(kCmdEditTemplates);
    EXPECT_TRUE(shown.isEmpty());
}

TEST(VelmViewDialogs, PriceOffersNeedTheRightToTheDocument)
{
    CViewEditFixture f(kEditItems);
    for (const auto &[right, enabled] : {std::pair{0, true}, {1, true}, {2, false}}) {
        const ScopedUserModel model(right, NetUserUser);
        EXPECT_EQ(f.Enabled(kCmdPriceOffers), enabled) << right;
    }
}

TEST(VelmViewDialogs, SaveResourcesIsEnabledOnlyForARecordOfAWorkInTheExtendedDisplay)
{
    CViewEditFixture f(kEditItems);
    const auto state = [&](int item, int display, bool record) {
        f.Select({item});
        f.view->RunCommand(kIdcDisplayStandard + display);
        CListCtrlEx *list = f.view->findChild<CListCtrlEx *>(QString::number(kIdcCostRecords));
        list->clearSelection();
        if (record && list->GetItemCount() > 0)
            ListCtrlSelectItem(list, 0, true);
        return f.Enabled(kCmdSaveResourcesToDatabase);
    };
    EXPECT_TRUE(state(2, 1, true));
    EXPECT_FALSE(state(2, 1, false)) << "no record selected";
    EXPECT_FALSE(state(2, 0, true)) << "standard display";
    EXPECT_FALSE(state(1, 1, true)) << "a category";
    for (const auto &[mode, enabled] :
         {std::pair{NetUserReadOnly, false}, {NetUserOwnOnly, false}, {NetUserAdmin, true}, {NetUserUser, true}}) {
        const ScopedUserModel model(0, mode);
        EXPECT_EQ(state(2, 1, true), enabled) << mode;
    }
}

TEST(VelmViewDialogs, DisplayRadiosAreCommandsThatRefillTheList)
{
    CViewEditFixture f(kEditItems);
    f.Select({2});
    CListCtrlEx *list = f.view->findChild<CListCtrlEx *>(QString::number(kIdcCostRecords));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_FALSE(list->GetItemText(0, 0).isEmpty()) << "the standard display names the kind";
    ASSERT_TRUE(f.view->RunCommand(kIdcDisplayExtended));
    EXPECT_EQ(f.view->GetCostListDisplay(), 1);
    EXPECT_TRUE(f.view->findChild<QAbstractButton *>(QString::number(kIdcDisplayExtended))->isChecked());
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(list->GetItemText(0, 0).isEmpty()) << "the list was refilled for the display";
    EXPECT_FALSE(f.Enabled(kIdcDisplaySimplified));

    // A field that fails its check keeps the display.
    f.view->findChild<QLineEdit *>(QString::number(kIdcAmount))->setText(QStringLiteral("x"));
    f.view->RunCommand(kIdcDisplayStandard);
    EXPECT_EQ(f.view->GetCostListDisplay(), 1);
    EXPECT_TRUE(f.view->findChild<QAbstractButton *>(QString::number(kIdcDisplayExtended))->isChecked());
    EXPECT_EQ(f.messages.Count(), 1);
}

TEST(VelmViewDialogs, LeavingAFieldStoresIt)
{
    CViewEditFixture f(kEditItems);
    f.Select({2});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    auto *comment = f.view->findChild<QLineEdit *>(QString::number(kIdcComment));
    comment->setFocus();
    QTest::keyClicks(comment, QStringLiteral("pie loga"));
    EXPECT_TRUE(f.view->AreFieldsDirty());
    f.FocusGrid();
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(2), "comment"), QStringLiteral("pie loga"));
    EXPECT_FALSE(f.view->AreFieldsDirty());
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
}

TEST(VelmViewDialogs, TemplateCommandsChooseByOrder)
{
    QString settings = QString::fromUtf8(kTestSettingsXml);
    settings.replace(QStringLiteral("</settings>"),
                     QStringLiteral("<templates><item id=\"7002\" order=\"1\" name=\"Otrais\"/>"
                                    "<item id=\"7001\" order=\"0\" name=\"Pirmais\"/></templates></settings>"));
    CCatalogTestEnv env(CatalogBackend::Xml);
    const QByteArray settingsXml = settings.toUtf8();
    ASSERT_TRUE(env.Load(SourceLoadMain, settingsXml.constData()).isEmpty());
    CViewEditFixture f(kEditItems);
    const struct
    {
        int command;
        int current;
    } cases[] = {{kCmdTemplateFirst, 7001},
                 {kCmdTemplateFirst + 1, 7002},
                 {kCmdTemplateNone, 0},
                 {kCmdTemplateFirst + 1, 7002},
                 {kCmdTemplateFirst + 5, 0}};
    for (const auto &c : cases) {
        ASSERT_TRUE(f.view->RunCommand(c.command));
        EXPECT_EQ(g_nCurrentTemplateId, c.current) << c.command;
    }
    g_nCurrentTemplateId = 0;
}

TEST(VelmViewDialogs, SplitterRangeOfTheDescriptionOnlyWithTheFlag)
{
    CViewEditFixture f(kEditItems);
    CSplitterBar *bar = f.view->GetDescriptionSplitter();
    ASSERT_NE(bar, nullptr);
    bar->SetLimits(1, 2);
    f.view->UpdateSplitterRange(0);
    EXPECT_EQ(bar->GetLowest(), 1);
    EXPECT_EQ(bar->GetHighest(), 2);
    f.view->UpdateSplitterRange(1);
    const int name = f.view->findChild<QWidget *>(QString::number(kIdcItemName))->height();
    const int records = f.view->findChild<QWidget *>(QString::number(kIdcCostRecords))->height();
    EXPECT_EQ(bar->GetCentre() - bar->GetLowest(), std::max(0, name - 16));
    EXPECT_EQ(bar->GetHighest() - bar->GetCentre(), std::max(0, records - 64));
}
