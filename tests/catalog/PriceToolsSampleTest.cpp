/*
 * Runs the price tools end to end on the bundled sample estimate, opened in a view fixture, with a
 * one-record timber catalogue behind it. Each modal dialog is driven from a zero-delay timer
 * queued just before the view command that opens it, and flags set inside the timers prove they
 * ran. The steps share one document and build on each other in order. They are a by-cost rename
 * and delete, an undo back to the saved text, a group change to II, and a profile apply that
 * restores a changed price.
 */
#include "CatalogTestEnv.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PriceGroupsDlg.h"
#include "catalog/gui/PriceProfilesDlg.h"
#include "catalog/gui/PriceTools.h"
#include "catalog/gui/PricesByCost.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"

#include "core/gui/ComboHelpers.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ChoiceListDlg.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewEditFixture.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sample's group I material with a group II price in the database.
constexpr const char *kCatalogueXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="700" order="0" type="64" name="Kokmateriāli">
			<subitem id="701" order="0" type="64" name="Zāģmateriāli 25x100" unit="m3"><price id="7011" order="0" amount="320" price_group="1"/><price id="7012" order="1" amount="335.5" price_group="2"/></subitem>
		</item>
	</defaults>
</settings>
)";

std::unique_ptr<CVelmDoc> SampleDoc()
{
    QFile file(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return DocFromXml(file.readAll());
}

// Returns the first subitem anywhere in the document whose name equals the UTF-8 name, or a null
// node.
pugi::xml_node SubitemNamed(CVelmDoc &doc, const char *name)
{
    for (const pugi::xpath_node &n : XmlSelectNodes(*doc.GetDom(), "//subitem"))
        if (XmlAttr(n.node(), "name") == QString::fromUtf8(name))
            return n.node();
    return {};
}

// Counts the subitems with exactly that name, so renamed ones no longer match.
int CountNamed(CVelmDoc &doc, const char *name)
{
    int count = 0;
    for (const pugi::xpath_node &n : XmlSelectNodes(*doc.GetDom(), "//subitem"))
        count += XmlAttr(n.node(), "name") == QString::fromUtf8(name);
    return count;
}

TEST(PriceToolsSample, ByCostUndoGroupChangeAndProfiles)
{
    CCatalogTestEnv env(CatalogBackend::Xml);
    ASSERT_TRUE(env.Load(SourceLoadMain, kCatalogueXml).isEmpty());
    // The price tool commands are registered before the view dispatches them.
    RegisterPriceTools(Commands());
    CViewEditFixture f(SampleDoc());
    ASSERT_TRUE(f.doc);
    // Keeps the saved text of the untouched sample for comparison after the undo.
    const std::string saved = f.Saved();
    ASSERT_EQ(CountNamed(*f.doc, "Jumiķis"), 5);

    // 1. The estimate by cost: rename for all items, delete from one.
    bool ranByCost = false;
    // Runs once the by-cost dialog's modal loop has started. If another window is active, it
    // returns and ranByCost stays false.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPricesDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ranByCost = true;
        CPricesByCost *byCost = dialog->GetByCost();
        QTreeWidgetItem *labour = byCost->RootOf(32);
        QTreeWidgetItem *roofer = nullptr;
        for (int i = 0; i < labour->childCount(); ++i)
            if (labour->child(i)->text(0) == QStringLiteral("Jumiķis"))
                roofer = labour->child(i);
        ASSERT_TRUE(roofer);
        // Selecting the group lists its five estimate records.
        dialog->GetTree()->setCurrentItem(roofer);
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 5);
        // The choice dialog that RenameGroup opens is accepted just as it comes up.
        QTimer::singleShot(0, [] {
            if (auto *choice = qobject_cast<CChoiceListDlg *>(QApplication::activeModalWidget()))
                choice->accept();
        });
        EXPECT_TRUE(byCost->RenameGroup(roofer, QStringLiteral("Jumiķis (6. kat.)")));
        // For the delete, every row except the first is unchecked, so only one record goes and the
        // list drops from 5 to 4.
        QTimer::singleShot(0, [] {
            if (auto *choice = qobject_cast<CChoiceListDlg *>(QApplication::activeModalWidget())) {
                for (int row = 1; row < choice->GetList()->GetItemCount(); ++row)
                    choice->GetList()->SetCheck(row, false);
                choice->accept();
            }
        });
        EXPECT_TRUE(byCost->OnCommand(kCmdPricesDeleteEstimateRecord));
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 4);
        // Rejecting the dialog keeps the changes already written: four records are renamed and
        // none keep the old name.
        dialog->reject();
    });
    f.view->OnCmdMsg(kCmdViewByCosts, nullptr);
    ASSERT_TRUE(ranByCost);
    EXPECT_EQ(CountNamed(*f.doc, "Jumiķis"), 0);
    EXPECT_EQ(CountNamed(*f.doc, "Jumiķis (6. kat.)"), 4);

    // 2. One undo restores the saved text.
    f.view->OnCmdMsg(kCmdEditUndo, nullptr);
    EXPECT_EQ(f.Saved(), saved);

    // 3. Materials from group I to II after the preview.
    bool ranGroups = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPriceGroupsDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ranGroups = true;
        // Controls are found by object name, which is the numeric id written as a string.
        auto *target = dialog->findChild<QComboBox *>(QStringLiteral("1270"));
        SelectComboByData(target, 2);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("1002")), Qt::LeftButton);
        bool listed = false;
        for (int row = 0; row < dialog->GetList()->GetItemCount(); ++row)
            listed |= dialog->GetList()->GetItemText(row, 1) == QStringLiteral("Zāģmateriāli 25x100") &&
                      dialog->GetList()->GetItemText(row, 3) == QStringLiteral("335.50");
        EXPECT_TRUE(listed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("1")), Qt::LeftButton);
    });
    f.view->OnCmdMsg(kCmdDocPriceGroups, nullptr);
    ASSERT_TRUE(ranGroups);
    const pugi::xml_node timber = SubitemNamed(*f.doc, "Zāģmateriāli 25x100");
    EXPECT_EQ(XmlAttr(timber, "price_group"), "2");
    // The new price comes from catalogue price 7012.
    EXPECT_EQ(XmlAttr(timber, "price"), "335.5");
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaPriceGroups));

    // 4. A profile keeps the prices that a change and an apply bring back.
    CPriceProfilesDlg profiles(*f.doc, f.view->GetCalc());
    profiles.findChild<QCheckBox *>(QStringLiteral("1453"))->setChecked(true);
    QTest::mouseClick(profiles.findChild<QPushButton *>(QStringLiteral("1452")), Qt::LeftButton);
    ASSERT_EQ(profiles.GetList()->GetItemCount(), 1);
    // The timber price is changed after profile 0 was taken, so applying the profile brings back
    // 335.5.
    XmlSetAttr(timber, "price", QStringLiteral("400"), true);
    ListCtrlSelectItem(profiles.GetList(), 0, true);
    f.messages.Answer(IDYES);
    profiles.Command(CPriceProfilesDlg::kCmdApplyProfile)->trigger();
    EXPECT_EQ(XmlAttr(timber, "price"), "335.5");
}

} // namespace
