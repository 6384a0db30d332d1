/*
 * Builds the rows of the analytics form from the calculated subcontractor totals and the
 * subcontractor XML elements. SetContext and SetSubcontractors hand in objects the grid only
 * borrows. Activate refills m_result, picks the mode from the stored profit type and the
 * alternative lines, computes the currency totals when a rate is in use, and then calls Rebuild.
 * Rebuild recreates m_rows from scratch each time in this order: own subcontractors with their
 * summaries, other subcontractors, free rows sorted by order, the offer total and VAT, a rounding
 * check in formal mode, and the currency rows. ComputeMargins supplies every margin cell.
 */
#include "settings/AnalyticsGrid.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/IncomeLines.h"
#include "document/TotalLine.h"
#include "document/TotalsCalc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "settings/SettingsIds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One bit per grid column; with 22 columns this sets bits 0 to 21, and Rebuild uses it to lock
// every cell of a summary row.
constexpr unsigned kAllColumns = (1u << kAnalyticsColumns) - 1;
// Cells of a subcontractor row that the grid computes.
constexpr unsigned kComputedColumns = (1u << acKindOfWork) | (1u << acSubcontractor) | (1u << acDirect) |
                                      (1u << acDiscount) | (1u << acIncrease) | (1u << acProfit) |
                                      (1u << acProfitShare) | (1u << acContract);

// Every amount cell the grid fills goes through this, so all money shows two decimals.
QString Money(double value)
{
    return FormatFixed(value, 2, false, 0);
}

// Sums of one group of rows.
struct GroupTotals
{
    // Plain cost blocks added kind by kind, so the own-work summary can show labour, machinery and
    // materials separately.
    CCostAmounts direct;
    // Contract amounts as ContractAmounts chose them for the current mode.
    CCostAmounts contract;
    // Sum of each row's budget attribute, or of its direct total where the attribute is missing.
    double budget = 0;
    // Rows taken into the group; a group with none gets no summary rows.
    int count = 0;
};

// Caption for a subcontractor whose name is empty: the loaded string wrapped in braces.
QString Unnamed()
{
    return QStringLiteral("{%1}").arg(LoadString(kIdsUnnamed));
}

// The VAT caption: "PVN (21%)".
QString VatCaption(double rate)
{
    // Used for both the offer VAT row and the currency VAT row, so the two captions match.
    return QStringLiteral("%1 (%2%)").arg(LoadString(kIdsVat), FormatNumber(rate, 10));
}

// Restores the calculator's conversion switch and drops the totals cached
// while it was on, whatever the calculation in between did.
class CurrencyPass
{
public:
    // Switches the rate on and drops the cached totals, so the next Calculate works in the
    // currency.
    CurrencyPass(CEstimateCalc *calc, double rate) : m_pCalc(calc), m_bWasOn(calc->IsCurrencyRateOn())
    {
        m_dOldRate = calc->GetCurrencyRate();
        m_pCalc->SetCurrencyRate(true, rate);
        m_pCalc->InvalidateAll(CEstimateCalc::kPlainMode);
    }
    // Runs on every way out of the scope, so totals in the currency never stay cached for later
    // plain calculations.
    ~CurrencyPass()
    {
        m_pCalc->SetCurrencyRate(m_bWasOn, m_dOldRate);
        m_pCalc->InvalidateAll(CEstimateCalc::kPlainMode);
    }
    // Copying is deleted so that only one object restores the saved switch and rate.
    CurrencyPass(const CurrencyPass &) = delete;
    CurrencyPass &operator=(const CurrencyPass &) = delete;

private:
    CEstimateCalc *m_pCalc;
    bool m_bWasOn;
    double m_dOldRate = 0;
};

} // namespace

