#pragma once

#include <array>

// Ids of the string table that the code names. The Latvian texts are built
// in (resources/strings/strings_1062.txt); the language modules translate
// them under the same ids. Every id here that stands for one text is listed
// in kNamedStringIds, which a test checks against the Latvian table.

// The program.
inline constexpr unsigned kIdsProgramTitle = 10000;
inline constexpr unsigned kIdsVersionText = 10016; // the version written into documents
inline constexpr unsigned kIdsUnnamed = 10040;     // the name of an element made without one
inline constexpr unsigned kIdsDigitGroupSeparator = 10041;
// The number of interface languages; their rows follow at +1 ... +count.
inline constexpr unsigned kIdsLanguageCount = 10070;

// Dates: the month names of January (the other months follow, one id each)
// in their grammatical forms, and the long date format.
inline constexpr unsigned kIdsMonthNamesJanuary = 10020;
inline constexpr unsigned kIdsLongDateFormat = 10032;

// Captions of the cost kinds: long, auxiliary and short.
inline constexpr unsigned kIdsMaterials = 10001;
inline constexpr unsigned kIdsLabour = 10002;
inline constexpr unsigned kIdsMachinery = 10003;
inline constexpr unsigned kIdsOtherCosts = 10005;
inline constexpr unsigned kIdsAuxMaterials = 10006;
inline constexpr unsigned kIdsAuxLabour = 10007;
inline constexpr unsigned kIdsToolDepreciation = 10008; // the auxiliary machinery
inline constexpr unsigned kIdsAuxOtherCosts = 10010;
inline constexpr unsigned kIdsMaterialsShort = 10011;
inline constexpr unsigned kIdsLabourShort = 10012;
inline constexpr unsigned kIdsMachineryShort = 10013;
inline constexpr unsigned kIdsOtherCostsShort = 10015;
// The ten further groups of other costs ("Citi 1" ...), one id each from
// the first. The table has no auxiliary and short texts of these yet, so
// their firsts are not in kNamedStringIds.
inline constexpr unsigned kIdsOtherCostGroups = 10110;
inline constexpr unsigned kIdsAuxOtherCostGroups = 10120;
inline constexpr unsigned kIdsOtherCostGroupsShort = 10130;
inline constexpr unsigned kOtherCostGroupCount = 10;

// What VAT is calculated on.
inline constexpr unsigned kIdsVatNone = 10060;
inline constexpr unsigned kIdsVatWholeEstimate = 10061;
inline constexpr unsigned kIdsVatMaterialsOnly = 10062;

// Progress texts and questions.
inline constexpr unsigned kIdsOpeningDocument = 10501;
inline constexpr unsigned kIdsCheckingIntegrity = 10502;
inline constexpr unsigned kIdsNoIntegrityErrors = 10503;
inline constexpr unsigned kIdsCloseWithoutSaving = 10504;
inline constexpr unsigned kIdsConvertDefaultsNotice = 10505;
inline constexpr unsigned kIdsConvertingData = 10506;

// Captions of the total lines.
inline constexpr unsigned kIdsOverheadsTotal = 11000;
inline constexpr unsigned kIdsWorksTotal = 11001;
inline constexpr unsigned kIdsTotalBeforeVat = 11003;
inline constexpr unsigned kIdsVat = 11004;
inline constexpr unsigned kIdsGrandTotal = 11005;

// Notices.
inline constexpr unsigned kIdsItemSubcontractorIgnored = 12000;
inline constexpr unsigned kIdsSubitemSubcontractorsIgnored = 12001;
inline constexpr unsigned kIdsPerformanceDataConverted = 12003;
inline constexpr unsigned kIdsPerformanceEntriesWithoutDate = 12004;

// Errors and warnings.
inline constexpr unsigned kIdsDocumentMissing = 13000;
inline constexpr unsigned kIdsIntegrityErrors = 13002;
inline constexpr unsigned kIdsSwitchToEnglish = 13003;
inline constexpr unsigned kIdsDocumentReadError = 13004;
inline constexpr unsigned kIdsDocumentSaveFailed = 13005;
inline constexpr unsigned kIdsUpgradeIncomplete = 13006;
inline constexpr unsigned kIdsNewDocumentDefaultsFailed = 13007;

// Undo history: the action texts by group (code/text pairs), and the menu texts.
inline constexpr unsigned kIdsUndoActionsDocument = 525;
inline constexpr unsigned kIdsUndoActionsItem = 526;
inline constexpr unsigned kIdsUndoActionsResource = 527;
inline constexpr unsigned kIdsUndoActionsSettings = 528;
inline constexpr unsigned kIdsUndoAction = 529; // with the action's text
inline constexpr unsigned kIdsRedoAction = 530;
inline constexpr unsigned kIdsUndo = 531;
inline constexpr unsigned kIdsRedo = 532;
// The status line of the undo and redo popups: one step, several steps.
inline constexpr unsigned kIdsUndoStepsOne = 533;
inline constexpr unsigned kIdsUndoStepsMany = 534;
inline constexpr unsigned kIdsRedoStepsOne = 535;
inline constexpr unsigned kIdsRedoStepsMany = 536;
// Formulas with document variables that failed, the items' names follow.
inline constexpr unsigned kIdsVariableFormulasFailed = 4248;

// The shell's report lists: the hint of an empty list, the no-template
// choice of the item-templates popup.
inline constexpr unsigned kIdsListEmptyHint = 234;
inline constexpr unsigned kIdsNoTemplate = 367;
// Texts of the lists' context menus: from a menu's base + 1, one id per
// item with a text (popups included, separators not), in menu order.
inline constexpr unsigned kIdsMenuCostRecords = 1020800;         // menu 208
inline constexpr unsigned kIdsMenuCostRecordsExtended = 1030000; // menu 300
inline constexpr unsigned kIdsMenuPriceList = 1021000;           // menu 210
inline constexpr unsigned kIdsMenuRecords = 1021100;             // menu 211
inline constexpr unsigned kIdsMenuSummaryParts = 1021300;        // menu 213
inline constexpr unsigned kIdsMenuOverheadLines = 1029900;       // menu 299
inline constexpr unsigned kIdsMenuSignatures = 1030100;          // menu 301
// The tree-list grid's context menu, numbered alike.
inline constexpr unsigned kIdsMenuTreeList = 1021600; // menu 216

// Printing: the page titles, the page footer and the progress of pagination.
inline constexpr unsigned kIdsPreparingPrint = 220;
inline constexpr unsigned kIdsSummaryEstimate = 10053;
inline constexpr unsigned kIdsObjectEstimate = 10054;
inline constexpr unsigned kIdsPrintTitleOfKind = 11101;   // "%s Nr. %s": the kind, the number
inline constexpr unsigned kIdsPrintTitleEstimate = 11102; // the number
inline constexpr unsigned kIdsPageOfPages = 11103;
inline constexpr unsigned kIdsPrintIdentification = 11104; // the program and its version
// Start-up, shutdown and the frame's commands: the splash texts, the
// failures that end start-up, the recovery question, the About box (dialog
// 100) and the splash (dialog 351) texts, the settings sheets' captions.
inline constexpr unsigned kIdsSplashLoadingSettings = 136;
inline constexpr unsigned kIdsSplashPreparing = 137;
inline constexpr unsigned kIdsProgramSettingsCaption = 150;
inline constexpr unsigned kIdsDocumentSettingsCaption = 167;
inline constexpr unsigned kIdsSplashLoadingNorms = 171;
inline constexpr unsigned kIdsMyNorms = 172;
inline constexpr unsigned kIdsDeFactoSheetCaption = 181;
inline constexpr unsigned kIdsRecoverAutosaved = 209;
inline constexpr unsigned kIdsSplashConnecting = 485;
inline constexpr unsigned kIdsSettingsLoadFailed = 4201;
inline constexpr unsigned kIdsComponentInitFailed = 4216; // the component's name
inline constexpr unsigned kIdsUserResourcesFailed = 4221;
inline constexpr unsigned kIdsNetworkInitFailed = 4227;
inline constexpr unsigned kIdsUpdatePackageWaiting = 10600; // the folder
inline constexpr unsigned kIdsUserSettingsNotSaved = 10601; // the file
inline constexpr unsigned kIdsAboutCaption = 2010000;
inline constexpr unsigned kIdsAboutVersion = 2010001;
inline constexpr unsigned kIdsAboutMultilingual = 2010002;
inline constexpr unsigned kIdsAboutFullName = 2010003;
inline constexpr unsigned kIdsSplashFullName = 2035102;
// The shell's dialogs and small windows: the standard buttons, the
// progress popup's Cancel, the choice dialogs (their captions at 2000000 +
// the dialog's id x 100), the naming orders of the favourite documents.
inline constexpr unsigned kIdsOk = 244;
inline constexpr unsigned kIdsCancel = 10507;
inline constexpr unsigned kIdsChoiceListCaption = 2030600;  // dialog 306
inline constexpr unsigned kIdsChoiceRadioCaption = 2026300; // dialog 263
inline constexpr unsigned kIdsChoiceOptions = 321;          // message and options, "/"-separated
inline constexpr unsigned kIdsColumnEstimateItem = 2194;
inline constexpr unsigned kIdsColumnEstimateSection = 2197;
inline constexpr unsigned kIdsOrderByNumber = 145;
inline constexpr unsigned kIdsOrderByDate = 146;
inline constexpr unsigned kIdsOrderByClient = 147;

