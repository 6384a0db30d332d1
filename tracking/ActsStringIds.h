#pragma once

#include "platform/StringIds.h"

// String ids of the acceptance acts, their additions and the invoices and
// payments; the tracking tests check each against the Latvian table.

// The acceptance acts (dialog 221): caption, then its labels; the list's
// captions and the export tip.
inline constexpr unsigned kIdsActsDlg = 2022100;
inline constexpr unsigned kActsDlgTextCount = 16;
inline constexpr unsigned kIdsActColumns = 2100; // six captions
inline constexpr unsigned kIdsActFinDocsColumn = 2112;
inline constexpr unsigned kIdsActVatColumn = 2113;
inline constexpr unsigned kIdsActSpecialMarks = 266;
inline constexpr unsigned kIdsActsToolbarExport = 32908;
// The act additions (dialog 315): caption, then its labels; the types,
// the mode lists of each type and the column captions.
inline constexpr unsigned kIdsActAdditionsDlg = 2031500;
inline constexpr unsigned kActAdditionsDlgTextCount = 4;
inline constexpr unsigned kIdsAdditionTypes = 219;
inline constexpr unsigned kIdsAdditionModes = 470;    // one list per type
inline constexpr unsigned kIdsAdditionColumns = 2364; // four captions
// The invoices and payments (dialog 357): caption, then its labels; the
// invoice kinds, the totals, the caption prefixes and the column captions.
inline constexpr unsigned kIdsFinancialDocumentsDlg = 2035700;
inline constexpr unsigned kFinancialDocumentsDlgTextCount = 3;
inline constexpr unsigned kIdsInvoiceTypes = 409;
inline constexpr unsigned kIdsFinancialTotals = 410;
inline constexpr unsigned kIdsInvoicePrefix = 411;
inline constexpr unsigned kIdsPaymentPrefix = 412;
inline constexpr unsigned kIdsFinancialColumns = 2426; // four captions

inline constexpr unsigned kActsNamedStringIds[] = {
    kIdsActsDlg,           kIdsActFinDocsColumn, kIdsActVatColumn,  kIdsActSpecialMarks,
    kIdsActsToolbarExport, kIdsActAdditionsDlg,  kIdsAdditionTypes, kIdsFinancialDocumentsDlg,
    kIdsInvoiceTypes,      kIdsFinancialTotals,  kIdsInvoicePrefix, kIdsPaymentPrefix,
};
inline constexpr StringIdRange kActsNamedStringIdRanges[] = {
    {kIdsActsDlg + 1, kActsDlgTextCount},
    {kIdsActColumns, 6},
    {kIdsActAdditionsDlg + 1, kActAdditionsDlgTextCount},
    {kIdsAdditionModes, 4},
    {kIdsAdditionColumns, 4},
    {kIdsFinancialDocumentsDlg + 1, kFinancialDocumentsDlgTextCount},
    {kIdsFinancialColumns, 4},
};
