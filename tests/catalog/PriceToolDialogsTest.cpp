/*
 * Exercises three price tool dialogs through their controls, with message boxes answered by
 * CScriptedMessages. These are the price group recalculation over a catalogue branch, the price
 * group change of an estimate's records, and the price profiles dialog. Controls are found by
 * numeric ids and buttons are pressed with QTest. Each test checks both the messages shown and
 * what was written to the catalogue or the estimate DOM. The fixture loads kCatalogueXml into an
 * XML catalogue before each test, while the profiles test builds only its own document.
 */
#include "CatalogTestEnv.h"
#include "catalog/gui/PriceGroupRecalcDlg.h"
#include "catalog/gui/PriceGroupsDlg.h"
#include "catalog/gui/PriceProfilesDlg.h"

#include "catalog/PricesDialogRules.h"
#include "common/FindControl.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "catalog/PriceProfiles.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Branch 700 holds record 701, with prices in groups 1 and 2, and record 702, with a group 1 price
// only. A change to group 2 therefore finds a price for one record and not the other.
constexpr const char *kCatalogueXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="700" order="0" type="64" name="Materiāli">
			<subitem id="701" order="0" type="64" name="Betons A"><price id="7011" order="0" amount="10" price_group="1"/><price id="7012" order="1" amount="12.5" price_group="2"/></subitem>
			<subitem id="702" order="1" type="64" name="Betons B"><price id="7021" order="0" amount="4" price_group="1"/></subitem>
		</item>
	</defaults>
</settings>
)";

// Both records point at their catalogue records through id_db_exp, and both start in group 1.
const QByteArray kEstimate = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document/></general>
<item id="1" type="0" order="0" name="Darbs" amount="2">
	<subitem id="10" order="0" type="64" name="Betons A" count="1" price="10" price_group="1" id_db_exp="701"/>
	<subitem id="11" order="1" type="64" name="Betons B" count="1" price="4" price_group="1" id_db_exp="702"/>
</item>
</data_file>)";

QString Cell(CListCtrlEx *list, int row, int column)
{
    return list->GetItemText(row, column);
}

class PriceToolDialogsTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(CatalogBackend::Xml);
        const QString error = m_env->Load(SourceLoadMain, kCatalogueXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void TearDown() override { m_env.reset(); }
    CDataSource *Main() const { return m_env->Main(); }

    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_F(PriceToolDialogsTest, RecalcDialogAsksRunsAndStaysOpen)
{
    // Message boxes raised while this lives are recorded and answered from its script.
    CScriptedMessages messages;
    // The first two arguments match the catalogue branch id 700 and its kind 64.
    CPriceGroupRecalcDlg dialog(700, 64, 0);
    dialog.SetSource(Main());
    ASSERT_TRUE(ShowActive(&dialog));
    auto *result = FindControl<QComboBox>(&dialog, 1185);
    auto *first = FindControl<QComboBox>(&dialog, 1186);
    auto *second = FindControl<QComboBox>(&dialog, 1187);
    auto *operation = FindControl<QComboBox>(&dialog, 1188);
    ASSERT_TRUE(result && first && second && operation);
    EXPECT_EQ(result->count(), 10) << "I to X, the blank left out";
    EXPECT_EQ(result->currentText(), "I");
    EXPECT_EQ(first->count(), 11) << "I to X and Nenoteikta";
    EXPECT_EQ(operation->currentText(), "reiz");
    SaveScreenshot(&dialog, QStringLiteral("PriceGroupRecalcDlg"));

    // An empty or a wrong variable stops before anything runs.
    first->setEditText(QString());
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1001), Qt::LeftButton);
    ASSERT_EQ(messages.Count(), 1);
    // Each failed check shows exactly one message and runs no recalculation.
    EXPECT_EQ(messages.LastText(), LoadString(kIdsValueRequired));
    first->setEditText(QStringLiteral("abc"));
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1001), Qt::LeftButton);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsEnterNumber));

    // II = I x 1,1: the overwrite question, then the real run.
    messages.Clear();
    result->setCurrentIndex(1);
    // The lower-case "i" is accepted and is shown afterwards as "I".
    first->setEditText(QStringLiteral("i"));
    second->setEditText(QStringLiteral("1,1"));
    // The Yes answers the overwrite question, and the completion notice is the second message.
    messages.Answer(IDYES);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1001), Qt::LeftButton);
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Messages()[0].text, LoadString(kIdsRecalcOverwrite));
    EXPECT_EQ(messages.Messages()[1].text, LoadString(kIdsPriceRecalcDone));
    EXPECT_EQ(first->currentText(), "I");
    // The comma in "1,1" is read as the decimal separator, which gives 1.1.
    EXPECT_EQ(dialog.GetParams().second.constant, 1.1);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    CCatalogCursor row(Main());
    QString amount;
    ASSERT_TRUE(row.Query(CatalogPrices, QueryById, 7012) && !row.IsEof() && row.GetField("amount", amount));
    // Price 7012 was the group II price of 12.5 and becomes group I's 10 times 1.1, which is 11.
    EXPECT_EQ(ParseNumber(amount), 11);

    // Answering No writes nothing.
    messages.Clear();
    second->setEditText(QStringLiteral("2"));
    messages.Answer(IDNO);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1001), Qt::LeftButton);
    // Only the overwrite question appears, and 7012 keeps 11 instead of becoming 20.
    EXPECT_EQ(messages.Count(), 1);
    ASSERT_TRUE(row.Query(CatalogPrices, QueryById, 7012) && !row.IsEof() && row.GetField("amount", amount));
    EXPECT_EQ(ParseNumber(amount), 11);
}