// The application, its documents and windows: the template strings of the
// four document kinds ("\n"-separated: window title, document name, the
// name a new document takes, the file filter, the extension, the file type
// id and its name), the save questions and file dialogs, the main frame's
// bars and catalogue tabs, the new-document dialog, the language bar, the
// wizard buttons and the names of new rows.
inline constexpr unsigned kIdsTemplateEstimate = 129;
inline constexpr unsigned kIdsTemplateSummary = 207;
inline constexpr unsigned kIdsTemplateReport = 282;
inline constexpr unsigned kIdsTemplateOrder = 426;
inline constexpr unsigned kIdsAskSaveChanges = 10508; // the document's title
inline constexpr unsigned kIdsAllFilesFilter = 10509;
inline constexpr unsigned kIdsOpenFileCaption = 10512;
inline constexpr unsigned kIdsSaveFileCaption = 10511;
inline constexpr unsigned kIdsNormsPanel = 285;
inline constexpr unsigned kIdsLanguageBar = 284;
inline constexpr unsigned kIdsFindBar = 222;
inline constexpr unsigned kIdsNormsTab = 163;
inline constexpr unsigned kIdsPricesTab = 270;
inline constexpr unsigned kIdsTemplatesTab = 164;
inline constexpr unsigned kIdsSortBy = 162;
inline constexpr unsigned kIdsNewDocumentCaption = 2017200; // dialog 172
inline constexpr unsigned kIdsBasicDocuments = 490;
inline constexpr unsigned kIdsLocalEstimate = 10051;
inline constexpr unsigned kIdsNormsRecord = 286;
inline constexpr unsigned kIdsEstimateItem = 287;
inline constexpr unsigned kIdsCostRecord = 288;
inline constexpr unsigned kIdsWizardNext = 245;
inline constexpr unsigned kIdsWizardBack = 246;
inline constexpr unsigned kIdsWizardFinish = 247;
inline constexpr unsigned kIdsSubtotal = 177;
// The main menus, numbered as the context menus: the default menu (no
// document open), the estimate's and the summary estimate's.
// The export formats: their count, then one a string from the next id.
inline constexpr unsigned kIdsExportFormats = 1000;
inline constexpr unsigned kIdsMenuMain = 1012800;     // menu 128
inline constexpr unsigned kIdsMenuEstimate = 1012900; // menu 129
inline constexpr unsigned kIdsMenuSummary = 1020700;  // menu 207
inline constexpr unsigned kMenuMainTextCount = 32;
inline constexpr unsigned kMenuEstimateTextCount = 49;
inline constexpr unsigned kMenuSummaryTextCount = 46;
// The estimate view: its tab, information list, questions, the grid's and
// the cost-record list's column headings, the cells' choice lists and the
// texts of form 101 (from 2010100 + 1, in form order).
inline constexpr unsigned kIdsItemDataTab = 138;
inline constexpr unsigned kIdsDeleteCurrentEntry = 139;
inline constexpr unsigned kIdsDeleteSelectedEntries = 140;
inline constexpr unsigned kIdsSpecialMarks = 148; // value/text pairs of `special`
inline constexpr unsigned kIdsProgramSettings = 150;
inline constexpr unsigned kIdsInfoDocumentLine = 165;
inline constexpr unsigned kIdsInfoComponentsLine = 166;
inline constexpr unsigned kIdsInfoTotalLine = 187;
inline constexpr unsigned kIdsInfoEstimate = 188;
inline constexpr unsigned kIdsInfoTotal = 189;
inline constexpr unsigned kIdsInfoIncluding = 190;
inline constexpr unsigned kIdsGridEmpty = 232;
inline constexpr unsigned kIdsCostRecordsEmpty = 233;
inline constexpr unsigned kIdsSubcontractorSummaryEmpty = 301;
inline constexpr unsigned kIdsColName = 2000;
inline constexpr unsigned kIdsColCount = 2001;
inline constexpr unsigned kIdsColUnit = 2002;
inline constexpr unsigned kIdsColUnitPrice = 2003;
inline constexpr unsigned kIdsColTotal = 2004;
inline constexpr unsigned kIdsColKind = 2005;
inline constexpr unsigned kIdsColSpecial = 2006;
inline constexpr unsigned kIdsColPriceGroup = 2008;
inline constexpr unsigned kIdsColSubcontractor = 2009;
inline constexpr unsigned kIdsColKindOfWork = 2010;
inline constexpr unsigned kIdsColTotalCount = 2011;
inline constexpr unsigned kIdsColTotalPrice = 2012;
inline constexpr unsigned kIdsColProfilePrice = 2013;
inline constexpr unsigned kIdsColItemName = 2015;
inline constexpr unsigned kIdsColSection = 2019;
inline constexpr unsigned kIdsColRowNumber = 2036;
inline constexpr unsigned kIdsColMaterialsShort = 2070;
inline constexpr unsigned kIdsColLabourShort = 2071;
inline constexpr unsigned kIdsColMachineryShort = 2072;
inline constexpr unsigned kIdsColOtherShort = 2073;
inline constexpr unsigned kIdsGridColumnItem = 2150;
inline constexpr unsigned kIdsGridColumnAmount = 2151;
inline constexpr unsigned kIdsGridColumnUnit = 2152;
inline constexpr unsigned kIdsColClassifierCategory = 2310;
inline constexpr unsigned kIdsColClassifierType = 2311;
inline constexpr unsigned kIdsColNorm = 2312;
inline constexpr unsigned kIdsColNormUnit = 2313;
inline constexpr unsigned kIdsPriceGroups = 10510; // value/text pairs of `price_group`
inline constexpr unsigned kIdsEnterNumber = 61700;
inline constexpr unsigned kIdsEnterAtMostChars = 61701; // %1 the limit
inline constexpr unsigned kIdsAutomaticColour = 61702;
inline constexpr unsigned kIdsMoreColours = 61703;
// Quantity formulas.
inline constexpr unsigned kIdsFormulaError = 4232;    // %s the parser's description
inline constexpr unsigned kIdsFormulaCircular = 4249; // followed by the names
inline constexpr unsigned kIdsFormEstimateView = 2010100;
inline constexpr unsigned kFormEstimateViewTexts = 12;

// Printing from the program: print and preview, the HTML export, the
// print filter and the page setup defaults.
inline constexpr unsigned kIdsSavedAsDefaults = 152;
inline constexpr unsigned kIdsSaveAsDefaultsQuestion = 216;
inline constexpr unsigned kIdsExportingData = 226;
inline constexpr unsigned kIdsExportWritten = 248; // the path
inline constexpr unsigned kIdsKindOfWorks = 2170;
inline constexpr unsigned kIdsSubcontractor = 2171;
inline constexpr unsigned kIdsPageTooNarrow = 4218;
inline constexpr unsigned kIdsContinueAfterReportError = 4290; // the error text
inline constexpr unsigned kIdsExportTemplateMissing = 4291;    // the path
inline constexpr unsigned kIdsFileNotWritten = 4292;           // the path
inline constexpr unsigned kIdsPreviewCannotStart = 61705;
inline constexpr unsigned kIdsPrintFilterCaption = 2026400; // dialog 264, its controls follow
inline constexpr unsigned kIdsPrintFilterEach = 2026401;
inline constexpr unsigned kIdsPrintFilterOk = 2026402;
inline constexpr unsigned kIdsPrintFilterCancel = 2026403;

inline constexpr unsigned kIdsCurrencyConverted = 4110;
inline constexpr unsigned kIdsTotalCorrected = 4113;
// Dialog 130 and its controls; the scenario trees of the job's own
// printouts follow.
inline constexpr unsigned kIdsPrintDialogCaption = 2013000;
inline constexpr unsigned kPrintDialogTextCount = 19;

// Menu 130 (the preview's page counts) and the preview bar (dialog 236).
inline constexpr unsigned kIdsMenuPreviewPages = 1013000;
inline constexpr unsigned kMenuPreviewPagesTextCount = 6;
inline constexpr unsigned kIdsPreviewBar = 2023600;
inline constexpr unsigned kPreviewBarTextCount = 8;

// Dialog 1546 (page setup) and its controls.
inline constexpr unsigned kIdsPageSetupCaption = 2154600;
inline constexpr unsigned kPageSetupTextCount = 19;

