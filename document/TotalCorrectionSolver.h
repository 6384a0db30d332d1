#pragma once

#include "document/CostAmounts.h"

class CEstimateCalc;
class CVelmDoc;
class IProgress;

// Brings an estimate towards a wanted grand total (VAT included) by
// rescaling the prices of the chosen resource kinds, quantities left as
// they are. One Run is one pass over the cost records, largest quantity
// first; the total reached comes close to the wanted one (the income lines
// and VAT follow the sums, every price is rounded to cents), and the caller
// may run again.
class CTotalCorrectionSolver
{
public:
    CTotalCorrectionSolver(CEstimateCalc *calc, bool materials, bool labour, bool machinery, bool other,
                           IProgress *progress = nullptr);
    virtual ~CTotalCorrectionSolver();
    CTotalCorrectionSolver(const CTotalCorrectionSolver &) = delete;
    CTotalCorrectionSolver &operator=(const CTotalCorrectionSolver &) = delete;

    // Rewrites prices of the document; the result then holds the grand
    // total reached (component 4 the VAT). The modified mark is the
    // caller's.
    bool Run(double wanted);
    // Moves the prices towards the per-kind targets held in the result,
    // starting from the document sums.
    bool RescaleSubitems(const CCostAmounts &sums);

    // The per-kind targets while rescaling, the grand total after a run.
    const CCostAmounts &GetResult() const { return m_result; }

private:
    CEstimateCalc *m_pCalc = nullptr;
    CVelmDoc *m_pDoc = nullptr;
    // By amount component: materials, labour, machinery, other.
    bool m_bChosen[4] = {};
    IProgress *m_pProgress = nullptr;
    CCostAmounts m_result;
};
