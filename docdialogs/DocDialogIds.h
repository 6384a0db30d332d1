#pragma once

#include "platform/StringIds.h"

// Ids of the document dialogs and their controls, as the program's
// resources number them.

// The requisites dialog (312).
inline constexpr int kIddDocRequisites = 312;
inline constexpr int kIdcRequisitesList = 1041;
inline constexpr int kIdcRequisitesLabel = 1568;

// The processing dialog (341).
inline constexpr int kIddDocProcessing = 341;
inline constexpr int kIdcProcessingPreviewButton = 1002;
inline constexpr int kIdcProcessingConfirm = 1022;
inline constexpr int kIdcProcessingPreviewLabel = 1040;
inline constexpr int kIdcProcessingPreview = 1041;
inline constexpr int kIdcProcessingHelp = 1088;
inline constexpr int kIdcProcessingIcon = 1273;
inline constexpr int kIdcActionLabel = 1601;
inline constexpr int kIdcAction = 1602;
inline constexpr int kIdcParameterLabel = 1603;
inline constexpr int kIdcParameter = 1604;
inline constexpr int kIdcParameter2Label = 1605;
inline constexpr int kIdcParameter2 = 1606;

// The properties list (1547).
inline constexpr int kIddProperties = 1547;
inline constexpr int kIdcPropertiesList = 1130;

// The document properties page (dialog 171).
inline constexpr int kIddDocProperties = 171;
inline constexpr int kIdcPropPriceYear = 231;
inline constexpr int kIdcPropDrawingPart = 232;
inline constexpr int kIdcPropEditEstimators = 1002;
inline constexpr int kIdcPropAddress = 1006;
inline constexpr int kIdcPropCustomer = 1007;
inline constexpr int kIdcPropOrder = 1008;
inline constexpr int kIdcPropDate = 1015;
inline constexpr int kIdcPropNumber = 1016;
inline constexpr int kIdcPropObject = 1017;
inline constexpr int kIdcPropBuilding = 1018;
inline constexpr int kIdcPropPeriodFrom = 1019;
inline constexpr int kIdcPropPeriodTo = 1020;
inline constexpr int kIdcPropPeriodUnknown = 1031;
inline constexpr int kIdcPropDateUnknown = 1032;
inline constexpr int kIdcPropOperator = 1063;
inline constexpr int kIdcPropAuditor = 1067;
inline constexpr int kIdcPropTitle = 1104;
inline constexpr int kIdcPropComment = 1105;
inline constexpr int kIdcPropEditCustomers = 1120;

// The report-document view (form 1551), its toolbar (247) and list menu
// (214); the commands that only it handles.
inline constexpr int kIdFormReportView = 1551;
inline constexpr int kIdcReportOptions = 1283;
inline constexpr int kIdcReportPeriod = 1284;
inline constexpr int kIdcReportScenarios = 1285;
inline constexpr int kIdcReportScenarioLabel = 1286;
inline constexpr int kIdcReportFiles = 1287;
inline constexpr int kIdcReportFilesCaption = 1202;
inline constexpr int kIdcReportFrom = 1019;
inline constexpr int kIdcReportTo = 1020;
inline constexpr int kReportFilesLayout = 4;
inline constexpr int kIdToolbarReportFiles = 247;
inline constexpr int kCmdReportFileUp = 32847;
inline constexpr int kCmdReportFileDown = 32848;
inline constexpr int kCmdAddReportFolder = 33018;

// The reports dialog (202).
inline constexpr int kIddReports = 202;
inline constexpr int kIdcReportsList = 1133;
inline constexpr int kIdcReportsListLabel = 1226;
inline constexpr int kIdcReportsFolderLabel = 1208;
inline constexpr int kIdcReportsFolder = 1003;
inline constexpr int kIdcReportsBrowse = 1001;
inline constexpr int kIdcReportsPreview = 1002;
// The offers comparison (358).
inline constexpr int kIddPriceOffers = 358;
inline constexpr int kIdcOffersList = 1041;
inline constexpr int kIdcOffersSplitter = 1151;
inline constexpr int kIdcOffersGroupHeader = 1327;
inline constexpr int kIdcOffersSettings = 1352;
inline constexpr int kIdcOffersGrid = 1426;
inline constexpr int kIdcOffersToolbar = 1662;
inline constexpr int kCmdImportOffers = 33052;
// Its strings: caption, then "Likme", "c/h", "Delta", its two buttons and
// the import tip; the question before a summed cell is replaced.
inline constexpr unsigned kIdsPriceOffersDlg = 2035800;
inline constexpr unsigned kPriceOffersDlgTextCount = 6;
inline constexpr unsigned kIdsReplaceSummedCell = 4117;

// Every id above that stands for a text; the document dialogs' tests check
// each against the Latvian table.
inline constexpr unsigned kDocDialogNamedStringIds[] = {kIdsPriceOffersDlg, kIdsReplaceSummedCell};
inline constexpr StringIdRange kDocDialogNamedStringIdRanges[] = {{kIdsPriceOffersDlg + 1, kPriceOffersDlgTextCount}};
