// Filling the acceptance acts list of an estimate with 500 acts, each
// linked to two of 300 invoices (captions, date order, remainders), against
// a bare pass that reads the same attributes and builds the same captions.
// Offscreen.
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "platform/AppServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "tracking/gui/ActsDlg.h"

#include <QApplication>
#include <QHash>
#include <benchmark/benchmark.h>

namespace {

// Sizes of the generated estimate: the number of certificate elements and the number of invoice
// elements.
constexpr int kActs = 500;
constexpr int kInvoices = 300;

// Builds the estimate in memory. Invoice ids run from 10000 to 10299, with day numbers 40000 to
// 40299. The order attribute (i*7) mod 300 is a permutation, since 7 and 300 share no factor. Act
// i links to invoices 10000+(3i mod 300) and 10000+((11i+1) mod 300); for example, act 2 links to
// 10006 and 10023.
XmlDocPtr MakeEstimate()
{
    XmlDocPtr doc = MakeXmlDoc();
    pugi::xml_node root = doc->append_child("data_file");
    pugi::xml_node docs = root.append_child("financial_documents");
    for (int i = 0; i < kInvoices; ++i) {
        pugi::xml_node invoice = docs.append_child("invoice");
        invoice.append_attribute("id") = 10000 + i;
        invoice.append_attribute("date") = 40000 + i;
        invoice.append_attribute("sum") = QString::number(100 + i).append(QStringLiteral(".00")).toUtf8().constData();
        invoice.append_attribute("desc") = "rēķins";
        invoice.append_attribute("order") = (i * 7) % kInvoices;
        invoice.append_attribute("type") = 0;
    }
    pugi::xml_node header = root.append_child("t_o_certificates");
    header.append_attribute("data_type") = 1;
    for (int i = 0; i < kActs; ++i) {
        pugi::xml_node act = header.append_child("t_o_certificate");
        act.append_attribute("id") = 1 + i;
        act.append_attribute("num") = i;
        // Dates in no order, many shared.
        act.append_attribute("date_year") = 2009 + (i * 13) % 5;
        act.append_attribute("date_month") = 1 + (i * 5) % 12;
        act.append_attribute("date_day") = 1 + (i * 3) % 28;
        act.append_attribute("vat") = "21";
        act.append_attribute("sum") = "10.50";
        act.append_child("t_o_certificate_fin_doc").append_attribute("id") = 10000 + (i * 3) % kInvoices;
        act.append_child("t_o_certificate_fin_doc").append_attribute("id") = 10000 + (i * 11 + 1) % kInvoices;
    }
    return doc;
}

// Built once, on first use, before either timed loop starts, so generating the estimate is not
// measured.
XmlDocPtr &Estimate()
{
    static XmlDocPtr doc = MakeEstimate();
    return doc;
}

QString Caption(pugi::xml_node doc)
{
    return QStringLiteral("R.: ") +
           DateFromDayNumber(doc.attribute("date").as_int()).toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           QString::fromUtf8(doc.attribute("sum").value()) + QStringLiteral(" (") +
           QString::fromUtf8(doc.attribute("desc").value()) + QLatin1Char(')');
}

// The baseline iteration. It indexes the invoices by id in a hash. For each act it reads the
// number, date, VAT and sum, then appends one caption per linked invoice joined with "; ". This is
// the same text work as the dialog, without the list control.
void BarePass(benchmark::State &state)
{
    const pugi::xml_node root = Estimate()->child("data_file");
    for (auto _ : state) {
        QHash<int, pugi::xml_node> docs;
        for (pugi::xml_node doc : root.child("financial_documents").children("invoice"))
            docs.insert(doc.attribute("id").as_int(), doc);
        QStringList texts;
        for (pugi::xml_node act : root.child("t_o_certificates").children("t_o_certificate")) {
            texts << QString::fromUtf8(act.attribute("num").value())
                  << QString::number(XmlGetDate(act, "date").date().toJulianDay())
                  << QString::fromUtf8(act.attribute("vat").value())
                  << FormatFixed(ParseNumber(QString::fromUtf8(act.attribute("sum").value())), 2);
            QString caption;
            for (pugi::xml_node link : act.children("t_o_certificate_fin_doc"))
                caption += Caption(docs.value(link.attribute("id").as_int())) + QStringLiteral("; ");
            texts << caption;
        }
        benchmark::DoNotOptimize(texts);
    }
}

// The dialog is set up once, outside the timed loop; a failed OnInitDialog skips the benchmark
// with an error. Each iteration refills the whole list. Reading the item count keeps the fill from
// being optimized away.
void FillActsList(benchmark::State &state)
{
    CActsDlg dlg;
    dlg.SetDocument(Estimate());
    dlg.SetGrandTotal(100000);
    if (!dlg.OnInitDialog()) {
        state.SkipWithError("no acts");
        return;
    }
    for (auto _ : state) {
        dlg.FillActsList(1, false);
        benchmark::DoNotOptimize(dlg.GetList()->GetItemCount());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Forced offscreen so the dialog can be created without a display. VelmStartup runs before the
    // benchmarks are registered and run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VelmStartup();
    benchmark::RegisterBenchmark("ActsList/BarePass", BarePass)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ActsList/Fill", FillActsList)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
