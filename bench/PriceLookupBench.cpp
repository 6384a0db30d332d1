// Price lookups and norm drops on the generated catalogue (50,000 resources
// with two prices each, 20,000 norms of 20 expenses) in the XML documents
// and the generated estimate of 5,000 works, each set against its bare part
// in the same run:
// - FillItemPrices over the whole estimate (forced, so every record is
//   looked up) against FindCatalogResources over the same records alone;
// - a norm dropped onto the estimate view (build, price fill, insert,
//   finish, undo record) against the 20 ms an edit may take, with recording
//   the same change in the undo history alone beside it for scale.
// Goals: the lookups within 2 times their bare part, the drop under 20 ms.
#include "bench/CatalogSetup.h"
#include "bench/EstimateViewSetup.h"
#include "bench/MedianTime.h"
#include "catalog/PriceLookup.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/ResourceMatching.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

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
    shape.expensesPerNorm = 20;
    shape.typedNorms = true;
    return shape;
}();

std::unique_ptr<CVelmDoc> MakeDoc()
{
    std::unique_ptr<CVelmDoc> doc = LoadGeneratedEstimate(EstimateShape());
    if (doc)
        doc->RecordUndo(uaOpenDocument);
    return doc;
}

bool FillPrices()
{
    std::unique_ptr<CVelmDoc> doc = MakeDoc();
    if (!doc)
        return false;
    const pugi::xml_node root = doc->GetDom()->document_element();
    std::vector<pugi::xml_node> records;
    // Each record names a resource of the catalogue by its code.
    const int resources = kShape.sections * kShape.resourcesPerSection;
    for (const pugi::xpath_node &x : XmlSelectNodes(root, ".//subitem")) {
        x.node().attribute("code").set_value(ResourceCode(int(records.size()) % resources).toUtf8().constData());
        records.push_back(x.node());
    }
    int found = 0;
    const double bare = Median(3, {}, [&] {
        found = 0;
        for (pugi::xml_node record : records) {
            CCatalogCursor prices(g_Settings.GetSource(DataSourceMain));
            int id = 0;
            found += FindCatalogResources(record, &prices, id) ? 1 : 0;
        }
    });
    const double fill = Median(3, {}, [&] { FillItemPrices(root, true); });
    std::printf("FillItemPrices over %zu records %9.1f ms   FindCatalogResources alone (%d found) %9.1f ms   "
                "ratio %.2f (goal <= 2)\n",
                records.size(), fill, found, bare, bare > 0 ? fill / bare : 0.0);
    return !records.empty();
}

bool DropNorm()
{
    std::unique_ptr<CVelmDoc> doc = MakeDoc();
    if (!doc)
        return false;
    CVelmView view;
    ShowInView(view, doc.get());
    CTreeNormativi norms;
    norms.resize(300, 500);
    norms.FillTree();
    QTreeWidgetItem *folder = norms.topLevelItem(0);
    if (!folder)
        return false;
    folder->setExpanded(true);
    QTreeWidgetItem *norm = folder->childCount() > 0 ? folder->child(0) : nullptr;
    CTreeListItemsCtrl *tree = view.GetTree();
    QTreeWidgetItem *target = tree->topLevelItem(0);
    if (!norm || !target)
        return false;
    const CDragDropItem record(DragSourceNorms, &norms, norms.IndexOf(norm));
    const QPoint point = tree->viewport()->mapTo(&view, tree->visualItemRect(target).center());
    const int before = doc->GetUndoHistory().GetCurrent();
    const double drop = Median(5, {}, [&] { CTreeDropTarget::DropOnEstimate(&view, record, DropEffectCopy, point); });
    const int steps = doc->GetUndoHistory().GetCurrent() - before;
    // The same change, recorded alone.
    const pugi::xml_node dropped = view.GetCurrentNode();
    const int resources = dropped ? int(XmlSelectNodes(dropped, "subitem").size()) : 0;
    const double record_ = Median(
        5, [&] { doc->InsertNodeCopy(dropped, doc->GetDom()->document_element(), true); },
        [&] { doc->RecordUndo(uaDragItems); });
    std::printf("norm of %d resources dropped %d times %9.1f ms   goal 20 ms   ratio to goal %.2f   undo record alone "
                "%.3f ms\n",
                resources, steps, drop, drop / 20, record_);
    return steps == 5 && resources == kShape.expensesPerNorm;
}

} // namespace

int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    if (!LoadXmlCatalogue(g_Settings, true, kShape))
        return 1;
    CTreeDropTarget::RegisterDropHandlers();
    const bool ok = FillPrices() && DropNorm();
    g_Settings.RemoveAllSources();
    return ok ? 0 : 1;
}
