/*
 * Drives CTreePrices, the price catalogue tree, against each catalogue backend the suite is
 * instantiated with, after loading the shared prices settings into a CCatalogTestEnv. The
 * fixture's Load creates the environment, skips when the backend is unavailable, and only then
 * builds and fills the pane, so every test checks IsSkipped right after calling it. Tests expand
 * items to trigger fills, read expanded flags back from the classifier through a cursor, refresh a
 * kind after adding a price row, and build the context menu inside a real main frame.
 */
#include "PricesFixture.h"
#include "catalog/gui/TreePrices.h"
#include "core/TreeItemKinds.h"
#include "shell/frame/MainFrame.h"

#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class PricePaneTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // The user mode is handed to the environment before the catalogue is loaded. GTEST_SKIP here
    // only returns from this helper, which is why callers test IsSkipped themselves.
    void Load(int netUserMode = -1)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, kPricesSettingsXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        // The pane is created only after the data is loaded, so FillRoots sees the loaded
        // classifier.
        m_pane = std::make_unique<CTreePrices>();
        m_pane->resize(300, 400);
        m_pane->FillRoots();
    }
    // The pane is released before the environment it reads from. The resets make this safe to call
    // more than once, which the collapse test relies on between modes.
    void TearDown() override
    {
        m_pane.reset();
        m_env.reset();
    }
    // Returns the column 0 texts of the direct children only, in tree order.
    static QStringList Texts(QTreeWidgetItem *parent)
    {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }
    // Does a depth-first search below under for the first item whose item data equals id; under
    // itself is not checked. Only children that already exist are searched, so unexpanded branches
    // holding a placeholder are not reached.
    QTreeWidgetItem *Find(QTreeWidgetItem *under, qint64 id) const
    {
        for (int i = 0; i < under->childCount(); ++i) {
            QTreeWidgetItem *child = under->child(i);
            if (m_pane->GetItemData(child) == id)
                return child;
            if (QTreeWidgetItem *found = Find(child, id))
                return found;
        }
        return nullptr;
    }
    // Reads the stored item_expanded field of classifier record id straight from the main source.
    // It returns "-" when the query fails, no row exists or the field is absent, and otherwise
    // returns the leading integer of the value as text, e.g. "1" or "0".
    QString Expanded(int id)
    {
        CCatalogCursor cursor(m_env->Main());
        QString value;
        if (!cursor.Query(CatalogClassifier, QueryById, id) || cursor.IsEof() ||
            !cursor.GetField("item_expanded", value))
            return QStringLiteral("-");
        return QString::number(LeadingInt(value));
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
    std::unique_ptr<CTreePrices> m_pane;
};

TEST_P(PricePaneTest, RootsThenLevelsWithPriceRows)
{
    // Comma separators make the price rows below print as "85,00"; the locale is reset at the end
    // of the test.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    Load();
    if (IsSkipped())
        return;
    CTreePrices &pane = *m_pane;
    QStringList roots;
    for (int i = 0; i < pane.topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = pane.topLevelItem(i);
        // Each root is recorded as its text, a slash and its item data in hex. The second root of
        // every pair carries the first one's value plus 0x10000, e.g. 0x40 and 0x10040.
        roots << root->text(0) + QLatin1Char('/') + QString::number(pane.GetItemData(root), 16);
        EXPECT_FALSE(root->isExpanded());
        // An unexpanded root holds exactly one child with data 0, which expansion replaces with
        // the real rows.
        ASSERT_EQ(root->childCount(), 1);
        EXPECT_EQ(pane.GetItemData(root->child(0)), 0) << "a placeholder";
    }
    EXPECT_EQ(roots, (QStringList{"Darba algas/20", "Palīgdarbu algas/10020", "Materiāli/40", "Palīgmateriāli/10040",
                                  "Mehanizācija/80", "Instrumentu amortizācija/10080", "Citi/100", "Citi/10100"}));
    // The bool picks the second root of a pair: 64 with true is the fourth root, with data
    // 0x10040. A kind with no root gives null.
    EXPECT_EQ(pane.GetKindRoot(64, true), pane.topLevelItem(3));
    EXPECT_EQ(pane.GetKindRoot(16, false), nullptr);

    QTreeWidgetItem *materials = pane.GetKindRoot(64, false);
    materials->setExpanded(true);
    EXPECT_EQ(Texts(materials), (QStringList{"Materiāli [MAT]", "Piegādātājs"}));
    QTreeWidgetItem *section = materials->child(0);
    // The section opens because its stored flag is set, and its content is filled at once, down to
    // the resources.
    EXPECT_TRUE(section->isExpanded()) << "stored expanded";
    EXPECT_EQ(Texts(section), (QStringList{"Betoni [B-1]", "K-7 Koki", "Smiltis S-1 (t)"}))
        << "sections first; a code already in the name is not repeated";
    QTreeWidgetItem *concrete = section->child(0);
    EXPECT_TRUE(concrete->isExpanded()) << "filled recursively";
    ASSERT_EQ(concrete->childCount(), 1);
    QTreeWidgetItem *resource = concrete->child(0);
    EXPECT_EQ(resource->text(0), QStringLiteral("Betons C25 (m3) [M-1]"));
    // The price rows under a resource show amounts in the comma locale, and the second row also
    // carries parts joined by '|'.
    EXPECT_EQ(Texts(resource), (QStringList{"85,00", "12,50|III|S", "7,00", "8,00"}));
    EXPECT_EQ(GetTreeItemKind(pane.IndexOf(resource->child(1))), 103);
    EXPECT_EQ(pane.GetItemData(resource->child(1)), 2112);
    QTreeWidgetItem *provider = materials->child(1);
    EXPECT_EQ(GetTreeItemKind(pane.IndexOf(provider)), 206);
    provider->setExpanded(true);
    ASSERT_EQ(provider->childCount(), 1);
    EXPECT_EQ(GetTreeItemKind(pane.IndexOf(provider->child(0))), 202);
    EXPECT_EQ(GetTreeItemKind(pane.IndexOf(provider->child(0)->child(0))), 203);
    SetNumberLocale(NumberLocale{});
}

