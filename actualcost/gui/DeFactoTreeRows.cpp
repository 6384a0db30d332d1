/*
 * Supplies the text and boldness of tree-list cells for actual-cost records. DeFactoCellText picks
 * a record field by record kind and column, and time-sheet mode lays out kinds 4 to 7 differently
 * from the other modes. Two ITreeListRows adapters, one for CDeFactoTreeItem and one for
 * CDeFactoObjectRow, read the pointer stored as each row's item data. Each adapter is a single
 * static instance, and DeFactoItemOf and DeFactoObjectRowOf compare a tree's adapter with it
 * before casting, so the cast matches the type that was stored.
 */
#include "actualcost/gui/DeFactoTreeRows.h"

#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DeFactoTreeItem.h"
#include "core/Numbers.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRows.h"
#include "view/treelist/TreeListRules.h"

bool IsDeFactoMode(int mode)
{
    // Depends on the mode values from tlmAccounting to tlmMatching being consecutive.
    return (mode >= tlmAccounting && mode <= tlmMatching) || mode == tlmTimeSheet;
}

QString ObjectRowCellText(int column, const CDeFactoObjectRow &row)
{
    // A column with no cell gives an empty string.
    return row.m_mapCells.value(column);
}

namespace {
QString Fixed(double value, int decimals)
{
    return FormatFixed(value, decimals, false);
}
QString Number(double value, int decimals)
{
    return FormatNumber(value, decimals, false);
}
// "If not 0": the cell stays empty for a zero value.
QString UnlessZero(double value, const QString &text)
{
    // An exact comparison: only a value of exactly zero blanks the cell.
    return value == 0 ? QString() : text;
}
} // namespace

// Any kind or column not handled below gives an empty cell.
QString DeFactoCellText(int mode, int column, const CDeFactoTreeItem &r)
{
    const bool timeSheet = mode == tlmTimeSheet;
    switch (r.m_nKind) {
    case 2:
        return column == 4 ? Fixed(r.m_dValue[4], 2) : QString();
    case 3:
        switch (column) {
        case 1:
            return Number(r.m_dValue[0], 10);
        case 2:
            return r.m_strUnit;
        case 3:
            return Fixed(r.m_dValue[3], 4);
        case 4:
            return Fixed(r.m_dValue[4], 2);
        case 5:
            return r.m_strExtra[0];
        case 6:
            return r.m_strExtra[1];
        case 7:
            return r.m_strExtra[2];
        default:
            return {};
        }
    case 4:
        // In time-sheet mode the unit moves to column 3 and column 1 shows m_dValue[0] with up to
        // 10 decimals.
        if (timeSheet) {
            if (column == 1)
                return UnlessZero(r.m_dValue[0], Number(r.m_dValue[0], 10));
            return column == 3 ? r.m_strUnit : QString();
        }
        if (column == 1)
            return UnlessZero(r.m_dAmount, Fixed(r.m_dAmount, 2));
        return column == 2 ? r.m_strUnit : QString();
    case 5:
    case 6:
    case 7:
        if (timeSheet) {
            switch (column) {
            case 1:
                return Fixed(r.m_dValue[0], 2);
            case 2:
                return Number(r.m_dExtra, 10);
            case 3:
                return r.m_strUnit;
            default:
                return {};
            }
        }
        switch (column) {
        case 1:
            return Fixed(r.m_dAmount, 2);
        case 2:
            return r.m_strUnit;
        case 3:
            // Amount minus m_dValue[0], e.g. 10 and 7.5 give 2.5 shown with two decimals.
            return Fixed(r.m_dAmount - r.m_dValue[0], 2);
        case 6:
            return UnlessZero(r.m_dValue[3], Fixed(r.m_dValue[3], 2));
        case 7:
            // Procurement holds the planned sum, which a resource's special
            // value can set apart from quantity times price.
            return UnlessZero(r.m_dValue[3],
                              Fixed(mode == tlmProcurement ? r.m_dValue[4] : r.m_dAmount * r.m_dValue[3], 2));
        default:
            return {};
        }
    case 9:
        return column == 1 ? r.m_strCode : QString();
    case 11:
        switch (column) {
        case 1:
            return Fixed(r.m_dValue[4], 2);
        case 2:
            return Fixed(r.m_dValue[5], 2);
        case 3:
            // Column 3 is m_dValue[4] minus m_dValue[5], e.g. 120 and 80 give 40.
            return Fixed(r.m_dValue[4] - r.m_dValue[5], 2);
        case 4:
            // Columns 4 to 6 are shown with no decimals.
            return Number(r.m_dValue[0], 0);
        case 5:
            return Number(r.m_dValue[1], 0);
        case 6:
            return Number(r.m_dValue[2], 0);
        default:
            return {};
        }
    case 12:
        switch (column) {
        case 2:
            return Number(r.m_dExtra, 10);
        case 3:
            return r.m_strUnit;
        case 4:
            return Fixed(r.m_dValue[3], 2);
        case 5:
            // m_dExtra times m_dValue[3], e.g. 8 and 25.5 give 204 with two decimals.
            return Fixed(r.m_dExtra * r.m_dValue[3], 2);
        default:
            return {};
        }
    default:
        return {};
    }
}

