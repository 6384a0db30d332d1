#pragma once

#include <QString>

// Feature-use counters: profile values "sys<key>" in the section
// INetDataProviders, where key = code, or code + subCode * 65536 for a
// sub-code of 1 or more. The web-service requests carry them as a report.
inline constexpr const char *kFeatureUseSection = "INetDataProviders";

// The installation facts that head the report: the interface language, the
// open mode of the main data source (when there is one) and the network
// user mode, as the global settings hold them.
struct FeatureUseFacts
{
    int uiLcid = 1062;
    bool hasMainSource = false;
    int mainSourceMode = 0;
    int netUserMode = 2;
};

void CountFeatureUse(int code, int subCode = 0);
// "1808:<lcid>[ 1824:<mode>] 1840:<user mode>" and " <key>:<count>" for
// every counter that is not 0, cut to 3000 characters.
QString BuildFeatureUseReport(const FeatureUseFacts &facts);
// Sets every counter to 0; the values stay in the profile.
void ResetFeatureUse();
