/*
 * Keeps a report list as a flat Qt table model. Each column has a heading and an alignment format,
 * and each row has per-column texts plus item data, an image and a state word. Views read it
 * through rowCount, columnCount, data and headerData. The host changes it through the Insert,
 * Remove and Set methods. Each change is wrapped in the matching begin/end calls or a dataChanged
 * or headerDataChanged signal, so attached views and persistent indexes follow it. Sort reorders
 * rows by their item data and moves persistent indexes along with their rows.
 */
#include "shell/controls/ListItemModel.h"

#include "core/TreeItemKinds.h"
#include "shell/controls/ListStyles.h"

#include <algorithm>
#include <numeric>

namespace {
// Only the justify bits of the format count: 0x0005 masks to 0x0001 and aligns right, while any
// value that masks to 0 or 3 aligns left. Every alignment is also centred vertically.
Qt::Alignment AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

CListItemModel::CListItemModel(QObject *parent) : QAbstractTableModel(parent) {}

int CListItemModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, so a view never sees children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CListItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CListItemModel::data(const QModelIndex &index, int role) const
{
    // The column is checked against the column list, not the row's texts, so a row whose text
    // vector is shorter still answers with an empty string below.
    if (!index.isValid() || !ValidRow(index.row()) || index.column() >= int(m_columns.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return size_t(index.column()) < row.texts.size() ? row.texts[size_t(index.column())] : QString();
    case Qt::TextAlignmentRole:
        return int(AlignmentOf(m_columns[size_t(index.column())].format));
    // Item data and image are served on column 0 only; other columns give an invalid QVariant.
    case kTreeItemDataRole:
        return index.column() == 0 ? QVariant(row.data) : QVariant();
    case kTreeImageRole:
        return index.column() == 0 ? QVariant(row.image) : QVariant();
    default:
        return {};
    }
}

QVariant CListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].heading;
    if (role == Qt::TextAlignmentRole)
        return int(AlignmentOf(m_columns[size_t(section)].format));
    return {};
}

Qt::ItemFlags CListItemModel::flags(const QModelIndex &index) const
{
    // No edit flag is given, and ItemNeverHasChildren lets views skip asking for child rows.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

bool CListItemModel::InsertColumn(int index, const QString &heading, int format)
{
    // The position is clamped rather than rejected: with 3 columns, -1 becomes 0 (prepend) and 9
    // becomes 3 (append).
    index = std::clamp(index, 0, int(m_columns.size()));
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.insert(m_columns.begin() + index, Column{heading, format});
    for (Row &row : m_rows) {
        // A row whose texts end before the new column is left as it is; data still reads empty
        // there because it checks the vector size.
        if (size_t(index) <= row.texts.size())
            row.texts.insert(row.texts.begin() + index, QString());
    }
    endInsertColumns();
    return true;
}

bool CListItemModel::RemoveColumn(int index)
{
    // An out-of-range column returns false without emitting any signal.
    if (index < 0 || index >= int(m_columns.size()))
        return false;
    beginRemoveColumns(QModelIndex(), index, index);
    m_columns.erase(m_columns.begin() + index);
    for (Row &row : m_rows) {
        if (size_t(index) < row.texts.size())
            row.texts.erase(row.texts.begin() + index);
    }
    endRemoveColumns();
    return true;
}

QString CListItemModel::GetHeading(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].heading : QString();
}

bool CListItemModel::SetHeading(int column, const QString &heading)
{
    if (column < 0 || column >= int(m_columns.size()))
        return false;
    m_columns[size_t(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

int CListItemModel::GetFormat(int column) const
{
    // An unknown column reports 0, the left-aligned format.
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].format : 0;
}

bool CListItemModel::SetFormat(int column, int format)
{
    if (column < 0 || column >= int(m_columns.size()))
        return false;
    m_columns[size_t(column)].format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // The alignment of every cell in the column changes, so all its rows are reported. With no
    // rows, index(0, column) would be invalid, so the signal is skipped.
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column), {Qt::TextAlignmentRole});
    return true;
}