TEST_P(PricePaneTest, RefreshKeepsTheSelectedRecordAndShowsTheComment)
{
    Load();
    if (IsSkipped())
        return;
    CTreePrices &pane = *m_pane;
    QLabel info;
    // The label receives the info text of whatever item gets selected.
    pane.SetInfoStatic(&info);
    QTreeWidgetItem *materials = pane.GetKindRoot(64, false);
    materials->setExpanded(true);
    QTreeWidgetItem *resource = Find(materials, 211);
    ASSERT_NE(resource, nullptr);
    pane.SelectItem(resource);
    EXPECT_EQ(info.text(), QStringLiteral("pirmā rinda\notrā rinda"));
    // Record 251 is only found after its parent 250 is expanded and filled.
    Find(materials, 250)->setExpanded(true);
    QTreeWidgetItem *providerResource = Find(materials, 251);
    ASSERT_NE(providerResource, nullptr);
    pane.SelectItem(providerResource);
    EXPECT_EQ(info.text(), QStringLiteral("Piegādātājs")) << "the provider root's text, no comment";
    pane.SelectItem(resource);

    // A new price row comes with the refill; the selection stays on the record.
    CCatalogCursor cursor(m_env->Main());
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 230) && !cursor.IsEof());
    ASSERT_TRUE(cursor.AddNew(CatalogPrices));
    ASSERT_TRUE(cursor.SetField("amount", QStringLiteral("3")));
    ASSERT_TRUE(cursor.Update());
    // RefreshKind refills the root of the kind and returns it, keeping its expanded state and the
    // current record 211. A kind without a root returns null.
    EXPECT_EQ(pane.RefreshKind(64, false), materials);
    EXPECT_TRUE(materials->isExpanded());
    ASSERT_NE(pane.currentItem(), nullptr);
    EXPECT_EQ(pane.GetItemData(pane.currentItem()), 211);
    // The row inserted above appears under resource 230 after the refill.
    EXPECT_EQ(Find(materials, 230)->childCount(), 1);
    EXPECT_EQ(pane.RefreshKind(16, false), nullptr);
}

TEST_P(PricePaneTest, CollapsingStoresTheStateExceptForReadOnlyUsers)
{
    // Mode 2 writes collapse and expand states back to the classifier. Mode 1, the read-only case,
    // writes nothing, so 200 stays "1" and 220 never gets the field ("-").
    for (const int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        Load(mode);
        // A skipped backend ends the whole loop, not just this mode.
        if (IsSkipped())
            return;
        QTreeWidgetItem *materials = m_pane->GetKindRoot(64, false);
        materials->setExpanded(true);
        QTreeWidgetItem *section = Find(materials, 200);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(Expanded(200), "1") << "the fill itself writes nothing";
        section->setExpanded(false);
        EXPECT_FALSE(section->isExpanded());
        EXPECT_EQ(Expanded(200), mode == 1 ? "1" : "0");
        QTreeWidgetItem *wood = Find(materials, 220);
        wood->setExpanded(true);
        EXPECT_TRUE(wood->isExpanded());
        EXPECT_EQ(Expanded(220), mode == 1 ? "-" : "1");
        // TearDown is called by hand so the next mode starts with a new environment and pane. When
        // gtest calls it again at the end, the resets find nothing to release.
        TearDown();
    }
}

TEST_P(PricePaneTest, MenuDeleteOffFindFollowsTheBar)
{
    if (GetParam() != CatalogBackend::Xml)
        GTEST_SKIP() << "the menu does not depend on the source";
    // The pane class registry is global, so the prices entry is pointed at CTreePrices for this
    // frame, and the saved classes are put back at the end.
    const CCatalogPaneClasses saved = CMainFrame::GetCatalogPaneClasses();
    CCatalogPaneClasses classes = saved;
    classes.prices = &CTreePrices::staticMetaObject;
    CMainFrame::SetCatalogPaneClasses(classes);
    m_env = std::make_unique<CCatalogTestEnv>(GetParam());
    ASSERT_TRUE(m_env->Load(SourceLoadMain, kPricesSettingsXml).isEmpty());
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        auto *pane = qobject_cast<CTreePrices *>(frame.GetPricesTree());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->topLevelItemCount(), 8) << "filled when the tab was made";
        // The checked state of the find action must follow the find bar, which is set to each
        // visibility in turn. Deleting stays disabled either way.
        for (const bool visible : {false, true}) {
            if (frame.IsFindBarVisible() != visible)
                frame.ToggleFindBar();
            std::unique_ptr<QMenu> menu(pane->CreateContextMenu());
            QAction *find = menu->findChild<QAction *>(QStringLiteral("command32942"));
            ASSERT_NE(find, nullptr);
            EXPECT_TRUE(find->isEnabled());
            EXPECT_EQ(find->isChecked(), visible);
            EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("command32816"))->isEnabled());
            EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("command32923"))->isEnabled());
        }
        // Running the find command while the bar is shown hides it again.
        EXPECT_TRUE(pane->RunCommand(kCmdPricePaneFind));
        EXPECT_FALSE(frame.IsFindBarVisible());
    }
    CMainFrame::SetCatalogPaneClasses(saved);
}

// Creates one instantiation per backend in VELM_CATALOG_BACKENDS, each named by BackendParamName.
INSTANTIATE_TEST_SUITE_P(Backend, PricePaneTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
