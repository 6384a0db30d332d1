#pragma once

// Ids of the shell's menus, commands, bitmaps and toolbars, as the
// program's resources number them, and the control id of a form view.

// A form view's own control id (the first pane of its frame).
inline constexpr int kIdFormView = 59648;

// Bitmaps: the sort arrows of the list headers (9 x 5, black on white).
inline constexpr int kIdbSortDown = 165;
inline constexpr int kIdbSortUp = 166;

// Toolbars (a bitmap strip of 16 x 15 images of the same id, one image per
// button in the order of kToolbarButtons, separators taking none).
inline constexpr int kIdToolbarRecords = 152;
inline constexpr int kIdToolbarOverheadLines = 246;
inline constexpr int kIdToolbarSignatures = 285;
inline constexpr int kIdToolbarNameLayout = 282;
inline constexpr int kIdToolbarSummaryParts = 157;
// The row images of a summary's parts list (16 x 16): image kind + 1 for a
// part, 7 for a dividing header.
inline constexpr int kIdbSummaryParts = 174;
// The page icons of the settings sheets (16 x 16, six images).
inline constexpr int kIdbSettingsPages = 330;

// Context menus of the report lists.
inline constexpr int kIdMenuCostRecords = 208;
inline constexpr int kIdMenuCostRecordsExtended = 300;
inline constexpr int kIdMenuPriceList = 210;
inline constexpr int kIdMenuRecords = 211;
inline constexpr int kIdMenuSummaryParts = 213;
// The report-document view's file list.
inline constexpr int kIdMenuReportFiles = 214;
inline constexpr int kIdMenuOverheadLines = 299;
inline constexpr int kIdMenuSignatures = 301;

// Commands.
inline constexpr int kCmdNewMaterialRecord = 32800;
inline constexpr int kCmdDeleteCostRecords = 32801;
inline constexpr int kCmdNewLabourRecord = 32803;
inline constexpr int kCmdNewMachineryRecord = 32804;
inline constexpr int kCmdNewOtherRecord = 32820;
inline constexpr int kCmdNewAuxLabourRecord = 32950;
inline constexpr int kCmdNewAuxMaterialRecord = 32951;
inline constexpr int kCmdNewAuxMachineryRecord = 32952;
inline constexpr int kCmdNewAuxOtherRecord = 32953;
inline constexpr int kCmdEditTemplates = 33015;
// The item-template choices: none, then one per template by its order.
inline constexpr int kCmdTemplateNone = 3100;
inline constexpr int kCmdTemplateFirst = 3101;
inline constexpr int kCmdTemplateLast = 3200;

inline constexpr int kCmdNewRecord = 32777;
inline constexpr int kCmdDeleteRecord = 32778;
inline constexpr int kCmdPrintData = 32796;
inline constexpr int kCmdExportData = 33008;

inline constexpr int kCmdNewPriceRow = 32815;
inline constexpr int kCmdDeletePriceRows = 32816;

inline constexpr int kCmdPartUp = 32847;
inline constexpr int kCmdPartDown = 32848;
inline constexpr int kCmdDetachPart = 32849;
inline constexpr int kCmdAddPart = 32850;
inline constexpr int kCmdOpenPart = 32855;
inline constexpr int kCmdLocatePart = 32856;
inline constexpr int kCmdAddPartHeader = 32938;

inline constexpr int kCmdNewOverheadLine = 32910;
inline constexpr int kCmdDeleteOverheadLines = 32911;
inline constexpr int kCmdOverheadLineUp = 32912;
inline constexpr int kCmdOverheadLineDown = 32913;
inline constexpr int kCmdPrintedTotalCorrection = 32989;

inline constexpr int kCmdSignatureUp = 33033;
inline constexpr int kCmdSignatureDown = 33034;
inline constexpr int kCmdNameItemUp = 33016;
inline constexpr int kCmdNameItemDown = 33017;
inline constexpr int kCmdNewCompanySignature = 33035;
inline constexpr int kCmdNewCustomerSignature = 33036;
inline constexpr int kCmdDeleteSignatures = 33039;

inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditPaste = 57637;

// The application and its documents: the template resources (menu,
// template strings and icon of each document kind) and the main frame's
// menu, toolbar and bars.
inline constexpr int kIdrMainFrame = 128; // the default menu and the main toolbar
inline constexpr int kIdrEstimate = 129;
inline constexpr int kIdrSummary = 207;
inline constexpr int kIdrReport = 282;
inline constexpr int kIdrOrder = 426;
inline constexpr int kIdToolbarMain = 128;
inline constexpr int kIdToolbarWindow = 59392;
inline constexpr int kIdStatusBar = 59393;
inline constexpr int kIdNormsPanel = 127;
inline constexpr int kIdLanguageBar = 128;
inline constexpr int kIdFindBar = 129;

