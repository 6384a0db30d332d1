/*
 * Computes and caches the money of the estimate tree. GetItemTotals fills a work's blocks from its
 * subitems through CalcSubitem, and a category's from its children or its own priced subitems. It
 * works in plain mode (plain and two raised price levels) or budget mode, and keeps the results on
 * the item records until an Invalidate or Free call drops them. CollectSubcontractorTotals groups
 * those totals by subcontractor in whole cents. It either merges per-category collections cached
 * under a stamp or, with a date filter or an excluded start, walks the tree row by row.
 */
#include "document/EstimateCalc.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "document/CalcResult.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <QDate>
#include <atomic>
#include <cmath>

namespace {
// Sums of amounts that are whole multiples of 10^-n are that again; this
// drops the binary noise that adding them leaves.
void Snap(CCostAmounts &amounts, int decimals)
{
    // The table spares a pow call for 0 to 8 decimals. Example: 0.1 + 0.2 gives
    // 0.30000000000000004; times 100 that rounds to 30, which divides back to 0.3. Adding 0.0
    // turns a -0.0 result into +0.0.
    static constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scale = decimals >= 0 && decimals <= 8 ? kScales[decimals] : std::pow(10.0, decimals);
    for (double &a : amounts.m_amounts)
        a = std::round(a * scale) / scale + 0.0;
}

// Only works and categories carry totals records; every other row kind, and whatever lies below
// it, is skipped by the sums and collections.
bool IsTotalsKind(int kind)
{
    return kind == tikWork || kind == tikCategory;
}

// Every calculator's stamps come from one counter: two calculators on one
// document never take each other's collections.
std::atomic<uint64_t> g_collectStamps{0};

// Pre-incremented, so the first stamp handed out is 1.
uint64_t NewCollectStamp()
{
    return ++g_collectStamps;
}

// Budget-scaled values made by any calculator: the records that keep them
// are the document's, shared by all its calculators.
std::atomic<uint64_t> g_budgetValuesMade{0};

// Totals are whole cents: summed as such, any order of summing gives the
// same figures.
int64_t Cents(double amount)
{
    // Example: 1.25 becomes 125. Cents are summed as integers, so the result does not depend on
    // the order of summing.
    return std::llround(amount * 100);
}

// Compares texts as well as key, so two subcontractors whose CRCs collide still get entries of
// their own; a missing entry is appended with the key copied as it stands.
CCollectedEntry &EntryOf(std::vector<CCollectedEntry> &entries, const CResourceKey &key)
{
    for (CCollectedEntry &e : entries)
        if (e.key.SameAs(key))
            return e;
    entries.emplace_back().key.SetFrom(key);
    return entries.back();
}

void AddCents(CCollectedEntry &e, int block, const CCostAmounts &amounts)
{
    for (int c = 0; c < kCostComponents; ++c)
        e.cents[block][c] += Cents(amounts[c]);
}

// A work's or a category's own totals; an excluded row still makes its
// (zero) entry.
void AddRowTotals(std::vector<CCollectedEntry> &entries, const CItemInfo *r, bool excluded)
{
    CCollectedEntry &e = EntryOf(entries, r->m_subcontractorKey);
    if (excluded)
        return;
    AddCents(e, 0, r->m_pCalc->plainTotal);
    AddCents(e, 1, r->m_pCalc->raisedTotal);
    AddCents(e, 2, r->m_pCalc->raised2Total);
    if (r->m_pBudget)
        AddCents(e, 3, r->m_pBudget->budgetTotal);
}

// A collection below a row; an excluded row passes its subcontractors on
// with nothing in them.
void Merge(std::vector<CCollectedEntry> &into, const std::vector<CCollectedEntry> &from, bool excluded)
{
    for (const CCollectedEntry &f : from) {
        CCollectedEntry &e = EntryOf(into, f.key);
        if (excluded)
            continue;
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < kCostComponents; ++c)
                e.cents[b][c] += f.cents[b][c];
    }
}

// Clears only the fields of the given mode; the other mode's fields keep what the caller put
// there.
void Zero(CSubitemAmounts &out, int mode)
{
    if (mode == CEstimateCalc::kPlainMode)
        out.plainUnit = out.plainTotal = out.raisedUnit = out.raisedTotal = out.raised2Unit = out.raised2Total = 0;
    else
        out.budgetUnit = out.budgetTotal = 0;
}
} // namespace

