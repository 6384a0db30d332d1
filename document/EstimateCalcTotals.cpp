// Total lines of CEstimateCalc: the income lines applied to the totals of
// each subcontractor, the total before VAT, VAT and the grand total.

#include "core/LangModules.h"
#include "core/Numbers.h"
#include "document/CalcResult.h"
#include "document/EstimateCalc.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "records/PrintSettings.h"

#include <array>

namespace {
// Caption string ids.
constexpr unsigned kOverheadsCaption = kIdsOverheadsTotal;
constexpr unsigned kWorksCaption = kIdsWorksTotal;
constexpr unsigned kBeforeVatCaption = kIdsTotalBeforeVat;
constexpr unsigned kVatCaption = kIdsVat;
constexpr unsigned kGrandTotalCaption = kIdsGrandTotal;

// The amount component of each line component (labour, materials,
// machinery, other).
constexpr int kAmountOf[4] = {ccLabour, ccMaterials, ccMachinery, ccOther};

// The four amount sets A-D that every step computes side by side.
struct Sets
{
    std::array<CCostAmounts, 4> v;

    void Add(const Sets &other)
    {
        for (size_t i = 0; i < v.size(); ++i)
            v[i].Add(other.v[i]);
    }
};
using Kinds = std::array<int, 4>;
constexpr Kinds kBase = {akBase, akBaseB, akBaseC, akBaseD};
constexpr Kinds kRunning = {akRunning, akRunningB, akRunningC, akRunningD};
constexpr Kinds kStored = {akStoredA, akStoredB, akStoredC, akStoredD};

Sets Get(const CKindTotals &entry, const Kinds &kinds, int key = 0)
{
    Sets s;
    for (size_t i = 0; i < kinds.size(); ++i)
        s.v[i] = entry.GetAmounts(kinds[i], key);
    return s;
}

void Put(CKindTotals &entry, const Kinds &kinds, const Sets &s, int key = 0)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        entry.SetAmounts(kinds[i], s.v[i], key);
}

void AddTo(CKindTotals &entry, const Kinds &kinds, const Sets &s)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        entry.AddToAmounts(kinds[i], s.v[i]);
}

// The entry's collected main block with its three further blocks: the
// costs before any line.
Sets Collected(const CKindTotals &entry, int mainKind)
{
    return {{entry.Block(mainKind), entry.Block(akFurther6), entry.Block(akFurther7), entry.Block(akFurther8)}};
}

Sets Totals(const CCalcResult &result, const Kinds &kinds, int selection = -2, uint32_t key = 0)
{
    Sets s;
    for (size_t i = 0; i < kinds.size(); ++i)
        s.v[i] = result.GetTotals(kinds[i], selection, key);
    return s;
}

Sets CollectedTotals(const CCalcResult &result, int mainKind)
{
    return Totals(result, {mainKind, akFurther6, akFurther7, akFurther8});
}

// The entries a line applies to, in entry order.
std::vector<CKindTotals *> SelectedEntries(const CCalcResult &result, const CIncomeLine &line,
                                           const SubcontractorSelection *printSelection)
{
    std::vector<CKindTotals *> selected;
    for (const auto &entry : result.Entries()) {
        if (printSelection && !printSelection->contains(entry->m_key.GetKey()))
            continue;
        bool take = false;
        switch (line.m_nSubcontractorType) {
        case ilsNone:
        case ilsAll:
            take = true;
            break;
        case ilsOwn:
            take = entry->m_nOwn == 1;
            break;
        case ilsOthers:
            take = entry->m_nOwn != 1;
            break;
        case ilsSingle:
            take = entry->m_key.GetKey() == static_cast<uint32_t>(line.m_nSubcontractorId);
            break;
        default:
            break;
        }
        if (take)
            selected.push_back(entry.get());
    }
    return selected;
}

QString WithPercentage(const QString &text, double percentage)
{
    return QStringLiteral("%1 (%2%)").arg(text, FormatNumber(percentage, 10, false));
}

