// The time schedule on the generated estimate without schedule data: every
// work and category generated and laid out, as the schedule's first opening
// does, next to a bare pass that reads the works' labour records and writes
// an sch_itm with one run each; and one work's edit rescheduled.

#include "bench/EstimateGenerator.h"
#include "core/XmlHelpers.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "tracking/ScheduleModel.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QByteArray &EstimateText()
{
    static const QByteArray text = GenerateEstimate(EstimateShape{}); // 5,000 works in 200 categories
    return text;
}

struct CFreshEstimate
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;

    CFreshEstimate()
    {
        XmlDocPtr dom = MakeXmlDoc();
        if (!XmlLoadXml(dom.get(), EstimateText())) {
            std::fprintf(stderr, "cannot load the generated estimate\n");
            return;
        }
        doc = std::make_unique<CVelmDoc>();
        doc->SetDom(dom);
        tree = std::make_unique<CDomEstimateTree>(*doc);
    }
};

void SetInt(pugi::xml_node node, const char *name, int value)
{
    XmlSetAttr(node, name, QString::number(value), true);
}

// What generation reads and writes, without the model: the labour records
// of each work, and an sch_itm with the same attributes and one run.
int BarePass(CVelmDoc &doc, const CDomEstimateTree &tree)
{
    int written = 0;
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        const CNodeInfo *node = doc.FindCachedNode(tree.GetItemData(t));
        if (!node)
            return TreeWalk::Descend;
        double total = 0.0;
        for (pugi::xml_node s = node->m_node.child("subitem"); s; s = s.next_sibling("subitem")) {
            if (ParseIntUtf8(s.attribute("type").value()) != 32)
                continue;
            const QString unit = QString::fromUtf8(s.attribute("unit").value());
            total += XmlAttrNumber(s, "count") * XmlAttrNumber(s, "price") + unit.size();
        }
        const pugi::xml_node e = XmlCreateElement(node->m_node, "sch_itm", QString(), true, true);
        for (const char *name : {"type", "ofset", "dur", "ofset_ex", "dur_ex", "wkrs", "wkrs_auto", "bdg_auto"})
            SetInt(e, name, int(total) & 7);
        const pugi::xml_node run = XmlCreateElement(e, "sch_utl", QString(), true, true);
        for (const char *name : {"sch_utl_st", "sch_utl_en", "sch_utl_utl"})
            SetInt(run, name, 100);
        ++written;
        return TreeWalk::Descend;
    });
    return written;
}

void BM_BarePass(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CFreshEstimate fresh;
        state.ResumeTiming();
        benchmark::DoNotOptimize(BarePass(*fresh.doc, *fresh.tree));
    }
}
BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GenerateAll(benchmark::State &state)
{
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CFreshEstimate fresh;
        CScheduleModel model;
        model.Attach(fresh.doc.get(), nullptr, fresh.tree.get(), 0);
        state.ResumeTiming();
        WalkTreeBelow(*fresh.tree, TVI_ROOT, [&](TreeItem t) {
            benchmark::DoNotOptimize(model.GetItem(t, true));
            return TreeWalk::Descend;
        });
        items = model.GetItemCount();
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_GenerateAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// One work in the middle changes a day; it and its ancestors follow.
void BM_RescheduleAfterEdit(benchmark::State &state)
{
    static CFreshEstimate fresh;
    static CScheduleModel model;
    model.Attach(fresh.doc.get(), nullptr, fresh.tree.get(), 0);
    TreeItem work = kNoTreeItem;
    int n = 0;
    WalkTreeBelow(*fresh.tree, TVI_ROOT, [&](TreeItem t) {
        model.GetItem(t, true);
        if (fresh.tree->GetItemKind(t) == tikWork && ++n == 2500)
            work = t;
        return TreeWalk::Descend;
    });
    CScheduleItem *item = model.GetItem(work, false);
    if (!item || !item->HasDays()) {
        state.SkipWithError("no work with days");
        return;
    }
    for (auto _ : state) {
        item->m_days[0] = item->m_days[0] == 100 ? 50 : 100;
        model.Reschedule(work);
    }
}
BENCHMARK(BM_RescheduleAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
