// Adding a folder of 100 generated estimates to a report document's view
// (offscreen), set against listing the folder and reading each file's root
// element, in the same run.
#include "bench/EstimateGenerator.h"
#include "bench/MedianTime.h"
#include "core/XmlHelpers.h"
#include "docdialogs/VelmViewReport.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

namespace {
// Both the bare listing and the view's entry count are checked against this number.
constexpr int kFiles = 100;
// Each measurement is the median of this many runs.
constexpr int kRuns = 7;
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The profile is kept inside the temporary folder, so it is removed with it.
    SetProfileFolder(dir.path() + QStringLiteral("/profile"));
    const QString folder = dir.path() + QStringLiteral("/estimates");
    QDir().mkpath(folder);
    EstimateShape shape;
    shape.categories = 20;
    shape.works = 200;
    const QByteArray estimate = GenerateEstimate(shape);
    for (int i = 0; i < kFiles; ++i) {
        // Names are padded to three digits (tame_007.vrv); every file gets the same bytes, and a
        // failed open or short write ends the program.
        QFile file(folder + QStringLiteral("/tame_%1.vrv").arg(i, 3, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(estimate) != estimate.size())
            return 1;
    }

    const double bare = Median(kRuns, [&] {
        int found = 0;
        const QDir listing(folder);
        // Only .vrv files are listed, as the view is given the same folder.
        for (const QString &name : listing.entryList({QStringLiteral("*.vrv")}, QDir::Files)) {
            QFile file(listing.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader reader(&file);
            while (!reader.atEnd())
                if (reader.readNext() == QXmlStreamReader::StartElement) {
                    // A file counts when its first start element has a non-empty type attribute;
                    // the break stops reading after the root.
                    found += !reader.attributes().value(QLatin1String("type")).isEmpty();
                    break;
                }
        }
        // A wrong count is only reported here, whereas the view's count ends the program.
        if (found != kFiles)
            std::fprintf(stderr, "the listing found %d files\n", found);
    });

    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CVelmViewReport> view;
    const double added = Median(
        kRuns,
        [&] {
            // The view goes before the document is replaced, so it never holds a pointer to a
            // destroyed document.
            view.reset();
            doc = std::make_unique<CVelmDoc>();
            XmlDocPtr dom = MakeXmlDoc();
            // Each run starts from an empty report root with no items.
            XmlLoadXml(dom.get(), "<data_file type=\"report\"/>");
            doc->SetDom(dom);
            view = std::make_unique<CVelmViewReport>();
            view->SetDocument(doc.get());
            view->OnInitialUpdate();
        },
        [&] { view->AddReportFolder(folder); });
    // The entries are counted in the document of the last run.
    const int entries = int(XmlSelectNodes(*doc->GetDom(), "data_file/item").size());
    view.reset();
    if (entries != kFiles) {
        std::fprintf(stderr, "the view added %d entries\n", entries);
        return 1;
    }
    // The ratio is the folder add time over the bare listing time, against a goal of 1.5.
    std::printf("Adding a folder of %d estimates: %.2f ms; listing and reading the root elements: %.2f ms; "
                "ratio %.2f (goal: at most 1.5)\n",
                kFiles, added, bare, added / bare);
    return 0;
}
