/*
 * Drives the norms catalogue pane and the main frame against the program's own catalogue, loaded
 * into a test settings environment. Each case sets the variant before Load, and two also set the
 * Latvian UI language, because the loaded catalogue and the expected item texts depend on them.
 * Each case ends with RemoveAllSources so the global settings carry no sources into the next case.
 * FindText picks a child item by the start of its first-column text.
 */
#include "PricesSequence.h"
#include "SettingsTestEnv.h"
#include "catalog/gui/TreeNormativi.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "shell/frame/MainFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Searches only the direct children, in child order, and returns the first whose column-0 text
// starts with start; null when none does.
QTreeWidgetItem *FindText(QTreeWidgetItem *parent, const QString &start)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).startsWith(start))
            return parent->child(i);
    return nullptr;
}

// The program's own catalogue: a norm copied from a section of it is pasted
// into the own norms and is still there once the pane is filled again.
TEST(SampleCatalogue, CopyANormIntoMyNorms)
{
    CSettingsTestEnv env;
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    g_Settings.SetUiLanguage(kLcidLatvian);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    CTreeNormativi pane;
    pane.resize(320, 480);
    pane.show();
    pane.FillTree();
    ASSERT_GE(pane.topLevelItemCount(), 2);
    // Index 1 is the section checked below; the assertion above guarantees that it exists.
    QTreeWidgetItem *section = pane.topLevelItem(1);
    EXPECT_EQ(section->text(0), QStringLiteral("Betona darbi"));
    section->setExpanded(true);
    // Matched by prefix through FindText, so any text after this start still matches.
    QTreeWidgetItem *norm = FindText(section, QStringLiteral("02-001; LBN 02-001 Pamatu betonēšana"));
    ASSERT_NE(norm, nullptr);
    norm->setExpanded(true);
    EXPECT_EQ(norm->childCount(), 5);

    pane.SelectItem(norm);
    ASSERT_TRUE(pane.RunCommand(kCmdNormsCopy));
    QTreeWidgetItem *own = pane.OwnNormsRoot();
    // Counted before pasting so the paste can be checked as exactly one new child, which is read
    // back at index before after refilling.
    const int before = own->childCount();
    pane.SelectItem(own);
    ASSERT_TRUE(pane.RunCommand(kCmdNormsPaste));
    EXPECT_EQ(own->childCount(), before + 1);

    pane.FillTree();
    // The root item is fetched again after FillTree rather than reusing the pointer taken before
    // it.
    own = pane.OwnNormsRoot();
    ASSERT_EQ(own->childCount(), before + 1);
    QTreeWidgetItem *pasted = own->child(before);
    EXPECT_EQ(pasted->text(0), QStringLiteral("02-001; LBN 02-001 Pamatu betonēšana (m3)"));
    pasted->setExpanded(true);
    EXPECT_EQ(pasted->childCount(), 5);
    // A picture for the eye in the build tree's screenshots folder.
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    // mkpath makes the folder when it is missing; the save result is not checked, so a failed
    // picture does not fail the case.
    QDir().mkpath(shots);
    pane.grab().save(shots + QStringLiteral("/norms-pane.png"));
    g_Settings.RemoveAllSources();
}

// The main frame shows the pane as its first catalogue tab.
TEST(SampleCatalogue, MainFrameShowsTheNormsPane)
{
    // The pane classes are global to CMainFrame, so the old set is kept and put back at the end;
    // norms is pointed at CTreeNormativi so the frame builds that pane.
    const CCatalogPaneClasses saved = CMainFrame::GetCatalogPaneClasses();
    CCatalogPaneClasses classes = saved;
    classes.norms = &CTreeNormativi::staticMetaObject;
    CMainFrame::SetCatalogPaneClasses(classes);
    CSettingsTestEnv env;
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    {
        // The frame lives in its own scope so it is destroyed before the classes are restored and
        // the sources removed.
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        auto *pane = frame.findChild<CTreeNormativi *>();
        ASSERT_NE(pane, nullptr);
        EXPECT_GE(pane->topLevelItemCount(), 3) << "filled when the tab was made";
        // The last top-level item is expected to be the own-norms root.
        EXPECT_EQ(pane->topLevelItem(pane->topLevelItemCount() - 1)->text(0), QStringLiteral("Mani normatīvi"));
    }
    CMainFrame::SetCatalogPaneClasses(saved);
    g_Settings.RemoveAllSources();
}

// The price database of the program's own settings, edited and reopened.
TEST(SampleCatalogue, EditTheMaterialsPriceDatabase)
{
    CSettingsTestEnv env;
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    g_Settings.SetUiLanguage(kLcidLatvian);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    // The edit-and-reopen steps are in RunMaterialsSequence; this case only prepares the settings
    // for it.
    RunMaterialsSequence();
}

} // namespace