bool IsBoldRow(int mode, const CDeFactoTreeItem *record)
{
    // Only kinds 2 and 4 are bold, and only in an actual-cost mode; a null record is never bold.
    return IsDeFactoMode(mode) && record && (record->m_nKind == 2 || record->m_nKind == 4);
}

namespace {

const CDeFactoTreeItem &Record(qint64 data)
{
    // Valid only for trees whose item data holds CDeFactoTreeItem pointers.
    return *reinterpret_cast<const CDeFactoTreeItem *>(quintptr(data));
}

const CDeFactoObjectRow &ObjectRow(qint64 data)
{
    return *reinterpret_cast<const CDeFactoObjectRow *>(quintptr(data));
}

// The number, then the record's caption.
class CDeFactoTreeRows : public ITreeListRows
{
public:
    QString Caption(qint64 data, const QString &number) const override
    {
        const QString &text = Record(data).m_strCaption;
        // With no number the caption stands alone; otherwise a space joins them, e.g. "1.2" and
        // "Walls" give "1.2 Walls".
        return number.isEmpty() ? text : number + QLatin1Char(' ') + text;
    }
    QString CellText(int mode, int column, qint64 data) const override
    {
        // Outside the actual-cost modes every cell is empty.
        return IsDeFactoMode(mode) ? DeFactoCellText(mode, column, Record(data)) : QString();
    }
    bool IsBold(int mode, qint64 data) const override { return IsBoldRow(mode, &Record(data)); }
};

// The object's number instead of the row's own.
class CDeFactoObjectRows : public ITreeListRows
{
public:
    // The row's own number is ignored; the object row's caption is shown as it is.
    QString Caption(qint64 data, const QString &) const override { return ObjectRow(data).m_strCaption; }
    QString CellText(int, int column, qint64 data) const override { return ObjectRowCellText(column, ObjectRow(data)); }
};

} // namespace

const ITreeListRows &DeFactoTreeRows()
{
    // One instance per program, so its address identifies the trees that use it.
    static const CDeFactoTreeRows rows;
    return rows;
}

const ITreeListRows &DeFactoObjectRows()
{
    static const CDeFactoObjectRows rows;
    return rows;
}

const CDeFactoTreeItem *DeFactoItemOf(const CTreeListItemsCtrl *tree, const QTreeWidgetItem *item)
{
    // Gives null unless the tree uses DeFactoTreeRows, so the item data is known to be a
    // CDeFactoTreeItem pointer.
    if (!tree || !item || tree->GetRows() != &DeFactoTreeRows())
        return nullptr;
    return reinterpret_cast<const CDeFactoTreeItem *>(quintptr(tree->GetItemData(item)));
}

const CDeFactoObjectRow *DeFactoObjectRowOf(const CTreeListItemsCtrl *tree, const QTreeWidgetItem *item)
{
    // The same check against DeFactoObjectRows before casting to CDeFactoObjectRow.
    if (!tree || !item || tree->GetRows() != &DeFactoObjectRows())
        return nullptr;
    return reinterpret_cast<const CDeFactoObjectRow *>(quintptr(tree->GetItemData(item)));
}
