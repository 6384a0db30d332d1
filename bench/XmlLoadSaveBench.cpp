// Load and save of a large estimate-shaped document: the XML helper layer
// against bare pugixml on the same bytes.
#include "core/XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Builds the test document once and keeps three things together: the temporary directory that
// holds the file, the file's path, and the exact bytes written, whose size every benchmark reports
// as bytes processed.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;

    Fixture()
    {
        // About 20 MB: categories of works, each work with eight cost records.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file type=\"standart\" version=\"5.2\">\r\n"
                         "\t<general title=\"Dzīvojamā ēka\" object=\"Rīga, Brīvības iela 1\"/>\r\n";
        int id = 100000;
        // The size check runs only between categories, so the document always ends with whole
        // categories and is slightly over 20 MiB. Each category uses 1 + 25 × (1 + 8) = 226
        // consecutive ids.
        for (int cat = 0; xml.size() < 20 * 1024 * 1024; ++cat) {
            xml += "\t<item id=\"" + QByteArray::number(id++) + "\" type=\"0\" name=\"Nodaļa " +
                   QByteArray::number(cat) + "\">\r\n";
            for (int w = 0; w < 25; ++w) {
                xml += "\t\t<item id=\"" + QByteArray::number(id++) +
                       "\" type=\"1\" code=\"12-34-" + QByteArray::number(w) +
                       "\" name=\"Sienu mūrēšana no keramzītbetona blokiem &amp; apmešana\" unit=\"m3\" "
                       "count=\"12,5\" order=\"" + QByteArray::number(w) + "\">\r\n";
                // The type cycles 32, 64, 128, 256, 32, 64, 128, 256, so each work holds two cost
                // records of each of these four types.
                for (int s = 0; s < 8; ++s)
                    xml += "\t\t\t<subitem id=\"" + QByteArray::number(id++) + "\" type=\"" +
                           QByteArray::number(32 << (s % 4)) +
                           "\" name=\"Betona bloki 250x300x600\" unit=\"gab\" norm=\"1,25\" price=\"3,47\" "
                           "code=\"M-" + QByteArray::number(s) + "\"/>\r\n";
                xml += "\t\t</item>\r\n";
            }
            xml += "\t</item>\r\n";
        }
        xml += "</data_file>\r\n";
        // The bytes are kept after writing so the benchmarks can report throughput against the
        // same size that was saved to disk.
        bytes = xml;
        path = dir.path() + "/big.vrv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// A function-local static, built on the first call and then shared by all four benchmarks, so the
// 20 MB document is generated and written only once per run.
Fixture &Data()
{
    static Fixture f;
    return f;
}

void BM_LoadHelper(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh document in each iteration makes every load parse into an empty DOM. Destroying
        // the document at the end of the iteration is also timed.
        pugi::xml_document doc;
        if (!XmlLoadFile(Data().path, &doc))
            state.SkipWithError("load failed");
        // Keeps the parsed result observable so the load is not optimised away.
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * Data().bytes.size());
}

void BM_LoadBare(benchmark::State &state)
{
    // The path is converted outside the timed loop. The load uses the helper layer's
    // kXmlParseOptions, so both loads parse the bytes with the same options.
    const QByteArray path = Data().path.toLocal8Bit();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.constData(), kXmlParseOptions, pugi::encoding_utf8))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * Data().bytes.size());
}

void BM_SaveHelper(benchmark::State &state)
{
    // The document is loaded once before timing, so only the save is measured. Each iteration
    // overwrites the same output file.
    pugi::xml_document doc;
    XmlLoadFile(Data().path, &doc);
    const QString out = Data().dir.path() + "/helper-out.vrv";
    for (auto _ : state)
        if (!XmlSaveFile(doc, out))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * Data().bytes.size());
}

void BM_SaveBare(benchmark::State &state)
{
    pugi::xml_document doc;
    XmlLoadFile(Data().path, &doc);
    const QByteArray out = (Data().dir.path() + "/bare-out.vrv").toLocal8Bit();
    for (auto _ : state)
        if (!doc.save_file(out.constData(), "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8))
            state.SkipWithError("save failed");
    // Reports the size of the source document, not the number of bytes written, so the helper and
    // bare rows compare on the same figure.
    state.SetBytesProcessed(state.iterations() * Data().bytes.size());
}
} // namespace

// Results are reported in milliseconds, since each iteration handles about 20 MB.
BENCHMARK(BM_LoadHelper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHelper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBare)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
