/*
 * Builds the main menus from tables of items: the helper functions return flat lists of commands,
 * separators, and popup start and end markers, and LoadMainMenu walks a list with a stack of open
 * menus to create the QMenus and QActions. An item without its own text id takes the next id after
 * the menu's base text id, counted in menu order over popups and commands. Inserting or moving
 * such an item therefore shifts the text of every later unnamed item. A text holds the label and,
 * after a tab, a shortcut. MenuTextToTip strips such a text down to a tooltip.
 */
#include "shell/frame/MainMenus.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/MainMenuIds.h"

#include <QKeySequence>
#include <QMenu>
#include <vector>

namespace {

using namespace MainMenu;

// A menu item: a command (with its id), a separator, or the start or end
// of a popup. Texts are numbered in order, so the tables hold no text ids;
// entries added after the numbering was laid down name their text (and
// their status text) themselves.
struct Item
{
    // What LoadMainMenu does with the item: add an action, add a separator, open a submenu or
    // close the innermost one.
    enum Kind { Command, Separator, Popup, End } kind;
    // The command id, left at 0 for every kind but Command.
    int command = 0;
    // 0 takes the next numbered text; any other value is used as it stands and does not advance
    // the count.
    unsigned text = 0;
    // 0 gives the action no status tip.
    unsigned status = 0;
};

// A command with the next numbered text and no status tip.
Item Cmd(int command)
{
    return {Item::Command, command};
}
// A command that names its own text and status text, so it takes no numbered text.
Item Cmd(int command, unsigned text, unsigned status)
{
    return {Item::Command, command, text, status};
}
Item NamedPopup(unsigned text)
{
    return {Item::Popup, 0, text};
}
const Item kSep{Item::Separator};
const Item kPopup{Item::Popup};
const Item kEnd{Item::End};

// Shared by both document menus and the default menu: the popup and its 10 commands take 11
// numbered texts.
std::vector<Item> DatabasePopup()
{
    return {kPopup,
            Cmd(kCmdEstimators),
            Cmd(kCmdCustomers),
            kSep,
            Cmd(kCmdPricesMaterials),
            Cmd(kCmdPricesLabour),
            Cmd(kCmdPricesMachinery),
            Cmd(kCmdPricesOther),
            kSep,
            Cmd(kCmdPricesAuxMaterials),
            Cmd(kCmdPricesAuxLabour),
            Cmd(kCmdPricesAuxMachinery),
            Cmd(kCmdPricesAuxOther),
            kEnd};
}

std::vector<Item> ToolsPopup()
{
    return {kPopup, Cmd(kCmdReports),  Cmd(kCmdDeFactoSheet),  Cmd(kCmdInternetData),
            kSep,   Cmd(kCmdSettings), Cmd(kCmdAdminSettings), kEnd};
}

// With window false only the help popup is added, so the list starts with it instead of the window
// popup.
std::vector<Item> WindowAndHelpPopups(bool window)
{
    std::vector<Item> items;
    if (window)
        items = {kPopup, Cmd(kCmdWindowCascade), Cmd(kCmdWindowTile), kEnd};
    // Appends either after the window popup or into the still empty vector.
    items.insert(items.end(), {kPopup, Cmd(kCmdAppAbout), kEnd});
    return items;
}

// Concatenates the parts in the given order, which is the order of the menu bar and of the
// numbered texts.
std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The estimate's document tools and its tracking dialogs, in a popup of
// their own after the view popup.
std::vector<Item> EstimateDocumentPopup()
{
    return {NamedPopup(kIdsDocumentPopup),
            Cmd(kCmdDocumentSettings, kIdsFormDocumentSettings, kIdsStatusDocumentSettings),
            Cmd(kCmdDocumentOverheads, kIdsFormOverheads, kIdsStatusOverheads),
            Cmd(kCmdTotalCorrection, kIdsTotalCorrection, kIdsStatusTotalCorrection),
            kSep,
            Cmd(kCmdViewByCosts, kIdsViewByCosts, kIdsStatusViewByCosts),
            Cmd(kCmdDocPriceGroups, kIdsDocPriceGroups, kIdsStatusDocPriceGroups),
            kSep,
            Cmd(kCmdDocRequisites, kIdsDocRequisites, kIdsStatusDocRequisites),
            Cmd(kCmdDocProcessing, kIdsDocProcessing, kIdsStatusDocProcessing),
            Cmd(kCmdCheckIntegrity, kIdsCheckIntegrity, kIdsStatusCheckIntegrity),
            Cmd(kCmdAddToFavorites, kIdsAddToFavorites, kIdsStatusAddToFavorites),
            Cmd(kCmdSaveToDatabase, kIdsSaveToDatabase, kIdsStatusSaveToDatabase),
            kSep,
            Cmd(kCmdWorkPerformance, kIdsWorkPerformance, kIdsStatusWorkPerformance),
            Cmd(kCmdAcceptanceActs, kIdsAcceptanceActs, kIdsStatusAcceptanceActs),
            Cmd(kCmdChangeActs, kIdsChangeActs, kIdsStatusChangeActs),
            Cmd(kCmdSchedule, kIdsSchedule, kIdsStatusSchedule),
            Cmd(kCmdInvoices, kIdsInvoices, kIdsStatusInvoices),
            Cmd(kCmdPriceOffers, kIdsPriceOffers, kIdsStatusPriceOffers),
            kEnd};
}

// The estimate's menu adds the import, the templates popup and the
// document popup.
std::vector<Item> DocumentMenu(bool estimate)
{
    // Only the estimate's edit popup gets the nested templates popup and the command to add work
    // from norms.
    const bool templates = estimate;
    std::vector<Item> edit = {kPopup,           Cmd(kCmdEditUndo), Cmd(kCmdEditRedo), kSep,
                              Cmd(kCmdEditCut), Cmd(kCmdEditCopy), Cmd(kCmdEditPaste)};
    // The inner kEnd closes only the templates popup; the edit popup stays open until the kEnd
    // pushed below.
    if (templates)
        edit.insert(edit.end(), {kSep, kPopup, Cmd(kCmdEditTemplates), kEnd, kSep,
                                 Cmd(kCmdAddWorkFromNorms, kIdsAddWorkFromNorms, kIdsStatusAddWorkFromNorms)});
    edit.push_back(kEnd);
    std::vector<Item> file = {kPopup,        Cmd(kCmdFileNew),    Cmd(kCmdFileNewChoose), Cmd(kCmdFileOpen),
                              Cmd(kCmdFileClose), Cmd(kCmdFileSave), Cmd(kCmdFileSaveAs)};
    // Import exists only in the estimate menu; it takes a numbered text, so later numbered texts
    // differ between the two document menus.
    if (estimate)
        file.push_back(Cmd(kCmdFileImport));
    file.insert(file.end(), {kSep, Cmd(kCmdFilePageSetup), Cmd(kCmdFilePrint), Cmd(kCmdFilePrintPreview),
                             Cmd(kCmdExport, kIdsExport, kIdsStatusExport), kSep, Cmd(kCmdFileMruFirst), kSep,
                             Cmd(kCmdAppExit), kEnd});
    // For a summary the empty vector adds nothing, so the database popup follows the view popup
    // directly.
    return Join({file,
                 edit,
                 {kPopup, Cmd(kCmdViewToolbar), Cmd(kCmdViewStatusBar), kSep, Cmd(kCmdToggleNormsPanel),
                  Cmd(kCmdToggleLanguageBar), Cmd(kCmdToggleFindBar), kEnd},
                 estimate ? EstimateDocumentPopup() : std::vector<Item>{},
                 DatabasePopup(),
                 ToolsPopup(),
                 WindowAndHelpPopups(true)});
}

// The menu while no document is open: a short file popup, no edit or document popup and no window
// popup.
std::vector<Item> DefaultMenu()
{
    return Join({{kPopup, Cmd(kCmdFileNew), Cmd(kCmdFileNewChoose), Cmd(kCmdFileOpen), kSep, Cmd(kCmdFilePageSetup),
                  kSep, Cmd(kCmdFileMruFirst), kSep, Cmd(kCmdAppExit), kEnd},
                 {kPopup, Cmd(kCmdViewToolbar), Cmd(kCmdViewStatusBar), kSep, Cmd(kCmdToggleNormsPanel),
                  Cmd(kCmdToggleLanguageBar), Cmd(kCmdToggleFindBar), kEnd},
                 DatabasePopup(),
                 ToolsPopup(),
                 WindowAndHelpPopups(false)});
}

} // namespace

