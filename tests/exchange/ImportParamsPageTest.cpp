/*
 * Tests the import wizard's parameters page for each scenario type. CParamsWizard builds only the
 * file and parameters pages and moves on to the second. Workbooks from WriteBook give the page
 * real sheet names and 30 columns. The tests check the offered scenarios, sheets, switches and
 * field mapping, the row-range checks made when leaving the page, and how the mapping survives a
 * change of file. They also cover the preset model's save, apply and delete paths and check that
 * every named exchange string id has text in the string table.
 */
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "exchange/gui/ImportPage2Dlg.h"
#include "exchange/gui/ImportPresetsDlg.h"
#include "importengine/SpreadsheetFixtures.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The file and parameters pages of a wizard of one scenario type.
struct CParamsWizard
{
    // The path is set before Next so the parameters page opens on that workbook, and the
    // parameters page is active when the constructor returns.
    explicit CParamsWizard(long type, const QString &file) : sheet(kIdsImportWizard)
    {
        sheet.SetWizardMode();
        first = new CImportPage1Dlg;
        params = new CImportPage2Dlg(type);
        sheet.AddPage(first);
        sheet.AddPage(params);
        first->SetPath(file);
        sheet.show();
        QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
    }
    QComboBox *Combo(int id) const { return FindControl<QComboBox>(params, id); }
    CListCtrlEx *Fields() const { return FindControl<CListCtrlEx>(params, kIdcImportFields); }
    // Finds the row whose item data is the field id, or -1 when no row has it.
    int FieldRow(int fieldId) const
    {
        for (int row = 0; row < Fields()->GetItemCount(); ++row)
            if (Fields()->GetItemData(row) == fieldId)
                return row;
        return -1;
    }
    QStringList Items(int id) const
    {
        QStringList items;
        for (int i = 0; i < Combo(id)->count(); ++i)
            items << Combo(id)->itemText(i);
        return items;
    }

    CPropertySheetVelm sheet;
    CImportPage1Dlg *first;
    CImportPage2Dlg *params;
};

QString WriteBook(const QString &name, const QStringList &sheets)
{
    const QString path = MakeTestDir(name) + QStringLiteral("/book.xlsx");
    std::vector<CFixtureSheet> book;
    for (const QString &sheet : sheets) {
        CFixtureRows rows(1);
        // Each sheet has one row of 30 filled cells, so 30 columns, A to AD, are available.
        rows[0].resize(30, QStringLiteral("x"));
        book.push_back({sheet, rows});
    }
    EXPECT_TRUE(WriteXlsx(path, book));
    return path;
}

TEST(ImportParamsPage, OffersItsTypesScenariosTheSheetsAndTheMapping)
{
    const QString file = WriteBook(QStringLiteral("page"), {QStringLiteral("Zāle"), QStringLiteral("Ārpuse")});
    CParamsWizard wizard(kImportEstimateItems, file);
    ASSERT_EQ(wizard.sheet.GetActiveIndex(), 1);
    ASSERT_TRUE(wizard.params->GetEngine());
    EXPECT_EQ(wizard.Items(kIdcImportScenario), QStringList{QStringLiteral("Tāmes posteņi")});
    // The sheets are not listed in the order given to WriteBook.
    EXPECT_EQ(wizard.Items(kIdcImportSheet), (QStringList{QStringLiteral("Ārpuse"), QStringLiteral("Zāle")}));
    EXPECT_TRUE(FindControl<QCheckBox>(wizard.params, kIdcImportMerge)->isEnabled());
    EXPECT_TRUE(FindControl<QCheckBox>(wizard.params, kIdcImportDivide)->isEnabled());
    // Field id 0 starts without a column, while field 2 starts on column C.
    const int subcontractor = wizard.FieldRow(0);
    ASSERT_GE(subcontractor, 0);
    EXPECT_EQ(wizard.Fields()->GetItemText(subcontractor, 0), QStringLiteral("Apakšuzņēmējs"));
    EXPECT_EQ(wizard.Fields()->GetItemText(subcontractor, 1), QStringLiteral("/Ignorēt/"));
    EXPECT_EQ(wizard.Fields()->GetItemText(wizard.FieldRow(2), 1), QStringLiteral("C"));
    SaveScreenshot(&wizard.sheet, QStringLiteral("ImportParamsPage"));

    // Column 28 shows as AB, and the editor offers it with the sheet's 30 columns.
    ASSERT_TRUE(wizard.params->Model().SetFieldColumn(2, 28));
    wizard.params->UpdateData();
    EXPECT_EQ(CImportParamsModel::ColumnText(28), QStringLiteral("AB"));
    // The number of column choices comes from the chosen sheet's width, which is 30 here.
    EXPECT_EQ(CImportParamsModel::ColumnChoiceCount(file, wizard.Combo(kIdcImportSheet)->currentData().toInt()), 30);

    // Rows out of range keep the page.
    CScriptedMessages messages;
    auto *to = FindControl<QLineEdit>(wizard.params, kIdcImportLinesTo);
    auto *from = FindControl<QLineEdit>(wizard.params, kIdcImportLinesFrom);
    // A start row of 0 and an end row of 30001 are each rejected even when going Back, with one
    // message each. The old text is restored after each check so that the next check and the later
    // Back see valid rows.
    for (auto [edit, text] : {std::pair{from, "0"}, std::pair{to, "30001"}}) {
        const QString was = edit->text();
        edit->setText(QLatin1String(text));
        QTest::mouseClick(wizard.sheet.GetButton(kIdWizBack), Qt::LeftButton);
        EXPECT_EQ(wizard.sheet.GetActiveIndex(), 1) << text;
        edit->setText(was);
    }
    EXPECT_EQ(messages.Count(), 2);

    // Back to another file: the worksheets follow it, the scenario stays.
    QTest::mouseClick(wizard.sheet.GetButton(kIdWizBack), Qt::LeftButton);
    wizard.first->SetPath(WriteBook(QStringLiteral("other"), {QStringLiteral("Cita")}));
    QTest::mouseClick(wizard.sheet.GetButton(kIdWizNext), Qt::LeftButton);
    EXPECT_EQ(wizard.Items(kIdcImportSheet), QStringList{QStringLiteral("Cita")});
    // The mapping to column 28 is kept across the change of file.
    EXPECT_EQ(wizard.params->Model().Fields()[2].column, QStringLiteral("AB"));
}

