#include "CatalogTestEnv.h"
#include "ViewEditFixture.h"
#include "core/CopyPasteBlock.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"
#include "view/ItemTemplatesDlg.h"
#include "view/PasteSpecialDlg.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

XmlDocPtr SettingsWith(const char *templates)
{
    XmlDocPtr settings = MakeXmlDoc();
    XmlLoadXml(settings.get(),
               QByteArray("<settings><units><unit id=\"1\" name=\"m2\"/></units>") + templates + "</settings>");
    return settings;
}

// Four named templates stored out of order, and one without a name.
constexpr const char *kFour = "<templates>"
                              "<item id=\"71\" order=\"2\" type=\"0\" active=\"1\" name=\"C\"/>"
                              "<item id=\"72\" order=\"0\" type=\"0\" active=\"1\" name=\"A\" code=\"K-1\">"
                              "<subitem id=\"720\" order=\"0\" type=\"64\" name=\"Bloki\" count=\"2\" price=\"3\"/>"
                              "</item>"
                              "<item id=\"73\" order=\"1\" type=\"0\" active=\"1\" name=\"B\"/>"
                              "<item id=\"74\" order=\"3\" type=\"0\" active=\"1\" name=\"D\"/>"
                              "<item id=\"75\" order=\"4\" type=\"0\" active=\"1\"/>"
                              "</templates>";

struct TemplatesFixture
{
    explicit TemplatesFixture(const char *templates = kFour)
        : settings(SettingsWith(templates)), dialog(nullptr, settings)
    {
        dialog.OnInitDialog();
        dialog.show();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < dialog.GetTree()->topLevelItemCount(); ++i)
            names << dialog.GetTree()->topLevelItem(i)->text(0);
        return names;
    }
    // The templates' orders by their names, as stored.
    QString Orders()
    {
        QStringList orders;
        for (pugi::xml_node item : dialog.GetTemplates().Listed())
            orders << XmlAttr(item, "name") + QLatin1Char('=') + XmlAttr(item, "order");
        return orders.join(QLatin1Char(' '));
    }
    void Select(int row) { dialog.GetTree()->setCurrentItem(dialog.GetTree()->topLevelItem(row)); }
    QString Current() const { return XmlAttr(dialog.GetCurrentTemplate(), "name"); }

    ScopedAppState state;
    CScriptedMessages messages;
    XmlDocPtr settings;
    CItemTemplatesDlg dialog;
};

} // namespace

TEST(ItemTemplates, ListedByOrderAndShownWithTheirFieldsAndRecords)
{
    TemplatesFixture f;
    EXPECT_EQ(f.Names(), (QStringList{"A", "B", "C", "D"})) << "the nameless one is left out";
    EXPECT_EQ(f.Current(), QStringLiteral("A"));
    EXPECT_EQ(f.dialog.findChild<QLineEdit *>(QString::number(kIdcCode))->text(), QStringLiteral("K-1"));
    EXPECT_EQ(f.dialog.GetRecordList()->GetItemCount(), 1);
    EXPECT_TRUE(f.dialog.GetRecordList()->isEnabled());
    EXPECT_FALSE(f.dialog.CommandEnabled(33012)) << "the first cannot move up";
    SaveScreenshot(&f.dialog, QStringLiteral("item_templates_307"));
    EXPECT_TRUE(f.dialog.CommandEnabled(33013));
    f.Select(1);
    EXPECT_EQ(f.dialog.GetRecordList()->GetItemCount(), 0);
}

