/*
 * Holds the string-table ids and control ids for the actual-cost documents page (141) and the
 * import matching page (1586). Control ids become widget object names through QString::number, so
 * each value must match its lookups.
 */
#pragma once

// The actual-cost documents page (141) and the import matching page
// (1586): string ids and control ids.

inline constexpr unsigned kIdsPprMonthNames = 180; // value/name pairs, 0 "Janvāris" to 11 "Decembris"
inline constexpr unsigned kIdsPprLoading = 142;
inline constexpr unsigned kIdsPprImportWizard = 150;
inline constexpr unsigned kIdsPprAddFailed = 335;
inline constexpr unsigned kIdsPprDeleteFailed = 337;
inline constexpr unsigned kIdsPprOpenFailed = 338;
inline constexpr unsigned kIdsPprReplaceEditedQuestion = 343;
inline constexpr unsigned kIdsPprDeleteQuestion = 344;
// OnAssign shows these warnings in the order number, object, partner (386), section (347),
// resource (348).
inline constexpr unsigned kIdsPprNoNumber = 345;
inline constexpr unsigned kIdsPprNoObject = 346;
inline constexpr unsigned kIdsPprNoSection = 347;
inline constexpr unsigned kIdsPprNoResource = 348;
inline constexpr unsigned kIdsPprNoLineSelected = 349;
// 350 is also kIdsPartnerMissing in ProcurementIds.h, so both names load one string.
inline constexpr unsigned kIdsPprPartnerGone = 350;
inline constexpr unsigned kIdsPprSectionGone = 351;
inline constexpr unsigned kIdsPprObjectGone = 352;
inline constexpr unsigned kIdsPprNoNodeSelected = 353;
// Shown when OnAssign finds none or several list rows selected.
inline constexpr unsigned kIdsPprNoRowSelected = 384;
inline constexpr unsigned kIdsPprImportDone = 385;
inline constexpr unsigned kIdsPprNoPartner = 386;
inline constexpr unsigned kIdsPprMoveDocumentQuestion = 388;
inline constexpr unsigned kIdsPprFilterEntries = 391; // value/name pairs
// ImportPage4Dlg loads this id plus the column index for columns 0 to 11, so the captions occupy
// 2379 to 2390.
inline constexpr unsigned kIdsPprMatchColumns = 2379; // twelve captions

// The page texts are offsets from this base: fields and groups at 1 to 18, document columns at 20
// to 27, and resource columns at 30 to 36.
inline constexpr unsigned kIdsPprPage = 2900000; // the caption; the texts below follow
inline constexpr unsigned kIdsPprHeaderGroup = kIdsPprPage + 1;
inline constexpr unsigned kIdsPprNumber = kIdsPprPage + 2;
inline constexpr unsigned kIdsPprDate = kIdsPprPage + 3;
inline constexpr unsigned kIdsPprPartner = kIdsPprPage + 4;
inline constexpr unsigned kIdsPprLineGroup = kIdsPprPage + 5;
inline constexpr unsigned kIdsPprAmount = kIdsPprPage + 6;
inline constexpr unsigned kIdsPprUnit = kIdsPprPage + 7;
inline constexpr unsigned kIdsPprPrice = kIdsPprPage + 8;
inline constexpr unsigned kIdsPprDiscount = kIdsPprPage + 9;
inline constexpr unsigned kIdsPprObject = kIdsPprPage + 10;
inline constexpr unsigned kIdsPprSection = kIdsPprPage + 11;
inline constexpr unsigned kIdsPprResources = kIdsPprPage + 12;
inline constexpr unsigned kIdsPprActualName = kIdsPprPage + 13;
inline constexpr unsigned kIdsPprAddLine = kIdsPprPage + 14;
inline constexpr unsigned kIdsPprDocuments = kIdsPprPage + 15;
inline constexpr unsigned kIdsPprExtendedView = kIdsPprPage + 16;
inline constexpr unsigned kIdsPprSettings = kIdsPprPage + 17;
inline constexpr unsigned kIdsPprNotALine = kIdsPprPage + 18;
inline constexpr unsigned kIdsPprDocumentColumns = kIdsPprPage + 20; // eight captions
inline constexpr unsigned kIdsPprResourceColumns = kIdsPprPage + 30; // seven captions
// The matching block starts at offset 40; its three tree captions fall at offsets 48 to 50, which
// ImportPage4Dlg reads as kIdsMatchTreeColumns plus the column index.
inline constexpr unsigned kIdsMatchPage = kIdsPprPage + 40;          // the caption; the texts below follow
inline constexpr unsigned kIdsMatchInstructions = kIdsMatchPage + 1;
inline constexpr unsigned kIdsMatchRows = kIdsMatchPage + 2;
inline constexpr unsigned kIdsMatchRefresh = kIdsMatchPage + 3;
inline constexpr unsigned kIdsMatchEditRow = kIdsMatchPage + 4;
inline constexpr unsigned kIdsMatchAssign = kIdsMatchPage + 5;
inline constexpr unsigned kIdsMatchNumber = kIdsMatchPage + 6;
inline constexpr unsigned kIdsMatchExists = kIdsMatchPage + 7;
inline constexpr unsigned kIdsMatchTreeColumns = kIdsMatchPage + 8; // three captions