bool IsSubtotalType(int type)
{
    return type == iltSubtotal || type == tlkBeforeVat;
}

bool IsTotalType(int type)
{
    return type == iltTotal || type == tlkWorks;
}

bool IsFixedType(int type)
{
    return type == iltFixedSum || type == iltDiscount;
}

// What both calculations start from: the print settings they read, the
// line set and the totals collected by subcontractor.
struct Run
{
    CPrintSettings print;
    // A printout converted by the currency rate shows every money amount
    // converted: the fixed sums and corrections as well as the prices.
    double moneyScale = 1.0;
    bool useAlt = false;
    const std::vector<CIncomeLine> *lines = nullptr;
    CCalcResult result;
};

void Prepare(CEstimateCalc &calc, int lineSet, bool budgetMode, Run &run)
{
    const CIncomeLines &income = calc.GetIncomeLines();
    const XmlDocPtr dom = calc.GetDocument() ? calc.GetDocument()->GetDom() : nullptr;
    run.print.Load(dom ? pugi::xml_node(*dom) : pugi::xml_node());
    run.moneyScale = calc.MoneyScale();
    if (budgetMode || lineSet == 0)
        run.useAlt = false;
    else if (lineSet == 1)
        run.useAlt = true;
    else
        run.useAlt = calc.GetCalcMode() == CalcMode::InPrices && !income.m_linesAlt.empty();
    run.lines = run.useAlt ? &income.m_linesAlt : &income.m_lines;

    run.result.Attach(dom, &calc);
    run.result.SetEntryFilter(calc.GetPrintSelection());
    run.result.SetSubtreeItem(calc.GetPrintItem());
    run.result.CollectSubcontractorTotals(false);
    if (budgetMode && calc.GetTree()) {
        // The budget factors come from the entries' plain totals; collected
        // again, the entries carry the budget totals.
        IEstimateTree *tree = calc.GetTree();
        for (TreeItem t = tree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = tree->GetNextSiblingItem(t))
            calc.GetItemTotals(t, CEstimateCalc::kBudgetMode, &run.result.Entries());
        run.result.CollectSubcontractorTotals(false);
    }
}

void StartEntries(CCalcResult &result, int mainKind)
{
    for (const auto &entry : result.Entries()) {
        const Sets start = Collected(*entry, mainKind);
        Put(*entry, kBase, start);
        Put(*entry, kRunning, start);
    }
}

// The fixed amounts of a fixed-sum or discount line, by component, in the
// currency of the calculation.
CCostAmounts FixedAmounts(const CIncomeLine &line, double moneyScale)
{
    CCostAmounts f;
    for (int c = 0; c < 4; ++c)
        if (line.m_bComponent[c])
            f[kAmountOf[c]] = RoundMoney(line.m_dValue[c] * moneyScale, 2);
    return f;
}

