// The estimate's price tools on the generated estimate (5,000 works,
// 40,000 resources) and price database, in one run: the grouping by cost
// against a bare walk over //subitem composing each resource's name (goal
// within 3 times), the price-group preview on 10,000 works against 5,000
// (goal within 2.2 times, linear), and the recalculation of a section of
// 5,000 resources in SQLite against a bare loop that reads the same price
// rows and writes one row each in one transaction (goal within 3 times), and
// selecting the largest group in the price database dialog by cost, rows
// and totals (goal under 300 ms). Offscreen.
#include "bench/CatalogSetup.h"
#include "bench/EstimateViewSetup.h"
#include "bench/MedianTime.h"
#include "catalog/EstimateByCost.h"
#include "catalog/PriceGroupChange.h"
#include "catalog/PriceGroupRecalc.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/ResourceMatching.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "platform/Transaction.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds one category for every 25 works: 5,000 works give 200 categories. It returns null when
// loading fails, and each caller checks for that.
std::unique_ptr<CVelmDoc> Estimate(int works)
{
    EstimateShape shape;
    shape.works = works;
    shape.categories = works / 25;
    return LoadGeneratedEstimate(shape);
}

bool Grouping()
{
    const std::unique_ptr<CVelmDoc> doc = Estimate(5000);
    if (!doc)
        return false;
    int subitems = 0;
    // Both sides take the median of five runs, and the printed ratio is group time over walk time.
    const double walk = Median(5, [&] {
        // Reset inside the run, so the count is that of a single walk and does not add up across
        // the five runs.
        subitems = 0;
        for (const pugi::xpath_node &n : XmlSelectNodes(*doc->GetDom(), "//subitem")) {
            const pugi::xml_node s = n.node();
            ComposeSubitemName(s, LeadingInt(s.attribute("type").value()),
                               LeadingInt(s.attribute("subitem_aux").value()) == 1, false, true);
            ++subitems;
        }
    });
    CResourceGroups groups;
    const double group = Median(5, [&] { groups.Build(*doc->GetDom()); });
    std::printf("grouping %d resources into %d groups %8.2f ms   bare walk %8.2f ms   ratio %.2f (goal <= 3)\n",
                subitems, groups.GroupCount(), group, walk, walk > 0 ? group / walk : 0.0);
    return subitems > 0;
}

bool Preview()
{
    double times[2] = {};
    int rows[2] = {};
    // The second pass doubles the estimate to 10,000 works with the same group settings, so only
    // the size changes. Linear growth gives a ratio near 2.0.
    for (int i = 0; i < 2; ++i) {
        const std::unique_ptr<CVelmDoc> doc = Estimate(5000 * (i + 1));
        if (!doc)
            return false;
        CPriceGroupChange change(doc.get());
        change.SetGroups(64, kNoPriceGroup, 2, QStringLiteral("II"));
        times[i] = Median(3, [&] { change.Run(CPriceGroupChange::Preview); });
        // The row count comes from the last of the three preview runs.
        rows[i] = int(change.GetRows().size());
    }
    std::printf("price-group preview: 5,000 works %d rows %8.1f ms   10,000 works %d rows %8.1f ms   ratio %.2f "
                "(goal <= 2.2)\n",
                rows[0], times[0], rows[1], times[1], times[0] > 0 ? times[1] / times[0] : 0.0);
    // Only the 5,000-work preview must return rows.
    return rows[0] > 0;
}

// The same rows read and one row each written, in one transaction.
int BareRecalcLoop(CDataSource *source, int sectionId)
{
    CADODatabase *db = source->GetConnection();
    // One transaction covers every read and write of the loop and is committed at the end.
    CTransaction transaction(db);
    std::vector<int> ids;
    CCatalogCursor resources(source);
    if (!resources.Query(CatalogResources, QueryChildren, sectionId, 64))
        return 0;
    for (; !resources.IsEof(); resources.MoveNext()) {
        QString id;
        resources.GetField("id", id);
        // All the section's ids are gathered first; each resource is then reopened by id in its
        // own cursor.
        ids.push_back(LeadingInt(id));
    }
    for (const int id : ids) {
        CCatalogCursor resource(source);
        CCatalogCursor rows(source);
        QString value, first;
        if (!resource.Query(CatalogResources, QueryById, id) || !rows.OpenChildren(resource, CatalogPrices, 0))
            continue;
        for (; !rows.IsEof(); rows.MoveNext()) {
            for (const char *field : {"price_group", "amount", "id"})
                rows.GetField(field, value);
            // After the inner loop, value holds "id", the last field in the list, so first keeps
            // the id of the resource's first price row.
            if (first.isEmpty())
                first = value;
        }
        CCatalogCursor row(source);
        if (row.Query(CatalogPrices, QueryById, LeadingInt(first)) && !row.IsEof()) {
            row.Edit();
            row.SetFieldDouble("amount", 1.5);
            row.Update();
        }
    }
    transaction.Finish(true);
    // Counts every listed resource, including those skipped when their query failed.
    return int(ids.size());
}

