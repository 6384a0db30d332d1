/*
 * Names the resource ids of the print option dialogs of the settings sheet and of the controls on
 * them, grouped by the page that holds each control. A control id only has to be distinct within
 * its own dialog, so values repeat across groups: the logo page's print check box shares 1031 with
 * the general page's null-percentage control, and its browse button shares 1001 with the
 * custom-info control. Dialog ids and control ids are separate ranges as well, which is why 1573
 * names both the layout summary dialog and the two-column signature control.
 */
#pragma once

// Controls of the print option pages of the settings sheet.

// Dialogs.
inline constexpr int kIddOptionsPrint = 193;
inline constexpr int kIddOptionsPrintCustomerCompany = 313;
inline constexpr int kIddOptionsPrintSummary = 1557;
inline constexpr int kIddOptionsPrintExSummary = 1565;
inline constexpr int kIddOptionsPrintLayoutSummary = 1573;
inline constexpr int kIddOptionsPrintLayoutLogo = 1584;

// What every print option page has.
inline constexpr int kIdcPrintSetAsDefaults = 1002;
inline constexpr int kIdcPrintRestoreInitial = 1003;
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
inline constexpr int kIdcReqTitleCustomer = 1327;
inline constexpr int kIdcReqTitleCompany = 1328;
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
// This is the toolbar's control id within the page; the toolbar's bitmap strip and buttons are
// numbered separately among the shell's resource ids, as kIdToolbarSignatures.
inline constexpr int kIdcSignatureToolbar = 1069;