// Any operand within 1e-8 of zero gives nothing, which keeps the three divisions finite. Example:
// direct 1000, budget 900, contract 1200 gives discount (0.9 - 1) * 100 = -10, increase 300 / 900
// * 100 ≈ 33.33, profit 300 and share 300 / 1200 * 100 = 25.
std::optional<AnalyticsMargins> ComputeMargins(double direct, double budget, double contract)
{
    const auto nearZero = [](double v) { return v > -1e-8 && v < 1e-8; };
    if (nearZero(direct) || nearZero(budget) || nearZero(contract))
        return std::nullopt;
    AnalyticsMargins m;
    m.discount = (budget / direct - 1.0) * 100.0;
    m.increase = (contract - budget) / budget * 100.0;
    m.profit = contract - budget;
    m.share = (contract - budget) / contract * 100.0;
    return m;
}

// Null is accepted: Activate checks lines and settings before using them, and Rebuild leaves no
// rows without them.
void CAnalyticsGrid::SetContext(CIncomeLines *lines, CPrintSettings *printSettings, const CCalcResult *firstResult)
{
    m_pLines = lines;
    m_pPrintSettings = printSettings;
    m_pFirstResult = firstResult;
}

// Without print settings the type is 0, so Activate chooses the standard mode.
int CAnalyticsGrid::ProfitType() const
{
    // Loading leaves profit_type at the program's own; the document's
    // choice is the stored one.
    return m_pPrintSettings ? m_pPrintSettings->StoredProfitType() : 0;
}

unsigned CAnalyticsGrid::ModeTextId() const
{
    switch (m_mode) {
    case Mode::Formal:
        return kIdsAnalyticsFormalMode;
    case Mode::Included:
        return kIdsAnalyticsIncludedMode;
    default:
        return kIdsAnalyticsStandardMode;
    }
}

// Included mode takes the raised block as the contract price; Standard and Formal take the running
// amounts.
CCostAmounts CAnalyticsGrid::ContractAmounts(const CKindTotals &entry) const
{
    return m_mode == Mode::Included ? entry.Block(akRaised) : entry.GetAmounts(akRunning);
}

void CAnalyticsGrid::Activate()
{
    // m_result is emptied and attached afresh, so entries from an earlier activation never carry
    // over.
    m_result.Clear();
    if (m_pFirstResult)
        m_result.AttachFrom(*m_pFirstResult);
    m_result.CollectSubcontractorTotals(false);

    // Formal needs profit type 2 and at least one alternative line; profit type 2 without such
    // lines ends up as Included.
    const bool formal = ProfitType() == 2 && m_pLines && !m_pLines->m_linesAlt.empty();
    if (m_pLines && m_pPrintSettings) {
        // m_result is handed to the totals builder here, before Rebuild reads its entries;
        // analytics mode is on only in formal mode.
        CTotalsCalc totals(m_result.GetDocument(), QString(), CalcMode::Detailed,
                           m_pPrintSettings->currency_dec_places);
        totals.SetAnalyticsMode(formal);
        totals.BuildTotalLines(*m_pLines, nullptr, nullptr, &m_result);
    }
    m_mode = formal ? Mode::Formal : ProfitType() == 2 ? Mode::Included : Mode::Standard;

    // The currency totals must exist before Rebuild, which only reads them back.
    if (m_pPrintSettings && m_pPrintSettings->currency_use_rate)
        ComputeCurrencyTotals();
    Rebuild();
}

// Without a calculator it returns and leaves the stored currency totals as they were.
void CAnalyticsGrid::ComputeCurrencyTotals()
{
    CEstimateCalc *calc = m_result.GetCalc();
    if (!calc)
        return;
    CurrencyPass pass(calc, m_pPrintSettings->currency_rate);
    calc->Calculate();
    const auto &lines = calc->GetTotalLines();
    // The grand total line is preferred and the last line is the fallback; for VAT the fallback is
    // the line before the last.
    const CTotalLine *total = calc->FindTotalLine(tlkGrandTotal);
    if (!total && !lines.empty())
        total = lines.back().get();
    const CTotalLine *vat = calc->FindTotalLine(tlkVat);
    if (!vat && lines.size() >= 2)
        vat = lines[lines.size() - 2].get();
    // Each total is 0 when no line could be found.
    m_dCurrencyTotal = total ? total->m_a.Total() : 0.0;
    m_dCurrencyVat = vat ? vat->m_a.Total() : 0.0;
}

