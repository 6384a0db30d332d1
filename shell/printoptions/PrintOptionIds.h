/*
 * Numbers that the print option pages and their dialogs use as object names, each turned into a
 * string with QString::number. kIdd values name a page or dialog, and kIdc values name a control
 * inside one. The same number appears under several names across groups, and even a page number
 * can equal a control number. So a control number identifies a control only together with the page
 * holding it, which carries its own kIdd value as its object name.
 */
#pragma once

// Controls of the print option pages of the settings sheet.

// Dialogs.
inline constexpr int kIddOptionsPrint = 193;
inline constexpr int kIddOptionsPrintCustomerCompany = 313;
// Object name of COptionsPrintSummaryDlg, the "Printouts" node's page.
inline constexpr int kIddOptionsPrintSummary = 1557;
inline constexpr int kIddOptionsPrintExSummary = 1565;
// Object name of COptionsPrintLayoutSummaryDlg; the same number as kIdcSignTwoColumns below.
inline constexpr int kIddOptionsPrintLayoutSummary = 1573;
inline constexpr int kIddOptionsPrintLayoutLogo = 1584;

// What every print option page has.
inline constexpr int kIdcPrintSetAsDefaults = 1002;
// Given by COptionsPrintPage to its "Restore initial" button on every page derived from it.
inline constexpr int kIdcPrintRestoreInitial = 1003;
// The note label that COptionsPrintPage hides once the page edits a document.
inline constexpr int kIdcPrintDefaultsNote = 1152;

// The general page.
inline constexpr int kIdcPrintCustomInfo = 1001;
inline constexpr int kIdcPrintHeader = 1138;
inline constexpr int kIdcPrintColor = 1128;
inline constexpr int kIdcPrintTitlePage = 1127;
inline constexpr int kIdcPrintCurrencyGrouping = 1399;
inline constexpr int kIdcPrintDateFormat = 1137;
inline constexpr int kIdcPrintNumbering = 1338;
inline constexpr int kIdcPrintNoNumbersOnFirstLevel = 1387;
inline constexpr int kIdcPrintApprovedBottom = 1172;
inline constexpr int kIdcPrintApprovedTop = 1173;
// The same number as the logo page's kIdcLogoPrint.
inline constexpr int kIdcPrintNullPercentage = 1031;
inline constexpr int kIdcPrintAutoPercentageValue = 1035;
inline constexpr int kIdcPrintZeroMode = 1140;
inline constexpr int kIdcPrintNoNulls = 1034;
inline constexpr int kIdcPrintRepeatTableHeader = 1397;
inline constexpr int kIdcPrintEmptyLines = 1032;

// The section pages.
inline constexpr int kIdcPrintSectionText = 1088;

// The logo page.
inline constexpr int kIdcLogoPrint = 1031;
inline constexpr int kIdcLogoFile = 1004;
inline constexpr int kIdcLogoBrowse = 1001;
inline constexpr int kIdcLogoWidth = 1005;
inline constexpr int kIdcLogoHeight = 1006;
inline constexpr int kIdcLogoLeft = 1007;
inline constexpr int kIdcLogoCentre = 1008;
inline constexpr int kIdcLogoRight = 1011;

// The requisites and signatures page.
inline constexpr int kIdcReqCompany = 1190;
inline constexpr int kIdcReqCustomer = 1189;
inline constexpr int kIdcReqTwoColumns = 1575;
// 1327 also names kIdcExTitle and kIdcNameSeparator; only the page containing the control tells
// them apart.
inline constexpr int kIdcReqTitleCustomer = 1327;
inline constexpr int kIdcReqTitleCompany = 1328;
// The same number as kIddOptionsPrintLayoutName, a page number.
inline constexpr int kIdcSignKind = 1574;
inline constexpr int kIdcSignTwoColumns = 1573;
inline constexpr int kIdcSignCustomerResponsible = 1171;
inline constexpr int kIdcSignCustomerHead = 1200;
inline constexpr int kIdcSignPrepared = 1174;
inline constexpr int kIdcSignAuditor = 1175;
inline constexpr int kIdcSignCompanyResponsible = 1170;
inline constexpr int kIdcSignCompanyHead = 1201;
inline constexpr int kIdcSignatureList = 1566;
inline constexpr int kIdcSignatureListFrame = 1579;
inline constexpr int kIdcSignatureToolbar = 1069;

