#include "PricesFixture.h"
#include "catalog/DropRules.h"
#include "catalog/PriceEditing.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "core/ClassifierCache.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/gui/ComboHelpers.h"
#include "platform/MessageBox.h"
#include "shell/controls/ListCtrlEx.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QTreeWidgetItem *FindById(QTreeWidget *tree, qint64 id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kTreeItemDataRole).toLongLong() == id && (*it)->data(0, kTreeImageRole).toInt() != 0)
            return *it;
    return nullptr;
}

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
    void Load(int netUserMode = -1)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, kPricesSettingsXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        g_ClassifierCache.Reload(CClassifierCache::ReloadTypes | CClassifierCache::ReloadResources);
    }
    void TearDown() override
    {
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
        messages.Answer(IDYES);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesSort));
        EXPECT_EQ(ChildTexts(FindById(tree, 220)), QStringList({QStringLiteral("A"), QStringLiteral("b")}));

        // A new section goes after the last section of its level.
        ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSection));
        const QTreeWidgetItem *section = tree->currentItem();
        EXPECT_EQ(section->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(section)), 1);

        // Two price rows on the sorted resource; the second row moves up.
        ASSERT_TRUE(tree->SelectItem(FindById(tree, resource)));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_EQ(dialog.GetList()->GetItemCount(), 2);
        const std::vector<int> rows = PriceRowIds(m_env->Main(), resource);
        ASSERT_EQ(rows.size(), 2u);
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
    EXPECT_FALSE(dialog.OnCommand(kCmdPricesMoveUp)) << "the first section";
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 230)));
    EXPECT_FALSE(dialog.OnCommand(kCmdPricesMoveUp)) << "past the last section";
    ASSERT_TRUE(tree->SelectItem(FindById(tree, 210)));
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

INSTANTIATE_TEST_SUITE_P(Backend, PricesDlgEditingTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
