/*
 * Tests editing in CPricesDlg against kPricesSettingsXml on each catalog backend. Load creates the
 * environment for the test parameter, sets the network user mode, loads the catalog and reloads
 * the global classifier cache. TearDown clears that cache before dropping the environment. Prompts
 * are answered either by CScriptedMessages answers queued before a command, or by the static
 * dialog runner and group-recalc factory. Tests set these static hooks and reset them to empty at
 * the end, so they do not reach other tests.
 */
#include "PricesFixture.h"
#include "PricesSequence.h"
#include "catalog/DropRules.h"
#include "catalog/PriceEditing.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/ProfessionsDlg.h"
#include "core/ClassifierCache.h"
#include "core/CopyPasteBlock.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "shell/controls/ChoiceRadioDlg.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/PasteSpecialDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An item matches only when its data role holds the id and its image role is non-zero; items with
// the id but image 0 are skipped.
QTreeWidgetItem *FindById(QTreeWidget *tree, qint64 id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kTreeItemDataRole).toLongLong() == id && (*it)->data(0, kTreeImageRole).toInt() != 0)
            return *it;
    return nullptr;
}

// Returns the column-0 texts of the direct children, in tree order.
QStringList ChildTexts(QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

class PricesDlgEditingTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // The default mode is -1; the read-only test also passes 1, where nothing gets stored.
    void Load(int netUserMode = -1)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, kPricesSettingsXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        // The cache is reloaded after the catalog loads so its types and resources match the
        // loaded data.
        g_ClassifierCache.Reload(CClassifierCache::ReloadTypes | CClassifierCache::ReloadResources);
    }
    void TearDown() override
    {
        // The cache is cleared before the environment goes, so no later test sees this catalog's
        // entries.
        g_ClassifierCache.Clear(CClassifierCache::ReloadTypes | CClassifierCache::ReloadResources);
        m_env.reset();
    }
    std::unique_ptr<CCatalogTestEnv> m_env;
};

