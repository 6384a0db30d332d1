/*
 * Gives each text of the web-service features a numeric id and gathers the ids into arrays. Single
 * ids go in kWebNamedStringIds, kDownloadStringIds and kWebSyncStringIds, and runs of consecutive
 * ids go in kWebNamedStringIdRanges as a first id and a count. A constant added here is in none of
 * these lists unless its id is also put into the matching array or falls inside one of the ranges.
 */
#pragma once

#include "platform/StringIds.h"

// String ids of the web-service data: provider texts, the merge's progress
// and kept prices, the price synchronisation dialog and the older
// price-list wizard.

inline constexpr unsigned kIdsProviderNotAvailable = 476;   // "Dati nav pieejami"
inline constexpr unsigned kIdsProviderRefused = 478;        // "Datu pieprasījums atteikts"
inline constexpr unsigned kIdsProviderNotNeeded = 479;      // "Jaunāki dati nav nepieciešami"
inline constexpr unsigned kIdsProviderSaving = 480;         // "Saglabāju datus..."
inline constexpr unsigned kIdsProviderNewer = 481;          // with the server's date
inline constexpr unsigned kIdsProviderSynchronised = 482;
inline constexpr unsigned kIdsProviderFailed = 483;
inline constexpr unsigned kIdsProviderNotSynchronised = 484;
inline constexpr unsigned kIdsProviderAnalysing = 493;      // "Analizēju esošos datus..."
inline constexpr unsigned kIdsProviderConnectionError = 500;
inline constexpr unsigned kIdsProviderUnattachedPrices = 502;
inline constexpr unsigned kIdsProviderRightsForbid = 503;
inline constexpr unsigned kIdsProviderStopped = 507;
inline constexpr unsigned kIdsPriceGroupNames = 10510;      // number/name pairs

// The price synchronisation dialog: caption and control texts from id + 1,
// and its list columns.
inline constexpr unsigned kIdsPriceSyncDlg = 2024900;
// Counts the texts after the caption id, so the dialog's range runs from 2024901 to 2024914 and
// leaves out kIdsPriceSyncDlg itself, which kWebNamedStringIds lists on its own.
inline constexpr unsigned kPriceSyncDlgTextCount = 14;
inline constexpr unsigned kIdsPriceSyncColumns = 2270; // four captions

// The older price-list wizard: each page's caption and texts from id + 1.
inline constexpr unsigned kIdsInetSyncWelcomePage = 2029100;
// Each page's count leaves out its caption, so its range adds one: the welcome page spans 2029100
// and 2029101.
inline constexpr unsigned kInetSyncWelcomePageTextCount = 1;
inline constexpr unsigned kIdsInetSyncProvidersPage = 2156100;
// With its caption, the providers page covers five ids, 2156100 to 2156104.
inline constexpr unsigned kInetSyncProvidersPageTextCount = 4;
inline constexpr unsigned kIdsInetSyncCategoriesPage = 2155800;
// A count of zero still leaves the caption, so the categories page's range holds 2155800 alone.
inline constexpr unsigned kInetSyncCategoriesPageTextCount = 0;
inline constexpr unsigned kIdsInetSyncParametersPage = 2155900;
inline constexpr unsigned kInetSyncParametersPageTextCount = 3;
inline constexpr unsigned kIdsInetSyncProcessPage = 2156000;
inline constexpr unsigned kInetSyncProcessPageTextCount = 6;
// Hence its range of five ids, 2290 to 2294, where the price sync columns need only four.
inline constexpr unsigned kIdsInetSyncColumns = 2290; // "Kategorija", then the providers' four

// Fifteen ids, one for each named constant above except the column and wizard page ids, which are
// reached through the ranges instead.
inline constexpr unsigned kWebNamedStringIds[] = {
    kIdsProviderNotAvailable,     kIdsProviderRefused,         kIdsProviderNotNeeded,
    kIdsProviderSaving,           kIdsProviderNewer,           kIdsProviderSynchronised,
    kIdsProviderFailed,           kIdsProviderNotSynchronised, kIdsProviderAnalysing,
    kIdsProviderConnectionError,  kIdsProviderUnattachedPrices, kIdsProviderRightsForbid,
    kIdsProviderStopped,          kIdsPriceGroupNames,         kIdsPriceSyncDlg,
};
// Each entry is a first id and the number of consecutive ids from it. The price sync dialog's run
// starts one past its caption, while each wizard page's run starts at the page id itself so that
// its caption is included.
inline constexpr StringIdRange kWebNamedStringIdRanges[] = {
    {kIdsPriceSyncDlg + 1, kPriceSyncDlgTextCount},
    {kIdsPriceSyncColumns, 4},
    {kIdsInetSyncWelcomePage, kInetSyncWelcomePageTextCount + 1},
    {kIdsInetSyncProvidersPage, kInetSyncProvidersPageTextCount + 1},
    {kIdsInetSyncCategoriesPage, kInetSyncCategoriesPageTextCount + 1},
    {kIdsInetSyncParametersPage, kInetSyncParametersPageTextCount + 1},
    {kIdsInetSyncProcessPage, kInetSyncProcessPageTextCount + 1},
    {kIdsInetSyncColumns, 5},
};

