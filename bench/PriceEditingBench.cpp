// Editing the generated price database: sorting 5,000 sibling resources by
// name against writing the same orders bare (a prepared UPDATE loop over
// the same ids in one transaction on SQLite, and on PostgreSQL when the
// throwaway server of scripts/postgres.sh runs; setting the attributes
// directly on XML), in the same run; and adding a resource at the top of
// that section, with its order shift. Goals: the sort within 3 times the
// bare writes, the add under 100 ms.
#include "bench/BenchDatabase.h"
#include "bench/CatalogSetup.h"
#include "bench/MedianTime.h"
#include "catalog/PriceEditing.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const CCatalogShape kShape = [] {
    CCatalogShape shape;
    shape.sections = 2; // labour, then materials
    shape.resourcesPerSection = 5000;
    shape.pricesPerResource = 1;
    shape.normFolders = 1;
    shape.normsPerFolder = 1;
    return shape;
}();
const int kSection = SectionId(1);

std::vector<int> SectionResources(CDataSource *source)
{
    std::vector<int> ids;
    CCatalogCursor cursor(source);
    QString id;
    if (cursor.Query(CatalogResources, QueryChildren, kSection, 64))
        for (; !cursor.IsEof(); cursor.MoveNext())
            if (cursor.GetField("id", id))
                ids.push_back(id.toInt());
    return ids;
}

bool Run(const char *name, const std::function<double(const std::vector<int> &)> &bare)
{
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    const std::vector<int> ids = SectionResources(source);
    bool sorted = true;
    const double sort = Median(5, [&] { sorted = SortPriceLevel(source, 64, false, false, kSection) && sorted; });
    const double plain = bare(ids);
    // On XML the sort's writes alone: the same orders through the cursor by id.
    const double cursorWrites = source->GetMode() == DataSourceSql ? 0 : Median(5, [&] {
        int order = 0;
        for (const int id : ids) {
            CCatalogCursor cursor(source);
            if (cursor.Query(CatalogResources, QueryById, id) && !cursor.IsEof())
                cursor.SetFieldInt("order", order++);
        }
    });
    int added = 0;
    const double add = Median(5, [&] { added = AddPriceResource(source, 64, false, kSection, 0); });
    std::printf("%-12s sort of %zu resources %8.1f ms   bare writes %8.1f ms   ratio %.2f (goal <= 3)   "
                "writes through the cursor %8.1f ms   add at the top %6.2f ms (goal < 100)\n",
                name, ids.size(), sort, plain, plain > 0 ? sort / plain : 0.0, cursorWrites, add);
    return sorted && added != 0 && ids.size() == size_t(kShape.resourcesPerSection);
}

double BareSql(const std::vector<int> &ids)
{
    CADODatabase *db = g_Settings.GetMainConnection();
    return Median(5, [&] {
        db->BeginTransaction();
        int order = 0;
        for (const int id : ids)
            db->Execute(QStringLiteral("UPDATE [tblExpenses] SET [order]=? WHERE [id]=?"), {order++, id});
        db->CommitTransaction();
    });
}

double BareXml(const std::vector<int> &ids)
{
    const XmlDocPtr dom = g_Settings.GetSource(DataSourceMain)->GetSettingsDom();
    std::vector<pugi::xml_node> nodes;
    for (const int id : ids)
        nodes.push_back(XmlSelectNode(*dom, "settings/defaults//subitem[@id=$id]", {{"id", QString::number(id)}}));
    return Median(5, [&] {
        int order = 0;
        for (const pugi::xml_node &node : nodes)
            XmlSetAttr(node, "order", QString::number(order++), false);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!UseBenchProfile(dir))
        return 1;
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    VelmStartup();

    bool ok = true;
    if (!LoadXmlCatalogue(g_Settings, true, kShape, false))
        return 1;
    ok = Run("XML", BareXml) && ok;
    g_Settings.RemoveAllSources();

    const auto runSql = [&](const char *name, const QString &connection) {
        if (!LoadSqlCatalogue(g_Settings, connection, kShape))
            return false;
        // The generated rows carry their ids; new rows take theirs after them.
        if (g_Settings.GetMainConnection()->Dialect().Engine() == SqlEngine::PostgreSQL)
            for (const char *table : {"tblexpenses", "tblexpensesprices"})
                g_Settings.GetMainConnection()->Execute(
                    QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                        .arg(QLatin1String(table)));
        const bool done = Run(name, BareSql);
        g_Settings.RemoveAllSources();
        return done;
    };
    ok = runSql("SQLite", SqliteConnection(dir.path() + QStringLiteral("/prices.sqlite"))) && ok;
    if (!qEnvironmentVariableIsEmpty("VELM_TEST_PG_HOST")) {
        const QString database = QStringLiteral("velm_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        CADODatabase admin;
        if (admin.Open(TestServerConnection(qEnvironmentVariable("VELM_TEST_PG_DB"))) &&
            admin.Execute(QStringLiteral("CREATE DATABASE ") + admin.Dialect().QuoteName(database))) {
            ok = runSql("PostgreSQL", TestServerConnection(database)) && ok;
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + admin.Dialect().QuoteName(database) +
                          QStringLiteral(" WITH (FORCE)"));
        }
    }
    return ok ? 0 : 1;
}
