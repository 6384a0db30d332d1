// The print filter's rows and labels; the page setup's defaults.
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "document/EstimateCalc.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PageSetup.h"
#include "shell/printing/PrintFilterDlg.h"
#include "shell/printoptions/PageSetupDefaults.h"
#include "shell/printoptions/PageSetupDlg.h"
#include "shell/printoptions/PageSetupForm.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Opens the bundled sample estimate. The dialog lists its subcontractors with the first row
// current and the per-row control disabled. Ticking every row and accepting yields a selection map
// keyed by each row's id.
TEST(PrintFilterDlg, ListsEverySubcontractorAndLabelsTheTickedOnes)
{
    const QString sample = QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");
    CVelmDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(sample));
    // The calculator is attached to the document and its tree, refreshes subcontractors and
    // calculates before being handed to the document, where the dialog finds it.
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    calc.Attach(&doc, &tree);
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    doc.SetCalculator(&calc);

    CPrintFilterDlg dialog(doc);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Atlasīt datus izdrukām"));
    auto *list = FindControl<QTreeWidget>(&dialog, kIdcPrintFilterList);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Apakšuzņēmējs"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Darbu veids"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_FALSE(FindControl(&dialog, kIdcPrintFilterEach)->isEnabled());
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("PrintFilterDlg"));

    // Every row's label: the name, "{nenosaukts}" for none, the kind in
    // brackets when there is one.
    QMap<quint32, QString> expected;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        item->setCheckState(0, Qt::Checked);
        const QString name = item->text(0);
        EXPECT_FALSE(name.isEmpty());
        const QString kind = item->text(1);
        // The key is the id stored in the row's user role. A name "X" with kind "Y" is expected as
        // "X (Y)", and a row with no kind as the name alone.
        expected.insert(item->data(0, Qt::UserRole).toUInt(), kind.isEmpty() ? name : name + " (" + kind + ")");
    }
    dialog.accept();
    EXPECT_EQ(dialog.m_selection, expected);
    // The document holds a pointer to the local calculator, so it is cleared while both still
    // exist.
    doc.SetCalculator(nullptr);
}

// Margins are given in hundredths of a millimetre. They are rounded to tenths, then stored in
// twips at 1440 per 25.4 mm. 2504 becomes 25.0 mm and 1417 twips. 2505 becomes 25.1 mm and 1423
// twips. 1000 gives 567 and 3000 gives 1701.
TEST(PageSetupDefaults, MarginsRoundToTenthsOfAMillimetreInTwips)
{
    CScriptedMessages messages;
    // The scripted answer Yes is given to the question the save asks.
    messages.Answer(IDYES);
    CDevMode devMode;
    devMode.orientation = 2;
    ASSERT_TRUE(SavePageSetupAsDefaults(QMargins(2504, 2505, 1000, 3000), devMode));
    // Two messages: the question, then the saved confirmation.
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Messages()[1].text, LoadString(kIdsSavedAsDefaults));
    CPageSetup setup;
    setup.Load();
    EXPECT_EQ(setup.left, 1417); // 25.0 mm
    EXPECT_EQ(setup.top, 1423);  // 25.1 mm
    EXPECT_EQ(setup.right, 567);
    EXPECT_EQ(setup.bottom, 1701);
    EXPECT_EQ(setup.orientation, 2);

    // No stores nothing.
    messages.Answer(IDNO);
    // Answering No returns false and leaves the stored margins as they were. Only the question is
    // added, so the count goes from 2 to 3.
    EXPECT_FALSE(SavePageSetupAsDefaults(QMargins(1000, 1000, 1000, 1000), devMode));
    setup.Load();
    EXPECT_EQ(setup.left, 1417);
    EXPECT_EQ(messages.Count(), 3);
}

TEST(PageSetupForm, ShowsTheDialogsValuesAndGivesBackWhatWasChosen)
{
    CPageSetupDlg dialog;
    dialog.m_margins = QMargins(3000, 2000, 1500, 2500);
    // Orientation 2 and paper size 8 are read back below; the third value is not checked.
    dialog.m_printer.devMode = CDevMode{2, 8, 7};
    CPageSetupForm form(dialog);
    EXPECT_EQ(form.objectName(), QStringLiteral("1546"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Lapas uzstādījumi"));
    // Orientation 2 shows as the landscape button being checked.
    EXPECT_TRUE(FindControl<QRadioButton>(&form, kIdcPageSetupLandscape)->isChecked());
    EXPECT_EQ(FindControl<QRadioButton>(&form, kIdcPageSetupPortrait)->text(), QStringLiteral("P&ortreta druka"));
    EXPECT_EQ(FindControl<QPushButton>(&form, kIdcPageSetupDefaults)->text(),
              QStringLiteral("Uzstādīt kā &noklusētos"));
    EXPECT_EQ(FindControl<QComboBox>(&form, kIdcPageSetupPaper)->currentData().toInt(), 8);
    // 3000 hundredths show as 30.0 mm and 2500 as 25.0 mm.
    EXPECT_DOUBLE_EQ(FindControl<QDoubleSpinBox>(&form, kIdcPageSetupLeft)->value(), 30.0);
    EXPECT_DOUBLE_EQ(FindControl<QDoubleSpinBox>(&form, kIdcPageSetupBottom)->value(), 25.0);
    form.show();
    SaveScreenshot(&form, QStringLiteral("PageSetupForm"));

    // 25.05 mm round to 25.1 mm when stored as defaults, but reach the dialog as 2505 on accept.
    FindControl<QDoubleSpinBox>(&form, kIdcPageSetupLeft)->setValue(25.05);
    FindControl<QRadioButton>(&form, kIdcPageSetupPortrait)->setChecked(true);
    auto *paper = FindControl<QComboBox>(&form, kIdcPageSetupPaper);
    // Selects the paper entry whose item data is 9.
    paper->setCurrentIndex(paper->findData(9));

    // The defaults button stores what is shown, rounded.
    CScriptedMessages messages;
    messages.Answer(IDYES);
    FindControl<QPushButton>(&form, kIdcPageSetupDefaults)->click();
    CPageSetup defaults;
    defaults.Load();
    // The defaults button stores what the form currently shows. Portrait is orientation 1.
    EXPECT_EQ(defaults.left, 1423); // 25.1 mm
    EXPECT_EQ(defaults.orientation, 1);
    EXPECT_EQ(defaults.paperSize, 9);

    form.accept();
    // Accepting copies the form's values back into the dialog's margins and device mode.
    EXPECT_EQ(dialog.m_margins, QMargins(2505, 2000, 1500, 2500));
    EXPECT_EQ(dialog.m_printer.devMode.orientation, 1);
    EXPECT_EQ(dialog.m_printer.devMode.paperSize, 9);
}
