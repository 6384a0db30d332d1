#pragma once

#include "platform/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <vector>

class CADODatabase;

// The database tables, one definition for both engines. Names of tables
// and columns only ever come from here or from the statements of the code.

// Today is a whole day number (days since 30 December 1899).
enum class SqlDefault { None, Zero, One, Now, Today };

struct SchemaColumn
{
    const char *name;
    SqlColumnType type;
    SqlDefault defaultValue = SqlDefault::None;
};

// An index over several columns; unique ones usually hold only the live
// rows (`where`), so that a soft-deleted row never blocks a new one.
struct SchemaIndex
{
    std::vector<const char *> columns;
    bool unique = false;
    const char *where = nullptr;
};

struct SchemaTable
{
    const char *name;
    std::vector<SchemaColumn> columns;
    // Tree tables are read by parent (children of a record).
    bool indexParent = false;
    // Columns the catalogue looks records up by, each with an index.
    std::vector<const char *> indexed = {};
    std::vector<SchemaIndex> indexes = {};
};

// Raised whenever a table or column is added; EnsureSchema brings an older
// database up to it.
inline constexpr int kSchemaVersion = 4;
inline constexpr const char *kSchemaVersionTable = "tblSchemaVersion";

const std::vector<SchemaTable> &DatabaseSchema();
const SchemaTable *FindSchemaTable(const QString &name);

// CREATE TABLE and CREATE INDEX statements of one table for the engine.
QStringList SchemaTableSql(const SchemaTable &table, const CSqlDialect &dialect);
// The CREATE INDEX statements alone (they do nothing for an existing index).
QStringList SchemaIndexSql(const SchemaTable &table, const CSqlDialect &dialect);

// The version the database holds; 0 for a database without our tables,
// -1 when it cannot be read.
int DatabaseSchemaVersion(CADODatabase &db);

// Creates what is missing (tables, and columns of tables made by an older
// version) in one transaction and records the version. A database of a
// newer version is left alone and refused.
bool EnsureSchema(CADODatabase &db, QString *error = nullptr);
