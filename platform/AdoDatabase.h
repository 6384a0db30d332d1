#pragma once

#include "platform/SqlDialect.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlQuery;

// A connection description as the profile keeps it:
//   "driver=sqlite;database=/home/anna/.local/share/Velm/velm.sqlite"
//   "driver=postgresql;host=db.local;port=5432;dbname=velm;user=anna"
// Keys are case-insensitive; a value may be put in double quotes. It never
// carries a password: the server's password file or peer authentication
// supplies it, so a description with one is refused.
struct CConnectionInfo
{
    SqlEngine engine = SqlEngine::SQLite;
    QString database; // file (SQLite) or database name
    QString host;
    int port = 0;
    QString user;
    QString sslMode;

    bool Parse(const QString &text, QString *error = nullptr);
    QString ToString() const;
};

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

    QString m_name;
    QString m_connection;
    CConnectionInfo m_info;
    CSqlDialect m_dialect;
    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    quint64 m_cacheGeneration = 1;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    int m_recordsAffected = 0;
    QString m_lastError;
};

// The rows of a query or of a whole table, read when opened, with an edit
// cycle: AddNew or Edit, SetFieldValue, Update. Edits go to the one table
// the recordset was opened on (a table, or a query over a single table
// without joins) and find their row by its `id`.
class CADORecordset
{
public:
    enum OpenMode { openUnknown = 0, openQuery = 1, openTable = 2 };
    enum EditMode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

    explicit CADORecordset(CADODatabase *db = nullptr);
    ~CADORecordset();
    CADORecordset(const CADORecordset &) = delete;
    CADORecordset &operator=(const CADORecordset &) = delete;

    void SetDatabase(CADODatabase *db);
    // A query (values bound to '?') or a table name; openUnknown takes a
    // plain name as a table.
    bool Open(const QString &source, int mode = openUnknown, const QVariantList &params = {});
    bool Open(CADODatabase *db, const QString &source, int mode = openUnknown, const QVariantList &params = {});
    bool IsOpen() const { return m_open; }
    // A pending edit is dropped.
    void Close();

    bool IsEOF() const;
    bool IsBOF() const;
    // Moving away from a pending edit stores it first.
    bool MoveFirst();
    bool MoveNext();
    bool MovePrevious();
    bool MoveLast();
    int GetRecordCount() const { return int(m_rows.size()); }

    int GetFieldCount() const { return int(m_fields.size()); }
    QString GetFieldName(int index) const;
    bool HasField(const QString &name) const { return FieldIndex(name) >= 0; }

    // FALSE without a current row or without the field; a null field reads
    // as an empty text (and 0), test it with IsFieldNull.
    bool GetFieldValue(const QString &name, QString &value);
    bool GetFieldValue(const QString &name, int &value);
    bool GetFieldValue(const QString &name, double &value);
    bool GetFieldValue(const QString &name, QDateTime &value);
    bool GetFieldValue(const QString &name, QVariant &value);
    // TRUE also when there is no current row or no such field.
    bool IsFieldNull(const QString &name);
    bool IsFieldEmpty(const QString &name);

    // Writes start an edit of the current row when none is pending.
    bool SetFieldValue(const QString &name, const QString &value);
    bool SetFieldValue(const QString &name, int value);
    bool SetFieldValue(const QString &name, double value);
    bool SetFieldValue(const QString &name, const QDateTime &value);
    bool SetFieldVariant(const QString &name, const QVariant &value);
    bool SetFieldEmpty(const QString &name);

    bool AddNew();
    bool Edit();
    // TRUE also when nothing was pending.
    bool Update();
    void CancelUpdate();
    bool Delete();
    int GetEditMode() const { return m_editMode; }

    // The table that edits go to; empty for a read-only recordset.
    QString GetTable() const { return m_table; }
    QString GetLastError() const;

private:
    struct Row
    {
        QVector<QVariant> values; // empty while only the key is known
        qint64 key = 0;
    };
    // The statement that stores one set of changed fields.
    struct Plan
    {
        QString sql;
        QVector<int> fields;
    };

    int FieldIndex(const QString &name) const;
    // Values of the current row, reloading an added row on first read.
    const QVariant *CurrentValue(int field);
    bool ReloadRow(Row &row);
    bool HasCurrentRow() const;
    bool FlushEdit();
    void StartEdit(int mode);
    const Plan *PlanFor(bool insert);
    bool ReadRows(QSqlQuery &query);
    QSqlQuery *Statement(const QString &translated);
    bool Fail(const QString &text);
    void Reset();

    CADODatabase *m_db = nullptr;
    bool m_open = false;
    QString m_table; // quoted-free table name; empty when read-only
    int m_keyField = -1;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex; // by name as stored and in lower case
    std::vector<Row> m_rows;
    int m_pos = 0;
    bool m_afterDelete = false;

    int m_editMode = dbEditNone;
    QVector<QVariant> m_edit;
    QByteArray m_dirty; // one byte per field
    QHash<QByteArray, Plan> m_insertPlans;
    QHash<QByteArray, Plan> m_updatePlans;
    QString m_error;
};

// A statement prepared once and executed with changing parameters.
class CADOCommand
{
public:
    explicit CADOCommand(CADODatabase *db = nullptr, const QString &text = QString());
    ~CADOCommand();
    CADOCommand(const CADOCommand &) = delete;
    CADOCommand &operator=(const CADOCommand &) = delete;

    void SetDatabase(CADODatabase *db) { m_db = db; }
    void SetText(const QString &text);
    QString GetText() const { return m_text; }

    void AddParameter(const QVariant &value) { m_params.append(value); }
    bool SetParameter(int index, const QVariant &value);
    void ClearParameters() { m_params.clear(); }
    int GetParameterCount() const { return int(m_params.size()); }

    bool Execute();
    int GetRecordsAffected() const { return m_recordsAffected; }
    // First column of the first row the statement returned (the id of
    // INSERT ... RETURNING id, a count); null when it returned none.
    QVariant GetResult() const { return m_result; }
    QString GetLastError() const { return m_error; }

private:
    CADODatabase *m_db = nullptr;
    QString m_text;
    QString m_translated;
    bool m_translatedOk = false;
    QVariantList m_params;
    QSqlQuery *m_query = nullptr;
    quint64 m_generation = 0;
    int m_recordsAffected = 0;
    QVariant m_result;
    QString m_error;
};
