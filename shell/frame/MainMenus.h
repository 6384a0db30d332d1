#pragma once

class QMenu;
class QString;
class QWidget;

// The main menus: 128 while no document is open, 129 of the estimates and
// 207 of the summary estimates. The root menu is not shown itself: its
// actions are the popups the menu bar shows. Each command's action carries
// the command id as its data and as its objectName; the texts come from
// the string table (the menu's base + 1, one id per item with a text, in
// menu order). Null for an unknown id; the parent owns the root.
QMenu *LoadMainMenu(int menuId, QWidget *parent);

// A menu text as a tooltip: without mnemonics, shortcut and ellipsis.
QString MenuTextToTip(const QString &text);
