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

// Context menus of the report lists.
inline constexpr int kIdMenuCostRecords = 208;
inline constexpr int kIdMenuCostRecordsExtended = 300;
inline constexpr int kIdMenuPriceList = 210;
inline constexpr int kIdMenuRecords = 211;
inline constexpr int kIdMenuSummaryParts = 213;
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

inline constexpr int kCmdDetachPart = 32849;
inline constexpr int kCmdAddPart = 32850;
inline constexpr int kCmdOpenPart = 32855;
inline constexpr int kCmdLocatePart = 32856;

inline constexpr int kCmdNewOverheadLine = 32910;
inline constexpr int kCmdDeleteOverheadLines = 32911;
inline constexpr int kCmdOverheadLineUp = 32912;
inline constexpr int kCmdOverheadLineDown = 32913;
inline constexpr int kCmdPrintedTotalCorrection = 32989;

inline constexpr int kCmdSignatureUp = 33033;
inline constexpr int kCmdSignatureDown = 33034;
inline constexpr int kCmdNewCompanySignature = 33035;
inline constexpr int kCmdNewCustomerSignature = 33036;
inline constexpr int kCmdDeleteSignatures = 33039;

inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditPaste = 57637;
