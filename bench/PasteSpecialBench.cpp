// Paste special of a copied work with 40 cost records into a work of the
// generated estimate of 5,000 works (the kind filter, the inserts, the
// item's recalculation, the refresh and the undo step; the work's own
// records deleted first, so that every run pastes the same) against the
// 20 ms an edit may take, with recording the same change in the undo
// history alone beside it for scale.
#include "bench/EstimateViewSetup.h"
#include "bench/TimeCollector.h"
#include "core/CopyPasteBlock.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "view/PasteSpecialDlg.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A copied work with ten records of each kind.
QByteArray CopiedWork()
{
    QString xml = QStringLiteral("<item id=\"1\" type=\"0\" name=\"Avots\" amount=\"2\">");
    for (int i = 0; i < 40; ++i)
        xml += QStringLiteral("<subitem id=\"%1\" type=\"%2\" name=\"Resurss %1\" count=\"%3\" unit=\"gab\" "
                              "price=\"%4\" code=\"R-%1\"/>")
                   .arg(10 + i)
                   .arg(32 << (i % 4))
                   .arg(1 + i % 3)
                   .arg(2 + i % 5);
    return MakeItemsCopyPasteBlock(1, xml + QStringLiteral("</item>"));
}

void BM_PasteSpecial(benchmark::State &state)
{
    CEstimateViewSetup s;
    if (s.view.GetCurrentItemType() != 0) {
        state.SkipWithError("no work selected");
        return;
    }
    CPasteSpecialDlg::SetRunner([](CPasteSpecialDlg &dialog) {
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
            box->setChecked(true);
        return int(QDialog::Accepted);
    });
    const QByteArray block = CopiedWork();
    for (auto _ : state) {
        if (s.view.PasteSpecialBlock(block) != 40)
            state.SkipWithError("the records were not pasted");
    }
    CPasteSpecialDlg::SetRunner({});
}

void BM_RecordPasteAlone(benchmark::State &state)
{
    std::unique_ptr<CVelmDoc> doc = MakeLargeEstimate();
    const pugi::xml_node work = doc->GetItemById(MiddleWork(*doc));
    int i = 0;
    for (auto _ : state) {
        XmlSetAttr(work, "amount", QString::number(2 + (i++ % 7)), true);
        doc->RecordUndo(uaPasteSpecial, LeadingInt(work.attribute("id").value()), 0);
    }
}

std::map<std::string, double> g_timeOf;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("PasteSpecial", BM_PasteSpecial)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("RecordPasteAlone", BM_RecordPasteAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
    RunCollecting(argc, argv, g_timeOf);

    std::printf("\n");
    if (const double paste = TimeOf(g_timeOf, "PasteSpecial"); paste > 0) {
        std::printf("%-52s %10.2f ms  goal %-8.2f ratio to goal %.2f\n", "Paste special of 40 records:", paste, 20.0,
                    paste / 20);
        if (const double record = TimeOf(g_timeOf, "RecordPasteAlone"); record > 0)
            std::printf("%-52s %10.2f ms\n", "  the same change recorded alone, for scale:", record);
    }
    return 0;
}