// The catalogue panes: the placeholder of an unread branch, the norms
// pane's question and menu 178, the drop refusals.
inline constexpr unsigned kIdsPleaseWaitReading = 142;
inline constexpr unsigned kIdsDeleteNormRecord = 173;
inline constexpr unsigned kIdsDropOntoItself = 4202;
inline constexpr unsigned kIdsDropMoveOntoParent = 4203;
inline constexpr unsigned kIdsDropIntoSubtree = 4204;
inline constexpr unsigned kIdsMenuNorms = 1017800; // menu 178
inline constexpr unsigned kMenuNormsTextCount = 11;

// The price database dialog's editing questions.
inline constexpr unsigned kIdsDeletePriceRecord = 176;
inline constexpr unsigned kIdsDeletePriceSection = 263;
inline constexpr unsigned kIdsSortPricesAlphabetically = 4118;

// The print option pages: questions, lists, and dialogs 193 (the general
// page, whose first texts the other pages share), 1557, 1565, 1573 (the
// section pages) and 1584 (the logo page) with their controls.
inline constexpr unsigned kIdsRestoreInitialQuestion = 217;
inline constexpr unsigned kIdsPrintDateFormats = 203;
inline constexpr unsigned kIdsPrintZeroModes = 293;
inline constexpr unsigned kIdsPrintNumberings = 306;
inline constexpr unsigned kIdsBitmapFilter = 257;
inline constexpr unsigned kIdsEnterIntegerInRange = 61706; // the bounds
inline constexpr unsigned kIdsOptionsPrint = 2019300;
inline constexpr unsigned kOptionsPrintTextCount = 22;
inline constexpr unsigned kIdsOptionsPrintSetAsDefaults = 2019301;
inline constexpr unsigned kIdsOptionsPrintRestoreInitial = 2019302;
inline constexpr unsigned kIdsOptionsPrintDefaultsNote = 2019303;
inline constexpr unsigned kIdsOptionsPrintSummary = 2155700;
inline constexpr unsigned kIdsOptionsPrintExSummary = 2156500;
inline constexpr unsigned kIdsOptionsPrintLayoutSummary = 2157300;
inline constexpr unsigned kIdsOptionsPrintLayoutLogo = 2158400;
inline constexpr unsigned kOptionsPrintLayoutLogoTextCount = 10;
// The requisites page (dialog 313) and the signature kinds.
inline constexpr unsigned kIdsSignatureKinds = 511;
inline constexpr unsigned kIdsOptionsPrintCustomerCompany = 2031300;
inline constexpr unsigned kOptionsPrintCustomerCompanyTextCount = 15;
// The signature list: its lists, columns and question.
inline constexpr unsigned kIdsSignatureSpecials = 214;
inline constexpr unsigned kIdsSignatureFormats = 215;
inline constexpr unsigned kIdsOverwriteLinkedValue = 218;
inline constexpr unsigned kIdsSignatureTitleColumn = 2360;
inline constexpr unsigned kIdsSignatureNameColumn = 2361;
inline constexpr unsigned kIdsSignatureSpecialColumn = 2362;
inline constexpr unsigned kIdsSignatureFormatColumn = 2363;
// The item print parameters: the two lists of modes and dialog 1590 with
// its controls.
inline constexpr unsigned kIdsSubitemsPrintModes = 204;
inline constexpr unsigned kIdsRecordPrintModes = 508;
inline constexpr unsigned kIdsItemPrintParams = 2159000;
inline constexpr unsigned kItemPrintParamsTextCount = 9;
// The add-work search dialog (301): caption, then its texts; the row of an
// empty result and the heading of its list.
inline constexpr unsigned kIdsAddItemFind = 2030100;
inline constexpr unsigned kAddItemFindTextCount = 13;
inline constexpr unsigned kIdsNothingFound = 237;
inline constexpr unsigned kIdsNameColumn = 2250;
// The time schedule's parameters are asked for before its first edit.
inline constexpr unsigned kIdsScheduleSettingsFirst = 169;
// The item templates dialog (307): caption, the private comment's label and
// the close button.
inline constexpr unsigned kIdsItemTemplates = 2030700;
inline constexpr unsigned kItemTemplatesTextCount = 2;
// The paste special dialogs (290, and 1564 of the price database): caption,
// the kinds' group, the four kinds, the delete box, the two buttons, the
// price database's text and its box.
inline constexpr unsigned kIdsPasteSpecial = 2029000;
inline constexpr unsigned kPasteSpecialTextCount = 10;
// The view's document tools: the estimate added to the favourites, an
// unsaved one that cannot be, and a price synchronisation with nothing to do.
inline constexpr unsigned kIdsFavoriteAdded = 143;
inline constexpr unsigned kIdsFavoriteUnsaved = 4207;
inline constexpr unsigned kIdsPriceSyncNotNeeded = 4111;

// The actual-cost module's database failures, and the yes/no pair of its
// properties.
inline constexpr unsigned kIdsDbInsertFailed = 335;
inline constexpr unsigned kIdsDbConnectFailed = 336;
inline constexpr unsigned kIdsDbDeleteFailed = 337;
inline constexpr unsigned kIdsDbOpenFailed = 338;
inline constexpr unsigned kIdsYesNoPairs = 416;
// Saving an estimate in the actual-cost database.
inline constexpr unsigned kIdsSavingToDb = 208;
inline constexpr unsigned kIdsSaveToDbAgainQuestion = 331;
inline constexpr unsigned kIdsSaveToDbConsumptionQuestion = 332;
inline constexpr unsigned kIdsSaveToDbFailed = 333;
inline constexpr unsigned kIdsSavedToDb = 334;
inline constexpr unsigned kIdsSaveToDbCommand = 32967; // its status text
// The overhead lines page (dialog 194), the wanted-total correction
// (dialog 191), and the document's requisites (312), processing (341) and
// properties (1547) dialogs: their dialog texts follow each first id.
inline constexpr unsigned kIdsBlankHeading = 149;
inline constexpr unsigned kIdsNoComponentChosen = 154;
inline constexpr unsigned kIdsCorrectionBefore = 159;
inline constexpr unsigned kIdsCorrectionAfter = 160;
inline constexpr unsigned kIdsCorrectItemCosts = 185;
inline constexpr unsigned kIdsCorrectPercentages = 186;
inline constexpr unsigned kIdsItemRecordCount = 223;
inline constexpr unsigned kIdsPropertiesOther = 258;
inline constexpr unsigned kIdsPropertiesPreview = 259;
inline constexpr unsigned kIdsPropertiesItem = 260;
inline constexpr unsigned kIdsPropertiesFile = 261;
inline constexpr unsigned kIdsOverheadLineTypes = 271;
inline constexpr unsigned kIdsPriceGroupChoices = 278;
inline constexpr unsigned kIdsIncludedInItems = 307;
inline constexpr unsigned kIdsFormalOverheads = 309;
inline constexpr unsigned kIdsRequisiteCreated = 373;
inline constexpr unsigned kIdsRequisiteSaved = 374;
inline constexpr unsigned kIdsRequisiteCreatedVersion = 375;
inline constexpr unsigned kIdsRequisiteSavedVersion = 376;
inline constexpr unsigned kIdsRequisiteEditTime = 377;
inline constexpr unsigned kIdsProcessingActions = 380;
inline constexpr unsigned kIdsResourceAttributes = 382;
inline constexpr unsigned kIdsItemAttributes = 383;
inline constexpr unsigned kIdsColLineType = 2016;
inline constexpr unsigned kIdsColLineText = 2017;
inline constexpr unsigned kIdsColPreviewCaption = 2050;
inline constexpr unsigned kIdsColPreviewMaterials = 2051;
inline constexpr unsigned kIdsColPreviewLabour = 2052;
inline constexpr unsigned kIdsColPreviewMachinery = 2053;
inline constexpr unsigned kIdsColPreviewOther = 2054;
inline constexpr unsigned kIdsColPreviewTotal = 2055;
inline constexpr unsigned kIdsColLineLabour = 2058;
inline constexpr unsigned kIdsColLineMaterials = 2059;
inline constexpr unsigned kIdsColCorrectionCosts = 2064;
inline constexpr unsigned kIdsColLineMachinery = 2065;
inline constexpr unsigned kIdsColLineOther = 2066;
inline constexpr unsigned kIdsOverheadsInItemsWarning = 4112;
inline constexpr unsigned kIdsCorrectionFailed = 61711;
inline constexpr unsigned kIdsSubtotalLineName = 11002;
inline constexpr unsigned kIdsEnterNumberInRange = 61730; // the bounds
inline constexpr unsigned kIdsTotalCorrectionDlg = 2019100;
inline constexpr unsigned kTotalCorrectionDlgTextCount = 9;
inline constexpr unsigned kIdsOptionsPercentage = 2019400;
inline constexpr unsigned kOptionsPercentageTextCount = 4;
inline constexpr unsigned kIdsDocRequisitesDlg = 2031200;
inline constexpr unsigned kDocRequisitesDlgTextCount = 2;
inline constexpr unsigned kIdsDocProcessingDlg = 2034100;
inline constexpr unsigned kDocProcessingDlgTextCount = 15;
inline constexpr unsigned kIdsPropertiesDlg = 2154700;
inline constexpr unsigned kPropertiesDlgTextCount = 1;