TEST(ItemTemplates, AddDeleteAndMoveKeepTheOrdersInARow)
{
    {
        TemplatesFixture f;
        f.Select(1);
        ASSERT_TRUE(f.dialog.RunCommand(33011));
        EXPECT_EQ(f.Names().size(), 5);
        EXPECT_EQ(f.dialog.GetTree()->indexOfTopLevelItem(f.dialog.GetTree()->currentItem()), 2);
        EXPECT_EQ(f.Orders(), QString::fromUtf8("A=0 B=1 nenosaukts=2 C=3 D=4"));
        EXPECT_EQ(XmlAttr(f.dialog.GetCurrentTemplate(), "active"), QStringLiteral("1"));
        const QLineEdit *label = f.dialog.GetTree()->findChild<QLineEdit *>();
        EXPECT_TRUE(label && label->isVisible()) << "its label is open";
    }
    {
        TemplatesFixture f;
        f.Select(1);
        f.messages.Answer(IDYES);
        ASSERT_TRUE(f.dialog.RunCommand(33014));
        EXPECT_EQ(f.Orders(), QStringLiteral("A=0 C=1 D=2"));
        EXPECT_EQ(f.Current(), QStringLiteral("C")) << "the one that followed";
        f.Select(2);
        f.messages.Answer(IDYES);
        f.dialog.RunCommand(33014);
        EXPECT_EQ(f.Orders(), QStringLiteral("A=0 C=1"));
        EXPECT_EQ(f.Current(), QStringLiteral("C")) << "the one before the last";
        f.messages.Answer(IDNO);
        f.dialog.RunCommand(33014);
        EXPECT_EQ(f.Orders(), QStringLiteral("A=0 C=1"));
    }
    {
        TemplatesFixture f;
        EXPECT_FALSE(f.dialog.RunCommand(33012));
        ASSERT_TRUE(f.dialog.RunCommand(33013));
        EXPECT_EQ(f.Orders(), QStringLiteral("B=0 A=1 C=2 D=3"));
        EXPECT_EQ(f.Names(), (QStringList{"B", "A", "C", "D"}));
        EXPECT_EQ(f.Current(), QStringLiteral("A"));
        EXPECT_TRUE(f.dialog.CommandEnabled(33012));
    }
}

TEST(ItemTemplates, TheFirstTemplateMakesItsContainer)
{
    TemplatesFixture f("");
    EXPECT_FALSE(f.dialog.GetRecordList()->isEnabled()) << "no template current";
    EXPECT_FALSE(f.dialog.RunCommand(kCmdNewMaterialRecord));
    ASSERT_TRUE(f.dialog.RunCommand(33011));
    const pugi::xml_node item = XmlSelectNode(*f.settings, "settings/templates/item");
    ASSERT_TRUE(item);
    EXPECT_EQ(XmlAttr(item, "order"), QStringLiteral("0"));
    EXPECT_TRUE(f.dialog.GetRecordList()->isEnabled());
}

TEST(ItemTemplates, LabelsRecordsAndFieldsGoIntoTheTemplate)
{
    TemplatesFixture f;
    QTreeWidgetItem *row = f.dialog.GetTree()->topLevelItem(1);
    row->setText(0, QStringLiteral("Jauns"));
    EXPECT_EQ(XmlAttr(f.dialog.GetTemplates().Find(73), "name"), QStringLiteral("Jauns"));
    row->setText(0, QString());
    EXPECT_EQ(row->text(0), QStringLiteral("Jauns")) << "an empty name is not taken";

    f.Select(1);
    ASSERT_TRUE(f.dialog.RunCommand(kCmdNewMaterialRecord));
    const pugi::xml_node record = f.dialog.GetTemplates().Find(73).child("subitem");
    ASSERT_TRUE(record);
    EXPECT_EQ(XmlAttr(record, "type"), QStringLiteral("64"));
    EXPECT_EQ(f.dialog.GetRecordList()->GetItemCount(), 1);

    f.dialog.findChild<QLineEdit *>(QString::number(kIdcAmountFormula))->setText(QStringLiteral("2*3"));
    f.dialog.GetTree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    f.dialog.OnClose();
    EXPECT_EQ(XmlAttr(f.dialog.GetTemplates().Find(73), "amount_ex"), QStringLiteral("2*3"));
    EXPECT_EQ(XmlAttr(f.dialog.GetTemplates().Find(72), "active"), QStringLiteral("0"));
}