TEST_P(PricesDlgEditingTest, RecordsAndPriceRowsSurviveReopening)
{
    Load();
    if (IsSkipped())
        return;
    CScriptedMessages messages;
    int resource = 0;
    {
        CPricesDlg dialog(0, 64, 0);
        CPricesTreeCtrl *tree = dialog.GetTree();
        ASSERT_TRUE(tree->SelectItem(FindById(tree, 220)));
        // Two resources below the empty section, renamed, then sorted.
        for (const char *name : {"b", "A"}) {
            ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSubCostUnit));
            const int id = int(tree->currentItem()->data(0, kTreeItemDataRole).toLongLong());
            ASSERT_TRUE(RenamePriceRecord(m_env->Main(), false, id, QString::fromUtf8(name)));
            tree->currentItem()->setText(0, QString::fromUtf8(name));
            resource = name[0] == 'A' ? id : resource;
            ASSERT_TRUE(tree->SelectItem(FindById(tree, 220)));
        }
        EXPECT_EQ(ChildTexts(FindById(tree, 220)), QStringList({QStringLiteral("b"), QStringLiteral("A")}));
        ASSERT_TRUE(tree->SelectItem(FindById(tree, resource)));
        // Sorting asks for confirmation, so the Yes answer is queued before the command. The sort
        // turns "b, A" into "A, b".
        messages.Answer(IDYES);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesSort));
        EXPECT_EQ(ChildTexts(FindById(tree, 220)), QStringList({QStringLiteral("A"), QStringLiteral("b")}));

        // A new section goes after the last section of its level.
        ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSection));
        const QTreeWidgetItem *section = tree->currentItem();
        // The new section lands at index 1 of its parent, after 210; the reopened tree confirms
        // this position.
        EXPECT_EQ(section->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(section)), 1);

        // Two price rows on the sorted resource; the second row moves up.
        ASSERT_TRUE(tree->SelectItem(FindById(tree, resource)));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_EQ(dialog.GetList()->GetItemCount(), 2);
        const std::vector<int> rows = PriceRowIds(m_env->Main(), resource);
        ASSERT_EQ(rows.size(), 2u);
        // Row 0 gets 7.5 and row 1 gets group 3. After refreshing, moving row 1 up puts "III" in
        // row 0 and 7.50 in row 1.
        ASSERT_TRUE(StorePriceCell(m_env->Main(), rows[0], QStringLiteral("7,5"), {}));
        ASSERT_TRUE(StorePriceGroup(m_env->Main(), resource, rows[1], 3));
        dialog.RefreshDetails();
        ListCtrlSelectItem(dialog.GetList(), 1, true);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesRowUp));
        EXPECT_EQ(dialog.GetList()->GetItemText(0, 1), QStringLiteral("III"));
        EXPECT_EQ(dialog.GetList()->GetItemText(1, 0), FormatFixed(7.5, 2));
        dialog.OnClose();
    }
    CPricesDlg reopened(0, 64, 0);
    CPricesTreeCtrl *tree = reopened.GetTree();
    ASSERT_NE(FindById(tree, 220), nullptr);
    // 220 is expanded so its children exist before their texts are read.
    FindById(tree, 220)->setExpanded(true);
    EXPECT_EQ(ChildTexts(FindById(tree, 220)), QStringList({QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(ChildTexts(FindById(tree, 200)).mid(0, 3),
              QStringList({QStringLiteral("Betoni"), QStringLiteral("nenosaukts"), QStringLiteral("K-7 Koki")}));
    ASSERT_TRUE(tree->SelectItem(FindById(tree, resource)));
    ASSERT_EQ(reopened.GetList()->GetItemCount(), 2);
    EXPECT_EQ(reopened.GetList()->GetItemText(0, 1), QStringLiteral("III"));
    EXPECT_EQ(reopened.GetList()->GetItemText(1, 0), FormatFixed(7.5, 2));

    // Deleting asks first; No keeps the record.
    messages.Answer(IDNO);
    EXPECT_FALSE(reopened.OnCommand(kCmdPricesDeleteItem));
    ASSERT_NE(FindById(tree, resource), nullptr);
    messages.Answer(IDYES);
    ASSERT_TRUE(reopened.OnCommand(kCmdPricesDeleteItem));
    EXPECT_EQ(FindById(tree, resource), nullptr);
    EXPECT_EQ(ChildTexts(FindById(tree, 220)), QStringList({QStringLiteral("b")}));
    EXPECT_EQ(messages.LastText(), QStringLiteral("Vai tiešām vēlaties dzēst iezīmēto izmaksu ierakstu?"));
}

TEST_P(PricesDlgEditingTest, MovesKeepTheClasses)
{
    Load();
    if (IsSkipped())
        return;
    CPricesDlg dialog(0, 64, 0);
    CPricesTreeCtrl *tree = dialog.GetTree();
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
    // 210 is the first section and cannot move up. 230 is the first resource and cannot move above
    // the last section.
    EXPECT_FALSE(dialog.OnCommand(kCmdPricesMoveUp)) << "the first section";
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 230)));
    EXPECT_FALSE(dialog.OnCommand(kCmdPricesMoveUp)) << "past the last section";
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
    // Moving 210 down swaps it with 220, the selection follows 210, and the stored orders become
    // 220 = 0 and 210 = 1.
    ASSERT_TRUE(dialog.OnCommand(kCmdPricesMoveDown));
    EXPECT_EQ(ChildTexts(FindById(tree, 200)).mid(0, 2),
              QStringList({QStringLiteral("K-7 Koki"), QStringLiteral("Betoni")}));
    EXPECT_EQ(tree->currentItem(), FindById(tree, 210));
    CCatalogCursor cursor(m_env->Main());
    QString order;
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 220) && cursor.GetField("order", order));
    EXPECT_EQ(LeadingInt(order), 0);
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 210) && cursor.GetField("order", order));
    EXPECT_EQ(LeadingInt(order), 1);
}