// The calculation page (dialog 1556) and its lists, the version
// compatibility dialog (363), the per-report pages (a caption per dialog;
// the family's control texts follow the caption of dialog 164) and the
// item-name page (1574) with its lists, columns and toolbar tips.
constexpr unsigned DialogStringId(int dialog)
{
    return 2000000u + unsigned(dialog) * 100u;
}
inline constexpr unsigned kIdsProfitTypes = 276;
inline constexpr unsigned kIdsCurrencyDecimals = 292;
inline constexpr unsigned kIdsEntryDecimals = 317;
inline constexpr unsigned kIdsSubitemAmounts = 296;
inline constexpr unsigned kIdsNoAmountModes = 330;
inline constexpr unsigned kIdsPrintRoundings = 305;
inline constexpr unsigned kIdsRoundingWarning = 4107;
inline constexpr unsigned kIdsEnterInteger = 61704;
inline constexpr unsigned kIdsOptionsPrintCalc = 2155600;
inline constexpr unsigned kOptionsPrintCalcTextCount = 13;
inline constexpr unsigned kIdsVersionCompat = 2036300;
inline constexpr unsigned kVersionCompatTextCount = 4;
inline constexpr unsigned kIdsCostRecordPrintModes = 508;
inline constexpr unsigned kIdsResourcePriceModes = 509;
inline constexpr unsigned kIdsCategoryTotalsModes = 510;
inline constexpr unsigned kIdsActPeriodModes = 227;
inline constexpr unsigned kIdsWorkHourModes = 262;
inline constexpr unsigned kIdsForm2Positions = 428;
inline constexpr unsigned kIdsPeriodSummaries = 406;
inline constexpr unsigned kIdsSchedulePositions = 407;
inline constexpr unsigned kIdsScheduleViews = 408;
inline constexpr unsigned kIdsPriceProfileChoices = 10590;
inline constexpr unsigned kIdsOptionsPrintEx = 2016400; // dialog 164's caption
inline constexpr unsigned kOptionsPrintExTextCount = 48;
inline constexpr unsigned kIdsNameLayoutSpecials = 212;
inline constexpr unsigned kIdsNameLayoutFields = 213;
inline constexpr unsigned kIdsNameLayoutFieldColumn = 2330;
inline constexpr unsigned kIdsNameLayoutPrefixColumn = 2331;
inline constexpr unsigned kIdsNameLayoutPostfixColumn = 2332;
inline constexpr unsigned kIdsNameLayoutSpecialColumn = 2333;
inline constexpr unsigned kIdsNameLayoutUp = 33016;
inline constexpr unsigned kIdsNameLayoutDown = 33017;
inline constexpr unsigned kIdsOptionsPrintLayoutName = 2157400;
inline constexpr unsigned kOptionsPrintLayoutNameTextCount = 3;

// The price database dialog (167) and the price pane: captions and labels
// by kind, group box, list note, tab texts, rate information, the dialog's
// own texts and column captions, menus 209 and 215.
inline constexpr unsigned kIdsPricesGroupBox = 174; // three texts around the item's name
inline constexpr unsigned kIdsPricesLastSelected = 175;
inline constexpr unsigned kIdsPricesEstimateCaption = 184;
inline constexpr unsigned kIdsPricesTreeLabelMaterials = 194;
inline constexpr unsigned kIdsPricesTreeLabelOther = 195;
inline constexpr unsigned kIdsPricesTreeLabelEstimate = 196;
inline constexpr unsigned kIdsPricesCaptionMaterials = 197;
inline constexpr unsigned kIdsPricesCaptionLabour = 198;
inline constexpr unsigned kIdsPricesCaptionMachinery = 199;
inline constexpr unsigned kIdsPricesCaptionOther = 200;
inline constexpr unsigned kIdsPricesTreeEmpty = 235;
inline constexpr unsigned kIdsPricesProfession = 361;
inline constexpr unsigned kIdsPricesMachine = 362;
inline constexpr unsigned kIdsPricesInPackage = 368;
inline constexpr unsigned kIdsPricesConsumption = 369;
inline constexpr unsigned kIdsPricesServiceLife = 370;
inline constexpr unsigned kIdsPricesMachineRate = 371;
inline constexpr unsigned kIdsPricesLabourRate = 372;
inline constexpr unsigned kIdsPricesTabComment = 400;
inline constexpr unsigned kIdsPricesTabDescription = 401;
inline constexpr unsigned kIdsPricesTabExtendedName = 402;
inline constexpr unsigned kIdsPricesTabLanguages = 429;
// The toolbar texts are the string ids of the commands.
inline constexpr unsigned kIdsPricesToolbarTexts[] = {32796, 32815, 32816, 32817, 32818, 32840, 32861, 32885, 32897,
                                                      32898, 32899, 32991, 32996, 33002, 33003, 33006, 33008, 33059};
inline constexpr unsigned kIdsMenuPricesTree = 1020900; // menu 209
inline constexpr unsigned kMenuPricesTreeTextCount = 12;
inline constexpr unsigned kIdsMenuPricesPane = 1021500; // menu 215
inline constexpr unsigned kMenuPricesPaneTextCount = 3;
inline constexpr unsigned kIdsPricesDlg = 2016700; // the caption; the texts below follow
inline constexpr unsigned kIdsPricesDlgTextCount = 33;
inline constexpr unsigned kIdsPricesCodeLabel = 2016701;
inline constexpr unsigned kIdsPricesMotiveLabel = 2016702;
inline constexpr unsigned kIdsPricesUnitLabel = 2016703;
inline constexpr unsigned kIdsPricesNormLabel = 2016704;
inline constexpr unsigned kIdsPricesNormUnitLabel = 2016705;
inline constexpr unsigned kIdsPricesAmountLabel = 2016706;
inline constexpr unsigned kIdsPricesTypeLabel = 2016707;
inline constexpr unsigned kIdsPricesPerDayCheck = 2016708;
inline constexpr unsigned kIdsPricesMonthLabel = 2016709;
inline constexpr unsigned kIdsPricesPerDaySuffix = 2016710;
inline constexpr unsigned kIdsPricesClose = 2016711;
inline constexpr unsigned kIdsPricesNameLvLabel = 2016712;
inline constexpr unsigned kIdsPricesNameEnLabel = 2016713;
inline constexpr unsigned kIdsPricesNameRuLabel = 2016714;
inline constexpr unsigned kIdsPricesToolUnits = 2016715; // hour, day, week, month
inline constexpr unsigned kIdsPriceColumnPrice = 2016719;
inline constexpr unsigned kIdsPriceColumnGroup = 2016720;
inline constexpr unsigned kIdsPriceColumnSource = 2016721;
inline constexpr unsigned kIdsPriceColumnDate = 2016722;
inline constexpr unsigned kIdsPriceColumnUnitPrice = 2016723;
inline constexpr unsigned kIdsPriceColumnMeasurePrice = 2016724;
inline constexpr unsigned kIdsPriceColumnPackPrice = 2016725;
inline constexpr unsigned kIdsPriceColumnHourPrice = 2016726;
inline constexpr unsigned kIdsPriceColumnToolPrice = 2016727;
inline constexpr unsigned kIdsPriceColumnCode = 2016728;
inline constexpr unsigned kIdsPriceColumnName = 2016729;
inline constexpr unsigned kIdsPriceColumnUnit = 2016730;
inline constexpr unsigned kIdsPriceColumnQuantity = 2016731;
inline constexpr unsigned kIdsPriceColumnSum = 2016732;
// The last-selected note's column has a blank caption in every language.
inline constexpr unsigned kIdsPriceColumnNote = 0;

