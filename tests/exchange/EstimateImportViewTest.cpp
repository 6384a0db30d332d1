/*
 * Exercises the import command end to end through the real wizard. A spreadsheet of two works is
 * written, DriveWizard queues answers for the modal wizard, and the test then inspects the open
 * document, its undo history and the file saved from it. CImportFixture gives each test its own
 * writable copy of the sample estimate, opened in a view. Further tests cover an injected import
 * failure, an import with no target category, the command's state without the import component,
 * and the price offers dialog's shorter import wizard, which is cancelled.
 */
#include "ViewEditFixture.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/PriceOffersDlg.h"
#include "document/TotalsCalc.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "exchange/gui/ImportWizard.h"
#include "importengine/SpreadsheetFixtures.h"
#include "platform/Profile.h"
#include "print/ReportInParam.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/common/StartupServices.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmViewImport.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kRoofCategory = 733519380; // "Jumta seguma ieklāšana" of the sample

// Two works by the default estimate mapping (A number, B code, C name,
// D unit, E quantity, F-I unit prices of labour, materials, machinery and
// other costs): labour 350, materials 500, machinery 100, other 100.
QString WriteWorks(const QString &folder)
{
    const QString path = folder + QStringLiteral("/works.xlsx");
    CFixtureRows rows = {
        {QStringLiteral("Nr."), QStringLiteral("Kods"), QStringLiteral("Nosaukums"), QStringLiteral("Mērv."),
         QStringLiteral("Apjoms"), QStringLiteral("Alga"), QStringLiteral("Mat."), QStringLiteral("Meh."),
         QStringLiteral("Citi")},
        {1.0, QStringLiteral("I-1"), QStringLiteral("Sienu krāsošana"), QStringLiteral("m2"), 100.0, 2.0, 3.0, 0.5,
         0.5},
        {2.0, QStringLiteral("I-2"), QStringLiteral("Durvju montāža"), QStringLiteral("gab"), 1.0, 150.0, 200.0, 50.0,
         50.0},
    };
    // The two works add up to 1050, so the wanted total of 1234,56 used below asks for a factor of
    // about 1.1758.
    EXPECT_TRUE(WriteXlsx(path, {{QStringLiteral("Darbi"), rows}}));
    return path;
}

void Click(CPropertySheetVelm *sheet, int button)
{
    QTest::mouseClick(sheet->GetButton(button), Qt::LeftButton);
}

// Answers the wizard when it shows: the file, the scenario's defaults, the
// wanted total and the target category (0: none chosen), then Finish.
void DriveWizard(const QString &file, const QString &wanted, int target, bool pictures = false)
{
    // A zero-delay timer fires once the event loop runs, which happens inside the wizard's modal
    // loop. DriveWizard must therefore be called before the command that opens the wizard. [=]
    // copies file and wanted because the lambda runs after this function has returned.
    QTimer::singleShot(0, [=] {
        auto *sheet = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        // Pages are answered by index: 0 is the file, 1 the parameters left at their defaults, 2
        // the correction and 3 the target tree.
        qobject_cast<CImportPage1Dlg *>(sheet->GetPage(0))->SetPath(file);
        if (pictures)
            SaveScreenshot(sheet, QStringLiteral("ImportWizard_file"));
        Click(sheet, kIdWizNext);
        if (pictures)
            SaveScreenshot(sheet, QStringLiteral("ImportWizard_params"));
        Click(sheet, kIdWizNext);
        // The total is typed with a decimal comma, and the first test expects it back as 1234.56.
        FindControl<QLineEdit>(sheet->GetPage(2), kIdcImportWantedTotal)->setText(wanted);
        if (pictures)
            SaveScreenshot(sheet, QStringLiteral("ImportWizard_correction"));
        Click(sheet, kIdWizNext);
        auto *tree = FindControl<QTreeWidget>(sheet->GetPage(3), kIdcImportTargetTree);
        ASSERT_TRUE(tree);
        if (target) {
            // Walks the tree in pre-order until an item's user data equals the category id, and
            // the assertion fails if none matches. With a target of 0 the current item is left as
            // it is.
            QTreeWidgetItemIterator it(tree);
            for (; *it && (*it)->data(0, Qt::UserRole).toInt() != target; ++it) {
            }
            ASSERT_TRUE(*it);
            tree->setCurrentItem(*it);
        }
        if (pictures)
            SaveScreenshot(sheet, QStringLiteral("ImportWizard_target"));
        Click(sheet, kIdWizFinish);
    });
}

