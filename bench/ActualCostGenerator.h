#pragma once

#include "bench/EstimateGenerator.h"

#include <QString>

class CADODatabase;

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
