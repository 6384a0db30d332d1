/*
 * Sets up the catalogue benchmarks' environment: a profile inside a temporary folder, the program
 * started on it, and the generated catalogue loaded as the main data source, either as XML
 * documents or as database tables. The profile must be in place before `VelmStartup` or any load,
 * because both read and write profile values. Each loader first chooses the settings variant and
 * writes the profile switches it depends on, then loads the main source. `RunOnXmlAndSqlite` loads
 * the two sources one after the other, removing all sources after each run so the next load starts
 * empty.
 */
#include "bench/CatalogSetup.h"

#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

// The four norm-related fields change; every other field keeps its default. That gives 20 × 1000 =
// 20,000 typed norms, but only 4 × 100 = 400 resources with 800 prices.
CCatalogShape TypedNormsCatalogue()
{
    CCatalogShape shape;
    shape.sections = 4;
    shape.normFolders = 20;
    shape.normsPerFolder = 1000;
    shape.typedNorms = true;
    return shape;
}

bool UseBenchProfile(const QTemporaryDir &dir)
{
    if (!dir.isValid())
        return false;
    // The profile folder is set first, so the next profile write lands inside dir.
    SetProfileFolder(dir.path() + QStringLiteral("/profile"));
    QDir().mkpath(dir.path() + QStringLiteral("/user"));
    WriteProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"),
                       dir.path() + QStringLiteral("/user/"));
    return true;
}

bool StartOnBenchProfile(const QTemporaryDir &dir)
{
    if (!UseBenchProfile(dir))
        return false;
    // Startup runs only once the profile points into dir.
    VelmStartup();
    return true;
}

CDataSource *LoadXmlCatalogue(CGlobalSettings &settings, bool reportServer, const CCatalogShape &shape, bool norms)
{
    settings.SetVariant(reportServer ? CGlobalSettings::Variant::ReportServer : CGlobalSettings::Variant::Program);
    if (reportServer)
        WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 0);
    CDataSource *main = settings.Load(SourceLoadMain, false, true) ? settings.GetSource(DataSourceMain) : nullptr;
    // The `||` chain stops at the first failure, so norms are loaded only when norms is true and
    // the settings document has already loaded.
    if (!main || !XmlLoadXml(main->GetSettingsDom().get(), GenerateSettingsXml(shape)) ||
        (norms && !XmlLoadXml(main->GetCatalogDom().get(), GenerateNormsXml(shape)))) {
        std::fprintf(stderr, "the XML source did not open\n");
        return nullptr;
    }
    return main;
}

bool LoadSqlCatalogue(CGlobalSettings &settings, const QString &connection, const CCatalogShape &shape, bool fill)
{
    settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 1);
    WriteProfileString(kLocalSettings, QStringLiteral("sql_connection_string"), connection);
    if (settings.Load(SourceLoadMain, false, true) && settings.GetMainConnection() &&
        (!fill || FillGeneratedTables(*settings.GetMainConnection(), shape)))
        return true;
    std::fprintf(stderr, "the %s source did not open\n",
                 connection.startsWith(QStringLiteral("driver=sqlite")) ? "SQLite" : "PostgreSQL");
    return false;
}

bool RunOnXmlAndSqlite(const QTemporaryDir &dir, const CCatalogShape &shape,
                       const std::function<bool(const char *source)> &run)
{
    if (!LoadXmlCatalogue(g_Settings, false, shape))
        return false;
    bool ok = run("XML");
    g_Settings.RemoveAllSources();
    if (!LoadSqlCatalogue(g_Settings, SqliteConnection(dir.path() + QStringLiteral("/catalog.sqlite")), shape))
        return false;
    // run("SQLite") is evaluated before ok, so the SQLite run happens even when the XML run
    // failed.
    ok = run("SQLite") && ok;
    g_Settings.RemoveAllSources();
    return ok;
}

QString SqliteConnection(const QString &file)
{
    return QStringLiteral("driver=sqlite;database=") + file;
}