TEST(ItemTemplates, ClosingSavesTheUserSettingsAndTheNewTemplateMakesAWork)
{
    CCatalogTestEnv env(CatalogBackend::Xml);
    ASSERT_TRUE(env.Load().isEmpty());
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    ASSERT_TRUE(settings);
    // The sample estimate: roof works in categories, with material records.
    QFile sample(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    CViewEditFixture f(DocFromXml(sample.readAll()));
    ASSERT_TRUE(f.doc);
    constexpr int kBattens = -641906270;   // "Latojuma izbūve"
    constexpr int kMetalRoof = 1059224789; // "Metāla jumta seguma ieklāšana"
    constexpr int kRainwater = 289940031;  // "Lietus ūdens sistēmas montāža"

    CItemTemplatesDlg::SetRunner([](CItemTemplatesDlg &dialog) {
        dialog.RunCommand(33011);
        dialog.GetTree()->currentItem()->setText(0, QStringLiteral("Mūrēšana"));
        dialog.RunCommand(kCmdNewLabourRecord);
        dialog.findChild<QLineEdit *>(QString::number(kIdcCode))->setText(QStringLiteral("T-9"));
        dialog.OnClose();
        return int(QDialog::Accepted);
    });
    f.view->RunCommand(kCmdEditTemplates);
    CItemTemplatesDlg::SetRunner({});

    QFile saved(env.Settings().UserSettingsFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QString::fromUtf8("Mūrēšana")));

    // The popup lists it, and a new work made with it takes its fields and records.
    QMenu menu;
    QMenu *popup = menu.addMenu(QStringLiteral("Šabloni"));
    popup->addAction(QStringLiteral("edit"))->setData(kCmdEditTemplates);
    BuildTemplatesMenu(&menu, true);
    QAction *entry = nullptr;
    for (QAction *action : popup->actions())
        if (action->text() == QString::fromUtf8("Mūrēšana"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    f.FocusGrid();
    f.Select({kBattens});
    ASSERT_TRUE(f.view->RunCommand(entry->data().toInt()));
    EXPECT_NE(g_nCurrentTemplateId, 0);
    f.view->RunCommand(kCmdNewWork);
    const pugi::xml_node work = f.view->GetCurrentNode();
    EXPECT_EQ(XmlAttr(work, "code"), QStringLiteral("T-9"));
    EXPECT_EQ(XmlAttr(work.parent(), "id"), XmlAttr(f.doc->GetItemById(kBattens).parent(), "id"));
    ASSERT_TRUE(work.child("subitem"));
    EXPECT_EQ(XmlAttr(work.child("subitem"), "type"), QStringLiteral("32"));
    g_nCurrentTemplateId = 0;

    // Only the material records of a copied work join it.
    CPasteSpecialDlg::SetRunner([](CPasteSpecialDlg &dialog) {
        for (int id : {1468, 1471, 1472, 1473})
            dialog.findChild<QCheckBox *>(QString::number(id))->setChecked(false);
        dialog.findChild<QCheckBox *>(QStringLiteral("1470"))->setChecked(true);
        return int(QDialog::Accepted);
    });
    const QString copied = QString::fromUtf8(XmlToUtf8(f.doc->GetItemById(kMetalRoof))) +
                           QString::fromUtf8(XmlToUtf8(f.doc->GetItemById(kRainwater)));
    QStringList want{QStringLiteral("32")};
    // Every material record of the copied items, at any depth.
    for (int id : {kMetalRoof, kRainwater})
        for (const pugi::xpath_node &record : XmlSelectNodes(f.doc->GetItemById(id), ".//subitem[@type='64']"))
            want << XmlAttr(record.node(), "type");
    ASSERT_GT(want.size(), 2);
    EXPECT_EQ(f.view->PasteSpecialBlock(MakeItemsCopyPasteBlock(2, copied)), want.size() - 1);
    CPasteSpecialDlg::SetRunner({});
    QStringList kinds;
    for (pugi::xml_node record : work.children("subitem"))
        kinds << XmlAttr(record, "type");
    EXPECT_EQ(kinds, want);
}

// The dialog goes while a new record's name is being edited: the edit is
// not stored into records that are already gone.
TEST(ItemTemplates, GoingWhileARecordCellIsEdited)
{
    ScopedAppState state;
    CScriptedMessages messages;
    const XmlDocPtr settings = SettingsWith(kFour);
    auto *dialog = new CItemTemplatesDlg(nullptr, settings);
    dialog->OnInitDialog();
    ShowActive(dialog);
    dialog->GetTree()->setCurrentItem(dialog->GetTree()->topLevelItem(1));
    ASSERT_TRUE(dialog->RunCommand(kCmdNewMaterialRecord));
    auto *editor = dialog->GetRecordList()->viewport()->findChild<CInPlaceEdit *>();
    ASSERT_NE(editor, nullptr);
    const QByteArray added = XmlToUtf8(*settings);
    editor->setText(QStringLiteral("Pus"));
    const QPointer<CItemTemplatesDlg> alive(dialog);
    delete dialog;
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(XmlToUtf8(*settings), added);
}