// Works in a separate CCalcResult attached from m_result, since the method is const. It returns
// nothing when no root items are collected. The grand total is rounded to two decimals so Rebuild
// can compare it with its own rounded total.
std::optional<double> CAnalyticsGrid::PrintoutTotal() const
{
    CCalcResult roots;
    roots.AttachFrom(m_result);
    if (!roots.CollectRootItems())
        return std::nullopt;
    CTotalsCalc totals(m_result.GetDocument(), QString(), CalcMode::Detailed, m_pPrintSettings->currency_dec_places);
    totals.SetAnalyticsMode(true);
    CCostAmounts grand;
    totals.BuildTotalLines(*m_pLines, nullptr, &grand, &roots);
    return RoundTo(grand.Total(), 2);
}

// The returned reference points into m_rows and is valid only until the next row is added, so
// callers fill it at once.
AnalyticsRow &CAnalyticsGrid::AddSummary(int data, const QString &kind, const QString &name)
{
    AnalyticsRow &row = m_rows.emplace_back();
    row.image = ariSummary;
    row.data = data;
    row.cells[acKindOfWork] = kind;
    row.cells[acSubcontractor] = name;
    return row;
}

// When ComputeMargins gives nothing, the four margin cells stay empty.
void CAnalyticsGrid::SetMargins(AnalyticsRow &row, double direct, double budget, double contract) const
{
    const std::optional<AnalyticsMargins> m = ComputeMargins(direct, budget, contract);
    if (!m)
        return;
    row.cells[acDiscount] = FormatPercent(m->discount);
    row.cells[acIncrease] = FormatPercent(m->increase);
    row.cells[acProfit] = Money(m->profit);
    row.cells[acProfitShare] = FormatPercent(m->share);
}