// A profile value of exactly 1 turns m_bIgnoreFixedSums on; any other value leaves it off.
CEstimateCalc::CEstimateCalc() : m_nCollectStamp(NewCollectStamp())
{
    m_bIgnoreFixedSums = GetProfileInt(kLocalSettings, QStringLiteral("comp_ignore_fixed_sum"), 0) == 1;
}

// The calculator counts as attached only with both a document and a tree.
CEstimateCalc::CEstimateCalc(CVelmDoc *doc, IEstimateTree *tree) : CEstimateCalc()
{
    m_pDoc = doc;
    m_pTree = tree;
    m_bAttached = doc && tree;
}

CEstimateCalc::~CEstimateCalc() = default;

// A fresh stamp makes every collection cached for an earlier document or tree stale. The income
// lines are reloaded from the document in detailed mode with fixed-sum mode 1.
bool CEstimateCalc::Attach(CVelmDoc *doc, IEstimateTree *tree)
{
    m_pDoc = doc;
    m_pTree = tree;
    m_nCollectStamp = NewCollectStamp();
    Reset(nullptr, CalcMode::Detailed, 1);
    m_bAttached = doc && tree;
    return m_bAttached;
}

// True when the reload left the income lines, budget map, on-date setting, calculation mode and
// fixed-sum mode unchanged; VAT, the deltas and the alternative lines are not compared.
bool CEstimateCalc::ReloadKeepsTotals(CalcMode calcMode, int fixedSumMode)
{
    const CIncomeLines before = m_income;
    const int fixedSumsBefore = m_nFixedSumMode;
    Reset(nullptr, calcMode, fixedSumMode);
    return m_income.m_lines == before.m_lines && m_income.m_mapBudget == before.m_mapBudget &&
           m_income.m_bIsOnDate == before.m_bIsOnDate && m_income.m_onDate == before.m_onDate &&
           m_income.m_nCalcMode == before.m_nCalcMode && m_nFixedSumMode == fixedSumsBefore;
}

// Without a source and without a DOM the income lines stay as they were; the calculation and
// fixed-sum modes are set in every case.
void CEstimateCalc::Reset(const CIncomeLines *source, CalcMode calcMode, int fixedSumMode)
{
    if (source) {
        // The subcontractors' own marks and budgets stay as they are.
        m_income.m_dVat = source->m_dVat;
        m_income.m_dLoadedVat = source->m_dLoadedVat;
        m_income.m_nVatOn = source->m_nVatOn;
        m_income.m_nCalcMode = source->m_nCalcMode;
        m_income.m_lines = source->m_lines;
        m_income.m_linesAlt = source->m_linesAlt;
        m_income.m_dDeltaBeforeVat = source->m_dDeltaBeforeVat;
        m_income.m_dDeltaGrandTotal = source->m_dDeltaGrandTotal;
        m_income.m_bIsOnDate = source->m_bIsOnDate;
        m_income.m_onDate = source->m_onDate;
    } else if (m_pDoc && m_pDoc->GetDom()) {
        m_income.Load(*m_pDoc->GetDom(), false);
    }
    SetCalcMode(calcMode);
    SetFixedSumMode(fixedSumMode);
}

int CEstimateCalc::UnitDecimals() const
{
    return SumDecimals(m_nPrecisionMode);
}

void CEstimateCalc::SetDateFilter(int whichDate, uint32_t from, uint32_t to)
{
    m_bDateFilter = true;
    m_nFilterWhich = whichDate;
    m_nFilterFrom = from;
    m_nFilterTo = to;
}

// Null when unattached, for no item or the root, and for a subitem record; the static_cast relies
// on m_bSubitem telling the two record kinds apart.
CItemInfo *CEstimateCalc::ItemRecord(TreeItem item) const
{
    if (!m_bAttached || item == kNoTreeItem || item == TVI_ROOT)
        return nullptr;
    CNodeInfo *record = m_pDoc->FindCachedNode(m_pTree->GetItemData(item));
    return record && !record->m_bSubitem ? static_cast<CItemInfo *>(record) : nullptr;
}