// Bitmaps and icons: the catalogue tab images (16 x 16, magenta
// transparent), the new-document dialog's picture and its five 32 x 32
// document icons (magenta transparent), the find button's icon.
inline constexpr int kIdbCatalogTabs = 142;
inline constexpr int kIdbNewDocument = 173;
inline constexpr int kIdbNewDocumentIcons = 175;
inline constexpr int kIdiFindButton = 250;

// Standard commands of files, editing, bars and windows.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileClose = 57602;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
// The estimate's spreadsheet import; the view handles it.
inline constexpr int kCmdFileImport = 32909;
inline constexpr int kCmdFilePageSetup = 57605;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintPreview = 57609;
// The recent files, one command each from the first.
inline constexpr int kCmdFileMruFirst = 57616;
inline constexpr int kRecentFileCount = 9;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditRedo = 57644;
inline constexpr int kCmdWindowCascade = 57650;
inline constexpr int kCmdWindowTile = 57651;
inline constexpr int kCmdViewToolbar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;

// The program's own commands of the main menus.
inline constexpr int kCmdFileNewChoose = 32824;
inline constexpr int kCmdToggleNormsPanel = 32770;
inline constexpr int kCmdToggleLanguageBar = 32921;
inline constexpr int kCmdToggleFindBar = 32942;
inline constexpr int kCmdEstimators = 32810;
inline constexpr int kCmdCustomers = 32811;
inline constexpr int kCmdSettings = 32812;
inline constexpr int kCmdPricesMaterials = 32814;
inline constexpr int kCmdPricesLabour = 32868;
inline constexpr int kCmdPricesMachinery = 32869;
inline constexpr int kCmdPricesOther = 32870;
inline constexpr int kCmdReports = 32871;
inline constexpr int kCmdPricesAuxLabour = 32959;
inline constexpr int kCmdPricesAuxMaterials = 32960;
inline constexpr int kCmdPricesAuxMachinery = 32961;
inline constexpr int kCmdPricesAuxOther = 32962;
// The price database each of those commands opens: its resource kind (32
// labour, 64 materials, 128 machinery, 256 other), main or auxiliary.
struct CPricesCommand
{
    int command;
    int kind;
    int aux;
};
inline constexpr CPricesCommand kPricesCommands[] = {
    {kCmdPricesMaterials, 64, 0},     {kCmdPricesLabour, 32, 0},       {kCmdPricesMachinery, 128, 0},
    {kCmdPricesOther, 256, 0},        {kCmdPricesAuxMaterials, 64, 1}, {kCmdPricesAuxLabour, 32, 1},
    {kCmdPricesAuxMachinery, 128, 1}, {kCmdPricesAuxOther, 256, 1},
};
inline constexpr int kCmdDeFactoSheet = 32975;
inline constexpr int kCmdInternetData = 32983;
inline constexpr int kCmdAdminSettings = 33049;
// The search edit of the find bar gets the keyboard (Ctrl+F); the print
// button of the print preview.
inline constexpr int kCmdFocusFindEdit = 32943;
inline constexpr int kCmdPrintFromPreview = 32881;

// The catalogue tab bar's controls.
inline constexpr int kIdcTabBarTabs = 3000;
inline constexpr int kIdcTabBarFilter = 3001;
inline constexpr int kIdcTabBarLabel = 3002;
inline constexpr int kIdcTabBarSearchEdit = 3003;
inline constexpr int kIdcTabBarFindButton = 3004;
inline constexpr int kIdcTabBarSplitter = 3005;

// The new-document dialog and its controls.
inline constexpr int kIddNewDocument = 172;
inline constexpr int kIdcNewDocumentTabs = 1092;
inline constexpr int kIdcNewDocumentPicture = 1093;
inline constexpr int kIdcNewDocumentList = 1041;

// The language bar's form and its controls.
inline constexpr int kIddLanguageBar = 254;
inline constexpr int kIdcLanguageKind = 1177;
inline constexpr int kIdcLanguageLabelLv = 1293;
inline constexpr int kIdcLanguageLabelEn = 1294;
inline constexpr int kIdcLanguageLabelRu = 1295;
inline constexpr int kIdcLanguageNameLv = 1290;
inline constexpr int kIdcLanguageNameEn = 1291;
inline constexpr int kIdcLanguageNameRu = 1292;

// The find bar form's search edit.
inline constexpr int kIdcFindBarEdit = 1327;

// Buttons of the property sheets besides OK (1) and Cancel (2).
inline constexpr int kIdHelp = 9;
inline constexpr int kIdApplyNow = 12321;
inline constexpr int kIdWizBack = 12323;
inline constexpr int kIdWizNext = 12324;
inline constexpr int kIdWizFinish = 12325;
