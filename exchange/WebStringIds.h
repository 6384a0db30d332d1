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
inline constexpr unsigned kPriceSyncDlgTextCount = 14;
inline constexpr unsigned kIdsPriceSyncColumns = 2270; // four captions

// The older price-list wizard: each page's caption and texts from id + 1.
inline constexpr unsigned kIdsInetSyncWelcomePage = 2029100;
inline constexpr unsigned kInetSyncWelcomePageTextCount = 1;
inline constexpr unsigned kIdsInetSyncProvidersPage = 2156100;
inline constexpr unsigned kInetSyncProvidersPageTextCount = 4;
inline constexpr unsigned kIdsInetSyncCategoriesPage = 2155800;
inline constexpr unsigned kInetSyncCategoriesPageTextCount = 0;
inline constexpr unsigned kIdsInetSyncParametersPage = 2155900;
inline constexpr unsigned kInetSyncParametersPageTextCount = 3;
inline constexpr unsigned kIdsInetSyncProcessPage = 2156000;
inline constexpr unsigned kInetSyncProcessPageTextCount = 6;
inline constexpr unsigned kIdsInetSyncColumns = 2290; // "Kategorija", then the providers' four

inline constexpr unsigned kWebNamedStringIds[] = {
    kIdsProviderNotAvailable,     kIdsProviderRefused,         kIdsProviderNotNeeded,
    kIdsProviderSaving,           kIdsProviderNewer,           kIdsProviderSynchronised,
    kIdsProviderFailed,           kIdsProviderNotSynchronised, kIdsProviderAnalysing,
    kIdsProviderConnectionError,  kIdsProviderUnattachedPrices, kIdsProviderRightsForbid,
    kIdsProviderStopped,          kIdsPriceGroupNames,         kIdsPriceSyncDlg,
};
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
inline constexpr unsigned kDownloadStringIds[] = {kIdsProviderWaiting, kIdsProviderDownloading, kIdsProviderProcessing};
