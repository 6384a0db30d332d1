#pragma once

#include "shell/controls/TreeDragDropCtrl.h"

// The base of the catalogue panes: a tree with buttons, lines, lines at the
// root and a selection that shows without the focus, selecting on a right
// press as the control does.
class CTreeDragDropView : public CTreeDragDropCtrl
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTreeDragDropView(QWidget *parent = nullptr);
};
