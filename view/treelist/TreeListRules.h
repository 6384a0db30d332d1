#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class CNodeInfo;
class QFontMetrics;
struct CChangeActRow;

// The rules of the tree-list grid that need no window: its host modes, the
// numbering of the rows, their images and the texts of their cells.

// The grid's hosts. The mode decides what the rows carry as item data, how
// captions are built, whether labels can be edited and whether the context
// menu exists, and what the columns show. The hosts whose rows carry
// records of their own give the grid their kind (ITreeListRows).
enum TreeListMode : int {
    tlmEstimate = 0,        // the estimate view: element ids
    tlmSchedule = 3,        // the time schedule: element ids
    tlmAccounting = 4,      // the accounting page's first grid: the host's records
    tlmProcurement = 5,     // procurement and procurement orders: the host's records
    tlmChartOfAccounts = 6, // the host's records
    tlmMatching = 7,        // the accounting page's second grid, import matching: the host's records
    tlmChangeActs = 8,      // construction change acts: CChangeActRow
    tlmTimeSheet = 9,       // the host's records
    tlmOffers = 10,         // the price offer comparison: element ids
    tlmObjects = 11,        // the objects page: the host's records
};

// Rows stand for elements of the document (their item data is the id).
bool IsDocumentMode(int mode);
bool HasLabelEditing(int mode);
bool HasContextMenu(int mode);

// Bits of an item's item_fmt that the grid reads.
inline constexpr int kItemFmtDateLimited = 0x30; // included only within dates
inline constexpr int kItemFmtLettered = 0x40;    // numbered with a letter after the previous item

// Image of an item element: 8 x the block of its type (NodeKindIndex)
// plus 2 when it is limited by date and 1 when it has any other format bit.
int ItemImageIndex(int type, int itemFmt);

// Numbers the children of one parent in their order: "1.", "2.", and a
// lettered item after the one before it ("2A.", "2B."; "0A." first).
class CItemNumbering
{
public:
    explicit CItemNumbering(const QString &prefix) : m_prefix(prefix) {}
    // The number of the next child with these format bits.
    QString Next(int itemFmt);
    // Goes on after the child that has this number; false when the number
    // is not one this numbering gives.
    bool ContinueAfter(const QString &number);

private:
    QString m_prefix;
    int m_n = 1;
    int m_letter = 0;
};

// The text that a cell of that width shows: the whole text while it is no
// wider than the width less 8 pixels; otherwise characters go from its end
// until it is, one more goes, and "..." follows.
QString FitCellText(const QFontMetrics &metrics, const QString &text, int cellWidth);

// A colour stored as 0x00BBGGRR.
QColor ColorFromColorRef(quint32 value);

// Texts of the cells right of the caption, by the column's logical index;
// empty where nothing is shown.
// Modes 0, 3 and 10: quantity (1) and unit (2) of works (group 0) only.
QString EstimateCellText(int column, int group, const CNodeInfo &info);
// Change acts: the row's second, third and fourth text in columns 1 to 3.
QString ChangeActCellText(int column, const CChangeActRow &row);
