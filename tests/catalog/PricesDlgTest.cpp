/*
 * Exercises the prices dialog under Google Test, once for each catalog backend, checking captions,
 * tree pages, price rows, which controls a user mode shows, how the dialog closes, description
 * tabs and key handling. A last test opens the dialog from the main frame and checks the catalog
 * pane afterwards. Each parameterized test first calls Load, which builds a CCatalogTestEnv, sets
 * the user mode and print right, loads the settings and reloads the classifier cache. TearDown
 * undoes this. Controls are looked up with findChild, using their numeric ids written as object
 * names.
 */
#include "PricesFixture.h"
#include "catalog/DropRules.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/CatalogLibrary.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/TreePrices.h"
#include "core/ClassifierCache.h"
#include "core/TreeItemKinds.h"
#include "platform/Profile.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/frame/MainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The dialog with a save exchange that counts its runs and may refuse.
class CCountingPricesDlg : public CPricesDlg
{
public:
    using CPricesDlg::CPricesDlg;
    // Counts every call and answers with passes, so a test can make a save refuse and see how many
    // times the dialog tried to store.
    bool SaveExchange() override
    {
        ++exchanges;
        return passes;
    }
    // Tests read this after show() and compare against that value, so only exchanges caused by the
    // tested action count.
    int exchanges = 0;
    bool passes = true;
};

// Walks every created item depth-first and returns the first whose data role equals id and whose
// image role is nonzero. Items without an image are skipped. Returns nullptr when nothing matches,
// including children of an unexpanded placeholder.
QTreeWidgetItem *FindItem(QTreeWidget *tree, qint64 id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, kTreeItemDataRole).toLongLong() == id && (*it)->data(0, kTreeImageRole).toInt() != 0)
            return *it;
    return nullptr;
}

// Gathers a row's cell texts in column order so a whole row compares at once, for example
// {"85,00", " ", "", "", ""}.
QStringList Row(CListCtrlEx *list, int row)
{
    QStringList cells;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        cells << list->GetItemText(row, column);
    return cells;
}

// Looks up the child named by the decimal id. isVisibleTo(&dialog) judges visibility relative to
// the dialog itself. A missing child counts as not shown.
bool Shown(const QWidget &dialog, int id)
{
    auto *w = dialog.findChild<QWidget *>(QString::number(id));
    return w && w->isVisibleTo(&dialog);
}

// Parameterized by CatalogBackend; the instantiation near the end supplies Xml and Sqlite.
class PricesDlgTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // The right to print prices comes through the report-server profile.
    void Load(int netUserMode = -1, int printRight = 0)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        // GTEST_SKIP inside this helper leaves only Load, so every caller checks IsSkipped() right
        // after and returns.
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        // The right is written before the settings load; the closing test asserts that Load(2, 2)
        // makes GetUserRight(UR_PRINT_PRICES) report 2.
        WriteProfileInt(kLocalSettings, QStringLiteral("ur_print_prices"), printRight);
        const QString error = m_env->Load(SourceLoadMain, kPricesSettingsXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        // Reloaded after the settings load so the cached types and resources come from the data
        // just loaded.
        g_ClassifierCache.Reload(CClassifierCache::ReloadTypes | CClassifierCache::ReloadResources);
    }
    void TearDown() override
    {
        // Clears the same cache parts and resets the print right to 0, so the next test starts
        // without it. Resetting m_env destroys the environment.
        g_ClassifierCache.Clear(CClassifierCache::ReloadTypes | CClassifierCache::ReloadResources);
        WriteProfileInt(kLocalSettings, QStringLiteral("ur_print_prices"), 0);
        m_env.reset();
    }
    std::unique_ptr<CCatalogTestEnv> m_env;
};

