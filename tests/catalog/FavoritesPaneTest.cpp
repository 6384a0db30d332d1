/*
 * Drives the favourites pane over the XML-backed test catalogue. Each test writes estimate files
 * into its own folder and adds them through AddFavoriteFile. It then checks three things together:
 * the favorite nodes in the settings document, the pane's top-level items and the messages the
 * scripted message box recorded. Labels come from the fields of the file's document in the chosen
 * name pattern. An item's children are read from its file only when the item is first expanded.
 * The fixture loads the catalogue before it builds the pane, because FillTree fills the pane from
 * the favourites the settings already hold.
 */
#include "CatalogTestEnv.h"
#include "catalog/Favorites.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeSagataves.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/PropertiesDialogHost.h"

#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// A standard estimate whose root items are stored out of order: the item with order 1 comes first
// in the file, and the one with order 0 holds a nested child, so reading must both sort by order
// and descend.
constexpr const char *kStandard = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document nr="7" day="4" month="3" year="2026" customer="SIA Koks"/></general>
<item id="10" order="1" type="0" name="Otrais"/>
<item id="11" order="0" type="1" name="Pirmais"><item id="12" order="0" type="0" name="Iekšā"/></item>
</data_file>
)";
// A summary estimate of type multi, which the pane refuses to take as a favourite.
constexpr const char *kSummary = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="multi"><general><document nr="8" day="1" month="1" year="2026" customer="X"/></general></data_file>
)";

// The favourites of the test catalogue's settings document, the pane over
// them and estimate files in a folder of their own.
struct FavoritesFixture : ::testing::Test
{
    // Load returns an error text, which is empty on success.
    CCatalogTestEnv env{CatalogBackend::Xml};
    // Catches the message boxes instead of showing them; Count and LastText query them, and Answer
    // sets the reply to the next question.
    CScriptedMessages messages;
    QString folder;
    // Built in SetUp after the catalogue loads, since FillTree reads the favourites of the
    // settings document.
    std::unique_ptr<CTreeSagataves> pane;

    void SetUp() override
    {
        ASSERT_TRUE(env.Load().isEmpty());
        folder = MakeTestDir(QStringLiteral("favourites"));
        pane = std::make_unique<CTreeSagataves>();
        pane->resize(300, 400);
        pane->FillTree();
    }
    // Writes the xml to the test folder, replacing any earlier content, and returns the full path;
    // the QFile closes at the end of the scope, so the file is complete before the pane reads it.
    QString Write(const QString &name, const char *xml)
    {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        return path;
    }
    // Counts favorite nodes in the in-memory settings document, not in the saved user file.
    int EntryCount() const { return int(XmlSelectNodes(*g_Settings.GetSettingsDom(), "//favorite").size()); }
    // Top-level item texts in display order, that is, the favourite labels.
    QStringList Roots() const
    {
        QStringList texts;
        for (int i = 0; i < pane->topLevelItemCount(); ++i)
            texts << pane->topLevelItem(i)->text(0);
        return texts;
    }
};

TEST_F(FavoritesFixture, AddingWritesTheEntryAndTheUserFileAndAsksForADuplicate)
{
    // An apostrophe in the path does not break the duplicate check.
    const QString path = Write(QStringLiteral("O'Brien.vrv"), kStandard);
    // A null item adds a new favourite instead of relocating one. The first add asks nothing. Its
    // label is number, date as year.month.day, then customer. The new item becomes current, and
    // the entry goes to the user settings file with the path as given and type 1.
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, path));
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(Roots(), QStringList({"7-2026.3.4-SIA Koks"}));
    EXPECT_EQ(pane->currentItem(), pane->topLevelItem(0));
    XmlDocPtr saved = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(GetUserSettingsFile(), saved));
    const pugi::xml_node entry = XmlSelectNode(*saved, "//favorites/favorite");
    EXPECT_EQ(XmlAttr(entry, "file"), path);
    EXPECT_EQ(XmlAttr(entry, "type"), QStringLiteral("1"));

    // Answering no to the duplicate question still adds a second entry and a second item for the
    // same file.
    messages.Answer(IDNO);
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, path));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsFavoriteDuplicate));
    EXPECT_EQ(EntryCount(), 2);
    EXPECT_EQ(pane->topLevelItemCount(), 2);

    // Answering yes removes the file's earlier entries, so only the entry added now is left.
    messages.Answer(IDYES);
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, path));
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_EQ(pane->topLevelItemCount(), 1);
}

