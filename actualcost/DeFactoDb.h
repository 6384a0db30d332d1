#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class CADODatabase;
class CADORecordset;
class CADOCommand;

// The statement forms of the actual-cost module. Values are always bound;
// table and column names must be those of the schema (anything else is
// refused before a statement is built). Every write that takes more than
// one statement runs in one transaction and reports its result.

// Column and value pairs of a row, a key or a filter.
using DfValues = std::vector<std::pair<const char *, QVariant>>;

// One statement without rows; false when it failed (the connection keeps why).
bool DfExecute(CADODatabase *db, const QString &sql, const QVariantList &params = {});
// Opens the rows of a query.
bool DfOpen(CADORecordset &rows, CADODatabase *db, const QString &sql, const QVariantList &params = {});
// Inserts a row with added_user set to the network user; the new row's id,
// or 0 when nothing was inserted.
qint64 DfInsert(CADODatabase *db, const char *table, const DfValues &values);
// Finds the live row with the key values and updates its value columns,
// or inserts the key and values; the row's id, or 0 on failure. The
// table's unique live key makes a second insert of one key fail rather
// than make two rows.
qint64 DfUpsert(CADODatabase *db, const char *table, const DfValues &key, const DfValues &values);
// Marks the live rows matching every filter value deleted, with the user
// and the time; false when the statement failed.
bool DfSoftDelete(CADODatabase *db, const char *table, const DfValues &filter);

// A column of the current row: 0 or an empty text where it is NULL.
int DfIntField(CADORecordset &rows, const char *name);
double DfRealField(CADORecordset &rows, const char *name);
QString DfTextField(CADORecordset &rows, const char *name);
bool DfIsNull(CADORecordset &rows, const char *name);

// Many rows of the same tables and columns: each statement is built,
// checked and prepared once, then run with new values.
class CDfStatements
{
public:
    explicit CDfStatements(CADODatabase *db);
    ~CDfStatements();
    CDfStatements(const CDfStatements &) = delete;
    CDfStatements &operator=(const CDfStatements &) = delete;

    // As DfInsert.
    qint64 Insert(const char *table, const DfValues &values);
    // Sets the columns of the row with the id, and `used` to 1 when asked.
    bool Update(const char *table, const DfValues &values, qint64 id, bool markUsed);

private:
    CADOCommand *Command(const QByteArray &key, const char *table, const DfValues &values, bool insert, bool used);

    CADODatabase *m_db;
    QHash<QByteArray, CADOCommand *> m_commands;
};

// Whether the table of the schema has the column.
bool IsDfColumn(const char *table, const char *column);

// The module's database failures, shown as the message of that text.
enum class DfFailure { Insert = 335, Connect = 336, Delete = 337, Open = 338 };
void DfShowFailure(DfFailure failure);
