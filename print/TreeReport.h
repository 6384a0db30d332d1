#pragma once

#include <QString>
#include <QtGlobal>

// A report of rows in a tree, as the print job prints it: one table with a
// title, the column captions on one or two header rows and the rows depth
// first. The module whose report it is implements it (the actual-cost
// reports); the job reads nothing else of it.
class ITreeReportRow
{
public:
    virtual ~ITreeReportRow() = default;

    virtual quint16 GetRowStyle() const = 0;
    // Empty when the row has no text in the column.
    virtual QString GetCellText(int column) const = 0;
    // False when the cell takes the row's style.
    virtual bool GetCellStyle(int column, quint16 &style) const = 0;
    virtual int GetChildRowCount() const = 0;
    virtual const ITreeReportRow &GetChildRow(int index) const = 0;
};

class ITreeReport
{
public:
    virtual ~ITreeReport() = default;

    virtual QString GetReportTitle() const = 0;
    // 2 when the group captions (the months) stand over the columns' own.
    virtual int GetHeaderRowCount() const = 0;
    virtual int GetReportColumnCount() const = 0;
    virtual QString GetColumnCaption(int column) const = 0;
    // Empty for a column under no group.
    virtual QString GetColumnGroupCaption(int column) const = 0;
    // The row above the top rows, itself not printed.
    virtual const ITreeReportRow &GetRootRow() const = 0;
};
