#pragma once

#include <memory>
#include <vector>

class QMenu;
class QWidget;

// The grid's context menu (menu 216): the item commands, the cost-record
// commands, the clipboard, and the item-templates popup. Each command's
// action carries the command id as its data and as its objectName.
std::unique_ptr<QMenu> LoadTreeListMenu(QWidget *parent);

// The commands of the menu that are greyed for a selection: the number of
// selected rows, the group of the first one (GetTreeItemGroup; ignored
// without a selection) and the first word of the clipboard's item block
// (GetClipboardItemId).
std::vector<int> TreeListMenuDisabledCommands(int selectedCount, int group, int clipboardId);
