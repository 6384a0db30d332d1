/*
 * Checks the property sheets in wizard, plain, hidden-button and tree forms through CLoggingPage,
 * which writes "caption hook" to a shared log on each overridden hook and can refuse to be left.
 * The tests compare that log to fix the order in which a sheet calls its pages' hooks. Modal runs
 * post a zero timer to the sheet so that the checks and the closing click run inside DoModal's own
 * loop. One test deletes a page while its sheet lives, for both the tab and the tree sheet.
 */
#include "ShellTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A page that logs its hooks and can refuse to be left.
class CLoggingPage : public CPropertyPageVelm
{
public:
    // The log is held by reference, so it must outlive the page; each test declares it before its
    // pages. The label gives the page something to show.
    CLoggingPage(const QString &caption, QStringList &log) : CPropertyPageVelm(caption), m_log(log)
    {
        new QLabel(caption, this);
    }
    bool OnSetActive() override { return Log("set"), true; }
    // Returns false while keep is set, which the tests expect to hold the sheet on this page.
    bool OnKillActive() override { return Log("kill"), !keep; }
    // Logs, then leaves the returned value to the base class.
    int OnWizardNext() override { return Log("next"), CPropertyPageVelm::OnWizardNext(); }
    int OnWizardBack() override { return Log("back"), CPropertyPageVelm::OnWizardBack(); }
    bool OnWizardFinish() override { return Log("finish"), true; }
    void OnOK() override { Log("ok"); }
    void OnCancel() override { Log("cancel"); }

    bool keep = false;

private:
    // An entry reads caption, a space, then the hook, e.g. "2 next".
    void Log(const char *hook) { m_log << GetCaption() + QLatin1Char(' ') + QLatin1String(hook); }
    QStringList &m_log;
};

// A missing button counts as not shown.
bool Shows(QPushButton *button)
{
    return button && button->isVisible();
}

} // namespace

// Next logs the page's next, then its kill, then the new page's set; with keep on page 2 the kill
// is refused and the wizard stays. Back logs back and kill before "1 set". On the last page Finish
// replaces Next, and its kill is logged before finish.
TEST(PropertySheetVelm, AWizardGoesForthAndBackToFinish)
{
    QStringList log;
    CPropertySheetVelm sheet(kIdsProgramTitle);
    sheet.SetWizardMode();
    CLoggingPage one(QStringLiteral("1"), log), two(QStringLiteral("2"), log), three(QStringLiteral("3"), log);
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.show();
    EXPECT_EQ(sheet.GetButton(kIdWizNext)->text(), QStringLiteral("&Nākamais"));
    EXPECT_EQ(sheet.GetButton(kIdWizBack)->text(), QStringLiteral("Ie&priekšējais"));
    EXPECT_EQ(sheet.GetButton(kIdWizFinish)->text(), QStringLiteral("&Gatavs"));
    EXPECT_EQ(sheet.GetButton(IDCANCEL)->text(), QStringLiteral("&Atcelt"));
    // Wizard mode has no OK button.
    EXPECT_EQ(sheet.GetButton(IDOK), nullptr);
    // Back is disabled on the first page.
    EXPECT_FALSE(sheet.GetButton(kIdWizBack)->isEnabled());
    EXPECT_TRUE(Shows(sheet.GetButton(kIdWizNext)));
    EXPECT_FALSE(Shows(sheet.GetButton(kIdWizFinish)));
    SaveScreenshot(&sheet, QStringLiteral("PropertySheetVelm_wizard"));

    QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(sheet.GetButton(kIdWizBack)->isEnabled());
    // A page that will not be left keeps the wizard where it is.
    two.keep = true;
    QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    two.keep = false;
    QTest::mouseClick(sheet.GetButton(kIdWizBack), Qt::LeftButton);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
    QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_FALSE(Shows(sheet.GetButton(kIdWizNext)));
    EXPECT_TRUE(Shows(sheet.GetButton(kIdWizFinish)));
    QTest::mouseClick(sheet.GetButton(kIdWizFinish), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), kIdWizFinish);
    EXPECT_EQ(log, (QStringList{"1 set", "1 next", "1 kill", "2 set", "2 next", "2 kill", "2 back", "2 kill", "1 set",
                                "1 next", "1 kill", "2 set", "2 next", "2 kill", "3 set", "3 kill", "3 finish"}));
}

