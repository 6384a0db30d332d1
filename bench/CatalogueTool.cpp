// The catalogue for the start-up benchmark, and the load it is set against:
//   velm_catalogue_tool generate <user folder> [resources]
//       writes velm_settings_user.bin with that many resources (two prices
//       each, 100 to a section) under its defaults
//   velm_catalogue_tool load
//       loads the settings and data sources as start-up does and prints the
//       milliseconds it took
#include "core/GlobalSettings.h"
#include "core/Startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Attr(const char *name, const QByteArray &value)
{
    return QByteArray(" ") + name + "=\"" + value + '"';
}
QByteArray Attr(const char *name, int value)
{
    return Attr(name, QByteArray::number(value));
}

QByteArray UserSettings(int resources)
{
    constexpr int kPerSection = 100;
    constexpr int kKinds[4] = {32, 64, 128, 256};
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings version=\"1.0\">\n<defaults"
                     " converted=\"1\" converted_v_2004_2=\"1\">";
    // Only the inner loop advances r, so the last section may be partial: 250 resources make
    // sections 0 and 1 full and section 2 hold 50. A count of 0 writes no sections at all.
    for (int r = 0, s = 0; r < resources; ++s) {
        const int kind = kKinds[s % 4];
        xml += "<item" + Attr("id", 1 + s) + Attr("order", s) + Attr("type", kind) +
               Attr("name", "Sadaļa " + QByteArray::number(s)) + ">";
        for (int i = 0; i < kPerSection && r < resources; ++i, ++r) {
            // Ids follow r. For r = 150 (section 1, kind 64, order 50) the resource id is 100150
            // and its prices are 1000300 and 1000301, with amounts 10 and 11.
            xml += "<subitem" + Attr("id", 100000 + r) + Attr("order", i) + Attr("type", kind) +
                   Attr("name", "Resurss Nr. " + QByteArray::number(r)) + Attr("code", "R-" + QByteArray::number(r)) +
                   Attr("unit", "gab.") + Attr("unit_id", 1) + ">";
            for (int p = 0; p < 2; ++p)
                xml += "<price" + Attr("id", 1000000 + 2 * r + p) + Attr("order", p) + Attr("amount", 10 + p) + "/>";
            xml += "</subitem>";
        }
        xml += "</item>";
    }
    xml += "</defaults>\n</settings>\n";
    return xml;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (command == "generate" && argc > 2) {
        // Without a count the tool writes 50,000 resources. `atoi` turns text that is not a number
        // into 0, which writes an empty defaults element.
        const int resources = argc > 3 ? std::atoi(argv[3]) : 50000;
        QFile file(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/velm_settings_user.bin"));
        // A negative count, a file that cannot be opened for writing (for example, a folder that
        // does not exist) or a failed write all print the file name and return 1.
        if (resources < 0 || !file.open(QIODevice::WriteOnly) || file.write(UserSettings(resources)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        return 0;
    }
    if (command == "load") {
        QCoreApplication::setApplicationName(QStringLiteral("Velm"));
        VelmStartup();
        QElapsedTimer timer;
        // The timer starts after `VelmStartup`, so only the `Load` call is measured.
        timer.start();
        if (!g_Settings.Load(SourceLoadAll, false, true)) {
            std::fprintf(stderr, "the settings and data sources do not load\n");
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(timer.elapsed()));
        return 0;
    }
    // Any other command line prints the usage and returns 2.
    std::fprintf(stderr, "usage: %s generate <user folder> [resources] | load\n", argv[0]);
    return 2;
}
