/*
 * Plain unsigned ids into the plug-in's string table, grouped by where the reports use them,
 * together with kReportNamedStringIds, the list of ids that each stand for one text. That list
 * also takes ids declared in platform/StringIds.h whose texts this table holds, and for layouts it
 * takes only the header string's id, not the ids of its rows. Ids of different groups interleave
 * by value, so a free id has to be sought across the whole file rather than within one group.
 */
#pragma once

#include "platform/StringIds.h"

#include <array>

// Ids of the default report scenarios' own string table (strings_1062.txt
// beside this file, built into the plug-in). Every id here that stands for
// one text is listed in kReportNamedStringIds, which a test checks against
// the table.

// Scenario names, descriptions and profile names.
inline constexpr unsigned kIdsAmountName = 31002;
// Each scenario's description id is its name id plus one, for every scenario in this group.
inline constexpr unsigned kIdsAmountDescription = 31003;
// Profile names sit between the scenario pairs, at 31004 and 31005, 31010 to 31012, 31033 and
// 31034, and 2900172.
inline constexpr unsigned kIdsProfileItemsOnly = 31004;
inline constexpr unsigned kIdsProfileDetailed = 31005;
inline constexpr unsigned kIdsConsumptionName = 31006;
inline constexpr unsigned kIdsConsumptionDescription = 31007;
inline constexpr unsigned kIdsStandardName = 31008;
inline constexpr unsigned kIdsStandardDescription = 31009;
inline constexpr unsigned kIdsProfileItemsSummed = 31010;
inline constexpr unsigned kIdsProfileCategories = 31011;
inline constexpr unsigned kIdsProfileCategoriesSummed = 31012;
inline constexpr unsigned kIdsPriceProfilesName = 31014;
inline constexpr unsigned kIdsPriceProfilesDescription = 31015;
inline constexpr unsigned kIdsLbnName = 31019;
inline constexpr unsigned kIdsLbnDescription = 31020;
inline constexpr unsigned kIdsDocChangesName = 31026;
inline constexpr unsigned kIdsDocChangesDescription = 31027;
inline constexpr unsigned kIdsLbnSummaryName = 31029;
inline constexpr unsigned kIdsLbnSummaryDescription = 31030;
inline constexpr unsigned kIdsLbnMultipleName = 31031;
inline constexpr unsigned kIdsLbnMultipleDescription = 31032;
inline constexpr unsigned kIdsProfileFirstLevelCategories = 31033;
inline constexpr unsigned kIdsProfileAllItems = 31034;
// The time-table ids run from 2900170, apart from the 31000s used by the rest of this group.
inline constexpr unsigned kIdsTimeTableName = 2900170;
inline constexpr unsigned kIdsTimeTableDescription = 2900171;
inline constexpr unsigned kIdsProfileTimeTable = 2900172;

// The report table.
inline constexpr unsigned kIdsConsumptionPeriod = 31000; // the period line to fill in by hand
// 31016 and 31017 follow directly after the price-profile scenario's pair at 31014 and 31015.
inline constexpr unsigned kIdsPriceProfileDelta = 31016;
inline constexpr unsigned kIdsCurrentPrices = 31017;
// Cost-kind captions of the LBN forms (labour, materials, machinery, other).
inline constexpr unsigned kIdsLbnLabourCaption = 31022;
// These captions run in the order labour, materials, machinery, other, while the short texts taken
// into kReportNamedStringIds come in the order materials, labour, machinery, other.
inline constexpr unsigned kIdsLbnMaterialsCaption = 31023;
inline constexpr unsigned kIdsLbnMachineryCaption = 31024;
inline constexpr unsigned kIdsLbnOtherCaption = 31025;
inline constexpr unsigned kIdsCategoryTotal = 31040; // "Kopā" and the category's name in quotes
// The other reports caption the cost kinds with the program's short texts
// (kIdsLabourShort ... of platform/StringIds.h), which this table holds too.
inline constexpr unsigned kIdsNumberCaption = 10042;
inline constexpr unsigned kIdsLbnNumberCaption = 10044;
inline constexpr unsigned kIdsTotal = 11001;
// The %i takes one integer, and the text carries its own leading space.
inline constexpr unsigned kIdsFootnoteReference = 20060; // " (sk. %i)"
// The LBN sentences the run fills in after the body.
inline constexpr unsigned kIdsLbnEstimateCosts = 20203;
// 20204 and 20205, which lie between these sentence ids, are title-block ids declared below.
inline constexpr unsigned kIdsLbnTotalLabour = 20206;
inline constexpr unsigned kIdsLbnSummaryTotal = 20207;

