#pragma once

#include "document/EstimateTree.h"
#include "document/WorkPerformance.h"

#include <QDate>
#include <QString>
#include <pugixml.hpp>
#include <vector>

class CNodeInfo;
class CVelmDoc;
struct CMilestone;

// Work performance of items and cost records: what a grid cell shows, how
// a typed value is stored, and the reporting periods of the realization
// time. SumItemPerformance itself lives with the document, which the
// estimate's database export reads it from.

// Flags of SetCellValue and ApplyToTreeItem.
enum PerformanceCellFlags : int {
    kCellToRecords = 0x1,     // ApplyToTreeItem: each item's cost records instead of the item
    kCellPercentage = 0x2,    // the value is a percentage
    kCellProportional = 0x4,  // ApplyToTreeItem: the value is a share of the category
    kCellTimesQuantity = 0x8, // the value is per unit of the element's quantity
    kCellInteractive = 0x10,  // questions may be asked
    kCellLabourMachinery = 0x20,
    kCellKindLabour = 0x200,    // labour (resource kind 32 << 4)
    kCellKindMachinery = 0x800, // machinery (resource kind 128 << 4)
};

// The period kinds of the grid.
enum PerformancePeriodKind : int { ppkMonth = 0, ppkWeek = 1, ppkDay = 2, ppkArbitrary = 3 };

// The sum of the amounts of the entries in the mode (1 percentages).
double SumMilestoneAmounts(const std::vector<CMilestone *> &list, int mode);

// The text of a grid cell: the type-0 entries of the element in from..to.
// One entry on periodEnd shows as it is, one of another day in brackets,
// several as "[P% A]". Value and mode are written only for a non-empty text.
QString FormatPerformanceCell(const CNodeInfo *element, int from, int to, int periodEnd, double *value = nullptr,
                              int *mode = nullptr);

// The whole-time total of a grid row: row kind 0 for a work item, else
// the element is taken as a cost record.
bool HasPerformance(const CNodeInfo *element, int rowKind, bool averageMode, double &amount, double &percentage);

// Stores a value typed for the period from..to ending on day; true when an
// entry of the element itself was written or removed.
bool SetCellValue(CNodeInfo *element, double value, int day, int from, int to, int flags);

// A value typed on a category row, applied to the works below the tree
// item; the OR of their results.
bool ApplyToTreeItem(const IEstimateTree &tree, TreeItem item, const CVelmDoc &doc, double value, int day, int from,
                     int to, int flags);

// Removes the element's type-0 entries in from..to; true when any were.
bool ClearPerformancePeriod(CNodeInfo *element, int from, int to);
// Removes every type-0 entry of the element.
void ClearPerformanceRow(CNodeInfo *element);

// The last days of the reporting periods of the realization time, ascending.
// The arbitrary kind takes the ends kept under general/performance.
std::vector<int> BuildPeriodEnds(int kind, const QDate &first, const QDate &last, pugi::xml_node dataFile);
// The day range of period i (the first open below, the last above) and its
// end day; false outside the periods.
bool PeriodRange(const std::vector<int> &ends, int i, int &from, int &to, int &end);
// The arbitrary ends kept in the document, sorted.
std::vector<int> ArbitraryPeriodEnds(pugi::xml_node dataFile);
// The end of a realization time that starts today: a month's real length on.
QDate DefaultRealizationEnd(const QDate &today);

// The header of a period column: "day.month" with the month as a small
// Roman numeral, and ".yy" when the year differs from the previous column's.
QString PeriodColumnCaption(int end, int previousEnd);
QString RomanMonth(int month);
