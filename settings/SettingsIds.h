/*
 * Holds the numeric ids of the settings dialogs: for each dialog its id, then its controls,
 * toolbars and commands, and then the string ids of the analytics texts. A control id identifies a
 * control only within its own dialog, so the same number recurs across pages. For example, 1041 is
 * the variables list, the offers list, the analytics grid, the structural units list and the
 * parameters lines. The pages use these numbers as object names, as the variables page does for
 * its dialog and list. The two arrays at the end gather every text id named here, one by one or as
 * ranges, for the settings tests.
 */
#pragma once

#include "platform/StringIds.h"

// Ids of the settings pages' dialogs and controls, as the program's
// resources number them.

// The overhead lines page (dialog 194).
inline constexpr int kIddOptionsPercentage = 194;
// This shares 1002 with kIdcViewModified of the correction dialog; the two ids belong to different
// dialogs.
inline constexpr int kIdcSetAsDefaults = 1002;
inline constexpr int kIdcVatRate = 1006;
// The toolbar frame has the same id as the analytics page's toolbar frame, 1058.
inline constexpr int kIdcToolbarFrame = 1058;
inline constexpr int kIdcVatMode = 1096;
inline constexpr int kIdcPreviewList = 1129;
// The two labels take neighbouring ids, 1217 and 1218, while their controls are 1096 and 1006.
inline constexpr int kIdcVatModeLabel = 1217;
inline constexpr int kIdcVatRateLabel = 1218;
inline constexpr int kIdcOverheadLines = 1235;
inline constexpr int kIdcPreviewUnavailable = 1370;

// The wanted-total correction (dialog 191).
inline constexpr int kIddTotalCorrection = 191;
// These are the controls of dialog 191. Several of them, such as 1002 and 1003, repeat ids used on
// other pages.
inline constexpr int kIdcViewModified = 1002;
inline constexpr int kIdcWantedTotal = 1003;
inline constexpr int kIdcHiddenTree = 1014;
inline constexpr int kIdcResultGroup = 1082;
inline constexpr int kIdcCorrectionHelp = 1088;
inline constexpr int kIdcCorrectionKind = 1100;
inline constexpr int kIdcCorrectionComponents = 1103;
// The calculate control is 1121, and its result field is 1131.
inline constexpr int kIdcCalculate = 1121;
inline constexpr int kIdcCorrectionResult = 1131;
inline constexpr int kIdcChangeGroup = 1220;
inline constexpr int kIdcWantedTotalLabel = 1221;
inline constexpr int kIdcDetailsLabel = 1225;
// The warning icon and its text have consecutive ids, 1273 and 1274.
inline constexpr int kIdcWarningIcon = 1273;
inline constexpr int kIdcWarningText = 1274;

// The company requisites page (dialog 192).
inline constexpr int kIddOptionsGeneral = 192;
// 1001 is the bank editing control, and 1154 is the bank field itself.
inline constexpr int kIdcEditBanks = 1001;
inline constexpr int kIdcUseProgramSettings = 1031;
inline constexpr int kIdcCompanyName = 1104;
inline constexpr int kIdcCompanyNumber = 1105;
inline constexpr int kIdcCompanyAddress = 1106;
inline constexpr int kIdcCompanyPhone = 1107;
// The boss's title, 1109, comes before the boss, 1110. For each responsible person it is the other
// way round: the name comes first and the title follows, as in 1111 and 1112, 1113 and 1114, 1115
// and 1116.
inline constexpr int kIdcBossTitle = 1109;
inline constexpr int kIdcBoss = 1110;
inline constexpr int kIdcResponsible = 1111;
inline constexpr int kIdcResponsibleTitle = 1112;
inline constexpr int kIdcResponsible2 = 1113;
inline constexpr int kIdcResponsibleTitle2 = 1114;
inline constexpr int kIdcResponsible3 = 1115;
inline constexpr int kIdcResponsibleTitle3 = 1116;
// The defaults note is 1152, outside the 1104 to 1116 run of requisite fields.
inline constexpr int kIdcDefaultsNote = 1152;
inline constexpr int kIdcCompanyBank = 1154;

// The document variables page (dialog 364).
inline constexpr int kIddOptionsVariables = 364;
// The variables page gives its list this id as object name. The same 1041 serves as kIdcAltOffers,
// kIdcAnalyticsGrid, kIdcStructuralUnits and kIdcAnalyticsLines on their own dialogs.
inline constexpr int kIdcVariablesList = 1041;

