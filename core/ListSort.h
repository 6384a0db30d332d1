#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// Cell texts of a report list, copied before the list sorts itself so that
// the comparison never reads the list while it is being reordered. Rows are
// keyed by their item data (Qt::UserRole of column 0).
class CListSortHelper
{
public:
    enum ColumnType { ColumnText = 0, ColumnNumber = 2, ColumnDottedNumber = 3 };
    // Sort parameter: the column in the low byte; this bit sorts descending.
    static constexpr int kDescending = 0x1000;

    void Reset();
    void SetColumnType(int column, int type);
    int GetColumnType(int column) const;
    // Stores the texts of one row of the list (one per header column) under
    // the row's item data, replacing an earlier copy.
    void AddRow(const QAbstractItemModel *list, int row);
    // Rows the helper has never seen compare equal to every row.
    int CompareRows(int data1, int data2, int param) const;

private:
    QHash<int, QStringList> m_rows;
    QHash<int, int> m_columnTypes;
};

extern CListSortHelper g_ListSortHelper;