// The saved-records editor (dialog 154): its caption and close button, the
// kinds' titles and column captions, the print-text lists and the toolbar tips.
inline constexpr unsigned kIdsRecordsBrowser = 2015400; // caption; "&Aizvērt" follows
inline constexpr unsigned kRecordsBrowserTextCount = 1;
inline constexpr unsigned kIdsCustomersTitle = 201;
inline constexpr unsigned kIdsEstimatorsTitle = 202;
inline constexpr unsigned kIdsBanksTitle = 242;
inline constexpr unsigned kIdsPrintTextsTitle = 255;
inline constexpr unsigned kIdsPrintTextTypes = 253;
inline constexpr unsigned kIdsPrintTextPositions = 254;
inline constexpr unsigned kIdsRecordNotStored = 61710; // a failed update, with the reason
inline constexpr unsigned kIdsBankColumns = 238;       // four captions
inline constexpr unsigned kIdsCustomerColumns = 2020;  // nine captions
inline constexpr unsigned kIdsEstimatorColumns = 2030; // three captions
inline constexpr unsigned kIdsPrintTextColumns = 2106; // five captions
inline constexpr unsigned kIdsRecordsToolbar = 32777;  // tips of new and delete
// The company requisites page (dialog 192): caption, then its labels.
inline constexpr unsigned kIdsOptionsGeneral = 2019200;
inline constexpr unsigned kOptionsGeneralTextCount = 13;
inline constexpr unsigned kIdsBankAccountFormat = 243;
inline constexpr unsigned kIdsDefaultsNote = 1152;
// The document properties page (dialog 171): caption, then its labels.
inline constexpr unsigned kIdsDocProperties = 2017100;
inline constexpr unsigned kDocPropertiesTextCount = 18;
// The document variables page (dialog 364): caption and the list's label.
inline constexpr unsigned kIdsOptionsVariables = 2036400;
inline constexpr unsigned kOptionsVariablesTextCount = 1;
inline constexpr unsigned kIdsVariableColumns = 2439; // name, value, comment
// Central settings on the database server (dialog 340): caption, then its
// label and buttons; the messages of storing and reading.
inline constexpr unsigned kIdsOptionsAdmin = 2034000;
inline constexpr unsigned kOptionsAdminTextCount = 4;
inline constexpr unsigned kIdsAdminStored = 378;
inline constexpr unsigned kIdsAdminRead = 379;
inline constexpr unsigned kIdsAdminReadQuestion = 4114;

// Price database editing: the price recalculation choices after a norm
// changed (materials, labour, machines, tools), and the professions dialog
// (captions and headings of professions and machines, its columns, and
// its toolbar's tips: new, delete, up, down, end the edit).
inline constexpr unsigned kIdsRecalcPricesPackage = 363;
inline constexpr unsigned kIdsRecalcPricesLabour = 364;
inline constexpr unsigned kIdsRecalcPricesMachine = 365;
inline constexpr unsigned kIdsRecalcPricesTool = 366;
inline constexpr unsigned kIdsProfessionsCaption = 357;
inline constexpr unsigned kIdsProfessionsHeading = 358;
inline constexpr unsigned kIdsMachinesCaption = 359;
inline constexpr unsigned kIdsMachinesHeading = 360;
inline constexpr unsigned kIdsProfessionColumnName = 2260;
inline constexpr unsigned kIdsProfessionColumnRate = 2261;
inline constexpr unsigned kIdsProfessionColumnActualRate = 2262;
inline constexpr unsigned kIdsColumnDateAdded = 2196;
inline constexpr unsigned kIdsProfessionsToolbar = 2030301;
inline constexpr unsigned kProfessionsToolbarTextCount = 5;

// The price tools of an estimate: resources by cost, the price-group
// recalculation (dialog 223) and change (dialog 251), the price profiles
// (dialog 282); each dialog's caption, then its texts.
inline constexpr unsigned kIdsResourceTotals = 161; // sum, quantity, unit
inline constexpr unsigned kIdsRenameResourceChoice = 211;
inline constexpr unsigned kIdsDeleteResourceChoice = 230;
inline constexpr unsigned kIdsPriceOperations = 264; // value/text pairs
inline constexpr unsigned kIdsPriceRecalcDone = 265;
inline constexpr unsigned kIdsPriceGroupChangeDone = 280;
inline constexpr unsigned kIdsApplyProfileQuestion = 206;
inline constexpr unsigned kIdsPriceGroupColumns = 2120;     // five captions
inline constexpr unsigned kIdsPriceGroupWarning = 4101;     // missing, "\n", existing
inline constexpr unsigned kIdsPriceGroupMissingText = 4102; // the target group
inline constexpr unsigned kIdsPriceGroupExistsText = 4103;  // the target group
inline constexpr unsigned kIdsPriceGroupNoteMissing = 4104; // the target group
inline constexpr unsigned kIdsPriceGroupNoteExists = 4105;  // the target group
inline constexpr unsigned kIdsPriceGroupQuestion = 4106;    // as 4101
inline constexpr unsigned kIdsValueRequired = 4222;
inline constexpr unsigned kIdsRecalcNotComputable = 4223;
inline constexpr unsigned kIdsRecalcOverwrite = 4224;
inline constexpr unsigned kIdsPriceProfilesToolbar = 32977; // tips of delete and apply
inline constexpr unsigned kIdsPriceGroupRecalcDlg = 2022300;
inline constexpr unsigned kPriceGroupRecalcDlgTextCount = 8;
inline constexpr unsigned kIdsPriceGroupsDlg = 2025100;
inline constexpr unsigned kPriceGroupsDlgTextCount = 7;
inline constexpr unsigned kIdsPriceProfilesDlg = 2028200;
inline constexpr unsigned kPriceProfilesDlgTextCount = 9;

// Estimate prices stored in the price database, and the price update dialog.
inline constexpr unsigned kIdsDatabaseSaved = 267;
inline constexpr unsigned kIdsDatabaseSaveFailed = 269;
inline constexpr unsigned kIdsPriceUpdateDlg = 2029800; // the caption; the texts below follow
inline constexpr unsigned kPriceUpdateDlgTextCount = 5;
// The environment page (dialog 255): caption, then its labels.
inline constexpr unsigned kIdsOptionsOtherEx = 2025500;
inline constexpr unsigned kOptionsOtherExTextCount = 23;
inline constexpr unsigned kIdsInterfaceLanguageChanged = 231;
inline constexpr unsigned kIdsBackupModes = 324;
// The languages of the interface lists: the count, then one row each.
inline constexpr unsigned kIdsUiLanguageCount = 4010;
// The network page (dialog 225): caption, then its labels.
inline constexpr unsigned kIdsOptionsNet = 2022500;
inline constexpr unsigned kOptionsNetTextCount = 8;
inline constexpr unsigned kIdsUserModes = 268;
// The offers display page (dialog 1593): caption, then its labels.
inline constexpr unsigned kIdsOptionsOtherAlternatives = 2159300;
inline constexpr unsigned kOptionsOtherAlternativesTextCount = 14;
inline constexpr unsigned kIdsAltTotalsModes = 413;
inline constexpr unsigned kIdsAltOfferParameters = 414;
inline constexpr unsigned kIdsSubcontractorExists = 514;
inline constexpr unsigned kIdsAltOfferColumns = 2430; // two captions
inline constexpr unsigned kIdsAltToolbarTips = 33100; // add, up, down, delete
// The summary-estimate view (form 185): its texts, the columns of its parts
// list and the status prompts of its commands.
inline constexpr unsigned kIdsFormSummaryView = 2018500;
inline constexpr unsigned kFormSummaryViewTexts = 3;
inline constexpr unsigned kIdsSummaryColumns = 2040; // title, details, file, location, base
inline constexpr unsigned kIdsDividingHeaderTitle = 141;
inline constexpr unsigned kIdsSummaryTotalBase = 170;
inline constexpr unsigned kIdsEstimateFilesFilter = 316;
inline constexpr unsigned kIdsWrongPartKind = 4208;

// The favourites pane (menu 189), the find bar (form 265) and the find
// settings (dialog 266).
inline constexpr unsigned kIdsFavoriteDuplicate = 144;
inline constexpr unsigned kIdsFavoriteDetach = 193;
inline constexpr unsigned kIdsFindHint = 236;
inline constexpr unsigned kIdsEstimateFileFilter = 256;
inline constexpr unsigned kIdsFindContexts = 277; // one line per context
inline constexpr unsigned kIdsFindNameColumn = 424;
inline constexpr unsigned kIdsFindSections = 425;
inline constexpr unsigned kIdsFavoriteWrongKind = 4209;
inline constexpr unsigned kIdsMenuFavorites = 1018900;
inline constexpr unsigned kMenuFavoritesTextCount = 6;
inline constexpr unsigned kIdsFindBarForm = 2026500;
inline constexpr unsigned kFindBarFormTextCount = 6;
inline constexpr unsigned kIdsFindSettingsDlg = 2026600; // the caption; the texts below follow
inline constexpr unsigned kFindSettingsDlgTextCount = 12;

// The schedule settings page (dialog 1592): caption, then its labels and
// the three lists of what follows a changed figure.
inline constexpr unsigned kIdsOptionsOtherSchedule = 2159200;
inline constexpr unsigned kOptionsOtherScheduleTextCount = 23;
// The linked items dialog (dialog 355): caption, column, button, prompt, refusal.
inline constexpr unsigned kIdsScheduleLinksDlg = 2035500;
inline constexpr unsigned kScheduleLinksDlgTextCount = 4;

