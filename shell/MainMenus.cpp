/*
 * Builds the main window's three menus, the default, estimate and summary menus, from item tables,
 * and turns menu texts into tips. Each popup and each command takes the next string after the
 * menu's base id, so a menu's texts must follow the exact order of its table. A command's text
 * holds its caption, then a tab and its shortcut. A stack of open menus follows the Popup and End
 * items.
 */
#include "shell/MainMenus.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ResourceIds.h"

#include <QKeySequence>
#include <QMenu>
#include <vector>

namespace {

// A menu item: a command (with its id), a separator, or the start or end
// of a popup. Texts are numbered in order, so the tables hold no text ids.
struct Item
{
    // Popup opens a submenu and takes a text, End closes the innermost open one, and Separator
    // takes no text.
    enum Kind { Command, Separator, Popup, End } kind;
    int command = 0;
};

Item Cmd(int command)
{
    return {Item::Command, command};
}
const Item kSep{Item::Separator};
const Item kPopup{Item::Popup};
const Item kEnd{Item::End};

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

std::vector<Item> WindowAndHelpPopups(bool window)
{
    std::vector<Item> items;
    // The window popup appears only in the document menus; the help popup appears in every menu.
    if (window)
        items = {kPopup, Cmd(kCmdWindowCascade), Cmd(kCmdWindowTile), kEnd};
    items.insert(items.end(), {kPopup, Cmd(kCmdAppAbout), kEnd});
    return items;
}

std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The estimate's menu adds the import and the templates popup.
std::vector<Item> DocumentMenu(bool estimate)
{
    const bool templates = estimate;
    std::vector<Item> edit = {kPopup,           Cmd(kCmdEditUndo), Cmd(kCmdEditRedo), kSep,
                              Cmd(kCmdEditCut), Cmd(kCmdEditCopy), Cmd(kCmdEditPaste)};
    // The templates submenu is nested inside the edit popup and takes one text of its own.
    if (templates)
        edit.insert(edit.end(), {kSep, kPopup, Cmd(kCmdEditTemplates), kEnd});
    edit.push_back(kEnd);
    std::vector<Item> file = {kPopup,        Cmd(kCmdFileNew),    Cmd(kCmdFileNewChoose), Cmd(kCmdFileOpen),
                              Cmd(kCmdFileClose), Cmd(kCmdFileSave), Cmd(kCmdFileSaveAs)};
    // Only the estimate menu has the import command, so the estimate and summary menus each need
    // their own run of texts.
    if (estimate)
        file.push_back(Cmd(kCmdFileImport));
    file.insert(file.end(), {kSep, Cmd(kCmdFilePageSetup), Cmd(kCmdFilePrint), Cmd(kCmdFilePrintPreview), kSep,
                             Cmd(kCmdFileMruFirst), kSep, Cmd(kCmdAppExit), kEnd});
    return Join({file,
                 edit,
                 {kPopup, Cmd(kCmdViewToolbar), Cmd(kCmdViewStatusBar), kSep, Cmd(kCmdToggleNormsPanel),
                  Cmd(kCmdToggleLanguageBar), Cmd(kCmdToggleFindBar), kEnd},
                 DatabasePopup(),
                 ToolsPopup(),
                 WindowAndHelpPopups(true)});
}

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

QMenu *LoadMainMenu(int menuId, QWidget *parent)
{
    std::vector<Item> items;
    // textId is incremented before each load. In the default menu, base + 1 is the first popup's
    // title and base + 2 is its first command.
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
    default:
        return nullptr;
    }
    auto *root = new QMenu(parent);
    root->setProperty("menuId", menuId);
    // The root stays at the bottom of the stack; items always go into the innermost open menu.
    std::vector<QMenu *> open{root};
    for (const Item &item : items) {
        switch (item.kind) {
        case Item::Command: {
            const QString text = LoadString(++textId);
            // The text before the tab becomes the caption; anything after it is read as a shortcut
            // in portable form.
            QAction *action = open.back()->addAction(text.section(QLatin1Char('\t'), 0, 0));
            action->setData(item.command);
            // The command id is both the action's data and its object name.
            action->setObjectName(QString::number(item.command));
            const QString keys = text.section(QLatin1Char('\t'), 1);
            if (!keys.isEmpty())
                action->setShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText));
            break;
        }
        case Item::Separator:
            open.back()->addSeparator();
            break;
        case Item::Popup:
            open.push_back(open.back()->addMenu(LoadString(++textId)));
            break;
        case Item::End:
            // An End with no open popup never pops the root.
            if (open.size() > 1)
                open.pop_back();
            break;
        }
    }
    return root;
}

// For example, "&Save...\tCtrl+S" gives "Save": the shortcut part, each "&" that marks a key and
// the trailing dots are dropped. "&&" becomes "&", and a lone "&" at the end is kept.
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
