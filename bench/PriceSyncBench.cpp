// The price synchronisation's search over the generated estimate of 5,000
// works against the generated catalogue (50,000 resources with two prices
// each) in the XML documents: every record names a catalogue resource by
// its code and carries a price of its own, so each is looked up. Goal:
// under 2 s.
#include "bench/CatalogGenerator.h"
#include "bench/EstimateGenerator.h"
#include "bench/MedianTime.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "exchange/gui/PriceSyncDlg.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    SetProfileFolder(dir.path() + QStringLiteral("/profile"));
    QDir().mkpath(dir.path() + QStringLiteral("/user"));
    WriteProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), dir.path() + QStringLiteral("/user/"));
    VelmStartup();
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 0);
    WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), 2);
    const CCatalogShape shape;
    CDataSource *main = g_Settings.Load(SourceLoadMain, false, true) ? g_Settings.GetSource(DataSourceMain) : nullptr;
    if (!main || !XmlLoadXml(main->GetSettingsDom().get(), GenerateSettingsXml(shape)) ||
        !XmlLoadXml(main->GetCatalogDom().get(), GenerateNormsXml(shape))) {
        std::fprintf(stderr, "the XML source did not open\n");
        return 1;
    }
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