// Relocating gives the item's own entry another file: no new entry, the
// label of the new file, and the new file's items.
TEST_F(FavoritesFixture, RelocatingKeepsTheEntryAndTakesTheNewFile)
{
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("a.vrv"), kStandard)));
    QTreeWidgetItem *item = pane->topLevelItem(0);
    item->setExpanded(true);
    // More than one child shows that expanding read the file, in place of the single placeholder
    // child.
    ASSERT_GT(item->childCount(), 1);
    QByteArray other(kStandard);
    // The second file differs in its number and in the name of the first-stored root item, so both
    // the label and the children show which file the entry now points to.
    other.replace("nr=\"7\"", "nr=\"9\"").replace("Otrais", "Trešais");
    const QString moved = Write(QStringLiteral("b.vrv"), other.constData());
    // Passing the existing item relocates its entry to the new file instead of adding a new one.
    ASSERT_TRUE(pane->AddFavoriteFile(item, moved));
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_EQ(XmlAttr(XmlSelectNode(*g_Settings.GetSettingsDom(), "//favorite"), "file"), moved);
    EXPECT_EQ(Roots(), QStringList({"9-2026.3.4-SIA Koks"}));
    // The relocated item comes back collapsed, and its children are read from the new file when it
    // is expanded.
    EXPECT_FALSE(pane->topLevelItem(0)->isExpanded());
    pane->topLevelItem(0)->setExpanded(true);
    QStringList children;
    for (int i = 0; i < pane->topLevelItem(0)->childCount(); ++i)
        children << pane->topLevelItem(0)->child(i)->text(0);
    // Children are sorted by order, so the nested holder comes before the renamed item.
    EXPECT_EQ(children, QStringList({"Pirmais", "Trešais"}));
    pane->show();
    SaveScreenshot(pane.get(), QStringLiteral("favorites_pane"));
    // A child item cannot be relocated.
    EXPECT_FALSE(pane->AddFavoriteFile(pane->topLevelItem(0)->child(0), moved));
    // A refused relocation leaves the entry count unchanged.
    EXPECT_EQ(EntryCount(), 1);
}

TEST_F(FavoritesFixture, ASummaryEstimateIsRefused)
{
    // A refusal is reported by a message and a false result, and nothing is written or shown.
    EXPECT_FALSE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("multi.vrv"), kSummary)));
    EXPECT_EQ(messages.LastText(), LoadString(kIdsFavoriteWrongKind));
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_EQ(pane->topLevelItemCount(), 0);
}

TEST_F(FavoritesFixture, ExpandingReadsOnceInOrderAndAnUnreadableFileComesBackOnRefresh)
{
    const QString path = Write(QStringLiteral("a.vrv"), kStandard);
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, path));
    QTreeWidgetItem *root = pane->topLevelItem(0);
    // Before expansion the root holds a single placeholder child with item data 0; it provides the
    // expand button without reading the file.
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(pane->GetItemData(root->child(0)), 0);
    // Expanding replaces the placeholder with the file's root items, sorted by order and with
    // their nested children.
    root->setExpanded(true);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Pirmais"));
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("Iekšā"));
    // The image index differs between a file that was read (2 here) and one that could not be read
    // (1 below).
    EXPECT_EQ(pane->GetItemImage(root), 2);

    // The second expansion does not read the file again.
    ASSERT_TRUE(QFile::remove(path));
    // Collapsing and expanding again keeps the children already read, even though the file is
    // gone.
    root->setExpanded(false);
    root->setExpanded(true);
    EXPECT_EQ(root->childCount(), 2);

    // Refilling rebuilds the items from the settings; the missing file gives a root with no
    // children, and its entry's type becomes 0.
    pane->FillTree();
    root = pane->topLevelItem(0);
    EXPECT_EQ(pane->GetItemImage(root), 1);
    EXPECT_EQ(root->childCount(), 0) << "no expand button";
    EXPECT_EQ(XmlAttr(XmlSelectNode(*g_Settings.GetSettingsDom(), "//favorite"), "type"), QStringLiteral("0"));

    // Once the file is written back, the refresh command reads it again, and the root regains its
    // image and its placeholder child.
    Write(QStringLiteral("a.vrv"), kStandard);
    pane->RunCommand(kCmdFavoriteRefresh);
    root = pane->topLevelItem(0);
    EXPECT_EQ(pane->GetItemImage(root), 2);
    EXPECT_EQ(root->childCount(), 1);
}

