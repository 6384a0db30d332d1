#pragma once

#include "bench/BenchDatabase.h"
#include "bench/EstimateGenerator.h"
#include "platform/AdoDatabase.h"

#include <QString>

// A filled actual-cost database: objects written through the estimate
// writer from generated estimates, then procurement orders with quantities,
// partners, material names, a chart of accounts with the resources'
// accounts, cost-document lines, employees with their hours.
struct ActualCostShape
{
    int objects = 5;
    EstimateShape estimate{20, 1000, 8, 1};
    int orders = 6;
    int partners = 300;
    int materials = 1000;
    int accountGroups = 10;
    int accountsPerGroup = 10;
    int pprLines = 100000;
    int employees = 60;
    int timePeriods = 12;
    uint32_t seed = 7;
};

// Writes the shape into a database with the program's schema; empty text on
// success, else what failed.
QString GenerateActualCost(CADODatabase &db, const ActualCostShape &shape);

// A benchmark's throwaway database of the program's schema, open, closed at
// the end; a fixture deriving from it sets ready once its data are in.
struct CFixtureDatabase
{
    CBenchDatabase scratch;
    CADODatabase db;
    QString connection;
    bool ready = false;

    CFixtureDatabase() = default;
    CFixtureDatabase(const CFixtureDatabase &) = delete;
    CFixtureDatabase &operator=(const CFixtureDatabase &) = delete;
    ~CFixtureDatabase();

    // A new database in SQLite or on the test server; false when there is
    // none (the server not configured, or the connection failing).
    bool Open(bool postgres);
    // Opened and filled with the shape; false, with what failed on stderr,
    // when either fails.
    bool Generate(bool postgres, const ActualCostShape &shape);
};
