#pragma once

#include "platform/StringIds.h"

// Ids of the construction change acts dialog (310), its controls and
// texts. The dialog tests check every string id against the Latvian table.

inline constexpr int kIddChangeActs = 310;
inline constexpr int kIdcChangeActsTree = 1426;
inline constexpr int kIdcChangeActsFrame = 1327;
inline constexpr int kIdcChangeActsGroup = 1070;
inline constexpr int kIdcChangeActsDate = 1015;
inline constexpr int kIdcChangeActsPeriodFrom = 1019;
inline constexpr int kIdcChangeActsPeriodTo = 1020;
inline constexpr int kIdcChangeActsSignatures = 1566;
inline constexpr int kIdcChangeActsSplitter = 1151;
inline constexpr int kIdChangeActsToolbar = 284;
inline constexpr int kIdChangeActsSignatureToolbar = 285;
inline constexpr int kCmdChangeActsExport = 33032;
inline constexpr int kCmdChangeActsRename = 32843;

// The report scenario whose signatures an act keeps.
inline constexpr int kChangeActsScenario = 11;
inline constexpr int kChangeActsFeature = 1168;

// Caption, then the group, the three date labels, the signatures label and
// the close button; the four column captions.
inline constexpr unsigned kIdsChangeActsDlg = 2031000;
inline constexpr unsigned kChangeActsDlgTextCount = 6;
inline constexpr unsigned kIdsChangeActsColumns = 2350;
inline constexpr unsigned kIdsChangeActsDeleteQuestion = 139;

inline constexpr unsigned kChangeActsNamedStringIds[] = {kIdsChangeActsDlg, kIdsChangeActsDeleteQuestion};
inline constexpr StringIdRange kChangeActsNamedStringIdRanges[] = {
    {kIdsChangeActsDlg + 1, kChangeActsDlgTextCount},
    {kIdsChangeActsColumns, 4},
};