// The calculator's total line captions (kIdsOverheadsTotal, kIdsVat ... of
// platform/StringIds.h) are read in the plug-in too.

// Title, header and signature blocks.
inline constexpr unsigned kIdsSummaryEstimateWord = 10053;
// This group spans several ranges: 10053 and 10054, 11200 to 11214, 14000 and 14001, then the
// 20000s and 21000s.
inline constexpr unsigned kIdsObjectEstimateWord = 10054;
inline constexpr unsigned kIdsHeading = 11200;          // type word, number
inline constexpr unsigned kIdsChangeActHeading = 11201; // type word, act number, estimate number
inline constexpr unsigned kIdsHeadingWithoutNumber = 11202;
inline constexpr unsigned kIdsEstimateWord = 11210;
inline constexpr unsigned kIdsChangeActWord = 11211;
inline constexpr unsigned kIdsLbnEstimateWord = 11212;
inline constexpr unsigned kIdsLbnSummaryWord = 11213;
inline constexpr unsigned kIdsLbnMultipleWord = 11214;
inline constexpr unsigned kIdsTitlePageClosing = 14000;
inline constexpr unsigned kIdsTitlePageClosingSummary = 14001;
inline constexpr unsigned kIdsCustomer = 20001;
inline constexpr unsigned kIdsContractor = 20002;
inline constexpr unsigned kIdsPreparedBy = 20003;
inline constexpr unsigned kIdsCheckedBy = 20004;
inline constexpr unsigned kIdsWorkObject = 20010;
inline constexpr unsigned kIdsObjectAddress = 20011;
inline constexpr unsigned kIdsWorkTitle = 20012;
inline constexpr unsigned kIdsRegistrationNumber = 20013;
inline constexpr unsigned kIdsAddress = 20014;
inline constexpr unsigned kIdsPhone = 20015;
inline constexpr unsigned kIdsHead = 20016;
inline constexpr unsigned kIdsResponsiblePerson = 20017;
inline constexpr unsigned kIdsCompanyName = 20018;
inline constexpr unsigned kIdsStampPlace = 20021;
inline constexpr unsigned kIdsBankDetails = 20022;
inline constexpr unsigned kIdsComment = 20023;
inline constexpr unsigned kIdsPreparedOn = 20024;
inline constexpr unsigned kIdsExecutionTime = 20025;
inline constexpr unsigned kIdsAgreedLine = 20026;
inline constexpr unsigned kIdsApprovedLine = 20027;
inline constexpr unsigned kIdsApprovedDateLine = 20028;
inline constexpr unsigned kIdsChangeActDateLine = 20029;
inline constexpr unsigned kIdsSignatureCaption = 20050;
inline constexpr unsigned kIdsNameCaption = 20051;
inline constexpr unsigned kIdsLongBlank = 20052;
inline constexpr unsigned kIdsNameBlank = 20053;
inline constexpr unsigned kIdsDateCaption = 20054;
inline constexpr unsigned kIdsShortBlank = 20055;
inline constexpr unsigned kIdsBuilding = 20057;
inline constexpr unsigned kIdsOrderNumber = 20058;
inline constexpr unsigned kIdsPriceLevelLine = 20061;
inline constexpr unsigned kIdsPriceYear = 20062;
inline constexpr unsigned kIdsDrawingPart = 20063;
inline constexpr unsigned kIdsLbnWorkTitleCaption = 20200;
inline constexpr unsigned kIdsLbnObjectName = 20201;
inline constexpr unsigned kIdsLbnDateLine = 20204;
inline constexpr unsigned kIdsLbnBuildingAddress = 20205;
inline constexpr unsigned kIdsDataFilter = 21000;
inline constexpr unsigned kIdsBudgetPricesNote = 21001;

// Construction change acts.
inline constexpr unsigned kIdsIncludedPositions = 31035;
// The change-act ids run from 31035 to 31039, just below kIdsCategoryTotal at 31040.
inline constexpr unsigned kIdsExcludedPositions = 31036;
inline constexpr unsigned kIdsTotalChange = 31037;        // amount, currency code
inline constexpr unsigned kIdsTotalBeforeChanges = 31038; // date, amount, currency code
inline constexpr unsigned kIdsTotalWithChangeAct = 31039; // act number, act date, amount, currency code