bool Recalc(const QString &folder)
{
    CCatalogShape shape;
    shape.sections = 2;
    shape.resourcesPerSection = 5000;
    shape.normFolders = 1;
    shape.normsPerFolder = 1;
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    if (!LoadSqlCatalogue(g_Settings, SqliteConnection(folder + QStringLiteral("/catalog.sqlite")), shape))
        return false;
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    // The generated sections hold every kind in turn; the materials one.
    int sectionId = 0;
    // Tries shape.sections * 4 ids, 0 to 7 for two sections, and stops at the first one whose type
    // reads 64.
    for (int s = 0; s < shape.sections * 4 && !sectionId; ++s) {
        CCatalogCursor section(source);
        QString type;
        if (section.Query(CatalogClassifier, QueryById, SectionId(s)) && !section.IsEof() &&
            section.GetField("type", type) && LeadingInt(type) == 64)
            sectionId = SectionId(s);
    }
    if (!sectionId)
        return false;
    int walked = 0;
    // The bare loop runs before the recalculation on the same SQLite file, and each median is of
    // three runs.
    const double bare = Median(3, [&] { walked = BareRecalcLoop(source, sectionId); });
    PriceGroupRecalcParams params;
    params.sectionId = sectionId;
    params.first = {0, 10};
    params.second = {0, 2};
    params.operation = PriceOpTimes;
    params.resultGroup = 7;
    PriceGroupRecalcResult result;
    const double run = Median(3, [&] { result = RecalcPriceGroups(source, params, false); });
    // The count comes from the last recalculation run.
    std::printf("recalculation of %d resources (SQLite) %8.1f ms   bare loop %8.1f ms   ratio %.2f (goal <= 3)\n",
                result.added + result.updated, run, bare, bare > 0 ? run / bare : 0.0);
    g_Settings.RemoveAllSources();
    // Success depends only on the bare loop having listed resources.
    return walked > 0;
}

bool SelectGroup()
{
    const std::unique_ptr<CVelmDoc> doc = Estimate(5000);
    if (!doc)
        return false;
    CVelmView view;
    ShowInView(view, doc.get());
    CPricesDlg dialog(1, 64, 0, &view);
    dialog.show();
    QApplication::processEvents();
    CPricesTreeCtrl *tree = dialog.GetTree();
    // The group with the most uses, found once.
    QTreeWidgetItem *largest = nullptr;
    int rows = 0;
    // Each second-level item is selected once, and the list's item count is taken as its uses. The
    // strict comparison keeps the first of equal counts.
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
        for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c) {
            tree->setCurrentItem(tree->topLevelItem(r)->child(c));
            if (dialog.GetList()->GetItemCount() > rows) {
                rows = dialog.GetList()->GetItemCount();
                largest = tree->topLevelItem(r)->child(c);
            }
        }
    if (!largest)
        return false;
    QTreeWidgetItem *root = largest->parent();
    // Selecting the root first makes each selection of the largest group a change. Both
    // processEvents calls let the queued updates run inside the timed span.
    const double select = Median(5, [&] {
        tree->setCurrentItem(root);
        QApplication::processEvents();
        tree->setCurrentItem(largest);
        QApplication::processEvents();
    });
    std::printf("selecting a group of %d uses, rows and totals %8.2f ms (goal < 300)\n", rows, select);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the platform is chosen from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!StartOnBenchProfile(dir))
        return 1;
    bool ok = Grouping();
    // Each benchmark is called before ok is tested, so every one runs even after a failure.
    ok = Preview() && ok;
    // The SQLite file goes in the temporary folder, so it is removed with it.
    ok = Recalc(dir.path()) && ok;
    ok = SelectGroup() && ok;
    return ok ? 0 : 1;
}
