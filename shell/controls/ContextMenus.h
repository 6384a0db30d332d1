#pragma once

#include <QIcon>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// The context menus of the report lists, built from their resource tables
// with the texts of the string table. Each command's action carries the
// command id as its data and as its objectName.

// The first popup of the menu resource; null for an unknown id.
std::unique_ptr<QMenu> LoadPopupMenu(int menuId, QWidget *parent);
// The action of a command in the menu or its popups, or null.
QAction *FindMenuCommand(const QMenu *menu, int command);
// Gives the actions of the menu the images of their commands on the toolbar.
void SetMenuImagesFromToolbar(QMenu *menu, int toolbarId);
// The image of a command's button on a toolbar; null when it has none.
QIcon ToolbarCommandImage(int toolbarId, int command);
// The commands of a toolbar's buttons in order, 0 for a separator; empty
// for an unknown toolbar.
std::vector<int> ToolbarButtons(int toolbarId);
