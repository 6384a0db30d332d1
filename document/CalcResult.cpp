/*
 * Collects cost totals from an estimate calculation into CKindTotals entries and answers sums over
 * them. CKindTotals stores amounts in three places chosen by amount kind: a block array, running
 * amounts, and four keyed maps. CCalcResult is first attached to a calculation; CollectRootItems
 * then builds one entry from the tree's top-level items, or CollectSubcontractorTotals one entry
 * per subcontractor record. GetTotals afterwards reads one entry by key, or sums the entries that
 * a selection code and the optional key filter let through.
 */
#include "document/CalcResult.h"

#include "core/DocumentKind.h"
#include "document/NodeInfo.h"

namespace {
// Index of a collected block by its amount kind.
int BlockIndex(int kind)
{
    // Any kind not listed here maps to block 0.
    switch (kind) {
    case akRaised:
        return 1;
    case akRaised2:
        return 2;
    case akBudget:
        return 3;
    case akFurther6:
        return 4;
    case akFurther7:
        return 5;
    case akFurther8:
        return 6;
    default:
        return 0;
    }
}

bool IsWorkingKind(int kind)
{
    // Kinds kept outside the blocks: base, running, and the range from akBaseB to akStoredD, which
    // assumes those enum values are contiguous.
    return kind == akBase || kind == akRunning || (kind >= akBaseB && kind <= akStoredD);
}
} // namespace

CCostAmounts &CKindTotals::Block(int kind)
{
    return m_blocks[BlockIndex(kind)];
}

const CCostAmounts &CKindTotals::Block(int kind) const
{
    return m_blocks[BlockIndex(kind)];
}

// Base kinds use key 0 of maps 0 to 3 (akBase is map 0, akBaseB map 1, and so on), while stored
// kinds A to D use the same four maps at the caller's key, so akStoredB with key 0 reads what
// akBaseB holds. A missing key or an unknown kind gives empty amounts.
CCostAmounts CKindTotals::GetAmounts(int kind, int key) const
{
    switch (kind) {
    case akRunning:
        return m_running;
    case akRunningB:
    case akRunningC:
    case akRunningD:
        return m_runningBcd[kind - akRunningB];
    case akBase:
        return m_maps[0].value(0);
    case akBaseB:
    case akBaseC:
    case akBaseD:
        return m_maps[kind - akBaseB + 1].value(0);
    case akStoredA:
    case akStoredB:
    case akStoredC:
    case akStoredD:
        return m_maps[kind - akStoredA].value(key);
    default:
        return {};
    }
}

// Mirrors GetAmounts; insert replaces amounts already under the key, and an unknown kind is
// ignored.
void CKindTotals::SetAmounts(int kind, const CCostAmounts &amounts, int key)
{
    switch (kind) {
    case akRunning:
        m_running = amounts;
        break;
    case akRunningB:
    case akRunningC:
    case akRunningD:
        m_runningBcd[kind - akRunningB] = amounts;
        break;
    case akBase:
        m_maps[0].insert(0, amounts);
        break;
    case akBaseB:
    case akBaseC:
    case akBaseD:
        m_maps[kind - akBaseB + 1].insert(0, amounts);
        break;
    case akStoredA:
    case akStoredB:
    case akStoredC:
    case akStoredD:
        m_maps[kind - akStoredA].insert(key, amounts);
        break;
    default:
        break;
    }
}

void CKindTotals::AddToAmounts(int kind, const CCostAmounts &amounts, int key)
{
    // Read, add, write: a kind that GetAmounts does not handle starts empty and is then dropped by
    // SetAmounts.
    CCostAmounts sum = GetAmounts(kind, key);
    sum.Add(amounts);
    SetAmounts(kind, sum, key);
}

CCalcResult::~CCalcResult() = default;

bool CCalcResult::Attach(XmlDocPtr document, CEstimateCalc *calc)
{
    m_pDocument = std::move(document);
    m_pCalc = calc;
    return true;
}

bool CCalcResult::AttachFrom(const CCalcResult &other)
{
    m_pDocument = other.m_pDocument;
    m_pCalc = other.m_pCalc;
    return true;
}