// The report-document view (form 1551): its labels, the new entry's name,
// the file filter, the refusal of other kinds, the list's column captions
// and the tips of its toolbar; the reports dialog (dialog 202).
inline constexpr unsigned kIdsFormReportView = 2155100; // first label; the others and the tips follow
inline constexpr unsigned kFormReportViewTextCount = 13;
inline constexpr unsigned kIdsNewReportEntry = 283;
inline constexpr unsigned kIdsReportFileColumns = 2130; // three captions
inline constexpr unsigned kIdsReportsDlg = 2020200;     // caption; the labels and buttons follow
inline constexpr unsigned kReportsDlgTextCount = 6;

// The actual-cost sheet: its shared services, the objects page, the module
// settings and the added documents.
inline constexpr unsigned kIdsDeleteDocumentQuestion = 342;
inline constexpr unsigned kIdsObjectProperties = 415; // id and caption pairs
inline constexpr unsigned kIdsDeletedMark = 524;
inline constexpr unsigned kIdsObjectColumns = 2220;      // six captions
inline constexpr unsigned kIdsPropertyColumns = 2432;    // two captions
inline constexpr unsigned kIdsObjectFilterDlg = 2035600; // the caption; the texts below follow
inline constexpr unsigned kObjectFilterDlgTextCount = 3;
inline constexpr unsigned kIdsObjectUndefined = 2035610;
inline constexpr unsigned kIdsAllObjects = 2035611;
inline constexpr unsigned kIdsAllPartners = 2035612;
inline constexpr unsigned kIdsObjectUnnamed = 2035613;
inline constexpr unsigned kIdsDeFactoObjectsPage = 2159500; // the caption; the texts below follow
inline constexpr unsigned kDeFactoObjectsPageTextCount = 8;
inline constexpr unsigned kIdsDeFactoSettingsDlg = 2014600; // the caption; the texts below follow
inline constexpr unsigned kDeFactoSettingsDlgTextCount = 6;
inline constexpr unsigned kIdsAddedDocsDlg = 2014500; // the caption; the texts below follow
inline constexpr unsigned kAddedDocsDlgTextCount = 2;

// The chart of accounts, the accounts page, the account and resource tree,
// the partners and the frequently used material names.
inline constexpr unsigned kIdsListEmptyHintMenus = 233;
inline constexpr unsigned kIdsMaterialInsertFailed = 333;
inline constexpr unsigned kIdsPartnerInsertFailed = 339;
inline constexpr unsigned kIdsListNameCodeColumns = 2210; // "Nosaukums", "Numurs"
inline constexpr unsigned kIdsAccountsPageColumns = 2340; // three captions
inline constexpr unsigned kIdsUnnamedAccount = 10040;
inline constexpr unsigned kIdsUndeterminedAccount = 2035614;
inline constexpr unsigned kIdsAccountsPlanDlg = 2157600; // the caption; the texts below follow
inline constexpr unsigned kAccountsPlanDlgTextCount = 3;
inline constexpr unsigned kIdsAccountDlg = 2030900; // the caption; the texts below follow
inline constexpr unsigned kAccountDlgTextCount = 6;
inline constexpr unsigned kIdsAccountsPage = 2157500; // the caption; the texts below follow
inline constexpr unsigned kAccountsPageTextCount = 2;
inline constexpr unsigned kIdsPartnersDlg = 2014700; // the caption; the close button follows
inline constexpr unsigned kIdsMaterialNamesDlg = 2157200; // the caption; the close button follows

