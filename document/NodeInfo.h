#pragma once

#include "document/CostAmounts.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// One work-performance entry (a performance_milestone child of an item or
// subitem). Its id is the key of a reporting period, not an element id.
struct CMilestone
{
    int type = 0;
    int id = 0;
    bool percentage = true;
    double amount = 0.0;
};

// The attributes the records read, found in one pass over an element;
// each the first of its name, null when absent. An item reads "amount" and
// "subcontractor", a subitem "count" and "price".
struct CNodeAttrs
{
    const char *id = nullptr;
    const char *quantity = nullptr;
    const char *unit = nullptr;
    const char *type = nullptr;
    const char *price = nullptr;
    const char *subcontractor = nullptr;

    static CNodeAttrs Scan(pugi::xml_node node, bool subitem);
};

// Cached values of one item or subitem element of a document. The node is
// a handle into the document's DOM: the record must go before its element
// is removed, which the document's DeleteNode and InsertNodeCopy see to.
//
// Records are made and deleted one by one with new and delete; while a
// CNodeArenaScope is open on the thread, new takes them from shared blocks
// (see there).
class CNodeInfo
{
public:
    CNodeInfo(int id, pugi::xml_node node, bool load);
    virtual ~CNodeInfo() = default;
    CNodeInfo(const CNodeInfo &) = delete;
    CNodeInfo &operator=(const CNodeInfo &) = delete;

    static void *operator new(std::size_t size);
    static void operator delete(void *p) noexcept;

    // Rereads the cached values; true when the quantity or the unit (and in
    // the derived records the kind or the price) changed. Milestones are
    // reread too but never count as a change.
    virtual bool Load();

    const std::vector<std::unique_ptr<CMilestone>> &GetMilestones() const { return m_milestones; }
    // Milestones of the type whose id lies in from..to, compared unsigned;
    // -1 when no list is given.
    int FindMilestones(int type, std::vector<CMilestone *> *list, int from, int to) const;
    CMilestone *AddMilestone(int type, int id, bool percentage, double amount, bool mark);
    // Type -1 removes every milestone element, with or without a type.
    void DeleteMilestones(int type, bool mark);
    // Removes the element of each listed (id, type) pair and its record.
    void RemoveMilestoneNodes(const std::vector<CMilestone *> &list, bool mark);
    // Frees the records; the DOM is left alone.
    void ClearMilestones() { m_milestones.clear(); }

    // Read from the DOM, not cached.
    int GetSubitemAux() const;
    int GetSpecial() const;

    int m_nId = 0;
    pugi::xml_node m_node;
    bool m_bSubitem = false;
    double m_dQuantity = 1.0;
    QString m_strUnit;

protected:
    CNodeInfo(int id, pugi::xml_node node, bool subitem, std::nullptr_t);
    // The milestones are the performance_milestone siblings from the
    // first on, which the caller may have met already.
    bool LoadBase(const CNodeAttrs &attrs, pugi::xml_node firstMilestone);

private:
    std::vector<std::unique_ptr<CMilestone>> m_milestones;
};

// Makes the records that CNodeInfo's new hands out on this thread, until
// the scope closes, come from large shared blocks instead of one heap
// allocation each: a cache rebuild makes tens of thousands at once. Each
// record is still deleted on its own, wherever and whenever; a block is
// freed with the last of its records once no scope hands out from it.
// Scopes nest. The records of one block must be deleted on one thread at a
// time, as a document's are.
class CNodeArenaScope
{
public:
    CNodeArenaScope();
    ~CNodeArenaScope();
    CNodeArenaScope(const CNodeArenaScope &) = delete;
    CNodeArenaScope &operator=(const CNodeArenaScope &) = delete;
};

class CSubitemInfo;