// Shares a fixed sum out over the selected entries, so that each kind of
// share adds up to the cent: the last entry takes what the others left.
void ShareOut(const CIncomeLine &line, double moneyScale, const std::vector<CKindTotals *> &entries,
              bool addCurrentToDone, Sets &amounts)
{
    const CCostAmounts f = FixedAmounts(line, moneyScale);
    amounts.v[0] = f;
    const auto k = double(entries.size());
    if (entries.empty())
        return;
    CCostAmounts sumA, sumB, sumC;
    for (const CKindTotals *e : entries) {
        sumA.Add(e->GetAmounts(akBase));
        sumB.Add(e->GetAmounts(akBaseB));
        sumC.Add(e->GetAmounts(akBaseC));
    }
    CCostAmounts fb, fc, fr, s, sb, sc, sr;
    for (int c = 0; c < kCostComponents; ++c) {
        fb[c] = sumA[c] != 0 ? RoundMoney(f[c] * sumB[c] / sumA[c], 2) : 0.0;
        fc[c] = sumA[c] != 0 ? RoundMoney(f[c] * sumC[c] / sumA[c], 2) : 0.0;
        fr[c] = RoundMoney(addCurrentToDone ? f[c] - fb[c] : f[c] - fb[c] - fc[c], 2);
        s[c] = RoundMoney(f[c] / k, 2);
        sb[c] = RoundMoney(fb[c] / k, 2);
        sc[c] = RoundMoney(fc[c] / k, 2);
        sr[c] = RoundMoney(addCurrentToDone ? s[c] - sb[c] : s[c] - sb[c] - sc[c], 2);
    }
    const bool split = line.m_nF2 == 1;
    Sets given;
    for (size_t i = 0; i < entries.size(); ++i) {
        Sets share{{s, sb, sc, sr}};
        if (i + 1 == entries.size()) {
            const CCostAmounts whole[4] = {f, fb, fc, fr};
            for (size_t j = 0; j < 4; ++j)
                for (int c = 0; c < kCostComponents; ++c)
                    share.v[j][c] = RoundMoney(whole[j][c] - given.v[j][c], 2);
        }
        given.Add(share);
        CKindTotals &e = *entries[i];
        e.AddToAmounts(akRunning, share.v[0]);
        if (split) {
            e.AddToAmounts(akRunningB, share.v[1]);
            e.AddToAmounts(akRunningC, share.v[2]);
            e.AddToAmounts(akRunningD, share.v[3]);
        } else {
            e.AddToAmounts(akRunningD, share.v[0]);
        }
    }
    if (split) {
        amounts.v[1] = fb;
        amounts.v[2] = fc;
        amounts.v[3] = fr;
    } else {
        amounts.v[3] = f;
    }
}

// Totals are sums of cent amounts; this drops the binary noise of adding
// them.
void ToCents(CCostAmounts &amounts)
{
    for (double &a : amounts.m_amounts)
        a = RoundMoney(a, 2);
}

void ToCents(Sets &sets)
{
    for (CCostAmounts &a : sets.v)
        ToCents(a);
}

std::unique_ptr<CTotalLine> MakeLine(unsigned caption, Sets amounts, int kind)
{
    ToCents(amounts);
    return std::make_unique<CTotalLine>(caption, amounts.v[0], amounts.v[1], amounts.v[2], amounts.v[3], kind);
}

// An income line as shown.
std::unique_ptr<CTotalLine> MakeIncomeLine(const CIncomeLine &line, Sets amounts, bool percentageInCaption)
{
    auto t = std::make_unique<CTotalLine>();
    t->m_nKind = line.m_nType;
    t->m_nSubcontractorType = line.m_nSubcontractorType;
    double percentage = 0;
    t->m_strCaption = percentageInCaption && line.GetCommonPercentage(percentage)
                          ? WithPercentage(line.m_strName, percentage)
                          : line.m_strName;
    ToCents(amounts);
    t->m_a = amounts.v[0];
    t->m_b = amounts.v[1];
    t->m_c = amounts.v[2];
    t->m_d = amounts.v[3];
    const bool all = line.m_nType == iltSubtotal || IsTotalType(line.m_nType);
    for (int c = 0; c < 4; ++c)
        t->m_bShow[c] = all || line.m_bComponent[c];
    t->m_line.CopyFrom(line);
    return t;
}

// A line whose covered percentages are all 0, hidden unless the print
// settings show such lines.
bool IsZeroPercentage(const CIncomeLine &line)
{
    double percentage = 0;
    return line.GetCommonPercentage(percentage) && percentage == 0;
}

double VatBase(const CCostAmounts &amounts, int vatOn)
{
    if (vatOn == vatWhole)
        return amounts.Total();
    if (vatOn == vatMaterials)
        return amounts[ccMaterials];
    return 0;
}

// The VAT line: the rate in its caption, the VAT of each amount set in
// component 4 and nothing else.
std::unique_ptr<CTotalLine> VatLine(double rate, const Sets &vat, int kind)
{
    auto line = std::make_unique<CTotalLine>();
    line->m_nKind = kind;
    line->m_strCaption = WithPercentage(LoadLangString(kVatCaption), rate);
    CCostAmounts *out[4] = {&line->m_a, &line->m_b, &line->m_c, &line->m_d};
    for (size_t i = 0; i < 4; ++i)
        (*out[i])[ccFifth] = vat.v[i][ccFifth];
    return line;
}
} // namespace