// Acceptance acts.
inline constexpr unsigned kIdsHandsOver = 20100;
// The acceptance-act ids leave 20103, 20111 and 20116 unused here, and kIdsActLabour sits at 20209
// among the LBN ids.
inline constexpr unsigned kIdsAccepts = 20101;
inline constexpr unsigned kIdsContract = 20102;
inline constexpr unsigned kIdsActPeriodLine = 20104;     // from, to
inline constexpr unsigned kIdsActEstimateTotal = 20105;  // VAT suffix
inline constexpr unsigned kIdsActToPayForPeriod = 20106; // VAT suffix
inline constexpr unsigned kIdsActRemaining = 20107;      // VAT suffix
inline constexpr unsigned kIdsIncludingVat = 20108;      // rate
inline constexpr unsigned kIdsActPreviousPeriods = 20109;
inline constexpr unsigned kIdsWorksOfPeriodLine = 20110; // from, to
inline constexpr unsigned kIdsAcceptanceActWord = 20112;
inline constexpr unsigned kIdsAcceptanceActHeading = 20113; // type word, act number
inline constexpr unsigned kIdsActMonthsLine = 20114;        // year, months
inline constexpr unsigned kIdsWorksOfMonthsLine = 20115;    // year, months
inline constexpr unsigned kIdsActAmountToPay = 20117;
inline constexpr unsigned kIdsActForPeriod = 20118;
inline constexpr unsigned kIdsActLabour = 20209;

// The layout templates: a header string per layout, its header rows at the
// following ids.
inline constexpr unsigned kLayoutStandard = 30001;
// kLayoutStandard is at 30001 and the other layouts are at multiples of ten from 30010, so each
// layout's rows take the ids up to the next layout's. 30070, 30080 and 30220 start no layout here,
// and no layout starts between 30120 and 30200.
inline constexpr unsigned kLayoutStandardDetailed = 30010;
inline constexpr unsigned kLayoutStandardSummed = 30020;
inline constexpr unsigned kLayoutCategories = 30030;
inline constexpr unsigned kLayoutCategoriesSummed = 30040;
inline constexpr unsigned kLayoutAmount = 30050;
inline constexpr unsigned kLayoutAmountDetailed = 30060;
inline constexpr unsigned kLayoutStandardProfile5 = 30090;
inline constexpr unsigned kLayoutConsumption = 30100;
inline constexpr unsigned kLayoutConsumptionDetailed = 30110;
inline constexpr unsigned kLayoutPriceProfiles = 30120;
inline constexpr unsigned kLayoutLbn = 30200;
inline constexpr unsigned kLayoutLbnDetailed = 30210;
inline constexpr unsigned kLayoutLbnSummed = 30230;
inline constexpr unsigned kLayoutLbnCategories = 30240;
inline constexpr unsigned kLayoutLbnCategoriesSummed = 30250;
inline constexpr unsigned kLayoutLbnSummary = 30260;
inline constexpr unsigned kLayoutLbnSummaryCategories = 30270;
inline constexpr unsigned kLayoutLbnMultiple = 30280;
// A layout id with no string: the report has no table.
inline constexpr unsigned kLayoutNone = 1;

