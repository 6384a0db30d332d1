#pragma once

#include "common/TestSupport.h"
#include "platform/AdoDatabase.h"

#include <QUuid>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

// The throwaway PostgreSQL server of scripts/postgres.sh, when one runs.
inline bool PgAvailable()
{
    return !qEnvironmentVariableIsEmpty("VELM_TEST_PG_HOST");
}

inline QString PgConnectionString(const QString &database)
{
    return QStringLiteral("driver=postgresql;host=%1;port=%2;user=%3;dbname=%4")
        .arg(qEnvironmentVariable("VELM_TEST_PG_HOST"), qEnvironmentVariable("VELM_TEST_PG_PORT"),
             qEnvironmentVariable("VELM_TEST_PG_USER"), database);
}

inline const char *EngineName(SqlEngine engine)
{
    return engine == SqlEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}
// Test names show the engine.
inline void PrintTo(SqlEngine engine, std::ostream *os)
{
    *os << EngineName(engine);
}
inline std::string EngineParamName(const ::testing::TestParamInfo<SqlEngine> &info)
{
    return EngineName(info.param);
}

// Database cases run on both engines; the PostgreSQL instances (named
// .../PostgreSQL, which gives them the ctest label "postgres") skip without
// a server.
inline auto BothEngines()
{
    return ::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL);
}

// A fresh, empty database of one engine for one test: a file in the test's
// folder, or a database of its own on the throwaway server (tests of several
// programs run at once), dropped again at the end.
class CScratchDatabase
{
public:
    explicit CScratchDatabase(SqlEngine engine) : m_engine(engine)
    {
        if (engine == SqlEngine::SQLite) {
            m_connection = QStringLiteral("driver=sqlite;database=") + MakeTestDir(QStringLiteral("db")) +
                           QStringLiteral("/velm.sqlite");
            return;
        }
        if (!PgAvailable())
            return;
        m_name = QStringLiteral("velm_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        CADODatabase admin;
        if (admin.Open(PgConnectionString(qEnvironmentVariable("VELM_TEST_PG_DB"))) &&
            admin.Execute(QStringLiteral("CREATE DATABASE ") + admin.Dialect().QuoteName(m_name)))
            m_connection = PgConnectionString(m_name);
    }
    ~CScratchDatabase()
    {
        if (m_name.isEmpty() || m_connection.isEmpty())
            return;
        CADODatabase admin;
        if (admin.Open(PgConnectionString(qEnvironmentVariable("VELM_TEST_PG_DB"))))
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + admin.Dialect().QuoteName(m_name) +
                          QStringLiteral(" WITH (FORCE)"));
    }
    CScratchDatabase(const CScratchDatabase &) = delete;
    CScratchDatabase &operator=(const CScratchDatabase &) = delete;

    // False when the engine is not there (no server): the test skips.
    bool Available() const { return !m_connection.isEmpty(); }
    QString ConnectionString() const { return m_connection; }
    SqlEngine Engine() const { return m_engine; }

private:
    SqlEngine m_engine;
    QString m_name;
    QString m_connection;
};

// A test of one engine with a fresh database open in m_db; skipped when the
// engine is not there.
class ScratchDatabaseTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchDatabase>(GetParam());
        if (!m_scratch->Available())
            GTEST_SKIP() << EngineName(GetParam()) << " is not available (VELM_TEST_PG_HOST unset)";
        ASSERT_TRUE(m_db.Open(m_scratch->ConnectionString())) << qPrintable(m_db.GetLastError());
    }

    std::unique_ptr<CScratchDatabase> m_scratch;
    CADODatabase m_db;
};