TEST_P(PricesDlgEditingTest, SaveExchangeRefusesAndReadOnlyStoresNothing)
{
    // Each mode gets a fresh environment from Load, which is reset at the end of the pass. A skip
    // returns from the whole test.
    for (int mode : {-1, 1}) {
        Load(mode);
        if (IsSkipped())
            return;
        CScriptedMessages messages;
        CPricesDlg dialog(0, 32, 0);
        CPricesTreeCtrl *tree = dialog.GetTree();
        FindById(tree, 300)->setExpanded(true);
        ASSERT_TRUE(tree->SelectItem(FindById(tree, 301)));
        ASSERT_EQ(dialog.GetPage(), PricePageSubResource);
        auto *code = dialog.findChild<QLineEdit *>(QStringLiteral("1003"));
        auto *norm = dialog.findChild<QLineEdit *>(QStringLiteral("1328"));
        ASSERT_TRUE(code && norm);
        code->setText(QStringLiteral("D-9"));
        norm->setText(QStringLiteral("x"));
        // A norm that is not a number makes SaveExchange fail and show the number prompt; "2,5"
        // passes. In mode 1, save still returns true, but the norm keeps its loaded 2 and no code
        // is written.
        EXPECT_FALSE(dialog.SaveExchange()) << mode;
        EXPECT_EQ(messages.LastText(), QStringLiteral("Ievadiet skaitli.")) << mode;
        norm->setText(QStringLiteral("2,5"));
        EXPECT_TRUE(dialog.SaveExchange()) << mode;
        CCatalogCursor cursor(m_env->Main());
        QString stored;
        ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 301) && cursor.GetField("clx_norm", stored));
        EXPECT_DOUBLE_EQ(ParseNumber(stored), mode == 1 ? 2 : 2.5) << mode;
        stored.clear();
        cursor.GetField("code", stored);
        EXPECT_EQ(stored, mode == 1 ? QString() : QStringLiteral("D-9")) << mode;
        // Read-only users add nothing either.
        EXPECT_EQ(dialog.OnCommand(kCmdPricesNewCostUnit), mode != 1) << mode;
        m_env.reset();
    }
}

// Ends an in-place editor with the key, after giving it the text (a list
// editor chooses the entry of the value instead).
void EndEditor(QWidget *editor, const QString &text, int value = -1, Qt::Key key = Qt::Key_Return)
{
    ASSERT_NE(editor, nullptr);
    if (auto *list = qobject_cast<CInPlaceList *>(editor))
        list->setCurrentIndex(list->findData(value));
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
    QTest::keyClick(editor, key);
}

// Returns "-" when the price record or field is missing, as Row does in the update dialog test.
QString PriceField(CDataSource *source, int id, const char *name)
{
    CCatalogCursor cursor(source);
    QString value;
    if (!cursor.Query(CatalogPrices, QueryById, id) || cursor.IsEof() || !cursor.GetField(name, value))
        return QStringLiteral("-");
    return value;
}

