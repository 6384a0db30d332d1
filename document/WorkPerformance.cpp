/*
 * Works out the work done on an item or a cost record from its performance entries, and can add
 * the related side: an item's cost records, or a cost record's item. Entries picks the entries
 * that count. SumItemPerformance brings them into one mode, gives an amount and a percentage of
 * the element's whole quantity, and calls itself without flags for the related elements, so it
 * goes only one level deep.
 */
#include "document/WorkPerformance.h"

#include "core/Numbers.h"
#include "document/NodeInfo.h"

#include <vector>

namespace {

// The pointers point into the element's own milestone list. Days are compared unsigned, so a to of
// -1 becomes the largest value and the range has no upper end; with all set, type and days are not
// checked.
std::vector<const CMilestone *> Entries(const CNodeInfo &element, bool all, int type, int from, int to)
{
    std::vector<const CMilestone *> entries;
    const auto lo = static_cast<uint32_t>(from);
    const auto hi = static_cast<uint32_t>(to);
    for (const auto &m : element.GetMilestones()) {
        const auto day = static_cast<uint32_t>(m->id);
        if (all || (m->type == type && day >= lo && day <= hi))
            entries.push_back(m.get());
    }
    return entries;
}

} // namespace

bool SumItemPerformance(const CNodeInfo *element, bool all, int type, int from, int to, int flags, double &amount,
                        double &percentage, int *mode)
{
    if (!element)
        return false;
    const std::vector<const CMilestone *> entries = Entries(*element, all, type, from, to);
    const auto *record = element->m_bSubitem ? dynamic_cast<const CSubitemInfo *>(element) : nullptr;
    const CItemInfo *item = record ? record->m_pOwner : dynamic_cast<const CItemInfo *>(element);
    // A cost record needs an owning item, and it needs entries of its own unless
    // kPerfRecordWithout is set.
    if (record && ((entries.empty() && !(flags & kPerfRecordWithout)) || !item))
        return false;
    if (!item)
        return false;
    const double q = element->m_dQuantity;
    // A cost record's whole quantity: per unit of its item, unless a fixed sum.
    const double f = record ? (record->GetSpecial() == 2 ? 1.0 : item->m_dQuantity) : 1.0;
    double a = 0.0, p = 0.0;
    if (!entries.empty()) {
        // Older files may mix the modes in one element: each entry is taken
        // in the mode of the first, which decides the row's mode.
        const bool percentages = entries.front()->percentage;
        const double whole = f * q;
        double sum = 0.0;
        for (const CMilestone *m : entries) {
            if (m->percentage == percentages)
                sum += m->amount;
            else if (percentages)
                sum += whole != 0.0 ? m->amount / whole * 100.0 : 0.0;
            else
                sum += m->amount * whole * 0.01;
        }
        if (percentages) {
            p = sum;
            a = RoundTo(f * q * sum * 0.01, 4);
        } else {
            a = sum;
            // Nothing to be a share of: no share.
            p = f * q != 0.0 ? RoundTo(sum / (f * q) * 100.0, 2) : 0.0;
        }
        if (mode)
            *mode = entries.front()->percentage ? 1 : 0;
    }
    if ((flags & kPerfRelated) && record) {
        double itemAmount = 0.0, itemPercentage = 0.0;
        // The item's own percentage is added to the record's; if the item has none, the record's
        // figures stay. Example: item 30, record 10, q 5, f 2 gives p 40 and a (30+10)*5*2/100 =
        // 4.
        if (SumItemPerformance(item, all, type, from, to, 0, itemAmount, itemPercentage) && itemPercentage != 0.0) {
            a = RoundTo((itemPercentage + p) * q * f * 0.01, 4);
            p = RoundTo(itemPercentage, 2) + p;
        }
    } else if ((flags & kPerfRelated) && !record) {
        double weights = 0.0, sumP = 0.0, sumAP = 0.0;
        int counted = 0;
        // Every linked record adds to the weights, even one that is then skipped for lack of
        // entries. A special 1 record weighs nothing and adds no amount.
        for (const CSubitemInfo *c : item->m_linked) {
            const int special = c->GetSpecial();
            const double share = special == 2 ? 1.0 : special == 1 ? 0.0 : q;
            weights += c->m_dPrice * c->m_dQuantity * share;
            double ca = 0.0, cp = 0.0;
            if (!SumItemPerformance(c, all, type, from, to, 0, ca, cp))
                continue;
            ++counted;
            sumP += cp;
            if (special != 1)
                sumAP += ca * c->m_dPrice;
        }
        if (entries.empty() && counted == 0)
            return false;
        if (counted > 0) {
            // The average divides by all linked records, counted or not. The weighted share is the
            // value done over the whole value. Example: two records of price 10 and quantity 1, q
            // 2: weights 40; each record 50 % done has amount 1, so sumAP is 20 and x is 50.
            const double x = (flags & kPerfAverage)
                                 ? (item->m_linked.empty() ? 0.0 : sumP / double(item->m_linked.size()))
                             : weights != 0.0 ? sumAP / weights * 100.0
                                              : 0.0;
            a = RoundTo((x + p) * q * 0.01, 4);
            p = RoundTo(x, 2) + p;
        }
    }
    amount = a;
    percentage = p;
    return true;
}