// The calculation page and the version compatibility dialog.
inline constexpr int kIddOptionsPrintCalc = 1556;
// A dialog number, not a settings page, though it is grouped with the calculation page.
inline constexpr int kIddVersionCompat = 363;
inline constexpr int kIdcCalcProfitType = 1260;
inline constexpr int kIdcCalcCurrencyDecimals = 1261;
inline constexpr int kIdcCalcSubitemAmounts = 1262;
inline constexpr int kIdcCalcEntryDecimals = 1263;
inline constexpr int kIdcCalcNoAmount = 1264;
inline constexpr int kIdcCalcRoundAmount = 1320;
inline constexpr int kIdcCalcRoundPerUnit = 1321;
inline constexpr int kIdcCalcRoundPerAmount = 1322;
inline constexpr int kIdcCalcCurrencyCode = 1312;
inline constexpr int kIdcCalcUseRate = 1313;
inline constexpr int kIdcCalcRate = 1314;
// The same number as kIdcExEditRequisites.
inline constexpr int kIdcCalcVersionCompat = 1022;
inline constexpr int kIdcCompatF2Correct = 1687;

// What every per-report page has.
inline constexpr int kIdcExTitle = 1327;
// Numbers here recur on the per-report pages listed below, such as 1575, which also names
// kIdcReqTwoColumns.
inline constexpr int kIdcExTitleLabel = 1572;
inline constexpr int kIdcExOwnRequisites = 1575;
inline constexpr int kIdcExEditRequisites = 1022;
// The same number as kIdcNameSeparatorLabel.
inline constexpr int kIdcExSeparator = 1066;
// The standard set of the estimate pages.
inline constexpr int kIdcExFirstLevel = 1009;
inline constexpr int kIdcExNoMoneyData = 212;
inline constexpr int kIdcExCategoryTotals = 1570;
inline constexpr int kIdcExResourcePrice = 228;
inline constexpr int kIdcExDetailsGroup = 213;
inline constexpr int kIdcExDetailsSal = 218;
inline constexpr int kIdcExDetailsMat = 219;
inline constexpr int kIdcExDetailsAmo = 220;
inline constexpr int kIdcExDetailsOth = 221;
inline constexpr int kIdcExHideDetailsTotals = 227;
inline constexpr int kIdcExFramesOnEmptyLines = 205;
inline constexpr int kIdcExCategoryNoUnitData = 1569;
inline constexpr int kIdcExNoHourCost = 222;
inline constexpr int kIdcExHourCost = 234;
// The pages of the other report scenarios.
inline constexpr int kIdcExTotalsAtEnd = 201;
inline constexpr int kIdcExMaterialsOnly = 202;
inline constexpr int kIdcExMaterialsFirst = 203;
// 205 also names kIdcExFramesOnEmptyLines and kIdcExF2Frames.
inline constexpr int kIdcExSortAux = 205;
inline constexpr int kIdcExSalaryPercent = 1328;
// The same number as kIdcExDetailsAmo in the estimate set.
inline constexpr int kIdcExIncludeActive = 220;
inline constexpr int kIdcExVisibleOnly = 224;
inline constexpr int kIdcExCodesOnly = 219;
inline constexpr int kIdcExCalculateDelta = 221;
inline constexpr int kIdcExProfile1Label = 222;
inline constexpr int kIdcExProfile1 = 223;
inline constexpr int kIdcExProfile2 = 225;
inline constexpr int kIdcExProfile2Label = 226;
inline constexpr int kIdcExF2Subitems = 207;
inline constexpr int kIdcExF2NoComments = 212;
inline constexpr int kIdcExPercentSign = 1588;
inline constexpr int kIdcExF2CategoryData = 210;
inline constexpr int kIdcExF2Frames = 205;
inline constexpr int kIdcExF2AmountRounding = 208;
inline constexpr int kIdcExF2Positions = 1700;
inline constexpr int kIdcExF2Period = 1587;
inline constexpr int kIdcExF2WorkHours = 1589;
inline constexpr int kIdcExF2OuterGroup = 1553;
inline constexpr int kIdcExF3Levels = 202;
inline constexpr int kIdcExCostRecordsText = 1011;
inline constexpr int kIdcExPercentHeading = 1010;
inline constexpr int kIdcExFormulaToNotes = 1586;
inline constexpr int kIdcExCoefSal = 1004;
inline constexpr int kIdcExCoefMat = 1005;
inline constexpr int kIdcExCoefAmo = 1006;
inline constexpr int kIdcExCoefOth = 1007;
inline constexpr int kIdcExScheduleView = 1661;
inline constexpr int kIdcExSchedulePositions = 1659;
inline constexpr int kIdcExPeriodSummary = 1657;
inline constexpr int kIdcExRowColours = 1669;

// The item-name page.
inline constexpr int kIddOptionsPrintLayoutName = 1574;
// Object name of the item-name page's list control.
inline constexpr int kIdcNameList = 1041;
inline constexpr int kIdcNameToolbarFrame = 1058;
inline constexpr int kIdcNameSeparatorLabel = 1066;
// 1327 again, the same as kIdcExTitle and kIdcReqTitleCustomer.
inline constexpr int kIdcNameSeparator = 1327;
