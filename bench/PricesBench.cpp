// The price database dialog and the price pane on the generated price
// database (50,000 resources in 500 sections, two prices each), in the XML
// settings document and in SQLite tables: opening the dialog for one kind
// (roots, top-level sections, first selection and details), and the pane's
// expansion of one section of 100 resources with their price rows, set
// against a bare cursor walk reading the same fields in the same run.
// Goals: the dialog under 300 ms, the expansion under 100 ms and within
// 3 times the walk. A read-only user's expansion writes nothing, so its
// run shows the fill without the stored expansion.
#include "bench/CatalogSetup.h"
#include "bench/MedianTime.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/TreePrices.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const CCatalogShape kShape = [] {
    CCatalogShape shape;
    shape.normFolders = 1;
    shape.normsPerFolder = 1;
    return shape;
}();

// The section's resources and their prices, with the fields the pane reads.
int BareWalk(int sectionId)
{
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    QString value;
    int count = 0;
    if (!cursor.Query(CatalogResources, QueryChildren, sectionId, 64))
        return 0;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        for (const char *field : {"id", "name", "unit", "code", "clx", "provider_id", "provider_root"})
            cursor.GetField(field, value);
        CCatalogCursor prices(cursor.GetSource());
        if (prices.OpenChildren(cursor, CatalogPrices, 0))
            for (; !prices.IsEof(); prices.MoveNext())
                for (const char *field : {"id", "amount", "price_group", "source", "provider_id"})
                    prices.GetField(field, value);
        ++count;
    }
    return count;
}

bool Run(const char *name)
{
    const double open = Median(3, {}, [] { CPricesDlg dialog(0, 64, 0); });
    CTreePrices pane;
    pane.resize(400, 600);
    pane.FillRoots();
    QTreeWidgetItem *materials = pane.GetKindRoot(64, false);
    materials->setExpanded(true);
    QTreeWidgetItem *section = materials->childCount() > 0 ? materials->child(0) : nullptr;
    if (!section)
        return false;
    const int sectionId = int(pane.GetItemData(section));
    const auto reset = [&] {
        section->setExpanded(false);
        qDeleteAll(section->takeChildren());
        auto *placeholder = new QTreeWidgetItem(QStringList{LoadString(kIdsPleaseWaitReading)});
        placeholder->setData(0, kTreeItemDataRole, qint64(0));
        placeholder->setData(0, kTreeImageRole, 0);
        section->addChild(placeholder);
    };
    const double expand = Median(7, reset, [&] { section->setExpanded(true); });
    const int children = section->childCount();
    int walked = 0;
    const double walk = Median(7, {}, [&] { walked = BareWalk(sectionId); });
    // The read with the labels, without the tree: what the items add.
    const double read = Median(
        7, {}, [&] { ReadPriceLevel(g_Settings.GetSource(DataSourceMain), 64, false, sectionId, nullptr, true); });
    std::printf("%-22s dialog %8.1f ms (goal < 300)   expand %d resources %8.2f ms (goal < 100)   bare walk of %d "
                "%8.2f ms   ratio %.2f (goal <= 3)   read with labels %8.2f ms\n",
                name, open, children, expand, walked, walk, walk > 0 ? expand / walk : 0.0, read);
    return children == kShape.resourcesPerSection && walked == kShape.resourcesPerSection;
}

} // namespace

int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    const QTemporaryDir &dir = program.dir;

    // Network user mode 2 stores each expansion; mode 1 (read-only) does
    // not, which shows the level's fill alone.
    const auto loadXml = [&](int netUserMode) {
        WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), netUserMode);
        return LoadXmlCatalogue(g_Settings, true, kShape) != nullptr;
    };
    const auto loadSql = [&](int netUserMode, bool fill) {
        WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), netUserMode);
        return LoadSqlCatalogue(g_Settings, SqliteConnection(dir.path() + QStringLiteral("/catalog.sqlite")), kShape,
                                fill);
    };
    bool ok = true;
    for (const int mode : {2, 1}) {
        if (!loadXml(mode))
            return 1;
        ok = Run(mode == 2 ? "XML" : "XML, read-only user") && ok;
        g_Settings.RemoveAllSources();
    }
    for (const int mode : {2, 1}) {
        if (!loadSql(mode, mode == 2))
            return 1;
        ok = Run(mode == 2 ? "SQLite" : "SQLite, read-only user") && ok;
        g_Settings.RemoveAllSources();
    }
    return ok ? 0 : 1;
}
