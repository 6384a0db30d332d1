// The main frame's actual-cost sheet: its pages by the user's rights, and
// the sample estimate written to the database, found on the objects page
// and edited there, read back through the frame's cache.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DocProperties.h"
#include "actualcost/gui/ActualCostLibrary.h"
#include "actualcost/gui/DeFactoDocumentsDlg.h"
#include "actualcost/gui/DeFactoSheet.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "core/GlobalSettings.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CmdUI.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/DocView.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/MainFrame.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The user's rights as the profile gives them, for a scope.
class CScopedRights
{
public:
    // Runs the whole application offscreen with the actual-cost sheet registered, once for each
    // engine. CScopedRights writes user rights into the local settings of the profile and reloads
    // the global settings, and on destruction removes only the names it wrote, reloads, and sets
    // the Program variant. The fixture creates the scratch database, points the connection profile
    // value at it, installs frame services and registers the actual-cost library before the
    // application is created and initialised, and in teardown marks open documents unmodified
    // before ExitInstance. The tests open the sheet through its command and check its pages
    // against each rights mask, then save a sample estimate, find it on the objects page and edit
    // a property there, checking the change in the frame's properties cache.
    explicit CScopedRights(const std::vector<std::pair<UserRight, int>> &rights)
    {
        for (const auto &[right, value] : rights) {
            m_names << QLatin1String(kUserRightNames[right]);
            WriteProfileInt(QString::fromLatin1(kLocalSettings), m_names.constLast(), value);
        }
        Reload();
    }
    ~CScopedRights()
    {
        for (const QString &name : std::as_const(m_names))
            ProfileRemoveValue(QString::fromLatin1(kLocalSettings), name);
        Reload();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }

private:
    // Loads under the ReportServer variant; the destructor restores Program after its own reload.
    static void Reload()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    // The names written, so the destructor removes exactly those and leaves other settings alone.
    QStringList m_names;
};

// The program's application with the actual-cost sheet registered, on a
// scratch database of the engine.
class DeFactoFrameTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<CScratchDatabase>(GetParam());
        if (!scratch->Available())
            GTEST_SKIP() << EngineName(GetParam()) << " is not available";
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), scratch->ConnectionString());
        ResetDeFactoConnection();
        // Services and the library's commands are in place before the application exists, so
        // InitInstance builds the frame with them.
        InstallFrameServices(nullptr);
        RegisterActualCostLibrary(Commands());
        app = std::make_unique<CVelmApp>();
        app->SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
        ASSERT_TRUE(app->InitInstance({}, true));
        frame = app->GetMainFrame();
        // Over the application's own message handler.
        messages = std::make_unique<CScriptedMessages>();
    }
    void TearDown() override
    {
        // Released first so the scripted handler is gone before the application shuts down.
        messages.reset();
        if (app) {
            // Every open document is marked unmodified before ExitInstance.
            for (CVelmDoc *doc : app->GetOpenDocuments())
                doc->SetModifiedFlag(false);
            app->ExitInstance();
            app.reset();
        }
        InstallFrameServices(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    CDeFactoDocumentsDlg *ObjectsPage() const
    {
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        // The objects page is found by its object name; null when the sheet was never built.
        return sheet ? sheet->findChild<CDeFactoDocumentsDlg *>(QStringLiteral("1595")) : nullptr;
    }

    std::unique_ptr<CScratchDatabase> scratch;
    std::unique_ptr<ScopedProfileValue> connection;
    std::unique_ptr<CVelmApp> app;
    CMainFrame *frame = nullptr;
    std::unique_ptr<CScriptedMessages> messages;
};

TEST_P(DeFactoFrameTest, SheetHoldsThePagesTheRightsAllowInTheirOrder)
{
    // Each factory captures its own caption, so the sheet's page captions show which pages were
    // built and in what order.
    const char *names[] = {"procurement", "accounting", "accounts", "time sheet", "reports"};
    for (int page = CFrameServices::Procurement; page < CFrameServices::Objects; ++page)
        RegisterDeFactoPage(CFrameServices::DeFactoPage(page), [name = names[page]](CDocPropertiesCache *) {
            return new CPropertyPageVelm(QLatin1String(name));
        });
    // Bit 1 sets the PPR right, bit 2 SAGADE and bit 4 REPORTS to 2, else 0. For mask 5 the
    // expected pages are procurement, accounts, time sheet and Objekti: bit 1 drops accounting,
    // bit 4 drops reports, and bit 2, clear, keeps procurement.
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        const CScopedRights rights({{UR_DEFACTO_PPR, mask & 1 ? 2 : 0},
                                    {UR_DEFACTO_SAGADE, mask & 2 ? 2 : 0},
                                    {UR_DEFACTO_REPORTS, mask & 4 ? 2 : 0}});
        QStringList expected;
        if (!(mask & 2))
            expected << "procurement";
        if (!(mask & 1))
            expected << "accounting";
        expected << "accounts"
                 << "time sheet";
        if (!(mask & 4))
            expected << "reports";
        expected << "Objekti";
        // The command builds the sheet from the current rights; a later call through
        // ShowDeFactoSheet returns the same sheet.
        frame->OnCommand(kCmdDeFactoSheet);
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        ASSERT_NE(sheet, nullptr);
        QStringList captions;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            captions << sheet->GetPage(i)->GetCaption();
        EXPECT_EQ(captions, expected);
        // A second call brings the same sheet forward.
        frame->ShowDeFactoSheet();
        EXPECT_EQ(frame->GetDeFactoSheet(), sheet);
        EXPECT_EQ(ObjectsPage()->GetPropertiesCache(), frame->GetPropertiesCache());
        // Closed before the next mask opens the sheet again.
        sheet->close();
    }
    // The factories are unregistered so no later code builds these pages.
    for (int page = CFrameServices::Procurement; page < CFrameServices::Objects; ++page)
        RegisterDeFactoPage(CFrameServices::DeFactoPage(page), nullptr);

    // Without its database the command is not offered and opens nothing.
    const ScopedProfileValue nowhere(QStringLiteral("de_facto_connection"),
                                     QStringLiteral("driver=sqlite;database=/nonexistent/velm/x.sqlite"));
    ResetDeFactoConnection();
    CCmdUI ui;
    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, &ui));
    EXPECT_FALSE(ui.enabled);
    frame->ShowDeFactoSheet();
    EXPECT_FALSE(frame->GetDeFactoSheet() && frame->GetDeFactoSheet()->isVisible());
}