struct CImportFixture
{
    CImportFixture()
    {
        folder = MakeTestDir(QStringLiteral("import-view"));
        path = folder + QStringLiteral("/estimate.vrv");
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
        // removed first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path));
        // Owner read and write are set so the copy can be saved back even when the sample in the
        // source tree is read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        view = std::make_unique<CViewEditFixture>(OpenDoc(path));
        // Registers the exchange commands so kCmdImport can be run and queried through the view.
        RegisterExchangeLibrary(Commands());
    }
    // Resets the fault setting to -1 so a value set by one test does not carry over to the next.
    ~CImportFixture() { SetImportFaultAfter(-1); }

    QString folder;
    QString path;
    std::unique_ptr<CViewEditFixture> view;
};

TEST(EstimateImport, WorksWithPricesGoUnderTheCategoryAtTheWantedTotal)
{
    CImportFixture f;
    ASSERT_TRUE(StartupServices().HasImportComponent());
    EXPECT_TRUE(f.view->Enabled(kCmdImport));
    CVelmDoc &doc = *f.view->doc;
    // The undo position is taken first so the test can require exactly one new step for the whole
    // import.
    const int steps = doc.GetUndoHistory().GetCurrent();
    const std::vector<int> before = f.view->ChildIds(kRoofCategory);

    DriveWizard(WriteWorks(f.folder), QStringLiteral("1234,56"), kRoofCategory, true);
    ASSERT_TRUE(f.view->view->RunCommand(kCmdImport));
    EXPECT_EQ(doc.GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(doc.GetUndoHistory().GetLastAction(), int(uaImportExcel));
    EXPECT_TRUE(doc.IsModified());
    const std::vector<int> after = f.view->ChildIds(kRoofCategory);
    ASSERT_EQ(after.size(), before.size() + 2);
    SaveScreenshot(f.view->frame, QStringLiteral("EstimateImport_view"));
    // Saving and reopening checks the imported prices in the written file, not only in the open
    // DOM.
    ASSERT_TRUE(doc.OnSaveDocument(f.path));

    std::unique_ptr<CVelmDoc> reopened = OpenDoc(f.path);
    ASSERT_TRUE(reopened);
    const pugi::xml_node category = reopened->GetItemById(kRoofCategory);
    ASSERT_TRUE(category);
    CTotalsCalc calc(reopened->GetDom());
    CCostAmounts sums;
    QStringList names;
    // Only the two imported items, found by name, are summed, which keeps the category's other
    // items out of the total.
    for (pugi::xml_node item : category.children("item")) {
        const QString name = XmlAttr(item, "name");
        if (name == QStringLiteral("Sienu krāsošana") || name == QStringLiteral("Durvju montāža")) {
            names << name;
            calc.SumSubitems(item, sums);
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Sienu krāsošana"), QStringLiteral("Durvju montāža")}));
    EXPECT_NEAR(sums.Total(), 1234.56, 0.001);

    // The frame's export runs the export wizard over the estimate.
    WriteProfileString(QLatin1String(kLocalSettings), QStringLiteral("export_to_file_1"),
                       f.folder + QStringLiteral("/earlier.xls"));
    CScriptedMessages messages;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        shown = true;
        Click(sheet, kIdWizNext);
        Click(sheet, kIdWizNext);
        FindControl<QCheckBox>(sheet->GetPage(2), kIdcExportOpen)->setChecked(false);
        Click(sheet, kIdWizFinish);
    });
    FrameServices().ExportReportHtml(pkDocument, nullptr, 0);
    // shown proves that the export wizard opened during ExportReportHtml. The lambda's reference
    // captures are read only while that call is running.
    EXPECT_TRUE(shown);
    // The remembered path supplies only the folder, and the export is written as velm_export.xls
    // beside it.
    QFile exported(f.folder + QStringLiteral("/velm_export.xls"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The export is read as windows-1257, the Baltic code page, so the Latvian name can be
    // matched.
    const QString html = QStringDecoder("windows-1257").decode(exported.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Sienu krāsošana")));
}

TEST(EstimateImport, AFailureLeavesTheEstimateAsItWas)
{
    CImportFixture f;
    SetImportComponentAvailable(true);
    CVelmDoc &doc = *f.view->doc;
    const int steps = doc.GetUndoHistory().GetCurrent();
    const std::string before = f.view->Saved();
    CScriptedMessages messages;
    // With the fault setting at 1 the import fails. The test then expects one message, a
    // serialized document equal to the one before, and no new undo step, so a failed import leaves
    // nothing behind.
    SetImportFaultAfter(1);
    // A wanted total of 0 keeps the imported prices, as the next test's price of 150 shows.
    DriveWizard(WriteWorks(f.folder), QStringLiteral("0"), kRoofCategory);
    f.view->view->RunCommand(kCmdImport);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().contains(QStringLiteral("neizdevās"))) << qPrintable(messages.LastText());
    EXPECT_EQ(f.view->Saved(), before);
    EXPECT_EQ(doc.GetUndoHistory().GetCurrent(), steps);
}

TEST(EstimateImport, WithoutATargetTheItemsGoLastAtTheTopWithTheirPrices)
{
    CImportFixture f;
    SetImportComponentAvailable(true);
    // ChildIds(0) lists the top-level items. With no target chosen, the two works are appended
    // there, and the last one is the spreadsheet's second row.
    const std::vector<int> before = f.view->ChildIds(0);
    DriveWizard(WriteWorks(f.folder), QStringLiteral("0"), 0);
    ASSERT_TRUE(f.view->view->RunCommand(kCmdImport));
    const std::vector<int> after = f.view->ChildIds(0);
    ASSERT_EQ(after.size(), before.size() + 2);
    const pugi::xml_node last = f.view->doc->GetItemById(after.back());
    EXPECT_EQ(XmlAttr(last, "name"), QStringLiteral("Durvju montāža"));
    // The first cost record keeps the spreadsheet's labour unit price of 150 unchanged.
    EXPECT_EQ(XmlAttr(last.child("subitem"), "price"), QStringLiteral("150"));

    SetImportComponentAvailable(false);
    EXPECT_FALSE(f.view->Enabled(kCmdImport));
}

} // namespace

namespace {

// The price offers' import runs the file and parameters pages of the offers'
// scenarios and leaves the estimate alone.
TEST(PriceOffersImport, TheButtonRunsTheFileAndParametersPages)
{
    CImportFixture f;
    CPriceOffersDlg dialog(f.view->doc.get(), nullptr, 0);
    dialog.show();
    // What the dialog itself keeps in the document is written by now.
    const std::string before = f.view->Saved();
    QAction *import = dialog.GetToolbarAction(kCmdImportOffers);
    ASSERT_TRUE(import);
    EXPECT_TRUE(import->isEnabled());
    const QString file = WriteWorks(f.folder);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetVelm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(sheet);
        shown = true;
        // The offers' wizard has only the file and parameters pages, and its parameters page
        // offers a single scenario.
        EXPECT_EQ(sheet->GetPageCount(), 2);
        qobject_cast<CImportPage1Dlg *>(sheet->GetPage(0))->SetPath(file);
        Click(sheet, kIdWizNext);
        auto *scenarios = FindControl<QComboBox>(sheet->GetPage(1), kIdcImportScenario);
        ASSERT_TRUE(scenarios);
        ASSERT_EQ(scenarios->count(), 1);
        EXPECT_EQ(scenarios->itemText(0), QStringLiteral("Cenu piedāvājumi"));
        SaveScreenshot(sheet, QStringLiteral("PriceOffersImport"));
        // Rejecting cancels the import, so the saved document must match the one taken before the
        // action was triggered.
        sheet->reject();
    });
    import->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.view->Saved(), before);
}

} // namespace
