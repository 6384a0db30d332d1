/*
 * Makes and removes the benchmarks' scratch databases. Create returns a connection text either for
 * a file in the temporary folder or for a newly created database on the test server. Only in the
 * server case does it keep the admin connection and the name, which the destructor then uses to
 * drop that database.
 */
#include "bench/BenchDatabase.h"

#include "platform/AdoDatabase.h"

#include <QUuid>

QString CBenchDatabase::Create(bool postgres)
{
    if (!postgres)
        return QStringLiteral("driver=sqlite;database=") + m_dir.path() + QStringLiteral("/bench.sqlite");
    if (qEnvironmentVariable("VELM_TEST_PG_HOST").isEmpty())
        return {};
    const QString admin = TestServerConnection(qEnvironmentVariable("VELM_TEST_PG_DB"));
    // Takes 16 hex characters of a fresh UUID, so that runs sharing the server each get a database
    // name of their own.
    const QString name = QStringLiteral("velm_b_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    CADODatabase server;
    if (!server.Open(admin) || !server.Execute(QStringLiteral("CREATE DATABASE ") + name))
        return {};
    m_adminConnection = admin;
    m_pgName = name;
    return TestServerConnection(name);
}

QString TestServerConnection(const QString &database)
{
    return QStringLiteral("driver=postgresql;host=%1;port=%2;user=%3;dbname=%4")
        .arg(qEnvironmentVariable("VELM_TEST_PG_HOST"), qEnvironmentVariable("VELM_TEST_PG_PORT"),
             qEnvironmentVariable("VELM_TEST_PG_USER"), database);
}

CBenchDatabase::~CBenchDatabase()
{
    if (m_pgName.isEmpty())
        return;
    CADODatabase server;
    if (server.Open(m_adminConnection))
        server.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
}
