// The price offers model on the generated estimate with three offers per
// work: the whole build next to a bare walk that reads the same cost-record
// attributes of the works and their offers, and one written price with its
// categories summed again.

#include "bench/GeneratedEstimate.h"
#include "core/XmlHelpers.h"
#include "docdialogs/PriceOffersData.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct OffersBench
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CPriceOffersData model;
    TreeItem work = kNoTreeItem;

    OffersBench()
    {
        EstimateShape shape; // 5,000 works in 200 categories
        shape.offersPerWork = 3;
        doc = LoadGeneratedEstimate(shape);
        if (!doc)
            return;
        tree = std::make_unique<CDomEstimateTree>(*doc);
        model.Attach(doc.get(), nullptr, tree.get());
        work = MiddleWorkItem(*tree);
    }
};

OffersBench &Bench()
{
    static OffersBench bench;
    return bench;
}

// What the model reads, without keeping any of it: per work its amount, and
// per own record and offer record the kind, price and count.
double BareWalk(const CVelmDoc &doc, const CDomEstimateTree &tree)
{
    double total = 0.0;
    size_t names = 0;
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        const CNodeInfo *node = doc.FindCachedNode(tree.GetItemData(t));
        if (!node || tree.GetItemKind(t) != tikWork)
            return TreeWalk::Descend;
        const auto read = [&](pugi::xml_node element) {
            names += std::strlen(element.attribute("subcontractor").value());
            for (pugi::xml_node s = element.child("subitem"); s; s = s.next_sibling("subitem")) {
                const int type = ParseIntUtf8(s.attribute("type").value());
                total += type * 1e-9 + XmlAttrNumber(s, "price") * XmlAttrNumber(s, "count") * node->m_dQuantity;
            }
        };
        read(node->m_node);
        for (pugi::xml_node alt = node->m_node.child("item_alt"); alt; alt = alt.next_sibling("item_alt"))
            read(alt);
        return TreeWalk::Descend;
    });
    return total + double(names);
}

void BM_BareWalk(benchmark::State &state)
{
    OffersBench &b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(BareWalk(*b.doc, *b.tree));
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

void BM_BuildModel(benchmark::State &state)
{
    OffersBench &b = Bench();
    for (auto _ : state) {
        b.model.ClearOffers();
        b.model.Build();
        benchmark::DoNotOptimize(b.model.GetRootEntries().size());
    }
    state.counters["offers"] = b.model.GetOfferCount();
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);

void BM_SetValue(benchmark::State &state)
{
    OffersBench &b = Bench();
    b.model.Build();
    CPriceOfferItem *entry = b.model.GetItemEntry(b.work);
    const int offer = b.model.GetOffer(QStringLiteral("SIA Būvmeistars"))->GetId();
    double value = 10.0;
    for (auto _ : state) {
        value = value > 20.0 ? 10.0 : value + 0.25;
        benchmark::DoNotOptimize(entry->SetValue(offer, pocMaterialsUnit, value, b.model));
    }
}
BENCHMARK(BM_SetValue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