// Commands of the page's toolbar (274); a tooltip is the command's string.
inline constexpr int kCmdPprNew = 32969;
inline constexpr int kCmdPprEditLine = 32972;
inline constexpr int kCmdPprDelete = 32970;
// 32976 (refresh) and 32796 (print) have the same values as the refresh and print commands in
// ProcurementIds.h and TimeSheetIds.h.
inline constexpr int kCmdPprRefresh = 32976;
inline constexpr int kCmdPprPrint = 32796;
inline constexpr int kCmdPprImport = 33052;

// Controls of the page (141).
inline constexpr int kIdcPprHeaderGroup = 1625;
inline constexpr int kIdcPprNumber = 1019;
inline constexpr int kIdcPprDate = 1020;
inline constexpr int kIdcPprPartner = 1021;
inline constexpr int kIdcPprPartners = 1065;
inline constexpr int kIdcPprLineGroup = 1623;
inline constexpr int kIdcPprAmount = 1029;
inline constexpr int kIdcPprUnit = 1035;
inline constexpr int kIdcPprPrice = 1036;
inline constexpr int kIdcPprDiscount = 1055;
inline constexpr int kIdcPprObject = 1007;
inline constexpr int kIdcPprObjectFilter = 1461;
inline constexpr int kIdcPprSection = 1026;
inline constexpr int kIdcPprResourceTree = 1427;
inline constexpr int kIdcPprActualName = 1027;
inline constexpr int kIdcPprMaterialNames = 1022;
inline constexpr int kIdcPprAddLine = 1030;
inline constexpr int kIdcPprDocumentsLabel = 1624;
inline constexpr int kIdcPprFilter = 1621;
inline constexpr int kIdcPprApplyFilter = 1445;
inline constexpr int kIdcPprDocumentTree = 1426;
inline constexpr int kIdcPprExtendedView = 1622;
inline constexpr int kIdcPprSettings = 1352;
inline constexpr int kIdcPprSplitter = 1151;
inline constexpr int kIdcPprToolbar = 1058;

// Controls of the matching page (1586).
inline constexpr int kIdcMatchRows = 1041;
inline constexpr int kIdcMatchRefresh = 1529;
inline constexpr int kIdcMatchEditRow = 1608;
// 1022 is also kIdcPprMaterialNames; the two ids sit on different pages.
inline constexpr int kIdcMatchAssign = 1022;
// The number, date, partner, object, section and tree ids equal those of page 141, so both pages
// name these widgets the same way.
inline constexpr int kIdcMatchNumber = 1019;
inline constexpr int kIdcMatchDate = 1020;
inline constexpr int kIdcMatchPartner = 1021;
inline constexpr int kIdcMatchObject = 1007;
inline constexpr int kIdcMatchLine = 1026;
inline constexpr int kIdcMatchTree = 1427;