TEST_F(PriceToolDialogsTest, GroupChangePreviewThenWriteAsOneUndoStep)
{
    CScriptedMessages messages;
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kEstimate);
    ASSERT_TRUE(doc);
    // The serialised DOM is kept from before any change so it can be compared after the undo.
    const QByteArray before = XmlToUtf8(*doc->GetDom());
    // An undo step is recorded before the dialog opens, and the single undo at the end must bring
    // back exactly the bytes in before.
    doc->RecordUndo(uaDocumentHeader);
    CPriceGroupsDlg dialog(doc.get());
    dialog.SetUndoData(1);
    ASSERT_TRUE(ShowActive(&dialog));
    auto *kind = FindControl<QComboBox>(&dialog, 1268);
    auto *target = FindControl<QComboBox>(&dialog, 1270);
    ASSERT_TRUE(kind && target);
    EXPECT_EQ(kind->currentData().toInt(), 64);
    EXPECT_EQ(kind->count(), 4);
    // Index 1 of the target combo is group II, the group named in the note and the warning below.
    target->setCurrentIndex(1);
    // Button 1002 only builds the preview list; the document is untouched and no message appears.
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1002), Qt::LeftButton);
    CListCtrlEx *list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // Row 0 is record 10 under work 1, showing its old price 10 and the group II price 12.50 from
    // 7012. Row 1 is record 11, whose catalogue record 702 has no group II price.
    EXPECT_EQ(Cell(list, 0, 0), "1. Darbs");
    EXPECT_EQ(Cell(list, 0, 2), "10");
    EXPECT_EQ(Cell(list, 0, 3), "12.50");
    EXPECT_EQ(Cell(list, 1, 4), FillPercentS(LoadString(kIdsPriceGroupNoteMissing), {QStringLiteral("II")}));
    auto *notice = FindControl<QLabel>(&dialog, 1274);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), PriceGroupChangeWarning(kIdsPriceGroupWarning, 1, 0, QStringLiteral("II")));
    SaveScreenshot(&dialog, QStringLiteral("PriceGroupsDlg"));
    EXPECT_EQ(messages.Count(), 0);

    // No to the question leaves the dialog open and the estimate as it was.
    messages.Answer(IDNO);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(XmlAttr(doc->GetItemById(10), "price_group"), "1");

    messages.Answer(IDYES);
    // Yes brings up the question and then the done notice, which makes three messages in all
    // counting the earlier No.
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1), Qt::LeftButton);
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPriceGroupChangeDone));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only record 10 changes. Record 11 stays in group 1 because no group II price was found for
    // it.
    EXPECT_EQ(XmlAttr(doc->GetItemById(10), "price_group"), "2");
    EXPECT_EQ(XmlAttr(doc->GetItemById(10), "price"), "12.5");
    EXPECT_EQ(XmlAttr(doc->GetItemById(11), "price_group"), "1");
    // The whole change is one uaPriceGroups step, so undoing a single step returns the DOM to its
    // bytes from before.
    EXPECT_EQ(doc->GetUndoHistory().GetLastAction(), int(uaPriceGroups));
    ASSERT_TRUE(doc->UndoRedo(true, 1));
    EXPECT_EQ(XmlToUtf8(*doc->GetDom()), before);
}

// A category lacking materials and a work with two records.
const QByteArray kProfileEstimate = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document/></general>
<item id="1" type="1" order="0" name="Kategorija">
	<item id="2" type="0" order="0" name="Darbs" amount="2">
		<subitem id="20" order="0" type="64" name="Bloki" count="4" price="5.5"/>
		<subitem id="21" order="1" type="32" name="Alga" count="3" price="10"/>
	</item>