CItemInfo *CEstimateCalc::TotalsRecord(TreeItem item) const
{
    CItemInfo *record = ItemRecord(item);
    return record && IsTotalsKind(m_pTree->GetItemKind(item)) ? record : nullptr;
}

int CEstimateCalc::ComponentOf(const CSubitemInfo *subitem)
{
    // A record without a kind has kind 0, one of the other kinds.
    return CostComponentOfKind(subitem->m_nType);
}

// The special value is read once and kept until FreeSubitemCache clears its valid bit, which it
// does in either mode.
int CEstimateCalc::Special(CSubitemInfo *subitem)
{
    if (!subitem->HasCalcValue(CSubitemInfo::cvSpecial))
        subitem->SetCalcValue(CSubitemInfo::cvSpecial, subitem->GetSpecial());
    return subitem->m_nCalcSpecial;
}

// The currency rate is applied when it is on, then the price is rounded to the unit decimals:
// 12.3456 at a rate of 2 with 2 decimals gives 24.69. The result is cached on the subitem.
double CEstimateCalc::UnitPrice(CSubitemInfo *subitem)
{
    if (!subitem->HasCalcValue(CSubitemInfo::cvUnit)) {
        const double price = m_nCurrencyRateOn ? subitem->m_dPrice * m_dCurrencyRate : subitem->m_dPrice;
        subitem->SetCalcValue(CSubitemInfo::cvUnit, RoundMoney(price, UnitDecimals()));
    }
    return subitem->m_calcValue[CSubitemInfo::cvUnit];
}

void CEstimateCalc::CalcSubitem(CSubitemInfo *subitem, int mode, CSubitemAmounts &out, const CKindTotalsArray *entries)
{
    if (!subitem || !subitem->m_pOwner)
        return;
    const CItemInfo *parent = subitem->m_pOwner;
    const int decimals = UnitDecimals();
    const double unit = UnitPrice(subitem);
    if (mode == kPlainMode) {
        // Both raised prices are computed together and set to the same value, so the two raised
        // levels always match here.
        if (!subitem->HasCalcValue(CSubitemInfo::cvRaised) || !subitem->HasCalcValue(CSubitemInfo::cvRaised2)) {
            const double raised = RoundMoney(ApplyIncomeLinesToPrice(subitem->m_nType, unit, m_income), decimals);
            subitem->SetCalcValue(CSubitemInfo::cvRaised, raised);
            subitem->SetCalcValue(CSubitemInfo::cvRaised2, raised);
        }
    } else if (!subitem->HasCalcValue(CSubitemInfo::cvBudget)) {
        // Scaled so that the subcontractor's budget-scaled cost adds up to
        // its budget.
        double factor = 1.0;
        double budget = 0;
        if (entries && m_income.GetSubcontractorBudget(parent->m_subcontractorKey.GetKey(), budget)) {
            budget = InTotalsCurrency(budget);
            for (const auto &entry : *entries) {
                if (entry && entry->m_key.SameAs(parent->m_subcontractorKey)) {
                    const double sum = entry->Block(akPlain).Total();
                    // A budget of 900 against a plain total of 1000 gives a factor of 0.9, so a
                    // unit price of 50 becomes 45. A zero plain total gives a factor of 0, and no
                    // budget, no entries or no matching entry leave it at 1.
                    factor = sum == 0 ? 0.0 : budget / sum;
                    break;
                }
            }
        }
        subitem->SetCalcValue(CSubitemInfo::cvBudget, RoundMoney(unit * factor, decimals));
        // Counted so that TakeAddedRows can tell whether any budget values were made since the
        // last full budget invalidation.
        g_budgetValuesMade.fetch_add(1, std::memory_order_relaxed);
    }

    const int special = Special(subitem);
    // Special 1 leaves the subitem out: its amounts for this mode are zero.
    if (special == 1) {
        Zero(out, mode);
        return;
    }
    const double amount = parent->m_dQuantity;
    const double count = subitem->m_dQuantity;
    // A fixed sum is not multiplied by the item amount; what its price per
    // unit of amount shows depends on the fixed-sum mode.
    const double multiplier = special == 2 ? 1.0 : amount;
    // Example: price 12.5, count 3, item amount 4 and 2 decimals give u = 37.5, unit 37.5 and
    // total 150. As a fixed sum the total is 37.5; the unit is then 0 in fixed-sum mode 1, and
    // 9.375 rounded to 2 decimals in mode 2.
    const auto perUnit = [&](double price, double &unitOut, double &totalOut) {
        const double u = RoundMoney(price * count, decimals);
        totalOut = RoundMoney(u * multiplier, 2);
        if (special == 2 && m_nFixedSumMode == 1)
            unitOut = 0;
        else if (special == 2 && m_nFixedSumMode == 2)
            unitOut = amount != 0 ? RoundMoney(u / amount, decimals) : 0.0;
        else
            unitOut = u;
    };
    if (mode == kPlainMode) {
        // The raised prices often equal the plain one (no lines cover the
        // kind) and always each other: equal prices give equal amounts.
        const double raised = subitem->m_calcValue[CSubitemInfo::cvRaised];
        const double raised2 = subitem->m_calcValue[CSubitemInfo::cvRaised2];
        perUnit(unit, out.plainUnit, out.plainTotal);
        // Exact equality suffices, because both prices were rounded to the same decimals before
        // they were cached.
        if (raised == unit) {
            out.raisedUnit = out.plainUnit;
            out.raisedTotal = out.plainTotal;
        } else {
            perUnit(raised, out.raisedUnit, out.raisedTotal);
        }
        if (raised2 == raised) {
            out.raised2Unit = out.raisedUnit;
            out.raised2Total = out.raisedTotal;
        } else {
            perUnit(raised2, out.raised2Unit, out.raised2Total);
        }
    } else {
        perUnit(subitem->m_calcValue[CSubitemInfo::cvBudget], out.budgetUnit, out.budgetTotal);
    }
}