TEST_F(FavoritesFixture, PatternsDetachAndTheMenu)
{
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("a.vrv"), kStandard)));
    // The by-customer pattern relabels existing roots as customer, number, then date.
    pane->SetNameFormat(FavoriteByCustomer);
    EXPECT_EQ(Roots(), QStringList({"SIA Koks-7-2026.3.4"}));

    // The menu's actions are found by object name, which is "command" followed by the command id.
    std::unique_ptr<QMenu> menu(pane->CreateContextMenu());
    const auto enabled = [&](int command) {
        return menu->findChild<QAction *>(QStringLiteral("command%1").arg(command))->isEnabled();
    };
    EXPECT_TRUE(enabled(kCmdFavoriteOpen));
    EXPECT_TRUE(enabled(kCmdFavoriteDetach));
    // Details stays disabled while no properties dialog host is installed.
    EXPECT_FALSE(enabled(kCmdFavoriteDetails)) << "no properties dialog installed";
    ASSERT_EQ(GetPropertiesDialogHost(), nullptr);
    pane->topLevelItem(0)->setExpanded(true);
    // On a child item, open and detach are disabled, while add and refresh stay available.
    pane->SelectItem(pane->topLevelItem(0)->child(0));
    menu.reset(pane->CreateContextMenu());
    EXPECT_FALSE(enabled(kCmdFavoriteOpen));
    EXPECT_FALSE(enabled(kCmdFavoriteDetach));
    EXPECT_TRUE(enabled(kCmdFavoriteAdd));
    EXPECT_TRUE(enabled(kCmdFavoriteRefresh));

    // With the properties dialog installed, details show the file's document.
    struct CHost : IPropertiesDialogHost
    {
        int kind = 0;
        QString customer;
        int ShowProperties(QWidget *, int k, XmlDocPtr dom) override
        {
            kind = k;
            customer = XmlAttr(XmlSelectNode(*dom, "//document"), "customer");
            return 1;
        }
    } host;
    // The host is removed again right after the command, so the global pointer does not outlive
    // this local object.
    SetPropertiesDialogHost(&host);
    pane->SelectItem(pane->topLevelItem(0));
    EXPECT_TRUE(pane->RunCommand(kCmdFavoriteDetails));
    SetPropertiesDialogHost(nullptr);
    // The pane passed kind 2 and the estimate file's own document, whose customer attribute
    // arrived intact.
    EXPECT_EQ(host.kind, 2);
    EXPECT_EQ(host.customer, QStringLiteral("SIA Koks"));

    // The path is taken from the entry before detaching, so the test can check afterwards that the
    // file stays on disk.
    const QString file =
        QFileInfo(XmlAttr(XmlSelectNode(*g_Settings.GetSettingsDom(), "//favorite"), "file")).filePath();
    pane->SelectItem(pane->topLevelItem(0));
    // Detaching asks for confirmation; yes removes both the entry and the item.
    messages.Answer(IDYES);
    pane->OnDetach();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsFavoriteDetach));
    EXPECT_EQ(EntryCount(), 0);
    EXPECT_EQ(pane->topLevelItemCount(), 0);
    EXPECT_TRUE(QFile::exists(file)) << "the file itself stays";
}

// Each pattern's labels come from the entries' fields, hyphens in them and
// all, whatever pattern they are switched from.
TEST_F(FavoritesFixture, PatternSwitchesKeepHyphensInEveryField)
{
    // This file has hyphens in every field, so a label could not be split back into fields at
    // hyphens; each relabel must be rebuilt from the entry's stored fields.
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("h.vrv"), R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general><document nr="T-1" day="5-a" month="1-b" year="2009-c" customer="SIA A-B"/>
</general></data_file>
)")));
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("a.vrv"), kStandard)));
    // Rows are indexed by the pattern value itself, so they rely on by-number being 0, by-date 1
    // and by-customer 2. Each row lists the roots in label order, not in the order they were
    // added.
    const char *const expected[][2] = {
        {"7-2026.3.4-SIA Koks", "T-1-2009-c.1-b.5-a-SIA A-B"},
        {"2009-c.1-b.5-a-T-1-SIA A-B", "2026.3.4-7-SIA Koks"},
        {"SIA A-B-T-1-2009-c.1-b.5-a", "SIA Koks-7-2026.3.4"},
    };
    // The sequence switches back and forth between the patterns and repeats one, which must leave
    // the labels as they are.
    const int patterns[] = {FavoriteByDate, FavoriteByCustomer, FavoriteByNumber, FavoriteByCustomer,
                            FavoriteByDate, FavoriteByNumber,   FavoriteByNumber};
    for (const int pattern : patterns) {
        pane->SetNameFormat(pattern);
        EXPECT_EQ(Roots(), QStringList({expected[pattern][0], expected[pattern][1]})) << pattern;
    }
}

TEST_F(FavoritesFixture, OnlyAChildDragsItsElementFromThePanesCopy)
{
    ASSERT_TRUE(pane->AddFavoriteFile(nullptr, Write(QStringLiteral("a.vrv"), kStandard)));
    QTreeWidgetItem *root = pane->topLevelItem(0);
    root->setExpanded(true);
    // The runner receives each drag instead of running it, checks the mime record and ignores the
    // drop.
    int drags = 0;
    SetDragRunner([&](QDrag *drag) {
        ++drags;
        const CDragDropItem *record = CDragDropItem::FromMime(drag->mimeData());
        EXPECT_TRUE(record);
        if (record) {
            EXPECT_EQ(record->SourceKind(), int(DragSourceFavourites));
            EXPECT_EQ(XmlAttr(record->Node(), "name"), QStringLiteral("Iekšā"));
        }
        return Qt::IgnoreAction;
    });
    // A root item starts no drag.
    EXPECT_FALSE(pane->OnBeginDrag(root));
    EXPECT_EQ(drags, 0);
    // The nested grandchild drags its own element; the record carries the favourites source kind
    // and the node's name.
    EXPECT_TRUE(pane->OnBeginDrag(root->child(0)->child(0)));
    EXPECT_EQ(drags, 1);
    SetDragRunner({});
}

} // namespace