TEST_P(PricesDlgEditingTest, CellEditing)
{
    Load();
    if (IsSkipped())
        return;
    CScriptedMessages messages;
    CPricesDlg dialog(0, 64, 0);
    CPricesTreeCtrl *tree = dialog.GetTree();
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 211)));
    CListCtrlEx *list = dialog.GetList();
    // Resource 211 has four price rows, which the assertions below read as records 2111 to 2114 in
    // list order.
    ASSERT_EQ(list->GetItemCount(), 4);
    const int price = dialog.ColumnOfId(PriceColumnAmount);
    const int group = dialog.ColumnOfId(PriceColumnGroup);
    const int date = dialog.ColumnOfId(PriceColumnDate);

    // The date column opens no editor.
    EXPECT_FALSE(dialog.BeginCellEdit(0, date, kEditStartF2));
    ASSERT_TRUE(dialog.BeginCellEdit(0, price, kEditStartF2));
    ASSERT_NE(qobject_cast<CInPlaceEdit *>(dialog.GetCellEditor()), nullptr);
    // "7,5" stores 7.5 in 2111. The row shows 7.50 and today's date, and Enter moves the edit
    // cursor to the next column in visual order.
    EndEditor(dialog.GetCellEditor(), QStringLiteral("7,5"));
    EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 2111, "amount")), 7.5);
    EXPECT_EQ(list->GetItemText(0, price), FormatFixed(7.5, 2));
    EXPECT_EQ(list->GetItemText(0, date), FormatDate(QDateTime::currentDateTime(), dsDayMonthYear0));
    EXPECT_EQ(list->GetEditCursor(), list->IndexToOrder(price) + 1) << "Enter moves on";

    // A text that is no number keeps the price and says so.
    ASSERT_TRUE(dialog.BeginCellEdit(0, price, kEditStartF2));
    EndEditor(dialog.GetCellEditor(), QStringLiteral("x"));
    EXPECT_EQ(messages.LastText(), QStringLiteral("Ievadiet skaitli."));
    EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 2111, "amount")), 7.5);
    EXPECT_EQ(list->GetItemText(0, price), FormatFixed(7.5, 2));
    // Escape stores nothing.
    ASSERT_TRUE(dialog.BeginCellEdit(0, price, kEditStartF2));
    EndEditor(dialog.GetCellEditor(), QStringLiteral("1"), -1, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 2111, "amount")), 7.5);

    // The group list offers the blank group and I to X, the row's chosen.
    ASSERT_TRUE(dialog.BeginCellEdit(1, group, kEditStartF2));
    auto *groups = qobject_cast<CInPlaceList *>(dialog.GetCellEditor());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->count(), 11);
    EXPECT_EQ(groups->currentData().toInt(), 3);
    EndEditor(groups, QString(), 3, Qt::Key_Escape);
    // Group III moves from the second row to the third; its cell empties.
    ASSERT_TRUE(dialog.BeginCellEdit(2, group, kEditStartF2));
    // A group can belong to only one row of a resource. Choosing III for row 2 clears it from row
    // 1, whose stored price_group becomes -1.
    EndEditor(dialog.GetCellEditor(), QString(), 3);
    EXPECT_EQ(list->GetItemText(2, group), QStringLiteral("III"));
    EXPECT_EQ(list->GetItemText(1, group), QString());
    EXPECT_EQ(LeadingInt(PriceField(m_env->Main(), 2112, "price_group")), -1);
    EXPECT_EQ(LeadingInt(PriceField(m_env->Main(), 2113, "price_group")), 3);

    // The source column.
    const int source = dialog.ColumnOfId(PriceColumnSource);
    ASSERT_TRUE(dialog.BeginCellEdit(3, source, kEditStartF2));
    // Tab commits the source text, and a typed source sets auto_value to 0.
    EndEditor(dialog.GetCellEditor(), QStringLiteral("Katalogs"), -1, Qt::Key_Tab);
    EXPECT_EQ(PriceField(m_env->Main(), 2114, "source"), QStringLiteral("Katalogs"));
    EXPECT_EQ(LeadingInt(PriceField(m_env->Main(), 2114, "auto_value")), 0);

    // A labour resource of a complex section: the hour price follows.
    CPricesDlg labour(0, 32, 0);
    FindById(labour.GetTree(), 300)->setExpanded(true);
    ASSERT_TRUE(labour.GetTree()->SelectItem(FindById(labour.GetTree(), 301)));
    ASSERT_EQ(labour.GetPage(), PricePageSubResource);
    ASSERT_TRUE(labour.BeginCellEdit(0, labour.ColumnOfId(PriceColumnAmount), kEditStartF2));
    // The hour price is the unit price divided by the norm: 7.5 / 2 hours = 3.75, shown in the
    // list and stored as amount_unit.
    EndEditor(labour.GetCellEditor(), QStringLiteral("7.5"));
    EXPECT_EQ(labour.GetList()->GetItemText(0, labour.ColumnOfId(PriceColumnAmountUnit)), FormatFixed(3.75, 2));
    EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 3011, "amount_unit")), 3.75);
    // A new row takes the profession's rate 1.5 an hour: 3 a unit at 2 hours.
    ASSERT_TRUE(labour.OnCommand(kCmdPricesNewRow));
    ASSERT_EQ(labour.GetList()->GetItemCount(), 2);
    EXPECT_EQ(labour.GetList()->GetItemText(1, labour.ColumnOfId(PriceColumnAmount)), FormatFixed(3, 2));
    EXPECT_EQ(labour.GetList()->GetItemText(1, labour.ColumnOfId(PriceColumnAmountUnit)), FormatFixed(1.5, 2));
}

