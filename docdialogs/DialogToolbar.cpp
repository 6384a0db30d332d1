/*
 * Builds a dialog toolbar from a button table. Each action carries its command as object name and
 * data, is recorded in the actions map under that command, and calls onCommand with the command
 * when triggered.
 */
#include "docdialogs/DialogToolbar.h"

#include "platform/StringTable.h"
#include "shell/controls/ContextMenus.h"

#include <QAction>

QToolBar *MakeDialogToolbar(QWidget *parent, int id, const std::vector<DialogToolbarButton> &buttons,
                            std::map<int, QAction *> &actions, const std::function<void(int)> &onCommand)
{
    auto *toolbar = new QToolBar(parent);
    toolbar->setObjectName(QString::number(id));
    toolbar->setIconSize(QSize(16, 15));
    for (const DialogToolbarButton &button : buttons) {
        if (!button.command) {
            toolbar->addSeparator();
            continue;
        }
        // The action has no text; it shows only the image borrowed from the given program
        // toolbar's command.
        QAction *action = toolbar->addAction(ToolbarCommandImage(button.imageToolbar, button.imageCommand), QString());
        action->setObjectName(QString::number(button.command));
        action->setData(button.command);
        if (button.tip)
            action->setToolTip(LoadString(button.tip).left(79));
        const int command = button.command;
        // command is captured by value, so each action reports its own command; onCommand is
        // copied into the lambda.
        QObject::connect(action, &QAction::triggered, toolbar, [onCommand, command] { onCommand(command); });
        // A command that appears twice, in this table or in another toolbar sharing the map,
        // replaces the earlier map entry.
        actions[command] = action;
    }
    return toolbar;
}
