#pragma once

// The procurement page, its dialogs and the procurement-order view: string
// ids and control ids.

inline constexpr unsigned kIdsReadingData = 210; // "%s" the group's caption
inline constexpr unsigned kIdsCloseOrderQuestion = 340;
inline constexpr unsigned kIdsOnlyAdminReopens = 341;
inline constexpr unsigned kIdsPartnerMissing = 350;
inline constexpr unsigned kIdsOrderClosed = 354;
inline constexpr unsigned kIdsOrderLimitExceeded = 355;
inline constexpr unsigned kIdsZeroQuantity = 356;
inline constexpr unsigned kIdsDeleteRecordQuestion = 139;
inline constexpr unsigned kIdsListEmptyHint = 233;
inline constexpr unsigned kIdsUnnamedMaterial = 10040;
inline constexpr unsigned kIdsItemChoiceColumns = 2150;                         // three captions
inline constexpr unsigned kIdsOrderListColumns = 2230;                          // three captions
inline constexpr unsigned kIdsProcurementPage = 2156200;                        // the caption; the texts below follow
inline constexpr unsigned kIdsProcurementTreeColumns = kIdsProcurementPage + 7; // eight captions
inline constexpr unsigned kIdsAccountedColumn = kIdsProcurementPage + 15;
inline constexpr unsigned kIdsMaterialProcured = kIdsProcurementPage + 16;
inline constexpr unsigned kIdsOrderPeriodsDlg = 2156300; // the caption; the texts below follow
inline constexpr unsigned kIdsItemSelectDlg = 2029300;   // the caption; the texts below follow
inline constexpr unsigned kIdsNewMaterialDlg = 2029500;  // the caption; the texts below follow

// Commands of toolbar 279; a tooltip is the string of the command's id.
inline constexpr int kCmdAddMaterial = 32984;
inline constexpr int kCmdDeleteMaterial = 32985;
inline constexpr int kCmdRenameMaterial = 32843;
inline constexpr int kCmdRefreshObjects = 32976;
inline constexpr int kCmdClosePeriod = 32988;
inline constexpr int kCmdPrintOrder = 32796;
inline constexpr int kCmdExportOrder = 32982;

// Controls of the page (1562) and the view's form (1601).
inline constexpr int kIdcProcObjectCombo = 1007;
inline constexpr int kIdcProcObjectFilter = 1461;
inline constexpr int kIdcProcAlphabetical = 1251;
inline constexpr int kIdcProcByEstimate = 1481;
inline constexpr int kIdcProcFilterLabel = 1276;
inline constexpr int kIdcProcKindFilter = 1268;
inline constexpr int kIdcProcTree = 1426;
inline constexpr int kIdcProcList = 1041;
inline constexpr int kIdcProcSplitter = 1151;
inline constexpr int kIdcProcToolbar = 1058;
inline constexpr int kIdcProcPeriodSettings = 1501;
inline constexpr int kIdcProcModuleSettings = 1352;

// Controls of the orders dialog (1563).
inline constexpr int kIdcOrdList = 1041;
inline constexpr int kIdcOrdDate = 1490;
inline constexpr int kIdcOrdCustomer = 1003;
inline constexpr int kIdcOrdCustomerFromSettings = 1497;
inline constexpr int kIdcOrdPartner = 1021;
inline constexpr int kIdcOrdPartnerMore = 1065;
inline constexpr int kIdcOrdAddress = 1106;
inline constexpr int kIdcOrdNotes = 1496;
inline constexpr int kIdcOrdSave = 1489;
inline constexpr int kIdcOrdCount = 1499;
inline constexpr int kIdcOrdCountSpin = 1081;

// Controls of the item choice (293) and new-material (295) dialogs.
inline constexpr int kIdcItemList = 1041;
inline constexpr int kIdcItemQuantity = 1029;
inline constexpr int kIdcItemUnit = 1035;
