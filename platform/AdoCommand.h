#pragma once

#include <QString>
#include <QVariant>

class CADODatabase;
class QSqlQuery;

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
