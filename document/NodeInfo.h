#pragma once

#include "document/CostAmounts.h"

#include <QString>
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

// Cached values of one item or subitem element of a document. The node is
// a handle into the document's DOM: the record must go before its element
// is removed, which the document's DeleteNode and InsertNodeCopy see to.
class CNodeInfo
{
public:
    CNodeInfo(int id, pugi::xml_node node, bool load);
    virtual ~CNodeInfo() = default;
    CNodeInfo(const CNodeInfo &) = delete;
    CNodeInfo &operator=(const CNodeInfo &) = delete;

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
    // The attributes the records read, found in one pass over the element.
    struct Attrs
    {
        const char *quantity = nullptr;
        const char *unit = nullptr;
        const char *price = nullptr;
        const char *type = nullptr;
    };
    CNodeInfo(int id, pugi::xml_node node, bool subitem, std::nullptr_t);
    Attrs ScanAttrs() const;
    bool LoadBase(const Attrs &attrs);

private:
    std::vector<std::unique_ptr<CMilestone>> m_milestones;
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

// An item: a category, a work or a subtotal.
class CItemInfo : public CNodeInfo
{
public:
    CItemInfo(int id, pugi::xml_node node, bool load);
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
    // The records of the item's own subitem children, in DOM order; owned
    // by the document's cache.
    std::vector<CSubitemInfo *> m_linked;
};

// A cost record of a work or of a price offer (item_alt).
class CSubitemInfo : public CNodeInfo
{
public:
    CSubitemInfo(int id, pugi::xml_node node, bool load);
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
};

// A number attribute read as ParseNumber reads it (a comma or a point);
// 0 when absent or not a number.
double XmlAttrNumber(pugi::xml_node node, const char *name, bool *present = nullptr);
double ParseNumberUtf8(const char *text);
// An integer attribute as LeadingInt reads it.
int ParseIntUtf8(const char *text);
