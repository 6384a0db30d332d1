#pragma once

#include "document/CostAmounts.h"
#include "document/IncomeLines.h"
#include "platform/XmlDom.h"

#include <QString>
#include <pugixml.hpp>

class CCalcResult;

// The cost totals of an estimate straight from its XML, without a view or
// a tree: every work's cost records by resource kind, the income lines on
// top of (or included in) them, and VAT. It keeps no cache: every sum reads
// the document afresh. Rounds as the estimate calculator does.
class CTotalsCalc
{
public:
    // Loads the income lines (corrections included); an empty root name
    // stands for data_file.
    explicit CTotalsCalc(XmlDocPtr document, const QString &rootName = QString(),
                         CalcMode calcMode = CalcMode::Detailed, int roundingMode = 0);
    ~CTotalsCalc();
    CTotalsCalc(const CTotalsCalc &) = delete;
    CTotalsCalc &operator=(const CTotalsCalc &) = delete;

    // Adds the sums of every work under the root element; false without a
    // document.
    bool SumDocument(CCostAmounts &sums) const;
    // Adds the sums of the element's items and of the items nested in
    // them; records right under the element itself do not count.
    bool SumItem(pugi::xml_node element, CCostAmounts &sums) const;
    bool SumSubitems(pugi::xml_node item, CCostAmounts &sums) const;
    // False only for a record without a parent.
    bool SumSubitem(pugi::xml_node subitem, CCostAmounts &sums) const;

    // Sums the document and applies the income lines; the grand total has
    // the VAT in component 4.
    bool Calculate(CCostAmounts *grandTotal = nullptr, CCalcResult *result = nullptr);
    // Applies the lines to the sums, or, with a result, to each of its
    // entries (their kinds 3 and 4 change), then VAT.
    bool BuildTotalLines(const CIncomeLines &lines, const CCostAmounts *sums, CCostAmounts *grandTotal,
                         CCalcResult *result) const;

    // Analytics: the second raised totals and the alternative line set.
    void SetAnalyticsMode(bool on) { m_bAnalytics = on; }
    CIncomeLines &GetIncomeLines() { return m_income; }
    const CIncomeLines &GetIncomeLines() const { return m_income; }

private:
    QString m_strRootName;
    XmlDocPtr m_pDocument;
    CIncomeLines m_income;
    int m_nRoundingMode = 0;
    bool m_bAnalytics = false;
};
