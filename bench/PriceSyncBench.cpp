// The price synchronisation's search over the generated estimate of 5,000
// works against the generated catalogue (50,000 resources with two prices
// each) in the XML documents: every record names a catalogue resource by
// its code and carries a price of its own, so each is looked up. Goal:
// under 2 s.
#include "bench/CatalogSetup.h"
#include "bench/EstimateGenerator.h"
#include "bench/MedianTime.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "exchange/gui/PriceSyncDlg.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    CCatalogBenchProgram<QApplication> program(argc, argv);
    if (!program.started)
        return 1;
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    const CCatalogShape shape;
    if (!LoadXmlCatalogue(g_Settings, true, shape))
        return 1;
    pugi::xml_document estimate;
    if (!XmlLoadXml(&estimate, GenerateEstimate(EstimateShape())))
        return 1;
    const int resources = shape.sections * shape.resourcesPerSection;
    int records = 0;
    for (const pugi::xpath_node &x : XmlSelectNodes(estimate, ".//subitem")) {
        pugi::xml_node record = x.node();
        record.remove_attribute("code");
        record.append_attribute("code") = ResourceCode(records++ % resources).toUtf8().constData();
        record.remove_attribute("price");
        record.append_attribute("price") = "0.01";
    }
    int found = 0;
    const double search = Median(3, [&] {
        CPriceSyncDlg dialog;
        found = dialog.FindPriceDifferences(estimate.document_element());
    });
    std::printf("FindPriceDifferences over %d records (%d differences) %9.1f ms (goal < 2000 ms)\n", records, found,
                search);
    g_Settings.RemoveAllSources();
    return found > 0 ? 0 : 1;
}
