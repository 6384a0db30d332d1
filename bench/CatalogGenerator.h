#pragma once

#include <QByteArray>
#include <QString>

class CADODatabase;

// A generated catalogue for the benchmarks: resource sections with their
// resources and prices in the settings document, and norm folders with
// their norms and norm expenses in the catalogue, or the same records in
// the tables of a database. Typed norms carry `type` (1 for a folder, 0 for
// a norm), as the norms pane needs.
struct CCatalogShape
{
    int sections = 500;
    int resourcesPerSection = 100;
    int pricesPerResource = 2;
    int normFolders = 200;
    int normsPerFolder = 100;
    int expensesPerNorm = 8;
    bool typedNorms = false;
};

inline constexpr int kCatalogKinds[4] = {32, 64, 128, 256};

int SectionId(int s);
int ResourceId(int r);
int PriceId(int r, int p, const CCatalogShape &shape = {});
int FolderId(int f);
int NormId(int n);
int ExpenseId(int n, int e, const CCatalogShape &shape = {});
QString ResourceName(int r);
QString ResourceCode(int r);

QByteArray GenerateSettingsXml(const CCatalogShape &shape = {});
QByteArray GenerateNormsXml(const CCatalogShape &shape = {});
// In one transaction; false (and a message on stderr) when a row fails.
bool FillGeneratedTables(CADODatabase &db, const CCatalogShape &shape = {});