// Central settings on the database server (dialog 340).
inline constexpr int kIddOptionsAdmin = 340;
// The store control is 1022 and the read control is 1023; the offers page reuses both numbers for
// colour controls.
inline constexpr int kIdcAdminStore = 1022;
inline constexpr int kIdcAdminRead = 1023;
inline constexpr int kIdcAdminExplanation = 1600;
// The environment page (dialog 255).
inline constexpr int kIddOptionsOtherEx = 255;
// The three language choices are 1135, 1136 and 1138, with 1137 unused here.
inline constexpr int kIdcUiLanguage = 1135;
inline constexpr int kIdcPrintLanguage = 1136;
inline constexpr int kIdcInputLanguage = 1138;
inline constexpr int kIdcDefaultEstimateType = 1139;
inline constexpr int kIdcLocalBackupMode = 1140;
inline constexpr int kIdcWelcomeWindow = 1142;
inline constexpr int kIdcMyNormsAtTop = 1143;
inline constexpr int kIdcIntegrityCheck = 1264;
inline constexpr int kIdcDefaultMotive = 1309;
// The minutes fields are 1327 and 1328. The offers page's percent fields and the analytics
// parameters fields use the same two numbers.
inline constexpr int kIdcAutosaveMinutes = 1327;
inline constexpr int kIdcBackupMinutes = 1328;
inline constexpr int kIdcAutoSavePrices = 1335;
inline constexpr int kIdcSyncPrices = 1399;
inline constexpr int kIdcCurrencyGrouping = 1400;
inline constexpr int kIdcGridLines = 1401;
// Labour, materials, machinery and other synchronisation run from 1408 to 1411, apart from
// kIdcSyncPrices at 1399.
inline constexpr int kIdcSyncLabour = 1408;
inline constexpr int kIdcSyncMaterials = 1409;
inline constexpr int kIdcSyncMachinery = 1410;
inline constexpr int kIdcSyncOther = 1411;
inline constexpr int kIdcItemColours = 1478;
// The autosave switch is 1508 and the autobackup switch is 1510, far from their minutes fields at
// 1327 and 1328.
inline constexpr int kIdcAutosave = 1508;
inline constexpr int kIdcAutobackup = 1510;
inline constexpr int kIdcSyncNoDefaultName = 1690;

// The network page (dialog 225).
inline constexpr int kIddOptionsNet = 225;
// The user folder, user name and user mode are 1194 to 1196; the server name and database name
// follow at 1198 and 1199.
inline constexpr int kIdcUserDataFolder = 1194;
inline constexpr int kIdcNetUserName = 1195;
inline constexpr int kIdcNetUserMode = 1196;
inline constexpr int kIdcSqlServerName = 1198;
inline constexpr int kIdcSqlDatabaseName = 1199;
inline constexpr int kIdcUseSqlServer = 1571;

// The offers display page (dialog 1593).
inline constexpr int kIddOptionsOtherAlternatives = 1593;
inline constexpr int kIdcAltRestoreDefaults = 1003;
// The colour controls run from 1022 to 1029, and their marking switches are 1663 to 1669.
inline constexpr int kIdcAltDefaultColour = 1022;
inline constexpr int kIdcAltMinColour = 1023;
inline constexpr int kIdcAltMinCategoryColour = 1024;
inline constexpr int kIdcAltMaxColour = 1025;
inline constexpr int kIdcAltMaxCategoryColour = 1026;
inline constexpr int kIdcAltNegativeColour = 1027;
inline constexpr int kIdcAltDiffUpColour = 1028;
inline constexpr int kIdcAltDiffDownColour = 1029;
inline constexpr int kIdcAltOffers = 1041;
inline constexpr int kIdcAltToolbarFrame = 1351;
inline constexpr int kIdcAltMarkDefault = 1663;
inline constexpr int kIdcAltMarkMin = 1664;
inline constexpr int kIdcAltMarkMax = 1665;
inline constexpr int kIdcAltCompare = 1666;
inline constexpr int kIdcAltCompare1 = 1667;
inline constexpr int kIdcAltCompare2 = 1668;
inline constexpr int kIdcAltMarkNegative = 1669;
inline constexpr int kIdcAltTotalsMode = 1671;
inline constexpr int kIdcAltDiffUp = 1673;
inline constexpr int kIdcAltDiffDown = 1674;
inline constexpr int kIdcAltIndependentCategories = 1694;
// The offers toolbar resource is 345. Its four commands, 33100 to 33103, are consecutive.
inline constexpr int kIdrAltToolbar = 345;
inline constexpr int kCmdAltAdd = 33100;
inline constexpr int kCmdAltUp = 33101;
inline constexpr int kCmdAltDown = 33102;
inline constexpr int kCmdAltDelete = 33103;
// These are placed after the commands but belong to dialog 1593. They repeat the environment
// page's 1327 and 1328.
inline constexpr int kIdcAltDiffUpPercent = 1327;
inline constexpr int kIdcAltDiffDownPercent = 1328;

