#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class CPrintTable;
class CTableReportBase;

// A database-table report's layout is a pair of strings of the plug-in's
// table: id N "102/Izdruka/<title>/[header rows/]" and id N+1 the column
// specifications of the first header row (further header rows at N+2...),
// each "<column id>_<caption>_<width>_[<fourth part>_]/".

// Splits a layout text at `separator`, each piece ended by it; a trailing
// piece without the separator counts too.
QStringList SplitLayout(const QString &text, QChar separator);

// Maps each layout column's id to its position: all of them
// (minParts 1), or those with more than three parts (minParts 4).
std::map<int, int> LayoutColumnMap(unsigned layoutId, int minParts, std::map<int, QString> *fourthParts = nullptr);

// The title table and the data table with its header and number rows;
// null (and nothing built) when the layout has fewer than three pieces.
// alwaysShown gets one flag per column: a fourth part in the first header
// row.
CPrintTable *AddLayoutTables(CTableReportBase &report, unsigned layoutId, std::vector<bool> &alwaysShown);

// Drops, in one pass over the rows, every column not always shown whose
// cells in body rows (kinds 2 and 3) are all empty; the others move left
// with their cells, styles and widths, the number row keeping its texts.
void RemoveEmptyColumns(CPrintTable &table, const std::vector<bool> &alwaysShown);

// Row kinds of these reports.
inline constexpr int kRowKindHeader = 1;
inline constexpr int kRowKindBody = 2;
inline constexpr int kRowKindPrice = 3;
