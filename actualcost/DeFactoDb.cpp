/*
 * Builds the module's parameterized statements from lists of columns and values. Table and column
 * names are checked against the schema description by IsDfColumn before any SQL text is made,
 * because names are spliced into the text while values are always bound. DfInsert and
 * CDfStatements append added_user, set to the network user, to each insert and read the new id
 * from the dialect's insert-returning form. DfUpsert runs a lookup followed by an UPDATE or a
 * DfInsert in one transaction. CDfStatements caches commands under a key of form, table and column
 * names, so repeated rows only rebind values.
 */
#include "actualcost/DeFactoDb.h"

#include "core/DatabaseSchema.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/SqlDialect.h"
#include "platform/Transaction.h"

#include <QLoggingCategory>
#include <QStringList>
#include <cstring>

Q_LOGGING_CATEGORY(lcDeFacto, "velm.defacto")

namespace {

// Logs the first unknown column and refuses. An empty list passes, so functions that need at least
// one value check for that themselves.
bool KnownColumns(const char *table, const DfValues &values)
{
    for (const auto &value : values) {
        if (!IsDfColumn(table, value.first)) {
            qCWarning(lcDeFacto) << "refused: no column" << value.first << "in" << table;
            return false;
        }
    }
    return true;
}

QString Bracketed(const char *name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// "[a]=? AND [b]=?" with the values appended to params.
QString Conditions(const DfValues &values, QVariantList &params)
{
    QStringList parts;
    for (const auto &value : values) {
        parts << Bracketed(value.first) + QStringLiteral("=?");
        params << value.second;
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

// Compares against the schema description, not the live database, using exact case-sensitive
// strcmp. Null names give false.
bool IsDfColumn(const char *table, const char *column)
{
    if (!table || !column)
        return false;
    const SchemaTable *t = FindSchemaTable(QLatin1String(table));
    if (!t)
        return false;
    for (const SchemaColumn &c : t->columns)
        if (std::strcmp(c.name, column) == 0)
            return true;
    return false;
}

// A null database counts as a failed statement, so callers that pass Db() results need no separate
// check.
bool DfExecute(CADODatabase *db, const QString &sql, const QVariantList &params)
{
    return db && db->Execute(sql, params);
}

bool DfOpen(CADORecordset &rows, CADODatabase *db, const QString &sql, const QVariantList &params)
{
    return db && rows.Open(db, sql, CADORecordset::openQuery, params);
}

// Refuses tables without added_user, since that column is always appended. For example, values
// {name, order} bind name, order and then the user name, matching the order of the column list. A
// failed Execute gives 0; otherwise the command's result is read as the new id.
qint64 DfInsert(CADODatabase *db, const char *table, const DfValues &values)
{
    if (!db || !KnownColumns(table, values) || !IsDfColumn(table, "added_user"))
        return 0;
    QStringList columns;
    QVariantList params;
    for (const auto &value : values) {
        columns << QLatin1String(value.first);
        params << value.second;
    }
    columns << QStringLiteral("added_user");
    params << g_Settings.GetNetUserName();
    CADOCommand insert(db, db->Dialect().InsertReturningId(QLatin1String(table), columns));
    for (const QVariant &param : params)
        insert.AddParameter(param);
    if (!insert.Execute())
        return 0;
    return insert.GetResult().toLongLong();
}

qint64 DfUpsert(CADODatabase *db, const char *table, const DfValues &key, const DfValues &values)
{
    // An empty key is refused because the lookup's WHERE clause would be empty.
    if (!db || key.empty() || !KnownColumns(table, key) || !KnownColumns(table, values))
        return 0;
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return 0;
    QVariantList keyParams;
    const QString where = Conditions(key, keyParams);
    CADORecordset found(db);
    // Among several live rows with the key, the one with the lowest id is taken.
    if (!found.Open(QStringLiteral("SELECT TOP 1 [id] FROM dbo.") + Bracketed(table) + QStringLiteral(" WHERE ") +
                        where + QStringLiteral(" AND [deleted]=0 ORDER BY [id]"),
                    CADORecordset::openQuery, keyParams))
        return 0;
    qint64 id = 0;
    bool ok = true;
    if (!found.IsEOF()) {
        QVariant value;
        found.GetFieldValue(QStringLiteral("id"), value);
        id = value.toLongLong();
        // With an empty values list, the found id is returned without writing anything.
        if (!values.empty()) {
            QStringList sets;
            QVariantList params;
            for (const auto &v : values) {
                sets << Bracketed(v.first) + QStringLiteral("=?");
                params << v.second;
            }
            // The id is bound last to match the trailing WHERE [id]=?.
            params << id;
            ok = db->Execute(QStringLiteral("UPDATE dbo.") + Bracketed(table) + QStringLiteral(" SET ") +
                                 sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE [id]=?"),
                             params);
        }
    } else {
        // When no live row matches, the key columns and the value columns are inserted together as
        // one row.
        DfValues row = key;
        row.insert(row.end(), values.begin(), values.end());
        id = DfInsert(db, table, row);
        ok = id != 0;
    }
    // A failed UPDATE or insert makes this return 0 rather than the id that was found.
    if (!transaction.Finish(ok))
        return 0;
    return id;
}

// Requires a deleted_date column and a non-empty filter, so a call can never mark a whole table.
bool DfSoftDelete(CADODatabase *db, const char *table, const DfValues &filter)
{
    if (!db || filter.empty() || !KnownColumns(table, filter) || !IsDfColumn(table, "deleted_date"))
        return false;
    // The user name is bound first because [deleted_user]=? comes before the WHERE conditions in
    // the text, and Conditions appends the filter values after it. Rows already deleted keep their
    // user and date because of the trailing [deleted]=0.
    QVariantList params{g_Settings.GetNetUserName()};
    const QString where = Conditions(filter, params);
    return db->Execute(QStringLiteral("UPDATE dbo.") + Bracketed(table) +
                           QStringLiteral(" SET [deleted]=1, [deleted_user]=?, [deleted_date]=GETDATE() WHERE ") +
                           where + QStringLiteral(" AND [deleted]=0"),
                       params);
}

CDfStatements::CDfStatements(CADODatabase *db) : m_db(db) {}

CDfStatements::~CDfStatements()
{
    // The cache deletes every command it built, so no command pointer may be used after this
    // object is gone.
    qDeleteAll(m_commands);
}

// A known key returns the cached command without checking the columns again. A new command is
// built only after the column check; a null database or an unknown column returns null and caches
// nothing. The update form may start with [used]=1, which takes no parameter, then has one
// placeholder per value and the id last.
CADOCommand *CDfStatements::Command(const QByteArray &key, const char *table, const DfValues &values, bool insert,
                                    bool used)
{
    if (CADOCommand *command = m_commands.value(key))
        return command;
    if (!m_db || !KnownColumns(table, values))
        return nullptr;
    QString sql;
    if (insert) {
        QStringList columns;
        for (const auto &value : values)
            columns << QLatin1String(value.first);
        columns << QStringLiteral("added_user");
        sql = m_db->Dialect().InsertReturningId(QLatin1String(table), columns);
    } else {
        QStringList sets;
        if (used)
            sets << QStringLiteral("[used]=1");
        for (const auto &value : values)
            sets << Bracketed(value.first) + QStringLiteral("=?");
        sql = QStringLiteral("UPDATE dbo.") + Bracketed(table) + QStringLiteral(" SET ") +
              sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE [id]=?");
    }
    auto *command = new CADOCommand(m_db, sql);
    m_commands.insert(key, command);
    return command;
}

namespace {

// The form letter, the table and each column name in order make up the key. For example, 'u',
// tblDocs and {number, date} give "utblDocs|number|date". 'u' and 'U' keep updates with and
// without [used]=1 apart, and the same columns in another order get their own command.
QByteArray StatementKey(char form, const char *table, const DfValues &values)
{
    QByteArray key(1, form);
    key += table;
    for (const auto &value : values) {
        key += '|';
        key += value.first;
    }
    return key;
}

} // namespace

qint64 CDfStatements::Insert(const char *table, const DfValues &values)
{
    CADOCommand *command = Command(StatementKey('i', table, values), table, values, true, false);
    if (!command)
        return 0;
    // The command is reused across rows, so the old values must be cleared before rebinding.
    command->ClearParameters();
    for (const auto &value : values)
        command->AddParameter(value.second);
    command->AddParameter(g_Settings.GetNetUserName());
    return command->Execute() ? command->GetResult().toLongLong() : 0;
}

bool CDfStatements::Update(const char *table, const DfValues &values, qint64 id, bool markUsed)
{
    CADOCommand *command = Command(StatementKey(markUsed ? 'u' : 'U', table, values), table, values, false, markUsed);
    if (!command)
        return false;
    command->ClearParameters();
    for (const auto &value : values)
        command->AddParameter(value.second);
    command->AddParameter(id);
    return command->Execute();
}

void DfShowFailure(DfFailure failure)
{
    // The failure's numeric value is passed on as the message identifier.
    VelmMessageBox(unsigned(failure), MB_OK | MB_ICONERROR);
}

int DfIntField(CADORecordset &rows, const char *name)
{
    int value = 0;
    rows.GetFieldValue(QLatin1String(name), value);
    return value;
}

double DfRealField(CADORecordset &rows, const char *name)
{
    double value = 0;
    rows.GetFieldValue(QLatin1String(name), value);
    return value;
}

QString DfTextField(CADORecordset &rows, const char *name)
{
    QVariant value;
    rows.GetFieldValue(QLatin1String(name), value);
    // A NULL gives an empty string; any other value goes through the dialect's ToText.
    return value.isNull() ? QString() : CSqlDialect::ToText(value);
}

bool DfIsNull(CADORecordset &rows, const char *name)
{
    return rows.IsFieldNull(QLatin1String(name));
}
