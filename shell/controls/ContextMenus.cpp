/*
 * Holds the context menus and toolbars as static tables and builds Qt objects from them. A menu
 * table is a flat sequence of entries, in which Popup opens a submenu and EndPopup closes it.
 * LoadPopupMenu replays that sequence onto a stack of open menus and tags each command action with
 * its id. FindMenuCommand and SetMenuImagesFromToolbar walk the built menu recursively by that id.
 * Toolbar images come from the toolbar's bitmap strip, indexed by the button's position counted
 * without separators.
 */
#include "shell/controls/ContextMenus.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"

#include <QMenu>
#include <vector>

namespace {

// The kinds of a flat menu entry; Popup and EndPopup bracket the entries of a submenu.
enum class Entry { Command, Separator, Popup, EndPopup };

struct MenuEntry
{
    Entry kind;
    int command = 0;
    // The string id of the entry's text. Command stays 0 for separators and popups.
    unsigned text = 0;
};

struct MenuResource
{
    int id;
    std::vector<MenuEntry> entries;
};

MenuEntry Command(int command, unsigned text)
{
    return {Entry::Command, command, text};
}
// Shared entries that carry no command and no text.
const MenuEntry kSeparator{Entry::Separator};
const MenuEntry kEndPopup{Entry::EndPopup};
MenuEntry Popup(unsigned text)
{
    return {Entry::Popup, 0, text};
}

// Built once, on the first call. Each menu's text ids are offsets from its own base id, except the
// report files menu, which reuses texts of the report view form.
const std::vector<MenuResource> &Menus()
{
    static const std::vector<MenuResource> kMenus = {
        {kIdMenuCostRecords,
         {Command(kCmdNewLabourRecord, kIdsMenuCostRecords + 1),
          Command(kCmdNewMaterialRecord, kIdsMenuCostRecords + 2),
          Command(kCmdNewMachineryRecord, kIdsMenuCostRecords + 3),
          Command(kCmdNewOtherRecord, kIdsMenuCostRecords + 4), kSeparator,
          Command(kCmdDeleteCostRecords, kIdsMenuCostRecords + 5), kSeparator, Popup(kIdsMenuCostRecords + 6),
          Command(kCmdEditTemplates, kIdsMenuCostRecords + 7), kEndPopup}},
        {kIdMenuCostRecordsExtended,
         {Command(kCmdNewLabourRecord, kIdsMenuCostRecordsExtended + 1),
          Command(kCmdNewMaterialRecord, kIdsMenuCostRecordsExtended + 2),
          Command(kCmdNewMachineryRecord, kIdsMenuCostRecordsExtended + 3),
          Command(kCmdNewOtherRecord, kIdsMenuCostRecordsExtended + 4), kSeparator,
          Command(kCmdNewAuxLabourRecord, kIdsMenuCostRecordsExtended + 5),
          Command(kCmdNewAuxMaterialRecord, kIdsMenuCostRecordsExtended + 6),
          Command(kCmdNewAuxMachineryRecord, kIdsMenuCostRecordsExtended + 7),
          Command(kCmdNewAuxOtherRecord, kIdsMenuCostRecordsExtended + 8), kSeparator,
          Command(kCmdDeleteCostRecords, kIdsMenuCostRecordsExtended + 9), kSeparator,
          Popup(kIdsMenuCostRecordsExtended + 10), Command(kCmdEditTemplates, kIdsMenuCostRecordsExtended + 11),
          kEndPopup}},
        {kIdMenuPriceList,
         {Command(kCmdNewPriceRow, kIdsMenuPriceList + 1), kSeparator,
          Command(kCmdDeletePriceRows, kIdsMenuPriceList + 2)}},
        {kIdMenuRecords,
         {Command(kCmdNewRecord, kIdsMenuRecords + 1), kSeparator, Command(kCmdDeleteRecord, kIdsMenuRecords + 2)}},
        {kIdMenuSummaryParts,
         {Command(kCmdAddPart, kIdsMenuSummaryParts + 1), Command(kCmdOpenPart, kIdsMenuSummaryParts + 2),
          Command(kCmdLocatePart, kIdsMenuSummaryParts + 3), kSeparator,
          Command(kCmdDetachPart, kIdsMenuSummaryParts + 4)}},
        {kIdMenuReportFiles,
         {Command(kCmdAddPart, kIdsFormReportView + 6), Command(kCmdOpenPart, kIdsFormReportView + 11),
          Command(kCmdLocatePart, kIdsFormReportView + 12), kSeparator,
          Command(kCmdDetachPart, kIdsFormReportView + 8)}},
        {kIdMenuOverheadLines,
         {Command(kCmdNewOverheadLine, kIdsMenuOverheadLines + 1), kSeparator,
          Command(kCmdEditCopy, kIdsMenuOverheadLines + 2), Command(kCmdEditPaste, kIdsMenuOverheadLines + 3),
          kSeparator, Command(kCmdDeleteOverheadLines, kIdsMenuOverheadLines + 4)}},
        {kIdMenuSignatures,
         {Command(kCmdNewCompanySignature, kIdsMenuSignatures + 1),
          Command(kCmdNewCustomerSignature, kIdsMenuSignatures + 2), kSeparator,
          Command(kCmdEditCopy, kIdsMenuSignatures + 3), Command(kCmdEditPaste, kIdsMenuSignatures + 4), kSeparator,
          Command(kCmdDeleteSignatures, kIdsMenuSignatures + 5)}},
    };
    return kMenus;
}

// Buttons of each toolbar in order; 0 is a separator, which has no image.
struct ToolbarResource
{
    int id;
    std::vector<int> buttons;
};

const std::vector<ToolbarResource> &Toolbars()
{
    static const std::vector<ToolbarResource> kToolbars = {
        {kIdToolbarRecords, {kCmdNewRecord, kCmdDeleteRecord, 0, kCmdPrintData, kCmdExportData}},
        {kIdToolbarOverheadLines,
         {kCmdNewOverheadLine, kCmdDeleteOverheadLines, 0, kCmdEditCopy, kCmdEditPaste, 0, kCmdOverheadLineUp,
          kCmdOverheadLineDown, 0, kCmdPrintedTotalCorrection}},
        {kIdToolbarSignatures,
         {kCmdNewCustomerSignature, kCmdNewCompanySignature, 0, kCmdDeleteSignatures, 0, kCmdSignatureUp,
          kCmdSignatureDown}},
        {kIdToolbarNameLayout, {kCmdNameItemUp, kCmdNameItemDown}},
        {kIdToolbarSummaryParts,
         {kCmdAddPart, kCmdAddPartHeader, 0, kCmdDetachPart, 0, kCmdPartUp, kCmdPartDown, 0, kCmdOpenPart,
          kCmdLocatePart}},
        {kIdToolbarMain,
         {kCmdFileNew, kCmdFileOpen, kCmdFileSave, 0, kCmdEditCut, kCmdEditCopy, kCmdEditPaste, 0, kCmdEditUndo,
          kCmdEditRedo, 0, kCmdFilePrint, 0, kCmdToggleNormsPanel, kCmdToggleFindBar}},
    };
    return kToolbars;
}

// The size in pixels of one image in a toolbar's bitmap strip.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

} // namespace

