#pragma once

// Ids of the settings pages' dialogs and controls, as the program's
// resources number them.

// The overhead lines page (dialog 194).
inline constexpr int kIddOptionsPercentage = 194;
inline constexpr int kIdcSetAsDefaults = 1002;
inline constexpr int kIdcVatRate = 1006;
inline constexpr int kIdcToolbarFrame = 1058;
inline constexpr int kIdcVatMode = 1096;
inline constexpr int kIdcPreviewList = 1129;
inline constexpr int kIdcVatModeLabel = 1217;
inline constexpr int kIdcVatRateLabel = 1218;
inline constexpr int kIdcOverheadLines = 1235;
inline constexpr int kIdcPreviewUnavailable = 1370;

// The wanted-total correction (dialog 191).
inline constexpr int kIddTotalCorrection = 191;
inline constexpr int kIdcViewModified = 1002;
inline constexpr int kIdcWantedTotal = 1003;
inline constexpr int kIdcHiddenTree = 1014;
inline constexpr int kIdcResultGroup = 1082;
inline constexpr int kIdcCorrectionHelp = 1088;
inline constexpr int kIdcCorrectionKind = 1100;
inline constexpr int kIdcCorrectionComponents = 1103;
inline constexpr int kIdcCalculate = 1121;
inline constexpr int kIdcCorrectionResult = 1131;
inline constexpr int kIdcChangeGroup = 1220;
inline constexpr int kIdcWantedTotalLabel = 1221;
inline constexpr int kIdcDetailsLabel = 1225;
inline constexpr int kIdcWarningIcon = 1273;
inline constexpr int kIdcWarningText = 1274;

// The company requisites page (dialog 192).
inline constexpr int kIddOptionsGeneral = 192;
inline constexpr int kIdcEditBanks = 1001;
inline constexpr int kIdcUseProgramSettings = 1031;
inline constexpr int kIdcCompanyName = 1104;
inline constexpr int kIdcCompanyNumber = 1105;
inline constexpr int kIdcCompanyAddress = 1106;
inline constexpr int kIdcCompanyPhone = 1107;
inline constexpr int kIdcBossTitle = 1109;
inline constexpr int kIdcBoss = 1110;
inline constexpr int kIdcResponsible = 1111;
inline constexpr int kIdcResponsibleTitle = 1112;
inline constexpr int kIdcResponsible2 = 1113;
inline constexpr int kIdcResponsibleTitle2 = 1114;
inline constexpr int kIdcResponsible3 = 1115;
inline constexpr int kIdcResponsibleTitle3 = 1116;
inline constexpr int kIdcDefaultsNote = 1152;
inline constexpr int kIdcCompanyBank = 1154;

// The document variables page (dialog 364).
inline constexpr int kIddOptionsVariables = 364;
inline constexpr int kIdcVariablesList = 1041;

// Central settings on the database server (dialog 340).
inline constexpr int kIddOptionsAdmin = 340;
inline constexpr int kIdcAdminStore = 1022;
inline constexpr int kIdcAdminRead = 1023;
inline constexpr int kIdcAdminExplanation = 1600;
