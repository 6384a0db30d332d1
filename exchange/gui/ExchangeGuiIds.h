/*
 * Widget ids for the import and export wizard pages and the preset dialogs. The pages set these as
 * Qt object names on their widgets. The values repeat across pages: 1003 is both the import path
 * and the wanted total, 1001 is the import browse, export settings and export browse, and 1041 is
 * both the presets list and the export program list. An object name is therefore unique only
 * inside its own page.
 */
#pragma once

// Ids of the import and export pages and their controls, as the program's
// resources number them.

// The file page (234).
inline constexpr int kIddImportFile = 234;
inline constexpr int kIdcImportBrowse = 1001;
// Same value as kIdcImportWantedTotal on the correction page.
inline constexpr int kIdcImportPath = 1003;
inline constexpr int kIdcImportHelp = 1088;
inline constexpr int kIdcImportPathLabel = 1241;

// The parameters page (240).
inline constexpr int kIddImportParams = 240;
inline constexpr int kIdcImportSavePreset = 1022;
inline constexpr int kIdcImportMerge = 1031;
inline constexpr int kIdcImportDescription = 1089;
inline constexpr int kIdcImportSheet = 1236;
inline constexpr int kIdcImportFields = 1242;
inline constexpr int kIdcImportScenario = 1255;
inline constexpr int kIdcImportLinesFrom = 1298;
inline constexpr int kIdcImportLinesTo = 1299;
inline constexpr int kIdcImportPresetsButton = 1529;
inline constexpr int kIdcImportDivide = 1596;
inline constexpr int kIdcImportPreset = 1597;

// The correction page (1552).
inline constexpr int kIddImportCorrection = 1552;
// Same value as kIdcImportPath; the two never share a page.
inline constexpr int kIdcImportWantedTotal = 1003;
inline constexpr int kIdcImportLabour = 1315;
inline constexpr int kIdcImportMaterials = 1316;
inline constexpr int kIdcImportMachinery = 1317;
inline constexpr int kIdcImportOther = 1318;

// The target page (241).
inline constexpr int kIddImportTarget = 241;
inline constexpr int kIdcImportTargetTree = 1014;
inline constexpr int kIdcImportNewSection = 1254;

// The preset name (338) and presets (339) dialogs.
inline constexpr int kIddPresetName = 338;
inline constexpr int kIdcPresetName = 1327;
inline constexpr int kIddImportPresets = 339;
// Same value as kIdcExportPrograms on the export program page.
inline constexpr int kIdcPresetsList = 1041;
inline constexpr int kIdcPresetsDelete = 1021;

// The export pages: program (211), printout (1549), file (1550).
inline constexpr int kIddExportProgram = 211;
inline constexpr int kIdcExportPrograms = 1041;
inline constexpr int kIddExportPrintout = 1549;
inline constexpr int kIdcExportTree = 1014;
// Same value as kIdcExportBrowse and kIdcImportBrowse, which sit on other pages.
inline constexpr int kIdcExportSettings = 1001;
inline constexpr int kIdcExportParameters = 1002;
inline constexpr int kIdcExportEconomy = 1128;
inline constexpr int kIdcExportFilter = 1358;
inline constexpr int kIddExportFile = 1550;
inline constexpr int kIdcExportBrowse = 1001;
inline constexpr int kIdcExportPath = 1003;
inline constexpr int kIdcExportOpen = 1031;
