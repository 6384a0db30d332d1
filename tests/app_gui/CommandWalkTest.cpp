// A walk over the program's commands: every command that the frame's
// routing answers (the active view, the frame, the application) in any
// state of the program is one a user can reach: an entry of the menu bar,
// a button of the main toolbar, a control, toolbar, key or context menu of
// the active view. The handled commands come from the routing itself, so a
// new handler without an entry fails here.

#include "ProgramFixture.h"
#include "platform/StringTable.h"
#include "shell/common/CmdUI.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

namespace {

// Handled but without an entry of their own, each for its reason.
const std::map<int, const char *> kWithoutEntry = {
    // The accelerator of the find bar's edit is Ctrl+F, which the find
    // bar's menu entry (32942) carries too: one key starts one command.
    {kCmdFocusFindEdit, "Ctrl+F is the find bar entry's"},
    // The print button of the print preview's bar reaches the frame through
    // the preview, which the print commands open.
    {kCmdPrintFromPreview, "the preview bar's print button"},
    // The estimate's own print and preview commands run what the File
    // menu's print and preview (57607, 57609) run.
    {32882, "the File menu's print"},
    {32883, "the File menu's print preview"},
    // Moving items a level in and out are keys of the grid (Ctrl+Right,
    // Ctrl+Left), which its key handler turns into these commands.
    {32791, "the grid's Ctrl+Right"},
    {32792, "the grid's Ctrl+Left"},
};

// Commands an entry carries: its data, else its objectName when numeric.
int CommandOf(const QObject *object)
{
    if (const auto *action = qobject_cast<const QAction *>(object))
        if (const int command = action->data().toInt())
            return command;
    // The view's accelerators are named "key<command>".
    QString name = object->objectName();
    if (name.startsWith(QLatin1String("key")))
        name = name.mid(3);
    bool ok = false;
    const int command = name.toInt(&ok);
    return ok ? command : 0;
}

void AddMenu(const QMenu *menu, std::set<int> &reachable)
{
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu())
            AddMenu(sub, reachable);
        else if (!action->isSeparator())
            reachable.insert(CommandOf(action));
    }
}

// The context menus that the widget shows, caught while they are open.
void AddContextMenus(QWidget *root, std::set<int> &reachable)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root->window()) || widget->contextMenuPolicy() == Qt::NoContextMenu)
            continue;
        const auto collect = [&] {
            while (QWidget *popup = QApplication::activePopupWidget()) {
                if (auto *menu = qobject_cast<QMenu *>(popup))
                    AddMenu(menu, reachable);
                popup->close();
            }
        };
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, collect);
        timer.start();
        // The menu key, then the right mouse button in the middle.
        const QPoint at = widget->rect().center();
        for (const auto reason : {QContextMenuEvent::Keyboard, QContextMenuEvent::Mouse}) {
            QContextMenuEvent event(reason, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
            QCoreApplication::processEvents();
            collect();
        }
        timer.stop();
    }
}

// What the user sees of the active document's window and of the frame.
std::set<int> Reachable(CMainFrame *frame)
{
    std::set<int> reachable;
    for (QAction *top : frame->menuBar()->actions())
        if (QMenu *menu = top->menu()) {
            emit menu->aboutToShow();
            AddMenu(menu, reachable);
        }
    // Recent files and item templates fill their popups as they open.
    if (reachable.count(kCmdFileMruFirst))
        for (int i = 0; i < kRecentFileCount; ++i)
            reachable.insert(kCmdFileMruFirst + i);
    if (reachable.count(kCmdEditTemplates))
        for (int command = kCmdTemplateNone; command <= kCmdTemplateLast; ++command)
            reachable.insert(command);
    for (QAction *action : frame->GetToolBar()->actions())
        reachable.insert(CommandOf(action));
    if (CDocView *view = frame->GetActiveChildView()) {
        QWidget *window = view->window();
        for (QAction *action : view->findChildren<QAction *>())
            if (!action->associatedObjects().isEmpty() || !action->shortcut().isEmpty())
                reachable.insert(CommandOf(action));
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(window))
                reachable.insert(CommandOf(button));
        AddContextMenus(view, reachable);
    }
    reachable.erase(0);
    return reachable;
}

// Every command id the routing answers now: whether it works now, and
// whether the active view is the one that answers.
struct Answer
{
    bool enabled;
    bool byView;
};
std::map<int, Answer> Handled(CMainFrame *frame)
{
    std::map<int, Answer> handled;
    CDocView *view = frame->GetActiveChildView();
    for (int command = 1; command <= 0xFFFF; ++command) {
        CCmdUI ui;
        if (frame->OnCmdMsg(command, &ui)) {
            CCmdUI own;
            handled[command] = {ui.enabled, view && view->OnCmdMsg(command, &own)};
        }
    }
    return handled;
}

} // namespace

class CommandWalk : public ProgramFixture
{};

TEST_F(CommandWalk, EveryHandledCommandHasAnEntry)
{
    struct State
    {
        const char *what;
        std::function<bool()> enter;
    };
    const State states[] = {
        {"estimate", [&] { return ActivateViewOf(CVelmView::staticMetaObject) != nullptr; }},
        {"summary estimate",
         [&] {
             return app->OpenDocumentFile(CopyProgramSample(QStringLiteral("sample_object.vrk"))) &&
                    ActivateViewOf(CVelmViewMultiple::staticMetaObject) != nullptr;
         }},
        {"no document",
         [&] {
             for (CVelmDoc *doc : app->GetOpenDocuments())
                 doc->SetModifiedFlag(false);
             app->CloseAllDocuments();
             QCoreApplication::processEvents();
             return frame->GetActiveChildView() == nullptr;
         }},
    };
    // A command that the active view runs has its entry while that view is
    // active; one of the frame or the application has its entry somewhere.
    std::set<int> allHandled;
    std::set<int> allReachable;
    std::set<int> elsewhere;
    for (const State &state : states) {
        SCOPED_TRACE(state.what);
        ASSERT_TRUE(state.enter());
        const std::map<int, Answer> handled = Handled(frame);
        const std::set<int> reachable = Reachable(frame);
        allReachable.insert(reachable.begin(), reachable.end());
        for (const auto &[command, answer] : handled) {
            allHandled.insert(command);
            if (!answer.byView || !answer.enabled)
                elsewhere.insert(command);
            else if (!reachable.count(command) && !kWithoutEntry.count(command))
                ADD_FAILURE() << state.what << ": command " << command << " ("
                              << LoadString(unsigned(command)).toStdString() << ") works but has no entry";
        }
    }
    for (const int command : elsewhere)
        if (!allReachable.count(command) && !kWithoutEntry.count(command))
            ADD_FAILURE() << "command " << command << " (" << LoadString(unsigned(command)).toStdString()
                          << ") is handled but has no entry in any state";
    const size_t reachableCount = allReachable.size();
    // The walk saw the program's commands, not an empty routing.
    EXPECT_GT(allHandled.size(), 100u);
    // Every exception is still a handled command.
    for (const auto &[command, reason] : kWithoutEntry)
        EXPECT_TRUE(allHandled.count(command)) << command << " is no longer handled: " << reason;
    std::cout << "[ walk     ] " << allHandled.size() << " handled commands, " << reachableCount
              << " entries over the states\n";
}