double PercentOf(bool included, double base, double percentage)
{
    if (included) {
        // At -100 % nothing can be included: no amount rather than infinity.
        const double divisor = percentage * 0.01 + 1;
        return divisor != 0 ? base - base / divisor : 0.0;
    }
    return percentage * 0.01 * base;
}

void CEstimateCalc::ApplyPercentLine(const CIncomeLine &line, CCostAmounts &out, const CCostAmounts &base)
{
    out.Clear();
    const bool included = line.m_nType == iltIncluded;
    for (int c = 0; c < 4; ++c) {
        if (line.m_bComponent[c]) {
            const int k = kAmountOf[c];
            out[k] = PercentOf(included, base[k], line.m_dValue[c]);
        }
    }
    out.Round(true, 2);
}

namespace {
// A percentage line over each of the four amount sets.
Sets PercentOfSets(const CIncomeLine &line, const Sets &base)
{
    Sets v;
    for (size_t i = 0; i < v.v.size(); ++i)
        CEstimateCalc::ApplyPercentLine(line, v.v[i], base.v[i]);
    return v;
}

// The rules by which a calculation applies its income lines. The present
// calculation and the older one that comp_ignore_fixed_sum chooses differ
// line by line in these alone; what each does before the first line and
// after the last is its own.
struct LineRules
{
    // Percentage lines take the base their interm setting names (the
    // collected costs, or what a subtotal stored under its id); otherwise
    // always the last subtotal's.
    bool intermediateBases;
    // Fixed sums and discounts are shared out over the entries and count as
    // overheads; otherwise they are kept aside for the grand total, and a
    // subtotal over all subcontractors shows the fixed sums so far.
    bool shareFixedSums;
    // In calc mode 2 a line whose effect is inside the raised prices
    // already is skipped; otherwise every line is applied.
    bool skipInsidePrices;
    // Lines of special 3 (hidden corrections) are not shown.
    bool hideCorrections;
    // The caption shows the percentage only when the print settings ask.
    bool percentageOnRequest;
};

constexpr LineRules kSharedFixedSums{true, true, true, true, true};
constexpr LineRules kFixedSumsToGrandTotal{false, false, false, false, false};

// The income lines applied one at a time to the entries of a run, and the
// sums that the lines leave beside the entries.
class CLineStep
{
public:
    CLineStep(Run &run, const LineRules &rules, CalcMode calcMode, bool budgetMode, int mainKind,
              const SubcontractorSelection *printSelection)
        : m_run(run), m_rules(rules), m_calcMode(calcMode), m_budgetMode(budgetMode), m_mainKind(mainKind),
          m_printSelection(printSelection)
    {
    }

    // Applies the line to the entries; the amounts it shows, or false when
    // the rules skip it.
    bool Apply(const CIncomeLine &line, Sets &amounts)
    {
        const int type = line.m_nType;
        if (m_rules.skipInsidePrices && m_calcMode == CalcMode::InPrices && !m_run.useAlt &&
            (line.m_nSpecial == 0 || line.m_nSpecial == 3) && !IsFixedType(type))
            return false;
        const std::vector<CKindTotals *> selected = SelectedEntries(m_run.result, line, m_printSelection);
        if (type == iltPercentage || type == iltIncluded) {
            for (CKindTotals *e : selected) {
                const Sets v = PercentOfSets(line, Base(*e, line));
                if (type != iltIncluded)
                    AddTo(*e, kRunning, v);
                amounts.Add(v);
            }
            if (type != iltIncluded)
                overheads.Add(amounts);
        } else if (IsSubtotalType(type)) {
            for (CKindTotals *e : selected) {
                const Sets running = Get(*e, kRunning);
                amounts.Add(running);
                Put(*e, kBase, running);
                if (m_rules.intermediateBases && type == iltSubtotal)
                    Put(*e, kStored, running, line.m_nId);
            }
            if (!m_rules.shareFixedSums && type == iltSubtotal && line.m_nSubcontractorType == ilsAll)
                amounts.v[0].Add(fixedTotal.v[0]);
        } else if (IsTotalType(type)) {
            // The bases stand at the last subtotal.
            amounts =
                Totals(m_run.result, kBase, line.m_nSubcontractorType, static_cast<uint32_t>(line.m_nSubcontractorId));
        } else if (IsFixedType(type)) {
            if (m_rules.shareFixedSums) {
                ShareOut(line, m_run.moneyScale, selected, m_run.print.f2_add_current_to_done == 1, amounts);
                overheads.Add(amounts);
            } else {
                const CCostAmounts f = FixedAmounts(line, m_run.moneyScale);
                amounts.v[0] = f;
                amounts.v[3] = f;
                Sets &sum = type == iltFixedSum ? fixedTotal : discountTotal;
                sum.v[0].Add(f);
                sum.v[3].Add(f);
            }
        }
        return true;
    }