// Each (kind, aux) pair fixes the caption and tree label. The layout key follows only the first
// constructor argument: "_0_" for 0 and "_1_" for 1, whatever the kind.
TEST_P(PricesDlgTest, CaptionsByKind)
{
    Load();
    if (IsSkipped())
        return;
    const struct
    {
        int kind, aux;
        const char *caption, *treeLabel;
    } rows[] = {
        {32, 0, "Pārlūkot/rediģēt darba algas", "&Izmaksu ieraksti (citi izdevumi):"},
        {64, 0, "Pārlūkot/rediģēt materiālu izmaksas", "&Izmaksu ieraksti (materiāli):"},
        {64, 1, "Pārlūkot/rediģēt materiālu izmaksas", "&Izmaksu ieraksti (materiāli):"},
        {128, 1, "Pārlūkot/rediģēt amortizācijas izmaksas", "&Izmaksu ieraksti (citi izdevumi):"},
        {256, 0, "Pārlūkot/rediģēt citu izmaksu ierakstus", "&Izmaksu ieraksti (citi izdevumi):"},
    };
    for (const auto &r : rows) {
        CPricesDlg dialog(0, r.kind, r.aux);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(r.caption)) << r.kind;
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("1134"))->text(), QString::fromUtf8(r.treeLabel));
        EXPECT_EQ(dialog.GetLayoutKey(), QStringLiteral("ID=0x000000a7_0_"));
    }
    // Kind 128 with aux 1 fills a units combo with four entries, holding data 503 first and 506
    // last.
    CPricesDlg tools(0, 128, 1);
    QComboBox *units = tools.findChild<QComboBox *>(QStringLiteral("1181"));
    ASSERT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemData(0).toInt(), 503);
    EXPECT_EQ(units->itemData(3).toInt(), 506);
    EXPECT_EQ(tools.findChild<QLabel *>(QStringLiteral("1526"))->text(), QStringLiteral("Kalpošanas laiks"));
    EXPECT_EQ(CPricesDlg(1, 64, 0).GetLayoutKey(), QStringLiteral("ID=0x000000a7_1_"));
}

TEST_P(PricesDlgTest, TreePagesAndPriceRows)
{
    Load();
    if (IsSkipped())
        return;
    // Materials (kind 64): the first section starts expanded and selected on the section page.
    // That page shows a code field but no price list.
    CPricesDlg dialog(0, 64, 0);
    dialog.show();
    CPricesTreeCtrl *tree = dialog.GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *section = tree->topLevelItem(0);
    EXPECT_EQ(section->text(0), QStringLiteral("Materiāli")) << "the dialog shows the names alone";
    EXPECT_TRUE(section->isExpanded());
    ASSERT_EQ(section->childCount(), 3);
    EXPECT_TRUE(section->child(0)->isExpanded()) << "filled recursively";
    EXPECT_EQ(tree->currentItem(), section) << "the first visible item";
    EXPECT_EQ(dialog.GetPage(), PricePageSection);
    EXPECT_FALSE(Shown(dialog, kIdcPricesList)) << "a plain section has no list";
    EXPECT_TRUE(Shown(dialog, kIdcPricesCode));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("1003"))->text(), QStringLiteral("MAT"));
    // The second child is not yet filled; its single child with data 0 stands in until expansion.
    QTreeWidgetItem *wood = section->child(1);
    ASSERT_EQ(wood->childCount(), 1);
    EXPECT_EQ(wood->child(0)->data(0, kTreeItemDataRole).toInt(), 0) << "a placeholder";

    // The comma locale is set only around the selection, because the list text is formatted when
    // the resource page loads. This gives "85,00" rather than "85.00". Restoring it keeps later
    // tests on the default, as in "11.00".
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    tree->SelectItem(FindItem(tree, 211));
    SetNumberLocale(NumberLocale{});
    EXPECT_EQ(dialog.GetPage(), PricePageResource);
    CListCtrlEx *list = dialog.GetList();
    EXPECT_TRUE(Shown(dialog, kIdcPricesList));
    // A resource page shows five columns, four price rows, the comment tab and a two-tab bar.
    ASSERT_EQ(list->GetColumnCount(), 5);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(Row(list, 0), (QStringList{"85,00", " ", "", "", ""})) << "group 0";
    EXPECT_EQ(Row(list, 1), (QStringList{"12,50", "III", "S", "", ""}));
    EXPECT_EQ(Row(list, 2), (QStringList{"7,00", "", "", "", ""})) << "group -1";
    EXPECT_EQ(Row(list, 3), (QStringList{"8,00", "", "", "", "Pēdējā izvēlētā vērtība"})) << "group 11";
    EXPECT_EQ(list->GetItemData(1), 2112);
    EXPECT_EQ(list->GetFirstSelectedItem(), 0) << "the first row is selected";
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("1077"))->property("title").toString(),
              QStringLiteral("&Cenas par vienu vienību (Betons C25):"));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit *>(QStringLiteral("1004"))->toPlainText(),
              QStringLiteral("pirmā rinda\notrā rinda"));
    EXPECT_TRUE(Shown(dialog, kIdcPricesComment)) << "the comment tab";
    EXPECT_EQ(dialog.GetTab()->count(), 2);
    EXPECT_EQ(dialog.IdOfColumn(1), PriceColumnGroup);

    // The toolbars follow the selection; the recalculation never comes on.
    const auto action = [&](QToolBar *bar, int command) {
        return bar->findChild<QAction *>(QStringLiteral("command%1").arg(command));
    };
    EXPECT_TRUE(action(dialog.GetListToolbar(), kCmdPricesNewRow)->isEnabled());
    EXPECT_TRUE(action(dialog.GetListToolbar(), kCmdPricesDeleteRow)->isEnabled());
    EXPECT_FALSE(action(dialog.GetTreeToolbar(), kCmdPricesRecalcGroups)->isEnabled());
    // The move-up action stays disabled because resource 211 is the first one in its section.
    EXPECT_FALSE(action(dialog.GetTreeToolbar(), kCmdPricesMoveUp)->isEnabled()) << "the first resource";
    EXPECT_TRUE(action(dialog.GetTreeToolbar(), kCmdPricesPrint)->isEnabled());
    EXPECT_EQ(action(dialog.GetTreeToolbar(), kCmdPricesRecalcGroups)->toolTip(),
              QStringLiteral("Pārrēķināt cenas iezīmētajai kategorijai."));

    // A placeholder fills when its section opens.
    wood->setExpanded(true);
    EXPECT_EQ(wood->childCount(), 0);
    // The screenshot goes to ../screenshots beside the test binary; mkpath creates the folder, and
    // a failed save does not fail the test.
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(shots);
    dialog.grab().save(shots + QStringLiteral("/prices-dialog.png"));
}

