#pragma once

#include "document/CostAmounts.h"
#include "document/EstimateTree.h"
#include "document/IncomeLines.h"
#include "document/TotalLine.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CVelmDoc;
class CItemInfo;
class CSubitemInfo;
class CKindTotals;
struct CCollectedEntry;
struct CCollectedTotals;

// Subcontractor keys chosen for a printout, with their display names.
using SubcontractorSelection = QMap<quint32, QString>;
// The entries of a calculation result.
using CKindTotalsArray = std::vector<std::unique_ptr<CKindTotals>>;

// The money of one subcontractor (key 0: the items without one).
struct CSubcontractorTotals
{
    CResourceKey m_key;
    int m_nValue = 0;
    int m_nOwn = 0;
    // 0 plain, 1 raised, 2 second raised, 3 budget totals; 4-6 further
    // sets, zero as collected.
    CCostAmounts m_blocks[7];
};
using CSubcontractorTotalsArray = std::vector<std::unique_ptr<CSubcontractorTotals>>;

// A percentage of a base: on top, or included in it (line type 5).
double PercentOf(bool included, double base, double percentage);

// The labour hours of a work or category, as the printouts show them.
struct CLabourHours
{
    double hourlyRate = 0;
    double unitHours = 0;
    double totalHours = 0;
};

// The values of one cost record.
struct CSubitemAmounts
{
    double plainUnit = 0, plainTotal = 0;
    double raisedUnit = 0, raisedTotal = 0;
    double raised2Unit = 0, raised2Total = 0;
    double budgetUnit = 0, budgetTotal = 0;
};

// The calculator of one estimate as its view shows it: per-item totals by
// resource kind, cached in the document's node records, and their
// collection by subcontractor, cached per category (in whole cents, so that
// a collection put together from cached parts equals one summed row by
// row). It never notices document changes: whoever changes a price, a
// count, an amount, a special value, a subcontractor or the tree
// invalidates the item with its ancestors; whoever changes what unit prices
// depend on (precision, currency rate, income lines) invalidates
// everything. The document itself drops the cached collections above every
// element it announces as changed.
class CEstimateCalc
{
public:
    // Calculation modes of the item totals: 0 plain and raised, any other
    // the budget-scaled totals.
    enum { kPlainMode = 0, kBudgetMode = 1 };

    CEstimateCalc();
    CEstimateCalc(CVelmDoc *doc, IEstimateTree *tree);
    ~CEstimateCalc();
    CEstimateCalc(const CEstimateCalc &) = delete;
    CEstimateCalc &operator=(const CEstimateCalc &) = delete;

    bool Attach(CVelmDoc *doc, IEstimateTree *tree);
    bool IsAttached() const { return m_bAttached; }
    // Takes the income lines from the source, or loads them from the
    // document; cached totals stay.
    void Reset(const CIncomeLines *source, CalcMode calcMode, int fixedSumMode);
    // Reset that loads the income block from the document; true when
    // nothing the cached totals were made with changed (the lines, the
    // budgets, the reference date, the modes).
    bool ReloadKeepsTotals(CalcMode calcMode, int fixedSumMode);

    void SetCalcMode(CalcMode mode) { m_income.m_nCalcMode = mode; }
    CalcMode GetCalcMode() const { return m_income.m_nCalcMode; }
    void SetPrecisionMode(int mode) { m_nPrecisionMode = mode; }
    int GetPrecisionMode() const { return m_nPrecisionMode; }
    // 1: a fixed sum shows no price per unit; 2: it shows the sum divided
    // by the item amount; 0: the sum itself.
    void SetFixedSumMode(int mode) { m_nFixedSumMode = mode; }
    int GetFixedSumMode() const { return m_nFixedSumMode; }
    CIncomeLines &GetIncomeLines() { return m_income; }
    const CIncomeLines &GetIncomeLines() const { return m_income; }
    IEstimateTree *GetTree() const { return m_pTree; }
    CVelmDoc *GetDocument() const { return m_pDoc; }
    // Decimals of unit prices and per-unit sums.
    int UnitDecimals() const;

