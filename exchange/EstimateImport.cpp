/*
 * Rewrites, in place, the prices of the subitem records under an import result's import_data, in
 * two passes that each may be skipped. The coefficients scale each price by its cost kind; then
 * the prices are rescaled so that the document's totals come to the wanted total. Both passes
 * write prices rounded to two decimals.
 */
#include "exchange/EstimateImport.h"

#include "core/Numbers.h"
#include "document/CostAmounts.h"
#include "document/TotalsCalc.h"

namespace {

double Attr(const pugi::xml_node &node, const char *name, double missing)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.as_double() : missing;
}

void SetNumber(pugi::xml_node node, const char *name, double value)
{
    // Written with up to 15 significant digits, so a rounded price such as 12.35 is stored as that
    // text.
    const QByteArray text = QByteArray::number(value, 'g', 15);
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(text.constData());
}

int KindOf(const pugi::xml_node &record)
{
    return CostComponentOfKind(int(Attr(record, "type", 256)));
}

} // namespace

bool CorrectImportData(const XmlDocPtr &result, const CImportCorrection &correction)
{
    const pugi::xml_node data = result ? result->child("import_data") : pugi::xml_node();
    if (!data)
        return false;
    const pugi::xpath_node_set records = data.select_nodes(".//subitem");

    double factors[kCostComponents] = {};
    factors[ccLabour] = correction.labour;
    factors[ccMaterials] = correction.materials;
    factors[ccMachinery] = correction.machinery;
    factors[ccOther] = correction.other;
    // The coefficient pass runs only when some coefficient differs from 1, and it runs before the
    // sums below, so the wanted total is spread over the corrected prices.
    if (correction.labour != 1.0 || correction.materials != 1.0 || correction.machinery != 1.0 ||
        correction.other != 1.0) {
        for (pugi::xpath_node node : records) {
            pugi::xml_node record = node.node();
            SetNumber(record, "price", RoundTo(Attr(record, "price", 0) * factors[KindOf(record)], 2));
        }
    }

    const double wanted = correction.wantedTotal;
    if (wanted == 0)
        return true;
    CCostAmounts sums;
    CTotalsCalc(result, QStringLiteral("import_data")).SumDocument(sums);
    const double whole = sums.Total();
    // A document with no cost has no shares to spread the wanted total over, so its prices stay as
    // they are.
    if (whole == 0)
        return true;
    CCostAmounts targets;
    for (int k : {ccLabour, ccMachinery, ccOther})
        targets[k] = RoundTo(wanted * sums[k] / whole, 2);
    targets[ccMaterials] = RoundTo(wanted - (targets[ccFifth] + targets[ccMaterials] + targets[ccLabour] +
                                             targets[ccMachinery] + targets[ccOther]),
                                   2);
    double ratios[kCostComponents], done[kCostComponents] = {}, was[kCostComponents] = {};
    for (int k = 0; k < kCostComponents; ++k)
        ratios[k] = sums[k] != 0 ? targets[k] / sums[k] : 1.0;
    // Each record's new cost is rounded, and what rounding gained or lost goes into the ratio for
    // the rest of its kind. With ratio 1.1, count 3, amount 1 and price 0.33, the cost 0.99
    // becomes 1.09, then the price 0.36 and the new cost 1.08, so the later records aim at the
    // missing cent.
    for (pugi::xpath_node node : records) {
        pugi::xml_node record = node.node();
        const double q = Attr(record, "count", 1.0);
        const double a = Attr(record.parent(), "amount", 1.0);
        const double p = Attr(record, "price", 0);
        if (q == 0 || a == 0 || p == 0)
            continue;
        const int k = KindOf(record);
        const double cost = RoundTo(RoundTo(q * p, 2) * a, 2);
        const double price = RoundTo(RoundTo(RoundTo(cost * ratios[k], 2) / a, 2) / q, 2);
        SetNumber(record, "price", price);
        done[k] += RoundTo(RoundTo(price * q, 2) * a, 2);
        was[k] += cost;
        const double left = sums[k] - was[k];
        ratios[k] = left != 0 ? (targets[k] - done[k]) / left : 1.0;
    }
    return true;
}