</item>
</data_file>)";

TEST(PriceProfilesDialog, AddApplyDeleteByControls)
{
    CScriptedMessages messages;
    const std::unique_ptr<CVelmDoc> doc = DocFromXml(kProfileEstimate);
    CDomEstimateTree tree(*doc);
    CEstimateCalc calc(doc.get(), &tree);
    int refreshed = 0;
    CPriceProfilesDlg dialog(*doc, calc);
    // Counts how often the after-apply callback runs.
    dialog.SetAfterApply([&] { ++refreshed; });
    ASSERT_TRUE(ShowActive(&dialog));
    auto *use = FindControl<QCheckBox>(&dialog, 1453);
    auto *add = FindControl<QPushButton>(&dialog, 1452);
    ASSERT_TRUE(use && add);
    EXPECT_FALSE(add->isEnabled()) << "profiles are off";
    // Ticking the checkbox enables adding, but applying stays disabled while the list is empty.
    use->setChecked(true);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(dialog.Command(CPriceProfilesDlg::kCmdApplyProfile)->isEnabled());

    // The first profile is listed with the first choice text and has item data 0, which is its id.
    QTest::mouseClick(add, Qt::LeftButton);
    CListCtrlEx *list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), GetResListTextByValue(kIdsPriceProfileChoices, 0));
    EXPECT_EQ(list->GetItemData(0), 0);
    EXPECT_TRUE(dialog.Command(CPriceProfilesDlg::kCmdApplyProfile)->isEnabled());
    // The name in place: Enter stores it; the date column is not edited.
    ListCtrlSelectItem(list, 0, true);
    // Column 1 holds the name, and the edit request opens a CInPlaceEdit inside the list's
    // viewport.
    emit list->BeginLabelEdit(0, 1, QString(), kEditStartF2);
    auto *editor = list->viewport()->findChild<CInPlaceEdit *>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Līgums"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(XmlAttr(FindPriceProfile(doc->GetDom()->child("data_file"), 0), "name"), "Līgums");
    EXPECT_EQ(list->GetItemText(0, 1), "Līgums");
    QApplication::processEvents();
    // The editor count is taken after the first edit, so the column 3 request can be shown to add
    // none.
    const int editors = int(list->viewport()->findChildren<CInPlaceEdit *>().size());
    emit list->BeginLabelEdit(0, 3, QString(), kEditStartF2);
    EXPECT_EQ(int(list->viewport()->findChildren<CInPlaceEdit *>().size()), editors);
    // Focus goes back to the list and events are processed before the next click.
    dialog.GetList()->setFocus();
    QApplication::processEvents();

    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(list->GetItemCount(), 2);
    SaveScreenshot(&dialog, QStringLiteral("PriceProfilesDlg"));

    // Two rows selected: apply does nothing, not even ask.
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    dialog.Command(CPriceProfilesDlg::kCmdApplyProfile)->trigger();
    EXPECT_EQ(messages.Count(), 0);

    // Record 20 is changed after the profiles were taken, so applying profile 0 must bring 5.5
    // back.
    XmlSetAttr(doc->GetItemById(20), "price", QStringLiteral("99"), true);
    ListCtrlSelectItem(list, 0, true);
    messages.Answer(IDYES);
    dialog.Command(CPriceProfilesDlg::kCmdApplyProfile)->trigger();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsApplyProfileQuestion));
    EXPECT_EQ(XmlAttr(doc->GetItemById(20), "price"), "5.5") << "the old price is back";
    EXPECT_EQ(refreshed, 1);

    messages.Answer(IDYES);
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // One confirmation deletes both selected profiles. This empties the list, disables both
    // commands and removes every price_profile entry.
    dialog.Command(CPriceProfilesDlg::kCmdDeleteProfile)->trigger();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsDeleteSelectedEntries));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(dialog.Command(CPriceProfilesDlg::kCmdDeleteProfile)->isEnabled());
    EXPECT_FALSE(dialog.Command(CPriceProfilesDlg::kCmdApplyProfile)->isEnabled());
    EXPECT_EQ(XmlSelectNodes(*doc->GetDom(), "//price_profile").size(), 0u);

    // Accepting writes the checkbox into the document header as use_price_profiles and the line
    // edit as the title.
    FindControl<QLineEdit>(&dialog, 1327)->setText(QStringLiteral("Līgums"));
    dialog.accept();
    const pugi::xml_node header = XmlSelectNode(*doc->GetDom(), "//general/document");
    EXPECT_EQ(XmlAttr(header, "use_price_profiles"), "1");
    EXPECT_EQ(XmlAttr(header, "current_price_profiles_title"), "Līgums");
}

} // namespace