// The Internet-data download pass.
inline constexpr unsigned kIdsProviderWaiting = 474;     // "Gaidu datu ielādi..."
inline constexpr unsigned kIdsProviderDownloading = 492; // "Datu ielāde..."
inline constexpr unsigned kIdsProviderProcessing = 512;  // with the provider's name
// The three texts of the download pass, kept apart from the other two lists.
inline constexpr unsigned kDownloadStringIds[] = {kIdsProviderWaiting, kIdsProviderDownloading, kIdsProviderProcessing};

// The Internet-data wizard's pages, the welcome dialog, the what's-new and
// information-message dialog.
inline constexpr unsigned kIdsConnectingToService = 485;  // "Pieslēdzos Interneta datu serverim..."
inline constexpr unsigned kIdsDownloadDescription = 501; // the description pane without one row; plain text
inline constexpr unsigned kIdsStopDownloadQuestion = 513;
inline constexpr unsigned kIdsWelcomeLastFile = 192;     // nr, date, customer
inline constexpr unsigned kIdsWelcomeNewEstimate = 325;  // with the kind's name
inline constexpr unsigned kIdsInfoMessageCaption = 427;  // "Ieskaties!"
inline constexpr unsigned kIdsProviderColumnName = 2391;
inline constexpr unsigned kIdsProviderColumnStatus = 2394;
inline constexpr unsigned kIdsLocalEstimateKind = 10051; // "Lokālā tāme"
inline constexpr unsigned kIdsProgramSettingsSheet = 150;

// The welcome, sync wizard, information-message and what's-new texts take consecutive ids from
// 2900200 to 2900224, but each has its own constant and is listed singly rather than as a range.
inline constexpr unsigned kIdsWebSyncWelcomeCaption = 2900200;
inline constexpr unsigned kIdsWebSyncWelcomeTitle = 2900201;
inline constexpr unsigned kIdsWebSyncAutoCheck = 2900202;
inline constexpr unsigned kIdsWebSyncWelcomeText = 2900203;
inline constexpr unsigned kIdsWebSyncDownloadCaption = 2900204;
inline constexpr unsigned kIdsWebSyncDownloadTitle = 2900205;
inline constexpr unsigned kIdsWebSyncStop = 2900206;
inline constexpr unsigned kIdsWebSyncSummaryCaption = 2900207;
inline constexpr unsigned kIdsWebSyncSummaryText = 2900208;
inline constexpr unsigned kIdsWebSyncSummaryTitle = 2900209;
inline constexpr unsigned kIdsWebSyncRestart = 2900210;
inline constexpr unsigned kIdsWelcomeCaption = 2900211;
inline constexpr unsigned kIdsWelcomeNewLocal = 2900212;
inline constexpr unsigned kIdsWelcomeNewSummary = 2900213;
inline constexpr unsigned kIdsWelcomeLastUnknown = 2900214;
inline constexpr unsigned kIdsWelcomeOpenOther = 2900215;
inline constexpr unsigned kIdsWelcomeSettings = 2900216;
inline constexpr unsigned kIdsWelcomeDontShow = 2900217;
inline constexpr unsigned kIdsWelcomeClose = 2900218;
inline constexpr unsigned kIdsWelcomeGreeting = 2900219;
inline constexpr unsigned kIdsWelcomeContact = 2900220;
inline constexpr unsigned kIdsInfoMessageLater = 2900221;
inline constexpr unsigned kIdsInfoMessageNever = 2900222;
inline constexpr unsigned kIdsWhatsNewLoadError = 2900223;
inline constexpr unsigned kIdsWhatsNewBackToStart = 2900224;

// All 35 ids of this group are listed one by one: the ten older ids first, then the 25 consecutive
// ones from 2900200 to 2900224.
inline constexpr unsigned kWebSyncStringIds[] = {
    kIdsConnectingToService,   kIdsDownloadDescription,    kIdsStopDownloadQuestion, kIdsWelcomeLastFile,
    kIdsWelcomeNewEstimate,    kIdsInfoMessageCaption,     kIdsProviderColumnName,   kIdsProviderColumnStatus,
    kIdsLocalEstimateKind,     kIdsProgramSettingsSheet,   kIdsWebSyncWelcomeCaption, kIdsWebSyncWelcomeTitle,
    kIdsWebSyncAutoCheck,      kIdsWebSyncWelcomeText,     kIdsWebSyncDownloadCaption, kIdsWebSyncDownloadTitle,
    kIdsWebSyncStop,           kIdsWebSyncSummaryCaption,  kIdsWebSyncSummaryText,   kIdsWebSyncSummaryTitle,
    kIdsWebSyncRestart,        kIdsWelcomeCaption,         kIdsWelcomeNewLocal,      kIdsWelcomeNewSummary,
    kIdsWelcomeLastUnknown,    kIdsWelcomeOpenOther,       kIdsWelcomeSettings,      kIdsWelcomeDontShow,
    kIdsWelcomeClose,          kIdsWelcomeGreeting,        kIdsWelcomeContact,       kIdsInfoMessageLater,
    kIdsInfoMessageNever,      kIdsWhatsNewLoadError,      kIdsWhatsNewBackToStart,
};
