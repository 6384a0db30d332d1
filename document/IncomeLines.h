#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

// Line types of the income block.
enum IncomeLineType : int {
    iltPercentage = 0, // "Procenti darbiem": added on top
    iltSubtotal = 1,   // "Starpsumma": the running total becomes the base
    iltFixedSum = 2,   // "Fiksēta summa"
    iltTotal = 3,      // "Kopsumma": shows the current base
    iltDiscount = 4,   // "Atlaide"
    iltIncluded = 5,   // "Tai skaitā": included in the amounts
};

// Components of a line, in the order the lines keep them.
enum IncomeLineComponent : int { ilcLabour = 0, ilcMaterials = 1, ilcMachinery = 2, ilcOther = 3 };

// Which subcontractors a line applies to.
enum IncomeLineSubcontractors : int {
    ilsNone = -1,  // none given
    ilsSingle = 0, // the one in subcontractor_id
    ilsAll = -2,
    ilsOwn = -3,
    ilsOthers = -4,
};

// VAT modes (vat_on).
enum VatMode : int { vatWhole = 0, vatMaterials = 1, vatNone = 2 };

// How a calculation shows the income lines (the print settings'
// profit_type): every line on its own, their sum as one overheads line,
// or inside the items' raised prices.
enum class CalcMode : int { Detailed = 0, Shortened = 1, InPrices = 2 };

// One overhead, profit or tax line of an estimate (a percentage element).
class CIncomeLine
{
public:
    void CopyFrom(const CIncomeLine &other) { *this = other; }
    bool operator==(const CIncomeLine &other) const = default;
    // The one percentage a caption can show: true when every covered,
    // non-zero component has the same one (0 and true when none has).
    // Lines other than percentages give 0 and false.
    bool GetCommonPercentage(double &percentage) const;

    // Component of a line for a resource kind: labour 32, materials 64,
    // machinery 128, other costs for every other kind.
    static int ComponentOfKind(int kind);

    int m_nId = 0;
    int m_nType = 0;
    int m_nTypeEx = 0;
    QString m_strName;
    bool m_bComponent[4] = {};
    // Percentages, or the amounts of fixed sums and discounts.
    double m_dValue[4] = {};
    // 1: left out of the price raising.
    int m_nSpecial = 0;
    int m_nF2 = 0;
    int m_nSubcontractorType = ilsNone;
    // Base of the price raising: 0 the running value, 1 the unraised
    // price, 2 the value reached at the subtotal line interm_id.
    int m_nInterm = 0;
    int m_nSubcontractorId = 0;
    int m_nIntermId = 0;
};

// The income block of an estimate: its lines, the VAT settings, the two
// corrections and the reference date, with the subcontractors' own marks
// and budgets. Every calculator embeds one.
class CIncomeLines
{
public:
    // From the document that the node belongs to; false without one. The
    // block is read where IncomeElement finds it and written where
    // PlaceIncomeElement puts it (a document without one is not given one).
    bool Load(pugi::xml_node document, bool skipCorrections);
    bool Save(pugi::xml_node document, bool markModified, bool skipCorrections) const;

    // Combo boxes (anything with addItem(text, data), count, itemData,
    // currentIndex and setCurrentIndex): the three VAT modes.
    template <typename Combo> void FillVatModeCombo(Combo *combo) const;
    template <typename Combo> void ReadVatModeCombo(Combo *combo);

    bool IsOwnSubcontractor(uint32_t key) const;
    bool GetSubcontractorBudget(uint32_t key, double &budget) const;

    // The texts and item data of the VAT-mode choices, in the order shown.
    struct VatChoice
    {
        QString text;
        int mode;
    };
    static std::vector<VatChoice> VatModeChoices();

    double m_dVat = 21.0;
    double m_dLoadedVat = 21.0;
    int m_nVatOn = vatWhole;
    // Owned by the calculator that embeds the lines; loading and saving
    // leave it alone.
    CalcMode m_nCalcMode = CalcMode::Detailed;
    std::vector<CIncomeLine> m_lines;
    // The alternative line set of the analytics mode; its owner fills it.
    std::vector<CIncomeLine> m_linesAlt;
    std::unordered_map<uint32_t, int> m_mapOwn;
    std::unordered_map<uint32_t, double> m_mapBudget;
    double m_dDeltaBeforeVat = 0.0;
    double m_dDeltaGrandTotal = 0.0;
    bool m_bIsOnDate = false;
    QDate m_onDate{1899, 12, 30};
};

// Turns the oldest income form (attributes salary, transportation and
// business on general/income) into percentage lines.
void ConvertOldIncome(pugi::xml_node document, bool markModified);

// The unit price raised by the percentage lines (unrounded).
double ApplyIncomeLinesToPrice(int kind, double price, const CIncomeLines &lines);

template <typename Combo> void CIncomeLines::FillVatModeCombo(Combo *combo) const
{
    if (!combo)
        return;
    for (const VatChoice &c : VatModeChoices())
        combo->addItem(c.text, QVariant(c.mode));
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == m_nVatOn) {
            combo->setCurrentIndex(i);
            break;
        }
    }
}

template <typename Combo> void CIncomeLines::ReadVatModeCombo(Combo *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return;
    m_nVatOn = combo->itemData(combo->currentIndex()).toInt();
}
