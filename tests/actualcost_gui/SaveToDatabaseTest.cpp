// The estimate view's "save in the database" on the sample estimate, into a
// scratch database of either engine, offscreen.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/gui/ActualCostLibrary.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "document/DocTestSupport.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "shell/common/CmdUI.h"
#include "shell/common/CommandRegistry.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using SaveToDatabaseTest = ScratchDatabaseTest;

// Reads the column aliased "n", so each query has to name its count AS [n]; -1 means the query
// failed or found no row.
int Count(CADODatabase &db, const QString &sql, const QVariantList &params = {})
{
    CADORecordset rs(&db);
    int n = -1;
    if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
        rs.GetFieldValue(QStringLiteral("n"), n);
    return n;
}

TEST_P(SaveToDatabaseTest, SavesResavesAfterADeleteAndReadsBack)
{
    // The profile value lasts for the test; the reset makes the next connection read it.
    ScopedProfileValue connection(QStringLiteral("de_facto_connection"), m_scratch->ConnectionString());
    ResetDeFactoConnection();
    // The command is the actual-cost pages' own.
    RegisterActualCostLibrary(Commands());
    ScopedAppState state;
    XmlDocPtr settings = MakeXmlDoc();
    // A minimal settings document with an empty units node is enough for the view to open the
    // sample.
    XmlLoadXml(settings.get(), "<settings><units/></settings>");
    state.SetSettingsXml(settings);
    auto doc = OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv")));
    ASSERT_TRUE(doc);
    state.SetActiveDocument(doc.get());
    QWidget frame;
    auto *view = new CVelmView(&frame);
    frame.resize(900, 600);
    view->resize(frame.size());
    view->SetDocument(doc.get());
    frame.show();
    // The initial update runs once the frame is shown, and processEvents lets the tree fill before
    // it is searched.
    view->OnInitialUpdate();
    QApplication::processEvents();

    CScriptedMessages messages;
    CCmdUI ui;
    // Passed a CCmdUI, OnCmdMsg only updates the command's state; passed nullptr, it runs the
    // command.
    ASSERT_TRUE(view->OnCmdMsg(kCmdSaveToDatabase, &ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(view->OnCmdMsg(kCmdSaveToDatabase, nullptr));
    EXPECT_EQ(messages.LastText(), QStringLiteral("Dati saglabāti datu bāzē!"));
    CADODatabase *db = DeFactoConnection();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) AS [n] FROM [tblDocs] WHERE [number]=?", {QStringLiteral("12/2024")}), 1);
    const int items = Count(*db, "SELECT COUNT(*) AS [n] FROM [tblDocsItems] WHERE [deleted]=0");
    // One stored item for each item node of the document, none of them deleted.
    EXPECT_EQ(items, int(doc->GetDom()->select_nodes("//item").size()));
    // The number as the grid shows it.
    CTreeListItemsCtrl *tree = view->GetTree();
    // Grid rows are found by their kqn id, the same id tblDocsItems keeps in kqn_id.
    QTreeWidgetItem *row = tree->FindItem(1174306011);
    ASSERT_NE(row, nullptr);
    CADORecordset npk(db);
    ASSERT_TRUE(npk.Open("SELECT [npk] FROM [tblDocsItems] WHERE [kqn_id]=?", CADORecordset::openQuery, {1174306011}));
    QString number;
    npk.GetFieldValue(QStringLiteral("npk"), number);
    EXPECT_EQ(number, row->text(0));
    EXPECT_FALSE(number.isEmpty());

    // Delete the work in the view, save again.
    tree->SelectItem(row);
    // Each Answer queues the reply to the next question: one for the delete, one for the save that
    // follows.
    messages.Answer(IDYES);
    ASSERT_TRUE(view->OnCmdMsg(kCmdDeleteItems, nullptr));
    ASSERT_EQ(tree->FindItem(1174306011), nullptr);
    messages.Answer(IDYES);
    ASSERT_TRUE(view->OnCmdMsg(kCmdSaveToDatabase, nullptr));
    EXPECT_EQ(messages.LastText(), QStringLiteral("Dati saglabāti datu bāzē!"));
    // The second save soft-deletes the removed work instead of dropping its row.
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) AS [n] FROM [tblDocsItems] WHERE [deleted]=0"), items - 1);
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) AS [n] FROM [tblDocsItems] WHERE [deleted]=1 AND [kqn_id]=?", {1174306011}),
              1);
    // The deleted work takes its expense rows along; four end up marked deleted.
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) AS [n] FROM [tblDocsItemsExpenses] WHERE [deleted]=1"), 4);

    // The view is deleted while the connection is still open, and the connection is reset before
    // the frame is destroyed.
    delete view;
    ResetDeFactoConnection();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, SaveToDatabaseTest, BothEngines(), EngineParamName);