    // Unit prices are converted by the rate while the switch is on; without
    // a rate, the document's print settings give it. Cached prices stay:
    // the caller invalidates.
    void SetCurrencyRate(bool on, std::optional<double> rate = std::nullopt);
    bool IsCurrencyRateOn() const { return m_nCurrencyRateOn != 0; }
    double GetCurrencyRate() const { return m_dCurrencyRate; }
    // What a money amount of the document is multiplied by in the totals:
    // the rate while the switch is on, else 1.
    double MoneyScale() const { return m_nCurrencyRateOn ? m_dCurrencyRate : 1.0; }
    // A money amount of the document (a fixed sum, a correction, a budget)
    // in the currency of the totals, to the cent when converted.
    double InTotalsCurrency(double amount) const
    {
        return m_nCurrencyRateOn ? RoundMoney(amount * m_dCurrencyRate, 2) : amount;
    }
    bool IgnoresFixedSums() const { return m_bIgnoreFixedSums; }

    // The values of one cost record in the mode; left as they are for a
    // record without an item.
    void CalcSubitem(CSubitemInfo *subitem, int mode, CSubitemAmounts &out, const CKindTotalsArray *entries = nullptr);
    // A record's unit price as the totals use it (currency rate, precision).
    double GetUnitPrice(CSubitemInfo *subitem) { return UnitPrice(subitem); }
    bool HasPricedSubitem(const CItemInfo *item) const;
    // The item's record with the blocks of the mode filled; none for a row
    // that is no work or category.
    CItemInfo *GetItemTotals(TreeItem item, int mode, const CKindTotalsArray *entries = nullptr);
    void InvalidateItem(TreeItem item, bool ancestors, bool descendants, int mode);
    void InvalidateAll(int mode);
    // Rows were added below the parent (TVI_ROOT: at the top level), with
    // totals of their own not made yet: the totals that hold theirs go
    // (the parent's and its ancestors'), budget-scaled ones wherever any
    // may be cached (the rows change their subcontractors' budget
    // factors), and the rows given, those whose subcontractor keys were
    // not settled as they came (UpdateSubcontractors), take theirs.
    void TakeAddedRows(TreeItem parent, const std::vector<TreeItem> &rows);
    void FreeItemCache(CItemInfo *item, int mode);
    void FreeSubitemCache(CSubitemInfo *subitem, int mode);

    // Hours are the counts of the labour records (kind 32) in an hour unit,
    // those paid by the customer (special 1) left out; a fixed sum
    // (special 2) counts its hours once for the whole quantity. The rate is
    // their unit prices in the price set (1 plain, 2 raised, 3 budget)
    // weighted by their hours, 0 without hours. A category sums the hours
    // and rates of its children, unless it has priced cost records of its
    // own, which alone then count; true in that case.
    bool GetLabourHours(TreeItem item, int priceSet, CLabourHours &out);

    // Sums the items below the row (TVI_ROOT: the whole tree) by their
    // subcontractor keys into the array. Without a date filter the
    // categories' cached collections are taken: an edit costs the rows
    // above it and their siblings, not the estimate.
    void CollectSubcontractorTotals(TreeItem item, CSubcontractorTotalsArray *array, bool excluded, bool inRange);
    static CSubcontractorTotals *FindSubcontractorTotals(const CSubcontractorTotalsArray &array,
                                                         const CResourceKey &key);

    // The calculator does not own the selection.
    void SetPrintSelection(const SubcontractorSelection *selection) { m_pPrintSelection = selection; }
    void ClearPrintSelection() { m_pPrintSelection = nullptr; }
    const SubcontractorSelection *GetPrintSelection() const { return m_pPrintSelection; }
    void SetPrintItem(TreeItem item) { m_printItem = item; }
    void ClearPrintItem() { m_printItem = kNoTreeItem; }
    TreeItem GetPrintItem() const { return m_printItem; }
    // Which date: non-zero the start date, 0 the end date; day numbers,
    // compared unsigned.
    void SetDateFilter(int whichDate, uint32_t from, uint32_t to);
    void ClearDateFilter() { m_bDateFilter = false; }
    bool IsDateFilterOn() const { return m_bDateFilter; }

    // The total lines of the estimate. Line set: 0 the income lines, 1 the
    // alternative set, any other value the alternative set in calc mode 2
    // when it has lines; budget mode always takes the income lines.
    bool Calculate(int lineSet = -1, bool budgetMode = false);
    // The older calculation, chosen by comp_ignore_fixed_sum: fixed sums
    // and discounts go straight to the grand total.
    bool CalculateIgnoringFixedSums(int lineSet = -1, bool budgetMode = false);
    // Puts the VAT into component 4 of the amounts and appends its line;
    // false when VAT is not charged.
    bool AddVatLine(CCostAmounts &a, CCostAmounts &b, CCostAmounts &c, CCostAmounts &d, int kind);
    // The first line of the kind; valid until the next calculation.
    const CTotalLine *FindTotalLine(int kind) const;
    // The line's percentages of the base, in the components it covers,
    // rounded to the cent.
    static void ApplyPercentLine(const CIncomeLine &line, CCostAmounts &out, const CCostAmounts &base);
    const std::vector<std::unique_ptr<CTotalLine>> &GetTotalLines() const { return m_totalLines; }

