#pragma once

#include "document/CostAmounts.h"
#include "document/IncomeLines.h"

#include <QString>

// One computed total line of an estimate: an income line as applied, or
// one of the calculator's own lines (100 the sum of the works, 101 the
// total before VAT, 102 VAT, 103 the grand total).
struct CTotalLine
{
    int m_nKind = 0;
    int m_nSubcontractorType = ilsNone;
    QString m_strCaption;
    // Amount columns shown: labour, materials, machinery, other.
    bool m_bShow[4] = {};
    CCostAmounts m_a, m_b, m_c, m_d;
    CIncomeLine m_line;
};
