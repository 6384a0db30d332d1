/*
 * Computes an estimate's cost totals straight from the XML. SumDocument finds the root element,
 * SumItem walks the items under it without recursion, and SumSubitem adds each cost record to its
 * resource kind's component. Calculate hands these sums, with a copy of the loaded income
 * settings, to BuildTotalLines, which applies the income lines to the sums as a whole or, given a
 * CCalcResult, to each of its entries, then writes VAT into the fifth component.
 */
#include "document/TotalsCalc.h"

#include "core/DocumentKind.h"
#include "document/CalcResult.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "platform/Text.h"

#include <QByteArray>
#include <cstring>

namespace {
// The amount component of each line component (labour, materials,
// machinery, other).
constexpr int kAmountOf[4] = {ccLabour, ccMaterials, ccMachinery, ccOther};

bool IsElement(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The entries a line applies to.
bool Selects(const CIncomeLine &line, const CKindTotals &entry)
{
    // A single-subcontractor line compares the entry's key with its id as unsigned; own and others
    // split on m_nOwn being exactly 1; an unknown type selects no entry.
    switch (line.m_nSubcontractorType) {
    case ilsSingle:
        return entry.m_key.GetKey() == static_cast<uint32_t>(line.m_nSubcontractorId);
    case ilsNone:
    case ilsAll:
        return true;
    case ilsOwn:
        return entry.m_nOwn == 1;
    case ilsOthers:
        return entry.m_nOwn != 1;
    default:
        return false;
    }
}

// The line's values of the components it covers, to the cent.
void AddFixed(const CIncomeLine &line, CCostAmounts &sum)
{
    // Line components map through kAmountOf, so line component 0 goes to ccLabour whatever its
    // index there. Example: a labour value of 12.346 adds 12.35.
    for (int c = 0; c < 4; ++c)
        if (line.m_bComponent[c])
            sum[kAmountOf[c]] += RoundMoney(line.m_dValue[c], 2);
}
} // namespace

CTotalsCalc::CTotalsCalc(XmlDocPtr document, const QString &rootName, CalcMode calcMode, int roundingMode)
    : m_strRootName(rootName.isEmpty() ? QStringLiteral("data_file") : rootName), m_pDocument(std::move(document)),
      m_nRoundingMode(roundingMode)
{
    // Without a document no income lines are loaded; the caller's calc mode is set afterwards in
    // both cases.
    if (m_pDocument)
        m_income.Load(*m_pDocument, false);
    m_income.m_nCalcMode = calcMode;
}

CTotalsCalc::~CTotalsCalc() = default;

bool CTotalsCalc::SumSubitem(pugi::xml_node subitem, CCostAmounts &sums) const
{
    // Fails when the record's parent is not an element, such as the document node itself.
    const pugi::xml_node parent = subitem.parent();
    if (parent.type() != pugi::node_element)
        return false;
    const int special = ParseIntUtf8(subitem.attribute("special").value());
    if (special == 1)
        return true;
    const pugi::xml_attribute type = subitem.attribute("type");
    if (!type)
        return true;
    const pugi::xml_attribute count = subitem.attribute("count");
    const double quantity = count ? ParseNumberUtf8(count.value()) : 1.0;
    const double price = ParseNumberUtf8(subitem.attribute("price").value());
    // Example: count 2, price 1.5, parent amount 4: unit 3, and 12.00 goes to the component of the
    // record's type; with special 2 only 3.00. A missing count counts as 1, a missing amount as 0.
    const double unit = RoundMoney(quantity * price, SumDecimals(m_nRoundingMode));
    // A fixed sum counts once per work.
    const double multiplier = special == 2 ? 1.0 : XmlAttrNumber(parent, "amount");
    sums[CostComponentOfKind(ParseIntUtf8(type.value()))] += RoundMoney(multiplier * unit, 2);
    return true;
}

bool CTotalsCalc::SumSubitems(pugi::xml_node item, CCostAmounts &sums) const
{
    for (pugi::xml_node s = item.first_child(); s; s = s.next_sibling())
        if (IsElement(s, "subitem") && !SumSubitem(s, sums))
            return false;
    return true;
}

bool CTotalsCalc::SumItem(pugi::xml_node element, CCostAmounts &sums) const
{
    // Each item's own sum, then those of the items nested in it, walked
    // without recursion: items may nest deeper than the call stack reaches.
    pugi::xml_node n = element.first_child();
    while (n) {
        if (IsElement(n, "item")) {
            CCostAmounts own;
            if (SumSubitems(n, own))
                sums.Add(own);
            // Only items are entered; the children of any other element are never visited.
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
        }
        // Climbs to the nearest ancestor that has a next sibling; reaching the start element ends
        // the walk, so its own siblings are never visited.
        while (n != element && !n.next_sibling())
            n = n.parent();
        if (n == element)
            break;
        n = n.next_sibling();
    }
    return true;
}

bool CTotalsCalc::SumDocument(CCostAmounts &sums) const
{
    if (!m_pDocument)
        return false;
    const QByteArray name = m_strRootName.toUtf8();
    // The first element of that name in document order is the root; without one nothing is added,
    // yet the call still succeeds.
    const pugi::xml_node root =
        m_pDocument->find_node([&](pugi::xml_node n) { return IsElement(n, name.constData()); });
    CCostAmounts sum;
    if (root)
        SumItem(root, sum);
    // Sums of cent amounts, without the noise of adding them.
    for (int c = 0; c < kCostComponents; ++c)
        sums[c] += RoundMoney(sum[c], 2);
    return true;
}

bool CTotalsCalc::Calculate(CCostAmounts *grandTotal, CCalcResult *result)
{
    CCostAmounts sums;
    // The grand total is built even when summing failed; the return value reports only the
    // summing.
    const bool summed = SumDocument(sums);
    CIncomeLines lines;
    lines.m_dVat = m_income.m_dVat;
    lines.m_dLoadedVat = m_income.m_dLoadedVat;
    lines.m_nVatOn = m_income.m_nVatOn;
    lines.m_nCalcMode = m_income.m_nCalcMode;
    lines.m_lines = m_income.m_lines;
    lines.m_linesAlt = m_income.m_linesAlt;
    lines.m_dDeltaBeforeVat = m_income.m_dDeltaBeforeVat;
    lines.m_dDeltaGrandTotal = m_income.m_dDeltaGrandTotal;
    lines.m_bIsOnDate = m_income.m_bIsOnDate;
    lines.m_onDate = m_income.m_onDate;
    BuildTotalLines(lines, &sums, grandTotal, result);
    return summed;
}

bool CTotalsCalc::BuildTotalLines(const CIncomeLines &lines, const CCostAmounts *sums, CCostAmounts *grandTotal,
                                  CCalcResult *result) const
{
    const CalcMode mode = lines.m_nCalcMode;
    CCostAmounts g;
    // Without a result, one pass over the lines on the rounded document sums: a subtotal line
    // makes later percentages work on the running total g rather than on the sums, and each line's
    // amounts are rounded before they are added. The alternative line set is not used here, even
    // in analytics.
    if (!result) {
        CCostAmounts m;
        if (sums)
            m = *sums;
        m.Round(true, 2);
        g = m;
        CCostAmounts base = m;
        if (mode != CalcMode::InPrices) {
            for (const CIncomeLine &line : lines.m_lines) {
                if (line.m_nType == iltSubtotal) {
                    base = g;
                    continue;
                }
                if (line.m_nType != iltPercentage && line.m_nType != iltFixedSum)
                    continue;
                CCostAmounts z;
                for (int c = 0; c < 4; ++c) {
                    if (!line.m_bComponent[c])
                        continue;
                    const int k = kAmountOf[c];
                    z[k] = line.m_nType == iltPercentage ? PercentOf(false, base[k], line.m_dValue[c]) : line.m_dValue[c];
                }
                z.Round(true, 2);
                g.Add(z);
            }
        }
    } else {
        // Each entry starts with base and running amounts at its plain block, or at its second
        // raised block in analytics.
        for (const auto &entry : result->Entries()) {
            const CCostAmounts base = entry->Block(m_bAnalytics ? akRaised2 : akPlain);
            entry->SetAmounts(akBase, base);
            entry->SetAmounts(akRunning, base);
        }
        if (mode == CalcMode::InPrices) {
            // The raised prices hold the overheads already.
            for (const auto &entry : result->Entries())
                g.Add(entry->Block(akRaised));
        } else {
            CCostAmounts fixed, discount;
            // Percentages add to the running amounts of the selected entries from their base,
            // which a subtotal moves up to the running amounts. Fixed sums and discounts are not
            // spread over entries but added to the total once, each value rounded to cents.
            for (const CIncomeLine &line : m_bAnalytics ? lines.m_linesAlt : lines.m_lines) {
                switch (line.m_nType) {
                case iltPercentage:
                    // Included percentages (type 5) never change a total.
                    for (const auto &entry : result->Entries()) {
                        if (!Selects(line, *entry))
                            continue;
                        CCostAmounts z;
                        CEstimateCalc::ApplyPercentLine(line, z, entry->GetAmounts(akBase));
                        entry->AddToAmounts(akRunning, z);
                    }
                    break;
                case iltSubtotal:
                    for (const auto &entry : result->Entries())
                        if (Selects(line, *entry))
                            entry->SetAmounts(akBase, entry->GetAmounts(akRunning));
                    break;
                case iltFixedSum:
                    AddFixed(line, fixed);
                    break;
                case iltDiscount:
                    AddFixed(line, discount);
                    break;
                default:
                    break;
                }
            }
            for (const auto &entry : result->Entries())
                g.Add(entry->GetAmounts(akRunning));
            g.Add(fixed);
            g.Add(discount);
        }
    }
    // Sums of cent amounts, without the noise of adding them.
    g.Round(true, 2);

    // VAT replaces component 4 after the rounding: on the whole total, component 4's earlier value
    // included, or on materials alone, and 0 for any other setting. Example: base 1000.00 at 21
    // gives 210.00.
    double base = 0;
    if (lines.m_nVatOn == vatWhole)
        base = g[ccFifth] + g[ccMaterials] + g[ccOther] + g[ccMachinery] + g[ccLabour];
    else if (lines.m_nVatOn == vatMaterials)
        base = g[ccMaterials];
    g[ccFifth] = RoundMoney(base * (lines.m_dVat * 0.01), 2);
    if (grandTotal)
        *grandTotal = g;
    return true;
}