    bool Shown(const CIncomeLine &line) const
    {
        if (m_rules.hideCorrections && line.m_nSpecial == 3)
            return false;
        if (m_run.print.null_percentage != 1 && IsZeroPercentage(line))
            return false;
        // In calc mode 1 the overheads line stands for them all; in calc
        // mode 2 only what the raised prices do not hold shows.
        return m_run.useAlt || m_budgetMode || m_calcMode == CalcMode::Detailed ||
               (m_calcMode == CalcMode::InPrices && (line.m_nSpecial != 0 || IsFixedType(line.m_nType)));
    }

    bool PercentageInCaption() const { return !m_rules.percentageOnRequest || m_run.print.auto_percentage_value == 1; }

    // What the percentage lines (and shared fixed sums) added; the fixed
    // sums and discounts kept aside.
    Sets overheads, fixedTotal, discountTotal;

private:
    Sets Base(const CKindTotals &entry, const CIncomeLine &line) const
    {
        if (m_rules.intermediateBases && line.m_nInterm == 1)
            return Collected(entry, m_mainKind);
        if (m_rules.intermediateBases && line.m_nInterm == 2)
            return Get(entry, kStored, line.m_nIntermId);
        return Get(entry, kBase);
    }

    Run &m_run;
    const LineRules &m_rules;
    CalcMode m_calcMode;
    bool m_budgetMode;
    int m_mainKind;
    const SubcontractorSelection *m_printSelection;
};

// The total lines made by the income lines.
struct LinesMade
{
    int shown = 0;
    // The total line of the last income line, when that one shows.
    CTotalLine *ofLastLine = nullptr;
};

LinesMade ApplyLines(CLineStep &step, const std::vector<CIncomeLine> &lines,
                     std::vector<std::unique_ptr<CTotalLine>> &out)
{
    LinesMade made;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CIncomeLine &line = lines[i];
        Sets amounts;
        if (!step.Apply(line, amounts) || !step.Shown(line))
            continue;
        out.push_back(MakeIncomeLine(line, amounts, step.PercentageInCaption()));
        ++made.shown;
        if (i + 1 == lines.size())
            made.ofLastLine = out.back().get();
    }
    return made;
}
} // namespace

void CEstimateCalc::SetCurrencyRate(bool on, std::optional<double> rate)
{
    m_nCurrencyRateOn = on ? 1 : 0;
    if (!on)
        return;
    if (rate) {
        m_dCurrencyRate = *rate;
        return;
    }
    CPrintSettings print;
    const XmlDocPtr dom = m_pDoc ? m_pDoc->GetDom() : nullptr;
    print.Load(dom ? pugi::xml_node(*dom) : pugi::xml_node());
    m_dCurrencyRate = print.currency_rate;
}

const CTotalLine *CEstimateCalc::FindTotalLine(int kind) const
{
    for (const auto &line : m_totalLines)
        if (line->m_nKind == kind)
            return line.get();
    return nullptr;
}