    // Subcontractor assignment.
    // True when an ancestor has a subcontractor; the text gets "{name}"
    // of the nearest one.
    bool GetInheritedSubcontractor(TreeItem item, QString *text = nullptr) const;
    // Completes the key: the name from the nearest item with a
    // subcontractor, the kind of work from the nearest category at or
    // above it that lists the name.
    bool ReadSubcontractor(TreeItem item, CResourceKey *key, bool walkUp) const;
    bool UpdateAllSubcontractors();
    void UpdateSubcontractors(TreeItem item);
    void PropagateSubcontractor(TreeItem item, const CResourceKey *key);
    void SetSubtreeSubcontractor(TreeItem item, const CResourceKey *key, const CResourceKey *match);
    bool ClearNestedSubcontractors(TreeItem item, bool clear);
    void CheckSubcontractors(TreeItem item, bool showMessage);

private:
    CItemInfo *ItemRecord(TreeItem item) const;
    // The record of a work or category row.
    CItemInfo *TotalsRecord(TreeItem item) const;
    double UnitPrice(CSubitemInfo *subitem);
    int Special(CSubitemInfo *subitem);
    // Component of a cost record, -1 for a record without a kind.
    static int ComponentOf(const CSubitemInfo *subitem);
    void ComputeWork(CItemInfo *record, int mode, const CKindTotalsArray *entries);
    // Hours of the item's own hour records; the rate's numerator in value.
    void OwnLabourHours(CItemInfo *record, int priceSet, CLabourHours &out, double &value);
    struct OpenCategory;
    void FinishCategory(OpenCategory &category, int mode);
    // One row of a collection; true to go on with its children.
    bool CollectOne(TreeItem item, std::vector<CCollectedEntry> &entries, bool &excluded, bool &inRange);
    // The row (TVI_ROOT: every top row) collected from the categories'
    // cached collections, making those that are missing.
    void CollectCached(TreeItem item, std::vector<CCollectedEntry> &entries);
    // The collection of a category valued by its children.
    const CCollectedTotals &CollectedBelow(TreeItem category, CItemInfo *record);
    bool IsCollectedCurrent(const CItemInfo *record) const;
    // Left out by its own format (not on yet, switched off), without a date filter.
    bool ExcludedByFormat(const CItemInfo *record) const;
    // The cached collections of the row and the rows above it go.
    void DropCollectedUp(TreeItem item);
    void FreeRecordCache(CItemInfo *record, int mode);
    void InvalidateOne(TreeItem item, int mode);
    void InvalidateDown(TreeItem item, int mode);
    // Takes the item's subcontractor away, in the record and the document.
    void RemoveSubcontractor(TreeItem item, CItemInfo *record);
    CResourceKey HighestSubcontractorKey(TreeItem item, bool *found) const;

    bool m_bAttached = false;
    CVelmDoc *m_pDoc = nullptr;
    IEstimateTree *m_pTree = nullptr;
    int m_nPrecisionMode = 0;
    int m_nFixedSumMode = 1;
    CIncomeLines m_income;
    const SubcontractorSelection *m_pPrintSelection = nullptr;
    TreeItem m_printItem = kNoTreeItem;
    std::vector<std::unique_ptr<CTotalLine>> m_totalLines;
    int m_nCurrencyRateOn = 0;
    double m_dCurrencyRate = 0.0;
    bool m_bIgnoreFixedSums = false;
    bool m_bDateFilter = false;
    int m_nFilterWhich = 0;
    uint32_t m_nFilterFrom = 0;
    uint32_t m_nFilterTo = 0;
    // Depth of nested computations, so that the wait cursor shows once.
    int m_nBusy = 0;
    // The cached collections of this calculator's state carry its stamp; a
    // new stamp when the day that exclusions are judged on changes, budget
    // totals were made, or another tree is attached.
    uint64_t m_nCollectStamp = 0;
    int m_nCollectDay = 0;
    bool m_bBudgetMade = false;
    // The count of budget-scaled values made when this calculator last
    // dropped them all; any made since may be cached in the records.
    uint64_t m_nBudgetValuesSeen = 0;
};