inline constexpr auto kNamedStringIds = std::to_array<unsigned>({
    kIdsRecalcPricesPackage,
    kIdsRecalcPricesLabour,
    kIdsRecalcPricesMachine,
    kIdsRecalcPricesTool,
    kIdsProfessionsCaption,
    kIdsProfessionsHeading,
    kIdsMachinesCaption,
    kIdsMachinesHeading,
    kIdsProfessionColumnName,
    kIdsProfessionColumnRate,
    kIdsProfessionColumnActualRate,
    kIdsColumnDateAdded,
    kIdsPricesGroupBox,
    kIdsPricesLastSelected,
    kIdsPricesEstimateCaption,
    kIdsPricesTreeLabelMaterials,
    kIdsPricesTreeLabelOther,
    kIdsPricesTreeLabelEstimate,
    kIdsPricesCaptionMaterials,
    kIdsPricesCaptionLabour,
    kIdsPricesCaptionMachinery,
    kIdsPricesCaptionOther,
    kIdsPricesTreeEmpty,
    kIdsPricesProfession,
    kIdsPricesMachine,
    kIdsPricesInPackage,
    kIdsPricesConsumption,
    kIdsPricesServiceLife,
    kIdsPricesMachineRate,
    kIdsPricesLabourRate,
    kIdsPricesTabComment,
    kIdsPricesTabDescription,
    kIdsPricesTabExtendedName,
    kIdsPricesTabLanguages,
    kIdsSavedAsDefaults,
    kIdsSaveAsDefaultsQuestion,
    kIdsRestoreInitialQuestion,
    kIdsPrintDateFormats,
    kIdsPrintZeroModes,
    kIdsPrintNumberings,
    kIdsBitmapFilter,
    kIdsEnterIntegerInRange,
    kIdsOptionsPrint,
    kIdsOptionsPrintSetAsDefaults,
    kIdsOptionsPrintRestoreInitial,
    kIdsOptionsPrintDefaultsNote,
    kIdsOptionsPrintSummary,
    kIdsOptionsPrintExSummary,
    kIdsOptionsPrintLayoutSummary,
    kIdsOptionsPrintLayoutLogo,
    kIdsSignatureKinds,
    kIdsOptionsPrintCustomerCompany,
    kIdsSignatureSpecials,
    kIdsSignatureFormats,
    kIdsOverwriteLinkedValue,
    kIdsSignatureTitleColumn,
    kIdsSignatureNameColumn,
    kIdsSignatureSpecialColumn,
    kIdsSignatureFormatColumn,
    kIdsProfitTypes,
    kIdsCurrencyDecimals,
    kIdsEntryDecimals,
    kIdsSubitemAmounts,
    kIdsNoAmountModes,
    kIdsPrintRoundings,
    kIdsRoundingWarning,
    kIdsEnterInteger,
    kIdsCostRecordPrintModes,
    kIdsResourcePriceModes,
    kIdsCategoryTotalsModes,
    kIdsActPeriodModes,
    kIdsWorkHourModes,
    kIdsForm2Positions,
    kIdsPeriodSummaries,
    kIdsSchedulePositions,
    kIdsScheduleViews,
    kIdsPriceProfileChoices,
    kIdsNameLayoutSpecials,
    kIdsNameLayoutFields,
    kIdsNameLayoutFieldColumn,
    kIdsNameLayoutPrefixColumn,
    kIdsNameLayoutPostfixColumn,
    kIdsNameLayoutSpecialColumn,
    kIdsNameLayoutUp,
    kIdsNameLayoutDown,
    DialogStringId(1571),
    DialogStringId(1597),
    DialogStringId(1598),
    DialogStringId(201),
    DialogStringId(204),
    DialogStringId(1569),
    DialogStringId(1579),
    DialogStringId(1570),
    DialogStringId(1568),
    DialogStringId(1566),
    DialogStringId(1567),
    DialogStringId(1578),
    DialogStringId(1588),
    DialogStringId(1585),
    DialogStringId(1591),
    DialogStringId(1594),
    DialogStringId(1580),
    DialogStringId(1581),
    DialogStringId(1596),
    DialogStringId(1582),
    DialogStringId(1599),
    DialogStringId(1577),
    kIdsExportingData,
    kIdsExportWritten,
    kIdsKindOfWorks,
    kIdsSubcontractor,
    kIdsPageTooNarrow,
    kIdsContinueAfterReportError,
    kIdsExportTemplateMissing,
    kIdsFileNotWritten,
    kIdsPreviewCannotStart,
    kIdsPrintFilterCaption,
    kIdsPrintFilterEach,
    kIdsPrintFilterOk,
    kIdsPrintFilterCancel,
    kIdsCurrencyConverted,
    kIdsTotalCorrected,
    kIdsPrintDialogCaption,
    kIdsPageSetupCaption,
    kIdsProgramTitle,
    kIdsSplashLoadingSettings,
    kIdsSplashPreparing,
    kIdsProgramSettingsCaption,
    kIdsDocumentSettingsCaption,
    kIdsSplashLoadingNorms,
    kIdsMyNorms,
    kIdsDeFactoSheetCaption,
    kIdsRecoverAutosaved,
    kIdsSplashConnecting,
    kIdsSettingsLoadFailed,
    kIdsComponentInitFailed,
    kIdsUserResourcesFailed,
    kIdsNetworkInitFailed,
    kIdsFormulaError,
    kIdsFormulaCircular,
    kIdsUpdatePackageWaiting,
    kIdsUserSettingsNotSaved,
    kIdsAboutCaption,
    kIdsAboutVersion,
    kIdsAboutMultilingual,
    kIdsAboutFullName,
    kIdsSplashFullName,
    kIdsVersionText,
    kIdsUnnamed,
    kIdsRecordsBrowser,
    kIdsCustomersTitle,
    kIdsEstimatorsTitle,
    kIdsBanksTitle,
    kIdsPrintTextsTitle,
    kIdsPrintTextTypes,
    kIdsPrintTextPositions,
    kIdsRecordNotStored,
    kIdsOptionsGeneral,
    kIdsBankAccountFormat,
    kIdsDefaultsNote,
    kIdsDocProperties,
    kIdsOptionsVariables,
    kIdsOptionsAdmin,
    kIdsAdminStored,
    kIdsAdminRead,
    kIdsAdminReadQuestion,
    kIdsOptionsOtherEx,
    kIdsInterfaceLanguageChanged,
    kIdsBackupModes,
    kIdsUiLanguageCount,
    kIdsOptionsNet,
    kIdsUserModes,
    kIdsOptionsOtherAlternatives,
    kIdsAltTotalsModes,
    kIdsAltOfferParameters,
    kIdsSubcontractorExists,
    kIdsDigitGroupSeparator,
    kIdsLanguageCount,
    kIdsMonthNamesJanuary,
    kIdsLongDateFormat,
    kIdsMaterials,
    kIdsLabour,
    kIdsMachinery,
    kIdsOtherCosts,
    kIdsAuxMaterials,
    kIdsAuxLabour,
    kIdsToolDepreciation,
    kIdsAuxOtherCosts,
    kIdsMaterialsShort,
    kIdsLabourShort,
    kIdsMachineryShort,
    kIdsOtherCostsShort,
    kIdsOtherCostGroups,
    kIdsVatNone,
    kIdsVatWholeEstimate,
    kIdsVatMaterialsOnly,
    kIdsOpeningDocument,
    kIdsCheckingIntegrity,
    kIdsNoIntegrityErrors,
    kIdsCloseWithoutSaving,
    kIdsConvertDefaultsNotice,
    kIdsConvertingData,
    kIdsOverheadsTotal,
    kIdsWorksTotal,
    kIdsTotalBeforeVat,
    kIdsVat,
    kIdsGrandTotal,
    kIdsItemSubcontractorIgnored,
    kIdsSubitemSubcontractorsIgnored,
    kIdsPerformanceDataConverted,
    kIdsPerformanceEntriesWithoutDate,
    kIdsDocumentMissing,
    kIdsIntegrityErrors,
    kIdsSwitchToEnglish,
    kIdsDocumentReadError,
    kIdsDocumentSaveFailed,
    kIdsUpgradeIncomplete,
    kIdsNewDocumentDefaultsFailed,
    kIdsUndoActionsDocument,
    kIdsUndoActionsItem,
    kIdsUndoActionsResource,
    kIdsUndoActionsSettings,
    kIdsUndoAction,
    kIdsRedoAction,
    kIdsUndo,
    kIdsRedo,
    kIdsUndoStepsOne,
    kIdsUndoStepsMany,
    kIdsRedoStepsOne,
    kIdsRedoStepsMany,
    kIdsVariableFormulasFailed,
    kIdsAddItemFind,
    kIdsNothingFound,
    kIdsNameColumn,
    kIdsScheduleSettingsFirst,
    kIdsItemTemplates,
    kIdsPasteSpecial,
    kIdsFavoriteAdded,
    kIdsFavoriteUnsaved,
    kIdsPriceSyncNotNeeded,
    kIdsListEmptyHint,
    kIdsNoTemplate,
    kIdsPreparingPrint,
    kIdsSummaryEstimate,
    kIdsObjectEstimate,
    kIdsPrintTitleOfKind,
    kIdsPrintTitleEstimate,
    kIdsPageOfPages,
    kIdsPrintIdentification,
    kIdsOk,
    kIdsCancel,
    kIdsChoiceListCaption,
    kIdsChoiceRadioCaption,
    kIdsChoiceOptions,
    kIdsColumnEstimateItem,
    kIdsColumnEstimateSection,
    kIdsOrderByNumber,
    kIdsOrderByDate,
    kIdsOrderByClient,
    kIdsTemplateEstimate,
    kIdsTemplateSummary,
    kIdsTemplateReport,
    kIdsTemplateOrder,
    kIdsAskSaveChanges,
    kIdsAllFilesFilter,
    kIdsOpenFileCaption,
    kIdsSaveFileCaption,
    kIdsNormsPanel,
    kIdsLanguageBar,
    kIdsFindBar,
    kIdsNormsTab,
    kIdsPricesTab,
    kIdsTemplatesTab,
    kIdsSortBy,
    kIdsNewDocumentCaption,
    kIdsBasicDocuments,
    kIdsLocalEstimate,
    kIdsNormsRecord,
    kIdsEstimateItem,
    kIdsCostRecord,
    kIdsWizardNext,
    kIdsWizardBack,
    kIdsWizardFinish,
    kIdsSubtotal,
    kIdsItemDataTab,
    kIdsDeleteCurrentEntry,
    kIdsDeleteSelectedEntries,
    kIdsSpecialMarks,
    kIdsProgramSettings,
    kIdsInfoDocumentLine,
    kIdsInfoComponentsLine,
    kIdsInfoTotalLine,
    kIdsInfoEstimate,
    kIdsInfoTotal,
    kIdsInfoIncluding,
    kIdsGridEmpty,
    kIdsCostRecordsEmpty,
    kIdsSubcontractorSummaryEmpty,
    kIdsColName,
    kIdsColCount,
    kIdsColUnit,
    kIdsColUnitPrice,
    kIdsColTotal,
    kIdsColKind,
    kIdsColSpecial,
    kIdsColPriceGroup,
    kIdsColSubcontractor,
    kIdsColKindOfWork,
    kIdsColTotalCount,
    kIdsColTotalPrice,
    kIdsColProfilePrice,
    kIdsColItemName,
    kIdsColSection,
    kIdsColRowNumber,
    kIdsColMaterialsShort,
    kIdsColLabourShort,
    kIdsColMachineryShort,
    kIdsColOtherShort,
    kIdsGridColumnItem,
    kIdsGridColumnAmount,
    kIdsGridColumnUnit,
    kIdsColClassifierCategory,
    kIdsColClassifierType,
    kIdsColNorm,
    kIdsColNormUnit,
    kIdsPriceGroups,
    kIdsEnterNumber,
    kIdsEnterAtMostChars,
    kIdsAutomaticColour,
    kIdsMoreColours,
    kIdsPleaseWaitReading,
    kIdsDeleteNormRecord,
    kIdsDropOntoItself,
    kIdsDropMoveOntoParent,
    kIdsDropIntoSubtree,
    kIdsDeletePriceRecord,
    kIdsDeletePriceSection,
    kIdsSortPricesAlphabetically,
    kIdsDbInsertFailed,
    kIdsDbConnectFailed,
    kIdsDbDeleteFailed,
    kIdsDbOpenFailed,
    kIdsYesNoPairs,
    kIdsSavingToDb,
    kIdsSaveToDbAgainQuestion,
    kIdsSaveToDbConsumptionQuestion,
    kIdsSaveToDbFailed,
    kIdsSavedToDb,
    kIdsSaveToDbCommand,
    kIdsBlankHeading,
    kIdsNoComponentChosen,
    kIdsCorrectionBefore,
    kIdsCorrectionAfter,
    kIdsCorrectItemCosts,
    kIdsCorrectPercentages,
    kIdsItemRecordCount,
    kIdsPropertiesOther,
    kIdsPropertiesPreview,
    kIdsPropertiesItem,
    kIdsPropertiesFile,
    kIdsOverheadLineTypes,
    kIdsPriceGroupChoices,
    kIdsIncludedInItems,
    kIdsFormalOverheads,
    kIdsRequisiteCreated,
    kIdsRequisiteSaved,
    kIdsRequisiteCreatedVersion,
    kIdsRequisiteSavedVersion,
    kIdsRequisiteEditTime,
    kIdsProcessingActions,
    kIdsResourceAttributes,
    kIdsItemAttributes,
    kIdsColLineType,
    kIdsColLineText,
    kIdsColPreviewCaption,
    kIdsColPreviewMaterials,
    kIdsColPreviewLabour,
    kIdsColPreviewMachinery,
    kIdsColPreviewOther,
    kIdsColPreviewTotal,
    kIdsColLineLabour,
    kIdsColLineMaterials,
    kIdsColCorrectionCosts,
    kIdsColLineMachinery,
    kIdsColLineOther,
    kIdsOverheadsInItemsWarning,
    kIdsCorrectionFailed,
    kIdsSubtotalLineName,
    kIdsEnterNumberInRange,
    kIdsTotalCorrectionDlg,
    kIdsOptionsPercentage,
    kIdsDocRequisitesDlg,
    kIdsDocProcessingDlg,
    kIdsPropertiesDlg,
    kIdsSubitemsPrintModes,
    kIdsRecordPrintModes,
    kIdsItemPrintParams,
    kIdsResourceTotals,
    kIdsRenameResourceChoice,
    kIdsDeleteResourceChoice,
    kIdsPriceOperations,
    kIdsPriceRecalcDone,
    kIdsPriceGroupChangeDone,
    kIdsApplyProfileQuestion,
    kIdsPriceGroupWarning,
    kIdsPriceGroupMissingText,
    kIdsPriceGroupExistsText,
    kIdsPriceGroupNoteMissing,
    kIdsPriceGroupNoteExists,
    kIdsPriceGroupQuestion,
    kIdsValueRequired,
    kIdsRecalcNotComputable,
    kIdsRecalcOverwrite,
    kIdsPriceGroupRecalcDlg,
    kIdsPriceGroupsDlg,
    kIdsPriceProfilesDlg,
    kIdsDatabaseSaved,
    kIdsDatabaseSaveFailed,
    kIdsPriceUpdateDlg,
    kIdsDividingHeaderTitle,
    kIdsSummaryTotalBase,
    kIdsEstimateFilesFilter,
    kIdsWrongPartKind,
    kIdsFavoriteDuplicate,
    kIdsFavoriteDetach,
    kIdsFindHint,
    kIdsEstimateFileFilter,
    kIdsFindContexts,
    kIdsFindNameColumn,
    kIdsFindSections,
    kIdsFavoriteWrongKind,
    kIdsFindSettingsDlg,
    kIdsOptionsOtherSchedule,
    kIdsScheduleLinksDlg,
    kIdsNewReportEntry,
    kIdsReportsDlg,
    kIdsDeleteDocumentQuestion,
    kIdsObjectProperties,
    kIdsDeletedMark,
    kIdsObjectFilterDlg,
    kIdsObjectUndefined,
    kIdsAllObjects,
    kIdsAllPartners,
    kIdsObjectUnnamed,
    kIdsDeFactoObjectsPage,
    kIdsDeFactoSettingsDlg,
    kIdsAddedDocsDlg,
    kIdsListEmptyHintMenus,
    kIdsMaterialInsertFailed,
    kIdsPartnerInsertFailed,
    kIdsUnnamedAccount,
    kIdsUndeterminedAccount,
    kIdsAccountsPlanDlg,
    kIdsAccountDlg,
    kIdsAccountsPage,
    kIdsPartnersDlg,
    kIdsMaterialNamesDlg,
});