// Layout id 0 keeps nothing; another id keeps the placement under "ID=0x%08lx".
TEST(PropertySheetVelm, PlainSheetButtonsAndItsPlacement)
{
    // The layout id in hex, padded to eight digits after "ID=0x".
    const QString section = QStringLiteral("ID=0x%1").arg(0x1c3, 8, 16, QLatin1Char('0'));
    // Id 0 must leave that profile section empty; 0x1c3 must fill it.
    for (const unsigned layoutId : {0u, 0x1c3u}) {
        QStringList log;
        CPropertySheetVelm sheet(kIdsProgramTitle, layoutId);
        CLoggingPage one(QStringLiteral("One"), log), two(QStringLiteral("Two"), log);
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        // Posted to the sheet, the check runs inside DoModal's loop, and the OK click ends DoModal
        // with IDOK.
        QTimer::singleShot(0, &sheet, [&] {
            EXPECT_EQ(sheet.GetButton(IDOK)->text(), QStringLiteral("&Labi"));
            EXPECT_EQ(sheet.GetButton(IDCANCEL)->text(), QStringLiteral("&Atcelt"));
            EXPECT_FALSE(sheet.GetButton(kIdApplyNow)->isEnabled());
            // Apply is enabled only once a page is marked modified.
            two.SetModified();
            EXPECT_TRUE(sheet.GetButton(kIdApplyNow)->isEnabled());
            sheet.findChild<QTabWidget *>()->setCurrentIndex(1);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            SaveScreenshot(&sheet, QStringLiteral("PropertySheetVelm"));
            QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        // OK reaches OnOK on both pages, the one never shown included.
        EXPECT_TRUE(log.contains(QStringLiteral("One ok")));
        EXPECT_TRUE(log.contains(QStringLiteral("Two ok")));
        EXPECT_EQ(GetProfileValueNames(section).isEmpty(), layoutId == 0) << layoutId;
    }
    // Removes what the second round wrote so later runs start with an empty section.
    for (const QString &name : GetProfileValueNames(section))
        ProfileRemoveValue(section, name);
}

// Create opens the sheet modeless and visible, and a second Create returns false; with hidden
// buttons each button still exists but is neither shown nor enabled.
TEST(PropertySheetVelm, HiddenButtonsAndModeless)
{
    QStringList log;
    CPropertySheetVelm sheet(kIdsProgramTitle);
    sheet.SetHideButtons();
    sheet.SetMaximizeBox();
    CLoggingPage one(QStringLiteral("One"), log);
    sheet.AddPage(&one);
    EXPECT_TRUE(sheet.Create());
    EXPECT_FALSE(sheet.Create());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.isModal());
    EXPECT_TRUE(sheet.windowFlags() & Qt::WindowMaximizeButtonHint);
    for (const int id : {int(IDOK), int(IDCANCEL), kIdHelp, kIdApplyNow}) {
        ASSERT_NE(sheet.GetButton(id), nullptr) << id;
        EXPECT_FALSE(Shows(sheet.GetButton(id))) << id;
        EXPECT_FALSE(sheet.GetButton(id)->isEnabled()) << id;
    }
}

// A page may go before its sheet (a member of a sheet's subclass, a local
// beside it): the sheet lets it go without calling on it or on the others,
// and the pages after it move up one.
TEST(PropertySheetVelm, APageThatGoesFirstLeavesTheSheetQuietly)
{
    // Pages are on the heap so one can be deleted while its sheet lives; the same checks run for
    // the tab sheet and the tree sheet.
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "tabs");
        QStringList log;
        std::unique_ptr<CPropertySheetBase> sheet;
        if (tree)
            sheet = std::make_unique<CTreePropSheet>(kIdsProgramTitle);
        else
            sheet = std::make_unique<CPropertySheetVelm>(kIdsProgramTitle);
        auto *one = new CLoggingPage(QStringLiteral("One"), log);
        auto *two = new CLoggingPage(QStringLiteral("Two"), log);
        auto *three = new CLoggingPage(QStringLiteral("Three"), log);
        for (CLoggingPage *page : {one, two, three})
            sheet->AddPage(page);
        sheet->show();
        // The page to be deleted is made active; the log is cleared so that only later hooks
        // count.
        ASSERT_TRUE(sheet->SetActivePage(1));
        log.clear();

        // Deleting the active page must log nothing, leave two pages with Three moved to index 1,
        // and leave no page active (-1).
        delete two;
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(sheet->GetPageCount(), 2);
        EXPECT_EQ(sheet->GetPage(1), three);
        EXPECT_EQ(sheet->GetActiveIndex(), -1);
        if (tree) {
            auto *treeSheet = static_cast<CTreePropSheet *>(sheet.get());
            ASSERT_NE(treeSheet->GetPageItem(1), nullptr);
            EXPECT_EQ(treeSheet->GetPageItem(1)->text(0), QStringLiteral("Three"));
            EXPECT_EQ(treeSheet->GetPageItem(2), nullptr);
            EXPECT_EQ(treeSheet->GetPageTree()->topLevelItemCount(), 2);
        } else {
            auto *tabs = sheet->findChild<QTabWidget *>();
            ASSERT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->widget(1), three);
        }

        // The sheet goes on with the pages it has.
        EXPECT_TRUE(sheet->SetActivePage(1));
        EXPECT_EQ(log, QStringList{QStringLiteral("Three set")});
        EXPECT_TRUE(three->isVisible());
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
        EXPECT_TRUE(log.contains(QStringLiteral("Three ok")));
        EXPECT_FALSE(log.contains(QStringLiteral("Two ok")));
    }
}

