#include "records/PrintStyles.h"

#include "core/XmlHelpers.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every registered id below 0x10000, in ascending order.
std::vector<quint16> RegisteredIds(const CPrintStyles &styles)
{
    std::vector<quint16> ids;
    for (int id = 0; id < 0x10000; ++id)
        if (!styles.GetStyleName(quint16(id)).isEmpty())
            ids.push_back(quint16(id));
    return ids;
}

// A program settings document of realistic size: a long dictionary before
// the styles, so a query that walks the document costs what it will. Every
// other built-in style has an element; the rest stay absent.
XmlDocPtr SettingsDocument(const CPrintStyles &styles, const std::vector<quint16> &ids)
{
    std::string xml = "<settings><dictionary>";
    for (int i = 0; i < 5000; ++i)
        xml += "<dic_item id='" + std::to_string(i) + "' type='1' value_1062='vārds " + std::to_string(i) +
               "' value_1033='word'/>";
    xml += "</dictionary><styles>";
    for (size_t i = 0; i < ids.size(); i += 2)
        xml += "<style id='" + styles.GetStyleName(ids[i]).toStdString() +
               "' name='Liberation Sans' size='9' bold='1' margin_left='20' line_dbl_top='1'"
               " color_r='10' color_g='20' color_b='30'/>";
    xml += "</styles></settings>";
    XmlDocPtr doc = MakeXmlDoc();
    doc->load_string(xml.c_str());
    return doc;
}

const quint16 kCellAttrs[] = {PrintStyleAttr::margin_left,   PrintStyleAttr::margin_right, PrintStyleAttr::margin_top,
                              PrintStyleAttr::margin_bottom, PrintStyleAttr::bold,         PrintStyleAttr::size,
                              PrintStyleAttr::line_dbl_top,  PrintStyleAttr::center};

struct Fixture
{
    CPrintStyles styles;
    std::vector<std::pair<quint16, quint16>> withElement;
    std::vector<std::pair<quint16, quint16>> withoutElement;
    std::vector<std::pair<quint16, quint16>> unregistered;

    Fixture()
    {
        styles.SetBuiltInStyles(nullptr);
        const std::vector<quint16> ids = RegisteredIds(styles);
        styles.LoadCustomStyles(SettingsDocument(styles, ids), false);
        for (size_t i = 0; i < ids.size(); ++i)
            for (quint16 attr : kCellAttrs)
                (i % 2 == 0 ? withElement : withoutElement).emplace_back(ids[i], attr);
        for (int id = 3000; id < 3100; ++id)
            unregistered.emplace_back(quint16(id), PrintStyleAttr::size);
        // The first lookup of each pair reads the document; warm them all.
        for (const auto &list : {withElement, withoutElement, unregistered})
            for (const auto &[id, attr] : list)
                benchmark::DoNotOptimize(styles.GetInt(id, attr));
    }
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

void RunLookups(benchmark::State &state, const std::vector<std::pair<quint16, quint16>> &pairs)
{
    const CPrintStyles &styles = Shared().styles;
    size_t i = 0;
    for (auto _ : state) {
        const CPrintStyles::CacheEntry *entry = nullptr;
        benchmark::DoNotOptimize(styles.Lookup(pairs[i].first, pairs[i].second, entry));
        benchmark::DoNotOptimize(entry);
        if (++i == pairs.size())
            i = 0;
    }
}

void BM_LookupCachedValue(benchmark::State &state)
{
    RunLookups(state, Shared().withElement);
}
BENCHMARK(BM_LookupCachedValue);

// Styles the settings do not define: a remembered miss.
void BM_LookupCachedMissingElement(benchmark::State &state)
{
    RunLookups(state, Shared().withoutElement);
}
BENCHMARK(BM_LookupCachedMissingElement);

void BM_LookupCachedUnregisteredStyle(benchmark::State &state)
{
    RunLookups(state, Shared().unregistered);
}
BENCHMARK(BM_LookupCachedUnregisteredStyle);

// What printing asks of every cell: four edges (eight lookups) and the font.
void BM_CellEdgesAndFont(benchmark::State &state)
{
    const CPrintStyles &styles = Shared().styles;
    const auto &pairs = Shared().withElement;
    size_t i = 0;
    for (auto _ : state) {
        const quint16 id = pairs[i].first;
        benchmark::DoNotOptimize(styles.GetCellEdge(id, true, true) + styles.GetCellEdge(id, true, false) +
                                 styles.GetCellEdge(id, false, true) + styles.GetCellEdge(id, false, false));
        benchmark::DoNotOptimize(styles.GetFontName(id));
        benchmark::DoNotOptimize(styles.GetFontSize(id));
        i = (i + 8) % pairs.size();
    }
}
BENCHMARK(BM_CellEdgesAndFont);

// The one XPath query of a pair's first lookup, over the large document.
void BM_FirstLookup(benchmark::State &state)
{
    const std::vector<quint16> ids = RegisteredIds(thePrintStyles);
    XmlDocPtr settings = SettingsDocument(thePrintStyles, ids);
    for (auto _ : state) {
        state.PauseTiming();
        auto styles = std::make_unique<CPrintStyles>();
        styles->SetBuiltInStyles(nullptr);
        styles->LoadCustomStyles(settings, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(styles->GetInt(ids[ids.size() - 2], PrintStyleAttr::size));
        state.PauseTiming();
        styles.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