int CListItemModel::InsertRow(int row, const QString &text, int image)
{
    // The first text goes into texts[0], so at least one column must exist; otherwise nothing is
    // inserted.
    if (m_columns.empty())
        return -1;
    // The returned row is the clamped position: InsertRow(-5, ...) inserts and returns 0.
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    Row added;
    // The new row gets one empty text per column, and column 0 holds its label.
    added.texts.resize(m_columns.size());
    added.texts[0] = text;
    added.image = image;
    m_rows.insert(m_rows.begin() + row, std::move(added));
    endInsertRows();
    return row;
}

bool CListItemModel::RemoveRow(int row)
{
    if (!ValidRow(row))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void CListItemModel::RemoveAll()
{
    // A reset drops every row and persistent index at once; columns and headings stay.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool CListItemModel::SetText(int row, int column, const QString &text)
{
    if (!ValidRow(row) || column < 0 || column >= int(m_columns.size()))
        return false;
    std::vector<QString> &texts = m_rows[size_t(row)].texts;
    // A short text vector grows to the full column count before the write.
    if (texts.size() <= size_t(column))
        texts.resize(m_columns.size());
    texts[size_t(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

QString CListItemModel::GetText(int row, int column) const
{
    if (!ValidRow(row) || column < 0)
        return {};
    const std::vector<QString> &texts = m_rows[size_t(row)].texts;
    return size_t(column) < texts.size() ? texts[size_t(column)] : QString();
}

bool CListItemModel::SetItemData(int row, qint64 data)
{
    if (!ValidRow(row))
        return false;
    m_rows[size_t(row)].data = data;
    const QModelIndex cell = index(row, 0);
    // The item data is reported on column 0, the only cell where data serves it.
    emit dataChanged(cell, cell, {kTreeItemDataRole});
    return true;
}

qint64 CListItemModel::GetItemData(int row) const
{
    return ValidRow(row) ? m_rows[size_t(row)].data : 0;
}

bool CListItemModel::SetImage(int row, int image)
{
    if (!ValidRow(row))
        return false;
    m_rows[size_t(row)].image = image;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {kTreeImageRole});
    return true;
}

int CListItemModel::GetImage(int row) const
{
    return ValidRow(row) ? m_rows[size_t(row)].image : 0;
}

bool CListItemModel::SetState(int row, unsigned state)
{
    if (!ValidRow(row))
        return false;
    m_rows[size_t(row)].state = state;
    const QModelIndex cell = index(row, 0);
    // The state word is not served by data, so the signal names no roles and views recheck them
    // all.
    emit dataChanged(cell, cell);
    return true;
}

unsigned CListItemModel::GetState(int row) const
{
    return ValidRow(row) ? m_rows[size_t(row)].state : 0;
}

void CListItemModel::Sort(const std::function<int(qint64, qint64)> &compare)
{
    // With fewer than two rows, or an empty comparator, nothing happens and no layout signals are
    // sent.
    if (m_rows.size() < 2 || !compare)
        return;
    // A permutation of old row numbers is sorted rather than the rows, so that old-to-new
    // positions can be built for persistent indexes. Example: data {5, 3, 5} with an ascending
    // comparator gives order {1, 0, 2}, and stable_sort keeps the two 5s in their first order.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(m_rows[size_t(a)].data, m_rows[size_t(b)].data) < 0; });

    // layoutAboutToBeChanged must precede the move of the rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Inverts the order: for order {1, 0, 2}, newRowOf becomes {1, 0, 2}, so old row 0 is now
        // row 1.
        newRowOf[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
    }
    m_rows = std::move(sorted);
    // The persistent indexes still carry old row numbers here; each is mapped through newRowOf and
    // keeps its column.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRowOf[size_t(old.row())], old.column()));
    changePersistentIndexList(before, after);
    // layoutChanged is sent only after the persistent indexes are moved, so views re-read
    // consistent positions.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