// Ranges of ids, one text each, that the table holds in full.
struct StringIdRange
{
    unsigned first;
    unsigned count;
};
inline constexpr StringIdRange kNamedStringIdRanges[] = {
    {kIdsOptionsOtherSchedule + 1, kOptionsOtherScheduleTextCount},
    {kIdsScheduleLinksDlg + 1, kScheduleLinksDlgTextCount},
    {kIdsProfessionsToolbar, kProfessionsToolbarTextCount},
    {kIdsMonthNamesJanuary, 12},
    {kIdsOtherCostGroups, kOtherCostGroupCount},
    {kIdsMenuCostRecords + 1, 7},
    {kIdsMenuCostRecordsExtended + 1, 11},
    {kIdsMenuPriceList + 1, 2},
    {kIdsMenuRecords + 1, 2},
    {kIdsMenuSummaryParts + 1, 4},
    {kIdsMenuOverheadLines + 1, 4},
    {kIdsMenuSignatures + 1, 5},
    {kIdsMenuTreeList + 1, 24},
    {kIdsMenuMain + 1, kMenuMainTextCount},
    {kIdsMenuEstimate + 1, kMenuEstimateTextCount},
    {kIdsMenuSummary + 1, kMenuSummaryTextCount},
    {kIdsFormEstimateView + 1, kFormEstimateViewTexts},
    {kIdsPrintDialogCaption + 1, kPrintDialogTextCount},
    {kIdsMenuPreviewPages + 1, kMenuPreviewPagesTextCount},
    {kIdsPreviewBar + 1, kPreviewBarTextCount},
    {kIdsPageSetupCaption + 1, kPageSetupTextCount},
    {kIdsMenuNorms + 1, kMenuNormsTextCount},
    {kIdsTotalCorrectionDlg + 1, kTotalCorrectionDlgTextCount},
    {kIdsOptionsPercentage + 1, kOptionsPercentageTextCount},
    {kIdsDocRequisitesDlg + 1, kDocRequisitesDlgTextCount},
    {kIdsDocProcessingDlg + 1, kDocProcessingDlgTextCount},
    {kIdsPropertiesDlg + 1, kPropertiesDlgTextCount},
    // The overhead lines toolbar's tooltips, by command.
    {32910, 4},
    {kIdsItemPrintParams + 1, kItemPrintParamsTextCount},
    {kIdsAddItemFind + 1, kAddItemFindTextCount},
    {kIdsItemTemplates + 1, kItemTemplatesTextCount},
    {kIdsPasteSpecial + 1, kPasteSpecialTextCount},
    {33011, 4},
    {kIdsOptionsPrintCalc, kOptionsPrintCalcTextCount},
    {kIdsVersionCompat, kVersionCompatTextCount},
    {kIdsOptionsPrintEx, kOptionsPrintExTextCount + 1},
    {kIdsOptionsPrintLayoutName, kOptionsPrintLayoutNameTextCount},
    {kIdsMenuPricesTree + 1, kMenuPricesTreeTextCount},
    {kIdsMenuPricesPane + 1, kMenuPricesPaneTextCount},
    {kIdsPricesDlg, kIdsPricesDlgTextCount},
    {kIdsOptionsOtherEx + 1, kOptionsOtherExTextCount},
    {kIdsUiLanguageCount + 1, 3},
    {kIdsOptionsNet + 1, kOptionsNetTextCount},
    {kIdsOptionsOtherAlternatives + 1, kOptionsOtherAlternativesTextCount},
    {kIdsAltOfferColumns, 2},
    {kIdsAltToolbarTips, 4},
    {kIdsRecordsBrowser + 1, kRecordsBrowserTextCount},
    {kIdsBankColumns, 4},
    {kIdsCustomerColumns, 9},
    {kIdsEstimatorColumns, 3},
    {kIdsPrintTextColumns, 5},
    {kIdsRecordsToolbar, 2},
    {kIdsOptionsGeneral + 1, kOptionsGeneralTextCount},
    {kIdsDocProperties + 1, kDocPropertiesTextCount},
    {kIdsOptionsVariables + 1, kOptionsVariablesTextCount},
    {kIdsOptionsAdmin + 1, kOptionsAdminTextCount},
    {kIdsVariableColumns, 3},
    {kIdsPriceGroupColumns, 5},
    {kIdsPriceProfilesToolbar, 2},
    {kIdsPriceGroupRecalcDlg + 1, kPriceGroupRecalcDlgTextCount},
    {kIdsPriceGroupsDlg + 1, kPriceGroupsDlgTextCount},
    {kIdsPriceProfilesDlg + 1, kPriceProfilesDlgTextCount},
    {kIdsPriceUpdateDlg + 1, kPriceUpdateDlgTextCount},
    {kIdsFormSummaryView + 1, kFormSummaryViewTexts},
    {kIdsSummaryColumns, 5},
    {32847, 3},
    {32850, 1},
    {32855, 2},
    {32938, 1},
    {kIdsMenuFavorites + 1, kMenuFavoritesTextCount},
    {kIdsFindBarForm + 1, kFindBarFormTextCount},
    {kIdsFindSettingsDlg + 1, kFindSettingsDlgTextCount},
    {kIdsFormReportView, kFormReportViewTextCount},
    {kIdsReportFileColumns, 3},
    {kIdsReportsDlg + 1, kReportsDlgTextCount},
    {kIdsObjectColumns, 6},
    {kIdsPropertyColumns, 2},
    {kIdsObjectFilterDlg + 1, kObjectFilterDlgTextCount},
    {kIdsDeFactoObjectsPage + 1, kDeFactoObjectsPageTextCount},
    {kIdsDeFactoSettingsDlg + 1, kDeFactoSettingsDlgTextCount},
    {kIdsAddedDocsDlg + 1, kAddedDocsDlgTextCount},
    {kIdsListNameCodeColumns, 2},
    {kIdsAccountsPageColumns, 3},
    {kIdsAccountsPlanDlg + 1, kAccountsPlanDlgTextCount},
    {kIdsAccountDlg + 1, kAccountDlgTextCount},
    {kIdsAccountsPage + 1, kAccountsPageTextCount},
    {kIdsPartnersDlg + 1, 1},
    {kIdsMaterialNamesDlg + 1, 1},
    // The tips of the list and chart toolbars, by command.
    {32973, 2},
    {33019, 2},
    {32791, 2},
};