// Picks the item list and base text id for menuId. textId is pre-incremented, so the first unnamed
// item takes base + 1. For the main frame menu the file popup's title is kIdsMenuMain + 1 and its
// first command, new file, is kIdsMenuMain + 2.
QMenu *LoadMainMenu(int menuId, QWidget *parent)
{
    std::vector<Item> items;
    unsigned textId = 0;
    switch (menuId) {
    case kIdrMainFrame:
        items = DefaultMenu();
        textId = kIdsMenuMain;
        break;
    case kIdrEstimate:
        items = DocumentMenu(true);
        textId = kIdsMenuEstimate;
        break;
    case kIdrSummary:
        items = DocumentMenu(false);
        textId = kIdsMenuSummary;
        break;
    // An unknown id returns before any menu is created.
    default:
        return nullptr;
    }
    auto *root = new QMenu(parent);
    root->setProperty("menuId", menuId);
    // Stack of open menus: back() receives the items. The root stays at the bottom.
    std::vector<QMenu *> open{root};
    for (const Item &item : items) {
        switch (item.kind) {
        case Item::Command: {
            // Named items leave textId unchanged, so the numbering skips them.
            const QString text = LoadString(item.text ? item.text : ++textId);
            // Only the part before the first tab is the label. "&Open\tCtrl+O" gives the label
            // "&Open" and the shortcut "Ctrl+O".
            QAction *action = open.back()->addAction(text.section(QLatin1Char('\t'), 0, 0));
            // The command id is stored both as data and as the object name, so callers can find
            // the action by either.
            action->setData(item.command);
            action->setObjectName(QString::number(item.command));
            if (item.status)
                action->setStatusTip(LoadString(item.status));
            // Everything after the first tab, parsed in the portable form, becomes the shortcut;
            // no tab leaves the action without one.
            const QString keys = text.section(QLatin1Char('\t'), 1);
            if (!keys.isEmpty())
                action->setShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText));
            break;
        }
        case Item::Separator:
            open.back()->addSeparator();
            break;
        case Item::Popup:
            // The submenu is created inside the current menu and pushed, so the following items go
            // into it until its End.
            open.push_back(open.back()->addMenu(LoadString(item.text ? item.text : ++textId)));
            break;
        case Item::End:
            // The root is never popped, so an End without a matching popup is ignored.
            if (open.size() > 1)
                open.pop_back();
            break;
        }
    }
    return root;
}

// Takes the label before the tab and drops each '&' that has a character after it, keeping that
// character, so "&&" yields "&". It then chops all trailing dots. "Save &As...\tCtrl+S" becomes
// "Save As". A lone '&' at the end is kept.
QString MenuTextToTip(const QString &text)
{
    QString tip;
    const QString shown = text.section(QLatin1Char('\t'), 0, 0);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('&') && i + 1 < shown.size())
            ++i;
        tip.append(shown[i]);
    }
    while (tip.endsWith(QLatin1Char('.')))
        tip.chop(1);
    return tip;
}
