#pragma once

#include <QString>

class CTreeListItemsCtrl;
class ITreeListRows;
class QTreeWidgetItem;
struct CDeFactoObjectRow;
struct CDeFactoTreeItem;

// The rows of the actual-cost pages in the tree-list grid: the records
// (CDeFactoTreeItem) of the accounting, procurement, chart of accounts,
// matching and time sheet grids, and the objects page's rows
// (CDeFactoObjectRow). A page gives its grid their kind when it makes it.

// The grid's mode is one whose rows carry a CDeFactoTreeItem.
bool IsDeFactoMode(int mode);
// The texts of a record's cells on the actual-cost screens, by the record's
// kind and the mode.
QString DeFactoCellText(int mode, int column, const CDeFactoTreeItem &record);
// Bold rows: records of kind 2 or 4 on the actual-cost screens.
bool IsBoldRow(int mode, const CDeFactoTreeItem *record);
// Objects: the row's text for the column.
QString ObjectRowCellText(int column, const CDeFactoObjectRow &row);

// The two kinds of rows as the grid asks for them.
const ITreeListRows &DeFactoTreeRows();
const ITreeListRows &DeFactoObjectRows();

// The row's record, or null when the grid's rows are not of that kind.
const CDeFactoTreeItem *DeFactoItemOf(const CTreeListItemsCtrl *tree, const QTreeWidgetItem *item);
const CDeFactoObjectRow *DeFactoObjectRowOf(const CTreeListItemsCtrl *tree, const QTreeWidgetItem *item);
