#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The two database engines: an SQLite file as the embedded default and a
// PostgreSQL server shared by several users.
enum class SqlEngine { SQLite, PostgreSQL };

// Column kinds of the schema; each engine spells them its own way.
enum class SqlColumnType { Identity, Integer, Real, Text, DateTime, Blob };

// Everything that differs between the engines lives here. Statements are
// written once in the system's own form (bracketed names, dbo. prefixes,
// SELECT TOP n, GETDATE()) and translated for the engine; values never
// appear in the text, they are bound as parameters (?).
class CSqlDialect
{
public:
    explicit CSqlDialect(SqlEngine engine = SqlEngine::SQLite) : m_engine(engine) {}

    SqlEngine Engine() const { return m_engine; }
    // Name of Qt's driver plug-in.
    QString DriverName() const;

    // Letters, digits and underscores, not starting with a digit.
    static bool IsPlainName(QStringView name);
    // The name quoted for the engine; empty for a name that is not plain.
    // PostgreSQL keeps identifiers in lower case, so a quoted name is folded
    // to match what the unquoted form would reach.
    QString QuoteName(const QString &name) const;

    // Translates a statement of the system's form. Fails on a second
    // statement after ';', on TOP outside the outer SELECT and on a
    // bracketed name that is not plain.
    bool Translate(const QString &sql, QString &out, QString *error = nullptr) const;

    // "INSERT INTO t (a, b) VALUES (?, ?) RETURNING id"; the new row's
    // identity comes back as the statement's one value.
    QString InsertReturningId(const QString &table, const QStringList &columns) const;
    // Like InsertReturningId, but the whole new row comes back.
    QString InsertReturningRow(const QString &table, const QStringList &columns) const;

    // The current local date and time as an SQL expression.
    QString NowExpression() const;
    // Today's whole day number (days since 30 December 1899).
    QString TodayDayNumberExpression() const;
    // Column type and default clauses of the schema.
    QString ColumnTypeSql(SqlColumnType type) const;
    // SQL with one parameter (the table name) giving a row when the table exists.
    QString TableExistsSql() const;

    // A value ready to bind: dates become the text both engines read as a
    // timestamp without a zone; everything else stays as it is.
    static QVariant ToParameter(const QVariant &value);
    static QString DateTimeText(const QDateTime &value);
    // A stored date (text or timestamp); invalid when it is neither.
    static QDateTime ToDateTime(const QVariant &value);
    // A stored value as the text callers read.
    static QString ToText(const QVariant &value);

private:
    SqlEngine m_engine;
};

// Engine named in a connection description ("sqlite", "postgresql" and
// their usual aliases); false when unknown.
bool SqlEngineFromName(const QString &name, SqlEngine &engine);
