/*
 * Prints an estimate's total lines as a fixed-width text table. PrintTotalLines checks the
 * arguments and opens the named estimate, or the sample next to the program when none is named. It
 * builds the estimate tree and calculator, updates the subcontractors before calculating, and
 * hands the calculator to PrintLines. PrintLines writes a heading row, then one row per total
 * line, then the grand total line when the calculator has one.
 */
#include "app/CommandLine.h"

#include "core/LangModules.h"
#include "core/Numbers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString Column(double value)
{
    // Every amount column is 14 characters wide to match the headings. rightJustified pads but
    // does not truncate, so a longer number widens its own row.
    return FormatFixed(value, 2, true).rightJustified(14);
}

void PrintLines(QTextStream &out, const CEstimateCalc &calc)
{
    // A blank 36-character cell sits above the caption column, so the headings line up over the
    // amounts.
    out << QString().leftJustified(36);
    const unsigned headings[] = {kIdsMaterials, kIdsLabour, kIdsMachinery, kIdsOtherCosts};
    for (unsigned id : headings)
        out << LoadLangString(id).rightJustified(14);
    out << LoadLangString(kIdsVat).rightJustified(14) << '\n';
    for (const auto &line : calc.GetTotalLines()) {
        // Captions are cut to 36 characters and padded to that width, which keeps the five amount
        // columns aligned.
        out << line->m_strCaption.left(36).leftJustified(36);
        for (int c : {ccMaterials, ccLabour, ccMachinery, ccOther, ccFifth})
            out << Column(line->m_a[c]);
        out << '\n';
    }
    if (const CTotalLine *grand = calc.FindTotalLine(tlkGrandTotal))
        out << '\n' << grand->m_strCaption << ": " << FormatFixed(grand->m_a.Total(), 2, true) << '\n';
}

} // namespace

QString SampleEstimatePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/samples/sample_estimate.vrv");
}

int PrintTotalLines(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // More than one argument, or a single argument that is an option, is a usage error with status
    // 2. A file that does not open gives status 1.
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith(QLatin1Char('-')))) {
        err << "usage: Velm [estimate file]\n"
               "       Velm --print <scenario>[:<profile>] [--kind <print kind>] --pdf <out.pdf> [estimate file]\n"
               "       Velm --print list [--kind <print kind>] [estimate file]\n";
        return 2;
    }
    const QString path = arguments.isEmpty() ? SampleEstimatePath() : arguments[0];

    CVelmDoc doc;
    if (!doc.OnOpenDocument(path))
        return 1;
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    calc.Attach(&doc, &tree);
    calc.UpdateAllSubcontractors();
    calc.Calculate();

    out << QFileInfo(path).fileName() << "\n\n";
    PrintLines(out, calc);
    return 0;
}

bool IsPrintCommand(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--print"));
}
