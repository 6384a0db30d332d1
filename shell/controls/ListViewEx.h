#pragma once

#include "shell/controls/ListCtrlExHelper.h"

// The enhanced report list as a view: the painting, header and edit cursor
// of the list base; edits start only from F2, and Left and Right move the
// cursor and then scroll as a plain list does.
class CListViewEx : public CListCtrlExHelper
{
    Q_OBJECT
public:
    explicit CListViewEx(QWidget *parent = nullptr);
};
