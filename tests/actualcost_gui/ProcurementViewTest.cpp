// Procurement-order documents (.vro) open in the procurement view: the
// page's content in a document window that never marks its document
// modified, and without the module's database a message and no access.
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/ProcurementFixture.h"
#include "common/TestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/DocView.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

using ProcurementViewTest = ProcurementAppTest;

// Each call yields a fresh copy of the order template. The old file is removed first because
// QFile::copy does not overwrite. The copy is then made owner-readable and writable, whatever
// permissions the template carried.
QString OrderFile()
{
    const QString path = MakeTestDir(QStringLiteral("vro")) + QStringLiteral("/order.vro");
    QFile::remove(path);
    QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/program/templates/defacto_order.bin"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The order document opens with no object chosen and an empty tree. Editing an amount after
// choosing the seeded object writes one row to the database and leaves the document unmodified.
TEST_P(ProcurementViewTest, OrderDocumentOpensUndefinedAndStaysUnmodified)
{
    CADODatabase *db = DeFactoConnection();
    const ProcurementFixture f = SeedProcurement(*db);
    // Opening a .vro file is expected to make a CDeFactoViewOrder the frame's active child view.
    CVelmDoc *doc = app->OpenDocumentFile(OrderFile());
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
    auto *view = qobject_cast<CDeFactoViewOrder *>(frame->GetActiveChildView());
    ASSERT_NE(view, nullptr);
    frame->show();
    // The frame is shown and the active sub-window maximized so the screenshot at the end shows
    // the view whole.
    if (QMdiSubWindow *window = frame->GetMdiArea()->activeSubWindow())
        window->showMaximized();
    QApplication::processEvents();
    CDeFactoIepirkumiDlg *page = view->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(page->GetObjectCombo()->currentText(), "{Nenoteikts}");
    EXPECT_EQ(page->GetTree()->topLevelItemCount(), 0);

    // Working in it stores in the database, not in the document.
    QComboBox *combo = page->GetObjectCombo();
    // The object's handler is called directly after the index change, so loading does not depend
    // on which combo signal the page listens to.
    combo->setCurrentIndex(combo->findData(f.doc));
    page->OnObjectChosen();
    ASSERT_EQ(page->GetTree()->topLevelItemCount(), 4);
    page->GetTree()->expandItem(page->GetTree()->topLevelItem(1));
    QApplication::processEvents();
    int row = -1;
    // Only the second group is expanded, and its rows are searched by caption for the seeded
    // resource.
    for (int i = 0; i < page->GetList()->GetItemCount() && row < 0; ++i)
        if (page->GetListRecord(i)->m_strCaption == "Smilts")
            row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(page->OnBeginEditAmount(row, 1));
    QTest::keyClicks(page->GetEditor(), "2");
    QTest::keyClick(page->GetEditor(), Qt::Key_Return);
    QApplication::processEvents();
    CADORecordset rs(db);
    int stored = 0;
    // Exactly one live row under the seeded resource shows the typed amount went to the database.
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) AS n FROM [tblDocsItemsExpensesIepirkumi] WHERE [deleted]=0 AND "
                        "[parent_id]=? AND [zidezarir]=0",
                        CADORecordset::openQuery, {f.sand}));
    rs.GetFieldValue(QStringLiteral("n"), stored);
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(doc->IsModified());
    SaveScreenshot(frame, QStringLiteral("defacto_order_view_1601"));
}

TEST_P(ProcurementViewTest, WithoutTheDatabaseTheViewSaysSoAndStaysDisabled)
{
    // The profile points the connection at a file that cannot exist; ScopedProfileValue restores
    // the old value when it goes out of scope.
    const ScopedProfileValue nowhere(QStringLiteral("de_facto_connection"),
                                     QStringLiteral("driver=sqlite;database=/nonexistent/velm/x.sqlite"));
    // The cached connection is dropped so opening the document reads the bad profile value.
    ResetDeFactoConnection();
    ASSERT_NE(app->OpenDocumentFile(OrderFile()), nullptr);
    QApplication::processEvents();
    auto *view = qobject_cast<CDeFactoViewOrder *>(frame->GetActiveChildView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(messages->LastText(), "Nesekmīga pieslēgšanās datu bāzei!");
    ASSERT_NE(view->GetPage(), nullptr);
    EXPECT_FALSE(view->GetPage()->isEnabled());
    EXPECT_EQ(view->GetPage()->GetTree()->topLevelItemCount(), 0);
    // The failed connection is dropped again, so the next test's DeFactoConnection connects afresh
    // once nowhere has restored the profile.
    ResetDeFactoConnection();
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcurementViewTest, BothEngines(), EngineParamName);

} // namespace