TEST_P(PricesDlgEditingTest, NormFieldsFollowEachOtherAndRecalculate)
{
    Load();
    if (IsSkipped())
        return;
    int asked = 0;
    unsigned textId = 0;
    int answer = 0;
    // The runner counts CChoiceRadioDlg prompts, records which question was asked, checks that
    // option 0 starts selected, and answers with answer, which is captured by reference so later
    // steps can change it.
    CPricesDlg::SetDialogRunner([&](QDialog &dialog) {
        auto *choice = qobject_cast<CChoiceRadioDlg *>(&dialog);
        if (!choice)
            return int(QDialog::Rejected);
        ++asked;
        textId = choice->GetTextId();
        EXPECT_EQ(choice->GetSelected(), 0) << "the first option preselected";
        choice->SetSelected(answer);
        return int(QDialog::Accepted);
    });
    {
        CPricesDlg dialog(0, 32, 0);
        FindById(dialog.GetTree(), 300)->setExpanded(true);
        ASSERT_TRUE(dialog.GetTree()->SelectItem(FindById(dialog.GetTree(), 301)));
        auto *norm = dialog.findChild<QLineEdit *>(QStringLiteral("1328"));
        auto *normUnit = dialog.findChild<QLineEdit *>(QStringLiteral("1329"));
        ASSERT_TRUE(norm && normUnit);
        // Per day: 4 hours a unit make 2 units a day; the prices follow the
        // new norm from the unit price.
        norm->setText(QStringLiteral("4"));
        dialog.OnNormKillFocus();
        // At 4 hours a unit, an 8-hour day gives 2 units. With option 0 the unit price stays, and
        // the hour price becomes unit price / 4 = 2.75.
        EXPECT_EQ(normUnit->text(), FormatNumber(2, 10));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(textId, kIdsRecalcPricesLabour);
        EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 3011, "amount_unit")), 2.75);
        const int hour = dialog.ColumnOfId(PriceColumnAmountUnit);
        EXPECT_EQ(dialog.GetList()->GetItemText(0, hour), FormatFixed(2.75, 2));
        // Leaving the unchanged norm asks nothing.
        dialog.OnNormKillFocus();
        EXPECT_EQ(asked, 1);
        // 3 units a day are 2.6667 hours a unit; the norm unit asks nothing
        // for labour.
        normUnit->setText(QStringLiteral("3"));
        dialog.OnNormUnitKillFocus();
        // 8 / 3 hours a unit is 2.6667. Changing the norm unit does not prompt for labour, so
        // asked stays 1.
        EXPECT_EQ(norm->text(), FormatNumber(2.6667, 10));
        EXPECT_EQ(asked, 1);
        // From the hour price: 2.75 x 2.
        answer = 1;
        norm->setText(QStringLiteral("2"));
        dialog.OnNormKillFocus();
        EXPECT_EQ(asked, 2);
        // Option 1 keeps the hour price: 2.75 × 2 hours = 5.5 a unit. This same step also moves
        // the norm unit to 8 / 2 = 4.
        EXPECT_DOUBLE_EQ(ParseNumber(PriceField(m_env->Main(), 3011, "amount")), 5.5);
        // Without the per-day check the norm unit stays.
        dialog.findChild<QCheckBox *>(QStringLiteral("1534"))->click();
        norm->setText(QStringLiteral("8"));
        dialog.OnNormKillFocus();
        EXPECT_EQ(normUnit->text(), FormatNumber(4, 10));
        dialog.OnClose();
    }
    // The static runner is cleared so it does not reach later tests.
    CPricesDlg::SetDialogRunner({});
}

