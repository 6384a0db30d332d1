#pragma once

// Ids of the estimate view's controls, menus, bitmaps and commands, as the
// program's resources number them. Commands the shell's lists share (the
// cost-record commands, cut, copy, paste, the templates) are in
// shell/ResourceIds.h.

// The tree-list grid: the container, its header, its tree and its
// horizontal scroll bar.
inline constexpr int kIdcTreeList = 1426;
inline constexpr int kIdcTreeListHeader = 1427;
inline constexpr int kIdcTreeListItems = 1428;
inline constexpr int kIdcTreeListScrollBar = 1429;

// The grid's row images: 28 images of 16 x 16 side by side, magenta
// transparent. Works 0-7, subtotals 8-15, categories 16-23 (each block:
// plain, formatted, limited by date, both, then the same four again), the
// roots 101 (24-25) and 202 (26-27).
inline constexpr int kIdbTreeItems = 160;
inline constexpr int kTreeItemImageCount = 28;

// The grid's context menu.
inline constexpr int kIdMenuTreeList = 216;

// Item commands.
inline constexpr int kCmdNewWork = 32781;
inline constexpr int kCmdDeleteItems = 32782;
inline constexpr int kCmdNewCategory = 32805;
inline constexpr int kCmdNewSubWork = 32838;
inline constexpr int kCmdNewSubCategory = 32839;
inline constexpr int kCmdNewSubtotal = 32842;
inline constexpr int kCmdRenameItem = 32843;
inline constexpr int kCmdNewSubSubtotal = 32844;
inline constexpr int kCmdItemPriceGroups = 32922;
inline constexpr int kCmdPriceSynchronisation = 32944;
inline constexpr int kCmdEditPasteSpecial = 57639;
