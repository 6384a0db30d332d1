/*
 * Manages one named Qt SQL connection described by a connection string. Open parses the string,
 * picks the driver through CSqlDialect and registers the connection under a unique name.
 * Statements are translated by the dialect and prepared ones are cached by translated text, with a
 * generation counter so commands can tell when their pointers are stale. Each failure goes through
 * Fail, which keeps the last error, spoils an open transaction and, through NoteFailure, may mark
 * the connection lost. EnsureOpen reopens a lost connection only outside a transaction.
 * Transactions nest by a depth count, and only the outermost level commits or rolls back.
 */
#include "platform/AdoDatabase.h"

#include "platform/AdoInternal.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

QString SqlErrorText(const QSqlError &error)
{
    // Prefers the server's message and falls back to the driver's when that is empty.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

namespace {

Q_LOGGING_CATEGORY(lcSql, "velm.sql")

QAtomicInteger<quint64> g_connectionCounter;

// Prepared statements kept per connection before the cache starts afresh.
constexpr int kStatementCacheLimit = 256;

} // namespace

CADODatabase::CADODatabase() = default;

CADODatabase::~CADODatabase()
{
    Close();
}

bool CADODatabase::Open(const QString &connection, const QString &user)
{
    // Any earlier connection is closed first. A non-empty user argument overrides the user in the
    // string.
    Close();
    m_lastError.clear();
    QString error;
    CConnectionInfo info;
    if (!info.Parse(connection, &error)) {
        Fail(error);
        return false;
    }
    if (!user.isEmpty())
        info.user = user;
    // Qt's SQL drivers need an application object, so this is checked before registering a
    // connection.
    if (!QCoreApplication::instance()) {
        Fail(QStringLiteral("the database drivers need an application object"));
        return false;
    }
    m_info = info;
    m_dialect = CSqlDialect(info.engine);
    m_connection = connection;
    // A process-wide counter gives each Open its own connection name, so several objects never
    // share one.
    m_name = QStringLiteral("velm-db-%1").arg(++g_connectionCounter);
    m_db = QSqlDatabase::addDatabase(m_dialect.DriverName(), m_name);
    if (!m_db.isValid()) {
        Fail(QStringLiteral("database driver %1 is not available").arg(m_dialect.DriverName()));
        // Close unregisters the name that was just added.
        Close();
        return false;
    }
    if (info.engine == SqlEngine::SQLite) {
        m_db.setDatabaseName(info.database);
        // SQLite waits up to five seconds for a locked database before failing.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        if (!info.host.isEmpty())
            m_db.setHostName(info.host);
        if (info.port > 0)
            m_db.setPort(info.port);
        if (!info.database.isEmpty())
            m_db.setDatabaseName(info.database);
        if (!info.user.isEmpty())
            m_db.setUserName(info.user);
        // Driver options are one semicolon-separated list, so sslmode is appended after the
        // timeout.
        QString options = QStringLiteral("connect_timeout=10");
        if (!info.sslMode.isEmpty())
            options += QStringLiteral(";sslmode=") + info.sslMode;
        m_db.setConnectOptions(options);
    }
    if (!m_db.open()) {
        Fail(QStringLiteral("cannot open the database (%1): %2").arg(info.ToString(), SqlErrorText(m_db.lastError())));
        Close();
        return false;
    }
    return true;
}

bool CADODatabase::IsOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void CADODatabase::Close()
{
    // The transaction state and cache are reset even when nothing was opened; an empty name means
    // no connection is registered.
    ClearStatementCache();
    m_transactionDepth = 0;
    m_transactionFailed = false;
    m_lost = false;
    if (m_name.isEmpty())
        return;
    if (m_db.isValid())
        m_db.close();
    // The handle is released before removeDatabase, since Qt warns when the removed connection is
    // still in use.
    m_db = QSqlDatabase();
    if (QCoreApplication::instance())
        QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

void CADODatabase::ClearStatementCache()
{
    m_statements.clear();
    // The new generation tells each command that its statement pointer is gone.
    ++m_cacheGeneration;
}

QString CADODatabase::LostNote() const
{
    return Alive() ? QString() : QStringLiteral(" (the connection to the database was lost)");
}

void CADODatabase::NoteFailure(const QSqlError &error)
{
    if (!IsOpen()) {
        // A connection found closed after a failure counts as lost whatever the error was.
        m_lost = true;
        return;
    }
    // Only a server's connection drops. The SQLite driver files every
    // failed step (a constraint, a trigger's abort) as a connection error.
    if (Engine() != SqlEngine::PostgreSQL)
        return;
    // A server that shuts down or restarts ends its sessions (SQLSTATE
    // 57P01-57P03) before the driver sees the connection closed; class 08
    // is a connection failure.
    const QString state = error.nativeErrorCode();
    if (error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08")) ||
        state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        m_lost = true;
}

void CADODatabase::Fail(const QString &text)
{
    m_lastError = text;
    // Any failure inside a transaction makes its outermost commit roll back instead.
    if (m_transactionDepth > 0)
        m_transactionFailed = true;
    qCWarning(lcSql).noquote() << text;
}

bool CADODatabase::Translate(const QString &sql, QString &out)
{
    QString error;
    if (m_dialect.Translate(sql, out, &error))
        return true;
    Fail(error);
    return false;
}

bool CADODatabase::EnsureOpen()
{
    if (Alive())
        return true;
    // Reopening inside a transaction is refused, because a new session would not hold the
    // transaction's earlier statements.
    if (m_name.isEmpty() || !m_db.isValid() || m_transactionDepth > 0)
        return false;
    // The statements prepared on the lost connection are gone with it.
    ClearStatementCache();
    m_db.close();
    m_lost = false;
    if (!m_db.open()) {
        Fail(QStringLiteral("cannot open the database again (%1): %2")
                 .arg(m_info.ToString(), SqlErrorText(m_db.lastError())));
        return false;
    }
    qCInfo(lcSql).noquote() << "the connection to the database was opened again";
    return true;
}

QSqlQuery *CADODatabase::Prepared(const QString &translated)
{
    if (!EnsureOpen())
        return nullptr;
    const auto it = m_statements.constFind(translated);
    if (it != m_statements.cend())
        return it->get();
    // A full cache is emptied whole rather than losing one entry: a new statement arriving when
    // 256 are cached starts an empty cache.
    if (m_statements.size() >= kStatementCacheLimit)
        ClearStatementCache();
    auto query = std::make_shared<QSqlQuery>(m_db);
    // Results are read once from first to last, so the query need not buffer rows for going back.
    query->setForwardOnly(true);
    if (!query->prepare(translated)) {
        NoteFailure(query->lastError());
        Fail(QStringLiteral("statement does not prepare: %1").arg(SqlErrorText(query->lastError())));
        return nullptr;
    }
    m_statements.insert(translated, query);
    return query.get();
}

bool CADODatabase::Run(QSqlQuery &query, const QVariantList &params, const QString &what)
{
    // Binds by position, converting each value with the dialect's ToParameter.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, CSqlDialect::ToParameter(params[i]));
    return Exec(query, what);
}

bool CADODatabase::Exec(QSqlQuery &query, const QString &what)
{
    m_recordsAffected = 0;
    if (!query.exec()) {
        NoteFailure(query.lastError());
        Fail(QStringLiteral("%1 failed: %2%3").arg(what, SqlErrorText(query.lastError()), LostNote()));
        query.finish();
        return false;
    }
    m_recordsAffected = query.numRowsAffected();
    return true;
}

bool CADODatabase::Execute(const QString &sql, const QVariantList &params)
{
    if (!EnsureOpen()) {
        Fail(QStringLiteral("the database is not open"));
        return false;
    }
    QString translated;
    if (!Translate(sql, translated))
        return false;
    // Without parameters the text runs directly and is not cached.
    if (params.isEmpty()) {
        QSqlQuery query(m_db);
        m_recordsAffected = 0;
        if (!query.exec(translated)) {
            NoteFailure(query.lastError());
            Fail(QStringLiteral("statement failed: %1%2").arg(SqlErrorText(query.lastError()), LostNote()));
            return false;
        }
        m_recordsAffected = query.numRowsAffected();
        return true;
    }
    QSqlQuery *query = Prepared(translated);
    if (!query)
        return false;
    const bool ok = Run(*query, params, QStringLiteral("statement"));
    // Ends the result so the cached statement can be run again.
    query->finish();
    return ok;
}

bool CADODatabase::BeginTransaction()
{
    if (!EnsureOpen()) {
        Fail(QStringLiteral("the database is not open"));
        return false;
    }
    // Only the outermost call begins a real transaction: Begin, Begin gives depth 2 and one
    // transaction.
    if (m_transactionDepth == 0) {
        if (!m_db.transaction()) {
            NoteFailure(m_db.lastError());
            Fail(QStringLiteral("cannot begin a transaction: %1").arg(SqlErrorText(m_db.lastError())));
            return false;
        }
        m_transactionFailed = false;
    }
    ++m_transactionDepth;
    return true;
}

bool CADODatabase::CommitTransaction()
{
    if (m_transactionDepth <= 0)
        return false;
    // An inner commit only reports whether the transaction is still good; nothing is stored yet.
    if (--m_transactionDepth > 0)
        return !m_transactionFailed && Alive();
    // A connection lost on the way took the transaction with it.
    if (m_transactionFailed || !Alive()) {
        // Rolls back only while the connection lives, since a lost one already took the
        // transaction.
        const bool alive = Alive();
        if (alive)
            m_db.rollback();
        m_transactionFailed = false;
        m_lastError = alive ? QStringLiteral("a statement of the transaction failed; nothing of it was stored")
                            : QStringLiteral("the connection to the database was lost; nothing of the "
                                             "transaction was stored");
        qCWarning(lcSql).noquote() << m_lastError;
        return false;
    }
    if (!m_db.commit()) {
        NoteFailure(m_db.lastError());
        const QString text = SqlErrorText(m_db.lastError());
        // Rolls back after a failed commit, and the commit error text is kept in the message.
        m_db.rollback();
        Fail(QStringLiteral("cannot commit: %1%2").arg(text, LostNote()));
        return false;
    }
    return true;
}

bool CADODatabase::RollbackTransaction()
{
    if (m_transactionDepth <= 0)
        return false;
    if (--m_transactionDepth > 0) {
        // An inner rollback spoils the whole transaction.
        m_transactionFailed = true;
        return true;
    }
    m_transactionFailed = false;
    // Clears the failure mark so the next transaction starts fresh.
    return Alive() && m_db.rollback();
}

bool CADODatabase::TableExists(const QString &table, bool *ok)
{
    // ok tells a failed lookup apart from a missing table, since both return false.
    if (ok)
        *ok = false;
    QSqlQuery *query = Prepared(m_dialect.TableExistsSql());
    if (!query || !Run(*query, {table}, QStringLiteral("table lookup")))
        return false;
    if (ok)
        *ok = true;
    // The table exists when the dialect's lookup returns any row.
    const bool found = query->next();
    query->finish();
    return found;
}
