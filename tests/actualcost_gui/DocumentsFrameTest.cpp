// The documents page in the main frame's actual-cost sheet: the sample
// estimate saved to the database, a line added on the page, then two lines
// imported from a spreadsheet through the file, parameters and matching
// pages, and the procurement page counting what they booked.
#include "ProcurementAppFixture.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoPPRDlg.h"
#include "actualcost/gui/ImportPage4Dlg.h"
#include "actualcost/gui/PprIds.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "importengine/SpreadsheetFixtures.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class DocumentsFrameTest : public ProcurementAppTest
{
protected:
    // Looks the page up by the object name "141" among the sheet's children. It returns null when
    // the actual-cost sheet has not been opened or holds no such page.
    CDeFactoPPRDlg *DocumentsPage() const
    {
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        return sheet ? sheet->findChild<CDeFactoPPRDlg *>(QStringLiteral("141")) : nullptr;
    }
    // Searches depth-first in preorder and always descends, so the first match anywhere below the
    // parent wins. An item without a record is not tested, but its children are still searched. A
    // null parent starts at the top level.
    static QTreeWidgetItem *Find(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent,
                                 const std::function<bool(const CDeFactoTreeItem &)> &test)
    {
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : tree->topLevelItem(i);
            // The item data carries the record's address as an integer, and zero means the item
            // has no record.
            const auto *record = reinterpret_cast<const CDeFactoTreeItem *>(quintptr(tree->GetItemData(child)));
            if (record && test(*record))
                return child;
            if (QTreeWidgetItem *found = Find(tree, child, test))
                return found;
        }
        return nullptr;
    }
    // The document's node, opened on the way; null when absent.
    QTreeWidgetItem *Document(CDeFactoPPRDlg *page, const QString &year, const QString &month, const QString &caption)
    {
        // Each step searches below the node found by the previous step, so a caption matching
        // deeper than intended would still be taken.
        CTreeListItemsCtrl *tree = page->GetDocumentTree();
        QTreeWidgetItem *node = nullptr;
        for (const QString &step : {year, month, caption}) {
            node = Find(tree, node, [&](const CDeFactoTreeItem &r) { return r.m_strCaption == step; });
            if (!node)
                return nullptr;
            // The node is expanded before the next step searches inside it, which also leaves the
            // whole path open in the tree.
            tree->expandItem(node);
        }
        return node;
    }
    // The procurement page's accounted quantity of the material by name.
    QString Accounted(const QString &name)
    {
        // Switches the sheet to the procurement page and picks the test's object through the
        // combo's item data. It then calls the handler directly so that the page reloads for that
        // object.
        CDeFactoIepirkumiDlg *procurement = ProcurementPage();
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        sheet->SetActivePage(sheet->GetPageIndex(procurement));
        QComboBox *objects = procurement->GetObjectCombo();
        objects->setCurrentIndex(objects->findData(object));
        procurement->OnObjectChosen();
        CTreeListItemsCtrl *tree = procurement->GetTree();
        QTreeWidgetItem *materials = nullptr;
        // Only top-level nodes are looked at, and the materials group is recognised by its caption
        // "Materiāli".
        for (int i = 0; i < tree->topLevelItemCount() && !materials; ++i)
            if (tree->GetItemCaption(tree->topLevelItem(i), true) == QStringLiteral("Materiāli"))
                materials = tree->topLevelItem(i);
        // Returns marker texts instead of failing, so the caller's comparison prints what went
        // wrong.
        if (!materials)
            return QStringLiteral("no materials");
        tree->expandItem(materials);
        QApplication::processEvents();
        for (int i = 0; i < materials->childCount(); ++i)
            if (procurement->GetRecord(materials->child(i))->m_strCaption == name) {
                const int row = procurement->ListRowOf(procurement->GetRecord(materials->child(i)));
                // The accounted quantity sits in the column just after the order columns, at index
                // order count + 1.
                return procurement->GetList()->GetItemText(row, procurement->GetOrderCount() + 1);
            }
        return QStringLiteral("no row");
    }

    // This is the estimate's document id, taken from the first material row in the test and read
    // by Accounted. It stays 0 until then.
    int object = 0;
};

