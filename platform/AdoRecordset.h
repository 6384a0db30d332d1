#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class CADODatabase;
class QSqlQuery;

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