TEST_P(PricesDlgEditingTest, RenameThroughTheLabelEditor)
{
    Load();
    if (IsSkipped())
        return;
    CPricesDlg dialog(0, 64, 0);
    CPricesTreeCtrl *tree = dialog.GetTree();
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 230)));
    ASSERT_TRUE(dialog.OnCommand(kCmdPricesRename));
    ASSERT_NE(dialog.GetLabelEdit(), nullptr);
    // The name is trimmed before it is shown and stored.
    dialog.GetLabelEdit()->setText(QStringLiteral("  Smiltis rupjas  "));
    QTest::keyClick(dialog.GetLabelEdit(), Qt::Key_Return);
    EXPECT_EQ(FindById(tree, 230)->text(0), QStringLiteral("Smiltis rupjas"));
    CCatalogCursor cursor(m_env->Main());
    QString name;
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 230) && cursor.GetName(name));
    EXPECT_EQ(name, QStringLiteral("Smiltis rupjas"));

    // Escape keeps the old name.
    ASSERT_TRUE(dialog.BeginRename());
    dialog.GetLabelEdit()->setText(QStringLiteral("Cits"));
    QTest::keyClick(dialog.GetLabelEdit(), Qt::Key_Escape);
    EXPECT_EQ(FindById(tree, 230)->text(0), QStringLiteral("Smiltis rupjas"));

    // A provider's resource opens no editor; its root keeps its name.
    FindById(tree, 250)->setExpanded(true);
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 251)));
    // Provider resource 251 opens no editor, and EndRename on its root 250 is refused, leaving the
    // text unchanged.
    EXPECT_FALSE(dialog.BeginRename());
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 250)));
    EXPECT_FALSE(dialog.EndRename(FindById(tree, 250), QStringLiteral("Cits")));
    EXPECT_EQ(FindById(tree, 250)->text(0), QStringLiteral("Piegādātājs"));

    // A new section opens its name for editing.
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
    ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSection));
    ASSERT_NE(dialog.GetLabelEdit(), nullptr);
    // The new section opens the label editor, prefilled with the default name.
    EXPECT_EQ(dialog.GetLabelEdit()->text(), QStringLiteral("nenosaukts"));
}

TEST_P(PricesDlgEditingTest, PasteSpecialAddsTheCopiedResourcesInOrder)
{
    Load();
    if (IsSkipped())
        return;
    const QString items =
        QStringLiteral("<item type=\"0\" name=\"Darbs\">"
                       "<subitem type=\"64\" name=\"Pirmais\" unit=\"m3\" count=\"2\" price=\"3.5\" price_group=\"3\"/>"
                       "<subitem type=\"32\" name=\"Strādnieks\" price=\"9\"/>"
                       "<subitem type=\"64\" name=\"Otrais\" count_ex=\"2*2\" price=\"1,25\"/>"
                       "</item>");
    // The clipboard takes ownership of the QMimeData.
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeItemsCopyPasteBlock(1, items));
    QApplication::clipboard()->setMimeData(data);
    bool amounts = true;
    // The runner checks that add-amounts starts off each time, saves a screenshot, and then ticks
    // the box according to amounts, which is captured by reference.
    CPricesDlg::SetDialogRunner([&](QDialog &dialog) {
        auto *ask = qobject_cast<CPasteSpecialDbDlg *>(&dialog);
        EXPECT_NE(ask, nullptr);
        if (!ask)
            return int(QDialog::Rejected);
        EXPECT_FALSE(ask->GetAddAmounts()) << "off each time";
        EXPECT_EQ(ask->windowTitle(), QStringLiteral("Īpašā ielīmēšana..."));
        // A picture for the eye in the build tree's screenshots folder.
        const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(shots);
        ask->adjustSize();
        ask->grab().save(shots + QStringLiteral("/paste-special-db.png"));
        ask->GetAddAmountsCheck()->setChecked(amounts);
        return int(QDialog::Accepted);
    });
    CPricesDlg dialog(0, 64, 0);
    CPricesTreeCtrl *tree = dialog.GetTree();
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 230)));
    ASSERT_TRUE(dialog.OnCommand(kCmdPricesPasteSpecial));
    QStringList texts = ChildTexts(FindById(tree, 200));
    // Both kind-64 subitems are added after the selected Smiltis S-1, in clipboard order, and the
    // kind-32 subitem is not. The selection ends on the last one added.
    EXPECT_EQ(texts.mid(2),
              QStringList({QStringLiteral("Smiltis S-1"), QStringLiteral("Pirmais"), QStringLiteral("Otrais")}));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Otrais"));
    ASSERT_EQ(dialog.GetList()->GetItemCount(), 1);
    EXPECT_EQ(dialog.GetList()->GetItemText(0, 0), FormatFixed(1.25, 2));
    const int second = int(tree->currentItem()->data(0, kTreeItemDataRole).toLongLong());
    const int first = int(FindById(tree, 200)->child(3)->data(0, kTreeItemDataRole).toLongLong());
    const std::vector<int> rows = PriceRowIds(m_env->Main(), first);
    ASSERT_EQ(rows.size(), 1u);
    // Pirmais gets one price row carrying group 3, and Otrais shows its price 1,25 as 1.25. With
    // amounts ticked, Otrais's count_ex is stored as amount_ex "2*2".
    EXPECT_EQ(LeadingInt(PriceField(m_env->Main(), rows[0], "price_group")), 3);
    CCatalogCursor cursor(m_env->Main());
    QString formula;
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, second) && cursor.GetField("amount_ex", formula));
    EXPECT_EQ(formula, QStringLiteral("2*2"));

    // Without the quantities, through Ctrl+Shift+V; a block of another
    // kind pastes nothing.
    amounts = false;
    const QTreeWidgetItem *before = tree->currentItem();
    // Ctrl+Shift+V on the tree runs the same paste. With amounts now false, the new record has no
    // amount_ex.
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(tree->currentItem(), before);
    const int third = int(tree->currentItem()->data(0, kTreeItemDataRole).toLongLong());
    formula.clear();
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, third));
    cursor.GetField("amount_ex", formula);
    EXPECT_TRUE(formula.isEmpty()) << qPrintable(formula);
    QByteArray other = MakeItemsCopyPasteBlock(1, items);
    // Overwriting the block's first byte gives a block of another kind, so the command returns
    // false and adds no child.
    other[0] = 2;
    data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), other);
    QApplication::clipboard()->setMimeData(data);
    const int count = FindById(tree, 200)->childCount();
    EXPECT_FALSE(dialog.OnCommand(kCmdPricesPasteSpecial));
    EXPECT_EQ(FindById(tree, 200)->childCount(), count);
    CPricesDlg::SetDialogRunner({});
}