TEST_P(DocumentsFrameTest, LineAddedAndSpreadsheetImportedShowInTheTreeAndInProcurement)
{
    // The sample estimate is resolved next to the executable and saved to the database through the
    // view's command, so its expense rows exist before the sheet opens.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples/sample_estimate.vrv"));
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    QApplication::processEvents();
    CDocView *view = frame->GetActiveChildView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCmdMsg(kCmdSaveToDatabase, nullptr));

    // A material of the sample and the item it belongs to.
    CADODatabase *db = DeFactoConnection();
    int resource = 0, section = 0;
    QString material;
    {
        // The first live expense row of type 64, ordered by lowest id, supplies the resource id,
        // its object (doc_id), its section (parent_id) and the material name.
        CADORecordset rs(db);
        ASSERT_TRUE(DfOpen(rs, db,
                           QStringLiteral("SELECT [id], [doc_id], [parent_id], [name_clx] FROM [tblDocsItemsExpenses] "
                                          "WHERE [deleted]=0 AND [type]=64 ORDER BY [id]")));
        ASSERT_FALSE(rs.IsEOF());
        resource = DfIntField(rs, "id");
        object = DfIntField(rs, "doc_id");
        section = DfIntField(rs, "parent_id");
        material = DfTextField(rs, "name_clx");
    }
    // DfInsert returns the new row's id, and 0 means the insert failed.
    const qint64 partner = DfInsert(db, "tblPPR_Partners", {{"name", "SIA Piegāde"}, {"code", "P-9"}});
    ASSERT_NE(partner, 0);

    ASSERT_TRUE(frame->OnCmdMsg(kCmdDeFactoSheet, nullptr));
    CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
    ASSERT_NE(sheet, nullptr);
    CDeFactoPPRDlg *page = DocumentsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCaption(), "Grāmatvedība");
    EXPECT_EQ(page->GetPropertiesCache(), frame->GetPropertiesCache());
    // The baseline is read before anything is booked, so the final check only depends on the 12
    // added units and not on the sample's own figures.
    const QString before = Accounted(material);
    sheet->SetActivePage(sheet->GetPageIndex(page));
    QApplication::processEvents();

    // A line typed on the page.
    page->GetNumberEdit()->setText("F-1");
    page->GetDateEdit()->setDate(QDate(2025, 5, 6));
    page->GetPartnerCombo()->setCurrentIndex(page->GetPartnerCombo()->findData(int(partner)));
    page->GetObjectCombo()->setCurrentIndex(page->GetObjectCombo()->findData(object));
    page->OnObjectChanged();
    page->GetSectionCombo()->setCurrentIndex(page->GetSectionCombo()->findData(section));
    page->OnSectionChanged();
    CTreeListItemsCtrl *resources = page->GetResourceTree();
    // Kind 11 with the resource's id selects the resource node itself rather than an account or
    // group node.
    QTreeWidgetItem *target =
        Find(resources, nullptr, [&](const CDeFactoTreeItem &r) { return r.m_nKind == 11 && r.m_nId == resource; });
    ASSERT_TRUE(target) << qPrintable(material);
    resources->SelectItem(target);
    page->GetAmountEdit()->setText("2");
    page->GetPriceEdit()->setText("3");
    // Messages are cleared so that the count only covers what the click produced.
    messages->Clear();
    QTest::mouseClick(FindControl<QPushButton>(page, kIdcPprAddLine), Qt::LeftButton);
    EXPECT_EQ(messages->Count(), 0) << qPrintable(messages->LastText());
    // Month nodes read "number (name)", and document nodes read "number (year.month.day) -
    // partner".
    QTreeWidgetItem *typed = Document(page, "2025", "5 (Maijs)", "F-1 (2025.5.6) - SIA Piegāde");
    ASSERT_TRUE(typed);
    ASSERT_EQ(typed->childCount(), 1);
    EXPECT_EQ(page->GetRecord(typed->child(0))->m_strCaption, material);
    SaveScreenshot(sheet, QStringLiteral("DeFactoPPRDlg_sheet"));

    // Two lines of one document from a spreadsheet.
    const QString folder = MakeTestDir(QStringLiteral("ppr-import"));
    const QString file = folder + QStringLiteral("/documents.xlsx");
    // The first row holds the headers. Both data rows share the document IMP-1, the date and the
    // partner, so they form one document. "7.6.2025" is day.month.year, which gives 7 June. The
    // sums are 4 × 2.5 + 6 × 1.5 = 10 + 9 = 19.
    CFixtureRows rows = {
        {QStringLiteral("Nosaukums"), QStringLiteral("Mērv."), QStringLiteral("Obj."), QStringLiteral("Objekts"),
         QStringLiteral("Datums"), QStringLiteral("Dok."), QStringLiteral("Partneris"), QStringLiteral("Daudz."),
         QStringLiteral("Cena")},
        {QStringLiteral("Pirmā"), QStringLiteral("gab"), QStringLiteral("12/2024"), QString(),
         QStringLiteral("7.6.2025"), QStringLiteral("IMP-1"), QStringLiteral("SIA Piegāde"), 4.0, 2.5},
        {QStringLiteral("Otrā"), QStringLiteral("gab"), QStringLiteral("12/2024"), QString(),
         QStringLiteral("7.6.2025"), QStringLiteral("IMP-1"), QStringLiteral("SIA Piegāde"), 6.0, 1.5},
    };
    ASSERT_TRUE(WriteXlsx(file, {{QStringLiteral("Dokumenti"), rows}}));
    // The zero-delay timer fires inside the modal loop that OnImport starts, so this lambda drives
    // the wizard while it is open. An ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(wizard);
        qobject_cast<CImportPage1Dlg *>(wizard->GetPage(0))->SetPath(file);
        // Two Next clicks move from the file page to the matching page, which is page index 2.
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        auto *matching = qobject_cast<CImportPage4Dlg *>(wizard->GetPage(2));
        ASSERT_TRUE(matching);
        QTest::mouseClick(FindControl<QPushButton>(matching, kIdcMatchRefresh), Qt::LeftButton);
        // Refresh reads the spreadsheet into the list, one list row per data row.
        ASSERT_EQ(matching->GetList()->GetItemCount(), 2);
        matching->SelectRow(0);
        QTest::mouseClick(FindControl<QPushButton>(matching, kIdcMatchEditRow), Qt::LeftButton);
        EXPECT_EQ(matching->GetDateEdit()->date(), QDate(2025, 6, 7));
        matching->GetObjectCombo()->setCurrentIndex(matching->GetObjectCombo()->findData(object));
        matching->OnSelchangeObject();
        matching->GetLineCombo()->setCurrentIndex(matching->GetLineCombo()->findData(section));
        matching->OnSelchangeLine();
        CTreeListItemsCtrl *tree = matching->GetTree();
        tree->SelectItem(
            Find(tree, nullptr, [&](const CDeFactoTreeItem &r) { return r.m_nKind == 11 && r.m_nId == resource; }));
        QTest::mouseClick(FindControl<QPushButton>(matching, kIdcMatchAssign), Qt::LeftButton);
        // On to the second row, then assigned alike.
        EXPECT_EQ(matching->GetList()->GetSelectedItems(), QList<int>{1});
        // The object, section and resource chosen for the first row are still selected, so the
        // second row gets the same assignment.
        QTest::mouseClick(FindControl<QPushButton>(matching, kIdcMatchAssign), Qt::LeftButton);
        SaveScreenshot(wizard, QStringLiteral("ImportPage4Dlg_wizard"));
        QTest::mouseClick(wizard->GetButton(kIdWizFinish), Qt::LeftButton);
    });
    messages->Clear();
    page->OnImport();
    EXPECT_EQ(messages->LastText(), LoadString(kIdsPprImportDone));

    QTreeWidgetItem *imported = Document(page, "2025", "6 (Jūnijs)", "IMP-1 (2025.6.7) - SIA Piegāde");
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->childCount(), 2);
    // Index 4 of m_dValue is the document's sum, 19 as worked out for the rows above.
    EXPECT_DOUBLE_EQ(page->GetRecord(imported)->m_dValue[4], 19);
    EXPECT_TRUE(Document(page, "2025", "5 (Maijs)", "F-1 (2025.5.6) - SIA Piegāde"));

    // The procurement page counts the three lines: 2 + 4 + 6.
    EXPECT_EQ(Accounted(material), FormatNumber(ParseNumber(before) + 12, 10)) << qPrintable(before);

    // A wizard finished with nothing accepted inserts nothing.
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(wizard);
        qobject_cast<CImportPage1Dlg *>(wizard->GetPage(0))->SetPath(file);
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        QTest::mouseClick(wizard->GetButton(kIdWizNext), Qt::LeftButton);
        auto *matching = qobject_cast<CImportPage4Dlg *>(wizard->GetPage(2));
        QTest::mouseClick(FindControl<QPushButton>(matching, kIdcMatchRefresh), Qt::LeftButton);
        // Both rows are booked now.
        EXPECT_EQ(matching->GetList()->GetItemText(0, 9), "!!! Eksistē !!!");
        // The row is ticked but never assigned, so finishing the wizard must insert nothing.
        matching->GetList()->SetCheck(0, true);
        QTest::mouseClick(wizard->GetButton(kIdWizFinish), Qt::LeftButton);
    });
    messages->Clear();
    page->OnImport();
    EXPECT_EQ(messages->LastText(), LoadString(kIdsPprImportDone));
    CADORecordset count(db);
    ASSERT_TRUE(DfOpen(count, db, QStringLiteral("SELECT COUNT(*) AS n FROM [tblPPR] WHERE [deleted]=0")));
    // Three lines remain: the one typed on the page and the two imported ones.
    EXPECT_EQ(DfIntField(count, "n"), 3);
}

// Every test runs once per database engine.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentsFrameTest, BothEngines(), EngineParamName);

} // namespace