bool CEstimateCalc::AddVatLine(CCostAmounts &a, CCostAmounts &b, CCostAmounts &c, CCostAmounts &d, int kind)
{
    const int vatOn = m_income.m_nVatOn;
    if (vatOn == vatNone) {
        a[ccFifth] = b[ccFifth] = c[ccFifth] = d[ccFifth] = 0;
        return false;
    }
    const double vat = m_income.m_dVat;
    const double loaded = m_income.m_dLoadedVat;
    a[ccFifth] = RoundMoney((VatBase(a, vatOn) + InTotalsCurrency(m_income.m_dDeltaBeforeVat)) * vat * 0.01, 2);
    b[ccFifth] = RoundMoney(VatBase(b, vatOn) * vat * 0.01, 2);
    c[ccFifth] = RoundMoney(VatBase(c, vatOn) * loaded * 0.01, 2);
    d[ccFifth] = RoundMoney(VatBase(d, vatOn) * loaded * 0.01, 2);

    m_totalLines.push_back(VatLine(vat, {{a, b, c, d}}, kind));
    return true;
}

bool CEstimateCalc::Calculate(int lineSet, bool budgetMode)
{
    if (m_bIgnoreFixedSums)
        return CalculateIgnoringFixedSums(lineSet, budgetMode);
    m_totalLines.clear();
    Run run;
    Prepare(*this, lineSet, budgetMode, run);
    CCalcResult &result = run.result;
    const std::vector<CIncomeLine> &lines = *run.lines;
    const CalcMode calcMode = GetCalcMode();
    const int mainKind = budgetMode                       ? akBudget
                         : run.useAlt                     ? akRaised2
                         : calcMode == CalcMode::InPrices ? akRaised
                                                          : akPlain;
    StartEntries(result, mainKind);

    // The sum of the works, unless the first line shows the same sum.
    bool worksLine = true;
    if (!run.useAlt && calcMode != CalcMode::Shortened && calcMode != CalcMode::InPrices && !lines.empty()) {
        const CIncomeLine &first = lines.front();
        const bool everyone = first.m_nSubcontractorType == ilsNone || first.m_nSubcontractorType == ilsAll;
        if (everyone && (first.m_nType == iltSubtotal || IsTotalType(first.m_nType)))
            worksLine = false;
    }
    if (worksLine)
        m_totalLines.push_back(MakeLine(kWorksCaption, CollectedTotals(result, mainKind), tlkWorks));

    CLineStep step(run, kSharedFixedSums, calcMode, budgetMode, mainKind, m_pPrintSelection);
    int counted = ApplyLines(step, lines, m_totalLines).shown;

    Sets total = Totals(result, kRunning);
    ToCents(total);
    if (!worksLine && !m_totalLines.empty())
        m_totalLines.front()->m_nKind = tlkWorks;
    if (!lines.empty() && calcMode == CalcMode::Shortened) {
        m_totalLines.push_back(MakeLine(kOverheadsCaption, step.overheads, tlkOverheads));
        ++counted;
    }
    if (counted > 0 && m_income.m_nVatOn != vatNone) {
        CTotalLine *last = m_totalLines.empty() ? nullptr : m_totalLines.back().get();
        const bool everyone =
            last && (last->m_nSubcontractorType == ilsNone || last->m_nSubcontractorType == ilsAll);
        if (everyone && (last->m_nKind == iltSubtotal || last->m_nKind == iltTotal || last->m_nKind == tlkBeforeVat)) {
            last->m_nKind = tlkBeforeVat;
            last->m_a[ccFifth] += InTotalsCurrency(m_income.m_dDeltaBeforeVat);
        } else {
            Sets beforeVat = total;
            beforeVat.v[0][ccFifth] += InTotalsCurrency(m_income.m_dDeltaBeforeVat);
            m_totalLines.push_back(MakeLine(kBeforeVatCaption, beforeVat, tlkBeforeVat));
        }
    }
    if (AddVatLine(total.v[0], total.v[1], total.v[2], total.v[3], tlkVat))
        ++counted;
    if (counted > 0) {
        total.v[0][ccFifth] +=
            InTotalsCurrency(m_income.m_dDeltaBeforeVat) + InTotalsCurrency(m_income.m_dDeltaGrandTotal);
        m_totalLines.push_back(MakeLine(kGrandTotalCaption, total, tlkGrandTotal));
    }
    return true;
}