TEST_P(PricesDlgEditingTest, TypesButtonAndGroupRecalculation)
{
    Load();
    if (IsSkipped())
        return;
    int added = 0;
    CPricesDlg::SetDialogRunner([&](QDialog &dialog) {
        // The professions dialog opens for kind 32. The runner adds a row there and names it, so
        // the types combo can be checked for the new id.
        if (auto *professions = qobject_cast<CProfessionsDlg *>(&dialog)) {
            EXPECT_EQ(professions->GetKind(), 32);
            EXPECT_TRUE(professions->OnNewRow());
            added = int(professions->GetList()->GetItemData(professions->GetList()->GetFirstSelectedItem()));
            EXPECT_NE(StoreClassifierTypeCell(m_env->Main(), added, 0, QStringLiteral("Apmetēji")), false);
        }
        return int(QDialog::Accepted);
    });
    int recalcRecord = 0;
    // The factory records which record it was asked about and returns a plain QDialog instead of
    // the recalculation dialog.
    CPricesDlg::SetGroupRecalcFactory([&](QWidget *parent, int recordId, int kind, int aux) {
        recalcRecord = recordId;
        EXPECT_EQ(kind, 32);
        EXPECT_EQ(aux, 0);
        return std::make_unique<QDialog>(parent);
    });
    CPricesDlg dialog(0, 32, 0);
    ASSERT_TRUE(dialog.GetTree()->SelectItem(FindById(dialog.GetTree(), 300)));
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("1528"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->currentData().toInt(), 900);
    ASSERT_TRUE(dialog.OnCommand(kCmdPricesMore));
    // Reopening the types after the dialog keeps the earlier choice, 900, and adds the new
    // profession.
    EXPECT_EQ(types->currentData().toInt(), 900) << "the type chosen before";
    EXPECT_NE(types->findData(added), -1) << "the new profession is offered";

    ASSERT_TRUE(dialog.OnCommand(kCmdPricesRecalcGroups));
    EXPECT_EQ(recalcRecord, 300);
    // The command runs when invoked directly but reports itself disabled, because no button
    // triggers it.
    EXPECT_FALSE(dialog.IsCommandEnabled(kCmdPricesRecalcGroups)) << "no button runs it";
    CPricesDlg::SetGroupRecalcFactory({});
    CPricesDlg::SetDialogRunner({});
}

TEST_P(PricesDlgEditingTest, TheMaterialsSequenceSurvivesReopening)
{
    Load();
    if (IsSkipped())
        return;
    // The shared materials sequence runs here against the same freshly loaded catalog.
    RunMaterialsSequence();
}

INSTANTIATE_TEST_SUITE_P(Backend, PricesDlgEditingTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
