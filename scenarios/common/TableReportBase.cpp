/*
 * Gives report builders the table appending and the column-hiding check they share. AddTable
 * appends to the report record's table list, so pInParam must be set first. IsColumnVisible reads
 * the layout fields (firstCostColumn, layoutFlags, layoutVariant) and the no* cost-kind flags, so
 * these must be filled from the layout and the data before columns are decided.
 */
#include "scenarios/common/TableReportBase.h"

#include "print/PrintTable.h"
#include "print/ReportInParam.h"

#include <memory>

namespace {
// Layout flags that move the cost columns elsewhere.
constexpr int kFlagSummed = 0x02;
constexpr int kFlagAmounts = 0x04;
constexpr int kFlagExtraColumn = 0x08;
constexpr int kFlagColumnsAt2 = 0x10;
constexpr int kFlagColumnsAt0 = 0x20;
constexpr int kCategoryVariant = 2;

// True when column equals first plus any listed offset; with first 4 and offsets {0, 5}, columns 4
// and 9 match.
bool OneOf(int column, int first, std::initializer_list<int> offsets)
{
    for (int offset : offsets)
        if (column == first + offset)
            return true;
    return false;
}
} // namespace

CTableReportBase::CTableReportBase() = default;
CTableReportBase::~CTableReportBase() = default;

// Returns null, and appends nothing, when there is no record or no table list.
CPrintTable *CTableReportBase::AddTable(int columns, int width, int kind)
{
    if (!pInParam || !pInParam->pTables)
        return nullptr;
    pInParam->pTables->push_back(std::make_unique<CPrintTable>(columns, width, kind));
    return pInParam->pTables->back().get();
}

// Returns 1 to drop the column. Layouts flagged kFlagColumnsAt0 or kFlagColumnsAt2 are decided by
// their offset tables alone, so the basis, resource-price and hourly checks further down never
// apply to them.
int CTableReportBase::IsColumnVisible(int column, bool hideBasis, bool hideCode, bool hideResourcePrice) const
{
    const int h = firstCostColumn;
    const int f = layoutFlags;
    if (column == 0 && hideCode)
        return 1;
    if (f & kFlagColumnsAt0) {
        // With firstCostColumn 6 and noMaterials set, columns 7, 12, 19, 26 and 33 are dropped.
        return (noLabour && OneOf(column, h, {0, 5, 12, 19, 26})) ||
               (noMaterials && OneOf(column, h, {1, 6, 13, 20, 27})) ||
               (noMachinery && OneOf(column, h, {2, 7, 14, 21, 28})) ||
               (noOther && OneOf(column, h, {3, 8, 15, 22, 29}));
    }
    if (f & kFlagColumnsAt2) {
        return (noLabour && OneOf(column, h, {2, 9, 16})) || (noMaterials && OneOf(column, h, {3, 10, 17})) ||
               (noMachinery && OneOf(column, h, {4, 11, 18})) || (noOther && OneOf(column, h, {5, 12, 19}));
    }
    // The LBN forms put the hours and the hourly rate before each group.
    const bool lbnOffsets = lbn && layoutVariant != kCategoryVariant;
    // With lbn set outside the category variant and h 4, an empty labour kind drops columns 6 and
    // 12; otherwise columns 4 and 9.
    const int g = lbnOffsets ? 2 : 0;
    const int e = lbnOffsets ? 3 : 0;
    if (!(f & kFlagSummed) && !(f & kFlagAmounts)) {
        if ((noLabour && OneOf(column, h, {g, e + 5})) || (noMaterials && OneOf(column, h, {g + 1, e + 6})) ||
            (noMachinery && OneOf(column, h, {g + 2, e + 7})) || (noOther && OneOf(column, h, {g + 3, e + 8})))
            return 1;
    }
    // The basis column moves one place right when the layout has the extra column.
    const int basisColumn = (f & kFlagExtraColumn) ? 3 : 2;
    if (column == basisColumn && hideBasis)
        return 1;
    if (column == 5 && hideResourcePrice)
        return 1;
    if (lbn && printSettings.ex_lbn501.lbn_no_hour_cost && !(f & kFlagSummed) && layoutVariant != kCategoryVariant &&
        column == h + 2)
        return 1;
    return 0;
}
