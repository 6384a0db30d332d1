#pragma once

#include <QString>
#include <QtGlobal>

// The rows of a host whose item data is a record of its own, not a document
// element's id: the host gives the grid (SetRows) what it shows of them.
// The grid hands over a row's item data, never 0 (a row without a record
// shows nothing), and its mode; the records stay the host's.
class ITreeListRows
{
public:
    virtual ~ITreeListRows() = default;
    // The first column's text with the name, from the row's own text (its
    // number).
    virtual QString Caption(qint64 data, const QString &number) const = 0;
    // The text of a cell right of the caption, by the column's logical
    // index; empty where nothing is shown.
    virtual QString CellText(int mode, int column, qint64 data) const = 0;
    virtual bool IsBold(int mode, qint64 data) const { return false; }
};
