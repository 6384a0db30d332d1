#pragma once

// Control ids of the print dialogs and the preview bar, as the program's
// resources number them.

// The print dialog (template 130); the printer, range and copies controls
// keep the ids of the system's print dialog.
inline constexpr int kIdcPrintPreview = 1000;
inline constexpr int kIdcPrintSettings = 1001;
inline constexpr int kIdcPrintTree = 1014;
inline constexpr int kIdcPrintEconomical = 1128;
inline constexpr int kIdcPrintFilter = 1358;
inline constexpr int kIdcPrintLayoutGroup = 1229;
inline constexpr int kIdcPrintNoticeIcon = 1273;
inline constexpr int kIdcPrintNotice = 1274;
inline constexpr int kIdcPrintAllPages = 1056;
inline constexpr int kIdcPrintPageRange = 1058;
inline constexpr int kIdcPrintPrinter = 1139;
inline constexpr int kIdcPrintFromPage = 1152;
inline constexpr int kIdcPrintToPage = 1153;
inline constexpr int kIdcPrintCopies = 1154;
inline constexpr int kIdcPrintPdfPath = 1155;
inline constexpr int kIdcOk = 1;
inline constexpr int kIdcCancel = 2;

// The print filter (dialog 264).
inline constexpr int kIddPrintFilter = 264;
inline constexpr int kIdcPrintFilterList = 1041;
inline constexpr int kIdcPrintFilterEach = 1360;

// The hidden print view of the main frame.
inline constexpr int kIdPrintView = 1234;

// The preview bar (dialog 236) and the print command it sends.
inline constexpr int kCmdPrintFromPreview = 32881;

// The page setup dialog (template 1546).
inline constexpr int kIddPageSetup = 1546;
inline constexpr int kIdcPageSetupDefaults = 1002;
inline constexpr int kIdcPageSetupPrinter = 1026;
inline constexpr int kIdcPageSetupPortrait = 1056;
inline constexpr int kIdcPageSetupLandscape = 1057;
inline constexpr int kIdcPageSetupPaper = 1137;
inline constexpr int kIdcPageSetupSource = 1138;
inline constexpr int kIdcPageSetupLeft = 1155;
inline constexpr int kIdcPageSetupTop = 1156;
inline constexpr int kIdcPageSetupRight = 1157;
inline constexpr int kIdcPageSetupBottom = 1158;
