// Undo snapshots of a large estimate: the cost of recording one next to
// bare pugixml serialisation of the same document, the memory that 100 of
// them take next to their plain text, and the cost of stepping back.

#include "bench/EstimateGenerator.h"
#include "core/XmlHelpers.h"
#include "document/Integrity.h"
#include "document/VelmDoc.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// A 5,000-work estimate as the document holds it, with its works and
// top-level items at hand for edits.
struct BenchDoc
{
    std::unique_ptr<CVelmDoc> doc = std::make_unique<CVelmDoc>();
    std::vector<pugi::xml_node> works;
    std::vector<pugi::xml_node> topLevel;
    std::mt19937 rng{11};

    BenchDoc()
    {
        XmlDocPtr dom = MakeXmlDoc();
        if (!XmlLoadXml(dom.get(), GenerateEstimate(EstimateShape())))
            return;
        doc->SetDom(dom);
        for (const pugi::xpath_node &x : XmlSelectNodes(*dom, "//item[@type='0']"))
            works.push_back(x.node());
        for (pugi::xml_node item : dom->child("data_file").children("item"))
            topLevel.push_back(item);
    }
    bool Ok() const { return doc->GetDom() && !works.empty(); }

    // A field of one work, as typing in the grid changes it.
    int EditWork(int n)
    {
        const pugi::xml_node work = works[rng() % works.size()];
        XmlSetAttr(work, "amount", QString::number(n % 997 + 1), false);
        return work.attribute("id").as_int();
    }
    // A new first row: every top-level item moves down one place, so the
    // change reaches from the first row to the last.
    void RenumberTopLevel()
    {
        const int n = int(topLevel.size());
        for (pugi::xml_node item : topLevel)
            XmlSetAttr(item, "order", QString::number((item.attribute("order").as_int() + 1) % n), false);
    }
};

class QByteArrayWriter : public pugi::xml_writer
{
public:
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
    QByteArray out;
};

// All threads allocate from the main arena (see main), so this counts the
// background compression's buffers too.
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_PugixmlSerialise(benchmark::State &state)
{
    BenchDoc b;
    if (!b.Ok())
        return state.SkipWithError("no document");
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArrayWriter writer;
        b.doc->GetDom()->save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        bytes = writer.out.size();
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PugixmlSerialise)->Unit(benchmark::kMillisecond);

// One field edit, then its snapshot; the edits hit random works, so they
// do not merge and the history fills up to its capacity.
void BM_UndoRecordFieldEdit(benchmark::State &state)
{
    BenchDoc b;
    if (!b.Ok())
        return state.SkipWithError("no document");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = b.EditWork(n++);
        state.ResumeTiming();
        if (!b.doc->RecordUndo(uaItemEdit, id))
            state.SkipWithError("not recorded");
    }
    WaitForUndoPacking();
}
BENCHMARK(BM_UndoRecordFieldEdit)->Unit(benchmark::kMillisecond);

// The worst case: a change that spans the whole document, whose difference
// is compressed in the background. Argument 1 lets the compression of one
// snapshot finish before the next is recorded, as edits seconds apart do;
// 0 records them back to back, competing with it.
void BM_UndoRecordWholeDocumentChange(benchmark::State &state)
{
    BenchDoc b;
    if (!b.Ok())
        return state.SkipWithError("no document");
    const bool settle = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (settle)
            WaitForUndoPacking();
        b.RenumberTopLevel();
        state.ResumeTiming();
        b.doc->RecordUndo(uaAddCategory);
    }
    WaitForUndoPacking();
}
BENCHMARK(BM_UndoRecordWholeDocumentChange)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 100 snapshots (every tenth of a whole-document change) against 100 plain
// copies of the text.
void BM_UndoMemoryOf100Snapshots(benchmark::State &state)
{
    for (auto _ : state) {
        BenchDoc b;
        if (!b.Ok())
            return state.SkipWithError("no document");
        // A history of its own, so that the document's first snapshot is
        // not counted.
        auto undo = std::make_unique<CUndoHistory>();
        malloc_trim(0);
        const size_t before = HeapInUse();
        undo->SetDocument(b.doc->GetDom());
        qsizetype plain = 0;
        for (int i = 0; i < 100; ++i) {
            int id = 0;
            if (i % 10 == 9)
                b.RenumberTopLevel();
            else
                id = b.EditWork(i);
            undo->Record(i == 0 ? int(uaOpenDocument) : int(uaItemEdit), id);
            plain += XmlToUtf8(*b.doc->GetDom()).size();
        }
        WaitForUndoPacking();
        malloc_trim(0);
        const size_t after = HeapInUse();
        state.counters["snapshots"] = undo->GetCount();
        state.counters["plain_MB"] = double(plain) / 1e6;
        state.counters["held_MB"] = double(after - before) / 1e6;
        state.counters["held_pct"] = 100.0 * double(after - before) / double(plain);
    }
}
BENCHMARK(BM_UndoMemoryOf100Snapshots)->Unit(benchmark::kMillisecond)->Iterations(1);

// Undo and redo of one step, each with the reload of the DOM and the cache.
void BM_UndoRedoOneStep(benchmark::State &state)
{
    BenchDoc b;
    if (!b.Ok())
        return state.SkipWithError("no document");
    for (int i = 0; i < 10; ++i)
        b.doc->RecordUndo(uaItemEdit, b.EditWork(i));
    bool back = true;
    for (auto _ : state) {
        if (!b.doc->UndoRedo(back, 1))
            state.SkipWithError("step out of reach");
        back = !back;
    }
}
BENCHMARK(BM_UndoRedoOneStep)->Unit(benchmark::kMillisecond);

// The check that runs before every save.
void BM_CheckIntegrity(benchmark::State &state)
{
    BenchDoc b;
    if (!b.Ok())
        return state.SkipWithError("no document");
    for (auto _ : state)
        if (!CheckIntegrity(b.doc.get(), false, false, false))
            state.SkipWithError("generated estimate breaks the order rule");
}
BENCHMARK(BM_CheckIntegrity)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // One malloc arena for every thread: mallinfo2 reports only the main one.
    mallopt(M_ARENA_MAX, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
