#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class CADODatabase;

// The rows a report procedure returns, read by column name in the order
// the procedure gives them.
class CDfRows
{
public:
    void SetColumns(const QStringList &columns) { m_columns = columns; }
    void AddRow(const QVariantList &values) { m_rows.push_back(values); }
    void Clear();

    const QStringList &Columns() const { return m_columns; }
    int RowCount() const { return int(m_rows.size()); }
    // The value of a row's named column; null when either is absent.
    QVariant Value(int row, const QString &column) const;
    // A text column, NULL read as empty.
    QString Text(int row, const QString &column) const { return Value(row, column).toString(); }
    int Int(int row, const QString &column) const { return Value(row, column).toInt(); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

// A procedure of the module: its parameters in order, its rows into out;
// false when it could not run. Procedures run on the module's database
// with bound values; they take the place of the server's stored
// procedures, with their names, parameters and result columns.
using DfProcedure = bool (*)(CADODatabase *db, const QVariantList &params, CDfRows &out);

// The procedures by name.
const QHash<QString, DfProcedure> &DfProcedures();
// Runs the named procedure; false for an unknown name, a wrong number of
// parameters or a failure.
bool DfCallProcedure(CADODatabase *db, const QString &name, const QVariantList &params, CDfRows &out);

// Years with cost-document lines (`PPR_Year`, ascending): object filter,
// resource filter (the line's cost target); -1 means all.
bool spDF_PPR_Years(CADODatabase *db, const QVariantList &params, CDfRows &out);
// Months of a year with lines (`PPR_Month`, 1-12 ascending): year, object
// filter, resource filter.
bool spDF_PPR_Months(CADODatabase *db, const QVariantList &params, CDfRows &out);
// Documents of a month (date, number and partner; `PPR_Date`,
// `PPR_Number`, `PPR_Partner` NULL as empty, `PPR_PartnerID` NULL as 0,
// `PPR_Sum` of the lines' net sums): first day, last day (day numbers),
// object filter, resource filter.
bool spDF_PPR_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// The live lines of one document: its date, number and partner id (0 for
// none), object filter, resource filter.
bool spDF_PPR_PPRLines(CADODatabase *db, const QVariantList &params, CDfRows &out);

// Price after discount (a percentage; 0 leaves the price).
double PprNetPrice(double price, double discount);
// A line's sum: the net price times the amount, to 2 decimals. The same
// figure is added to and taken from a document's sum.
double PprLineSum(double price, double discount, double amount);
