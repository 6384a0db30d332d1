/*
 * Drives the three-page export wizard (program, printout and file), which CExportSheet builds for
 * a given print kind, and checks what each page offers and hands back. The printout page's
 * scenario and profile ids are read after Next has left that page. The file page builds its
 * suggestion from the folder of the last path remembered under export_to_file_1, and Finish writes
 * the completed path back there.
 */
#include "core/DocumentKind.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ExportPages.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "print/ReportInParam.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct CExportSheet
{
    // Pages are added in the order program, printout, file, which is the order the tests step
    // through with Next.
    explicit CExportSheet(int printKind) : sheet(kIdsProgramTitle)
    {
        sheet.SetWizardMode();
        program = new CExportPage1Dlg;
        printout = new CExportPage2Dlg(printKind);
        file = new CExportPage3Dlg;
        sheet.AddPage(program);
        sheet.AddPage(printout);
        sheet.AddPage(file);
        sheet.show();
    }
    void Click(int button) { QTest::mouseClick(sheet.GetButton(button), Qt::LeftButton); }

    CPropertySheetVelm sheet;
    CExportPage1Dlg *program;
    CExportPage2Dlg *printout;
    CExportPage3Dlg *file;
};

TEST(ExportWizard, OneProgramAndAFileInTheLastFolderWithItsExtension)
{
    const QString folder = MakeTestDir(QStringLiteral("export-pages"));
    WriteProfileString(QLatin1String(kLocalSettings), QStringLiteral("export_to_file_1"),
                       folder + QStringLiteral("/offer.xls"));
    CExportSheet wizard(pkProcurementOrder);
    auto *programs = FindControl<QListWidget>(wizard.program, kIdcExportPrograms);
    ASSERT_EQ(programs->count(), 1);
    EXPECT_EQ(programs->item(0)->text(), QStringLiteral("Microsoft Excel (2000, XP)"));
    // The single listed program has id 1, the id for which ForceExtension adds .xls below.
    EXPECT_EQ(wizard.program->GetProgramId(), 1);
    SaveScreenshot(&wizard.sheet, QStringLiteral("ExportPage1"));
    wizard.Click(kIdWizNext);

    // The procurement order's fixed printouts; none chosen hands back 0/0.
    auto *tree = FindControl<QTreeWidget>(wizard.printout, kIdcExportTree);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Materiālu pasūtījums"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Saīsināts"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Pilns"));
    EXPECT_FALSE(FindControl<QCheckBox>(wizard.printout, kIdcExportEconomy)->isEnabled());
    EXPECT_FALSE(FindControl<QCheckBox>(wizard.printout, kIdcExportFilter)->isVisible());
    SaveScreenshot(&wizard.sheet, QStringLiteral("ExportPage2"));
    wizard.Click(kIdWizNext);
    EXPECT_EQ(wizard.printout->GetScenarioId(), 0);
    EXPECT_EQ(wizard.printout->GetProfileId(), 0);

    auto *path = FindControl<QLineEdit>(wizard.file, kIdcExportPath);
    // The remembered offer.xls gives only the folder, and the suggested name is velm_export.xls.
    EXPECT_EQ(path->text(), folder + QStringLiteral("/velm_export.xls"));
    EXPECT_TRUE(FindControl<QCheckBox>(wizard.file, kIdcExportOpen)->isChecked());
    SaveScreenshot(&wizard.sheet, QStringLiteral("ExportPage3"));
    path->setText(folder + QStringLiteral("/tame.txt"));
    wizard.Click(kIdWizFinish);
    // Finish replaces the typed .txt with the program's .xls and stores the result as the
    // remembered path.
    EXPECT_EQ(wizard.file->GetPath(), folder + QStringLiteral("/tame.xls"));
    EXPECT_EQ(GetProfileString(QLatin1String(kLocalSettings), QStringLiteral("export_to_file_1")),
              folder + QStringLiteral("/tame.xls"));
    // A dot in a folder name is not taken as an extension, and with program 7 a path already
    // ending in .xls is kept as it is.
    EXPECT_EQ(CExportPage3Dlg::ForceExtension(QStringLiteral("/a/b.c/noext"), 1), QStringLiteral("/a/b.c/noext.xls"));
    EXPECT_EQ(CExportPage3Dlg::ForceExtension(QStringLiteral("/a/x.xls"), 7), QStringLiteral("/a/x.xls"));
}

TEST(ExportWizard, AProfileChosenOnThePrintoutPageIsKept)
{
    CExportSheet wizard(pkProcurementOrder);
    wizard.Click(kIdWizNext);
    auto *tree = FindControl<QTreeWidget>(wizard.printout, kIdcExportTree);
    // Selecting the second printout under the root gives the procurement order's scenario id and
    // profile 1.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    wizard.Click(kIdWizNext);
    EXPECT_EQ(wizard.printout->GetScenarioId(), pkProcurementOrder);
    EXPECT_EQ(wizard.printout->GetProfileId(), 1);
}

} // namespace

namespace {

// The estimate's printouts come from the report engine; the layout saved
// in the document is the one offered next time.
TEST(ExportWizard, TheSavedLayoutIsPreselected)
{
    // The sample estimate is made the active document so the printout page lists its printouts.
    ScopedAppState state;
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(dom->load_file(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"));
    state.SetActive(dom);
    int scenario = 0, profile = 0;
    {
        CExportSheet wizard(pkDocument);
        wizard.Click(kIdWizNext);
        auto *tree = FindControl<QTreeWidget>(wizard.printout, kIdcExportTree);
        ASSERT_GT(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        ASSERT_GT(last->childCount(), 0);
        scenario = last->data(0, Qt::UserRole).toInt();
        // The ids come from the last scenario and its last profile, read from the tree items' user
        // data.
        profile = last->child(last->childCount() - 1)->data(0, Qt::UserRole).toInt();
    }
    // The choice is written into the document root, and the second wizard must start with it
    // selected.
    SetPrintLayout(dom->document_element(), pkDocument, scenario, profile, false);
    CExportSheet wizard(pkDocument);
    wizard.Click(kIdWizNext);
    wizard.Click(kIdWizNext);
    EXPECT_EQ(wizard.printout->GetScenarioId(), scenario);
    EXPECT_EQ(wizard.printout->GetProfileId(), profile);
}

} // namespace