// False for no item or no linked subitems; a single subitem with a price makes the category be
// valued by its own records.
bool CEstimateCalc::HasPricedSubitem(const CItemInfo *item) const
{
    if (!item)
        return false;
    for (const CSubitemInfo *subitem : item->m_linked)
        if (!subitem->m_bPriceMissing)
            return true;
    return false;
}

namespace {
bool HasTotals(const CItemInfo *record, int mode)
{
    return mode == CEstimateCalc::kPlainMode ? bool(record->m_pCalc) : bool(record->m_pBudget);
}

// Fresh blocks start at zero, which ComputeWork and FinishCategory rely on as they add into them
// or overwrite them.
void MakeTotals(CItemInfo *record, int mode)
{
    if (mode == CEstimateCalc::kPlainMode)
        record->m_pCalc = std::make_unique<CItemCalcBlocks>();
    else {
        record->m_pBudget = std::make_unique<CItemBudgetBlocks>();
        g_budgetValuesMade.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

// A category whose children are being computed.
struct CEstimateCalc::OpenCategory
{
    CItemInfo *record;
    TreeItem next; // the next child to take
    // A category with priced records of its own is valued by them alone.
    bool priced;
    // The children's totals: plain, raised, second raised (or budget).
    CCostAmounts children[3];

    // Does nothing for a priced category, whose own records replace the children's sum. Requires
    // the child's blocks of the mode to be complete.
    void Add(const CItemInfo *child, int mode)
    {
        if (priced)
            return;
        if (mode == kPlainMode) {
            children[0].Add(child->m_pCalc->plainTotal);
            children[1].Add(child->m_pCalc->raisedTotal);
            children[2].Add(child->m_pCalc->raised2Total);
        } else {
            children[0].Add(child->m_pBudget->budgetTotal);
        }
    }
};

CItemInfo *CEstimateCalc::GetItemTotals(TreeItem item, int mode, const CKindTotalsArray *entries)
{
    CItemInfo *record = TotalsRecord(item);
    if (!record)
        return nullptr;
    if (HasTotals(record, mode))
        return record;
    CWaitCursor wait(m_nBusy);
    // The blocks are made before anything is computed, so a record already holding blocks is never
    // computed again until it is invalidated.
    MakeTotals(record, mode);
    // The collections hold budget totals where they were made.
    if (mode != kPlainMode)
        m_bBudgetMade = true;
    if (m_pTree->GetItemKind(item) == tikWork) {
        ComputeWork(record, mode, entries);
        return record;
    }
    // A category's totals are its children's, and theirs their children's:
    // the categories whose children are still being computed wait on a
    // stack of our own, so that nesting depth never meets the call stack.
    // Each category's children are still computed when its own records
    // value it, so that their rows show their totals.
    std::vector<OpenCategory> open;
    // Children that already have totals are only added to their category; children that are not
    // works or categories are skipped along with their subtrees.
    open.push_back({record, m_pTree->GetChildItem(item), HasPricedSubitem(record), {}});
    while (!open.empty()) {
        OpenCategory &category = open.back();
        if (category.next == kNoTreeItem) {
            // The category is finished before its parent adds it, so the parent reads the final
            // totals.
            FinishCategory(category, mode);
            const CItemInfo *done = category.record;
            open.pop_back();
            if (!open.empty())
                open.back().Add(done, mode);
            continue;
        }
        const TreeItem child = category.next;
        category.next = m_pTree->GetNextSiblingItem(child);
        CItemInfo *r = TotalsRecord(child);
        if (!r)
            continue;
        if (!HasTotals(r, mode)) {
            MakeTotals(r, mode);
            if (m_pTree->GetItemKind(child) != tikWork) {
                // A child category is put on the stack with its blocks already made; it is added
                // to this category only when it is popped.
                open.push_back({r, m_pTree->GetChildItem(child), HasPricedSubitem(r), {}});
                continue;
            }
            ComputeWork(r, mode, entries);
        }
        category.Add(r, mode);
    }
    return record;
}

void CEstimateCalc::ComputeWork(CItemInfo *record, int mode, const CKindTotalsArray *entries)
{
    const int decimals = UnitDecimals();
    // Sums each subitem's amounts into its cost component. Totals are then snapped to cents and
    // units to the unit decimals, which removes the binary noise of the additions.
    for (CSubitemInfo *subitem : record->m_linked) {
        const int c = ComponentOf(subitem);
        if (c < 0)
            continue;
        CSubitemAmounts a;
        CalcSubitem(subitem, mode, a, entries);
        if (mode == kPlainMode) {
            CItemCalcBlocks &b = *record->m_pCalc;
            b.plainUnit[c] += a.plainUnit;
            b.raisedUnit[c] += a.raisedUnit;
            b.raised2Unit[c] += a.raised2Unit;
            b.plainTotal[c] += a.plainTotal;
            b.raisedTotal[c] += a.raisedTotal;
            b.raised2Total[c] += a.raised2Total;
        } else {
            record->m_pBudget->budgetUnit[c] += a.budgetUnit;
            record->m_pBudget->budgetTotal[c] += a.budgetTotal;
        }
    }
    if (mode == kPlainMode) {
        CItemCalcBlocks &b = *record->m_pCalc;
        for (CCostAmounts *total : {&b.plainTotal, &b.raisedTotal, &b.raised2Total})
            Snap(*total, 2);
        for (CCostAmounts *unit : {&b.plainUnit, &b.raisedUnit, &b.raised2Unit})
            Snap(*unit, decimals);
    } else {
        Snap(record->m_pBudget->budgetTotal, 2);
        Snap(record->m_pBudget->budgetUnit, decimals);
    }
}

void CEstimateCalc::FinishCategory(OpenCategory &category, int mode)
{
    CItemInfo *record = category.record;
    // Priced records add their prices, not multiplied by their counts.
    CCostAmounts own;
    // Each priced subitem not excluded by special 1 adds its converted price, rounded to cents,
    // once; neither its count nor the category's amount multiplies it.
    if (category.priced) {
        for (CSubitemInfo *subitem : record->m_linked) {
            const int c = ComponentOf(subitem);
            if (c < 0 || Special(subitem) == 1)
                continue;
            const double price = m_nCurrencyRateOn ? subitem->m_dPrice * m_dCurrencyRate : subitem->m_dPrice;
            own[c] += RoundMoney(price, 2);
        }
    }
    const double amount = record->m_dQuantity;
    const auto finish = [&](CCostAmounts &total, CCostAmounts &unit, const CCostAmounts &sum) {
        total = category.priced ? own : sum;
        Snap(total, 2);
        unit.Clear();
        // The unit is the total divided by the category's amount, unsnapped: a total of 300 at
        // amount 4 gives 75. An amount of 0 leaves the unit at zero.
        if (amount != 0) {
            unit = total;
            unit.Divide(amount);
        }
    };
    if (mode == kPlainMode) {
        CItemCalcBlocks &b = *record->m_pCalc;
        finish(b.plainTotal, b.plainUnit, category.children[0]);
        finish(b.raisedTotal, b.raisedUnit, category.children[1]);
        finish(b.raised2Total, b.raised2Unit, category.children[2]);
    } else {
        finish(record->m_pBudget->budgetTotal, record->m_pBudget->budgetUnit, category.children[0]);
    }
}

void CEstimateCalc::FreeItemCache(CItemInfo *item, int mode)
{
    if (!item)
        return;
    FreeRecordCache(item, mode);
    // The collections above hold its totals.
    if (m_pDoc)
        m_pDoc->DropCollectedTotals(item->m_node);
}

// The collection is dropped in either mode, while only the given mode's blocks and subitem values
// are freed.
void CEstimateCalc::FreeRecordCache(CItemInfo *item, int mode)
{
    item->m_pCollected.reset();
    if (mode == kPlainMode)
        item->m_pCalc.reset();
    else
        item->m_pBudget.reset();
    for (CSubitemInfo *subitem : item->m_linked)
        FreeSubitemCache(subitem, mode);
}

void CEstimateCalc::FreeSubitemCache(CSubitemInfo *subitem, int mode)
{
    if (!subitem)
        return;
    // Whoever changes a special value invalidates in one mode or the other.
    if (mode == kPlainMode)
        subitem->m_nCalcValid &= ~((1u << CSubitemInfo::cvUnit) | (1u << CSubitemInfo::cvRaised) |
                                   (1u << CSubitemInfo::cvRaised2) | (1u << CSubitemInfo::cvSpecial));
    else
        subitem->m_nCalcValid &= ~((1u << CSubitemInfo::cvBudget) | (1u << CSubitemInfo::cvSpecial));
}

void CEstimateCalc::InvalidateOne(TreeItem item, int mode)
{
    if (CItemInfo *record = TotalsRecord(item))
        FreeRecordCache(record, mode);
}

// The item itself is included. Only collections are dropped; the rows' own blocks stay.
void CEstimateCalc::DropCollectedUp(TreeItem item)
{
    for (TreeItem t = item; t != kNoTreeItem && t != TVI_ROOT; t = m_pTree->GetParentItem(t))
        if (CItemInfo *record = ItemRecord(t))
            record->m_pCollected.reset();
}

void CEstimateCalc::InvalidateDown(TreeItem item, int mode)
{
    // Rows without totals of their own are passed through, so that
    // nothing below them keeps stale totals.
    WalkTreeBelow(*m_pTree, item, [&](TreeItem t) {
        InvalidateOne(t, mode);
        return TreeWalk::Descend;
    });
}

// Rows that are not works or categories are ignored. The loop over ancestors may reach the root,
// which has no record and is passed over by InvalidateOne.
void CEstimateCalc::InvalidateItem(TreeItem item, bool ancestors, bool descendants, int mode)
{
    CItemInfo *record = TotalsRecord(item);
    if (!record)
        return;
    FreeRecordCache(record, mode);
    // The collections above hold the item's totals, whether or not their
    // own totals are dropped.
    DropCollectedUp(item);
    if (ancestors) {
        for (TreeItem parent = m_pTree->GetParentItem(item); parent != kNoTreeItem;
             parent = m_pTree->GetParentItem(parent))
            InvalidateOne(parent, mode);
    }
    if (descendants)
        InvalidateDown(item, mode);
}

// In budget mode the count of budget values made so far is recorded; TakeAddedRows compares it to
// decide whether budget values made since then must go.
void CEstimateCalc::InvalidateAll(int mode)
{
    if (!m_bAttached)
        return;
    CWaitCursor wait(m_nBusy);
    if (mode != kPlainMode)
        m_nBudgetValuesSeen = g_budgetValuesMade.load(std::memory_order_relaxed);
    InvalidateDown(TVI_ROOT, mode);
}

void CEstimateCalc::TakeAddedRows(TreeItem parent, const std::vector<TreeItem> &rows)
{
    if (!m_bAttached)
        return;
    CWaitCursor wait(m_nBusy);
    // Every ancestor's totals include the new rows, so both modes are dropped up the chain.
    for (TreeItem t = parent; t != kNoTreeItem && t != TVI_ROOT; t = m_pTree->GetParentItem(t)) {
        InvalidateOne(t, kPlainMode);
        InvalidateOne(t, kBudgetMode);
    }
    DropCollectedUp(parent);
    // A subcontractor's budget factor divides by all of its plain totals.
    if (g_budgetValuesMade.load(std::memory_order_relaxed) != m_nBudgetValuesSeen)
        InvalidateAll(kBudgetMode);
    for (TreeItem row : rows)
        UpdateSubcontractors(row);
}

CSubcontractorTotals *CEstimateCalc::FindSubcontractorTotals(const CSubcontractorTotalsArray &array,
                                                             const CResourceKey &key)
{
    for (const auto &record : array)
        if (record && record->m_key.SameAs(key))
            return record.get();
    return nullptr;
}

// The cached path renews the stamp when the day changes or budget totals were made since the last
// collection. That day is the income lines' on-date when set, or today, because format exclusions
// depend on the date. Renewing the stamp makes every cached collection stale.
void CEstimateCalc::CollectSubcontractorTotals(TreeItem item, CSubcontractorTotalsArray *array, bool excluded,
                                               bool inRange)
{
    if (!m_bAttached || item == kNoTreeItem || !array)
        return;
    std::vector<CCollectedEntry> entries;
    if (!m_bDateFilter && !excluded) {
        const int day = DayNumber(m_income.m_bIsOnDate ? m_income.m_onDate : QDate::currentDate());
        if (day != m_nCollectDay || m_bBudgetMade) {
            m_nCollectStamp = NewCollectStamp();
            m_nCollectDay = day;
            m_bBudgetMade = false;
        }
        CollectCached(item, entries);
    } else {
        // Each row passes its exclusion and date range on to its children.
        struct Passed
        {
            bool excluded;
            bool inRange;
        };
        const auto visit = [&](TreeItem t, Passed &passed) {
            return CollectOne(t, entries, passed.excluded, passed.inRange) ? TreeWalk::Descend : TreeWalk::Skip;
        };
        if (item == TVI_ROOT) {
            WalkTreeBelow(*m_pTree, TVI_ROOT, Passed{excluded, inRange}, visit);
        } else {
            Passed passed{excluded, inRange};
            if (CollectOne(item, entries, passed.excluded, passed.inRange))
                WalkTreeBelow(*m_pTree, item, passed, visit);
        }
    }
    // Amounts are added to whatever a matching record already holds; new records are marked own by
    // the income lines.
    for (const CCollectedEntry &e : entries) {
        CSubcontractorTotals *record = FindSubcontractorTotals(*array, e.key);
        if (!record) {
            auto made = std::make_unique<CSubcontractorTotals>();
            made->m_key.SetFrom(e.key);
            made->m_nOwn = m_income.IsOwnSubcontractor(e.key.GetKey()) ? 1 : 0;
            record = made.get();
            array->push_back(std::move(made));
        }
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < kCostComponents; ++c)
                record->m_blocks[b][c] += double(e.cents[b][c]) / 100;
    }
}

// Rows without an item_fmt attribute are never excluded; others are excluded when any bit of the
// mask 0xF0 is set in their flags for the income lines' date.
bool CEstimateCalc::ExcludedByFormat(const CItemInfo *record) const
{
    return record->m_node.attribute("item_fmt") &&
           (GetItemFormatFlags(record->m_node, m_income.m_bIsOnDate, m_income.m_onDate) & 0xF0);
}

bool CEstimateCalc::IsCollectedCurrent(const CItemInfo *record) const
{
    return record->m_pCollected && record->m_pCollected->stamp == m_nCollectStamp;
}

// Unpriced categories contribute their cached collection; works and priced categories contribute
// their own totals. For the root, each top-level row is taken in turn.
void CEstimateCalc::CollectCached(TreeItem item, std::vector<CCollectedEntry> &entries)
{
    const auto row = [&](TreeItem t) {
        const int kind = m_pTree->GetItemKind(t);
        if (!IsTotalsKind(kind))
            return;
        CItemInfo *r = GetItemTotals(t, kPlainMode, nullptr);
        if (!r)
            return;
        if (kind == tikCategory && !HasPricedSubitem(r))
            Merge(entries, CollectedBelow(t, r).entries, false);
        else
            AddRowTotals(entries, r, ExcludedByFormat(r));
    };
    if (item != TVI_ROOT) {
        row(item);
        return;
    }
    for (TreeItem t = m_pTree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = m_pTree->GetNextSiblingItem(t))
        row(t);
}

// A current collection is returned as is. The reference stays valid until the record's collection
// is dropped.
const CCollectedTotals &CEstimateCalc::CollectedBelow(TreeItem category, CItemInfo *record)
{
    if (IsCollectedCurrent(record))
        return *record->m_pCollected;
    // The categories whose children are being collected wait on a stack of
    // our own, as in GetItemTotals.
    struct Open
    {
        CItemInfo *record;
        TreeItem next;
        bool excluded;
        std::unique_ptr<CCollectedTotals> made;
    };
    std::vector<Open> open;
    // Each collection starts with only its own category's exclusion, not its ancestors', so it
    // holds the subtree's amounts whatever lies above and can be cached; Merge zeros it where an
    // excluded parent takes it in.
    const auto start = [&](TreeItem t, CItemInfo *r) {
        auto made = std::make_unique<CCollectedTotals>();
        made->stamp = m_nCollectStamp;
        open.push_back({r, m_pTree->GetChildItem(t), ExcludedByFormat(r), std::move(made)});
    };
    start(category, record);
    for (;;) {
        Open &o = open.back();
        if (o.next == kNoTreeItem) {
            CItemInfo *done = o.record;
            done->m_pCollected = std::move(o.made);
            open.pop_back();
            if (open.empty())
                return *done->m_pCollected;
            Merge(open.back().made->entries, done->m_pCollected->entries, open.back().excluded);
            continue;
        }
        const TreeItem child = o.next;
        o.next = m_pTree->GetNextSiblingItem(child);
        const int kind = m_pTree->GetItemKind(child);
        if (!IsTotalsKind(kind))
            continue;
        CItemInfo *r = GetItemTotals(child, kPlainMode, nullptr);
        if (!r)
            continue;
        if (kind == tikCategory && !HasPricedSubitem(r)) {
            if (IsCollectedCurrent(r))
                Merge(o.made->entries, r->m_pCollected->entries, o.excluded);
            else
                start(child, r);
            continue;
        }
        // A work or a priced category counts as excluded when its category is excluded or when its
        // own format excludes it.
        AddRowTotals(o.made->entries, r, o.excluded || ExcludedByFormat(r));
    }
}

// Returns true when the walk should descend: only unpriced categories, which add nothing
// themselves. excluded and inRange are updated in place for the children.
bool CEstimateCalc::CollectOne(TreeItem item, std::vector<CCollectedEntry> &entries, bool &excluded, bool &inRange)
{
    const int kind = m_pTree->GetItemKind(item);
    if (!IsTotalsKind(kind))
        return false;
    CItemInfo *r = GetItemTotals(item, kPlainMode, nullptr);
    if (!r)
        return false;

    const pugi::xml_node node = r->m_node;
    if (m_bDateFilter) {
        // Items without a date of the chosen kind follow their category.
        excluded = !inRange;
        const bool start = m_nFilterWhich != 0;
        const int format = LeadingInt(node.attribute("item_fmt").value());
        const pugi::xml_attribute isDate =
            node.attribute(start ? "item_fmt_tim_on_is_date" : "item_fmt_tim_off_is_date");
        const pugi::xml_attribute date = node.attribute(start ? "item_fmt_tim_on_date" : "item_fmt_tim_off_date");
        if ((format & (start ? iffNotOnYet : iffSwitchedOff)) && LeadingInt(isDate.value()) == 1 && date) {
            const auto day = static_cast<uint32_t>(LeadingInt(date.value()));
            inRange = m_nFilterFrom <= day && day <= m_nFilterTo;
            excluded = !inRange;
        }
    } else if (!excluded && ExcludedByFormat(r)) {
        excluded = true;
    }

    // A category valued by its children passes them on.
    if (kind == tikCategory && !HasPricedSubitem(r))
        return true;
    AddRowTotals(entries, r, excluded);
    return false;
}
