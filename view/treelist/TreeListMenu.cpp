/*
 * Builds the tree-list grid's context menu from a fixed table and works out which of its commands
 * to grey out for a selection. LoadTreeListMenu walks kEntries in order, adding a separator for
 * each zero entry and otherwise an action whose text is loaded at kIdsMenuTreeList plus the
 * entry's number. It then appends the templates popup. TreeListMenuDisabledCommands needs no menu:
 * it returns the command ids that the caller should disable.
 */
#include "view/treelist/TreeListMenu.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewResourceIds.h"

#include <QMenu>

namespace {
// The menu in order: a command with the number of its text (from
// kIdsMenuTreeList + 1), 0 for a separator; the templates popup ends it.
struct MenuEntry
{
    int command;
    unsigned text;
};

// The final {0, 0} puts a separator between the last command and the templates popup.
constexpr MenuEntry kEntries[] = {
    {kCmdNewWork, 1},
    {kCmdNewCategory, 2},
    {kCmdNewSubtotal, 3},
    {0, 0},
    {kCmdNewSubWork, 4},
    {kCmdNewSubCategory, 5},
    {kCmdNewSubSubtotal, 6},
    {0, 0},
    {kCmdNewLabourRecord, 7},
    {kCmdNewMaterialRecord, 8},
    {kCmdNewMachineryRecord, 9},
    {kCmdNewOtherRecord, 10},
    {0, 0},
    {kCmdNewAuxLabourRecord, 11},
    {kCmdNewAuxMaterialRecord, 12},
    {kCmdNewAuxMachineryRecord, 13},
    {kCmdNewAuxOtherRecord, 14},
    {0, 0},
    {kCmdEditCut, 15},
    {kCmdEditCopy, 16},
    {kCmdEditPaste, 17},
    {kCmdEditPasteSpecial, 18},
    {0, 0},
    {kCmdDeleteItems, 19},
    {kCmdRenameItem, 20},
    {0, 0},
    {kCmdItemPriceGroups, 21},
    {kCmdPriceSynchronisation, 22},
    {0, 0},
};
constexpr unsigned kTemplatesPopupText = 23;
constexpr unsigned kEditTemplatesText = 24;

QAction *AddCommand(QMenu *menu, int command, unsigned text)
{
    // setData and setObjectName carry the same id, so a caller can find an action by either.
    QAction *action = menu->addAction(LoadString(kIdsMenuTreeList + text));
    action->setData(command);
    action->setObjectName(QString::number(command));
    return action;
}
} // namespace

std::unique_ptr<QMenu> LoadTreeListMenu(QWidget *parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QString::number(kIdMenuTreeList));
    for (const MenuEntry &entry : kEntries) {
        if (entry.command == 0)
            menu->addSeparator();
        else
            AddCommand(menu.get(), entry.command, entry.text);
    }
    QMenu *templates = menu->addMenu(LoadString(kIdsMenuTreeList + kTemplatesPopupText));
    AddCommand(templates, kCmdEditTemplates, kEditTemplatesText);
    return menu;
}

std::vector<int> TreeListMenuDisabledCommands(int selectedCount, int group, int clipboardId)
{
    const bool none = selectedCount <= 0;
    const bool several = selectedCount > 1;
    // Every later check tests none as well, so this only keeps a leftover group value from
    // mattering.
    if (none)
        group = -1;
    std::vector<int> disabled;
    const auto add = [&](std::initializer_list<int> commands) { disabled.insert(disabled.end(), commands); };
    if (none)
        add({kCmdDeleteItems});
    // The sub-item commands stay enabled only for exactly one selected row of group 1.
    if (none || group != 1 || several)
        add({kCmdNewSubWork, kCmdNewSubCategory, kCmdNewSubSubtotal});
    // The record commands stay enabled only for exactly one selected row whose group is neither 1
    // nor 2; for example, a single row of group 0.
    if (none || group == 1 || group == 2 || several)
        add({kCmdNewMaterialRecord, kCmdNewLabourRecord, kCmdNewMachineryRecord, kCmdNewOtherRecord,
             kCmdNewAuxLabourRecord, kCmdNewAuxMaterialRecord, kCmdNewAuxMachineryRecord, kCmdNewAuxOtherRecord});
    if (none)
        add({kCmdEditCopy});
    if (none || several)
        add({kCmdItemPriceGroups, kCmdPriceSynchronisation, kCmdRenameItem});
    // With a nonzero clipboard id both paste commands are greyed. With zero, Paste stays enabled,
    // and Paste Special is enabled only for one selected row of group 0. No id is added twice.
    if (clipboardId != 0)
        add({kCmdEditPaste, kCmdEditPasteSpecial});
    else if (several || group != 0 || none)
        add({kCmdEditPasteSpecial});
    // Cut is greyed whatever the input.
    add({kCmdEditCut});
    return disabled;
}
