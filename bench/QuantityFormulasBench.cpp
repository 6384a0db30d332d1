// Quantity formulas: recalculating a work whose eight cost records have
// formula counts and prices next to compiling and evaluating the same
// formulas once each with a bare parser; and chains of 40 and 80 dependent
// formulas, where the cycle test must stay linear.

#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "view/QuantityFormulas.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

namespace {

struct Formula
{
    QString count;
    QString price;
};

// Eight records of the four kinds, half of them auxiliary.
std::vector<Formula> EightRecords()
{
    std::vector<Formula> list;
    for (int i = 0; i < 8; ++i)
        list.push_back({QStringLiteral("pa*%1+gv2").arg(i + 1), QStringLiteral("kd*12.5+%1/(1+pa)").arg(i)});
    return list;
}

const int kKinds[] = {32, 64, 128, 256};
const char *kLetters[] = {"d", "m", "h", "c"};

std::unique_ptr<CVelmDoc> WorkDoc(const QByteArray &records)
{
    auto doc = std::make_unique<CVelmDoc>();
    XmlDocPtr dom = MakeXmlDoc();
    XmlLoadXml(dom.get(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>"
                          "<document nr=\"1\"><global_variable id=\"1\" value=\"2\"/></document></general>"
                          "<item id=\"1\" type=\"0\" order=\"0\" name=\"Darbs\" amount=\"4\" unit=\"m2\">" +
                              records + "</item></data_file>");
    doc->SetDom(dom);
    return doc;
}

QByteArray Record(int id, int type, bool aux, const QString &count, const QString &price)
{
    return QStringLiteral("<subitem id=\"%1\" type=\"%2\" subitem_aux=\"%3\" name=\"R\" count=\"1\" count_ex=\"%4\" "
                          "price=\"1\" price_ex=\"%5\"/>")
        .arg(id)
        .arg(type)
        .arg(aux ? 1 : 0)
        .arg(count, price)
        .toUtf8();
}

void BM_RecalcItemEightRecords(benchmark::State &state)
{
    const std::vector<Formula> formulas = EightRecords();
    QByteArray records;
    for (int i = 0; i < 8; ++i)
        records += Record(10 + i, kKinds[i % 4], i >= 4, formulas[i].count, formulas[i].price);
    std::unique_ptr<CVelmDoc> doc = WorkDoc(records);
    CQuantityFormulas engine;
    auto *item = dynamic_cast<CItemInfo *>(doc->FindCachedNode(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.RecalcNode(*doc, item, 0, true));
}
BENCHMARK(BM_RecalcItemEightRecords);

void BM_BareParserSameFormulas(benchmark::State &state)
{
    std::vector<std::string> texts;
    for (const Formula &f : EightRecords()) {
        texts.push_back(f.count.toStdString());
        texts.push_back(f.price.toStdString());
    }
    double pa = 4, gv2 = 2, kd = 1;
    mu::Parser parser;
    parser.SetArgSep(';');
    parser.DefineVar("pa", &pa);
    parser.DefineVar("gv2", &gv2);
    parser.DefineVar("kd", &kd);
    for (auto _ : state) {
        for (const std::string &text : texts) {
            parser.SetExpr(text);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
}
BENCHMARK(BM_BareParserSameFormulas);

// A chain of n formulas: each count or price reads the one before it,
// through the main (gd…) and auxiliary (pd…) numbered names.
void BM_FormulaChain(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray records;
    QString previous;
    int made = 0;
    int id = 10;
    for (int kind = 0; kind < 4 && made < n; ++kind) {
        for (int aux = 0; aux < 2 && made < n; ++aux) {
            for (int k = 1; k <= 9 && made < n; ++k) {
                const QString prefix = QLatin1String(aux ? "p" : "g") + QLatin1String(kLetters[kind]);
                const QString count = previous.isEmpty() ? QStringLiteral("1") : previous + QStringLiteral("+1");
                const QString countName = prefix + QString::number(k);
                const QString price = countName + QStringLiteral("*2");
                records += Record(id++, kKinds[kind], aux, count, price);
                previous = prefix + QStringLiteral("c") + QString::number(k);
                made += 2;
            }
        }
    }
    std::unique_ptr<CVelmDoc> doc = WorkDoc(records);
    CQuantityFormulas engine;
    auto *item = dynamic_cast<CItemInfo *>(doc->FindCachedNode(1));
    bool ok = true;
    for (auto _ : state)
        ok = engine.RecalcNode(*doc, item, 0, true) && ok;
    if (!ok)
        state.SkipWithError("the chain did not evaluate");
    state.counters["formulas"] = made;
}
BENCHMARK(BM_FormulaChain)->Arg(40)->Arg(80);

} // namespace

int main(int argc, char **argv)
{
    SetFormulaDecimalSeparator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