TEST(ImportParamsPage, PresetsSaveListDeleteAndFallBackToTheDefaults)
{
    CParamsWizard wizard(kImportEstimateItems, WriteBook(QStringLiteral("presets"), {QStringLiteral("Lapa")}));
    CImportParamsModel &model = wizard.params->Model();
    ASSERT_TRUE(model.SetFieldColumn(2, 5));
    FindControl<QLineEdit>(wizard.params, kIdcImportLinesFrom)->setText(QStringLiteral("7"));
    ASSERT_TRUE(wizard.params->UpdateData());
    // Saving with an empty name gives a preset with a nonzero id, listed after the defaults entry.
    const long unnamed = model.SavePreset(QString());
    ASSERT_NE(unnamed, 0);
    QStringList names;
    for (const CImportChoice &preset : model.Presets())
        names << preset.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("<Noklusētais>"), QStringLiteral("nenosaukts")}));

    // Choosing the defaults entry takes back the mapping and the rows.
    ASSERT_TRUE(model.ApplyPreset(0));
    // The defaults are start row 2 and column C for field 2. The saved preset brings back row 7
    // and column 5, shown as E.
    EXPECT_EQ(model.linesFrom, 2);
    EXPECT_EQ(model.Fields()[2].column, QStringLiteral("C"));
    ASSERT_TRUE(model.ApplyPreset(unnamed));
    EXPECT_EQ(model.linesFrom, 7);
    EXPECT_EQ(model.Fields()[2].column, QStringLiteral("E"));

    // Deleting the preset in use: the page falls back to the defaults.
    QComboBox *presets = wizard.Combo(kIdcImportPreset);
    // The combo is refilled with only the saved preset, so that preset is the current one when the
    // presets dialog opens.
    presets->clear();
    presets->addItem(QStringLiteral("nenosaukts"), qlonglong(unnamed));
    presets->setCurrentIndex(0);
    CScriptedMessages messages;
    // The single confirmation asked during the delete is answered yes in advance.
    messages.Answer(IDYES);
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CImportPresetsDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        auto *list = FindControl<CListCtrlEx>(dlg, kIdcPresetsList);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("nenosaukts"));
        SaveScreenshot(dlg, QStringLiteral("ImportPresetsDlg"));
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dlg->OnDelete();
        EXPECT_EQ(list->GetItemCount(), 0);
        dlg->accept();
    });
    QTest::mouseClick(FindControl<QPushButton>(wizard.params, kIdcImportPresetsButton), Qt::LeftButton);
    EXPECT_EQ(messages.Count(), 1);
    // With its preset deleted, the page selects the defaults entry (id 0), and the model is back
    // at start row 2 and column C.
    EXPECT_EQ(presets->currentData().toLongLong(), 0);
    EXPECT_EQ(model.linesFrom, 2);
    EXPECT_EQ(model.Fields()[2].column, QStringLiteral("C"));
}

TEST(ImportParamsPage, OtherTypesHaveNoSwitches)
{
    const QString file = WriteBook(QStringLiteral("types"), {QStringLiteral("Lapa")});
    for (long type : {kImportActualCost, kImportPriceOffers}) {
        CParamsWizard wizard(type, file);
        ASSERT_EQ(wizard.Combo(kIdcImportScenario)->count(), 1) << type;
        EXPECT_FALSE(FindControl<QCheckBox>(wizard.params, kIdcImportMerge)->isEnabled()) << type;
        EXPECT_FALSE(FindControl<QCheckBox>(wizard.params, kIdcImportDivide)->isEnabled()) << type;
        if (type == kImportActualCost)
            EXPECT_EQ(wizard.Fields()->GetItemText(0, 0), QStringLiteral("Resursa nosaukums"));
    }
}

TEST(ExchangeStrings, NamedIdsAreInTheLatvianTable)
{
    // Each named id, and each id from first up to first + count in every range, must load
    // non-empty text.
    for (unsigned id : kExchangeNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kExchangeNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

} // namespace
