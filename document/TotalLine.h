#pragma once

#include "document/CostAmounts.h"
#include "document/IncomeLines.h"

#include <QString>

// Kinds of the calculator's own total lines; an income line shown keeps
// its type (0-5) as its kind.
enum TotalLineKind : int {
    tlkOverheads = 0,    // "Pieskaitāmās izmaksas (kopā)"
    tlkWorks = 100,      // "Kopā"
    tlkBeforeVat = 101,  // "Kopsumma bez PVN"
    tlkVat = 102,        // "PVN"
    tlkGrandTotal = 103, // "Pavisam kopā"
};

// One computed total line of an estimate: an income line as applied, or
// one of the calculator's own lines (100 the sum of the works, 101 the
// total before VAT, 102 VAT, 103 the grand total).
struct CTotalLine
{
    CTotalLine() = default;
    // The caption from the print language's string table; every column is
    // shown on the sum of the works and the total before VAT.
    CTotalLine(unsigned captionId, const CCostAmounts &a, const CCostAmounts &b, const CCostAmounts &c,
               const CCostAmounts &d, int kind);

    int m_nKind = 0;
    int m_nSubcontractorType = ilsNone;
    QString m_strCaption;
    // Amount columns shown: labour, materials, machinery, other.
    bool m_bShow[4] = {};
    CCostAmounts m_a, m_b, m_c, m_d;
    CIncomeLine m_line;
};
