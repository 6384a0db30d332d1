#pragma once

#include "platform/StringIds.h"

// String ids of the import and export pages; the exchange tests check each
// against the Latvian table.

inline constexpr unsigned kIdsImportWizard = 150;            // the import wizard's caption
inline constexpr unsigned kIdsImportFieldCaptions = 228;     // id/caption pairs of the estimate fields
inline constexpr unsigned kIdsImportCostFieldCaptions = 229; // of the actual-cost fields
inline constexpr unsigned kIdsImportIgnoreColumn = 289;
inline constexpr unsigned kIdsImportDefaults = 10043;
inline constexpr unsigned kIdsImportFileFilter = 10044; // the formats the import reads
inline constexpr unsigned kIdsImportFailed = 10045;     // the reason
inline constexpr unsigned kIdsImportNotInserted = 10046;
inline constexpr unsigned kIdsImportFieldColumns = 2140; // "Kolonna", "Datu lauks", "Noklusētā vērtība"
inline constexpr unsigned kIdsPresetNameColumn = 238;

// Pages: caption, then their labels, each a range from id + 1.
inline constexpr unsigned kIdsImportFilePage = 2023400;
inline constexpr unsigned kImportFilePageTextCount = 3;
inline constexpr unsigned kIdsImportParamsPage = 2024000;
inline constexpr unsigned kImportParamsPageTextCount = 12;
inline constexpr unsigned kIdsImportTargetPage = 2024100;
inline constexpr unsigned kImportTargetPageTextCount = 3;
inline constexpr unsigned kIdsImportCorrectionPage = 2155200;
inline constexpr unsigned kImportCorrectionPageTextCount = 9;
inline constexpr unsigned kIdsPresetNameDlg = 2033800;
inline constexpr unsigned kPresetNameDlgTextCount = 4;
inline constexpr unsigned kIdsImportPresetsDlg = 2033900;
inline constexpr unsigned kImportPresetsDlgTextCount = 3;

// The export wizard: its caption; the programs (their count, then one
// entry each: name/id/extension/filter/); the pages.
inline constexpr unsigned kIdsExportWizard = 10047;
inline constexpr unsigned kIdsExportPrograms = kIdsExportFormats;
inline constexpr unsigned kIdsExportProgramPage = 2021100;
inline constexpr unsigned kExportProgramPageTextCount = 1;
inline constexpr unsigned kIdsExportPrintoutPage = 2154900;
inline constexpr unsigned kExportPrintoutPageTextCount = 10;
inline constexpr unsigned kIdsExportFilePage = 2155000;
inline constexpr unsigned kExportFilePageTextCount = 4;

inline constexpr unsigned kExchangeNamedStringIds[] = {
    kIdsImportWizard,       kIdsImportFieldCaptions, kIdsImportCostFieldCaptions,
    kIdsImportIgnoreColumn, kIdsImportDefaults,      kIdsImportFileFilter,
    kIdsImportFailed,       kIdsImportNotInserted,   kIdsImportFilePage,
    kIdsImportParamsPage,   kIdsImportTargetPage,    kIdsImportCorrectionPage,
    kIdsPresetNameDlg,      kIdsImportPresetsDlg,    kIdsPresetNameColumn,
};
inline constexpr StringIdRange kExchangeNamedStringIdRanges[] = {
    {kIdsImportFieldColumns, 3},
    {kIdsImportFilePage + 1, kImportFilePageTextCount},
    {kIdsImportParamsPage + 1, kImportParamsPageTextCount},
    {kIdsImportTargetPage + 1, kImportTargetPageTextCount},
    {kIdsImportCorrectionPage + 1, kImportCorrectionPageTextCount},
    {kIdsPresetNameDlg + 1, kPresetNameDlgTextCount},
    {kIdsImportPresetsDlg + 1, kImportPresetsDlgTextCount},
    {kIdsExportPrograms, 2},
    {kIdsExportProgramPage + 1, kExportProgramPageTextCount},
    {kIdsExportPrintoutPage + 1, kExportPrintoutPageTextCount},
    {kIdsExportFilePage + 1, kExportFilePageTextCount},
};
