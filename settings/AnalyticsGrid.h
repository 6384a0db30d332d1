#pragma once

#include "document/CalcResult.h"
#include "document/CostAmounts.h"

#include <QString>
#include <array>
#include <optional>
#include <pugixml.hpp>
#include <vector>

class CIncomeLines;
class CPrintSettings;

// Images of the analytics rows; the page reads a row's kind back from it.
enum AnalyticsRowImage : int { ariSubcontractor = 1, ariSummary = 3, ariFreeRow = 4 };

// Item data of the summary rows (a subcontractor row carries its key, a
// free row its order plus 1).
enum AnalyticsRowData : int {
    ardOwnLabour = -2,
    ardOwnMaterials = -3,
    ardOwnMachinery = -4,
    ardOwnTotal = -5,
    ardOthersTotal = -10,
    ardAllWorks = -20,
    ardOfferTotal = -40,
    ardVat = -41,
    ardOfferWithVat = -42,
    ardRounding = -50,
    ardCustomerTotal = -51,
    ardCurrencyTotal = -60,
    ardCurrencyVat = -61,
    ardCurrencyWithVat = -62,
};

// Columns of the analytics grid.
enum AnalyticsColumn : int {
    acKindOfWork = 0,
    acSubcontractor = 1,
    acDirect = 2,
    acActual = 3,
    acDiscount = 4,
    acBudget = 5,
    acIncrease = 6,
    acProfit = 7,
    acProfitShare = 8,
    acContract = 9,
    acFirstAlternative = 10, // then alternative and sum in turn, six times
};
inline constexpr int kAnalyticsColumns = 22;
inline constexpr int kAnalyticsAlternatives = 6;

// Discount, cost increase, profit and profit share of a direct cost D,
// a budget B and a contract price C.
struct AnalyticsMargins
{
    double discount = 0;
    double increase = 0;
    double profit = 0;
    double share = 0;
};
// Nothing when any of the three is (nearly) zero.
std::optional<AnalyticsMargins> ComputeMargins(double direct, double budget, double contract);

struct AnalyticsRow
{
    int image = ariSummary;
    int data = 0;
    std::array<QString, kAnalyticsColumns> cells;
    // Bit per column: the cell refuses editing.
    unsigned readOnly = 0;
    // The subcontractor or subcontractor_txt element the row stands for.
    pugi::xml_node element;

    bool IsReadOnly(int column) const { return (readOnly >> column) & 1u; }
    bool IsSummary() const { return image == ariSummary; }
};

// The rows of the analytics form: per subcontractor the direct costs, the
// budget and the contract price with their margins, own work first, the
// free rows, the offer total with VAT, the rounding check against the
// printouts and the totals in a foreign currency. Holds no GUI; the page
// shows Rows() and calls Rebuild after each stored edit.
class CAnalyticsGrid
{
public:
    enum class Mode { Standard, Included, Formal };

    // The first page's objects; the grid does not own them.
    void SetContext(CIncomeLines *lines, CPrintSettings *printSettings, const CCalcResult *firstResult);
    void SetSubcontractors(pugi::xml_node subcontractors) { m_subcontractors = subcontractors; }
    pugi::xml_node GetSubcontractors() const { return m_subcontractors; }

    // Collects the subcontractors, fixes the mode, computes the contract
    // amounts and the currency totals, then rebuilds.
    void Activate();
    void Rebuild();

    const std::vector<AnalyticsRow> &Rows() const { return m_rows; }
    Mode GetMode() const { return m_mode; }
    // The string explaining what the contract prices are made of.
    unsigned ModeTextId() const;
    double GetCurrencyTotal() const { return m_dCurrencyTotal; }
    double GetCurrencyVat() const { return m_dCurrencyVat; }
    // The offer sum with VAT of the last rebuild.
    double GetFormTotal() const { return m_dFormTotal; }
    const CCalcResult &GetResult() const { return m_result; }

private:
    void ComputeCurrencyTotals();
    std::optional<double> PrintoutTotal() const;
    AnalyticsRow &AddSummary(int data, const QString &kind, const QString &name);
    void SetMargins(AnalyticsRow &row, double direct, double budget, double contract) const;
    CCostAmounts ContractAmounts(const CKindTotals &entry) const;
    int ProfitType() const;

    CIncomeLines *m_pLines = nullptr;
    CPrintSettings *m_pPrintSettings = nullptr;
    const CCalcResult *m_pFirstResult = nullptr;
    pugi::xml_node m_subcontractors;
    CCalcResult m_result;
    Mode m_mode = Mode::Standard;
    double m_dCurrencyTotal = 0;
    double m_dCurrencyVat = 0;
    double m_dFormTotal = 0;
    std::vector<AnalyticsRow> m_rows;
};