std::unique_ptr<QMenu> LoadPopupMenu(int menuId, QWidget *parent)
{
    const auto &menus = Menus();
    const auto found =
        std::find_if(menus.begin(), menus.end(), [menuId](const MenuResource &menu) { return menu.id == menuId; });
    // An unknown id yields null, so callers must check the result before showing the menu.
    if (found == menus.end())
        return nullptr;
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QString::number(menuId));
    // A stack of the menus being filled. Entries go to the innermost menu, Popup pushes the new
    // submenu and EndPopup pops it. The top menu is never popped, so an unmatched EndPopup is
    // ignored.
    std::vector<QMenu *> open{menu.get()};
    for (const MenuEntry &entry : found->entries) {
        switch (entry.kind) {
        case Entry::Command: {
            QAction *action = open.back()->addAction(LoadString(entry.text));
            // FindMenuCommand and SetMenuImagesFromToolbar both match on this data.
            action->setData(entry.command);
            action->setObjectName(QString::number(entry.command));
            break;
        }
        case Entry::Separator:
            open.back()->addSeparator();
            break;
        case Entry::Popup:
            open.push_back(open.back()->addMenu(LoadString(entry.text)));
            break;
        case Entry::EndPopup:
            if (open.size() > 1)
                open.pop_back();
            break;
        }
    }
    return menu;
}

QAction *FindMenuCommand(const QMenu *menu, int command)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            // Searches submenus depth first, so the first match in menu order wins.
            if (QAction *inner = FindMenuCommand(action->menu(), command))
                return inner;
        } else if (!action->isSeparator() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

QIcon ToolbarCommandImage(int toolbarId, int command)
{
    const auto &toolbars = Toolbars();
    const auto toolbar = std::find_if(toolbars.begin(), toolbars.end(),
                                      [toolbarId](const ToolbarResource &bar) { return bar.id == toolbarId; });
    // Command 0 stands for a separator, which has no image.
    if (toolbar == toolbars.end() || command == 0)
        return {};
    // The image index counts only real buttons. In the records toolbar, print is at position 3 but
    // uses image 2, because the separator before it takes no image.
    int image = 0;
    for (const int button : toolbar->buttons) {
        if (button == command) {
            // The strip is loaded and cut anew on each call, with magenta passed as its mask
            // colour.
            CImageList images(kButtonWidth, kButtonHeight);
            images.AddStrip(LoadBitmapResource(toolbarId), QColor(255, 0, 255));
            return images.GetIcon(image);
        }
        if (button != 0)
            ++image;
    }
    return {};
}

// Returns a copy of the button list.
std::vector<int> ToolbarButtons(int toolbarId)
{
    for (const ToolbarResource &bar : Toolbars())
        if (bar.id == toolbarId)
            return bar.buttons;
    return {};
}

void SetMenuImagesFromToolbar(QMenu *menu, int toolbarId)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            // Recurses into submenus so that nested commands get images too.
            SetMenuImagesFromToolbar(action->menu(), toolbarId);
        } else if (!action->isSeparator()) {
            const QIcon icon = ToolbarCommandImage(toolbarId, action->data().toInt());
            // A command that is not on the toolbar keeps any icon it already has.
            if (!icon.isNull())
                action->setIcon(icon);
        }
    }
}
