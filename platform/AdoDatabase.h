#pragma once

#include "platform/ConnectionInfo.h"
#include "platform/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlError;
class QSqlQuery;

// One connection to a database. Failures are kept as the last error (and
// logged); nothing here shows a message.
class CADODatabase
{
public:
    CADODatabase();
    ~CADODatabase();
    CADODatabase(const CADODatabase &) = delete;
    CADODatabase &operator=(const CADODatabase &) = delete;

    // The user, when given, replaces the description's. There is no password.
    bool Open(const QString &connection, const QString &user = QString());
    bool IsOpen() const;
    void Close();
    QString GetConnectionString() const { return m_connection; }
    const CConnectionInfo &GetConnectionInfo() const { return m_info; }
    const CSqlDialect &Dialect() const { return m_dialect; }
    SqlEngine Engine() const { return m_dialect.Engine(); }

    // One statement of the system's form with its values bound to '?'.
    bool Execute(const QString &sql, const QVariantList &params = {});
    int GetRecordsAffected() const { return m_recordsAffected; }

    // Transactions nest by count; only the outermost one reaches the
    // database. A statement that failed inside makes the commit roll back
    // instead (and fail), so no half-written batch is ever kept.
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();
    bool InTransaction() const { return m_transactionDepth > 0; }

    // Whether the table exists; ok (when given) tells whether that could be found out.
    bool TableExists(const QString &table, bool *ok = nullptr);
    QString GetLastError() const { return m_lastError; }

private:
    friend class CADORecordset;
    friend class CADOCommand;

    // Open for a statement: a connection that dropped (a server that
    // restarted) is opened again, once per statement, but never inside a
    // transaction, whose statements are not replayed on a new connection.
    bool EnsureOpen();
    // A cached prepared statement of an already translated text; null when
    // it does not prepare. Pointers stay valid while CacheGeneration() holds.
    QSqlQuery *Prepared(const QString &translated);
    quint64 CacheGeneration() const { return m_cacheGeneration; }
    void ClearStatementCache();
    // Binds the values and executes; notes a failure.
    bool Run(QSqlQuery &query, const QVariantList &params, const QString &what);
    // Executes with the values bound already.
    bool Exec(QSqlQuery &query, const QString &what);
    bool Translate(const QString &sql, QString &out);
    void Fail(const QString &text);
    // Notes a failed statement's error: whether it says the connection is gone.
    void NoteFailure(const QSqlError &error);
    bool Alive() const { return IsOpen() && !m_lost; }
    // Said after a failure's text when the connection is gone.
    QString LostNote() const;

    QString m_name;
    QString m_connection;
    CConnectionInfo m_info;
    CSqlDialect m_dialect;
    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    quint64 m_cacheGeneration = 1;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    bool m_lost = false; // the connection dropped; opened again before the next statement
    int m_recordsAffected = 0;
    QString m_lastError;
};

// Callers of the database layer include this header alone.
#include "platform/AdoCommand.h"
#include "platform/AdoRecordset.h"