TEST_P(DeFactoFrameTest, SampleSavedThenEditedOnTheObjectsPage)
{
    // The sample is looked up beside the test executable.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples/sample_estimate.vrv"));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    QApplication::processEvents();
    CDocView *view = frame->GetActiveChildView();
    ASSERT_NE(view, nullptr);
    // Saving writes the estimate to the scratch database and confirms with a message, which is
    // what the objects page then lists.
    ASSERT_TRUE(view->OnCmdMsg(kCmdSaveToDatabase, nullptr));
    EXPECT_EQ(messages->LastText(), QStringLiteral("Dati saglabāti datu bāzē!"));

    CCmdUI ui;
    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, &ui));
    EXPECT_TRUE(ui.enabled);
    // With no CCmdUI the command is run instead of updated, opening the sheet.
    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    CDeFactoDocumentsDlg *page = ObjectsPage();
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(sheet->GetPageIndex(page));
    QApplication::processEvents();
    CTreeListItemsCtrl *tree = page->GetTreeList()->GetTree();
    // The saved sample is the only object, captioned with its number.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *sample = tree->topLevelItem(0);
    EXPECT_EQ(DeFactoObjectRowOf(tree, sample)->m_strCaption, "12/2024");
    const int id = DeFactoObjectRowOf(tree, sample)->m_nId;
    tree->SelectItem(sample);
    QApplication::processEvents();
    ASSERT_EQ(page->GetList()->GetItemCount(), 21);

    CDocPropertiesCache *cache = frame->GetPropertiesCache();
    ASSERT_NE(cache, nullptr);
    // Property 20302 of this object reads 0 in the cache before the edit; choosing data 1 in row 3
    // shows "Jā" and the same cache then reads 1, so the page writes into the frame's cache.
    EXPECT_EQ(cache->GetProperty(id, 20302)->m_nValue, 0);
    ASSERT_TRUE(page->BeginCellEdit(3, 1));
    auto *choice = qobject_cast<CInPlaceList *>(page->GetEditor());
    ASSERT_NE(choice, nullptr);
    choice->setCurrentIndex(choice->findData(1));
    QTest::keyClick(choice, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(page->GetList()->GetItemText(3, 1), "Jā");
    EXPECT_EQ(cache->GetProperty(id, 20302)->m_nValue, 1);
    sheet->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, DeFactoFrameTest, BothEngines(), EngineParamName);

} // namespace
