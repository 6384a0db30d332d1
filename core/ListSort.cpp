/*
 * Copies list rows into texts keyed by item data and compares them for sorting. The caller resets
 * the shared g_ListSortHelper, sets column types, adds rows, then sorts with CompareRows. Types
 * must be set before AddRow, which reshapes each text by type once; CompareRows reads the types
 * again to compare numbers or texts.
 */
#include "core/ListSort.h"

#include "core/Numbers.h"

#include <QAbstractItemModel>

CListSortHelper g_ListSortHelper;

namespace {

// The key that makes "1.", "1.2.", "1.10.", "2." sort as texts in that order.
QString DottedNumberKey(const QString &text)
{
    constexpr int kWidth = 5;
    QString key;
    qsizetype start = 0;
    qsizetype dot;
    // Example: "1.2." gives "00010"+"00020" and "1.10." gives "00010"+"00100", so text order
    // matches. Text after the last dot is dropped, and a leading dot ends the loop with an empty
    // key.
    while ((dot = text.indexOf(QLatin1Char('.'), start)) > 0) {
        QString piece = text.mid(start, dot - start);
        // A trailing digit (or non-ASCII character) gets a '0' so that
        // "2" < "2a" < "3".
        if (!piece.isEmpty()) {
            const char16_t last = piece.back().unicode();
            if (last <= u'9' || last > 0x7F)
                piece.append(QLatin1Char('0'));
        }
        // An empty piece (as in "1..2.") pads to a zero level.
        if (piece.size() < kWidth)
            key.append(QString(kWidth - piece.size(), QLatin1Char('0')));
        key.append(piece);
        start = dot + 1;
    }
    return key;
}

} // namespace

void CListSortHelper::Reset()
{
    m_rows.clear();
    m_columnTypes.clear();
}

void CListSortHelper::SetColumnType(int column, int type)
{
    m_columnTypes.insert(column, type);
}

int CListSortHelper::GetColumnType(int column) const
{
    return m_columnTypes.value(column, ColumnText);
}

void CListSortHelper::AddRow(const QAbstractItemModel *list, int row)
{
    // A null list or a row out of range is ignored.
    if (!list || row < 0 || row >= list->rowCount())
        return;
    // Rows with the same item data overwrite each other.
    const int data = list->data(list->index(row, 0), Qt::UserRole).toInt();
    const int columns = list->columnCount();
    QStringList texts;
    texts.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        QString text = list->data(list->index(row, column), Qt::DisplayRole).toString();
        switch (GetColumnType(column)) {
        case ColumnNumber: {
            // A quantity shown as "12=3+9" sorts by its result.
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq >= 0)
                text.truncate(eq);
            break;
        }
        case ColumnDottedNumber:
            text = DottedNumberKey(text);
            break;
        default:
            break;
        }
        texts.append(text);
    }
    m_rows.insert(data, texts);
}

int CListSortHelper::CompareRows(int data1, int data2, int param) const
{
    const auto row1 = m_rows.constFind(data1);
    const auto row2 = m_rows.constFind(data2);
    if (row1 == m_rows.cend() || row2 == m_rows.cend())
        return 0;
    const int column = param & 0xFF;
    const QString t1 = row1->value(column);
    const QString t2 = row2->value(column);
    int c;
    if (GetColumnType(column) == ColumnNumber) {
        // A text that is not a number parses as 0.
        const double v1 = ParseNumber(t1);
        const double v2 = ParseNumber(t2);
        // The sides are compared reversed and the sign is flipped for ascending order. Ascending 3
        // against 5 gives c = 1 and returns -1; with kDescending it returns 1.
        c = v2 < v1 ? -1 : (v2 > v1 ? 1 : 0);
    } else {
        c = QString::compare(t2, t1, Qt::CaseInsensitive);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return (param & kDescending) ? c : -c;
}