// Per-item totals that the estimate calculator keeps between calculations;
// each group is made and dropped as a whole.
struct CItemCalcBlocks
{
    CCostAmounts plainTotal, raisedTotal, raised2Total;
    CCostAmounts plainUnit, raisedUnit, raised2Unit;
};
struct CItemBudgetBlocks
{
    CCostAmounts budgetTotal, budgetUnit;
};

// What the rows below a category add up to, by subcontractor, as the
// calculator collects them with the category's own exclusion: each
// subcontractor (in the order its first row comes) with its blocks plain,
// raised, second raised and budget in whole cents. Dropped with the totals
// of any row below and whenever the document changes an element below.
struct CCollectedEntry
{
    CResourceKey key;
    int64_t cents[4][kCostComponents] = {};
};
struct CCollectedTotals
{
    std::vector<CCollectedEntry> entries;
    // The calculator state it was collected in.
    uint64_t stamp = 0;
};

// An item: a category, a work or a subtotal.
class CItemInfo : public CNodeInfo
{
public:
    CItemInfo(int id, pugi::xml_node node, bool load);
    // Loaded from the element's attributes as scanned and its first
    // performance_milestone child, null when it has none.
    CItemInfo(int id, pugi::xml_node node, const CNodeAttrs &attrs, pugi::xml_node firstMilestone);
    bool Load() override;

    // -1 when the item has no type.
    int m_nType = -1;
    bool m_bSubcontractor = false;
    QString m_strSubcontractor;
    // The subcontractor the item's money goes to (name and kind of work);
    // empty for own work. Kept by the calculator.
    CResourceKey m_subcontractorKey;
    // The calculator's cached totals: plain and raised (mode 0), budget
    // (other modes); null until computed.
    std::unique_ptr<CItemCalcBlocks> m_pCalc;
    std::unique_ptr<CItemBudgetBlocks> m_pBudget;
    std::unique_ptr<CCollectedTotals> m_pCollected;
    // The records of the item's own subitem children, in DOM order; owned
    // by the document's cache.
    std::vector<CSubitemInfo *> m_linked;

private:
    bool LoadFrom(const CNodeAttrs &attrs, pugi::xml_node firstMilestone);
};

// A cost record of a work or of a price offer (item_alt).
class CSubitemInfo : public CNodeInfo
{
public:
    CSubitemInfo(int id, pugi::xml_node node, bool load);
    CSubitemInfo(int id, pugi::xml_node node, const CNodeAttrs &attrs);
    bool Load() override;

    // Resource-kind bit, 0 when absent.
    int m_nType = 0;
    double m_dPrice = 0.0;
    // The item whose linked records hold this one; null for offer records
    // and for subitems whose item is not cached.
    CItemInfo *m_pOwner = nullptr;
    bool m_bPriceMissing = false;

    // Unit prices cached by the estimate calculator, each valid while its
    // bit of m_nCalcValid is set: the unit price, the two raised ones
    // (mode 0) and the budget-scaled one.
    enum CalcValue : unsigned { cvUnit = 0, cvRaised = 1, cvRaised2 = 2, cvBudget = 3, cvSpecial = 4 };
    double m_calcValue[4] = {};
    // The special value as last read, kept with the unit prices and
    // dropped with those of either mode.
    int m_nCalcSpecial = 0;
    unsigned m_nCalcValid = 0;
    bool HasCalcValue(CalcValue v) const { return m_nCalcValid & (1u << v); }
    void SetCalcValue(CalcValue v, double value)
    {
        if (v < cvSpecial)
            m_calcValue[v] = value;
        else
            m_nCalcSpecial = int(value);
        m_nCalcValid |= 1u << v;
    }

private:
    bool LoadFrom(const CNodeAttrs &attrs);
};

// A number attribute read as ParseNumber reads it (a comma or a point);
// 0 when absent or not a number.
double XmlAttrNumber(pugi::xml_node node, const char *name, bool *present = nullptr);
double ParseNumberUtf8(const char *text);
// An integer attribute as LeadingInt reads it.
int ParseIntUtf8(const char *text);
