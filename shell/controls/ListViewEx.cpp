/*
 * Builds the enhanced report list view with a plain box frame.
 */
#include "shell/controls/ListViewEx.h"

CListViewEx::CListViewEx(QWidget *parent) : CListCtrlExHelper(parent)
{
    setFrameShape(QFrame::Box);
}
