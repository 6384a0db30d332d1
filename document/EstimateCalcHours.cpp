// Labour hours of the estimate's works and categories, read by the LBN
// printouts.
#include "core/TextHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"

#include <vector>

namespace {
constexpr int kLabourKind = 32;

CSubitemInfo::CalcValue SetValue(int priceSet)
{
    return priceSet == 3 ? CSubitemInfo::cvBudget : priceSet == 2 ? CSubitemInfo::cvRaised : CSubitemInfo::cvUnit;
}

double SetPrice(const CSubitemInfo *subitem, int priceSet)
{
    const CSubitemInfo::CalcValue value = SetValue(priceSet);
    return subitem->HasCalcValue(value) ? subitem->m_calcValue[value] : 0.0;
}
} // namespace

// Sums the linked subitems of the labour type whose unit is hours, skipping those for which
// Special gives 1. It adds to out and value without clearing them, so the caller must zero them
// first.
void CEstimateCalc::OwnLabourHours(CItemInfo *record, int priceSet, CLabourHours &out, double &value)
{
    const int mode = priceSet == 3 ? kBudgetMode : kPlainMode;
    const double quantity = record->m_dQuantity;
    for (CSubitemInfo *subitem : record->m_linked) {
        if (subitem->m_nType != kLabourKind || !IsHourUnit(subitem->m_strUnit))
            continue;
        const int special = Special(subitem);
        if (special == 1)
            continue;
        // Fills the cached unit prices of the set, unless a calculation
        // already did.
        if (!subitem->HasCalcValue(SetValue(priceSet))) {
            CSubitemAmounts amounts;
            CalcSubitem(subitem, mode, amounts);
        }
        const double count = subitem->m_dQuantity;
        // Special 2 means the count already covers the whole quantity. For example, with a
        // quantity of 4 and a count of 8, special 2 gives 2 hours per unit and 8 in total; any
        // other value gives 8 per unit and 32 in total.
        const double perUnit = special == 2 ? (quantity != 0 ? count / quantity : 0.0) : count;
        out.unitHours += perUnit;
        out.totalHours += special == 2 ? count : count * quantity;
        // value collects price times hours per unit, so dividing it by unitHours gives the hourly
        // rate.
        value += SetPrice(subitem, priceSet) * perUnit;
    }
}

// Returns true only for a category valued by its own priced subitems; works and other categories
// return false, even with hours found.
bool CEstimateCalc::GetLabourHours(TreeItem item, int priceSet, CLabourHours &out)
{
    out = CLabourHours();
    CItemInfo *record = TotalsRecord(item);
    if (!record)
        return false;
    double value = 0;
    const bool own = m_pTree->GetItemKind(item) == tikCategory && HasPricedSubitem(record);
    if (m_pTree->GetItemKind(item) == tikWork || own) {
        OwnLabourHours(record, priceSet, out, value);
        out.hourlyRate = out.unitHours > 0 ? value / out.unitHours : 0.0;
        return own;
    }
    // A category: the hours of the works below it, their rates weighted by
    // the hours of the whole quantities. Nested categories are walked with a
    // stack of their own, as the totals are.
    double hours = 0;
    // Each popped row pushes its next sibling, so a whole sibling chain is reached from its first
    // child; kNoTreeItem marks the end of a chain.
    std::vector<TreeItem> pending{m_pTree->GetChildItem(item)};
    while (!pending.empty()) {
        const TreeItem t = pending.back();
        pending.pop_back();
        if (t == kNoTreeItem)
            continue;
        pending.push_back(m_pTree->GetNextSiblingItem(t));
        CItemInfo *child = TotalsRecord(t);
        if (!child)
            continue;
        const bool childOwn = m_pTree->GetItemKind(t) == tikCategory && HasPricedSubitem(child);
        if (m_pTree->GetItemKind(t) == tikCategory && !childOwn) {
            pending.push_back(m_pTree->GetChildItem(t));
            continue;
        }
        CLabourHours part;
        double partValue = 0;
        OwnLabourHours(child, priceSet, part, partValue);
        hours += part.totalHours;
        // Weighting the part's rate by its total hours makes value the money of the whole
        // quantities. For example, 10 h at 20 and 30 h at 40 give (200 + 1200) / 40 = 35.
        value += part.unitHours > 0 ? partValue / part.unitHours * part.totalHours : 0.0;
    }
    out.totalHours = hours;
    // A zero category quantity gives 0 hours per unit rather than dividing by zero.
    out.unitHours = record->m_dQuantity != 0 ? hours / record->m_dQuantity : 0.0;
    out.hourlyRate = hours > 0 ? value / hours : 0.0;
    return false;
}
