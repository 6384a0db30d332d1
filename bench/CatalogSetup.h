#pragma once

// The catalogue benchmarks' start: a profile of their own, and the
// generated catalogue as the main source, in XML documents or in the
// tables of a database.
#include "bench/CatalogGenerator.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>

class CDataSource;
class CGlobalSettings;

// A small resource catalogue with 20,000 typed norms in 20 folders, as the
// norm searches and the norms pane measure them.
CCatalogShape TypedNormsCatalogue();

// The program's profile in a folder below dir, the user's settings files
// in another; false when dir is not there.
bool UseBenchProfile(const QTemporaryDir &dir);

// The program started on that profile; false when dir is not there.
bool StartOnBenchProfile(const QTemporaryDir &dir);

// A catalogue benchmark's program: offscreen unless the environment names a
// platform, the application, and a folder of its own with the program
// started on a profile in it.
template <class App> struct CCatalogBenchProgram
{
    CCatalogBenchProgram(int &argc, char **argv) : app(Offscreen(argc), argv), started(StartOnBenchProfile(dir)) {}

    App app;
    QTemporaryDir dir;
    bool started;

private:
    static int &Offscreen(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// The generated catalogue as the main source's XML documents, for the
// program or (its SQL server off) a report server: the settings (resources
// and prices), and the norms when asked. The source, or null with a line on
// stderr when a document does not load.
CDataSource *LoadXmlCatalogue(CGlobalSettings &settings, bool reportServer, const CCatalogShape &shape = {},
                              bool norms = true);

// A report server's main source in the database of the connection, the
// generated catalogue filled into its tables unless fill is false; false,
// with a line on stderr, when it does not open or a row fails.
bool LoadSqlCatalogue(CGlobalSettings &settings, const QString &connection, const CCatalogShape &shape = {},
                      bool fill = true);

// A run on the generated catalogue as the program's XML documents, then as
// a report server's SQLite tables in dir, each source removed after it;
// false when a source does not open or a run fails.
bool RunOnXmlAndSqlite(const QTemporaryDir &dir, const CCatalogShape &shape,
                       const std::function<bool(const char *source)> &run);

// The connection text of an SQLite file.
QString SqliteConnection(const QString &file);
