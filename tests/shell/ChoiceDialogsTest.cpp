/*
 * Tests two choice dialogs: one with radio options that can be disabled, and one with a checked
 * list of the estimate items under a price resource. ShowRadio shows a radio dialog and lets
 * pending events run. It then records each option's top, using -1 for an option that is not
 * visible, along with the OK button's top in dialog coordinates and the dialog's height. The radio
 * test compares these values with those of a dialog showing every option, to measure how far the
 * controls below move up. The ChoiceList fixture builds a resource whose entries point into a
 * small pugixml document, so that document must outlive every dialog that reads the entries.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ChoiceListDlg.h"
#include "shell/controls/ChoiceRadioDlg.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PricesTreeItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

struct RadioLayout
{
    // One top per option, taken from the option's y position, or -1 when the option is hidden.
    int optionTop[CChoiceRadioDlg::kOptionCount];
    int okTop;
    int height;
};

RadioLayout ShowRadio(CChoiceRadioDlg &dialog)
{
    dialog.show();
    // Lets the show and the layout it triggers take effect before any position or size is read.
    QCoreApplication::processEvents();
    RadioLayout layout{};
    for (int i = 0; i < CChoiceRadioDlg::kOptionCount; ++i)
        layout.optionTop[i] = dialog.GetOption(i)->isVisible() ? dialog.GetOption(i)->y() : -1;
    // Mapped to dialog coordinates because the button may sit inside a child widget, where its own
    // y would be relative to that child.
    layout.okTop = FindControl(&dialog, 1)->mapTo(&dialog, QPoint(0, 0)).y();
    layout.height = dialog.height();
    return layout;
}

// A resource of the price editor with the estimate items that use it.
class ChoiceList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three item nodes become three entries of kind kEstimateItem. ASSERT_TRUE stops SetUp if
        // the XML does not parse.
        ASSERT_TRUE(m_doc.load_string("<data_file><item id='1' name='Pamatu betonēšana'/>"
                                      "<item id='2' name='Sienu mūrēšana'/><item id='3' name='Jumta segums'/>"
                                      "</data_file>"));
        m_resource.kind = CPricesTreeItem::kResource;
        for (pugi::xml_node item : m_doc.child("data_file").children("item"))
            m_resource.entries.push_back({CPricesTreeItem::kEstimateItem, item, {}});
        // Only estimate items are offered.
        m_resource.entries.push_back({5, m_doc.child("data_file").first_child(), {}});
    }

    // The entries hold pugi::xml_node handles into this document, which stay valid only while the
    // document lives. That is why the document is a member beside the resource.
    pugi::xml_document m_doc;
    CPricesTreeItem m_resource;
};

} // namespace

TEST(ChoiceRadioDlg, OptionsComeFromOneStringAndHiddenOnesCloseTheGap)
{
    CChoiceRadioDlg all;
    all.SetSelected(1);
    const RadioLayout full = ShowRadio(all);
    EXPECT_EQ(all.objectName(), QStringLiteral("263"));
    EXPECT_EQ(all.windowTitle(), QStringLiteral("Izvēle"));
    EXPECT_EQ(FindControl<QLabel>(&all, 1088)->text(),
              QStringLiteral("Darbu izpilde norādīta kategorijai.\nNorādiet kā interpretēt šo izpildi"));
    EXPECT_EQ(all.GetOption(3)->text(), QStringLiteral("Ignorēt ievadīto vērtību"));
    EXPECT_TRUE(all.GetOption(0)->text().startsWith(QStringLiteral("Piešķirt izpildi visiem posteņiem")));
    // Long options take two lines.
    EXPECT_TRUE(all.GetOption(0)->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(FindControl<QRadioButton>(&all, 1358), all.GetOption(1));
    EXPECT_TRUE(all.GetOption(1)->isChecked());
    SaveScreenshot(&all, QStringLiteral("ChoiceRadioDlg"));
    // The spacing between two neighbouring options in the full layout. Each hidden option should
    // move OK up, and shrink the dialog, by exactly this much.
    const int optionStep = full.optionTop[3] - full.optionTop[2];
    ASSERT_GT(optionStep, 0);

    struct Case
    {
        std::vector<int> disabled;
        int steps;
    };
    // Each case lists the options disabled and how many steps everything below moves. For example,
    // with a 30-pixel step, disabling options 2 and 3 moves OK up 60 pixels and makes the dialog
    // 60 pixels shorter.
    const Case cases[] = {{{2}, 1}, {{2, 3}, 2}, {{0}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        CChoiceRadioDlg dialog;
        for (int option : c.disabled)
            dialog.EnableOption(option, false);
        const RadioLayout shown = ShowRadio(dialog);
        EXPECT_EQ(shown.okTop, full.okTop - c.steps * optionStep);
        EXPECT_EQ(shown.height, full.height - c.steps * optionStep);
        for (int option : c.disabled)
            EXPECT_EQ(shown.optionTop[option], -1);
        // With only option 2 hidden, option 3 takes option 2's exact top, so the gap closes
        // instead of being left empty.
        if (c.disabled == std::vector<int>{2}) {
            EXPECT_EQ(shown.optionTop[3], full.optionTop[2]);
        }
        // Each case's dialog is closed before the next one is built.
        dialog.reject();
    }

    // Control 1360 is clicked and then OK. GetSelected reports 3 afterwards, in place of the 1 set
    // before showing.
    FindControl<QRadioButton>(&all, 1360)->click();
    FindControl<QPushButton>(&all, 1)->click();
    EXPECT_EQ(all.result(), QDialog::Accepted);
    EXPECT_EQ(all.GetSelected(), 3);
}

// All three estimate items start checked and have an empty second column. Unchecking row 1 and
// pressing OK leaves entries 0 and 2 chosen, returned as pointers into m_resource.entries rather
// than as copies.
TEST_F(ChoiceList, EstimateItemsStartCheckedAndTheCheckedOnesAreChosen)
{
    CChoiceListDlg dialog;
    dialog.SetItems(&m_resource);
    dialog.SetMessage(QStringLiteral("Atzīmētajiem posteņiem resurss tiks dzēsts."));
    dialog.show();
    CListCtrlEx *list = FindControl<CListCtrlEx>(&dialog, 1041);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("306"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Izvēle"));
    EXPECT_EQ(FindControl<QLabel>(&dialog, 1088)->text(),
              QStringLiteral("Atzīmētajiem posteņiem resurss tiks dzēsts."));
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->header()->model()->headerData(0, Qt::Horizontal).toString(), LoadString(kIdsColumnEstimateItem));
    EXPECT_EQ(list->header()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tāmes sadaļa"));
    EXPECT_EQ(list->GetColumnWidth(0), 180);
    EXPECT_EQ(list->GetColumnWidth(1), 100);
    ASSERT_EQ(list->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(list->GetCheck(row));
        EXPECT_EQ(list->GetItemText(row, 1), QString());
    }
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("Sienu mūrēšana"));
    SaveScreenshot(&dialog, QStringLiteral("ChoiceListDlg"));

    list->SetCheck(1, false);
    FindControl<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.GetChosen().size(), 2u);
    EXPECT_EQ(dialog.GetChosen()[0], &m_resource.entries[0]);
    EXPECT_EQ(dialog.GetChosen()[1], &m_resource.entries[2]);
    // Its placement is kept under its own id.
    EXPECT_EQ(GetProfileInt(PlacementSection(306), QStringLiteral("(valid)"), 0), 1);
}

// With no row checked, accepting gives an empty choice. An item whose kind is not kResource, and a
// null pointer, both give an empty list. The message set by string id is still shown in either
// case.
TEST_F(ChoiceList, NothingCheckedOrNoResourceGivesAnEmptyChoice)
{
    CChoiceListDlg unchecked;
    unchecked.SetItems(&m_resource);
    unchecked.show();
    CListCtrlEx *list = FindControl<CListCtrlEx>(&unchecked, 1041);
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetCheck(row, false);
    unchecked.accept();
    EXPECT_TRUE(unchecked.GetChosen().empty());

    // Same entries as the resource, with only the kind changed, so the empty list depends on the
    // kind alone.
    CPricesTreeItem notAResource = m_resource;
    notAResource.kind = CPricesTreeItem::kEstimateItem;
    const CPricesTreeItem *offered[] = {&notAResource, nullptr};
    for (const CPricesTreeItem *items : offered) {
        CChoiceListDlg dialog;
        dialog.SetItems(items);
        dialog.SetMessageId(kIdsColumnEstimateItem);
        dialog.show();
        EXPECT_EQ(FindControl<CListCtrlEx>(&dialog, 1041)->GetItemCount(), 0);
        EXPECT_EQ(FindControl<QLabel>(&dialog, 1088)->text(), LoadString(kIdsColumnEstimateItem));
        dialog.accept();
        EXPECT_TRUE(dialog.GetChosen().empty());
    }
}
