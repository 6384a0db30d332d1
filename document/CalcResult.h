#pragma once

#include "document/CostAmounts.h"
#include "document/EstimateCalc.h"
#include "platform/XmlDom.h"

#include <QHash>
#include <cstdint>
#include <memory>
#include <vector>

// Amount kinds of a calculation entry.
enum AmountKind : int {
    akPlain = 0,   // plain totals
    akRaised = 1,  // at prices raised by the income lines
    akRaised2 = 2, // at the second raised prices
    akBase = 3,    // current base of the income-line application
    akRunning = 4, // running total of the income-line application
    akBudget = 5,  // at budget-scaled prices
    akFurther6 = 6,
    akFurther7 = 7,
    akFurther8 = 8,
    akBaseB = 9,
    akBaseC = 10,
    akBaseD = 11,
    akRunningB = 12,
    akRunningC = 13,
    akRunningD = 14,
    akStoredA = 15, // values stored at a subtotal line, by the line's id
    akStoredB = 16,
    akStoredC = 17,
    akStoredD = 18,
};

// One entry of a calculation result: a subcontractor's money (or that of
// the root items together) by amount kind.
class CKindTotals
{
public:
    // The collected blocks of kinds 0, 1, 2, 5, 6, 7, 8; any other kind that
    // is no working kind reads block 0.
    CCostAmounts &Block(int kind);
    const CCostAmounts &Block(int kind) const;

    // The working kinds 3, 4 and 9-18 (the key selects the slot of kinds
    // 15-18); zeros for any other kind or a missing slot.
    CCostAmounts GetAmounts(int kind, int key = 0) const;
    void SetAmounts(int kind, const CCostAmounts &amounts, int key = 0);
    void AddToAmounts(int kind, const CCostAmounts &amounts, int key = 0);

    CResourceKey m_key;
    int m_nValue = 0;
    int m_nOwn = 0;
    CCostAmounts m_blocks[7];
    // Kinds 3/15, 9/16, 10/17, 11/18.
    QHash<int, CCostAmounts> m_maps[4];
    CCostAmounts m_running;
    // Kinds 12, 13, 14.
    CCostAmounts m_runningBcd[3];
};

// The totals of an estimate, one entry per subcontractor or one for the
// root items together, as printouts, the full calculation and the solver
// read them.
class CCalcResult
{
public:
    CCalcResult() = default;
    virtual ~CCalcResult();
    CCalcResult(const CCalcResult &) = delete;
    CCalcResult &operator=(const CCalcResult &) = delete;

    bool Attach(XmlDocPtr document, CEstimateCalc *calc);
    bool AttachFrom(const CCalcResult &other);
    // Entries whose key the map lacks are left out of every selection but 0.
    void SetEntryFilter(const SubcontractorSelection *filter) { m_pFilter = filter; }
    // The subtree summed by CollectSubcontractorTotals; none for the tree.
    void SetSubtreeItem(TreeItem item) { m_subtreeItem = item; }

    bool CollectRootItems();
    bool CollectSubcontractorTotals(bool recalculate);
    void Clear() { m_entries.clear(); }

    CKindTotals *FindEntry(uint32_t key) const;
    // The same key and the same texts.
    CKindTotals *FindEntry(const CResourceKey &key) const;
    // Zeros for no entry.
    static CCostAmounts GetKindAmounts(int kind, const CKindTotals *entry, int key = 0);
    // Selection 0: the entry of the key; -1 and -2 every entry, -3 those
    // marked own, -4 the others, anything else none.
    CCostAmounts GetTotals(int kind, int selection, uint32_t key = 0) const;

    const CKindTotalsArray &Entries() const { return m_entries; }
    CKindTotalsArray &Entries() { return m_entries; }
    CEstimateCalc *GetCalc() const { return m_pCalc; }
    XmlDocPtr GetDocument() const { return m_pDocument; }

private:
    bool Selected(const CKindTotals &entry, int selection) const;

    CKindTotalsArray m_entries;
    CEstimateCalc *m_pCalc = nullptr;
    XmlDocPtr m_pDocument;
    const SubcontractorSelection *m_pFilter = nullptr;
    TreeItem m_subtreeItem = kNoTreeItem;
};
