/*
 * Runs one SQL text many times through a CADODatabase. Execute translates the text into the
 * database's dialect once, then takes a prepared statement from the database's cache. It prepares
 * again whenever the cache generation has changed. Parameters are bound by position, and the rows
 * affected and the first value returned are kept for the caller.
 */
#include "platform/AdoCommand.h"

#include "platform/AdoDatabase.h"

#include <QSqlQuery>

CADOCommand::CADOCommand(CADODatabase *db, const QString &text) : m_db(db)
{
    SetText(text);
}

CADOCommand::~CADOCommand() = default;

void CADOCommand::SetText(const QString &text)
{
    m_text = text;
    m_translated.clear();
    m_translatedOk = false;
    // A new text drops the translation and the statement, so the next Execute redoes both.
    m_query = nullptr;
}

bool CADOCommand::SetParameter(int index, const QVariant &value)
{
    // Only existing positions can be changed; AddParameter grows the list.
    if (index < 0 || index >= m_params.size())
        return false;
    m_params[index] = value;
    return true;
}

bool CADOCommand::Execute()
{
    m_recordsAffected = 0;
    m_result = QVariant();
    m_error.clear();
    if (!m_db || !m_db->EnsureOpen()) {
        m_error = QStringLiteral("the database is not open");
        return false;
    }
    if (!m_translatedOk) {
        if (!m_db->Translate(m_text, m_translated)) {
            m_error = m_db->GetLastError();
            return false;
        }
        m_translatedOk = true;
        m_query = nullptr;
    }
    // The statement belongs to the database's cache. Clearing the cache raises its generation, so
    // a pointer from an earlier generation is never used.
    if (!m_query || m_generation != m_db->CacheGeneration()) {
        m_query = m_db->Prepared(m_translated);
        m_generation = m_db->CacheGeneration();
        if (!m_query) {
            m_error = m_db->GetLastError();
            return false;
        }
    }
    if (!m_db->Run(*m_query, m_params, QStringLiteral("command"))) {
        m_error = m_db->GetLastError();
        return false;
    }
    m_recordsAffected = m_db->GetRecordsAffected();
    if (m_query->isSelect() && m_query->next())
        m_result = m_query->value(0);
    // Ends the result so the cached statement can run again.
    m_query->finish();
    return true;
}
