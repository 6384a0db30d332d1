/*
 * Scales the prices of the chosen resource kinds so that the grand total moves towards a wanted
 * one. Run measures the current grand total with CTotalsCalc over a CCalcResult and turns the
 * ratio of wanted to current into per-kind targets in m_result. RescaleSubitems then walks the
 * cost records, largest quantity first, rewrites each record's price attribute and reloads its
 * cached record. Run finally recomputes the grand total into m_result, so m_result holds targets
 * during the pass and the reached total afterwards.
 */
#include "document/TotalCorrectionSolver.h"

#include "core/Numbers.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "document/CalcResult.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/TotalsCalc.h"
#include "document/VelmDoc.h"
#include "platform/Progress.h"
#include "platform/Text.h"

#include <cmath>

CTotalCorrectionSolver::CTotalCorrectionSolver(CEstimateCalc *calc, bool materials, bool labour, bool machinery,
                                               bool other, IProgress *progress)
    : m_pCalc(calc), m_pDoc(calc ? calc->GetDocument() : nullptr), m_pProgress(progress)
{
    m_bChosen[ccMaterials] = materials;
    m_bChosen[ccLabour] = labour;
    m_bChosen[ccMachinery] = machinery;
    m_bChosen[ccOther] = other;
}

CTotalCorrectionSolver::~CTotalCorrectionSolver() = default;

bool CTotalCorrectionSolver::Run(double wanted)
{
    if (!m_pCalc || !m_pDoc || !m_pDoc->GetDom() || !std::isfinite(wanted))
        return false;
    const XmlDocPtr dom = m_pDoc->GetDom();
    CCalcResult result;
    result.Attach(dom, m_pCalc);
    result.CollectSubcontractorTotals(false);
    CTotalsCalc totals(dom, QString(), m_pCalc->GetCalcMode(), m_pCalc->GetPrecisionMode());
    CCostAmounts grand, sums;
    totals.Calculate(&grand, &result);
    totals.SumDocument(sums);

    // An estimate of 0 cannot be scaled to anything.
    const double current = grand[1] + grand[2] + grand[3] + grand[4] + grand[0];
    // Returns true with no price touched and m_result left as it was; the same holds below when
    // none of the chosen kinds has a sum.
    if (current == 0)
        return true;
    const double ratio = wanted / current;
    double chosen = 0;
    for (int k = 0; k < 4; ++k)
        if (m_bChosen[k])
            chosen += sums[k];
    if (chosen == 0 || !std::isfinite(ratio))
        return true;

    // The whole change goes to the chosen kinds, in proportion to them.
    m_result = sums;
    const double total = sums[4] + sums[3] + sums[2] + sums[1] + sums[0];
    // The ratio, taken on the grand total with VAT, is applied to the document sums, which the
    // income lines and VAT follow. Example: labour 100, materials 300, the rest 0, both chosen,
    // wanted 1.1 times current: change is 40, so labour aims at 100 + 40*100/400 = 110 and
    // materials at 330.
    const double change = total * ratio - total;
    for (int k = 0; k < 4; ++k)
        if (m_bChosen[k])
            m_result[k] = sums[k] + change * (sums[k] / chosen);
    if (!RescaleSubitems(sums))
        return false;

    // The totals object reads the DOM afresh, so this second Calculate gives the grand total the
    // rewritten prices reach.
    m_result.Clear();
    result.CollectSubcontractorTotals(true);
    totals.Calculate(&m_result, &result);
    return true;
}

bool CTotalCorrectionSolver::RescaleSubitems(const CCostAmounts &sums)
{
    if (!m_pCalc || !m_pDoc || !m_pDoc->GetDom())
        return false;
    const pugi::xpath_node_set subitems = XmlSelectNodes(*m_pDoc->GetDom(), "//subitem");
    double current[4], remaining[4];
    for (int k = 0; k < 4; ++k)
        current[k] = remaining[k] = sums[k];

    // Largest quantity first, so that the small records take up what the
    // rounding of the large ones leaves.
    CSortedIndex::DoubleMap quantities;
    for (size_t i = 0; i < subitems.size(); ++i) {
        const pugi::xml_node s = subitems[i].node();
        quantities.insert(qint32(i), XmlAttrNumber(s.parent(), "amount") * XmlAttrNumber(s, "count"));
    }
    CSortedIndex index;
    index.SetDoubleMap(&quantities);
    index.Build();
    const int n = index.GetCount();
    if (m_pProgress)
        m_pProgress->SetRange(0, n, 1);

    // From the last index position down, so the largest quantity comes first.
    for (int position = n - 1; position >= 0; --position) {
        if (m_pProgress)
            m_pProgress->StepIt();
        const pugi::xml_node node = subitems[size_t(index.GetAt(position)->payload)].node();
        const pugi::xml_attribute id = node.attribute("id");
        if (!id)
            continue;
        CNodeInfo *cached = m_pDoc->FindCachedNode(LeadingInt(id.value()));
        // A damaged document may hold an id twice: only the element the
        // cache holds is changed.
        if (!cached || !cached->m_bSubitem || cached->m_node != node)
            continue;
        auto *record = static_cast<CSubitemInfo *>(cached);

        // What the price is multiplied by in the kind's total: 1 for a fixed sum (special 2) or
        // when no owner is cached, else the owning work's quantity.
        const double f = record->GetSpecial() == 2 ? 1.0 : record->m_pOwner ? record->m_pOwner->m_dQuantity : 1.0;
        CSubitemAmounts before;
        m_pCalc->CalcSubitem(record, CEstimateCalc::kPlainMode, before);
        const double old = before.plainTotal;
        const int k = CostComponentOfKind(record->m_nType);
        if (!m_bChosen[k])
            continue;
        const double x = m_result[k] - current[k];
        // The record's share of what is left of its kind; when nothing is
        // left but the record still has a total, it takes the whole rest.
        const double w = remaining[k] != 0 ? old / remaining[k] : (old != 0 ? 1.0 : 0.0);
        const double y = f * record->m_dQuantity;
        if (y != 0) {
            const double price = record->m_dPrice;
            // The record takes the share w of the kind's open gap x as a price change of x*w/y.
            // Example: target 110, current 100, remaining 100; a record with total 60, y 10 and
            // price 6 gets p = 6.6, current becomes 106 and remaining 40; the next with total 40,
            // y 4 and price 10 gets w 1 and p 11, closing the gap.
            const double p = RoundMoney(x * w / y + price, 2);
            if (std::isfinite(p) && p > 0 && p != price) {
                if (!XmlSetAttr(node, "price", VariantNumberText(p), false))
                    return false;
                record->Load();
                m_pCalc->FreeSubitemCache(record, CEstimateCalc::kPlainMode);
                CSubitemAmounts after;
                m_pCalc->CalcSubitem(record, CEstimateCalc::kPlainMode, after);
                current[k] = RoundMoney(current[k] + after.plainTotal - old, 2);
            }
        }
        // Remaining falls by the old total whether or not the price changed, so later records
        // share only what is still theirs.
        remaining[k] = RoundMoney(remaining[k] - old, 2);
    }
    return true;
}
