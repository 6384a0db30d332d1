/*
 * Times CPrintDictionary::Translate with Google Benchmark on an in-memory dictionary of 5,000
 * entries. Dictionary() builds a settings XML of items and units and loads it into one static
 * dictionary on its first call, and every benchmark reuses that dictionary. Names() makes 1,024
 * lookup keys that step through the item numbers; the hit benchmarks use the prefix the items
 * carry, and the miss benchmark uses one they never carry. main points the profile at an empty
 * temporary folder before any benchmark runs.
 */
#include "core/PrintDictionary.h"

#include "platform/Profile.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Of these entries, 500 are units, so kEntries - 500 = 4,500 are dictionary items.
constexpr int kEntries = 5000;

// 4500 dictionary items of types 1 and 2, then 500 units, each with three
// language texts; every tenth item repeats an earlier Latvian word.
const CPrintDictionary &Dictionary()
{
    static CPrintDictionary dictionary;
    // The flag keeps the XML from being built again; after the first call, every benchmark gets
    // the same loaded dictionary.
    static bool loaded = false;
    if (!loaded) {
        std::string xml = "<settings><dictionary>";
        for (int i = 0; i < kEntries - 500; ++i) {
            // Only the first text repeats: item 19 gets "vārds 10", as item 10 does, while its
            // other two texts keep 19.
            const int word = i % 10 == 9 ? i - 9 : i;
            xml += "<dic_item id='" + std::to_string(i) + "' type='" + std::to_string(1 + i % 2) +
                   "' value_1062='vārds " + std::to_string(word) + "' value_1033='word " + std::to_string(i) +
                   "' value_1049='слово " + std::to_string(i) + "'/>";
        }
        xml += "</dictionary><units>";
        for (int i = 0; i < 500; ++i)
            xml += "<unit id='" + std::to_string(100000 + i) + "' name='vien. " + std::to_string(i) +
                   "' name_1033='unit " + std::to_string(i) + "' name_1049='ед. " + std::to_string(i) + "'/>";
        xml += "</units></settings>";
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        dictionary.Load(doc);
        loaded = true;
    }
    return dictionary;
}

// Numbers ending in 9 are stepped down to the word that exists.
std::vector<QString> Names(const char *prefix, int count, int step)
{
    std::vector<QString> names;
    for (int i = 0; i < count; ++i) {
        // The product wraps into the 4,500 item numbers: i = 122 gives 4514 % 4500 = 14, and i = 7
        // gives 259, which is stepped down to 250.
        const int n = (i * step) % (kEntries - 500);
        names.push_back(QString::fromUtf8(prefix) + QString::number(n % 10 == 9 ? n - 9 : n));
    }
    return names;
}

void BM_TranslateHit(benchmark::State &state)
{
    const CPrintDictionary &dictionary = Dictionary();
    const std::vector<QString> names = Names("vārds ", 1024, 37);
    // Registered with Arg(0) and Arg(1), so the same keys are timed with both type values.
    const int type = static_cast<int>(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.Translate(names[i], 1062, 1033, type));
        // The keys are used in turn and start again from the first after 1,024 calls.
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_TranslateHit)->Arg(0)->Arg(1);

void BM_TranslateMiss(benchmark::State &state)
{
    const CPrintDictionary &dictionary = Dictionary();
    // This prefix matches no item text, so every call is a lookup that finds nothing.
    const std::vector<QString> names = Names("nav vārdnīcā ", 1024, 37);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.Translate(names[i], 1062, 1049, 1));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_TranslateMiss);

// The interface language comes from the profile on every call.
void BM_TranslateFromInterfaceLanguage(benchmark::State &state)
{
    const CPrintDictionary &dictionary = Dictionary();
    const std::vector<QString> names = Names("vārds ", 1024, 37);
    size_t i = 0;
    for (auto _ : state) {
        // The source language is given as -1, so each call reads the profile that main set to the
        // temporary folder.
        benchmark::DoNotOptimize(dictionary.Translate(names[i], -1, 1033, 1));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_TranslateFromInterfaceLanguage);

} // namespace

int main(int argc, char **argv)
{
    // Keep the profile read by the benchmark away from the user's own.
    QTemporaryDir profile;
    // Exits with 2 here, apart from the 1 used for unrecognised arguments.
    if (!profile.isValid())
        return 2;
    // Set before the benchmarks start, so every profile read during the runs uses the temporary
    // folder.
    SetProfileFolder(profile.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