TEST_P(PricesDlgTest, ComplexSectionResourceShowsRateAndSixColumns)
{
    Load();
    if (IsSkipped())
        return;
    // Labour (kind 32): the complex item has tree kind 204 and opens the complex page, whose type
    // combo holds data 900.
    CPricesDlg dialog(0, 32, 0);
    dialog.show();
    CPricesTreeCtrl *tree = dialog.GetTree();
    QTreeWidgetItem *complex = FindItem(tree, 300);
    ASSERT_NE(complex, nullptr);
    EXPECT_EQ(GetTreeItemKind(tree->IndexOf(complex)), 204);
    EXPECT_EQ(dialog.GetPage(), PricePageComplex);
    EXPECT_TRUE(Shown(dialog, kIdcPricesType)) << "labour chooses the profession";
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("1528"))->currentData().toInt(), 900);
    // Expanded first, because FindItem only sees items that already exist, and 301 lives under the
    // complex item.
    complex->setExpanded(true);
    tree->SelectItem(FindItem(tree, 301));
    EXPECT_EQ(dialog.GetPage(), PricePageSubResource);
    // A sub-resource page has six columns, the rate summary label, three tabs and the per-day
    // label.
    ASSERT_EQ(dialog.GetList()->GetColumnCount(), 6);
    EXPECT_EQ(Row(dialog.GetList(), 0), (QStringList{"11.00", "5.50", "", "", "", ""}));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("1531"))->text(),
              QStringLiteral("Profesijas stundas cena: 1.50\nProfesijas mēneša alga: 264.00\nDarba diena: 8"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("1533"))->text(), QStringLiteral("h/dienā"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("1006"))->text(), QStringLiteral("Strādnieki Mūrnieks"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("1328"))->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.GetTab()->count(), 3) << "with the extended name";
    EXPECT_TRUE(Shown(dialog, kIdcPricesPerDayLabel));
    EXPECT_TRUE(Shown(dialog, kIdcPricesIcon));

    // Widths are kept per set and table row, at least 5.
    dialog.GetList()->SetColumnWidth(1, 2);
    tree->SelectItem(complex);
    EXPECT_EQ(GetProfileInt(QStringLiteral("ListColumnWidth"), PriceColumnWidthKey(0, 1076, 0x2000, 11), 0), 2);
    tree->SelectItem(FindItem(tree, 301));
    EXPECT_EQ(dialog.GetList()->GetColumnWidth(1), 5);
}

