#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway database for a benchmark: an SQLite file in a temporary
// folder, or a database of its own on the test PostgreSQL server (named by
// VELM_TEST_PG_HOST, _PORT, _USER and _DB), dropped again at the end.
class CBenchDatabase
{
public:
    CBenchDatabase() = default;
    CBenchDatabase(const CBenchDatabase &) = delete;
    CBenchDatabase &operator=(const CBenchDatabase &) = delete;
    // Close every connection to it first.
    ~CBenchDatabase();

    // The connection text of a new database; empty when PostgreSQL is not
    // configured or the database cannot be made.
    QString Create(bool postgres);

private:
    QTemporaryDir m_dir;
    QString m_adminConnection;
    QString m_pgName;
};

// The connection text of a database on the test PostgreSQL server.
QString TestServerConnection(const QString &database);
