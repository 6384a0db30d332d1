// Velm's entry point. Until the windows exist, the program opens an
// estimate (the sample next to the program when none is named) and prints
// the total lines that close it: the sum of the works, overheads, profit,
// the total before VAT, VAT and the grand total.

#include "core/LangModules.h"
#include "core/Numbers.h"
#include "core/Startup.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {
QString Column(double value)
{
    return FormatFixed(value, 2, true).rightJustified(14);
}

void PrintLines(QTextStream &out, const CEstimateCalc &calc)
{
    out << QString().leftJustified(36);
    const unsigned headings[] = {kIdsMaterials, kIdsLabour, kIdsMachinery, kIdsOtherCosts};
    for (unsigned id : headings)
        out << LoadLangString(id).rightJustified(14);
    out << LoadLangString(kIdsVat).rightJustified(14) << '\n';
    for (const auto &line : calc.GetTotalLines()) {
        out << line->m_strCaption.left(36).leftJustified(36);
        for (int c : {ccMaterials, ccLabour, ccMachinery, ccOther, ccFifth})
            out << Column(line->m_a[c]);
        out << '\n';
    }
    if (const CTotalLine *grand = calc.FindTotalLine(tlkGrandTotal))
        out << '\n' << grand->m_strCaption << ": " << FormatFixed(grand->m_a.Total(), 2, true) << '\n';
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velm"));
    VelmStartup();

    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: Velm [estimate file]\n");
        return 2;
    }
    const QString path = args.size() == 2
                             ? args[1]
                             : QCoreApplication::applicationDirPath() + QStringLiteral("/samples/sample_estimate.vrv");

    CVelmDoc doc;
    if (!doc.OnOpenDocument(path))
        return 1;
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    calc.Attach(&doc, &tree);
    calc.UpdateAllSubcontractors();
    calc.Calculate();

    QTextStream out(stdout);
    out << QFileInfo(path).fileName() << "\n\n";
    PrintLines(out, calc);
    return 0;
}
