#pragma once

#include <QToolBar>
#include <functional>
#include <map>
#include <vector>

// A flat toolbar of 16 x 15 buttons below a dialog's list. Each button
// borrows its image from a program toolbar that has the same kind of
// button; command 0 is a separator. A tip of 0 leaves the button without
// one; otherwise the string's text, at most 79 characters.
struct DialogToolbarButton
{
    int command = 0;
    int imageToolbar = 0;
    int imageCommand = 0;
    unsigned tip = 0;
};
QToolBar *MakeDialogToolbar(QWidget *parent, int id, const std::vector<DialogToolbarButton> &buttons,
                            std::map<int, QAction *> &actions, const std::function<void(int)> &onCommand);