// Strings of the analytics form: the contract-price mode texts, its summary
// rows, the rounding check, the currency total ("%s": the rate), the
// columns from "Tiešās izm." to "Summa" ("%i": 1 to 6) and the budget
// below one cent.
inline constexpr unsigned kIdsAnalyticsIncludedMode = 311;
// The mode and summary texts run from 311 to 315. The other totals run from 11014 to 11019.
inline constexpr unsigned kIdsAnalyticsFormalMode = 312;
inline constexpr unsigned kIdsAnalyticsStandardMode = 313;
inline constexpr unsigned kIdsAnalyticsRounding = 314;
inline constexpr unsigned kIdsAnalyticsCustomerTotal = 315;
inline constexpr unsigned kIdsAnalyticsOwnWorks = 11014;
inline constexpr unsigned kIdsAnalyticsOthers = 11015;
inline constexpr unsigned kIdsAnalyticsAllWorks = 11016;
inline constexpr unsigned kIdsAnalyticsOfferTotal = 11017;
inline constexpr unsigned kIdsAnalyticsOfferWithVat = 11018;
inline constexpr unsigned kIdsAnalyticsCurrencyTotal = 11019;
// This is the first of kAnalyticsColumnTextCount consecutive ids, 2172 to 2181. The checks take
// them as one range.
inline constexpr unsigned kIdsAnalyticsColumns = 2172;
inline constexpr unsigned kAnalyticsColumnTextCount = 10;
inline constexpr unsigned kIdsSmallestMoneyUnit = 4217;

// The analytics page (dialog 256) and its toolbar (257).
inline constexpr int kIddOptionsAnalytics = 256;
inline constexpr int kIdcAnalyticsGrid = 1041;
inline constexpr int kIdcAnalyticsToolbarFrame = 1058;
inline constexpr int kIdcAnalyticsMode = 1088;
inline constexpr int kIdcAnalyticsParameters = 1328;
inline constexpr int kIdToolbarAnalytics = 257;
// The four analytics toolbar commands are not one run: 32936 and 32925, then 32928 and 32929.
inline constexpr int kCmdAnalyticsNewRow = 32936;
inline constexpr int kCmdAnalyticsDeleteRow = 32925;
inline constexpr int kCmdAnalyticsMoveUp = 32928;
inline constexpr int kCmdAnalyticsMoveDown = 32929;

// The structural units page (dialog 260): caption, then the label above
// the list.
inline constexpr int kIddOptionsAnalyticsSettings = 260;
inline constexpr int kIdcStructuralUnits = 1041;
// The caption is 2026000 and the label is the next id, 2026001, which is listed among the ranges.
inline constexpr unsigned kIdsOptionsAnalyticsSettings = 2026000;

// The analytics form's parameters (dialog 261) and its toolbar (258):
// caption, then the labels from "Numurs" to "Apraksts"; the two tabs.
inline constexpr int kIddAnalyticsParams = 261;
inline constexpr int kIdcAnalyticsLines = 1041;
// The two tabs control is 1092. Its tab texts are 392 and 393, below.
inline constexpr int kIdcAnalyticsTabs = 1092;
inline constexpr int kIdcAnalyticsNumber = 1105;
inline constexpr int kIdcAnalyticsSquare = 1327;
inline constexpr int kIdcAnalyticsPart = 1328;
inline constexpr int kIdcAnalyticsAlternative = 1329;
inline constexpr int kIdcAnalyticsSquare2 = 1330;
inline constexpr int kIdcAnalyticsCoefficients = 1584;
inline constexpr int kIdcAnalyticsSquareDesc = 1585;
inline constexpr int kIdcAnalyticsSquareDesc2 = 1586;
inline constexpr int kIdToolbarAnalyticsParams = 258;
// The caption is 2026100, and the six labels follow at 2026101 to 2026106.
inline constexpr unsigned kIdsAnalyticsParamsDlg = 2026100;
inline constexpr unsigned kAnalyticsParamsDlgTextCount = 6;
inline constexpr unsigned kIdsAnalyticsVersionTab = 392;
inline constexpr unsigned kIdsAnalyticsNotesTab = 393;

// Every id above that stands for a text; the settings tests check each
// against the Latvian table. The toolbars' tips are the commands' strings.
inline constexpr unsigned kSettingsNamedStringIds[] = {
    kIdsAnalyticsIncludedMode,     kIdsAnalyticsFormalMode,         kIdsAnalyticsStandardMode,
    kIdsAnalyticsRounding,         kIdsAnalyticsCustomerTotal,      kIdsAnalyticsOwnWorks,
    kIdsAnalyticsOthers,           kIdsAnalyticsAllWorks,           kIdsAnalyticsOfferTotal,
    kIdsAnalyticsOfferWithVat,     kIdsAnalyticsCurrencyTotal,      kIdsSmallestMoneyUnit,
    kIdsOptionsAnalyticsSettings,  kIdsAnalyticsParamsDlg,          kIdsAnalyticsVersionTab,
    kIdsAnalyticsNotesTab,         unsigned(kCmdAnalyticsNewRow),   unsigned(kCmdAnalyticsDeleteRow),
    unsigned(kCmdAnalyticsMoveUp), unsigned(kCmdAnalyticsMoveDown),
};
// Each entry is a first id and a count. There are three ranges: the 10 column texts 2172 to 2181,
// the single label 2026001, and the six labels 2026101 to 2026106. The two captions, 2026000 and
// 2026100, are in the single list above.
inline constexpr StringIdRange kSettingsNamedStringIdRanges[] = {
    {kIdsAnalyticsColumns, kAnalyticsColumnTextCount},
    {kIdsOptionsAnalyticsSettings + 1, 1},
    {kIdsAnalyticsParamsDlg + 1, kAnalyticsParamsDlgTextCount},
};