TEST_P(PricesDlgTest, ReadOnlyUserSeesNoFieldsOfOrdinaryRecords)
{
    // Net user mode 1 makes an ordinary resource show no page, no tab (index -1) and only two
    // enabled tree-toolbar commands.
    Load(1);
    if (IsSkipped())
        return;
    CPricesDlg dialog(0, 64, 0);
    dialog.show();
    dialog.GetTree()->SelectItem(FindItem(dialog.GetTree(), 211));
    EXPECT_EQ(dialog.GetPage(), PricePageNone);
    for (int id : {kIdcPricesCode, kIdcPricesList, kIdcPricesTab, kIdcPricesComment, kIdcPricesListToolbar})
        EXPECT_FALSE(Shown(dialog, id)) << id;
    EXPECT_EQ(dialog.GetCurrentTab(), -1);
    for (QAction *action : dialog.GetTreeToolbar()->actions())
        if (!action->isSeparator())
            EXPECT_EQ(action->isEnabled(),
                      action->objectName() == "command32796" || action->objectName() == "command33008")
                << action->objectName().toStdString();
}

TEST_P(PricesDlgTest, ClosingEscapePrintAndVeto)
{
    // Called in the test body, so this skip ends the test at once.
    if (GetParam() != CatalogBackend::Xml)
        GTEST_SKIP() << "the closing does not depend on the source";
    Load();
    {
        CCountingPricesDlg dialog(0, 64, 0);
        dialog.show();
        const int before = dialog.exchanges;
        // Escape hides the dialog without running SaveExchange.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.exchanges, before) << "Escape stores nothing";
    }
    {
        CCountingPricesDlg dialog(0, 64, 0);
        dialog.show();
        dialog.passes = false;
        const int before = dialog.exchanges;
        // The button named "1" closes only through an exchange. A refusal keeps the dialog open,
        // and a later attempt to move the tree's current item is undone.
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "a refused exchange keeps the dialog";
        EXPECT_EQ(dialog.exchanges, before + 1);
        // ... and the selection.
        QTreeWidgetItem *first = dialog.GetTree()->currentItem();
        dialog.GetTree()->setCurrentItem(FindItem(dialog.GetTree(), 230));
        EXPECT_EQ(dialog.GetTree()->currentItem(), first);
        dialog.passes = true;
        // Once the exchange passes, the same click accepts the dialog without asking to print.
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_FALSE(dialog.IsPrintRequested());
    }
    {
        CPricesDlg dialog(0, 64, 0);
        dialog.show();
        // Ctrl+P in the tree marks a print request and closes the dialog.
        QTest::keyClick(dialog.GetTree(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(dialog.IsPrintRequested());
        EXPECT_FALSE(dialog.isVisible());
    }
    // TearDown runs by hand so Load can build a fresh environment with user mode 2 and print right
    // 2.
    TearDown();
    // Without the right to print prices the key does nothing.
    Load(2, 2);
    ASSERT_EQ(g_Settings.GetUserRight(UR_PRINT_PRICES), 2);
    {
        CPricesDlg dialog(0, 64, 0);
        dialog.show();
        QTest::keyClick(dialog.GetTree(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_FALSE(dialog.IsPrintRequested());
        EXPECT_TRUE(dialog.isVisible());
        // With this right, the export command is refused as well: OnCommand returns false and no
        // export is requested.
        EXPECT_FALSE(dialog.OnCommand(kCmdPricesExport));
        EXPECT_FALSE(dialog.IsExportRequested());
    }
}

TEST_P(PricesDlgTest, DescriptionsTabsAndKeys)
{
    Load();
    if (IsSkipped())
        return;
    CPricesDlg dialog(0, 64, 0);
    dialog.show();
    CPricesTreeCtrl *tree = dialog.GetTree();
    // A section item (220) shows the section browser; a resource with a description (230) hides it
    // and adds a third tab.
    tree->SelectItem(FindItem(tree, 220));
    EXPECT_TRUE(Shown(dialog, kIdcPricesSectionBrowser)) << "a section's description";
    tree->SelectItem(FindItem(tree, 230));
    EXPECT_FALSE(Shown(dialog, kIdcPricesSectionBrowser));
    EXPECT_TRUE(dialog.HasDescription());
    QTabBar *tab = dialog.GetTab();
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->tabText(2), QStringLiteral("Apraksts"));
    // FindTab maps tab id 3 to bar index 2. The resource browser shows only while that tab is
    // current, and it hides the comment.
    EXPECT_EQ(dialog.FindTab(3), 2);
    EXPECT_FALSE(Shown(dialog, kIdcPricesResourceBrowser));
    tab->setCurrentIndex(2);
    EXPECT_TRUE(Shown(dialog, kIdcPricesResourceBrowser));
    EXPECT_FALSE(Shown(dialog, kIdcPricesComment));
    tab->setCurrentIndex(1);
    EXPECT_TRUE(Shown(dialog, kIdcPricesNameEn));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("1702"))->text(), QStringLiteral("Sand"));
    // Resource 211 has no description, so the bar drops to two tabs while the current index 1
    // still exists and stays.
    tree->SelectItem(FindItem(tree, 211));
    EXPECT_EQ(tab->count(), 2) << "no description";
    EXPECT_EQ(dialog.GetCurrentTab(), 1) << "the tab stays while it exists";

    // Enter in the tree goes to the list; in the list it stays there.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.GetList());
    QTest::keyClick(dialog.GetList(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.GetList());
    EXPECT_TRUE(dialog.isVisible());
}

// BackendParamName names each instance after its backend.
INSTANTIATE_TEST_SUITE_P(Backend, PricesDlgTest, ::testing::Values(CatalogBackend::Xml, CatalogBackend::Sqlite),
                         BackendParamName);

// The main frame opens the dialog for materials on the sample settings,
// and afterwards the pane's materials root is read again with its selection.
TEST(PricesDlgFrame, OpenPricesDlgThenThePaneKeepsItsSelection)
{
    // The frame's pane classes are global; saved here and restored after the frame is destroyed.
    const CCatalogPaneClasses saved = CMainFrame::GetCatalogPaneClasses();
    RegisterCatalogLibrary(Commands());
    CSettingsTestEnv env;
    g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    pugi::xml_node settings = g_Settings.GetSource(DataSourceMain)->GetSettingsDom()->child("settings");
    // A defaults node is appended to the loaded settings DOM before the frame loads. It adds
    // material 71 (type 64) with prices 711 and 712 beside the sample's records.
    pugi::xml_document extra;
    ASSERT_TRUE(extra.load_string(R"(<defaults>
        <subitem id="71" order="0" type="64" name="Cements" unit="t">
            <price id="711" order="0" amount="120" source="A"/>
            <price id="712" order="1" amount="118.5"/>
        </subitem>
    </defaults>)"));
    settings.append_copy(extra.first_child());
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        auto *pane = qobject_cast<CTreePrices *>(frame.GetPricesTree());
        ASSERT_NE(pane, nullptr);
        QTreeWidgetItem *materials = pane->GetKindRoot(64, false);
        materials->setExpanded(true);
        QTreeWidgetItem *cement = nullptr;
        for (int i = 0; i < materials->childCount(); ++i)
            if (materials->child(i)->text(0) == QStringLiteral("Cements (t)"))
                cement = materials->child(i);
        ASSERT_NE(cement, nullptr) << "next to the sample's own records";
        // Selects the second child of the material, which the later check identifies as price 712.
        pane->SelectItem(cement->child(1));
        QStringList rows;
        // OpenPricesDlg blocks in the modal dialog, so this zero-delay timer runs inside that
        // loop. It selects material 71, copies the list rows joined by '|', and rejects the
        // dialog. If no modal dialog is active it does nothing, leaving rows empty.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CPricesDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->GetTree()->SelectItem(FindItem(dialog->GetTree(), 71));
            CListCtrlEx *list = dialog->findChild<CListCtrlEx *>(QStringLiteral("1076"));
            for (int row = 0; list && row < list->GetItemCount(); ++row)
                rows << Row(list, row).join(QLatin1Char('|'));
            dialog->reject();
        });
        frame.OpenPricesDlg(64, 0);
        // "120.00||A||" reads as amount, empty, source A, then two empty cells, which matches the
        // five-column price list.
        EXPECT_EQ(rows, (QStringList{"120.00||A||", "118.50||||"}));
        ASSERT_NE(pane->currentItem(), nullptr);
        // After the dialog closes, the pane reselects 712 under a "Cements (t)" parent that sits
        // directly under the materials root.
        EXPECT_EQ(pane->GetItemData(pane->currentItem()), 712) << "refreshed and reselected";
        EXPECT_EQ(pane->currentItem()->parent()->text(0), QStringLiteral("Cements (t)"));
        EXPECT_EQ(pane->currentItem()->parent()->parent(), materials);
    }
    CMainFrame::SetCatalogPaneClasses(saved);
    // Drops the sources loaded here so the global settings hold no data for later tests.
    g_Settings.RemoveAllSources();
}

} // namespace