// Sums the plain, raised and raised2 totals of the top-level items into one keyless entry; an item
// with a format whose flags for the income date settings have any bit of 0xF0 set is left out.
bool CCalcResult::CollectRootItems()
{
    if (!m_pCalc || !m_pCalc->GetTree())
        return false;
    m_entries.clear();
    IEstimateTree *tree = m_pCalc->GetTree();
    const CIncomeLines &income = m_pCalc->GetIncomeLines();
    // The root items are no subcontractor entries: the entry filter has no
    // say in their sum.
    auto total = std::make_unique<CKindTotals>();
    for (TreeItem t = tree->GetChildItem(TVI_ROOT); t != kNoTreeItem; t = tree->GetNextSiblingItem(t)) {
        const CItemInfo *r = m_pCalc->GetItemTotals(t, CEstimateCalc::kPlainMode);
        if (!r)
            continue;
        if (r->m_node.attribute("item_fmt") &&
            (GetItemFormatFlags(r->m_node, income.m_bIsOnDate, income.m_onDate) & 0xF0))
            continue;
        total->Block(akPlain).Add(r->m_pCalc->plainTotal);
        total->Block(akRaised).Add(r->m_pCalc->raisedTotal);
        total->Block(akRaised2).Add(r->m_pCalc->raised2Total);
    }
    m_entries.push_back(std::move(total));
    return true;
}

bool CCalcResult::CollectSubcontractorTotals(bool recalculate)
{
    if (!m_pCalc)
        return false;
    // With recalculate, the plain-mode results are invalidated before collecting.
    if (recalculate)
        m_pCalc->InvalidateAll(CEstimateCalc::kPlainMode);
    m_entries.clear();
    CSubcontractorTotalsArray records;
    // Records come from the chosen subtree or the whole tree; the last argument is the negation of
    // the date filter's state.
    m_pCalc->CollectSubcontractorTotals(m_subtreeItem != kNoTreeItem ? m_subtreeItem : TVI_ROOT, &records, false,
                                        !m_pCalc->IsDateFilterOn());
    // Each record's key, value, own flag and seven blocks are copied into a new entry, and the
    // record is then released.
    for (auto &record : records) {
        auto entry = std::make_unique<CKindTotals>();
        entry->m_key.SetFrom(record->m_key);
        entry->m_nValue = record->m_nValue;
        entry->m_nOwn = record->m_nOwn;
        for (int i = 0; i < 7; ++i)
            entry->m_blocks[i] = record->m_blocks[i];
        m_entries.push_back(std::move(entry));
        record.reset();
    }
    return true;
}

// A linear search in which the first matching entry wins, so a later entry with the same key is
// never found.
CKindTotals *CCalcResult::FindEntry(uint32_t key) const
{
    for (const auto &entry : m_entries)
        if (entry->m_key.GetKey() == key)
            return entry.get();
    return nullptr;
}

CKindTotals *CCalcResult::FindEntry(const CResourceKey &key) const
{
    for (const auto &entry : m_entries)
        if (entry->m_key.SameAs(key))
            return entry.get();
    return nullptr;
}

CCostAmounts CCalcResult::GetKindAmounts(int kind, const CKindTotals *entry, int key)
{
    if (!entry)
        return {};
    // A null entry gives empty amounts; working kinds read the keyed stores, and every other kind
    // reads a block.
    return IsWorkingKind(kind) ? entry->GetAmounts(kind, key) : entry->Block(kind);
}

bool CCalcResult::Selected(const CKindTotals &entry, int selection) const
{
    // The key filter, when set, is checked first; then -1 and -2 take every entry, -3 only entries
    // with m_nOwn 1, -4 all the others, and any other code takes none.
    if (m_pFilter && !m_pFilter->contains(entry.m_key.GetKey()))
        return false;
    switch (selection) {
    case -1:
    case -2:
        return true;
    case -3:
        return entry.m_nOwn == 1;
    case -4:
        return entry.m_nOwn != 1;
    default:
        return false;
    }
}

CCostAmounts CCalcResult::GetTotals(int kind, int selection, uint32_t key) const
{
    // Selection 0 reads only the entry with the given key; any other selection ignores the key and
    // sums the entries it accepts, so -3 over entries with m_nOwn 1, 2, 1 adds the first and the
    // third.
    if (selection == 0)
        return GetKindAmounts(kind, FindEntry(key));
    CCostAmounts sum;
    for (const auto &entry : m_entries)
        if (Selected(*entry, selection))
            sum.Add(GetKindAmounts(kind, entry.get()));
    return sum;
}