void CAnalyticsGrid::Rebuild()
{
    // Clearing comes first, so a missing subcontractor node, line set or settings object leaves no
    // rows and a form total of 0.
    m_rows.clear();
    m_dFormTotal = 0;
    if (!m_subcontractors || !m_pLines || !m_pPrintSettings)
        return;

    // Index 0 holds the own subcontractors and index 1 all others.
    GroupTotals groups[2];
    // Pass 0 takes the entries IsOwnSubcontractor accepts and pass 1 the rest, so own rows and
    // their summaries come first.
    for (int pass = 0; pass < 2; ++pass) {
        GroupTotals &g = groups[pass];
        for (const auto &entry : m_result.Entries()) {
            const uint32_t key = entry->m_key.GetKey();
            if (m_pLines->IsOwnSubcontractor(key) != (pass == 0))
                continue;
            // An entry without a matching subcontractor element is skipped and counts toward no
            // total.
            const QByteArray query = QStringLiteral("subcontractor[@id=%1]").arg(int32_t(key)).toUtf8();
            const pugi::xml_node element = XmlSelectNode(m_subcontractors, query.constData());
            if (!element)
                continue;
            const CCostAmounts &directAmounts = entry->Block(akPlain);
            const CCostAmounts contractAmounts = ContractAmounts(*entry);
            g.direct.Add(directAmounts);
            g.contract.Add(contractAmounts);
            ++g.count;

            const double d = directAmounts.Total();
            const double c = contractAmounts.Total();
            const pugi::xml_attribute budgetAttr = element.attribute("budget");
            // With no budget attribute the budget equals the direct cost. For example, direct 500
            // gives budget 500 and a discount of 0.
            const double b = budgetAttr ? ParseNumberBstr(QString::fromUtf8(budgetAttr.value())) : d;
            g.budget += b;

            AnalyticsRow &row = m_rows.emplace_back();
            row.image = ariSubcontractor;
            row.data = int(key);
            row.element = element;
            const QString name = entry->m_key.GetName();
            row.cells[acKindOfWork] = entry->m_key.GetUnit();
            row.cells[acSubcontractor] = name.isEmpty() ? Unnamed() : name;
            row.cells[acDirect] = Money(d);
            // Without an "actual" attribute the cell repeats the subcontractor name.
            row.cells[acActual] = element.attribute("actual") ? XmlAttr(element, "actual") : row.cells[acSubcontractor];
            // An existing budget attribute is shown as stored, not reformatted.
            row.cells[acBudget] = budgetAttr ? QString::fromUtf8(budgetAttr.value()) : Money(d);
            // In Standard mode the raised block total follows the contract price in parentheses.
            row.cells[acContract] = m_mode == Mode::Standard
                                        ? QStringLiteral("%1 (%2)").arg(
                                              Money(c), FormatAmountsTotal(entry->Block(akRaised), true, 2, false))
                                        : Money(c);
            // Alternative i fills column 10 + 2i and its sum column 11 + 2i; i = 5 gives columns
            // 20 and 21, the last two of 22.
            for (int i = 0; i < kAnalyticsAlternatives; ++i) {
                const QByteArray alt = "alt_" + QByteArray::number(i);
                const QByteArray sum = "alt_sum_" + QByteArray::number(i);
                row.cells[acFirstAlternative + 2 * i] = XmlAttr(element, alt.constData());
                row.cells[acFirstAlternative + 2 * i + 1] = XmlAttr(element, sum.constData());
            }
            SetMargins(row, d, b, c);
            // Only the computed columns are locked; actual, budget and the alternative columns
            // stay editable.
            row.readOnly = kComputedColumns;
        }
        // The labour, machinery and materials rows show each direct amount in both the direct and
        // budget columns; only the total row carries contract and margins.
        if (pass == 0 && g.count > 0) {
            AnalyticsRow &labour = AddSummary(ardOwnLabour, LoadString(kIdsAnalyticsOwnWorks), LoadString(kIdsLabour));
            labour.cells[acDirect] = labour.cells[acBudget] = Money(g.direct[ccLabour]);
            AnalyticsRow &machinery = AddSummary(ardOwnMachinery, QString(), LoadString(kIdsMachinery));
            machinery.cells[acDirect] = machinery.cells[acBudget] = Money(g.direct[ccMachinery]);
            AnalyticsRow &materials = AddSummary(ardOwnMaterials, QString(), LoadString(kIdsMaterials));
            materials.cells[acDirect] = materials.cells[acBudget] = Money(g.direct[ccMaterials]);
            AnalyticsRow &total = AddSummary(ardOwnTotal, QString(), LoadString(kIdsColTotal));
            total.cells[acDirect] = Money(g.direct.Total());
            total.cells[acBudget] = Money(g.budget);
            total.cells[acContract] = Money(g.contract.Total());
            SetMargins(total, g.direct.Total(), g.budget, g.contract.Total());
        }
    }
    const GroupTotals &own = groups[0];
    const GroupTotals &others = groups[1];
    // The others' total needs other rows, and the all-works row also needs own rows.
    if (others.count > 0) {
        AnalyticsRow &row = AddSummary(ardOthersTotal, LoadString(kIdsAnalyticsOthers), QString());
        row.cells[acDirect] = Money(others.direct.Total());
        row.cells[acBudget] = Money(others.budget);
        row.cells[acContract] = Money(others.contract.Total());
        SetMargins(row, others.direct.Total(), others.budget, others.contract.Total());
        if (own.count > 0) {
            const double d = own.direct.Total() + others.direct.Total();
            const double b = own.budget + others.budget;
            const double c = own.contract.Total() + others.contract.Total();
            AnalyticsRow &all = AddSummary(ardAllWorks, LoadString(kIdsAnalyticsAllWorks), QString());
            all.cells[acDirect] = Money(d);
            all.cells[acBudget] = Money(b);
            all.cells[acContract] = Money(c);
            SetMargins(all, d, b, c);
        }
    }

    // Free rows, in their order; one without an order is not shown.
    std::vector<std::pair<int, pugi::xml_node>> free;
    // Elements without an order attribute are never collected.
    for (pugi::xml_node t = m_subcontractors.child("subcontractor_txt"); t; t = t.next_sibling("subcontractor_txt"))
        if (const pugi::xml_attribute order = t.attribute("order"))
            free.emplace_back(order.as_int(), t);
    // The sort is stable, so rows with equal orders keep their document order.
    std::stable_sort(free.begin(), free.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    double freeDirect = 0, freeBudget = 0, freeContract = 0;
    for (const auto &[order, element] : free) {
        AnalyticsRow &row = m_rows.emplace_back();
        row.image = ariFreeRow;
        // Order 0 gives data 1.
        row.data = order + 1;
        row.element = element;
        // All 22 cells come from col_0 to col_21; readOnly stays 0, so every cell of a free row
        // can be edited.
        for (int c = 0; c < kAnalyticsColumns; ++c) {
            const QByteArray name = "col_" + QByteArray::number(c);
            row.cells[c] = XmlAttr(element, name.constData());
        }
        // The free cells count toward the offer totals as ParseNumberBstr reads them.
        freeDirect += ParseNumberBstr(row.cells[acDirect]);
        freeBudget += ParseNumberBstr(row.cells[acBudget]);
        freeContract += ParseNumberBstr(row.cells[acContract]);
    }

    // The offer sums every own, other and free row.
    const double offerDirect = own.direct.Total() + others.direct.Total() + freeDirect;
    const double offerBudget = own.budget + others.budget + freeBudget;
    const double offerSum = own.contract.Total() + others.contract.Total() + freeContract;
    AnalyticsRow &offer = AddSummary(ardOfferTotal, LoadString(kIdsAnalyticsOfferTotal), QString());
    offer.cells[acDirect] = Money(offerDirect);
    offer.cells[acBudget] = Money(offerBudget);
    offer.cells[acContract] = Money(offerSum);
    SetMargins(offer, offerDirect, offerBudget, offerSum);

    // VAT on the whole offer sum: the free rows have no cost-kind split.
    const bool vatCharged = m_pLines->m_nVatOn != vatNone;
    // The form total is the offer sum, raised by the VAT when VAT is charged.
    m_dFormTotal = offerSum;
    if (vatCharged) {
        // Example: rate 21 and offer 1000 give 210.00 VAT and 1210.00 with VAT.
        const double vat = RoundTo(m_pLines->m_dVat * 0.01 * offerSum, 2);
        AddSummary(ardVat, VatCaption(m_pLines->m_dVat), QString()).cells[acContract] = Money(vat);
        AddSummary(ardOfferWithVat, LoadString(kIdsAnalyticsOfferWithVat), QString()).cells[acContract] =
            Money(offerSum + vat);
        m_dFormTotal = offerSum + vat;
    }

    // The two extra rows appear only when the printout total differs from the rounded form total.
    // Example: form 1210.00 and printout 1210.02 give a rounding row of 0.02 and a customer total
    // of 1210.02.
    if (m_mode == Mode::Formal) {
        const std::optional<double> printout = PrintoutTotal();
        if (printout && *printout != RoundTo(m_dFormTotal, 2)) {
            AddSummary(ardRounding, LoadString(kIdsAnalyticsRounding), QString()).cells[acContract] =
                Money(*printout - m_dFormTotal);
            AddSummary(ardCustomerTotal, LoadString(kIdsAnalyticsCustomerTotal), QString()).cells[acContract] =
                Money(*printout);
        }
    }

    // The "%s" in the caption becomes the rate. The first row shows the currency total less its
    // VAT; the VAT rows appear only when VAT is charged.
    if (m_pPrintSettings->currency_use_rate) {
        AddSummary(ardCurrencyTotal,
                   LoadString(kIdsAnalyticsCurrencyTotal)
                       .replace(QLatin1String("%s"), FormatNumber(m_pPrintSettings->currency_rate, 10)),
                   QString())
            .cells[acContract] = Money(m_dCurrencyTotal - m_dCurrencyVat);
        if (vatCharged) {
            AddSummary(ardCurrencyVat, VatCaption(m_pLines->m_dVat), QString()).cells[acContract] =
                Money(m_dCurrencyVat);
            AddSummary(ardCurrencyWithVat, LoadString(kIdsAnalyticsOfferWithVat), QString()).cells[acContract] =
                Money(m_dCurrencyTotal);
        }
    }

    // This runs last, so it covers every row AddSummary added above.
    for (AnalyticsRow &row : m_rows)
        if (row.image == ariSummary)
            row.readOnly = kAllColumns;
}