// Captions split on "::" into tree nodes: the two "Drukāšana::" pages share one parent node with
// no page of its own, so the top level holds two items, and the caption label shows only the last
// part of the path.
TEST(TreePropSheet, PagesUnderTheirCaptionsInATree)
{
    QStringList log;
    CTreePropSheet sheet(kIdsProgramTitle);
    CLoggingPage general(QStringLiteral("Vispārīgi"), log), colours(QStringLiteral("Drukāšana::Krāsas"), log),
        fonts(QStringLiteral("Drukāšana::Fonti"), log);
    // The page's icon shows on its tree item.
    general.SetIcon(QIcon(QPixmap(16, 16)));
    sheet.AddPage(&general);
    sheet.AddPage(&colours);
    sheet.AddPage(&fonts);
    sheet.show();
    QTreeWidget *tree = sheet.GetPageTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Drukāšana"));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_FALSE(sheet.GetPageItem(0)->icon(0).isNull());
    EXPECT_EQ(sheet.GetCaptionLabel()->text(), QStringLiteral("Vispārīgi"));
    SaveScreenshot(&sheet, QStringLiteral("TreePropSheet"));

    tree->setCurrentItem(sheet.GetPageItem(2));
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(sheet.GetCaptionLabel()->text(), QStringLiteral("Fonti"));
    EXPECT_TRUE(fonts.isVisible());
    EXPECT_FALSE(general.isVisible());
    // The node without a page of its own shows its first page.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // A page that will not be left keeps the tree on it.
    colours.keep = true;
    // Colours refuses to be left, so the active index stays 1 and the tree's selection returns to
    // colours' item.
    tree->setCurrentItem(sheet.GetPageItem(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(tree->currentItem(), sheet.GetPageItem(1));
    colours.keep = false;

    // Cancel reaches OnCancel on the pages, including one no longer active.
    QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), IDCANCEL);
    EXPECT_TRUE(log.contains(QStringLiteral("Vispārīgi cancel")));
}

// A page whose caption is a prefix of others becomes their node itself, whether added before or
// after them: one top-level item, with colours under it and shades under colours.
TEST(TreePropSheet, APageIsTheNodeOfItsCaptionsPath)
{
    // The node's own page, before or after the pages under it.
    for (const bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst);
        QStringList log;
        CTreePropSheet sheet(kIdsProgramTitle);
        CLoggingPage section(QStringLiteral("Drukāšana"), log), colours(QStringLiteral("Drukāšana::Krāsas"), log),
            shades(QStringLiteral("Drukāšana::Krāsas::Toņi"), log);
        if (parentFirst)
            sheet.AddPage(&section);
        sheet.AddPage(&colours);
        sheet.AddPage(&shades);
        if (!parentFirst)
            sheet.AddPage(&section);
        sheet.show();
        QTreeWidget *tree = sheet.GetPageTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *top = tree->topLevelItem(0);
        EXPECT_EQ(top, sheet.GetPageItem(sheet.GetPageIndex(&section)));
        ASSERT_EQ(top->childCount(), 1);
        EXPECT_EQ(top->child(0), sheet.GetPageItem(sheet.GetPageIndex(&colours)));
        ASSERT_EQ(top->child(0)->childCount(), 1);
        EXPECT_EQ(top->child(0)->child(0), sheet.GetPageItem(sheet.GetPageIndex(&shades)));
        tree->setCurrentItem(top);
        EXPECT_EQ(sheet.GetActivePage(), &section);
        QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
    }
}

// In single-page mode the tree is hidden and the page shown; OK logs the page's kill before its
// ok.
TEST(TreePropSheet, SinglePageModeHasNoTree)
{
    QStringList log;
    CTreePropSheet sheet(kIdsProgramTitle);
    sheet.SetSinglePageMode();
    CLoggingPage only(QStringLiteral("Vienīgā"), log);
    sheet.AddPage(&only);
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_FALSE(sheet.GetPageTree()->isVisible());
        EXPECT_TRUE(only.isVisible());
        QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(log, (QStringList{"Vienīgā set", "Vienīgā kill", "Vienīgā ok"}));
}
