// Writes a filled actual-cost database for the benchmarks:
//   velm_generate_actualcost <connection description> [objects] [lines]
// e.g. "driver=sqlite;database=/tmp/costs.sqlite".
#include "bench/ActualCostGenerator.h"
#include "platform/AdoDatabase.h"

#include <QCoreApplication>
#include <cstdio>

// Objects and lines override the shape's defaults; a non-numeric argument reads as 0. The program
// exits 2 without a connection description, 1 with the error on stderr when opening or generating
// fails, and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <connection description> [objects] [lines]\n", argv[0]);
        return 2;
    }
    ActualCostShape shape;
    if (args.size() > 2)
        shape.objects = args[2].toInt();
    if (args.size() > 3)
        shape.pprLines = args[3].toInt();
    CADODatabase db;
    if (!db.Open(args[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(db.GetLastError()));
        return 1;
    }
    const QString error = GenerateActualCost(db, shape);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
