/*
 * Drives the materials dialog of a price database end to end through its commands and in-place
 * editors. A second dialog is then opened on the same data to check that the section, its
 * resource, both price rows and the sorted order were stored. Message boxes are answered by a
 * scripted responder. The first dialog lives in its own block, so it is destroyed before the
 * reopened one reads the data.
 */
#pragma once

#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "core/Numbers.h"
#include "platform/MessageBox.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/ListCtrlEx.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// What a user does in the materials dialog of a price database: a new
// section with a resource, its first price typed as "7,5", a second row of
// group III, the sections sorted, "&Aizvērt"; reopened, everything is
// where it was left. The main source is set up by the caller.
inline void RunMaterialsSequence()
{
    const QString sectionName = QStringLiteral("Pārbaudes sadaļa");
    const QString resourceName = QStringLiteral("Pārbaudes resurss");
    // Types a name into the open label editor and commits it with Return; each creation command is
    // expected to leave that editor open.
    const auto rename = [](CPricesDlg &dialog, const QString &name) {
        ASSERT_NE(dialog.GetLabelEdit(), nullptr);
        dialog.GetLabelEdit()->setText(name);
        QTest::keyClick(dialog.GetLabelEdit(), Qt::Key_Return);
    };
    const auto topTexts = [](QTreeWidget *tree) {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    };
    CScriptedMessages messages;
    QStringList sorted;
    {
        CPricesDlg dialog(0, 64, 0);
        dialog.show();
        CPricesTreeCtrl *tree = dialog.GetTree();
        // Clearing the current item makes the new section top-level, which is where the reopened
        // tree looks for it.
        tree->setCurrentItem(nullptr);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSection));
        rename(dialog, sectionName);
        QTreeWidgetItem *section = tree->currentItem();
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(section->text(0), sectionName);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewSubCostUnit));
        rename(dialog, resourceName);
        ASSERT_EQ(tree->currentItem()->text(0), resourceName);

        // A new row opens its price for typing.
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_NE(dialog.GetCellEditor(), nullptr);
        auto *price = qobject_cast<QLineEdit *>(dialog.GetCellEditor());
        ASSERT_NE(price, nullptr);
        price->setText(QStringLiteral("7,5"));
        QTest::keyClick(price, Qt::Key_Return);
        // The second row's price editor is closed with Escape, which keeps the row, so the list
        // holds two rows.
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesNewRow));
        ASSERT_NE(dialog.GetCellEditor(), nullptr);
        QTest::keyClick(dialog.GetCellEditor(), Qt::Key_Escape);
        ASSERT_EQ(dialog.GetList()->GetItemCount(), 2);
        // Column positions differ by page, so the group column is looked up by its id.
        const int groupColumn = dialog.ColumnOfId(PriceColumnGroup);
        ASSERT_TRUE(dialog.BeginCellEdit(1, groupColumn, 1));
        auto *group = qobject_cast<CInPlaceList *>(dialog.GetCellEditor());
        ASSERT_NE(group, nullptr);
        // Group 3 is the one labelled III, which is checked after reopening.
        group->setCurrentIndex(group->findData(3));
        QTest::keyClick(group, Qt::Key_Return);

        ASSERT_TRUE(dialog.GetTree()->SelectItem(section));
        // Sorting asks a yes/no question, answered yes in advance. The sorted top-level names are
        // kept to compare with the reopened tree.
        messages.Answer(IDYES);
        ASSERT_TRUE(dialog.OnCommand(kCmdPricesSort));
        sorted = topTexts(tree);
        ASSERT_TRUE(sorted.contains(sectionName));
        // The close button is found by its object name "1".
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("1"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("&Aizvērt"));
        close->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    CPricesDlg reopened(0, 64, 0);
    CPricesTreeCtrl *tree = reopened.GetTree();
    EXPECT_EQ(topTexts(tree), sorted);
    QTreeWidgetItem *section = tree->topLevelItem(int(sorted.indexOf(sectionName)));
    ASSERT_NE(section, nullptr);
    section->setExpanded(true);
    ASSERT_EQ(section->childCount(), 1);
    EXPECT_EQ(section->child(0)->text(0), resourceName);
    ASSERT_TRUE(tree->SelectItem(section->child(0)));
    CListCtrlEx *list = reopened.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // The price typed as "7,5" comes back as the value 7.5 formatted with two decimals.
    EXPECT_EQ(list->GetItemText(0, reopened.ColumnOfId(PriceColumnAmount)), FormatFixed(7.5, 2));
    EXPECT_EQ(list->GetItemText(1, reopened.ColumnOfId(PriceColumnGroup)), QStringLiteral("III"));
}