// Deduced as a std::array of unsigned, so every element, including those from
// platform/StringIds.h, must have that same type for the deduction to compile. kLayoutNone is left
// out because it has no string, and so are the layouts' row ids.
inline constexpr std::array kReportNamedStringIds = {
    kIdsAmountName,
    kIdsAmountDescription,
    kIdsProfileItemsOnly,
    kIdsProfileDetailed,
    kIdsConsumptionName,
    kIdsConsumptionDescription,
    kIdsStandardName,
    kIdsStandardDescription,
    kIdsProfileItemsSummed,
    kIdsProfileCategories,
    kIdsProfileCategoriesSummed,
    kIdsPriceProfilesName,
    kIdsPriceProfilesDescription,
    kIdsLbnName,
    kIdsLbnDescription,
    kIdsDocChangesName,
    kIdsDocChangesDescription,
    kIdsLbnSummaryName,
    kIdsLbnSummaryDescription,
    kIdsLbnMultipleName,
    kIdsLbnMultipleDescription,
    kIdsProfileFirstLevelCategories,
    kIdsProfileAllItems,
    kIdsTimeTableName,
    kIdsTimeTableDescription,
    kIdsProfileTimeTable,
    kIdsConsumptionPeriod,
    kIdsPriceProfileDelta,
    kIdsCurrentPrices,
    kIdsLbnLabourCaption,
    kIdsLbnMaterialsCaption,
    kIdsLbnMachineryCaption,
    kIdsLbnOtherCaption,
    kIdsCategoryTotal,
    kIdsMaterialsShort,
    kIdsLabourShort,
    kIdsMachineryShort,
    kIdsOtherCostsShort,
    kIdsNumberCaption,
    kIdsLbnNumberCaption,
    kIdsTotal,
    kIdsFootnoteReference,
    kIdsLbnEstimateCosts,
    kIdsLbnTotalLabour,
    kIdsLbnSummaryTotal,
    kIdsOverheadsTotal,
    kIdsTotalBeforeVat,
    kIdsVat,
    kIdsGrandTotal,
    kIdsMaterials,
    kIdsLabour,
    kIdsMachinery,
    kIdsOtherCosts,
    kIdsMonthNamesJanuary,
    kIdsLongDateFormat,
    kIdsSummaryEstimateWord,
    kIdsObjectEstimateWord,
    kIdsHeading,
    kIdsChangeActHeading,
    kIdsHeadingWithoutNumber,
    kIdsEstimateWord,
    kIdsChangeActWord,
    kIdsLbnEstimateWord,
    kIdsLbnSummaryWord,
    kIdsLbnMultipleWord,
    kIdsTitlePageClosing,
    kIdsTitlePageClosingSummary,
    kIdsCustomer,
    kIdsContractor,
    kIdsPreparedBy,
    kIdsCheckedBy,
    kIdsWorkObject,
    kIdsObjectAddress,
    kIdsWorkTitle,
    kIdsRegistrationNumber,
    kIdsAddress,
    kIdsPhone,
    kIdsHead,
    kIdsResponsiblePerson,
    kIdsCompanyName,
    kIdsStampPlace,
    kIdsBankDetails,
    kIdsComment,
    kIdsPreparedOn,
    kIdsExecutionTime,
    kIdsAgreedLine,
    kIdsApprovedLine,
    kIdsApprovedDateLine,
    kIdsChangeActDateLine,
    kIdsSignatureCaption,
    kIdsNameCaption,
    kIdsLongBlank,
    kIdsNameBlank,
    kIdsDateCaption,
    kIdsShortBlank,
    kIdsBuilding,
    kIdsOrderNumber,
    kIdsPriceLevelLine,
    kIdsPriceYear,
    kIdsDrawingPart,
    kIdsLbnWorkTitleCaption,
    kIdsLbnObjectName,
    kIdsLbnDateLine,
    kIdsLbnBuildingAddress,
    kIdsDataFilter,
    kIdsBudgetPricesNote,
    kIdsIncludedPositions,
    kIdsExcludedPositions,
    kIdsTotalChange,
    kIdsTotalBeforeChanges,
    kIdsTotalWithChangeAct,
    kIdsHandsOver,
    kIdsAccepts,
    kIdsContract,
    kIdsActPeriodLine,
    kIdsActEstimateTotal,
    kIdsActToPayForPeriod,
    kIdsActRemaining,
    kIdsIncludingVat,
    kIdsActPreviousPeriods,
    kIdsWorksOfPeriodLine,
    kIdsAcceptanceActWord,
    kIdsAcceptanceActHeading,
    kIdsActMonthsLine,
    kIdsWorksOfMonthsLine,
    kIdsActAmountToPay,
    kIdsActForPeriod,
    kIdsActLabour,
    kLayoutStandard,
    kLayoutStandardDetailed,
    kLayoutStandardSummed,
    kLayoutCategories,
    kLayoutCategoriesSummed,
    kLayoutAmount,
    kLayoutAmountDetailed,
    kLayoutStandardProfile5,
    kLayoutConsumption,
    kLayoutConsumptionDetailed,
    kLayoutPriceProfiles,
    kLayoutLbn,
    kLayoutLbnDetailed,
    kLayoutLbnSummed,
    kLayoutLbnCategories,
    kLayoutLbnCategoriesSummed,
    kLayoutLbnSummary,
    kLayoutLbnSummaryCategories,
    kLayoutLbnMultiple,
};
