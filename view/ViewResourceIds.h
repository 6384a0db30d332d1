#pragma once

// Ids of the estimate view's controls, menus, bitmaps and commands, as the
// program's resources number them. Commands the shell's lists share (the
// cost-record commands, cut, copy, paste, the templates) are in
// shell/ResourceIds.h.

// The tree-list grid: the container, its header, its tree and its
// horizontal scroll bar.
inline constexpr int kIdcTreeList = 1426;
inline constexpr int kIdcTreeListHeader = 1427;
inline constexpr int kIdcTreeListItems = 1428;
inline constexpr int kIdcTreeListScrollBar = 1429;

// The grid's row images: 28 images of 16 x 16 side by side, magenta
// transparent. Works 0-7, subtotals 8-15, categories 16-23 (each block:
// plain, formatted, limited by date, both, then the same four again), the
// roots 101 (24-25) and 202 (26-27).
inline constexpr int kIdbTreeItems = 160;
inline constexpr int kTreeItemImageCount = 28;

// The grid's context menu.
inline constexpr int kIdMenuTreeList = 216;

// Item commands.
inline constexpr int kCmdNewWork = 32781;
inline constexpr int kCmdDeleteItems = 32782;
inline constexpr int kCmdNewCategory = 32805;
inline constexpr int kCmdNewSubWork = 32838;
inline constexpr int kCmdNewSubCategory = 32839;
inline constexpr int kCmdNewSubtotal = 32842;
inline constexpr int kCmdRenameItem = 32843;
inline constexpr int kCmdNewSubSubtotal = 32844;
inline constexpr int kCmdItemPriceGroups = 32922;
inline constexpr int kCmdViewByCosts = 32860;
inline constexpr int kCmdDocPriceGroups = 32920;
inline constexpr int kCmdPriceSynchronisation = 32944;
inline constexpr int kCmdEditPasteSpecial = 57639;

// The estimate view's form (101) and its controls.
inline constexpr int kIddEstimateView = 101;
inline constexpr int kIdcAmountFormula = 1003;
inline constexpr int kIdcOverheads = 1024;
inline constexpr int kIdcGeneralSettings = 1025;
inline constexpr int kIdcAmountLabel = 1035;
inline constexpr int kIdcAmount = 1036;
inline constexpr int kIdcComment = 1037;
inline constexpr int kIdcCommentLabel = 1038;
inline constexpr int kIdcBasisLabel = 1039;
inline constexpr int kIdcCostsLabel = 1040;
inline constexpr int kIdcUnitsLabel = 1041;
inline constexpr int kIdcBasis = 1042;
inline constexpr int kIdcUnits = 1055;
inline constexpr int kIdcCostRecords = 1066;
inline constexpr int kIdcCostToolbarPlace = 1067;
inline constexpr int kIdcItemToolbarPlace = 1068;
inline constexpr int kIdcCostRecordsPlace = 1069;
inline constexpr int kIdcFormatToolbarPlace = 1070;
inline constexpr int kIdcInfoList = 1132;
inline constexpr int kIdcCostSummary = 1133;
inline constexpr int kIdcVertSplitter = 1151;
inline constexpr int kIdcGridFrame = 1327;
inline constexpr int kIdcItemTab = 1433;
inline constexpr int kIdcCodeLabel = 1437;
inline constexpr int kIdcCode = 1438;
inline constexpr int kIdcCodeNormsLabel = 1439;
inline constexpr int kIdcCodeNorms = 1440;
inline constexpr int kIdcDisplayStandard = 1525;
inline constexpr int kIdcDisplayExtended = 1526;
inline constexpr int kIdcDisplaySimplified = 1527;
inline constexpr int kIdcHorzSplitter = 1535;
inline constexpr int kIdcItemName = 1536;

// The view's toolbars: items below the grid, cost records below their
// list, item formats beside the cost summary; bitmap 159 holds the
// cost-record list's images (materials 1, labour 2, machinery 3, other 4,
// the auxiliary ones 4 further).
inline constexpr int kIdrItemsToolbar = 153;
inline constexpr int kIdrCostRecordsToolbar = 155;
inline constexpr int kIdrItemFormatToolbar = 259;
inline constexpr int kIdbCostRecords = 159;

// Commands of the view.
inline constexpr int kCmdCostRecordUp = 32802;
inline constexpr int kCmdCostRecordDown = 32813;
// The same moves by their accelerators (Alt+Up, Alt+Down).
inline constexpr int kCmdCostRecordUpKey = 33043;
inline constexpr int kCmdCostRecordDownKey = 33044;
inline constexpr int kCmdItemPrintFormats = 33075;
// The item print parameters dialog and its controls.
inline constexpr int kIddItemPrintParams = 1590;
inline constexpr int kIdcItemPrintIntro = 1088;
inline constexpr int kIdcSubitemsLabel = 1638;
inline constexpr int kIdcSubitemsMode = 1637;
inline constexpr int kIdcRecordsGroup = 213;
inline constexpr int kIdcLabourPrintLabel = 214;
inline constexpr int kIdcMaterialsPrintLabel = 215;
inline constexpr int kIdcMachineryPrintLabel = 216;
inline constexpr int kIdcOtherPrintLabel = 217;
inline constexpr int kIdcLabourPrintMode = 218;
inline constexpr int kIdcMaterialsPrintMode = 219;
inline constexpr int kIdcMachineryPrintMode = 220;
inline constexpr int kIdcOtherPrintMode = 221;
inline constexpr int kCmdMoveItemUp = 32783;
inline constexpr int kCmdMoveItemDown = 32784;
// One level in (under the category before) and one level out.
inline constexpr int kCmdMoveItemIn = 32791;
inline constexpr int kCmdMoveItemOut = 32792;
inline constexpr int kCmdWorkPerformance = 32888;
inline constexpr int kCmdAcceptanceActs = 32894;
inline constexpr int kCmdFormatNewPage = 32945;
inline constexpr int kCmdFormatMarker = 32946;
inline constexpr int kCmdFormatTextColour = 32947;
inline constexpr int kCmdFormatBackColour = 32948;
inline constexpr int kCmdFormatDividing = 33079;
inline constexpr int kCmdSaveResourcesToDatabase = 33001;
// Writes the estimate into the actual-cost database.
inline constexpr int kCmdSaveToDatabase = 32967;
inline constexpr int kCmdPriceProfiles = 32979;
inline constexpr int kCmdContractChanges = 32980;
inline constexpr int kCmdAlternativeItem = 33076;
inline constexpr int kCmdListSettings = 32930;
// The document tools of the estimate menu.
inline constexpr int kCmdTotalCorrection = 32857;
inline constexpr int kCmdDocRequisites = 33042;
inline constexpr int kCmdDocProcessing = 33050;
// A work found in the norms, and the document dialogs of other subsystems.
inline constexpr int kCmdAddWorkFromNorms = 32995;
inline constexpr int kCmdChangeActs = 33038;
inline constexpr int kCmdSchedule = 33077;
// The schedule's parameters (its settings page, dialog 1592), which a new
// estimate's schedule asks for first; no menu entry of its own.
inline constexpr int kCmdScheduleSettings = 1592;
inline constexpr int kCmdInvoices = 33097;
inline constexpr int kCmdPriceOffers = 33099;
// The document tools.
inline constexpr int kCmdPrintEstimate = 32882;
inline constexpr int kCmdPreviewEstimate = 32883;
inline constexpr int kCmdExportEstimate = 32887;
inline constexpr int kCmdAddToFavorites = 32854;
inline constexpr int kCmdCheckIntegrity = 32918;