bool CEstimateCalc::CalculateIgnoringFixedSums(int lineSet, bool budgetMode)
{
    m_totalLines.clear();
    Run run;
    Prepare(*this, lineSet, budgetMode, run);
    CCalcResult &result = run.result;
    const std::vector<CIncomeLine> &lines = *run.lines;
    const CalcMode calcMode = GetCalcMode();
    const int vatOn = m_income.m_nVatOn;
    Sets total;

    if (calcMode == CalcMode::InPrices && !run.useAlt && !budgetMode) {
        // The overheads are inside the raised prices: no line is applied.
        total = CollectedTotals(result, akRaised);
        m_totalLines.push_back(MakeLine(kWorksCaption, total, tlkWorks));
    } else {
        const int mainKind = budgetMode ? akBudget : run.useAlt ? akRaised2 : akPlain;
        StartEntries(result, mainKind);

        bool worksLine = true;
        if (!run.useAlt) {
            if (!lines.empty())
                worksLine = !(lines.front().m_nType == iltSubtotal || IsTotalType(lines.front().m_nType));
            else
                worksLine = vatOn != vatNone;
        }
        if (worksLine) {
            Sets works = budgetMode || run.useAlt ? CollectedTotals(result, mainKind) : Totals(result, kRunning);
            m_totalLines.push_back(MakeLine(kWorksCaption, works, tlkWorks));
        }

        CLineStep step(run, kFixedSumsToGrandTotal, calcMode, budgetMode, mainKind, m_pPrintSelection);
        const LinesMade made = ApplyLines(step, lines, m_totalLines);

        total = Totals(result, kRunning);
        for (const Sets *extra : {&step.fixedTotal, &step.discountTotal}) {
            total.v[0].Add(extra->v[0]);
            total.v[3].Add(extra->v[3]);
        }
        ToCents(total);
        if (!worksLine && !m_totalLines.empty())
            m_totalLines.front()->m_nKind = tlkWorks;
        if (calcMode == CalcMode::Shortened) {
            m_totalLines.push_back(MakeLine(kWorksCaption, CollectedTotals(result, akPlain), tlkWorks));
            m_totalLines.push_back(MakeLine(kOverheadsCaption, step.overheads, tlkOverheads));
            Sets beforeVat = total;
            beforeVat.v[0][ccFifth] += InTotalsCurrency(m_income.m_dDeltaBeforeVat);
            m_totalLines.push_back(MakeLine(kBeforeVatCaption, beforeVat, tlkBeforeVat));
        } else if ((run.useAlt || calcMode == CalcMode::Detailed) && !lines.empty() && vatOn != vatNone) {
            const int lastType = lines.back().m_nType;
            if (made.ofLastLine && (IsSubtotalType(lastType) || lastType == iltTotal))
                made.ofLastLine->m_nKind = tlkBeforeVat;
            else
                m_totalLines.push_back(MakeLine(kBeforeVatCaption, total, tlkBeforeVat));
        }
    }

    // VAT at the one rate, without the corrections.
    const double vat = m_income.m_dVat;
    for (CCostAmounts &a : total.v)
        a[ccFifth] = vatOn == vatNone ? 0.0 : RoundMoney(VatBase(a, vatOn) * vat * 0.01, 2);
    if (vatOn != vatNone)
        m_totalLines.push_back(VatLine(vat, total, tlkVat));
    if (!(calcMode == CalcMode::InPrices && vatOn == vatNone))
        m_totalLines.push_back(MakeLine(kGrandTotalCaption, total, tlkGrandTotal));
    return true;
}
